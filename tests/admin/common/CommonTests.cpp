// The shared window pieces: legend, text limits, key rules, the list grid, the error display and
// the editor modes.
#include "AdminState.h"
#include "Database.h"
#include "DatabaseTest.h"
#include "EditorForm.h"
#include "ErrorDisplay.h"
#include "GridNote.h"
#include "LimitTextBox.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace brevola {
namespace {

// The exact text every refused quote must raise; the limit tests compare the prompt's message
// against it whole.
const QString ApostropheText = QStringLiteral("The Apostrophe ('), Quote ('') can not be used");
// Yellow marks add mode and the highlighted grid row, Red marks edit mode; backgrounds below are
// compared against these exact values.
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);

// Each test starts from the same mode colours and with no form recorded as open, and its prompts
// are caught by the scripted prompt instead of being shown as dialogs.
class CommonTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetModeColors();
        // Cleared before every test so the FormOpenFlags checks below count each window from zero.
        ResetFormOpenFlags();
    }
    // Records every message the code under test would show; tests read messages, Last() and
    // Clear() instead of answering a dialog.
    test::ScriptedPrompt prompt;
};

// ---- Legend

TEST_F(CommonTest, GridNoteHasOneOrTwoEntries) {
    // The host is the parent of both grids made below, so they are destroyed with it at the end of
    // the test.
    QWidget host;
    ListGrid* one = MakeGridNote(&host, GridNoteEntries::EditOnly);
    EXPECT_EQ(one->objectName(), QStringLiteral("GridNote"));
    // The edit-only legend has a thin gap row 0 and the entry row 1, whose column 1 holds the
    // colour swatch and column 3 the caption.
    EXPECT_EQ(one->Rows(), 2);
    EXPECT_EQ(one->Cols(), 4);
    EXPECT_EQ(one->Text(1, 3), QStringLiteral("Edit Mode"));
    EXPECT_TRUE(one->CellBold(1, 3));
    EXPECT_EQ(one->CellAlignment(1, 3), Qt::AlignCenter);
    EXPECT_EQ(one->CellBackColor(1, 1), Red);
    // Sizes are compared through Twips, the unit the layout is designed in.
    EXPECT_EQ(one->rowHeight(0), Twips(75));
    EXPECT_EQ(one->width(), Twips(2050));
    EXPECT_EQ(one->height(), Twips(400));

    ListGrid* two = MakeGridNote(&host, GridNoteEntries::EditAndAdd);
    // The two-entry legend puts gap rows at 0, 2 and 4 around the edit entry at row 1 and the add
    // entry at row 3.
    EXPECT_EQ(two->Rows(), 5);
    EXPECT_EQ(two->Text(1, 3), QStringLiteral("Edit Mode"));
    EXPECT_EQ(two->Text(3, 3), QStringLiteral("Add Mode"));
    EXPECT_EQ(two->CellBackColor(3, 1), Yellow);
    EXPECT_EQ(two->CellBackColor(1, 1), Red);
    for (int row : {0, 2, 4}) {
        EXPECT_EQ(two->rowHeight(row), Twips(75));
        EXPECT_TRUE(two->Text(row, 3).isEmpty());
    }
    // The three 75-twip gaps take 225 of the 745 twips, leaving 520 for the two entry rows; the
    // tolerance of one pixel allows for rounding in the conversion.
    EXPECT_NEAR(two->height(), Twips(745), 1);
}

// ---- Text limits

