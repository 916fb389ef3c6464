#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace morvantic::catalogue {

// A file written whole or not at all: the data goes to a new file beside the
// target, which takes the target's place by rename only once it is complete
// and on disk. Only a regular file is replaced, never a symbolic link (nor
// what it points to), a device, a pipe or a folder.
class AtomicFile
{
public:
    struct Failed : std::runtime_error
    {
        explicit Failed(const QString& why) : std::runtime_error(why.toStdString()), reason(why) {}
        QString reason;
    };

    // Throws Failed when `target` may not be replaced, or is the file
    // `keep` names (the catalogue itself), or the new file cannot be made.
    AtomicFile(const QString& target, const QString& keep);
    // Removes the new file unless commit() put it in place.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    int fd() const { return m_fd; }
    // Puts the written file in the target's place; throws Failed.
    void commit();

private:
    void checkTarget() const;

    QString m_target;
    QString m_keep;
    QByteArray m_targetName;
    QByteArray m_temporaryName;
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace morvantic::catalogue
