// The department window and the department pick-list.
#include "FormDepartment.h"
#include "FormListDepartment.h"
#include "ListGrid.h"
#include "MasterDataTest.h"
#include "ModalDriver.h"
#include "NotifyRecorder.h"
#include "WindowHelpers.h"

#include <QPlainTextEdit>

namespace brevola {
namespace {

using test::Title;

// Every test starts from two shifts, S1 from 8 to 17 and S2 from 22 to 6, which runs past
// midnight. In the shift pick-list they are rows 1 and 2. The prompt recorder is emptied last, so
// that setup messages never count towards a test's message assertions.
class FormDepartmentTest : public test::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        AddShift(QStringLiteral("S1"), 8, 17);
        AddShift(QStringLiteral("S2"), 22, 6);
        prompt.Clear();
    }
    // Only the code and name boxes are filled. The description and the shift are left as they are,
    // so a test must choose a shift itself when it needs one.
    static void Type(FormDepartment& window, const QString& code, const QString& name) {
        Box(window, QStringLiteral("TxtDepartmentCode"))->setText(code);
        Box(window, QStringLiteral("TxtDepartmentName"))->setText(name);
    }
    // The four shift boxes are joined with '|'. An unloaded shift therefore reads "|||", and S2
    // reads "S2|Shift S2|22:00|06:00", with the hours formatted as HH:mm.
    static QString ShiftBoxes(FormDepartment& window) {
        QStringList texts;
        for (const char* name : {"TxtShiftCode", "TxtShiftName", "TxtShiftBegin", "TxtShiftEnd"}) {
            texts << Box(window, QString::fromLatin1(name))->text();
        }
        return texts.join(QLatin1Char('|'));
    }
    // The pick-list opened by CmdFindKode is driven as a modal dialog. Row 0 is the grid header,
    // so row 1 is the first shift; CmdPilih takes the current row back into the window.
    static void ChooseShift(FormDepartment& window, int row) {
        test::DriveModal<PickListForm>([&] { Click(window, QStringLiteral("CmdFindKode")); },
                                       [&](PickListForm& list) {
                                           list.Grid()->SetCurrent(row);
                                           list.CmdPilih();
                                       });
    }
    // The index is a 1-based position in the department collection. SetMode(0) with a non-zero
    // index loads that department into edit mode, which is why SaveType() reads 1 afterwards.
    static void Show(FormDepartment& window, int position) {
        window.IndexDepartment = position;
        window.SetMode(0);
    }
    // Row 0 is the header, and the grid always keeps one empty row at the end. The loop stops
    // before that row, so a grid with no employees (2 rows) yields an empty list.
    static QStringList GridCodes(FormDepartment& window) {
        QStringList codes;
        ListGrid* grid = window.GridEmployee();
        for (int row = 1; row < grid->Rows() - 1; ++row) {
            codes << grid->Text(row, 0);
        }
        return codes;
    }
};

// A fresh window starts in add mode at the compact height of 3975 and sets its open flag. Its
// employee grid holds only the header and one empty row across 13 columns.
TEST_F(FormDepartmentTest, OpensCompactInAddModeWithTheEmployeeGridHeader) {
    FormDepartment window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Deparment Setting"));
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormDepartment], 1);
    EXPECT_EQ(FormHeight(&window), 3975);
    EXPECT_EQ(window.SaveType(), 0);
    EXPECT_TRUE(Button(window, QStringLiteral("CmdDelete"))->isHidden());
    EXPECT_TRUE(Button(window, QStringLiteral("CmdView"))->isHidden());
    EXPECT_TRUE(Box(window, QStringLiteral("TxtShiftCode"))->isReadOnly());
    ListGrid* grid = window.GridEmployee();
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->Cols(), 13);
    EXPECT_EQ(grid->Text(0, 3), QStringLiteral("Dept Name"));
    EXPECT_EQ(grid->CellAlignment(0, 5), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(grid->CellBold(0, 12));
}

