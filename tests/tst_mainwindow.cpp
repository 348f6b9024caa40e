/*
 * Drives a real MainWindow through its widgets and state files and checks what a user would see:
 * status line, controls, view, help pane, messages and saved bytes. Before each test row init()
 * makes a temporary directory current, and a window built there picks up startup.state and
 * help.htm from it, so a test writes those files before it calls NewWindow(). Setting text in
 * FormulaEdit runs the whole edit cycle at once, and the tests then read the controls, the value
 * tables in VisWnd and LabelStatus. State files are built field by field with StateBytes or
 * written by SaveStateFile, then compared as bytes or as restored values.
 */
#include "app/formulaerrors.h"
#include "app/formulapreview.h"
#include "app/mainwindow.h"
#include "app/translations.h"
#include "tests/plotsupport.h"
#include "tests/specialfiles.h"
#include "widgets/controlrange.h"
#include "widgets/controlsimple.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

WorldWindow VisibleWindow(const FunctionVis &view)
{
    return view.Transform().VisibleWindow();
}

// A comparison with NaN is false, so the tests for > 0 already reject it. Infinity passes them,
// which is why the scales also need isfinite. The offsets may have either sign and need only be
// finite.
bool IsUsableView(const FunctionVis &view)
{
    return view.scaleX > 0 && view.scaleY > 0 && std::isfinite(view.scaleX) &&
           std::isfinite(view.scaleY) && std::isfinite(view.offsetX) && std::isfinite(view.offsetY);
}

// "name:kind" for each control in layout order, kind s (value) or r (range).
QString ControlsInLayout(const MainWindow &window)
{
    QStringList shown;
    // Walks the layout itself rather than simpleControls and rangeControls, so the result also
    // shows the order on screen. For y=k*x+b it gives b:s,k:s,x:r.
    const QVBoxLayout *layout = window.RunTimeControlsLayout;
    for (int i = 0; i < layout->count(); ++i) {
        // A spacer in the layout has no widget: widget() is then null, both casts fail and the
        // item is passed over.
        QWidget *widget = layout->itemAt(i)->widget();
        // The name is cut out of the label by position: the last three characters go here, and
        // four at each end for a range. A changed label text needs these numbers changed too.
        if (const auto *simple = qobject_cast<ControlSimple *>(widget))
            shown << simple->label->text().chopped(3) + QStringLiteral(":s");
        else if (const auto *range = qobject_cast<ControlRange *>(widget))
            shown << range->label->text().mid(4).chopped(4) + QStringLiteral(":r");
    }
    return shown.join(QLatin1Char(','));
}

// Lets the byte strings in the tests group their fields with bars: each bar becomes a blank, and
// fromHex skips blanks. "00 01 | 02" gives three bytes.
QByteArray FromHex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace('|', ' '));
}

// The bytes of a state file as the program writes it, built field by field.
class StateBytes
{
public:
    // The stream writes into the bytes member through a pointer, so bytes must stay declared
    // before stream: it is then built first and destroyed last. The stream version settles how the
    // fields are encoded, and TableBytes and the tests that build tables by hand set the same one.
    StateBytes() : stream(&bytes, QIODevice::WriteOnly) { stream.setVersion(QDataStream::Qt_4_8); }

    // A string goes out as a four-byte count of bytes and two bytes per UTF-16 unit, the sample
    // count as four bytes and the flag as one. For y=x that makes 4 + 6 + 4 + 1 = 15 bytes.
    // Returning *this lets a test chain the fields in file order; nothing here checks that order.
    StateBytes &Header(const QString &formula, qint32 samples, bool equalScales)
    {
        stream << formula << samples << equalScales;
        return *this;
    }
    // Three counts of zero, twelve bytes in all: the minima, the maxima and the parameters, in
    // that order.
    StateBytes &EmptyTables()
    {
        stream << quint32(0) << quint32(0) << quint32(0);
        return *this;
    }
    // Four doubles of eight bytes each. Since y grows upwards, a usual window has its top above
    // its bottom, as in View(-1, 1, 1, -1).
    StateBytes &View(double left, double top, double right, double bottom)
    {
        stream << left << top << right << bottom;
        return *this;
    }
    // writeRawData puts no length in front, unlike streaming a QByteArray, so the given bytes land
    // in the file exactly as they are. This is how the tests put damaged or hand-made tables
    // behind a valid header.
    StateBytes &Raw(const QByteArray &raw)
    {
        stream.writeRawData(raw.constData(), int(raw.size()));
        return *this;
    }
    // Returned by value, so the result outlives the temporary StateBytes at the end of a chained
    // expression.
    QByteArray Bytes() const { return bytes; }

private:
    QByteArray bytes;
    QDataStream stream;
};

// QVERIFY and QCOMPARE return from the function they stand in, so a failure here ends the helper
// and marks the test failed while the caller goes on. The destructor closes the file, so the bytes
// can be read back once the call returns.
void WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// An unreadable file and an empty one both give an empty array. The callers compare the result
// with an expected content or size, and a missing file shows up there.
QByteArray ReadFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// One example state file: the formula and the values it is shown with.
struct Example
{
    // A bare file name. CheckShippedState gets the full path separately, since the start-up state
    // lies in another directory than the examples.
    const char *file;
    const char *formula;
    int samples;
    // Each name must be a parameter of the formula, since CheckShippedState looks up its control
    // by this name.
    QList<QPair<QString, double>> parameters;
    // The one variable of the formula that has a range; rangeMin and rangeMax are its two ends.
    QString rangeName;
    double rangeMin;
    double rangeMax;
    // The view asked for runs from -halfWidth to halfWidth on both axes.
    double halfWidth;
};

QList<Example> Examples()
{
    return {
        {"rose.state", "r=sin(k*a)", 2000, {{"k", 4}}, "a", 0, 6.2832, 1.5},
        {"lissajous.state",
         "x=sin(p*t);y=sin(q*t)",
         2000,
         {{"p", 3}, {"q", 2}},
         "t",
         0,
         6.2832,
         1.5},
        {"spiral.state", "r=k*a", 3000, {{"k", 0.1}}, "a", 0, 31.4159, 4},
        {"halfcircle.state", "r=k*(1+sin(w*x)/10)", 2000, {{"k", 3}, {"w", 5}}, "x", -4, 4, 4},
        {"wave.state", "y=k*sin(x)+b", 1000, {{"b", 1}, {"k", 2}}, "x", -10, 10, 10},
    };
}

// Builds a wheel event at the middle of the view and delivers it with sendEvent, which returns
// after the view has handled it, so the caller can read the new scale on the next line. The pixel
// delta stays null; only the angle delta carries the turn.
void SendWheel(FunctionVis &view, QPoint angleDelta)
{
    const QPointF at(view.width() / 2.0, view.height() / 2.0);
    QWheelEvent event(at, view.mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);
}

// The help's table of error codes: code to its explanation as plain text.
// One row of the help's table of error codes: a failure, its code and the
// formulas it gives as examples.
struct HelpErrorRow
{
    // Zero stands for no row found, which is how errorTooltips notices a formula that the help
    // does not list.
    int code = 0;
    // Tags and entities are already resolved, so it can be compared directly with a tooltip or
    // with ParseErrorMeaning.
    QString meaning;
    QStringList examples;
};

// Reads the shipped help from the source tree and cuts out the first table after the heading of
// the error codes. A file that cannot be opened gives an empty list, which the comparisons in the
// callers turn into a failure.
QList<HelpErrorRow> HelpErrorRows()
{
    QFile help(QFINDTESTDATA("../help.htm"));
    if (!help.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(help.readAll());
    const qsizetype start = html.indexOf(QStringLiteral("Коды ошибок"));
    const qsizetype end = html.indexOf(QStringLiteral("</table>"), start);
    const QString table = html.mid(start, end - start);
    // The tags go before the entities are decoded. The other way round, an escaped pair of angle
    // brackets would look like a tag and vanish together with what it encloses.
    const auto plain = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("<[^>]*>")))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    };
    QList<HelpErrorRow> rows;
    // Matches a row only if its first cell is a number, so a heading row is passed over. The dot
    // does not match a line break here, so each row has to stand on one line of the help's source.
    const QRegularExpression row(
        QStringLiteral("<tr><td>(\\d+)</td><td>(.*?)</td><td>(.*?)</td></tr>"));
    const QRegularExpression example(QStringLiteral("<code>(.*?)</code>"));
    for (const QRegularExpressionMatch &match : row.globalMatch(table)) {
        HelpErrorRow entry{match.captured(1).toInt(), plain(match.captured(2)), {}};
        // The examples are taken from the raw third cell, since plain() would strip the code tags
        // that mark them. Each formula found is then decoded on its own.
        for (const QRegularExpressionMatch &code : example.globalMatch(match.captured(3)))
            entry.examples << plain(code.captured(1));
        rows << entry;
    }
    return rows;
}

// The one character the editor underlines, as its position; -1 for none.
int MarkedPosition(const MainWindow &window)
{
    const QList<QTextEdit::ExtraSelection> marks = window.FormulaEdit->extraSelections();
    // Other states get values that no position can have: -2 for several marks, and below -3 for a
    // mark that does not cover exactly one character. A failed comparison thus tells what was
    // wrong.
    if (marks.size() != 1)
        return marks.isEmpty() ? -1 : -2;
    const QTextCursor &cursor = marks.first().cursor;
    if (cursor.selectionEnd() - cursor.selectionStart() != 1)
        return -3;
    return cursor.selectionStart();
}

} // namespace

// QtTest runs the private slots as tests, apart from init(), cleanup() and those ending in _data.
// A test with a _data partner runs once per row, with init() before and cleanup() after each.
// Helpers such as CheckShippedState stand under plain private so that they are not taken for
// tests.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startupWithoutFiles();
    void classAndSlotNames();
    void navigationCells_data();
    void navigationCells();
    void formTexts_data();
    void formTexts();
    void buttonFlags_data();
    void buttonFlags();
    void navigationButtonsReachView_data();
    void navigationButtonsReachView();
    void equalScalesDisablesStretchButtons();
    void helpButtonShowsPane();
    void sliderDrivesViewAndLabel();

    void editCycle_data();
    void editCycle();
    void newNamesStartUseful_data();
    void newNamesStartUseful();
    void heldValuesStay();
    void valuesRestoredAfterEdits();
    void failedEditRemovesControls();
    void rangeEndsCopiedUnordered();
    void controlChangeRepaintsAtOnce();
    void layoutStaysPut();
    void wheelZoom_data();
    void wheelZoom();
    void smallestWindowShowsEveryControlWhole_data();
    void smallestWindowShowsEveryControlWhole();
    void helpContentsJump();
    void buttonsExplainThemselves_data();
    void buttonsExplainThemselves();
    void plotKeysAreTheButtons_data();
    void plotKeysAreTheButtons();
    void chordsAndOtherWidgetsKeepTheView();
    void errorTooltips_data();
    void errorTooltips();
    void everyCauseIsInTheHelp();
    void errorPositionMarked_data();
    void errorPositionMarked();
    void wrongVariablesTooltip_data();
    void wrongVariablesTooltip();

    void exampleBytes();
    void exampleBytesLoad();
    void roundTripKeepsEarlierNames();
    void tablesReadInAnyOrder();
    void tablesWrittenAsTheStreamWritesThem();
    void saveReplacesWholeFile();
    void failedSaveOrLoadChangesNothing();
    void truncatedAfterEqualScales();
    void sampleCountClamped_data();
    void sampleCountClamped();
    void unusableWindowKeepsView_data();
    void unusableWindowKeepsView();
    void hostileFiles_data();
    void hostileFiles();
    void startupStateLoaded();
    void longFormulaRoundTrip_data();
    void longFormulaRoundTrip();
    void saveOnFullDiskKeepsOldFile();
    void failedChosenFilesAreReported();
    void badStartFileKeepsTheStartUp_data();
    void badStartFileKeepsTheStartUp();
    void startFileLoadsAfterStartUp();
    void droppedStateFile_data();
    void droppedStateFile();
    void startupStateShipped();

    void largeFormulaPreviewed();
    void nonRegularFilesRefused_data();
    void nonRegularFilesRefused();
    void startupSkipsPipes();
    void helpCharsets_data();
    void helpCharsets();
    void helpDocument();
    void helpModeExamples();
    void errorRuleExamples();
    void examples_data();
    void examples();

    void truncatedAtTableBoundary_data();
    void truncatedAtTableBoundary();
    void damagedFilesKeepTheWork_data();
    void damagedFilesKeepTheWork();
    void tablesWrittenInDescendingOrder();
    void formulaPaneLayout();
    void sliderReachesViewBeforeLabel();
    void equalScalesReachViewBeforeButtons();
    void startupPassesSampleCountThroughZero();

private:
    // Each call builds a complete window of its own, so one test can hold a saving and a loading
    // window side by side.
    std::unique_ptr<MainWindow> NewWindow() const { return std::make_unique<MainWindow>(); }
    // An absolute path in the test's directory. Since that directory is also the current one,
    // Path("startup.state") and the bare name mean the same file.
    QString Path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    void CheckShippedState(const Example &example, const QString &stored);

    // Held by pointer so that init() can make a new one for each row and cleanup() can delete the
    // directory with all it holds.
    std::unique_ptr<QTemporaryDir> dir;
    // Where the process stood before init() moved it; cleanup() goes back there.
    QString previousDir;
};

// The move into a new, empty directory does two things: no startup.state or help.htm from
// elsewhere reaches the window, and bare file names written by a test land where the window looks
// for them.
void tst_MainWindow::init()
{
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
}

void tst_MainWindow::cleanup()
{
    // Leaves the directory before dir.reset() removes it; otherwise the process would be left
    // standing in a directory that no longer exists.
    QDir::setCurrent(previousDir);
    dir.reset();
}

// The state with nothing to load: an empty formula counts as wrong variables, with 1000 samples
// and with grid, axes and 1:1 on. Other tests build on these defaults, for instance when they
// switch 1:1 off before they use the stretch buttons.
void tst_MainWindow::startupWithoutFiles()
{
    const auto window = NewWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Рисовалка всяких функций. Тевралин"));
    QCOMPARE(window->FormulaEdit->toPlainText(), QString());
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("wrong variables"));
    QCOMPARE(window->label->text(), QStringLiteral("1000"));
    QCOMPARE(window->VisWnd->resolution, 1000);
    QVERIFY(window->button_grid->isChecked());
    QVERIFY(window->button_axes->isChecked());
    QVERIFY(window->VisWnd->showGrid);
    QVERIFY(window->VisWnd->showAxes);
    QVERIFY(window->button_1x1->isChecked());
    QVERIFY(window->VisWnd->aspectLocked);
    // Stretching one axis alone would break the equal scales, so all four buttons are off while
    // 1:1 is on.
    for (const QPushButton *button :
         {window->button_hin, window->button_hout, window->button_vin, window->button_vout})
        QVERIFY(!button->isEnabled());
    QVERIFY(window->textBrowser_help->isHidden());
    QVERIFY(window->textBrowser_help->toPlainText().isEmpty());
    QVERIFY(window->simpleControls.isEmpty());
    QVERIFY(window->rangeControls.isEmpty());

    // Default view: x from -10 to 10 with equal scales about y = 0.
    const WorldWindow view = VisibleWindow(*window->VisWnd);
    QVERIFY(Near(view.left, -10));
    QVERIFY(Near(view.right, 10));
    QCOMPARE(window->VisWnd->scaleX, window->VisWnd->scaleY);
    // Top and bottom are equal and opposite. Their size depends on the height of the plot, so only
    // the sum can be checked against a number.
    QVERIFY(Near(view.top + view.bottom, 0));
}

// qt_metacast returns null for a name outside the inheritance of the class, so both names must be
// known to it. The methods are compared as a whole list, so adding, removing or renaming a signal
// or slot of MainWindow fails here.
void tst_MainWindow::classAndSlotNames()
{
    const auto window = NewWindow();
    QVERIFY(window->qt_metacast("MainWindow"));
    QVERIFY(window->qt_metacast("Ui::MainWindow"));
    const QMetaObject *meta = window->metaObject();
    QStringList methods;
    // methodOffset() skips what MainWindow inherits, so the list holds only the methods it
    // declares itself.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        methods << QString::fromLatin1(meta->method(i).methodSignature());
    QCOMPARE(methods,
             (QStringList{"OnEditChange()", "ControlsChange()", "SaveState()", "LoadState()"}));
}

