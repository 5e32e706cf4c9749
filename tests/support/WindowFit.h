#pragma once
// What a user sees of a window: whether it fits the screen and shows all of its texts.
#include <QStringList>

class QWidget;

namespace brevola::test {

struct FitRules {
    // Controls (object names) that the window's state hides below or beside its client area.
    QStringList hidden = {};
    // Grids whose columns are wider than the grid by design: they scroll sideways whatever the
    // screen's room.
    QStringList scrolling = {};
    // Grids and lists of a window placed at its designed size whose rows scroll though the screen
    // has room.
    QStringList rowsScroll = {};
    // Text boxes that show their whole text in this state (not only its start).
    QStringList whole = {};
    // The box that holds the window's focus in this state, so that typing lands in it.
    QString focus = {};
};

// Every fault a user would see: the window (with a usual frame) past the available screen, or a
// sub-window past the main window's area; a title, label, button or grid header text wider than
// its room or covered by a control above it; a control outside the client area; a grid outside
// its parent or a column wider than its grid; a grid cell whose text is cut; a grid that scrolls
// sideways while its window could be wider; a filled text box that shows the end of its text; a
// grid or list that scrolls its rows while its window could be taller; a legend swatch at the
// legend's edge; a picture button's caption lines wider or taller than the button, or neither its
// whole caption nor an elided one; a multi-line box that scrolls a text of three lines or fewer; a
// box named whole that does not show its whole text; the focus elsewhere than on the box named for
// it; two shown controls of one parent that cover each other (a caption counts by its text, a
// frame or group box may hold a control placed on it, boxed cells may share their border line).
// Empty when the window fits.
QStringList WindowFaults(QWidget* window, const FitRules& rules = {});

// What keeps a user on a small screen from a control of the window: a control that takes Tab and
// that Tab never reaches (walked by key presses from its first one), one that is not wholly in
// sight once it has the focus (or as much of it as its area can show), one beyond its window's edge,
// and a box, list or button lower than its text. `outOfSight` names the controls that the window's
// state puts beyond its edge by design (the controls whose names begin so). Empty when every control can be reached, seen and used.
QStringList ReachFaults(QWidget* window, const QStringList& outOfSight = {});

} // namespace brevola::test
