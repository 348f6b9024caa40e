/*
 * Checks how a plot's picture is saved, copied and offered in the menu, mostly by running the real
 * commands against a shown view and then looking at the files, the clipboard or the recorded
 * questions. AnsweredPlot stands at the centre: it owns the view and replaces the file dialog, the
 * failure report and the replace question with callbacks that answer from its fields and note what
 * they were asked. A test therefore sets its answers first, runs SavePicture or triggers an
 * action, and reads the notes afterwards. Two small event receivers observe what happens
 * meanwhile: one counts paints, the other samples the state in the middle of a save.
 */
#include "app/mainwindow.h"
#include "export/pictureactions.h"
#include "formula/formulacheck.h"
#include "plot/exploremode.h"
#include "plot/functionvis.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Returning false lets the event travel on, so the watched widget still paints as it would
    // without the counter.
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Takes a key event posted while a picture is written, and notes whether
// the picture's file was there yet; may cancel the picture's progress.
class KeyDuringPicture : public QObject
{
public:
    // The view is held by reference and must outlive this object; the file name is a copy.
    KeyDuringPicture(const QString &fileName, const FunctionVis &view, bool cancel)
        : fileName(fileName), view(view), cancel(cancel)
    {}

    // Stays false if the event loop never ran during the save, so a test checks it before trusting
    // the other flags.
    bool handled = false;
    bool fileWasThere = false;
    bool progressMade = false;
    bool whileTracing = false;

protected:
    // The state is sampled at the moment of delivery, which is what tells whether the save lets
    // events through while it is still working. Events other than a key press go to QObject, which
    // needs them for its own upkeep.
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return QObject::event(event);
        }
        handled = true;
        fileWasThere = QFileInfo::exists(fileName);
        whileTracing = view.IsTracing();
        // The search goes through the view's descendants, so it finds the progress dialog only
        // while one exists under the view. With none there, progressMade stays false and a
        // requested cancel has no effect.
        QProgressDialog *progress = view.findChild<QProgressDialog *>();
        progressMade = progress != nullptr;
        if (cancel && progress) {
            progress->cancel();
        }
        return true;
    }

private:
    QString fileName;
    const FunctionVis &view;
    bool cancel = false;
};

// About a second a trace at 10000 samples: the remainder of a huge quotient
// takes the library long. Its curve is sin(x), lifted by less than 1e-298.
QString SlowFormula()
{
    QString formula = "y=sin(x)";
    // The added term has 21 characters and the check reserves 22, so a formula that grows ends at
    // least one character below the limit. Each turn adds one more slow term, so the formula gets
    // about as slow as the length limit allows.
    while (formula.size() + 22 <= FormulaCheck::maxTracedFormulaLength) {
        formula += "+fmod(x*1e300,1e-300)";
    }
    return formula;
}

// A shown plot view whose dialog and message box are answered by the test.
struct AnsweredPlot
{
    // Declared before the two pointers below because members are initialised in this order and
    // both are constructed from the view.
    FunctionVis view;
    // Made from outside the view in the window's order, which decides the
    // order of the view's menu.
    ExploreMode *explore = new ExploreMode(view);
    PictureActions *actions = new PictureActions(view);
    // The first question gets answer, every later one laterAnswer (by
    // default a cancel).
    PictureFileAnswer answer;
    PictureFileAnswer laterAnswer;
    int questions = 0;
    // Gathers one entry for each question, so a test can see what a repeated dialog was given.
    QStringList namesOffered;
    QStringList replaceAsked;
    bool replace = false;
    // Unlike the names, the filters and the selected filter are overwritten by each question, so
    // they describe the last dialog only.
    QStringList filtersAsked;
    QString filterOffered;
    QStringList failures;

    AnsweredPlot()
    {
        view.resize(300, 200);
        view.show();
        // Showing a window is asynchronous, so the constructor waits for it. A failure ends the
        // program, since QVERIFY would only return from this constructor and the test would go on
        // with an unexposed view.
        if (!QTest::qWaitForWindowExposed(&view)) {
            qFatal("the plot view was never exposed");
        }
        view.showGrid = true;
        view.showAxes = true;
        Answer(actions);
    }

