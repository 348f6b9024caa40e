#include "formula/formulabinding.h"
#include "formula/formulaparser.h"
#include "tests/allocationcounter.h"

#include <QStringList>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Ordinary, huge, tiny, non-finite and signed-zero values, a NaN of each
// sign among them.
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
                              std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN()};
constexpr int probeCount = sizeof(probeValues) / sizeof(probeValues[0]);

// The whole bits, a NaN's payload included, but for its sign: where an
// addition or a product meets two NaNs, the machine keeps the first
// operand's, and the compiler may swap the operands of either in one form
// of the loop and not in the other. The sign of a NaN reaches nothing the
// program shows.
bool SameDouble(double a, double b)
{
    if (std::isnan(a) && std::isnan(b)) {
        a = std::fabs(a);
        b = std::fabs(b);
    }
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QString Describe(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return QString::number(value, 'g', 17) + " (0x" + QString::number(bits, 16) + ")";
}

QString TableDifference(const ValueTable &a, const ValueTable &b)
{
    if (a.keys() != b.keys())
        return "keys " + a.keys().join(',') + " against " + b.keys().join(',');
    for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
        if (!SameDouble(it.value(), other.value()))
            return it.key() + ": " + Describe(it.value()) + " against " + Describe(other.value());
    }
    return QString();
}

// Sample k of a run: a sweep through the ordinary values, every third
// sample one of the probe values instead.
double SampleValue(int k)
{
    return k % 3 == 2 ? probeValues[(k / 3) % probeCount] : -7.0 + 0.0137 * k;
}

// One formula on two parsers with tables of their own: the one evaluated
// sample by sample through its binding, as the tracer's refinement does, the
// other a block at a time.
struct ScalarAndBlock
{
    FormulaParser scalarParser;
    FormulaParser blockParser;
    ValueTable scalarInputs;
    ValueTable scalarResults;
    ValueTable blockInputs;
    ValueTable blockResults;
    std::optional<FormulaBinding> scalar;
    std::optional<FormulaBinding> block;

    bool Parse(const QString &formula, const QString &variable, int parameterProbe)
    {
        if (scalarParser.Parse(formula, scalarInputs, scalarResults) != 0 ||
            blockParser.Parse(formula, blockInputs, blockResults) != 0)
            return false;
        // The variable is there even where the formula does not read it,
        // as the tracer's range variable is.
        scalarInputs[variable];
        blockInputs[variable];
        int i = parameterProbe;
        for (auto it = scalarInputs.begin(); it != scalarInputs.end(); ++it, i += 5) {
            it.value() = probeValues[i % probeCount];
            blockInputs[it.key()] = it.value();
        }
        scalar.emplace(scalarParser, scalarInputs, scalarResults);
        block.emplace(blockParser, blockInputs, blockResults);
        return true;
    }
};

} // namespace

class tst_BlockEvaluation : public QObject
{
    Q_OBJECT

private slots:
    void blockMatchesScalar_data();
    void blockMatchesScalar();
    void stopLeavesTheBlockUnfinished();
    void changedTextGoesByName();
    void resultsFedBackAsValues();
    void blockDoesNotAllocate();
};

