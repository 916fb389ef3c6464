#include "referencesearch.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace morvantic::bench {

std::optional<RowId> referencePrefixSearch(const QString& storePath, const QString& text)
{
    SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Statement snapshot(db, "SELECT rowid, Name, Ref FROM Morvantic");
    // Comparing UTF-8 bytes is comparing the first L characters, done as
    // cheaply as it can be, so that the yardstick is a fair one.
    const QByteArray prefix = text.toUtf8();
    const auto length = std::size_t(prefix.size());
    while (snapshot.executeStep()) {
        const SQLite::Column name = snapshot.getColumn(1);
        if (name.isNull() || std::size_t(name.getBytes()) < length)
            continue;
        if (std::memcmp(name.getBlob(), prefix.constData(), length) == 0) {
            const std::string ref = snapshot.getColumn(2).getString();
            benchmark::DoNotOptimize(ref.data());
            return snapshot.getColumn(0).getInt64();
        }
    }
    return std::nullopt;
}

} // namespace morvantic::bench