    // Takes the actions as a parameter, hiding the member of the same name, so that the window's
    // own commands can be answered by this struct too. The callbacks capture this: the struct must
    // not be moved, and must be alive whenever one of them runs.
    void Answer(PictureActions *actions)
    {
        actions->askFileName = [this](QWidget *, const QStringList &filters,
                                      const QString &selected, const QString &name) {
            // Counted before the answer is picked, so the first question sees 1 and gets answer,
            // while the second sees 2 and gets laterAnswer.
            ++questions;
            filtersAsked = filters;
            filterOffered = selected;
            namesOffered.append(name);
            return questions == 1 ? answer : laterAnswer;
        };
        actions->reportFailure = [this](QWidget *, const QString &title, const QString &text) {
            // Title and text become one string split by the first newline; the tests that take a
            // message apart rely on this layout.
            failures.append(title + '\n' + text);
        };
        actions->confirmReplace = [this](QWidget *, const QString &fileName) {
            replaceAsked.append(fileName);
            return replace;
        };
    }

    // Finds the filter text the dialog would return for a type. The text can depend on the view's
    // size, since a capped scale names its pixels, so call this after any resize. The scales are
    // compared exactly, which works for small whole numbers such as 1, 2 and 4; with no match the
    // result is a null string.
    QString Filter(PictureFormat format, double scale) const
    {
        for (const PictureChoice &choice : actions->Choices()) {
            if (choice.format == format && choice.scale == scale) {
                return choice.filter;
            }
        }
        return QString();
    }
};

// Looks only at the owner's descendants and skips hidden menus, so one that was closed but not yet
// deleted is not taken for the open one. Returns null when none is visible.
QMenu *OpenMenu(const QWidget &owner)
{
    for (QMenu *menu : owner.findChildren<QMenu *>()) {
        if (menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

// Separators are actions as well and add an empty text, which is why the expected list holds an
// empty string between the switch and the picture commands.
QStringList ActionTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions()) {
        texts.append(action->text());
    }
    return texts;
}

// The explore mode's switch, a separator, the two picture commands.
const QStringList menuTexts = {QStringLiteral("Исследовать"), QString(),
                               QStringLiteral("Сохранить рисунок..."),
                               QStringLiteral("Копировать рисунок")};

} // namespace

// Qt Test runs the private slots in the order declared; a slot whose name ends in _data fills the
// table for its namesake, which then runs once for each row.
class TestPictureActions : public QObject
{
    Q_OBJECT

private slots:
    void resolveTarget_data();
    void resolveTarget();
    void dialogOffersEveryType();
    void saveWritesTheChosenType_data();
    void saveWritesTheChosenType();
    void cancelledDialogDoesNothing();
    void eventsHandledWhilePngWritten_data();
    void eventsHandledWhilePngWritten();
    void slowCurveWaitedForWithEventsHandled_data();
    void slowCurveWaitedForWithEventsHandled();
    void failedSaveSaysWhy();
    void addedSuffixAsksBeforeReplacing_data();
    void addedSuffixAsksBeforeReplacing();
    void foreignSuffixRefused();
    void refusedNameMendedInTheDialog();
    void copyPutsTheImageOnTheClipboard();
    void contextMenuOffersBothCommands();
    void rightPressStillRepaints();
    void windowShortcuts();
};

