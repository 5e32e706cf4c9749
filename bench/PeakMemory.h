#pragma once
// The process's peak resident memory, for benchmarks whose memory must not grow with their size.
#include <fstream>
#include <string>

namespace brevola::bench {

// The peak since the start or the last ResetPeak, in megabytes.
inline double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// Starts a new peak from the present size.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace brevola::bench
