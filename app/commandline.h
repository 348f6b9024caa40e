#ifndef COMMANDLINE_H
#define COMMANDLINE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the program's arguments ask for.
struct CommandLine
{
    // Set when the program ends here with exitCode, after printing output
    // to standard output and errors to standard error.
    bool finished = false;
    int exitCode = 0;
    QString output;
    QString errors;
    // The state file to open once the window has started; empty for none.
    QString file;
};

// The two questions answered before any window system is reached, so that
// they work without a display.
enum class EarlyQuestion
{
    None,
    Help,
    Version
};

// The first --help, -h, --version or -v among the options of argv.
EarlyQuestion FirstLook(int argc, const char *const *argv);
// The arguments as the program reads them, the application object having
// taken its own options out already; the texts are those of the installed
// translations.
CommandLine ReadCommandLine(const QStringList &arguments);
// The answer to an early question, read the same way.
CommandLine Answer(EarlyQuestion question);
// The bytes of the positional argument at a position of argv (0 for the
// first after the program's name), empty when there is none: a name that is
// no text in the locale's encoding stays as the user gave it.
QByteArray PositionalArgumentBytes(int argc, const char *const *argv, int position);

#endif // COMMANDLINE_H
