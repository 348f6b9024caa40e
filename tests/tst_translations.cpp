// The window in the language of the locale: as written under C, Russian with
// Russian status texts and Qt dialogs under Russian, English under English.

#include "app/mainwindow.h"
#include "app/translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One letter from U+0400 to U+04FF is enough, so a mixed text counts as Cyrillic and an empty one
// does not. The English test negates this over a list of texts, which makes a single untranslated
// word fail it.
bool HasCyrillic(const QString &text)
{
    return text.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]")));
}

// Every text the window shows or tells a screen reader.
QStringList ShownTexts(const QWidget &window)
{
    QStringList texts{window.windowTitle()};
    // The search is recursive, so nested widgets are reached as well. The casts below give null
    // for a widget of another class, which then adds just its tooltip and accessible name.
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        texts << widget->toolTip() << widget->accessibleName();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            texts << group->title();
    }
    texts.removeAll(QString());
    return texts;
}

// The status text and tooltip of a formula.
QStringList StatusOf(MainWindow &window, const QString &formula)
{
    // The label is read right after this call, with no event loop in between, so the window has to
    // check the formula while the text is being set. A delayed check would return the status of
    // the previous formula.
    window.FormulaEdit->setPlainText(formula);
    // Callers rely on this order: first() is the text, last() the tooltip.
    return {window.LabelStatus->text(), window.LabelStatus->toolTip()};
}

} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cLocaleShowsTheTextsAsWritten();
    void russianLocaleTranslatesStatusAndDialogs();
    void englishLocaleShowsAnEnglishWindow();
    void otherLocaleFallsBackToEnglish();
    void helpInTheWindowsLanguage_data();
    void helpInTheWindowsLanguage();
    void englishHelpMissingShowsTheHelpAsWritten();
    void stateDialogsOfferStateFilesFirst_data();
    void stateDialogsOfferStateFilesFirst();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
};

// No help file or start-up state of the source tree gets in.
void tst_Translations::init()
{
    // Runs before every test function and every data row, so each starts in an empty directory.
    // Copied help pages must not survive into the next row, as QFile::copy refuses to overwrite an
    // existing file.
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(dir->path()));
}

void tst_Translations::cleanup()
{
    // The directory is left before it is removed, since some systems refuse to delete the current
    // directory of a process.
    QDir::setCurrent(previousDir);
    dir.reset();
}

void tst_Translations::cLocaleShowsTheTextsAsWritten()
{
    // Translations come before the window here and in the other tests, since the window's texts
    // are compared as they stand after construction. Locals are destroyed in reverse order, so the
    // window also goes first.
    const Translations translations(QLocale::c());
    QVERIFY(!translations.HasOwn());
    QVERIFY(!translations.HasQt());
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Рисовалка всяких функций. Тевралин"));
    QCOMPARE(window.pushButton_Load->text(), QStringLiteral("Загрузить состояние..."));
    QCOMPARE(StatusOf(window, "y=x").first(), QStringLiteral("correct"));
    QCOMPARE(StatusOf(window, "y").first(), QStringLiteral("parser error: 1"));
    QCOMPARE(StatusOf(window, "y=t").first(), QStringLiteral("wrong variables"));
    QCOMPARE(StatusOf(window, "y=x;z=1;w=2").first(), QStringLiteral("too much..."));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void tst_Translations::russianLocaleTranslatesStatusAndDialogs()
{
    const Translations translations(QLocale(QLocale::Russian, QLocale::Russia));
    QVERIFY(translations.HasOwn());
    QVERIFY(translations.HasQt());
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Рисовалка всяких функций. Тевралин"));
    QCOMPARE(StatusOf(window, "y=x").first(), QStringLiteral("верно"));
    QCOMPARE(StatusOf(window, "y").first(), QStringLiteral("ошибка разбора: 1"));
    QCOMPARE(StatusOf(window, "y=t").first(), QStringLiteral("не те переменные"));
    QCOMPARE(StatusOf(window, "y=x;z=1;w=2").first(), QStringLiteral("слишком много имён..."));
    // The formula is a plain run of ones, one character over the limit: with a limit of 3 it would
    // be 1111.
    QCOMPARE(StatusOf(window, QString(MainWindow::maxTracedFormulaLength + 1, u'1')).first(),
             QStringLiteral("слишком длинная, не рисуется"));
    // A text passes if it has no small Latin letter or has at least one character outside ASCII.
    // "OK" passes by the first branch, "y = шаг" by the second, while "Cancel" meets neither and
    // fails.
    for (const QString &text : ShownTexts(window))
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^[^a-z]*$|[^\\x00-\\x7F]"))),
                 qPrintable(text));
    // The file dialogs' and message boxes' own words.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    QVERIFY(HasCyrillic(QCoreApplication::translate("QFileDialog", "Look in:")));
    QVERIFY(HasCyrillic(QCoreApplication::translate("QFileDialog", "File &name:")));
}

