/*
 * Keeps a single static work area and resets it. The two-block border of the fine directions
 * becomes NoDirection, the one-block border of the coarse angles becomes InvalidAngle, periods
 * become zero and every ridge cell becomes NoRidge. The other grids are left unchanged.
 */
#include "ExtractionWork.h"

#include <cstring>

namespace ridgelop {

ExtractionWork& SharedWork() {
    static ExtractionWork work;
    return work;
}

void ResetWork(ExtractionWork& w) {
    std::memset(w.fineDirection, 0, sizeof w.fineDirection);
    for (int r = 0; r < FineRows; ++r)
        for (int c = 0; c < FineColumns; ++c)
            if (r < 2 || r >= FineRows - 2 || c < 2 || c >= FineColumns - 2) w.fineDirection[r][c] = NoDirection;
    for (int r = 0; r < CoarseRows; ++r)
        for (int c = 0; c < CoarseColumns; ++c)
            w.coarseAngle[r][c] =
                (r == 0 || r == CoarseRows - 1 || c == 0 || c == CoarseColumns - 1) ? InvalidAngle : 0;
    std::memset(w.ridgePeriod, 0, sizeof w.ridgePeriod);
    std::memset(w.ridgeCell, NoRidge, sizeof w.ridgeCell);
    w.minutiaCount = 0;
}

} // namespace ridgelop
