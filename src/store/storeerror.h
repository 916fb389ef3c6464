#pragma once

#include <QString>
#include <stdexcept>

namespace morvantic {

// A refusal or failure of the entry store, with the engine's (or the file
// system's) error number and a description a user can read.
class StoreError : public std::runtime_error
{
public:
    enum class Kind {
        NameTooLong, // a name of more than 30 characters
        EmptyName,   // zero-length text as the name
        EmptyRef,    // zero-length text as the description
        EntryGone,   // the entry was deleted meanwhile, by another window or program
        Busy,        // another connection held the store for longer than we wait
        Moved,       // the open file is no longer the one at the store's path
        DiskFull,    // the disk (or the user's quota) has no room for a save
        NotAStore,   // the file is not a database, or lacks the entry table
        CannotOpen,  // missing (moved or deleted), unreadable, or not a file
        ReadOnly,    // the file or its directory cannot be written
        Other,
    };

    StoreError(Kind kind, int code, const QString& description);

    Kind kind() const { return m_kind; }
    // The SQLite extended result code, or errno for file-system failures.
    int code() const { return m_code; }
    QString description() const { return m_description; }

    // True for the store's own limits on what a field may hold.
    bool isRefusal() const
    {
        return m_kind == Kind::NameTooLong || m_kind == Kind::EmptyName || m_kind == Kind::EmptyRef;
    }

private:
    Kind m_kind;
    int m_code;
    QString m_description;
};

} // namespace morvantic
