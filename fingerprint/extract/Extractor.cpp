/*
 * Runs the extraction stages in a fixed order on the shared work area, each reading grids that
 * earlier stages filled. It then copies out the minutiae and singular points. A null image returns
 * a default result without touching the work.
 */
#include "Extractor.h"

#include "ExtractionWork.h"

namespace ridgelop {

ExtractionResult ExtractTemplate(const std::uint8_t* image) {
    ExtractionResult result;
    if (image == nullptr) return result;
    ExtractionWork& w = SharedWork();
    ResetWork(w);
    ComputeOrientationField(w, image); // includes the singular points
    EstimateRidgePeriods(w, image);
    // The filter works on pixels 16 to 272 by 16 to 304; the later stages work on the same region
    // in cells, which are half the pixel coordinates.
    FilterRidges(w, 16, 16, 272, 304, image);
    FillRidgeGaps(w);
    ThinRidges(w, 8, 8, 136, 152);
    RemoveSkeletonCorners(w, 8, 8, 136, 152);
    CleanSkeleton(w, 8, 8, 136, 152);
    DetectMinutiae(w, 12, 12, 132, 148);

    result.count = w.minutiaCount;
    for (int i = 0; i < w.minutiaCount; ++i) result.minutiae[i] = w.minutiae[i];
    result.singular = w.singular;
    return result;
}

} // namespace ridgelop
