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
class TraceJob;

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
    // The same with the traces the pins have, traced for the view or moved
    // to it; a pin not yet traced is left out.
    void AddShownToFrame(PlotFrame &frame);
    // Appends a request per visible pin for the job's view, each tagged with
    // the pin's serial plus tagBase; over the whole range for a fit.
    void AddRequests(TraceJob &job, unsigned long long tagBase, bool whole) const;
    // The pin of a serial; null where it is gone.
    PinnedCurve *WithSerial(unsigned long long serial);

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
    void AddLegend(PlotFrame &frame) const;

    std::vector<std::unique_ptr<PinnedCurve>> pins;
};

#endif // CURVEPINS_H
