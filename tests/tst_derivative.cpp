/*
 * Checks the derivatives a bound formula computes beside its value, against closed forms, against
 * the plain evaluation and against runs of other orders. A small helper parses one formula, binds
 * it to its own input and result tables and prepares the slope by x. A test then has it write x
 * into the inputs, run one kind of evaluation, and read the value from the results table and the
 * derivatives from the binding. NaN stands for "no derivative here", so many tests ask for NaN or
 * a non-finite number rather than a particular value. Most exact comparisons go by bits, since the
 * points include ones where a formula has no finite value.
 */
#include "formula/formulabinding.h"
#include "formula/formulacheck.h"
#include "formula/formulaparser.h"
#include "tests/allocationcounter.h"
#include "tests/samebits.h"

#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Maps doubles to integers that rise in the same order, so that neighbouring doubles differ by
// one. A negative double has its sign bit set and reads as a negative integer that grows with its
// magnitude, so it is mirrored: -0.0 becomes 0, the same as 0.0, and the smallest negative
// subnormal becomes -1.
std::int64_t OrderedBits(double v)
{
    std::int64_t bits = 0;
    // Copying the bytes is the defined way to read a double's bits; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&bits, &v, sizeof bits);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

// How many doubles lie between a and b.
std::int64_t UlpDistance(double a, double b)
{
    const std::int64_t d = OrderedBits(a) - OrderedBits(b);
    return d < 0 ? -d : d;
}

// One parsed formula "y=..." with its tables, its binding and the
// derivative with respect to x made ready.
class Derivative
{
public:
    explicit Derivative(const QString &formula)
    {
        // Parse returns 0 on success. The outcome is only noted here, so a test can still evaluate
        // a formula that failed.
        parsed = parser.Parse(formula, inputs, results) == 0;
        // Indexing alone creates the entry, so x exists before the binding is made even for a
        // formula without it, such as y=5+k*k.
        inputs[QStringLiteral("x")];
        // The binding works on these very tables: later writes to inputs reach the next run, and
        // each run leaves its values in results.
        binding.emplace(parser, inputs, results);
        prepared = binding->PrepareDerivative(QStringLiteral("x"));
        // The statements go in the order of their names.
        y = std::size_t(results.keys().indexOf(QStringLiteral("y")));
    }
    bool Ready() const { return parsed && prepared; }
    void Set(const QString &name, double value) { inputs[name] = value; }

    // The value, f' and, on the second order, f'' at x.
    struct At
    {
        double value;
        double first;
        // Meaningful only after a run of order 2; the tests read it in no other case.
        double second;
    };
    // An order of 1 takes the first-order run and any other number the second-order one. The value
    // is taken from the results table, which also checks that the run with derivatives writes
    // there.
    At Evaluate(double x, int order = 1)
    {
        inputs[QStringLiteral("x")] = x;
        if (order == 1)
            binding->EvaluateWithDerivative();
        else
            binding->EvaluateWithSecondDerivative();
        return {results.value(QStringLiteral("y")), binding->Derivative(y),
                binding->SecondDerivative(y)};
    }
    // Every derivative up to the order, on duals nested as deep.
    bool PrepareOrders(int order)
    {
        // May be called again with another order; the latest call then sets how deep a run can go.
        return binding->PrepareDerivatives(QStringLiteral("x"), order);
    }
    // Returns order + 1 numbers, where index k holds the derivative of order k and index 0 the
    // value. The vector allocates, so code that counts allocations uses FirstOfOrder instead.
    std::vector<double> EvaluateOrder(double x, int order)
    {
        inputs[QStringLiteral("x")] = x;
        binding->EvaluateWithDerivatives(order);
        std::vector<double> derivatives;
        for (int k = 0; k <= order; ++k)
            derivatives.push_back(binding->DerivativeOfOrder(y, k));
        return derivatives;
    }
    // The value the last run left in the table. It is there even after a run beyond the prepared
    // order, when DerivativeOfOrder gives NaN for index 0 too.
    double Result() const { return results.value(QStringLiteral("y")); }
    // The first derivative of a run nested order deep, with no allocation.
    double FirstOfOrder(double x, int order)
    {
        inputs[QStringLiteral("x")] = x;
        binding->EvaluateWithDerivatives(order);
        return binding->DerivativeOfOrder(y, 1);
    }
    // The plain evaluation.
    double Value(double x)
    {
        inputs[QStringLiteral("x")] = x;
        binding->Evaluate();
        return results.value(QStringLiteral("y"));
    }

private:
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    // Optional because it can be built only after the parse. It is declared after the parser and
    // both tables, so it is destroyed before them.
    std::optional<FormulaBinding> binding;
    bool parsed = false;
    bool prepared = false;
    // Position of y among the sorted statement names, which is the index the binding's derivative
    // getters take. For y=x*x;b=x it is 1, because b comes first.
    std::size_t y = 0;
};

// The zero of f' between a and b by halving, on the dual evaluation.
double SlopeZero(Derivative &f, double a, double b)
{
    // The slopes at a and b must differ in sign, which is not checked. fa keeps the slope at the
    // current a, so each step needs one new evaluation.
    double fa = f.Evaluate(a).first;
    for (int k = 0; k < 200; ++k) {
        // Halving before adding keeps the sum from overflowing for ends near the largest double.
        const double m = a * 0.5 + b * 0.5;
        // The midpoint rounds onto an end once no double lies between them. This normally ends the
        // loop; the 200 steps are an upper bound.
        if (m == a || m == b)
            break;
        const double fm = f.Evaluate(m).first;
        if (fm == 0)
            return m;
        // The midpoint replaces the end whose slope has the same sign, so the zero stays enclosed
        // whether f' rises or falls. For x^3-x on 0.2 to 1.3 the slope at 0.2 is -0.88 and at 0.75
        // it is 0.6875, so b moves to 0.75.
        if ((fm > 0) == (fa > 0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    // The two ends are now neighbours at best, and the one with the flatter slope is the closer
    // answer.
    return std::fabs(f.Evaluate(a).first) <= std::fabs(f.Evaluate(b).first) ? a : b;
}

// Holds points outside the domain of ln and sqrt, zero itself, and 1e-300, whose square underflows
// to zero.
const double sampleXs[] = {-7.25, -3, -1.5, -0.75, -1e-3, 0, 1e-300, 0.1, 0.5, 1, 2.5, 3.125, 10};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the test of the same name.
class TestDerivative : public QObject
{
    Q_OBJECT

private slots:
    void sineHasTheCosineToTheBit();
    void cubicSlopeAndItsZeros();
    void secondDerivativeOfExpIsExpToTheBit();
    void valueKeepsThePlainBits_data();
    void valueKeepsThePlainBits();
    void derivativeMatchesTheRule_data();
    void derivativeMatchesTheRule();
    void noDerivativeIsABreak_data();
    void noDerivativeIsABreak();
    void edgesOfDomainsAreNeverFinite_data();
    void edgesOfDomainsAreNeverFinite();
    void floorBreaksAtEveryInteger();
    void otherVariableHasNoSlope();
    void randomDrawsAsThePlainEvaluation();
    void evaluationAllocatesNothing();
    void badInputNeverCrashes_data();
    void badInputNeverCrashes();
    void unpreparedGivesNoDerivative();
    void everyOrderKeepsTheLowerOnesBits_data();
    void everyOrderKeepsTheLowerOnesBits();
    void highOrdersOfSineAndExpToTheBit();
    void nestedEvaluationAllocatesNothing();
};

void TestDerivative::sineHasTheCosineToTheBit()
{
    Derivative f(QStringLiteral("y=sin(x)"));
    QVERIFY(f.Ready());
    for (const double x : sampleXs) {
        const Derivative::At at = f.Evaluate(x);
        QVERIFY2(SameBits(at.value, std::sin(x)), qPrintable(QString::number(x)));
        // Bit equality can be asked because x has slope 1, and cos(x) times 1 rounds nothing.
        QVERIFY2(SameBits(at.first, std::cos(x)), qPrintable(QString::number(x)));
    }
}

void TestDerivative::cubicSlopeAndItsZeros()
{
    Derivative f(QStringLiteral("y=x^3-x"));
    QVERIFY(f.Ready());
    for (const double x : sampleXs) {
        const double expected = 3 * std::pow(x, 2) - 1;
        // The slope is built term by term and may round differently from this closed form, hence
        // the one step of slack.
        QVERIFY2(UlpDistance(f.Evaluate(x).first, expected) <= 1, qPrintable(QString::number(x)));
    }
    const double root = 1 / std::sqrt(3.0);
    // The zeros of 3*x^2-1 are at plus and minus 1/sqrt(3), about 0.577, and each interval
    // encloses just one. On the negative interval f' goes from positive to negative, so both
    // directions of the halving are tried.
    QVERIFY(UlpDistance(SlopeZero(f, 0.2, 1.3), root) <= 4);
    QVERIFY(UlpDistance(SlopeZero(f, -1.3, -0.2), -root) <= 4);
}

void TestDerivative::secondDerivativeOfExpIsExpToTheBit()
{
    Derivative f(QStringLiteral("y=exp(x)"));
    QVERIFY(f.Ready());
    for (const double x : sampleXs) {
        const Derivative::At at = f.Evaluate(x, 2);
        QVERIFY(SameBits(at.value, std::exp(x)));
        QVERIFY(SameBits(at.first, std::exp(x)));
        QVERIFY(SameBits(at.second, std::exp(x)));
    }
}

void TestDerivative::valueKeepsThePlainBits_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("polynomial") << QStringLiteral("y=x^3-2*x^2+x/7-1");
    QTest::newRow("functions") << QStringLiteral("y=sin(x)*exp(-x)+ln(abs(x))-sqrt(x)");
    // Here x stands in both arguments, so the code for a varying base, exponent or second operand
    // is run as well.
    QTest::newRow("both vary") << QStringLiteral("y=pow(x,x)+log(x,3)+atan(x,x*x)+powi(x,x)");
    QTest::newRow("steps") << QStringLiteral("y=floor(x)+round(x)+frac(x)+fmod(x,0.3)");
    QTest::newRow("choices") << QStringLiteral("y=max(x,1-x)+min(sqr(x),2)+more(x,0)-less(x,1)");
    // k is set in neither object, so both sides work with the same starting value.
    QTest::newRow("parameter") << QStringLiteral("y=k*x+tan(k)-cosh(x)/sinh(k)");
}

void TestDerivative::valueKeepsThePlainBits()
{
    QFETCH(QString, formula);
    Derivative dual(formula);
    // A second object with its own tables, so neither run can see state the other left behind.
    Derivative plain(formula);
    QVERIFY(dual.Ready());
    for (int order = 1; order <= 2; ++order) {
        for (const double x : sampleXs) {
            QVERIFY2(SameBits(dual.Evaluate(x, order).value, plain.Value(x)),
                     qPrintable(QStringLiteral("x=%1 order %2").arg(x).arg(order)));
        }
    }
}

void TestDerivative::derivativeMatchesTheRule_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    const double x = 0.7;
    QTest::newRow("x^x") << QStringLiteral("y=x^x") << x << std::pow(x, x) * (std::log(x) + 1);
    QTest::newRow("2^x") << QStringLiteral("y=2^x") << x << std::pow(2, x) * std::log(2.0);
    // 3*(-2)^2 is 12. A rule that went through ln(x) would give NaN for a negative base, so a
    // constant exponent needs its own treatment.
    QTest::newRow("x^3 at negative x") << QStringLiteral("y=x^3") << -2.0 << 12.0;
    QTest::newRow("x^0") << QStringLiteral("y=x^0") << -2.0 << 0.0;
    QTest::newRow("powi") << QStringLiteral("y=powi(x,3)") << -2.0 << 12.0;
    // -2*0.5^-3 is -2*8, that is -16.
    QTest::newRow("powi negative") << QStringLiteral("y=powi(x,-2)") << 0.5 << -16.0;
    // The first argument is the base, so this is ln(8)/ln(x) and its slope comes from the
    // denominator.
    QTest::newRow("log base varies")
        << QStringLiteral("y=log(x,8)") << x << -std::log(8.0) / (x * std::pow(std::log(x), 2));
    QTest::newRow("log x varies") << QStringLiteral("y=log(2,x)") << x << 1 / (x * std::log(2.0));
    // For positive x this is the angle whose tangent is x/(x*x), or 1/x, and its slope simplifies
    // to -1/(1+x*x).
    QTest::newRow("atan both") << QStringLiteral("y=atan(x,x*x)") << x << -1 / (1 + x * x);
    QTest::newRow("asin") << QStringLiteral("y=asin(x)") << x << 1 / std::sqrt(1 - x * x);
    QTest::newRow("acos") << QStringLiteral("y=acos(x)") << x << -1 / std::sqrt(1 - x * x);
    QTest::newRow("tan") << QStringLiteral("y=tan(x)") << x << 1 / std::pow(std::cos(x), 2);
    QTest::newRow("tanh") << QStringLiteral("y=tanh(x)") << x << 1 - std::pow(std::tanh(x), 2);
    QTest::newRow("lg") << QStringLiteral("y=lg(x)") << x << 1 / (x * std::log(10.0));
    QTest::newRow("quotient") << QStringLiteral("y=1/(x*x)") << x << -2 / (x * x * x);
    QTest::newRow("chain") << QStringLiteral("y=sin(x*x)") << x << 2 * x * std::cos(x * x);
    QTest::newRow("abs left") << QStringLiteral("y=abs(x)") << -x << -1.0;
    // There is no jump at 0, unlike at 1, so the slope there is an ordinary 1.
    QTest::newRow("frac through 0") << QStringLiteral("y=frac(x)") << 0.0 << 1.0;
    QTest::newRow("fmod") << QStringLiteral("y=fmod(x,0.3)") << x << 1.0;
    // 5/0.7 is a little over 7, so near this x the function is 5-7*x and its slope is -7.
    QTest::newRow("fmod divisor varies") << QStringLiteral("y=fmod(5,x)") << x << -7.0;
    // At 0.25 the larger operand is 1-x, with 0.75, so its slope of -1 counts.
    QTest::newRow("max") << QStringLiteral("y=max(x,1-x)") << 0.25 << -1.0;
    QTest::newRow("more") << QStringLiteral("y=more(x,0)") << x << 0.0;
    // b sorts before y, so reading the wrong index would return the slope of b, which is 1, and
    // not 1.4.
    QTest::newRow("second statement") << QStringLiteral("y=x*x;b=x") << x << 2 * x;
}

void TestDerivative::derivativeMatchesTheRule()
{
    QFETCH(QString, formula);
    QFETCH(double, x);
    QFETCH(double, expected);
    Derivative f(formula);
    QVERIFY(f.Ready());
    // The tolerance below is absolute for expected slopes up to 1 and relative beyond: for -16 it
    // allows 1.6e-13.
    const double actual = f.Evaluate(x).first;
    // A few roundings apart at most: the rule is applied once per step.
    QVERIFY2(std::fabs(actual - expected) <= 1e-14 * std::max(1.0, std::fabs(expected)),
             qPrintable(QStringLiteral("%1 against %2").arg(actual, 0, 'g', 17).arg(expected)));
    // The second order gives the same first derivative.
    QVERIFY(SameBits(f.Evaluate(x, 2).first, actual));
}

void TestDerivative::noDerivativeIsABreak_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("x");
    // The slope is -1 on the left and 1 on the right, so neither may be reported.
    QTest::newRow("abs at 0") << QStringLiteral("y=abs(x)") << 0.0;
    QTest::newRow("ceil at 2") << QStringLiteral("y=ceil(x)") << 2.0;
    QTest::newRow("round at a half") << QStringLiteral("y=round(x)") << -1.5;
    QTest::newRow("frac at 1") << QStringLiteral("y=frac(x)") << 1.0;
    // 1.5 and 0.5 are exact as doubles, so x sits precisely on the jump.
    QTest::newRow("fmod at its jump") << QStringLiteral("y=fmod(x,0.5)") << 1.5;
    QTest::newRow("more at a tie") << QStringLiteral("y=more(x,1)") << 1.0;
    QTest::newRow("less at a tie") << QStringLiteral("y=less(2,x)") << 2.0;
    // Both operands are 1 here but their slopes are 1 and -1. In the next row they are 2 and 1.
    QTest::newRow("min equal") << QStringLiteral("y=min(x,2-x)") << 1.0;
    QTest::newRow("max equal") << QStringLiteral("y=max(x*x,x)") << 1.0;
    QTest::newRow("random") << QStringLiteral("y=random(x)") << 0.5;
    // The argument of random is constant, yet its result changes with each draw, so the slope of 1
    // from x must not show through.
    QTest::newRow("random of a constant") << QStringLiteral("y=x+random(1)") << 0.5;
    QTest::newRow("powi exponent at a step") << QStringLiteral("y=powi(2,x)") << 3.0;
    QTest::newRow("NaN input") << QStringLiteral("y=x+1") << notANumber;
    // The slope of x*0 alone would be 0, but a formula without a value may not report a slope.
    QTest::newRow("no value") << QStringLiteral("y=x*0+sqrt(-1)") << 0.5;
    QTest::newRow("inf minus inf") << QStringLiteral("y=x*1e308*10-x*1e308*10") << 1.0;
    // The power may exist at exactly -2, but a negative base has no real power for the exponents
    // around it.
    QTest::newRow("x^x at negative x") << QStringLiteral("y=x^x") << -2.0;
}

void TestDerivative::noDerivativeIsABreak()
{
    QFETCH(QString, formula);
    QFETCH(double, x);
    Derivative f(formula);
    QVERIFY(f.Ready());
    const Derivative::At at = f.Evaluate(x, 2);
    QVERIFY2(std::isnan(at.first), qPrintable(QString::number(at.first)));
    QVERIFY(std::isnan(at.second));
    // The first-order run is a separate evaluation, so it is asked for the break as well.
    QVERIFY(std::isnan(f.Evaluate(x, 1).first));
}

void TestDerivative::edgesOfDomainsAreNeverFinite_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("x");
    QTest::newRow("sqrt at 0") << QStringLiteral("y=sqrt(x)") << 0.0;
    QTest::newRow("ln at 0") << QStringLiteral("y=ln(x)") << 0.0;
    QTest::newRow("lg at 0") << QStringLiteral("y=lg(x)") << 0.0;
    QTest::newRow("asin at 1") << QStringLiteral("y=asin(x)") << 1.0;
    QTest::newRow("asin at -1") << QStringLiteral("y=asin(x)") << -1.0;
    QTest::newRow("acos at 1") << QStringLiteral("y=acos(x)") << 1.0;
    QTest::newRow("acos at -1") << QStringLiteral("y=acos(x)") << -1.0;
    QTest::newRow("x^0.5 at 0") << QStringLiteral("y=x^0.5") << 0.0;
    QTest::newRow("pow at 0") << QStringLiteral("y=pow(x,1/3)") << 0.0;
    // The bare rule 1/x would give a finite -1 here, although ln has no value at this point.
    QTest::newRow("ln below 0") << QStringLiteral("y=ln(x)") << -1.0;
    QTest::newRow("lg below 0") << QStringLiteral("y=lg(x)") << -1.0;
    QTest::newRow("sqrt below 0") << QStringLiteral("y=sqrt(x)") << -1.0;
    QTest::newRow("asin beyond 1") << QStringLiteral("y=asin(x)") << 1.5;
    // The base is 1, so ln(1), which is 0, stands in the denominator.
    QTest::newRow("log base 1") << QStringLiteral("y=log(x,2)") << 1.0;
    // The rule divides by the sum of both squares, which is 0 at the origin.
    QTest::newRow("atan at the origin") << QStringLiteral("y=atan(x,x)") << 0.0;
    QTest::newRow("pole") << QStringLiteral("y=1/x") << 0.0;
}

