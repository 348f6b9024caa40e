// Renders the main window with a loaded state file into a PNG without a display.
//
//   funcplot_screenshot [--size WxH] [--explore X,Y] STATE PNG
//
// The window is built in the current working directory, so help.htm and startup.state
// are looked up there as in the program itself; the given state is loaded afterwards
// and so decides what the picture shows. With --explore the plot is in its explore mode
// with the mouse over the world point (X, Y), so the picture shows the trace point, its
// coordinates and the special points.

#include "app/mainwindow.h"
#include "plot/exploremode.h"
#include "plot/functionvis.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>
#include <QSize>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

// Long enough for the offscreen platform to expose the window and run the layouts.
constexpr int settleMilliseconds = 300;

bool ParseSize(const QString &text, QSize &size)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2) {
        return false;
    }
    bool okWidth = false;
    bool okHeight = false;
    const int width = parts[0].toInt(&okWidth);
    const int height = parts[1].toInt(&okHeight);
    constexpr int maxSide = 8192;
    if (!okWidth || !okHeight || width < 1 || height < 1 || width > maxSide || height > maxSide) {
        return false;
    }
    size = QSize(width, height);
    return true;
}

bool ParsePoint(const QString &text, QPointF &point)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) {
        return false;
    }
    bool okX = false;
    bool okY = false;
    point = QPointF(parts[0].toDouble(&okX), parts[1].toDouble(&okY));
    return okX && okY && std::isfinite(point.x()) && std::isfinite(point.y());
}

// Switches the explore mode on (for this run only: the user's settings are
// not read or written) and moves the mouse over the world point.
void Explore(FunctionVis &view, const QPointF &world)
{
    view.findChild<ExploreMode *>()->SetOn(true);
    const QPointF pixel = view.Transform().ToPixel(world);
    QMouseEvent move(QEvent::MouseMove, pixel, view.mapToGlobal(pixel), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    view.repaint();
}

void Fail(const QString &message)
{
    std::fprintf(stderr, "funcplot_screenshot: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    // The picture must not depend on the desktop the tool happens to run on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription("Saves a picture of the main window showing a state file.");
    options.addHelpOption();
    const QCommandLineOption sizeOption("size", "Window size in pixels.", "WxH");
    options.addOption(sizeOption);
    const QCommandLineOption exploreOption(
        "explore", "Show the explore mode with the mouse over the world point X,Y.", "X,Y");
    options.addOption(exploreOption);
    options.addPositionalArgument("state", "State file to load.");
    options.addPositionalArgument("png", "Picture to write.");
    options.process(app);

    const QStringList args = options.positionalArguments();
    if (args.size() != 2) {
        Fail("expected a state file and a PNG path; see --help");
        return 1;
    }
    QSize size;
    if (options.isSet(sizeOption) && !ParseSize(options.value(sizeOption), size)) {
        Fail("bad --size, expected WIDTHxHEIGHT");
        return 1;
    }
    QPointF explored;
    if (options.isSet(exploreOption) && !ParsePoint(options.value(exploreOption), explored)) {
        Fail("bad --explore, expected X,Y");
        return 1;
    }
    const QString statePath = args[0];
    const QString pngPath = args[1];
    if (!QFileInfo(statePath).isReadable()) {
        Fail(QString("cannot read %1").arg(statePath));
        return 2;
    }

    MainWindow window;
    if (size.isValid()) {
        window.resize(size);
    }
    if (!window.LoadStateFile(statePath)) {
        Fail(QString("cannot load %1").arg(statePath));
        return 2;
    }
    window.show();

    int result = 0;
    QTimer::singleShot(settleMilliseconds, &app, [&]() {
        // The layout may need more room than was asked for; the picture then shows it whole.
        if (size.isValid() && window.size() != size) {
            Fail(QString("the window needs %1x%2, larger than asked")
                     .arg(window.width())
                     .arg(window.height()));
        }
        if (options.isSet(exploreOption)) {
            Explore(*window.VisWnd, explored);
        }
        if (!window.grab().save(pngPath, "PNG")) {
            Fail(QString("cannot write %1").arg(pngPath));
            result = 3;
        }
        app.quit();
    });
    app.exec();
    return result;
}
