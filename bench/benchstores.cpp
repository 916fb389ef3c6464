/*
 * Finds the generated benchmark stores in the folder named by MORVANTIC_BENCH_DIR and, when asked,
 * gives each one a copy with its name indexes dropped. benchStores picks out the files named
 * entries-<N>.dat, reads N from the name and places the copy beside the store as
 * entries-<N>-noindex.dat. It builds that copy only when no file of that name exists yet. Every
 * failure prints a message and exits with status 2, so a caller gets back either a non-empty list
 * ordered by size or nothing at all.
 */
#include "benchstores.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <SQLiteCpp/Database.h>

namespace morvantic::bench {

namespace {

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(2);
}

// A store made by an older program or by hand: the same rows, no index.
void makeCopyWithoutIndex(const QString& from, const QString& to)
{
    // The copy is made under a .partial name and renamed only once the indexes are gone. An
    // interrupted run therefore never leaves a half-made file at the final path, which later runs
    // would accept because they only check that it exists. A leftover partial is removed first,
    // because QFile::copy will not overwrite.
    const QString partial = to + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!QFile::copy(from, partial))
        fail(QStringLiteral("Cannot copy %1 to %2").arg(from, partial));
    {
        // The inner scope closes the database before the file is renamed.
        SQLite::Database db(partial.toStdString(), SQLite::OPEN_READWRITE);
        // A store as an older file or the sqlite3 tool would leave it.
        db.exec("DROP INDEX IF EXISTS Morvantic_Name");
        db.exec("DROP INDEX IF EXISTS Morvantic_Prefix1");
        db.exec("DROP INDEX IF EXISTS Morvantic_Prefix2");
        db.exec("DROP INDEX IF EXISTS Morvantic_Prefix3");
    }
    if (!QFile::rename(partial, to))
        fail(QStringLiteral("Cannot rename %1 to %2").arg(partial, to));
}

} // namespace

std::vector<BenchStore> benchStores(bool withoutIndex)
{
    const QByteArray dir = qgetenv("MORVANTIC_BENCH_DIR");
    if (dir.isEmpty())
        fail(QStringLiteral("Set MORVANTIC_BENCH_DIR to the folder of the generated stores "
                            "(tools/run-bench.sh does)."));
    const QDir folder(QString::fromLocal8Bit(dir));
    static const QRegularExpression pattern(QStringLiteral("^entries-(\\d+)\\.dat$"));

    std::vector<BenchStore> stores;
    for (const QString& file : folder.entryList(QDir::Files)) {
        const auto match = pattern.match(file);
        if (!match.hasMatch())
            continue;
        BenchStore store;
        // For entries-1000.dat this gives entries 1000 and a copy path of
        // entries-1000-noindex.dat. The copies never match the pattern themselves, because the
        // pattern allows only digits between "entries-" and ".dat".
        store.entries = match.captured(1).toLongLong();
        store.path = folder.filePath(file);
        store.withoutIndexPath =
            folder.filePath(QStringLiteral("entries-%1-noindex.dat").arg(store.entries));
        if (withoutIndex && !QFile::exists(store.withoutIndexPath))
            makeCopyWithoutIndex(store.path, store.withoutIndexPath);
        stores.push_back(store);
    }
    if (stores.empty())
        fail(QStringLiteral("No entries-<N>.dat in %1").arg(folder.path()));
    // The order is numeric on entries, so entries-2000 comes before entries-10000 whatever order
    // the folder listing gave.
    std::sort(stores.begin(), stores.end(),
              [](const BenchStore& a, const BenchStore& b) { return a.entries < b.entries; });
    return stores;
}

} // namespace morvantic::bench
