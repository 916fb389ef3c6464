/*
 * Runs the check command. It parses the options, refuses positional arguments and calls checkStore
 * with a callback that prints each problem as it is found, then prints a summary. The exit status
 * is success only with zero problems; a store that cannot be opened prints its error and fails.
 */
#include "commandline.h"
#include "commands.h"
#include "store/storecheck.h"
#include "store/storeerror.h"

namespace morvantic::catalogue {

int runCheck(const QStringList& arguments)
{
    CommandLine line;
    if (const std::optional<int> status = parseOrSettle(Command::Check, arguments, line))
        return *status;
    if (!line.positional.isEmpty())
        return usageError(Command::Check,
                          QStringLiteral("Unexpected argument \"%1\": use --store PATH.")
                              .arg(line.positional.first()));

    StoreCheckResult result;
    try {
        result = checkStore(line.store, [](const QString& problem) { printLine(problem); });
    } catch (const StoreError& error) {
        printLine(error.description());
        printLine(QStringLiteral("%1: not usable.").arg(line.store));
        return kExitFailure;
    }
    if (result.problems == 0) {
        printLine(QStringLiteral("%1: %2 entries, all well.").arg(line.store).arg(result.entries));
        return kExitSuccess;
    }
    printLine(
        QStringLiteral("%1: %2 entries, %3 %4.")
            .arg(line.store)
            .arg(result.entries)
            .arg(result.problems)
            .arg(result.problems == 1 ? QStringLiteral("problem") : QStringLiteral("problems")));
    return kExitFailure;
}

} // namespace morvantic::catalogue
