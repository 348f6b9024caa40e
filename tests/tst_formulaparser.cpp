/*
 * Tests a parser for formulas such as "y=k*x;z=2": Parse checks the text and enters names into a
 * table of inputs and a table of results, the test writes the inputs, and EvaluateAll computes the
 * results. Many slots take their rows from a partner ending in _data and compare values, error
 * codes, spans or table keys. Later tests set compiled programs and table bindings against the
 * interpreter, which they bring back by changing the parser's text directly. Several steps lean on
 * state left by the step before, such as an error code or an older statement, so their order
 * matters.
 */
#include "formula/formulabinding.h"
#include "formula/formulaparser.h"
#include "tests/allocationcounter.h"
#include "tests/samebits.h"

#include <QStringList>
#include <QTest>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = 3.14159265358979323846;

// Exact where the result is exact (0, infinities, integers the rows use),
// fuzzy for library functions, and NaN equal to NaN.
bool SameValue(double actual, double expected)
{
    // NaN has to be settled first, because it compares unequal to everything and would fail both
    // tests below.
    if (std::isnan(expected))
        return std::isnan(actual);
    // qFuzzyCompare scales its tolerance by the smaller magnitude, so nothing but zero itself
    // would pass against 0, and for two infinities the difference is NaN and the comparison fails.
    // Plain == also takes -0.0 for 0.0, which is why signOfZero checks the sign separately.
    if (expected == 0.0 || std::isinf(expected))
        return actual == expected;
    return qFuzzyCompare(actual, expected);
}

QString Describe(double value)
{
    // Seventeen significant digits tell any two different finite doubles apart, so a failure
    // message cannot show two equal numbers for values that differ in the last bit.
    return QString::number(value, 'g', 17);
}

// The value of "y=<expression>" as the plot view would get it.
double EvaluateExpression(const QString &expression, int *code = nullptr)
{
    // A new parser and new tables for each call keep older statements, a sticky error code and the
    // position in the random sequence from carrying over between rows.
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    const int parsed = parser.Parse(QStringLiteral("y=") + expression, inputs, results);
    if (code)
        *code = parsed;
    // Runs after a failed Parse too, with its result ignored. Callers that expect a failure look
    // at the code alone, and value() yields 0.0 if no "y" was entered.
    parser.EvaluateAll(inputs, results);
    return results.value(QStringLiteral("y"));
}

// The check shared by the tables of expressions and their values.
void VerifyExpressionValue()
{
    // QFETCH reads the row of the slot now running, so this helper serves each table that has the
    // columns "expression" and "expected". A failed check returns from the helper and not from the
    // slot, so a slot should do nothing after the call.
    QFETCH(QString, expression);
    QFETCH(double, expected);
    // Starts at a number that no row expects, so the 0 checked below must come from Parse.
    int code = -1;
    const double actual = EvaluateExpression(expression, &code);
    QCOMPARE(code, 0);
    QVERIFY2(SameValue(actual, expected), qPrintable(Describe(actual)));
}

QString Repeated(const QString &piece, int count)
{
    return piece.repeated(count);
}

// "+a+b+...+z+ba+bb+...": every name different.
QString SumOfDistinctVariables(int count)
{
    // Names are numbers in base 26 with a as the digit zero. For i = 26 the loop prepends a (26 %
    // 26), then b (1 % 26), giving "ba"; 25 gives "z". No name longer than one letter starts with
    // a, so none repeats.
    constexpr int letters = 26;
    QString sum;
    for (int i = 0; i < count; ++i) {
        QString name;
        // The isEmpty test lets the body run once for i = 0, which would otherwise give an empty
        // name instead of "a".
        for (int n = i; n > 0 || name.isEmpty(); n /= letters)
            name.prepend(QChar(u'a' + n % letters));
        sum += u'+' + name;
    }
    return sum;
}

// Empty when both tables hold the same keys with the same bits.
QString TableDifference(const ValueTable &a, const ValueTable &b)
{
    // Unequal keys must return here: the loop below steps through both tables together and tests
    // only the end of a, so a shorter b would be read past its end.
    if (a.keys() != b.keys())
        return "keys " + a.keys().join(',') + " against " + b.keys().join(',');
    for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
        // Bits rather than ==, since == would report two equal NaN results as different and would
        // let 0.0 pass for -0.0.
        if (!SameBits(it.value(), other.value()))
            return it.key() + ": " + Describe(it.value()) + " against " + Describe(other.value());
    }
    return QString();
}

// Ordinary, huge, tiny, non-finite and signed-zero values for the variables.
const double probeValues[] = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              0.5,
                              -2.5,
                              3.0,
                              0.3,
                              2147483648.0,
                              -2147483649.0,
                              1e300,
                              -1e308,
                              5e-324,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
// Follows the length of the array, now 16. compiledMatchesInterpreter steps through it by 5 per
// variable, which shares no factor with 16.
constexpr int probeCount = sizeof(probeValues) / sizeof(probeValues[0]);

// One formula three times: run by the compiled programs, by the same
// programs bound to their tables as a traced curve runs them, and by the
// interpreter, which an equal text with data of its own brings back, as any
// change of the text behind Parse's back does.
struct TwinParsers
{
    // Three separate parsers, because each has its own random sequence and its own error code. As
    // long as each evaluates once per round, the draws stay in step.
    FormulaParser compiled;
    FormulaParser bound;
    FormulaParser interpreted;
    // Each parser also has its own pair of tables, so a value written or a key added by one way of
    // evaluating cannot hide a difference in another.
    ValueTable compiledInputs;
    ValueTable compiledResults;
    ValueTable boundInputs;
    ValueTable boundResults;
    ValueTable interpretedInputs;
    ValueTable interpretedResults;
    // Stays tied to bound and its two tables between calls. Members are destroyed in reverse
    // order, so as the last one it goes before what it refers to; keep it below them.
    std::optional<FormulaBinding> binding;

    // Gives all three parsers the same formula and returns the code of the compiled one. Callers
    // compare it with 0 before they evaluate.
    int Parse(const QString &formula)
    {
        const int code = compiled.Parse(formula, compiledInputs, compiledResults);
        bound.Parse(formula, boundInputs, boundResults);
        // Comes after Parse because a new formula drops the tie with the programs. emplace
        // destroys an earlier binding before it builds the new one, so two ties never exist at
        // once.
        binding.emplace(bound, boundInputs, boundResults);
        interpreted.Parse(formula, interpretedInputs, interpretedResults);
        // This constructor copies the characters into a new buffer. A plain QString assignment
        // would share the old one, and the compiled programs would still count as valid for it.
        interpreted.text = QString(interpreted.text.constData(), interpreted.text.size());
        return code;
    }

    // Writes the same value to the three input tables. A name the formula does not read is
    // inserted in all of them, so their keys still agree.
    void SetInput(const QString &name, double value)
    {
        compiledInputs[name] = value;
        boundInputs[name] = value;
        interpretedInputs[name] = value;
    }

    // Empty when one evaluation on each side left the same state.
    QString EvaluateBoth()
    {
        // Both sides run before anything is compared. The checks then go from success and code to
        // reader position, results and inputs, and the first difference is the one reported.
        const bool compiledOk = compiled.EvaluateAll(compiledInputs, compiledResults);
        const bool interpretedOk = interpreted.EvaluateAll(interpretedInputs, interpretedResults);
        if (compiledOk != interpretedOk || compiled.errorCode != interpreted.errorCode)
            return "success or code differs";
        if (compiled.cursor != interpreted.cursor || compiled.spanEnd != interpreted.spanEnd)
            return "reader position differs";
        const QString results = TableDifference(compiledResults, interpretedResults);
        if (!results.isEmpty())
            return "results " + results;
        // Inputs are compared as well, since an evaluation can add variables that are missing from
        // the table.
        const QString inputs = TableDifference(compiledInputs, interpretedInputs);
        if (!inputs.isEmpty())
            return "inputs " + inputs;
        // binding->Evaluate() has to be the leftmost operand: || evaluates from left to right, so
        // the code and positions of bound are read after its evaluation. An earlier return leaves
        // bound one round behind, which does no harm because the tests stop at the first
        // difference.
        if (binding->Evaluate() != compiledOk || bound.errorCode != compiled.errorCode ||
            bound.cursor != compiled.cursor || bound.spanEnd != compiled.spanEnd)
            return "bound: success, code or reader position differs";
        const QString boundResultDifference = TableDifference(boundResults, interpretedResults);
        if (!boundResultDifference.isEmpty())
            return "bound results " + boundResultDifference;
        const QString boundInputDifference = TableDifference(boundInputs, interpretedInputs);
        return boundInputDifference.isEmpty() ? QString() : "bound inputs " + boundInputDifference;
    }
};

