// A failed edit shows at once that the curve on screen is no longer the
// formula's: the last correct curve in light grey, without marks, until the
// formula is correct again; the status tooltip wraps at a readable width.

#include "app/mainwindow.h"
#include "app/tooltiptext.h"
#include "plot/exploremode.h"
#include "tests/plotsupport.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

struct Ink
{
    int dark = 0;
    // Neither white nor dark: the grey of a curve drawn in grey.
    int grey = 0;
    // Of a colour: the explore mode's marks.
    int coloured = 0;
};

Ink InkOfPlot(FunctionVis &view)
{
    const QImage image = view.grab().toImage();
    Ink ink;
    for (int y = int(view.plotTop) + 1; y < int(view.plotBottom); ++y) {
        for (int x = int(view.plotLeft) + 1; x < int(view.plotRight); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                ++ink.coloured;
            else if (IsDark(pixel))
                ++ink.dark;
            else if (qGray(pixel) < 250)
                ++ink.grey;
        }
    }
    return ink;
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class tst_FailedEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedEditDrawsTheLastCurveGrey_data();
    void failedEditDrawsTheLastCurveGrey();
    void greyCurveFollowsTheView();
    void loadDropsTheGreyCurve();
    void longToolTipWraps_data();
    void longToolTipWraps();

private:
    std::unique_ptr<MainWindow> NewWindow() const;
    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
};

void tst_FailedEdit::init()
{
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
}

void tst_FailedEdit::cleanup()
{
    QDir::setCurrent(previousDir);
    dir.reset();
}

// Shown, without grid and axes: only the curve and the marks are ink.
std::unique_ptr<MainWindow> tst_FailedEdit::NewWindow() const
{
    auto window = std::make_unique<MainWindow>();
    window->resize(900, 600);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    window->button_grid->setChecked(false);
    window->button_axes->setChecked(false);
    return window;
}

void tst_FailedEdit::failedEditDrawsTheLastCurveGrey_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("parser error") << "y=x*x-1+";
    QTest::newRow("too many names") << "y=x;z=1;w=2";
    QTest::newRow("wrong variables") << "y=y";
    QTest::newRow("too long") << QString(MainWindow::maxTracedFormulaLength + 1, u'1');
}

void tst_FailedEdit::failedEditDrawsTheLastCurveGrey()
{
    QFETCH(QString, failing);
    const auto window = NewWindow();
    QVERIFY(window);
    FunctionVis &view = *window->VisWnd;
    window->explore->action->setChecked(true);
    window->FormulaEdit->setPlainText(QStringLiteral("y=x*x-1"));
    const Ink correct = InkOfPlot(view);
    QVERIFY(correct.dark > 100);
    QVERIFY(correct.coloured > 0);

    PaintCounter counter;
    view.installEventFilter(&counter);
    window->FormulaEdit->setPlainText(failing);
    QVERIFY(window->LabelStatus->text() != QStringLiteral("correct"));
    QVERIFY(counter.paints > 0);
    view.removeEventFilter(&counter);
    const Ink failed = InkOfPlot(view);
    QCOMPARE(failed.dark, 0);
    QCOMPARE(failed.coloured, 0);
    QVERIFY(failed.grey > 100);

    // A second failure keeps the same grey curve.
    window->FormulaEdit->setPlainText(QStringLiteral("y=+"));
    QCOMPARE(InkOfPlot(view).dark, 0);
    QVERIFY(InkOfPlot(view).grey > 100);

    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    QVERIFY(InkOfPlot(view).dark > 100);
}

void tst_FailedEdit::greyCurveFollowsTheView()
{
    const auto window = NewWindow();
    QVERIFY(window);
    FunctionVis &view = *window->VisWnd;
    window->FormulaEdit->setPlainText(QStringLiteral("y=2"));
    window->FormulaEdit->setPlainText(QStringLiteral("y=2+"));
    view.PanBy(0, -100);
    const QImage image = view.grab().toImage();
    const QPointF at = view.Transform().ToPixel(QPointF(0, 2));
    const auto greyAt = [&](int x) {
        for (int dy = -2; dy <= 2; ++dy) {
            const QRgb pixel = image.pixel(x, qRound(at.y()) + dy);
            if (!IsDark(pixel) && qGray(pixel) < 250)
                return true;
        }
        return false;
    };
    QVERIFY(greyAt(int(view.plotLeft) + 3));
    QVERIFY(greyAt(int(view.plotRight) - 3));
}

void tst_FailedEdit::loadDropsTheGreyCurve()
{
    const QString file = dir->filePath(QStringLiteral("bad.state"));
    {
        const auto saving = NewWindow();
        QVERIFY(saving);
        saving->FormulaEdit->setPlainText(QStringLiteral("y=y"));
        QVERIFY(saving->SaveStateFile(file));
    }
    const auto window = NewWindow();
    QVERIFY(window);
    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    QVERIFY(window->LoadStateFile(file));
    const Ink ink = InkOfPlot(*window->VisWnd);
    QCOMPARE(ink.dark, 0);
    QCOMPARE(ink.grey, 0);
}

void tst_FailedEdit::longToolTipWraps_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("wrong variables") << "y=y";
    QTest::newRow("too long") << QString(MainWindow::maxTracedFormulaLength + 1, u'1');
}

// The tooltip of a failure reads in lines no wider than about 480 px,
// where one line of it would be wider.
void tst_FailedEdit::longToolTipWraps()
{
    QFETCH(QString, formula);
    const auto window = NewWindow();
    QVERIFY(window);
    window->FormulaEdit->setPlainText(formula);
    const QString tip = window->LabelStatus->toolTip();
    QVERIFY(Qt::mightBeRichText(tip));
    // Laid out as a tooltip lays out rich text: a word-wrapping label.
    QLabel label(tip);
    label.setFont(QToolTip::font());
    label.setWordWrap(true);
    QVERIFY2(label.sizeHint().width() <= readableToolTipWidth + 2 * label.margin() + 10,
             qPrintable(QString::number(label.sizeHint().width())));
    QTextDocument document;
    document.setHtml(tip);
    QVERIFY(document.toPlainText().simplified().size() > 40);

    // A short text stays plain.
    QCOMPARE(ReadableToolTip(QStringLiteral("коротко")), QStringLiteral("коротко"));
}

QTEST_MAIN(tst_FailedEdit)
#include "tst_failededit.moc"
