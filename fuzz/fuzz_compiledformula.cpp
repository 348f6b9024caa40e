// Differential target: every formula that passes the check is evaluated by
// its compiled programs and by the interpreter side by side, at a spread of
// ordinary, huge, tiny, non-finite and signed-zero variable values, and the
// two must leave the same tables to the bit ("random" included; a NaN
// equals any NaN, whose sign may differ), the same code and the same reader
// position. The dual evaluation, which carries the derivatives, must leave
// the same values too, and no derivative where a value has no number. Block
// evaluation, a block of samples of one variable at a time, must give every
// lane the bits the bound programs give that sample one by one (a NaN's sign
// aside) and the interpreter's values, and leave the same tables. Any
// difference aborts the run.

#include "formula/formulabinding.h"
#include "formula/formulaparser.h"
#include "formula/valuetable.h"
#include "fuzz/formulainput.h"
#include "tests/samebits.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double probeValues[] = {
    0.0,
    -0.0,
    1.0,
    -1.0,
    0.5,
    -2.5,
    3.0,
    0.3,
    32767.0,
    2147483648.0,
    -2147483649.0,
    1e300,
    -1e308,
    5e-324,
    -5e-324,
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
};
constexpr std::size_t probeCount = sizeof(probeValues) / sizeof(probeValues[0]);

bool SameTables(const ValueTable &a, const ValueTable &b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
        if (it.key() != other.key() || !SameBits(it.value(), other.value()))
            return false;
    }
    return true;
}

// Equal bits but for the sign of a NaN: where a sum or a product meets two
// NaNs, which one it keeps is the compiler's choice in either loop.
bool SameBitsButNaNSign(double a, double b)
{
    if (std::isnan(a) && std::isnan(b)) {
        a = std::fabs(a);
        b = std::fabs(b);
    }
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameTablesButNaNSign(const ValueTable &a, const ValueTable &b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
        if (it.key() != other.key() || !SameBitsButNaNSign(it.value(), other.value()))
            return false;
    }
    return true;
}

// Shows the formula without its blanks, as both sides read it.
[[noreturn]] void Differ(const QString &formula, const char *what)
{
    QString text = formula;
    StripBlanks(text);
    std::fprintf(stderr, "compiled and interpreted evaluation differ (%s) for: %s\n", what,
                 text.toUtf8().constData());
    std::abort();
}

// The values of the dual evaluation against the interpreter's, and a break
// in every derivative of a value without a number.
void CompareDual(const QString &formula, FormulaBinding &binding, int order,
                 const ValueTable &results, const ValueTable &interpretedResults)
{
    // Above the second order, on duals nested as deep.
    if (order == 1)
        binding.EvaluateWithDerivative();
    else if (order == 2)
        binding.EvaluateWithSecondDerivative();
    else
        binding.EvaluateWithDerivatives(order);
    if (!SameTables(results, interpretedResults))
        Differ(formula, "dual values");
    std::size_t statement = 0;
    for (auto it = results.begin(); it != results.end(); ++it, ++statement) {
        if (!std::isnan(it.value()))
            continue;
        if (order <= 2 && (!std::isnan(binding.Derivative(statement)) ||
                           !std::isnan(binding.SecondDerivative(statement))))
            Differ(formula, "a derivative where the value has no number");
        for (int k = 1; order > 2 && k <= order; ++k) {
            if (!std::isnan(binding.DerivativeOfOrder(statement, k)))
                Differ(formula, "a nested derivative where the value has no number");
        }
    }
}

