/*
 * Runs a parser's compiled programs on one pair of input and result tables, singly, in blocks of
 * samples or with derivatives. Construction ties the programs to the tables and destruction ends
 * that tie. Each kind of special run has a prepare step that must come first and checks that text,
 * statements and tie still fit. Where the compiled way is not in charge, the runs fall back to
 * Evaluate, which gives values but no derivatives. The parser is shared state: runs advance its
 * random state and set its cursor.
 */
#include "formula/formulabinding.h"

#include <algorithm>

std::atomic<bool> FormulaBinding::blocksEnabled{true};

void FormulaBinding::SetBlocksEnabled(bool enabled)
{
    blocksEnabled.store(enabled, std::memory_order_relaxed);
}

// A failed Bind is not reported here; the prepare steps find out through IsBoundTo. Unbind keeps
// an earlier tie from outliving a formula that no longer fits.
FormulaBinding::FormulaBinding(FormulaParser &parser, ValueTable &inputs, ValueTable &results)
    : parser(parser), inputs(inputs), results(results)
{
    if (parser.errorCode == 0 && parser.compiled.Matches(parser.text, parser.statements))
        parser.compiled.Bind(inputs, results);
    else
        parser.compiled.Unbind();
}

// Another binding of the same parser may have tied it to other tables since;
// that tie is its own to end.
FormulaBinding::~FormulaBinding()
{
    parser.compiled.UnbindFrom(inputs, results);
}

bool FormulaBinding::PrepareDerivative(const QString &variable)
{
    CompiledFormula &compiled = parser.compiled;
    if (parser.errorCode != 0 || !compiled.IsBoundTo(inputs, results) ||
        !compiled.Matches(parser.text, parser.statements))
        return false;
    // The entry the binding reads; none if the formula does not read it.
    const auto found = inputs.constFind(variable);
    // The variable is known by its entry's address, the same one Bind stored. Looking it up with
    // constFind cannot detach the table and so move that entry.
    compiled.PrepareDerivative(found == inputs.constEnd() ? nullptr : &found.value());
    return compiled.IsDerivativePrepared();
}

bool FormulaBinding::EvaluateToOrder(int order)
{
    if (!DerivativeInCharge()) {
        // Order 0 makes Derivative and SecondDerivative answer NaN instead of numbers left from an
        // earlier run.
        derivativeOrder = 0;
        Evaluate();
        return false;
    }
    VectorState::ClearUpper();
    CompiledFormula &compiled = parser.compiled;
    if (order == 1)
        compiled.EvaluateBoundWithDerivative(parser.randomState);
    else
        compiled.EvaluateBoundWithSecondDerivative(parser.randomState);
    parser.spanEnd = parser.cursor = compiled.LastSpanEnd();
    derivativeOrder = order;
    return true;
}

double FormulaBinding::Derivative(std::size_t statement) const
{
    const std::vector<double> &derivatives = parser.compiled.FirstDerivatives();
    return derivativeOrder >= 1 && statement < derivatives.size() ? derivatives[statement]
                                                                  : NotANumber();
}

// After a run of order 1 the vector still holds older second derivatives, so the order is tested
// as well as the index.
double FormulaBinding::SecondDerivative(std::size_t statement) const
{
    const std::vector<double> &derivatives = parser.compiled.SecondDerivatives();
    return derivativeOrder >= 2 && statement < derivatives.size() ? derivatives[statement]
                                                                  : NotANumber();
}

bool FormulaBinding::PrepareBlock(const QString &variable)
{
    // Set even when preparation fails, because EvaluateBlockByName writes the samples under this
    // name.
    blockVariable = variable;
    blockEntry = nullptr;
    CompiledFormula &compiled = parser.compiled;
    if (!blocksEnabled.load(std::memory_order_relaxed) || parser.errorCode != 0 ||
        !compiled.IsBoundTo(inputs, results) || !compiled.Matches(parser.text, parser.statements)) {
        // Rows for the results alone, which the evaluation by name fills.
        block.Shape(0, 0, std::size_t(results.size()));
        block.Forget();
        return false;
    }
    // The bound table is unshared, so its entries may be written; none if
    // it lacks the input.
    const auto found = inputs.constFind(variable);
    if (found != inputs.constEnd())
        blockEntry = const_cast<double *>(&found.value());
    compiled.PrepareBlock(blockEntry, block);
    return compiled.IsBlockPrepared(block);
}

bool FormulaBinding::EvaluateBlock(const double *values, std::size_t count,
                                   const std::atomic<bool> *stop)
{
    VectorState::ClearUpper();
    // Samples beyond the block's lanes are dropped without notice, so longer input must be passed
    // in pieces.
    count = std::min(count, SampleBlock::lanes);
    if (count == 0)
        return true;
    if (!BlockInCharge())
        return EvaluateBlockByName(values, count, stop);
    // Read first: the values may be a row of this very block.
    const double last = values[count - 1];
    CompiledFormula &compiled = parser.compiled;
    if (!compiled.EvaluateBoundBlock(block, values, count, parser.randomState, stop))
        return false;
    // Leaves the input at the last sample, as the evaluation by name does; a stopped run returns
    // before this.
    if (blockEntry)
        *blockEntry = last;
    parser.spanEnd = parser.cursor = compiled.LastSpanEnd();
    return true;
}

bool FormulaBinding::EvaluateBlockByName(const double *values, std::size_t count,
                                         const std::atomic<bool> *stop)
{
    for (std::size_t k = 0; k < count; ++k) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        inputs[blockVariable] = values[k];
        Evaluate();
        std::size_t statement = 0;
        // Rows follow the table's key order. Entries beyond the rows shaped by PrepareBlock are
        // left out.
        for (auto it = results.cbegin(); it != results.cend() && statement < block.ResultCount();
             ++it, ++statement)
            block.ResultRow(statement)[k] = it.value();
    }
    return true;
}

bool FormulaBinding::PrepareDerivatives(const QString &variable, int order)
{
    CompiledFormula &compiled = parser.compiled;
    if (!PrepareDerivative(variable))
        return false;
    const auto found = inputs.constFind(variable);
    compiled.PrepareDerivatives(found == inputs.constEnd() ? nullptr : &found.value(), order);
    // An order above the maximum leaves PreparedOrder at 0, which gives false here.
    return compiled.PreparedOrder() == order;
}

bool FormulaBinding::EvaluateWithDerivatives(int order)
{
    const bool prepared = order >= 1 && order <= parser.compiled.PreparedOrder();
    nestedOrder = prepared && DerivativeInCharge() ? order : 0;
    if (nestedOrder == 0) {
        Evaluate();
        return false;
    }
    VectorState::ClearUpper();
    CompiledFormula &compiled = parser.compiled;
    compiled.EvaluateBoundToOrder(order, parser.randomState);
    parser.spanEnd = parser.cursor = compiled.LastSpanEnd();
    return true;
}

double FormulaBinding::DerivativeOfOrder(std::size_t statement, int k) const
{
    const CompiledFormula &compiled = parser.compiled;
    // k is held to the order last run, not the order prepared, since higher places were not filled
    // by that run.
    if (nestedOrder == 0 || k < 0 || k > nestedOrder ||
        statement >= compiled.FirstDerivatives().size())
        return NotANumber();
    return compiled.DerivativeOfOrder(statement, k);
}
