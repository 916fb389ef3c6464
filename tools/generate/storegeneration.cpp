#include "storegeneration.h"

#include "entrygenerator.h"
#include "store/bulkimport.h"
#include "store/storecreation.h"
#include "store/storeerror.h"

#include <cerrno>
#include <QFile>
#include <QFileInfo>

namespace morvantic::generate {

namespace {

constexpr std::int64_t kProgressEvery = 4096;

StoreError failure(const QString& what)
{
    return StoreError(StoreError::Kind::Other, 0, what);
}

} // namespace

void generateStore(const QString& path, std::int64_t count, std::uint64_t seed,
                   const ProgressReport& progress)
{
    if (QFileInfo::exists(path))
        throw failure(QStringLiteral("%1 already exists; remove it first.").arg(path));

    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
    createStore(partial);
    try {
        BulkImport import(partial);
        EntryGenerator generator(seed);
        for (std::int64_t i = 0; i < count; ++i) {
            const GeneratedEntry entry = generator.next();
            if (auto refusal = import.append(entry.name, entry.ref))
                throw *refusal;
            if (progress && (i + 1) % kProgressEvery == 0)
                progress(i + 1);
        }
        import.commit();
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (progress)
        progress(count);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw failure(QStringLiteral("Cannot move the new store to %1.").arg(path));
    }
}

} // namespace morvantic::generate