TEST_F(CommonTest, LimitTextBoxCutsLongTextAndRefusesQuotes) {
    // Each case sets a text on a fresh box and states what the box keeps and whether the
    // apostrophe message appears.
    struct Case {
        const char* name;
        QString text;
        int limit;
        QString kept;
        bool message;
    };
    // The limit counts the text without its outer blanks, but a cut counts every character: "
    // ABCDEFGHIJK" trims to 11 letters, over 10, so the text is cut to its first 10 characters,
    // three blanks and ABCDEFG. The cut comes before the quote check: cutting "ABCDEFGHIJ'" to 10
    // drops the apostrophe, while "ABC'DEFGHI" still holds one, so that text is cleared and the
    // message shown.
    const Case cases[] = {
        {"eleventh character", "ABCDEFGHIJK", 10, "ABCDEFGHIJ", false},
        {"ten characters", "ABCDEFGHIJ", 10, "ABCDEFGHIJ", false},
        {"leading blanks do not count", "   ABCDEFGHIJ", 10, "   ABCDEFGHIJ", false},
        {"trailing blanks do not count", "ABCDEFGHIJ  ", 10, "ABCDEFGHIJ  ", false},
        {"leading blanks and one too many", "   ABCDEFGHIJK", 10, "   ABCDEFG", false},
        {"pasted apostrophe", "O'Brien", 30, "", true},
        {"double quote", "say \"hi\"", 30, "", true},
        {"apostrophe cut away", "ABCDEFGHIJ'", 10, "ABCDEFGHIJ", false},
        {"apostrophe kept by the cut", "ABC'DEFGHIJK", 10, "", true},
        {"empty", "", 10, "", false},
    };
    // Each case uses a new box and a cleared prompt, so the message count belongs to that case
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        QLineEdit box;
        LimitTextBox::Attach(&box, c.limit);
        box.setText(c.text); // the program's own change goes through the rule too
        EXPECT_EQ(box.text(), c.kept);
        // Asserted so that Last() is never read from an empty message list.
        ASSERT_EQ(prompt.messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(prompt.Last().text, ApostropheText);
            EXPECT_EQ(prompt.Last().title, QStringLiteral("The Apostrophe Message"));
            EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
        }
    }
}

TEST_F(CommonTest, LimitTextBoxActsOnTypingAndOnSeveralLines) {
    QLineEdit box;
    LimitTextBox::Attach(&box, 3);
    // With a limit of 3, inserting "D" after "ABC" is refused just like an over-long text set at
    // once.
    box.insert(QStringLiteral("AB"));
    box.insert(QStringLiteral("C"));
    box.insert(QStringLiteral("D")); // typed one at a time
    EXPECT_EQ(box.text(), QStringLiteral("ABC"));

    QPlainTextEdit description;
    LimitTextBox::Attach(&description, 5);
    // The limit of 5 counts the line break: a, b, newline, c and d are kept.
    description.setPlainText(QStringLiteral("ab\ncdefgh"));
    EXPECT_EQ(description.toPlainText(), QStringLiteral("ab\ncd"));
    description.setPlainText(QStringLiteral("it's"));
    EXPECT_TRUE(description.toPlainText().isEmpty());
    // Only the apostrophe in "it's" raised a message; the cut of the two-line text raised none.
    EXPECT_EQ(prompt.messages.size(), 1u);
}

// ---- Keys

// Space presses a focused button once, as it goes down: its coming up presses nothing, nor does a
// held Space's repeat, whether the platform marks the repeat or sends it as the key coming up and
// going down at one moment.
TEST_F(CommonTest, SpacePressesAButtonOnceAsItGoesDown) {
    // Five up-and-down pairs imitate a held key; the timestamp rises by 33 for each.
    constexpr int Repeats = 5;
    quint64 moment = 1000;
    // In the marked pass each repeat carries the repeat flag; in the other it is a plain release
    // and press sent at the same timestamp.
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "repeat marked" : "repeat unmarked");
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("Delete"), &window);
        int pressed = 0;
        QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
        window.show();
        // The window is made active and the button focused so that Space reaches a focused button,
        // as in real use.
        QApplication::setActiveWindow(&window);
        button->setFocus(Qt::TabFocusReason);
        // Builds a Space event of the given type and repeat flag, stamps it with the current
        // moment and delivers it straight to the button.
        const auto send = [&](QEvent::Type type, bool repeat) {
            QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
            key.setTimestamp(moment);
            QApplication::sendEvent(button, &key);
        };
        send(QEvent::KeyPress, false);
        EXPECT_EQ(pressed, 1) << "not pressed as the key went down";
        for (int k = 0; k < Repeats; ++k) {
            moment += 33;
            send(QEvent::KeyRelease, marked);
            send(QEvent::KeyPress, marked);
        }
        moment += 33;
        // The final release is a real one, unmarked, and must not press the button either.
        send(QEvent::KeyRelease, false);
        EXPECT_EQ(pressed, 1);
        // Keeps the timestamps rising across both passes, with a wide gap before the second one
        // starts.
        moment += 1000;
    }
}