// The C standard's example generator, as a reference for "random".
struct ReferenceRandom
{
    // The seed that the sequence has without a call to srand. The parser under test is expected to
    // start there too.
    std::uint64_t next = 1;
    // Steps the state and returns bits 16 to 30, a number from 0 to 32767. The first call makes 1
    // * 1103515245 + 12345 = 1103527590, and dividing by 65536 gives 16838. Wider state changes
    // nothing, since higher bits never reach these.
    int Draw()
    {
        next = next * 1103515245 + 12345;
        return static_cast<int>(static_cast<unsigned>(next / 65536) % 32768);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here, each on an object without data
// members, so nothing passes from one to the next. A slot is matched with its rows by name alone:
// renaming one without its _data partner leaves it without rows.
class tst_FormulaParser : public QObject
{
    Q_OBJECT

private slots:
    void stripBlanks_data();
    void stripBlanks();
    void characterClasses();
    void integerPower_data();
    void integerPower();

    void values_data();
    void values();
    void numberRounding_data();
    void numberRounding();
    void functions_data();
    void functions();
    void signOfZero_data();
    void signOfZero();
    void random();

    void readsOnlyInsideTheSpan();

    void errorCodes_data();
    void errorCodes();
    void errorCodeNumbers_data();
    void errorCodeNumbers();
    void tablesAfterParse_data();
    void tablesAfterParse();
    void statementSpans();
    void olderStatementsStay();
    void manyOlderStatements();
    void errorCodeAfterParse();

    void evaluateAllStatementsAreIndependent();
    void evaluateAllSelfReference();
    void evaluateAllEmptyResults();
    void evaluateAllAfterFailedParse();
    void evaluateAllKeyOrder();
    void evaluateAllMissingStatement();
    void evaluateAllStaleSpans();

    void tableKeysOwnTheirText();
    void evaluationDoesNotAllocate();

    void deepNesting_data();
    void deepNesting();
    void nestingBound();
    void largeFormulas_data();
    void largeFormulas();
    void exponentSaturation_data();
    void exponentSaturation();

    void compiledMatchesInterpreter_data();
    void compiledMatchesInterpreter();
    void compiledFollowsChangesBehindParse();
    void boundEvaluationFollowsChanges();
    void bindingNeverOutlivesItsTables_data();
    void bindingNeverOutlivesItsTables();
    void failedParseLeavesReaderAndCode_data();
    void failedParseLeavesReaderAndCode();
    void compiledSizeIsLinear_data();
    void compiledSizeIsLinear();
};

// The rows draw the line at the space: it and the control characters below it are removed, while
// character 127 and the no-break space remain.
void tst_FormulaParser::stripBlanks_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing to strip") << "y=x"
                                      << "y=x";
    QTest::newRow("spaces, tabs and line breaks go") << " y =\tx\r\n;"
                                                     << "y=x;";
    // Built from single QChar values because a character 0 inside a plain literal would end the
    // string there when it is converted to QString.
    QTest::newRow("every control character goes")
        << QString(QChar(1)) + "y" + QChar(31) + "=" + QChar(0) + "1"
        << "y=1";
    // Blanks vanish without leaving a boundary, so what looks like two numbers becomes one. The
    // table of values relies on the same rule for "2 3".
    QTest::newRow("blanks join a number") << "2 3"
                                          << "23";
    // It remains in the text and so reaches the reader, which stops at it; errorCodes has a row
    // for that with code 14.
    QTest::newRow("no-break space stays")
        << QString("1") + QChar(0xA0) + "2" << QString("1") + QChar(0xA0) + "2";
    QTest::newRow("character 127 and case stay")
        << QString("A") + QChar(127) + " b" << QString("A") + QChar(127) + "b";
    QTest::newRow("blanks only") << " \t\n "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_FormulaParser::stripBlanks()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // Works in place. The argument is the local copy made by QFETCH, so the row itself is not
    // changed.
    StripBlanks(input);
    QCOMPARE(input, expected);
}

void tst_FormulaParser::characterClasses()
{
    // Tests both ends of each range and their direct neighbours: / and : surround the digits, `
    // and { surround the small letters.
    QVERIFY(IsDigit(u'0') && IsDigit(u'9'));
    // Character 0x0661 is an Arabic digit, which QChar::isDigit would accept. Only 0 to 9 may
    // count, since the number reader works on decimal text in ASCII.
    QVERIFY(!IsDigit(u'/') && !IsDigit(u':') && !IsDigit(QChar(0x0661)));
    QVERIFY(IsLetter(u'a') && IsLetter(u'z'));
    QVERIFY(!IsLetter(u'`') && !IsLetter(u'{') && !IsLetter(u'A') && !IsLetter(u'_'));
    // An accented Latin letter and a Cyrillic letter that looks like a Latin a: both are lower
    // case in Unicode, and neither may start a name.
    QVERIFY(!IsLetter(QChar(0x00E9)) && !IsLetter(QChar(0x0430)));
}

void tst_FormulaParser::integerPower_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("expected");

    QTest::newRow("odd exponent") << 3.0 << 5 << 243.0;
    QTest::newRow("negative exponent is the reciprocal") << 2.0 << -2 << 0.25;
    QTest::newRow("zero exponent gives 1") << 0.0 << 0 << 1.0;
    // The C library's pow has the same rule: a zero exponent gives 1 before the base matters.
    QTest::newRow("NaN to the zero is 1") << notANumber << 0 << 1.0;
    QTest::newRow("zero to minus one is infinity") << 0.0 << -1 << inf;
    QTest::newRow("largest exponent overflows to infinity") << 2.0 << INT_MAX << inf;
    // The magnitude of INT_MIN is 2147483648, one more than an int can hold, so negating n as an
    // int would overflow. The true value of 2 to that negative power is far below the smallest
    // double, hence 0.
    QTest::newRow("smallest exponent has a magnitude") << 2.0 << INT_MIN << 0.0;
    // The magnitude 2147483648 is even, so the answer is 1. Cutting it down to INT_MAX, which is
    // odd, would give -1.
    QTest::newRow("minus one to the smallest exponent") << -1.0 << INT_MIN << 1.0;
}

void tst_FormulaParser::integerPower()
{
    QFETCH(double, x);
    QFETCH(int, n);
    QFETCH(double, expected);
    const double actual = IntegerPower(x, n);
    QVERIFY2(SameValue(actual, expected), qPrintable(Describe(actual)));
}

void tst_FormulaParser::values_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("expected");

    // (1-2)-3 is -4, where grouping from the right would give 1-(2-3) = 2. The next two rows
    // separate the groupings in the same way: 2 against 8, and 2^9 = 512 against 8^2 = 64.
    QTest::newRow("sum groups from the left") << "1-2-3" << -4.0;
    QTest::newRow("quotient groups from the left") << "8/2/2" << 2.0;
    QTest::newRow("power groups from the right") << "2^3^2" << 512.0;
    QTest::newRow("product before sum") << "1+2*3" << 7.0;
    QTest::newRow("group first") << "(1+2)*3" << 9.0;
    // The minus applies to the finished power, -(2^2), and not to the base, which would give 4.
    QTest::newRow("power before negation") << "-2^2" << -4.0;
    QTest::newRow("negation then sum") << "-3+1" << -2.0;
    QTest::newRow("double negation") << "--2" << 2.0;
    QTest::newRow("negated factor") << "2*-3" << -6.0;
    // A minus after an operator takes the whole product that follows: 8/-(2*4) = -1, and not
    // (8/-2)*4 = -16. This differs from many other calculators, so a change to the usual
    // precedence would break existing formulas.
    QTest::newRow("negation takes the product") << "8/-2*4" << -1.0;
    // The same rule inside an exponent: 2^-(1*3) = 0.125, where the usual reading would be
    // (2^-1)*3 = 1.5.
    QTest::newRow("negated exponent takes the product") << "2^-1*3" << 0.125;
    QTest::newRow("exponent") << "1.5e2" << 150.0;
    QTest::newRow("zero exponent") << "12e0" << 12.0;
    QTest::newRow("blanks inside a number") << "2 3" << 23.0;
    QTest::newRow("division by zero is infinity") << "1/0" << inf;
    QTest::newRow("zero by zero is NaN") << "0/0" << notANumber;
    QTest::newRow("nested groups and calls") << "((2))*sqr((3))" << 18.0;
    // Nothing writes k between Parse and EvaluateAll, so it still has the 0.0 that Parse entered.
    QTest::newRow("unwritten variable reads zero") << "k+1" << 1.0;
    // Without a parenthesis after it, "sin" is read as a variable of that name, and like k above
    // it is 0.
    QTest::newRow("function name alone is a variable") << "sin" << 0.0;
}

void tst_FormulaParser::values()
{
    VerifyExpressionValue();
}

// Every literal reads as the double nearest to its decimal text, in the
// whole part, the fraction and the exponent alike, at any length.
void tst_FormulaParser::numberRounding_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<double>("expected");

    const QString fortyDigits = QString(40, u'1');
    QTest::newRow("a fraction of one digit") << "0.3" << 0.3;
    QTest::newRow("a fraction that summing digits misses") << "0.7" << 0.7;
    QTest::newRow("a fraction of two digits") << "0.25" << 0.25;
    QTest::newRow("a whole part with a fraction") << "123.456" << 123.456;
    QTest::newRow("a negative exponent") << "1e-3" << 1e-3;
    QTest::newRow("a negative exponent of a fraction") << "2.5e-7" << 2.5e-7;
    // 10^22 is the largest power of ten that a double holds exactly, and fifteen digits fit
    // exactly as well. One multiplication of the two therefore rounds once and gives the nearest
    // double.
    QTest::newRow("fifteen digits at the largest exact power")
        << "999999999999999e22" << 999999999999999e22;
    // The digits as a whole number need the power -22 - 15 = -37, which is beyond the exact range,
    // so one division by an exact power is not enough here.
    QTest::newRow("fifteen digits below the smallest exact power")
        << "0.123456789012345e-22" << 0.123456789012345e-22;
    QTest::newRow("a positive exponent past exact powers") << "1e23" << 1e23;
    // The text is 2^53 + 1, halfway between the doubles ending in 992 and 994. The tie goes to the
    // even one, 992.
    QTest::newRow("whole digits past 2^53") << "9007199254740993" << 9007199254740992.0;
    QTest::newRow("forty whole digits")
        << fortyDigits << 1111111111111111111111111111111111111111.0;
    // The value 1.23e-308 lies below the smallest normal double. There 1e-310 itself has lost
    // bits, so multiplying 123 by it could miss the nearest value.
    QTest::newRow("a subnormal by a negative exponent") << "123e-310" << 123e-310;
    QTest::newRow("the smallest subnormal") << "5e-324" << 4.9406564584124654e-324;
    // Half of the smallest subnormal is about 2.47e-324, and 2e-324 is below that, so it rounds
    // down to 0, while 5e-324 in the row above rounds to the subnormal itself.
    QTest::newRow("below half the smallest subnormal") << "2e-324" << 0.0;
    // The exponent alone is past the range of a double, yet the value 1e307 is not. Scaling by
    // 10^310 in one step would give infinity.
    QTest::newRow("a small mantissa with a large exponent") << "0.001e310" << 1e307;
    QTest::newRow("the largest double") << "1.7976931348623157e308" << DBL_MAX;
    QTest::newRow("past the largest double") << "1.8e308" << inf;
    QTest::newRow("leading zeros of the fraction")
        << "0.000000000000000000000000000000000001" << 1e-36;
    // The halfway point between 1 and the next double, and a hair above it
    // far past the digits a double has: only the last digit decides.
    QTest::newRow("halfway rounds to even")
        << "1.00000000000000011102230246251565404236316680908203125" << 1.0;
    // The 1000 zeros put the deciding digit beyond any fixed buffer of moderate size. Dropping it
    // would turn the number back into the tie above, which rounds to 1.
    QTest::newRow("above halfway by a digit past a thousand")
        << "1.00000000000000011102230246251565404236316680908203125" + QString(1000, u'0') + "1"
        << std::nextafter(1.0, 2.0);
    // A zero times an infinite power would be NaN, so a zero mantissa has to win over the
    // exponent.
    QTest::newRow("zero with a huge exponent") << "0e999999999999" << 0.0;
}

