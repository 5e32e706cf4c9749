/*
 * Runs the enrollment dialog by polling the reader on a timer. Each Tick captures one frame into
 * the shared DialogWork. While a finger is awaited, WaitingTick counts consecutive finger ticks
 * until TicksPerSample and then takes the sample named by work_.stage. Between the two samples,
 * Tick waits for TicksFingerOff ticks without a finger before asking again. After the second
 * sample the two templates are matched, polling stops and a blink timer flashes the result frame
 * before Register or Retry is offered. done stops both timers, and Retry resets the shared state
 * and restarts polling.
 */
#include "EnrollDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "DialogArt.h"
#include "PictureBox.h"
#include "Reader.h"

namespace ridgelop {

namespace {

// Dialog results: 0 from Register and -204 from Cancel or Escape. A negative CaptureFinger result
// ends the dialog with that value unchanged.
constexpr int EndRegistered = 0;
constexpr int EndCancelled = -204;
constexpr int MatchLevel = 2;
// Consecutive finger ticks before a sample is taken, and consecutive ticks of any other result
// before the next sample is asked for. BlinkRepaints is the count of alternating hide and show
// steps, so the result frame is shown three times.
constexpr int TicksPerSample = 3;
constexpr int TicksFingerOff = 2;
constexpr int BlinkRepaints = 6;

// Dialog units of this dialog's font to pixels.
QRect Units(int x, int y, int width, int height) {
    // Multiplies by 3, then divides by 2 with truncation: 235 units give 352 pixels and 197 give
    // 295.
    auto px = [](int units) { return units * 3 / 2; };
    return QRect(px(x), px(y), px(width), px(height));
}

// Builds a two-pixel sunken horizontal line at the position and width of `at`; the height of `at`
// is ignored.
QFrame* EtchedLine(QWidget* parent, const QRect& at) {
    auto* line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(at.x(), at.y(), at.width(), 2);
    return line;
}

// Only the Active and Inactive palette groups are made blue, so a disabled prompt uses the style's
// disabled colour. PromptPutFinger relies on this to light one prompt at a time. The translucent
// background lets the painted banner show through.
QLabel* Prompt(QWidget* parent, const QString& name, const QString& text, const QRect& at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(at);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette blue = label->palette();
    blue.setColor(QPalette::Active, QPalette::WindowText, Qt::blue);
    blue.setColor(QPalette::Inactive, QPalette::WindowText, Qt::blue);
    label->setPalette(blue);
    return label;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text, const QRect& at) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(at);
    return button;
}

} // namespace

