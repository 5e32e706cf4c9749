// The employee selection panel and the employee pick-list.
#include "EmployeeSelectionPanel.h"
#include "FormListEmployee.h"
#include "ListGrid.h"
#include "MasterDataTest.h"
#include "ModalDriver.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QTest>

namespace brevola {
namespace {

// Five employees at positions 1 to 5 with status values 0, 1, 0, 2, 0 and IDs 11 to 15. D3 has no
// employees. prompt is cleared so each test starts with no recorded messages.
class EmployeePanelTest : public test::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        AddShift(QStringLiteral("S1"));
        AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"));
        AddDepartment(QStringLiteral("D2"), QStringLiteral("Stock"));
        AddDepartment(QStringLiteral("D3"), QStringLiteral("Empty"));
        AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 0, 11);
        AddEmployee(QStringLiteral("E2"), QStringLiteral("D1"), 1, 12);
        AddEmployee(QStringLiteral("E3"), QStringLiteral("D2"), 0, 13);
        AddEmployee(QStringLiteral("E4"), QStringLiteral("D2"), 2, 14);
        AddEmployee(QStringLiteral("E5"), QStringLiteral("d1"), 0, 15); // the filter compares codes exactly
        prompt.Clear();
    }
    // The codes of the shown employee rows.
    static QStringList ShownCodes(const ListGrid& grid) {
        QStringList codes;
        for (int row = 1; row < grid.Rows() - 1; ++row) {
            if (grid.RowShown(row)) {
                codes << grid.Text(row, 0);
            }
        }
        return codes;
    }
};

// Rows are the header, one row per employee and a trailing empty row: 1 + 5 + 1 = 7.
TEST_F(EmployeePanelTest, ArrangeGridListsEveryEmployeeAtItsPosition) {
    EmployeeSelectionPanel panel;
    panel.ArrangeGrid();
    ListGrid* grid = panel.GridEmployee();
    EXPECT_EQ(grid->Rows(), 7);
    EXPECT_EQ(grid->Cols(), 14);
    EXPECT_EQ(grid->Text(0, 0), QStringLiteral("Employee Code"));
    EXPECT_EQ(grid->Text(0, 13), QStringLiteral("Email"));
    for (int col = 0; col < 14; ++col) {
        EXPECT_TRUE(grid->CellBold(0, col)) << col;
    }
    // Column 6 is the only alignment checked: right-aligned and vertically centred.
    EXPECT_EQ(grid->CellAlignment(0, 6), Qt::AlignRight | Qt::AlignVCenter);
    // Fitted to the texts, every bold caption whole.
    QFont bold = grid->font();
    bold.setBold(true);
    // Each column must be strictly wider than its caption measured in the bold header font, so no
    // caption is cut.
    for (int col = 0; col < 14; ++col) {
        EXPECT_GT(grid->columnWidth(col), QFontMetrics(bold).horizontalAdvance(grid->Text(0, col))) << col;
    }
    // E2's row as arranged: dates are dd-MM-yyyy and column 7 is empty for this record.
    const QStringList row2{"E2", "12",       "Last, FirstE2", "Clerk", "Sales", "12-05-1970", "01-02-2000",
                           "",   "Street 1", "Town",          "12345", "555",   "0812",       "a@b.c"};
    for (int col = 0; col < 14; ++col) {
        EXPECT_EQ(grid->Text(2, col), row2[col]) << col;
    }
    // E5's department code is "d1", yet its cell shows Sales, so the name lookup does not need an
    // exact case match, while the filter does.
    EXPECT_EQ(grid->Text(5, 4), QStringLiteral("Sales")) << "the name is looked up by key";
    EXPECT_EQ(ShownCodes(*grid), (QStringList{"E1", "E2", "E3", "E4", "E5"}));
    EXPECT_TRUE(grid->Text(6, 0).isEmpty());
    // After arranging, row 1 is both the current and the highlighted row.
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->HighlightedRow(), 1);
    // "All Departments" followed by the three departments in order, so combo index k selects the
    // k-th department: 1 + 3 = 4 items.
    EXPECT_EQ(panel.ComboDepartment()->count(), 4);
    EXPECT_EQ(panel.ComboDepartment()->itemText(0), QStringLiteral("All Departments"));
    EXPECT_EQ(panel.ComboDepartment()->itemText(2), QStringLiteral("Stock"));
    EXPECT_EQ(panel.ComboStatus()->count(), 3);
    EXPECT_EQ(panel.ComboStatus()->itemText(2), QStringLiteral("Non Active"));
    EXPECT_TRUE(prompt.messages.empty());
}

