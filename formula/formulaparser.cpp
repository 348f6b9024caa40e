#include "formula/formulaparser.h"

#include "formula/formulatext.h"
#include "formula/vectorstate.h"

#include <cmath>

void StripBlanks(QString &s)
{
    const qsizetype size = s.size();
    qsizetype write = 0;
    // Leave a blank-free string shared: only touch it from the first blank.
    while (write < size && !IsBlankCode(s.at(write).unicode()))
        ++write;
    if (write == size)
        return;
    QChar *data = s.data();
    for (qsizetype read = write + 1; read < size; ++read) {
        if (!IsBlankCode(data[read].unicode()))
            data[write++] = data[read];
    }
    s.truncate(write);
}

bool IsDigit(QChar c)
{
    return IsDigitCode(c.unicode());
}

bool IsLetter(QChar c)
{
    return IsLetterCode(c.unicode());
}

namespace {

// Inside a number each shared code has one meaning.
FormulaParser::ErrorCause NumberCause(int code)
{
    switch (code) {
    case FormulaParser::errorDotWithoutDigit:
        return FormulaParser::ErrorCause::dotWithoutDigit;
    case FormulaParser::errorBareExponent:
        return FormulaParser::ErrorCause::bareExponent;
    default:
        return FormulaParser::ErrorCause::minusWithoutDigit;
    }
}

} // namespace

int FormulaParser::Parse(const QString &formula, ValueTable &inputs, ValueTable &results)
{
    // The programs of the earlier formula go first, so that nothing of it
    // shares the text or the table while they change.
    compiled.Clear();
    text = formula;
    StripBlanks(text);
    // A stale code of an earlier formula must not outlive a successful check.
    errorCode = noError;
    errorIndex = 0;
    errorCause = ErrorCause::none;
    QStringList checkedNames;
    const int code = CheckStatements(inputs, results, checkedNames);
    if (code == noError)
        compiled.Compile(text, statements, checkedNames, inputs, results, maxDepth);
    return code;
}

int FormulaParser::CheckStatements(ValueTable &inputs, ValueTable &results,
                                   QStringList &checkedNames)
{
    const qsizetype length = text.size();
    const QChar *chars = text.constData();
    qsizetype i = 0;
    for (;;) {
        while (i < length && chars[i] == u';')
            ++i;
        if (i == length)
            return noError;

        const qsizetype nameStart = i;
        while (i < length && IsLetterCode(chars[i].unicode()))
            ++i;
        if (i == length)
            return StatementError(errorNameEnd, ErrorCause::nameEnd, i);
        if (chars[i] != u'=')
            return StatementError(errorNoAssignment, ErrorCause::noAssignment, i);
        const QStringView name(chars + nameStart, i - nameStart);

        const qsizetype start = i + 1;
        if (start == length)
            return StatementError(errorEmptyExpression, ErrorCause::emptyExpression, start);
        qsizetype end = text.indexOf(u';', start);
        if (end < 0)
            end = length;
        if (end == start)
            return StatementError(errorEmptyExpression, ErrorCause::emptyExpression, start);

        // The name goes in before the check, so a failing statement is listed too.
        results.insert(name.toString(), 0.0);

        const StatementSpan span{static_cast<unsigned int>(start), static_cast<unsigned int>(end)};
        errorCode = noError;
        errorCause = ErrorCause::none;
        EvaluateSpan(inputs, span);
        if (cursor < spanEnd)
            StopInside();
        if (errorCode != noError) {
            errorIndex = cursor;
            return errorCode;
        }

        statements.insert(name.toString(), span);
        checkedNames.append(name.toString());
        i = end;
        if (i == length)
            return noError;
    }
}

// Codes 1 to 3 leave errorCode as it was: only the cause and the place go
// with them.
int FormulaParser::StatementError(ErrorCode code, ErrorCause cause, qsizetype at)
{
    errorCause = cause;
    errorIndex = static_cast<unsigned int>(at);
    return code;
}

// Once nesting has gone too deep the check can only end in a stop inside the
// span, whatever code the levels above set while unwinding; that cause stays.
void FormulaParser::Fail(ErrorCode code, ErrorCause cause)
{
    errorCode = code;
    if (errorCause != ErrorCause::nestingTooDeep)
        errorCause = cause;
}

void FormulaParser::StopInside()
{
    const ErrorCause cause = errorCode == noError ? ErrorCause::leftOver : ErrorCause::badCharacter;
    Fail(errorStoppedInside, cause);
}

[[gnu::always_inline]] inline bool FormulaParser::EnterNesting()
{
    if (depth >= maxDepth) {
        // Fail on this character: the check reports it as a stop inside the span.
        Fail(errorStoppedInside, ErrorCause::nestingTooDeep);
        return false;
    }
    ++depth;
    return true;
}

