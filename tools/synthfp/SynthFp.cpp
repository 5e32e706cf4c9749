/*
 * Generates synthetic fingerprint images and their ground truth. MakeGrating draws a straight
 * ridge grating in which planted minutiae are phase dislocations. MakeFinger builds a finger once
 * on a canvas larger than the image: an outline mask, a ridge-orientation model from cores and
 * deltas, and a ridge field grown from random impulses by repeated oriented Gabor filtering, with
 * planted minutiae pinned after each pass. RenderImpression samples that field through the inverse
 * of a shift, rotation and elastic distortion, then crops and adds noise. MapToImpression and
 * ImpressionTruth apply the same mapping forwards to the ground truth, and WritePgm and ReadPgm
 * store images as binary PGM.
 */
#include "SynthFp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>

namespace synthfp {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double CentreX = ImageWidth / 2.0;  // 144
constexpr double CentreY = ImageHeight / 2.0; // 160

// splitmix64: small, fast and the same on every platform.
struct Random {
    std::uint64_t state;
    // The seed is scrambled first, so nearby seeds do not start from neighbouring states.
    explicit Random(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits, scaled by 2^-53, give a double in [0, 1) in which every value is exactly
    // representable.
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); } // [0, 1)
    // Six uniforms have mean 3 and variance 6/12 = 0.5. Subtracting 3 and scaling by sqrt(2)
    // therefore gives mean 0 and variance 1, bounded by about ±4.24.
    double Gaussian() { // sum of uniforms: close enough, and fully deterministic
        double s = 0;
        for (int i = 0; i < 6; ++i) s += Uniform();
        return (s - 3.0) * std::sqrt(2.0);
    }
};

// Rounds to the nearest integer and clamps, so noise or levels beyond the grey range saturate at 0
// or 255.
std::uint8_t ToGrey(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// For example, 3 pi/2 becomes -pi/2, and -pi becomes pi.
double Wrap(double a) { // to (-pi, pi]
    a = std::fmod(a, 2 * Pi);
    if (a <= -Pi) a += 2 * Pi;
    if (a > Pi) a -= 2 * Pi;
    return a;
}

// Phase dislocation at p in a flow of ridge direction alpha: the extra ridge (ending) or the fork
// (bifurcation) lies on the side of `towards` (+1 along alpha, -1 against it).
struct Dislocation {
    Point at;
    double alpha;
    int towards;
    MinutiaKind kind;
    // Gives the angle of the point as seen from the dislocation, in the frame aligned with alpha.
    // Added to the grating phase, it contributes one extra 2 pi around the point, which creates
    // the extra ridge. The sign of towards picks the side it lies on.
    double Spiral(double x, double y) const {
        const double dx = x - at.x, dy = y - at.y;
        const double u = dx * std::cos(alpha) + dy * std::sin(alpha);
        const double v = -dx * std::sin(alpha) + dy * std::cos(alpha);
        return -towards * std::atan2(u, v);
    }
    // Phase wanted at the point itself (ridge centre = phase 0).
    double Offset() const { return kind == MinutiaKind::Ending ? Pi / 2 : -Pi / 2; }
    // Returns degrees in [0, 360): alpha when towards is +1, and alpha plus half a turn otherwise.
    double Direction() const {
        double d = (alpha + (towards > 0 ? 0 : Pi)) * 180 / Pi;
        d = std::fmod(d, 360.0);
        return d < 0 ? d + 360 : d;
    }
};

} // namespace

Image WhiteImage() {
    Image image;
    image.pixels.assign(static_cast<std::size_t>(ImageWidth) * ImageHeight, 255);
    return image;
}

// Takes the top byte of each draw, so any grey level from 0 to 255 can occur.
Image NoiseImage(std::uint64_t seed) {
    Random random(seed);
    Image image = WhiteImage();
    for (auto& p : image.pixels) p = static_cast<std::uint8_t>(random.Next() >> 56);
    return image;
}