void TestDerivative::edgesOfDomainsAreNeverFinite()
{
    QFETCH(QString, formula);
    QFETCH(double, x);
    Derivative f(formula);
    QVERIFY(f.Ready());
    for (int order = 1; order <= 2; ++order) {
        const Derivative::At at = f.Evaluate(x, order);
        // Infinity and NaN both pass: some edges have a vertical tangent and others no value at
        // all. Only a finite slope would be wrong.
        QVERIFY2(!std::isfinite(at.first), qPrintable(QString::number(at.first)));
        if (order == 2)
            QVERIFY(!std::isfinite(at.second));
    }
}

void TestDerivative::floorBreaksAtEveryInteger()
{
    Derivative f(QStringLiteral("y=floor(x)"));
    QVERIFY(f.Ready());
    // The range crosses zero, so negative integers and 0 are tried too. Halfway between two
    // integers the function is flat and the slope must be a plain 0.
    for (int n = -10; n <= 10; ++n) {
        QVERIFY(std::isnan(f.Evaluate(n).first));
        QCOMPARE(f.Evaluate(n + 0.5).first, 0.0);
    }
}

// Only the named variable varies: a parameter's slope is not the curve's.
void TestDerivative::otherVariableHasNoSlope()
{
    Derivative f(QStringLiteral("y=k*k+x*k"));
    QVERIFY(f.Ready());
    // Set after the binding was made, so this also relies on the run reading the table afresh. The
    // slope by x is k, or 2.5; if k varied along with x, it would be more.
    f.Set(QStringLiteral("k"), 2.5);
    QCOMPARE(f.Evaluate(3).first, 2.5);
    // Without x in the formula the slope is a real 0, not a missing derivative.
    Derivative g(QStringLiteral("y=5+k*k"));
    QVERIFY(g.Ready());
    g.Set(QStringLiteral("k"), 2.5);
    QCOMPARE(g.Evaluate(3).first, 0.0);
}

