// The commands that read the catalogue at a terminal, by the program's own
// rules: show finds as the search box does, list shows what the list shows.

#include "blockwriter.h"
#include "commandline.h"
#include "commands.h"
#include "store/connection.h"
#include "store/entryscan.h"
#include "store/entrystore.h"
#include "store/storeerror.h"
#include "wordsearch.h"

#include <unistd.h>

namespace morvantic::catalogue {

namespace {

// Runs `body` and turns a failure into its message and exit status.
template <typename F> int reporting(F&& body)
{
    // Only StoreError and BlockWriter::WriteFailed are caught here. Each is printed and falls
    // through to the failure status; any other exception leaves the function.
    try {
        return body();
    } catch (const StoreError& error) {
        printError(error.description());
    } catch (const BlockWriter::WriteFailed& error) {
        printError(QStringLiteral("The output could not be written: %1")
                       .arg(QString::fromLocal8Bit(error.what())));
    }
    return kExitFailure;
}

} // namespace

// Prints the description of the entry whose row EntryStore::firstWithPrefix returns for TEXT,
// without the name, on standard output.
int runShow(const QStringList& arguments)
{
    CommandLine line;
    if (const std::optional<int> status = parseOrSettle(Command::Show, arguments, line))
        return *status;
    // Exactly one TEXT is taken. When there are more, the message suggests quoting the first two
    // as one name.
    if (line.positional.size() != 1)
        return usageError(Command::Show,
                          line.positional.isEmpty()
                              ? QStringLiteral("Name the TEXT that the name begins with.")
                              : QStringLiteral("Give one TEXT; put a name with blanks in "
                                               "quotes: show \"%1 %2\".")
                                    .arg(line.positional[0], line.positional[1]));
    return reporting([&] {
        const QString& text = line.positional.first();
        const EntryStore store(line.store);
        const std::optional<RowId> rowid = store.firstWithPrefix(text);
        // The entry is read only when a row was found, so an empty store and an unreadable row
        // give the same message.
        const std::optional<Entry> entry = rowid ? store.entry(*rowid) : std::nullopt;
        if (!entry) {
            printError(QStringLiteral("No name begins with \"%1\".").arg(text));
            return kExitFailure;
        }
        // A missing description prints as an empty line. LF is added only when it is absent, so
        // the output ends in exactly one line break.
        QByteArray description = entry->ref.value_or(QString()).toUtf8();
        if (!description.endsWith('\n'))
            description += '\n';
        BlockWriter output(STDOUT_FILENO);
        output.write(description);
        output.flush();
        return kExitSuccess;
    });
}

// Prints the name of every named entry, one per line, in the order EntryScan visits them.
// Positional arguments are refused.
int runList(const QStringList& arguments)
{
    CommandLine line;
    if (const std::optional<int> status = parseOrSettle(Command::List, arguments, line))
        return *status;
    if (!line.positional.isEmpty())
        return usageError(Command::List, QStringLiteral("Unexpected argument \"%1\": list takes "
                                                        "none; show TEXT shows one entry.")
                                             .arg(line.positional.first()));
    return reporting([&] {
        EntryScan scan(line.store);
        BlockWriter output(STDOUT_FILENO);
        // As the program's list: a row without a name is not shown.
        scan.forEach([&](const Entry& entry) {
            if (entry.name)
                output.write(entry.name->toUtf8() + '\n');
        });
        output.flush();
        return kExitSuccess;
    });
}

// Prints each entry that holds all the WORDS: its name, then a colon and the description line
// where the earliest word appears, when a word is in the description.
int runFind(const QStringList& arguments)
{
    CommandLine line;
    if (const std::optional<int> status = parseOrSettle(Command::Find, arguments, line))
        return *status;
    if (line.positional.isEmpty())
        return usageError(Command::Find, QStringLiteral("Name the WORDS to find."));
    return reporting([&] {
        const WordSearch search(line.positional);
        EntryScan scan(line.store);
        BlockWriter output(STDOUT_FILENO);
        qint64 found = 0;
        // Matching works on the stored bytes, so only the entries that match are turned into text.
        scan.forEachStored([&](const StoredEntry& entry) {
            const std::optional<QString> where = search.match(entry.name.bytes, entry.ref.bytes);
            if (!where)
                return;
            ++found;
            QByteArray result = textFromStore(entry.name.bytes).toUtf8();
            if (!where->isEmpty())
                result += ": " + where->toUtf8();
            output.write(result + '\n');
        });
        output.flush();
        // The status reports whether anything was found. With no match the output is empty and the
        // status is failure.
        if (found > 0)
            return kExitSuccess;
        printError(QStringLiteral("No entry holds every word."));
        return kExitFailure;
    });
}

} // namespace morvantic::catalogue
