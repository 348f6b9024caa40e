#ifndef BUILTINFUNCTIONS_H
#define BUILTINFUNCTIONS_H

#include <QStringView>

#include <climits>
#include <cmath>
#include <cstdint>

// The 29 built-in functions, one table per argument count. The interpreter
// finds a function by name at every call; the compiled form finds it once and
// keeps its index. Both then run the same code below, so both give the same
// bits.
enum class UnaryFunction : std::uint8_t
{
    Round,
    Abs,
    Acos,
    Asin,
    Atan,
    Ceil,
    Cos,
    Cosh,
    Exp,
    Floor,
    Lg,
    Ln,
    Random,
    Sin,
    Sinh,
    Sqr,
    Sqrt,
    Tan,
    Tanh,
    Frac,
};

enum class BinaryFunction : std::uint8_t
{
    Atan,
    Fmod,
    Log,
    Max,
    Min,
    Pow,
    Powi,
    More,
    Less,
};

bool FindUnaryFunction(QStringView name, UnaryFunction &function);
bool FindBinaryFunction(QStringView name, BinaryFunction &function);
double IntegerPower(double x, int n);

// The C standard's example generator, values 0 to 32767. Never seeded, so
// every run draws the same sequence.
inline int DrawRandom(std::uint32_t &state)
{
    constexpr std::uint32_t multiplier = 1103515245u;
    constexpr std::uint32_t increment = 12345u;
    constexpr std::uint32_t range = 32768u;
    state = state * multiplier + increment;
    return static_cast<int>((state / 65536u) % range);
}

// Halves go away from zero.
inline double RoundHalfAway(double x)
{
    constexpr double half = 0.5;
    if (x > 0)
        return std::fmod(x, 1.0) < half ? std::floor(x) : std::ceil(x);
    return std::fmod(x, 1.0) <= -half ? std::floor(x) : std::ceil(x);
}

// Truncates toward zero; NaN has no integer, and values past the int range
// saturate instead of overflowing the conversion.
inline bool TruncateExponent(double b, int &n)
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

[[gnu::always_inline]] inline double ApplyUnary(UnaryFunction function, double x,
                                                std::uint32_t &randomState)
{
    constexpr double randomScale = 1.0 / 32767;
    switch (function) {
    case UnaryFunction::Round:
        return RoundHalfAway(x);
    case UnaryFunction::Abs:
        return x > 0 ? x : -x;
    case UnaryFunction::Acos:
        return std::acos(x);
    case UnaryFunction::Asin:
        return std::asin(x);
    case UnaryFunction::Atan:
        return std::atan(x);
    case UnaryFunction::Ceil:
        return std::ceil(x);
    case UnaryFunction::Cos:
        return std::cos(x);
    case UnaryFunction::Cosh:
        return std::cosh(x);
    case UnaryFunction::Exp:
        return std::exp(x);
    case UnaryFunction::Floor:
        return std::floor(x);
    case UnaryFunction::Lg:
        return std::log10(x);
    case UnaryFunction::Ln:
        return std::log(x);
    case UnaryFunction::Random:
        return (DrawRandom(randomState) * randomScale) * x;
    case UnaryFunction::Sin:
        return std::sin(x);
    case UnaryFunction::Sinh:
        return std::sinh(x);
    case UnaryFunction::Sqr:
        return x * x;
    case UnaryFunction::Sqrt:
        return std::sqrt(x);
    case UnaryFunction::Tan:
        return std::tan(x);
    case UnaryFunction::Tanh:
        return std::tanh(x);
    case UnaryFunction::Frac:
        return std::fmod(x, 1.0);
    }
    return 0.0;
}

[[gnu::always_inline]] inline double ApplyBinary(BinaryFunction function, double a, double b)
{
    switch (function) {
    case BinaryFunction::Atan:
        return std::atan2(a, b);
    case BinaryFunction::Fmod:
        return std::fmod(a, b);
    case BinaryFunction::Log:
        return std::log(b) / std::log(a);
    case BinaryFunction::Max:
        return a > b ? a : b;
    case BinaryFunction::Min:
        return a > b ? b : a;
    case BinaryFunction::Pow:
        return std::pow(a, b);
    case BinaryFunction::Powi: {
        int n = 0;
        if (!TruncateExponent(b, n))
            return std::nan("");
        return IntegerPower(a, n);
    }
    case BinaryFunction::More:
        return a > b ? 1.0 : 0.0;
    case BinaryFunction::Less:
        return a > b ? 0.0 : 1.0;
    }
    return 0.0;
}

#endif // BUILTINFUNCTIONS_H