// QRect serves as four integers here: QRect(9, 1, 1, 2) is column 9, row 1, one column wide and
// two rows high. 16777215 is QWIDGETSIZE_MAX, Qt's value for no upper limit, so such a widget may
// grow freely in that direction.
void tst_MainWindow::navigationCells_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QRect>("cell"); // column, row, column span, row span
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");

    QTest::newRow("button_hout") << "button_hout" << QRect(7, 1, 1, 1) << QSize(24, 24)
                                 << QSize(36, 24);
    QTest::newRow("button_vout") << "button_vout" << QRect(9, 1, 1, 2) << QSize(24, 24)
                                 << QSize(24, 240);
    QTest::newRow("button_right") << "button_right" << QRect(4, 1, 1, 2) << QSize(24, 24)
                                  << QSize(24, 24);
    QTest::newRow("button_down") << "button_down" << QRect(3, 2, 1, 1) << QSize(24, 24)
                                 << QSize(24, 24);
    QTest::newRow("button_up") << "button_up" << QRect(3, 1, 1, 1) << QSize(24, 24)
                               << QSize(24, 24);
    QTest::newRow("button_left") << "button_left" << QRect(2, 1, 1, 2) << QSize(24, 24)
                                 << QSize(24, 24);
    QTest::newRow("button_grid") << "button_grid" << QRect(0, 1, 1, 1) << QSize(0, 0)
                                 << QSize(16777215, 16777215);
    QTest::newRow("button_axes") << "button_axes" << QRect(0, 2, 1, 1) << QSize(0, 0)
                                 << QSize(16777215, 16777215);
    QTest::newRow("button_def") << "button_def" << QRect(16, 1, 1, 2) << QSize(30, 24)
                                << QSize(30, 16777215);
    QTest::newRow("button_out") << "button_out" << QRect(12, 1, 1, 2) << QSize(36, 24)
                                << QSize(36, 240);
    QTest::newRow("button_in") << "button_in" << QRect(11, 1, 1, 2) << QSize(36, 24)
                               << QSize(36, 240);
    QTest::newRow("button_hin") << "button_hin" << QRect(7, 2, 1, 1) << QSize(24, 24)
                                << QSize(36, 24);
    QTest::newRow("button_vin") << "button_vin" << QRect(8, 1, 1, 2) << QSize(24, 24)
                                << QSize(24, 240);
    QTest::newRow("button_1x1") << "button_1x1" << QRect(13, 2, 1, 1) << QSize(24, 24)
                                << QSize(24, 24);
    QTest::newRow("button_opt") << "button_opt" << QRect(13, 1, 1, 1) << QSize(24, 24)
                                << QSize(24, 24);
}

// Looks up the button by object name and asks the grid for its cell. indexOf gives -1 for a widget
// that the grid does not hold, which is ruled out before getItemPosition uses the index.
void tst_MainWindow::navigationCells()
{
    QFETCH(QString, button);
    QFETCH(QRect, cell);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);

    const auto window = NewWindow();
    const auto *widget = window->findChild<QPushButton *>(button);
    QVERIFY(widget);
    const int index = window->gridLayout_3->indexOf(widget);
    QVERIFY(index >= 0);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    window->gridLayout_3->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QRect(column, row, columnSpan, rowSpan), cell);
    // A button too narrow for its text in this font is as wide as the text.
    const int needed = widget->fontMetrics().size(0, widget->text()).width() + 4;
    // With a needed width of 40 and a maximum of 36 in the table, both limits become 40. A maximum
    // that is wide enough stands, and so does its minimum. Heights are not adapted.
    if (maximum.width() < needed) {
        minimum.setWidth(needed);
        maximum.setWidth(needed);
    }
    QCOMPARE(widget->minimumSize(), minimum);
    QCOMPARE(widget->maximumSize(), maximum);
    QCOMPARE(window->gridLayout_3->spacing(), 0);
}

// The captions are the source texts: no Translations object is made for this test, so the Russian
// of the form itself must show. The line breaks are part of the text and spread the arrows over
// two or three lines.
void tst_MainWindow::formTexts_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");

    QTest::newRow("plot group") << "groupBox" << QStringLiteral("График");
    QTest::newRow("slider caption") << "label_2" << QStringLiteral("Количество итераций:");
    QTest::newRow("horizontal squeeze") << "button_hout" << QStringLiteral("►◄");
    QTest::newRow("vertical squeeze on two lines") << "button_vout" << QStringLiteral("▼\n▲");
    QTest::newRow("right") << "button_right" << QStringLiteral("►");
    QTest::newRow("down") << "button_down" << QStringLiteral("▼");
    QTest::newRow("up") << "button_up" << QStringLiteral("▲");
    QTest::newRow("left") << "button_left" << QStringLiteral("◄");
    QTest::newRow("grid") << "button_grid" << QStringLiteral("Сетка");
    QTest::newRow("axes") << "button_axes" << QStringLiteral("Оси");
    QTest::newRow("default view") << "button_def" << QStringLiteral("►0◄");
    QTest::newRow("zoom out on three lines") << "button_out" << QStringLiteral("▼\n► ◄\n▲");
    QTest::newRow("zoom in on three lines") << "button_in" << QStringLiteral("▲\n◄ ►\n▼");
    QTest::newRow("horizontal stretch") << "button_hin" << QStringLiteral("◄►");
    QTest::newRow("vertical stretch on two lines") << "button_vin" << QStringLiteral("▲\n▼");
    QTest::newRow("equal scales") << "button_1x1" << QStringLiteral("1:1");
    QTest::newRow("fit") << "button_opt" << QStringLiteral("[]");
    QTest::newRow("formula group") << "GroupBoxFormula" << QStringLiteral("Формула");
    QTest::newRow("load") << "pushButton_Load" << QStringLiteral("Загрузить состояние...");
    QTest::newRow("save") << "pushButton_Save" << QStringLiteral("Сохранить состояние...");
    QTest::newRow("help is a question mark") << "pushButton_help" << QStringLiteral("?");
}

void tst_MainWindow::formTexts()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);

    const auto window = NewWindow();
    const QObject *child = window->findChild<QObject *>(widget);
    QVERIFY(child);
    // A group box keeps its caption in title, a button or a label in text. Reading through
    // property() lets one test serve all three kinds.
    const char *property = qobject_cast<const QGroupBox *>(child) ? "title" : "text";
    QCOMPARE(child->property(property).toString(), text);
}

// The ten step buttons repeat while they are held down. The fit and default buttons act once, and
// the remaining four stay pressed as switches; none of them is both.
void tst_MainWindow::buttonFlags_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("checkable");

    for (const char *name :
         {"button_left", "button_right", "button_up", "button_down", "button_in", "button_out",
          "button_hin", "button_hout", "button_vin", "button_vout"})
        QTest::newRow(name) << name << true << false;
    QTest::newRow("button_opt") << "button_opt" << false << false;
    QTest::newRow("button_def") << "button_def" << false << false;
    QTest::newRow("button_1x1") << "button_1x1" << false << true;
    QTest::newRow("button_grid") << "button_grid" << false << true;
    QTest::newRow("button_axes") << "button_axes" << false << true;
    QTest::newRow("pushButton_help") << "pushButton_help" << false << true;
}

void tst_MainWindow::buttonFlags()
{
    QFETCH(QString, button);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, checkable);

    const auto window = NewWindow();
    const auto *widget = window->findChild<QPushButton *>(button);
    QVERIFY(widget);
    QCOMPARE(widget->autoRepeat(), autoRepeat);
    QCOMPARE(widget->isCheckable(), checkable);
}

// Offsets are in pixels and zooms are factors on the scale. Pressing left adds 20 to offsetX,
// which carries the drawn picture to the right and so shows more of what lies on the left. The
// zoom-out factor is the inverse of the zoom-in factor, so one step each way leads back to the
// start.
void tst_MainWindow::navigationButtonsReachView_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("offsetX");
    QTest::addColumn<double>("offsetY");
    QTest::addColumn<double>("zoomX");
    QTest::addColumn<double>("zoomY");

    QTest::newRow("left moves the picture right") << "button_left" << 20.0 << 0.0 << 1.0 << 1.0;
    QTest::newRow("right moves the picture left") << "button_right" << -20.0 << 0.0 << 1.0 << 1.0;
    QTest::newRow("up moves the picture down") << "button_up" << 0.0 << 20.0 << 1.0 << 1.0;
    QTest::newRow("down moves the picture up") << "button_down" << 0.0 << -20.0 << 1.0 << 1.0;
    QTest::newRow("zoom in") << "button_in" << 0.0 << 0.0 << 1.1 << 1.1;
    QTest::newRow("zoom out") << "button_out" << 0.0 << 0.0 << 1 / 1.1 << 1 / 1.1;
    QTest::newRow("horizontal stretch") << "button_hin" << 0.0 << 0.0 << 1.1 << 1.0;
    QTest::newRow("horizontal squeeze") << "button_hout" << 0.0 << 0.0 << 1 / 1.1 << 1.0;
    QTest::newRow("vertical stretch") << "button_vin" << 0.0 << 0.0 << 1.0 << 1.1;
    QTest::newRow("vertical squeeze") << "button_vout" << 0.0 << 0.0 << 1.0 << 1 / 1.1;
}

void tst_MainWindow::navigationButtonsReachView()
{
    QFETCH(QString, button);
    QFETCH(double, offsetX);
    QFETCH(double, offsetY);
    QFETCH(double, zoomX);
    QFETCH(double, zoomY);

    const auto window = NewWindow();
    // At the start 1:1 is on and the stretch buttons are disabled, and click() on a disabled
    // button does nothing, so the four stretch rows need the switch off first.
    window->button_1x1->setChecked(false);
    // A reference to the live view. The four numbers copied from it below are what the click is
    // measured against.
    const FunctionVis &view = *window->VisWnd;
    const double scaleX = view.scaleX;
    const double scaleY = view.scaleY;
    const double startX = view.offsetX;
    const double startY = view.offsetY;

    window->findChild<QPushButton *>(button)->click();
    QVERIFY(Near(view.scaleX, scaleX * zoomX));
    QVERIFY(Near(view.scaleY, scaleY * zoomY));
    // The provisional plot area is centred on 0, so zooming keeps the offsets.
    QVERIFY(Near(view.offsetX, startX + offsetX));
    QVERIFY(Near(view.offsetY, startY + offsetY));
}

// The switch works in both directions: it hands its state to aspectLocked in the view, and it
// enables or disables the four buttons that act on one axis.
void tst_MainWindow::equalScalesDisablesStretchButtons()
{
    const auto window = NewWindow();
    const QList<QPushButton *> stretch = {window->button_hin, window->button_hout,
                                          window->button_vin, window->button_vout};
    window->button_1x1->setChecked(false);
    QVERIFY(!window->VisWnd->aspectLocked);
    for (const QPushButton *button : stretch)
        QVERIFY(button->isEnabled());

    // Makes scaleY three times scaleX, so that switching 1:1 on has a difference to remove.
    // Starting from equal scales, the comparison below would hold even if the switch did nothing.
    window->VisWnd->ZoomBy(1, 3);
    window->button_1x1->setChecked(true);
    QVERIFY(window->VisWnd->aspectLocked);
    QCOMPARE(window->VisWnd->scaleY, window->VisWnd->scaleX);
    for (const QPushButton *button : stretch)
        QVERIFY(!button->isEnabled());
}

void tst_MainWindow::helpButtonShowsPane()
{
    const auto window = NewWindow();
    // isVisible() is false for every child of a window that is not shown, so the window has to be
    // shown before the state of the pane means anything.
    window->show();
    QVERIFY(!window->textBrowser_help->isVisible());
    window->pushButton_help->click();
    QVERIFY(window->textBrowser_help->isVisible());
    QVERIFY(window->textBrowser_help->isReadOnly());
    window->pushButton_help->click();
    QVERIFY(!window->textBrowser_help->isVisible());
}

void tst_MainWindow::sliderDrivesViewAndLabel()
{
    const auto window = NewWindow();
    // The slider starts at 1000, so setting 0 is a change and emits its signal. Zero samples is an
    // allowed value and must reach the view.
    window->horizontalSlider->setValue(0);
    QCOMPARE(window->label->text(), QStringLiteral("0"));
    QCOMPARE(window->VisWnd->resolution, 0);
    // The slider clamps to its maximum of 10000 before it emits, so label and view both get 10000
    // and not 12345.
    window->horizontalSlider->setValue(12345);
    QCOMPARE(window->label->text(), QStringLiteral("10000"));
    QCOMPARE(window->VisWnd->resolution, 10000);
}

// The controls column is the text that ControlsInLayout gives. Controls stand in name order
// whatever their kind, so r=sin(k*a) puts the range a before the parameter k. In the rows with a
// status other than correct there are none.
void tst_MainWindow::editCycle_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("controls");

    QTest::newRow("graph: parameters then range, by name") << "y=k*x+b"
                                                           << "correct"
                                                           << "b:s,k:s,x:r";
    QTest::newRow("parametric: parameter above t") << "x=cos(t)*k;y=sin(t)*k"
                                                   << "correct"
                                                   << "k:s,t:r";
    // Which variable gets the range depends on what is assigned and read: with y assigned and x
    // read, t is a plain parameter like k.
    QTest::newRow("t in an explicit formula is a parameter") << "y=t*x"
                                                             << "correct"
                                                             << "t:s,x:r";
    QTest::newRow("polar rose") << "r=sin(k*a)"
                                << "correct"
                                << "a:r,k:s";
    // Both statements assign y, so this counts as one name and passes.
    QTest::newRow("one name assigned twice") << "y=x;y=2*x"
                                             << "correct"
                                             << "x:r";
    QTest::newRow("empty editor") << ""
                                  << "wrong variables"
                                  << "";
    QTest::newRow("semicolons and blanks only") << " ; ;\n;"
                                                << "wrong variables"
                                                << "";
    // Two assigned names need t to be read. Here only k is read, and a parameter does not count.
    QTest::newRow("no special variable read, two assigned") << "x=k;y=1"
                                                            << "wrong variables"
                                                            << "";
    QTest::newRow("a constant has no range") << "y=k"
                                             << "correct"
                                             << "k:s";
    QTest::newRow("three statement names") << "y=x;z=1;w=2"
                                           << "too much..."
                                           << "";
    // With only its last statement this would end in parser error 7. With three different names
    // the count decides first, and the error is not reported.
    QTest::newRow("three names counted before the error") << "y=x;z=1;w=2+"
                                                          << "too much..."
                                                          << "";
    QTest::newRow("name without =") << "y"
                                    << "parser error: 1"
                                    << "";
    QTest::newRow("nothing after =") << "y="
                                     << "parser error: 3"
                                     << "";
    QTest::newRow("characters left over") << "y=2x"
                                          << "parser error: 14"
                                          << "";
}

void tst_MainWindow::editCycle()
{
    QFETCH(QString, formula);
    QFETCH(QString, status);
    QFETCH(QString, controls);

    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(formula);
    QCOMPARE(window->LabelStatus->text(), status);
    QCOMPARE(ControlsInLayout(*window), controls);
    // formulaValid follows the status: true for correct, and false for every other text in the
    // table.
    QCOMPARE(window->VisWnd->formulaValid, status == QLatin1String("correct"));
    // A list of n controls has n - 1 commas: b:s,k:s,x:r has two and stands for three controls.
    // The empty text has no comma either and needs a case of its own. Together with the layout
    // check this shows that neither table holds a control that is no longer on screen.
    QCOMPARE(window->simpleControls.size() + window->rangeControls.size(),
             controls.isEmpty() ? 0 : controls.count(QLatin1Char(',')) + 1);
    // The group box is the parent of the controls and so owns them; failedEditRemovesControls
    // counts on finding them among its children.
    for (ControlSimple *control : std::as_const(window->simpleControls))
        QCOMPARE(control->parentWidget(), window->GroupBoxFormula);
}

// For a parameter high is not used and stays 0. The rows for x and y cannot give numbers here,
// because the vertical extent depends on the size of the plot once the window is laid out. r runs
// from 0 to 10, the half-width of the default view.
void tst_MainWindow::newNamesStartUseful_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("name");
    // A parameter's value is in low; NaN stands for the view's extent.
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    QTest::newRow("polar angle: once round") << "r=k*sin(3*a)"
                                             << "a" << 0.0 << 2 * M_PI;
    QTest::newRow("curve parameter: once round") << "x=cos(3*t);y=sin(2*t)"
                                                 << "t" << 0.0 << 2 * M_PI;
    QTest::newRow("x across the view") << "y=k*sin(x)"
                                       << "x" << notANumber << notANumber;
    QTest::newRow("x of a ray") << "a=x/4"
                                << "x" << notANumber << notANumber;
    QTest::newRow("y across the view") << "x=y*y/4"
                                       << "y" << notANumber << notANumber;
    QTest::newRow("r to the view's side") << "x=k*r"
                                          << "r" << 0.0 << 10.0;
    QTest::newRow("a parameter starts at 1") << "r=k*sin(3*a)"
                                             << "k" << 1.0 << 0.0;
    QTest::newRow("pi starts at pi") << "y=pi*x"
                                     << "pi" << M_PI << 0.0;
    QTest::newRow("e starts at e") << "y=e^x"
                                   << "e" << M_E << 0.0;
    QTest::newRow("t as a parameter starts at 1") << "y=t*x"
                                                  << "t" << 1.0 << 0.0;
}

