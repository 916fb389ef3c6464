#pragma once

#include <optional>
#include <QString>
#include <QStringList>

namespace morvantic::catalogue {

// Exit statuses, the same for every command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1; // refused, damaged, not found, or could not be done
inline constexpr int kExitUsage = 2;   // the command line itself is wrong

enum class Format { Jsonl, Csv };

enum class Command { Export, Import, Check, Show, List, Find };

// The command a name stands for, or nothing.
std::optional<Command> commandNamed(const QString& name);
QString commandName(Command command);

struct CommandLine
{
    bool help = false;
    QString error; // non-empty when the arguments are wrong
    QString store;
    std::optional<Format> format;
    QString output; // export -o; empty: standard output
    bool quiet = false;
    bool replace = false;
    QStringList positional;
};

// Parses the arguments that follow the command's name. Every command takes
// --store PATH and --help; export and import --format and --quiet; export
// --output FILE; import --replace. A value may follow its option as the next
// argument or after "=" ("--store=PATH", "-sPATH"); "--" ends the options.
// An error repeats the argument as it was typed.
CommandLine parseCommandLine(Command command, const QStringList& arguments);

// Morvantic.dat in the folder of this tool, which is installed beside the
// program, so that it is the program's own store.
QString defaultStorePath();

QString versionText();
QString overviewHelp();
QString commandHelp(Command command);

// A line to standard output, or to standard error after the tool's name.
void printLine(const QString& text);
void printError(const QString& text);

// Reports a wrong command line and where the help for it is: the command's
// own, or the overview's when there is no command; returns kExitUsage.
int usageError(std::optional<Command> command, const QString& error);

// Parses a command's arguments into `line` and settles what every command
// settles alike: a wrong command line, and --help. Returns the exit status when
// that is all there is to do, nothing when the command goes on.
std::optional<int> parseOrSettle(Command command, const QStringList& arguments, CommandLine& line);

} // namespace morvantic::catalogue