// The cases follow the order of the save checks. Each case passes every check before its own, so
// only that check can answer. The '-' check answers with no icon and no title. " d1" collides with
// D1, so uniqueness ignores case and surrounding blanks.
TEST_F(FormDepartmentTest, SaveRefusesBadInputInOrder) {
    AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"));
    struct Case {
        QString code, name;
        int shiftRow; // 0 = no shift chosen
        QString message;
        PromptIcon icon;
    };
    const Case cases[] = {
        {"", "", 0, "Department Code can not be empty", PromptIcon::Information},
        {"D-2", "", 0, "Department Code can not contain '-' character", PromptIcon::None},
        {"D2", " ", 0, "Department Name can not be empty", PromptIcon::Information},
        {"D2", "Stock", 0, "Shift Code can not be empty", PromptIcon::Information},
        {" d1", "Stock", 1, "Department Code must unique", PromptIcon::Information},
    };
    FormDepartment window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // CmdAdd starts each case from an empty add form, so nothing typed or chosen in the
        // previous case carries over. The prompt is cleared after it, so only the save's message
        // is counted.
        Click(window, QStringLiteral("CmdAdd"));
        prompt.Clear();
        Type(window, c.code, c.name);
        if (c.shiftRow != 0) {
            ChooseShift(window, c.shiftRow);
        }
        Click(window, QStringLiteral("CmdSave"));
        // Exactly one message shows that a save stops at the first failing check. The unchanged
        // row count below shows that a refused save writes nothing.
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(prompt.Last().icon, c.icon);
        EXPECT_EQ(prompt.Last().title, c.icon == PromptIcon::None ? QString() : Title);
        EXPECT_EQ(window.SaveType(), 0);
        EXPECT_EQ(Count(QStringLiteral("Department")), 1);
    }
}

TEST_F(FormDepartmentTest, AddModeSaveNotifiesAndShowsTheNewDepartment) {
    AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"));
    test::NotifyRecorder notes;
    FormDepartment window;
    Type(window, QStringLiteral("D2"), QStringLiteral("Stock"));
    Child<QPlainTextEdit>(window, QStringLiteral("TxtDepartmentDescription"))
        ->setPlainText(QStringLiteral("two\nlines"));
    // Row 2 is S2. Choosing it copies its code, name and begin and end hours into the read-only
    // boxes, but it leaves the window in add mode.
    ChooseShift(window, 2);
    EXPECT_EQ(ShiftBoxes(window), QStringLiteral("S2|Shift S2|22:00|06:00"));
    EXPECT_EQ(window.SaveType(), 0) << "choosing a shift keeps the mode";
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_TRUE(prompt.messages.empty());
    // The add sends exactly one notification. Its argument, 2, matches the new department's
    // position, since D1 already holds position 1.
    EXPECT_EQ(notes.sent, QStringList{QStringLiteral("10:2")});
    EXPECT_EQ(window.IndexDepartment, 2);
    EXPECT_EQ(window.SaveType(), 1);
    EXPECT_FALSE(Button(window, QStringLiteral("CmdDelete"))->isHidden());
    EXPECT_FALSE(Button(window, QStringLiteral("CmdView"))->isHidden());
    // After the save the employee grid is refilled for the new department. That department has no
    // employees yet.
    EXPECT_EQ(window.GridEmployee()->Rows(), 2) << "header and one empty row";
    // SQLite's || joins the stored shift code and the description. This shows that the two-line
    // description is stored with its line break.
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT ShiftCode || '/' || DepartmentDescription FROM Department "
                                         "WHERE DepartmentCode = ?"),
                          {QStringLiteral("D2")})
                  .toString(),
              QStringLiteral("S2/two\nlines"));

    // The window is now in edit mode, so a second save updates the same department instead of
    // adding one. It sends a different notification, and the in-memory item at position 2 takes
    // the new shift S1.
    notes.sent.clear();
    ChooseShift(window, 1);
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_EQ(notes.sent, QStringList{QStringLiteral("2:2")});
    EXPECT_EQ(admin().Departments().Item(2)->ShiftCode(), QStringLiteral("S1"));
}

// Each click of the view button toggles between the compact height (3975) and the tall height
// (7575) and swaps the button's caption. The third click leaves the window tall, so CmdAdd must
// collapse it, hide the button, restore its caption and zero both indexes.
TEST_F(FormDepartmentTest, ViewButtonSwitchesHeightAndAddModeMakesItCompact) {
    AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"));
    FormDepartment window;
    Show(window, 1);
    QPushButton* view = Button(window, QStringLiteral("CmdView"));
    EXPECT_EQ(view->text(), QStringLiteral("View Employee"));
    view->click();
    EXPECT_EQ(FormHeight(&window), 7575);
    EXPECT_EQ(view->text(), QStringLiteral("Close View Employee"));
    view->click();
    EXPECT_EQ(FormHeight(&window), 3975);
    EXPECT_EQ(view->text(), QStringLiteral("View Employee"));
    view->click();
    Click(window, QStringLiteral("CmdAdd"));
    EXPECT_EQ(FormHeight(&window), 3975);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->text(), QStringLiteral("View Employee"));
    EXPECT_EQ(window.IndexDepartment, 0);
    EXPECT_EQ(window.IndexShift, 0);
}