// A formula typed into a fresh window draws at once: a new range spans
// something and a new parameter does not flatten the curve.
void tst_MainWindow::newNamesStartUseful()
{
    QFETCH(QString, formula);
    QFETCH(QString, name);
    QFETCH(double, low);
    QFETCH(double, high);

    const auto window = NewWindow();
    window->show();
    // The plot gets its size when the window is laid out and shown, and the visible y range
    // follows from that size, so the view is read only after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const WorldWindow world = VisibleWorld(*window->VisWnd);
    QVERIFY(Near(world.left, -10) && Near(world.right, 10));
    // NaN is unequal even to itself, so the marker needs isnan. The name then picks the axis: x
    // takes left and right, while y takes bottom as its low end and top as its high end.
    if (std::isnan(low)) {
        low = name == QLatin1String("x") ? world.left : world.bottom;
        high = name == QLatin1String("x") ? world.right : world.top;
    }
    window->FormulaEdit->setPlainText(formula);
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    // value(name) gives a null pointer for a name without a range control, so this one line both
    // finds the control and tells a range from a parameter.
    if (const ControlRange *range = window->rangeControls.value(name)) {
        QVERIFY(Near(range->spinbox_min->value(), low, 1e-4));
        QVERIFY(Near(range->spinbox_max->value(), high, 1e-4));
        // The boxes show the start at their decimals and hold it whole; the
        // view draws with what they hold.
        QCOMPARE(range->spinbox_min->ExactValue(), low);
        QCOMPARE(range->spinbox_max->ExactValue(), high);
        QCOMPARE(window->VisWnd->rangeMin.value(name), low);
        QCOMPARE(window->VisWnd->rangeMax.value(name), high);
    } else {
        const ControlSimple *value = window->simpleControls.value(name);
        QVERIFY(value);
        QVERIFY(Near(value->spinbox->value(), low, 1e-5));
        QCOMPARE(value->spinbox->ExactValue(), low);
        QCOMPARE(window->VisWnd->parameterValues.value(name), low);
    }
    QImage image(window->VisWnd->size(), QImage::Format_RGB32);
    // Grid and axes go off so that their lines cannot be counted as part of the curve below.
    window->button_grid->setChecked(false);
    window->button_axes->setChecked(false);
    window->VisWnd->render(&image);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += IsDark(image.pixel(x, y)) ? 1 : 0;
    }
    // More than fifty dark pixels tell a drawn curve from an empty plot or a few stray dots. On
    // failure the message gives the number found.
    QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
}

// Values are kept by name in the view's tables and do not depend on the controls. A control goes
// when its name leaves the formula and is made again when the name returns, and it must then start
// from the kept value.
void tst_MainWindow::valuesRestoredAfterEdits()
{
    const auto window = NewWindow();
    FunctionVis &view = *window->VisWnd;
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    window->simpleControls.value("k")->spinbox->setValue(2);
    window->rangeControls.value("x")->spinbox_min->setValue(-3);
    window->rangeControls.value("x")->spinbox_max->setValue(4);
    // Setting the box has to reach two tables of the view at once, parameterValues and
    // inputValues; the last check of this test reads the second one again after the detour.
    QCOMPARE(view.parameterValues.value("k"), 2.0);
    QCOMPARE(view.inputValues.value("k"), 2.0);

    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x*x"));
    QCOMPARE(window->simpleControls.value("k")->spinbox->value(), 2.0);

    // A detour through a formula without k and with another independent
    // variable keeps k and the range of x.
    window->FormulaEdit->setPlainText(QStringLiteral("r=a"));
    // Makes sure that the control is really gone, so that the 2 read below comes from the kept
    // value and not from a control that simply stayed.
    QVERIFY(!window->simpleControls.contains("k"));
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    QCOMPARE(window->simpleControls.value("k")->spinbox->value(), 2.0);
    QCOMPARE(window->rangeControls.value("x")->spinbox_min->value(), -3.0);
    QCOMPARE(window->rangeControls.value("x")->spinbox_max->value(), 4.0);
    QCOMPARE(view.inputValues.value("k"), 2.0);
}

void tst_MainWindow::failedEditRemovesControls()
{
    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    QCOMPARE(window->GroupBoxFormula->findChildren<ControlSimple *>().size(), 1);
    // Cutting off the last x leaves an operand missing at the end of the statement, which is code
    // 7.
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("parser error: 7"));
    QVERIFY(window->simpleControls.isEmpty());
    QVERIFY(window->rangeControls.isEmpty());
    // No event loop runs between the edit and this check, so the controls must be deleted at once.
    // With deleteLater() they would still be found here as children.
    QVERIFY(window->GroupBoxFormula->findChildren<ControlSimple *>().isEmpty());
    QVERIFY(window->GroupBoxFormula->findChildren<ControlRange *>().isEmpty());
    QCOMPARE(window->RunTimeControlsLayout->count(), 1); // only the spacer
    QVERIFY(!window->VisWnd->formulaValid);
}

// The ends reach the view as they were set, 3 and then -3. Nothing sorts or swaps them, so code
// that reads rangeMin and rangeMax has to cope with a minimum above the maximum.
void tst_MainWindow::rangeEndsCopiedUnordered()
{
    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(QStringLiteral("r=a"));
    window->rangeControls.value("a")->spinbox_min->setValue(3);
    window->rangeControls.value("a")->spinbox_max->setValue(-3);
    QCOMPARE(window->VisWnd->rangeMin.value("a"), 3.0);
    QCOMPARE(window->VisWnd->rangeMax.value("a"), -3.0);
}

// The view traces the curve with the new value before the spin box's signal
// returns, so its bounding box already holds it.
void tst_MainWindow::controlChangeRepaintsAtOnce()
{
    const auto window = NewWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x+b"));
    window->rangeControls.value("x")->spinbox_min->setValue(-1);
    window->rangeControls.value("x")->spinbox_max->setValue(1);
    // With k = 0 the line is flat at b = 3, so the lowest and the highest traced y are both
    // exactly 3.
    window->simpleControls.value("k")->spinbox->setValue(0);
    window->simpleControls.value("b")->spinbox->setValue(3);
    QCOMPARE(window->VisWnd->boxMinY, 3.0);
    QCOMPARE(window->VisWnd->boxMaxY, 3.0);
    // At the right end, x = 1, the line now reaches 0.5 * 1 + 3 = 3.5. No events are processed in
    // between, so a repaint merely posted with update() would still leave 3 here.
    window->simpleControls.value("k")->spinbox->setValue(0.5);
    QVERIFY(Near(window->VisWnd->boxMaxY, 3.5));
}

// Switching between a valid formula with controls and an invalid one moves
// neither the plot nor the window.
void tst_MainWindow::layoutStaysPut()
{
    const auto window = NewWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Runs the pending events first, since Qt posts layout changes instead of doing them at once,
    // and then gives the place of the plot in window coordinates.
    const auto plotGeometry = [&window] {
        QCoreApplication::processEvents();
        const FunctionVis &view = *window->VisWnd;
        return QRect(view.mapTo(window.get(), QPoint(0, 0)), view.size());
    };
    const QRect before = plotGeometry();
    const int windowWidth = window->width();

    // The list mixes valid formulas of up to three controls with broken or empty ones that have
    // none, so controls keep coming and going while the plot has to stay in place.
    for (const char *formula : {"y=", "y=k", "y=k*", "y=k*sin(x)+b", "y=k*sin(x)+", "r=sin(n*a)",
                                "x=cos(t)*p;y=sin(t)*q", ""}) {
        window->FormulaEdit->setPlainText(QLatin1String(formula));
        QCOMPARE(plotGeometry(), before);
        QCOMPARE(window->width(), windowWidth);
    }
    // The range control fits the pane, also with its widest values.
    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    window->rangeControls.value("x")->spinbox_min->setValue(-10000);
    window->rangeControls.value("x")->spinbox_max->setValue(-10000);
    QCOMPARE(plotGeometry(), before);
    QCoreApplication::processEvents();
    const ControlRange *range = window->rangeControls.value("x");
    // A widget narrower than its minimum size hint would have parts cut off. The message gives
    // both widths.
    QVERIFY2(
        range->width() >= range->minimumSizeHint().width(),
        qPrintable(
            QStringLiteral("%1 < %2").arg(range->width()).arg(range->minimumSizeHint().width())));
}

// A notch of the wheel is 120 units and zooms by 1.1, so 240 gives 1.1 * 1.1 = 1.21 and -360 gives
// 1 / 1.331. What is left below a full notch is carried to the next event, and the rows further
// down check that carry.
void tst_MainWindow::wheelZoom_data()
{
    QTest::addColumn<QList<QPoint>>("deltas");
    QTest::addColumn<QList<double>>("zooms"); // scale after each event over scale before

    const auto vertical = [](std::initializer_list<int> values) {
        QList<QPoint> deltas;
        for (const int value : values)
            deltas << QPoint(0, value);
        return deltas;
    };
    QTest::newRow("one notch away zooms in") << vertical({120}) << QList<double>{1.1};
    QTest::newRow("one notch toward zooms out") << vertical({-120}) << QList<double>{1 / 1.1};
    QTest::newRow("240 zooms by 1.21") << vertical({240}) << QList<double>{1.21};
    QTest::newRow("-360 zooms by 1 / 1.331") << vertical({-360}) << QList<double>{1 / 1.331};
    QTest::newRow("100 alone does not zoom") << vertical({100}) << QList<double>{1};
    // 100 stays below a notch. 100 + 240 = 340 holds two notches and leaves 100. The turn to -360
    // drops that 100, so three full notches out remain; with it, -260 would give only two.
    QTest::newRow("100, 240, -360 in a row, each its own zoom")
        << vertical({100, 240, -360}) << QList<double>{1, 1.21, 1 / 1.331};

    // 15 * 8 = 120, so the carry completes a notch at events 8 and 16, and the other fourteen do
    // nothing.
    QList<double> everyEighth;
    for (int i = 1; i <= 16; ++i)
        everyEighth << (i % 8 == 0 ? 1.1 : 1.0);
    QTest::newRow("sixteen events of 15 zoom as two of 120")
        << QList<QPoint>(16, QPoint(0, 15)) << everyEighth;
    QList<double> everyEighthOut;
    // 1 / 1 stays 1, so the idle events need no case of their own when the list is turned round.
    for (const double zoom : everyEighth)
        everyEighthOut << 1 / zoom;
    QTest::newRow("sixteen events of -15 zoom out as two of -120")
        << QList<QPoint>(16, QPoint(0, -15)) << everyEighthOut;
    // Simply added up, 100 - 30 + 100 = 170 would pass a notch at the third event. With the carry
    // dropped at each turn the sums are 100, -30 and 100, and none reaches 120.
    QTest::newRow("a turn of direction drops the carry")
        << vertical({100, -30, 100}) << QList<double>{1, 1, 1};
    // 100 + 100 = 200 is one notch with 80 left over, and 80 + 40 = 120 is the next. Throwing the
    // rest away after a notch would leave only 40 at the third event.
    QTest::newRow("the carry keeps its remainder past a notch")
        << vertical({100, 100, 40}) << QList<double>{1, 1.1, 1.1};
    QTest::newRow("horizontal delta when the vertical is 0")
        << QList<QPoint>{QPoint(120, 0), QPoint(-240, 0)} << QList<double>{1.1, 1 / 1.21};
    // If the horizontal delta were used, -120 would zoom out; a factor of 1.1 shows that the
    // vertical one decides.
    QTest::newRow("vertical delta wins over the horizontal")
        << QList<QPoint>{QPoint(-120, 120)} << QList<double>{1.1};
    QTest::newRow("no delta at all") << QList<QPoint>{QPoint(0, 0)} << QList<double>{1};
}

void tst_MainWindow::wheelZoom()
{
    QFETCH(QList<QPoint>, deltas);
    QFETCH(QList<double>, zooms);

    const auto window = NewWindow();
    FunctionVis &view = *window->VisWnd;
    for (qsizetype i = 0; i < deltas.size(); ++i) {
        // Read anew for each event, because the zooms of a row multiply up.
        const double before = view.scaleX;
        SendWheel(view, deltas[i]);
        QVERIFY2(Near(view.scaleX / before, zooms[i]), qPrintable(QString::number(i)));
        // 1:1 is on from the start, so one factor must reach both scales and leave them exactly
        // equal.
        QCOMPARE(view.scaleY, view.scaleX);
    }
}

// Texts differ in length from one language to the next, so the smallest size is checked for each.
// The C locale stands for the texts as they are in the source.
void tst_MainWindow::smallestWindowShowsEveryControlWhole_data()
{
    QTest::addColumn<QLocale>("locale");

    QTest::newRow("as written") << QLocale::c();
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
}

// Shrunk as far as it goes, with controls in the pane and the largest
// count, the window overlaps no control with another and cuts no text.
void tst_MainWindow::smallestWindowShowsEveryControlWhole()
{
    QFETCH(QLocale, locale);

    // Declared before the window, so it is there while the window sets its texts, and it is
    // destroyed after the window.
    const Translations translations(locale);
    const auto window = NewWindow();
    // Two parameters and a range fill the pane, and the slider's maximum then gives the count
    // label its longest text.
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*sin(w*x)"));
    window->horizontalSlider->setValue(window->horizontalSlider->maximum());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->width() >= window->minimumSizeHint().width());
    QVERIFY(window->height() >= window->minimumSizeHint().height());
    // The window system may carry out a resize later, so the next line waits for the new size
    // instead of reading it at once. The events processed after that let the layouts settle before
    // anything is measured.
    window->resize(window->minimumSizeHint());
    QTRY_COMPARE(window->size(), window->minimumSizeHint());
    QCoreApplication::processEvents();

    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        // A hidden widget, such as the help pane here, gets no place from its layout, so its
        // geometry says nothing.
        if (!widget->isVisibleTo(window.get()))
            continue;
        const QString name = widget->objectName();
        if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
            // QFontMetrics::size() takes line breaks into account, so arrows on two or three lines
            // are measured as they are drawn. The 4 extra pixels are the same margin that
            // navigationCells adds.
            const QSize text = button->fontMetrics().size(0, button->text());
            QVERIFY2(text.width() + 4 <= button->width() && text.height() <= button->height(),
                     qPrintable(name + QLatin1Char(' ') + button->text()));
        }
        // A label's size hint is the room its text takes.
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            QVERIFY2(label->sizeHint().width() <= label->width(),
                     qPrintable(name + QLatin1Char(' ') + label->text() + QLatin1Char(' ') +
                                QString::number(label->width()) + QLatin1Char(' ') +
                                QString::number(label->minimumWidth()) + QLatin1Char(' ') +
                                QString::number(label->sizeHint().width())));
        }
        // Siblings in the window's own layouts; the plot view and the
        // controls lay out their children themselves.
        if (widget->parentWidget() != window->groupBox &&
            widget->parentWidget() != window->GroupBoxFormula)
            continue;
        // Geometry is relative to the parent, so rectangles can be compared only between widgets
        // that share one. Each pair comes up twice, once from either side, with the same result.
        for (const QWidget *other : widgets) {
            if (other == widget || other->parentWidget() != widget->parentWidget() ||
                !other->isVisibleTo(window.get()))
                continue;
            QVERIFY2(!widget->geometry().intersects(other->geometry()),
                     qPrintable(name + QLatin1String(" over ") + other->objectName()));
        }
    }
    // Confirms that the checks above ran with the five-digit count, and that the plot keeps at
    // least 200 by 150 pixels even in the smallest window.
    QCOMPARE(window->label->text(), QStringLiteral("10000"));
    QVERIFY(window->VisWnd->width() >= 200 && window->VisWnd->height() >= 150);
}

