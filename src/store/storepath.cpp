/*
 * Builds the store's file path and classifies what a path names, links followed, taking the file's
 * device and inode as its identity.
 */
#include "store/storepath.h"

#include <cerrno>
#include <QFile>
#include <sys/stat.h>

namespace morvantic {

QString storeFilePath(const QString& directory)
{
    return directory + QLatin1Char('/') + QLatin1String(kStoreName) + QLatin1String(".dat");
}

FileAtPath fileAt(const QString& path)
{
    FileAtPath at;
    struct stat st = {};
    // Because stat follows links, a link to nothing also leaves the kind as Missing, with errno in
    // error.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        at.error = errno;
        return at;
    }
    at.identity = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    using Kind = FileAtPath::Kind;
    // Anything that is not a regular file, folder, pipe or socket counts as Device.
    at.kind = S_ISREG(st.st_mode)    ? Kind::RegularFile
              : S_ISDIR(st.st_mode)  ? Kind::Folder
              : S_ISFIFO(st.st_mode) ? Kind::NamedPipe
              : S_ISSOCK(st.st_mode) ? Kind::Socket
                                     : Kind::Device;
    return at;
}

QString FileAtPath::phrase() const
{
    switch (kind) {
    case Kind::Folder:
        return QStringLiteral("a folder");
    case Kind::NamedPipe:
        return QStringLiteral("a named pipe");
    case Kind::Socket:
        return QStringLiteral("a socket");
    case Kind::Device:
        return QStringLiteral("a device");
    case Kind::Missing:
    case Kind::RegularFile:
        break;
    }
    return {};
}

} // namespace morvantic
