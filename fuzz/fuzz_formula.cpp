// Feeds arbitrary bytes to the formula interpreter, once read as UTF-8 and
// once as raw UTF-16, evaluates every formula that passes the check at a
// spread of variable values, including the non-finite ones, through the
// formula check of every edit into the plot view; an accepted curve is
// traced and painted.

#include "formula/formulacheck.h"
#include "formula/formulaparser.h"
#include "formula/valuetable.h"
#include "fuzz/formulainput.h"
#include "fuzz/quietapplication.h"
#include "plot/functionvis.h"

#include <QApplication>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

QApplication *application = nullptr;
FunctionVis *view = nullptr;

// The view goes before the application object, as in the program, so that
// the leak check at exit sees everything released.
void TearDown()
{
    delete view;
    delete application;
}

void TraceInto(QImage &image, const QString &independent, double from, double to)
{
    view->rangeMin[independent] = from;
    view->rangeMax[independent] = to;
    view->render(&image);
}

// The check of every edit, with the view's own parser and tables, so that
// the trace sees what a typed formula leaves.
void CheckFormula(const QString &formula, std::size_t seed)
{
    FunctionVis &v = *view;
    // The parser keeps the spans of earlier formulas for good; dropping them
    // keeps every input reproducible on its own and the memory flat.
    v.parser.statements.clear();
    const FormulaCheck check = v.CheckFormula(formula);
    // The error mark lies on a character of the text, or there is none.
    if (check.errorPosition < -1 || check.errorPosition >= formula.size())
        std::abort();
    if (check.status == FormulaCheck::Status::TooLong ||
        check.status == FormulaCheck::Status::ParserError)
        return;

    // Every variable gets a different probe on every pass, so each pass sees
    // another mix of ordinary, huge and non-finite values.
    for (std::size_t pass = 0; pass < 4; ++pass) {
        std::size_t k = seed + pass;
        for (auto it = v.inputValues.begin(); it != v.inputValues.end(); ++it, k += 3)
            it.value() = probeValues[k % probeCount];
        v.parser.EvaluateAll(v.inputValues, v.resultValues);
    }

    if (!check.IsCorrect())
        return;

    constexpr double ordinaryEnd = 10.0;
    QImage image(v.size(), QImage::Format_ARGB32_Premultiplied);
    const QString independent = check.rangeName;
    TraceInto(image, independent, -ordinaryEnd, ordinaryEnd);
    TraceInto(image, independent, probeValues[seed % probeCount],
              probeValues[(seed + 1) % probeCount]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    application = StartQuietApplication("fuzz_formula");

    // A small view with its real plot area; few samples keep a run fast
    // while every mode and every segment case is still reached.
    constexpr int samples = 24;
    view = new FunctionVis;
    view->resize(320, 240);
    view->show();
    view->showGrid = true;
    view->showAxes = true;
    view->resolution = samples;
    std::atexit(TearDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CheckFormula(FormulaFromUtf8(data, size), size);
    CheckFormula(FormulaFromUtf16(data, size), size + 7);
    return 0;
}
