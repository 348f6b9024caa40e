/*
 * Saves the plot as a PNG, SVG or PDF file or copies it to the clipboard. SavePicture runs from
 * the list of choices through the file dialog and ResolveTarget, which settles name, format and
 * scale, to the question about replacing, and then waits for running traces before it writes.
 * CopyPicture shares that wait but renders the image in memory. The dialogs are reached through
 * askFileName, reportFailure and confirmReplace, which can be replaced. An empty file name means
 * cancelled in an answer and refused in a target.
 */
#include "export/pictureactions.h"

#include "plot/functionvis.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>

namespace {

// A double, so that the cap divided by it keeps its fraction in the filter's text.
constexpr double megapixel = 1'000'000;

// The suffix of a type filter such as "... (*.png)".
QString FilterSuffix(const QString &filter)
{
    // Anchored at the end, so brackets earlier in the text do not count: "Рисунок PNG, 1× (*.png)"
    // gives "png". Without a match the result is an empty string.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
    return pattern.match(filter).captured(1);
}

} // namespace

PictureActions::PictureActions(FunctionVis &view) : QObject(&view), view(view)
{
    saveAction = new QAction(tr("Сохранить рисунок..."), this);
    copyAction = new QAction(tr("Копировать рисунок"), this);
    connect(saveAction, &QAction::triggered, this, &PictureActions::SavePicture);
    connect(copyAction, &QAction::triggered, this, &PictureActions::CopyPicture);
    askFileName = [this](QWidget *parent, const QStringList &filters, const QString &selectedFilter,
                         const QString &fileName) {
        return AskWithDialog(parent, filters, selectedFilter, fileName);
    };
    reportFailure = &PictureActions::ShowFailure;
    confirmReplace = &PictureActions::AskToReplace;
    view.addAction(saveAction);
    view.addAction(copyAction);
}

QString PictureActions::Suffix(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return QStringLiteral("png");
    case PictureFormat::Svg:
        return QStringLiteral("svg");
    case PictureFormat::Pdf:
        return QStringLiteral("pdf");
    }
    return QString();
}

QList<PictureChoice> PictureActions::Choices() const
{
    PlotExporter exporter(view);
    QList<PictureChoice> choices;
    // The order matters: the first choice is preselected in the dialog and is also the one taken
    // when an answer's filter is unknown.
    for (const double scale : {defaultScale, 1.0, 4.0}) {
        PictureChoice choice;
        choice.format = PictureFormat::Png;
        choice.scale = scale;
        // A file is written a band at a time, so its cap is the file's.
        if (exporter.CappedScale(scale, PlotExporter::maxFilePixels) < scale) {
            // When the cap lowers the scale, the filter names the size in pixels that will really
            // be written, while choice.scale keeps the scale that was asked for.
            const QSize pixels = exporter.PixelSize(scale, PlotExporter::maxFilePixels);
            choice.filter =
                tr("Рисунок PNG, %1×, но не больше %2 мегапикселей: %3 × %4 точек (*.png)")
                    .arg(scale)
                    .arg(PlotExporter::maxFilePixels / megapixel)
                    .arg(pixels.width())
                    .arg(pixels.height());
        } else {
            choice.filter = tr("Рисунок PNG, %1× (*.png)").arg(scale);
        }
        choices.append(choice);
    }
    choices.append({tr("Рисунок SVG (*.svg)"), PictureFormat::Svg, 1});
    choices.append({tr("Документ PDF (*.pdf)"), PictureFormat::Pdf, 1});
    return choices;
}

PictureTarget PictureActions::ResolveTarget(const QString &fileName, const PictureChoice &chosen)
{
    // Only the comparison is in lower case; the name keeps its spelling, so "PLOT.PNG" stays as
    // typed. A suffix that is known wins over the chosen type: "plot.svg" with PNG at 4× chosen is
    // written as SVG at scale 1.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const PictureFormat format :
         {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
        if (suffix == Suffix(format)) {
            if (format != PictureFormat::Png) {
                return {fileName, format, 1};
            }
            // A PNG name under another type takes the default scale.
            return {fileName, format, chosen.format == format ? chosen.scale : defaultScale};
        }
    }
    // An empty name tells the caller that the suffix is not one that can be written. Whatever
    // follows the last dot counts as the suffix, so "v1.2" is refused too.
    if (!suffix.isEmpty())
        return {QString(), chosen.format, chosen.scale};
    // With PDF chosen, both "plot" and "plot." become "plot.pdf".
    const QString dot = fileName.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".");
    return {fileName + dot + Suffix(chosen.format), chosen.format, chosen.scale};
}

