/*
 * Parses the catalogue tool's command lines and writes its help and messages. Each option is a
 * table row with its short and long names, whether it takes a value, and which commands offer it.
 * parseCommandLine looks each argument up in that table for the current command, fills a
 * CommandLine and stops at the first error. parseOrSettle is the entry a command calls: it prints
 * help or a usage error and returns the exit status, or returns nothing when the command may run.
 * printLine writes UTF-8 to standard output and printError to standard error.
 */
#include "commandline.h"

#include "store/storepath.h"

#include <cstdio>
#include <QCoreApplication>

namespace morvantic::catalogue {

namespace {

// Used in the version text, the help hints and the prefix of every error message.
constexpr char kToolName[] = "morvantic-catalogue";

struct Option
{
    const char* shortName; // "" when there is none
    const char* longName;
    bool takesValue;
    // Says whether the given command accepts the option. A lambda without captures converts to
    // this pointer, so rows can use either a lambda or a named function.
    bool (*offeredBy)(Command);
};

bool everyCommand(Command)
{
    return true;
}

bool exportOrImport(Command c)
{
    return c == Command::Export || c == Command::Import;
}

constexpr Option kHelp{"-h", "--help", false, everyCommand};
constexpr Option kStore{"-s", "--store", true, everyCommand};
constexpr Option kFormat{"-f", "--format", true, exportOrImport};
// --output belongs to export only, and --replace to import only. --replace has no short form.
constexpr Option kOutput{"-o", "--output", true, [](Command c) { return c == Command::Export; }};
constexpr Option kQuiet{"-q", "--quiet", false, exportOrImport};
constexpr Option kReplace{"", "--replace", false, [](Command c) { return c == Command::Import; }};
// Search order for optionNamed; a name matches the first option the command offers under it.
constexpr const Option* kOptions[] = {&kHelp, &kStore, &kFormat, &kOutput, &kQuiet, &kReplace};

// An option the command does not offer is not found, so it is reported as unknown for that
// command.
const Option* optionNamed(Command command, const QString& name)
{
    for (const Option* option : kOptions) {
        // *option->shortName tests the first character, so options without a short form match only
        // by their long name.
        if (option->offeredBy(command) &&
            (name == QLatin1String(option->longName) ||
             (*option->shortName && name == QLatin1String(option->shortName))))
            return option;
    }
    return nullptr;
}

// One table serves both lookups: name to command and command to name.
constexpr std::pair<Command, const char*> kCommandNames[] = {
    {Command::Export, "export"}, {Command::Import, "import"}, {Command::Check, "check"},
    {Command::Show, "show"},     {Command::List, "list"},     {Command::Find, "find"},
};

// Appended to both the export and the import help.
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
        "         that holds no value is written \\N, without quotes.\n"
        "\n"
        "A value that is not UTF-8 text (written into the catalogue by another\n"
        "program) is carried byte for byte, marked with its type:\n"
        "  jsonl  {\"textbytes\":\"BASE64\"}  text whose bytes are not UTF-8\n"
        "         {\"blob\":\"BASE64\"}       binary data\n"
        "         {\"integer\":\"123\"}       {\"real\":\"1.5\"}   numbers, exact\n"
        "  csv    \\textbytes:BASE64  \\blob:BASE64  \\integer:123  \\real:1.5\n"
        "         unquoted.\n"
        "Import gives back the same type and bytes, or refuses the row when the\n"
        "catalogue cannot hold them (the program's own keeps only text).\n");
}

QString storeHelp()
{
    return QStringLiteral("  -s, --store PATH     The catalogue file. Default: %1\n")
        .arg(defaultStorePath());
}

QString helpOption()
{
    return QStringLiteral("  -h, --help           Shows this help.\n");
}

} // namespace

std::optional<Command> commandNamed(const QString& name)
{
    for (const auto& [command, text] : kCommandNames) {
        if (name == QLatin1String(text))
            return command;
    }
    return std::nullopt;
}

QString commandName(Command command)
{
    for (const auto& [c, text] : kCommandNames) {
        if (c == command)
            return QLatin1String(text);
    }
    // Reached only for a value that is not in the table.
    return {};
}