// E2 points at " d2 " with status 1. Its refusal shows that the usage check ignores case,
// surrounding blanks and employee status. A refused delete keeps edit mode and sends no
// notification.
TEST_F(FormDepartmentTest, DeleteIsRefusedWhileEmployeesBelongToIt) {
    AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"));
    AddDepartment(QStringLiteral("D2"), QStringLiteral("Stock"));
    AddDepartment(QStringLiteral("D3"), QStringLiteral("Empty"));
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 0);
    AddEmployee(QStringLiteral("E2"), QStringLiteral(" d2 "), 1); // any status, case and blanks
    test::NotifyRecorder notes;
    FormDepartment window;
    for (int position : {1, 2}) {
        prompt.Clear();
        Show(window, position);
        Click(window, QStringLiteral("CmdDelete"));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, QStringLiteral("You can not delete a department that had been used."));
        EXPECT_EQ(window.SaveType(), 1);
    }
    EXPECT_TRUE(notes.sent.isEmpty());
    prompt.Clear();
    // D3 has no employees and is shown expanded before the delete. The delete must send one
    // notification carrying its position and code, drop the department from both the collection
    // and the table, and return to compact add mode.
    Show(window, 3);
    Button(window, QStringLiteral("CmdView"))->click();
    Click(window, QStringLiteral("CmdDelete"));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(notes.sent, QStringList{QStringLiteral("3:D3")});
    EXPECT_EQ(admin().Departments().Count(), 2);
    EXPECT_EQ(Count(QStringLiteral("Department")), 2);
    EXPECT_EQ(window.SaveType(), 0);
    EXPECT_EQ(FormHeight(&window), 3975);
}

// E3's department "d1" still matches D1, so the grid matches codes without regard to case, while
// E2 of D2 is left out. The code column is bold blue, and the name column reads "Last, First" plus
// the code. The first data row is highlighted.
TEST_F(FormDepartmentTest, EmployeeGridListsTheDepartmentsEmployees) {
    AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"));
    AddDepartment(QStringLiteral("D2"), QStringLiteral("Stock"));
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"));
    AddEmployee(QStringLiteral("E2"), QStringLiteral("D2"));
    AddEmployee(QStringLiteral("E3"), QStringLiteral("d1"));
    FormDepartment window;
    Show(window, 1);
    ListGrid* grid = window.GridEmployee();
    EXPECT_EQ(GridCodes(window), (QStringList{"E1", "E3"}));
    EXPECT_TRUE(grid->CellBold(1, 0));
    EXPECT_EQ(grid->CellForeColor(1, 0), QColor(0, 0, 255));
    EXPECT_EQ(grid->Text(2, 3), QStringLiteral("Sales"));
    EXPECT_EQ(grid->Text(1, 1), QStringLiteral("Last, FirstE1"));
    EXPECT_EQ(grid->HighlightedRow(), 1);
    // D1 was added without naming a shift, yet it shows S1. This is the fixture's default shift
    // for a department.
    EXPECT_EQ(ShiftBoxes(window), QStringLiteral("S1|Shift S1|08:00|17:00"));
}

