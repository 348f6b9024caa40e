#ifndef NOISECOLUMNS_H
#define NOISECOLUMNS_H

#include "plot/columnaggregator.h"

#include <QPointF>

#include <optional>
#include <vector>

// Marks, per pixel point of a graph's samples, whether its pixel column (a
// row, for x = f(y)) shows only noise: its samples turn back again and
// again, or step in and out of the domain again and again, so refining
// them cannot change a pixel. A curve without columns has no noise marked.
void MarkNoiseColumns(const std::vector<QPointF> &pixels,
                      std::optional<ColumnAggregator::Along> along, std::vector<char> &noise);

#endif // NOISECOLUMNS_H