void CompareFormula(const QString &formula, std::size_t seed)
{
    FormulaParser compiled;
    FormulaParser interpreted;
    FormulaParser bound;
    ValueTable boundInputs;
    ValueTable boundResults;
    FormulaParser dual;
    ValueTable dualInputs;
    ValueTable dualResults;
    ValueTable compiledInputs;
    ValueTable compiledResults;
    ValueTable interpretedInputs;
    ValueTable interpretedResults;
    const int code = compiled.Parse(formula, compiledInputs, compiledResults);
    if (interpreted.Parse(formula, interpretedInputs, interpretedResults) != code)
        Differ(formula, "check");
    if (bound.Parse(formula, boundInputs, boundResults) != code)
        Differ(formula, "check");
    if (dual.Parse(formula, dualInputs, dualResults) != code)
        Differ(formula, "check");
    if (code != 0)
        return;
    // The same programs run through entries found once, as a traced curve
    // runs them.
    FormulaBinding binding(bound, boundInputs, boundResults);
    // With respect to the first variable the formula reads, if any.
    FormulaBinding dualBinding(dual, dualInputs, dualResults);
    const bool dualPrepared = dualBinding.PrepareDerivatives(
        dualInputs.isEmpty() ? QStringLiteral("x") : dualInputs.firstKey(),
        CompiledFormula::maxDerivativeOrder);
    if (bound.Compiled().IsBoundTo(boundInputs, boundResults) && !dualPrepared)
        Differ(formula, "no derivative for bound programs");
    if (compiled.EvaluatesCompiled(compiledInputs, compiledResults) &&
        !bound.Compiled().IsBoundTo(boundInputs, boundResults))
        Differ(formula, "compiled programs not bound to their tables");
    // An equal text with data of its own: the interpreter's, as any change
    // behind Parse's back.
    interpreted.text = QString(interpreted.text.constData(), interpreted.text.size());
    if (!compiled.EvaluatesCompiled(compiledInputs, compiledResults) && !compiledResults.isEmpty())
        Differ(formula, "no compiled form after a successful check");
    if (interpreted.EvaluatesCompiled(interpretedInputs, interpretedResults))
        Differ(formula, "a program for a changed text");

    constexpr std::size_t passes = 6;
    for (std::size_t pass = 0; pass < passes; ++pass) {
        std::size_t k = seed + pass * 7;
        auto other = interpretedInputs.begin();
        auto third = boundInputs.begin();
        auto fourth = dualInputs.begin();
        for (auto it = compiledInputs.begin(); it != compiledInputs.end();
             ++it, ++other, ++third, ++fourth, k += 5) {
            it.value() = probeValues[k % probeCount];
            other.value() = probeValues[k % probeCount];
            third.value() = probeValues[k % probeCount];
            fourth.value() = probeValues[k % probeCount];
        }
        const bool compiledOk = compiled.EvaluateAll(compiledInputs, compiledResults);
        const bool interpretedOk = interpreted.EvaluateAll(interpretedInputs, interpretedResults);
        if (compiledOk != interpretedOk || compiled.errorCode != interpreted.errorCode)
            Differ(formula, "code");
        if (compiled.cursor != interpreted.cursor || compiled.spanEnd != interpreted.spanEnd)
            Differ(formula, "reader position");
        if (!SameTables(compiledResults, interpretedResults))
            Differ(formula, "results");
        if (!SameTables(compiledInputs, interpretedInputs))
            Differ(formula, "inputs");
        if (binding.Evaluate() != compiledOk || bound.errorCode != compiled.errorCode ||
            bound.cursor != compiled.cursor || bound.spanEnd != compiled.spanEnd)
            Differ(formula, "bound code");
        if (!SameTables(boundResults, interpretedResults))
            Differ(formula, "bound results");
        if (!SameTables(boundInputs, interpretedInputs))
            Differ(formula, "bound inputs");
        CompareDual(formula, dualBinding, int(pass % CompiledFormula::maxDerivativeOrder) + 1,
                    dualResults, interpretedResults);
        if (!SameTables(dualInputs, interpretedInputs))
            Differ(formula, "dual inputs");
    }
}

