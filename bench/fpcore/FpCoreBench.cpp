// The per-tick work of a capture (presence test, conversion) and the template codec.
#include <benchmark/benchmark.h>

#include <vector>

#include "FrameProcessing.h"
#include "Template.h"

using namespace ridgelop;

namespace {

// Vertical stripes two columns wide: columns 0 and 1 hold 20, and columns 2 and 3 hold 230.
std::vector<std::uint8_t> StripedFrame() {
    std::vector<std::uint8_t> frame(FrameBytes);
    for (int r = 0; r < FrameRows; ++r) {
        for (int q = 0; q < FrameColumns; ++q) frame[r * FrameColumns + q] = ((q / 2) % 2) ? 230 : 20;
    }
    return frame;
}

// The per-tick presence step: copy the block out of the frame, then test it against
// PresenceThreshold. The block buffer is allocated once, outside the loop.
void BM_PresenceTest(benchmark::State& state) {
    const auto frame = StripedFrame();
    std::vector<std::uint8_t> block(PresenceBlockSide * PresenceBlockSide);
    for (auto _ : state) {
        CopyPresenceBlock(frame.data(), block.data());
        benchmark::DoNotOptimize(FingerPresentInBlock(block.data(), PresenceThreshold));
    }
}
BENCHMARK(BM_PresenceTest);

void BM_ConvertFrame(benchmark::State& state) {
    const auto frame = StripedFrame();
    // Allocated once before the loop, filled with 255, and rewritten by each conversion.
    std::vector<std::uint8_t> image(ImageBytes, 255);
    for (auto _ : state) {
        ConvertFrameToImage(frame.data(), image.data());
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_ConvertFrame);

void BM_EncodeDecode(benchmark::State& state) {
    // Coordinates wrap by modulo: x spans −60 to 58 and y spans −66 to 66. For example, i = 61
    // gives x = −58 and y = 56. Each minutia's angle equals its index.
    std::vector<Minutia> list(77);
    for (int i = 0; i < 77; ++i) {
        list[i].x = 2 * (i % 60) - 60;
        list[i].y = 2 * (i % 67) - 66;
        list[i].angle = static_cast<std::uint8_t>(i);
    }
    std::uint8_t templ[TemplateBytes];
    TemplateHeader header;
    DecodedMinutia decoded[MaxStoredMinutiae];
    for (auto _ : state) {
        // Built fresh each pass, so every encode receives the same default-constructed points.
        SingularPoints singular;
        EncodeTemplate(77, templ, list.data(), singular);
        // Each pass times the encode together with the decode.
        benchmark::DoNotOptimize(DecodeTemplate(templ, header, decoded));
    }
}
BENCHMARK(BM_EncodeDecode);

} // namespace

BENCHMARK_MAIN();
