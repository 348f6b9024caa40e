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
