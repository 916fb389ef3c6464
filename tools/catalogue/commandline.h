#pragma once

#include <optional>
#include <QString>
#include <QStringList>

namespace morvantic::catalogue {

// Exit statuses, the same for every command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1; // refused, damaged, or could not be done
inline constexpr int kExitUsage = 2;   // the command line itself is wrong

enum class Format { Jsonl, Csv };

enum class Command { Export, Import, Check };

struct CommandLine
{
    bool help = false;
    QString error; // non-empty when the arguments are wrong
    QString store;
    std::optional<Format> format;
    QStringList positional;
};

// Parses the arguments that follow the command's name. Options: --store PATH
// for all; --format jsonl|csv for export and import; --help.
CommandLine parseCommandLine(Command command, const QStringList& arguments);

// Morvantic.dat in the folder of this tool, which is installed beside the
// program, so that it is the program's own store.
QString defaultStorePath();

QString overviewHelp();
QString commandHelp(Command command);

// A line to standard output, or to standard error after the tool's name.
void printLine(const QString& text);
void printError(const QString& text);

// Reports a wrong command line and how to get help; returns kExitUsage.
int usageError(const QString& command, const QString& error);
// The same, for a command.
int usageError(Command command, const QString& error);

// Parses a command's arguments into `line` and settles what every command
// settles alike: a wrong command line, and --help. Returns the exit status when
// that is all there is to do, nothing when the command goes on.
std::optional<int> parseOrSettle(Command command, const QStringList& arguments, CommandLine& line);

} // namespace morvantic::catalogue
