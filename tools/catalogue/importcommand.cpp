/*
 * Imports a JSONL or CSV file, or standard input, into the store, appending its entries or
 * replacing the store's entries with them. runImport settles the arguments and opens the input,
 * creates the store when nothing is at its path, and hands over to importRows. importRows reads
 * rows through a CsvReader or JsonlReader, lists every refused row and commits the BulkImport only
 * when none was refused. Any refusal or StoreError makes the whole run import nothing, and a store
 * this run created is removed again, but only if the same file is still there.
 */
#include "commandline.h"
#include "commands.h"
#include "csvformat.h"
#include "jsonlformat.h"
#include "progress.h"
#include "store/bulkimport.h"
#include "store/connection.h"
#include "store/storecreation.h"
#include "store/storeerror.h"

#include <cerrno>
#include <memory>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace morvantic::catalogue {

namespace {

// runImport sets refused to -1 for a StoreError, which is not a count of rows.
struct Outcome
{
    qint64 appended = 0;
    qint64 replaced = 0;
    qint64 refused = 0;
};

// Reads every row and writes it; lists each refusal as "FILE:LINE: reason".
// Commits only when nothing was refused; otherwise the import's rollback
// leaves the store as it was.
Outcome importRows(QFile& input, const QString& inputName, Format format, const CommandLine& line)
{
    // The mode comes from --replace alone.
    BulkImport import(line.store,
                      line.replace ? BulkImport::Mode::Replace : BulkImport::Mode::Append);
    std::unique_ptr<RowReader> reader;
    if (format == Format::Csv)
        reader = std::make_unique<CsvReader>(input);
    else
        reader = std::make_unique<JsonlReader>(input);

    Outcome outcome;
    // For a file the progress is measured against its size in bytes, and each update passes
    // input.pos(); sequential input such as a pipe has no size, so -1 is passed.
    Progress progress(QStringLiteral("read"), line.quiet, input.isSequential() ? -1 : input.size(),
                      true);
    ImportRow row;
    qint64 rows = 0;
    const auto refuse = [&](qint64 at, const QString& reason) {
        ++outcome.refused;
        progress.finish();
        printError(QStringLiteral("%1:%2: %3").arg(inputName).arg(at).arg(reason));
    };
    // Reading goes on after a refusal, so every bad row in the input is listed in one run.
    while (reader->next(row)) {
        progress.update(++rows, input.pos());
        if (!row.malformed.isEmpty()) {
            refuse(row.line, row.malformed);
            continue;
        }
        if (const auto refusal = import.append(row.name, row.ref))
            refuse(row.line, refusal->description());
    }
    progress.finish();
    // readLine returns an empty array both at the end and on a read error, so the readers stop
    // either way; the device's error tells them apart, and throwing here skips the commit.
    if (input.error() != QFileDevice::NoError)
        throw StoreError(
            StoreError::Kind::Other, input.error(),
            QStringLiteral("%1 cannot be read: %2").arg(inputName, input.errorString()));
    outcome.appended = import.appended();
    outcome.replaced = import.replaced();
    // With one or more refusals the import is never committed.
    if (outcome.refused == 0)
        import.commit();
    return outcome;
}

// The file this run made at the store's path, so that a refused import takes
// away only what it made: never what the user had put there, nor a file
// that another program has put in its place since.
class CreatedStore
{
public:
    // The device and inode of the new file are recorded; if lstat fails they stay 0.
    explicit CreatedStore(const QString& path) : m_path(QFile::encodeName(path))
    {
        createStore(path);
        struct stat status
        {
        };
        if (::lstat(m_path.constData(), &status) == 0) {
            m_device = status.st_dev;
            m_inode = status.st_ino;
        }
    }

    // lstat does not follow a symbolic link, so a link put at the path, or another file moved
    // there since, fails the checks and is left in place.
    void remove() const
    {
        struct stat status
        {
        };
        if (::lstat(m_path.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_dev == m_device && status.st_ino == m_inode)
            ::unlink(m_path.constData());
    }

private:
    QByteArray m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// True when nothing at all is at `path`, not even a symbolic link.
bool nothingAt(const QString& path)
{
    struct stat status
    {
    };
    // Only ENOENT counts as nothing there; any other lstat failure, such as a denied permission,
    // sends the path to requireRegularFile instead.
    return ::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT;
}

// entries(1) is "1 entry", entries(3) is "3 entries".
QString entries(qint64 count)
{
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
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
    // --format wins; otherwise a path ending in .csv in any case gives CSV, and standard input,
    // named "-", gives JSONL.
    const Format format = line.format.value_or(
        path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? Format::Csv : Format::Jsonl);

    QFile input;
    const bool opened = fromStandardInput
                            ? input.open(stdin, QIODevice::ReadOnly)
                            : (input.setFileName(path), input.open(QIODevice::ReadOnly));
    // A folder is refused even when it could be opened.
    if (!opened || (!fromStandardInput && QFileInfo(path).isDir())) {
        printError(
            QStringLiteral("%1 cannot be read: %2")
                .arg(inputName, opened ? QStringLiteral("it is a folder") : input.errorString()));
        return kExitFailure;
    }

    std::optional<CreatedStore> created;
    Outcome outcome;
    try {
        // Whether the store is new is settled before anything is written, so that a failed run
        // removes only a file it made itself.
        if (nothingAt(line.store))
            created.emplace(line.store);
        else
            requireRegularFile(line.store);
        outcome = importRows(input, inputName, format, line);
    } catch (const StoreError& error) {
        printError(error.description());
        // -1 sets this failure apart from refused rows, so only the plain message below is printed
        // for it.
        outcome.refused = -1;
    }

    // Both a refusal and a StoreError remove a store created by this run.
    if (outcome.refused != 0) {
        if (created)
            created->remove();
        if (outcome.refused > 0)
            printError(QStringLiteral("Nothing was imported: %1 %2 refused.")
                           .arg(outcome.refused)
                           .arg(outcome.refused == 1 ? QStringLiteral("row was")
                                                     : QStringLiteral("rows were")));
        else
            printError(QStringLiteral("Nothing was imported."));
        return kExitFailure;
    }
    // With --replace the message gives both the entries replaced and the entries read in their
    // place.
    if (line.replace)
        printLine(QStringLiteral("Replaced the %1 of %2 with the %3 of %4%5.")
                      .arg(entries(outcome.replaced), line.store, entries(outcome.appended),
                           inputName, created ? QStringLiteral(", created for them") : QString()));
    else
        printLine(QStringLiteral("Imported %1 into %2%3.")
                      .arg(entries(outcome.appended), line.store,
                           created ? QStringLiteral(", created for them") : QString()));
    return kExitSuccess;
}

} // namespace morvantic::catalogue
