/*
 * Checks a laid-out test window for what a user would see wrong, and returns each finding as a
 * line of text, with an empty list when there are none. WindowFaults runs a Checker over the
 * window. The Checker tests the window's place on the screen or in its MDI area and its title. It
 * then tests the controls that the rules name as hidden, walks every visible child recursively,
 * hands each to a check chosen by its type, and checks the focus last. ReachFaults checks layouts
 * given less than their minimum size and text controls too low or outside the window. It then
 * presses Tab through the focus chain and reports stops that are cut when focused or never
 * reached. The helpers in the anonymous namespaces measure painted areas, text widths and
 * contrast.
 */
#include "WindowFit.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace brevola::test {
namespace {

// A usual window manager's frame around a top-level window.
constexpr int FrameBorder = 4;
// The widest frame border a window keeps room for where it does not know its frame yet.
constexpr int WidestFrameBorder = 8;
// Lowest contrast of a text against its background that a user still reads.
constexpr double LegibleContrast = 3.0;
// Rows of a grid whose cells are checked.
constexpr int CheckedRows = 60;
// Pixels two neighbouring controls may share: boxed cells laid edge on edge share their border line.
constexpr int SharedEdge = 1;
// Pixels a one-line text box keeps free on each side of its text.
constexpr int LineEditMargin = 2;

// Names a widget in a fault line: its object name, or its class name when it has none, followed by
// the quoted text of a label or button, e.g. QLabel "Name:".
QString Describe(const QWidget* widget) {
    QString name = widget->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(widget->metaObject()->className());
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        name += QStringLiteral(" \"%1\"").arg(label->text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        name += QStringLiteral(" \"%1\"").arg(button->text());
    }
    return name;
}

// Drops each ampersand that no second ampersand follows, so "&Save" becomes "Save" and "Save &&
// Close" becomes "Save & Close".
QString Shown(QString text) {
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

// A multi-line text is as wide as its widest line; an empty text gives 0.
int TextWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// Linearises each colour channel, then weights green most and blue least, so black gives 0 and
// white gives 1.
double Luminance(const QColor& color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// The lighter luminance plus 0.05 over the darker plus 0.05, which runs from 1 for two equal
// colours to 21 for black on white (1.05 / 0.05); the order of the arguments does not matter.
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The palette group a widget paints its text with: Disabled for a disabled widget, Active
// otherwise.
QPalette::ColorGroup Group(const QWidget* widget) {
    return widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
}

// The colour painted behind a widget that paints no background of its own.
QColor BackgroundBehind(const QWidget* widget) {
    // Climbs to the first widget that fills its background or is a window, and takes the colour of
    // its background role there.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow()) {
            return w->palette().color(Group(w), w->backgroundRole());
        }
    }
    return widget->palette().color(QPalette::Window);
}

// Widgets whose children we placed ourselves (not the parts of a Qt control).
bool Container(const QWidget* widget) {
    // Controls that draw their own parts are never descended into, even if they have child
    // widgets.
    if (qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
        qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QLabel*>(widget)) {
        return false;
    }
    // Only plain QWidget, QFrame, QGroupBox and QDialog, plus the program's own brevola:: classes,
    // count as containers. Any other class, such as a combo box or spin box, is treated as one
    // closed control whose inner widgets are not checked.
    const QString kind = QString::fromLatin1(widget->metaObject()->className());
    return kind == QLatin1String("QWidget") || kind == QLatin1String("QFrame") ||
           kind == QLatin1String("QGroupBox") || kind == QLatin1String("QDialog") ||
           kind.startsWith(QLatin1String("brevola::"));
}

// Where a label draws its text, in its parent's coordinates: the part of the label a control
// beside it must leave free.
QRect TextPlace(const QLabel* label) {
    // With a buddy, the text is measured without its mnemonic ampersands; without one, it is
    // measured as it stands, which CheckLabel does the same way.
    const QString text = label->buddy() ? Shown(label->text()) : label->text();
    // The room is the contents rectangle shrunk by the label's margin on all four sides.
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics metrics = label->fontMetrics();
    const int width = TextWidth(metrics, text);
    // A wrapped label's line count comes from the height it needs at its width, e.g. 48 pixels at
    // a 16-pixel line height gives 3 lines and never fewer than 1. An unwrapped label has one line
    // more than its newlines.
    const int lines = label->wordWrap()
                          ? std::max(1, label->heightForWidth(label->width()) / metrics.height())
                          : static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    // The text box starts at the room's top-left, is clipped to the room, and is then moved by the
    // alignment. For example, a 40-pixel text right-aligned in a room spanning x 0 to 99 is moved
    // to x 60 to 99.
    QRect textRect(room.topLeft(),
                   QSize(std::min(width, room.width()), std::min(room.height(), lines * metrics.height())));
    if (label->alignment() & Qt::AlignRight) {
        textRect.moveRight(room.right());
    } else if (label->alignment() & Qt::AlignHCenter) {
        textRect.moveLeft(room.left() + (room.width() - textRect.width()) / 2);
    }
    if (label->alignment() & Qt::AlignBottom) {
        textRect.moveBottom(room.bottom());
    } else if (label->alignment() & Qt::AlignVCenter) {
        textRect.moveTop(room.top() + (room.height() - textRect.height()) / 2);
    }
    // Moved by the label's position, so the result compares with the geometries of its siblings.
    return textRect.translated(label->pos());
}

// What a control paints of its place: a caption without frame or background only its text, a
// bare label nothing, every other control its whole place.
QRect Painted(const QWidget* widget) {
    // Only a plain-text label with no fill, frame or pixmap is shrunk to its text; rich text
    // counts as covering its whole geometry.
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label || label->autoFillBackground() || label->frameShape() != QFrame::NoFrame ||
        !label->pixmap().isNull() || Qt::mightBeRichText(label->text())) {
        return widget->geometry();
    }
    // An empty plain label gives a null rect, which CheckOverlaps skips.
    return label->text().isEmpty() ? QRect() : TextPlace(label);
}