void tst_FormulaParser::numberRounding()
{
    QFETCH(QString, literal);
    QFETCH(double, expected);
    int code = -1;
    const double actual = EvaluateExpression(literal, &code);
    QCOMPARE(code, 0);
    // Bits and not SameValue: qFuzzyCompare accepts a relative error of about 1e-12, thousands of
    // times the last bit of a double, and would let a wrongly rounded literal pass.
    QVERIFY2(SameBits(actual, expected), qPrintable(Describe(actual)));
}

void tst_FormulaParser::functions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("expected");

    QTest::newRow("round half up") << "round(2.5)" << 3.0;
    // Halves go away from zero on both sides. floor(x + 0.5) would give -2 here.
    QTest::newRow("round negative half away from zero") << "round(-2.5)" << -3.0;
    QTest::newRow("round negative down to nearer") << "round(-2.3)" << -2.0;
    QTest::newRow("round small half") << "round(0.5)" << 1.0;
    QTest::newRow("round small negative half") << "round(-0.5)" << -1.0;
    QTest::newRow("round below half") << "round(2.4)" << 2.0;
    QTest::newRow("round NaN") << "round(0/0)" << notANumber;
    QTest::newRow("abs") << "abs(-3)" << 3.0;
    QTest::newRow("acos") << "acos(-1)" << pi;
    QTest::newRow("asin") << "asin(1)" << pi / 2;
    QTest::newRow("atan of one") << "atan(1)" << pi / 4;
    QTest::newRow("ceil") << "ceil(1.2)" << 2.0;
    QTest::newRow("cos") << "cos(0)" << 1.0;
    QTest::newRow("cosh") << "cosh(1)" << std::cosh(1.0);
    QTest::newRow("exp") << "exp(1)" << std::exp(1.0);
    QTest::newRow("floor") << "floor(-1.2)" << -2.0;
    // lg has base 10 and ln in the next row has base e. The two-argument log takes its base as an
    // argument.
    QTest::newRow("lg") << "lg(1000)" << 3.0;
    QTest::newRow("ln") << "ln(exp(2))" << 2.0;
    QTest::newRow("sin") << "sin(1)" << std::sin(1.0);
    QTest::newRow("sinh") << "sinh(1)" << std::sinh(1.0);
    QTest::newRow("sqr") << "sqr(-3)" << 9.0;
    QTest::newRow("sqrt") << "sqrt(16)" << 4.0;
    QTest::newRow("sqrt of negative is NaN") << "sqrt(-1)" << notANumber;
    QTest::newRow("tan") << "tan(1)" << std::tan(1.0);
    QTest::newRow("tanh") << "tanh(1)" << std::tanh(1.0);
    // The fraction is what remains after cutting toward zero: -2.25 - (-2) = -0.25. Subtracting
    // floor would give 0.75.
    QTest::newRow("frac keeps the sign") << "frac(-2.25)" << -0.25;
    QTest::newRow("frac positive") << "frac(2.75)" << 0.75;
    QTest::newRow("ln of negative is NaN") << "ln(-1)" << notANumber;

    // Arguments come in the order y, x, as for the C function atan2, so (1,0) is the point
    // straight above the origin.
    QTest::newRow("atan of point on the y axis") << "atan(1,0)" << pi / 2;
    QTest::newRow("atan of point left of origin") << "atan(0,-1)" << pi;
    // With the base first this is the power of 2 that gives 8. Swapped arguments would give 1/3.
    QTest::newRow("log with base first") << "log(2,8)" << 3.0;
    QTest::newRow("fmod takes the sign of a") << "fmod(-7,3)" << -1.0;
    QTest::newRow("fmod ignores the sign of b") << "fmod(7,-3)" << 1.0;
    QTest::newRow("max") << "max(1,2)" << 2.0;
    QTest::newRow("min") << "min(1,2)" << 1.0;
    // A comparison with NaN is false, and the result is whichever argument that leaves: b for max,
    // a for min. The four rows fix this. std::max would not do for max, since it returns its first
    // argument in that case.
    QTest::newRow("max with NaN first gives b") << "max(0/0,1)" << 1.0;
    QTest::newRow("max with NaN second gives b") << "max(1,0/0)" << notANumber;
    QTest::newRow("min with NaN first gives a") << "min(0/0,1)" << notANumber;
    QTest::newRow("min with NaN second gives a") << "min(1,0/0)" << 1.0;
    QTest::newRow("pow") << "pow(2,0.5)" << std::sqrt(2.0);
    // The exponent is cut toward zero before the power is taken: 2.9 becomes 2 and gives 4, and
    // -2.5 in the next row becomes -2 and gives 1/4.
    QTest::newRow("powi truncates up") << "powi(2,2.9)" << 4.0;
    QTest::newRow("powi truncates toward zero") << "powi(2,-2.5)" << 0.25;
    QTest::newRow("powi zero to minus one") << "powi(0,-1)" << inf;
    QTest::newRow("powi of anything to zero") << "powi(7,0)" << 1.0;
    QTest::newRow("powi of NaN base to zero") << "powi(0/0,0)" << 1.0;
    // Converting NaN to an int is undefined in C++, so this exponent has to be caught before the
    // conversion.
    QTest::newRow("powi NaN exponent gives NaN") << "powi(2,0/0)" << notANumber;
    QTest::newRow("powi infinite exponent saturates") << "powi(2,1/0)" << inf;
    // Reads as -(1/0), minus infinity. It saturates at the negative end of int, and 2 to that
    // power is 0.
    QTest::newRow("powi minus infinite exponent saturates") << "powi(2,-1/0)" << 0.0;
    QTest::newRow("powi huge exponent of a fraction") << "powi(0.5,1e300)" << 0.0;
    QTest::newRow("powi exponent past int range") << "powi(1,3e9)" << 1.0;
    // 3e9 is even, so the exact answer would be 1. The exponent saturates at INT_MAX, 2147483647,
    // which is odd, and that makes -1 the expected value.
    QTest::newRow("powi exponent past int range, odd") << "powi(-1,3e9)" << -1.0;
    QTest::newRow("more of equals") << "more(2,2)" << 0.0;
    QTest::newRow("more") << "more(3,2)" << 1.0;
    // In these rows less is 1 exactly where more would be 0, so it means "not greater". That is
    // why equal arguments, and a NaN further down, give 1.
    QTest::newRow("less of equals") << "less(2,2)" << 1.0;
    QTest::newRow("less") << "less(3,2)" << 0.0;
    QTest::newRow("less with NaN") << "less(0/0,1)" << 1.0;
    QTest::newRow("more with NaN") << "more(1,0/0)" << 0.0;
}

void tst_FormulaParser::functions()
{
    VerifyExpressionValue();
}

void tst_FormulaParser::signOfZero_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("negative");

    QTest::newRow("negated zero") << "-0" << true;
    QTest::newRow("abs of negative zero") << "abs(-0)" << false;
    // The result is zero, but it comes from a negative number, so the sign stays. The row below
    // does the same for the fraction of -2.
    QTest::newRow("round toward zero keeps the sign") << "round(-0.3)" << true;
    QTest::newRow("frac of a negative integer") << "frac(-2)" << true;
    QTest::newRow("zero mantissa with huge exponent") << "-0e999" << true;
}

void tst_FormulaParser::signOfZero()
{
    QFETCH(QString, expression);
    QFETCH(bool, negative);
    const double actual = EvaluateExpression(expression);
    // Passes for 0.0 and -0.0 alike, so the signbit check after it does the real work.
    QCOMPARE(actual, 0.0);
    QCOMPARE(std::signbit(actual), negative);
}

void tst_FormulaParser::random()
{
    // The largest draw is 32767, so a scaled draw covers 0 to 1 with both ends included.
    const double scale = 1.0 / 32767;
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    // Parse runs the expression once with n at 0, and that run takes a number from the sequence.
    QCOMPARE(parser.Parse("y=random(n)", inputs, results), 0);

    ReferenceRandom reference;
    reference.Draw(); // the check pass drew once
    // With this factor the results run from 0 to 32767 in steps of 1, one for each possible draw.
    inputs["n"] = 32767;
    double lowest = inf;
    double highest = -inf;
    double sum = 0;
    // About six draws for each of the 32768 possible numbers. The sequence is fixed, so the checks
    // on the ends and on the mean give the same outcome in each run.
    constexpr int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        parser.EvaluateAll(inputs, results);
        const double value = results["y"];
        // One evaluation must take exactly one draw. A second draw anywhere would shift the two
        // sequences against each other, and the loop would fail soon after.
        QCOMPARE(value, (reference.Draw() * scale) * 32767);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        sum += value;
    }
    // Both ends are reached and the mean sits in the middle.
    QCOMPARE(lowest, 0.0);
    QCOMPARE(highest, 32767.0);
    // The middle is 16383.5. For this many draws the mean typically strays by about 21, so 100
    // leaves room while still showing a skewed range.
    QVERIFY(std::abs(sum / draws - 32767 / 2.0) < 100);

    // A negative argument mirrors the range: the results lie between -2 and 0.
    inputs["n"] = -2;
    for (int i = 0; i < 100; ++i) {
        parser.EvaluateAll(inputs, results);
        QVERIFY(results["y"] >= -2 && results["y"] <= 0);
    }
    inputs["n"] = 0;
    parser.EvaluateAll(inputs, results);
    QCOMPARE(results["y"], 0.0);

    // Every parser starts the same sequence.
    FormulaParser other;
    ValueTable otherInputs;
    ValueTable otherResults;
    QCOMPARE(other.Parse("y=random(32767)", otherInputs, otherResults), 0);
    other.EvaluateAll(otherInputs, otherResults);
    ReferenceRandom fresh;
    // Skips the number that the check pass of the other parser consumed.
    fresh.Draw();
    QCOMPARE(otherResults["y"], (fresh.Draw() * scale) * 32767);
}

