#pragma once
// A static control of the dialogs: an optional picture at its own size, an optional border,
// and a finger image drawn into its rectangle less the given margins (with the cross if asked).
#include <QFrame>
#include <QImage>
#include <QMargins>
#include <cstdint>
#include <vector>

namespace ridgelop {

class PictureBox final : public QFrame {
public:
    PictureBox(QWidget* parent, const QString& name, const QMargins& imageMargins);

    void SetPicture(const QImage& picture);
    // Shows a copy of `image` (288 x 320 bytes) from now on.
    void ShowImage(const std::uint8_t* image, bool cross);
    QRect ImageRect() const { return rect().marginsRemoved(imageMargins_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins imageMargins_;
    QImage picture_;
    std::vector<std::uint8_t> image_; // empty: none shown
    bool cross_ = false;
};

} // namespace ridgelop
