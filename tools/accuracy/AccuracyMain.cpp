// ridgelop_accuracy: verification accuracy of libridgelop.so on synthetic fingers.
//
//   ridgelop_accuracy [--fingers N] [--impressions M] [--seed S] [--jitter PIXELS]
//
// Each finger gets M impressions (shifted, rotated, distorted, noisy, partly cropped); every
// impression is put on the simulated sensor (libZEFPUSBi.so through ZEFPUSBI_SIM_DIR, a
// temporary folder) and captured with QFPGetFinger. Genuine pairs: all pairs of impressions of a
// finger; impostor pairs: the first impressions of every two fingers, counted apart for fingers
// of the same synthetic pattern class (arch, left loop, right loop, whorl; nearly all false
// matches come from these) and of different classes. For each level the false non-match rate (genuine pairs
// refused) and the false match rates (impostor pairs accepted) are printed with their counts
// and, for a rate of zero, the 95 % upper bound 3 / pairs; then the spread of the scores.
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "SynthFp.h"
#include "ridgelop.h"

namespace {

using Clock = std::chrono::steady_clock;
using Template = std::vector<std::uint8_t>;

constexpr int TemplateBytes = 256;
constexpr int MinutiaCountByte = 15; // stored in clear
constexpr int Levels = 5;
constexpr int Thresholds[Levels] = {4500, 4000, 3000, 2000, 1500};

struct Options {
    int fingers = 50;
    int impressions = 8;
    std::uint64_t seed = 1;
    int jitter = 20; // pixels by which each finger's cores and deltas move
};

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: ridgelop_accuracy [--fingers N] [--impressions M] [--seed S] [--jitter PIXELS]\n");
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int k = 1; k < argc; ++k) {
        if (k + 1 >= argc)
            Usage();
        const std::string name = argv[k];
        const long value = std::strtol(argv[++k], nullptr, 10);
        if (name == "--fingers" && value >= 2) {
            o.fingers = static_cast<int>(value);
        } else if (name == "--impressions" && value >= 2) {
            o.impressions = static_cast<int>(value);
        } else if (name == "--seed" && value >= 0) {
            o.seed = static_cast<std::uint64_t>(value);
        } else if (name == "--jitter" && value >= 0) {
            o.jitter = static_cast<int>(value);
        } else {
            Usage();
        }
    }
    return o;
}

// The pattern class of finger f: the classes take turns.
synthfp::Pattern PatternOf(int f) {
    return static_cast<synthfp::Pattern>(f % 4);
}

synthfp::ImpressionSpec RandomImpression(std::mt19937_64& rng, bool first) {
    std::uniform_real_distribution<double> shift(-20, 20), turn(-15, 15), distort(0, 3), noise(3, 10);
    std::uniform_int_distribution<int> crop(0, 40);
    synthfp::ImpressionSpec s;
    s.seed = rng();
    s.noise = noise(rng);
    if (first)
        return s; // the enrolled impression: centred and whole
    s.shiftX = shift(rng);
    s.shiftY = shift(rng);
    s.rotationDegrees = turn(rng);
    s.distortion = distort(rng);
    s.cropX0 = crop(rng);
    s.cropY0 = crop(rng);
    s.cropX1 = synthfp::ImageWidth - crop(rng);
    s.cropY1 = synthfp::ImageHeight - crop(rng);
    return s;
}

struct Tally {
    long pairs = 0;
    long errors[Levels] = {};
    std::vector<int> scores;
};

// The score at quantile q (0 to 1) of sorted scores.
int Quantile(const std::vector<int>& sorted, double q) {
    if (sorted.empty())
        return 0;
    const auto at = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[at];
}

