#pragma once
// Synthetic fingerprint images with known ground truth (no real finger involved).
// Images are 288 x 320 grey bytes, row by row, dark ridges on white (255 = white).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace synthfp {

constexpr int ImageWidth = 288;
constexpr int ImageHeight = 320;

struct Image {
    int width = ImageWidth;
    int height = ImageHeight;
    std::vector<std::uint8_t> pixels; // width * height, row by row
    std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Image WhiteImage();
Image NoiseImage(std::uint64_t seed);                     // uniform random grey levels
bool WritePgm(const std::string& path, const Image& image); // binary P5
std::optional<Image> ReadPgm(const std::string& path);

struct Point {
    double x = 0, y = 0; // pixels; y grows downwards
};

// A planted minutia. Its direction follows the extractor's convention: degrees from +x towards +y;
// an ending points from its end into its ridge, a bifurcation from its fork point between its two
// branches.
enum class MinutiaKind { Ending, Bifurcation };
struct TrueMinutia {
    Point at;
    double directionDegrees = 0;
    MinutiaKind kind = MinutiaKind::Ending;
};

struct GroundTruth {
    std::vector<TrueMinutia> minutiae;
    std::vector<Point> cores;
    std::vector<Point> deltas;
};

// Straight parallel ridges. `ridgeDegrees` is the ridge direction, turning clockwise on the image
// from the horizontal (0 horizontal, 45 falling to the lower right, 90 vertical).
struct GratingSpec {
    double ridgeDegrees = 0;
    double period = 9;     // pixels from ridge to ridge
    double phase = 0;      // radians
    int ridgeLevel = 30;   // grey level of the ridge centres
    int valleyLevel = 230; // grey level of the valley centres
    // Minutiae planted as phase dislocations (direction is taken from the grating).
    std::vector<Point> endings;
    std::vector<Point> bifurcations;
};
Image MakeGrating(const GratingSpec& recipe, GroundTruth* truth = nullptr);

// A finger: ridges grown by oriented Gabor filtering of seeded noise along an orientation model
// (zero-pole model of the chosen cores and deltas), on a canvas larger than one image so that
// impressions can be shifted. Canvas coordinates: the image centre (144, 160) is the canvas centre.
enum class Pattern { Arch, LeftLoop, RightLoop, Whorl };
struct FingerSpec {
    std::uint64_t seed = 1;
    Pattern pattern = Pattern::RightLoop;
    double period = 9;         // ridge period in pixels
    double ellipseWidth = 230; // finger outline (full axes, pixels)
    double ellipseHeight = 290;
    int iterations = 12;
    // Minutiae held in place while the ridges grow around them (image coordinates of the unshifted
    // impression); each points along the model's ridge direction, or against it when `reverse`.
    struct Planted {
        Point at;
        MinutiaKind kind = MinutiaKind::Ending;
        bool reverse = false;
    };
    std::vector<Planted> planted;
    // Override the pattern's singular points (image coordinates of the unshifted impression).
    std::optional<std::vector<Point>> cores;
    std::optional<std::vector<Point>> deltas;
    // Moves each singular point by up to this many pixels in x and in y, drawn from the seed, so
    // that fingers of one pattern differ in their flow as real fingers do.
    double singularJitter = 0;
};

struct Finger {
    static constexpr int CanvasWidth = 384;
    static constexpr int CanvasHeight = 416;
    FingerSpec recipe;
    std::vector<float> field; // canvas, +1 ridge centre, -1 valley centre
    std::vector<float> mask;  // canvas, 1 inside the finger, 0 outside
    GroundTruth truth;        // image coordinates of the unshifted impression
    // Ridge direction of the model at an image point, degrees in [0, 180).
    double ModelRidgeDegrees(Point p) const;
};
Finger MakeFinger(const FingerSpec& recipe);

// One impression of a finger: rotation about the image centre, then shift; elastic distortion,
// noise and a visible window (outside it the sensor reads white).
struct ImpressionSpec {
    std::uint64_t seed = 1;
    double shiftX = 0, shiftY = 0;
    double rotationDegrees = 0; // clockwise on the image
    double distortion = 0;      // largest elastic displacement, pixels
    double noise = 0;           // standard deviation of added grey-level noise
    int ridgeLevel = 30, valleyLevel = 230;
    // Visible window in image pixels [x0, x1) x [y0, y1); the default is the whole image.
    int cropX0 = 0, cropY0 = 0, cropX1 = ImageWidth, cropY1 = ImageHeight;
};
Image RenderImpression(const Finger& finger, const ImpressionSpec& recipe);
// Where a point of the unshifted impression lies in the given impression.
Point MapToImpression(const ImpressionSpec& recipe, Point p);
// The finger's truth moved into the impression (points outside the visible window dropped).
GroundTruth ImpressionTruth(const Finger& finger, const ImpressionSpec& recipe);

} // namespace synthfp
