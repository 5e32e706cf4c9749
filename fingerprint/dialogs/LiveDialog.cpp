/*
 * Shows a frameless, always-on-top dialog that polls the reader on a timer, for either capture or
 * verification as chosen by setup.kind. Each Tick first checks the time since construction against
 * timeoutMs. It then captures a frame into the shared DialogWork, repaints the live image under
 * the cross, and passes the template to CaptureTick or VerifyTick, which end the dialog with 0 on
 * a match. A failed capture shows a modal message and closes the reader, after which ticks only
 * wait for the time-out or Cancel.
 */
#include "LiveDialog.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "DialogArt.h"
#include "Drawing.h"
#include "Reader.h"

namespace ridgelop {

namespace {

// Dialog results: 0 on a match, -204 on Cancel or Escape, and -205 once timeoutMs has passed.
constexpr int EndMatched = 0;
constexpr int EndCancelled = -204;
constexpr int EndTimedOut = -205;
constexpr int MatchLevel = 2;

} // namespace

LiveDialog::LiveDialog(QWidget* parent, DialogWork& work, const LiveSetup& setup)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), work_(work),
      setup_(setup) {
    setObjectName(setup.kind == LiveKind::Capture ? QStringLiteral("CaptureDialog")
                                                  : QStringLiteral("VerifyDialog"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The built-in background always sets the dialog's size. It is kept for drawing only when the
    // caller gives no background or an empty one.
    const QImage own = LiveBackground();
    if (!setup_.background || setup_.background->isNull())
        ownBackground_ = own;
    control_ = QRect(QPoint(0, 0), own.size());
    setFixedSize(control_.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    // The time-out counts from construction, not from when the dialog is shown.
    started_.start();
    timer_.setInterval(setup_.timing.tickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start();
}

void LiveDialog::done(int result) {
    timer_.stop();
    QDialog::done(result);
}

void LiveDialog::reject() {
    done(EndCancelled);
}

void LiveDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    activateWindow();
}

QRect LiveDialog::ImageRect() const {
    // The live image area is inset 21 pixels on the left, right and bottom, and 47 pixels at the
    // top.
    return control_.adjusted(21, 47, -21, -21);
}

void LiveDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // By the constructor's rule, an empty ownBackground_ means the caller's background is non-null
    // and not empty.
    const QImage& background = ownBackground_.isNull() ? *setup_.background : ownBackground_;
    painter.drawImage(rect(), background);
    PaintFingerImage(painter, ImageRect(), work_.live.data());
    PaintCross(painter, ImageRect());
}

void LiveDialog::Tick() {
    // Ticks that arrive while the failure message box runs its own loop do nothing.
    if (inMessage_)
        return;
    if (started_.elapsed() >= setup_.timing.timeoutMs) {
        done(EndTimedOut);
        return;
    }
    if (!readerHeld_)
        return;
    std::array<std::uint8_t, TemplateBytes> live{};
    const std::int32_t result = CaptureFinger(work_.handle, work_.live.data(), live.data());
    if (result < 0) {
        CaptureFailed();
        return;
    }
    update();
    // Restarting the timer puts the next tick a full interval after this capture.
    timer_.start();
    if (result == 0) {
        work_.counter = 0;
        work_.matchCounter = 0;
        return;
    }
    if (setup_.kind == LiveKind::Capture) {
        CaptureTick(live.data());
    } else {
        VerifyTick(live.data());
    }
}

void LiveDialog::CaptureFailed() {
    // The reader is closed through the handle table, so the caller's own close of the same
    // handle is refused (-202) instead of closing twice.
    readerHeld_ = false;
    inMessage_ = true;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Get Fingerprint"),
                    QStringLiteral("Can not get fingerprint"), QMessageBox::Ok, this);
    box.exec();
    inMessage_ = false;
    CloseReader(work_.handle);
    work_.handle = 0;
}

// The first finger tick is ignored. The 2nd, 4th and later even ticks store slot 0, and the 3rd,
// 5th and later odd ticks store slot 1 and compare it with the tick before. On a match the newer
// template is written to the output.
void LiveDialog::CaptureTick(const std::uint8_t* live) {
    ++work_.matchCounter;
    if (work_.matchCounter < 2)
        return;
    if (work_.matchCounter % 2 == 0) {
        std::copy(live, live + TemplateBytes, work_.sampleTemplates[0].begin());
        return;
    }
    std::copy(live, live + TemplateBytes, work_.sampleTemplates[1].begin());
    if (MatchTemplates(work_.sampleTemplates[0].data(), work_.sampleTemplates[1].data(), MatchLevel,
                       nullptr) == 1) {
        std::copy(work_.sampleTemplates[1].begin(), work_.sampleTemplates[1].end(), setup_.templates);
        done(EndMatched);
    }
}

void LiveDialog::VerifyTick(const std::uint8_t* live) {
    // A VerificationLevel of -1 means the default level 2 is used.
    const std::int32_t level = VerificationLevel() == -1 ? MatchLevel : VerificationLevel();
    // Stored templates lie back to back, TemplateBytes apart, and the first match ends the dialog.
    // With no match the dialog keeps polling.
    for (std::int32_t k = 0; k < setup_.count; ++k) {
        const std::uint8_t* stored = setup_.templates + static_cast<std::size_t>(k) * TemplateBytes;
        if (MatchTemplates(stored, live, level, nullptr) == 1) {
            done(EndMatched);
            return;
        }
    }
}

} // namespace ridgelop
