#include "commandline.h"
#include "commands.h"

#include <QCoreApplication>

using namespace morvantic::catalogue;

namespace {

int runCommand(const QString& command, const QStringList& arguments)
{
    if (command == QLatin1String("export"))
        return runExport(arguments);
    if (command == QLatin1String("import"))
        return runImport(arguments);
    if (command == QLatin1String("check"))
        return runCheck(arguments);
    return usageError(
        {}, QStringLiteral("Unknown command \"%1\": use export, import or check.").arg(command));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty())
        return usageError({}, QStringLiteral("Name a command: export, import or check."));

    const QString command = arguments.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        // "help import" is "import --help".
        if (!arguments.isEmpty())
            return runCommand(arguments.first(), {QStringLiteral("--help")});
        printLine(overviewHelp());
        return kExitSuccess;
    }
    return runCommand(command, arguments);
}
