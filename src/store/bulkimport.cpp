#include "store/bulkimport.h"

#include "store/enginefailure.h"
#include "store/entrystore.h"

#include <QStringList>
#include <sqlite3.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace morvantic {

namespace {

constexpr qsizetype kMaxNameCharacters = 30;

// Characters as the engine's length() counts them: a surrogate pair is one.
qsizetype codePoints(const QString& text)
{
    qsizetype count = 0;
    for (const QChar c : text) {
        if (!c.isLowSurrogate())
            ++count;
    }
    return count;
}

void bindText(SQLite::Statement& statement, int index, const std::optional<QString>& text)
{
    if (!text) {
        statement.bind(index);
        return;
    }
    const QByteArray bytes = text->toUtf8();
    statement.bind(index, std::string(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

std::optional<StoreError> refusalOf(const std::optional<QString>& name,
                                    const std::optional<QString>& ref)
{
    using Kind = StoreError::Kind;
    std::optional<Kind> kind;
    QStringList reasons;
    const auto refuse = [&](Kind k, const QString& reason) {
        if (!kind)
            kind = k;
        reasons << reason;
    };
    if (name && name->isEmpty())
        refuse(Kind::EmptyName, QStringLiteral("A name cannot be empty."));
    if (name && codePoints(*name) > kMaxNameCharacters)
        refuse(Kind::NameTooLong,
               QStringLiteral("A name can hold at most %1 characters; this one has %2.")
                   .arg(kMaxNameCharacters)
                   .arg(codePoints(*name)));
    if (ref && ref->isEmpty())
        refuse(Kind::EmptyRef, QStringLiteral("A description cannot be empty."));
    if (!kind)
        return std::nullopt;
    return StoreError(*kind, SQLITE_CONSTRAINT_CHECK, reasons.join(QLatin1Char(' ')));
}

struct BulkImport::Connection
{
    explicit Connection(const std::string& path)
        : db(path, SQLite::OPEN_READWRITE, EntryStore::kBusyTimeoutMs),
          transaction(db, SQLite::TransactionBehavior::IMMEDIATE),
          insert(db, R"(INSERT INTO "Morvantic" ("Name", "Ref") VALUES (?1, ?2))")
    {}

    SQLite::Database db;
    SQLite::Transaction transaction;
    SQLite::Statement insert;
};

BulkImport::BulkImport(const QString& path) : m_path(path)
{
    try {
        const QByteArray file = path.toUtf8();
        m_c = std::make_unique<Connection>(std::string(file.constData(), std::size_t(file.size())));
    } catch (const SQLite::Exception& e) {
        throw engineFailure(e, path);
    }
}

BulkImport::~BulkImport() = default;

std::optional<StoreError> BulkImport::append(const std::optional<QString>& name,
                                             const std::optional<QString>& ref)
{
    if (auto refusal = refusalOf(name, ref))
        return refusal;
    try {
        m_c->insert.reset();
        bindText(m_c->insert, 1, name);
        bindText(m_c->insert, 2, ref);
        m_c->insert.exec();
    } catch (const SQLite::Exception& e) {
        // A constraint aborts this one statement only; the transaction and the
        // rows before it stay. Any other failure ends the import.
        if ((e.getErrorCode() & 0xff) != SQLITE_CONSTRAINT)
            throw engineFailure(e, m_path);
        return StoreError(
            StoreError::Kind::Other, e.getExtendedErrorCode(),
            QStringLiteral("The catalogue refuses it: %1").arg(QString::fromUtf8(e.what())));
    }
    ++m_appended;
    return std::nullopt;
}

void BulkImport::commit()
{
    try {
        m_c->insert.reset();
        m_c->transaction.commit();
    } catch (const SQLite::Exception& e) {
        throw engineFailure(e, m_path);
    }
}

} // namespace morvantic