// The dual evaluation draws as often as the plain one, so a curve with
// "random" shows the same noise whichever is used.
void TestDerivative::randomDrawsAsThePlainEvaluation()
{
    const QString formula = QStringLiteral("y=random(x)+random(2*x)*sin(random(x))");
    Derivative dual(formula);
    Derivative plain(formula);
    for (int i = 0; i < 50; ++i) {
        const double x = 1 + i;
        // The order alternates between 1 and 2. One draw too many or too few in either kind of run
        // would put the two sequences out of step for the rest of the loop.
        QVERIFY(SameBits(dual.Evaluate(x, 1 + i % 2).value, plain.Value(x)));
    }
}

void TestDerivative::evaluationAllocatesNothing()
{
#ifndef FUNCPLOT_COUNTS_ALLOCATIONS
    QSKIP("The allocator is the sanitizer's");
#else
    Derivative f(QStringLiteral("y=sin(x)*x^x+pow(x,2)/(1+abs(x))-powi(x,3)"));
    QVERIFY(f.Ready());
    // A first run before the count is read, so that anything set up on first use is not charged to
    // the loop.
    f.Evaluate(1, 2);
    const long before = allocationCount.load();
    double sum = 0;
    // x runs from 0.01 to 1.99, where x^x and its slope are finite, so the sum can be checked at
    // the end.
    for (int i = 1; i < 200; ++i)
        sum += f.Evaluate(i * 0.01, 1 + i % 2).first;
    QCOMPARE(allocationCount.load(), before);
    QVERIFY(std::isfinite(sum));
#endif
}

