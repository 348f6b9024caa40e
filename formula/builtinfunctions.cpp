/*
 * Looks built-in functions up by name and raises numbers to integer powers. There is one table per
 * argument count, because a name such as atan stands in both with different meanings; the caller
 * must know the count before it picks a lookup.
 */
#include "formula/builtinfunctions.h"

#include "formula/formulatext.h"

#include <cstddef>

namespace {

struct NamedUnary
{
    QStringView name;
    UnaryFunction function;
};

struct NamedBinary
{
    QStringView name;
    BinaryFunction function;
};

// Each entry carries its own enumerator, so the order here need not follow the enum.
constexpr NamedUnary unaryFunctions[] = {
    {u"round", UnaryFunction::Round},   {u"abs", UnaryFunction::Abs},
    {u"acos", UnaryFunction::Acos},     {u"asin", UnaryFunction::Asin},
    {u"atan", UnaryFunction::Atan},     {u"ceil", UnaryFunction::Ceil},
    {u"cos", UnaryFunction::Cos},       {u"cosh", UnaryFunction::Cosh},
    {u"exp", UnaryFunction::Exp},       {u"floor", UnaryFunction::Floor},
    {u"lg", UnaryFunction::Lg},         {u"ln", UnaryFunction::Ln},
    {u"random", UnaryFunction::Random}, {u"sin", UnaryFunction::Sin},
    {u"sinh", UnaryFunction::Sinh},     {u"sqr", UnaryFunction::Sqr},
    {u"sqrt", UnaryFunction::Sqrt},     {u"tan", UnaryFunction::Tan},
    {u"tanh", UnaryFunction::Tanh},     {u"frac", UnaryFunction::Frac},
};

constexpr NamedBinary binaryFunctions[] = {
    {u"atan", BinaryFunction::Atan}, {u"fmod", BinaryFunction::Fmod},
    {u"log", BinaryFunction::Log},   {u"max", BinaryFunction::Max},
    {u"min", BinaryFunction::Min},   {u"pow", BinaryFunction::Pow},
    {u"powi", BinaryFunction::Powi}, {u"more", BinaryFunction::More},
    {u"less", BinaryFunction::Less},
};

// A linear search; on a miss the output is left untouched, so callers may read it only after true.
template <typename Entry, std::size_t N, typename Function>
bool Find(const Entry (&table)[N], QStringView name, Function &function)
{
    for (const Entry &entry : table) {
        if (SameName(entry.name, name)) {
            function = entry.function;
            return true;
        }
    }
    return false;
}

} // namespace

bool FindUnaryFunction(QStringView name, UnaryFunction &function)
{
    return Find(unaryFunctions, name, function);
}

bool FindBinaryFunction(QStringView name, BinaryFunction &function)
{
    return Find(binaryFunctions, name, function);
}

// Squares and multiplies over the bits of the exponent. For x = 2, n = -3, m is 3: c becomes 2, d
// 4, then c 8, and the result is 1 / 8 = 0.125. An exponent of zero gives 1 for every x.
double IntegerPower(double x, int n)
{
    // The magnitude as unsigned, so INT_MIN has one too.
    unsigned int m = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    double c = 1.0;
    double d = x;
    for (;;) {
        if (m & 1u)
            c *= d;
        // Leaving here skips a last squaring whose result would go unused.
        if (m < 2)
            break;
        m >>= 1;
        d *= d;
    }
    return n < 0 ? 1.0 / c : c;
}
