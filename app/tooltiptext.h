#ifndef TOOLTIPTEXT_H
#define TOOLTIPTEXT_H

#include <QString>

// The widest a tooltip of several sentences is laid out, in pixels: wider
// lines are hard to read.
constexpr int readableToolTipWidth = 480;

// Plain text as a tooltip that wraps at readableToolTipWidth where it is
// wider, its line breaks kept; narrower text stays as it is.
QString ReadableToolTip(const QString &plain);

#endif // TOOLTIPTEXT_H