// The values of a row must match the column types exactly, so the scales are written as 4.0 and
// not 4: an int in a double column stops the test with an assertion.
void TestPictureActions::resolveTarget_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<PictureFormat>("chosenFormat");
    QTest::addColumn<double>("chosenScale");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<PictureFormat>("expectedFormat");
    QTest::addColumn<double>("expectedScale");
    const PictureFormat png = PictureFormat::Png;
    const PictureFormat svg = PictureFormat::Svg;
    const PictureFormat pdf = PictureFormat::Pdf;
    QTest::newRow("no suffix takes the PNG type's")
        << "/d/plot" << png << 4.0 << "/d/plot.png" << png << 4.0;
    QTest::newRow("no suffix takes the SVG type's")
        << "/d/plot" << svg << 1.0 << "/d/plot.svg" << svg << 1.0;
    QTest::newRow("no suffix takes the PDF type's")
        << "/d/plot" << pdf << 1.0 << "/d/plot.pdf" << pdf << 1.0;
    // The typed suffix decides the format, and the scale follows it: PNG at 2x was chosen, but the
    // PDF target comes out at scale 1.
    QTest::newRow("a known suffix beats the type")
        << "/d/plot.pdf" << png << 2.0 << "/d/plot.pdf" << pdf << 1.0;
    QTest::newRow("suffix in capitals")
        << "/d/PLOT.SVG" << pdf << 1.0 << "/d/PLOT.SVG" << svg << 1.0;
    QTest::newRow("PNG under the PNG type keeps its scale")
        << "/d/a.png" << png << 1.0 << "/d/a.png" << png << 1.0;
    // The chosen scale of 1 belonged to the SVG type, so it is not carried over to the PNG.
    QTest::newRow("PNG under another type takes the default scale")
        << "/d/a.png" << svg << 1.0 << "/d/a.png" << png << PictureActions::defaultScale;
    // No target is expressed as an empty name; format and scale then come back as they were
    // chosen, here PNG and 2.
    QTest::newRow("another type's suffix has no target")
        << "/d/plot.jpg" << png << 2.0 << "" << png << 2.0;
    QTest::newRow("an unknown suffix has no target")
        << "/d/plot.v2" << pdf << 1.0 << "" << pdf << 1.0;
    // The dot already typed is used up: the result is plot.png, not plot..png.
    QTest::newRow("a trailing dot") << "/d/plot." << png << 2.0 << "/d/plot.png" << png << 2.0;
    // Only the last part of the path is searched for a suffix, so the folder's .svg neither counts
    // as one nor changes the chosen PNG type.
    QTest::newRow("a dotted folder, no suffix")
        << "/d.svg/plot" << png << 2.0 << "/d.svg/plot.png" << png << 2.0;
}

void TestPictureActions::resolveTarget()
{
    QFETCH(QString, fileName);
    QFETCH(PictureFormat, chosenFormat);
    QFETCH(double, chosenScale);
    QFETCH(QString, expectedName);
    QFETCH(PictureFormat, expectedFormat);
    QFETCH(double, expectedScale);
    const PictureTarget target =
        PictureActions::ResolveTarget(fileName, {QString(), chosenFormat, chosenScale});
    QCOMPARE(target.fileName, expectedName);
    QCOMPARE(target.format, expectedFormat);
    QCOMPARE(target.scale, expectedScale);
}

// Both rounds end in a cancel because answer and laterAnswer are left at their defaults; only what
// the dialog was offered matters here. The selected filter must equal the first one, the 2x PNG.
void TestPictureActions::dialogOffersEveryType()
{
    AnsweredPlot plot;
    plot.actions->saveAction->trigger();
    QCOMPARE(plot.questions, 1);
    QCOMPARE(plot.filtersAsked, QStringList({"Рисунок PNG, 2× (*.png)", "Рисунок PNG, 1× (*.png)",
                                             "Рисунок PNG, 4× (*.png)", "Рисунок SVG (*.svg)",
                                             "Документ PDF (*.pdf)"}));
    QCOMPARE(plot.filterOffered, plot.filtersAsked.first());

    // A view too large for a scale names the cap in that type.
    plot.view.resize(4000, 3000);
    plot.actions->saveAction->trigger();
    QCOMPARE(plot.filtersAsked.value(0), QStringLiteral("Рисунок PNG, 2× (*.png)"));
    // At 4x the view would give 16000 by 12000 points, 192 million. Scaling both sides by the
    // square root of 150/192, about 0.884, and rounding down gives 14142 by 10606, just under the
    // cap. At 2x it is 8000 by 6000, 48 million, so that filter keeps its short text.
    QCOMPARE(plot.filtersAsked.value(2),
             QStringLiteral("Рисунок PNG, 4×, но не больше 150 мегапикселей: "
                            "14142 × 10606 точек (*.png)"));
    QVERIFY(plot.failures.isEmpty());
}

