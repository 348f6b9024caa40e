#include "export/ownedframe.h"

OwnedFrame::OwnedFrame(const PlotFrame &shown) : frame(shown)
{
    Own(frame.pins);
    Own(frame.curves);
    // Points found belong to the view's last search, which may be replaced.
    frame.found = nullptr;
    frame.evaluate = nullptr;
    frame.slope = nullptr;
    frame.evaluatePin = nullptr;
}

void OwnedFrame::Own(std::vector<FrameCurve> &curves)
{
    for (FrameCurve &curve : curves) {
        if (curve.trace) {
            traces.push_back(*curve.trace);
            curve.trace = &traces.back();
        }
    }
}