void PrintRate(const char* name, long errors, long pairs) {
    const double rate = 100.0 * static_cast<double>(errors) / static_cast<double>(pairs);
    if (errors == 0) {
        std::printf("  %s %7.3f %% (%ld / %ld, <= %.3f %% at 95 %%)", name, rate, errors, pairs,
                    300.0 / static_cast<double>(pairs));
    } else {
        std::printf("  %s %7.3f %% (%ld / %ld)", name, rate, errors, pairs);
    }
}

} // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    char pattern[] = "/tmp/ridgelop-accuracy-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("ZEFPUSBI_SIM_DIR", folder, 1);
    const std::string frame = std::string(folder) + "/current.pgm";
    const std::int32_t handle = QFPInitDevice(0);
    if (handle <= 0) {
        std::fprintf(stderr, "ridgelop_accuracy: no simulated reader (%d)\n", handle);
        return 1;
    }

    std::mt19937_64 rng(options.seed);
    std::uniform_real_distribution<double> period(7.5, 10.5);
    std::vector<std::vector<Template>> enrolled(options.fingers);
    long noFinger = 0;
    long minutiae = 0;
    int fewestMinutiae = TemplateBytes;
    double captureSeconds = 0;
    for (int f = 0; f < options.fingers; ++f) {
        synthfp::FingerSpec recipe;
        recipe.seed = rng();
        recipe.pattern = PatternOf(f);
        recipe.period = period(rng);
        recipe.singularJitter = options.jitter;
        const synthfp::Finger finger = synthfp::MakeFinger(recipe);
        for (int i = 0; i < options.impressions; ++i) {
            synthfp::WritePgm(frame, synthfp::RenderImpression(finger, RandomImpression(rng, i == 0)));
            Template templ(TemplateBytes + 1, 0);
            const auto start = Clock::now();
            const std::int32_t found = QFPGetFinger(handle, nullptr, templ.data(), 1);
            captureSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            if (found < 0) {
                std::fprintf(stderr, "ridgelop_accuracy: capture failed (%d)\n", found);
                return 1;
            }
            noFinger += found == 0;
            minutiae += templ[MinutiaCountByte];
            fewestMinutiae = std::min<int>(fewestMinutiae, templ[MinutiaCountByte]);
            enrolled[f].push_back(templ);
        }
    }
    QFPCloseDevice(handle);
    std::filesystem::remove_all(folder);

    Tally genuine, sameClass, crossClass;
    long comparisons = 0;
    const auto matchStart = Clock::now();
    auto compare = [&](const Template& a, const Template& b, Tally& tally, bool same) {
        ++tally.pairs;
        for (int level = 0; level < Levels; ++level) {
            const bool accepted = QFPMatchFinger(a.data(), b.data(), level) == 1;
            if (level == 0)
                tally.scores.push_back(errno);
            ++comparisons;
            if (accepted != same)
                ++tally.errors[level];
        }
    };
    for (int f = 0; f < options.fingers; ++f) {
        for (int i = 0; i < options.impressions; ++i) {
            for (int j = i + 1; j < options.impressions; ++j)
                compare(enrolled[f][i], enrolled[f][j], genuine, true);
        }
        for (int g = f + 1; g < options.fingers; ++g)
            compare(enrolled[f][0], enrolled[g][0], PatternOf(f) == PatternOf(g) ? sameClass : crossClass,
                    false);
    }
    const double matchSeconds = std::chrono::duration<double>(Clock::now() - matchStart).count();

    const long captures = static_cast<long>(options.fingers) * options.impressions;
    std::printf("%d synthetic fingers x %d impressions (seed %llu, singular points moved up to %d px): "
                "%ld genuine pairs, %ld impostor pairs of the same pattern class, %ld of different classes\n",
                options.fingers, options.impressions, static_cast<unsigned long long>(options.seed),
                options.jitter, genuine.pairs, sameClass.pairs, crossClass.pairs);
    std::printf(
        "captures without a finger found: %ld of %ld; minutiae per template: %.1f on average, %d fewest\n",
        noFinger, captures, static_cast<double>(minutiae) / static_cast<double>(captures), fewestMinutiae);
    for (int level = 0; level < Levels; ++level) {
        std::printf("level %d (score > %d):", level, Thresholds[level]);
        PrintRate("FNMR", genuine.errors[level], genuine.pairs);
        PrintRate("FMR same class", sameClass.errors[level], sameClass.pairs);
        PrintRate("FMR other class", crossClass.errors[level], crossClass.pairs);
        std::printf("\n");
    }
    for (Tally* t : {&genuine, &sameClass, &crossClass})
        std::sort(t->scores.begin(), t->scores.end());
    std::printf("genuine scores: min %d, 1 %% %d, median %d\n", Quantile(genuine.scores, 0),
                Quantile(genuine.scores, 0.01), Quantile(genuine.scores, 0.5));
    for (const auto& [name, t] :
         {std::pair{"same class", &sameClass}, std::pair{"other class", &crossClass}}) {
        std::printf("impostor scores, %s: median %d, 99 %% %d, max %d\n", name, Quantile(t->scores, 0.5),
                    Quantile(t->scores, 0.99), Quantile(t->scores, 1));
    }
    std::printf("capture and extraction: %.1f ms per impression; matching: %.3f ms per comparison (%.0f per "
                "second)\n",
                1000.0 * captureSeconds / static_cast<double>(captures),
                1000.0 * matchSeconds / static_cast<double>(comparisons),
                static_cast<double>(comparisons) / matchSeconds);
    return 0;
}
