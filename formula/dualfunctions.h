#ifndef DUALFUNCTIONS_H
#define DUALFUNCTIONS_H

#include "formula/builtinfunctions.h"
#include "formula/dualnumber.h"

#include <cmath>
#include <cstdint>

// The built-in functions on dual numbers: the value by the plain function
// (the same bits, the same draws of "random"), the derivative by one rule
// per function. Where a function has no derivative (a jump, a corner, a
// tie, a draw) the derivative is NaN, a break, never a number.

inline bool IsWhole(double x)
{
    return std::isfinite(x) && x == std::floor(x);
}

// Where rounding half away from zero jumps.
inline bool IsHalfWay(double x)
{
    return std::isfinite(x) && std::fabs(std::fmod(x, 1.0)) == 0.5;
}

// f'(u) for the unary function f, given fu = f(u).
template <typename T> T UnaryFactor(UnaryFunction function, const T &u, const T &fu)
{
    constexpr double ln10 = 2.302585092994045684;
    std::uint32_t noDraw = 1;
    const T one = ConstantOf<T>::Make(1.0);
    const T zero = ConstantOf<T>::Make(0.0);
    const double at = ValueOf(u);
    switch (function) {
    case UnaryFunction::Round:
        return IsHalfWay(at) ? Broken(u) : zero;
    case UnaryFunction::Abs:
        return at > 0 ? one : (at < 0 ? -one : Broken(u));
    case UnaryFunction::Acos:
        // (1 - u)(1 + u) keeps its digits near the ends, where 1 - u*u does not.
        return -one / ApplyUnary(UnaryFunction::Sqrt, (one - u) * (one + u), noDraw);
    case UnaryFunction::Asin:
        return one / ApplyUnary(UnaryFunction::Sqrt, (one - u) * (one + u), noDraw);
    case UnaryFunction::Atan:
        return one / (one + u * u);
    case UnaryFunction::Ceil:
    case UnaryFunction::Floor:
        return IsWhole(at) ? Broken(u) : zero;
    case UnaryFunction::Cos:
        return -ApplyUnary(UnaryFunction::Sin, u, noDraw);
    case UnaryFunction::Cosh:
        return ApplyUnary(UnaryFunction::Sinh, u, noDraw);
    case UnaryFunction::Exp:
        return fu;
    case UnaryFunction::Lg:
        return at < 0 ? Broken(u) : one / (u * ConstantOf<T>::Make(ln10));
    case UnaryFunction::Ln:
        return at < 0 ? Broken(u) : one / u;
    case UnaryFunction::Random:
        return Broken(u);
    case UnaryFunction::Sin:
        return ApplyUnary(UnaryFunction::Cos, u, noDraw);
    case UnaryFunction::Sinh:
        return ApplyUnary(UnaryFunction::Cosh, u, noDraw);
    case UnaryFunction::Sqr:
        return ConstantOf<T>::Make(2.0) * u;
    case UnaryFunction::Sqrt:
        return one / (ConstantOf<T>::Make(2.0) * fu);
    case UnaryFunction::Tan:
        return one + fu * fu;
    case UnaryFunction::Tanh:
        return one - fu * fu;
    case UnaryFunction::Frac:
        // fmod(x, 1) runs on through 0 and jumps at every other integer.
        return IsWhole(at) && at != 0 ? Broken(u) : one;
    }
    return Broken(u);
}

template <typename T>
Dual<T> ApplyUnary(UnaryFunction function, const Dual<T> &x, std::uint32_t &randomState)
{
    const T value = ApplyUnary(function, x.value, randomState);
    return {value, UnaryFactor(function, x.value, value) * x.derivative};
}