// A window that sets another option of a group after it was shown moves the group's one Tab stop
// to that option: Tab and Shift+Tab land on the option set, not on the one set when it was shown.
TEST_F(CommonTest, TabLandsOnTheOptionTheWindowSetAfterItWasShown) {
    // Tab is pressed forward from the button before the group and Shift+Tab backward from the one
    // after it; both must stop on the same option.
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Tab), Qt::ShiftModifier | Qt::Key_Backtab}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QWidget window;
        auto* before = new QPushButton(QStringLiteral("Before"), &window);
        std::vector<QRadioButton*> options;
        for (const char* text : {"High", "Medium", "Low"}) {
            options.push_back(new QRadioButton(QString::fromLatin1(text), &window));
        }
        auto* after = new QPushButton(QStringLiteral("After"), &window);
        // The tab order runs Before, High, Medium, Low, After, so the group sits between the two
        // buttons.
        QWidget::setTabOrder(before, options[0]);
        QWidget::setTabOrder(options[0], options[1]);
        QWidget::setTabOrder(options[1], options[2]);
        QWidget::setTabOrder(options[2], after);
        // High is checked before the window is shown and Low only afterwards, so Tab must follow
        // the later choice.
        options[0]->setChecked(true);
        window.show();
        QApplication::setActiveWindow(&window);
        options[2]->setChecked(true); // as a window does when it shows a record
        QWidget* from = key.key() == Qt::Key_Tab ? before : after;
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, key.key(), key.keyboardModifiers());
        EXPECT_EQ(QApplication::focusWidget(), options[2]);
    }
}

// ---- The list grid

TEST_F(CommonTest, ListGridCountsTheHeaderAsRowZeroAndEndsWithAnEmptyRow) {
    ListGrid grid;
    // Each column is given as caption and width, with an optional alignment; a reset list holds
    // the bold header row 0 and one empty trailing row.
    grid.ResetList({{"Code", 1250}, {"Name", 3500, Qt::AlignRight | Qt::AlignVCenter}, {"Key", 0}});
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Text(0, 0), QStringLiteral("Code"));
    EXPECT_TRUE(grid.CellBold(0, 1));
    EXPECT_EQ(grid.CellAlignment(0, 1), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(grid.ColWidth(2), 0) << "a width of 0 hides the column";
    EXPECT_FALSE(grid.Redraw()) << "drawing is off while filling";
    // AppendRow returns the new data row's number and pushes the empty trailing row down: 1 for A,
    // 2 for B.
    EXPECT_EQ(grid.AppendRow({"A", "Alpha", "3"}), 1);
    EXPECT_EQ(grid.AppendRow({"B", "Beta", "1"}), 2);
    grid.FinishFill();
    EXPECT_TRUE(grid.Redraw());
    // After the fill: header, two data rows and the trailing row make 4.
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.Text(2, 1), QStringLiteral("Beta"));
    EXPECT_TRUE(grid.Text(3, 0).isEmpty());
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.HighlightedRow(), 1);
    // The highlight colours the current row in every column, the hidden key column included.
    EXPECT_EQ(grid.CellBackColor(1, 2), Yellow);

    // A hidden row keeps its number.
    grid.SetRowHeight(1, 0);
    EXPECT_EQ(grid.RowHeight(1), 0);
    EXPECT_EQ(grid.Text(2, 0), QStringLiteral("B"));
    grid.SetRowHeight(1, 240);
    EXPECT_EQ(grid.RowHeight(1), 240);
}