void TestDerivative::badInputNeverCrashes_data()
{
    QTest::addColumn<QString>("formula");
    // Fills the text up to the traced limit: first factors of six characters with no operator
    // between them, then +x in twos, which leaves it at most one character short.
    QString longest = QStringLiteral("y=");
    while (longest.size() + 6 <= FormulaCheck::maxTracedFormulaLength)
        longest += QStringLiteral("sin(x)");
    while (longest.size() + 2 <= FormulaCheck::maxTracedFormulaLength)
        longest += QStringLiteral("+x");
    QTest::newRow("length limit") << longest;
    QString nested = QStringLiteral("x");
    for (int i = 0; i < 150; ++i)
        nested = QStringLiteral("sqrt(%1)").arg(nested);
    QTest::newRow("deep nesting") << QStringLiteral("y=") + nested;
    QTest::newRow("random(1)") << QStringLiteral("y=random(1)");
    QTest::newRow("x^x^x") << QStringLiteral("y=x^x^x");
    // These exponents are far beyond the range of any built-in integer type.
    QTest::newRow("powi extremes") << QStringLiteral("y=powi(x,-1e300)+powi(x,1e300)");
}

void TestDerivative::badInputNeverCrashes()
{
    QFETCH(QString, formula);
    // Ready is not asked for: a row may fail to parse or prepare and must still evaluate without
    // harm.
    Derivative dual(formula);
    Derivative plain(formula);
    const double hostile[] = {
        notANumber, std::numeric_limits<double>::infinity(), -1e308, -2, -0.0, 0, 1e-320, 0.5, 1, 3,
        1e308};
    for (int order = 1; order <= 2; ++order) {
        for (const double x : hostile) {
            const Derivative::At at = dual.Evaluate(x, order);
            // Each object runs once per point, which keeps the draws of the random row in step.
            QVERIFY(SameBits(at.value, plain.Value(x)));
            // The rule goes one way only: no value means no slope, while a slope may be missing
            // where a value exists.
            if (std::isnan(at.value))
                QVERIFY(std::isnan(at.first));
        }
    }
}

