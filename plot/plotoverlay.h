#ifndef PLOTOVERLAY_H
#define PLOTOVERLAY_H

#include <QObject>

class QPainter;
struct PlotFrame;

// Something drawn over the plot after each screen paint, from what that
// paint showed. The view holds one and knows nothing else of it; the
// overlay asks for pans and zooms through the view's navigation like any
// other caller.
class PlotOverlay : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The frame's evaluation runs on the view's formula and is valid only
    // during the call.
    virtual void PaintOver(QPainter &painter, const PlotFrame &frame) = 0;
};

#endif // PLOTOVERLAY_H
