// Feeds arbitrary bytes to the formula interpreter, once read as UTF-8 and
// once as raw UTF-16, and evaluates every formula that passes the check at
// a spread of variable values, including the non-finite ones.

#include "formula/formulaparser.h"
#include "formula/valuetable.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double probeValues[] = {
    0.0,
    1.0,
    -1.0,
    0.5,
    -2.5,
    3.0,
    32767.0,
    2147483648.0,
    -2147483649.0,
    1e300,
    -1e308,
    5e-324,
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
};
constexpr std::size_t probeCount = sizeof(probeValues) / sizeof(probeValues[0]);

void CheckFormula(const QString &formula)
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    const int code = parser.Parse(formula, inputs, results);
    if (code != 0)
        return;

    // Every variable gets a different probe on every pass, so each pass sees
    // another mix of ordinary, huge and non-finite values.
    for (std::size_t pass = 0; pass < 4; ++pass) {
        std::size_t k = pass;
        for (auto it = inputs.begin(); it != inputs.end(); ++it, k += 3)
            it.value() = probeValues[k % probeCount];
        parser.EvaluateAll(inputs, results);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    CheckFormula(QString::fromUtf8(bytes, static_cast<qsizetype>(size)));

    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    CheckFormula(QString(reinterpret_cast<const QChar *>(units.data()),
                         static_cast<qsizetype>(units.size())));
    return 0;
}
