// The pick-list protocol between a caller and a list, on a small list of names.
#include "ListGrid.h"
#include "ModalDriver.h"
#include "PickList.h"
#include "ScriptedPrompt.h"
#include "WindowHelpers.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace brevola {
namespace {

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
        const bool ran =
            test::DriveModal<PickListForm>([&] { changed = ShowPickList(list, caller, caller.IndexShift); },
                                           [&](PickListForm& shown) {
                                               EXPECT_EQ(shown.Caller(), &caller);
                                               EXPECT_EQ(shown.Grid()->Rows(), 5);
                                               if (c.row == 0) {
                                                   return; // closed by the driver
                                               }
                                               shown.Grid()->SetCurrent(c.row);
                                               shown.CmdPilihButton()->click();
                                               EXPECT_EQ(shown.isVisible(), c.open);
                                           });
        EXPECT_TRUE(ran);
        EXPECT_EQ(caller.IndexShift, c.after);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(list.Caller(), nullptr) << "the caller reference is emptied";
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST(PickListTest, EmptyListShowsTheHeaderAndOneRowAndChoosesNothing) {
    Caller caller;
    NameList list({});
    EXPECT_EQ(list.windowTitle(), QStringLiteral("List Of Names"));
    EXPECT_EQ(Background(&list), QColor(192, 255, 192));
    EXPECT_EQ(list.Grid()->Rows(), 2);
    EXPECT_EQ(list.Grid()->Text(0, 0), QStringLiteral("Name"));
    list.SetCaller(&caller);
    list.CmdPilih();
    EXPECT_EQ(caller.writes, 0);
    EXPECT_EQ(list.Caller(), &caller) << "the list stays in use";
}

} // namespace
} // namespace brevola