// The frame goes to path.tmp and is renamed over path only after a complete write. If the open or
// the write fails, the function returns false and path is left as it was.
bool WritePgm(const std::string& path, const Image& image) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << "P5\n" << image.width << ' ' << image.height << "\n255\n";
        out.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
        if (!out) return false;
    }
    // Replace in one step: a reader never sees half a frame.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::optional<Image> ReadPgm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Reads one header token. It skips whitespace and any # comment up to the end of its line,
    // then collects non-space characters. The one whitespace byte after the last header value is
    // consumed too, so the pixel data starts right after it.
    auto token = [&]() -> std::string {
        std::string t;
        char c;
        while (in.get(c)) {
            if (c == '#') {
                std::string skip;
                std::getline(in, skip);
            } else if (!std::isspace(static_cast<unsigned char>(c))) {
                t += c;
                break;
            }
        }
        while (in.get(c) && !std::isspace(static_cast<unsigned char>(c))) t += c;
        return t;
    };
    // Only binary greyscale with a maximum of 255 is accepted. A non-number makes stoi throw, and
    // that throw is turned into nullopt.
    if (token() != "P5") return std::nullopt;
    Image image;
    try {
        image.width = std::stoi(token());
        image.height = std::stoi(token());
        if (std::stoi(token()) != 255) return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    // Each side is limited to 4096 before the buffer is sized, and a short pixel block also gives
    // nullopt.
    if (image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096) return std::nullopt;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    if (in.gcount() != static_cast<std::streamsize>(image.pixels.size())) return std::nullopt;
    return image;
}

