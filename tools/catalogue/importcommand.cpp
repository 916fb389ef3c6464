#include "commandline.h"
#include "commands.h"
#include "csvformat.h"
#include "jsonlformat.h"
#include "progress.h"
#include "store/bulkimport.h"
#include "store/storecreation.h"
#include "store/storeerror.h"

#include <cstdio>
#include <memory>
#include <QFile>
#include <QFileInfo>

namespace morvantic::catalogue {

namespace {

struct Outcome
{
    qint64 appended = 0;
    qint64 refused = 0;
};

// Reads every row and appends it; lists each refusal as "FILE:LINE: reason".
// Commits only when nothing was refused; otherwise the import's rollback
// leaves the store as it was.
Outcome importRows(QFile& input, const QString& inputName, Format format, const QString& store)
{
    BulkImport import(store);
    std::unique_ptr<RowReader> reader;
    if (format == Format::Csv)
        reader = std::make_unique<CsvReader>(input);
    else
        reader = std::make_unique<JsonlReader>(input);

    Outcome outcome;
    Progress progress(QStringLiteral("read"), input.isSequential() ? -1 : input.size());
    ImportRow row;
    qint64 rows = 0;
    const auto refuse = [&](qint64 at, const QString& reason) {
        ++outcome.refused;
        printError(QStringLiteral("%1:%2: %3").arg(inputName).arg(at).arg(reason));
    };
    while (reader->next(row)) {
        progress.update(++rows, input.pos());
        if (!row.malformed.isEmpty()) {
            refuse(row.line, row.malformed);
            continue;
        }
        if (const auto refusal = import.append(row.name, row.ref))
            refuse(row.line, refusal->description());
    }
    if (input.error() != QFileDevice::NoError)
        throw StoreError(
            StoreError::Kind::Other, input.error(),
            QStringLiteral("%1 cannot be read: %2").arg(inputName, input.errorString()));
    outcome.appended = import.appended();
    if (outcome.refused == 0)
        import.commit();
    return outcome;
}

} // namespace

int runImport(const QStringList& arguments)
{
    CommandLine line;
    if (const std::optional<int> status = parseOrSettle(Command::Import, arguments, line))
        return *status;
    if (line.positional.size() != 1)
        return usageError(Command::Import,
                          line.positional.isEmpty()
                              ? QStringLiteral("Name the FILE to import.")
                              : QStringLiteral("Only one FILE can be imported at a time."));

    const QString path = line.positional.first();
    const bool fromStandardInput = path == QLatin1String("-");
    const QString inputName = fromStandardInput ? QStringLiteral("standard input") : path;
    const Format format = line.format.value_or(
        path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? Format::Csv : Format::Jsonl);

    QFile input;
    const bool opened = fromStandardInput
                            ? input.open(stdin, QIODevice::ReadOnly)
                            : (input.setFileName(path), input.open(QIODevice::ReadOnly));
    if (!opened || (!fromStandardInput && QFileInfo(path).isDir())) {
        printError(
            QStringLiteral("%1 cannot be read: %2")
                .arg(inputName, opened ? QStringLiteral("it is a folder") : input.errorString()));
        return kExitFailure;
    }

    // A store that this run creates is its own: it goes again when the import
    // is refused, so that a refused import leaves no trace.
    const bool created = !QFileInfo::exists(line.store);
    Outcome outcome;
    try {
        if (created)
            createStore(line.store);
        outcome = importRows(input, inputName, format, line.store);
    } catch (const StoreError& error) {
        printError(error.description());
        outcome.refused = -1;
    }

    if (outcome.refused != 0) {
        if (created)
            QFile::remove(line.store);
        if (outcome.refused > 0)
            printError(QStringLiteral("Nothing was imported: %1 %2 refused.")
                           .arg(outcome.refused)
                           .arg(outcome.refused == 1 ? QStringLiteral("row was")
                                                     : QStringLiteral("rows were")));
        else
            printError(QStringLiteral("Nothing was imported."));
        return kExitFailure;
    }
    printLine(QStringLiteral("Imported %1 %2 into %3%4.")
                  .arg(outcome.appended)
                  .arg(outcome.appended == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
                  .arg(line.store, created ? QStringLiteral(", created for them") : QString()));
    return kExitSuccess;
}

} // namespace morvantic::catalogue
