#include "store/storecreation.h"

#include "store/schema.h"
#include "store/storeerror.h"
#include "store/storepath.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvantic {

namespace {

[[noreturn]] void throwErrno(int error, const QString& what)
{
    const auto kind = (error == EACCES || error == EROFS || error == EPERM)
                          ? StoreError::Kind::ReadOnly
                          : StoreError::Kind::Other;
    throw StoreError(kind, error,
                     what + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(error)));
}

[[noreturn]] void throwNotAFile(const QString& path)
{
    const FileAtPath at = fileAt(path);
    const QString what = at.kind == FileAtPath::Kind::Missing ? QStringLiteral("a link to nothing")
                         : at.isRegularFile() ? QStringLiteral("something that is not a file")
                                              : at.phrase();
    throw StoreError(
        StoreError::Kind::CannotOpen, EEXIST,
        QStringLiteral("Cannot create the catalogue %1: %2 is in its place, not a file")
            .arg(path, what));
}

void syncDirectory(const QByteArray& directory)
{
    const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes the temporary store and its journal, whatever happened to them.
class TemporaryStore
{
public:
    explicit TemporaryStore(QByteArray path) : m_path(std::move(path)) {}
    ~TemporaryStore()
    {
        ::unlink(m_path.constData());
        ::unlink((m_path + "-journal").constData());
    }
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;
    const QByteArray& path() const { return m_path; }

private:
    QByteArray m_path;
};

// Removes what earlier creations left when they were killed: temporary stores
// whose process is gone. A live process keeps its own.
void removeAbandonedTemporaries(const QString& path)
{
    const QFileInfo store(path);
    const QString prefix = store.fileName() + QLatin1String(".new-");
    const QStringList leftovers =
        QDir(store.absolutePath()).entryList({prefix + QLatin1Char('*')}, QDir::Files);
    for (const QString& name : leftovers) {
        QString pidText = name.mid(prefix.size());
        if (pidText.endsWith(QLatin1String("-journal")))
            pidText.chop(8);
        bool isNumber = false;
        const qint64 pid = pidText.toLongLong(&isNumber);
        if (!isNumber || pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            ::unlink(QFile::encodeName(store.absolutePath() + QLatin1Char('/') + name).constData());
    }
}

} // namespace

void createStore(const QString& path)
{
    removeAbandonedTemporaries(path);
    const QByteArray target = QFile::encodeName(path);
    // Only a regular file (or a link to one) is a store that is present.
    // Anything else at the path counts as missing, and a store cannot be
    // created in its place: the folder, pipe or link is left as it is.
    if (fileAt(path).isRegularFile())
        return;
    struct stat st = {};
    if (::lstat(target.constData(), &st) == 0)
        throwNotAFile(path);

    const QString directory = QFileInfo(path).absolutePath();
    const QByteArray directoryName = QFile::encodeName(directory);
    if (::access(directoryName.constData(), W_OK) != 0)
        throwErrno(errno, QStringLiteral("Cannot create the catalogue in %1").arg(directory));

    const TemporaryStore temporary(target + ".new-" + QByteArray::number(qint64(::getpid())));
    ::unlink(temporary.path().constData());

    try {
        SQLite::Database db(temporary.path().toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA synchronous = FULL");
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        db.exec(createTableSql());
        db.exec(createNameIndexSql());
        for (const std::string& sql : createPrefixIndexSql())
            db.exec(sql);
        transaction.commit();
    } catch (const SQLite::Exception& e) {
        throw StoreError(StoreError::Kind::Other, e.getExtendedErrorCode(),
                         QStringLiteral("Cannot create the catalogue %1: %2")
                             .arg(path, QString::fromUtf8(e.what())));
    }

    // link() refuses to replace an existing file, so a store that another copy
    // of the program created meanwhile is kept as it is.
    if (::link(temporary.path().constData(), target.constData()) != 0) {
        const int error = errno;
        const bool noHardLinks = error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
        if (error == EEXIST) {
            // Kept as it is, if what came meanwhile is a store at all.
            if (!fileAt(path).isRegularFile())
                throwNotAFile(path);
        } else if (struct stat there{}; noHardLinks && ::lstat(target.constData(), &there) != 0) {
            // File systems without hard links: rename is still atomic, it only
            // loses the guard against a store created in the last moment.
            if (::rename(temporary.path().constData(), target.constData()) != 0)
                throwErrno(errno, QStringLiteral("Cannot create the catalogue %1").arg(path));
        } else if (!noHardLinks) {
            throwErrno(error, QStringLiteral("Cannot create the catalogue %1").arg(path));
        }
    }
    syncDirectory(directoryName);
}

} // namespace morvantic
