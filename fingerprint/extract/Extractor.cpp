#include "Extractor.h"

namespace ridgelop {

ExtractionResult ExtractTemplate(const std::uint8_t* /*image*/) { return {}; }

} // namespace ridgelop
