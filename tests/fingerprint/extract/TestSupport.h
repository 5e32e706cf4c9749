#pragma once
// Helpers shared by the extraction tests.
#include <cmath>
#include <cstring>
#include <numbers>

#include "ExtractionWork.h"
#include "SynthFp.h"

namespace ridgelop::test {

// A work area with every grid in its starting state and a uniform coarse direction.
inline ExtractionWork& FreshWork(int coarseCode = 0) {
    static ExtractionWork w;
    ResetWork(w);
    std::memset(w.coarseDirection, coarseCode, sizeof w.coarseDirection);
    return w;
}

// Skeleton-stage work area: the thinning region background (0), the frame 200.
inline ExtractionWork& SkeletonWork(int coarseCode = 0) {
    ExtractionWork& w = FreshWork(coarseCode);
    for (int r = 8; r < 152; ++r)
        for (int c = 8; c < 136; ++c) w.ridgeCell[r][c] = 0;
    return w;
}

// Labels the whole skeleton region.
inline void LabelAll(ExtractionWork& w) { LabelSkeleton(w, 8, 8, 136, 152); }

// The direction of (x, y) in degrees.
inline double Degrees(double y, double x) { return std::atan2(y, x) * 180 / std::numbers::pi; }

inline void DrawCells(ExtractionWork& w, int x0, int y0, int x1, int y1, std::uint8_t value = 1) {
    DrawConnection(w, {x0, y0}, {x1, y1}, value);
}

// Smallest difference of two directions in degrees (0 to 180).
inline double AngleApart(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

inline double MinutiaDegrees(const Minutia& m) { return m.angle * 360.0 / 128.0; }

// A loop with two endings (one pointing against the flow) and a bifurcation planted.
inline synthfp::FingerSpec PlantedFingerSpec() {
    synthfp::FingerSpec recipe;
    recipe.seed = 21;
    recipe.planted = {{{95, 200}, synthfp::MinutiaKind::Ending, false},
                    {{195, 110}, synthfp::MinutiaKind::Bifurcation, false},
                    {{200, 215}, synthfp::MinutiaKind::Ending, true}};
    return recipe;
}

} // namespace ridgelop::test
