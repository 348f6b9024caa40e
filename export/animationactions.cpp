/*
 * Turns the plot's playing motion into a looping GIF file. SaveAnimation asks for a name, settles
 * suffix and scale and calls Write, which puts a QSaveFile and a progress report around
 * WriteFrames, the loop that renders, encodes and stores one moment after another. The plot is
 * moved through the function members: beginShow comes before the first frame, showTime before each
 * later one, and endShow after the loop, also when it failed or was cancelled. An empty reason
 * beside a false result means the user cancelled.
 */
#include "export/animationactions.h"

#include "export/gifencoder.h"
#include "export/gifpalette.h"
#include "export/plotexporter.h"
#include "export/savefile.h"
#include "plot/functionvis.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSaveFile>

#include <cmath>
#include <memory>

AnimationActions::AnimationActions(FunctionVis &view) : QObject(&view), view(view)
{
    saveAnimationAction = new QAction(tr("Сохранить анимацию..."), this);
    saveAnimationAction->setObjectName(QStringLiteral("saveAnimationAction"));
    connect(saveAnimationAction, &QAction::triggered, this, &AnimationActions::SaveAnimation);
    // These defaults let the members be called without a test, and a period of 0 makes
    // SaveAnimation stop with its message. progress is left unset on purpose, since Write takes an
    // empty one as the request for a dialog.
    period = [] { return 0.0; };
    beginShow = [] {};
    showTime = [](double) {};
    endShow = [] {};
    askFileName = [this](QWidget *parent, const QStringList &filters, const QString &selectedFilter,
                         const QString &fileName) {
        return AskWithDialog(parent, filters, selectedFilter, fileName);
    };
    reportFailure = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::warning(parent, title, text);
    };
    confirmReplace = [](QWidget *parent, const QString &fileName) {
        return QMessageBox::question(
                   parent, tr("Сохранить анимацию"),
                   tr("Файл «%1» уже есть.\nЗаменить его?").arg(QDir::toNativeSeparators(fileName)),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    view.addAction(saveAnimationAction);
}

int AnimationActions::FrameCount(double seconds)
{
    // Written as a negation so that NaN also gives one frame. Otherwise 2.5 seconds make 62.5,
    // rounded to 63 frames, and 0.01 seconds round to 0 and are raised to 1. The cap of 1e6
    // seconds holds the product at 25,000,000, which fits an int.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return 1;
    return std::max(1, int(std::lround(std::min(seconds, 1e6) * framesPerSecond)));
}

// Each frame is drawn, encoded into a small buffer and written out before
// the next is drawn, so that memory holds one frame whatever the length.
bool AnimationActions::WriteFrames(QIODevice &file, double scale, QString &reason)
{
    const int total = FrameCount(period());
    QImage frame = PlotExporter(view).Render(scale);
    if (frame.isNull()) {
        reason = tr("Рисунок пуст или на него не хватает памяти.");
        return false;
    }
    // The palette is fitted to the first frame alone and serves them all; a colour that turns up
    // later is drawn as the nearest one here. The encoder keeps references to palette and encoded,
    // so both are declared before it and outlive it.
    const GifPalette palette(frame);
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    GifEncoder encoder(encoded, frame.size(), palette, 100 / framesPerSecond);
    // The loop ends by the break after the last frame, so the plot is not shown at the full
    // period, where the motion starts again: 50 frames of 2 seconds stand at 0 to 1.96.
    for (int i = 0;; ++i) {
        if (!encoder.AddFrame(frame)) {
            reason = encoder.Reason();
            return false;
        }
        if (!WriteWhole(file, encoded.data())) {
            reason = file.errorString();
            return false;
        }
        // Both steps are needed: clearing empties the bytes, but the next write would still land
        // at the old position.
        encoded.buffer().clear();
        encoded.seek(0);
        if (!progress(i + 1, total)) {
            reason.clear();
            return false;
        }
        if (i + 1 == total)
            break;
        showTime(double(i + 1) / framesPerSecond);
        frame = PlotExporter(view).Render(scale);
    }
    // Finish puts its last bytes into encoded, so they have to be written to the file after it,
    // not before.
    if (!encoder.Finish() || !WriteWhole(file, encoded.data())) {
        reason = encoder.Reason().isEmpty() ? file.errorString() : encoder.Reason();
        return false;
    }
    return true;
}

bool AnimationActions::Write(const QString &fileName, double scale, QString &reason)
{
    const QFileInfo existing(fileName);
    if (existing.exists() && !existing.isFile()) {
        reason = tr("Это не обычный файл: его нельзя заменить.");
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    std::unique_ptr<QProgressDialog> dialog;
    // Keeps the caller's progress, which may be empty. The function set below refers to the local
    // dialog, so it must be taken out again before this method returns.
    const auto told = progress;
    if (!progress) {
        dialog = std::make_unique<QProgressDialog>(tr("Кадры анимации..."), tr("Отмена"), 0,
                                                   FrameCount(period()), &view);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(300);
        progress = [&dialog](int done, int) {
            dialog->setValue(done);
            QApplication::processEvents();
            return !dialog->wasCanceled();
        };
    }
    beginShow();
    const bool written = WriteFrames(file, scale, reason);
    progress = told;
    endShow();
    if (!written) {
        // The file's own name is touched only by commit, so after a failure an earlier file stays
        // as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

void AnimationActions::SaveAnimation()
{
    const double seconds = period();
    if (!(seconds > 0)) {
        reportFailure(&view, tr("Анимация не сохранена"),
                      tr("Ничего не проигрывается. Нажмите ▶ у параметра, затем сохраните "
                         "анимацию."));
        return;
    }
    const QStringList filters = {tr("Анимация GIF, 1× (*.gif)"), tr("Анимация GIF, 2× (*.gif)")};
    const PictureFileAnswer answer = askFileName(&view, filters, filters.first(), QString());
    if (answer.fileName.isEmpty())
        return;
    lastDirectory = QFileInfo(answer.fileName).absolutePath();
    QString fileName = answer.fileName;
    // "plot.png" is refused, while "plot" and "plot." both become "plot.gif".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (!suffix.isEmpty() && suffix != QLatin1String("gif")) {
        reportFailure(&view, tr("Анимация не сохранена"),
                      tr("Анимация сохраняется только в файлы GIF, а у имени «%1» расширение "
                         "«.%2».")
                          .arg(QDir::toNativeSeparators(fileName), suffix));
        return;
    }
    if (suffix.isEmpty()) {
        fileName +=
            fileName.endsWith(QLatin1Char('.')) ? QStringLiteral("gif") : QStringLiteral(".gif");
        // The dialog asked only about the name it returned.
        if (QFileInfo::exists(fileName) && !confirmReplace(&view, fileName))
            return;
    }
    const double scale = answer.filter == filters.last() ? 2 : 1;
    QString reason;
    if (!Write(fileName, scale, reason) && !reason.isEmpty()) {
        reportFailure(&view, tr("Анимация не сохранена"),
                      tr("Не удалось сохранить анимацию в файл «%1».\n%2")
                          .arg(QDir::toNativeSeparators(fileName), reason));
    }
}

PictureFileAnswer AnimationActions::AskWithDialog(QWidget *parent, const QStringList &filters,
                                                  const QString &selectedFilter,
                                                  const QString &fileName)
{
    QFileDialog dialog(parent, tr("Сохранить анимацию"), lastDirectory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(selectedFilter);
    dialog.setDefaultSuffix(QStringLiteral("gif"));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return {dialog.selectedFiles().value(0), dialog.selectedNameFilter()};
}