TEST_F(FormDepartmentTest, NotificationsRefreshTheShiftAndTheEmployeeGrid) {
    AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"), QStringLiteral("S2"));
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"));
    FormDepartment window;
    Show(window, 1);
    LinkClass& hub = LinkObject();

    // A saved shift: only the one shown is read again.
    admin().Shifts().Item(2)->EditShift(QStringLiteral("Late"), 21, 30, 5, 0);
    // The argument is a shift position. Position 1 is not the shown shift, so the boxes keep S2's
    // old values even though S2 was already edited in memory. Only "2" rereads it: 21:30 to 05:00.
    hub.DoNotify(NotifyShiftEdited, QStringLiteral("1"));
    EXPECT_EQ(ShiftBoxes(window), QStringLiteral("S2|Shift S2|22:00|06:00"));
    hub.DoNotify(NotifyShiftEdited, QStringLiteral("2"));
    EXPECT_EQ(ShiftBoxes(window), QStringLiteral("S2|Late|21:30|05:00"));

    // Employees added to or deleted from this department refill the grid; edits do not.
    AddEmployee(QStringLiteral("E2"), QStringLiteral("D1"));
    hub.DoNotify(NotifyEmployeeEdited, QStringLiteral("E2"));
    EXPECT_EQ(GridCodes(window), QStringList{"E1"});
    hub.DoNotify(NotifyEmployeeAdded, QStringLiteral("OTHER"));
    EXPECT_EQ(GridCodes(window), QStringList{"E1"});
    hub.DoNotify(NotifyEmployeeAdded, QStringLiteral("d1"));
    EXPECT_EQ(GridCodes(window), (QStringList{"E1", "E2"}));
    admin().DeleteEmployee(QStringLiteral("E1"));
    // A delete names an employee. "NOT_LISTED" is not in the grid, so the grid keeps showing the
    // already deleted E1. "e1" matches the listed E1 regardless of case, and the grid is then
    // refilled.
    hub.DoNotify(NotifyEmployeeDeleted, QStringLiteral("NOT_LISTED"));
    EXPECT_EQ(GridCodes(window), (QStringList{"E1", "E2"}));
    hub.DoNotify(NotifyEmployeeDeleted, QStringLiteral("e1"));
    EXPECT_EQ(GridCodes(window), QStringList{"E2"});

    // A chosen but unsaved shift deleted elsewhere: edit mode brings back the stored shift.
    AddShift(QStringLiteral("S3"));
    ChooseShift(window, 3);
    EXPECT_EQ(Box(window, QStringLiteral("TxtShiftCode"))->text(), QStringLiteral("S3"));
    admin().DeleteShift(QStringLiteral("S3"));
    hub.DoNotify(NotifyShiftDeleted, QStringLiteral("S3"));
    EXPECT_EQ(ShiftBoxes(window), QStringLiteral("S2|Late|21:30|05:00"));
    EXPECT_EQ(window.IndexShift, 2);

    // In add mode the boxes are emptied.
    Click(window, QStringLiteral("CmdAdd"));
    ChooseShift(window, 1);
    admin().DeleteShift(QStringLiteral("S1"));
    hub.DoNotify(NotifyShiftDeleted, QStringLiteral("s1"));
    EXPECT_EQ(ShiftBoxes(window), QStringLiteral("|||"));
    EXPECT_EQ(window.IndexShift, 0);
    EXPECT_TRUE(prompt.messages.empty());
}

// The shift is removed from both the table and the collection, so the department points at a shift
// that no longer exists. The window shows empty boxes with index 0. The department list leaves the
// shift cell blank but still shows the rest of the row, and neither shows a message.
TEST_F(FormDepartmentTest, MissingShiftShowsEmptyBoxesAndCells) {
    AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"), QStringLiteral("S1"));
    db().Execute(QStringLiteral("DELETE FROM Shift WHERE ShiftCode = ?"), {QStringLiteral("S1")});
    admin().Shifts().Remove(QStringLiteral("S1"));
    FormDepartment window;
    Show(window, 1);
    EXPECT_EQ(ShiftBoxes(window), QStringLiteral("|||"));
    EXPECT_EQ(window.IndexShift, 0);
    FormListDepartment list;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("List Of Departments"));
    EXPECT_EQ(list.Grid()->Text(1, 0), QStringLiteral("D1"));
    EXPECT_TRUE(list.Grid()->Text(1, 2).isEmpty());
    // The fixture's default description for a department is "About " followed by its name.
    EXPECT_EQ(list.Grid()->Text(1, 4), QStringLiteral("About Sales"));
    EXPECT_TRUE(prompt.messages.empty());
}

// The department pick-list shows each department's shift begin time, so row 2 (D2 with S2) reads
// "22:00". Choosing that row loads D2 into edit mode and disables the code box, so the key of a
// loaded record cannot be changed.
TEST_F(FormDepartmentTest, PickListChoiceLoadsTheDepartment) {
    AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"));
    AddDepartment(QStringLiteral("D2"), QStringLiteral("Stock"), QStringLiteral("S2"));
    FormDepartment window;
    test::DriveModal<PickListForm>([&] { Click(window, QStringLiteral("CmdDepartmentCode")); },
                                   [&](PickListForm& list) {
                                       EXPECT_EQ(list.Grid()->Text(0, 4), QStringLiteral("Dep Description"));
                                       EXPECT_EQ(list.Grid()->Text(2, 2), QStringLiteral("22:00"));
                                       list.Grid()->SetCurrent(2);
                                       list.CmdPilih();
                                   });
    EXPECT_EQ(window.IndexDepartment, 2);
    EXPECT_EQ(window.SaveType(), 1);
    EXPECT_EQ(Box(window, QStringLiteral("TxtDepartmentName"))->text(), QStringLiteral("Stock"));
    EXPECT_FALSE(Box(window, QStringLiteral("TxtDepartmentCode"))->isEnabled());
}

} // namespace
} // namespace brevola
