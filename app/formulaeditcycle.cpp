#include "app/formulaeditcycle.h"

#include "app/formulaerrors.h"
#include "plot/functionvis.h"
#include "plot/plotmodes.h"

FormulaCheck FormulaEditCycle::Check(const QString &text, FormulaParser &parser, ValueTable &inputs,
                                     ValueTable &results)
{
    inputs.clear();
    results.clear();
    FormulaCheck check;
    // Past the limit each paint would stall the window: every sample
    // evaluates every term of the formula.
    if (BlankFreeLength(text) > maxTracedFormulaLength) {
        check.status = FormulaCheck::Status::TooLong;
        return check;
    }
    const int code = parser.Parse(text, inputs, results);
    // Counted before the error code: names read before a failure count too.
    if (results.size() > 2) {
        check.status = FormulaCheck::Status::TooManyNames;
        return check;
    }
    if (code != FormulaParser::noError) {
        check.status = FormulaCheck::Status::ParserError;
        check.errorCode = code;
        check.errorCause = parser.errorCause;
        check.errorPosition = ErrorMarkPosition(text, parser.ErrorIndex());
        return check;
    }
    check.read = VariableLetterMask(inputs);
    check.assigned = VariableLetterMask(results);
    UsedMask used = check.read;
    AssignedMask assigned = check.assigned;
    if (!CheckPlotMode(used, assigned)) {
        check.status = FormulaCheck::Status::WrongVariables;
        return check;
    }
    check.independent = used;
    check.rangeName = VariableLetterName(used);
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
        if (it.key() != check.rangeName) {
            check.parameterNames.append(it.key());
        }
    }
    return check;
}

FormulaCheck FormulaEditCycle::CheckForView(FunctionVis &view, const QString &text)
{
    view.formulaValid = false;
    FormulaCheck check = Check(text, view.parser, view.inputValues, view.resultValues);
    if (check.IsCorrect()) {
        UsedMask used = check.read;
        AssignedMask assigned = check.assigned;
        view.ValidatePlotMode(used, assigned);
    }
    return check;
}
