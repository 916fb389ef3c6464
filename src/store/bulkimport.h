#pragma once

#include "store/storedvalue.h"
#include "store/storeerror.h"

#include <memory>
#include <optional>
#include <QString>

namespace morvantic {

// The refusal that the store's limits give a row, or nothing when it may be
// stored: a name of more than 30 characters (counted as the engine counts
// them, by code point), or zero-length text in either field. A field that
// holds no value is allowed. When a row breaks several limits, the kind is
// that of the first and the description names them all.
std::optional<StoreError> refusalOf(const std::optional<QString>& name,
                                    const std::optional<QString>& ref);
std::optional<StoreError> refusalOf(const StoredValue& name, const StoredValue& ref);

// Writes many rows to an existing store as one transaction, through its own
// connection: either every row is stored, in the order given, or none is.
// Appending puts them after the rows already there; replacing deletes those
// first, in the same transaction.
//
// The write lock is taken at construction (BEGIN IMMEDIATE, waiting for a busy
// store like the program does) and held until commit() or destruction, so other
// writers wait meanwhile. Destruction without commit() rolls back, leaving the
// file as it was. Failures other than a row's refusal throw StoreError.
class BulkImport
{
public:
    enum class Mode { Append, Replace };

    explicit BulkImport(const QString& path, Mode mode = Mode::Append);
    ~BulkImport();
    BulkImport(const BulkImport&) = delete;
    BulkImport& operator=(const BulkImport&) = delete;

    // Appends one row; a row that the store refuses is left out, its refusal
    // is returned, and the transaction goes on so that every refusal can be
    // found in one run.
    std::optional<StoreError> append(const std::optional<QString>& name,
                                     const std::optional<QString>& ref);
    // The same for values of any type. The row is refused, too, when the
    // table would keep a value as another type than it was given (a number
    // stored as text, say), since it would not come back the same.
    std::optional<StoreError> append(const StoredValue& name, const StoredValue& ref);

    // Rows appended so far, refused ones not counted.
    qint64 appended() const { return m_appended; }
    // Rows that Replace deleted.
    qint64 replaced() const { return m_replaced; }

    void commit();

private:
    struct Connection;

    QString m_path;
    std::unique_ptr<Connection> m_c;
    qint64 m_appended = 0;
    qint64 m_replaced = 0;
};

} // namespace morvantic
