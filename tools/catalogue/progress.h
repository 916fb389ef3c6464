#pragma once

#include <QElapsedTimer>
#include <QString>

namespace morvantic::catalogue {

// Progress of a long run on standard error, only when that is a terminal: one
// line, rewritten in place a few times a second, with the total when it is
// known. Nothing goes to a file or a pipe, so that logs stay clean.
class Progress
{
public:
    // `what` completes "N entries ...": "exported", "read". `total` is the
    // number of entries, or of input bytes when `totalIsBytes`; -1: unknown.
    Progress(QString what, bool quiet, qint64 total = -1, bool totalIsBytes = false);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Whether progress is shown at all, so that a total that costs time to
    // learn is learnt only then.
    static bool wanted(bool quiet);

    // `bytes` is how far into the input the run is.
    void update(qint64 entries, qint64 bytes = -1);

    // Ends the line: `last` in its place, or the line wiped when `last` is
    // empty. Shows `last` also when the run was too short for progress.
    void finish(const QString& last = {});

private:
    void show(const QString& line, bool end);

    QString m_what;
    bool m_enabled;
    qint64 m_total;
    bool m_totalIsBytes;
    QElapsedTimer m_timer;
    qint64 m_nextMs = 300;
    bool m_shown = false;
};

} // namespace morvantic::catalogue
