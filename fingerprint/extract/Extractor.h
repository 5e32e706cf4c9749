#pragma once
#include "FeatureTypes.h"

namespace ridgelop {

// Runs every extraction stage on one 320 x 288 grey image (255 = white).
// Uses process-wide work grids: one extraction at a time.
ExtractionResult ExtractTemplate(const std::uint8_t* image);

} // namespace ridgelop