// A control drawn as a border or panel that other controls of its parent may lie on: a group box,
// a frame or a bare panel, and a label that shows neither text nor picture (a drawn box).
bool Frame(const QWidget* widget) {
    // A label counts as a drawn box only with no text, no pixmap and some frame shape. Any other
    // widget counts when Container accepts it, so a plain panel may hold siblings that lie wholly
    // within it.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text().isEmpty() && label->pixmap().isNull() && label->frameShape() != QFrame::NoFrame;
    }
    return Container(widget);
}

// Gathers the faults of one window in faults_, which nothing clears, so each Checker runs once, as
// WindowFaults uses it.
class Checker {
public:
    // rules_ is held by reference, so the FitRules must outlive the Checker.
    Checker(QWidget* window, const FitRules& rules) : window_(window), rules_(rules) {}

    // Faults come out in the order of the checks: place, title, hidden controls, children, focus.
    QStringList Run() {
        CheckPlace();
        CheckTitle();
        // Each name in rules_.hidden must find a control somewhere below the window. A found
        // control that is visible and still meets the client area is reported, so hiding it or
        // moving it wholly outside passes.
        for (const QString& name : rules_.hidden) {
            const QWidget* control = window_->findChild<QWidget*>(name);
            if (!control) {
                faults_ << QStringLiteral("%1: no such control").arg(name);
                continue;
            }
            if (QRect(control->mapTo(window_, QPoint()), control->size()).intersects(window_->rect()) &&
                control->isVisibleTo(window_)) {
                faults_
                    << QStringLiteral("%1: should be out of sight, lies within the client area").arg(name);
            }
        }
        CheckChildren(window_);
        CheckFocus();
        return faults_;
    }

private:
    // Prefixes each fault with Describe, so every line names the control it is about.
    void Fault(const QWidget* widget, const QString& text) {
        faults_ << Describe(widget) + QStringLiteral(": ") + text;
    }