void TestPictureActions::saveWritesTheChosenType_data()
{
    QTest::addColumn<PictureFormat>("format");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<QByteArray>("expectedStart");
    // The expected start is built as a QByteArray because a bare literal would be stored as a
    // QString and not fit the column. The hex escape ends before the P, which is no hex digit, so
    // the bytes are 0x89, P, N, G.
    QTest::newRow("PNG at 4x") << PictureFormat::Png << 4.0 << "picture.png"
                               << QByteArray("\x89PNG");
    QTest::newRow("SVG") << PictureFormat::Svg << 1.0 << "picture.svg" << QByteArray("<?xml");
    QTest::newRow("PDF") << PictureFormat::Pdf << 1.0 << "picture.pdf" << QByteArray("%PDF-");
}

void TestPictureActions::saveWritesTheChosenType()
{
    QFETCH(PictureFormat, format);
    QFETCH(double, scale);
    QFETCH(QString, expectedFile);
    QFETCH(QByteArray, expectedStart);
    AnsweredPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The name is given without a suffix, so the file found later also shows that the chosen type
    // added its own.
    plot.answer = {folder.filePath("picture"), plot.Filter(format, scale)};
    plot.actions->SavePicture();
    QVERIFY2(plot.failures.isEmpty(), qPrintable(plot.failures.join('\n')));
    // The whole listing is compared, so a leftover helper file beside the picture would fail the
    // test as well.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{expectedFile});
    QFile file(folder.filePath(expectedFile));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(expectedStart));
    if (format == PictureFormat::Png) {
        // For a view of 300 by 200 at 4x the file must measure 1200 by 800. The reader takes the
        // size without the test decoding the image itself.
        QCOMPARE(QImageReader(file.fileName()).size(), plot.view.size() * scale);
    }
}

void TestPictureActions::cancelledDialogDoesNothing()
{
    AnsweredPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A file written by mistake under a relative or empty name would land in the current folder,
    // so that folder is made the one checked below.
    QVERIFY(QDir::setCurrent(folder.path()));
    // A filter is set while the name is empty: the empty name alone must count as a cancel.
    plot.answer = {QString(), plot.Filter(PictureFormat::Svg, 1)};
    plot.actions->SavePicture();
    QCOMPARE(plot.questions, 1);
    QVERIFY(plot.failures.isEmpty());
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestPictureActions::eventsHandledWhilePngWritten_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("written whole") << false;
    QTest::newRow("cancelled") << true;
}

// A key posted as the PNG file starts is handled before the file is
// there; a cancel from the progress leaves no file and no failure.
void TestPictureActions::eventsHandledWhilePngWritten()
{
    QFETCH(bool, cancel);
    AnsweredPlot plot;
    // Several bands at 4x.
    plot.view.resize(600, 400);
    QVERIFY(plot.view.CheckFormula(QStringLiteral("y=sin(x)")).IsCorrect());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("picture.png");
    KeyDuringPicture key(name, plot.view, cancel);
    plot.answer = {name, plot.Filter(PictureFormat::Png, 4)};
    // Replaces the callback set by Answer, so questions and offered names are not recorded here.
    // The key is posted just before the answer is returned and waits in the queue until the save
    // itself processes events. The event is created with new because postEvent takes ownership of
    // it.
    plot.actions->askFileName = [&plot, &key](QWidget *, const QStringList &, const QString &,
                                              const QString &) {
        QCoreApplication::postEvent(&key,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
        return plot.answer;
    };
    plot.actions->SavePicture();
    QVERIFY(key.handled);
    QVERIFY(!key.fileWasThere);
    QVERIFY(key.progressMade);
    QVERIFY2(plot.failures.isEmpty(), qPrintable(plot.failures.join('\n')));
    if (cancel) {
        // A cancel must remove whatever was begun; isEmpty also sees subfolders, not just files.
        QVERIFY(QDir(folder.path()).isEmpty());
    } else {
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"picture.png"});
        QCOMPARE(QImageReader(name).size(), plot.view.size() * 4);
    }
}

