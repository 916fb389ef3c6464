/*
 * Writes generated entries into a new store through BulkImport, both for the ordinary generator
 * and for the lists of worst-case names. fillStore does the work: it refuses an existing path,
 * creates the store under path plus ".partial", and appends entries in index order. It then
 * commits and renames the file to path only after the commit.
 */
#include "storegeneration.h"

#include "entrygenerator.h"
#include "store/bulkimport.h"
#include "store/storecreation.h"
#include "store/storeerror.h"

#include <cerrno>
#include <functional>
#include <QFile>
#include <QFileInfo>

namespace morvantic::generate {

namespace {

// Progress is reported after every 4096th entry, and once more with the full count after the
// commit.
constexpr std::int64_t kProgressEvery = 4096;

// A plain message is wrapped as a StoreError of kind Other with code 0, so callers catch a single
// exception type.
StoreError failure(const QString& what)
{
    return StoreError(StoreError::Kind::Other, 0, what);
}

} // namespace

namespace {

// Fills the store under a temporary name, then moves it into place.
void fillStore(const QString& path, std::int64_t count, const ProgressReport& progress,
               const std::function<GeneratedEntry(std::int64_t)>& entry)
{
    if (QFileInfo::exists(path))
        throw failure(QStringLiteral("%1 already exists; remove it first.").arg(path));

    const QString partial = path + QStringLiteral(".partial");
    // A partial file and its journal left by an interrupted run are removed, so createStore starts
    // from nothing.
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
    createStore(partial);
    try {
        BulkImport import(partial);
        for (std::int64_t i = 0; i < count; ++i) {
            const GeneratedEntry e = entry(i);
            // An entry the import refuses is thrown as its own StoreError; the catch below removes
            // the partial file and rethrows.
            if (auto refusal = import.append(e.name, e.ref))
                throw *refusal;
            if (progress && (i + 1) % kProgressEvery == 0)
                progress(i + 1);
        }
        import.commit();
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // This runs even for count 0, so a caller with a callback always gets a final report of the
    // full count.
    if (progress)
        progress(count);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw failure(QStringLiteral("Cannot move the new store to %1.").arg(path));
    }
}

} // namespace

void generateStore(const QString& path, std::int64_t count, std::uint64_t seed,
                   const ProgressReport& progress)
{
    EntryGenerator generator(seed);
    fillStore(path, count, progress, [&](std::int64_t) { return generator.next(); });
}

void generateWorstStore(const QString& path, WorstKind kind, std::int64_t count, std::uint64_t seed,
                        const ProgressReport& progress)
{
    const std::vector<QString> names = worstNames(kind, count, seed);
    // The count is the number of names worstNames returned, and the descriptions run "Entry 1.",
    // "Entry 2." and so on.
    fillStore(path, std::int64_t(names.size()), progress, [&](std::int64_t i) {
        return GeneratedEntry{names[std::size_t(i)], QStringLiteral("Entry %1.").arg(i + 1)};
    });
}

} // namespace morvantic::generate