Image MakeGrating(const GratingSpec& recipe, GroundTruth* truth) {
    // The phase grows along the normal (nx, ny) to the ridge direction by 2 pi per period,
    // measured from the image centre.
    const double alpha = recipe.ridgeDegrees * Pi / 180;
    const double k = 2 * Pi / recipe.period;
    const double nx = -std::sin(alpha), ny = std::cos(alpha);
    std::vector<Dislocation> dislocations;
    // All dislocations follow the grating direction with towards set to +1; only their kind
    // differs.
    for (const Point& p : recipe.endings) dislocations.push_back({p, alpha, +1, MinutiaKind::Ending});
    for (const Point& p : recipe.bifurcations) dislocations.push_back({p, alpha, +1, MinutiaKind::Bifurcation});
    // skip leaves one dislocation out, so the phase at a dislocation's own point comes from the
    // grating and the other dislocations only.
    auto phaseAt = [&](double x, double y, int skip) {
        double phi = k * (nx * (x - CentreX) + ny * (y - CentreY)) + recipe.phase;
        for (int i = 0; i < static_cast<int>(dislocations.size()); ++i)
            if (i != skip) phi += dislocations[i].Spiral(x, y);
        return phi;
    };
    // Move each dislocation across the ridges until the phase at its point gives the wanted kind.
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < static_cast<int>(dislocations.size()); ++i) {
            Dislocation& d = dislocations[i];
            // This is the wrapped difference between the wanted phase and the present one. Moving
            // the point by error / k along the normal changes the grating phase there by exactly
            // that amount; for example, a period of 10 and an error of pi/2 move it 2.5 pixels.
            // Moving one point alters what the others see, hence four rounds.
            const double error = Wrap(d.Offset() - phaseAt(d.at.x, d.at.y, i));
            d.at.x += error / k * nx;
            d.at.y += error / k * ny;
        }
    Image image = WhiteImage();
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x) {
            // The cosine maps ridge centres (f = 1) to ridgeLevel and valley centres (f = -1) to
            // valleyLevel.
            const double f = std::cos(phaseAt(x, y, -1)); // +1 on ridge centres
            image.pixels[static_cast<std::size_t>(y) * ImageWidth + x] =
                ToGrey(recipe.valleyLevel + (recipe.ridgeLevel - recipe.valleyLevel) * (f + 1) / 2);
        }
    // The ground truth records the moved positions, not the requested ones.
    if (truth) {
        *truth = {};
        for (const Dislocation& d : dislocations) truth->minutiae.push_back({d.at, d.Direction(), d.kind});
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// Fingers

namespace {

// The ridge-orientation model. An arch uses a sideways swing that fades above and below row 150.
// Otherwise each core adds, and each delta subtracts, half the polar angle around it.
struct Model {
    std::vector<Point> cores, deltas;
    bool arch = false;
    double Angle(double x, double y) const { // ridge direction, radians
        // For example, at the centre column tanh(0) = 0 gives flat ridges, and far to either side
        // at row 150 the angle nears ±0.75 radians.
        if (arch) return 0.75 * std::tanh((x - CentreX) / 55) * std::exp(-std::pow((y - 150) / 120, 2));
        double a = 0;
        for (const Point& c : cores) a += 0.5 * std::atan2(y - c.y, x - c.x);
        for (const Point& d : deltas) a -= 0.5 * std::atan2(y - d.y, x - d.x);
        return a;
    }
};

// Each pattern class gives default core and delta positions in image coordinates. Explicit cores
// or deltas in the recipe replace them and switch off the arch model. Every singular point is then
// moved uniformly by up to singularJitter pixels in x and in y.
Model ModelOf(const FingerSpec& recipe) {
    Model m;
    switch (recipe.pattern) {
    case Pattern::Arch: m.arch = true; break;
    case Pattern::RightLoop:
        m.cores = {{150, 135}};
        m.deltas = {{75, 245}};
        break;
    case Pattern::LeftLoop:
        m.cores = {{140, 135}};
        m.deltas = {{215, 245}};
        break;
    case Pattern::Whorl:
        m.cores = {{135, 145}, {160, 165}};
        m.deltas = {{55, 250}, {235, 250}};
        break;
    }
    if (recipe.cores) m.cores = *recipe.cores;
    if (recipe.deltas) m.deltas = *recipe.deltas;
    if (recipe.cores || recipe.deltas) m.arch = false;
    if (recipe.singularJitter > 0) {
        // Uses a generator of its own, derived from the seed, so the jitter leaves the draws of
        // Random in MakeFinger unchanged.
        std::mt19937_64 rng(recipe.seed ^ 0x5eedf00dULL);
        std::uniform_real_distribution<double> move(-recipe.singularJitter, recipe.singularJitter);
        for (std::vector<Point>* points : {&m.cores, &m.deltas}) {
            for (Point& p : *points) {
                p.x += move(rng);
                p.y += move(rng);
            }
        }
    }
    return m;
}

constexpr int KernelRadius = 7;
constexpr int KernelSize = 2 * KernelRadius + 1;
constexpr int Orientations = 64;

} // namespace

// Folded into [0, 180), because a ridge orientation has no sense.
double Finger::ModelRidgeDegrees(Point p) const {
    double d = ModelOf(recipe).Angle(p.x, p.y) * 180 / Pi;
    d = std::fmod(d, 180.0);
    return d < 0 ? d + 180 : d;
}

Finger MakeFinger(const FingerSpec& recipe) {
    constexpr int W = Finger::CanvasWidth, H = Finger::CanvasHeight;
    // The canvas is centred on the image, and these offsets convert image coordinates into canvas
    // coordinates. The extra margin leaves room for shifted and rotated impressions.
    const double offsetX = (W - ImageWidth) / 2.0, offsetY = (H - ImageHeight) / 2.0; // canvas - image
    Finger finger;
    finger.recipe = recipe;
    const Model model = ModelOf(recipe);
    Random random(recipe.seed);

    // Outline: an ellipse around the image centre, slightly moved by the seed, with a soft edge.
    const double cx = W / 2.0 + (random.Uniform() - 0.5) * 10, cy = H / 2.0 + (random.Uniform() - 0.5) * 10;
    const double rx = recipe.ellipseWidth / 2, ry = recipe.ellipseHeight / 2;
    finger.mask.assign(static_cast<std::size_t>(W) * H, 0.f);
    std::vector<int> orientation(static_cast<std::size_t>(W) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // e is 1 on the ellipse. The mask rises linearly from 0 there to 1 about 10 pixels
            // inside along the x half-axis; for example, 5 pixels inside on that axis gives e = 1
            // - 5/rx and a mask of 0.5.
            const double e = std::hypot((x - cx) / rx, (y - cy) / ry);
            const double m = std::clamp((1.0 - e) * rx / 10.0, 0.0, 1.0);
            finger.mask[static_cast<std::size_t>(y) * W + x] = static_cast<float>(m);
            double a = model.Angle(x - offsetX, y - offsetY);
            a = std::fmod(a, Pi);
            if (a < 0) a += Pi;
            // The orientation is quantised to 64 steps over half a turn. A value that rounds to 64
            // wraps to 0, which is the same orientation.
            orientation[static_cast<std::size_t>(y) * W + x] = static_cast<int>(std::lround(a / Pi * Orientations)) % Orientations;
        }

    // Gabor kernels across the ridges of each orientation.
    static thread_local std::vector<float> kernels;
    // Kernels are kept per thread and rebuilt only when the period differs from the one last used
    // on that thread.
    static thread_local double kernelPeriod = -1;
    if (kernelPeriod != recipe.period) {
        kernels.assign(static_cast<std::size_t>(Orientations) * KernelSize * KernelSize, 0.f);
        const double sigma = 0.4 * recipe.period;
        for (int o = 0; o < Orientations; ++o) {
            const double a = Pi * o / Orientations;
            for (int dy = -KernelRadius; dy <= KernelRadius; ++dy)
                for (int dx = -KernelRadius; dx <= KernelRadius; ++dx) {
                    // v runs across the ridges of orientation a, so the cosine oscillates across
                    // them with the ridge period. The Gaussian, with sigma of 0.4 periods, limits
                    // how far the kernel reaches.
                    const double v = -dx * std::sin(a) + dy * std::cos(a);
                    kernels[(static_cast<std::size_t>(o) * KernelSize + dy + KernelRadius) * KernelSize + dx + KernelRadius] =
                        static_cast<float>(std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)) *
                                           std::cos(2 * Pi * v / recipe.period));
                }
        }
        kernelPeriod = recipe.period;
    }

    // Seeds: sparse random impulses inside the outline.
    std::vector<float> f(static_cast<std::size_t>(W) * H, 0.f), next(f.size(), 0.f);
    // About one inside cell in 40 starts at +1 or -1; all other cells start at 0.
    for (std::size_t i = 0; i < f.size(); ++i)
        if (finger.mask[i] > 0 && random.Uniform() < 1.0 / 40) f[i] = random.Uniform() < 0.5 ? -1.f : 1.f;

    // Planted minutiae: a dislocated grating patch along the model, pinned at every iteration.
    std::vector<Dislocation> planted;
    // Each planted minutia takes the model's direction at its point, and reverse flips the side of
    // its extra ridge.
    for (const FingerSpec::Planted& p : recipe.planted)
        planted.push_back({p.at, model.Angle(p.at.x, p.at.y), p.reverse ? -1 : +1, p.kind});
    const double k = 2 * Pi / recipe.period;
    // Pinning has full weight within 0.8 periods and fades to none at 1.6 periods. For example, a
    // period of 9 gives a reach of 15 pixels, and a weight of 0.5 at 10.8 pixels.
    const int pinReach = static_cast<int>(std::ceil(1.6 * recipe.period));
    auto pin = [&]() {
        for (const Dislocation& d : planted) {
            const double nx = -std::sin(d.alpha), ny = std::cos(d.alpha);
            const int px = static_cast<int>(std::lround(d.at.x + offsetX)), py = static_cast<int>(std::lround(d.at.y + offsetY));
            for (int y = std::max(py - pinReach, 0); y <= std::min(py + pinReach, H - 1); ++y)
                for (int x = std::max(px - pinReach, 0); x <= std::min(px + pinReach, W - 1); ++x) {
                    const double ix = x - offsetX, iy = y - offsetY;
                    const double r = std::hypot(ix - d.at.x, iy - d.at.y) / recipe.period;
                    const double weight = std::clamp((1.6 - r) / 0.8, 0.0, 1.0);
                    if (weight <= 0) continue;
                    // The phase is measured from the planted point, where both the distance term
                    // and the spiral are 0. The phase there is therefore just Offset, which gives
                    // the wanted kind.
                    const double phase = k * (nx * (ix - d.at.x) + ny * (iy - d.at.y)) + d.Spiral(ix, iy) + d.Offset();
                    float& cell = f[static_cast<std::size_t>(y) * W + x];
                    cell = static_cast<float>(weight * std::cos(phase) + (1 - weight) * cell);
                }
        }
    };
    // Pinning runs before the first pass and after every pass, so the filtering never washes out
    // the planted minutiae.
    pin();

    for (int it = 0; it < recipe.iterations; ++it) {
        double energy = 0;
        int counted = 0;
        // Cells within KernelRadius of the canvas border are never computed. They keep next's
        // initial 0 and so become 0 after the first pass.
        for (int y = KernelRadius; y < H - KernelRadius; ++y)
            for (int x = KernelRadius; x < W - KernelRadius; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * W + x;
                if (finger.mask[i] <= 0) {
                    next[i] = 0;
                    continue;
                }
                // This is the kernel for the cell's orientation, so each pass strengthens ridges
                // that run along the model.
                const float* k = &kernels[static_cast<std::size_t>(orientation[i]) * KernelSize * KernelSize];
                float sum = 0;
                for (int dy = -KernelRadius; dy <= KernelRadius; ++dy) {
                    const float* row = &f[i + static_cast<std::ptrdiff_t>(dy) * W - KernelRadius];
                    const float* kr = k + (dy + KernelRadius) * KernelSize;
                    for (int dx = 0; dx < KernelSize; ++dx) sum += kr[dx] * row[dx];
                }
                next[i] = sum;
                energy += static_cast<double>(sum) * sum;
                ++counted;
            }
        // Dividing by half the RMS of the inside cells pushes typical values to about ±2 before
        // they are clamped to [-1, 1]. This sharpens the field into near-binary ridges. When there
        // are no counted cells or the scale is 0, the division is by 1.
        const double scale = counted ? 0.5 * std::sqrt(energy / counted) : 1.0;
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] = static_cast<float>(std::clamp(next[i] / (scale > 0 ? scale : 1.0), -1.0, 1.0));
        pin();
    }
    finger.field = std::move(f);
    // The truth keeps the jittered singular points in image coordinates.
    for (const Point& c : model.cores) finger.truth.cores.push_back(c);
    for (const Point& d : model.deltas) finger.truth.deltas.push_back(d);
    for (const Dislocation& d : planted) finger.truth.minutiae.push_back({d.at, d.Direction(), d.kind});
    return finger;
}

