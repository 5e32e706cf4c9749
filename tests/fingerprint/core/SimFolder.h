#pragma once
// A temporary reader-simulator folder: ZEFPUSBI_SIM_DIR points at it while the object lives.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace simtest {

constexpr int RawRows = 302;
constexpr int RawColumns = 398;
constexpr int ImageRows = 320;
constexpr int ImageColumns = 288;

using Frame = std::vector<std::uint8_t>;

inline void WritePgm(const std::string& path, int width, int height, const Frame& pixels) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P5\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class SimFolder {
public:
    SimFolder() {
        char pattern[] = "/tmp/zefpusbi-sim-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
        setenv("ZEFPUSBI_SIM_DIR", path_.c_str(), 1);
    }
    ~SimFolder() {
        unsetenv("ZEFPUSBI_SIM_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    SimFolder(const SimFolder&) = delete;
    SimFolder& operator=(const SimFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const char* name) const { return path_ + "/" + name; }

    // A raw 398 x 302 frame as the sensor gives it.
    void PutRaw(const Frame& frame) const { WritePgm(File("current.pgm"), RawColumns, RawRows, frame); }
    // A finished 288 x 320 image (white background, dark ridges).
    void PutImage(const Frame& image) const { WritePgm(File("current.pgm"), ImageColumns, ImageRows, image); }
    void RemoveFrame() const { std::remove(File("current.pgm").c_str()); }
    void PutKey(const std::string& text) const { WriteText(File("key"), text); }
    void PutVersion(const std::string& text) const { WriteText(File("version"), text); }

private:
    std::string path_;
};

// Bright vertical ridges 2 pixels wide every 4 columns: no tile of it is flat.
inline Frame StripedRaw() {
    Frame frame(static_cast<std::size_t>(RawRows) * RawColumns);
    for (int r = 0; r < RawRows; ++r) {
        for (int q = 0; q < RawColumns; ++q) {
            frame[static_cast<std::size_t>(r) * RawColumns + q] = ((q / 2) % 2) ? 230 : 20;
        }
    }
    return frame;
}

// The striped frame with the first `count` tiles (row by row) of the presence block made uniform.
inline Frame RawWithFlatTiles(int count) {
    Frame frame = StripedRaw();
    for (int tile = 0; tile < count; ++tile) {
        const int top = 87 + 16 * (tile / 8);
        const int left = 135 + 16 * (tile % 8);
        for (int r = top; r < top + 16; ++r) {
            for (int q = left; q < left + 16; ++q) frame[static_cast<std::size_t>(r) * RawColumns + q] = 90;
        }
    }
    return frame;
}

inline Frame UniformFrame(int rows, int columns, std::uint8_t value) {
    return Frame(static_cast<std::size_t>(rows) * columns, value);
}

} // namespace simtest
