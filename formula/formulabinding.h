#ifndef FORMULABINDING_H
#define FORMULABINDING_H

#include "formula/formulaparser.h"
#include "formula/sampleblock.h"
#include "formula/valuetable.h"
#include "formula/vectorstate.h"

#include <QString>

#include <atomic>
#include <cstddef>

// For a run of evaluations into the same two tables, such as one traced
// curve: the parser's compiled programs find the tables' entries once and
// then read and write them with no lookup by name. The tie lasts as long
// as this object, which is meant to live inside the tables' scope; while it
// lasts the caller adds or removes no key of either table, and values may
// change, by name or through references. A table copied or replaced since
// is no longer the one bound, and is evaluated by name instead.
class FormulaBinding
{
public:
    FormulaBinding(FormulaParser &parser, ValueTable &inputs, ValueTable &results);
    ~FormulaBinding();
    FormulaBinding(const FormulaBinding &) = delete;
    FormulaBinding &operator=(const FormulaBinding &) = delete;

    // What parser.EvaluateAll(inputs, results) does. Inline: for a short
    // formula the call is a good part of the cost.
    bool Evaluate()
    {
        VectorState::ClearUpper();
        // A new Parse drops the tie with the programs; a text or statement
        // table changed since is interpreted.
        CompiledFormula &compiled = parser.compiled;
        if (parser.errorCode == 0 && compiled.IsBoundTo(inputs, results) &&
            compiled.Matches(parser.text, parser.statements)) {
            compiled.EvaluateBound(parser.randomState);
            parser.spanEnd = parser.cursor = compiled.LastSpanEnd();
            return true;
        }
        return parser.EvaluateAll(inputs, results);
    }

    // Makes ready the derivatives with respect to the named input, which
    // then cost no allocation. False where the compiled programs are not
    // in charge: there is no derivative then.
    bool PrepareDerivative(const QString &variable);
    // What Evaluate does, with the same values, and the first (or the
    // first and second) derivative of every statement. False where no
    // derivative is prepared or the programs are no longer in charge; the
    // values are evaluated all the same and every derivative is NaN.
    bool EvaluateWithDerivative() { return EvaluateToOrder(1); }
    bool EvaluateWithSecondDerivative() { return EvaluateToOrder(2); }
    // Of the last evaluation, for the statements in the order of their
    // names; NaN where it had none: a break.
    double Derivative(std::size_t statement) const;
    double SecondDerivative(std::size_t statement) const;

    // As PrepareDerivative, for every derivative up to the order given (1 to
    // CompiledFormula::maxDerivativeOrder).
    bool PrepareDerivatives(const QString &variable, int order);
    // What Evaluate does, with the same values, and every statement's
    // derivatives up to the order given, at most the prepared one. False
    // where that is not prepared or the programs are no longer in charge;
    // every derivative is NaN then.
    bool EvaluateWithDerivatives(int order);
    // Of the last such evaluation: the k-th derivative of a statement, in
    // the order of the statement names; NaN where it had none.
    double DerivativeOfOrder(std::size_t statement, int k) const;
    // Makes ready the evaluation of blocks of samples of the named input.
    // False where the compiled programs are not in charge: a block is then
    // evaluated sample by sample, by name.
    bool PrepareBlock(const QString &variable);
    // For benchmarks and tests that compare a trace by blocks with one
    // sample by sample: while off, PrepareBlock refuses.
    static void SetBlocksEnabled(bool enabled);
    // What Evaluate gives for each of count values (1 to SampleBlock::lanes)
    // of the prepared input in turn, to the bit and with the same draws of
    // "random", each statement's into its row; the tables end as after the
    // last value. Each step of every lane is the one Evaluate takes, so the
    // results are the same whatever the block's size. False where stop was
    // set meanwhile: the rows are then unfinished.
    bool EvaluateBlock(const double *values, std::size_t count,
                       const std::atomic<bool> *stop = nullptr);
    // Of the last block, for the statements in the order of their names;
    // null past the last statement.
    const double *BlockResults(std::size_t statement) const
    {
        return statement < block.ResultCount() ? block.ResultRow(statement) : nullptr;
    }

private:
    bool DerivativeInCharge() const
    {
        const CompiledFormula &compiled = parser.compiled;
        return parser.errorCode == 0 && compiled.IsDerivativePrepared() &&
               compiled.IsBoundTo(inputs, results) &&
               compiled.Matches(parser.text, parser.statements);
    }
    bool EvaluateToOrder(int order);
    bool BlockInCharge() const
    {
        const CompiledFormula &compiled = parser.compiled;
        return parser.errorCode == 0 && compiled.IsBlockPrepared(block) &&
               compiled.IsBoundTo(inputs, results) &&
               compiled.Matches(parser.text, parser.statements);
    }
    bool EvaluateBlockByName(const double *values, std::size_t count,
                             const std::atomic<bool> *stop);

    FormulaParser &parser;
    ValueTable &inputs;
    ValueTable &results;
    // The order of derivatives the last evaluation gave.
    int derivativeOrder = 0;
    // The order the last EvaluateWithDerivatives gave, 0 for none.
    int nestedOrder = 0;
    // The rows of a block, the sampled input and its bound entry.
    SampleBlock block;
    QString blockVariable;
    double *blockEntry = nullptr;
    static std::atomic<bool> blocksEnabled;
};

#endif // FORMULABINDING_H