// The levels can be entered directly; none reads at or past spanEnd, and
// each leaves the cursor just after what it consumed.
void tst_FormulaParser::readsOnlyInsideTheSpan()
{
    FormulaParser parser;
    ValueTable table;
    parser.text = "12+3*4;x";
    // The span ends before "*4", so the sum is 12+3 = 15. Reading on would give 24. The cursor
    // needs no setting here, because a new parser starts at 0.
    parser.spanEnd = 4;
    QCOMPARE(parser.ParseSum(table), 15.0);
    QCOMPARE(parser.cursor, 4u);

    parser.text = "2.5e1x";
    parser.cursor = 0;
    // The span includes the x, and the number must stop in front of it by itself: it takes "2.5e1"
    // and leaves the cursor at 5.
    parser.spanEnd = 6;
    QCOMPARE(parser.ParseNumber(), 25.0);
    QCOMPARE(parser.cursor, 5u);

    // A span that ends inside a number or a name cuts it there.
    parser.text = "1e23;abc";
    parser.cursor = 0;
    // Cuts "1e23" to "1e2", which is 100.
    parser.spanEnd = 3;
    QCOMPARE(parser.ParseNumber(), 100.0);
    // Positions 5 and 6 are the a and b of "abc", so the variable entered is "ab". It is the first
    // key in the table, since the sums read above hold no names.
    parser.cursor = 5;
    parser.spanEnd = 7;
    QCOMPARE(parser.ParseOperand(table), 0.0);
    QCOMPARE(table.keys(), QStringList{"ab"});
    QCOMPARE(parser.errorCode, 0);

    parser.text = "(1";
    parser.cursor = 0;
    parser.spanEnd = 2;
    // The span ends where the closing parenthesis is due. The value 1 already read is dropped in
    // favour of 0.0.
    QCOMPARE(parser.ParseOperand(table), 0.0);
    QCOMPARE(parser.errorCode, FormulaParser::errorOpenGroup);
    // Sticky: every level returns 0.0 until the code is cleared.
    parser.text = "5";
    parser.cursor = 0;
    parser.spanEnd = 1;
    // Relies on the code left by the open group above. Clearing it in between would make this
    // return 5. The cursor shows that nothing was read at all.
    QCOMPARE(parser.ParseSum(table), 0.0);
    QCOMPARE(parser.cursor, 0u);
}

// Pairs each formula with the code Parse returns and with the cause kept beside it. Where a
// failure inside a group or call is followed by one outside, the rows fix which of the two is
// reported.
void tst_FormulaParser::errorCodes_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<FormulaParser::ErrorCode>("code");
    QTest::addColumn<FormulaParser::ErrorCause>("cause");

    QTest::newRow("correct") << "y=sin(x)*k" << FormulaParser::noError
                             << FormulaParser::ErrorCause::none;
    QTest::newRow("empty text") << "" << FormulaParser::noError << FormulaParser::ErrorCause::none;
    QTest::newRow("separators only")
        << ";;" << FormulaParser::noError << FormulaParser::ErrorCause::none;
    QTest::newRow("blanks and trailing separator")
        << "y = x ;" << FormulaParser::noError << FormulaParser::ErrorCause::none;
    // A statement may start with "=". The empty string is then its name and a key like any other.
    QTest::newRow("empty name") << "=5" << FormulaParser::noError
                                << FormulaParser::ErrorCause::none;
    // Parse runs the formula with its variables at 0, so this really computes 1/0. An infinite or
    // NaN value is no error.
    QTest::newRow("check divides by zero without complaint")
        << "y=1/x" << FormulaParser::noError << FormulaParser::ErrorCause::none;

    QTest::newRow("1: name only") << "y" << FormulaParser::errorNameEnd
                                  << FormulaParser::ErrorCause::nameEnd;
    // The first statement is correct, yet the formula as a whole reports the failure of the
    // second.
    QTest::newRow("1: last statement has no =")
        << "y=x;z" << FormulaParser::errorNameEnd << FormulaParser::ErrorCause::nameEnd;
    // A name consists of small letters, so reading it stops at once and Y stands where "=" is
    // expected. "y1=2" fails in the same way at the digit.
    QTest::newRow("2: upper-case name")
        << "Y=1" << FormulaParser::errorNoAssignment << FormulaParser::ErrorCause::noAssignment;
    QTest::newRow("2: digit in name")
        << "y1=2" << FormulaParser::errorNoAssignment << FormulaParser::ErrorCause::noAssignment;
    QTest::newRow("2: number for a name")
        << "2=y" << FormulaParser::errorNoAssignment << FormulaParser::ErrorCause::noAssignment;
    QTest::newRow("2: second statement")
        << "y=x;Z=1" << FormulaParser::errorNoAssignment << FormulaParser::ErrorCause::noAssignment;
    QTest::newRow("3: nothing after =") << "y=" << FormulaParser::errorEmptyExpression
                                        << FormulaParser::ErrorCause::emptyExpression;
    QTest::newRow("3: separator after =") << "y=;x=1" << FormulaParser::errorEmptyExpression
                                          << FormulaParser::ErrorCause::emptyExpression;

    QTest::newRow("7: missing summand") << "y=2+" << FormulaParser::errorMissingOperand
                                        << FormulaParser::ErrorCause::missingOperand;
    QTest::newRow("7: lone minus")
        << "y=-" << FormulaParser::errorMissingOperand << FormulaParser::ErrorCause::missingOperand;
    QTest::newRow("7: missing exponent") << "y=2^" << FormulaParser::errorMissingOperand
                                         << FormulaParser::ErrorCause::missingOperand;
    QTest::newRow("8: open group")
        << "y=(1+2" << FormulaParser::errorOpenGroup << FormulaParser::ErrorCause::openGroup;
    QTest::newRow("8: lone parenthesis")
        << "y=(" << FormulaParser::errorOpenGroup << FormulaParser::ErrorCause::openGroup;
    // The number sets 9 for its bare dot, then the group finds the end of the text instead of ")"
    // and overwrites it with 8. In the later row "y=(2.)" the parenthesis is there, so 9 remains.
    QTest::newRow("8 replaces the inner code")
        << "y=(2." << FormulaParser::errorOpenGroup << FormulaParser::ErrorCause::openGroup;
    QTest::newRow("9: dot ends the number") << "y=5." << FormulaParser::errorDotWithoutDigit
                                            << FormulaParser::ErrorCause::dotWithoutDigit;
    QTest::newRow("9: inner code stands when ) follows")
        << "y=(2.)" << FormulaParser::errorDotWithoutDigit
        << FormulaParser::ErrorCause::dotWithoutDigit;
    QTest::newRow("9: span ends after first argument")
        << "y=sin(x" << FormulaParser::errorEndAfterArgument
        << FormulaParser::ErrorCause::endAfterArgument;
    QTest::newRow("9: second argument fails before )")
        << "y=pow(1,2.)" << FormulaParser::errorDotWithoutDigit
        << FormulaParser::ErrorCause::dotWithoutDigit;
    QTest::newRow("10: e ends the number")
        << "y=1e" << FormulaParser::errorBareExponent << FormulaParser::ErrorCause::bareExponent;
    QTest::newRow("10: two-argument call not closed")
        << "y=pow(x,2" << FormulaParser::errorSecondArgumentOpen
        << FormulaParser::ErrorCause::secondArgumentOpen;
    // The missing second argument has a code of its own, but the call then finds no ")" and its 10
    // replaces it.
    QTest::newRow("10 replaces the second argument's code")
        << "y=pow(2," << FormulaParser::errorSecondArgumentOpen
        << FormulaParser::ErrorCause::secondArgumentOpen;
    QTest::newRow("11: e- ends the number") << "y=1e-" << FormulaParser::errorMinusWithoutDigit
                                            << FormulaParser::ErrorCause::minusWithoutDigit;
    // Functions are looked up by name together with the number of arguments. pow exists with two,
    // so with one it is unknown, and sin(1,2) below is the opposite case.
    QTest::newRow("11: unknown one-argument function")
        << "y=pow(2)" << FormulaParser::errorUnknownFunction1
        << FormulaParser::ErrorCause::unknownFunction1;
    QTest::newRow("11: variable name called") << "y=x(1)" << FormulaParser::errorUnknownFunction1
                                              << FormulaParser::ErrorCause::unknownFunction1;
    QTest::newRow("12: unknown two-argument function")
        << "y=sin(1,2)" << FormulaParser::errorUnknownFunction2
        << FormulaParser::ErrorCause::unknownFunction2;
    QTest::newRow("12: one-argument name with two")
        << "y=ln(1,2)" << FormulaParser::errorUnknownFunction2
        << FormulaParser::ErrorCause::unknownFunction2;
    // The name has no two-argument form, and 12 covers the code that the empty argument set. With
    // a known name, as in "y=pow(1,)", the argument's own code 13 stands.
    QTest::newRow("12 after an empty second argument")
        << "y=sin(1,)" << FormulaParser::errorUnknownFunction2
        << FormulaParser::ErrorCause::unknownFunction2;
    QTest::newRow("12 after a failed second argument")
        << "y=sin(1,2.)" << FormulaParser::errorUnknownFunction2
        << FormulaParser::ErrorCause::unknownFunction2;
    QTest::newRow("13: empty group")
        << "y=()" << FormulaParser::errorBadOperand << FormulaParser::ErrorCause::badOperand;
    QTest::newRow("13: empty second argument")
        << "y=pow(1,)" << FormulaParser::errorBadOperand << FormulaParser::ErrorCause::badOperand;

    // The product must be written out. The reader finishes the expression "2" and finds x left
    // over inside the span, which is a different cause from a character that can start no operand.
    QTest::newRow("14: implicit product")
        << "y=2x" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::leftOver;
    QTest::newRow("14: number before group")
        << "y=2(3)" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::leftOver;
    QTest::newRow("14: unary plus")
        << "y=+1" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::badCharacter;
    // Only a small e starts an exponent, so the number ends after 1 and "E2" is left over. In
    // "1e+2" the exponent has begun, and the plus is a bad character within it.
    QTest::newRow("14: upper-case exponent")
        << "y=1E2" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::leftOver;
    QTest::newRow("14: plus in exponent")
        << "y=1e+2" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::badCharacter;
    QTest::newRow("14: letter after e-")
        << "y=1e-x" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::badCharacter;
    QTest::newRow("14: dot before exponent")
        << "y=1.e3" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::badCharacter;
    QTest::newRow("14: leading dot")
        << "y=.5" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::badCharacter;
    QTest::newRow("14: upper-case variable")
        << "y=X" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::badCharacter;
    // An empty first argument gives 14, unlike an empty group or an empty second argument, which
    // give 13.
    QTest::newRow("14: empty call")
        << "y=f()" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::badCharacter;
    QTest::newRow("14: second =") << "y==2" << FormulaParser::errorStoppedInside
                                  << FormulaParser::ErrorCause::badCharacter;
    QTest::newRow("14: wrong closing bracket") << "y=(1+2]" << FormulaParser::errorStoppedInside
                                               << FormulaParser::ErrorCause::badCharacter;
    QTest::newRow("14: wrong bracket after argument")
        << "y=sin(2]" << FormulaParser::errorStoppedInside
        << FormulaParser::ErrorCause::badCharacter;
    QTest::newRow("14: three arguments") << "y=max(1,2,3)" << FormulaParser::errorStoppedInside
                                         << FormulaParser::ErrorCause::badCharacter;
    // Stripping removes the line break, so the text becomes "y=xz=2". The variable is then "xz",
    // and the second "=" is left over.
    QTest::newRow("14: line break does not separate")
        << "y=x\nz=2" << FormulaParser::errorStoppedInside << FormulaParser::ErrorCause::leftOver;
    QTest::newRow("14: no-break space is no blank")
        << QString("y=1") + QChar(0xA0) + "+2" << FormulaParser::errorStoppedInside
        << FormulaParser::ErrorCause::leftOver;
    QTest::newRow("14: non-ASCII letter")
        << QString("y=") + QChar(0x03B1) << FormulaParser::errorStoppedInside
        << FormulaParser::ErrorCause::badCharacter;
}

