// libFuzzer entry (see fuzz-extract.sh).
#include <cstdlib>

#include "ExtractFuzzTarget.h"

// A false from RunOne becomes an abort, which libFuzzer reports as a crash and saves the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!extractfuzz::RunOne(data, size)) std::abort();
    return 0;
}
