#ifndef PARAMETERSWEEP_H
#define PARAMETERSWEEP_H

#include <QString>

// How a playing parameter moves between its bounds.
enum class SweepMode
{
    Bounce, // up to the upper bound, back to the lower, and again
    Loop,   // up to the upper bound, then from the lower again
    Once    // up to the upper bound, then it stops
};

// The bounds, period and mode of one parameter's play.
struct SweepSettings
{
    double lower = -10;
    double upper = 10;
    // Seconds from the lower bound to the upper and, bouncing, back.
    double period = 4;
    SweepMode mode = SweepMode::Bounce;

    static constexpr double minPeriod = 0.1;
    static constexpr double maxPeriod = 3600;
    // Beyond a value box's range a bound could never be shown.
    static constexpr double maxMagnitude = 1e6;

    // -10 and 10, or value ± max(1, |value|) for a value outside them.
    static SweepSettings For(double value);
    // Why the settings cannot play, in the user's words; empty when they can.
    QString Problem() const;
    // The period held between its limits; a period that is no number takes
    // the default.
    static double HeldPeriod(double period);
};

// One play of a parameter: from the value it had when it started, always
// first upward (from the lower bound where it starts at or above the upper
// one in the mode that stops there), the value at any time since the start.
class ParameterSweep
{
public:
    ParameterSweep(const SweepSettings &settings, double startValue);

    double ValueAt(double seconds) const;
    // Only a play that stops at the upper bound ends.
    bool IsOverAt(double seconds) const;
    const SweepSettings &Settings() const { return settings; }

private:
    // The distance travelled upward and down since the lower bound.
    double PathAt(double seconds) const;

    SweepSettings settings;
    double startPath = 0;
};

#endif // PARAMETERSWEEP_H
