#include "app/mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int exitCode = 0;
    {
        // The window goes before the application object.
        MainWindow window;
        window.KeepSettingsBetweenRuns();
        window.show();
        exitCode = app.exec();
    }
    return exitCode;
}
