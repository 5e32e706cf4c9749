#pragma once
#include "Tone.h"

#include <memory>

namespace brevola {

// Sine tones on the default ALSA playback device. Without a sound device it stays silent:
// the first failure to open the device is remembered and later calls return at once.
class AlsaTone final : public Tone {
public:
    AlsaTone();
    ~AlsaTone() override;
    void Beep(int frequencyHz, int durationMs) override;

private:
    struct Device;
    std::unique_ptr<Device> device_;
    bool unavailable_ = false;
};

} // namespace brevola
