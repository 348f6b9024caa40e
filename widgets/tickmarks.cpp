#include "widgets/tickmarks.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

// Beyond this an index no longer has an exact neighbour in a double, and
// neighbouring marks could round to the same value.
constexpr double largestExactIndex = 4503599627370496.0; // 2^52
// Marks are at least about 3 pixels apart, so no ruler or plot area needs
// more; a larger count can only come from values that lost their precision.
constexpr qint64 maxMarks = 4096;
// Below this an integer mantissa is exact in a double.
constexpr qint64 exactMantissa = qint64(1) << 53;

// The powers of ten that a double holds exactly.
constexpr std::array<double, 23> exactPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

MarkStep Grown(const MarkStep &step, StepGrowth growth)
{
    if (growth == StepGrowth::Decades) {
        return {step.mantissa, step.exponent + 1};
    }
    switch (step.mantissa) {
    case 1:
        return {2, step.exponent};
    case 2:
        return {5, step.exponent};
    default:
        return {1, step.exponent + 1};
    }
}

// A world edge beyond the doubles is taken at the largest one, so that a view
// reaching the end of the doubles still has marks up to there.
double ClampedWorld(double world)
{
    constexpr double largest = std::numeric_limits<double>::max();
    return std::isinf(world) ? std::copysign(largest, world) : world;
}

} // namespace

double DecimalValue(qint64 mantissa, int exponent)
{
    if (mantissa == 0) {
        return 0;
    }
    const int lastExact = int(exactPowersOfTen.size()) - 1;
    if (mantissa > -exactMantissa && mantissa < exactMantissa && std::abs(exponent) <= lastExact) {
        // One rounding of exact operands: the nearest double.
        const double m = double(mantissa);
        return exponent >= 0 ? m * exactPowersOfTen[exponent] : m / exactPowersOfTen[-exponent];
    }
    // Elsewhere the decimal reader rounds correctly where arithmetic would not.
    std::array<char, 48> text{};
    const int length = std::snprintf(text.data(), text.size(), "%llde%d",
                                     static_cast<long long>(mantissa), exponent);
    const char *end = text.data() + length;
    double value = 0;
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond the doubles: infinite, or too small to be anything but zero.
        return exponent > 0
                   ? std::copysign(std::numeric_limits<double>::infinity(), double(mantissa))
                   : 0.0;
    }
    return value;
}

double MarkPixel(const AxisMapping &mapping, double value)
{
    return std::fma(value, mapping.scale, mapping.offset);
}

MarkStep NearestOneTwoFiveStep(double scale, double pixels)
{
    const double length = pixels / scale;
    if (!(length > 0) || !std::isfinite(length)) {
        return {0, 0};
    }
    const double logLength = std::log10(length);
    const int decade = int(std::floor(logLength));
    MarkStep nearest{0, 0};
    double nearestDistance = std::numeric_limits<double>::infinity();
    // In ascending order, so that a tie goes to the coarser step.
    for (int exponent = decade - 1; exponent <= decade + 1; ++exponent) {
        for (const int mantissa : {1, 2, 5}) {
            const double distance = std::fabs(std::log10(double(mantissa)) + exponent - logLength);
            if (distance <= nearestDistance) {
                nearest = {mantissa, exponent};
                nearestDistance = distance;
            }
        }
    }
    return nearest;
}

MarkIndexRange MarkIndices(double lowEdge, double highEdge, const AxisMapping &mapping,
                           MarkStep step, StepGrowth growth)
{
    MarkIndexRange range;
    if (!mapping.isUsable() || step.mantissa == 0) {
        return range;
    }
    if (highEdge < lowEdge) {
        std::swap(lowEdge, highEdge);
    }
    const double lowWorld = ClampedWorld(mapping.toWorld(lowEdge));
    const double highWorld = ClampedWorld(mapping.toWorld(highEdge));
    if (std::isnan(lowWorld) || std::isnan(highWorld)) {
        return range;
    }
    const auto within = [&](const MarkStep &s, qint64 i) {
        const double pixel = MarkPixel(mapping, s.ValueAt(i));
        return lowEdge <= pixel && pixel <= highEdge;
    };
    for (;; step = Grown(step, growth)) {
        const double value = step.Value();
        if (!(value > 0) || !std::isfinite(value)) {
            return range;
        }
        const double first = std::ceil(lowWorld / value);
        const double last = std::floor(highWorld / value);
        if (!(std::fabs(first) <= largestExactIndex) || !(std::fabs(last) <= largestExactIndex) ||
            last - first >= double(maxMarks)) {
            continue;
        }
        range.first = qint64(first);
        range.last = qint64(last);
        // The division above rounds; the marks' own pixels decide.
        if (within(step, range.first - 1)) {
            --range.first;
        } else if (!within(step, range.first)) {
            ++range.first;
        }
        if (within(step, range.last + 1)) {
            ++range.last;
        } else if (!within(step, range.last)) {
            --range.last;
        }
        range.step = step;
        range.usable = true;
        return range;
    }
}

int RoundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}
