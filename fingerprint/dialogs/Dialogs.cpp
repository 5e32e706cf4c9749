/*
 * Opens the library's modal capture, verification and enrollment dialogs and returns each dialog's
 * exec code. Every run first checks that a widget application exists and that it is being called
 * on that application's thread. It then resolves the parent id to a widget, allocates a fresh
 * DialogWork on the heap and builds the dialog over it. The timings are read from the environment
 * at that moment. The verification level is a single static that outlasts every dialog.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QImage>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <new>

#include "Drawing.h"
#include "EnrollDialog.h"
#include "LiveDialog.h"

namespace ridgelop {

namespace {

constexpr std::int32_t ErrNoDialog = -1;
constexpr std::int32_t ErrNoMemory = -201;

// Keeps the default unless the variable is a whole decimal number from 1 to 3,600,000: "250" sets
// 250, while "250ms" or "0" are ignored; an overflowing number comes back from strtol as LONG_MAX
// and fails the upper bound.
void Override(int& value, const char* name) {
    const char* text = std::getenv(name);
    if (!text)
        return;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && number > 0 && number <= 3600000)
        value = static_cast<int>(number);
}

// The parent widget for a dialog, or false when there can be no dialog: no widget application,
// another thread, or a parent id that is no window of this process.
bool DialogParent(std::int32_t parent, QWidget*& widget) {
    widget = nullptr;
    // Widgets need a QApplication, not just a core application, and they may only be made on its
    // thread.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    // Parent 0 is allowed and gives a dialog without a parent; any other id must resolve to a
    // widget or no dialog is made.
    if (parent == 0)
        return true;
    widget = FindWindowWidget(parent);
    return widget != nullptr;
}

template <typename Dialog, typename... Args>
std::int32_t Run(std::int32_t handle, std::int32_t parent, Args&&... args) {
    QWidget* parentWidget = nullptr;
    if (!DialogParent(parent, parentWidget))
        return ErrNoDialog;
    // DialogWork holds three 92,160-byte images, so it goes on the heap; nothrow turns a failed
    // allocation into -201 instead of an exception.
    std::unique_ptr<DialogWork> work(new (std::nothrow) DialogWork);
    if (!work)
        return ErrNoMemory;
    work->handle = handle;
    // The dialog is declared after work, so it is destroyed before the DialogWork it was given.
    Dialog dialog(parentWidget, *work, std::forward<Args>(args)...);
    return dialog.exec();
}

} // namespace

DialogWork::DialogWork() {
    // 255 is white in a grey image, so the live view and both samples start blank.
    live.fill(255);
    for (auto& sample : samples)
        sample.fill(255);
}

DialogTiming CurrentDialogTiming() {
    DialogTiming timing;
    Override(timing.tickMs, "RIDGELOP_DIALOG_TICK_MS");
    Override(timing.timeoutMs, "RIDGELOP_DIALOG_TIMEOUT_MS");
    Override(timing.blinkMs, "RIDGELOP_DIALOG_BLINK_MS");
    return timing;
}

std::int32_t& VerificationLevel() {
    // -1 means no level is set; LevelScope in the exports sets the level and clears it again.
    static std::int32_t level = -1;
    return level;
}

std::int32_t RunLiveDialog(LiveKind kind, std::int32_t handle, std::int32_t parent, std::uint8_t* templates,
                           std::int32_t count, const QImage* background) {
    return Run<LiveDialog>(handle, parent,
                           LiveSetup{kind, templates, count, background, CurrentDialogTiming()});
}

std::int32_t RunEnrollDialog(std::int32_t handle, std::int32_t parent, std::int32_t mode,
                             std::uint8_t* templates, const QImage* background) {
    return Run<EnrollDialog>(handle, parent, EnrollSetup{mode, templates, background, CurrentDialogTiming()});
}

} // namespace ridgelop
