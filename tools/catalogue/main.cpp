/*
 * Entry point of the command-line tool: it drops the program path, picks one of six commands by
 * the first argument and passes the remaining arguments to that command's run function.
 * "--version" and the three help forms are settled here before any command runs. "help NAME"
 * becomes NAME with "--help" as its only argument. Every path ends in an exit status, either from
 * a run function or from usageError.
 */
#include "commandline.h"
#include "commands.h"

#include <QCoreApplication>

using namespace morvantic::catalogue;

namespace {

// The switch covers the six Command values; any other value falls out of it to the usage status.
int runCommand(Command command, const QStringList& arguments)
{
    switch (command) {
    case Command::Export:
        return runExport(arguments);
    case Command::Import:
        return runImport(arguments);
    case Command::Check:
        return runCheck(arguments);
    case Command::Show:
        return runShow(arguments);
    case Command::List:
        return runList(arguments);
    case Command::Find:
        return runFind(arguments);
    }
    return kExitUsage;
}

// An argument that starts with '-' is reported as an unknown option, and anything else as an
// unknown command.
int unknownCommand(const QString& typed)
{
    return usageError(std::nullopt,
                      typed.startsWith(QLatin1Char('-'))
                          ? QStringLiteral("Unknown option \"%1\".").arg(typed)
                          : QStringLiteral("Unknown command \"%1\": use show, list, find, "
                                           "export, import or check.")
                                .arg(typed));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // Once the program path is removed, an empty list means no command was typed.
    arguments.removeFirst();
    if (arguments.isEmpty())
        return usageError(std::nullopt, QStringLiteral("Name a command: show, list, find, export, "
                                                       "import or check."));

    const QString first = arguments.takeFirst();
    if (first == QLatin1String("--version")) {
        printLine(versionText());
        return kExitSuccess;
    }
    if (first == QLatin1String("--help") || first == QLatin1String("-h") ||
        first == QLatin1String("help")) {
        if (arguments.isEmpty()) {
            printLine(overviewHelp());
            return kExitSuccess;
        }
        // "help import" is "import --help".
        if (const auto command = commandNamed(arguments.first()))
            return runCommand(*command, {QStringLiteral("--help")});
        // Only the first word after help is looked at; with "help nosuch", the unknown name is the
        // one reported.
        return unknownCommand(arguments.first());
    }
    if (const auto command = commandNamed(first))
        return runCommand(*command, arguments);
    return unknownCommand(first);
}
