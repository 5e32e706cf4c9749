#pragma once
// The pair-support test of one candidate against many combinations at once: a kernel for the
// baseline vector width and one for AVX2, chosen once for the processor.
#include <cstdint>

namespace ridgelop::match {

// Combinations (an A minutia's candidate partner jc with the A geometry of the pair): B
// partner column, relative direction, direction difference, length and distance limit. The
// arrays are readable in whole groups of eight past `count`; padding never passes.
struct SupportCombos {
    const std::int32_t* partner;
    const std::int32_t* direction;
    const std::int32_t* difference;
    const std::int32_t* length;
    const std::int32_t* limit;
    int count;
};

// For each combination c, against B's geometry row `rowB`: at[c] = e << 10 | f << 5 | g with
// the errors shifted into 0..16, 0..18 and 0..29 when they pass, and bit c of `passing` set
// when all three are within the tolerances. `passing` has (count + 63) / 64 words, cleared.
using SupportComboTest = void (*)(const SupportCombos& combos, const std::int32_t* rowB, std::int32_t* at,
                                  std::uint64_t* passing);

void TestSupportCombosBaseline(const SupportCombos& combos, const std::int32_t* rowB, std::int32_t* at,
                               std::uint64_t* passing);
void TestSupportCombosWide(const SupportCombos& combos, const std::int32_t* rowB, std::int32_t* at,
                           std::uint64_t* passing);
// True when the processor runs the wide kernel.
bool WideSupportCombos();
// The kernel for this processor.
SupportComboTest SupportComboKernel();

} // namespace ridgelop::match
