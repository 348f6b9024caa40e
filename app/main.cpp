#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/translations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine command = ReadCommandLine(arguments);
    if (command.finished) {
        std::fputs(command.output.toLocal8Bit().constData(), stdout);
        std::fputs(command.errors.toLocal8Bit().constData(), stderr);
        return command.exitCode;
    }

    QApplication app(argc, argv);
    const Translations translations(QLocale::system());
    int exitCode = 0;
    {
        // The window goes before the application object.
        MainWindow window;
        window.show();
        window.OpenAfterStart(command.file);
        exitCode = app.exec();
    }
    return exitCode;
}
