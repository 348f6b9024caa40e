/*
 * Rebuilds the pixel lines of a finished trace for another view by walking neighbouring samples
 * and the break list side by side, with no formula involved.
 */
#include "plot/movedtrace.h"

#include "plot/curveclipping.h"

#include <cstddef>

void MoveTrace(const CurveTrace &from, const ViewTransform &to, CurveTrace &into)
{
    // The target is emptied before the source is read, so the two must be different objects.
    into.Clear();
    into.start = from.start;
    into.end = from.end;
    into.resolution = from.resolution;
    into.samples = from.samples;
    into.breaks = from.breaks;
    into.box = from.box;
    std::size_t nextBreak = 0;
    for (std::size_t i = 1; i < from.samples.size(); ++i) {
        bool broken = false;
        // The cursor only moves forward, which needs breaks in ascending sample order. Breaks at
        // samples 3 and 5 drop the segments 2–3 and 4–5 but keep 3–4.
        while (nextBreak < from.breaks.size() &&
               static_cast<std::size_t>(from.breaks[nextBreak].sample) <= i) {
            broken = broken || static_cast<std::size_t>(from.breaks[nextBreak].sample) == i;
            ++nextBreak;
        }
        const CurveSample &a = from.samples[i - 1];
        const CurveSample &b = from.samples[i];
        if (broken || !IsFinitePair(a.x, a.y) || !IsFinitePair(b.x, b.y)) {
            continue;
        }
        const QPointF pa = to.ToPixel(a.x, a.y);
        const QPointF pb = to.ToPixel(b.x, b.y);
        double x1 = pa.x();
        double y1 = pa.y();
        double x2 = pb.x();
        double y2 = pb.y();
        if (ClipCurveSegment(to, x1, y1, x2, y2)) {
            into.lines.emplace_back(x1, y1, x2, y2);
        }
    }
}
