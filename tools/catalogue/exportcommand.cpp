#include "commandline.h"
#include "commands.h"
#include "csvformat.h"
#include "jsonlformat.h"
#include "progress.h"
#include "standardoutput.h"
#include "store/entryscan.h"
#include "store/storeerror.h"

namespace morvantic::catalogue {

int runExport(const QStringList& arguments)
{
    CommandLine line;
    if (const std::optional<int> status = parseOrSettle(Command::Export, arguments, line))
        return *status;
    if (!line.positional.isEmpty())
        return usageError(Command::Export,
                          QStringLiteral("Unexpected argument \"%1\": export writes to "
                                         "standard output.")
                              .arg(line.positional.first()));

    const Format format = line.format.value_or(Format::Jsonl);
    try {
        EntryScan scan(line.store);
        StandardOutput output;
        if (format == Format::Csv)
            output.write(csvHeader());
        Progress progress(QStringLiteral("exported"));
        qint64 entries = 0;
        scan.forEach([&](const Entry& entry) {
            output.write(format == Format::Csv ? csvRecord(entry) : jsonlRecord(entry));
            progress.update(++entries);
        });
        output.flush();
    } catch (const StoreError& error) {
        printError(error.description());
        return kExitFailure;
    } catch (const StandardOutput::WriteFailed& error) {
        printError(QStringLiteral("The export could not be written: %1")
                       .arg(QString::fromLocal8Bit(error.what())));
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace morvantic::catalogue
