#include "mainwindow/launchcounter.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <QFile>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace morvantic {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Closes a descriptor however a function leaves.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool writeAll(int fd, const QByteArray& bytes, off_t offset)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, std::size_t(bytes.size() - done),
                                   offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// What the file holds at its start: up to one byte more than the reader takes,
// so that a first field running past the limit can be told from one that ends
// right at it. Only a regular file is read (a link to one included): a
// directory, a pipe or a device at the path counts as an empty file rather
// than blocking the start of the program or reading without end.
QByteArray readHead(const QByteArray& path)
{
    // Opening a device may act on it (a tape rewinds, a modem hangs up), so
    // only what looks like a regular file is opened, and checked again once
    // open.
    struct stat seen = {};
    if (::stat(path.constData(), &seen) != 0 || !S_ISREG(seen.st_mode))
        return {};
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st = {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    QByteArray bytes(qsizetype(kCounterReadLimit + 1), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, std::size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

// Writes the count over the open regular file itself, for a folder in which
// no replacement can be made. The new line goes first and the old bytes past
// it are cut off after: a kill in between leaves the new count on the first
// line, which is all that is read. Room is claimed before anything is
// written, so a full disk leaves the old count whole.
void writeInPlace(const QByteArray& path, const struct stat& seen, const QByteArray& line)
{
    // A file with other names is shared with whatever they stand for; no
    // link is followed, and nothing that is not a regular file is opened for
    // writing (a pipe without a reader fails at once instead of blocking).
    if (seen.st_nlink != 1)
        return;
    const Descriptor fd(
        ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st = {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_dev != seen.st_dev || st.st_ino != seen.st_ino || st.st_nlink != 1)
        return;
    const int room = ::posix_fallocate(fd.get(), 0, off_t(line.size()));
    if (room != 0 && room != EOPNOTSUPP && room != EINVAL)
        return;
    if (!writeAll(fd.get(), line, 0))
        return;
    if (::ftruncate(fd.get(), off_t(line.size())) == 0)
        ::fsync(fd.get());
}

// Replaces the file as a whole, so that a kill or a full disk in the middle
// leaves the old count in place rather than an empty file. Returns false, with
// errno set, when the folder does not let the replacement be made or put in
// place; true when it is done, or failed for want of room.
bool writeByReplacing(const QByteArray& path, const struct stat* seen, const QByteArray& line)
{
    QByteArray temporary = path + ".XXXXXX";
    const Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid())
        return false;
    bool written = writeAll(fd.get(), line, 0);
    if (written && seen) {
        // The replacement keeps the file's permissions and, where we may,
        // its owner: a count written by root stays the user's file.
        ::fchmod(fd.get(), seen->st_mode & 0777);
        if (::geteuid() == 0 && ::fchown(fd.get(), seen->st_uid, seen->st_gid) != 0) {
            // Kept as root's; the count is written all the same.
        }
    } else if (written) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd.get(), 0666 & ~mask);
    }
    written = written && ::fsync(fd.get()) == 0;
    // rename() replaces the name itself: whatever took the file's place in
    // the meantime, a link included, is replaced, never written through.
    if (written && ::rename(temporary.constData(), path.constData()) == 0)
        return true;
    // A sticky folder refuses to replace another user's file as a read-only
    // folder refuses the temporary one; the caller is told which by errno.
    const int error = errno;
    ::unlink(temporary.constData());
    errno = written ? error : 0;
    return !written;
}

// The count is written only to a regular file of the counter's own name, or
// where there is none: never through a symbolic link, never to a device, a
// pipe or a folder. Those are left as they are.
void writeCount(const QString& path, const QString& count)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    const bool exists = ::lstat(name.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        return;
    if (exists && !S_ISREG(st.st_mode))
        return;
    const QByteArray line = counterLine(count);
    if (exists && ::access(name.constData(), W_OK) != 0)
        return;
    if (writeByReplacing(name, exists ? &st : nullptr, line))
        return;
    if (exists && (errno == EACCES || errno == EPERM || errno == EROFS))
        writeInPlace(name, st, line);
}

// The first field and whether it ends within `bytes` (a closing quote, a
// comma or a line end follows it).
std::pair<QByteArray, bool> fieldOf(QByteArrayView bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && isBlank(bytes[start]))
        ++start;
    if (start < bytes.size() && bytes[start] == '"') {
        ++start;
        const qsizetype end = bytes.indexOf('"', start);
        if (end < 0)
            return {bytes.sliced(start).toByteArray(), false};
        return {bytes.sliced(start, end - start).toByteArray(), true};
    }
    qsizetype end = start;
    while (end < bytes.size() && bytes[end] != ',' && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    return {bytes.sliced(start, end - start).toByteArray(), end < bytes.size()};
}

} // namespace

QByteArray firstCounterField(QByteArrayView bytes)
{
    return fieldOf(bytes).first;
}

QString increasedCount(const QString& count)
{
    if (count.isEmpty())
        return countText(1);
    // A character outside Latin-1 turns into "?", which no number holds.
    const QByteArray latin1 = count.toLatin1();
    std::string_view text(latin1.constData(), std::size_t(latin1.size()));
    // Blanks around the number are allowed, as a conversion to a number
    // allows them; anything else around it makes the text not a number.
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);

    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars reads "inf" and "nan" too; they are not counts.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return count;
    return countText(value + 1);
}

QString countText(double value)
{
    constexpr double kExactWholeNumbers = 9007199254740992.0; // 2^53
    if (std::trunc(value) == value && std::fabs(value) < kExactWholeNumbers)
        return QString::number(static_cast<qint64>(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    return text.replace(QLatin1Char('e'), QLatin1Char('E'));
}

QByteArray counterLine(const QString& count)
{
    return '"' + count.toLatin1() + "\"\r\n";
}

QString countLaunch(const QString& path)
{
    const QByteArray head = readHead(QFile::encodeName(path));
    const QByteArrayView taken =
        QByteArrayView(head).first(std::min<qsizetype>(head.size(), kCounterReadLimit));
    const auto [field, ends] = fieldOf(taken);
    const QString count = increasedCount(QString::fromLatin1(field));
    // A field that runs past what is read would be written back cut short:
    // the file is left as it is, and the count shows as for a file that
    // cannot be written.
    const bool cut = !ends && head.size() > kCounterReadLimit;
    if (!cut)
        writeCount(path, count);
    return count;
}

} // namespace morvantic
