/*
 * Checks rows against the store's limits and writes them in bulk. refusalOf finds what the limits
 * forbid before anything is written. Connection opens a connection of its own and begins an
 * immediate transaction with prepared statements. append inserts a row and, when the column
 * affinity could have converted a value, reads the stored types back and deletes the row again if
 * it would not come back as given. commit ends the transaction; until then every row stays inside
 * it.
 */
#include "store/bulkimport.h"

#include "store/connection.h"
#include "store/entrystore.h"
#include "store/schema.h"

#include <QStringList>
#include <sqlite3.h>
#include <SQLiteCpp/Transaction.h>

namespace morvantic {

std::optional<StoreError> refusalOf(const StoredValue& name, const StoredValue& ref)
{
    using Kind = StoreError::Kind;
    using Type = StoredValue::Type;
    std::optional<Kind> kind;
    QStringList reasons;
    // Only the first broken limit sets the kind, and every broken limit adds its reason: an empty
    // name with an empty description gives EmptyName, with both sentences joined.
    const auto refuse = [&](Kind k, const QString& reason) {
        if (!kind)
            kind = k;
        reasons << reason;
    };
    // The count is taken for any type, but it is checked against the limit only for text.
    const qsizetype characters = characterCount(QByteArrayView(name.bytes));
    if (name.type == Type::Text && name.bytes.isEmpty())
        refuse(Kind::EmptyName, QStringLiteral("A name cannot be empty."));
    if (name.type == Type::Text && characters > kMaxNameCharacters)
        refuse(Kind::NameTooLong,
               QStringLiteral("A name can hold at most %1 characters; this one has %2.")
                   .arg(kMaxNameCharacters)
                   .arg(characters));
    if (ref.type == Type::Text && ref.bytes.isEmpty())
        refuse(Kind::EmptyRef, QStringLiteral("A description cannot be empty."));
    if (!kind)
        return std::nullopt;
    return StoreError(*kind, SQLITE_CONSTRAINT_CHECK, reasons.join(QLatin1Char(' ')));
}

std::optional<StoreError> refusalOf(const std::optional<QString>& name,
                                    const std::optional<QString>& ref)
{
    return refusalOf(name ? StoredValue::text(*name) : StoredValue::null(),
                     ref ? StoredValue::text(*ref) : StoredValue::null());
}

namespace {

// Whether a column keeps text as text: its declared type gives it the TEXT or
// BLOB affinity, by the engine's rules. A column of another affinity turns
// text that looks like a number into one.
bool keepsText(QByteArray declared)
{
    // INT is tested first, as the engine does: "INTEGER" gives false, "VARCHAR(30)" true, "REAL"
    // false, and an empty declared type true, since it has BLOB affinity.
    declared = declared.toUpper();
    if (declared.contains("INT"))
        return false;
    if (declared.contains("CHAR") || declared.contains("CLOB") || declared.contains("TEXT"))
        return true;
    return declared.isEmpty() || declared.contains("BLOB");
}

} // namespace

struct BulkImport::Connection
{
    explicit Connection(const QString& path)
        : db(openStore(path, OpenMode::ReadWrite, EntryStore::kBusyTimeoutMs)),
          transaction(db, SQLite::TransactionBehavior::IMMEDIATE),
          insert(db, schemaSql("INSERT INTO {table} ({name}, {ref}) VALUES (?1, ?2)")),
          typesOf(db, schemaSql("SELECT typeof({name}), typeof({ref}) FROM {table}"
                                " WHERE rowid = ?1"))
    {
        // The declared types are read once here. A field missing from the table leaves its flag
        // false, so every text value for it is read back and checked.
        SQLite::Statement columns(db, "SELECT name, type FROM pragma_table_info(?1)");
        columns.bind(1, kTableName);
        while (columns.executeStep()) {
            const QByteArray column = columns.getColumn(0).getText();
            if (column == kNameField)
                nameKeepsText = keepsText(columns.getColumn(1).getText());
            else if (column == kRefField)
                refKeepsText = keepsText(columns.getColumn(1).getText());
        }
    }

