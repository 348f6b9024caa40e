// The tracer's regular samples by blocks of the compiled programs.

#include "plot/curvetracer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

// Where the compiled programs are in charge, the regular samples go through
// them a block at a time, each with the bits of its own evaluation.
void CurveTracer::PrepareBlocks()
{
    blocksPrepared = true;
    if (!independent || !binding->PrepareBlock(VariableLetterName(used))) {
        return;
    }
    BlockRows rows;
    std::size_t statement = 0;
    for (auto it = results.cbegin(); it != results.cend(); ++it, ++statement) {
        const auto take = [&](int letter, const double *&row) {
            if ((assigned & letter) && it.key() == VariableLetterName(letter)) {
                row = binding->BlockResults(statement);
            }
        };
        take(LetterX, rows.x);
        take(LetterY, rows.y);
        take(LetterR, rows.r);
        take(LetterA, rows.a);
    }
    blockRows = rows;
}

// The samples after the first, the box over them, and, where asked, their
// pixels, in one pass.
void CurveTracer::SampleInBlocks(double start, double step, int resolution, bool mapPixels)
{
    CurveTrace &into = *trace;
    std::vector<QPointF> &pixels = into.scratch.pixels;
    const BlockRows &rows = *blockRows;
    constexpr int lanes = static_cast<int>(SampleBlock::lanes);
    std::array<double, SampleBlock::lanes> parameters{};
    for (int i = 1; i <= resolution && !Stopped(); i += lanes) {
        const int count = std::min(lanes, resolution - i + 1);
        for (int k = 0; k < count; ++k) {
            parameters[static_cast<std::size_t>(k)] = start + (i + k) * step;
        }
        if (!binding->EvaluateBlock(parameters.data(), static_cast<std::size_t>(count), stopFlag)) {
            return;
        }
        evaluations += count;
        const std::size_t base = into.samples.size();
        into.samples.resize(base + static_cast<std::size_t>(count));
        CurveSample *const samples = into.samples.data() + base;
        for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
            double worldX = parameters[k];
            double worldY = std::numeric_limits<double>::quiet_NaN();
            if (mode == PlotMode::YofX) {
                worldY = rows.y[k];
            } else {
                AssignedValues values;
                values.x = rows.x ? rows.x[k] : 0;
                values.y = rows.y ? rows.y[k] : 0;
                values.r = rows.r ? rows.r[k] : 0;
                values.a = rows.a ? rows.a[k] : 0;
                worldX = worldY;
                PointOfMode(mode, parameters[k], values, worldX, worldY);
            }
            samples[k] = {parameters[k], worldX, worldY};
            into.box.Extend(worldX, worldY);
            if (mapPixels) {
                pixels.push_back(transform.ToPixel(worldX, worldY));
            }
        }
    }
}