// Without a prepared derivative the values still come, the derivatives
// are breaks.
void TestDerivative::unpreparedGivesNoDerivative()
{
    // Put together by hand because the Derivative helper prepares the slope in its constructor.
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse(QStringLiteral("y=x*x"), inputs, results), 0);
    FormulaBinding binding(parser, inputs, results);
    inputs[QStringLiteral("x")] = 3;
    // False says there are no derivatives, but the value 9 is still written to the results.
    QVERIFY(!binding.EvaluateWithDerivative());
    QCOMPARE(results.value(QStringLiteral("y")), 9.0);
    QVERIFY(std::isnan(binding.Derivative(0)));
    QVERIFY(binding.PrepareDerivative(QStringLiteral("x")));
    QVERIFY(binding.EvaluateWithDerivative());
    QCOMPARE(binding.Derivative(0), 6.0);
    // There is a single statement, so index 1 is past the end and gives NaN.
    QVERIFY(std::isnan(binding.Derivative(1)));
    // A new text ends the compiled programs' charge.
    QCOMPARE(parser.Parse(QStringLiteral("y=x"), inputs, results), 0);
    // The preparation does not outlive a new parse, even with the same binding and tables; the
    // caller has to prepare again.
    QVERIFY(!binding.EvaluateWithDerivative());
    QVERIFY(std::isnan(binding.Derivative(0)));
}