void tst_FormulaParser::errorCodes()
{
    QFETCH(QString, formula);
    QFETCH(FormulaParser::ErrorCode, code);
    QFETCH(FormulaParser::ErrorCause, cause);
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse(formula, inputs, results), code);
    // Codes shared by several failures tell them apart by the cause.
    QCOMPARE(parser.errorCause, cause);
}

// The numbers are what the status line shows and the README lists: a name
// must not move to another number.
void tst_FormulaParser::errorCodeNumbers_data()
{
    QTest::addColumn<FormulaParser::ErrorCode>("code");
    QTest::addColumn<int>("shown");

    QTest::newRow("noError") << FormulaParser::noError << 0;
    QTest::newRow("errorNameEnd") << FormulaParser::errorNameEnd << 1;
    QTest::newRow("errorNoAssignment") << FormulaParser::errorNoAssignment << 2;
    QTest::newRow("errorEmptyExpression") << FormulaParser::errorEmptyExpression << 3;
    QTest::newRow("errorMissingOperand") << FormulaParser::errorMissingOperand << 7;
    QTest::newRow("errorOpenGroup") << FormulaParser::errorOpenGroup << 8;
    // The numbers 9, 10 and 11 are shared by several names, so the number alone does not identify
    // the failure; errorCause does.
    QTest::newRow("errorDotWithoutDigit") << FormulaParser::errorDotWithoutDigit << 9;
    QTest::newRow("errorEndAfterArgument") << FormulaParser::errorEndAfterArgument << 9;
    QTest::newRow("errorBareExponent") << FormulaParser::errorBareExponent << 10;
    QTest::newRow("errorSecondArgumentOpen") << FormulaParser::errorSecondArgumentOpen << 10;
    QTest::newRow("errorMinusWithoutDigit") << FormulaParser::errorMinusWithoutDigit << 11;
    QTest::newRow("errorArgumentOpen") << FormulaParser::errorArgumentOpen << 11;
    QTest::newRow("errorUnknownFunction1") << FormulaParser::errorUnknownFunction1 << 11;
    QTest::newRow("errorUnknownFunction2") << FormulaParser::errorUnknownFunction2 << 12;
    QTest::newRow("errorBadOperand") << FormulaParser::errorBadOperand << 13;
    QTest::newRow("errorStoppedInside") << FormulaParser::errorStoppedInside << 14;
}

void tst_FormulaParser::errorCodeNumbers()
{
    QFETCH(FormulaParser::ErrorCode, code);
    QFETCH(int, shown);
    QCOMPARE(static_cast<int>(code), shown);
}

// Lists the keys expected in the two value tables and in the statement table after Parse. On a
// failure the three show how far the check had come.
void tst_FormulaParser::tablesAfterParse_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<FormulaParser::ErrorCode>("code");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("statements");

    const QStringList none;
    QTest::newRow("empty text adds nothing")
        << "" << FormulaParser::noError << none << none << none;
    QTest::newRow("separators and blanks add nothing")
        << " ;;\t; " << FormulaParser::noError << none << none << none;
    // k is read by one statement and assigned by the other, so it is a key in both tables.
    QTest::newRow("reads and names, sorted")
        << "y=k*x;k=2" << FormulaParser::noError << QStringList{"k", "x"} << QStringList{"k", "y"}
        << QStringList{"k", "y"};
    QTest::newRow("function names are not recorded")
        << "y=sin(t)+max(u,v)" << FormulaParser::noError << QStringList{"t", "u", "v"}
        << QStringList{"y"} << QStringList{"y"};
    QTest::newRow("name without parenthesis is recorded")
        << "y=sin" << FormulaParser::noError << QStringList{"sin"} << QStringList{"y"}
        << QStringList{"y"};
    QTest::newRow("empty statement name")
        << "=5" << FormulaParser::noError << none << QStringList{""} << QStringList{""};
    QTest::newRow("repeated name is one entry")
        << "y=a;y=b" << FormulaParser::noError << QStringList{"a", "b"} << QStringList{"y"}
        << QStringList{"y"};
    QTest::newRow("identifier read on both sides")
        << "y=y+1" << FormulaParser::noError << QStringList{"y"} << QStringList{"y"}
        << QStringList{"y"};

    // The name z is entered before its expression is checked, and its span only after the check
    // succeeds. The variable w was read before the failure, so it stays among the inputs.
    QTest::newRow("failing statement is a result without a span")
        << "y=x;z=(w" << FormulaParser::errorOpenGroup << QStringList{"w", "x"}
        << QStringList{"y", "z"} << QStringList{"y"};
    // Reading stops at "]", where ")" was due, so d is not reached.
    QTest::newRow("identifiers after the failure are not recorded")
        << "y=a+(b+c]+d" << FormulaParser::errorStoppedInside << QStringList{"a", "b", "c"}
        << QStringList{"y"} << none;
    QTest::newRow("variable after a number is never read")
        << "y=2x" << FormulaParser::errorStoppedInside << none << QStringList{"y"} << none;
    QTest::newRow("code 2 keeps the earlier statement")
        << "y=x;Z=1" << FormulaParser::errorNoAssignment << QStringList{"x"} << QStringList{"y"}
        << QStringList{"y"};
    QTest::newRow("code 1 keeps the earlier statement")
        << "y=x;z" << FormulaParser::errorNameEnd << QStringList{"x"} << QStringList{"y"}
        << QStringList{"y"};
    // The empty expression is found before the name is entered, so even y is missing. Parse stops
    // at the first error and does not come to "x=1".
    QTest::newRow("code 3 records no name")
        << "y=;x=1" << FormulaParser::errorEmptyExpression << none << none << none;
}

void tst_FormulaParser::tablesAfterParse()
{
    QFETCH(QString, formula);
    QFETCH(FormulaParser::ErrorCode, code);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, results);
    QFETCH(QStringList, statements);

    FormulaParser parser;
    ValueTable inputValues;
    ValueTable resultValues;
    QCOMPARE(parser.Parse(formula, inputValues, resultValues), code);
    QCOMPARE(inputValues.keys(), inputs);
    QCOMPARE(resultValues.keys(), results);
    // Statements keep their spans inside the parser, while the two value tables belong to the
    // caller.
    QCOMPARE(parser.statements.keys(), statements);
    // std::as_const keeps the loop from detaching the table, which Qt containers do when a
    // non-const one is iterated while shared.
    for (const double value : std::as_const(inputValues))
        QCOMPARE(value, 0.0);
    // Parse enters names but stores no values: in the row "y=k*x;k=2" the result k is still 0 here
    // and becomes 2 through EvaluateAll.
    for (const double value : std::as_const(resultValues))
        QCOMPARE(value, 0.0);
}

void tst_FormulaParser::statementSpans()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse(" y = 1 ;\n k = x ; y = 22 ;", inputs, results), 0);
    // Spans count positions in the stripped text, not in the text passed in.
    QCOMPARE(parser.text, QString("y=1;k=x;y=22;"));
    const StatementSpan y = parser.statements.value("y");
    // The third statement starts at 8, its "=" is at 9 and "22" takes 10 and 11. The end is one
    // past the last character, here the position of the ";".
    QCOMPARE(y.start, 10u);
    QCOMPARE(y.end, 12u);
    const StatementSpan k = parser.statements.value("k");
    QCOMPARE(k.start, 6u);
    QCOMPARE(k.end, 7u);

    // The later statement of a name wins.
    inputs["x"] = 4;
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 22.0);
    QCOMPARE(results["k"], 4.0);
}

// Spans of an earlier formula stay in the table; only the result names of
// the latest one are evaluated.
void tst_FormulaParser::olderStatementsStay()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse("q=1", inputs, results), 0);
    // Empties the caller's tables so that q is no longer a result name; its span in the parser is
    // left alone.
    inputs.clear();
    results.clear();
    QCOMPARE(parser.Parse("y=2", inputs, results), 0);
    QCOMPARE(parser.statements.keys(), (QStringList{"q", "y"}));
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results.keys(), QStringList{"y"});
    QCOMPARE(results["y"], 2.0);
}

// Enough older spans that EvaluateAll searches the table instead of walking it.
void tst_FormulaParser::manyOlderStatements()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QString older;
    // Gives 26 older spans against two result names later on. As each of these statements yields
    // 1, a stale span for y or b would show in the values 10 and 6.
    for (char16_t name = u'a'; name <= u'z'; ++name)
        older += QChar(name) + QString("=1;");
    QCOMPARE(parser.Parse(older, inputs, results), 0);
    inputs.clear();
    results.clear();
    QCOMPARE(parser.Parse("y=x*2;b=x+1", inputs, results), 0);
    inputs["x"] = 5;
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 10.0);
    QCOMPARE(results["b"], 6.0);
    // The older "w=1" had its expression at 22 * 4 + 2 = 90, and the present text has 11
    // characters. The span points past the end, so the evaluation must fail and write 0.
    results["w"] = 3;
    QVERIFY(!parser.EvaluateAll(inputs, results));
    QCOMPARE(results["w"], 0.0);
}

