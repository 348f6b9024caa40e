#ifndef OWNEDFRAME_H
#define OWNEDFRAME_H

#include "plot/curvetrace.h"
#include "plot/plotframe.h"

#include <deque>

// A frame that holds copies of the traces it draws, so that it stays as it
// was while the view that made it traces and repaints meanwhile: a picture
// painted over many turns of the event loop shows one view, never a mixture.
class OwnedFrame
{
public:
    explicit OwnedFrame(const PlotFrame &shown);
    OwnedFrame(const OwnedFrame &) = delete;
    OwnedFrame &operator=(const OwnedFrame &) = delete;

    const PlotFrame &Frame() const { return frame; }

private:
    void Own(std::vector<FrameCurve> &curves);

    // A deque keeps every copy where it is while more are added.
    std::deque<CurveTrace> traces;
    PlotFrame frame;
};

#endif // OWNEDFRAME_H
