// QFPDrawRawImage into real widgets, read back through QWidget::grab().
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QThread>
#include <climits>
#include <cstdint>
#include <vector>

#include "ridgelop.h"

namespace {

// The image width and height that QFPDrawRawImage reads: 320 rows of 288 grey bytes each, row
// after row, 92160 bytes in all.
constexpr int Rows = 320;
constexpr int Columns = 288;

using Image = std::vector<std::uint8_t>;

// Grey level row / 2 + column / 4 style gradient: every pixel tells where it came from.
Image Gradient() {
    // The buffer has one byte past Rows * Columns. That byte stays 0, because only the first Rows
    // * Columns bytes are written.
    Image image(static_cast<std::size_t>(Rows) * Columns + 1);
    for (int r = 0; r < Rows; ++r) {
        // The largest value is 319 / 2 + 287 / 4 = 159 + 71 = 230, so the % 256 never wraps. Each
        // pixel's grey is therefore set by its position, for example row 200, column 100 gives 100
        // + 25 = 125.
        for (int c = 0; c < Columns; ++c)
            image[static_cast<std::size_t>(r) * Columns + c] = (r / 2 + c / 4) % 256;
    }
    return image;
}

// Black top half, white bottom half.
Image Halves() {
    Image image(static_cast<std::size_t>(Rows) * Columns + 1, 255);
    // Rows / 2 * Columns = 160 * 288 = 46080 bytes are set to 0, so image rows 0 to 159 are black
    // and rows 160 to 319 keep the 255.
    std::fill(image.begin(), image.begin() + Rows / 2 * Columns, 0);
    return image;
}

std::int32_t WindowOf(QWidget& widget) {
    // winId() makes Qt create a native window for the widget if it has none. The id is narrowed to
    // the int32 handle that QFPDrawRawImage takes.
    return static_cast<std::int32_t>(widget.winId());
}

int GreyAt(const QImage& picture, int x, int y) {
    // qGray turns the grabbed RGB into one grey level, so pure black reads 0 and pure white reads
    // 255.
    return qGray(picture.pixel(x, y));
}

// A picture box as the programs make it: a white, sunken 108 x 108 label.
struct PictureBox {
    PictureBox() {
        label.setAutoFillBackground(true);
        QPalette white = label.palette();
        white.setColor(QPalette::Window, Qt::white);
        label.setPalette(white);
        label.setFrameShape(QFrame::Panel);
        label.setFrameShadow(QFrame::Sunken);
        // 108 pixels with a one-pixel sunken panel frame leaves the inside 1 to 106, which the
        // tests fill with the rectangle 1, 1, 107, 107.
        label.setFixedSize(108, 108);
        label.show();
    }
    // grab() renders the label through its own painting. A pixel read here shows the drawing only
    // if that drawing is part of what the label paints.
    QImage Pixels() { return label.grab().toImage(); }
    QLabel label;
};

} // namespace

TEST(DrawRawImage, StretchesTheWholeImageIntoTheProgramsPictureBox) {
    PictureBox box;
    const QImage before = box.Pixels();
    // The width and height are 107 - 1 = 106, so the whole 288 x 320 image is squeezed into 106 x
    // 106.
    ASSERT_EQ(0, QFPDrawRawImage(WindowOf(box.label), 1, 1, 107, 107, Halves().data()));
    const QImage after = box.Pixels();
    // 320 rows into 106: the black top half covers rows 1 to 53, the white half 54 to 106.
    EXPECT_EQ(0, GreyAt(after, 1, 1));
    // The probes stay a row or two away from the 53/54 boundary, so rounding in the scaling cannot
    // flip them.
    EXPECT_EQ(0, GreyAt(after, 106, 52));
    EXPECT_EQ(255, GreyAt(after, 1, 55));
    EXPECT_EQ(255, GreyAt(after, 106, 106));
    // The frame line outside the rectangle is the label's own.
    EXPECT_EQ(before.pixel(0, 0), after.pixel(0, 0));
    EXPECT_EQ(before.pixel(107, 107), after.pixel(107, 107));
}

TEST(DrawRawImage, ImageSizedRectangleCopiesThePixelsUnscaled) {
    QWidget widget;
    widget.resize(300, 340);
    widget.show();
    const Image image = Gradient();
    // Here right - left = 288 and bottom - top = 320, exactly the image size, so no scaling
    // happens. The 300 x 340 widget holds the whole image at offset (5, 7).
    ASSERT_EQ(0, QFPDrawRawImage(WindowOf(widget), 5, 7, 5 + Columns, 7 + Rows, image.data()));
    const QImage pixels = widget.grab().toImage();
    // The probes are the four corners and two inner points. Because the gradient differs by
    // position, a shifted or flipped copy would read the wrong grey.
    for (const auto& [c, r] : {std::pair{0, 0}, {287, 0}, {0, 319}, {287, 319}, {100, 200}, {13, 77}}) {
        EXPECT_EQ(image[static_cast<std::size_t>(r) * Columns + c], GreyAt(pixels, 5 + c, 7 + r))
            << c << "," << r;
    }
}

