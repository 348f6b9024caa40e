#ifndef CURVEPINS_H
#define CURVEPINS_H

#include "plot/pindefinition.h"
#include "plot/pinnedcurve.h"

#include <QColor>
#include <QJsonArray>
#include <QPen>

#include <memory>
#include <vector>

struct PlotFrame;

// The pinned curves, at most maxPins, each with a colour of its own from a
// palette that colour-blind eyes tell apart; the current curve stays black.
class CurvePins
{
public:
    static constexpr int maxPins = 8;
    static QColor Colour(int colourIndex);
    static QPen PenOf(int colourIndex);

    int Count() const { return int(pins.size()); }
    bool IsEmpty() const { return pins.empty(); }
    bool IsFull() const { return Count() >= maxPins; }
    PinnedCurve &At(int index) { return *pins[std::size_t(index)]; }
    const PinnedCurve &At(int index) const { return *pins[std::size_t(index)]; }

    // False where the pins are full or the request does not check.
    bool Add(const PinDefinition &request);
    void Remove(int index);
    void Clear() { pins.clear(); }

    // Traces the visible pins for the frame's view and puts them first in its
    // curves, so that they are drawn behind the current curve.
    void AddToFrame(PlotFrame &frame);

    // The pins as the state file's extension keeps them. Reading replaces the
    // pins; it takes the first maxPins that check and counts the others.
    QJsonArray ToJson() const;
    struct ReadResult
    {
        int skipped = 0;
    };
    ReadResult ReadJson(const QJsonArray &array);

private:
    int FreeColour() const;

    std::vector<std::unique_ptr<PinnedCurve>> pins;
};

#endif // CURVEPINS_H
