#include "commandline.h"

#include "store/storepath.h"

#include <cstdio>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace morvantic::catalogue {

namespace {

constexpr char kToolName[] = "morvantic-catalogue";

QString formatsHelp()
{
    return QStringLiteral(
        "Formats (both UTF-8, one entry after another in the catalogue's order):\n"
        "  jsonl  One JSON object per line: {\"Name\":\"...\",\"Ref\":\"...\"}.\n"
        "         A field that holds no value is null.\n"
        "  csv    The header line Name,Ref, then one record per entry, as RFC 4180\n"
        "         describes: fields separated by a comma, records ended by CR LF.\n"
        "         Every text is written between double quotes, with a double quote\n"
        "         inside it doubled and its line breaks kept as they are; a field\n"
        "         that holds no value is written as nothing at all, without quotes.\n"
        "         So \"\" is empty text and an empty unquoted field is no value.\n");
}

QString storeHelp()
{
    return QStringLiteral("  -s, --store PATH     The catalogue file. Default: %1\n")
        .arg(defaultStorePath());
}

} // namespace

QString defaultStorePath()
{
    return storeFilePath(QCoreApplication::applicationDirPath());
}

CommandLine parseCommandLine(Command command, const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption store({QStringLiteral("s"), QStringLiteral("store")},
                                   QStringLiteral("The catalogue file."), QStringLiteral("PATH"));
    const QCommandLineOption format({QStringLiteral("f"), QStringLiteral("format")},
                                    QStringLiteral("jsonl or csv."), QStringLiteral("FORMAT"));
    parser.addOption(help);
    parser.addOption(store);
    if (command != Command::Check)
        parser.addOption(format);

    CommandLine result;
    if (!parser.parse(QStringList{QLatin1String(kToolName)} + arguments)) {
        result.error = parser.errorText();
        return result;
    }
    result.help = parser.isSet(help);
    result.store = parser.isSet(store) ? parser.value(store) : defaultStorePath();
    result.positional = parser.positionalArguments();
    if (command != Command::Check && parser.isSet(format)) {
        const QString value = parser.value(format);
        if (value == QLatin1String("jsonl"))
            result.format = Format::Jsonl;
        else if (value == QLatin1String("csv"))
            result.format = Format::Csv;
        else
            result.error = QStringLiteral("Unknown format \"%1\": use jsonl or csv.").arg(value);
    }
    if (result.store.isEmpty() && result.error.isEmpty())
        result.error = QStringLiteral("The catalogue path is empty.");
    return result;
}

QString overviewHelp()
{
    return QStringLiteral(
               "Usage: morvantic-catalogue COMMAND [OPTIONS]\n"
               "\n"
               "Exports, imports and checks the catalogue of Morvantic pro, for backups\n"
               "and for sharing catalogues.\n"
               "\n"
               "Commands:\n"
               "  export   Writes every entry to standard output.\n"
               "  import   Appends the entries of a file to the catalogue.\n"
               "  check    Checks the catalogue file for damage and for entries that\n"
               "           break its limits.\n"
               "\n"
               "\"morvantic-catalogue COMMAND --help\" describes a command and its options.\n"
               "The catalogue is %1\n"
               "unless --store names another: the program's own when this tool is\n"
               "installed beside it.\n"
               "\n"
               "Exit status: 0 when all went well, 1 when the command was refused, found\n"
               "problems or could not be done, 2 when the command line is wrong.\n")
        .arg(defaultStorePath());
}

QString commandHelp(Command command)
{
    switch (command) {
    case Command::Export:
        return QStringLiteral(
                   "Usage: morvantic-catalogue export [--format jsonl|csv] [--store PATH]\n"
                   "\n"
                   "Writes every entry of the catalogue to standard output, in the\n"
                   "catalogue's order, with names and descriptions exactly as stored:\n"
                   "blanks, letter case and line breaks included. Only reads the\n"
                   "catalogue; the program may stay open meanwhile.\n"
                   "\n"
                   "Options:\n"
                   "  -f, --format FORMAT  jsonl (the default) or csv.\n") +
               storeHelp() +
               QStringLiteral("  -h, --help           Shows this help.\n"
                              "\n") +
               formatsHelp();
    case Command::Import:
        return QStringLiteral(
                   "Usage: morvantic-catalogue import FILE [--format jsonl|csv] [--store PATH]\n"
                   "\n"
                   "Appends the entries of FILE (\"-\" for standard input) to the catalogue,\n"
                   "in the file's order, after the entries already there. They are written\n"
                   "in one transaction: when any row is refused (a name of more than 30\n"
                   "characters, an empty name or description, a malformed line), nothing at\n"
                   "all is written, every refused row is listed with its line number and\n"
                   "the reason, and the exit status is 1.\n"
                   "\n"
                   "A missing catalogue file is created first, empty, as the program creates\n"
                   "it; it is removed again when the import is refused. While the import\n"
                   "runs, the program waits to save its own changes, for a few seconds at\n"
                   "most.\n"
                   "\n"
                   "Options:\n"
                   "  -f, --format FORMAT  jsonl or csv. Default: csv for a FILE whose name\n"
                   "                       ends in \".csv\", jsonl otherwise.\n") +
               storeHelp() +
               QStringLiteral("  -h, --help           Shows this help.\n"
                              "\n") +
               formatsHelp() +
               QStringLiteral("\n"
                              "On import, blank lines are skipped, the csv header line is\n"
                              "required, and an unquoted csv field that is not empty is taken\n"
                              "as it stands.\n");
    case Command::Check:
        return QStringLiteral(
                   "Usage: morvantic-catalogue check [--store PATH]\n"
                   "\n"
                   "Checks the catalogue without changing it: the integrity of the\n"
                   "file, its table \"Morvantic\" with the fields \"Name\" and \"Ref\",\n"
                   "and every entry for a name of more than 30 characters, empty\n"
                   "text, or a field that holds no value. Lists each problem on\n"
                   "standard output; the exit status is 0 when all is well.\n"
                   "\n"
                   "Options:\n") +
               storeHelp() + QStringLiteral("  -h, --help           Shows this help.\n");
    }
    return {};
}

void printLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

void printError(const QString& text)
{
    const QByteArray bytes = QByteArray(kToolName) + ": " + text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

int usageError(const QString& command, const QString& error)
{
    printError(error);
    printError(QStringLiteral("\"morvantic-catalogue %1--help\" shows how to use it.")
                   .arg(command.isEmpty() ? QString() : command + QLatin1Char(' ')));
    return kExitUsage;
}

int usageError(Command command, const QString& error)
{
    switch (command) {
    case Command::Export:
        return usageError(QStringLiteral("export"), error);
    case Command::Import:
        return usageError(QStringLiteral("import"), error);
    case Command::Check:
        break;
    }
    return usageError(QStringLiteral("check"), error);
}

std::optional<int> parseOrSettle(Command command, const QStringList& arguments, CommandLine& line)
{
    line = parseCommandLine(command, arguments);
    if (!line.error.isEmpty())
        return usageError(command, line.error);
    if (line.help) {
        printLine(commandHelp(command));
        return kExitSuccess;
    }
    return std::nullopt;
}

} // namespace morvantic::catalogue
