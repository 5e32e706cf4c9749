#pragma once
// The library's modal dialogs behind the exports: argument checks are the exports' own, these
// run a dialog and give its end code (-1 when no dialog can be made, -201 without memory).
#include <array>
#include <cstdint>

#include "FeatureTypes.h"

class QImage;

namespace ridgelop {

// Tick, time-out and blink interval in milliseconds. RIDGELOP_DIALOG_TICK_MS,
// RIDGELOP_DIALOG_TIMEOUT_MS and RIDGELOP_DIALOG_BLINK_MS (positive numbers) replace them
// when a dialog opens, so tests need not wait seconds.
struct DialogTiming {
    int tickMs = 500;
    int timeoutMs = 10000;
    int blinkMs = 300;
};
DialogTiming CurrentDialogTiming();

// Level of the running live verification, -1 (level 2) when none is set.
std::int32_t& VerificationLevel();

// What a dialog works on while it runs.
struct DialogWork {
    DialogWork();
    std::int32_t handle = 0;
    std::int32_t shownResult = -1; // -1: no result shown
    int stage = 0;                 // enrollment: 0 first sample next, 1 second
    int counter = 0;               // consecutive ticks
    int matchCounter = 0;          // capture: consecutive finger ticks
    bool waitingForFinger = true;
    std::array<std::uint8_t, ImageBytes> live;
    std::array<std::array<std::uint8_t, ImageBytes>, 2> samples;
    std::array<std::array<std::uint8_t, TemplateBytes>, 2> sampleTemplates{};
};

enum class LiveKind { Capture, Verify };

// Capture (one template written to `templates`) or verification (against `count` templates).
std::int32_t RunLiveDialog(LiveKind kind, std::int32_t handle, std::int32_t parent, std::uint8_t* templates,
                           std::int32_t count, const QImage* background);
// Enrollment in mode 1 (256 bytes written) or 2 (512 bytes).
std::int32_t RunEnrollDialog(std::int32_t handle, std::int32_t parent, std::int32_t mode,
                             std::uint8_t* templates, const QImage* background);

} // namespace ridgelop
