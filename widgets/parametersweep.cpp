/*
 * Turns elapsed time into a parameter's value between two bounds. The constructor turns the
 * starting value into a distance from the lower bound, PathAt adds the distance travelled since,
 * and ValueAt folds the total back into the span according to the mode. These queries change
 * nothing, so the same time gives the same value whenever asked.
 */
#include "widgets/parametersweep.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

SweepSettings SweepSettings::For(double value)
{
    SweepSettings settings;
    if (std::isfinite(value) && (value < settings.lower || value > settings.upper)) {
        // At least 1, so that a small value still gets room to move: -0.5 would get -1.5 to 0.5,
        // and 50 would get 0 to 100.
        const double reach = std::max(1.0, std::abs(value));
        settings.lower = value - reach;
        settings.upper = value + reach;
    }
    return settings;
}

QString SweepSettings::Problem() const
{
    if (!std::isfinite(lower) || !std::isfinite(upper) || std::abs(lower) > maxMagnitude ||
        std::abs(upper) > maxMagnitude)
        return QCoreApplication::translate("SweepSettings",
                                           "Границы должны лежать между -1000000 и 1000000.");
    if (lower == upper)
        return QCoreApplication::translate(
            "SweepSettings", "Границы равны: значению негде двигаться. Раздвиньте их.");
    if (lower > upper)
        return QCoreApplication::translate("SweepSettings",
                                           "Нижняя граница больше верхней. Поменяйте их местами.");
    return QString();
}

double SweepSettings::HeldPeriod(double period)
{
    // clamp would let a NaN through, as both its comparisons are false.
    if (std::isnan(period))
        return SweepSettings().period;
    return std::clamp(period, minPeriod, maxPeriod);
}

ParameterSweep::ParameterSweep(const SweepSettings &given, double startValue) : settings(given)
{
    settings.period = SweepSettings::HeldPeriod(settings.period);
    const double span = settings.upper - settings.lower;
    double start = std::isfinite(startValue) ? startValue : settings.lower;
    start = std::clamp(start, settings.lower, settings.upper);
    // From the top, Once would be over before it moved: with bounds 0 and 10, a start of 10
    // becomes 0.
    if (settings.mode != SweepMode::Bounce && start >= settings.upper)
        start = settings.lower;
    startPath = span > 0 ? start - settings.lower : 0;
}

// Bouncing travels the span twice a period, the other modes once.
double ParameterSweep::PathAt(double seconds) const
{
    const double span = settings.upper - settings.lower;
    const double laps = settings.mode == SweepMode::Bounce ? 2 : 1;
    const double speed = laps * span / settings.period;
    return startPath + speed * std::max(0.0, seconds);
}

double ParameterSweep::ValueAt(double seconds) const
{
    const double span = settings.upper - settings.lower;
    if (!(span > 0))
        return settings.lower;
    const double path = PathAt(seconds);
    switch (settings.mode) {
    case SweepMode::Bounce: {
        // The first span of each round trip rises, the second falls: with bounds 0 and 10, a path
        // of 13 gives 10 - 3 = 7, and 23 gives 3.
        const double along = std::fmod(path, 2 * span);
        return along <= span ? settings.lower + along : settings.upper - (along - span);
    }
    case SweepMode::Loop:
        return settings.lower + std::fmod(path, span);
    case SweepMode::Once:
        return std::min(settings.lower + path, settings.upper);
    }
    return settings.lower;
}

bool ParameterSweep::IsOverAt(double seconds) const
{
    const double span = settings.upper - settings.lower;
    // With equal bounds both the path and the span are 0, so a Once play is over at its first
    // frame.
    return settings.mode == SweepMode::Once && PathAt(seconds) >= span;
}
