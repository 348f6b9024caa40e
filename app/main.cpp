#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/termsignal.h"
#include "app/translations.h"

#include <QApplication>

#include <cstdio>

namespace {

// Ends the program with what the command line printed.
int Finish(const CommandLine &command)
{
    std::fputs(command.output.toLocal8Bit().constData(), stdout);
    std::fputs(command.errors.toLocal8Bit().constData(), stderr);
    return command.exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    // Help and version need no window system: a core application object is
    // enough for the translations.
    const EarlyQuestion question = FirstLook(argc, argv);
    if (question != EarlyQuestion::None) {
        const QCoreApplication core(argc, argv);
        const Translations translations(QLocale::system());
        return Finish(Answer(question));
    }

    // The application object takes its own options (-platform, -style, ...)
    // out of argc and argv; the program reads what is left.
    QApplication app(argc, argv);
    const Translations translations(QLocale::system());
    CommandLine command = ReadCommandLine(QCoreApplication::arguments());
    if (command.finished)
        return Finish(command);
    // A logout or a kill ends the program as a close does: the window goes
    // and keeps its work.
    const TermSignal term;
    QObject::connect(&term, &TermSignal::Received, &app, &QCoreApplication::quit);
    int exitCode = 0;
    {
        // The window goes before the application object.
        MainWindow window;
        window.KeepSettingsBetweenRuns();
        window.show();
        // By its bytes: a name that is no text in the locale's encoding
        // would not survive decoding.
        if (!command.file.isEmpty())
            window.OpenAfterStart(PositionalArgumentBytes(argc, argv, 0));
        // After the file: work left behind is offered when it differs from it.
        window.KeepSessionBetweenRuns();
        exitCode = app.exec();
    }
    return exitCode;
}
