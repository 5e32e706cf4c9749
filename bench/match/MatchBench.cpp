// QFPMatchFinger through the library's export: comparisons per second on one core, for pairs
// of synthetic minutia sets and for templates extracted from synthetic prints.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Extractor.h"
#include "MinutiaeSynth.h"
#include "SynthFp.h"
#include "Template.h"
#include "ridgelop.h"

namespace {

using ridgelop::synth::Template;

struct Pair {
    Template first, second;
};

// `count` pairs of minutia sets with `minutiae` each: impressions of one finger, or of two.
std::vector<Pair> MinutiaPairs(bool genuine, int minutiae, int count) {
    std::mt19937 rng(genuine ? 7 : 8);
    std::vector<Pair> pairs;
    for (int k = 0; k < count; ++k) {
        const auto finger = ridgelop::synth::MakeFinger(rng, minutiae);
        const auto other = genuine ? finger : ridgelop::synth::MakeFinger(rng, minutiae);
        const auto a = ridgelop::synth::Impression(finger, ridgelop::synth::TypicalDistortion(rng), rng);
        const auto b = ridgelop::synth::Impression(other, ridgelop::synth::TypicalDistortion(rng), rng);
        pairs.push_back({ridgelop::synth::Encode(a), ridgelop::synth::Encode(b)});
    }
    return pairs;
}

Template Extracted(const synthfp::Image& image) {
    ridgelop::ExtractionResult r = ridgelop::ExtractTemplate(image.pixels.data());
    Template t{};
    ridgelop::EncodeTemplate(r, t.data());
    return t;
}

// Impressions of synthetic prints, extracted as the reader would: pairs of one finger or two.
std::vector<Pair> PrintPairs(bool genuine, int count) {
    std::vector<Pair> pairs;
    for (int k = 0; k < count; ++k) {
        synthfp::FingerSpec recipe;
        recipe.seed = 100 + k;
        recipe.pattern = static_cast<synthfp::Pattern>(k % 4);
        const synthfp::Finger finger = synthfp::MakeFinger(recipe);
        synthfp::ImpressionSpec moved;
        moved.seed = 3;
        moved.shiftX = 12;
        moved.shiftY = -9;
        moved.rotationDegrees = 8;
        moved.distortion = 2;
        moved.noise = 6;
        const Template first = Extracted(synthfp::RenderImpression(finger, {}));
        if (genuine) {
            pairs.push_back({first, Extracted(synthfp::RenderImpression(finger, moved))});
        } else {
            recipe.seed = 500 + k;
            pairs.push_back({first, Extracted(synthfp::RenderImpression(synthfp::MakeFinger(recipe), moved))});
        }
    }
    return pairs;
}

void Run(benchmark::State& state, const std::vector<Pair>& pairs) {
    std::size_t k = 0;
    for (auto _ : state) {
        const Pair& p = pairs[k];
        benchmark::DoNotOptimize(QFPMatchFinger(p.first.data(), p.second.data(), 2));
        k = (k + 1) % pairs.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_GenuineMinutiae(benchmark::State& state) {
    static const auto pairs = MinutiaPairs(true, static_cast<int>(state.range(0)), 64);
    Run(state, pairs);
}
void BM_ImpostorMinutiae(benchmark::State& state) {
    static const auto pairs = MinutiaPairs(false, static_cast<int>(state.range(0)), 64);
    Run(state, pairs);
}
void BM_GenuinePrints(benchmark::State& state) {
    static const auto pairs = PrintPairs(true, 8);
    Run(state, pairs);
}
void BM_ImpostorPrints(benchmark::State& state) {
    static const auto pairs = PrintPairs(false, 8);
    Run(state, pairs);
}

} // namespace

BENCHMARK(BM_GenuineMinutiae)->Arg(40)->Arg(77)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImpostorMinutiae)->Arg(40)->Arg(77)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenuinePrints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImpostorPrints)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