// The store file in the folder of the running executable, as storeFilePath derives it for any
// folder.
QString defaultStorePath()
{
    return storeFilePath(QCoreApplication::applicationDirPath());
}

// Parses one command's arguments in order. Options and positional arguments may be mixed, for
// example "import a.jsonl -q --replace". A later option of the same kind overwrites the earlier
// value.
CommandLine parseCommandLine(Command command, const QStringList& arguments)
{
    CommandLine result;
    QString formatTyped;
    QString formatValue;
    bool optionsEnded = false;
    // Stops as soon as an error is set. The branch for a value-taking option may also move i past
    // the value it consumes.
    for (qsizetype i = 0; i < arguments.size() && result.error.isEmpty(); ++i) {
        const QString& argument = arguments[i];
        // Positional: everything after "--", a lone "-" (standard input or output), and any
        // argument not starting with "-". For example, "import - --quiet" gives positional ["-"]
        // and quiet.
        if (optionsEnded || argument == QLatin1String("-") ||
            !argument.startsWith(QLatin1Char('-'))) {
            result.positional << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = argument;
        std::optional<QString> value;
        if (argument.startsWith(QLatin1String("--"))) {
            // A long option's value follows the first "=": --store=/a/b gives the name --store and
            // the value /a/b. The test excludes only -1, when there is no "=".
            if (const qsizetype equals = argument.indexOf(QLatin1Char('=')); equals > 0) {
                name = argument.left(equals);
                value = argument.mid(equals + 1);
            }
        } else if (argument.size() > 2) {
            // Text glued to a short option is its value: -s/a/b gives -s with /a/b. -qs gives -q
            // with "s", which the next check refuses.
            name = argument.left(2);
            value = argument.mid(2);
        }
        const Option* option = optionNamed(command, name);
        // A glued value on a short flag is reported as an unknown option, quoting the whole
        // argument ("-qs"). A long flag written with "=" gets the takes-no-value message below
        // instead.
        if (!option ||
            (value && !option->takesValue && !argument.startsWith(QLatin1String("--")))) {
            result.error =
                QStringLiteral("Unknown option \"%1\" for %2.").arg(argument, commandName(command));
            break;
        }
        if (!option->takesValue && value) {
            result.error = QStringLiteral("The option \"%1\" takes no value.").arg(name);
            break;
        }
        // Without "=" or glued text, the next argument is the value, whatever it looks like:
        // "--store --quiet" takes "--quiet" as the path.
        if (option->takesValue && !value) {
            if (i + 1 == arguments.size()) {
                result.error = QStringLiteral("The option \"%1\" needs a value.").arg(name);
                break;
            }
            value = arguments[++i];
        }
        // Options are told apart by their address in the table.
        if (option == &kHelp)
            result.help = true;
        else if (option == &kStore)
            result.store = *value;
        else if (option == &kOutput)
            result.output = *value;
        else if (option == &kQuiet)
            result.quiet = true;
        else if (option == &kReplace)
            result.replace = true;
        else if (option == &kFormat) {
            // Keeps the name as typed, so the error quotes it: -fxml gives Unknown format "xml"
            // for -f.
            formatTyped = name;
            formatValue = *value;
            if (formatValue == QLatin1String("jsonl"))
                result.format = Format::Jsonl;
            else if (formatValue == QLatin1String("csv"))
                result.format = Format::Csv;
            else
                result.error = QStringLiteral("Unknown format \"%1\" for %2: use jsonl or csv.")
                                   .arg(formatValue, formatTyped);
        }
    }
    // After an error the store is left unfilled; callers stop at the error.
    if (!result.error.isEmpty())
        return result;
    // Null means --store never appeared. An explicit empty value, as in --store= or --store "", is
    // not null and is refused below.
    if (result.store.isNull())
        result.store = defaultStorePath();
    if (result.store.isEmpty())
        result.error = QStringLiteral("The catalogue path given to --store is empty.");
    return result;
}

QString versionText()
{
    // QStringLiteral accepts only a literal, so the version macro must expand to a string literal.
    return QStringLiteral("%1 %2").arg(QLatin1String(kToolName), QStringLiteral(MORVANTIC_VERSION));
}

QString overviewHelp()
{
    // %1 is filled with the default store path at the point where the text names the catalogue.
    return QStringLiteral(
               "Usage: morvantic-catalogue COMMAND [OPTIONS]\n"
               "\n"
               "Reads, exports, imports and checks the catalogue of Morvantic pro, for\n"
               "the terminal, for backups and for sharing catalogues.\n"
               "\n"
               "Commands:\n"
               "  show TEXT      Shows the description of the first entry whose name\n"
               "                 begins with TEXT, as the search box finds it.\n"
               "  list           Lists the names, in the catalogue's order.\n"
               "  find WORD...   Lists the entries whose name or description holds\n"
               "                 every WORD, whatever the letter case.\n"
               "  export         Writes every entry to standard output or a file.\n"
               "  import FILE    Adds the entries of a file to the catalogue, or\n"
               "                 replaces the catalogue with them.\n"
               "  check          Checks the catalogue file for damage and for entries\n"
               "                 that break its limits.\n"
               "\n"
               "\"morvantic-catalogue COMMAND --help\" describes a command and its options;\n"
               "\"morvantic-catalogue --version\" shows the version.\n"
               "The catalogue is %1\n"
               "unless --store names another: the program's own when this tool is\n"
               "installed beside it.\n"
               "\n"
               "Exit status: 0 when all went well, 1 when the command was refused, found\n"
               "nothing or problems, or could not be done, 2 when the command line is\n"
               "wrong.\n")
        .arg(defaultStorePath());
}

// Builds each command's help from its own text plus the shared lines for --store and --help;
// export and import also get the formats text.
QString commandHelp(Command command)
{
    switch (command) {
    case Command::Export:
        return QStringLiteral(
                   "Usage: morvantic-catalogue export [--format jsonl|csv] [--output FILE]\n"
                   "                                  [--store PATH] [--quiet]\n"
                   "\n"
                   "Writes every entry of the catalogue, in the catalogue's order, with\n"
                   "names and descriptions exactly as stored: blanks, letter case and line\n"
                   "breaks included, and every byte of a value that is not UTF-8 text\n"
                   "(see below). Only reads the catalogue; the program may stay open\n"
                   "meanwhile.\n"
                   "\n"
                   "Options:\n"
                   "  -f, --format FORMAT  jsonl or csv. Default: csv for a FILE whose name\n"
                   "                       ends in \".csv\", jsonl otherwise.\n"
                   "  -o, --output FILE    Writes FILE instead of standard output (\"-\").\n"
                   "                       FILE is written whole or not at all: the export\n"
                   "                       goes to a new file beside it, which then takes\n"
                   "                       its place. Only a regular file is replaced.\n") +
               storeHelp() + QStringLiteral("  -q, --quiet          Shows no progress.\n") +
               helpOption() +
               QStringLiteral("\n"
                              "Progress is shown on standard error when it is a terminal.\n"
                              "\n") +
               formatsHelp();
    case Command::Import:
        return QStringLiteral(
                   "Usage: morvantic-catalogue import FILE [--replace] [--format jsonl|csv]\n"
                   "                                  [--store PATH] [--quiet]\n"
                   "\n"
                   "Appends the entries of FILE (\"-\" for standard input) to the catalogue,\n"
                   "in the file's order, after the entries already there: importing the\n"
                   "same file twice gives every entry twice. With --replace, the entries\n"
                   "already there are deleted first, so that the catalogue becomes the\n"
                   "file's (restoring a backup).\n"
                   "\n"
                   "Everything is written in one transaction: when any row is refused (a\n"
                   "name of more than 30 characters, an empty name or description, a\n"
                   "malformed line), nothing at all changes, every refused row is listed\n"
                   "with its line number and the reason, and the exit status is 1.\n"
                   "\n"
                   "A missing catalogue file is created first, empty, as the program creates\n"
                   "it; it is removed again when the import is refused. Anything else at\n"
                   "the catalogue's path that is not a catalogue file is refused and left\n"
                   "as it is. While the import runs, the program waits to save its own\n"
                   "changes, for a few seconds at most.\n"
                   "\n"
                   "Options:\n"
                   "      --replace        Replaces every entry of the catalogue.\n"
                   "  -f, --format FORMAT  jsonl or csv. Default: csv for a FILE whose name\n"
                   "                       ends in \".csv\", jsonl otherwise.\n") +
               storeHelp() + QStringLiteral("  -q, --quiet          Shows no progress.\n") +
               helpOption() + QStringLiteral("\n") + formatsHelp() +
               QStringLiteral("\n"
                              "On import, blank lines are skipped, the csv header line is\n"
                              "required once, at the top, and an unquoted csv field that is\n"
                              "not empty and does not begin with \\ is taken as it stands;\n"
                              "an empty one is refused, since a record cut short looks so.\n");
    case Command::Check:
        return QStringLiteral("Usage: morvantic-catalogue check [--store PATH]\n"
                              "\n"
                              "Checks the catalogue without changing it: the integrity of the\n"
                              "file, its table Morvantic with the fields Name and Ref, and every\n"
                              "entry for a name of more than 30 characters, empty text, a field\n"
                              "that holds no value, text that is not UTF-8, and values that are\n"
                              "not text. Lists each problem on standard output; the exit status\n"
                              "is 0 when all is well.\n"
                              "\n"
                              "Options:\n") +
               storeHelp() + helpOption();
    case Command::Show:
        return QStringLiteral(
                   "Usage: morvantic-catalogue show TEXT [--store PATH]\n"
                   "\n"
                   "Writes the description of the first entry, in the catalogue's order,\n"
                   "whose name begins with TEXT, as the search box finds it: letter case\n"
                   "and blanks count. The exit status is 1 when no name begins with TEXT.\n"
                   "\n"
                   "Options:\n") +
               storeHelp() + helpOption();
    case Command::List:
        return QStringLiteral("Usage: morvantic-catalogue list [--store PATH]\n"
                              "\n"
                              "Writes the names of the entries, one per line, in the\n"
                              "catalogue's order, as the program's list shows them.\n"
                              "\n"
                              "Options:\n") +
               storeHelp() + helpOption();
    case Command::Find:
        return QStringLiteral(
                   "Usage: morvantic-catalogue find WORD... [--store PATH]\n"
                   "\n"
                   "Lists the entries whose name or description holds every WORD, in the\n"
                   "catalogue's order, ignoring letter case in every alphabet. Each entry\n"
                   "is one line: its name, then \": \" and the first line of its\n"
                   "description that holds one of the words, when one does. The exit\n"
                   "status is 1 when no entry holds them all.\n"
                   "\n"
                   "Options:\n") +
               storeHelp() + helpOption();
    }
    // Every case returns, so this is reached only for a value outside the enumeration.
    return {};
}

void printLine(const QString& text)
{
    // fwrite with an explicit length writes the UTF-8 bytes as they are, with no format
    // interpretation.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

void printError(const QString& text)
{
    // Flushing standard output first keeps earlier lines ahead of this message when both streams
    // go to the same terminal or file.
    std::fflush(stdout);
    const QByteArray bytes = QByteArray(kToolName) + ": " + text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

// Prints the error, then a hint that names the command's help, or the general help when no command
// is known. Returns the usage exit status.
int usageError(std::optional<Command> command, const QString& error)
{
    printError(error);
    if (command)
        printError(QStringLiteral("\"%1 %2 --help\" shows how to use it.")
                       .arg(QLatin1String(kToolName), commandName(*command)));
    else
        printError(
            QStringLiteral("\"%1 --help\" lists the commands.").arg(QLatin1String(kToolName)));
    return kExitUsage;
}

std::optional<int> parseOrSettle(Command command, const QStringList& arguments, CommandLine& line)
{
    // Help takes priority only if the parser reached --help before failing, since parsing stops at
    // the first error: "--help --bogus" prints help, "--bogus --help" reports the error.
    line = parseCommandLine(command, arguments);
    if (line.help) {
        printLine(commandHelp(command));
        return kExitSuccess;
    }
    if (!line.error.isEmpty())
        return usageError(command, line.error);
    // No status means the caller goes on with the parsed line.
    return std::nullopt;
}

} // namespace morvantic::catalogue
