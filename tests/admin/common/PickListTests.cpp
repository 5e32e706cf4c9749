// The pick-list protocol between a caller and a list, on a small list of names.
#include "ListGrid.h"
#include "ModalDriver.h"
#include "PickList.h"
#include "ScriptedPrompt.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace brevola {
namespace {

// The three-name list shows five rows and the empty one shows two. So FinishFill leaves a header
// row, one row per name and one trailing empty row.
class NameList : public PickListForm {
public:
    explicit NameList(const QStringList& names) : PickListForm(PickKind::Shift, nullptr) {
        SetUpList(QStringLiteral("List Of Names"), QStringLiteral("List Of Names"),
                  QStringLiteral("GridName"), 240, 840, 4000, 3000, QStringLiteral("Choose"), 240, 480, 1695,
                  255);
        Grid()->ResetList({{QStringLiteral("Name"), 3000}});
        for (const QString& name : names) {
            Grid()->AppendRow({name});
        }
        Grid()->FinishFill();
    }
};

class Caller : public PickListCaller {
public:
    // Every call is counted in writes, but only a Shift call stores its position into IndexShift.
    void SetPickedIndex(PickKind kind, int position) override {
        ++writes;
        if (kind == PickKind::Shift) {
            IndexShift = position;
        }
    }
    int IndexShift = 0;
    int writes = 0;
};

TEST(PickListTest, OutcomesOfTheChooseButtonAndOfClosing) {
    test::ScriptedPrompt prompt;
    struct Case {
        const char* name;
        int before;   // caller's index before the list opens
        int row;      // row made current; 0 = close the list without choosing
        int after;    // caller's index afterwards
        bool changed; // what the caller's side reports
        bool open;    // list still open after the choose button
    };
    // Rows are numbered from 1 below the header: choosing row 2 ("Night") gives index 2. Row 4 is
    // the trailing empty row, which keeps the list open and changes nothing. Choosing the row
    // already shown closes the list but reports no change.
    const Case cases[] = {
        {"a data row", 0, 2, 2, true, false},
        {"the first row", 3, 1, 1, true, false},
        {"the trailing empty row", 2, 4, 2, false, true},
        {"closing the list", 2, 0, 2, false, false},
        {"the row already shown", 2, 2, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caller caller;
        caller.IndexShift = c.before;
        NameList list({"Day", "Night", "Late"});
        bool changed = false;
        // ShowPickList returns whether the caller's index changed. DriveModal rejects the list if
        // it is still open after the action.
        const bool ran =
            test::DriveModal<PickListForm>([&] { changed = ShowPickList(list, caller, caller.IndexShift); },
                                           [&](PickListForm& shown) {
                                               EXPECT_EQ(shown.Caller(), &caller);
                                               EXPECT_EQ(shown.Grid()->Rows(), 5);
                                               if (c.row == 0) {
                                                   // Leaving the list open makes DriveModal reject it,
                                                   // which is the close-without-choosing case.
                                                   return; // closed by the driver
                                               }
                                               shown.Grid()->SetCurrent(c.row);
                                               shown.CmdPilihButton()->click();
                                               EXPECT_EQ(shown.isVisible(), c.open);
                                           });
        EXPECT_TRUE(ran);
        EXPECT_EQ(caller.IndexShift, c.after);
        EXPECT_EQ(changed, c.changed);
        // Every case ends with the caller reference cleared, including the empty-row case that the
        // driver closes afterwards.
        EXPECT_EQ(list.Caller(), nullptr) << "the caller reference is emptied";
        // No path may show a message; ScriptedPrompt records each one that would appear.
        EXPECT_TRUE(prompt.messages.empty());
    }
}

// A list used from the keyboard alone, the keys going where the shown list puts its focus: it opens
// on its rows; the arrows walk them; Return chooses; Tab goes on to the choose button without moving
// the row, and Space or Return there chooses; Escape closes the list choosing nothing.
TEST(PickListTest, TheKeyboardAloneChoosesOrClosesTheList) {
    test::ScriptedPrompt prompt;
    struct Case {
        const char* name;
        std::vector<int> keys;
        // The caller's index starts at 3, so an unchanged 3 afterwards means nothing was chosen.
        int after;     // caller's index afterwards (it is 3 before)
        bool onButton; // the focus ended on the choose button
    };
    const Case cases[] = {
        {"down and Return", {Qt::Key_Down, Qt::Key_Return}, 2, false},
        {"Enter on the first row", {Qt::Key_Enter}, 1, false},
        {"Tab to the button, Space", {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Space}, 2, true},
        {"Tab to the button, Return", {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Return}, 2, true},
        {"Tab to the button, Enter", {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Enter}, 2, true},
        {"Tab past the last column", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Space}, 2, true},
        {"Return on the trailing empty row",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         3,
         false},
        {"Escape", {Qt::Key_Down, Qt::Key_Escape}, 3, false},
        {"Tab, then Escape", {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Escape}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caller caller;
        caller.IndexShift = 3;
        NameList list({"Day", "Night", "Late"});
        // The grid is rebuilt with a second column so that Right has somewhere to move. Tab from
        // the last column must still leave for the button.
        list.Grid()->ResetList({{QStringLiteral("Name"), 3000}, {QStringLiteral("Begin"), 1000}});
        for (const char* name : {"Day", "Night", "Late"}) {
            list.Grid()->AppendRow({QString::fromLatin1(name), QStringLiteral("08:00")});
        }
        list.Grid()->FinishFill();
        bool onButton = false;
        const bool ran = test::DriveModal<PickListForm>(
            [&] { ShowPickList(list, caller, caller.IndexShift); },
            [&](PickListForm& shown) {
                // The expected index values show that the list opens on row 1. One Down gives 2,
                // and three Downs reach the empty row 4.
                QApplication::setActiveWindow(&shown); // as the window manager makes it
                ASSERT_EQ(QApplication::focusWidget(), shown.Grid()) << "the list opens on its rows";
                // The row is remembered before each key so that after a Tab the test can check the
                // row did not move.
                int row = shown.Grid()->Row();
                for (const int key : c.keys) {
                    QWidget* focused = QApplication::focusWidget();
                    ASSERT_NE(focused, nullptr);
                    const bool leaving = key == Qt::Key_Tab;
                    // Keys go to the widget that holds the focus at that moment, because Tab moves
                    // it from the grid to the choose button.
                    QTest::keyClick(focused, static_cast<Qt::Key>(key));
                    if (leaving) {
                        EXPECT_EQ(shown.Grid()->Row(), row) << "Tab moved the row";
                        onButton = QApplication::focusWidget() == shown.CmdPilihButton();
                    }
                    row = shown.Grid()->Row();
                    // The loop stops once a key has closed the list, so no further keys are sent
                    // after that.
                    if (!shown.isVisible()) {
                        break;
                    }
                }
            });
        EXPECT_TRUE(ran);
        EXPECT_EQ(caller.IndexShift, c.after);
        EXPECT_EQ(onButton, c.onButton);
        // A list closed by a key and one rejected by the driver end the same way: hidden, with the
        // caller cleared.
        EXPECT_FALSE(list.isVisible());
        EXPECT_EQ(list.Caller(), nullptr);
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST(PickListTest, EmptyListShowsTheHeaderAndOneRowAndChoosesNothing) {
    Caller caller;
    NameList list({});
    EXPECT_EQ(list.windowTitle(), QStringLiteral("List Of Names"));
    EXPECT_EQ(Background(&list), QColor(192, 255, 192));
    // An empty list still shows the header row and the trailing empty row.
    EXPECT_EQ(list.Grid()->Rows(), 2);
    EXPECT_EQ(list.Grid()->Text(0, 0), QStringLiteral("Name"));
    // No ShowPickList runs here, so the caller is set by hand and CmdPilih is called directly on
    // the current row.
    list.SetCaller(&caller);
    list.CmdPilih();
    EXPECT_EQ(caller.writes, 0);
    // Choosing on the empty row writes nothing and keeps the list attached to its caller.
    EXPECT_EQ(list.Caller(), &caller) << "the list stays in use";
}

} // namespace
} // namespace brevola
