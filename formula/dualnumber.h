#ifndef DUALNUMBER_H
#define DUALNUMBER_H

#include <limits>

// A value with its derivative with respect to the independent variable.
// Each operation computes its value exactly as on plain numbers, so the
// value part keeps the plain evaluation's bits; the derivative applies the
// chain rule once. A Dual of Duals carries the second derivative as well.
template <typename T> struct Dual
{
    T value{};
    T derivative{};
};

inline double NotANumber()
{
    return std::numeric_limits<double>::quiet_NaN();
}

// The scalar parts seen through any nesting.
inline double ValueOf(double x)
{
    return x;
}
template <typename T> double ValueOf(const Dual<T> &x)
{
    return ValueOf(x.value);
}

// A constant: its derivative vanishes at every order.
template <typename T> struct ConstantOf;
template <> struct ConstantOf<double>
{
    static double Make(double c) { return c; }
};

// True when every part of x is zero: a term multiplied by it is left out,
// so that a factor with no number (the logarithm of a negative base) does
// not spoil a derivative that does not depend on it.
inline bool IsZero(double x)
{
    return x == 0;
}
template <typename T> bool IsZero(const Dual<T> &x)
{
    return IsZero(x.value) && IsZero(x.derivative);
}

// A break at every order.
inline double Broken(double)
{
    return NotANumber();
}
template <typename T> Dual<T> Broken(const Dual<T> &)
{
    return {Broken(T{}), Broken(T{})};
}

template <typename T> Dual<T> operator+(const Dual<T> &a, const Dual<T> &b)
{
    return {a.value + b.value, a.derivative + b.derivative};
}

template <typename T> Dual<T> operator-(const Dual<T> &a, const Dual<T> &b)
{
    return {a.value - b.value, a.derivative - b.derivative};
}

template <typename T> Dual<T> operator-(const Dual<T> &a)
{
    return {-a.value, -a.derivative};
}

template <typename T> Dual<T> operator*(const Dual<T> &a, const Dual<T> &b)
{
    return {a.value * b.value, a.derivative * b.value + a.value * b.derivative};
}

// (a/b)' = (a' - (a/b) b') / b: the quotient is reused.
template <typename T> Dual<T> operator/(const Dual<T> &a, const Dual<T> &b)
{
    const T quotient = a.value / b.value;
    return {quotient, (a.derivative - quotient * b.derivative) / b.value};
}

template <typename T> struct ConstantOf<Dual<T>>
{
    static Dual<T> Make(double c) { return {ConstantOf<T>::Make(c), ConstantOf<T>::Make(0.0)}; }
};

template <typename T> T Constant(double c)
{
    return ConstantOf<T>::Make(c);
}

#endif // DUALNUMBER_H
