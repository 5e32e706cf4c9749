/*
 * Helpers shared by the settings windows. MakeGridNote builds a borderless legend table that
 * ignores focus, selection and editing, then hands it to FillGridNote, which can also refill an
 * existing legend. ApplyTextLimit enforces the free-text rule, and ConnectTextLimit reruns it on
 * every edit. CenterForm and SetFormHeight place and size a window, and move or resize its MDI
 * sub-window frame along with it.
 */
#include "FormSupport.h"

#include "AdminState.h"
#include "Helpers.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableWidget>

namespace brevola {

QTableWidget* MakeGridNote(QWidget* parent, bool withAddMode) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QStringLiteral("GridNote"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setShowGrid(false);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    FillGridNote(grid, withAddMode);
    return grid;
}

void FillGridNote(QTableWidget* grid, bool withAddMode) {
    grid->clear();
    grid->setColumnCount(4);
    grid->setRowCount(withAddMode ? 5 : 2);
    // Column 1 holds the colour swatch and column 3 the caption; columns 0 and 2 are gaps. The
    // widths are in twips and are converted by Twips.
    const int widths[] = {100, 300, 100, 1500};
    for (int column = 0; column < 4; ++column) {
        grid->setColumnWidth(column, Twips(widths[column]));
    }
    auto entry = [grid](int row, std::uint32_t color, const QString& text) {
        auto* swatch = new QTableWidgetItem;
        swatch->setBackground(WindowsColor(color));
        grid->setItem(row, 1, swatch);
        grid->setItem(row, 3, new QTableWidgetItem(text));
    };
    const int spacer = Twips(75);
    if (withAddMode) {
        // Rows 0, 2 and 4 are thin spacers; the two entries share the rest of 745 twips.
        const int entryHeight = (Twips(745) - 3 * spacer) / 2;
        for (int row : {0, 2, 4}) {
            grid->setRowHeight(row, spacer);
        }
        grid->setRowHeight(1, entryHeight);
        grid->setRowHeight(3, entryHeight);
        entry(1, EditModeColor(), QStringLiteral("Edit Mode"));
        entry(3, AddModeColor(), QStringLiteral("Add Mode"));
        // The fixed height is exactly the sum of the row heights. Any remainder dropped by the
        // division in entryHeight therefore leaves no empty strip below the last row.
        grid->setFixedSize(Twips(2050), spacer * 3 + entryHeight * 2);
    } else {
        grid->setRowHeight(0, spacer);
        grid->setRowHeight(1, Twips(400) - spacer);
        entry(1, EditModeColor(), QStringLiteral("Edit Mode"));
        grid->setFixedSize(Twips(2050), Twips(400));
    }
}

void ApplyTextLimit(QLineEdit* box, int limit) {
    const QString text = box->text();
    // The length test uses the trimmed text, but the cut keeps the untrimmed text's first
    // characters. For example, with limit 3, "  abcd" trims to 4 characters and is cut to "  a".
    if (text.trimmed().size() > limit) {
        box->setText(text.left(limit));
    } else if (!CheckApostrophe(text)) {
        box->clear();
    }
}

void ConnectTextLimit(QLineEdit* box, int limit) {
    QObject::connect(box, &QLineEdit::textChanged, box, [box, limit] { ApplyTextLimit(box, limit); });
}

void CenterForm(QWidget* window) {
    if (window->isWindow()) {
        // A dialog, or a window not yet placed in the main window: on the screen.
        shell::CentreOnScreen(window);
        return;
    }
    QWidget* frame = window;
    // Inside an MDI sub-window the frame is moved rather than the content, because the content's
    // position is relative to that frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame = sub;
    }
    QRect area;
    if (QWidget* host = frame->parentWidget()) {
        area = host->rect();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    // The area's x and y are added, so a screen area that does not start at the origin is handled;
    // a host's rect() starts at 0,0.
    frame->move(area.x() + (area.width() - frame->width()) / 2,
                area.y() + (area.height() - frame->height()) / 2);
}

void SetFormHeight(QWidget* window, int twips) {
    window->setFixedHeight(Twips(twips));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->adjustSize();
    }
}

} // namespace brevola
