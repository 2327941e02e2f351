#pragma once
#include <QString>
#include <QStringList>

// The program's command line:
//   luckydraw [--data DIR] [--sample] [--verify-record [--head HEX]] [--list-screens] [--help] [--version]
// Qt's own options (-platform, -style, ...) are let through for QApplication.
struct CommandLineOptions
{
    QString dataFolder; // --data DIR; empty when not given
    bool sample = false; // --sample: a newly laid down data folder gets the sample event
    bool verifyRecord = false; // --verify-record
    QString recordHead; // --head HEX, with --verify-record: the record must end at this head
    bool listScreens = false; // --list-screens
};

struct ParsedCommandLine
{
    CommandLineOptions options;
    bool finished = false; // true: print output and end with exitCode, without opening a window
    int exitCode = 0; // 0 for --help and --version, 2 for a bad command line
    QString output; // help or version text (stdout) or a Chinese error message (stderr)
};

// Parses the arguments (the program's name first, as in argv). Needs no application object.
ParsedCommandLine parseCommandLine(const QStringList &arguments);

// The program's arguments as Qt text, before any application object exists.
QStringList argumentList(int argc, char *argv[]);

// Prints a parsed command line's output to stdout (help, version) or stderr (errors).
void printCommandLineOutput(const ParsedCommandLine &parsed);
