/*
 * Generates synthetic minutia sets for matcher tests. MakeFinger scatters spaced minutiae inside
 * an elliptical print area, with directions taken from a one-core loop flow. Impression sends such
 * a finger through a rotation and shift about the image centre, adds position and angle jitter,
 * drops some minutiae and adds spurious ones. TypicalDistortion draws the usual settings for
 * Impression. Encode quantises the result into a stored template. Angles stay in 128ths of a turn
 * throughout, so the output of MakeFinger passes through Impression and then Encode unchanged in
 * kind. All randomness comes from the caller's generator, so a fixed seed repeats the same sets.
 */
#include "MinutiaeSynth.h"

#include <algorithm>
#include <cmath>

#include "Template.h"

namespace ridgelop::synth {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Ridge flow of a loop with its core near the centre: the direction (0 to 2 pi) of a ridge at
// (x, y), before the ending/bifurcation chooses one of its two senses.
double FlowAngle(double x, double y, double coreX, double coreY) {
    // Half the polar angle around the core makes the direction turn half a turn over one circuit,
    // which gives the loop shape. After the quarter turn the result lies in (0, pi]. The random
    // sense in MakeFinger supplies the other half turn.
    const double theta = 0.5 * std::atan2(y - coreY, x - coreX);
    return theta + Pi / 2.0;
}

// The ellipse is centred at (144, 160) with half-axes of 118 columns and 140 rows. For example,
// (262, 160) gives ex = 1 and lies just on the boundary, which counts as inside.
bool InPrintArea(double x, double y) {
    const double ex = (x - 144.0) / 118.0;
    const double ey = (y - 160.0) / 140.0;
    return ex * ex + ey * ey <= 1.0;
}

// Wraps into [0, 128). Because fmod keeps the sign, -10 stays -10 after fmod and then becomes 118.
double NormaliseAngle(double a) {
    a = std::fmod(a, 128.0);
    return a < 0 ? a + 128.0 : a;
}

} // namespace

// Draws uniform candidates and keeps one only when it lies inside the print area and at least
// spacing away from every minutia already kept. The cap of 20000 tries means a crowded request
// returns fewer than count minutiae instead of looping for ever.
std::vector<SynthMinutia> MakeFinger(std::mt19937& rng, int count, double spacing) {
    std::uniform_real_distribution<double> ux(0.0, 287.0);
    std::uniform_real_distribution<double> uy(0.0, 319.0);
    std::uniform_real_distribution<double> core(-20.0, 20.0);
    std::bernoulli_distribution sense(0.5);
    const double coreX = 144.0 + core(rng);
    const double coreY = 150.0 + core(rng);
    std::vector<SynthMinutia> out;
    for (int tries = 0; tries < 20000 && static_cast<int>(out.size()) < count; ++tries) {
        const double x = ux(rng);
        const double y = uy(rng);
        if (!InPrintArea(x, y)) continue;
        bool free = true;
        for (const auto& m : out) {
            if (std::hypot(m.column - x, m.row - y) < spacing) {
                free = false;
                break;
            }
        }
        if (!free) continue;
        // Converts radians to 128ths of a turn, so pi becomes 64. The coin adds half a turn, so
        // both ridge senses occur.
        double a = FlowAngle(x, y, coreX, coreY) * 64.0 / Pi;
        if (sense(rng)) a += 64.0;
        out.push_back({x, y, NormaliseAngle(a)});
    }
    return out;
}

std::vector<SynthMinutia> Impression(const std::vector<SynthMinutia>& finger, const Distortion& d,
                                     std::mt19937& rng) {
    std::uniform_real_distribution<double> jitter(-d.jitter, d.jitter);
    std::uniform_real_distribution<double> angleJitter(-d.angleJitter, d.angleJitter);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The rotation turns positions about (144, 160), and the same turn in 128ths is added to each
    // angle. For example, 15 degrees adds 15 * 128 / 360 = 5.33.
    const double r = d.rotation * Pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    std::vector<SynthMinutia> out;
    for (const auto& m : finger) {
        // Each minutia is lost independently with probability dropRate.
        if (unit(rng) < d.dropRate) continue;
        const double x0 = m.column - 144.0;
        const double y0 = m.row - 160.0;
        const double x = 144.0 + c * x0 - s * y0 + d.shiftX + jitter(rng);
        const double y = 160.0 + s * x0 + c * y0 + d.shiftY + jitter(rng);
        // Survivors must stay 8 pixels from every border.
        if (x < 8 || x > 279 || y < 8 || y > 311) continue;
        out.push_back({x, y, NormaliseAngle(m.angle + d.rotation * 128.0 / 360.0 + angleJitter(rng))});
    }
    // Spurious minutiae are kept 16 pixels from the border, inside the survival margin above, and
    // get any angle.
    std::uniform_real_distribution<double> ux(16.0, 271.0);
    std::uniform_real_distribution<double> uy(16.0, 303.0);
    std::uniform_real_distribution<double> ua(0.0, 128.0);
    for (int k = 0; k < d.spurious; ++k) out.push_back({ux(rng), uy(rng), ua(rng)});
    return out;
}

Distortion TypicalDistortion(std::mt19937& rng) {
    std::uniform_real_distribution<double> rot(-15.0, 15.0);
    std::uniform_real_distribution<double> shift(-25.0, 25.0);
    Distortion d;
    d.rotation = rot(rng);
    d.shiftX = shift(rng);
    d.shiftY = shift(rng);
    d.jitter = 2.0;
    d.angleJitter = 2.0;
    d.dropRate = 0.10;
    d.spurious = 3;
    return d;
}

Template Encode(const std::vector<SynthMinutia>& minutiae) {
    std::vector<Minutia> list;
    for (const auto& m : minutiae) {
        Minutia e;
        // Positions are rounded to even pixels and made relative to the centre. For example,
        // column 101.3 rounds to 51 * 2 = 102, which becomes 102 - 144 = -42.
        e.x = static_cast<std::int32_t>(std::lround(m.column / 2.0)) * 2 - 144;
        e.y = static_cast<std::int32_t>(std::lround(m.row / 2.0)) * 2 - 160;
        e.angle = static_cast<std::uint8_t>(static_cast<int>(std::lround(m.angle)) & 127);
        list.push_back(e);
    }
    // Sorting by squared distance from the centre means the truncation keeps the minutiae nearest
    // the centre. The second stable sort then sets non-increasing x, and equal x values stay
    // nearest first.
    std::stable_sort(list.begin(), list.end(), [](const Minutia& a, const Minutia& b) {
        return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
    });
    if (list.size() > static_cast<std::size_t>(MaxStoredMinutiae)) list.resize(MaxStoredMinutiae);
    std::stable_sort(list.begin(), list.end(), [](const Minutia& a, const Minutia& b) { return a.x > b.x; });
    Template t{};
    SingularPoints none;
    // No cores or deltas are encoded; a default SingularPoints goes with every synthetic template.
    EncodeTemplate(static_cast<std::int32_t>(list.size()), t.data(), list.data(), none);
    return t;
}

} // namespace ridgelop::synth
