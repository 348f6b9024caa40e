#ifndef POINTSEARCH_H
#define POINTSEARCH_H

#include "geometry/viewtransform.h"
#include "plot/curvetrace.h"
#include "plot/specialpoints.h"

#include <QPointF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct CurveRequest;

// What a trace job looks for once its curves are traced: the special
// points of its first curve (the explore mode's dots), and where that curve
// meets each of the others.
struct PointSearchRequest
{
    bool wanted = false;
    // The coordinate whose extrema are wanted; both on a curve that is no
    // graph.
    CurveAxis extremaOf = CurveAxis::Y;
    bool parametric = false;

    bool operator==(const PointSearchRequest &other) const
    {
        return wanted == other.wanted && extremaOf == other.extremaOf &&
               parametric == other.parametric;
    }
};

// Where the first curve meets another of its job.
struct CurveMeeting
{
    QPointF world;
    // The other curve's request tag.
    unsigned long long tag = 0;
    // Its formula as the user wrote it; the job leaves it for its caller.
    QString formula;
    // Found as the zero of the graphs' difference, to the last bit, rather
    // than to a small part of the view.
    bool toLastBit = false;
};

// What a search found, and the view and traces it was found for.
struct FoundPoints
{
    bool valid = false;
    ViewTransform transform;
    std::vector<SpecialPoint> points;
    std::vector<CurveMeeting> meetings;
    // The traces and the view it was found from, folded into one number:
    // the same traces give the same points, found again for nothing.
    std::uint64_t key = 0;
};

// Finds, on parsers and tables of its own, the points of the traces the
// job made of its requests. Stops soon once stop is set; what it leaves
// then is unfinished. Where the key of previous is the traces' own, its
// points are taken over.
void SearchPoints(const PointSearchRequest &search, const std::vector<CurveRequest> &curves,
                  const std::vector<const CurveTrace *> &traces, const ViewTransform &transform,
                  const std::atomic<bool> &stop, const FoundPoints *previous, FoundPoints &found);

#endif // POINTSEARCH_H
