/*
 * Prints the plot on one page, directly or from a preview, and reports a failure in words. Both
 * commands share one lazily made printer and end in the same path: the chosen dialog step runs
 * first, then the picture is painted, and a false result becomes a message. The dialogs are
 * reached only through the function members, so replacing those changes the commands without
 * touching the painting.
 */
#include "export/printactions.h"

#include "export/plotexporter.h"
#include "plot/functionvis.h"

#include <QAction>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

// The view is also the QObject parent, so it deletes this object along with its other children.
PrintActions::PrintActions(FunctionVis &view) : QObject(&view), view(view)
{
    printAction = new QAction(tr("Печать..."), this);
    printAction->setObjectName(QStringLiteral("printAction"));
    previewAction = new QAction(tr("Предварительный просмотр..."), this);
    previewAction->setObjectName(QStringLiteral("printPreviewAction"));
    connect(printAction, &QAction::triggered, this, &PrintActions::PrintPlot);
    connect(previewAction, &QAction::triggered, this, &PrintActions::PreviewPlot);
    askPrinter = &PrintActions::AskWithDialog;
    showPreview = &PrintActions::PreviewWithDialog;
    reportFailure = &PrintActions::ShowFailure;
    view.addAction(printAction);
    view.addAction(previewAction);
}

PrintActions::~PrintActions() = default;

// Both commands get the same object, so settings made for one are still there for the other.
QPrinter &PrintActions::Printer()
{
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(QStringLiteral("funcplot"));
        printer->setCreator(QStringLiteral("funcplot"));
    }
    return *printer;
}

bool PrintActions::Print(QPrinter &printer) const
{
    const PlotExporter exporter(view);
    const QSizeF picture = exporter.PictureSize();
    if (picture.isEmpty()) {
        return false;
    }
    // One unit of the page is one pixel of the screen, so that the labels
    // keep their size beside the lines, as in the exported PDF.
    printer.setResolution(view.logicalDpiY());
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // Read after the resolution is set, because the page rectangle in device pixels depends on it.
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    // The smaller ratio makes both sides fit. A 300 by 200 picture on a 600 by 800 page gives
    // min(2, 4) = 2, is drawn 600 by 400, and starts at (0, 200).
    const double scale = std::min(page.width() / picture.width(), page.height() / picture.height());
    painter.translate((page.width() - picture.width() * scale) / 2,
                      (page.height() - picture.height() * scale) / 2);
    // Scaling comes after the shift, so the margins stay in page pixels and are not multiplied.
    painter.scale(scale, scale);
    exporter.Paint(painter);
    return painter.end();
}

void PrintActions::PrintOrReport(QPrinter &printer) const
{
    // Print() returns no cause, so the view's size is looked at again to choose the message.
    if (!Print(printer)) {
        reportFailure(&view, tr("График не напечатан"),
                      view.size().isEmpty() ? tr("Рисунок пуст: у графика нет размера.")
                                            : tr("Принтер не принял рисунок."));
    }
}

void PrintActions::PrintPlot()
{
    QPrinter &chosen = Printer();
    if (askPrinter(&view, chosen)) {
        PrintOrReport(chosen);
    }
}

void PrintActions::PreviewPlot()
{
    showPreview(&view, Printer(), [this](QPrinter &shown) { PrintOrReport(shown); });
}

bool PrintActions::AskWithDialog(QWidget *parent, QPrinter &printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(tr("Печать графика"));
    // One picture on one page: there are no pages to choose from.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

void PrintActions::PreviewWithDialog(QWidget *parent, QPrinter &printer,
                                     const std::function<void(QPrinter &)> &paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    // Holding paint by reference is enough: exec() blocks, so the caller's function outlives the
    // dialog.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
            [&paint](QPrinter *shown) { paint(*shown); });
    dialog.exec();
}

void PrintActions::ShowFailure(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}