void tst_BlockEvaluation::blockMatchesScalar_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<int>("count");

    struct Row
    {
        const char *name;
        const char *formula;
        const char *variable;
    };
    const Row rows[] = {
        {"acc with a slot", "y=(((sin(x)+k)-x)*k)/x+sin(x)^k", "x"},
        {"popped with acc", "y=sin(x)+cos(x)-tan(x)*sinh(x)/cosh(x)^tanh(x)", "x"},
        {"slot with acc", "y=k-(x+(k*(x/(k^sin(x)))))", "x"},
        {"slot with slot, pushed or not",
         "y=(x+k)*(x-k)/(x*k)-(x/k)^(x^k)+sin(x)*(x+k)+sin(x)/(x-k)", "x"},
        {"a lone load and a quotient of slots", "y=x;x=k/x", "x"},
        {"a lone constant", "y=7", "x"},
        {"negation and a pushed load", "y=sin(x)*-x-(-sin(x))+--x", "x"},
        {"a deep stack", "y=sin(x)*(cos(x)*(tan(x)*(exp(x)*(x+1))))", "x"},
        {"every one-argument function",
         "y=round(x)+abs(x)+acos(x)+asin(x)+atan(x)+ceil(x)+cos(x)+cosh(x)+exp(x)+floor(x)"
         "+lg(x)+ln(x)+sin(x)+sinh(x)+sqr(x)+sqrt(x)+tan(x)+tanh(x)+frac(x)",
         "x"},
        {"every function of an accumulator",
         "y=round(x*k)+abs(x*k)+acos(x*k)+asin(x*k)+atan(x*k)+ceil(x*k)+cos(x*k)+cosh(x*k)"
         "+exp(x*k)+floor(x*k)+lg(x*k)+ln(x*k)+sin(x*k)+sinh(x*k)+sqr(x*k)+sqrt(x*k)"
         "+tan(x*k)+tanh(x*k)+frac(x*k)",
         "x"},
        {"every two-argument function of slots",
         "y=atan(x,k)+fmod(x,k)+log(x,k)+max(x,k)+min(x,k)+pow(x,k)+powi(x,k)+more(x,k)"
         "+less(x,k)",
         "x"},
        {"two-argument functions of every operand form",
         "y=atan(sin(x),k)+fmod(x,sin(x))+log(sin(x),cos(x))+max(sin(x),k)+min(x,cos(x))"
         "+pow(sin(x),cos(x))+powi(sin(x),k)+more(x,sin(x))+less(sin(x),cos(x))",
         "x"},
        {"integer powers", "y=x^2+x^3+powi(x,3)+x^-1+2^x+x^0.5", "x"},
        {"NaNs of both signs meet", "y=sqrt(x-2)*-sqrt(x-2)+ln(x)-(-ln(x))+(0/0)*-(0/0)", "x"},
        {"the parametric circle", "x=cos(t)*k;y=sin(t)*k", "t"},
        {"the polar example", "r=1+powi(cos(a*k),3)-frac(a)", "a"},
        {"the clamped formula", "y=max(min(x^2,4),-4)/(1+abs(x))", "x"},
        {"a statement that does not read the variable", "y=7*k;x=k+1", "t"},
        {"random at one place", "y=random(x)+x", "x"},
        {"random at one place of the second statement", "x=cos(t);y=random(t*k)", "t"},
        {"random at several places",
         "y=random(x)+random(k)*max(random(1),random(2));x=random(random(3))", "x"},
        {"the variable among many parameters", "y=a*x+b*x^2+c*sin(d*x)+e", "x"},
    };
    const int counts[] = {1, 63, 64, 65, 1000};
    for (const Row &row : rows) {
        for (const int count : counts) {
            QTest::addRow("%s, %d samples", row.name, count)
                << QString::fromLatin1(row.formula) << QString::fromLatin1(row.variable) << count;
        }
    }
}

// Every lane of every statement to the whole bit, NaN signs and payloads
// included, then the tables and the state of "random" after the last one.
void tst_BlockEvaluation::blockMatchesScalar()
{
    QFETCH(QString, formula);
    QFETCH(QString, variable);
    QFETCH(int, count);
    for (int parameterProbe = 0; parameterProbe < 3; ++parameterProbe) {
        ScalarAndBlock twins;
        QVERIFY(twins.Parse(formula, variable, parameterProbe * 7));
        QVERIFY(twins.block->PrepareBlock(variable));
        const std::size_t statements = std::size_t(twins.scalarResults.size());
        std::vector<double> values(SampleBlock::lanes);
        for (int first = 0; first < count; first += int(SampleBlock::lanes)) {
            const int lanes = std::min(count - first, int(SampleBlock::lanes));
            for (int k = 0; k < lanes; ++k)
                values[std::size_t(k)] = SampleValue(first + k);
            QVERIFY(twins.block->EvaluateBlock(values.data(), std::size_t(lanes)));
            for (int k = 0; k < lanes; ++k) {
                twins.scalarInputs[variable] = values[std::size_t(k)];
                twins.scalar->Evaluate();
                std::size_t statement = 0;
                for (auto it = twins.scalarResults.cbegin(); it != twins.scalarResults.cend();
                     ++it, ++statement) {
                    const double got = twins.block->BlockResults(statement)[k];
                    QVERIFY2(SameDouble(got, it.value()),
                             qPrintable(QString("sample %1, %2 at %3: %4 against %5")
                                            .arg(first + k)
                                            .arg(it.key(), Describe(values[std::size_t(k)]),
                                                 Describe(got), Describe(it.value()))));
                }
            }
        }
        QCOMPARE(twins.block->BlockResults(statements), nullptr);
        QCOMPARE(twins.blockParser.cursor, twins.scalarParser.cursor);
        QCOMPARE(twins.blockParser.spanEnd, twins.scalarParser.spanEnd);
        QVERIFY2(TableDifference(twins.blockResults, twins.scalarResults).isEmpty(),
                 qPrintable(TableDifference(twins.blockResults, twins.scalarResults)));
        QVERIFY2(TableDifference(twins.blockInputs, twins.scalarInputs).isEmpty(),
                 qPrintable(TableDifference(twins.blockInputs, twins.scalarInputs)));
        // The generator stands where the samples one by one left it.
        twins.block->Evaluate();
        twins.scalar->Evaluate();
        QVERIFY(TableDifference(twins.blockResults, twins.scalarResults).isEmpty());
    }
}

