// Where a curve is sampled, and one point of it evaluated by name.

#include "plot/curvetracer.h"

// With limits -10 and 10, a view from -3 to 5 gives -3 to 5, while a view from 12 to 20 gives
// start 12 and end 10.
SampleRange SampleRangeFor(UsedMask independent, double lowest, double highest,
                           const ViewTransform &transform)
{
    const WorldWindow window = transform.VisibleWindow();
    switch (independent) {
    case LetterX:
        return {window.left > lowest ? window.left : lowest,
                window.right > highest ? highest : window.right};
    case LetterY:
        return {window.bottom > lowest ? window.bottom : lowest,
                window.top > highest ? highest : window.top};
    default:
        return {lowest, highest};
    }
}

void EvaluatePointByName(FormulaParser &parser, ValueTable &inputs, ValueTable &results,
                         UsedMask used, AssignedMask assigned, double s, double &x, double &y)
{
    const QString &independent = VariableLetterName(used);
    // Without a variable name no input is written, and s reaches only the point of the mode.
    if (!independent.isEmpty()) {
        inputs[independent] = s;
    }
    parser.EvaluateAll(inputs, results);
    // The assigned letters are read back from the results, so the evaluation must come first.
    PointOfMode(ModeOf(used, assigned), s, ReadAssigned(results, assigned), x, y);
}