void TestPictureActions::slowCurveWaitedForWithEventsHandled_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("written whole") << false;
    QTest::newRow("cancelled") << true;
}

// A picture asked for while the view's worker traces a slow curve waits for
// that trace with the event loop running: a key posted as it starts is
// handled while the trace runs, before the file is there; the file is the
// picture of the finished trace, and a cancel leaves none.
void TestPictureActions::slowCurveWaitedForWithEventsHandled()
{
    QFETCH(bool, cancel);
    AnsweredPlot plot;
    plot.view.resolution = 10000;
    QVERIFY(plot.view.CheckFormula(SlowFormula()).IsCorrect());
    // repaint paints at once, where update would only queue a paint, so the trace is already
    // running at the next check. Without a running trace the save would have nothing to wait for
    // and the test would prove nothing.
    plot.view.repaint();
    QVERIFY(plot.view.IsTracing());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("picture.png");
    KeyDuringPicture key(name, plot.view, cancel);
    plot.answer = {name, plot.Filter(PictureFormat::Png, 1)};
    plot.actions->askFileName = [&plot, &key](QWidget *, const QStringList &, const QString &,
                                              const QString &) {
        QCoreApplication::postEvent(&key,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
        return plot.answer;
    };
    plot.actions->SavePicture();
    QVERIFY(key.handled);
    QVERIFY(key.whileTracing);
    QVERIFY(!key.fileWasThere);
    QVERIFY2(plot.failures.isEmpty(), qPrintable(plot.failures.join('\n')));
    if (cancel) {
        QVERIFY(QDir(folder.path()).isEmpty());
        // The cancelled row ends here: there is no file to compare, and the trace need not have
        // finished.
        return;
    }
    QVERIFY(!plot.view.IsTracing());
    // The finished trace must belong to the view as it stands now, otherwise the render below
    // would not be a fair reference for the file.
    QVERIFY(SameTransform(plot.view.LastTraceTransform(), plot.view.Transform()));
    QImage written(name);
    QVERIFY(!written.isNull());
    const QImage whole = PlotExporter(plot.view).Render(1);
    // QImage counts images of different formats as unequal, so the decoded PNG is first brought to
    // RGB32, the format expected of Render. After that every pixel must match.
    QCOMPARE(written.convertToFormat(QImage::Format_RGB32), whole);
}

void TestPictureActions::failedSaveSaysWhy()
{
    AnsweredPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A folder already bearing the file's name makes the write fail on every platform, without
    // touching permissions.
    QVERIFY(QDir(folder.path()).mkdir("taken.svg"));
    plot.answer = {folder.filePath("taken.svg"), plot.Filter(PictureFormat::Svg, 1)};
    plot.actions->SavePicture();
    QCOMPARE(plot.failures.size(), 1);
    // Split at newlines, part 0 is the title, part 1 the first line of the text, and the parts
    // from 2 on the reason.
    const QString message = plot.failures.first();
    QVERIFY2(message.startsWith("Рисунок не сохранён\n"), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(folder.filePath("taken.svg"))),
             qPrintable(message));
    // The reason follows on its own line.
    QVERIFY2(!message.section('\n', 2).trimmed().isEmpty(), qPrintable(message));
    // The failed save must leave what was in its way untouched.
    QVERIFY(QFileInfo(folder.filePath("taken.svg")).isDir());
}