// A name of a type that is not written is refused, and the dialog comes
// back with it, so that the user mends the name instead of typing it anew.
PictureFileAnswer PictureActions::AskForWritableName(const QList<PictureChoice> &choices,
                                                     PictureChoice &chosen)
{
    // choices must not be empty, since the first one is the starting filter. chosen is an output
    // that belongs to the answer returned; after a cancelled dialog it has no meaning for the
    // caller.
    QStringList filters;
    for (const PictureChoice &choice : choices) {
        filters.append(choice.filter);
    }
    QString selectedFilter = filters.first();
    QString proposedName;
    for (;;) {
        const PictureFileAnswer answer = askFileName(&view, filters, selectedFilter, proposedName);
        if (answer.fileName.isEmpty()) {
            return answer;
        }
        // Reset in each round, so that a choice from a refused round does not stay when the new
        // filter matches nothing.
        chosen = choices.first();
        for (const PictureChoice &choice : choices) {
            if (choice.filter == answer.filter) {
                chosen = choice;
            }
        }
        lastDirectory = QFileInfo(answer.fileName).absolutePath();
        if (!ResolveTarget(answer.fileName, chosen).fileName.isEmpty()) {
            return answer;
        }
        reportFailure(&view, tr("Рисунок не сохранён"),
                      tr("Рисунок сохраняется только в файлы PNG, SVG и PDF, а у имени «%1» "
                         "расширение «.%2».\nУкажите имя с расширением .png, .svg или .pdf "
                         "или без расширения.")
                          .arg(QDir::toNativeSeparators(answer.fileName),
                               QFileInfo(answer.fileName).suffix()));
        proposedName = answer.fileName;
        selectedFilter = answer.filter.isEmpty() ? selectedFilter : answer.filter;
    }
}

void PictureActions::SavePicture()
{
    const QList<PictureChoice> choices = Choices();
    PictureChoice chosen = choices.first();
    const PictureFileAnswer answer = AskForWritableName(choices, chosen);
    if (answer.fileName.isEmpty()) {
        return;
    }
    const PictureTarget target = ResolveTarget(answer.fileName, chosen);
    // The dialog asked only about the name it returned; a suffix added since
    // may name another file that exists.
    if (target.fileName != answer.fileName && QFileInfo::exists(target.fileName) &&
        !confirmReplace(&view, target.fileName)) {
        return;
    }
    // Waits after the questions and just before writing, so that traces started while the dialogs
    // were open are waited for as well.
    if (!WaitForShownTraces()) {
        return;
    }
    QString reason;
    // A cancelled write passes without a message, because the user asked for it.
    if (WriteWithProgress(target, reason) == Written::Failed) {
        reportFailure(&view, tr("Рисунок не сохранён"),
                      tr("Не удалось сохранить рисунок в файл «%1».\n%2")
                          .arg(QDir::toNativeSeparators(target.fileName), reason));
    }
}

