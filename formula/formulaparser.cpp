#include "formula/formulaparser.h"

int FormulaParser::Parse(const QString &, ValueTable &, ValueTable &)
{
    return 0;
}

bool FormulaParser::EvaluateAll(ValueTable &, ValueTable &)
{
    return errorCode == 0;
}