// The tests need no windows, so a main without the GUI is enough. The moc output is included here
// because the Q_OBJECT class is declared in a source file, and member functions may still be
// defined after it.
QTEST_GUILESS_MAIN(TestDerivative)
#include "tst_derivative.moc"

// A run nested n deep gives every lower derivative with the bits of the
// run nested as deep as that one, and the value with the plain bits.
void TestDerivative::everyOrderKeepsTheLowerOnesBits_data()
{
    valueKeepsThePlainBits_data();
}

void TestDerivative::everyOrderKeepsTheLowerOnesBits()
{
    QFETCH(QString, formula);
    Derivative nested(formula);
    Derivative plain(formula);
    Derivative second(formula);
    QVERIFY(nested.Ready() && second.Ready());
    QVERIFY(nested.PrepareOrders(CompiledFormula::maxDerivativeOrder));
    for (const double x : sampleXs) {
        const Derivative::At low = second.Evaluate(x, 2);
        // The starting reference comes from the plain run and the second-order run; after that
        // each nested run is compared with the one before it.
        std::vector<double> below = {plain.Value(x), low.first, low.second};
        for (int order = 1; order <= CompiledFormula::maxDerivativeOrder; ++order) {
            const std::vector<double> all = nested.EvaluateOrder(x, order);
            QVERIFY(SameBits(nested.Result(), below[0]));
            // The lists differ in length: order 1 gives two entries against three in the starting
            // list, and later runs have one more than the last. Only the orders both have are
            // compared.
            for (std::size_t k = 0; k < std::min(below.size(), all.size()); ++k) {
                QVERIFY2(SameBits(all[k], below[k]),
                         qPrintable(QStringLiteral("x=%1 order %2 k %3").arg(x).arg(order).arg(k)));
            }
            for (std::size_t k = 1; k < all.size(); ++k) {
                // Once one order is missing, the orders above it must be missing too.
                if (std::isnan(all[k - 1]))
                    QVERIFY(std::isnan(all[k]));
            }
            below = all;
        }
    }
}