void tst_Translations::englishLocaleShowsAnEnglishWindow()
{
    const Translations translations(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(translations.HasOwn());
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Plotter of all sorts of functions. Tevralin"));
    QCOMPARE(StatusOf(window, "y=x").first(), QStringLiteral("correct"));
    QStringList texts = ShownTexts(window);
    // Status texts and tooltips of these formulas join the list, because the label holds one
    // status at a time and a single collection would miss the others.
    for (const char *formula : {"y", "y=sin(x", "y=2x", "y=k", "y=x;z=1;w=2"})
        texts << StatusOf(window, formula);
    texts << StatusOf(window, QString(MainWindow::maxTracedFormulaLength + 1, u'1'));
    window.FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    texts << ShownTexts(window);
    for (const QString &text : texts)
        QVERIFY2(!HasCyrillic(text), qPrintable(text));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// A language the program has no texts for gets the English window.
void tst_Translations::otherLocaleFallsBackToEnglish()
{
    const Translations translations(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(translations.HasOwn());
    MainWindow window;
    QCOMPARE(window.pushButton_Load->text(), QStringLiteral("Load state..."));
    QVERIFY(!HasCyrillic(StatusOf(window, "y=sin(x").last()));
}

void tst_Translations::helpInTheWindowsLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    // True where the English page is expected: German shares it with English, while C shares the
    // Russian page.
    QTest::addColumn<bool>("english");
    QTest::newRow("C") << QLocale::c() << false;
    QTest::newRow("ru_RU") << QLocale(QLocale::Russian, QLocale::Russia) << false;
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << true;
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << true;
}

// The shipped help pages, both beside the program: the window shows the one
// in its own language, which names the buttons as the window shows them.
void tst_Translations::helpInTheWindowsLanguage()
{
    QFETCH(const QLocale, locale);
    QFETCH(const bool, english);
    // QFINDTESTDATA locates the page from the test's source, though the current directory is now
    // the temporary one. Both copies must be in place before the window is built, as it looks for
    // its help there.
    QVERIFY(QFile::copy(QFINDTESTDATA("../help.htm"), QStringLiteral("help.htm")));
    QVERIFY(QFile::copy(QFINDTESTDATA("../help_en.htm"), QStringLiteral("help_en.htm")));
    const Translations translations(locale);
    MainWindow window;
    const QString help = window.textBrowser_help->toPlainText();
    QVERIFY(!help.isEmpty());
    QCOMPARE(HasCyrillic(help), !english);
    // The captions are read from the window, so renaming a button without changing the help fails
    // the search below. chopped(1) leaves out the label's last character: a text of five
    // characters is looked for by its first four.
    QStringList commands{window.pushButton_Load->text(), window.pushButton_Save->text(),
                         window.button_grid->text(), window.button_axes->text(),
                         window.label_2->text().chopped(1)};
    for (const QAction *action : window.VisWnd->actions()) {
        if (!action->isSeparator())
            commands << action->text();
    }
    for (const QString &command : commands)
        QVERIFY2(help.contains(command), qPrintable(command));
    QVERIFY(help.contains(english ? QStringLiteral("Edit in full")
                                  : QStringLiteral("Править целиком")));
}

void tst_Translations::englishHelpMissingShowsTheHelpAsWritten()
{
    QVERIFY(QFile::copy(QFINDTESTDATA("../help.htm"), QStringLiteral("help.htm")));
    const Translations translations(QLocale(QLocale::English, QLocale::UnitedStates));
    MainWindow window;
    QVERIFY(window.textBrowser_help->toPlainText().contains(QStringLiteral("Загрузить состояние")));
}

void tst_Translations::stateDialogsOfferStateFilesFirst_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("C") << QLocale::c()
                       << QStringList{QStringLiteral("Файлы состояния (*.state)"),
                                      QStringLiteral("Все файлы (*)")};
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                           << QStringList{QStringLiteral("State files (*.state)"),
                                          QStringLiteral("All files (*)")};
}

// The save and load buttons ask through the window's dialog seam, which
// the test answers: a save writes the file named, a load reads it back.
void tst_Translations::stateDialogsOfferStateFilesFirst()
{
    QFETCH(const QLocale, locale);
    QFETCH(const QStringList, filters);
    const Translations translations(locale);
    MainWindow window;
    QList<bool> asked;
    QList<QStringList> offered;
    const QString fileName = dir->filePath(QStringLiteral("work.state"));
    // Stands in for the file dialog, which would wait for a user. Each call is recorded, and the
    // same path is returned for both, so the load opens what the save wrote.
    window.askStateFile = [&](bool forSaving, const QStringList &given) {
        asked << forSaving;
        offered << given;
        return fileName;
    };
    window.FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    window.pushButton_Save->click();
    QVERIFY(QFile::exists(fileName));
    // Another formula goes in before loading; without it the comparison below would hold even if
    // the load did nothing.
    window.FormulaEdit->setPlainText(QStringLiteral("y=x"));
    window.pushButton_Load->click();
    QCOMPARE(window.FormulaEdit->toPlainText(), QStringLiteral("y=k*x"));
    // One save, then one load, and no further question. The outer parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    QCOMPARE(asked, (QList<bool>{true, false}));
    QCOMPARE(offered, (QList<QStringList>{filters, filters}));
}

QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
