#ifndef STALECURVE_H
#define STALECURVE_H

#include "formula/formulaparser.h"
#include "formula/valuetable.h"
#include "formula/variableletters.h"
#include "geometry/viewtransform.h"
#include "plot/curvelinebuilder.h"
#include "plot/curvetrace.h"
#include "plot/curvetracer.h"

#include <QPen>
#include <QString>

#include <memory>

// The last correct curve, kept while the formula being edited is not
// correct, so that the view can show in grey what it drew before: the
// formula on its own parser and a copy of its tables, and how it was
// sampled. It follows the view as it did.
class StaleCurve
{
public:
    // How the kept curve is sampled: across the view along an axis, or over
    // fixed ends (cut to the view for a range of x or y).
    struct Range
    {
        UsedMask followedAxis = 0;
        double low = 0;
        double high = 0;
    };

    StaleCurve();
    ~StaleCurve();
    StaleCurve(const StaleCurve &) = delete;
    StaleCurve &operator=(const StaleCurve &) = delete;

    void Keep(const QString &text, const ValueTable &inputs, const ValueTable &results,
              UsedMask used, AssignedMask assigned, const Range &range);
    void Drop();
    bool IsKept() const { return kept; }
    void Trace(const ViewTransform &transform, int resolution, CurveTrace &into);
    // The same on a parser and tables of its own, with lines of a kind, for
    // a picture, which leaves what the screen traces as it was.
    void TraceOwn(const ViewTransform &transform, int resolution, CurveLines lines,
                  CurveTrace &into) const;

    // Light grey, so that it reads as no curve of the formula shown.
    static const QPen &Pen();

private:
    SampleRange SampledFor(const ViewTransform &transform) const;

    bool kept = false;
    std::unique_ptr<FormulaParser> parser;
    ValueTable inputs;
    ValueTable results;
    UsedMask used = 0;
    AssignedMask assigned = 0;
    Range range;
};

#endif // STALECURVE_H
