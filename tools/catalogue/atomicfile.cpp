/*
 * Writes a file whole or not at all. The constructor checks the target, creates a hidden temporary
 * beside it with mkstemp, and installs signal handlers that delete that temporary. commit() gives
 * the temporary its mode, syncs it, checks the target again and renames the temporary over the
 * target, then syncs the folder. A single global buffer holds the temporary's name for the
 * handler, so only one AtomicFile is covered at a time; commit and the destructor empty it.
 */
#include "atomicfile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace morvantic::catalogue {

namespace {

// Turns an errno value into its system message, decoded from the local encoding.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The new file's name for the signal handler: an export interrupted by
// Ctrl-C or a kill leaves no half-written file behind.
char g_temporary[4096];

// Uses only unlink, signal and raise, all callable from a signal handler. Restoring the default
// action and raising again ends the process by the same signal.
extern "C" void removeTemporaryAndDie(int signal)
{
    if (g_temporary[0] != '\0')
        ::unlink(g_temporary);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

AtomicFile::AtomicFile(const QString& target, const QString& keep)
    : m_target(target), m_keep(keep), m_targetName(QFile::encodeName(target))
{
    checkTarget();
    const QFileInfo info(target);
    m_temporaryName = QFile::encodeName(info.absolutePath() + QLatin1String("/.") +
                                        info.fileName() + QLatin1String(".XXXXXX"));
    // The name and its terminating zero must fit the 4096-byte buffer, hence >=.
    if (std::size_t(m_temporaryName.size()) >= sizeof g_temporary)
        throw Failed(QStringLiteral("The path %1 is too long.").arg(target));
    m_fd = ::mkstemp(m_temporaryName.data());
    if (m_fd < 0) {
        const int error = errno;
        throw Failed(
            QStringLiteral("Cannot write in the folder of %1: %2").arg(target, systemError(error)));
    }
    // The + 1 copies the terminating zero that QByteArray keeps after its data.
    std::memcpy(g_temporary, m_temporaryName.constData(), std::size_t(m_temporaryName.size()) + 1);
    // Installed only once the temporary exists, so the handler always has a name to remove.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        std::signal(signal, removeTemporaryAndDie);
}

AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // An uncommitted temporary is removed, including after commit() threw.
    if (!m_committed)
        ::unlink(m_temporaryName.constData());
    g_temporary[0] = '\0';
}

void AtomicFile::checkTarget() const
{
    struct stat status
    {
    };
    // lstat reports a symbolic link as the link itself rather than what it points to. A target
    // that does not exist yet may be created.
    if (::lstat(m_targetName.constData(), &status) != 0) {
        if (errno == ENOENT)
            return;
        const int error = errno;
        throw Failed(QStringLiteral("Cannot write %1: %2").arg(m_target, systemError(error)));
    }
    if (S_ISLNK(status.st_mode))
        throw Failed(QStringLiteral("%1 is a symbolic link; name the file itself.").arg(m_target));
    if (!S_ISREG(status.st_mode))
        throw Failed(
            QStringLiteral("%1 is not a regular file; it is left as it is.").arg(m_target));
    struct stat kept
    {
    };
    // The same device and inode mean one file under two names, including a hard link. A keep path
    // that cannot be stat'ed is not compared.
    if (::stat(QFile::encodeName(m_keep).constData(), &kept) == 0 && kept.st_dev == status.st_dev &&
        kept.st_ino == status.st_ino)
        throw Failed(QStringLiteral("%1 is the catalogue itself.").arg(m_target));
}

void AtomicFile::commit()
{
    // An existing file keeps its permissions; a new one gets the usual ones.
    struct stat status
    {
    };
    mode_t mode = 0;
    // For example, an existing target with mode 0640 keeps 0640. A new file under umask 022 gets
    // 0666 & ~022 = 0644. The umask can be read only by setting it, so it is set and restored at
    // once.
    if (::stat(m_targetName.constData(), &status) == 0) {
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Mode and data are settled before the rename, so the file that appears at the target is
    // already complete on disk.
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0) {
        const int error = errno;
        throw Failed(QStringLiteral("Cannot write %1: %2").arg(m_target, systemError(error)));
    }
    ::close(m_fd);
    m_fd = -1;
    // Whatever may have taken the target's place meanwhile is checked again.
    checkTarget();
    // rename replaces the target in one step: a reader sees either the old file or the whole new
    // one.
    if (::rename(m_temporaryName.constData(), m_targetName.constData()) != 0) {
        const int error = errno;
        throw Failed(QStringLiteral("Cannot write %1: %2").arg(m_target, systemError(error)));
    }
    m_committed = true;
    // Emptied after the rename, so a later signal removes nothing.
    g_temporary[0] = '\0';
    const QByteArray directory = QFile::encodeName(QFileInfo(m_target).absolutePath());
    // Syncs the folder so the rename itself reaches the disk. A failure here is ignored, since the
    // file is already in place.
    if (const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace morvantic::catalogue
