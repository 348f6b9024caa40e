#ifndef FORMULAPARSER_H
#define FORMULAPARSER_H

#include "formula/builtinfunctions.h"
#include "formula/compiledformula.h"
#include "formula/valuetable.h"

#include <QString>
#include <QStringView>

#include <cstdint>

// The formula interpreter.
//
// Parse() strips the blanks from the editor text, cuts it into statements
// "name=expression" at ";", checks every expression by evaluating it once
// and records the statement names (results) and every identifier read
// (inputs). EvaluateAll() then computes every statement for one sample
// point. The evaluator below reads the text again at each evaluation; a
// successful Parse also translates the statements into a compiled form,
// which EvaluateAll runs instead while the text and the statement table are
// those that Parse left, with the same results to the bit but for the sign
// and payload of a NaN, which nothing observes. Neither allocates per
// evaluation.
class FormulaParser
{
public:
    FormulaParser() = default;
    FormulaParser(const FormulaParser &) = delete;
    FormulaParser &operator=(const FormulaParser &) = delete;

    // What Parse() returns and errorCode holds; the status line shows the
    // number. Failures that share a number have always been shown alike,
    // and 4 to 6 are not used.
    enum ErrorCode : int
    {
        noError = 0,
        errorNameEnd = 1,             // the text ends inside a statement's name
        errorNoAssignment = 2,        // the name is followed by something other than "="
        errorEmptyExpression = 3,     // nothing follows the "="
        errorMissingOperand = 7,      // the expression ends where an operand is due
        errorOpenGroup = 8,           // no ")" after a group's expression
        errorDotWithoutDigit = 9,     // no digit after a number's "."
        errorEndAfterArgument = 9,    // the expression ends after a call's first argument
        errorBareExponent = 10,       // neither digit nor "-" after a number's "e"
        errorSecondArgumentOpen = 10, // no ")" after a call's second argument
        errorMinusWithoutDigit = 11,  // no digit after a number's "e-"
        errorArgumentOpen = 11,       // neither "," nor ")" after a call's first argument
        errorUnknownFunction1 = 11,   // no one-argument function of the called name
        errorUnknownFunction2 = 12,   // no two-argument function of the called name
        errorBadOperand = 13,         // an operand starts with none of: letter, digit, "(", "-"
        errorStoppedInside = 14,      // characters left after the expression, or nesting too deep
    };

    // Which failure a code stands for, where several share one number; set
    // with the code, so the window can name the one the reader met.
    enum class ErrorCause
    {
        none,
        nameEnd,
        noAssignment,
        emptyExpression,
        missingOperand,
        openGroup,
        dotWithoutDigit,
        endAfterArgument,
        bareExponent,
        secondArgumentOpen,
        minusWithoutDigit,
        argumentOpen,
        unknownFunction1,
        unknownFunction2,
        badOperand,
        leftOver,     // a complete expression with characters after it
        badCharacter, // a failure on a character inside the expression
        nestingTooDeep,
    };

    int Parse(const QString &formula, ValueTable &inputs, ValueTable &results);
    bool EvaluateAll(ValueTable &inputs, ValueTable &results);
    // True when EvaluateAll with these tables runs the compiled programs.
    bool EvaluatesCompiled(const ValueTable &inputs, const ValueTable &results) const;
    // Where the last failed Parse stopped, in the blank-free text: the
    // character the reader could not take (the length when it ran off the
    // end).
    unsigned int ErrorIndex() const { return errorIndex; }
    const CompiledFormula &Compiled() const { return compiled; }

    // The grammar levels; each reads from cursor, stops before spanEnd and
    // returns 0.0 once errorCode is set.
    // sum = product {("+" | "-") product}
    double ParseSum(ValueTable &table);
    // product = power {("*" | "/") power}
    double ParseProduct(ValueTable &table);
    // power = operand ["^" power]
    double ParsePower(ValueTable &table);
    // operand = name | number | group | negation
    double ParseOperand(ValueTable &table);
    // number = digit {digit} ["." digit {digit}] ["e" ["-"] digit {digit}]
    double ParseNumber();

    double ApplyFunction1(QStringView name, double x);
    double ApplyFunction2(QStringView name, double a, double b);

    QString text;
    StatementTable statements;
    int errorCode = 0;
    ErrorCause errorCause = ErrorCause::none;
    unsigned int spanEnd = 0;
    unsigned int cursor = 0;

    // Deepest nesting of "(", calls, negation and "^" the evaluator follows;
    // past it the evaluation fails, so a hostile formula cannot exhaust the
    // stack. Each level costs at most three frames.
    static constexpr int maxDepth = 2000;

private:
    // Binds the compiled programs to a run's tables and ends the tie.
    friend class FormulaBinding;

    // Only read inside a span, where the text has characters, so the raw
    // pointer needs none of the null-string handling of constData().
    const char16_t *Chars() const { return text.data_ptr().data(); }
    char16_t Current() const { return Chars()[cursor]; }
    bool At(char16_t c) const { return cursor < spanEnd && Current() == c; }
    bool EnterNesting();
    void Fail(ErrorCode code, ErrorCause cause);
    int StatementError(ErrorCode code, ErrorCause cause, qsizetype at);
    void StopInside();
    void LeaveNesting() { --depth; }

    // The bodies of the grammar levels, inlined into one another so that
    // an operand costs one call instead of four.
    double SumLevel(ValueTable &table);
    double ProductLevel(ValueTable &table);
    double PowerLevel(ValueTable &table);
    double OperandLevel(ValueTable &table);

    // negation = "-" product
    double ParseNegation(ValueTable &table);
    // group = "(" sum ")"
    double ParseGroup(ValueTable &table);
    // name = letter {letter}, a call when "(" follows, else a variable
    double ParseName(ValueTable &table);
    // call = "(" sum ["," sum] ")"
    double ParseCall(ValueTable &table, QStringView name);
    double LookUp(ValueTable &table, QStringView name);
    double LookUpInTree(ValueTable &table, QStringView name);
    double AddVariable(ValueTable &table, QStringView name);
    double EvaluateSpan(ValueTable &table, StatementSpan span);
    int CheckStatements(ValueTable &inputs, ValueTable &results, QStringList &checkedNames);

    int depth = 0;
    // The state of the generator behind "random": never seeded, so every
    // run draws the same sequence.
    std::uint32_t randomState = 1;
    // After the members the evaluator reads: where the compiled programs lie
    // in the object has made bound evaluation of a long formula a fifth
    // slower or not.
    unsigned int errorIndex = 0;
    CompiledFormula compiled;
};

void StripBlanks(QString &s);
bool IsDigit(QChar c);
bool IsLetter(QChar c);

#endif // FORMULAPARSER_H