TEST_F(CommonTest, HighlightFollowsTheCurrentRowAndSurvivesARefillWithFewerRows) {
    ListGrid grid;
    // The colour a row returns to once the highlight leaves it.
    grid.SetBackColor(QColor(192, 255, 255));
    grid.ResetList({{"Code", 1250}, {"Name", 2000}});
    for (const char* code : {"A", "B", "C", "D"}) {
        grid.AppendRow({code, code});
    }
    grid.FinishFill();
    // Row 4 is D, the last data row; the trailing row is 5.
    grid.SetCurrent(4, 1);
    EXPECT_EQ(grid.HighlightedRow(), 4);
    EXPECT_EQ(grid.Col(), 1) << "the column stays";
    EXPECT_EQ(grid.CellBackColor(4, 0), Yellow);
    EXPECT_EQ(grid.CellBackColor(1, 0), QColor(192, 255, 255)) << "the grid's own background back";
    {
        // While this guard lives, moving the current row does not repaint the highlight; the inner
        // braces end it before the check.
        ListGrid::Suppress quiet(grid);
        grid.SetCurrent(2);
    }
    EXPECT_EQ(grid.HighlightedRow(), 4) << "a suppressed move paints nothing";

    // Refilled with fewer rows than the row last painted.
    grid.ResetList({{"Code", 1250}, {"Name", 2000}});
    grid.AppendRow({"X", "X"});
    grid.FinishFill();
    // One data row: header, X and trailing row. The highlight, last on row 4, falls back to row 1.
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.HighlightedRow(), 1);
    EXPECT_EQ(grid.CellBackColor(1, 0), Yellow);

    // An empty list: the trailing row is current and painted.
    grid.ResetList({{"Code", 1250}});
    // With no data the trailing row 1 becomes current.
    grid.FinishFill();
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(CommonTest, SortNumericOrdersDataRowsByTheKeyColumn) {
    ListGrid grid;
    // The hidden Key column holds the numbers sorted on; the dates in column 0 would sort wrongly
    // as text.
    grid.ResetList({{"Date", 1250}, {"Name", 2000}, {"Key", 0}});
    grid.AppendRow({"31-01", "late", "120061"});
    grid.AppendRow({"05-01", "early", "120035"});
    grid.AppendRow({"01-02", "same key", "120061"});
    grid.FinishFill();
    grid.SetCellBold(1, 0, true);
    // Row 1 (31-01) is made bold and hidden: after the sort its bold moves with it to row 3, while
    // the zero height stays at row 1, now the empty row.
    grid.SetRowHeight(1, 0);
    grid.SortNumeric(2);
    // The empty row (key 0) comes first; equal keys keep their order; cells keep their look.
    const QStringList order{"", "05-01", "31-01", "01-02"};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(grid.Text(row, 0), order[row - 1]) << row;
    }
    EXPECT_TRUE(grid.CellBold(3, 0));
    EXPECT_EQ(grid.RowHeight(1), 0) << "heights stay with their row numbers";
}

TEST_F(CommonTest, GridWithoutHeaderCountsFromRowZero) {
    // Built with 0 here the grid hides its header view and uses row 0 for data, so SetRows(3)
    // gives rows 0 to 2.
    ListGrid grid(nullptr, 0);
    grid.SetRows(3);
    grid.SetCols(2);
    grid.SetText(0, 1, QStringLiteral("first"));
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.item(0, 1)->text(), QStringLiteral("first"));
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
}