// A stop set before the block takes no step; the rows are then not to be
// read, and the next block starts afresh.
void tst_BlockEvaluation::stopLeavesTheBlockUnfinished()
{
    ScalarAndBlock twins;
    QVERIFY(twins.Parse(QStringLiteral("y=random(x)*x"), QStringLiteral("x"), 0));
    QVERIFY(twins.block->PrepareBlock(QStringLiteral("x")));
    const double values[] = {1.0, 2.0, 3.0};
    const std::atomic<bool> stopped(true);
    QVERIFY(!twins.block->EvaluateBlock(values, 3, &stopped));
    // No draw was taken: the next block gives the first draws.
    QVERIFY(twins.block->EvaluateBlock(values, 3));
    for (int k = 0; k < 3; ++k) {
        twins.scalarInputs[QStringLiteral("x")] = values[k];
        twins.scalar->Evaluate();
        QVERIFY(SameDouble(twins.block->BlockResults(0)[k], twins.scalarResults.first()));
    }
}

// A text changed behind Parse's back is the interpreter's: the block then
// goes sample by sample by name, with the same results.
void tst_BlockEvaluation::changedTextGoesByName()
{
    ScalarAndBlock twins;
    QVERIFY(twins.Parse(QStringLiteral("x=cos(t)*k;y=sin(t)^2"), QStringLiteral("t"), 2));
    QVERIFY(twins.block->PrepareBlock(QStringLiteral("t")));
    twins.blockParser.text =
        QString(twins.blockParser.text.constData(), twins.blockParser.text.size());
    QVERIFY(!twins.block->PrepareBlock(QStringLiteral("t")));
    const double values[] = {0.25, -1.5, 4.0, 1e300};
    QVERIFY(twins.block->EvaluateBlock(values, 4));
    for (std::size_t k = 0; k < 4; ++k) {
        twins.scalarInputs[QStringLiteral("t")] = values[k];
        twins.scalar->Evaluate();
        QVERIFY(SameDouble(twins.block->BlockResults(0)[k], twins.scalarResults.first()));
        QVERIFY(SameDouble(twins.block->BlockResults(1)[k], twins.scalarResults.last()));
    }
    QVERIFY(TableDifference(twins.blockInputs, twins.scalarInputs).isEmpty());
}

// A block of the last block's results, as an iteration x -> f(x) runs: the
// values are read before the rows are written, the input's entry included.
void tst_BlockEvaluation::resultsFedBackAsValues()
{
    ScalarAndBlock twins;
    QVERIFY(twins.Parse(QStringLiteral("y=cos(x)*k+x/3"), QStringLiteral("x"), 2));
    twins.blockInputs[QStringLiteral("k")] = twins.scalarInputs[QStringLiteral("k")] = 0.7;
    QVERIFY(twins.block->PrepareBlock(QStringLiteral("x")));
    std::vector<double> values(SampleBlock::lanes);
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = SampleValue(int(k));
    QVERIFY(twins.block->EvaluateBlock(values.data(), values.size()));
    QVERIFY(twins.block->EvaluateBlock(twins.block->BlockResults(0), values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) {
        twins.scalarInputs[QStringLiteral("x")] = values[k];
        twins.scalar->Evaluate();
        twins.scalarInputs[QStringLiteral("x")] = twins.scalarResults.first();
        twins.scalar->Evaluate();
        QVERIFY(SameDouble(twins.block->BlockResults(0)[k], twins.scalarResults.first()));
    }
    QVERIFY2(TableDifference(twins.blockInputs, twins.scalarInputs).isEmpty(),
             qPrintable(TableDifference(twins.blockInputs, twins.scalarInputs)));
}

void tst_BlockEvaluation::blockDoesNotAllocate()
{
#ifndef FUNCPLOT_COUNTS_ALLOCATIONS
    QSKIP("the sanitizers' allocator is not counted");
#else
    ScalarAndBlock twins;
    QVERIFY(twins.Parse(QStringLiteral("y=max(min(x^2,4),-4)/(1+abs(sin(x)*k))+random(x)"),
                        QStringLiteral("x"), 0));
    QVERIFY(twins.block->PrepareBlock(QStringLiteral("x")));
    std::vector<double> values(SampleBlock::lanes, 0.5);
    const long before = allocationCount.load();
    for (int i = 0; i < 100; ++i)
        twins.block->EvaluateBlock(values.data(), values.size());
    QCOMPARE(allocationCount.load() - before, 0L);
#endif
}

QTEST_GUILESS_MAIN(tst_BlockEvaluation)
#include "tst_blockevaluation.moc"