// A click on an entry of the help's contents brings its section to the top
// of the pane.
void tst_MainWindow::helpContentsJump()
{
    // Copied before the window is made, because the help is read while the window is being built.
    QVERIFY(QFile::copy(QFINDTESTDATA("../help.htm"), Path("help.htm")));
    const auto window = NewWindow();
    window->pushButton_help->setChecked(true);
    window->resize(1000, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTextEdit &pane = *window->textBrowser_help;
    QCOMPARE(pane.verticalScrollBar()->value(), 0);

    // The contents come before the chapters, so the first hit is the entry there and not the
    // heading it leads to.
    const QTextCursor found = pane.document()->find(QStringLiteral("Строка состояния"), 0,
                                                    QTextDocument::FindCaseSensitively);
    QVERIFY(!found.isNull());
    QTextCursor entry(pane.document());
    // Two characters into the entry the cursor lies inside the text of the link and not on its
    // edge. cursorRect gives viewport coordinates, the ones that anchorAt and the mouse click
    // below expect.
    entry.setPosition(found.selectionStart() + 2);
    const QPoint link = pane.cursorRect(entry).center();
    QCOMPARE(pane.anchorAt(link), QStringLiteral("#status"));
    // A scrolling text widget gets its mouse events through the viewport, so the click is sent
    // there.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier, link);

    QVERIFY(pane.verticalScrollBar()->value() > 0);
    // The chapter number is part of the searched text and tells the heading from the entry found
    // above.
    const QTextCursor heading = pane.document()->find(QStringLiteral("7. Строка состояния"));
    QVERIFY(!heading.isNull());
    // cursorRect measures from the top of the viewport after scrolling, so a heading at the top
    // has a value near 0. Forty pixels either way are allowed for margins.
    QVERIFY2(std::abs(pane.cursorRect(heading).top()) < 40,
             qPrintable(QString::number(pane.cursorRect(heading).top())));
    QVERIFY(!pane.toPlainText().contains(QStringLiteral("слева и сверху")));
}

void tst_MainWindow::buttonsExplainThemselves_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key"); // empty for a button without one

    QTest::newRow("left") << "button_left"
                          << "←";
    QTest::newRow("right") << "button_right"
                           << "→";
    QTest::newRow("up") << "button_up"
                        << "↑";
    QTest::newRow("down") << "button_down"
                          << "↓";
    QTest::newRow("zoom in") << "button_in"
                             << "+";
    // This sign is the typographic minus and not the hyphen of the keyboard, and the tooltip must
    // use the same character to match.
    QTest::newRow("zoom out") << "button_out"
                              << "−";
    QTest::newRow("horizontal stretch") << "button_hin"
                                        << "";
    QTest::newRow("horizontal squeeze") << "button_hout"
                                        << "";
    QTest::newRow("vertical stretch") << "button_vin"
                                      << "";
    QTest::newRow("vertical squeeze") << "button_vout"
                                      << "";
    QTest::newRow("fit") << "button_opt"
                         << "F";
    QTest::newRow("equal scales") << "button_1x1"
                                  << "";
    QTest::newRow("default view") << "button_def"
                                  << "0";
    QTest::newRow("help") << "pushButton_help"
                          << "";
}

// A glyph says little to a newcomer: each button names its action, in a
// tooltip and to a screen reader, and its key where it has one.
void tst_MainWindow::buttonsExplainThemselves()
{
    QFETCH(QString, button);
    QFETCH(QString, key);

    const auto window = NewWindow();
    const QPushButton *widget = window->findChild<QPushButton *>(button);
    QVERIFY(widget);
    const QString tip = widget->toolTip();
    // Four lower-case Cyrillic letters in a row can only come from a word, so a tooltip that
    // merely repeats the arrows of the button fails.
    QVERIFY(tip.contains(QRegularExpression(QStringLiteral("[а-я]{4}"))));
    QVERIFY(!widget->accessibleName().isEmpty());
    QVERIFY(widget->accessibleName() != widget->text());
    // For the left button the tip must hold the arrow and the Russian for "on the plot" in
    // parentheses, since these keys work while the plot has the focus.
    if (!key.isEmpty())
        QVERIFY2(tip.contains(QStringLiteral("(%1 на графике)").arg(key)), qPrintable(tip));
    if (button == QLatin1String("pushButton_help"))
        QCOMPARE(tip, QStringLiteral("Справка (F1)"));
}

void tst_MainWindow::plotKeysAreTheButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("button");

    const int none = Qt::NoModifier;
    QTest::newRow("left") << int(Qt::Key_Left) << none << "button_left";
    QTest::newRow("right") << int(Qt::Key_Right) << none << "button_right";
    QTest::newRow("up") << int(Qt::Key_Up) << none << "button_up";
    QTest::newRow("down") << int(Qt::Key_Down) << none << "button_down";
    // The shift and keypad flags come with the key when it is pressed on a real keyboard, so they
    // must not turn it into a chord as Ctrl or Alt do.
    QTest::newRow("+ with shift") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << "button_in";
    QTest::newRow("+ on the keypad") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << "button_in";
    QTest::newRow("= is + without shift") << int(Qt::Key_Equal) << none << "button_in";
    QTest::newRow("-") << int(Qt::Key_Minus) << none << "button_out";
    QTest::newRow("- on the keypad")
        << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << "button_out";
    QTest::newRow("0") << int(Qt::Key_0) << none << "button_def";
    QTest::newRow("F") << int(Qt::Key_F) << none << "button_opt";
    // 0x0410 is the Cyrillic capital A, the letter on the F key of a Russian keyboard. For letters
    // beyond Latin-1 Qt uses the code of the character as the key.
    QTest::newRow("F on a Russian layout") << 0x0410 << none << "button_opt";
}

// With the plot focused each key does what its button does.
void tst_MainWindow::plotKeysAreTheButtons()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, button);

    const auto pressed = NewWindow();
    const auto clicked = NewWindow();
    // Both windows get the same formula, zoom and shift, so a difference at the end can only come
    // from key against button. The two steps also take the view away from its default; otherwise
    // the key 0 would have nothing to change.
    for (MainWindow *window : {pressed.get(), clicked.get()}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->FormulaEdit->setPlainText(QStringLiteral("y=x*x/4"));
        window->VisWnd->s_in();
        window->VisWnd->s_left();
    }
    FunctionVis &view = *pressed->VisWnd;
    const double scaleX = view.scaleX;
    const double offsetX = view.offsetX;
    const double offsetY = view.offsetY;

    view.setFocus();
    // Sent as made, since testlib cannot type a key beyond ASCII.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(&view, &press);
    clicked->findChild<QPushButton *>(button)->click();

    // Without this check, a key and a button that both did nothing would agree with each other and
    // pass.
    QVERIFY(view.scaleX != scaleX || view.offsetX != offsetX || view.offsetY != offsetY);
    // The comparison can be exact, because both views start from the same numbers and do the same
    // arithmetic.
    QCOMPARE(view.scaleX, clicked->VisWnd->scaleX);
    QCOMPARE(view.scaleY, clicked->VisWnd->scaleY);
    QCOMPARE(view.offsetX, clicked->VisWnd->offsetX);
    QCOMPARE(view.offsetY, clicked->VisWnd->offsetY);
}

// A chord is no plot key, and in the editor the keys edit the formula.
void tst_MainWindow::chordsAndOtherWidgetsKeepTheView()
{
    const auto window = NewWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    FunctionVis &view = *window->VisWnd;
    const double scaleX = view.scaleX;
    const double offsetX = view.offsetX;

    view.setFocus();
    // F and Left are plot keys by themselves, but with Ctrl or Alt held they must do nothing. X is
    // no plot key at all.
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(&view, Qt::Key_X);
    QCOMPARE(view.scaleX, scaleX);
    QCOMPARE(view.offsetX, offsetX);

    window->FormulaEdit->setFocus();
    // The text holds three plot keys, =, + and 0, and Left follows. All of them must go to the
    // editor and leave the view alone.
    QTest::keyClicks(window->FormulaEdit, QStringLiteral("y=x+0"));
    QTest::keyClick(window->FormulaEdit, Qt::Key_Left);
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x+0"));
    QCOMPARE(view.scaleX, scaleX);
    QCOMPARE(view.offsetX, offsetX);
}

// Codes 9, 10, 11 and 14 come up more than once: one number covers several failures, and the
// tooltip tells them apart. The formulas must stand word for word among the examples of the help,
// since the test finds its row by them.
void tst_MainWindow::errorTooltips_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("code");

    QTest::newRow("1: no = in the last statement") << "y" << 1;
    QTest::newRow("2: not = after the name") << "Y=1" << 2;
    QTest::newRow("3: nothing after =") << "y=;x=1" << 3;
    QTest::newRow("7: operand missing at the end") << "y=2+" << 7;
    QTest::newRow("8: parenthesis not closed") << "y=(1+2" << 8;
    QTest::newRow("9: no digit after the point") << "y=5." << 9;
    QTest::newRow("9: call cut off after its argument") << "y=sin(x" << 9;
    QTest::newRow("10: no digit after e") << "y=1e" << 10;
    QTest::newRow("10: two-argument call not closed") << "y=pow(x,2" << 10;
    QTest::newRow("11: no digit after e-") << "y=1e-" << 11;
    QTest::newRow("11: no such one-argument function") << "y=pow(2)" << 11;
    QTest::newRow("12: no such two-argument function") << "y=sin(1,2)" << 12;
    QTest::newRow("13: operand missing before )") << "y=()" << 13;
    QTest::newRow("14: characters left over") << "y=2x" << 14;
    QTest::newRow("14: a character no operand starts with") << "y=+1" << 14;
    QTest::newRow("14: empty call") << "y=sin()" << 14;
}

// The status keeps its number; its tooltip names the one failure met, in
// the words of the help's row that gives this formula as its example.
void tst_MainWindow::errorTooltips()
{
    QFETCH(QString, formula);
    QFETCH(int, code);

    HelpErrorRow expected;
    // The row is looked up by example and not by code, because a code may have several rows. If
    // more than one row listed the formula, the last would count; if none does, the code stays 0
    // and the comparison below fails.
    for (const HelpErrorRow &row : HelpErrorRows()) {
        if (row.examples.contains(formula))
            expected = row;
    }
    QCOMPARE(expected.code, code);
    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(formula);
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("parser error: %1").arg(code));
    QCOMPARE(window->LabelStatus->toolTip(), expected.meaning);

    // A valid formula must also clear the explanation, or the last failure would stay in the
    // tooltip.
    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    QCOMPARE(window->LabelStatus->toolTip(), QString());
}

// Every failure a user can meet has its row in the help, under its code,
// and no two failures read alike.
void tst_MainWindow::everyCauseIsInTheHelp()
{
    using Cause = FormulaParser::ErrorCause;
    const QList<HelpErrorRow> rows = HelpErrorRows();
    QStringList meanings;
    for (const HelpErrorRow &row : rows)
        meanings << row.meaning;
    // A set drops repeats, so equal sizes mean that no two rows share a meaning.
    QCOMPARE(QSet<QString>(meanings.begin(), meanings.end()).size(), meanings.size());
    QSet<QString> said;
    // Walks the enumeration by number, which relies on its values running without gaps from none
    // to nestingTooDeep. A cause added outside these two ends would be missed by the loop, and the
    // counts below would not notice it.
    for (int value = int(Cause::none); value <= int(Cause::nestingTooDeep); ++value) {
        const QString meaning = ParseErrorMeaning(Cause(value));
        QVERIFY(!meaning.isEmpty());
        said << meaning;
        // No formula in the window ends with these: the check replaces the
        // first by 14, and the second needs a formula longer than it draws.
        if (Cause(value) == Cause::none || Cause(value) == Cause::argumentOpen ||
            Cause(value) == Cause::nestingTooDeep)
            continue;
        QVERIFY2(meanings.contains(meaning), qPrintable(meaning));
    }
    // Each value from 0 to nestingTooDeep must have added a text of its own; two causes with the
    // same words would make the set smaller.
    QCOMPARE(said.size(), int(Cause::nestingTooDeep) + 1);
    // The loop covers nestingTooDeep + 1 values and passes over three, which leaves nestingTooDeep
    // - 2. With equal counts and each of those causes found, the help has no row without a cause.
    QCOMPARE(rows.size(), int(Cause::nestingTooDeep) - 2);
}

// Positions count from 0 and include blanks and line breaks, although these do not matter to the
// formula, so the rows check the way back to the editor's own text. In "y = 2 x" the y is at 0,
// the = at 2, the number at 4 and the left-over x at 6.
void tst_MainWindow::errorPositionMarked_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("position"); // in the editor's text, blanks included

    QTest::newRow("left-over name after a number") << "y = 2 x" << 6;
    // Nothing follows the +, so the mark goes to the + itself, the last character there is.
    QTest::newRow("operand missing at the end: the last character") << "y = 2 +" << 6;
    QTest::newRow("empty call: the closing parenthesis") << " y = sin( )" << 10;
    QTest::newRow("name without = : its last letter") << "  yy  " << 3;
    QTest::newRow("upper-case name") << "x=t; Y = 1" << 5;
    QTest::newRow("nothing after = : the semicolon") << "y =\n ; x = 1" << 5;
    // The first line has 11 characters and its line break is at position 11, so the second y
    // stands at 12 and the last t at 12 + 11 = 23.
    QTest::newRow("in the second line of the second statement")
        << "x = cos(t);\ny = sin(t) t" << 23;
    QTest::newRow("parenthesis not closed, over lines") << "y = (1\n +\n 2" << 11;
}

// The editor underlines the character where the reader stopped, and a valid
// formula clears the mark.
void tst_MainWindow::errorPositionMarked()
{
    QFETCH(QString, formula);
    QFETCH(int, position);

    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(formula);
    QVERIFY(window->LabelStatus->text().startsWith(QStringLiteral("parser error")));
    // A position of 0 or more means that there is exactly one mark, so first() below has something
    // to return.
    QCOMPARE(MarkedPosition(*window), position);
    const QTextCharFormat mark = window->FormulaEdit->extraSelections().first().format;
    QVERIFY(mark.underlineStyle() != QTextCharFormat::NoUnderline);
    QCOMPARE(mark.background().color(), QColor(MainWindow::markBackground));
    // The mark is an extra selection, a matter of display only, and must leave the text itself
    // unchanged.
    QCOMPARE(window->FormulaEdit->toPlainText(), formula);

    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    QCOMPARE(MarkedPosition(*window), -1);
}

// The expected words are those of the tooltip: the Russian for "none" where a list is empty,
// otherwise the names joined by a comma and a blank. In x=1;y=k the k does not appear among the
// names read, since it is a parameter and none of the special variables.
void tst_MainWindow::wrongVariablesTooltip_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("read");

    QTest::newRow("empty editor") << ""
                                  << "ни одной"
                                  << "ни одной";
    QTest::newRow("no letter read") << "x=1;y=k"
                                    << "x, y"
                                    << "ни одной";
    QTest::newRow("reads what it assigns") << "y=y"
                                           << "y"
                                           << "y";
    QTest::newRow("two read") << "y=x+r"
                              << "y"
                              << "x, r";
    // a is read here, but two assigned names make a parametric curve, and that needs t.
    QTest::newRow("parametric without t") << "x=a;y=a"
                                          << "x, y"
                                          << "a";
}

void tst_MainWindow::wrongVariablesTooltip()
{
    QFETCH(QString, formula);
    QFETCH(QString, assigned);
    QFETCH(QString, read);

    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(formula);
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("wrong variables"));
    const QString tip = window->LabelStatus->toolTip();
    QVERIFY2(tip.contains(QStringLiteral("Вычисляются: %1; читаются: %2.").arg(assigned, read)),
             qPrintable(tip));
    QVERIFY(tip.contains(QStringLiteral("только t")));
    // The formula was read to its end and only the choice of variables is wrong, so there is no
    // single character to mark.
    QCOMPARE(MarkedPosition(*window), -1);
}

// y=x, 1000 samples, 1:1 on, x from -5 to 5, no parameters, x from -10 to 10
// and y from 7.5 at the top to -7.5 at the bottom.
static const char exampleHex[] =
    "00 00 00 06 00 79 00 3D 00 78 | 00 00 03 E8 | 01 | "
    "00 00 00 01 00 00 00 02 00 78 C0 14 00 00 00 00 00 00 | "
    "00 00 00 01 00 00 00 02 00 78 40 14 00 00 00 00 00 00 | 00 00 00 00 | "
    "C0 24 00 00 00 00 00 00 | C0 1E 00 00 00 00 00 00 | 40 24 00 00 00 00 00 00 | "
    "40 1E 00 00 00 00 00 00";