void tst_FormulaParser::errorCodeAfterParse()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse("y=(1", inputs, results), FormulaParser::errorOpenGroup);
    QCOMPARE(parser.errorCode, FormulaParser::errorOpenGroup);
    QCOMPARE(parser.Parse("y=1+", inputs, results), FormulaParser::errorMissingOperand);
    QCOMPARE(parser.errorCode, FormulaParser::errorMissingOperand);
    // A successful check leaves no code of an earlier formula behind.
    results.clear();
    // The cleared result table matters for the last check: neither formula above gave y a valid
    // span, so a leftover y would make EvaluateAll fail.
    QCOMPARE(parser.Parse(";", inputs, results), 0);
    QCOMPARE(parser.errorCode, 0);
    QVERIFY(parser.EvaluateAll(inputs, results));
}

void tst_FormulaParser::evaluateAllStatementsAreIndependent()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse("y=k*x;k=2", inputs, results), 0);
    inputs["x"] = 3;
    inputs["k"] = 5;
    QVERIFY(parser.EvaluateAll(inputs, results));
    // Statements read the inputs and not each other's results: y is 5 * 3 = 15, where the result k
    // = 2 would make it 6.
    QCOMPARE(results["y"], 15.0);
    QCOMPARE(results["k"], 2.0);
    QCOMPARE(inputs["k"], 5.0);
    QCOMPARE(inputs.size(), 2);
}

void tst_FormulaParser::evaluateAllSelfReference()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse("y=y+1", inputs, results), 0);
    inputs["y"] = 1;
    QVERIFY(parser.EvaluateAll(inputs, results));
    // y is read from the inputs and written to the results. The input stays 1, so evaluating again
    // would give 2 once more.
    QCOMPARE(results["y"], 2.0);
    QCOMPARE(inputs["y"], 1.0);
}

void tst_FormulaParser::evaluateAllEmptyResults()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    // Without result names there is nothing to evaluate, and that counts as success even before
    // the first Parse.
    QVERIFY(parser.EvaluateAll(inputs, results));
    QVERIFY(results.isEmpty());
    QVERIFY(inputs.isEmpty());
}

void tst_FormulaParser::evaluateAllAfterFailedParse()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse("y=1;z=(2", inputs, results), FormulaParser::errorOpenGroup);
    // The 7s make the zeros below meaningful, as Parse itself leaves 0.0. Although "y=1" is
    // correct, the code left by the failed check stops it as well.
    results["y"] = 7;
    results["z"] = 7;
    QVERIFY(!parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 0.0);
    QCOMPARE(results["z"], 0.0);
}

// The statements run in key order, which only the draws of "random" show.
void tst_FormulaParser::evaluateAllKeyOrder()
{
    const double scale = 1.0 / 32767;
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    // The check runs the statements in the order of the text, y before x. EvaluateAll goes by key,
    // x before y, so the next draw belongs to x.
    QCOMPARE(parser.Parse("y=random(1);x=random(1)", inputs, results), 0);
    ReferenceRandom reference;
    reference.Draw(); // y during the check
    reference.Draw(); // x during the check
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results["x"], reference.Draw() * scale);
    QCOMPARE(results["y"], reference.Draw() * scale);
}

void tst_FormulaParser::evaluateAllMissingStatement()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse("y=3", inputs, results), 0);
    // A result name without a statement. Looking it up adds an empty span under that name, and an
    // empty span fails with the code for a missing operand.
    results["w"] = 5;
    QVERIFY(!parser.EvaluateAll(inputs, results));
    QCOMPARE(parser.errorCode, FormulaParser::errorMissingOperand);
    QCOMPARE(results["w"], 0.0);
    QVERIFY(parser.statements.contains("w"));
}

// Spans of a longer, earlier formula must not read past the current text.
void tst_FormulaParser::evaluateAllStaleSpans()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    // The span of y runs from 2 to 13. The text that replaces this one has a single character, so
    // the whole span lies beyond it.
    QCOMPARE(parser.Parse("y=123456789+x", inputs, results), 0);
    QCOMPARE(parser.Parse("Y", inputs, results), FormulaParser::errorNoAssignment);
    QVERIFY(!parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 0.0);
}

// Keys must not be views of the formula text, which the next Parse replaces.
void tst_FormulaParser::tableKeysOwnTheirText()
{
    // Declared outside the block so that the tables outlive the parser and both formula strings.
    ValueTable inputs;
    ValueTable results;
    StatementTable statements;
    {
        FormulaParser parser;
        QString formula = "alpha = beta + gamma(1) ; delta = epsilon * beta";
        // A failing formula goes first, because its check also inserts names before it stops at
        // the unknown function.
        QCOMPARE(parser.Parse(formula, inputs, results), FormulaParser::errorUnknownFunction1);
        results.clear();
        inputs.clear();
        QString valid = "alpha=beta+sin(1);delta=epsilon*beta";
        QCOMPARE(parser.Parse(valid, inputs, results), 0);
        // The evaluator's own insertions as well as those of the check.
        inputs.clear();
        QVERIFY(parser.EvaluateAll(inputs, results));
        statements = parser.statements;
        // Overwrites the strings, and the end of the block then frees them. A key that merely
        // viewed one of the buffers would no longer read as the names expected below.
        valid.fill(u'q');
        formula.fill(u'q');
        parser.text.fill(u'q');
    }
    QCOMPARE(inputs.keys(), (QStringList{"beta", "epsilon"}));
    QCOMPARE(results.keys(), (QStringList{"alpha", "delta"}));
    QCOMPARE(statements.keys(), (QStringList{"alpha", "delta"}));
}

// Counts heap allocations over 10000 evaluations for each way of running a formula: compiled,
// bound to its tables, and interpreted.
void tst_FormulaParser::evaluationDoesNotAllocate()
{
#ifdef FUNCPLOT_COUNTS_ALLOCATIONS
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    const QString formula = "x=cos(t)*k+max(u,2)^2-powi(a,3)/(1+abs(b))+random(1)+frac(t);"
                            "y=round(sin(t)*k)-lg(1e-3)*atan(t,2.5e1)-less(t,k)";
    QCOMPARE(parser.Parse(formula, inputs, results), 0);
    inputs["k"] = 2;
    // A reference into the table lets the loops change t without a lookup. It stays valid as long
    // as the entry is not removed and the table is not copied and then detached.
    double &t = inputs["t"];
    // The const lookup does not detach the table. The iterator then sees each new result in place,
    // so the entry must be overwritten and not replaced.
    const auto x = std::as_const(results).find("x");

    // Makes sure the first loop measures the compiled programs; the interpreter has a loop of its
    // own further down.
    QVERIFY(parser.EvaluatesCompiled(inputs, results));

    const long before = allocationCount.load();
    // A string of 64 characters needs a heap block. If the counter does not move here, the zeros
    // checked below would prove nothing.
    const QString copy(64, u'c');
    const long afterCopy = allocationCount.load();
    QVERIFY2(afterCopy > before, "the allocation counter is not active");

    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        t = i * 0.001;
        parser.EvaluateAll(inputs, results);
        sum += x.value();
    }
    const long afterEvaluations = allocationCount.load();
    QCOMPARE(afterEvaluations - afterCopy, 0L);
    // Using the sum keeps the results of the loop needed, and it also shows that no evaluation
    // gave NaN or infinity.
    QVERIFY(std::isfinite(sum));
    QCOMPARE(parser.errorCode, 0);

    // Bound to the tables, as a traced curve runs it.
    {
        FormulaBinding binding(parser, inputs, results);
        QVERIFY(parser.Compiled().IsBoundTo(inputs, results));
        // Taken after the binding is made, so whatever its construction allocates is not counted.
        const long beforeBound = allocationCount.load();
        for (int i = 0; i < 10000; ++i) {
            t = i * 0.001;
            binding.Evaluate();
            sum += x.value();
        }
        QCOMPARE(allocationCount.load() - beforeBound, 0L);
        QVERIFY(std::isfinite(sum));
    }

    // The interpreter, which a text changed behind Parse's back brings back.
    parser.text = QString(parser.text.constData(), parser.text.size());
    QVERIFY(!parser.EvaluatesCompiled(inputs, results));
    const long beforeInterpreter = allocationCount.load();
    for (int i = 0; i < 10000; ++i) {
        t = i * 0.001;
        parser.EvaluateAll(inputs, results);
        sum += x.value();
    }
    QCOMPARE(allocationCount.load() - beforeInterpreter, 0L);
    QVERIFY(std::isfinite(sum));
#else
    QSKIP("allocations are counted only with the plain glibc allocator");
#endif
}

void tst_FormulaParser::deepNesting_data()
{
    QTest::addColumn<QString>("formula");

    // The divisors match the lengths of the repeated pieces, so each repeated part has about a
    // million characters: "sin(" has 4 and is repeated 250000 times.
    constexpr int million = 1000000;
    // Without the depth limit this would end as an open group, code 8. The limit is met long
    // before the end of the text, so 14 is expected.
    QTest::newRow("a million (") << "y=" + QString(million, u'(');
    QTest::newRow("a million ( closed")
        << "y=" + QString(million, u'(') + "1" + QString(million, u')');
    QTest::newRow("a million -") << "y=" + QString(million, u'-') + "1";
    QTest::newRow("a long ^ chain") << "y=" + Repeated("2^", million / 2) + "2";
    QTest::newRow("a million nested calls") << "y=" + Repeated("sin(", million / 4) + "1";
    QTest::newRow("nested second arguments") << "y=" + Repeated("max(1,", million / 6) + "1";
    QTest::newRow("negated groups") << "y=" + Repeated("-(", million / 2) + "1";
}

// Past the nesting bound the check stops on the character, never on the stack.
void tst_FormulaParser::deepNesting()
{
    QFETCH(QString, formula);
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse(formula, inputs, results), FormulaParser::errorStoppedInside);
    // Whatever the levels above set while unwinding.
    QCOMPARE(parser.errorCause, FormulaParser::ErrorCause::nestingTooDeep);
    // The parser is fit for the next formula.
    results.clear();
    // The depth count must be back at zero after the failure, or even this shallow formula could
    // be refused.
    QCOMPARE(parser.Parse("y=((1))", inputs, results), 0);
    QCOMPARE(parser.errorCause, FormulaParser::ErrorCause::none);
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 1.0);
}