    // An MDI child's sub-window must lie within the MDI area's viewport. For a top-level window,
    // the frame is estimated as FrameBorder on each side plus a title bar on top, and that outer
    // rect must fit the screen's available area. For example, a 600x400 window at 10,30 with a
    // 20-pixel bar is checked as 6,6 608x428.
    void CheckPlace() {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget())) {
            const QRect area = sub->mdiArea()->viewport()->rect();
            if (!area.contains(sub->geometry())) {
                Fault(window_, QStringLiteral("its frame %1,%2 %3x%4 runs past the main window's area %5x%6")
                                   .arg(sub->x())
                                   .arg(sub->y())
                                   .arg(sub->width())
                                   .arg(sub->height())
                                   .arg(area.width())
                                   .arg(area.height()));
            }
            // Ends here so an embedded window is not also measured against the screen.
            return;
        }
        const QRect area = window_->screen()->availableGeometry();
        const int title = window_->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const QRect outer =
            window_->geometry().adjusted(-FrameBorder, -title - FrameBorder, FrameBorder, FrameBorder);
        if (!area.contains(outer)) {
            Fault(window_, QStringLiteral("with its frame at %1,%2 %3x%4 it runs past the screen %5x%6")
                               .arg(outer.x())
                               .arg(outer.y())
                               .arg(outer.width())
                               .arg(outer.height())
                               .arg(area.width())
                               .arg(area.height()));
        }
    }

    void CheckTitle() {
        const QString title = window_->windowTitle();
        if (title.isEmpty()) {
            return;
        }
        int room = 0;
        int needed = 0;
        // Builds the title-bar option the sub-window paints with, asks its style for the width of
        // the label part, and measures the title in the application's font for MDI title bars.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget())) {
            QStyleOptionTitleBar option;
            option.initFrom(sub);
            option.subControls = QStyle::SC_All;
            option.titleBarFlags = sub->windowFlags();
            option.titleBarState = static_cast<int>(sub->windowState());
            option.text = title;
            option.rect =
                QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub));
            room = sub->style()
                       ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, sub)
                       .width();
            needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
        } else {
            // A window manager's title bar: icon, the buttons the window asks for (close, and
            // minimize and maximize where it has them) and their padding beside the bold title.
            const int bar = window_->style()->pixelMetric(QStyle::PM_TitleBarHeight);
            const Qt::WindowFlags flags = window_->windowFlags();
            const int buttons = 1 + (flags.testFlag(Qt::WindowMinimizeButtonHint) ? 1 : 0) +
                                (flags.testFlag(Qt::WindowMaximizeButtonHint) ? 1 : 0);
            // For example, a 300-pixel window with only a close button and a 20-pixel bar leaves
            // 300 + 8 - 4 * 20 = 228 pixels for its title.
            room = window_->width() + 2 * FrameBorder - (buttons + 3) * bar;
            QFont bold = QApplication::font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(title);
        }
        if (needed > room) {
            Fault(window_,
                  QStringLiteral("title \"%1\" needs %2 pixels, has %3").arg(title).arg(needed).arg(room));
        }
    }

    // True when the widget, or any of its ancestors below the window, carries a name from
    // rules_.hidden, so a hidden control and everything inside it are skipped.
    bool Excluded(const QWidget* widget) const {
        for (const QString& name : rules_.hidden) {
            for (const QWidget* w = widget; w && w != window_; w = w->parentWidget()) {
                if (w->objectName() == name) {
                    return true;
                }
            }
        }
        return false;
    }

    // Checks the direct children of parent in the order findChildren returns them, and recurses
    // into containers. Each child is compared for overlap only with the siblings shown before it,
    // so each pair is compared once.
    void CheckChildren(QWidget* parent) {
        const QList<QWidget*> children =
            parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QList<QWidget*> shown;
        for (int i = 0; i < children.size(); ++i) {
            QWidget* child = children[i];
            // Separate windows, children hidden relative to the window and excluded ones are
            // skipped along with all their descendants, since no recursion follows.
            if (child->isWindow() || !child->isVisibleTo(window_) || Excluded(child)) {
                continue;
            }
            const QRect inWindow(child->mapTo(window_, QPoint()), child->size());
            if (!inWindow.intersects(window_->rect())) {
                continue; // out of sight in this state
            }
            // Compared before it joins shown, so a child is never compared with itself.
            CheckOverlaps(child, shown);
            shown << child;
            // Geometry is in the parent's coordinates, so the child must lie within the parent's
            // own rect.
            if (!parent->rect().contains(child->geometry())) {
                Fault(child, QStringLiteral("at %1,%2 %3x%4 runs past %5 (%6x%7)")
                                 .arg(child->x())
                                 .arg(child->y())
                                 .arg(child->width())
                                 .arg(child->height())
                                 .arg(Describe(parent))
                                 .arg(parent->width())
                                 .arg(parent->height()));
            }
            if (auto* label = qobject_cast<QLabel*>(child)) {
                // A label gets the siblings after it in the list, which CheckLabel treats as drawn
                // over its text.
                CheckLabel(label, children.mid(i + 1));
            } else if (auto* box = qobject_cast<QCheckBox*>(child)) {
                CheckChoice(box);
            } else if (auto* radio = qobject_cast<QRadioButton*>(child)) {
                CheckChoice(radio);
            } else if (auto* button = qobject_cast<QPushButton*>(child)) {
                CheckButton(button);
            } else if (auto* edit = qobject_cast<QLineEdit*>(child); edit && !edit->text().isEmpty()) {
                CheckLegible(edit, edit->palette().color(Group(edit), QPalette::Text),
                             edit->palette().color(Group(edit), QPalette::Base));
                CheckTextStart(edit);
                if (rules_.whole.contains(edit->objectName())) {
                    CheckWholeText(edit);
                }
            } else if (auto* list = qobject_cast<QListView*>(child)) {
                CheckListRoom(list);
            } else if (auto* lines = qobject_cast<QPlainTextEdit*>(child)) {
                CheckLinesShown(lines);
            } else if (auto* picture = qobject_cast<QAbstractButton*>(child);
                       picture && picture->property("shownCaption").isValid()) {
                CheckCaptionLines(picture);
            } else if (auto* grid = qobject_cast<QTableView*>(child)) {
                CheckGrid(grid);
                CheckRoomBelow(grid);
                // Only the grid named GridNote is checked as a legend.
                if (grid->objectName() == QLatin1String("GridNote")) {
                    CheckLegend(grid);
                }
            } else if (auto* group = qobject_cast<QGroupBox*>(child)) {
                // The title needs 16 pixels more than its width, so a 100-pixel title needs a box
                // at least 116 wide; an empty title is not checked.
                const int needed = group->fontMetrics().horizontalAdvance(Shown(group->title())) + 16;
                if (!group->title().isEmpty() && needed > group->width()) {
                    Fault(group,
                          QStringLiteral("title needs %1 pixels, has %2").arg(needed).arg(group->width()));
                }
            }
            // Recursion follows only containers, so the children of a list, button or label are
            // never checked.
            if (Container(child)) {
                CheckChildren(child);
            }
        }
    }

    // Two controls of one parent cover each other: the user sees one of them cut, or a box or
    // button drawn over another. A frame or group box that holds a control wholly is its border
    // (the control is placed on it), not an overlap; one that holds it partly is.
    void CheckOverlaps(const QWidget* child, const QList<QWidget*>& before) {
        // Areas come from Painted, so a bare caption is compared by its text alone, and an empty
        // one is never compared.
        const QRect place = Painted(child);
        if (place.isEmpty()) {
            return;
        }
        for (const QWidget* other : before) {
            const QRect otherPlace = Painted(other);
            if (!place.intersects(otherPlace)) {
                continue;
            }
            if ((Frame(other) && otherPlace.contains(place)) ||
                (Frame(child) && place.contains(otherPlace))) {
                continue;
            }
            const QRect common = place.intersected(otherPlace);
            // A common strip 1 pixel wide or high passes; a fault needs at least 2x2 pixels in
            // common.
            if (common.width() <= SharedEdge || common.height() <= SharedEdge) {
                continue; // cells of a grid drawn with one line between them
            }
            Fault(child, QStringLiteral("at %1,%2 %3x%4 overlaps %5 at %6,%7 %8x%9 by %10x%11 pixels")
                             .arg(place.x())
                             .arg(place.y())
                             .arg(place.width())
                             .arg(place.height())
                             .arg(Describe(other))
                             .arg(otherPlace.x())
                             .arg(otherPlace.y())
                             .arg(otherPlace.width())
                             .arg(otherPlace.height())
                             .arg(common.width())
                             .arg(common.height()));
        }
    }

    // Reports a text whose contrast with its background is below LegibleContrast; #808080 on
    // white, for example, comes to about 3.9 and passes.
    void CheckLegible(const QWidget* widget, const QColor& text, const QColor& background) {
        const double contrast = Contrast(text, background);
        if (contrast < LegibleContrast) {
            Fault(widget, QStringLiteral("text %1 on %2 is hard to read (contrast %3)")
                              .arg(text.name(), background.name())
                              .arg(contrast, 0, 'f', 1));
        }
    }

    // A box shows the start of its text: the view scrolls only as far as the cursor needs.
    void CheckTextStart(const QLineEdit* edit) {
        // A text that fits the room is never a fault. A longer one fails when the text before the
        // cursor is wider than the room, e.g. a 300-pixel text in 100 pixels with the cursor at
        // its end, because the box then scrolls to keep the cursor in view.
        const int room = LineEditRoom(edit);
        const QFontMetrics metrics = edit->fontMetrics();
        const QString shown = edit->displayText();
        if (metrics.horizontalAdvance(shown) <= room) {
            return;
        }
        if (metrics.horizontalAdvance(shown.left(edit->cursorPosition())) > room) {
            Fault(edit, QStringLiteral("shows the end of its text \"%1\", not its start").arg(edit->text()));
        }
    }

    // Pixels of the screen (or of the main window's area) that the window leaves free below it.
    int FreeHeight() const {
        // For an MDI child, the viewport's height less the sub-window's. For a top-level window,
        // the available height less the window, its title bar and two FrameBorder, e.g. 1040 - 600
        // - 20 - 8 = 412.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget())) {
            return sub->mdiArea()->viewport()->height() - sub->height();
        }
        const int title = window_->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        return window_->screen()->availableGeometry().height() - window_->height() - title - 2 * FrameBorder;
    }

    // Pixels the window could still grow sideways: the screen (or the main window's area) less the
    // window with a frame of the most usual width (a window may keep room for a wider one).
    int FreeWidth() const {
        // Keeps WidestFrameBorder on each side, e.g. 1920 - 1800 - 16 = 104 free pixels.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget())) {
            return sub->mdiArea()->viewport()->width() - sub->width();
        }
        return window_->screen()->availableGeometry().width() - window_->width() - 2 * WidestFrameBorder;
    }

    // A list of entries that scrolls has all the room its window can take below.
    void CheckListRoom(const QListView* list) {
        // Only a list that can scroll and that rules_.rowsScroll does not name is checked. It
        // fails when the free height would take one more entry, measured by the first row's size
        // hint, or by one line of its font when the model is empty.
        if (list->verticalScrollBar()->maximum() <= 0 || rules_.rowsScroll.contains(list->objectName())) {
            return;
        }
        const int free = FreeHeight();
        const int entry =
            list->model()->rowCount() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
        if (free >= entry) {
            Fault(list,
                  QStringLiteral("scrolls its entries while its window leaves %1 pixels of the screen free")
                      .arg(free));
        }
    }

    // The style's contents rect for the edit, using its frame width when it has a frame, less its
    // text margins and LineEditMargin on each side.
    int LineEditRoom(const QLineEdit* edit) const {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
               edit->textMargins().left() - edit->textMargins().right() - 2 * LineEditMargin;
    }

    // A box whose whole text the state needs in sight: no character of it cut, not even in part.
    void CheckWholeText(const QLineEdit* edit) {
        // Measures the shown text, so a password box counts its mask characters, in fractional
        // pixels rounded up: a text 100.3 pixels wide needs 101.
        const int needed =
            static_cast<int>(std::ceil(QFontMetricsF(edit->font()).horizontalAdvance(edit->displayText())));
        const int room = LineEditRoom(edit);
        if (needed > room) {
            Fault(edit, QStringLiteral("shows %1 pixels of its text \"%2\", which needs %3")
                            .arg(room)
                            .arg(edit->text())
                            .arg(needed));
        }
    }

    // A multi-line box shows a text of up to three lines without scrolling.
    void CheckLinesShown(const QPlainTextEdit* box) {
        // Counts laid-out lines, taking a block with no layout or no lines yet as 1. For example,
        // two paragraphs with the first wrapped onto 2 lines count 3.
        int lines = 0;
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
            lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
        }
        // An empty box, or a text of more than three lines, may scroll.
        if (box->toPlainText().isEmpty() || lines > 3) {
            return;
        }
        if (box->verticalScrollBar()->maximum() > 0) {
            Fault(box, QStringLiteral("scrolls its text of %1 lines (%2 pixels high)")
                           .arg(lines)
                           .arg(box->height()));
        }
    }

    // A picture button draws its caption inside its bevel: whole, wrapped at blanks or elided.
    void CheckCaptionLines(const QAbstractButton* button) {
        // The shownCaption property lists the lines the button draws. Each line must fit the
        // button's width less 3 pixels each side, and all of them must fit its height less 2
        // pixels top and bottom.
        const QStringList lines = button->property("shownCaption").toStringList();
        if (button->text().isEmpty()) {
            return;
        }
        const QFontMetrics metrics = button->fontMetrics();
        const QRect inside = button->rect().adjusted(3, 2, -3, -2);
        for (const QString& line : lines) {
            if (metrics.horizontalAdvance(line) > inside.width()) {
                Fault(button, QStringLiteral("caption line \"%1\" needs %2 pixels, has %3")
                                  .arg(line)
                                  .arg(metrics.horizontalAdvance(line))
                                  .arg(inside.width()));
            }
        }
        if (lines.size() * metrics.height() > inside.height()) {
            Fault(button, QStringLiteral("%1 caption lines need %2 pixels high, has %3")
                              .arg(lines.size())
                              .arg(lines.size() * metrics.height())
                              .arg(inside.height()));
        }
        // Joined with blanks, the lines must equal the caption with its white space collapsed,
        // unless some line holds an ellipsis character. For example, lines "Print" and "report"
        // match the caption "Print  report". No lines at all is a fault.
        const QString joined = lines.join(QLatin1Char(' '));
        const bool elided = joined.contains(QChar(0x2026));
        if (lines.isEmpty() || (!elided && joined != button->text().simplified())) {
            Fault(button, QStringLiteral("shows \"%1\" of its caption \"%2\"").arg(joined, button->text()));
        }
    }

    // Runs only when rules_.focus names a control; the window's focus widget must carry that
    // object name.
    void CheckFocus() {
        if (rules_.focus.isEmpty()) {
            return;
        }
        const QWidget* focused = window_->focusWidget();
        if (!focused || focused->objectName() != rules_.focus) {
            faults_ << QStringLiteral("the focus is on %1, not on %2")
                           .arg(focused ? Describe(focused) : QStringLiteral("nothing"), rules_.focus);
        }
    }

    // A grid that scrolls its rows has all the room its window can take below: the window could
    // not show one more row.
    void CheckRoomBelow(const QTableView* grid) {
        // The same rule as CheckListRoom, with the vertical header's default section size standing
        // for one row.
        if (grid->verticalScrollBar()->maximum() <= 0 || rules_.rowsScroll.contains(grid->objectName())) {
            return;
        }
        const int free = FreeHeight();
        const int row = grid->verticalHeader()->defaultSectionSize();
        if (free >= row) {
            Fault(grid,
                  QStringLiteral("scrolls its rows while its window leaves %1 pixels of the screen free")
                      .arg(free));
        }
    }

    // A legend's swatches lie inside it, with the legend's own background around them, so a
    // swatch never runs into a window of its colour.
    void CheckLegend(const QTableView* grid) {
        // Every cell that has a BackgroundRole value must lie within the viewport shrunk by one
        // pixel on every side, so at least one pixel of the legend shows around each swatch.
        const QRect inside = grid->viewport()->rect().adjusted(1, 1, -1, -1);
        const QAbstractItemModel* model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int col = 0; col < model->columnCount(); ++col) {
                const QModelIndex index = model->index(row, col);
                if (!index.data(Qt::BackgroundRole).isValid()) {
                    continue;
                }
                const QRect cell = grid->visualRect(index);
                if (!inside.contains(cell)) {
                    Fault(grid, QStringLiteral("swatch at %1,%2 %3x%4 reaches the legend's edge (%5x%6)")
                                    .arg(cell.x())
                                    .arg(cell.y())
                                    .arg(cell.width())
                                    .arg(cell.height())
                                    .arg(grid->viewport()->width())
                                    .arg(grid->viewport()->height()));
                }
            }
        }
    }

    // Empty and rich-text labels are skipped. A wrapped label needs its heightForWidth at its
    // width. An unwrapped label needs its widest line within the room, and its lines within the
    // room's height plus 2 pixels: three 15-pixel lines pass in 43 pixels and fail in 42.
    void CheckLabel(QLabel* label, const QList<QWidget*>& above) {
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text())) {
            return;
        }
        const QString text = label->buddy() ? Shown(label->text()) : label->text();
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const QFontMetrics metrics = label->fontMetrics();
        const int width = TextWidth(metrics, text);
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height()) {
                Fault(label, QStringLiteral("wrapped text needs %1 pixels high, has %2")
                                 .arg(needed)
                                 .arg(label->height()));
            }
        } else {
            if (width > room.width()) {
                Fault(label, QStringLiteral("text needs %1 pixels, has %2").arg(width).arg(room.width()));
            }
            const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
            const int height = metrics.height() * lines;
            if (height > room.height() + 2) {
                Fault(label,
                      QStringLiteral("text needs %1 pixels high, has %2").arg(height).arg(room.height()));
            }
        }
        const QRect textRect =
            TextPlace(label).adjusted(0, 0, 2, 0); // a caption that touches a box runs into it
        // Each visible later sibling that meets the text rect is reported, one fault per sibling.
        for (const QWidget* other : above) {
            if (other->isVisibleTo(window_) && !other->isWindow() && other->geometry().intersects(textRect)) {
                Fault(label, QStringLiteral("text is covered by %1").arg(Describe(other)));
            }
        }
        // The background is the label's own fill, or else the first filled ancestor or window from
        // its parent up.
        const QColor background = label->autoFillBackground()
                                      ? label->palette().color(Group(label), label->backgroundRole())
                                      : BackgroundBehind(label->parentWidget());
        if (label->isEnabled()) { // a disabled caption is greyed on purpose
            CheckLegible(label, label->palette().color(QPalette::Active, QPalette::WindowText), background);
        }
    }

    // A check box or radio button must be as wide as its size hint, and must not paint a
    // background other than the one behind it.
    void CheckChoice(QAbstractButton* button) {
        if (button->sizeHint().width() > button->width()) {
            Fault(button, QStringLiteral("needs %1 pixels, has %2")
                              .arg(button->sizeHint().width())
                              .arg(button->width()));
        }
        // A filled widget paints its background role (a check box's is Button, not Window).
        const QColor own = button->autoFillBackground() ? button->palette().color(button->backgroundRole())
                                                        : BackgroundBehind(button->parentWidget());
        // A button that does not fill its background gets the same colour both ways, so only a
        // filled button can fail this.
        const QColor behind = BackgroundBehind(button->parentWidget());
        if (own != behind) {
            Fault(button, QStringLiteral("background %1 on a window of %2").arg(own.name(), behind.name()));
        }
    }

    // Needs the caption without mnemonics plus twice the style's default frame width, plus the
    // icon's width and 4 when there is an icon. For example, 60 + 2 * 2 + (16 + 4) = 84 pixels.
    void CheckButton(QPushButton* button) {
        if (button->text().isEmpty()) {
            return;
        }
        // The text is clipped by the button's frame only.
        const int margin = 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int needed = button->fontMetrics().horizontalAdvance(Shown(button->text())) + margin + icon;
        if (needed > button->width()) {
            Fault(button, QStringLiteral("caption needs %1 pixels, has %2").arg(needed).arg(button->width()));
        }
    }

    // Checks each shown column against the viewport width, its header caption and the texts of its
    // first rows. It then checks whether the grid scrolls sideways when it need not, or hides rows
    // it cannot scroll to.
    void CheckGrid(QTableView* grid) {
        const QAbstractItemModel* model = grid->model();
        const QHeaderView* header = grid->horizontalHeader();
        // The text's margins, and the grid line that a cell gives up on its right.
        const int cellMargin =
            2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) +
            (grid->showGrid() ? 1 : 0);
        const int headerMargin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int room = grid->viewport()->width();
        int total = 0;
        for (int col = 0; col < model->columnCount(); ++col) {
            // Hidden and zero-width columns count neither on their own nor in the total.
            if (grid->isColumnHidden(col) || grid->columnWidth(col) == 0) {
                continue;
            }
            const int width = grid->columnWidth(col);
            total += width;
            if (width > room) {
                Fault(grid, QStringLiteral("column %1 (%2 pixels) is wider than the grid (%3)")
                                .arg(col)
                                .arg(width)
                                .arg(room));
            }
            if (!header->isHidden()) {
                const QString caption = model->headerData(col, Qt::Horizontal).toString();
                const QVariant font = model->headerData(col, Qt::Horizontal, Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : header->font());
                const int needed = TextWidth(metrics, caption) + headerMargin;
                if (!caption.isEmpty() && needed > width) {
                    Fault(grid, QStringLiteral("header \"%1\" needs %2 pixels, has %3")
                                    .arg(caption)
                                    .arg(needed)
                                    .arg(width));
                }
            }
            // Only the first CheckedRows rows are measured, and hidden rows and empty cells are
            // skipped.
            for (int row = 0; row < std::min(model->rowCount(), CheckedRows); ++row) {
                if (grid->isRowHidden(row)) {
                    continue;
                }
                const QModelIndex index = model->index(row, col);
                const QString text = index.data().toString();
                if (text.isEmpty()) {
                    continue;
                }
                const QVariant font = index.data(Qt::FontRole);
                // Drawn at fractional widths: a text that is a part of a pixel wider is cut.
                const QFontMetricsF metrics(font.isValid() ? font.value<QFont>() : grid->font());
                const int needed = static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + cellMargin;
                if (needed > width) {
                    Fault(grid, QStringLiteral("cell \"%1\" needs %2 pixels, has %3")
                                    .arg(text)
                                    .arg(needed)
                                    .arg(width));
                }
            }
        }
        // A grid scrolls sideways only when its window is as wide as the screen lets it be.
        if (!rules_.scrolling.contains(grid->objectName())) {
            // Asks whether the scroll bar would show along with the grid, even when the grid
            // itself is not on screen.
            const bool sideways = grid->horizontalScrollBar()->isVisibleTo(grid);
            if (total > room && !sideways) {
                Fault(grid, QStringLiteral("its columns (%1 pixels) are wider than the grid (%2) and it "
                                           "does not scroll sideways")
                                .arg(total)
                                .arg(room));
            }
            // Any sideways scrolling, needed or already shown, fails while the window could still
            // grow by even one pixel.
            const int free = FreeWidth();
            if ((total > room || sideways) && free > 0) {
                Fault(grid, QStringLiteral("scrolls sideways while its window leaves %1 pixels of the "
                                           "screen free beside it")
                                .arg(free));
            }
        }
        // A grid that is not to scroll shows all of its rows.
        if (!grid->verticalScrollBar()->isEnabled() && grid->verticalScrollBar()->maximum() > 0) {
            Fault(grid, QStringLiteral("hides rows below, with no scrolling to them"));
        }
    }

    // Not owned; the window must outlive the Checker.
    QWidget* window_;
    const FitRules& rules_;
    QStringList faults_;
};

} // namespace

