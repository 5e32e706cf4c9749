/*
 * Plays sine tones on the default ALSA device, opened on the first Beep and kept until the object
 * dies; a failed open or setup marks the device unavailable for good. Tones() hands out the
 * installed tone or, without one, a static AlsaTone made on first use.
 */
#include "AlsaTone.h"

#include <alsa/asoundlib.h>

#include <cmath>
#include <cstdarg>
#include <numbers>
#include <vector>

namespace brevola {
namespace {

constexpr unsigned SampleRate = 44100;
// 40% of the 16-bit peak, leaving headroom below clipping.
constexpr double Amplitude = 0.4 * 32767.0;

// ALSA reports a missing card on stderr; a silent terminal is the intended outcome there.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

} // namespace

struct AlsaTone::Device {
    snd_pcm_t* pcm = nullptr;
};

AlsaTone::AlsaTone() = default;

AlsaTone::~AlsaTone() {
    if (device_ && device_->pcm) {
        snd_pcm_close(device_->pcm);
    }
}

void AlsaTone::Beep(int frequencyHz, int durationMs) {
    if (unavailable_ || frequencyHz <= 0 || durationMs <= 0) {
        return;
    }
    if (!device_) {
        snd_lib_error_set_handler(&QuietAlsaErrors);
        auto device = std::make_unique<Device>();
        if (snd_pcm_open(&device->pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            unavailable_ = true;
            return;
        }
        // Mono signed 16-bit at 44100 Hz, resampling allowed, 50 ms latency.
        if (snd_pcm_set_params(device->pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SampleRate, 1,
                               50000) < 0) {
            snd_pcm_close(device->pcm);
            unavailable_ = true;
            return;
        }
        device_ = std::move(device);
    }
    // Example: 200 ms at 44100 Hz gives 8820 frames.
    const auto frames = static_cast<std::size_t>(SampleRate) * static_cast<std::size_t>(durationMs) / 1000;
    std::vector<short> samples(frames);
    const double step = 2.0 * std::numbers::pi * frequencyHz / SampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<short>(Amplitude * std::sin(step * static_cast<double>(i)));
    }
    snd_pcm_t* pcm = device_->pcm;
    // A drained stream is stopped; prepare makes it writable again for each tone.
    snd_pcm_prepare(pcm);
    std::size_t done = 0;
    while (done < frames) {
        // A short write leaves done behind frames, so the loop writes the rest; an error such as
        // an underrun is recovered and retried, and an unrecoverable one ends the tone early.
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples.data() + done, frames - done);
        if (written < 0) {
            if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) {
                return;
            }
            continue;
        }
        done += static_cast<std::size_t>(written);
    }
    // The tone blocks for its length, as the gaps between tones assume.
    snd_pcm_drain(pcm);
}

namespace {
Tone* installedTone = nullptr;
} // namespace

Tone& Tones() {
    if (installedTone) {
        return *installedTone;
    }
    static AlsaTone soundCard;
    return soundCard;
}

void SetTone(Tone* tone) { installedTone = tone; }

} // namespace brevola