// Pins the limit from both sides: maxDepth levels are accepted for groups, minus signs, powers and
// calls, and one more is refused.
void tst_FormulaParser::nestingBound()
{
    const int bound = FormulaParser::maxDepth;
    const QString deepest = QString(bound, u'(') + "2" + QString(bound, u')');
    QCOMPARE(EvaluateExpression(deepest), 2.0);
    // An expected value of 2 needs an even number of minus signs. If maxDepth becomes odd, this
    // line must expect -2.
    QCOMPARE(EvaluateExpression(Repeated("-", bound) + "2"), 2.0);
    QCOMPARE(EvaluateExpression(Repeated("1^", bound) + "1"), 1.0);
    QCOMPARE(EvaluateExpression(Repeated("abs(", bound) + "2" + QString(bound, u')')), 2.0);

    int code = 0;
    // The added pair makes one level more than maxDepth, which is refused like the extra minus
    // below.
    EvaluateExpression("(" + deepest + ")", &code);
    QCOMPARE(code, 14);
    EvaluateExpression(Repeated("-", bound + 1) + "2", &code);
    QCOMPARE(code, 14);
}

void tst_FormulaParser::largeFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("expected");

    constexpr int megabyte = 1 << 20;
    // 1048576 / 4 = 262144 repetitions of "+1" and the leading 1 make 262145.
    QTest::newRow("half a million summands") << "y=1" + Repeated("+1", megabyte / 4) << 262145.0;
    QTest::newRow("half a million factors") << "y=1" + Repeated("*1", megabyte / 4) << 1.0;
    QTest::newRow("a megabyte of digits") << "y=" + QString(megabyte, u'9') << inf;
    QTest::newRow("a megabyte of fraction digits") << "y=0." + QString(megabyte, u'0') << 0.0;
    QTest::newRow("a megabyte of exponent digits") << "y=1e" + QString(megabyte, u'7') << inf;
    QTest::newRow("a megabyte name") << "y=" + QString(megabyte, u'v') << 0.0;
    QTest::newRow("a megabyte of blanks") << "y=" + QString(megabyte, u' ') + "5" << 5.0;
    QTest::newRow("a megabyte of separators") << QString(megabyte, u';') + "y=6" << 6.0;
    // Each statement replaces the span of the one before, so a quarter of a million of them leave
    // one result.
    QTest::newRow("many statements of one name") << Repeated("y=x;", megabyte / 4) << 0.0;
    // Each name adds a new key to the inputs, so this row exercises the growth of the table as
    // well as the reader.
    QTest::newRow("many distinct variables") << "y=0" + SumOfDistinctVariables(100000) << 0.0;
}

// Linear in the length, compiling included: a quadratic step would not finish.
void tst_FormulaParser::largeFormulas()
{
    QFETCH(QString, formula);
    QFETCH(double, expected);
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse(formula, inputs, results), 0);
    // Checked separately because EvaluateAll would also succeed through the interpreter, and the
    // time to compile would then go untested.
    QVERIFY(parser.EvaluatesCompiled(inputs, results));
    QVERIFY(parser.EvaluateAll(inputs, results));
    // Holds for each row, as y is the single name assigned in all of them.
    QCOMPARE(results.size(), 1);
    QVERIFY2(SameValue(results["y"], expected), qPrintable(Describe(results["y"])));
}

void tst_FormulaParser::exponentSaturation_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("expected");

    QTest::newRow("exponent past int range is infinite") << "1e99999999999" << inf;
    QTest::newRow("negative exponent past int range is zero") << "1e-99999999999" << 0.0;
    // The limit of int and one past it. An exponent gathered digit by digit in an int would
    // overflow in the second row and could turn negative, giving 0 instead of infinity.
    QTest::newRow("largest int exponent") << "1e2147483647" << inf;
    QTest::newRow("one past the largest int exponent") << "1e2147483648" << inf;
    QTest::newRow("negated huge value") << "-2.5e99999999999" << -inf;
    // The power of ten is infinite here, and zero times infinity is NaN. The next row has the same
    // trap with an exponent that fits an int but not a double.
    QTest::newRow("zero mantissa stays zero") << "0e99999999999" << 0.0;
    QTest::newRow("zero mantissa, large exponent in range") << "0.0e400" << 0.0;
    QTest::newRow("overflow in range") << "1e309" << inf;
    QTest::newRow("underflow in range") << "1e-400" << 0.0;
    QTest::newRow("largest finite exponent") << "1e308" << 1e308;
}

void tst_FormulaParser::exponentSaturation()
{
    VerifyExpressionValue();
}

// Rows hold formulas without expected values, because the interpreter supplies the reference. They
// gather the places where a translation could differ: grouping, signs of zero, NaN, saturation and
// the order of random draws.
void tst_FormulaParser::compiledMatchesInterpreter_data()
{
    QTest::addColumn<QString>("formula");

    QTest::newRow("leading minus over a product") << "y=-x*k/2+1";
    QTest::newRow("minus after a division takes the product") << "y=8/-x*4";
    QTest::newRow("minus of a power") << "y=-x^2-k";
    QTest::newRow("double and nested minus") << "y=--x-(-k)*-2";
    QTest::newRow("negated constants") << "y=2*-3+x*-0.5-(-1e400)";
    QTest::newRow("right-grouped power chain") << "y=x^k^2+2^3^x";
    QTest::newRow("power with a negated product exponent") << "y=2^-x*3";
    QTest::newRow("zero mantissa, huge exponent") << "y=0e400*x+0e99999999999";
    QTest::newRow("negative zero") << "y=-0;x=-0*k";
    QTest::newRow("signed zero through products") << "y=-0*x+0/-k";
    QTest::newRow("NaN in max, min and abs") << "y=max(x,k)-min(k,x)+abs(x)*more(x,k)+less(k,x)";
    QTest::newRow("powi saturation and NaN exponent") << "y=powi(x,k)+powi(2,x*1e300)";
    QTest::newRow("rounded literals") << "y=0.3+0.7*x-1.5e2/k+1e-3+12e0";
    QTest::newRow("two statements reading each other's names") << "a=b*2+x;b=a+1";
    QTest::newRow("a name both read and assigned") << "y=y+1;x=x*y";
    // Each call takes the next number of the sequence, so calling the functions in another order
    // would change the values even though the formula means the same.
    QTest::newRow("random in key order and argument order")
        << "y=random(x)+random(k)*max(random(1),random(2));x=random(random(3))";
    QTest::newRow("every one-argument function")
        << "y=round(x)+abs(x)+acos(x)+asin(x)+atan(x)+ceil(x)+cos(x)+cosh(x)+exp(x)+floor(x)"
           "+lg(x)+ln(x)+sin(x)+sinh(x)+sqr(x)+sqrt(x)+tan(x)+tanh(x)+frac(x)";
    QTest::newRow("every two-argument function")
        << "y=atan(x,k)+fmod(x,k)+log(x,k)+max(x,k)+min(x,k)+pow(x,k)+powi(x,k)+more(x,k)"
           "+less(x,k)";
    QTest::newRow("deep groups and calls") << "y=((((x+1)*(k-2))/(sin((x))))^((2)))";
    QTest::newRow("function names as variables") << "y=sin*cos+x";
    QTest::newRow("repeated statement name") << "y=x;y=k*3";
    QTest::newRow("statement with the empty name") << "=x+1;y=2";
    QTest::newRow("constant statement") << "y=7";
    // Subtraction, division, power and atan give other values when their operands are swapped, so
    // a longer right side worked out before a single left one must still end up on the right.
    QTest::newRow("lone left operand, longer right one")
        << "y=2-x*k+k/(x+1)-2^(x*k)*(1-sin(x))+max(1,x*2)+atan(k,-x)+x^-k^2";
    QTest::newRow("lone left operand before random") << "y=k-random(x)*random(2)+max(x,random(k))";
}

// Every table entry to the bit, the reader and the code too, over a spread
// of ordinary, huge, non-finite and signed-zero variable values.
void tst_FormulaParser::compiledMatchesInterpreter()
{
    QFETCH(QString, formula);
    TwinParsers twins;
    QCOMPARE(twins.Parse(formula), 0);
    // Both checks are needed: if the two parsers took the same path, equal results would say
    // nothing.
    QVERIFY(twins.compiled.EvaluatesCompiled(twins.compiledInputs, twins.compiledResults));
    QVERIFY(
        !twins.interpreted.EvaluatesCompiled(twins.interpretedInputs, twins.interpretedResults));

    const QStringList names = twins.compiledInputs.keys();
    // After 16 passes the combinations of inputs repeat. The random sequences run on, so the later
    // passes still give new draws.
    for (int pass = 0; pass < 3 * probeCount; ++pass) {
        // Neighbouring variables are five entries apart: in pass 0 the first gets 0.0 and the
        // second -2.5. Over the passes each variable takes each probe value three times.
        for (int i = 0; i < names.size(); ++i)
            twins.SetInput(names[i], probeValues[(pass + 5 * i) % probeCount]);
        const QString difference = twins.EvaluateBoth();
        QVERIFY2(difference.isEmpty(), qPrintable(QString::number(pass) + ": " + difference));
    }
}

// A text, table or code changed behind Parse's back, or tables that do not
// fit the programs, are the interpreter's; never a stale program's.
void tst_FormulaParser::compiledFollowsChangesBehindParse()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse("y=x+1", inputs, results), 0);
    inputs["x"] = 2;
    QVERIFY(parser.EvaluatesCompiled(inputs, results));
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 3.0);

    // The same length, another operator: the new text counts.
    parser.text[3] = u'*';
    // The statement is now "y=x*1", which gives 2, where the old program would still give 3.
    QVERIFY(!parser.EvaluatesCompiled(inputs, results));
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 2.0);
    parser.text = "y=x-1";
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 1.0);

    // A statement table changed by hand.
    QCOMPARE(parser.Parse("y=x+1;z=x*5", inputs, results), 0);
    QVERIFY(parser.EvaluatesCompiled(inputs, results));
    // Points y at the expression of z, so y becomes 2 * 5 = 10. The text is unchanged, so the
    // statement table has to be checked as well.
    parser.statements["y"] = parser.statements["z"];
    QVERIFY(!parser.EvaluatesCompiled(inputs, results));
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 10.0);

    // A result table with a name the formula does not have, or without one
    // it has, and one table for both roles.
    results.clear();
    QCOMPARE(parser.Parse("y=x+1", inputs, results), 0);
    // The statement table has no span for w, so the evaluation fails with 7, the code of an empty
    // span.
    results["w"] = 5;
    QVERIFY(!parser.EvaluatesCompiled(inputs, results));
    QVERIFY(!parser.EvaluateAll(inputs, results));
    QCOMPARE(results["w"], 0.0);
    QCOMPARE(parser.errorCode, 7);
    results.clear();
    QCOMPARE(parser.Parse("y=x+1;z=2", inputs, results), 0);
    // Fewer results than the formula has names: the programs do not fit, but y alone can still be
    // evaluated and z is left out.
    results.remove("z");
    QVERIFY(!parser.EvaluatesCompiled(inputs, results));
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 3.0);
    ValueTable both;
    QCOMPARE(parser.Parse("x=1;y=x+1", both, both), 0);
    // With one table for both roles a result becomes an input at once: x is evaluated first and
    // writes 1, then y reads it and gives 2.
    QVERIFY(!parser.EvaluatesCompiled(both, both));
    QVERIFY(parser.EvaluateAll(both, both));
    QCOMPARE(both["y"], 2.0);

    // A code set by hand stops every statement, as in the interpreter.
    results.clear();
    QCOMPARE(parser.Parse("y=x+1", inputs, results), 0);
    parser.errorCode = 9;
    QVERIFY(!parser.EvaluatesCompiled(inputs, results));
    QVERIFY(!parser.EvaluateAll(inputs, results));
    QCOMPARE(results["y"], 0.0);

    // An input table without the formula's variables gains them, as the
    // interpreter's lookups add them.
    parser.errorCode = 0;
    ValueTable fresh;
    // A missing variable does not rule out the programs. x is added with 0, hence the result 1.
    QVERIFY(parser.EvaluatesCompiled(fresh, results));
    QVERIFY(parser.EvaluateAll(fresh, results));
    QCOMPARE(fresh.keys(), QStringList{"x"});
    QCOMPARE(results["y"], 1.0);
}

