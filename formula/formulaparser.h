#ifndef FORMULAPARSER_H
#define FORMULAPARSER_H

#include "formula/valuetable.h"

#include <QString>
#include <QStringView>

// The formula interpreter.
//
// Parse() strips the blanks from the editor text, cuts it into statements
// "name=expression" at ";", checks every expression by evaluating it once
// and records the statement names (results) and every identifier read
// (inputs). EvaluateAll() then computes every statement for one sample
// point. There is no compiled form: the evaluator reads the text again at
// each evaluation, so it must stay free of allocations.
class FormulaParser
{
public:
    FormulaParser() = default;
    FormulaParser(const FormulaParser &) = delete;
    FormulaParser &operator=(const FormulaParser &) = delete;

    int Parse(const QString &formula, ValueTable &inputs, ValueTable &results);
    bool EvaluateAll(ValueTable &inputs, ValueTable &results);

    double ParseSum(ValueTable &table);
    double ParseProduct(ValueTable &table);
    double ParsePower(ValueTable &table);
    double ParseOperand(ValueTable &table);
    double ParseNumber();

    double ApplyFunction1(QStringView name, double x);
    double ApplyFunction2(QStringView name, double a, double b);

    QString text;
    StatementTable statements;
    int errorCode = 0;
    unsigned int spanEnd = 0;
    unsigned int cursor = 0;

    // Deepest nesting of "(", negation and "^" the evaluator follows; past it
    // the evaluation fails, so a hostile formula cannot exhaust the stack.
    static constexpr int maxDepth = 2000;

private:
    int depth = 0;
};

void StripBlanks(QString &s);
bool IsDigit(QChar c);
bool IsLetter(QChar c);
double IntegerPower(double x, int n);

#endif // FORMULAPARSER_H
