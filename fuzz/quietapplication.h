#ifndef QUIETAPPLICATION_H
#define QUIETAPPLICATION_H

#include <QApplication>
#include <QByteArray>

// The offscreen application a fuzz target runs in. Qt's warnings about fonts
// and the offscreen platform would bury a report, so they are dropped; a
// fatal message still ends the run.
inline QApplication *StartQuietApplication(const char *targetName)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static int argc = 1;
    static QByteArray name(targetName);
    static char *argv[] = {name.data(), nullptr};
    return new QApplication(argc, argv);
}

#endif // QUIETAPPLICATION_H
