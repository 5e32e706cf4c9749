#pragma once
// Work grids shared by the extraction stages, and the stage entry points.
#include <cstdint>

#include "FeatureTypes.h"

namespace ridgelop {

constexpr int InvalidAngle = 127;
constexpr int NoDirection = 8;
constexpr int TooDense = 9;

constexpr int CoarseRows = 20, CoarseColumns = 18; // 16 x 16-pixel blocks
constexpr int FineRows = 40, FineColumns = 36;     // 8 x 8-pixel blocks
constexpr int CellRows = 160, CellColumns = 144;   // every second pixel

constexpr std::uint8_t NoRidge = 200;

struct ExtractionWork {
    std::int32_t coarseAngle[CoarseRows][CoarseColumns];
    std::uint8_t coarseDirection[CoarseRows][CoarseColumns];
    std::int32_t fineAngle[FineRows][FineColumns];
    std::uint8_t fineDirection[FineRows][FineColumns];
    std::uint8_t ridgePeriod[CoarseRows][CoarseColumns];
    std::uint8_t ridgeCell[CellRows][CellColumns];
    SingularPoints singular;
    std::int32_t minutiaCount;
    Minutia minutiae[MaxMinutiae];
    std::int32_t distanceKey[MaxMinutiae];
};

// The library's one work area (one extraction at a time).
ExtractionWork& SharedWork();

// Step 1 of an extraction: puts every grid into its starting state.
void ResetWork(ExtractionWork& w);

// Orientation field.
std::int32_t AngleOf(std::int32_t x, std::int32_t y);
std::int32_t HalfAngle(std::int32_t a);
std::int32_t QuantiseAngle(std::int32_t a);
void QuantiseDirections(int width, int height, const std::int32_t* angles, std::uint8_t* codes);
void SmoothOrientationGrid(int width, int height, std::int32_t* angles);
void ComputeOrientationField(ExtractionWork& w, const std::uint8_t* image);

// Singular points (run by ComputeOrientationField).
void FindSingularPoints(ExtractionWork& w);
std::int32_t PoincareIndex(const ExtractionWork& w, int row, int column);
std::int32_t ClassifyCore(const ExtractionWork& w, int row, int column);
std::int32_t IsDelta(const ExtractionWork& w, int row, int column);
void SortCounts(std::int32_t* counts, std::int32_t* codes, int lo, int hi);
// The stage's work maps over the fine blocks.
struct SingularMaps {
    std::int32_t curvature[FineRows][FineColumns]; // W
    std::int32_t poincare[FineRows][FineColumns];  // P
    std::int32_t label[FineRows][FineColumns];     // L
};
// Two-pass labelling of the blocks that are not straight (P not 1); regions of fewer than 5
// blocks are dropped. Returns the number of regions kept, labelled 1 to n.
int LabelRegions(SingularMaps& m);

// Ridge period, filtering, thinning.
struct Offset {
    std::int32_t dx, dy;
};
const Offset (&LineOffsetTables())[8][25];
extern const std::int32_t RidgeKernel11[8][11][11];
extern const std::int32_t RidgeKernel9[8][9][9];
constexpr std::int32_t RidgeThreshold11 = 18150;
constexpr std::int32_t RidgeThreshold9 = -12150;

void RidgeProfile(const std::uint8_t* image, int x, int y, int direction, std::int32_t profile[25]);
std::int32_t PeriodOfProfile(const std::int32_t profile[25]);
void EstimateRidgePeriods(ExtractionWork& w, const std::uint8_t* image); // without the orientation field
void SmoothPeriods(ExtractionWork& w);
std::int32_t MixDirections(std::int32_t a, std::int32_t b);
void FilterRidges(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow,
                  const std::uint8_t* image);
void FillRidgeGaps(ExtractionWork& w);
void ThinRidges(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow);
void RemoveSkeletonCorners(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow);

// Skeleton labels and cleaning.
struct CellPoint {
    std::int32_t x, y; // column, row
};
// The eight neighbouring cells, counter-clockwise on the image from the right.
inline constexpr CellPoint NeighbourOffsets[8] = {{1, 0},  {1, -1}, {0, -1}, {-1, -1},
                                                  {-1, 0}, {-1, 1}, {0, 1},  {1, 1}};
std::int32_t DirectionBetween(CellPoint a, CellPoint b);
void LabelSkeleton(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow);
void RemoveShortSpurs(ExtractionWork& w, int firstColumn, int endColumn, int firstRow, int endRow);
bool TraceRidge(const ExtractionWork& w, CellPoint start, CellPoint& end);
std::int32_t CheckConnection(const ExtractionWork& w, CellPoint a, CellPoint b);
void DrawConnection(ExtractionWork& w, CellPoint a, CellPoint b, std::uint8_t value);
void JoinRidgeEndings(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow);
void CleanBifurcations(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow);
void CleanSkeleton(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow);

// Minutiae.
void SuppressUnreliableMinutiae(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow);
std::int32_t MinutiaDirection(ExtractionWork& w, int column, int row);
bool RejectMinutia(const ExtractionWork& w, std::int32_t angle, std::int32_t x, std::int32_t y, int column,
                   int row, bool ending);
// Appends the measurable, accepted minutiae of the region in row order (at most 200).
void CollectMinutiae(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow);
void DetectMinutiae(ExtractionWork& w, int firstColumn, int firstRow, int endColumn, int endRow);
void OrderMinutiae(std::int32_t count, Minutia* list, std::int32_t* keys);

} // namespace ridgelop