// Bound entries are read and written where they are; a text or table the
// programs were not made for, and a new Parse, go by name again.
void tst_FormulaParser::boundEvaluationFollowsChanges()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    // Binding a parser that has no formula must be harmless. The temporary ends with this
    // statement, so no tie may remain.
    FormulaBinding(parser, inputs, results).Evaluate();
    QVERIFY(!parser.Compiled().IsBound());

    QCOMPARE(parser.Parse("y=x*k+1", inputs, results), 0);
    // Leaves the binding a variable to add. It has to be in the table before the programs can
    // refer to its entry.
    inputs.remove("k");
    // A copy shares the tables; binding must not write through it.
    const ValueTable inputsBefore = inputs;
    const ValueTable resultsBefore = results;
    {
        FormulaBinding binding(parser, inputs, results);
        // The binding has put k back into the original, while the copy made before still has x
        // alone: the table took data of its own before it was changed.
        QCOMPARE(inputs.keys(), (QStringList{"k", "x"}));
        QCOMPARE(inputsBefore.keys(), QStringList{"x"});
        inputs["x"] = 2;
        inputs["k"] = 3;
        QVERIFY(binding.Evaluate());
        QCOMPARE(results["y"], 7.0);
        QCOMPARE(resultsBefore["y"], 0.0);
        // Writing through a reference must reach the programs without another lookup: 4 * 3 + 1 =
        // 13.
        double &x = inputs["x"];
        x = 4;
        QVERIFY(binding.Evaluate());
        QCOMPARE(results["y"], 13.0);
        QVERIFY(parser.Compiled().IsBoundTo(inputs, results));

        // A text changed behind Parse's back is interpreted.
        parser.text[3] = u'+';
        // The text is now "y=x+k+1" with x = 4 and k = 3, hence 8. The programs would still give
        // 13.
        QVERIFY(binding.Evaluate());
        QCOMPARE(results["y"], 8.0);

        // A new formula drops the tie with the programs.
        QCOMPARE(parser.Parse("y=x-1;z=2", inputs, results), 0);
        inputs["x"] = 10;
        // The same binding object goes on working after the new Parse. It finds the entries by
        // name and also fills z, which did not exist when it was made.
        QVERIFY(binding.Evaluate());
        QCOMPARE(results["y"], 9.0);
        QCOMPARE(results["z"], 2.0);
    }

    // Result tables that do not fit the programs are evaluated by name.
    results.clear();
    QCOMPARE(parser.Parse("y=x+1", inputs, results), 0);
    results["w"] = 5;
    // The temporary binding lives until the end of the full expression, long enough for this one
    // evaluation.
    QVERIFY(!FormulaBinding(parser, inputs, results).Evaluate());
    QCOMPARE(parser.errorCode, 7);
    ValueTable both;
    QCOMPARE(parser.Parse("x=1;y=x+1", both, both), 0);
    QVERIFY(FormulaBinding(parser, both, both).Evaluate());
    QCOMPARE(both["y"], 2.0);
}

// The tie ends with the binding, and a table copied or replaced while it
// lasts is evaluated by name: the bound entries may then belong to the copy
// alone, and be freed with it.
void tst_FormulaParser::bindingNeverOutlivesItsTables_data()
{
    QTest::addColumn<bool>("copyResults");

    QTest::newRow("the input table copied, then written") << false;
    QTest::newRow("the result table copied, then evaluated") << true;
}

// Runs the same steps for a copied input table and for a copied result table. The values are 5 * 2
// = 10 while the copy exists and 7 * 2 = 14 after it is gone.
void tst_FormulaParser::bindingNeverOutlivesItsTables()
{
    QFETCH(bool, copyResults);
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse("y=x*2", inputs, results), 0);
    inputs["x"] = 1;
    {
        FormulaBinding binding(parser, inputs, results);
        QVERIFY(binding.Evaluate());
        QCOMPARE(results["y"], 2.0);
        {
            // Qt containers share their data on copying. The first write to the original then
            // gives it new entries, and those known to the binding belong to the copy.
            const ValueTable copy = copyResults ? results : inputs;
            // Through the original only: it takes data of its own, and the
            // copy keeps the entries the binding found.
            inputs["x"] = 5;
            QVERIFY(binding.Evaluate());
            QCOMPARE(results["y"], 10.0);
            // The copy must keep its old value: y = 2 if the results were copied, x = 1 if the
            // inputs were. An evaluation writing through the old entries would change the first.
            QCOMPARE(copy.value(copyResults ? "y" : "x"), copyResults ? 2.0 : 1.0);
            QVERIFY(!parser.Compiled().IsBoundTo(inputs, results));
        }
        // The copy is destroyed by now, and the entries the binding first found went with it.
        // Using them here would read freed memory.
        inputs["x"] = 7;
        QVERIFY(binding.Evaluate());
        QCOMPARE(results["y"], 14.0);
    }
    QVERIFY(!parser.Compiled().IsBound());
}

void tst_FormulaParser::failedParseLeavesReaderAndCode_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("code");
    QTest::addColumn<unsigned int>("cursor");

    // The cursor rests on the first character not consumed, here the x at position 3.
    QTest::newRow("stop after a number") << "y=2x" << 14 << 3u;
    QTest::newRow("open group at the end") << "y=1;z=(2+3" << 8 << 10u;
    QTest::newRow("unknown function") << "y=x;z=pow(2)" << 11 << 12u;
    // The second argument fails at the ")" in position 12, and the call still consumes it, so the
    // cursor ends at 13.
    QTest::newRow("bad second argument") << "y=x;z=pow(1,)" << 13 << 13u;
    // The parentheses start at position 2. The first one too many is therefore at 2 + maxDepth,
    // and the reader stops on it.
    QTest::newRow("nesting bound") << "y=" + QString(FormulaParser::maxDepth + 1, u'(') + "1" << 14
                                   << unsigned(2 + FormulaParser::maxDepth);
}

// The window marks the error where the reader stopped; compiling must not
// move it, change the code or leave a program behind.
void tst_FormulaParser::failedParseLeavesReaderAndCode()
{
    QFETCH(QString, formula);
    QFETCH(int, code);
    QFETCH(unsigned int, cursor);
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    // A valid formula comes first so that there is a program to drop; without it the count of 0
    // below would hold from the start.
    QCOMPARE(parser.Parse("y=x*2", inputs, results), 0);
    results.clear();
    QCOMPARE(parser.Parse(formula, inputs, results), code);
    QCOMPARE(parser.errorCode, code);
    QCOMPARE(parser.cursor, cursor);
    QCOMPARE(parser.Compiled().InstructionCount(), std::size_t(0));
    QVERIFY(!parser.EvaluatesCompiled(inputs, results));
}

void tst_FormulaParser::compiledSizeIsLinear_data()
{
    QTest::addColumn<QString>("formula");

    const int bound = FormulaParser::maxDepth;
    constexpr int lengthCap = 4096;
    // The piece has 13 characters, so the formula has 2 + 13 * 314 + 1 = 4085. One more piece
    // would make 4098 and pass the cap of 4096.
    QTest::newRow("sum at the length cap") << "y=" + Repeated("k*sin(3*x+1)+", 314) + "x";
    QTest::newRow("deepest groups") << "y=" + QString(bound, u'(') + "x" + QString(bound, u')');
    // Nests on the right side of each product, so the left operands are still waiting while the
    // deepest group is worked out.
    QTest::newRow("deepest right operands")
        << "y=" + Repeated("x*(", bound) + "1" + QString(bound, u')');
    QTest::newRow("deepest power chain") << "y=" + Repeated("x^", bound) + "x";
    QTest::newRow("deepest calls") << "y=" + Repeated("max(x,", bound) + "x" + QString(bound, u')');
    // A minus takes the product after it, so each "-x*" encloses the next one, and the chain nests
    // as deep as the groups do.
    QTest::newRow("deepest negations") << "y=" + Repeated("-x*", bound) + "x";
    // The piece has 10 characters, and 4096 / 10 gives 409 repetitions.
    QTest::newRow("many statements") << Repeated("y=x;z=x+1;", lengthCap / 10);
}

// Accepted formulas at the limits compile, into programs no longer than
// the text, and evaluate as the interpreter does.
void tst_FormulaParser::compiledSizeIsLinear()
{
    QFETCH(QString, formula);
    TwinParsers twins;
    QCOMPARE(twins.Parse(formula), 0);
    QVERIFY(twins.compiled.EvaluatesCompiled(twins.compiledInputs, twins.compiledResults));
    // At most one instruction for each character of the formula. Code that copied operands at each
    // level of nesting would soon exceed this.
    QVERIFY(twins.compiled.Compiled().InstructionCount() <= std::size_t(formula.size()));
    twins.SetInput("x", 1.25);
    // Some rows do not read k. SetInput then adds it to the three input tables alike, so the
    // comparison still holds.
    twins.SetInput("k", -3);
    const QString difference = twins.EvaluateBoth();
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Makes a main function with a QCoreApplication, which needs no display. The moc file is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_FormulaParser)
#include "tst_formulaparser.moc"