// Blocks of 1, 7 and 64 samples of one of the formula's variables, the
// others fixed, against the bound programs and the interpreter sample by
// sample; all three draw "random" from fresh generators in the same order.
void CompareBlocks(const QString &formula, std::size_t seed)
{
    FormulaParser blockParser;
    FormulaParser scalarParser;
    FormulaParser interpreted;
    ValueTable blockInputs;
    ValueTable blockResults;
    ValueTable scalarInputs;
    ValueTable scalarResults;
    ValueTable interpretedInputs;
    ValueTable interpretedResults;
    if (blockParser.Parse(formula, blockInputs, blockResults) != 0 ||
        scalarParser.Parse(formula, scalarInputs, scalarResults) != 0 ||
        interpreted.Parse(formula, interpretedInputs, interpretedResults) != 0)
        return;
    interpreted.text = QString(interpreted.text.constData(), interpreted.text.size());
    const QStringList names = blockInputs.keys();
    const QString variable =
        names.isEmpty() ? QStringLiteral("x") : names[qsizetype(seed % std::size_t(names.size()))];
    blockInputs[variable];
    scalarInputs[variable];
    interpretedInputs[variable];
    std::size_t k = seed;
    for (auto it = blockInputs.begin(); it != blockInputs.end(); ++it, k += 5) {
        it.value() = probeValues[k % probeCount];
        scalarInputs[it.key()] = it.value();
        interpretedInputs[it.key()] = it.value();
    }
    FormulaBinding block(blockParser, blockInputs, blockResults);
    FormulaBinding scalar(scalarParser, scalarInputs, scalarResults);
    const bool prepared = block.PrepareBlock(variable);
    if (prepared != scalarParser.Compiled().IsBoundTo(scalarInputs, scalarResults))
        Differ(formula, "block prepared where the programs are not bound, or not where they are");
    constexpr std::size_t counts[] = {1, 7, SampleBlock::lanes};
    std::array<double, SampleBlock::lanes> values{};
    for (std::size_t pass = 0; pass < std::size(counts); ++pass) {
        const std::size_t count = counts[pass];
        for (std::size_t i = 0; i < count; ++i) {
            // Every other lane a value of a sweep, the rest the probes.
            values[i] = i % 2 ? probeValues[(seed + 3 * i + pass) % probeCount]
                              : -3.0 + 0.37 * double(i + pass);
        }
        if (!block.EvaluateBlock(values.data(), count))
            Differ(formula, "block stopped");
        for (std::size_t i = 0; i < count; ++i) {
            scalarInputs[variable] = values[i];
            interpretedInputs[variable] = values[i];
            scalar.Evaluate();
            interpreted.EvaluateAll(interpretedInputs, interpretedResults);
            if (!SameTables(scalarResults, interpretedResults))
                Differ(formula, "bound against interpreted, sample by sample");
            std::size_t statement = 0;
            for (auto it = interpretedResults.cbegin(); it != interpretedResults.cend();
                 ++it, ++statement) {
                const double *row = block.BlockResults(statement);
                if (!row || !SameBits(row[i], it.value()))
                    Differ(formula, "block against interpreted");
            }
            statement = 0;
            for (auto it = scalarResults.cbegin(); it != scalarResults.cend(); ++it, ++statement) {
                if (!SameBitsButNaNSign(block.BlockResults(statement)[i], it.value()))
                    Differ(formula, "block against bound");
            }
        }
        if (!SameTablesButNaNSign(blockResults, scalarResults) ||
            !SameTablesButNaNSign(blockInputs, scalarInputs))
            Differ(formula, "tables after the block");
        if (blockParser.cursor != scalarParser.cursor ||
            blockParser.spanEnd != scalarParser.spanEnd)
            Differ(formula, "reader position after the block");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CompareFormula(FormulaFromUtf8(data, size), size);
    CompareFormula(FormulaFromUtf16(data, size), size + 3);
    CompareBlocks(FormulaFromUtf8(data, size), size);
    CompareBlocks(FormulaFromUtf16(data, size), size + 3);
    return 0;
}