// Department index 0 and status index 0 mean no filter. Status index 1 shows records stored with
// status 0 (E1, E3, E5), and index 2 shows those with status 1 (E2).
TEST_F(EmployeePanelTest, RefreshHidesRowsByDepartmentAndStatus) {
    struct Case {
        int department;
        int status;
        QStringList shown;
    };
    // E5 never appears under Sales because its code "d1" differs in case. D3 has no employees, so
    // {3, 0} shows nothing.
    const Case cases[] = {
        {0, 0, {"E1", "E2", "E3", "E4", "E5"}},
        {0, 1, {"E1", "E3", "E5"}},
        {0, 2, {"E2"}}, // status 2 only under "All Status"
        {1, 0, {"E1", "E2"}},
        {1, 1, {"E1"}},
        {1, 2, {"E2"}},
        {2, 0, {"E3", "E4"}},
        {2, 1, {"E3"}},
        {2, 2, {}},
        {3, 0, {}},
    };
    EmployeeSelectionPanel panel;
    panel.ArrangeGrid();
    ListGrid* grid = panel.GridEmployee();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.department << " x " << c.status);
        panel.ComboDepartment()->setCurrentIndex(c.department);
        panel.ComboStatus()->setCurrentIndex(c.status);
        panel.CmdRefresh()->click();
        EXPECT_EQ(ShownCodes(*grid), c.shown);
        // Filtering hides rows without removing them, so the row count and each row's position
        // stay fixed.
        EXPECT_EQ(grid->Rows(), 7);
        // Positions ignore the filter: row i is always employee i.
        for (int row = 1; row <= 5; ++row) {
            EXPECT_EQ(grid->Text(row, 0), QStringLiteral("E%1").arg(row));
        }
        EXPECT_EQ(grid->RowHeight(6), 240) << "the trailing row stays shown";
        // The expected current row comes from the first shown code ("E3" gives 3). With nothing
        // shown it is the trailing row 6, and then ChosenEmployee() is null.
        const int first = c.shown.isEmpty() ? 6 : c.shown.first().mid(1).toInt();
        EXPECT_EQ(grid->Row(), first) << "the first shown row is current";
        EXPECT_EQ(grid->HighlightedRow(), first);
        EXPECT_EQ(panel.ChosenEmployee() != nullptr, !c.shown.isEmpty());
    }
}

// A combo change alone filters nothing. ArrangeGrid rebuilds every row as shown and resets both
// combos to index 0.
TEST_F(EmployeePanelTest, FiltersActOnlyOnRefreshAndArrangeGridClearsThem) {
    EmployeeSelectionPanel panel;
    panel.ArrangeGrid();
    ListGrid* grid = panel.GridEmployee();
    panel.ComboStatus()->setCurrentIndex(2);
    EXPECT_EQ(ShownCodes(*grid).size(), 5) << "choosing a filter does nothing by itself";
    panel.CmdRefresh()->click();
    EXPECT_EQ(ShownCodes(*grid), QStringList{"E2"});
    panel.ArrangeGrid();
    EXPECT_EQ(ShownCodes(*grid).size(), 5);
    EXPECT_EQ(panel.ComboStatus()->currentIndex(), 0);
    EXPECT_EQ(panel.ComboDepartment()->currentIndex(), 0);
}

TEST_F(EmployeePanelTest, MissingDepartmentShowsAnEmptyCell) {
    // E6 names a department that was never added. It still gets row 6 ahead of the trailing row,
    // with only its department cell left empty.
    AddEmployee(QStringLiteral("E6"), QStringLiteral("GONE"));
    EmployeeSelectionPanel panel;
    panel.ArrangeGrid();
    EXPECT_EQ(panel.GridEmployee()->Text(6, 0), QStringLiteral("E6"));
    EXPECT_TRUE(panel.GridEmployee()->Text(6, 4).isEmpty());
}

// ---- The pick-list

class Caller : public PickListCaller {
public:
    // Records only employee picks and ignores other kinds. IndexEmployee starts at 0, which these
    // tests read as "nothing picked".
    void SetPickedIndex(PickKind kind, int position) override {
        if (kind == PickKind::Employee) {
            IndexEmployee = position;
        }
    }
    int IndexEmployee = 0;
};