// Fitted columns show every caption and text whole: short texts share out the spare room, a grid
// widened by what the columns lack shows every text without scrolling, and where the grid is too
// narrow every column keeps its width and the grid scrolls sideways; only a text wider than the
// whole grid is cut, to the grid's width. A resize fits them again.
TEST_F(CommonTest, FittedColumnsShowEveryTextWholeAndScrollSidewaysWhenTheGridIsTooNarrow) {
    const QString longAddress =
        QStringLiteral("Jalan Jenderal Sudirman Kavling 52-53 Senayan Kebayoran Baru");
    const QString endlessAddress = longAddress + QStringLiteral(", ") + longAddress;
    struct Case {
        const char* name;
        // The 0 case starts the grid 200 pixels wide and then widens it by exactly the room the
        // columns lack.
        int width; // 0: widened by what the columns lack
        QString address;
        bool scrolls;    // the grid scrolls sideways
        bool addressCut; // the address column is as wide as the grid and cuts its text
    };
    for (const Case& c : {Case{"room to spare", 700, QStringLiteral("Main St 1"), false, false},
                          Case{"just enough room", 0, longAddress, false, false},
                          Case{"a long address", 420, longAddress, true, false},
                          Case{"an address wider than the grid", 300, endlessAddress, true, true}}) {
        SCOPED_TRACE(c.name);
        ListGrid grid;
        grid.resize(c.width > 0 ? c.width : 200, 150);
        grid.ResetList({{"Employee Code", 300}, {"Address", 300}, {"Hand Phone", 300}});
        grid.AppendRow({"EMP-000123", c.address, "+62 812 3456 7890"});
        grid.AppendRow({"EMP-000124", "Jl. Merdeka 1", "+62 812 1"});
        grid.FinishFill();
        // With fitting on, a later resize fits the columns again, as checked at the end of the
        // loop.
        grid.SetFitColumns(true);
        if (c.width == 0) {
            // FitColumns returns how much the columns lack; after widening by that amount it
            // returns 0 in this case.
            grid.resize(grid.width() + grid.FitColumns(), 150);
        }
        EXPECT_EQ(grid.FitColumns() > 0, c.scrolls) << "the columns lack room";
        grid.show();
        // Lets showing and layout settle before widths and the scroll bar are read.
        QCoreApplication::processEvents();

        // Captions are measured bold because the header row is drawn bold.
        QFont bold = grid.font();
        bold.setBold(true);
        // A cell draws its text inside its margins and left of the grid line, at fractional widths.
        const int margins =
            2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
        int total = 0;
        for (int col = 0; col < 3; ++col) {
            const int width = grid.columnWidth(col);
            total += width;
            EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(grid.Text(0, col))) << col;
            EXPECT_LE(width, grid.ColumnRoom()) << col << ": no column is wider than the grid";
            for (int row = 1; row <= 2; ++row) {
                const double text = QFontMetricsF(grid.font()).horizontalAdvance(grid.Text(row, col));
                // Texts are measured at fractional widths; only the address row in the cut case
                // may overflow its column.
                EXPECT_EQ(text + margins > width, col == 1 && row == 1 && c.addressCut) << col << "," << row;
            }
            if (c.scrolls && !(col == 1 && c.addressCut)) {
                EXPECT_EQ(width, grid.ColumnNeed(col)) << col << ": keeps its own width";
            }
        }
        if (c.addressCut) {
            EXPECT_EQ(grid.columnWidth(1), grid.ColumnRoom());
        }
        // The widths add up to the room exactly when nothing scrolls; scrolling columns add up to
        // more.
        EXPECT_EQ(total == grid.ColumnRoom(), !c.scrolls);
        EXPECT_EQ(grid.horizontalScrollBar()->isVisible(), c.scrolls);

        // Widened by 100 pixels to check the fit is redone on resize.
        grid.resize(grid.width() + 100, 150);
        QCoreApplication::processEvents();
        const int fitted = grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2);
        if (c.scrolls) {
            EXPECT_GE(fitted, grid.ColumnRoom()) << "still whole after a resize";
        } else {
            EXPECT_EQ(fitted, grid.ColumnRoom()) << "fitted again after a resize";
        }
    }
}

// The sizes are measured again when a text, a font, a caption or the shown columns change: after
// each change the columns fit what the grid holds now, in a grid with room to spare and in one
// that scrolls sideways.
TEST_F(CommonTest, FittedColumnsFollowChangedTextsCaptionsAndColumns) {
    const QString longName = QStringLiteral("Jonathan Alexander Montgomery-Fairweather the Third");
    // Each change is applied between two fits, so the second fit must follow what the grid holds
    // after it.
    const std::vector<std::pair<const char*, std::function<void(ListGrid&)>>> changes{
        {"a cell's text", [&](ListGrid& grid) { grid.SetText(1, 1, longName); }},
        {"a new row",
         [&](ListGrid& grid) {
             grid.AppendRow({"E3", longName, "x"});
         }},
        {"a caption", [](ListGrid& grid) { grid.SetText(0, 2, QStringLiteral("A Much Longer Caption")); }},
        {"a bold cell", [](ListGrid& grid) { grid.SetCellBold(2, 1, true); }},
        {"a hidden column", [](ListGrid& grid) { grid.SetColWidth(0, 0); }},
        {"a shorter text", [](ListGrid& grid) { grid.SetText(2, 1, QStringLiteral("Al")); }},
        {"fewer rows", [](ListGrid& grid) { grid.SetRows(3); }},
        {"a larger font",
         [](ListGrid& grid) {
             QFont font = grid.font();
             font.setPointSizeF(font.pointSizeF() * 1.5);
             grid.setFont(font);
         }},
    };
    // 900 pixels leaves room to spare for these texts; 250 makes the grid scroll sideways.
    for (const int width : {900, 250}) {
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(std::string(name) + (width > 500 ? ", room to spare" : ", scrolling sideways"));
            ListGrid grid;
            grid.resize(width, 150);
            grid.ResetList({{"Code", 300}, {"Name", 300}, {"Note", 300}});
            grid.AppendRow({"E1", "Al", "x"});
            grid.AppendRow({"E2", "Bartholomew Kusumawardhani", "x"});
            grid.FinishFill();
            // The first fit makes the change act on an already fitted grid rather than a fresh
            // one.
            grid.FitColumns();
            change(grid);
            grid.FitColumns();
            int needed = 0;
            int total = 0;
            for (int col = 0; col < grid.Cols(); ++col) {
                if (!grid.isColumnHidden(col)) {
                    needed += grid.ColumnNeed(col);
                    total += grid.columnWidth(col);
                }
            }
            for (int col = 0; col < grid.Cols(); ++col) {
                if (grid.isColumnHidden(col)) {
                    continue;
                }
                // A need is capped at the grid's room, since a text wider than the whole grid is
                // cut to that width.
                const int need = std::min(grid.ColumnNeed(col), grid.ColumnRoom());
                // When the visible columns need more than the room each keeps exactly its capped
                // need; otherwise each gets at least its need and the spare room is shared out.
                if (needed > grid.ColumnRoom()) {
                    EXPECT_EQ(grid.columnWidth(col), need) << col << ": its own width, whole";
                } else {
                    EXPECT_GE(grid.columnWidth(col), need) << col << ": whole";
                }
            }
            if (needed <= grid.ColumnRoom()) {
                EXPECT_EQ(total, grid.ColumnRoom()) << "the spare room is shared out";
            }
        }
    }
}