void TestDerivative::highOrdersOfSineAndExpToTheBit()
{
    Derivative sine(QStringLiteral("y=sin(x)"));
    Derivative exp(QStringLiteral("y=exp(x)"));
    const int order = CompiledFormula::maxDerivativeOrder;
    QVERIFY(sine.Ready() && exp.Ready() && sine.PrepareOrders(order) && exp.PrepareOrders(order));
    for (const double x : sampleXs) {
        // The derivatives of sine repeat after four, so order 5 is compared with entry 1, the
        // cosine.
        const double cycle[] = {std::sin(x), std::cos(x), -std::sin(x), -std::cos(x)};
        const std::vector<double> s = sine.EvaluateOrder(x, order);
        const std::vector<double> e = exp.EvaluateOrder(x, order);
        for (int k = 0; k <= order; ++k) {
            // Exact; the sign of a zero is none of the derivative's.
            QVERIFY2(s[std::size_t(k)] == cycle[k % 4],
                     qPrintable(QStringLiteral("sin x=%1 k %2").arg(x).arg(k)));
            QVERIFY2(SameBits(e[std::size_t(k)], std::exp(x)),
                     qPrintable(QStringLiteral("exp x=%1 k %2").arg(x).arg(k)));
        }
    }
    // Beyond the prepared order there is none.
    QVERIFY(sine.PrepareOrders(2));
    // The run asks for order 3 with 2 prepared. All four entries are then NaN, even index 0, while
    // the results table still receives sin(1).
    const std::vector<double> beyond = sine.EvaluateOrder(1, 3);
    QVERIFY(SameBits(sine.Result(), std::sin(1.0)));
    for (const double d : beyond)
        QVERIFY(std::isnan(d));
}

void TestDerivative::nestedEvaluationAllocatesNothing()
{
#ifndef FUNCPLOT_COUNTS_ALLOCATIONS
    QSKIP("The allocator is the sanitizer's");
#else
    Derivative f(QStringLiteral("y=sin(x)*x^x+pow(x,2)/(1+abs(x))-powi(x,3)"));
    QVERIFY(f.Ready());
    QVERIFY(f.PrepareOrders(CompiledFormula::maxDerivativeOrder));
    std::vector<double> derivatives;
    // Done before the count is read, because this call returns a vector and so allocates.
    f.EvaluateOrder(1, 1);
    const long before = allocationCount.load();
    double sum = 0;
    for (int i = 1; i < 64; ++i) {
        // The order cycles from 1 up to the maximum, so each depth is covered by the count.
        sum += f.FirstOfOrder(i * 0.01, 1 + i % CompiledFormula::maxDerivativeOrder);
    }
    QCOMPARE(allocationCount.load(), before);
    QVERIFY(std::isfinite(sum));
#endif
}
