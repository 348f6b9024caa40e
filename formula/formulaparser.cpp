#include "formula/formulaparser.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// Compares a name read from the formula with a function name written as a
// literal, without leaving the evaluator's inner loop for a library call.
template <std::size_t N> inline bool Is(QStringView name, const char16_t (&literal)[N])
{
    constexpr qsizetype length = N - 1;
    if (name.size() != length)
        return false;
    const QChar *chars = name.data();
    for (qsizetype i = 0; i < length; ++i) {
        if (chars[i].unicode() != literal[i])
            return false;
    }
    return true;
}

constexpr bool IsDigitCode(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

constexpr bool IsLetterCode(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

inline bool SameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *p = a.utf16();
    const char16_t *q = b.utf16();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (p[i] != q[i])
            return false;
    }
    return true;
}

// The order of QString: UTF-16 code units, a prefix first.
inline int CompareNames(QStringView a, QStringView b)
{
    const qsizetype common = a.size() < b.size() ? a.size() : b.size();
    const char16_t *p = a.utf16();
    const char16_t *q = b.utf16();
    for (qsizetype i = 0; i < common; ++i) {
        if (p[i] != q[i])
            return p[i] < q[i] ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Halves go away from zero.
double Round(double x)
{
    constexpr double half = 0.5;
    if (x > 0)
        return std::fmod(x, 1.0) < half ? std::floor(x) : std::ceil(x);
    return std::fmod(x, 1.0) <= -half ? std::floor(x) : std::ceil(x);
}

// Truncates toward zero; NaN has no integer, and values past the int range
// saturate instead of overflowing the conversion.
bool TruncateExponent(double b, int &n)
{
    if (std::isnan(b))
        return false;
    if (b >= static_cast<double>(INT_MAX))
        n = INT_MAX;
    else if (b <= static_cast<double>(INT_MIN))
        n = INT_MIN;
    else
        n = static_cast<int>(b);
    return true;
}

} // namespace

void StripBlanks(QString &s)
{
    constexpr char16_t lastBlank = 32;
    const qsizetype size = s.size();
    qsizetype write = 0;
    // Leave a blank-free string shared: only touch it from the first blank.
    while (write < size && s.at(write).unicode() > lastBlank)
        ++write;
    if (write == size)
        return;
    QChar *data = s.data();
    for (qsizetype read = write + 1; read < size; ++read) {
        if (data[read].unicode() > lastBlank)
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

double IntegerPower(double x, int n)
{
    // The magnitude as unsigned, so INT_MIN has one too.
    unsigned int m = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    double c = 1.0;
    double d = x;
    for (;;) {
        if (m & 1u)
            c *= d;
        if (m < 2)
            break;
        m >>= 1;
        d *= d;
    }
    return n < 0 ? 1.0 / c : c;
}

int FormulaParser::Parse(const QString &formula, ValueTable &inputs, ValueTable &results)
{
    text = formula;
    StripBlanks(text);
    // A stale code of an earlier formula must not outlive a successful check.
    errorCode = noError;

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
            return errorNameEnd;
        if (chars[i] != u'=')
            return errorNoAssignment;
        const QStringView name(chars + nameStart, i - nameStart);

        const qsizetype start = i + 1;
        if (start == length)
            return errorEmptyExpression;
        qsizetype end = text.indexOf(u';', start);
        if (end < 0)
            end = length;
        if (end == start)
            return errorEmptyExpression;

        // The name goes in before the check, so a failing statement is listed too.
        results.insert(name.toString(), 0.0);

        const StatementSpan span{static_cast<unsigned int>(start), static_cast<unsigned int>(end)};
        errorCode = noError;
        EvaluateSpan(inputs, span);
        if (cursor < spanEnd)
            errorCode = errorStoppedInside;
        if (errorCode != noError)
            return errorCode;

        statements.insert(name.toString(), span);
        i = end;
        if (i == length)
            return noError;
    }
}

[[gnu::always_inline]] inline bool FormulaParser::EnterNesting()
{
    if (depth >= maxDepth) {
        // Fail on this character: the check reports it as a stop inside the span.
        errorCode = errorStoppedInside;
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
        errorCode = errorMissingOperand;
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
    errorCode = errorBadOperand;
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

bool FormulaParser::EvaluateAll(ValueTable &inputs, ValueTable &results)
{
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
    errorCode = errorOpenGroup;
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
        errorCode = errorEndAfterArgument;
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
        errorCode = errorSecondArgumentOpen;
        return 0.0;
    }
    LeaveNesting();
    if (Current() == u')') {
        ++cursor;
        return ApplyFunction1(name, a);
    }
    errorCode = errorArgumentOpen;
    return 0.0;
}

double FormulaParser::ParseNumber()
{
    constexpr double ten = 10.0;
    constexpr double tenth = 0.1;
    constexpr double zeroCode = 48.0;

    double value = 0.0;
    while (cursor < spanEnd && IsDigitCode(Current())) {
        value = (value * ten + Current()) - zeroCode;
        ++cursor;
    }

    if (At(u'.')) {
        ++cursor;
        if (cursor >= spanEnd || !IsDigitCode(Current())) {
            errorCode = errorDotWithoutDigit;
            return 0.0;
        }
        double weight = tenth;
        while (cursor < spanEnd && IsDigitCode(Current())) {
            value = (Current() - u'0') * weight + value;
            weight *= tenth;
            ++cursor;
        }
    }

    if (!At(u'e'))
        return value;
    ++cursor;
    if (cursor >= spanEnd || (!IsDigitCode(Current()) && Current() != u'-')) {
        errorCode = errorBareExponent;
        return 0.0;
    }
    const bool negative = Current() == u'-';
    if (negative) {
        ++cursor;
        if (cursor >= spanEnd || !IsDigitCode(Current())) {
            errorCode = errorMinusWithoutDigit;
            return 0.0;
        }
    }
    // An exponent too long for an int saturates: past a few hundred the
    // power of ten is infinite anyway, so the value does not change.
    int exponent = 0;
    while (cursor < spanEnd && IsDigitCode(Current())) {
        const int digit = Current() - u'0';
        exponent = exponent > (INT_MAX - digit) / 10 ? INT_MAX : exponent * 10 + digit;
        ++cursor;
    }
    // A zero mantissa stays zero even where the power of ten overflows.
    if (value == 0.0)
        return value;
    const double power = IntegerPower(ten, exponent);
    return negative ? value * (1.0 / power) : value * power;
}

double FormulaParser::ApplyFunction1(QStringView name, double x)
{
    constexpr double randomScale = 1.0 / 32767;
    switch (name.size()) {
    case 2:
        if (Is(name, u"lg"))
            return std::log10(x);
        if (Is(name, u"ln"))
            return std::log(x);
        break;
    case 3:
        if (Is(name, u"sin"))
            return std::sin(x);
        if (Is(name, u"cos"))
            return std::cos(x);
        if (Is(name, u"abs"))
            return x > 0 ? x : -x;
        if (Is(name, u"exp"))
            return std::exp(x);
        if (Is(name, u"sqr"))
            return x * x;
        if (Is(name, u"tan"))
            return std::tan(x);
        break;
    case 4:
        if (Is(name, u"sqrt"))
            return std::sqrt(x);
        if (Is(name, u"frac"))
            return std::fmod(x, 1.0);
        if (Is(name, u"atan"))
            return std::atan(x);
        if (Is(name, u"acos"))
            return std::acos(x);
        if (Is(name, u"asin"))
            return std::asin(x);
        if (Is(name, u"ceil"))
            return std::ceil(x);
        if (Is(name, u"cosh"))
            return std::cosh(x);
        if (Is(name, u"sinh"))
            return std::sinh(x);
        if (Is(name, u"tanh"))
            return std::tanh(x);
        break;
    case 5:
        if (Is(name, u"round"))
            return Round(x);
        if (Is(name, u"floor"))
            return std::floor(x);
        break;
    case 6:
        if (Is(name, u"random"))
            return (NextRandom() * randomScale) * x;
        break;
    default:
        break;
    }
    errorCode = errorUnknownFunction1;
    return 0.0;
}

double FormulaParser::ApplyFunction2(QStringView name, double a, double b)
{
    switch (name.size()) {
    case 3:
        if (Is(name, u"max"))
            return a > b ? a : b;
        if (Is(name, u"min"))
            return a > b ? b : a;
        if (Is(name, u"pow"))
            return std::pow(a, b);
        if (Is(name, u"log"))
            return std::log(b) / std::log(a);
        break;
    case 4:
        if (Is(name, u"powi")) {
            int n = 0;
            if (!TruncateExponent(b, n))
                return std::nan("");
            return IntegerPower(a, n);
        }
        if (Is(name, u"atan"))
            return std::atan2(a, b);
        if (Is(name, u"fmod"))
            return std::fmod(a, b);
        if (Is(name, u"more"))
            return a > b ? 1.0 : 0.0;
        if (Is(name, u"less"))
            return a > b ? 0.0 : 1.0;
        break;
    default:
        break;
    }
    errorCode = errorUnknownFunction2;
    return 0.0;
}

// The C standard's example generator, values 0 to 32767.
int FormulaParser::NextRandom()
{
    constexpr std::uint32_t multiplier = 1103515245u;
    constexpr std::uint32_t increment = 12345u;
    constexpr std::uint32_t range = 32768u;
    randomState = randomState * multiplier + increment;
    return static_cast<int>((randomState / 65536u) % range);
}