TEST(DrawRawImage, DrawingStaysThroughRepaintsAndIsReplacedByTheNextImage) {
    PictureBox box;
    const std::int32_t window = WindowOf(box.label);
    ASSERT_EQ(0, QFPDrawRawImage(window, 1, 1, 107, 107, Halves().data()));
    // Changing the text and forcing a repaint checks that the drawing survives the label's own
    // painting: (50, 10) lies in the black top half.
    box.label.setText(QStringLiteral("x"));
    box.label.repaint();
    EXPECT_EQ(0, GreyAt(box.Pixels(), 50, 10));
    const Image white(static_cast<std::size_t>(Rows) * Columns + 1, 255);
    // A second all-white image on the same window must replace the first, so the same point turns
    // 255.
    ASSERT_EQ(0, QFPDrawRawImage(window, 1, 1, 107, 107, white.data()));
    EXPECT_EQ(255, GreyAt(box.Pixels(), 50, 10));
}

TEST(DrawRawImage, RefusesWhatIsNoWindowNoImageOrNoRectangle) {
    PictureBox box;
    const std::int32_t window = WindowOf(box.label);
    QLabel notNative; // never given a native window
    notNative.show();
    const Image image = Halves();
    const struct {
        const char* name;
        std::int32_t window, left, top, right, bottom;
        const std::uint8_t* image;
    } cases[] = {
        {"window 0", 0, 1, 1, 107, 107, image.data()},
        {"made-up window", window + 7777, 1, 1, 107, 107, image.data()},
        {"negative window", -1, 1, 1, 107, 107, image.data()},
        {"largest window", INT_MAX, 1, 1, 107, 107, image.data()},
        {"null image", window, 1, 1, 107, 107, nullptr},
        {"no width", window, 20, 1, 20, 107, image.data()},
        {"no height", window, 1, 30, 107, 30, image.data()},
        {"right before left", window, 107, 1, 1, 107, image.data()},
        {"bottom above top", window, 1, 107, 107, 1, image.data()},
    };
    const QImage before = box.Pixels();
    for (const auto& c : cases) {
        // Every case must be refused with -5. These include a zero, negative, unknown or INT_MAX
        // window, a null image, and rectangles whose right is not past left or whose bottom is not
        // below top.
        EXPECT_EQ(-5, QFPDrawRawImage(c.window, c.left, c.top, c.right, c.bottom, c.image)) << c.name;
    }
    EXPECT_EQ(before, box.Pixels()) << "nothing drawn";
}

// Rectangles reaching past the window, up to the whole 32-bit range: only the part on the window
// is drawn, with the part of the image that falls there (black top half, white bottom half).
TEST(DrawRawImage, RectanglesFarBeyondTheWindowDrawOnlyTheirVisiblePart) {
    const Image image = Halves();
    // -1 is not a grey level, so it marks probes that must keep the label's own pixel rather than
    // match a grey.
    constexpr int Untouched = -1; // the label's own white
    const struct {
        const char* name;
        std::int32_t left, top, right, bottom;
        // For example, "image size above the top" draws 320 rows from -300 to 20 at scale 1. y =
        // 10 shows image row 310, which is white, and y = 100 lies below the rectangle, so it is
        // untouched.
        int greyHigh, greyLow; // at (50, 10) and (50, 100)
    } cases[] = {
        {"whole range", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 255, 255},
        {"from far left", INT_MIN, 1, 107, 107, 0, 255},
        {"to far right", 1, 1, INT_MAX, 107, 0, 255},
        {"upper half far above", 1, INT_MIN, 107, 107, 255, 255},
        {"reaching far below", 1, 1, 107, INT_MAX, 0, 0},
        {"left of the window", INT_MIN, 1, -1, 107, Untouched, Untouched},
        {"below the window", 1, 5000, 107, INT_MAX, Untouched, Untouched},
        {"image size past the right edge", INT_MAX - 288, 1, INT_MAX, 321, Untouched, Untouched},
        {"image size above the top", 1, -300, 289, 20, 255, Untouched},
    };
    for (const auto& c : cases) {
        // A fresh box for each case keeps one case's drawing from showing in the next.
        PictureBox box;
        const QImage before = box.Pixels();
        // Every case returns 0, even when no part of the rectangle falls on the window.
        ASSERT_EQ(0, QFPDrawRawImage(WindowOf(box.label), c.left, c.top, c.right, c.bottom, image.data()))
            << c.name;
        const QImage after = box.Pixels();
        const std::pair<int, int> probes[] = {{10, c.greyHigh}, {100, c.greyLow}};
        for (const auto& [y, grey] : probes) {
            if (grey == Untouched)
                EXPECT_EQ(before.pixel(50, y), after.pixel(50, y)) << c.name << " y " << y;
            else
                EXPECT_EQ(grey, GreyAt(after, 50, y)) << c.name << " y " << y;
        }
    }
}

TEST(DrawRawImage, RefusesCallsFromAnotherThread) {
    PictureBox box;
    const std::int32_t window = WindowOf(box.label);
    const Image image = Halves();
    std::int32_t result = 0;
    QThread* thread =
        QThread::create([&] { result = QFPDrawRawImage(window, 1, 1, 107, 107, image.data()); });
    thread->start();
    thread->wait();
    delete thread;
    EXPECT_EQ(-5, result);
    // (50, 10) would be black had the call drawn, so staying 255 shows nothing was drawn.
    EXPECT_EQ(255, GreyAt(box.Pixels(), 50, 10));
}
