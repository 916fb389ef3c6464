/*
 * Writes every entry of the store, as JSONL or CSV, to standard output or to a file given with
 * --output. Entries go from an EntryScan through a BlockWriter, either to the AtomicFile's
 * descriptor or to standard output. The file is committed only after every record has been written
 * and flushed. Store, file and write failures each end in one message and kExitFailure.
 */
#include "atomicfile.h"
#include "blockwriter.h"
#include "commandline.h"
#include "commands.h"
#include "csvformat.h"
#include "jsonlformat.h"
#include "progress.h"
#include "store/entryscan.h"
#include "store/storeerror.h"

#include <memory>
#include <unistd.h>

namespace morvantic::catalogue {

int runExport(const QStringList& arguments)
{
    CommandLine line;
    if (const std::optional<int> status = parseOrSettle(Command::Export, arguments, line))
        return *status;
    if (!line.positional.isEmpty())
        return usageError(Command::Export,
                          QStringLiteral("Unexpected argument \"%1\": export writes to "
                                         "standard output, or to the file --output names.")
                              .arg(line.positional.first()));

    // "-" names standard output, as an empty --output does.
    const bool toFile = !line.output.isEmpty() && line.output != QLatin1String("-");
    // --format wins; otherwise an output file ending in .csv in any case, such as Out.CSV, gives
    // CSV, and standard output gives JSONL.
    const Format format = line.format.value_or(
        toFile && line.output.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? Format::Csv
                                                                                   : Format::Jsonl);
    const QString destination = toFile ? line.output : QStringLiteral("standard output");
    try {
        EntryScan scan(line.store);
        std::unique_ptr<AtomicFile> file;
        if (toFile)
            file = std::make_unique<AtomicFile>(line.output, line.store);
        // The store's entries are counted only when Progress::wanted says so; otherwise -1 is
        // passed and no count is made.
        Progress progress(QStringLiteral("exported"), line.quiet,
                          Progress::wanted(line.quiet) ? scan.count() : -1);
        qint64 entries = 0;
        {
            BlockWriter output(toFile ? file->fd() : STDOUT_FILENO);
            if (format == Format::Csv)
                output.write(csvHeader());
            scan.forEachStored([&](const StoredEntry& entry) {
                output.write(format == Format::Csv ? csvRecord(entry) : jsonlRecord(entry));
                progress.update(++entries);
            });
            // A write failure thrown here or in the loop skips the commit below.
            output.flush();
        }
        if (file)
            file->commit();
        progress.finish(QStringLiteral("Exported %1 %2 to %3.")
                            .arg(entries)
                            .arg(entries == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
                            .arg(destination));
    } catch (const StoreError& error) {
        printError(error.description());
        return kExitFailure;
    } catch (const AtomicFile::Failed& error) {
        printError(QStringLiteral("Nothing was exported: %1").arg(error.reason));
        return kExitFailure;
    } catch (const BlockWriter::WriteFailed& error) {
        printError(QStringLiteral("The export to %1 could not be written: %2")
                       .arg(destination, QString::fromLocal8Bit(error.what())));
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace morvantic::catalogue