// A PNG file is painted and encoded a small band at a time, and the event
// loop runs between the bands, so that the window answers meanwhile. The
// dialog is modal to the window: the user changes nothing in the middle of
// the picture, and may cancel it, which leaves no file.
PictureActions::Written PictureActions::WriteWithProgress(const PictureTarget &target,
                                                          QString &reason)
{
    PlotExporter exporter(view);
    // SVG and PDF are written in one call without a progress dialog, so they cannot be cancelled
    // and end as Whole or Failed.
    if (target.format != PictureFormat::Png) {
        return exporter.Write(target.fileName, target.format, target.scale, reason)
                   ? Written::Whole
                   : Written::Failed;
    }
    QProgressDialog progress(
        tr("Рисунок сохраняется в файл «%1»...").arg(QDir::toNativeSeparators(target.fileName)),
        tr("Отменить"), 0, 1, &view);
    progress.setWindowTitle(tr("Сохранить рисунок"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressAfterMilliseconds);
    // Reaching the maximum would otherwise reset the dialog, and wasCanceled is still read after
    // Write has returned.
    progress.setAutoReset(false);
    progress.setValue(0);
    // The real number of bands is learnt from the first call; until then the range is 0 to 1.
    // Events are run before the flag is read, since a click on cancel is itself an event.
    // Returning false asks the exporter to stop.
    exporter.SetBandProgress([&progress](int written, int total) {
        progress.setMaximum(total);
        progress.setValue(written);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    // Success is tested first, so a cancel that came too late to stop the writing still counts as
    // Whole. After a false result the dialog's flag tells a cancel from an error.
    if (exporter.Write(target.fileName, target.format, target.scale, reason)) {
        return Written::Whole;
    }
    return progress.wasCanceled() ? Written::Cancelled : Written::Failed;
}

// Returns false only when the user cancels. Other events keep being handled during the wait, so
// the traces can arrive while the modal dialog keeps the user from changing the plot.
bool PictureActions::WaitForShownTraces()
{
    if (view.IsTracing()) {
        // A range of 0 to 0 shows a busy bar, as there is no count of what remains.
        QProgressDialog progress(tr("Кривая ещё строится..."), tr("Отменить"), 0, 0, &view);
        progress.setWindowTitle(tr("Рисунок"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(progressAfterMilliseconds);
        QEventLoop loop;
        connect(&view, &FunctionVis::TraceArrived, &loop, &QEventLoop::quit);
        connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        // A trace stopped by a change of the view arrives never; look again.
        QTimer again;
        connect(&again, &QTimer::timeout, &loop, &QEventLoop::quit);
        again.start(progressAfterMilliseconds);
        // An arrival, a cancel and the timer all end exec in the same way, so the condition
        // decides what happened. If a trace arrives while the view is still tracing, the loop
        // simply goes round again.
        while (view.IsTracing() && !progress.wasCanceled()) {
            loop.exec();
        }
        if (progress.wasCanceled()) {
            return false;
        }
    }
    // A trace that finished just now is handed to the view by a queued call;
    // nothing else runs before the picture starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return true;
}

void PictureActions::CopyPicture()
{
    if (!WaitForShownTraces()) {
        return;
    }
    PlotExporter exporter(view);
    const QImage image = exporter.Render(clipboardScale);
    // A null image has two causes, and the pixel size tells them apart: an empty size means that
    // the plot has no area, any other that the memory was not enough.
    if (image.isNull()) {
        const QSize pixels = exporter.PixelSize(clipboardScale);
        reportFailure(&view, tr("Рисунок не скопирован"),
                      pixels.isEmpty() ? tr("Рисунок пуст: у графика нет размера.")
                                       : tr("Не хватает памяти для рисунка %1 × %2 точек.")
                                             .arg(pixels.width())
                                             .arg(pixels.height()));
        return;
    }
    QGuiApplication::clipboard()->setImage(image);
}

PictureFileAnswer PictureActions::AskWithDialog(QWidget *parent, const QStringList &filters,
                                                const QString &selectedFilter,
                                                const QString &fileName)
{
    QFileDialog dialog(parent, tr("Сохранить рисунок"), lastDirectory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(selectedFilter);
    // The dialog adds the suffix itself, so that it asks before it replaces
    // the file with the full name.
    dialog.setDefaultSuffix(FilterSuffix(selectedFilter));
    // Keeps the default suffix in step with the type: after a change from PNG to SVG, a bare
    // "plot" is completed to "plot.svg". The handler refers to the local dialog and is
    // disconnected when that is destroyed.
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString &filter) { dialog.setDefaultSuffix(FilterSuffix(filter)); });
    if (!fileName.isEmpty()) {
        dialog.selectFile(fileName);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    // value(0) gives an empty string if the list is empty, which callers take as cancelled.
    return {dialog.selectedFiles().value(0), dialog.selectedNameFilter()};
}

void PictureActions::ShowFailure(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

bool PictureActions::AskToReplace(QWidget *parent, const QString &fileName)
{
    // No is the default button, so pressing Enter by habit keeps the existing file. Closing the
    // box also counts as a refusal, since just Yes gives true.
    return QMessageBox::question(
               parent, tr("Сохранить рисунок"),
               tr("Файл «%1» уже есть.\nЗаменить его?").arg(QDir::toNativeSeparators(fileName)),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