void TestPictureActions::addedSuffixAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");
    // The columns are the typed name, the answer to the replace question, whether that question is
    // expected, and whether the old file ends up overwritten. In the last row the prepared answer
    // is no, yet the file is replaced, which shows that the question was never put.
    QTest::newRow("a trailing dot, kept") << "plot." << false << true << false;
    QTest::newRow("a trailing dot, replaced") << "plot." << true << true << true;
    QTest::newRow("no suffix, kept") << "plot" << false << true << false;
    // The dialog asked about this very name already.
    QTest::newRow("the full name") << "plot.png" << false << false << true;
}

// A suffix added after the dialog must not replace an existing file unasked.
void TestPictureActions::addedSuffixAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    AnsweredPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString existing = folder.filePath("plot.png");
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older picture");
    }
    plot.replace = replace;
    plot.answer = {folder.filePath(typed), plot.Filter(PictureFormat::Png, 1)};
    plot.actions->SavePicture();
    QCOMPARE(plot.replaceAsked, asked ? QStringList{existing} : QStringList());
    QVERIFY(plot.failures.isEmpty());
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old text does not begin with the PNG signature, so the first bytes tell whether the file
    // was replaced or kept.
    QCOMPARE(file.readAll().startsWith("\x89PNG"), replaced);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"plot.png"});
}

// Only the three types are written: another suffix is refused, not hidden
// under an added one, and the dialog comes back with the refused name and
// type, until a name it can write or a cancel.
void TestPictureActions::foreignSuffixRefused()
{
    AnsweredPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString svg = plot.Filter(PictureFormat::Svg, 1);
    plot.answer = {folder.filePath("plot.jpg"), svg};
    // One call asks twice: the first answer is refused and reported, then the dialog returns and
    // the default laterAnswer cancels it.
    plot.actions->SavePicture();
    QCOMPARE(plot.failures.size(), 1);
    const QString message = plot.failures.first();
    QVERIFY2(message.startsWith("Рисунок не сохранён\n"), qPrintable(message));
    QVERIFY2(message.contains("«.jpg»"), qPrintable(message));
    QCOMPARE(plot.questions, 2);
    // The first dialog is offered no name, the second the refused one. The extra parentheses keep
    // the macro from splitting its arguments at the comma inside the braces.
    QCOMPARE(plot.namesOffered, (QStringList{QString(), folder.filePath("plot.jpg")}));
    QCOMPARE(plot.filterOffered, svg);
    QVERIFY(QDir(folder.path()).isEmpty());
}

// Both dialogs belong to a single SavePicture call. The one failure is the refusal of .jpg; the
// second name is written without another report.
void TestPictureActions::refusedNameMendedInTheDialog()
{
    AnsweredPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    plot.answer = {folder.filePath("plot.jpg"), plot.Filter(PictureFormat::Png, 2)};
    plot.laterAnswer = {folder.filePath("plot.png"), plot.Filter(PictureFormat::Png, 2)};
    plot.actions->SavePicture();
    QCOMPARE(plot.questions, 2);
    QCOMPARE(plot.failures.size(), 1);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"plot.png"});
}

void TestPictureActions::copyPutsTheImageOnTheClipboard()
{
    AnsweredPlot plot;
    // Cleared first, so that an image left by another test or program cannot pass for the copied
    // one.
    QApplication::clipboard()->clear();
    plot.actions->copyAction->trigger();
    const QImage image = QApplication::clipboard()->image();
    QCOMPARE(image.size(), plot.view.size() * PictureActions::clipboardScale);
    QVERIFY(plot.failures.isEmpty());
}

