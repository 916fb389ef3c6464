#include "store/entryscan.h"

#include "store/enginefailure.h"

#include <QStringDecoder>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace morvantic {

namespace {

// The text exactly as stored: unlike QString::fromUtf8, this keeps a byte
// order mark at the start of a value.
std::optional<QString> optionalText(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    const char* text = column.getText();
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(text, column.getBytes()));
}

} // namespace

struct EntryScan::Connection
{
    explicit Connection(const std::string& path)
        : db(path, SQLite::OPEN_READONLY, EntryStore::kBusyTimeoutMs),
          rows(db, R"(SELECT rowid, "Name", "Ref" FROM "Morvantic" ORDER BY rowid)")
    {}

    SQLite::Database db;
    SQLite::Statement rows;
};

EntryScan::EntryScan(const QString& path) : m_path(path)
{
    try {
        const QByteArray file = path.toUtf8();
        m_c = std::make_unique<Connection>(std::string(file.constData(), std::size_t(file.size())));
    } catch (const SQLite::Exception& e) {
        throw engineFailure(e, path);
    }
}

EntryScan::~EntryScan() = default;

void EntryScan::forEach(const std::function<void(const Entry&)>& visit)
{
    try {
        m_c->rows.reset();
        while (m_c->rows.executeStep()) {
            visit(Entry{m_c->rows.getColumn(0).getInt64(), optionalText(m_c->rows.getColumn(1)),
                        optionalText(m_c->rows.getColumn(2))});
        }
    } catch (const SQLite::Exception& e) {
        m_c->rows.tryReset();
        throw engineFailure(e, m_path);
    } catch (...) {
        m_c->rows.tryReset();
        throw;
    }
    m_c->rows.reset();
}

} // namespace morvantic
