/*
 * Appends each tone to beeps as a frequency and duration pair.
 */
#include "FakeTone.h"

namespace brevola::test {

void FakeTone::Beep(int frequencyHz, int durationMs) { beeps.emplace_back(frequencyHz, durationMs); }

} // namespace brevola::test