// Values the window holds, even zeros, and those of a state file stay.
void tst_MainWindow::heldValuesStay()
{
    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    // Zero is easily mistaken for a value that was not set. A new k would start at 1, so the 0
    // read back below shows that the held value was used.
    window->simpleControls.value("k")->spinbox->setValue(0);
    window->rangeControls.value("x")->spinbox_min->setValue(0);
    window->rangeControls.value("x")->spinbox_max->setValue(0);
    // This detour removes the range control of x and the next formula makes it again. Both ends
    // must come back as 0 and not as the extent of the view.
    window->FormulaEdit->setPlainText(QStringLiteral("y=k"));
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x+x"));
    QCOMPARE(window->simpleControls.value("k")->spinbox->value(), 0.0);
    QCOMPARE(window->rangeControls.value("x")->spinbox_min->value(), 0.0);
    QCOMPARE(window->rangeControls.value("x")->spinbox_max->value(), 0.0);

    // x from -5 to 5, and no parameter held.
    WriteFile(Path("held.state"), FromHex(exampleHex));
    const auto loaded = NewWindow();
    QVERIFY(loaded->LoadStateFile(Path("held.state")));
    // A range taken from the view would run from -10 to 10, so -5 and 5 can only come from the
    // file.
    QCOMPARE(loaded->rangeControls.value("x")->spinbox_min->value(), -5.0);
    QCOMPARE(loaded->rangeControls.value("x")->spinbox_max->value(), 5.0);
}

void tst_MainWindow::exampleBytes()
{
    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    window->rangeControls.value("x")->spinbox_min->setValue(-5);
    window->rangeControls.value("x")->spinbox_max->setValue(5);
    // A 400 x 300 plot area at 20 pixels per unit on both axes.
    FunctionVis &view = *window->VisWnd;
    // A point x is drawn at offsetX + scaleX * x and a point y at offsetY - scaleY * y. The edges
    // are then (0 - 200) / 20 = -10, (400 - 200) / 20 = 10, (150 - 0) / 20 = 7.5 and (150 - 300) /
    // 20 = -7.5. The window is not shown, so no layout replaces this plot area before the save.
    view.plotLeft = 0;
    view.plotRight = 400;
    view.plotTop = 0;
    view.plotBottom = 300;
    view.scaleX = view.scaleY = 20;
    view.offsetX = 200;
    view.offsetY = 150;

    QVERIFY(window->SaveStateFile(Path("example.state")));
    // Compared as hex with blanks between the bytes, so a failure prints something that can be
    // held against the listing.
    QCOMPARE(ReadFile(Path("example.state")).toHex(' '), FromHex(exampleHex).toHex(' '));
}

void tst_MainWindow::exampleBytesLoad()
{
    WriteFile(Path("example.state"), FromHex(exampleHex));
    const auto window = NewWindow();
    // The switch and the slider are moved away from the values in the file, so the load has to
    // change both.
    window->button_1x1->setChecked(false);
    window->horizontalSlider->setValue(10);
    window->LoadStateFile(Path("example.state"));

    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x"));
    QCOMPARE(window->horizontalSlider->value(), 1000);
    QVERIFY(window->button_1x1->isChecked());
    QCOMPARE(window->rangeControls.value("x")->spinbox_min->value(), -5.0);
    QCOMPARE(window->rangeControls.value("x")->spinbox_max->value(), 5.0);
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    // With 1:1 on, the horizontal range and the vertical centre.
    const WorldWindow view = VisibleWindow(*window->VisWnd);
    QVERIFY(Near(view.left, -10));
    QVERIFY(Near(view.right, 10));
    QVERIFY(Near(view.top + view.bottom, 0));
}

void tst_MainWindow::roundTripKeepsEarlierNames()
{
    const auto saved = NewWindow();
    // The first formula only serves to fill the tables with k and x; the second one uses neither.
    // The file must carry all names and not just those in use.
    saved->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    saved->simpleControls.value("k")->spinbox->setValue(2);
    saved->rangeControls.value("x")->spinbox_min->setValue(-3);
    saved->rangeControls.value("x")->spinbox_max->setValue(4);
    saved->FormulaEdit->setPlainText(QStringLiteral("r=sin(n*a)"));
    saved->simpleControls.value("n")->spinbox->setValue(5);
    saved->rangeControls.value("a")->spinbox_max->setValue(6.2832);
    saved->horizontalSlider->setValue(2500);
    saved->VisWnd->SetViewRange(-3, -2, 5, 6);
    QVERIFY(saved->SaveStateFile(Path("round.state")));

    const auto loaded = NewWindow();
    // Off here but on in the saving window, so a load that touched the grid would show in the
    // check below.
    loaded->button_grid->setChecked(false);
    loaded->LoadStateFile(Path("round.state"));
    QCOMPARE(loaded->FormulaEdit->toPlainText(), QStringLiteral("r=sin(n*a)"));
    QCOMPARE(loaded->LabelStatus->text(), QStringLiteral("correct"));
    QCOMPARE(loaded->horizontalSlider->value(), 2500);
    QCOMPARE(loaded->VisWnd->resolution, 2500);
    QVERIFY(loaded->button_1x1->isChecked());
    QCOMPARE(loaded->simpleControls.value("n")->spinbox->value(), 5.0);
    QCOMPARE(loaded->rangeControls.value("a")->spinbox_max->value(), 6.2832);
    QCOMPARE(loaded->VisWnd->scaleX, saved->VisWnd->scaleX);
    QVERIFY(Near(loaded->VisWnd->offsetX, saved->VisWnd->offsetX));
    QVERIFY(Near(loaded->VisWnd->offsetY, saved->VisWnd->offsetY));
    QVERIFY(!loaded->button_grid->isChecked()); // not part of the file

    // Whole tables are compared, so a lost name fails just as a wrong value or a name too many
    // does.
    QCOMPARE(loaded->VisWnd->parameterValues, saved->VisWnd->parameterValues);
    QCOMPARE(loaded->VisWnd->rangeMin, saved->VisWnd->rangeMin);
    QCOMPARE(loaded->VisWnd->rangeMax, saved->VisWnd->rangeMax);
    // The loading window has not seen this formula before, so the values of its controls can only
    // come from the names that the file brought along.
    loaded->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    QCOMPARE(loaded->simpleControls.value("k")->spinbox->value(), 2.0);
    QCOMPARE(loaded->rangeControls.value("x")->spinbox_min->value(), -3.0);
    QCOMPARE(loaded->rangeControls.value("x")->spinbox_max->value(), 4.0);
}

// Files from elsewhere may list a table's entries in any order.
// Whatever the names (null, long, beyond the basic plane) and values, a
// table's bytes are the stream's own encoding of its entries, largest first.
void tst_MainWindow::tablesWrittenAsTheStreamWritesThem()
{
    const auto window = NewWindow();
    FunctionVis &view = *window->VisWnd;
    // The table is filled by hand. With an empty formula there are no controls that could write
    // values of their own into it before the save.
    view.parameterValues.clear();
    view.parameterValues.insert(QString(), 1.5);
    // Negative zero equals zero as a number, and NaN equals nothing, not even itself. Only the
    // comparison of bytes below can tell that both were written as they are.
    view.parameterValues.insert(QStringLiteral("k"), -0.0);
    // 70000 letters take 140000 bytes, more than a 16-bit length could hold. The next name begins
    // with a character that takes two UTF-16 units.
    view.parameterValues.insert(QString(70000, QChar(0x0436)), 2.25);
    view.parameterValues.insert(QStringLiteral("\U0001F600x"),
                                std::numeric_limits<double>::infinity());
    view.parameterValues.insert(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
    QVERIFY(window->SaveStateFile(Path("names.state")));

    QByteArray expected;
    QDataStream stream(&expected, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << window->Formula() << qint32(window->horizontalSlider->value())
           << window->button_1x1->isChecked();
    // The order of the tables in the file: minima, maxima, parameters.
    for (const ValueTable *table : {&view.rangeMin, &view.rangeMax, &view.parameterValues}) {
        stream << quint32(table->size());
        // Walks backwards from the end and steps before each read, because cend() itself holds no
        // entry. In an empty table begin and end are equal, and the loop does not run.
        for (auto it = table->cend(); it != table->cbegin();) {
            --it;
            stream << it.key() << it.value();
        }
    }
    // The four doubles of the view follow in the file; cutting it to the expected length leaves
    // them out of the comparison.
    QCOMPARE(ReadFile(Path("names.state")).left(expected.size()).toHex(), expected.toHex());
}

void tst_MainWindow::tablesReadInAnyOrder()
{
    StateBytes bytes;
    bytes.Header("y=k*x+b", 100, false);
    QByteArray tables;
    QDataStream stream(&tables, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << quint32(1) << QStringLiteral("x") << -2.0;                              // minima
    stream << quint32(1) << QStringLiteral("x") << 2.0;                               // maxima
    // The program writes the largest name first, so it would put k before b; this table has them
    // the other way round.
    stream << quint32(2) << QStringLiteral("b") << 1.0 << QStringLiteral("k") << 3.0; // ascending
    // Raw() puts the three finished tables behind the header, since the table method of StateBytes
    // writes only empty ones.
    WriteFile(Path("ascending.state"), bytes.Raw(tables).View(-1, -1, 1, 1).Bytes());

    const auto window = NewWindow();
    window->LoadStateFile(Path("ascending.state"));
    QCOMPARE(window->simpleControls.value("b")->spinbox->value(), 1.0);
    QCOMPARE(window->simpleControls.value("k")->spinbox->value(), 3.0);
    QCOMPARE(window->rangeControls.value("x")->spinbox_min->value(), -2.0);
    QCOMPARE(window->rangeControls.value("x")->spinbox_max->value(), 2.0);
}

void tst_MainWindow::saveReplacesWholeFile()
{
    // 4096 bytes are far more than the new state takes, so writing over the start of the old file
    // without cutting it would leave a tail of z behind.
    WriteFile(Path("over.state"), QByteArray(4096, 'z'));
    const auto window = NewWindow();
    QVERIFY(window->SaveStateFile(Path("over.state")));
    // The sum below comes to 4 + 4 + 1 + 12 + 32 = 53 bytes. An empty formula still takes the four
    // bytes of its length.
    const QByteArray bytes = ReadFile(Path("over.state"));
    // Empty formula, three empty tables, four doubles: no old byte left.
    QCOMPARE(bytes.size(), 4 + 4 + 1 + 3 * 4 + 4 * 8);
    QVERIFY(!bytes.contains('z'));
}

// A cancelled dialog hands over an empty name; neither it nor a name that
// cannot be written may touch an existing file, and a load of something that
// is no state file (missing, a directory, an endless device) changes nothing.
void tst_MainWindow::failedSaveOrLoadChangesNothing()
{
    WriteFile(Path("keep.state"), "old content");
    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    QVERIFY(!window->SaveStateFile(QString()));
    // The directory does not exist, so no file can be made there, whatever rights the user has.
    QVERIFY(!window->SaveStateFile(Path("no-such-dir/keep.state")));
    QCOMPARE(ReadFile(Path("keep.state")), QByteArray("old content"));
    // The listing must show the one old file and nothing else, so a failed save may not leave a
    // half-written file beside it.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"keep.state"});

    const double scale = window->VisWnd->scaleX;
    QVERIFY(!window->LoadStateFile(QString()));
    QVERIFY(!window->LoadStateFile(Path("missing.state")));
    QVERIFY(!window->LoadStateFile(dir->path()));
    // This device delivers bytes without end, so a load that tried to read all of it would not
    // return.
    QVERIFY(!window->LoadStateFile(QStringLiteral("/dev/urandom")));
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x"));
    QCOMPARE(window->VisWnd->scaleX, scale);
}

void tst_MainWindow::truncatedAfterEqualScales()
{
    // The header alone is 4 + 10 + 4 + 1 = 19 bytes, so the file ends exactly where the first
    // table would begin. Such a file is loaded, with the fields after the cut taken as empty or
    // zero, while damagedFilesKeepTheWork expects a file cut inside a field to be refused.
    WriteFile(Path("cut.state"), StateBytes().Header("y=k*x", 300, true).Bytes());
    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    // The old state differs from what the load has to lead to: k = 2 must fall back to 1, and the
    // switch turned off here must come on again.
    window->simpleControls.value("k")->spinbox->setValue(2);
    window->button_1x1->setChecked(false);
    const double scaleX = window->VisWnd->scaleX;
    const double offsetY = window->VisWnd->offsetY;

    window->LoadStateFile(Path("cut.state"));
    QCOMPARE(window->horizontalSlider->value(), 300);
    QVERIFY(window->button_1x1->isChecked());
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    // The tables were emptied, so k starts over as a new name.
    QCOMPARE(window->simpleControls.value("k")->spinbox->value(), 1.0);
    QCOMPARE(window->VisWnd->parameterValues.keys(), QStringList{"k"});
    // Four zeros make no window; the view stays where it was.
    QVERIFY(Near(window->VisWnd->scaleX, scaleX));
    QVERIFY(Near(window->VisWnd->offsetY, offsetY));
}

void tst_MainWindow::sampleCountClamped_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");

    QTest::newRow("above the maximum") << 20000 << 10000;
    QTest::newRow("negative") << -5 << 0;
    QTest::newRow("in range") << 1234 << 1234;
}

void tst_MainWindow::sampleCountClamped()
{
    QFETCH(int, stored);
    QFETCH(int, shown);

    // Any 32-bit number can stand in the file, but slider, view and label have to agree on the
    // clamped one: 20000 becomes 10000 and -5 becomes 0.
    WriteFile(Path("count.state"),
              StateBytes().Header("y=x", stored, true).EmptyTables().View(-1, 1, 1, -1).Bytes());
    const auto window = NewWindow();
    window->LoadStateFile(Path("count.state"));
    QCOMPARE(window->horizontalSlider->value(), shown);
    QCOMPARE(window->VisWnd->resolution, shown);
    QCOMPARE(window->label->text(), QString::number(shown));
}

void tst_MainWindow::unusableWindowKeepsView_data()
{
    QTest::addColumn<bool>("equalScales");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("bottom");

    QTest::newRow("no width") << false << 3.0 << -1.0 << 3.0 << 1.0;
    QTest::newRow("no height") << false << -1.0 << 2.0 << 1.0 << 2.0;
    // With 1:1 on, the scale follows from the width of the stored window, and that is zero here;
    // the usable height does not help.
    QTest::newRow("no width with 1:1") << true << 3.0 << -1.0 << 3.0 << 1.0;
    QTest::newRow("not a number") << true << notANumber << -1.0 << 1.0 << 1.0;
    QTest::newRow("infinite edge") << false << -1.0 << -infinity << 1.0 << 1.0;
    QTest::newRow("infinite width") << true << -infinity << -1.0 << infinity << 1.0;
    // Fewer than sixteen distinct doubles across.
    QTest::newRow("eight doubles wide")
        << false << 1.0 << -1.0 << 1 + 7 * 2.220446049250313e-16 << 1.0;
    // Doubles near 1e15 are 0.125 apart, so 0.875 makes seven steps and eight distinct values. The
    // row before does the same across, with steps of about 2.2e-16 just above 1.
    QTest::newRow("eight doubles high at 1e15") << false << -1.0 << 1e15 << 1.0 << 1e15 + 0.875;
}

void tst_MainWindow::unusableWindowKeepsView()
{
    QFETCH(bool, equalScales);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, right);
    QFETCH(double, bottom);

    WriteFile(Path("window.state"), StateBytes()
                                        .Header("y=x", 1000, equalScales)
                                        .EmptyTables()
                                        .View(left, top, right, bottom)
                                        .Bytes());
    const auto window = NewWindow();
    // Set beforehand as in the file, so that the load does not change the scales merely by
    // switching 1:1.
    window->button_1x1->setChecked(equalScales);
    // A view other than the default one, so that falling back to the default would fail as well.
    window->VisWnd->SetViewRange(-4, -3, 4, 3);
    const FunctionVis &view = *window->VisWnd;
    const double scales[] = {view.scaleX, view.scaleY, view.offsetX, view.offsetY};

    window->LoadStateFile(Path("window.state"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    // Compared exactly, not nearly: the four numbers must be left alone, not worked out again from
    // an equivalent window.
    QCOMPARE(view.scaleX, scales[0]);
    QCOMPARE(view.scaleY, scales[1]);
    QCOMPARE(view.offsetX, scales[2]);
    QCOMPARE(view.offsetY, scales[3]);
}

// Lengths and counts that claim far more than the file holds come first, then windows at the edge
// of what doubles can express, then noise. The window has to go on working after each of them, so
// the rows do not say whether a file is loaded or refused.
void tst_MainWindow::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The count claims 4294967280 bytes and four follow. Reserving memory by the count would ask
    // for nearly 4 GiB.
    QTest::newRow("formula claims 4 GiB") << FromHex("FF FF FF F0 00 79 00 3D");
    // Text is stored in units of two bytes, so three bytes cannot make up a string.
    QTest::newRow("formula with an odd byte count") << FromHex("00 00 00 03 00 79 00");
    QTest::newRow("table count 0xFFFFFFFF")
        << StateBytes().Header("y=x", 10, true).Raw(FromHex("FF FF FF FF")).Bytes();
    QTest::newRow("table count 0xFFFFFFFF with one entry")
        << StateBytes()
               .Header("y=x", 10, true)
               .Raw(FromHex("FF FF FF FF 00 00 00 02 00 78 3F F0 00 00 00 00 00 00"))
               .Bytes();
    // 0x7FFFFFFE is an even number of bytes, so only the size of the file gives it away.
    QTest::newRow("entry name claims 2 GiB")
        << StateBytes().Header("y=x", 10, true).Raw(FromHex("00 00 00 01 7F FF FF FE 00")).Bytes();
    // A plot some hundred pixels wide over 1e-300 units needs a scale around 1e302, which is still
    // finite but near the upper end of what a double can hold.
    QTest::newRow("tiny window") << StateBytes()
                                        .Header("y=x", 10000, false)
                                        .EmptyTables()
                                        .View(0, 0, 1e-300, 1e-300)
                                        .Bytes();
    QTest::newRow("huge window") << StateBytes()
                                        .Header("y=x", 10000, false)
                                        .EmptyTables()
                                        .View(-1e300, -1e300, 1e300, 1e300)
                                        .Bytes();
    // The width of 1e290 is far above the spacing of doubles at 1e300, which is about 1e284, so
    // the edges are distinct. The offset, however, comes to something like 1e12 pixels.
    QTest::newRow("far away window") << StateBytes()
                                            .Header("y=x", 100, true)
                                            .EmptyTables()
                                            .View(1e300, 0, 1e300 + 1e290, 1)
                                            .Bytes();

    // The fixed seed gives the same noise in each run, so a failing row can be repeated.
    QRandomGenerator random(20261221);
    for (int size : {1, 5, 9, 13, 40, 64, 200, 1000, 5000}) {
        QByteArray noise(size, Qt::Uninitialized);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        QTest::newRow(qPrintable(QStringLiteral("%1 random bytes").arg(size))) << noise;
        // The same noise behind a valid formula, so it reaches the tables.
        QTest::newRow(qPrintable(QStringLiteral("valid start, %1 random bytes").arg(size)))
            << StateBytes().Header("r=k*a", 100, true).Raw(noise).Bytes();
    }
}

void tst_MainWindow::hostileFiles()
{
    QFETCH(QByteArray, bytes);

    WriteFile(Path("hostile.state"), bytes);
    const auto window = NewWindow();
    // Some rows load and others are refused, so the result is not looked at; the checks below must
    // hold either way.
    window->LoadStateFile(Path("hostile.state"));
    // Showing the window makes the view paint with whatever the load left behind.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QVERIFY(IsUsableView(*window->VisWnd));
    // Typing a formula and going back to the default view must still work after the load, and the
    // final grab() has to give a picture.
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    window->VisWnd->s_def();
    QVERIFY(IsUsableView(*window->VisWnd));
    QVERIFY(!window->VisWnd->grab().isNull());
}

void tst_MainWindow::startupStateLoaded()
{
    // Written under its bare name and before the window is made: it is looked for in the current
    // directory during start-up.
    WriteFile(QStringLiteral("startup.state"), FromHex(exampleHex));
    const auto window = NewWindow();
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QCOMPARE(window->rangeControls.value("x")->spinbox_min->value(), -5.0);
}

void tst_MainWindow::longFormulaRoundTrip_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("5000 characters") << 5000;
    QTest::newRow("200 000 characters") << 200000;
}

// A formula past the tracing limit is saved and loaded whole, and a second
// save gives the same bytes.
void tst_MainWindow::longFormulaRoundTrip()
{
    QFETCH(int, length);

    QString formula = QStringLiteral("y=k*x");
    while (formula.size() < length)
        formula += QStringLiteral("+k*x");
    // The formula is cut to the exact length: 5 + 4 * 1249 = 5001 characters lose their last x and
    // end in k*. The status is still the one about the length and not parser error 7, so the
    // length takes precedence over the missing operand.
    formula.truncate(length);
    const auto saved = NewWindow();
    saved->FormulaEdit->setPlainText(formula);
    QCOMPARE(saved->LabelStatus->text(), QStringLiteral("too long to draw"));
    QVERIFY(saved->SaveStateFile(Path("first.state")));
    const QByteArray first = ReadFile(Path("first.state"));
    // For 5000 characters this is 4 + 10000 + 4 + 1 + 12 + 32 = 10053 bytes. The three tables are
    // empty, because a formula too long to draw gets no controls.
    QCOMPARE(first.size(), 4 + 2 * length + 4 + 1 + 3 * 4 + 4 * 8);

    const auto loaded = NewWindow();
    QVERIFY(loaded->LoadStateFile(Path("first.state")));
    QCOMPARE(loaded->Formula(), formula);
    // Past this length the editor holds only a beginning, which is why the text is asked from
    // Formula() and not from FormulaEdit.
    QCOMPARE(loaded->IsFormulaPreviewed(), length > FormulaPreview::maxEditedLength);
    QCOMPARE(loaded->LabelStatus->text(), QStringLiteral("too long to draw"));
    QVERIFY(loaded->SaveStateFile(Path("second.state")));
    QCOMPARE(ReadFile(Path("second.state")), first);
}

// A state file past the size limit of the file system (here a limit on the
// size of any file the process writes) fails the save cleanly: the old file
// stays byte for byte, no temporary file is left and the window goes on.
// The limit is set in a child process, so it binds nothing else.
void tst_MainWindow::saveOnFullDiskKeepsOldFile()
{
    const QByteArray old = FromHex(exampleHex);
    WriteFile(Path("keep.state"), old);
    const auto window = NewWindow();
    // The blanks do not change the meaning of the formula but bring the state to more than 8000
    // bytes, well past the limit of 1024.
    window->FormulaEdit->setPlainText(QStringLiteral("y=x") + QString(4000, u' '));
    constexpr rlim_t limit = 1024;

    // The child gets a copy of the process with the window in it and shares the temporary
    // directory on disk. It reports by exit code alone, since a QVERIFY that failed there would
    // not be seen by the parent.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // By default this signal ends a process whose write passes the limit. When it is ignored,
        // the write fails with an error instead, and the save can report that.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit fileSize{};
        getrlimit(RLIMIT_FSIZE, &fileSize);
        // Only the soft limit is lowered; the hard limit is passed back as getrlimit gave it.
        fileSize.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            _exit(10);
        QString reason;
        // The exit codes name the step that went wrong: 1 the save succeeded, 2 it gave no reason,
        // 3 the next edit was not accepted, 4 a small save failed. Code 10 above means that no
        // limit could be set, and the parent then skips the test.
        if (window->SaveStateFile(Path("keep.state"), &reason))
            _exit(1);
        if (reason.isEmpty())
            _exit(2);
        window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
        if (window->LabelStatus->text() != QLatin1String("correct"))
            _exit(3);
        // This state takes far less than 1024 bytes, so saving has to work again right after the
        // save that failed.
        if (!window->SaveStateFile(Path("after.state")))
            _exit(4);
        // _exit ends the child without destructors or exit handlers. An ordinary return would
        // delete the directory that the parent still needs, and both processes would go on to run
        // the remaining tests.
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // Rules out a child that was ended by a signal, for which the exit status would mean nothing.
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 10)
        QSKIP("no file size limit can be set here");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ReadFile(Path("keep.state")), old);
    // Hidden files are listed too, since a temporary file left behind may have a name that starts
    // with a dot.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"after.state", "keep.state"}));
    QVERIFY(window->LoadStateFile(Path("after.state")));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
}