TEST_F(CommonTest, GeneralAlignmentPutsNumbersRightAndOtherTextsLeft) {
    const struct {
        const char* text;
        Qt::Alignment horizontal;
    } cases[] = {
        {"12", Qt::AlignRight},        {" 7 ", Qt::AlignRight},  {"-3", Qt::AlignRight},
        {"1.5", Qt::AlignRight},       {".5", Qt::AlignRight},   {"Recorded", Qt::AlignLeft},
        {"15-03-2004", Qt::AlignLeft}, {"08:00", Qt::AlignLeft}, {"", Qt::AlignLeft},
        {"nan", Qt::AlignLeft},        {"inf", Qt::AlignLeft},   {"1e5", Qt::AlignLeft},
        {"12 days", Qt::AlignLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GeneralAlignment(QString::fromLatin1(c.text)), c.horizontal | Qt::AlignVCenter);
    }
}

// ---- Error display

// ---- Placement

// A top-level editor larger than the screen (a large font size, a small screen) is made to fit
// before it is centred; one that fits keeps its size and sits 300 twips above the middle.
TEST_F(CommonTest, CenterFormKeepsATopLevelWindowWithinTheAvailableScreen) {
    // The screen area less task bars and docks, which every frame must stay within.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QSize size;
        bool fixed;
    };
    // One window that fits, one fixed window larger than the area both ways, and one resizable
    // window only too high.
    for (const Case& c : {Case{"fits", QSize(300, 200), true},
                          Case{"too wide and high, fixed", area.size() + QSize(400, 300), true},
                          Case{"too high, resizable", QSize(300, area.height() + 500), false}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        if (c.fixed) {
            window.setFixedSize(c.size);
        } else {
            window.resize(c.size);
        }
        CenterForm(&window);
        window.show();
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // The width is checked only for the 300-pixel cases: a window too high but narrow enough
        // keeps its width.
        if (c.size.width() <= area.width() / 2) {
            EXPECT_EQ(window.width(), c.size.width());
        }
        // Compares the name's text, not the pointer.
        if (c.name == std::string("fits")) {
            EXPECT_EQ(window.size(), c.size);
            // A window that fits sits 300 twips above the middle; two pixels are allowed for
            // rounding.
            EXPECT_NEAR(frame.center().y(), area.center().y() - Twips(300), 2);
            EXPECT_NEAR(frame.center().x(), area.center().x(), 2);
        }
    }
}