// a^b = exp(b ln a): b a^(b-1) a' + a^b ln(a) b', each term only where its
// argument varies, so that x^3 has a slope where ln(x) has no number.
template <typename T> T PowerDerivative(const Dual<T> &a, const Dual<T> &b, const T &value)
{
    const T zero = ConstantOf<T>::Make(0.0);
    if (IsZero(b.derivative) && ValueOf(b.value) == 0)
        return zero;
    T sum = zero;
    if (!IsZero(a.derivative)) {
        const T lower =
            ApplyBinary(BinaryFunction::Pow, a.value, b.value - ConstantOf<T>::Make(1.0));
        sum = b.value * lower * a.derivative;
    }
    if (!IsZero(b.derivative)) {
        std::uint32_t noDraw = 1;
        sum = sum + value * ApplyUnary(UnaryFunction::Ln, a.value, noDraw) * b.derivative;
    }
    return sum;
}

// powi truncates its exponent: a step in b, a power in a.
template <typename T> T IntegerPowerDerivative(const Dual<T> &a, const Dual<T> &b, const T &value)
{
    const T zero = ConstantOf<T>::Make(0.0);
    int n = 0;
    if (!TruncateExponent(ValueOf(b.value), n) ||
        (!IsZero(b.derivative) && IsWhole(ValueOf(b.value))))
        return Broken(zero);
    if (n == 0 || IsZero(a.derivative))
        return zero;
    const T count = ConstantOf<T>::Make(static_cast<double>(n));
    // n - 1 has no int at the lowest n; there a^n / a stands for it.
    const T lower = n == INT_MIN ? value / a.value
                                 : ApplyBinary(BinaryFunction::Powi, a.value,
                                               ConstantOf<T>::Make(static_cast<double>(n - 1)));
    return count * lower * a.derivative;
}

// log(base, x) = ln x / ln base.
template <typename T> T LogDerivative(const Dual<T> &base, const Dual<T> &x, const T &value)
{
    std::uint32_t noDraw = 1;
    const T lnBase = ApplyUnary(UnaryFunction::Ln, base.value, noDraw);
    T sum = ConstantOf<T>::Make(0.0);
    if (!IsZero(x.derivative))
        sum = x.derivative / (x.value * lnBase);
    if (!IsZero(base.derivative))
        sum = sum - value * base.derivative / (base.value * lnBase);
    return sum;
}

// fmod(a, b) = a - n b with n = trunc(a / b), which jumps where the
// remainder reaches 0 away from a = 0.
template <typename T> T RemainderDerivative(const Dual<T> &a, const Dual<T> &b, const T &value)
{
    const double remainder = ValueOf(value);
    if (remainder == 0 && ValueOf(a.value) != 0)
        return Broken(value);
    if (IsZero(b.derivative))
        return a.derivative;
    const double n = std::trunc(ValueOf(a.value) / ValueOf(b.value));
    return a.derivative - ConstantOf<T>::Make(n) * b.derivative;
}

template <typename T>
Dual<T> ApplyBinary(BinaryFunction function, const Dual<T> &a, const Dual<T> &b)
{
    const T value = ApplyBinary(function, a.value, b.value);
    const double av = ValueOf(a.value);
    const double bv = ValueOf(b.value);
    // Neither more nor less: equal, or one has no number.
    const bool tie = !(av > bv) && !(av < bv);
    switch (function) {
    case BinaryFunction::Atan:
        return {value, (b.value * a.derivative - a.value * b.derivative) /
                           (a.value * a.value + b.value * b.value)};
    case BinaryFunction::Fmod:
        return {value, RemainderDerivative(a, b, value)};
    case BinaryFunction::Log:
        return {value, LogDerivative(a, b, value)};
    case BinaryFunction::Max:
        return {value, tie ? Broken(value) : (av > bv ? a.derivative : b.derivative)};
    case BinaryFunction::Min:
        return {value, tie ? Broken(value) : (av > bv ? b.derivative : a.derivative)};
    case BinaryFunction::Pow:
        return {value, PowerDerivative(a, b, value)};
    case BinaryFunction::Powi:
        return {value, IntegerPowerDerivative(a, b, value)};
    case BinaryFunction::More:
    case BinaryFunction::Less:
        return {value, tie ? Broken(value) : ConstantOf<T>::Make(0.0)};
    }
    return {value, Broken(value)};
}

#endif // DUALFUNCTIONS_H