[[gnu::always_inline]] inline double FormulaParser::EvaluateSpan(ValueTable &table,
                                                                 StatementSpan span)
{
    // A span can only outrun the text when it belongs to an older formula;
    // clamp it so such a misuse reads nothing past the text.
    const auto length = static_cast<unsigned int>(text.size());
    spanEnd = span.end < length ? span.end : length;
    cursor = span.start < spanEnd ? span.start : spanEnd;
    depth = 0;
    return ParseSum(table);
}

[[gnu::always_inline]] inline double FormulaParser::OperandLevel(ValueTable &table)
{
    if (errorCode != 0)
        return 0.0;
    if (cursor >= spanEnd) {
        Fail(errorMissingOperand, ErrorCause::missingOperand);
        return 0.0;
    }
    const char16_t c = Current();
    if (IsLetterCode(c))
        return ParseName(table);
    if (IsDigitCode(c))
        return ParseNumber();
    if (c == u'(')
        return ParseGroup(table);
    if (c == u'-')
        return ParseNegation(table);
    Fail(errorBadOperand, ErrorCause::badOperand);
    return 0.0;
}

[[gnu::always_inline]] inline double FormulaParser::PowerLevel(ValueTable &table)
{
    if (errorCode != 0)
        return 0.0;
    const double base = OperandLevel(table);
    if (errorCode != 0)
        return 0.0;
    if (!At(u'^'))
        return base;
    if (!EnterNesting())
        return 0.0;
    ++cursor;
    const double exponent = ParsePower(table);
    LeaveNesting();
    if (errorCode != 0)
        return 0.0;
    return std::pow(base, exponent);
}

[[gnu::always_inline]] inline double FormulaParser::ProductLevel(ValueTable &table)
{
    if (errorCode != 0)
        return 0.0;
    double result = PowerLevel(table);
    if (errorCode != 0)
        return 0.0;
    while (cursor < spanEnd) {
        const char16_t op = Current();
        if (op != u'*' && op != u'/')
            break;
        ++cursor;
        const double right = PowerLevel(table);
        if (errorCode != 0)
            return 0.0;
        result = op == u'*' ? result * right : result / right;
    }
    return result;
}

[[gnu::always_inline]] inline double FormulaParser::SumLevel(ValueTable &table)
{
    if (errorCode != 0)
        return 0.0;
    double result = ProductLevel(table);
    if (errorCode != 0)
        return 0.0;
    while (cursor < spanEnd) {
        const char16_t op = Current();
        if (op != u'+' && op != u'-')
            break;
        ++cursor;
        const double right = ProductLevel(table);
        if (errorCode != 0)
            return 0.0;
        result = op == u'+' ? result + right : result - right;
    }
    return result;
}

[[gnu::always_inline]] inline double FormulaParser::LookUp(ValueTable &table, QStringView name)
{
    // A formula reads a handful of variables: walking them with an inline
    // comparison beats the tree's out-of-line string compares. Larger
    // tables take the tree, so the lookup never turns linear.
    constexpr qsizetype smallTable = 8;
    const ValueTable &entries = table;
    if (entries.size() > smallTable)
        return LookUpInTree(table, name);
    for (auto it = entries.begin(), end = entries.end(); it != end; ++it) {
        if (SameName(it.key(), name))
            return it.value();
    }
    return AddVariable(table, name);
}

double FormulaParser::LookUpInTree(ValueTable &table, QStringView name)
{
    // A key over the formula's own characters, built without a call into
    // the library and without copying the name.
    const QString key(QString::DataPointer::fromRawData(name.utf16(), name.size()));
    const ValueTable &entries = table;
    const auto found = entries.find(key);
    if (found != entries.end())
        return found.value();
    return AddVariable(table, name);
}

// Only a new entry gets a key of its own, never a view of the text.
double FormulaParser::AddVariable(ValueTable &table, QStringView name)
{
    table.insert(name.toString(), 0.0);
    return 0.0;
}

bool FormulaParser::EvaluatesCompiled(const ValueTable &inputs, const ValueTable &results) const
{
    return errorCode == 0 && compiled.Covers(text, statements, inputs, results);
}

