#pragma once

#include <QElapsedTimer>
#include <QString>

namespace morvantic::catalogue {

// Progress of a long run on standard error, about once a second. A run that
// ends within the first second shows nothing, so small files stay quiet.
class Progress
{
public:
    // `what` completes "N entries ...": "exported", "read".
    explicit Progress(QString what, qint64 totalBytes = -1);

    // `bytes` is how far into the input the run is, for a percentage when
    // the input's size is known.
    void update(qint64 entries, qint64 bytes = -1);

private:
    QString m_what;
    qint64 m_totalBytes;
    QElapsedTimer m_timer;
    qint64 m_nextMs = 1000;
};

} // namespace morvantic::catalogue
