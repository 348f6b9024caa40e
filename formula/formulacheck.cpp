#include "formula/formulacheck.h"

#include "formula/formulatext.h"
#include "formula/plotmodecheck.h"

#include <algorithm>

namespace {

// The editor position of the character at index of the blank-free text, or
// of its last character for an index past the end (a reader that ran off
// the end); -1 when the text has no character to mark.
qsizetype ErrorMarkPosition(const QString &editorText, qsizetype index)
{
    const qsizetype length = BlankFreeLength(editorText);
    if (length == 0 || index < 0)
        return -1;
    return PositionOfBlankFree(editorText, std::min(index, length - 1));
}

} // namespace

FormulaCheck FormulaCheck::Of(const QString &text, FormulaParser &parser, ValueTable &inputs,
                              ValueTable &results, qsizetype lengthCap)
{
    inputs.clear();
    results.clear();
    FormulaCheck check;
    // Past the limit each paint would stall the window: every sample
    // evaluates every term of the formula.
    if (BlankFreeLength(text) > lengthCap) {
        check.status = Status::TooLong;
        return check;
    }
    const int code = parser.Parse(text, inputs, results);
    // Counted before the error code: names read before a failure count too.
    if (results.size() > 2) {
        check.status = Status::TooManyNames;
        return check;
    }
    if (code != FormulaParser::noError) {
        check.status = Status::ParserError;
        check.errorCode = code;
        check.errorCause = parser.errorCause;
        check.errorPosition = ErrorMarkPosition(text, parser.ErrorIndex());
        return check;
    }
    check.read = VariableLetterMask(inputs);
    check.assigned = VariableLetterMask(results);
    UsedMask used = check.read;
    AssignedMask assigned = check.assigned;
    const UsedMask constantAxis = ConstantCurveAxis(check.read, check.assigned);
    if (constantAxis != 0) {
        // Drawn over the axis it does not read: no range of its own.
        check.independent = constantAxis;
        check.parameterNames = inputs.keys();
        return check;
    }
    if (!CheckPlotMode(used, assigned)) {
        check.status = Status::WrongVariables;
        return check;
    }
    check.independent = used;
    check.rangeName = VariableLetterName(used);
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
        if (it.key() != check.rangeName)
            check.parameterNames.append(it.key());
    }
    return check;
}