TEST_F(CommonTest, RefusalsAndDatabaseFailuresAreShownEachInItsOwnWay) {
    // A refusal shows an information icon under the program's title; the plain form shows no icon
    // and no title.
    ShowRefusal(QStringLiteral("Shift Code can not be empty"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
    ShowPlainRefusal(QStringLiteral("Shift Code can not contain '-' character"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::None);
    EXPECT_TRUE(prompt.Last().title.isEmpty());

    bool after = false;
    // Guarded runs the block, catches the database error, shows its number and message as a
    // critical message and returns false; the code after the throw never runs.
    EXPECT_FALSE(Guarded([&] {
        throw DatabaseError(19, QStringLiteral("UNIQUE constraint failed"));
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Error number: 19\r\nUNIQUE constraint failed"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);
    EXPECT_EQ(prompt.messages.size(), 3u);
    // A block that ends normally returns true and shows nothing, so the count stays at 3.
    EXPECT_TRUE(Guarded([] {}));
    EXPECT_EQ(prompt.messages.size(), 3u);
}

// ---- Editor modes

class SampleEditor : public EditorForm {
public:
    // The smallest editor: one key field and a delete button handed to the base class, which
    // switches their state by mode.
    SampleEditor() {
        key = new QLineEdit(this);
        cmdDelete = new QPushButton(this);
        // The form's flag, its designed width and height in twips, the key field and the delete
        // button; only the height 3750 is checked back, through FormHeight.
        LoadEditor(FormFlag::FormShift, 6945, 3750, key, cmdDelete, 240, 2280);
        // Registers the editor for notifications; Linking_Notify below records each one as
        // "code:text".
        ListenToLinking();
    }
    // Unloads on destruction too, so an editor never closed still clears its open flag.
    ~SampleEditor() override { Unload(); }
    // Run on entering add mode; the test sees it as an empty key.
    void ClearFields() override { key->clear(); }
    // Run on entering edit mode; the test sees it as the text LOADED.
    void ShowRecord() override { key->setText(QStringLiteral("LOADED")); }
    void Linking_Notify(quint8 code, const QString& text) override {
        heard.append(QStringLiteral("%1:%2").arg(code).arg(text));
    }
    using EditorForm::Notify;
    QLineEdit* key;
    QPushButton* cmdDelete;
    QStringList heard;
};

TEST_F(CommonTest, EditorOpensInAddModeAndSwitchesModesWithTheirColours) {
    // The editor needs the admin objects; the inner braces end its life, and with it its Unload,
    // before ResetProgramObjects runs.
    CreateAdminObjects();
    {
        SampleEditor editor;
        EXPECT_EQ(FormOpenFlags()[FormFlag::FormShift], 1);
        EXPECT_EQ(editor.SaveType(), 0);
        EXPECT_EQ(Background(&editor), Yellow);
        EXPECT_TRUE(editor.key->isEnabled());
        EXPECT_TRUE(editor.cmdDelete->isHidden());
        EXPECT_EQ(FormHeight(&editor), 3750);
        EXPECT_EQ(editor.GridNote()->Rows(), 5);

        // Mode 0 is edit: save type 1, red background, a locked key field, a visible delete button
        // and the record shown.
        editor.SetMode(0);
        EXPECT_EQ(editor.SaveType(), 1);
        EXPECT_EQ(Background(&editor), Red);
        EXPECT_FALSE(editor.key->isEnabled());
        EXPECT_FALSE(editor.cmdDelete->isHidden());
        EXPECT_EQ(editor.key->text(), QStringLiteral("LOADED"));

        // Mode 1 is add: save type 0, yellow background, the fields cleared and the delete button
        // hidden again.
        editor.SetMode(1);
        EXPECT_EQ(editor.SaveType(), 0);
        EXPECT_EQ(Background(&editor), Yellow);
        EXPECT_TRUE(editor.key->text().isEmpty());
        EXPECT_TRUE(editor.cmdDelete->isHidden());

        // NotifyShiftEdited reaches Linking_Notify as code 0 with its text.
        editor.Notify(NotifyShiftEdited, QStringLiteral("3"));
        EXPECT_EQ(editor.heard, QStringList{QStringLiteral("0:3")});
        editor.close();
        EXPECT_EQ(FormOpenFlags()[FormFlag::FormShift], 0) << "closing unloads";
        // Sent through LinkObject after the close: the unloaded editor no longer listens, so heard
        // keeps its one entry.
        LinkObject().DoNotify(NotifyShiftDeleted, QStringLiteral("X"));
        EXPECT_EQ(editor.heard.size(), 1) << "an unloaded window hears nothing";
    }
    // The destructor's second Unload leaves the flag at 0.
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormShift], 0);
    ResetProgramObjects();
}

} // namespace
} // namespace brevola
