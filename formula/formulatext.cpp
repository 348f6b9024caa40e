#include "formula/formulatext.h"

#include "formula/builtinfunctions.h"

#include <climits>

namespace {

constexpr int errorDotWithoutDigit = 9;
constexpr int errorBareExponent = 10;
constexpr int errorMinusWithoutDigit = 11;

} // namespace

/* number = digit {digit} ["." digit {digit}] ["e" ["-"] digit {digit}] */
double ReadNumber(const char16_t *chars, unsigned int &cursor, unsigned int spanEnd, int &errorCode)
{
    constexpr double ten = 10.0;
    constexpr double tenth = 0.1;
    constexpr double zeroCode = 48.0;
    const auto at = [&](char16_t c) { return cursor < spanEnd && chars[cursor] == c; };
    const auto atDigit = [&] { return cursor < spanEnd && IsDigitCode(chars[cursor]); };

    double value = 0.0;
    while (atDigit()) {
        value = (value * ten + chars[cursor]) - zeroCode;
        ++cursor;
    }

    if (at(u'.')) {
        ++cursor;
        if (!atDigit()) {
            errorCode = errorDotWithoutDigit;
            return 0.0;
        }
        double weight = tenth;
        while (atDigit()) {
            value = (chars[cursor] - u'0') * weight + value;
            weight *= tenth;
            ++cursor;
        }
    }

    if (!at(u'e'))
        return value;
    ++cursor;
    if (!atDigit() && !at(u'-')) {
        errorCode = errorBareExponent;
        return 0.0;
    }
    const bool negative = chars[cursor] == u'-';
    if (negative) {
        ++cursor;
        if (!atDigit()) {
            errorCode = errorMinusWithoutDigit;
            return 0.0;
        }
    }
    // An exponent too long for an int saturates: past a few hundred the
    // power of ten is infinite anyway, so the value does not change.
    int exponent = 0;
    while (atDigit()) {
        const int digit = chars[cursor] - u'0';
        exponent = exponent > (INT_MAX - digit) / 10 ? INT_MAX : exponent * 10 + digit;
        ++cursor;
    }
    // A zero mantissa stays zero even where the power of ten overflows.
    if (value == 0.0)
        return value;
    const double power = IntegerPower(ten, exponent);
    return negative ? value * (1.0 / power) : value * power;
}