// A fresh Checker for each call, so faults never carry over from one window to the next.
QStringList WindowFaults(QWidget* window, const FitRules& rules) {
    return Checker(window, rules).Run();
}

namespace {

// Where the user can see a part of the control: what every widget around it, up to its window
// (a window of its own is not cut by the one it belongs to), and the screen show.
QRect Room(const QWidget* control) {
    // Starts from the screen's available area and intersects the global rect of each ancestor,
    // stopping after the first window. For example, a control in a 200-pixel-high viewport is seen
    // at most 200 pixels high.
    QRect room = control->screen()->availableGeometry();
    for (const QWidget* w = control->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        room &= QRect(w->mapToGlobal(QPoint()), w->size());
    }
    return room;
}

// The kinds of control that show a line of text: line edits, combo boxes, spin boxes and buttons.
bool ShowsText(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control) ||
           qobject_cast<const QAbstractSpinBox*>(control) || qobject_cast<const QAbstractButton*>(control);
}

} // namespace

// Names in outOfSight are prefixes: a control whose object name starts with one is neither a Tab
// stop nor checked for lying beyond the window.
QStringList ReachFaults(QWidget* window, const QStringList& outOfSight) {
    QStringList faults;
    const auto byDesign = [&outOfSight](const QWidget* w) {
        return std::any_of(outOfSight.cbegin(), outOfSight.cend(),
                           [w](const QString& name) { return w->objectName().startsWith(name); });
    };
    QList<QWidget*> stops;
    // Tab stops are the visible, enabled, Tab-focusable descendants that have no focus proxy,
    // taken in focus-chain order; the walk ends when the chain returns to the window.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !byDesign(w)) {
            stops << w;
        }
    }
    // The window itself and every visible descendant whose name lacks the qt_ prefix are checked
    // against their layout's minimum size.
    QList<const QWidget*> laidOut{window};
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window) && !w->objectName().startsWith(QLatin1String("qt_"))) { // not a part Qt makes
            laidOut << w;
        }
    }
    for (const QWidget* w : std::as_const(laidOut)) {
        // A window (or a part of it) made smaller than its layout needs squeezes or overlaps its controls.
        const QSize needed = w->layout() ? w->layout()->minimumSize() : QSize();
        if (w->layout() && (w->width() < needed.width() || w->height() < needed.height())) {
            faults << Describe(w) + QStringLiteral(": %1x%2 where its controls need %3x%4")
                                        .arg(w->width())
                                        .arg(w->height())
                                        .arg(needed.width())
                                        .arg(needed.height());
        }
    }
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden controls, controls whose direct parent is a scroll area, and controls that show
        // no text are skipped.
        if (!w->isVisibleTo(window) || qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) ||
            !ShowsText(w)) {
            continue;
        }
        // A box needs its frame around the text as well.
        const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        // A button needs one line of its font; any other box also needs its frame above and below,
        // e.g. 16 + 2 * 2 = 20 pixels with a frame width of 2.
        const int needed = w->fontMetrics().height() + (qobject_cast<const QAbstractButton*>(w) ? 0 : 2 * frame);
        if (w->height() < needed) {
            faults << Describe(w) + QStringLiteral(": %1 pixels high, its text needs %2").arg(w->height()).arg(needed);
        }
        const QRect inWindow(w->mapTo(window, QPoint()), w->size());
        if (!byDesign(w) && !window->rect().contains(inWindow)) {
            faults << Describe(w) + QStringLiteral(": at %1,%2 %3x%4 lies beyond its window (%5x%6)")
                                        .arg(inWindow.x())
                                        .arg(inWindow.y())
                                        .arg(inWindow.width())
                                        .arg(inWindow.height())
                                        .arg(window->width())
                                        .arg(window->height());
        }
    }
    if (stops.isEmpty()) {
        return faults;
    }
    // QApplication reports a focus widget only in the active window, so the window is activated
    // before the first stop takes the focus.
    QApplication::setActiveWindow(window->window());
    stops.first()->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> reached;
    // The QPointer turns null if the window is destroyed during the walk, which stops the presses.
    const QPointer<QWidget> kept(window);
    // Twice the number of stops plus two presses, e.g. 12 for 5 stops, so the focus can go round
    // the chain more than once.
    for (int press = 0; press < 2 * stops.size() + 2; ++press) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !kept) {
            break;
        }
        // Pending events are handled so that geometry reflects the focus change before it is
        // measured.
        QApplication::processEvents();
        QWidget* stop = focused;
        // Climbs from the focused widget to the stop that holds it; a focus outside every stop
        // records nothing for this press.
        while (stop && !stops.contains(stop)) {
            stop = stop->parentWidget(); // a part of the control (a combo box's text) has the focus
        }
        if (stop && !reached.contains(stop)) {
            reached.insert(stop);
            const QRect room = Room(stop);
            const QRect seen = QRect(stop->mapToGlobal(QPoint()), stop->size()) & room;
            // A stop fails when it shows less than both its own size and its room allow, so a
            // control larger than its room need only fill it: a 300-wide box in a 200-wide
            // viewport passes with 200 shown.
            if (seen.width() < std::min(stop->width(), room.width()) ||
                seen.height() < std::min(stop->height(), room.height())) {
                faults << Describe(stop) + QStringLiteral(": has the focus with %1x%2 of its %3x%4 in sight")
                                               .arg(seen.width())
                                               .arg(seen.height())
                                               .arg(stop->width())
                                               .arg(stop->height());
            }
        }
        // Tab is sent to the widget that actually has the focus, which may be an inner part of a
        // stop.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    if (!kept) {
        return faults << QStringLiteral("the window closed while Tab walked it");
    }
    // Each stop that no press reached is reported once.
    for (QWidget* stop : std::as_const(stops)) {
        if (!reached.contains(stop)) {
            faults << Describe(stop) + QStringLiteral(": never reached by Tab");
        }
    }
    return faults;
}

} // namespace brevola::test
