// Whole extraction of one 320 x 288 image.
#include <benchmark/benchmark.h>

#include "Extractor.h"
#include "SynthFp.h"

namespace {

// Only ExtractTemplate on the image's pixel buffer is timed; the image is built before the loop.
// DoNotOptimize on the count keeps the result from being discarded as unused.
void Run(benchmark::State& state, const synthfp::Image& image) {
    for (auto _ : state) {
        const ridgelop::ExtractionResult r = ridgelop::ExtractTemplate(image.pixels.data());
        benchmark::DoNotOptimize(r.count);
    }
}

// Makes a finger from the pattern, seed and ridge period, then renders one impression of it with
// the given noise.
synthfp::Image Print(synthfp::Pattern pattern, std::uint64_t seed, double period, double noise) {
    synthfp::FingerSpec recipe;
    recipe.pattern = pattern;
    recipe.seed = seed;
    recipe.period = period;
    synthfp::ImpressionSpec impression;
    impression.noise = noise;
    return synthfp::RenderImpression(synthfp::MakeFinger(recipe), impression);
}

void BM_LoopPrint(benchmark::State& state) { Run(state, Print(synthfp::Pattern::RightLoop, 1, 9, 4)); }
void BM_WhorlPrint(benchmark::State& state) { Run(state, Print(synthfp::Pattern::Whorl, 2, 9, 4)); }
// Shorter ridge period (6 against 9) and more noise (10 against 4) than the loop and whorl prints.
void BM_DensePrint(benchmark::State& state) { Run(state, Print(synthfp::Pattern::LeftLoop, 3, 6, 10)); }
// A blank white frame, with no ridges to extract.
void BM_WhiteFrame(benchmark::State& state) { Run(state, synthfp::WhiteImage()); }
void BM_FineGrating(benchmark::State& state) {
    synthfp::GratingSpec recipe;
    recipe.ridgeDegrees = 30;
    recipe.period = 5;
    Run(state, synthfp::MakeGrating(recipe));
}
// Starts from a white image so that the size and buffer match the other inputs.
void BM_CheckerFrame(benchmark::State& state) {
    synthfp::Image image = synthfp::WhiteImage();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.pixels[y * image.width + x] = (x / 3 + y / 3) % 2 ? 255 : 0;
    Run(state, image);
}
// A random-noise frame made from seed 1.
void BM_RandomFrame(benchmark::State& state) { Run(state, synthfp::NoiseImage(1)); }

} // namespace

BENCHMARK(BM_LoopPrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhorlPrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DensePrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FineGrating)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckerFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