namespace {

// Smooth elastic displacement of a finger point (image coordinates of the unshifted impression).
struct Distortion {
    // amplitude is in pixels. The four phases come from the impression seed, so the same recipe
    // always bends the same way.
    double amplitude;
    double phase[4];
    explicit Distortion(const ImpressionSpec& recipe) : amplitude(recipe.distortion) {
        Random random(recipe.seed ^ 0xD15707710Full);
        for (double& p : phase) p = random.Uniform() * 2 * Pi;
    }
    Point At(Point m) const {
        // With amplitude 0 there is no displacement. Otherwise the waves span about one image
        // size, because coordinates are scaled by 160, and each component is bounded by amplitude.
        if (amplitude == 0) return {0, 0};
        const double u = (m.x - CentreX) / 160, v = (m.y - CentreY) / 160;
        return {amplitude * std::sin(Pi * (u + 0.6 * v) + phase[0]) * std::cos(Pi * v * 0.8 + phase[1]),
                amplitude * std::sin(Pi * (v - 0.5 * u) + phase[2]) * std::cos(Pi * u * 0.7 + phase[3])};
    }
};

// Rotates about (144, 160); positive degrees turn from +x towards +y.
Point Rotate(Point p, double degrees) {
    const double a = degrees * Pi / 180, c = std::cos(a), s = std::sin(a);
    return {CentreX + c * (p.x - CentreX) - s * (p.y - CentreY), CentreY + s * (p.x - CentreX) + c * (p.y - CentreY)};
}

} // namespace

