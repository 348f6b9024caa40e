#ifndef FORMULABINDING_H
#define FORMULABINDING_H

#include "formula/formulaparser.h"
#include "formula/valuetable.h"
#include "formula/vectorstate.h"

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

private:
    FormulaParser &parser;
    ValueTable &inputs;
    ValueTable &results;
};

#endif // FORMULABINDING_H
