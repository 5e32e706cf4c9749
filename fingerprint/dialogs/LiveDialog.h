#pragma once
// The capture and live verification dialogs: a captionless pop-up showing the live image under
// a cross, capturing on every tick until a match, Cancel or the time-out.
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <cstdint>

#include "Dialogs.h"

namespace ridgelop {

struct LiveSetup {
    LiveKind kind = LiveKind::Capture;
    std::uint8_t* templates = nullptr; // capture: output; verification: `count` templates
    std::int32_t count = 1;
    const QImage* background = nullptr;
    DialogTiming timing;
};

class LiveDialog final : public QDialog {
public:
    LiveDialog(QWidget* parent, DialogWork& work, const LiveSetup& setup);

    void done(int result) override;
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Tick();
    void CaptureFailed();
    void CaptureTick(const std::uint8_t* live);
    void VerifyTick(const std::uint8_t* live);
    QRect ImageRect() const;

    DialogWork& work_;
    LiveSetup setup_;
    QImage ownBackground_;
    QRect control_; // the hidden picture control that sizes the dialog
    QTimer timer_;
    QElapsedTimer started_;
    bool readerHeld_ = true;
    bool inMessage_ = false;
};

} // namespace ridgelop
