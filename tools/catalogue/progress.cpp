#include "progress.h"

#include "commandline.h"

namespace morvantic::catalogue {

Progress::Progress(QString what, qint64 totalBytes)
    : m_what(std::move(what)), m_totalBytes(totalBytes)
{
    m_timer.start();
}

void Progress::update(qint64 entries, qint64 bytes)
{
    // The clock is read only every so many entries: this runs once per entry.
    if (entries % 1024 != 0 || m_timer.elapsed() < m_nextMs)
        return;
    m_nextMs = m_timer.elapsed() + 1000;
    QString line = QStringLiteral("%1 entries %2").arg(entries).arg(m_what);
    if (m_totalBytes > 0 && bytes >= 0)
        line += QStringLiteral(" (%1%)").arg(bytes * 100 / m_totalBytes);
    printError(line);
}

} // namespace morvantic::catalogue
