#pragma once
// The process's peak resident memory, for benchmarks whose memory must not grow with their size.
#include <fstream>
#include <string>

namespace brevola::bench {

// A size the system tells of the process ("VmHWM:", "VmRSS:"), in megabytes.
inline double StatusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stod(line.substr(field.size())) / 1024.0;
        }
    }
    return 0;
}

// The peak since the start or the last ResetPeak, in megabytes.
inline double PeakMegabytes() {
    return StatusMegabytes("VmHWM:");
}

// The present resident size, in megabytes.
inline double ResidentMegabytes() {
    return StatusMegabytes("VmRSS:");
}

// Starts a new peak from the present size.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace brevola::bench
