// Feeds arbitrary bytes as a state file to the main window's loader and
// paints the plot view once with whatever the file set up: formula, sample
// count, ranges, parameters and view window; then navigates a few steps,
// the mouse wheel among them.
// A file the loader refuses must leave the window as it was, a formula too
// large for the editor must reach it only as a short preview, and a pipe
// must be refused at once, for a load and a save, and stay a pipe.
// It works in a temporary directory, so paths given to it must be absolute.

#include "app/formulapreview.h"
#include "app/mainwindow.h"
#include "fuzz/quietapplication.h"
#include "plot/functionvis.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

QApplication *application = nullptr;
QTemporaryDir *workDir = nullptr;
MainWindow *window = nullptr;
QString statePath;
QString pipePath;

bool IsPipe(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A pipe with no writer: opening it to read the usual way would wait for
// ever, which the fuzzer reports as a hang.
void CheckPipeRefused(bool alsoSave)
{
    if (window->LoadStateFile(pipePath))
        std::abort();
    if (alsoSave && (window->SaveStateFile(pipePath) || !IsPipe(pipePath)))
        std::abort();
}

// The window goes before the application object, as in the program, so that
// the leak check at exit sees everything released.
void TearDown()
{
    delete window;
    delete application;
    delete workDir;
}

// A wheel event whose delta is the input's first four bytes, up to 2^31 of
// either sign, vertical or horizontal.
void SendWheel(FunctionVis &view, const std::uint8_t *data, std::size_t size, bool horizontal)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4 && i < size; ++i)
        bits = (bits << 8) | data[i];
    std::int32_t delta = 0;
    std::memcpy(&delta, &bits, sizeof delta);
    const QPoint angle = horizontal ? QPoint(delta, 0) : QPoint(0, delta);
    const QPointF at(view.width() / 2.0, view.height() / 2.0);
    QWheelEvent event(at, view.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    application = StartQuietApplication("fuzz_statefile");

    // The window reads startup.state and help.htm from the working
    // directory; an empty one keeps the runs independent of where they start.
    workDir = new QTemporaryDir;
    if (!workDir->isValid() || !QDir::setCurrent(workDir->path()))
        std::abort();
    statePath = workDir->filePath(QStringLiteral("input.state"));
    pipePath = workDir->filePath(QStringLiteral("pipe.state"));
    if (::mkfifo(QFile::encodeName(pipePath).constData(), 0600) != 0)
        std::abort();

    window = new MainWindow;
    window->resize(800, 600);
    window->show();
    // Wheel events make Qt create its pointing device on first use, with a
    // registry that exit would destroy before TearDown deletes the device;
    // made here, the registry outlives the application object.
    QPointingDevice::primaryPointingDevice();
    std::atexit(TearDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    {
        QFile file(statePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        if (file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
            std::abort();
    }

    // A file may leave the view as it was, so every input starts from the
    // default view to stay reproducible on its own.
    window->VisWnd->s_def();
    const QString formulaBefore = window->Formula();
    const int samplesBefore = window->horizontalSlider->value();
    const bool equalScalesBefore = window->button_1x1->isChecked();
    if (!window->LoadStateFile(statePath) &&
        (window->Formula() != formulaBefore || window->horizontalSlider->value() != samplesBefore ||
         window->button_1x1->isChecked() != equalScalesBefore))
        std::abort();
    if (window->IsFormulaPreviewed() &&
        window->FormulaEdit->toPlainText().size() > FormulaPreview::previewLength)
        std::abort();
    CheckPipeRefused(size % 16 == 0);

    FunctionVis &view = *window->VisWnd;
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);

    // The loader ignores what follows the last field, so the final bytes
    // choose a few navigation steps from the loaded view; each repaints.
    constexpr std::size_t steps = 4;
    for (std::size_t i = size > steps ? size - steps : 0; i < size; ++i) {
        switch (data[i] % 12) {
        case 0:
            view.s_in();
            break;
        case 1:
            view.s_out();
            break;
        case 2:
            view.s_hin();
            break;
        case 3:
            view.s_vout();
            break;
        case 4:
            view.s_left();
            break;
        case 5:
            view.s_up();
            break;
        case 6:
            view.s_opt();
            break;
        case 7:
            window->button_1x1->toggle();
            break;
        case 8:
        case 9:
            SendWheel(view, data, size, data[i] % 12 == 9);
            break;
        default:
            break;
        }
    }
    return 0;
}
