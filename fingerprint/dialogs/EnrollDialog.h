#pragma once
// The enrollment dialog: two samples of three consecutive finger ticks each, the finger taken
// off in between, compared and shown; Register, Retry or Cancel end or restart it.
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <cstdint>

#include "Dialogs.h"

class QLabel;
class QPushButton;

namespace ridgelop {

class PictureBox;

struct EnrollSetup {
    std::int32_t mode = 1;             // 1: one template written, 2: both samples (512 bytes)
    std::uint8_t* templates = nullptr; // output
    const QImage* background = nullptr;
    DialogTiming timing;
};

class EnrollDialog final : public QDialog {
public:
    EnrollDialog(QWidget* parent, DialogWork& work, const EnrollSetup& setup);

    void done(int result) override;
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Tick();
    void WaitingTick(std::int32_t found, const std::uint8_t* live);
    void TakeFirstSample(const std::uint8_t* live);
    void TakeSecondSample(const std::uint8_t* live);
    void BlinkStep();
    void ShowResultButtons();
    void Retry();
    void PromptPutFinger(bool put);
    void WhitenSamples();
    void RepaintResultArea();

    DialogWork& work_;
    EnrollSetup setup_;
    QImage background_;
    QTimer timer_;
    QTimer blink_;
    int blinkStep_ = 0;
    std::int32_t result_ = -1;
    QRect resultArea_;
    PictureBox* reader_ = nullptr;
    std::array<PictureBox*, 2> sampleBoxes_{};
    QLabel* putFinger_ = nullptr;
    QLabel* takeOff_ = nullptr;
    QPushButton* register_ = nullptr;
    QPushButton* retry_ = nullptr;
};

} // namespace ridgelop
