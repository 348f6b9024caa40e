/*
 * Runs formula texts through the check and compares its verdict: status, parser error code, place
 * of the error in the typed text, and the names that get a range or parameter control. A small
 * fixture owns the parser and the two tables that the check fills, so a test can look at them
 * afterwards or reuse them for a second check. Further tests cover the length cap and the rule for
 * which characters are blanks, on which both the cap and the error position depend.
 */
#include "formula/formulacheck.h"
#include "formula/formulatext.h"

#include <QTest>

Q_DECLARE_METATYPE(FormulaCheck::Status)

namespace {

// Keeps the parser and tables alive beside the result. Members are initialised in the order of
// their declaration, so check must stay last: its initialiser passes the other three to the check,
// which needs them constructed.
struct CheckedText
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    FormulaCheck check;

    explicit CheckedText(const QString &text)
        : check(FormulaCheck::Of(text, parser, inputs, results))
    {}
};

} // namespace

// The check of every edit, without a widget: the status, the error and its
// place, and the names that get controls.
class tst_FormulaCheck : public QObject
{
    Q_OBJECT

private slots:
    void correctFormulasNameTheirControls_data();
    void correctFormulasNameTheirControls();
    void refusedFormulas_data();
    void refusedFormulas();
    void tablesAreEmptiedFirst();
    void lengthLimitCountsNoBlanks();
    void blankRule_data();
    void blankRule();
};

void tst_FormulaCheck::correctFormulasNameTheirControls_data()
{
    // The parameter names are expected in sorted order, not in the order of reading: y=k*x+b gives
    // b before k. An empty rangeName means that no range control is wanted, while independent
    // still names the letter the curve is drawn over.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("rangeName");
    QTest::addColumn<QStringList>("parameterNames");
    QTest::addColumn<int>("independent");

    QTest::newRow("graph with two parameters") << "y=k*x+b"
                                               << "x" << QStringList{"b", "k"} << int(LetterX);
    QTest::newRow("parametric") << "x=cos(t)*k;y=sin(t)*k"
                                << "t" << QStringList{"k"} << int(LetterT);
    // The role of t depends on the other letters: beside x it is an ordinary parameter, but as the
    // only letter read, as in y=t, it is refused as a wrong variable.
    QTest::newRow("t is a parameter of an explicit curve")
        << "y=t*x"
        << "x" << QStringList{"t"} << int(LetterX);
    // Assigned names are counted once however often they are assigned.
    QTest::newRow("one name assigned twice") << "y=x;y=2*x"
                                             << "x" << QStringList{} << int(LetterX);
    QTest::newRow("a statement read by another is a parameter")
        << "r=a+q;q=1"
        << "a" << QStringList{"q"} << int(LetterA);
    // A constant is drawn over the axis it does not read, without a range.
    QTest::newRow("constant y over x") << "y=2"
                                       << "" << QStringList{} << int(LetterX);
    QTest::newRow("constant parameter y over x") << "y=k"
                                                 << "" << QStringList{"k"} << int(LetterX);
    QTest::newRow("constant x over y") << "x=pi"
                                       << "" << QStringList{"pi"} << int(LetterY);
    QTest::newRow("constant r round the angle") << "r=1+k"
                                                << "" << QStringList{"k"} << int(LetterA);
}

void tst_FormulaCheck::correctFormulasNameTheirControls()
{
    QFETCH(QString, formula);
    QFETCH(QString, rangeName);
    QFETCH(QStringList, parameterNames);
    QFETCH(int, independent);
    const CheckedText checked(formula);
    QCOMPARE(checked.check.status, FormulaCheck::Status::Correct);
    QCOMPARE(checked.check.errorCode, int(FormulaParser::noError));
    // -1 stands for no place to mark; refusals other than parser errors carry it too.
    QCOMPARE(checked.check.errorPosition, qsizetype(-1));
    QCOMPARE(checked.check.rangeName, rangeName);
    QCOMPARE(checked.check.parameterNames, parameterNames);
    QCOMPARE(checked.check.independent, independent);
}

void tst_FormulaCheck::refusedFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<FormulaCheck::Status>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<qsizetype>("position");

    using Status = FormulaCheck::Status;
    QTest::newRow("empty") << "" << Status::WrongVariables << 0 << qsizetype(-1);
    QTest::newRow("only semicolons and blanks")
        << " ; ;; " << Status::WrongVariables << 0 << qsizetype(-1);
    QTest::newRow("no special letter read, two assigned")
        << "x=1;y=2" << Status::WrongVariables << 0 << qsizetype(-1);
    QTest::newRow("constant angle") << "a=1" << Status::WrongVariables << 0 << qsizetype(-1);
    QTest::newRow("constant read from t") << "y=t" << Status::WrongVariables << 0 << qsizetype(-1);
    // Two assigned names are accepted, as in a parametric curve; the third is refused. The next
    // row shows that this verdict wins over a parse error in the third statement, so its code
    // stays 0.
    QTest::newRow("three names") << "y=x;z=1;w=2" << Status::TooManyNames << 0 << qsizetype(-1);
    QTest::newRow("three names before a parse error")
        << "y=x;z=1;w=(" << Status::TooManyNames << 0 << qsizetype(-1);
    // The mark goes on the character where the reader stopped, in the
    // editor's text with its blanks; one that ran off the end marks the last.
    QTest::newRow("name runs to the end") << "y" << Status::ParserError << 1 << qsizetype(0);
    // Without blanks the reader stops at index 4, on Y; the blank after the semicolon moves the
    // mark to 5 in the typed text.
    QTest::newRow("name without =") << "y=x; Y=1" << Status::ParserError << 2 << qsizetype(5);
    QTest::newRow("nothing after =") << "y =" << Status::ParserError << 3 << qsizetype(2);
    QTest::newRow("empty expression before ;")
        << "y=;x=1" << Status::ParserError << 3 << qsizetype(2);
    QTest::newRow("open group") << "y=(1+2" << Status::ParserError << 8 << qsizetype(5);
    // Blanks do not separate tokens: the text is read as y=2x, where x is left over at index 3.
    // With the four blanks before it the mark goes to 7.
    QTest::newRow("leftover characters, blanks between")
        << " y = 2 x" << Status::ParserError << 14 << qsizetype(7);
}