bool FormulaParser::EvaluateAll(ValueTable &inputs, ValueTable &results)
{
    VectorState::ClearUpper();
    if (errorCode == 0 && compiled.Matches(text, statements) &&
        compiled.EvaluateAll(inputs, results, randomState)) {
        // The reader of the interpreter would stop at the end of the last
        // statement, every statement having been read to its end.
        spanEnd = cursor = compiled.LastSpanEnd();
        return true;
    }
    // Both tables are sorted by name, so one forward walk over a few
    // statements finds every result's span without a tree search. Spans of
    // older formulas stay in the table; if many piled up, search the tree.
    constexpr qsizetype fewStatements = 8;
    const StatementTable &spans = statements;
    const bool walk = spans.size() <= fewStatements;
    auto statement = spans.begin();
    auto noStatement = spans.end();
    for (auto result = results.begin(), end = results.end(); result != end; ++result) {
        const QString &name = result.key();
        if (walk) {
            while (statement != noStatement && CompareNames(statement.key(), name) < 0)
                ++statement;
        } else {
            statement = spans.find(name);
        }
        if (statement == noStatement || !SameName(statement.key(), name)) {
            // Only without a successful check: the empty span fails with code 7.
            statement = statements.insert(name, StatementSpan{});
            noStatement = spans.end();
        }
        result.value() = EvaluateSpan(inputs, statement.value());
    }
    return errorCode == 0;
}

double FormulaParser::ParseSum(ValueTable &table)
{
    return SumLevel(table);
}

double FormulaParser::ParseProduct(ValueTable &table)
{
    return ProductLevel(table);
}

double FormulaParser::ParsePower(ValueTable &table)
{
    return PowerLevel(table);
}

double FormulaParser::ParseOperand(ValueTable &table)
{
    return OperandLevel(table);
}

double FormulaParser::ParseNegation(ValueTable &table)
{
    if (!EnterNesting())
        return 0.0;
    ++cursor;
    // The negation takes the whole product that follows.
    const double value = -ParseProduct(table);
    LeaveNesting();
    return value;
}

double FormulaParser::ParseGroup(ValueTable &table)
{
    if (!EnterNesting())
        return 0.0;
    ++cursor;
    const double inner = ParseSum(table);
    LeaveNesting();
    // The inner code is not examined: a group that is not closed right
    // after its expression fails with its own code.
    if (At(u')')) {
        ++cursor;
        return inner;
    }
    Fail(errorOpenGroup, ErrorCause::openGroup);
    return 0.0;
}

// A name is a call when "(" follows it, else a variable.
double FormulaParser::ParseName(ValueTable &table)
{
    const char16_t *chars = Chars();
    const unsigned int nameStart = cursor;
    unsigned int nameEnd = nameStart + 1;
    while (nameEnd < spanEnd && IsLetterCode(chars[nameEnd]))
        ++nameEnd;
    cursor = nameEnd;
    const QStringView name(chars + nameStart, qsizetype(nameEnd - nameStart));
    if (nameEnd < spanEnd && chars[nameEnd] == u'(')
        return ParseCall(table, name);
    return LookUp(table, name);
}

// Entered with cursor on the "(" after the name.
double FormulaParser::ParseCall(ValueTable &table, QStringView name)
{
    if (!EnterNesting())
        return 0.0;
    ++cursor;
    const double a = ParseSum(table);
    if (errorCode != 0) {
        LeaveNesting();
        return 0.0;
    }
    if (cursor >= spanEnd) {
        LeaveNesting();
        Fail(errorEndAfterArgument, ErrorCause::endAfterArgument);
        return 0.0;
    }
    if (Current() == u',') {
        ++cursor;
        const double b = ParseSum(table);
        LeaveNesting();
        if (At(u')')) {
            ++cursor;
            return ApplyFunction2(name, a, b);
        }
        Fail(errorSecondArgumentOpen, ErrorCause::secondArgumentOpen);
        return 0.0;
    }
    LeaveNesting();
    if (Current() == u')') {
        ++cursor;
        return ApplyFunction1(name, a);
    }
    Fail(errorArgumentOpen, ErrorCause::argumentOpen);
    return 0.0;
}

double FormulaParser::ParseNumber()
{
    int numberError = noError;
    const double value = ReadNumber(Chars(), cursor, spanEnd, numberError);
    if (numberError != noError)
        Fail(ErrorCode(numberError), NumberCause(numberError));
    return value;
}

double FormulaParser::ApplyFunction1(QStringView name, double x)
{
    UnaryFunction function;
    if (!FindUnaryFunction(name, function)) {
        Fail(errorUnknownFunction1, ErrorCause::unknownFunction1);
        return 0.0;
    }
    return ApplyUnary(function, x, randomState);
}

double FormulaParser::ApplyFunction2(QStringView name, double a, double b)
{
    BinaryFunction function;
    if (!FindBinaryFunction(name, function)) {
        Fail(errorUnknownFunction2, ErrorCause::unknownFunction2);
        return 0.0;
    }
    return ApplyBinary(function, a, b);
}