// Maps a finger point forwards: distortion first, then rotation about the centre, then the shift.
// RenderImpression undoes these steps in the reverse order.
Point MapToImpression(const ImpressionSpec& recipe, Point m) {
    const Distortion distortion(recipe);
    const Point d = distortion.At(m);
    const Point r = Rotate({m.x + d.x, m.y + d.y}, recipe.rotationDegrees);
    return {r.x + recipe.shiftX, r.y + recipe.shiftY};
}

Image RenderImpression(const Finger& finger, const ImpressionSpec& recipe) {
    constexpr int W = Finger::CanvasWidth, H = Finger::CanvasHeight;
    const double offsetX = (W - ImageWidth) / 2.0, offsetY = (H - ImageHeight) / 2.0;
    const Distortion distortion(recipe);
    Random random(recipe.seed);
    Image image = WhiteImage();
    auto sample = [&](const std::vector<float>& grid, double x, double y) -> double {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        // Bilinear sampling of a canvas grid. A sample whose 2x2 neighbourhood leaves the canvas
        // reads 0, so its mask of 0 renders it white.
        if (x0 < 0 || y0 < 0 || x0 + 1 >= W || y0 + 1 >= H) return 0.0;
        const double fx = x - x0, fy = y - y0;
        auto g = [&](int xx, int yy) { return static_cast<double>(grid[static_cast<std::size_t>(yy) * W + xx]); };
        return (g(x0, y0) * (1 - fx) + g(x0 + 1, y0) * fx) * (1 - fy) + (g(x0, y0 + 1) * (1 - fx) + g(x0 + 1, y0 + 1) * fx) * fy;
    };
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x) {
            double value = 255;
            // Outside the crop rectangle the pixel stays white, but noise is still added below.
            if (x >= recipe.cropX0 && x < recipe.cropX1 && y >= recipe.cropY0 && y < recipe.cropY1) {
                // Undo shift and rotation, then the distortion (fixed-point inversion).
                const Point q = Rotate({x - recipe.shiftX, y - recipe.shiftY}, -recipe.rotationDegrees);
                Point m = q;
                // Solves m + D(m) = q by four fixed-point steps, each taking the displacement at
                // the previous estimate.
                for (int i = 0; i < 4; ++i) {
                    const Point d = distortion.At(m);
                    m = {q.x - d.x, q.y - d.y};
                }
                const double f = sample(finger.field, m.x + offsetX, m.y + offsetY);
                const double mask = sample(finger.mask, m.x + offsetX, m.y + offsetY);
                const double print = recipe.valleyLevel + (recipe.ridgeLevel - recipe.valleyLevel) * (f + 1) / 2;
                // The mask blends the print into white: a mask of 0 gives 255, and a mask of 1
                // gives the full print value.
                value = 255 + mask * (print - 255);
            }
            // Noise is drawn per pixel in row order from the impression seed, so the same recipe
            // always gives the same image.
            if (recipe.noise > 0) value += recipe.noise * random.Gaussian();
            image.pixels[static_cast<std::size_t>(y) * ImageWidth + x] = ToGrey(value);
        }
    return image;
}

GroundTruth ImpressionTruth(const Finger& finger, const ImpressionSpec& recipe) {
    GroundTruth out;
    auto visible = [&](Point p) {
        return p.x >= recipe.cropX0 && p.x < recipe.cropX1 && p.y >= recipe.cropY0 && p.y < recipe.cropY1;
    };
    for (const TrueMinutia& m : finger.truth.minutiae) {
        TrueMinutia t = m;
        t.at = MapToImpression(recipe, m.at);
        // Directions turn with the impression. For example, 350 + 15 degrees gives 5, and the
        // added 360 keeps results non-negative for rotations down to -360.
        t.directionDegrees = std::fmod(m.directionDegrees + recipe.rotationDegrees + 360.0, 360.0);
        // Only points inside the crop rectangle are kept.
        if (visible(t.at)) out.minutiae.push_back(t);
    }
    for (const Point& c : finger.truth.cores)
        if (const Point p = MapToImpression(recipe, c); visible(p)) out.cores.push_back(p);
    for (const Point& d : finger.truth.deltas)
        if (const Point p = MapToImpression(recipe, d); visible(p)) out.deltas.push_back(p);
    return out;
}

} // namespace synthfp