void tst_FormulaCheck::refusedFormulas()
{
    QFETCH(QString, formula);
    QFETCH(FormulaCheck::Status, status);
    QFETCH(int, code);
    QFETCH(qsizetype, position);
    const CheckedText checked(formula);
    QCOMPARE(checked.check.status, status);
    QCOMPARE(checked.check.errorCode, code);
    QCOMPARE(checked.check.errorPosition, position);
    // A refusal names no controls, even when the text itself parsed, as with y=x;z=1;w=2.
    QVERIFY(!checked.check.IsCorrect());
    QVERIFY(checked.check.rangeName.isEmpty());
    QVERIFY(checked.check.parameterNames.isEmpty());
}

void tst_FormulaCheck::tablesAreEmptiedFirst()
{
    CheckedText checked("y=k*x");
    // The second check reuses the tables that already hold the names of y=k*x. If they were not
    // emptied, k and x would show up among the inputs and y among the results.
    checked.check = FormulaCheck::Of("r=a", checked.parser, checked.inputs, checked.results);
    QVERIFY(checked.check.IsCorrect());
    QCOMPARE(checked.inputs.keys(), QStringList{"a"});
    QCOMPARE(checked.results.keys(), QStringList{"r"});
    QCOMPARE(checked.check.read, int(LetterA));
    QCOMPARE(checked.check.assigned, int(LetterR));
}

void tst_FormulaCheck::lengthLimitCountsNoBlanks()
{
    // The start has six characters and each round adds two, so the loop meets the cap exactly only
    // if the cap is even; the comparison after it catches an odd one, which would be overshot.
    QString longest = "y=x+11";
    while (longest.size() < FormulaCheck::maxTracedFormulaLength)
        longest += "+1";
    QCOMPARE(longest.size(), FormulaCheck::maxTracedFormulaLength);
    // The blanks push the typed length past the cap, but only the characters that remain without
    // them count.
    QVERIFY(CheckedText(longest + "   \n ").check.IsCorrect());
    // The extra digit turns the final +1 into +11, still a valid formula, so length alone can be
    // the reason for the refusal.
    const CheckedText tooLong(longest + "1");
    QCOMPARE(tooLong.check.status, FormulaCheck::Status::TooLong);
    // Not parsed at all.
    QVERIFY(tooLong.results.isEmpty());

    // A measurement of longer formulas lifts the cap.
    CheckedText lifted("");
    // The optional last argument replaces the cap. It equals the length of the text here, so the
    // limit is inclusive.
    lifted.check = FormulaCheck::Of(longest + "1", lifted.parser, lifted.inputs, lifted.results,
                                    longest.size() + 1);
    QVERIFY(lifted.check.IsCorrect());
}

void tst_FormulaCheck::blankRule_data()
{
    // The rows pin both sides of the border: codes 31 and 32 are blank, 33 is not. The last three
    // rows are spaces to Unicode, and QChar::isSpace accepts them, so it cannot stand in for this
    // rule.
    QTest::addColumn<QChar>("character");
    QTest::addColumn<bool>("blank");

    QTest::newRow("nul") << QChar(0) << true;
    QTest::newRow("tab") << QChar(u'\t') << true;
    QTest::newRow("line feed") << QChar(u'\n') << true;
    QTest::newRow("carriage return") << QChar(u'\r') << true;
    QTest::newRow("unit separator") << QChar(31) << true;
    QTest::newRow("space") << QChar(u' ') << true;
    QTest::newRow("exclamation mark") << QChar(u'!') << false;
    QTest::newRow("delete") << QChar(127) << false;
    QTest::newRow("no-break space") << QChar(0xa0) << false;
    QTest::newRow("line separator") << QChar(0x2028) << false;
    QTest::newRow("ideographic space") << QChar(0x3000) << false;
}

// The parser, the length cap and the error mark skip the same characters.
void tst_FormulaCheck::blankRule()
{
    QFETCH(QChar, character);
    QFETCH(bool, blank);
    QCOMPARE(IsBlankCode(character.unicode()), blank);

    // A blank leaves y=( with three characters, so blank-free index 2 is the parenthesis at 3 in
    // the typed text. Any other character stays, and index 2 is that character itself.
    const QString text = QString("y=") + character + "(";
    QString stripped = text;
    StripBlanks(stripped);
    QCOMPARE(stripped.size(), blank ? 3 : 4);
    // The length is counted without building the stripped text, so it has to agree with what
    // StripBlanks really removes.
    QCOMPARE(BlankFreeLength(text), stripped.size());
    QCOMPARE(PositionOfBlankFree(text, 2), blank ? 3 : 2);

    // The reader stops after "(" or on the character itself; the mark lies
    // on the editor's character either way.
    const CheckedText checked(text);
    QCOMPARE(checked.check.status, FormulaCheck::Status::ParserError);
    QCOMPARE(checked.check.errorPosition, blank ? qsizetype(3) : qsizetype(2));
}

QTEST_GUILESS_MAIN(tst_FormulaCheck)
#include "tst_formulacheck.moc"
