// QFPMatchFinger through the library's export: comparisons per second on one core, as the terminal
// uses it: one live template compared with many stored ones (the live one stays the same over a
// run of calls, every stored one is new to the matcher). Pairs of synthetic minutia sets and
// templates extracted from synthetic prints; genuine (same finger) and impostor comparisons.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

#include "Extractor.h"
#include "MatchKernels.h"
#include "Matcher.h"
#include "MinutiaeSynth.h"
#include "SynthFp.h"
#include "Template.h"
#include "ridgelop.h"

namespace {

using ridgelop::synth::Template;

// One live template and the stored templates it is compared with.
struct Gallery {
    Template live;
    std::vector<Template> stored;
};

constexpr int Fingers = 8;
constexpr int StoredPerLive = 8;

// Live impressions of `Fingers` fingers of `minutiae` minutiae each, compared with further
// impressions of the same finger (genuine) or with first impressions of other fingers.
std::vector<Gallery> MinutiaGalleries(bool genuine, int minutiae) {
    std::mt19937 rng(genuine ? 7U : 8U);
    std::vector<std::vector<ridgelop::synth::SynthMinutia>> fingers;
    for (int f = 0; f < Fingers + StoredPerLive; ++f)
        fingers.push_back(ridgelop::synth::MakeFinger(rng, minutiae));
    auto impression = [&rng](const std::vector<ridgelop::synth::SynthMinutia>& finger) {
        return ridgelop::synth::Encode(
            ridgelop::synth::Impression(finger, ridgelop::synth::TypicalDistortion(rng), rng));
    };
    std::vector<Gallery> galleries;
    for (int f = 0; f < Fingers; ++f) {
        Gallery g{impression(fingers[f]), {}};
        for (int s = 0; s < StoredPerLive; ++s)
            g.stored.push_back(impression(fingers[genuine ? f : f + 1 + s]));
        galleries.push_back(std::move(g));
    }
    return galleries;
}

const std::vector<Gallery>& MinutiaGalleriesCached(bool genuine, int minutiae) {
    static std::map<std::pair<bool, int>, std::vector<Gallery>> cache;
    auto it = cache.find({genuine, minutiae});
    if (it == cache.end())
        it = cache.emplace(std::make_pair(genuine, minutiae), MinutiaGalleries(genuine, minutiae)).first;
    return it->second;
}

Template Extracted(const synthfp::Image& image) {
    ridgelop::ExtractionResult r = ridgelop::ExtractTemplate(image.pixels.data());
    Template t{};
    ridgelop::EncodeTemplate(r, t.data());
    return t;
}

constexpr int PrintFingers = 6;
constexpr int StoredPrints = 4;

// Templates extracted as the reader would from impressions of synthetic prints: per finger a
// plain impression and `StoredPrints` shifted, rotated and noisy ones.
struct PrintSet {
    std::vector<Template> plain;
    std::vector<std::vector<Template>> moved;
};

const PrintSet& Prints() {
    static const PrintSet set = [] {
        PrintSet s;
        for (int k = 0; k < PrintFingers; ++k) {
            synthfp::FingerSpec recipe;
            recipe.seed = 100 + k;
            recipe.pattern = static_cast<synthfp::Pattern>(k % 4);
            const synthfp::Finger finger = synthfp::MakeFinger(recipe);
            s.plain.push_back(Extracted(synthfp::RenderImpression(finger, {})));
            s.moved.emplace_back();
            for (int m = 0; m < StoredPrints; ++m) {
                synthfp::ImpressionSpec moved;
                moved.seed = 3 + m;
                moved.shiftX = 12 - 8 * m;
                moved.shiftY = -9 + 5 * m;
                moved.rotationDegrees = 8 - 5 * m;
                moved.distortion = 2;
                moved.noise = 6;
                s.moved.back().push_back(Extracted(synthfp::RenderImpression(finger, moved)));
            }
        }
        return s;
    }();
    return set;
}

// Genuine: the plain impression against the moved ones of the same finger; impostor: against
// the moved ones of the next fingers.
std::vector<Gallery> PrintGalleries(bool genuine) {
    const PrintSet& s = Prints();
    std::vector<Gallery> galleries;
    for (int k = 0; k < PrintFingers; ++k) {
        Gallery g{s.plain[k], {}};
        for (int m = 0; m < StoredPrints; ++m) {
            g.stored.push_back(genuine ? s.moved[k][m] : s.moved[(k + 1 + m) % PrintFingers][m]);
        }
        galleries.push_back(std::move(g));
    }
    return galleries;
}

// One comparison per iteration, the live template kept over its stored ones.
void Run(benchmark::State& state, const std::vector<Gallery>& galleries) {
    std::size_t g = 0;
    std::size_t s = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QFPMatchFinger(galleries[g].live.data(), galleries[g].stored[s].data(), 2));
        if (++s == galleries[g].stored.size()) {
            s = 0;
            g = (g + 1) % galleries.size();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["comparisons/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GenuineMinutiae(benchmark::State& state) {
    Run(state, MinutiaGalleriesCached(true, static_cast<int>(state.range(0))));
}
void BM_ImpostorMinutiae(benchmark::State& state) {
    Run(state, MinutiaGalleriesCached(false, static_cast<int>(state.range(0))));
}
void BM_GenuinePrints(benchmark::State& state) {
    static const auto galleries = PrintGalleries(true);
    Run(state, galleries);
}
void BM_ImpostorPrints(benchmark::State& state) {
    static const auto galleries = PrintGalleries(false);
    Run(state, galleries);
}

// One punch at the terminal: the live template compared with an employee's six stored ones (three
// fingers, two templates each), through the fast form in each vector width and through the plain
// form. Budget of the fast form: 1 ms a punch on one core. Prints: the live finger's four moved
// impressions and two of the next finger; minutiae: six other fingers of 77 minutiae (the most a
// template holds, the slowest comparisons). Measured figures: README.md beside this file.
enum Form { FastEightLanes, FastFourLanes, Plain };

void UseForm(Form form) {
    ridgelop::UseMatcherForm(form == Plain ? ridgelop::MatcherForm::Plain : ridgelop::MatcherForm::Fast);
    ridgelop::match::UseWideKernels(form != FastFourLanes);
}

void RunPunches(benchmark::State& state, const std::vector<Gallery>& punches) {
    const auto form = static_cast<Form>(state.range(0));
    if (form == FastEightLanes && !ridgelop::match::WideKernels()) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    UseForm(form);
    std::size_t p = 0;
    for (auto _ : state) {
        const Gallery& punch = punches[p];
        for (const Template& stored : punch.stored)
            benchmark::DoNotOptimize(ridgelop::MatchScore(stored.data(), punch.live.data()));
        p = (p + 1) % punches.size();
    }
    UseForm(FastEightLanes);
    state.counters["punches/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

std::vector<Gallery> PrintPunches() {
    const PrintSet& s = Prints();
    std::vector<Gallery> punches;
    for (int k = 0; k < PrintFingers; ++k) {
        Gallery g{s.plain[k], {}};
        for (int m = 0; m < StoredPrints; ++m)
            g.stored.push_back(s.moved[k][m]);
        g.stored.push_back(s.moved[(k + 1) % PrintFingers][0]);
        g.stored.push_back(s.moved[(k + 1) % PrintFingers][1]);
        punches.push_back(std::move(g));
    }
    return punches;
}

std::vector<Gallery> LargestPunches() {
    std::vector<Gallery> punches = MinutiaGalleriesCached(false, 77);
    for (Gallery& g : punches)
        g.stored.resize(6);
    return punches;
}

void BM_PunchPrints(benchmark::State& state) {
    static const auto punches = PrintPunches();
    RunPunches(state, punches);
}
void BM_PunchLargest(benchmark::State& state) {
    static const auto punches = LargestPunches();
    RunPunches(state, punches);
}

} // namespace

BENCHMARK(BM_PunchPrints)
    ->ArgName("form")
    ->Arg(FastEightLanes)
    ->Arg(FastFourLanes)
    ->Arg(Plain)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PunchLargest)
    ->ArgName("form")
    ->Arg(FastEightLanes)
    ->Arg(FastFourLanes)
    ->Arg(Plain)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenuineMinutiae)->ArgName("minutiae")->Arg(40)->Arg(77)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImpostorMinutiae)->ArgName("minutiae")->Arg(40)->Arg(77)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenuinePrints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImpostorPrints)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
