#pragma once
// A static control of the dialogs: an optional picture at its own size, an optional border,
// and a finger image drawn into its rectangle less the given margins (with the cross if asked).
#include <QFrame>
#include <QImage>
#include <QMargins>
#include <cstdint>

namespace ridgelop {

class PictureBox final : public QFrame {
public:
    PictureBox(QWidget* parent, const QString& name, const QMargins& imageMargins);

    void SetPicture(const QImage& picture);
    // Shows `image` (288 x 320 bytes, kept by the caller) from now on; null shows none.
    void ShowImage(const std::uint8_t* image, bool cross);
    QRect ImageRect() const { return rect().marginsRemoved(imageMargins_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins imageMargins_;
    QImage picture_;
    const std::uint8_t* image_ = nullptr;
    bool cross_ = false;
};

} // namespace ridgelop
