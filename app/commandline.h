#ifndef COMMANDLINE_H
#define COMMANDLINE_H

#include <QString>
#include <QStringList>

// What the program's arguments ask for. Read before the application object
// exists, so that --help and --version answer without a display.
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

CommandLine ReadCommandLine(const QStringList &arguments);

#endif // COMMANDLINE_H