// A failed save or load of a file the user chose tells the file and the
// reason; a cancelled dialog (no name) and a good file tell nothing.
void tst_MainWindow::failedChosenFilesAreReported()
{
    const auto window = NewWindow();
    QStringList shown;
    // Takes the messages in as title and text joined by a bar, so the test can count and read them
    // and nothing waits for a click.
    window->showProblem = [&shown](const QString &title, const QString &text) {
        shown << title + QLatin1Char('|') + text;
    };
    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));

    window->SaveChosenFile(QString());
    window->LoadChosenFile(QString());
    window->SaveChosenFile(Path("good.state"));
    window->LoadChosenFile(Path("good.state"));
    QCOMPARE(shown, QStringList());

    const QString unwritable = Path("no-such-dir/x.state");
    QString reason;
    // A direct call gets the reason first; the same failure through SaveChosenFile must then carry
    // these words in its message.
    QVERIFY(!window->SaveStateFile(unwritable, &reason));
    QVERIFY(!reason.isEmpty());
    window->SaveChosenFile(unwritable);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].startsWith(QStringLiteral("Сохранение состояния|")));
    QVERIFY(shown[0].contains(QStringLiteral("«%1»").arg(unwritable)));
    QVERIFY(shown[0].contains(reason));
    QVERIFY(!QFile::exists(unwritable));

    const QString missing = Path("missing.state");
    QVERIFY(!window->LoadStateFile(missing, &reason));
    window->LoadChosenFile(missing);
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[1].startsWith(QStringLiteral("Загрузка состояния|")));
    QVERIFY(shown[1].contains(QStringLiteral("«%1»").arg(missing)));
    QVERIFY(shown[1].contains(reason));
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x"));

    window->LoadChosenFile(dir->path());
    QCOMPARE(shown.size(), 3);
}

void tst_MainWindow::badStartFileKeepsTheStartUp_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("larger than the limit") << "large";
    QTest::newRow("a pipe with no writer") << "pipe";
    QTest::newRow("garbage") << "garbage";
}

// A file named on the command line that cannot be loaded says why, once
// the window is up, and the window keeps what it started with.
void tst_MainWindow::badStartFileKeepsTheStartUp()
{
    QFETCH(QString, kind);

    WriteFile(Path("startup.state"), FromHex(exampleHex));
    QString file = Path("bad.state");
    // The kind "missing" matches none of the branches, so no file is made for it. The large file
    // is a single byte over the limit.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("bad.state")));
    else if (kind == QLatin1String("large"))
        WriteFile(file, QByteArray(MainWindow::maxStateFileSize + 1, '\0'));
    else if (kind == QLatin1String("pipe"))
        QVERIFY(MakeSpecialFile(file, SpecialFile::Pipe));
    else if (kind == QLatin1String("garbage"))
        WriteFile(file, QByteArray("\xff\xfe garbage, not a state \x01\x02\x03"));
    // Should the load wait for a writer, this one comes and ends the wait.
    const PipeWatchdog watchdog(file);
    const auto window = NewWindow();
    QStringList shown;
    window->showProblem = [&shown](const QString &title, const QString &text) {
        shown << title + QLatin1Char('|') + text;
    };
    const double scaleX = window->VisWnd->scaleX;

    window->OpenAfterStart(file);
    // OpenAfterStart returns before the file is touched. The load happens once the event loop
    // runs, which QTRY_COMPARE sees to while it waits, so showProblem can still be set after the
    // window is made.
    QVERIFY(shown.isEmpty());
    QTRY_COMPARE(shown.size(), 1);
    QVERIFY2(!watchdog.Fired(), "the load waited for a writer");
    QVERIFY(shown[0].startsWith(QStringLiteral("Загрузка состояния|")));
    QVERIFY(shown[0].contains(QStringLiteral("«%1»").arg(file)));
    // These values come from startup.state, which was loaded while the window was being built, and
    // the failed load must not disturb them.
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QCOMPARE(window->rangeControls.value("x")->spinbox_min->value(), -5.0);
    QCOMPARE(window->VisWnd->scaleX, scaleX);
}

void tst_MainWindow::startFileLoadsAfterStartUp()
{
    WriteFile(Path("startup.state"), FromHex(exampleHex));
    const auto saver = NewWindow();
    saver->FormulaEdit->setPlainText(QStringLiteral("r=k*sin(3*a)"));
    QVERIFY(saver->SaveStateFile(Path("rose.state")));

    const auto window = NewWindow();
    QStringList shown;
    window->showProblem = [&shown](const QString &, const QString &text) { shown << text; };
    window->OpenAfterStart(Path("rose.state"));
    // Still the formula of the start-up file: the named one comes in later, from the event loop,
    // and then replaces it without a message.
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x"));
    QTRY_COMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("r=k*sin(3*a)"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QCOMPARE(shown, QStringList());
}

void tst_MainWindow::droppedStateFile_data()
{
    QTest::addColumn<QString>("target"); // "window" or "editor"
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<bool>("loads");

    const QString good = QStringLiteral("drop.state");
    QTest::newRow("one state file on the window") << "window" << QStringList{good} << true;
    QTest::newRow("one state file on the editor") << "editor" << QStringList{good} << true;
    QTest::newRow("upper-case suffix") << "window" << QStringList{"DROP.STATE"} << true;
    QTest::newRow("two state files") << "window" << QStringList{good, good} << false;
    QTest::newRow("two state files on the editor") << "editor" << QStringList{good, good} << false;
    QTest::newRow("a web address")
        << "window" << QStringList{"https://example.org/a.state"} << false;
    QTest::newRow("another kind of file") << "window" << QStringList{"drop.txt"} << false;
    QTest::newRow("no file at all") << "window" << QStringList{} << false;
}

// One dropped state file loads as if chosen; anything else is refused.
void tst_MainWindow::droppedStateFile()
{
    QFETCH(QString, target);
    QFETCH(QStringList, urls);
    QFETCH(bool, loads);

    const auto saver = NewWindow();
    saver->FormulaEdit->setPlainText(QStringLiteral("y=sin(x)"));
    // All three files hold the same valid state, so drop.txt can be refused only because of its
    // name.
    for (const char *name : {"drop.state", "DROP.STATE", "drop.txt"})
        QVERIFY(saver->SaveStateFile(Path(name)));

    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    // Drag and drop events over a text editor arrive at its viewport, so that is where they have
    // to be sent.
    QWidget *receiver =
        target == QLatin1String("editor") ? window->FormulaEdit->viewport() : window.get();
    QMimeData data;
    QList<QUrl> list;
    // A name with a colon is taken as a full address, any other as a file in the test's directory.
    for (const QString &url : urls)
        list << (url.contains(QLatin1Char(':')) ? QUrl(url)
                                                : QUrl::fromLocalFile(Path(qPrintable(url))));
    data.setUrls(list);
    // The row without addresses carries plain text instead, which must not become the formula when
    // it is dropped on the window.
    if (urls.isEmpty())
        data.setText(QStringLiteral("y=2"));

    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an accepted event can only be the work of the receiver.
    enter.setAccepted(false);
    QApplication::sendEvent(receiver, &enter);
    QCOMPARE(enter.isAccepted(), loads);
    // The drop is sent even when the enter event was refused, which does not happen in a real
    // drag; the formula must stay as it was in that case too.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(receiver, &drop);
    QCOMPARE(window->FormulaEdit->toPlainText(),
             loads ? QStringLiteral("y=sin(x)") : QStringLiteral("y=x"));
}

// A formula too large for the editor is held whole and shown as a read-only
// beginning with a note; the user may still edit all of it, and any other
// formula that comes ends the preview.
void tst_MainWindow::largeFormulaPreviewed()
{
    // With 3 characters more than maxEditedLength this is too large for the editor, but the added
    // ones are all line breaks, so the formula itself is just y=x.
    const QString formula = QStringLiteral("y=x") + QString(FormulaPreview::maxEditedLength, u'\n');
    WriteFile(Path("large.state"),
              StateBytes().Header(formula, 300, true).EmptyTables().View(-1, 1, 1, -1).Bytes());
    const auto window = NewWindow();
    auto *bar = window->findChild<QWidget *>("formulaPreviewBar");
    auto *editInFull = window->findChild<QPushButton *>("pushButton_editInFull");
    QVERIFY(bar && editInFull);

    QVERIFY(window->LoadStateFile(Path("large.state")));
    QVERIFY(window->IsFormulaPreviewed());
    QCOMPARE(window->Formula(), formula);
    // The editor holds only a beginning at this point, yet the save below has to write the whole
    // formula.
    QCOMPARE(window->FormulaEdit->toPlainText(), formula.left(FormulaPreview::previewLength));
    QVERIFY(window->FormulaEdit->isReadOnly());
    QVERIFY(!bar->isHidden());
    // The whole formula is checked: blanks aside, it is a graph.
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QVERIFY(window->SaveStateFile(Path("saved.state")));
    // The first 4 + 2 * size bytes are the length and the text of the formula. What follows is
    // left out, since the view saved is the one of this window and may differ from the file that
    // was loaded.
    QVERIFY(ReadFile(Path("saved.state"))
                .startsWith(ReadFile(Path("large.state")).left(4 + 2 * formula.size())));

    // From the click on the editor itself holds the text, so the preview, its bar and the write
    // protection have to end together.
    editInFull->click();
    QVERIFY(!window->IsFormulaPreviewed());
    QCOMPARE(window->FormulaEdit->toPlainText(), formula);
    QVERIFY(!window->FormulaEdit->isReadOnly());
    QVERIFY(bar->isHidden());

    QVERIFY(window->LoadStateFile(Path("large.state")));
    QVERIFY(window->IsFormulaPreviewed());
    // Text set while the preview is on has to replace the held formula as well; otherwise
    // Formula(), and with it a save, would go on giving the large one.
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    QVERIFY(!window->IsFormulaPreviewed());
    QCOMPARE(window->Formula(), QStringLiteral("y=k*x"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QVERIFY(bar->isHidden());
}

void tst_MainWindow::nonRegularFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe with no writer") << "pipe";
    QTest::newRow("a socket") << "socket";
    QTest::newRow("a device, loaded only") << "device";
}

// A pipe, socket or device is refused at once, with a message: a load
// neither waits for a writer nor reads without end, and a save does not put
// a regular file in its place.
void tst_MainWindow::nonRegularFilesRefused()
{
    QFETCH(QString, kind);
    QString name = QStringLiteral("/dev/zero");
    // The device is there already; a pipe or a socket has to be made in the test's directory
    // first.
    if (kind != "device") {
        name = Path("special.state");
        QVERIFY(MakeSpecialFile(name, kind == "pipe" ? SpecialFile::Pipe : SpecialFile::Socket));
    }
    const auto window = NewWindow();
    QStringList shown;
    window->showProblem = [&shown](const QString &title, const QString &text) {
        shown << title + QLatin1Char('|') + text;
    };
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));

    {
        // The braces end the watchdog before the save is tried, since it stands guard over the
        // load alone.
        const PipeWatchdog watchdog(name);
        window->LoadChosenFile(name);
        QVERIFY2(!watchdog.Fired(), "the load waited for a writer");
    }
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].startsWith(QStringLiteral("Загрузка состояния|")));
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=k*x"));
    // No save is tried on the device, as it belongs to the system and not to the test.
    if (kind == "device")
        return;

    QString reason;
    QVERIFY(!window->SaveStateFile(name, &reason));
    QVERIFY(!reason.isEmpty());
    window->SaveChosenFile(name);
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[1].startsWith(QStringLiteral("Сохранение состояния|")));
    // The name must still stand for the pipe or the socket. A save that moved a finished temporary
    // file over it would have put a regular file there.
    QVERIFY(IsSpecialFile(name, kind == "pipe" ? SpecialFile::Pipe : SpecialFile::Socket));
}

