// synthfp: writes synthetic fingerprint images (PGM, 288 x 320) and prints their ground truth.
//
//   synthfp white -o FILE
//   synthfp noise [--seed N] -o FILE
//   synthfp grating [--angle DEG] [--period PX] [--phase RAD] [--ending X,Y]... [--bifurcation X,Y]... -o FILE
//   synthfp finger [--seed N] [--pattern arch|left-loop|right-loop|whorl] [--period PX]
//                  [--plant ending|bifurcation,X,Y]... [--shift DX,DY] [--rotate DEG] [--distort PX]
//                  [--noise SD] [--crop X0,Y0,X1,Y1] [--impression-seed N] -o FILE
//
// To feed the reader simulator, write to $ZEFPUSBI_SIM_DIR/current.pgm.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SynthFp.h"

using namespace synthfp;

namespace {

// Prints the message to stderr and exits with status 2; every usage and input error in the tool
// ends here, so callers never get a bad value back.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "synthfp: %s\n", message.c_str());
    std::exit(2);
}

// Splits comma-separated text into exactly `count` doubles. For example, "12.5,40" with count 2
// gives {12.5, 40}, while "12.5," fails because its second piece is empty.
std::vector<double> Numbers(const std::string& text, std::size_t count, const std::string& option) {
    std::vector<double> values;
    std::size_t start = 0;
    // Using `<=` lets an empty piece after a trailing comma be read and rejected rather than
    // silently dropped.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        const double v = std::strtod(part.c_str(), &end);
        // strtod must consume the whole piece, so "3px" is rejected; the emptiness check also
        // catches ",," and an empty argument.
        if (part.empty() || *end != '\0') Fail("bad number in " + option + ": " + text);
        values.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (values.size() != count) Fail(option + " needs " + std::to_string(count) + " numbers");
    return values;
}

// Writes one line per minutia, then per core, then per delta, each with one decimal place; an
// empty truth prints nothing.
void PrintTruth(const GroundTruth& truth) {
    for (const TrueMinutia& m : truth.minutiae)
        std::printf("minutia %s %.1f %.1f %.1f\n", m.kind == MinutiaKind::Ending ? "ending" : "bifurcation", m.at.x,
                    m.at.y, m.directionDegrees);
    for (const Point& c : truth.cores) std::printf("core %.1f %.1f\n", c.x, c.y);
    for (const Point& d : truth.deltas) std::printf("delta %.1f %.1f\n", d.x, d.y);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) Fail("usage: synthfp white|noise|grating|finger [options] -o FILE");
    const std::string command = argv[1];
    std::string output;
    GratingSpec grating;
    FingerSpec finger;
    ImpressionSpec impression;
    std::uint64_t seed = 1;
    // All options are parsed in one pass whatever the command, so options that don't apply to the
    // chosen command are accepted and have no effect.
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        // Takes the next argument as this option's value and advances i, so the loop does not read
        // that value again as an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(option + " needs a value");
            return argv[++i];
        };
        if (option == "-o") {
            output = value();
        } else if (option == "--seed") {
            seed = std::strtoull(value().c_str(), nullptr, 10);
        } else if (option == "--impression-seed") {
            impression.seed = std::strtoull(value().c_str(), nullptr, 10);
        } else if (option == "--angle") {
            grating.ridgeDegrees = Numbers(value(), 1, option)[0];
        } else if (option == "--period") {
            // One --period sets both the grating and the finger period, and the 3 to 40 range
            // check applies to both commands.
            grating.period = finger.period = Numbers(value(), 1, option)[0];
            if (grating.period < 3 || grating.period > 40) Fail("--period must be 3 to 40");
        } else if (option == "--phase") {
            grating.phase = Numbers(value(), 1, option)[0];
        } else if (option == "--ending" || option == "--bifurcation") {
            const auto v = Numbers(value(), 2, option);
            (option == "--ending" ? grating.endings : grating.bifurcations).push_back({v[0], v[1]});
        } else if (option == "--pattern") {
            const std::string p = value();
            if (p == "arch") finger.pattern = Pattern::Arch;
            else if (p == "left-loop") finger.pattern = Pattern::LeftLoop;
            else if (p == "right-loop") finger.pattern = Pattern::RightLoop;
            else if (p == "whorl") finger.pattern = Pattern::Whorl;
            else Fail("unknown pattern " + p);
        } else if (option == "--plant") {
            // The kind is the text before the first comma, and the rest must be exactly two
            // numbers. For example, "bifurcation,100,140" plants a bifurcation at (100, 140).
            // Planted minutiae always follow the model's ridge direction, because reverse is
            // false.
            const std::string v = value();
            const std::size_t comma = v.find(',');
            if (comma == std::string::npos) Fail("--plant needs KIND,X,Y");
            const std::string kind = v.substr(0, comma);
            if (kind != "ending" && kind != "bifurcation") Fail("unknown minutia kind " + kind);
            const auto xy = Numbers(v.substr(comma + 1), 2, option);
            finger.planted.push_back(
                {{xy[0], xy[1]}, kind == "ending" ? MinutiaKind::Ending : MinutiaKind::Bifurcation, false});
        } else if (option == "--shift") {
            const auto v = Numbers(value(), 2, option);
            impression.shiftX = v[0];
            impression.shiftY = v[1];
        } else if (option == "--rotate") {
            impression.rotationDegrees = Numbers(value(), 1, option)[0];
        } else if (option == "--distort") {
            impression.distortion = Numbers(value(), 1, option)[0];
        } else if (option == "--noise") {
            impression.noise = Numbers(value(), 1, option)[0];
        } else if (option == "--crop") {
            const auto v = Numbers(value(), 4, option);
            // The crop bounds are truncated towards zero, so 10.9 becomes 10.
            impression.cropX0 = static_cast<int>(v[0]);
            impression.cropY0 = static_cast<int>(v[1]);
            impression.cropX1 = static_cast<int>(v[2]);
            impression.cropY1 = static_cast<int>(v[3]);
        } else {
            Fail("unknown option " + option);
        }
    }
    // Checked after all options so that -o may appear anywhere; the command name itself is only
    // checked below.
    if (output.empty()) Fail("no output file (-o FILE)");

    Image image;
    if (command == "white") {
        image = WhiteImage();
    } else if (command == "noise") {
        image = NoiseImage(seed);
    } else if (command == "grating") {
        GroundTruth truth;
        image = MakeGrating(grating, &truth);
        PrintTruth(truth);
    } else if (command == "finger") {
        // The shared --seed grows the finger, while the impression keeps its own
        // --impression-seed, so one finger can yield different impressions.
        finger.seed = seed;
        const Finger f = MakeFinger(finger);
        image = RenderImpression(f, impression);
        // Truth is reported in the impression's coordinates, after rotation and shift, with points
        // outside the crop window dropped.
        PrintTruth(ImpressionTruth(f, impression));
    } else {
        Fail("unknown command " + command);
    }
    // If the write fails, the truth has already been printed to stdout, and the exit status is 2.
    if (!WritePgm(output, image)) Fail("cannot write " + output);
    return 0;
}
