#pragma once

#include <cstdint>
#include <QString>

namespace morvantic {

// The program-wide store name: the base name of the store file and the name of
// its one table. Set once, never changed.
inline constexpr char kStoreName[] = "Morvantic";

// The store file inside `directory`. The separator is always inserted, also
// after a directory that already ends with one: "/" gives "//Morvantic.dat".
QString storeFilePath(const QString& directory);

// Which file a path named when it was opened: another file at the same path
// later (a copy renamed into place) has another identity.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What a path names now, links followed. Only a regular file can be a store:
// opening a named pipe would wait for a writer for ever, and a folder or a
// device is no store.
struct FileAtPath
{
    enum class Kind { Missing, RegularFile, Folder, NamedPipe, Socket, Device };
    Kind kind = Kind::Missing;
    int error = 0; // why it is missing (errno)
    FileIdentity identity;

    bool isRegularFile() const { return kind == Kind::RegularFile; }
    // "a folder", "a named pipe", "a socket" or "a device"; empty otherwise.
    QString phrase() const;
};

FileAtPath fileAt(const QString& path);

} // namespace morvantic
