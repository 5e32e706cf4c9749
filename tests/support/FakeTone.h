#pragma once
// A tone for tests: records every tone instead of playing it.
#include "tone/Tone.h"

#include <utility>
#include <vector>

namespace brevola::test {

class FakeTone final : public Tone {
public:
    void Beep(int frequencyHz, int durationMs) override;
    std::vector<std::pair<int, int>> beeps; // frequency, duration
    void Clear() { beeps.clear(); }
};

} // namespace brevola::test