void TestPictureActions::contextMenuOffersBothCommands()
{
    AnsweredPlot plot;
    const QPoint inside(150, 80);
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, inside, plot.view.mapToGlobal(inside));
    // sendEvent delivers the event before it returns, so the menu can be looked for on the next
    // line.
    QApplication::sendEvent(&plot.view, &byMouse);
    QMenu *menu = OpenMenu(plot.view);
    QVERIFY(menu);
    QCOMPARE(ActionTexts(*menu), menuTexts);
    // The menu does not wait for an answer, and its entries are the commands.
    QCOMPARE(menu->actions().value(0), plot.explore->action);
    QCOMPARE(menu->actions().value(2), plot.actions->saveAction);
    QCOMPARE(menu->actions().value(3), plot.actions->copyAction);
    menu->close();
    // Retried with events running until the first menu is gone, so that the search after the
    // keyboard event cannot find it again.
    QTRY_VERIFY(!OpenMenu(plot.view));

    // The menu key reaches the view once it holds the focus; the window
    // system turns the key into a context menu event from the keyboard,
    // which the menu opens for over the plot wherever the mouse is.
    QVERIFY(plot.view.focusPolicy() & Qt::ClickFocus);
    QVERIFY(plot.view.focusPolicy() & Qt::TabFocus);
    // The position lies far outside the view on purpose: the menu's corner must still end up
    // inside it.
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(-500, -500),
                            plot.view.mapToGlobal(QPoint(-500, -500)));
    QApplication::sendEvent(&plot.view, &byKey);
    menu = OpenMenu(plot.view);
    QVERIFY(menu);
    QCOMPARE(ActionTexts(*menu), menuTexts);
    QVERIFY(plot.view.rect().contains(plot.view.mapFromGlobal(menu->pos())));
    menu->close();
}

void TestPictureActions::rightPressStillRepaints()
{
    AnsweredPlot plot;
    PaintCounter counter;
    plot.view.installEventFilter(&counter);
    QTest::mousePress(&plot.view, Qt::RightButton, Qt::NoModifier, QPoint(150, 80));
    // Checked between press and release, so a paint caused by the release cannot satisfy it.
    QVERIFY(counter.paints >= 1);
    QTest::mouseRelease(&plot.view, Qt::RightButton, Qt::NoModifier, QPoint(150, 80));
    plot.view.removeEventFilter(&counter);
    // A press or release may open the context menu, depending on the platform; it is closed if it
    // did.
    if (QMenu *menu = OpenMenu(plot.view)) {
        menu->close();
    }
}

void TestPictureActions::windowShortcuts()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // No startup.state or help file here.
    QVERIFY(QDir::setCurrent(folder.path()));
    MainWindow window;
    // Only its answers and notes are used; its own view plays no part. The window's commands are
    // redirected before any key is sent, so the save shortcut reaches the recorded question and is
    // cancelled by the default answer.
    AnsweredPlot answers;
    answers.Answer(window.pictureActions);
    window.show();
    window.activateWindow();
    // Shortcuts are matched only in the active window, so the key clicks would be lost without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    PictureActions &actions = *window.pictureActions;
    // An action's shortcut works only once the action is added to a widget; membership of the
    // window itself makes it reachable from any field there.
    QVERIFY(window.actions().contains(actions.saveAction));
    QVERIFY(window.actions().contains(actions.copyAction));
    QCOMPARE(actions.saveAction->shortcut(), QKeySequence("Ctrl+Shift+S"));
    QCOMPARE(actions.copyAction->shortcut(), QKeySequence("Ctrl+Shift+C"));

    // From the formula editor, where the typing happens.
    window.FormulaEdit->setFocus();
    QTest::keyClick(window.FormulaEdit, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(answers.questions, 1);
    QApplication::clipboard()->clear();
    QTest::keyClick(window.FormulaEdit, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The expected size comes from the window's own plot, not from the view inside answers.
    QCOMPARE(QApplication::clipboard()->image().size(),
             window.VisWnd->size() * PictureActions::clipboardScale);
    QVERIFY(answers.failures.isEmpty());
    // The keys were commands, not text.
    QCOMPARE(window.FormulaEdit->toPlainText(), QString());
}

// Supplies main with a QApplication, which the widgets need. The generated moc code is included
// after it because the class is declared in a source file and must be complete by then.
QTEST_MAIN(TestPictureActions)
#include "tst_pictureactions.moc"