// Pipes as the start-up files neither hold up the start nor say a word.
void tst_MainWindow::startupSkipsPipes()
{
    // Opening a pipe for reading normally waits until someone opens it for writing. The watchdogs
    // must exist before the window is made, because the wait would happen inside its constructor
    // and nothing after it would run.
    QVERIFY(MakeSpecialFile(QStringLiteral("startup.state"), SpecialFile::Pipe));
    QVERIFY(MakeSpecialFile(QStringLiteral("help.htm"), SpecialFile::Pipe));
    const PipeWatchdog stateWatchdog(QStringLiteral("startup.state"));
    const PipeWatchdog helpWatchdog(QStringLiteral("help.htm"));
    const auto window = NewWindow();
    QVERIFY2(!stateWatchdog.Fired(), "the start waited for a writer of startup.state");
    QVERIFY2(!helpWatchdog.Fired(), "the start waited for a writer of help.htm");
    QCOMPARE(window->FormulaEdit->toPlainText(), QString());
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("wrong variables"));
    QVERIFY(window->textBrowser_help->toPlainText().isEmpty());
}

// Each row holds the same word in some encoding, so one expected text serves them all.
void tst_MainWindow::helpCharsets_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray body = "<p>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</p>";
    QTest::newRow("utf-8 declared")
        << "<html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
    QTest::newRow("utf-8 with byte-order mark")
        << "\xEF\xBB\xBF<html><body>" + body + "</body></html>";
    QTest::newRow("windows-1251 declared")
        << QByteArray("<html><head><meta http-equiv=\"Content-Type\" "
                      "content=\"text/html; charset=windows-1251\"></head>"
                      "<body><p>\xCF\xF0\xE8\xE2\xE5\xF2</p></body></html>");
    QTest::newRow("koi8-r declared")
        << QByteArray("<html><head><meta charset=\"koi8-r\"></head>"
                      "<body><p>\xF0\xD2\xC9\xD7\xC5\xD4</p></body></html>");
    // The encoder puts the byte-order mark in front. It is the only hint at the encoding in that
    // row, as the page itself declares none.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("utf-16 with byte-order mark and CRLF line ends")
        << QByteArray(utf16(QStringLiteral("<html>\r\n<body><p>Привет</p></body>\r\n</html>")));
    QTest::newRow("unknown charset read as utf-8")
        << "<html><head><meta charset=\"x-no-such-charset\"></head><body>" + body +
               "</body></html>";
}

void tst_MainWindow::helpCharsets()
{
    QFETCH(QByteArray, file);

    WriteFile(QStringLiteral("help.htm"), file);
    const auto window = NewWindow();
    // trimmed() drops any blank space the document puts around the paragraph.
    QCOMPARE(window->textBrowser_help->toPlainText().trimmed(), QStringLiteral("Привет"));
}

// The help that ships with the program: Russian, and every built-in function
// is explained.
void tst_MainWindow::helpDocument()
{
    const QString source = QFINDTESTDATA("../help.htm");
    QVERIFY(!source.isEmpty());
    QVERIFY(QFile::copy(source, QStringLiteral("help.htm")));
    const auto window = NewWindow();
    const QString text = window->textBrowser_help->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Рисовалка функций")));
    QVERIFY(text.contains(QStringLiteral("startup.state")));
    // The opening parenthesis belongs to the searched text, so a bare mention of the name in a
    // sentence does not count.
    for (const char *function :
         {"round", "abs", "acos",   "asin", "atan", "ceil", "cos",  "cosh", "exp",  "floor",
          "lg",    "ln",  "random", "sin",  "sinh", "sqr",  "sqrt", "tan",  "tanh", "frac",
          "fmod",  "log", "max",    "min",  "pow",  "powi", "more", "less"})
        QVERIFY2(text.contains(QLatin1String(function) + QLatin1Char('(')), function);
    // The form of atan with two arguments needs a check of its own, since the list above is
    // already satisfied by the form with one.
    QVERIFY(text.contains(QStringLiteral("atan(a,b)")));
}

// The help and the README tell with examples which code a failure shows:
// its own only at the end of the statement. Each example shows its code.
void tst_MainWindow::errorRuleExamples()
{
    struct Document
    {
        const char *file;
        // Examples are looked for only between this text and paragraphEnd, so formulas elsewhere
        // in the document do not count.
        QString paragraphStart;
        QString paragraphEnd;
        // Group 1 is the formula and group 2 the code that the text says it gives.
        QRegularExpression example;
    };
    // The patterns allow any white space between formula, verb and code, so a sentence may be
    // wrapped at these places. The README marks its formulas with backquotes, the two help pages
    // with code tags.
    const Document documents[] = {
        {"../help.htm", QStringLiteral("<p>Коды ошибок."), QStringLiteral("</p>"),
         QRegularExpression(QStringLiteral("<code>([^<]*)</code>\\s+даёт\\s+(\\d+)"))},
        {"../help_en.htm", QStringLiteral("<p>Error codes."), QStringLiteral("</p>"),
         QRegularExpression(QStringLiteral("<code>([^<]*)</code>\\s+gives\\s+(\\d+)"))},
        {"../README.md", QStringLiteral("The reader stops at the first problem"),
         QStringLiteral("\n\n"),
         QRegularExpression(QStringLiteral("`([^`]*)`\\s+gives\\s+(\\d+)"))},
    };
    const auto window = NewWindow();
    for (const Document &document : documents) {
        QFile file(QFINDTESTDATA(document.file));
        QVERIFY2(file.open(QIODevice::ReadOnly), document.file);
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype start = text.indexOf(document.paragraphStart);
        QVERIFY2(start >= 0, document.file);
        const QString paragraph =
            text.mid(start, text.indexOf(document.paragraphEnd, start) - start);
        // Counted so that a pattern that no longer matches fails the test instead of passing it
        // with no example tried.
        int examples = 0;
        for (const QRegularExpressionMatch &match : document.example.globalMatch(paragraph)) {
            window->FormulaEdit->setPlainText(match.captured(1));
            QCOMPARE(window->LabelStatus->text(),
                     QStringLiteral("parser error: %1").arg(match.captured(2)));
            ++examples;
        }
        // One at the end of a statement and one inside, for two codes.
        QCOMPARE(examples, 4);
    }
}

// Every example formula of the help's plot modes is one the plotter takes.
void tst_MainWindow::helpModeExamples()
{
    QFile help(QFINDTESTDATA("../help.htm"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(help.readAll());
    // The chapter runs from its own heading to the next one. Both must be found, and in this
    // order, before the text between them is cut out.
    const qsizetype start = html.indexOf(QStringLiteral("5. Что рисуется"));
    const qsizetype end = html.indexOf(QStringLiteral("6. Параметры"));
    QVERIFY(start > 0 && end > start);
    const QString modes = html.mid(start, end - start);

    const auto window = NewWindow();
    const QRegularExpression code(QStringLiteral("<code>([^<]*)</code>"));
    // The number of formulas is checked at the end, so an example that drops out of the help, or
    // out of the pattern, does not go unnoticed.
    int formulas = 0;
    for (const QRegularExpressionMatch &match : code.globalMatch(modes)) {
        const QString formula = match.captured(1);
        window->FormulaEdit->setPlainText(formula);
        QVERIFY2(window->LabelStatus->text() == QLatin1String("correct"), qPrintable(formula));
        ++formulas;
    }
    QCOMPARE(formulas, 19); // eighteen modes and the t parameter example
}

void tst_MainWindow::examples_data()
{
    // Only the position in Examples() goes through the table; the test fetches the recipe again by
    // it.
    QTest::addColumn<int>("index");
    const QList<Example> examples = Examples();
    for (int i = 0; i < examples.size(); ++i)
        QTest::newRow(examples[i].file) << i;
}

// Every example is what SaveStateFile writes for its recipe, and loads as a
// correct formula with its values. FUNCPLOT_WRITE_EXAMPLES=1 rewrites them.
void tst_MainWindow::examples()
{
    QFETCH(int, index);
    const Example example = Examples().at(index);
    // The path leads into the source tree, not into the test's directory, so the files compared
    // are the ones kept with the program.
    CheckShippedState(example, QString::fromUtf8(QT_TESTCASE_SOURCEDIR "/../examples/") +
                                   QLatin1String(example.file));
}

// The state a first start shows, beside help.htm: made like the examples.
void tst_MainWindow::startupStateShipped()
{
    // The range of two pi to either side fits into the half-width of 6.5. With w = 1.5 the curve
    // shows three periods, as 1.5 * 12.5664 is three times 6.2832.
    const Example startup{"startup.state", "y=k*sin(w*x)", 1000, {{"k", 2}, {"w", 1.5}}, "x",
                          -6.2832,         6.2832,         6.5};
    const QString stored = QString::fromUtf8(QT_TESTCASE_SOURCEDIR "/../startup.state");
    CheckShippedState(startup, stored);

    // Started beside it, the window shows the curve with 1:1 on.
    QVERIFY(QFile::copy(stored, QStringLiteral("startup.state")));
    const auto window = NewWindow();
    QCOMPARE(window->FormulaEdit->toPlainText(), QLatin1String(startup.formula));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QVERIFY(window->button_1x1->isChecked());
    QCOMPARE(ControlsInLayout(*window), QStringLiteral("k:s,w:s,x:r"));
    QCOMPARE(window->rangeControls.value("x")->spinbox_max->value(), startup.rangeMax);
}

// Builds the state from the recipe in a new window, saves it and demands that the stored file is
// the same byte for byte; then it loads the stored file and reads the values back. A change to the
// file format, to a recipe or to the way a view is stored therefore shows up here for each shipped
// file.
void tst_MainWindow::CheckShippedState(const Example &example, const QString &stored)
{
    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(QLatin1String(example.formula));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    // SetExactValue keeps the number whole where the box would show it rounded to its decimals, so
    // the recipe's own value goes into the file.
    for (const auto &[name, value] : example.parameters)
        window->simpleControls.value(name)->spinbox->SetExactValue(value);
    window->rangeControls.value(example.rangeName)->spinbox_min->SetExactValue(example.rangeMin);
    window->rangeControls.value(example.rangeName)->spinbox_max->SetExactValue(example.rangeMax);
    window->horizontalSlider->setValue(example.samples);
    window->VisWnd->SetViewRange(-example.halfWidth, -example.halfWidth, example.halfWidth,
                                 example.halfWidth);
    QVERIFY(window->SaveStateFile(Path("made.state")));

    if (qEnvironmentVariableIsSet("FUNCPLOT_WRITE_EXAMPLES")) {
        // QFile::copy does not overwrite, so the old file has to go first. The comparison below
        // then sees two copies of the same bytes.
        QFile::remove(stored);
        QVERIFY(QFile::copy(Path("made.state"), stored));
    }
    // A stored file that is missing reads as empty and fails here.
    QCOMPARE(ReadFile(stored), ReadFile(Path("made.state")));

    const auto loaded = NewWindow();
    loaded->LoadStateFile(stored);
    QCOMPARE(loaded->LabelStatus->text(), QStringLiteral("correct"));
    QCOMPARE(loaded->horizontalSlider->value(), example.samples);
    for (const auto &[name, value] : example.parameters)
        QCOMPARE(loaded->simpleControls.value(name)->spinbox->value(), value);
}

namespace {

// One table of a state file, its entries in ascending order.
QByteArray TableBytes(const ValueTable &entries)
{
    // The program writes its tables from the largest name down; this goes the other way, and a
    // load has to accept that too. A table of two one-letter names takes 4 + 2 * 14 = 32 bytes.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << quint32(entries.size());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        stream << it.key() << it.value();
    return bytes;
}

// The tables of a state file as a reader sees them: name and value per entry.
using TableEntries = QList<QPair<QString, double>>;

// Gives a list and not a map, so the order in the file can be checked and a repeated name would
// show. The loop stops once the stream reports an error, so a count larger than the data does not
// keep it running; the entry being read at that moment is still added.
TableEntries ReadTableEntries(QDataStream &stream)
{
    quint32 count = 0;
    stream >> count;
    TableEntries entries;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString name;
        double value = 0;
        stream >> name >> value;
        entries.append({name, value});
    }
    return entries;
}

// Calls back at every paint of the watched widget, while it paints.
class PaintProbe : public QObject
{
public:
    explicit PaintProbe(std::function<void()> onPaint) : onPaint(std::move(onPaint)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An event filter runs before the widget gets the event, so the callback sees the state
        // from which the widget is about to paint.
        if (event->type() == QEvent::Paint)
            onPaint();
        // The base class returns false, which lets the paint go on to the widget; returning true
        // would swallow it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onPaint;
};

} // namespace

// A cut inside field 4, 5 or 6: the fields before it are applied, the table
// cut short and every later one are empty. The formula fails its check, so no
// control writes its values back into the tables.
// A file that ends where a table would begin loads what comes before; that
// table and every later one load empty, and the view stays where it was.
void tst_MainWindow::truncatedAtTableBoundary_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ValueTable>("minima");
    QTest::addColumn<ValueTable>("maxima");

    // Two entries per table, so that one that came back half filled can be told from a full or an
    // empty one.
    const ValueTable minima{{"t", -7.0}, {"x", -2.0}};
    const ValueTable maxima{{"t", 7.0}, {"x", 2.0}};
    // 4 + 2 + 4 + 1 = 11 bytes, and the first table would begin right after them.
    const QByteArray header = StateBytes().Header("q", 300, false).Bytes();
    QTest::newRow("before the minima") << header << ValueTable() << ValueTable();
    QTest::newRow("before the maxima") << header + TableBytes(minima) << minima << ValueTable();
    QTest::newRow("before the parameters")
        << header + TableBytes(minima) + TableBytes(maxima) << minima << maxima;
}

void tst_MainWindow::truncatedAtTableBoundary()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ValueTable, minima);
    QFETCH(ValueTable, maxima);

    WriteFile(Path("cut.state"), bytes);
    const auto window = NewWindow();
    // Values of an earlier formula, which the load must not keep.
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    window->simpleControls.value("k")->spinbox->setValue(2);
    window->rangeControls.value("x")->spinbox_max->setValue(9);
    const double scaleX = window->VisWnd->scaleX;

    // Ending between two fields is allowed, so the load reports success although fields are
    // missing.
    QVERIFY(window->LoadStateFile(Path("cut.state")));
    QCOMPARE(window->horizontalSlider->value(), 300);
    QVERIFY(!window->button_1x1->isChecked());
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("q"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("parser error: 1"));
    QCOMPARE(window->VisWnd->rangeMin, minima);
    QCOMPARE(window->VisWnd->rangeMax, maxima);
    QVERIFY(window->VisWnd->parameterValues.isEmpty());
    // The window fields are missing too: the view stays where it was.
    QCOMPARE(window->VisWnd->scaleX, scaleX);
}