// The handed-back index is the grid row, which is also the employee's position, however many rows
// the filters hide.
TEST_F(EmployeePanelTest, PickListHandsBackThePositionWhateverTheFiltersHide) {
    struct Case {
        const char* name;
        int department, status; // filters applied before choosing (-1: none)
        int row;                // row made current; 0 = the first shown row after the filter
        int expected;           // IndexEmployee afterwards (starts at 0)
        bool open;              // list still open after "Choose Employee"
    };
    // The trailing row picks nothing and leaves the list open. With status index 2 the first shown
    // row is E2 at row 2. Department 2 with status index 2 shows nobody, so the current row is the
    // trailing one and nothing is picked.
    const Case cases[] = {
        {"fifth row", -1, -1, 5, 5, false},
        {"trailing row", -1, -1, 6, 0, true},
        {"filtered to one", 0, 2, 0, 2, false},
        {"filtered to none", 2, 2, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caller caller;
        FormListEmployee list;
        // Set to 1 only so the test can see the form's unload put it back to 0.
        list.IsFinger = 1;
        list.ArrangeGrid();
        bool changed = false;
        // The first callback opens the list modally and the second acts on it while it is shown.
        // ShowPickList returns whether the caller's index was changed.
        test::DriveModal<PickListForm>([&] { changed = ShowPickList(list, caller, caller.IndexEmployee); },
                                       [&](PickListForm&) {
                                           EmployeeSelectionPanel* panel = list.Panel();
                                           if (c.department >= 0) {
                                               panel->ComboDepartment()->setCurrentIndex(c.department);
                                               panel->ComboStatus()->setCurrentIndex(c.status);
                                               panel->CmdRefresh()->click();
                                           }
                                           if (c.row != 0) {
                                               panel->GridEmployee()->SetCurrent(c.row);
                                           }
                                           list.CmdPilihButton()->click();
                                           EXPECT_EQ(list.isVisible(), c.open);
                                       });
        EXPECT_EQ(caller.IndexEmployee, c.expected);
        // The index starts at 0, so a change is reported exactly when a nonzero position was
        // handed back.
        EXPECT_EQ(changed, c.expected != 0);
        EXPECT_EQ(list.TempFormEmployee, nullptr);
        EXPECT_EQ(list.IsFinger, 0) << "the unload resets it";
    }
}

// The employee list from the keyboard: Return on a focused button presses it ("Choose Employee",
// "Refresh List"); Return in a filter's list box chooses nothing.
TEST_F(EmployeePanelTest, ReturnPressesTheFocusedButtonOfTheEmployeeList) {
    struct Case {
        const char* name;
        std::vector<QKeyCombination> keys; // from the grid, on its first row
        int expected;                      // IndexEmployee afterwards (starts at 0)
        QStringList shown;                 // the rows shown when the list stays open
    };
    // Down moves to row 2 before Tab reaches Choose Employee. Backtab from the grid reaches
    // Refresh List, which applies status index 2 and leaves only E2 shown. A second Backtab
    // reaches the status list, where Return applies nothing.
    const Case cases[] = {
        {"Tab to Choose Employee, Return", {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Return}, 2, {}},
        {"Tab to Choose Employee, Enter", {Qt::Key_Tab, Qt::KeypadModifier | Qt::Key_Enter}, 1, {}},
        {"back to Refresh List, Return", {Qt::ShiftModifier | Qt::Key_Backtab, Qt::Key_Return}, 0, {"E2"}},
        {"back to the status list, Return",
         {Qt::ShiftModifier | Qt::Key_Backtab, Qt::ShiftModifier | Qt::Key_Backtab, Qt::Key_Return},
         0,
         {"E1", "E2", "E3", "E4", "E5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caller caller;
        FormListEmployee list;
        list.ArrangeGrid();
        test::DriveModal<PickListForm>([&] { ShowPickList(list, caller, caller.IndexEmployee); },
                                       [&](PickListForm& shown) {
                                           // Activating the shown form makes QApplication report
                                           // its focus widget, which starts on the grid.
                                           QApplication::setActiveWindow(&shown);
                                           ASSERT_EQ(QApplication::focusWidget(), shown.Grid());
                                           // The status choice is made before any key but takes
                                           // effect only if Refresh List is pressed.
                                           list.Panel()->ComboStatus()->setCurrentIndex(2);
                                           for (const QKeyCombination key : c.keys) {
                                               QTest::keyClick(QApplication::focusWidget(), key.key(),
                                                               key.keyboardModifiers());
                                           }
                                           // A closed list means a row was chosen. An open one is
                                           // checked for which rows the keys left shown.
                                           EXPECT_EQ(shown.isVisible(), !c.shown.isEmpty());
                                           if (shown.isVisible()) {
                                               EXPECT_EQ(ShownCodes(*shown.Grid()), c.shown);
                                           }
                                       });
        EXPECT_EQ(caller.IndexEmployee, c.expected);
    }
}

TEST_F(EmployeePanelTest, EmptyEmployeeListShowsHeaderAndOneRow) {
    // Rebuilds the program objects without the fixture's employees, leaving an empty employee
    // collection.
    ResetProgramObjects();
    CreateAdminObjects();
    FormListEmployee list;
    list.ArrangeGrid();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("List of Employees"));
    // Only the header and the trailing empty row remain.
    EXPECT_EQ(list.Grid()->Rows(), 2);
    Caller caller;
    list.SetCaller(&caller);
    // The current row is the trailing row, so choosing hands back nothing and the caller stays
    // attached to the list.
    list.CmdPilih();
    EXPECT_EQ(caller.IndexEmployee, 0);
    EXPECT_EQ(list.Caller(), &caller);
}

} // namespace
} // namespace brevola
