#ifndef PRINTACTIONS_H
#define PRINTACTIONS_H

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class FunctionVis;
class QAction;
class QPrinter;
class QWidget;

// The plot view's print commands, print and print preview, as actions for
// its context menu and the window's shortcuts. The page shows the picture
// the export writes, with vector lines and text, as large as the page's
// printable area allows with its aspect kept, in the middle. Made from
// outside the view; the dialogs and the failure message are function
// members, so that a test answers them instead of a user.
class PrintActions : public QObject
{
    Q_OBJECT

public:
    explicit PrintActions(FunctionVis &view);
    ~PrintActions() override;

    // Paints the picture on one page of the printer; false when there is
    // nothing to print or the printer takes no painting.
    bool Print(QPrinter &printer) const;

    QAction *printAction = nullptr;
    QAction *previewAction = nullptr;

    // Lets the user set the printer up; false when cancelled.
    std::function<bool(QWidget *parent, QPrinter &printer)> askPrinter;
    // Shows the pages that paint draws on the printer, which the user may
    // then print.
    std::function<void(QWidget *parent, QPrinter &printer,
                       const std::function<void(QPrinter &)> &paint)>
        showPreview;
    std::function<void(QWidget *parent, const QString &title, const QString &text)> reportFailure;

public slots:
    void PrintPlot();
    void PreviewPlot();

private:
    QPrinter &Printer();
    void PrintOrReport(QPrinter &printer) const;
    static bool AskWithDialog(QWidget *parent, QPrinter &printer);
    static void PreviewWithDialog(QWidget *parent, QPrinter &printer,
                                  const std::function<void(QPrinter &)> &paint);
    static void ShowFailure(QWidget *parent, const QString &title, const QString &text);

    FunctionVis &view;
    // Made at the first print, as finding the printers takes a while, and
    // kept, so that the next print starts with the same choices.
    std::unique_ptr<QPrinter> printer;
};

#endif // PRINTACTIONS_H
