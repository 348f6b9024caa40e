#include "formula/formulatext.h"

#include "formula/builtinfunctions.h"

#include <QtGlobal>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

qsizetype BlankFreeLength(QStringView text)
{
    qsizetype length = 0;
    for (const QChar c : text) {
        if (!IsBlankCode(c.unicode()))
            ++length;
    }
    return length;
}

qsizetype PositionOfBlankFree(QStringView text, qsizetype index)
{
    qsizetype seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsBlankCode(text[i].unicode()))
            continue;
        if (seen == index)
            return i;
        ++seen;
    }
    return -1;
}

namespace {

constexpr int errorDotWithoutDigit = 9;
constexpr int errorBareExponent = 10;
constexpr int errorMinusWithoutDigit = 11;

// The significant digits of a literal and the power of ten they stand at,
// kept in a fixed buffer so that reading allocates nothing. Digits past the
// buffer only matter as being zero or not: one non-zero digit in their
// place rounds exactly as all of them would, since the buffer holds more
// digits than any halfway point between two doubles has.
class SignificantDigits
{
public:
    void Add(char16_t digit, bool inFraction)
    {
        if (count == 0 && digit == u'0') {
            if (inFraction)
                --scale;
            return;
        }
        if (count < maxDigits) {
            if (count < maxExactDigits)
                mantissa = mantissa * 10 + (digit - u'0');
            buffer[count++] = char(digit);
            if (inFraction)
                --scale;
        } else {
            if (digit != u'0')
                sticky = true;
            if (!inFraction)
                ++scale;
        }
    }

    // The double nearest to digits × 10^(scale + exponent).
    double Value(qint64 exponent)
    {
        if (count == 0)
            return 0.0;
        qint64 power = scale + exponent;
        // Both factors are exact doubles, so the one rounding of the product
        // or quotient gives the nearest double; most literals take this way.
        if (count <= maxExactDigits && power >= -maxExactPower && power <= maxExactPower) {
            const double exactPower = exactPowersOfTen[power < 0 ? -power : power];
            return power < 0 ? double(mantissa) / exactPower : double(mantissa) * exactPower;
        }
        // Far past the range of a double either way, so the result is
        // infinite or zero whatever the digits; the bound keeps the text short.
        power = qBound(-maxPower, power, maxPower);
        qsizetype length = count;
        if (sticky)
            buffer[length++] = '1';
        buffer[length++] = 'e';
        length += std::snprintf(buffer + length, sizeof buffer - std::size_t(length), "%lld",
                                static_cast<long long>(power - (sticky ? 1 : 0)));
        // Digits and an exponent only: no decimal point, so the locale
        // does not enter, and the C library rounds correctly.
        return std::strtod(buffer, nullptr);
    }

private:
    static constexpr qsizetype maxDigits = 800;
    // Up to 15 digits are an integer below 2^53, and powers of ten up to
    // 10^22 are doubles: both exact.
    static constexpr qsizetype maxExactDigits = 15;
    static constexpr qint64 maxExactPower = 22;
    static constexpr double exactPowersOfTen[maxExactPower + 1] = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    static constexpr qint64 maxPower = 100000;
    char buffer[maxDigits + 32];
    qsizetype count = 0;
    std::uint64_t mantissa = 0;
    qint64 scale = 0;
    bool sticky = false;
};

} // namespace

/* number = digit {digit} ["." digit {digit}] ["e" ["-"] digit {digit}] */
double ReadNumber(const char16_t *chars, unsigned int &cursor, unsigned int spanEnd, int &errorCode)
{
    const auto at = [&](char16_t c) { return cursor < spanEnd && chars[cursor] == c; };
    const auto atDigit = [&] { return cursor < spanEnd && IsDigitCode(chars[cursor]); };

    SignificantDigits digits;
    while (atDigit()) {
        digits.Add(chars[cursor], false);
        ++cursor;
    }

    if (at(u'.')) {
        ++cursor;
        if (!atDigit()) {
            errorCode = errorDotWithoutDigit;
            return 0.0;
        }
        while (atDigit()) {
            digits.Add(chars[cursor], true);
            ++cursor;
        }
    }

    if (!at(u'e'))
        return digits.Value(0);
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
    // An exponent too long for an int saturates: far below that the value
    // is already infinite or zero.
    int exponent = 0;
    while (atDigit()) {
        const int digit = chars[cursor] - u'0';
        exponent = exponent > (INT_MAX - digit) / 10 ? INT_MAX : exponent * 10 + digit;
        ++cursor;
    }
    return digits.Value(negative ? -qint64(exponent) : qint64(exponent));
}