    SQLite::Database db;
    SQLite::Transaction transaction;
    SQLite::Statement insert;
    // Reads back the types a row was stored with; needed only for values that
    // the table may store as another type than they were given.
    SQLite::Statement typesOf;
    bool nameKeepsText = false;
    bool refKeepsText = false;
};

BulkImport::BulkImport(const QString& path, Mode mode) : m_path(path)
{
    m_c = guarded(path, [&] { return std::make_unique<Connection>(path); });
    if (mode == Mode::Replace)
        m_replaced = guarded(path, [&] { return m_c->db.exec(schemaSql("DELETE FROM {table}")); });
}

BulkImport::~BulkImport() = default;

std::optional<StoreError> BulkImport::append(const std::optional<QString>& name,
                                             const std::optional<QString>& ref)
{
    return append(name ? StoredValue::text(*name) : StoredValue::null(),
                  ref ? StoredValue::text(*ref) : StoredValue::null());
}

std::optional<StoreError> BulkImport::append(const StoredValue& name, const StoredValue& ref)
{
    if (auto refusal = refusalOf(name, ref))
        return refusal;
    using Type = StoredValue::Type;
    // A null stays null in any column, and text stays text in a column that keeps text; any other
    // value may be converted, and only then are the stored types read back.
    const auto mayChange = [](const StoredValue& value, bool keepsText) {
        return value.type != Type::Null && (value.type != Type::Text || !keepsText);
    };
    QByteArray nameType = name.typeName();
    QByteArray refType = ref.typeName();
    try {
        {
            Use insert(m_c->insert);
            name.bindTo(*insert, 1);
            ref.bindTo(*insert, 2);
            insert->exec();
        }
        if (mayChange(name, m_c->nameKeepsText) || mayChange(ref, m_c->refKeepsText)) {
            Use types(m_c->typesOf);
            // The connection is this import's own and holds the write lock, so the last inserted
            // rowid is the row just written.
            types->bind(1, m_c->db.getLastInsertRowid());
            types->executeStep();
            nameType = types->getColumn(0).getText();
            refType = types->getColumn(1).getText();
        }
    } catch (const SQLite::Exception& e) {
        // A constraint aborts this one statement only; the transaction and the
        // rows before it stay. Any other failure ends the import.
        if ((e.getErrorCode() & 0xff) != SQLITE_CONSTRAINT)
            throw engineFailure(e, m_path);
        // A constraint that engineFailure maps to a refusal is returned as it is; any other
        // becomes a refusal of kind Other, carrying the extended code and the engine's message.
        const StoreError mapped = engineFailure(e, m_path);
        if (mapped.isRefusal())
            return mapped;
        return StoreError(
            StoreError::Kind::Other, e.getExtendedErrorCode(),
            QStringLiteral("The catalogue refuses it: %1").arg(QString::fromUtf8(e.what())));
    }
    QStringList changed;
    if (nameType != name.typeName())
        changed << QStringLiteral("the name (%1) would be stored as %2")
                       .arg(QLatin1String(name.typeName()), QLatin1String(nameType));
    if (refType != ref.typeName())
        changed << QStringLiteral("the description (%1) would be stored as %2")
                       .arg(QLatin1String(ref.typeName()), QLatin1String(refType));
    // A converted row, such as an integer 5 given for a description in a TEXT column and stored as
    // text, is deleted again by its rowid and not counted in appended().
    if (!changed.isEmpty()) {
        guarded(m_path, [&] {
            SQLite::Statement undo(m_c->db, schemaSql("DELETE FROM {table} WHERE rowid = ?1"));
            undo.bind(1, m_c->db.getLastInsertRowid());
            undo.exec();
        });
        return StoreError(StoreError::Kind::Other, SQLITE_CONSTRAINT_DATATYPE,
                          QStringLiteral("The catalogue would change it: %1.")
                              .arg(changed.join(QStringLiteral(" and "))));
    }
    ++m_appended;
    return std::nullopt;
}

void BulkImport::commit()
{
    // Once committed, destroying the Connection has nothing left to roll back.
    guarded(m_path, [&] { m_c->transaction.commit(); });
}

} // namespace morvantic