// Bytes no save could have written are refused whole, with a message for a
// chosen file: nothing of them is applied, and the work stays as it was.
void tst_MainWindow::damagedFilesKeepTheWork_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const ValueTable minima{{"t", -7.0}, {"x", -2.0}};
    const ValueTable maxima{{"t", 7.0}, {"x", 2.0}};
    const ValueTable parameters{{"b", 1.0}, {"k", 3.0}};
    const QByteArray header = StateBytes().Header("q", 300, true).Bytes();
    const QList<QByteArray> tables = {TableBytes(minima), TableBytes(maxima),
                                      TableBytes(parameters)};
    // A table of two one-letter entries: count (4), then per entry the
    // name's byte count (4), the name (2) and the value (8).
    const QList<QPair<const char *, int>> cuts = {
        {"inside the count", 2},     {"inside the first name", 9},  {"inside the first value", 14},
        {"between the entries", 18}, {"inside the last value", 31},
    };
    const char *fields[] = {"minima", "maxima", "parameters"};
    // Lengths count from the start of the table: 2 is inside the count, 9 = 4 + 4 + 1 inside the
    // first name, 14 = 4 + 4 + 2 + 4 inside its value, and 31 is one short of the full 32. 18 = 4
    // + 14 falls between the entries, but the count still says two, so that file must be refused
    // as well.
    for (int field = 0; field < 3; ++field) {
        // The tables before the cut one are whole, so the reader gets as far as the damaged one
        // before anything is wrong.
        QByteArray bytes = header;
        for (int before = 0; before < field; ++before)
            bytes += tables[before];
        for (const auto &[where, length] : cuts)
            QTest::addRow("%s cut %s", fields[field], where) << bytes + tables[field].left(length);
    }

    // 59 bytes: formula 10, sample count 4, flag 1, tables 12 and view 32. The cuts below are
    // measured on this: 7 falls into the text of the formula, 12 into the sample count, and 56
    // leaves the last double three bytes short.
    const QByteArray whole =
        StateBytes().Header("y=x", 300, true).EmptyTables().View(-1, 1, 1, -1).Bytes();
    QTest::newRow("an empty file") << QByteArray();
    QTest::newRow("a text file") << QByteArray("y=sin(x)\nthis is no state file\n");
    QTest::newRow("cut inside the formula's count") << whole.left(2);
    QTest::newRow("cut inside the formula") << whole.left(7);
    QTest::newRow("cut inside the sample count") << whole.left(12);
    QTest::newRow("cut inside a view value") << whole.left(whole.size() - 3);
    QTest::newRow("formula with an odd byte count") << FromHex("00 00 00 03 00 79 00 3D");
    QTest::newRow("formula claims 4 GiB") << FromHex("FF FF FF F0 00 79 00 3D");
    // The count says three, and the bytes hold a single entry of 14.
    QTest::newRow("table count beyond the bytes left")
        << StateBytes()
               .Header("y=x", 10, true)
               .Raw(FromHex("00 00 00 03 00 00 00 02 00 78 3F F0 00 00 00 00 00 00"))
               .Bytes();
    // The name claims 64 bytes. The added zeros leave 18 bytes after the table's count, more than
    // the 12 of the smallest possible entry, so the count alone looks plausible and the length of
    // the name has to be checked.
    QTest::newRow("entry name runs past the end")
        << StateBytes()
                   .Header("y=x", 10, true)
                   .Raw(FromHex("00 00 00 01 00 00 00 40 00 78"))
                   .Bytes() +
               QByteArray(12, '\0');

    QRandomGenerator random(20261222);
    // The sizes 1 and 3 are too short even for the four-byte length of the formula.
    for (int size : {1, 3, 64, 1000}) {
        QByteArray noise(size, Qt::Uninitialized);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        // A count of at most 0x7F00 bytes would fit a 64-byte file; keep
        // the first byte high so that the formula's count runs past the end.
        noise[0] = char(0x80 | noise[0]);
        QTest::addRow("%d random bytes", size) << noise;
    }
}

void tst_MainWindow::damagedFilesKeepTheWork()
{
    QFETCH(QByteArray, bytes);

    WriteFile(Path("damaged.state"), bytes);
    const auto window = NewWindow();
    QStringList shown;
    window->showProblem = [&shown](const QString &title, const QString &text) {
        shown << title + QLatin1Char('|') + text;
    };
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    // Each value set here differs from the default and from what the files hold, so a load that
    // was applied only in part would show in one of the checks below.
    window->simpleControls.value("k")->spinbox->setValue(2);
    window->rangeControls.value("x")->spinbox_max->setValue(9);
    window->horizontalSlider->setValue(4321);
    window->button_1x1->setChecked(false);
    const FunctionVis &view = *window->VisWnd;
    const double scales[] = {view.scaleX, view.scaleY, view.offsetX, view.offsetY};

    QString reason;
    QVERIFY(!window->LoadStateFile(Path("damaged.state"), &reason));
    QVERIFY(!reason.isEmpty());
    // The same file again, this time as one that the user chose, which adds the message. The
    // direct call before it stays silent, so exactly one is expected.
    window->LoadChosenFile(Path("damaged.state"));
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].startsWith(QStringLiteral("Загрузка состояния|")));
    QVERIFY(shown[0].contains(reason));

    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=k*x"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QCOMPARE(window->horizontalSlider->value(), 4321);
    QVERIFY(!window->button_1x1->isChecked());
    QCOMPARE(view.parameterValues.value("k"), 2.0);
    QCOMPARE(view.rangeMax.value("x"), 9.0);
    QCOMPARE(view.scaleX, scales[0]);
    QCOMPARE(view.scaleY, scales[1]);
    QCOMPARE(view.offsetX, scales[2]);
    QCOMPARE(view.offsetY, scales[3]);
}

// Every table goes out from the largest name down, whatever order the names
// were used in.
void tst_MainWindow::tablesWrittenInDescendingOrder()
{
    const auto window = NewWindow();
    // The parameters come into use as b and c, then e, then d, and the ranges as x, t, a. Neither
    // the order of use nor the last formula alone would give the lists expected below.
    window->FormulaEdit->setPlainText(QStringLiteral("y=b*x+c"));
    window->simpleControls.value("b")->spinbox->setValue(1);
    window->simpleControls.value("c")->spinbox->setValue(2);
    window->rangeControls.value("x")->spinbox_min->setValue(-1);
    window->rangeControls.value("x")->spinbox_max->setValue(1);
    window->FormulaEdit->setPlainText(QStringLiteral("x=e*t;y=t"));
    window->simpleControls.value("e")->spinbox->setValue(4);
    window->rangeControls.value("t")->spinbox_min->setValue(-2);
    window->rangeControls.value("t")->spinbox_max->setValue(2);
    window->FormulaEdit->setPlainText(QStringLiteral("r=d*a"));
    window->simpleControls.value("d")->spinbox->setValue(3);
    window->rangeControls.value("a")->spinbox_max->setValue(6);
    QVERIFY(window->SaveStateFile(Path("order.state")));

    const QByteArray bytes = ReadFile(Path("order.state"));
    QDataStream stream(bytes);
    QString formula;
    qint32 samples = 0;
    bool equalScales = false;
    stream >> formula >> samples >> equalScales;
    QCOMPARE(formula, QStringLiteral("r=d*a"));
    // No minimum is set for a above; 0 is where the range of a new angle starts. x and t are still
    // here from the earlier formulas.
    QCOMPARE(ReadTableEntries(stream), (TableEntries{{"x", -1.0}, {"t", -2.0}, {"a", 0.0}}));
    QCOMPARE(ReadTableEntries(stream), (TableEntries{{"x", 1.0}, {"t", 2.0}, {"a", 6.0}}));
    QCOMPARE(ReadTableEntries(stream),
             (TableEntries{{"e", 4.0}, {"d", 3.0}, {"c", 2.0}, {"b", 1.0}}));
    // The three tables must have been read in full, without running past the end of the file.
    QCOMPARE(stream.status(), QDataStream::Ok);
}

// The formula group: Load above Save above the editor, the status line, the
// controls, the help pane and a spacer that takes the rest.
void tst_MainWindow::formulaPaneLayout()
{
    const auto window = NewWindow();
    const QVBoxLayout *pane = window->verticalLayout;
    // The checks go by position, so a widget added in the middle of the pane shifts each index
    // after it.
    QCOMPARE(pane->count(), 8);
    QCOMPARE(pane->itemAt(0)->widget(), window->pushButton_Load);
    QCOMPARE(pane->itemAt(1)->widget(), window->pushButton_Save);
    QCOMPARE(pane->itemAt(2)->widget(), window->FormulaEdit);
    // The note on a formula too large for the editor, hidden until one comes.
    QCOMPARE(pane->itemAt(3)->widget(), window->findChild<QWidget *>("formulaPreviewBar"));
    QVERIFY(pane->itemAt(3)->widget()->isHidden());
    QCOMPARE(pane->itemAt(4)->layout(), window->horizontalLayout);
    QCOMPARE(pane->itemAt(5)->layout(), window->RunTimeControlsLayout);
    QCOMPARE(pane->itemAt(6)->widget(), window->textBrowser_help);
    QVERIFY(pane->itemAt(7)->spacerItem());
    QCOMPARE(pane->itemAt(7)->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    const QPlainTextEdit *edit = window->FormulaEdit;
    // The editor stays at most 40 pixels high. Its horizontal policy ignores the size hint, so the
    // editor does not push the pane wider.
    QCOMPARE(edit->maximumHeight(), 40);
    QCOMPARE(edit->maximumWidth(), QWIDGETSIZE_MAX);
    QCOMPARE(edit->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(edit->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);

    const QVBoxLayout *controls = window->RunTimeControlsLayout;
    QCOMPARE(controls->spacing(), 3);
    QSpacerItem *spacer = controls->itemAt(0)->spacerItem();
    QVERIFY(spacer);
    // The spacer takes no room of its own. It is the one item that failedEditRemovesControls still
    // counts after the controls are gone.
    QCOMPARE(spacer->sizeHint(), QSize(0, 0));
    QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // The controls come after the spacer, and the editor stays low when the
    // window is laid out.
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    QCOMPARE(controls->count(), 3);
    QCOMPARE(controls->itemAt(0)->spacerItem(), spacer);
    QCOMPARE(controls->itemAt(1)->widget(), window->simpleControls.value("k"));
    QCOMPARE(controls->itemAt(2)->widget(), window->rangeControls.value("x"));
    // At 900 pixels there is height to spare, which must not go to the editor.
    window->resize(751, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->FormulaEdit->height() <= 40);
    QVERIFY(window->textBrowser_help->isHidden());
}

// The view repaints inside its slot, so what the label shows at that paint
// tells which of the two connections ran first.
void tst_MainWindow::sliderReachesViewBeforeLabel()
{
    const auto window = NewWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QStringList labelAtPaint;
    PaintProbe probe([&] { labelAtPaint << window->label->text(); });
    // Installed once the window is on screen, so that the paints of showing it are not taken for
    // the one that the slider causes.
    window->VisWnd->installEventFilter(&probe);

    window->horizontalSlider->setValue(500);
    // The first paint still finds the old 1000 on the label; with the connections the other way
    // round it would read 500. value(0) gives an empty string if there was no paint, so that case
    // fails too.
    QCOMPARE(labelAtPaint.value(0), QStringLiteral("1000"));
    QCOMPARE(window->VisWnd->resolution, 500);
    QCOMPARE(window->label->text(), QStringLiteral("500"));
}

void tst_MainWindow::equalScalesReachViewBeforeButtons()
{
    const auto window = NewWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->button_1x1->setChecked(false);
    // Unequal scales, so that switching 1:1 on changes the view and repaints it.
    window->VisWnd->ZoomBy(1, 3);
    const QList<QPushButton *> stretch = {window->button_hin, window->button_hout,
                                          window->button_vin, window->button_vout};
    QList<bool> lockedAtPaint;
    QList<bool> stretchEnabledAtPaint;
    // Both facts are taken at the same paint: the view already has its lock, while the buttons
    // have not been switched off yet.
    PaintProbe probe([&] {
        lockedAtPaint << window->VisWnd->aspectLocked;
        stretchEnabledAtPaint << std::all_of(stretch.cbegin(), stretch.cend(),
                                             [](const QPushButton *b) { return b->isEnabled(); });
    });
    window->VisWnd->installEventFilter(&probe);

    window->button_1x1->setChecked(true);
    // first() needs an entry. An empty list would also mean that the view did not repaint inside
    // its slot, and then the order could not be told this way.
    QVERIFY(!lockedAtPaint.isEmpty());
    QVERIFY(lockedAtPaint.first());
    QVERIFY(stretchEnabledAtPaint.first());
    for (const QPushButton *button : stretch)
        QVERIFY(!button->isEnabled());
}

// Start-up sets the slider to 0 and back, so the view gets 0 and then the
// slider's value. The probe hooks the slider while the form is still being
// built, before the form's own connections: it sees each value before the
// view does.
void tst_MainWindow::startupPassesSampleCountThroughZero()
{
    QList<QPair<int, int>> valueAndViewBefore;
    bool hooked = false;
    class ChildProbe : public QObject
    {
    public:
        // A callback takes the place of a signal, since a class local to a function cannot use
        // Q_OBJECT.
        std::function<void(QObject *)> onChildAdded;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // watched is the parent that gets the child. The event is delivered while the child is
            // being constructed, so the callback runs in the middle of building the form.
            if (event->type() == QEvent::ChildAdded)
                onChildAdded(watched);
            return QObject::eventFilter(watched, event);
        }
    } probe;
    probe.onChildAdded = [&](QObject *parent) {
        // The formula group is built after the slider and the view.
        if (hooked || parent->objectName() != QLatin1String("GroupBoxFormula"))
            return;
        // The name has been compared above, so the object is the group box of the form and the
        // cast to a widget holds.
        QWidget *top = static_cast<QWidget *>(parent)->window();
        auto *slider = top->findChild<QSlider *>(QStringLiteral("horizontalSlider"));
        auto *view = top->findChild<FunctionVis *>(QStringLiteral("VisWnd"));
        // Leaves without setting hooked, so the next child of the group gives another try.
        if (!slider || !view)
            return;
        hooked = true;
        // Slots run in the order in which they were connected, and this one comes before the
        // form's own. So view->resolution still has the value from before the change: when 1000
        // arrives it must read 0. The slider as context ends the connection with the slider.
        connect(slider, &QSlider::valueChanged, slider, [&valueAndViewBefore, view](int value) {
            valueAndViewBefore.append({value, view->resolution});
        });
    };
    // On the application object the filter sees the events of every object in this thread, which
    // is needed because the form does not exist yet. It comes off as soon as the window is built.
    qApp->installEventFilter(&probe);
    const auto window = NewWindow();
    qApp->removeEventFilter(&probe);

    QVERIFY(hooked);
    // Exactly two changes: down to 0, then up to 1000. A slider emits valueChanged only when its
    // value really changes, so setting the 1000 it already has would not reach the view.
    QCOMPARE(valueAndViewBefore.size(), 2);
    QCOMPARE(valueAndViewBefore[0].first, 0);
    QCOMPARE(valueAndViewBefore[1].first, 1000);
    QCOMPARE(valueAndViewBefore[1].second, 0);
    QCOMPARE(window->VisWnd->resolution, 1000);
    QCOMPARE(window->label->text(), QStringLiteral("1000"));
}

// Makes the QApplication that the widgets need and runs the tests. The moc output is included
// after it because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