// Builds a fixed layout in dialog units, with every child owned by the dialog. It fills the sample
// boxes from the shared work, centres the dialog and starts polling.
EnrollDialog::EnrollDialog(QWidget* parent, DialogWork& work, const EnrollSetup& setup)
    : QDialog(parent), work_(work), setup_(setup) {
    setObjectName(QStringLiteral("EnrollDialog"));
    setWindowTitle(QStringLiteral("Enrollment"));
    setFont(QFont(QStringLiteral("굴림"), 9));
    setFixedSize(Units(0, 0, 235, 197).size());
    // A caller's background is used only when it is non-null and not an empty image; otherwise the
    // built-in banner is used.
    background_ = setup_.background && !setup_.background->isNull() ? *setup_.background : EnrollmentBanner();

    EtchedLine(this, Units(0, 43, 235, 1));
    register_ = Button(this, QStringLiteral("Register"), QStringLiteral("등록[&E]"), Units(137, 180, 42, 14));
    // Register stays disabled until a second sample matches the first.
    register_->setEnabled(false);
    auto* cancel = Button(this, QStringLiteral("Cancel"), QStringLiteral("취소"), Units(183, 180, 42, 14));
    retry_ = Button(this, QStringLiteral("Retry"), QStringLiteral("재시도(&R)"), Units(91, 180, 42, 14));
    reader_ = new PictureBox(this, QStringLiteral("Reader"), QMargins(4, 13, 4, 4));
    reader_->move(Units(20, 81, 45, 83).topLeft());
    reader_->SetPicture(ReaderPicture());
    putFinger_ = Prompt(this, QStringLiteral("PutFinger"), QStringLiteral("지문을 입력하십시오"),
                        Units(11, 55, 68, 10));
    takeOff_ =
        Prompt(this, QStringLiteral("TakeOff"), QStringLiteral("손을 떼십시오"), Units(11, 66, 59, 10));
    takeOff_->setEnabled(false);
    const QRect sampleAt[2] = {Units(91, 64, 62, 98), Units(160, 64, 62, 98)};
    for (int k = 0; k < 2; ++k) {
        sampleBoxes_[k] = new PictureBox(this, k == 0 ? QStringLiteral("Sample1") : QStringLiteral("Sample2"),
                                         QMargins(3, 3, 3, 3));
        sampleBoxes_[k]->setFrameStyle(QFrame::Box | QFrame::Plain);
        sampleBoxes_[k]->setGeometry(sampleAt[k]);
        // Shows whatever images the shared work already holds in its sample slots.
        sampleBoxes_[k]->ShowImage(work_.samples[k].data(), false);
    }
    // This frame around both sample boxes is drawn by paintEvent and redrawn by RepaintResultArea.
    resultArea_ = Units(87, 58, 140, 110);
    EtchedLine(this, Units(0, 171, 236, 1));

    connect(register_, &QPushButton::clicked, this, [this] { done(EndRegistered); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(EndCancelled); });
    connect(retry_, &QPushButton::clicked, this, [this] { Retry(); });

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    // Only the polling timer starts here; the blink timer is started by TakeSecondSample.
    timer_.setInterval(setup_.timing.tickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    blink_.setInterval(setup_.timing.blinkMs);
    connect(&blink_, &QTimer::timeout, this, [this] { BlinkStep(); });
    timer_.start();
}

// Stops both timers before closing, so neither Tick nor BlinkStep runs after the dialog has ended.
void EnrollDialog::done(int result) {
    timer_.stop();
    blink_.stop();
    QDialog::done(result);
}

// Escape and the close button go through done with the cancel code, so the timers stop too.
void EnrollDialog::reject() {
    done(EndCancelled);
}

void EnrollDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background is stretched to the dialog's width but keeps its own height.
    painter.drawImage(QRect(0, 0, width(), background_.height()), background_);
    // A value of -1 hides the frame. Any other value draws it, blue for a positive result and red
    // for 0 or a negative one.
    if (work_.shownResult != -1) {
        painter.setPen(QPen(work_.shownResult > 0 ? Qt::blue : Qt::red, 3, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(resultArea_);
    }
}

void EnrollDialog::Tick() {
    std::array<std::uint8_t, TemplateBytes> live{};
    const std::int32_t found = CaptureFinger(work_.handle, work_.live.data(), live.data());
    if (found < 0) {
        done(found);
        return;
    }
    if (work_.waitingForFinger) {
        WaitingTick(found, live.data());
        return;
    }
    // While waiting for the finger to leave, a result of 1 restarts the count. Two consecutive
    // ticks of any other non-negative result relight the put-finger prompt and switch back to
    // waiting for a finger.
    if (found == 1) {
        work_.counter = 0;
    } else if (++work_.counter == TicksFingerOff) {
        PromptPutFinger(true);
        work_.counter = 0;
        work_.waitingForFinger = true;
    }
}

// The live image is shown with the cross on every tick. A tick without a finger resets the count,
// so only consecutive finger ticks add up. The first finger tick of a new pair clears the old
// frame and samples. At counter 3 the template from that tick becomes the current stage's sample.
void EnrollDialog::WaitingTick(std::int32_t found, const std::uint8_t* live) {
    reader_->ShowImage(work_.live.data(), true);
    if (found == 0) {
        work_.counter = 0;
        return;
    }
    ++work_.counter;
    if (work_.counter == 1 && work_.stage == 0) {
        work_.shownResult = -1;
        WhitenSamples();
        RepaintResultArea();
    }
    if (work_.counter < TicksPerSample)
        return;
    if (work_.stage == 0) {
        TakeFirstSample(live);
    } else {
        TakeSecondSample(live);
    }
}

void EnrollDialog::TakeFirstSample(const std::uint8_t* live) {
    std::copy(live, live + TemplateBytes, work_.sampleTemplates[0].begin());
    work_.samples[0] = work_.live;
    sampleBoxes_[0]->ShowImage(work_.samples[0].data(), false);
    work_.stage = 1;
    work_.counter = 0;
    if (setup_.mode == 2)
        std::copy(live, live + TemplateBytes, setup_.templates);
    PromptPutFinger(false);
    // Tick now waits for the finger to be lifted before the second sample.
    work_.waitingForFinger = false;
}

// The second template is written out whether or not the match succeeds: at offset 0 in mode 1, or
// TemplateBytes in mode 2. Polling stops, and the first blink step runs at once rather than one
// interval later.
void EnrollDialog::TakeSecondSample(const std::uint8_t* live) {
    std::copy(live, live + TemplateBytes, work_.sampleTemplates[1].begin());
    work_.samples[1] = work_.live;
    sampleBoxes_[1]->ShowImage(work_.samples[1].data(), false);
    work_.stage = 0;
    work_.counter = 0;
    result_ =
        MatchTemplates(work_.sampleTemplates[0].data(), work_.sampleTemplates[1].data(), MatchLevel, nullptr);
    timer_.stop();
    std::uint8_t* out = setup_.templates + (setup_.mode == 2 ? TemplateBytes : 0);
    std::copy(live, live + TemplateBytes, out);
    blinkStep_ = 0;
    BlinkStep();
    blink_.start();
}

// Odd steps hide the frame and even steps show result_. Steps 1 to 6 therefore give hidden, shown,
// hidden, shown, hidden, shown, so the frame ends visible when the buttons are set.
void EnrollDialog::BlinkStep() {
    ++blinkStep_;
    work_.shownResult = blinkStep_ % 2 == 1 ? -1 : result_;
    RepaintResultArea();
    if (blinkStep_ < BlinkRepaints)
        return;
    blink_.stop();
    ShowResultButtons();
}

// Register is enabled only for a result of exactly 1; any other result only focuses Retry.
void EnrollDialog::ShowResultButtons() {
    putFinger_->setEnabled(false);
    takeOff_->setEnabled(false);
    if (result_ == 1) {
        register_->setEnabled(true);
        register_->setFocus();
    } else {
        retry_->setFocus();
    }
}

// Retry can be pressed during polling or during the blink, so the blink timer is stopped first. It
// then restores the state of a fresh start with blank samples.
void EnrollDialog::Retry() {
    blink_.stop();
    work_.stage = 0;
    work_.counter = 0;
    work_.shownResult = -1;
    work_.waitingForFinger = true;
    WhitenSamples();
    PromptPutFinger(true);
    register_->setEnabled(false);
    RepaintResultArea();
    timer_.start();
}

void EnrollDialog::PromptPutFinger(bool put) {
    putFinger_->setEnabled(put);
    takeOff_->setEnabled(!put);
}

void EnrollDialog::WhitenSamples() {
    for (int k = 0; k < 2; ++k) {
        // Sets the shared sample images to 255, which is white.
        work_.samples[k].fill(255);
        sampleBoxes_[k]->ShowImage(work_.samples[k].data(), false);
    }
}

void EnrollDialog::RepaintResultArea() {
    // The 4-pixel margin covers the part of the 3-pixel pen that falls outside resultArea_.
    update(resultArea_.adjusted(-4, -4, 4, 4));
}

} // namespace ridgelop
