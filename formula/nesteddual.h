#ifndef NESTEDDUAL_H
#define NESTEDDUAL_H

#include "formula/dualnumber.h"

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

// Duals nested n deep carry every derivative up to the n-th: a part reached
// by k derivative steps holds the k-th. The same rules at every depth, so
// each order needs no rule of its own.
template <int order> struct NestedDualOf
{
    using Type = Dual<typename NestedDualOf<order - 1>::Type>;
};
template <> struct NestedDualOf<0>
{
    using Type = double;
};
template <int order> using NestedDual = typename NestedDualOf<order>::Type;

// The plain value, the part with no derivative step.
inline double &PlainPart(double &x)
{
    return x;
}
template <typename T> double &PlainPart(Dual<T> &x)
{
    return PlainPart(x.value);
}

// The independent variable at v: derivative 1, every higher one 0.
inline void MakeVariable(double &into, double v)
{
    into = v;
}
template <typename T> void MakeVariable(Dual<T> &into, double v)
{
    MakeVariable(into.value, v);
    into.derivative = Constant<T>(1.0);
}

// A nested dual from its derivatives d[0] (the value) up to its depth.
inline void FromDerivatives(double &into, const double *d)
{
    into = d[0];
}
template <typename T> void FromDerivatives(Dual<T> &into, const double *d)
{
    FromDerivatives(into.value, d);
    FromDerivatives(into.derivative, d + 1);
}

// The part reached by derivative steps alone.
inline double DeepestDerivative(double x)
{
    return x;
}
template <typename T> double DeepestDerivative(const Dual<T> &x)
{
    return DeepestDerivative(x.derivative);
}

// How deep a type nests: 0 for a plain number.
template <typename T> struct NestingOf
{
    static constexpr int depth = 0;
};
template <typename T> struct NestingOf<Dual<T>>
{
    static constexpr int depth = 1 + NestingOf<T>::depth;
};

// out[k] for k from 0 to the depth: the k-th derivative as a run on duals
// nested k deep gives it, to the bit. A derivative above one with no number
// has none either, whatever the rules gave.
inline void DerivativesOf(double x, double *out)
{
    out[0] = x;
}
template <typename T> void DerivativesOf(const Dual<T> &x, double *out)
{
    DerivativesOf(x.value, out);
    constexpr int depth = NestingOf<Dual<T>>::depth;
    out[depth] = std::isnan(out[depth - 1]) ? NotANumber() : DeepestDerivative(x);
}

// The operand slots and the stack of a program run on duals nested order
// deep.
template <int order> struct NestedDualBuffers
{
    std::vector<NestedDual<order>> operands;
    std::vector<NestedDual<order>> stack;
};
template <typename Orders> struct NestedDualBuffersOf;
template <int... below> struct NestedDualBuffersOf<std::integer_sequence<int, below...>>
{
    using Type = std::tuple<NestedDualBuffers<below + 1>...>;
};
// Buffers for every order from 1 to maxOrder.
template <int maxOrder>
using NestedDualBuffersUpTo =
    typename NestedDualBuffersOf<std::make_integer_sequence<int, maxOrder>>::Type;

#endif // NESTEDDUAL_H
