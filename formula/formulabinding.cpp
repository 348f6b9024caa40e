#include "formula/formulabinding.h"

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
    compiled.PrepareDerivative(found == inputs.constEnd() ? nullptr : &found.value());
    return compiled.IsDerivativePrepared();
}

bool FormulaBinding::EvaluateToOrder(int order)
{
    if (!DerivativeInCharge()) {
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

double FormulaBinding::SecondDerivative(std::size_t statement) const
{
    const std::vector<double> &derivatives = parser.compiled.SecondDerivatives();
    return derivativeOrder >= 2 && statement < derivatives.size() ? derivatives[statement]
                                                                  : NotANumber();
}

bool FormulaBinding::PrepareDerivatives(const QString &variable, int order)
{
    CompiledFormula &compiled = parser.compiled;
    if (!PrepareDerivative(variable))
        return false;
    const auto found = inputs.constFind(variable);
    compiled.PrepareDerivatives(found == inputs.constEnd() ? nullptr : &found.value(), order);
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
    if (nestedOrder == 0 || k < 0 || k > nestedOrder ||
        statement >= compiled.FirstDerivatives().size())
        return NotANumber();
    return compiled.DerivativeOfOrder(statement, k);
}
