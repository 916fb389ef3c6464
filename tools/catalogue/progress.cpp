#include "progress.h"

#include <cstdio>
#include <unistd.h>

namespace morvantic::catalogue {

namespace {

constexpr qint64 kEveryMs = 200;
// Erases the rest of the line after the cursor (ECMA-48).
constexpr char kEraseToLineEnd[] = "\x1b[K";

} // namespace

Progress::Progress(QString what, bool quiet, qint64 total, bool totalIsBytes)
    : m_what(std::move(what)), m_enabled(wanted(quiet)), m_total(total),
      m_totalIsBytes(totalIsBytes)
{
    m_timer.start();
}

bool Progress::wanted(bool quiet)
{
    return !quiet && ::isatty(STDERR_FILENO) == 1;
}

Progress::~Progress()
{
    // A run that failed midway leaves its last figures on their own line,
    // above the message that says why.
    if (m_shown)
        std::fputc('\n', stderr);
}

void Progress::update(qint64 entries, qint64 bytes)
{
    // The clock is read only every so many entries: this runs once per entry.
    if (!m_enabled || entries % 256 != 0 || m_timer.elapsed() < m_nextMs)
        return;
    m_nextMs = m_timer.elapsed() + kEveryMs;
    QString line = QStringLiteral("%1 entries %2").arg(entries).arg(m_what);
    if (m_total > 0 && !m_totalIsBytes)
        line = QStringLiteral("%1 of %2 entries %3 (%4%)")
                   .arg(entries)
                   .arg(m_total)
                   .arg(m_what)
                   .arg(std::min<qint64>(entries * 100 / m_total, 100));
    else if (m_total > 0 && bytes >= 0)
        line += QStringLiteral(" (%1%)").arg(std::min<qint64>(bytes * 100 / m_total, 100));
    show(line, false);
}

void Progress::finish(const QString& last)
{
    if (!m_enabled)
        return;
    if (!last.isEmpty())
        show(last, true);
    else if (m_shown)
        show(QString(), false);
    m_shown = false;
}

void Progress::show(const QString& line, bool end)
{
    QByteArray bytes = '\r' + line.toUtf8() + kEraseToLineEnd;
    if (end)
        bytes += '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
    m_shown = !end;
}

} // namespace morvantic::catalogue
