// The report window frame as the report windows use it: what a window shows when it opens,
// the period boxes with the date picker, the filters and the grid that the print buttons read.
#include "AdminFixture.h"
#include "EmployeeSelectionPanel.h"
#include "FormCalendar.h"
#include "ListGrid.h"
#include "ModalDriver.h"
#include "ProgramState.h"
#include "ReportWindowFrame.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::AdminTest;
using brevola::test::DriveModal;

namespace {

// A window of the frame that records its print clicks.
class RecordingWindow : public ReportWindowFrame {
public:
    // Calls Load() in its constructor, so every window a test builds is already filled from Admin.
    explicit RecordingWindow(ReportWindowLayout layout) : ReportWindowFrame(std::move(layout)) { Load(); }
    // The indexes passed to Print, in click order.
    std::vector<int> printed;

protected:
    // Records the index instead of printing, so a test can check which CmdPrint button reached
    // Print.
    void Print(int index) override { printed.push_back(index); }
};

// The fields are positional. The first three strings become objectName, windowTitle and the
// lblHeading text. The last two become the texts of CmdPrint(0) and CmdPrint(1), as the first test
// checks.
ReportWindowLayout EmployeeLayout(ReportWindowLayout::Lists lists = ReportWindowLayout::Lists::None) {
    return {QStringLiteral("FormReportTest"),
            QStringLiteral("Test Report"),
            QStringLiteral("List Of Tests"),
            true,
            true,
            lists,
            QStringLiteral("Print One"),
            QStringLiteral("Print All")};
}

// No heading and no second button label. With this layout the window has no employee panel or
// grid, and its ninth field, 60, moves the date picker further right than EmployeeLayout does.
ReportWindowLayout PeriodOnlyLayout() {
    return {QStringLiteral("FormReportPeriod"), QStringLiteral("Period Report"), QString(), false, true,
            ReportWindowLayout::Lists::None,    QStringLiteral("Print "),        QString(), 60};
}

// Departments D1 "Sales" and D2 "Plant"; E1 (D1, active, with a password), E2 (D2, not active),
// E3 (D1, active). The clock stands at 15 March 2004.
class Frame : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        CreateAdminObjects();
        Admin& admin = AdminObject();
        admin.AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
        admin.AddDepartment(QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("Sales"), QString());
        admin.AddDepartment(QStringLiteral("D2"), QStringLiteral("S1"), QStringLiteral("Plant"), QString());
        for (const char* code : {"E1", "E2", "E3"}) {
            InsertEmployeeRow(QString::fromLatin1(code));
        }
        // Every employee goes to D1 first; then E2 alone is moved to D2 and given status 1.
        db().Execute(QStringLiteral("UPDATE Employee SET DepartmentCode = 'D1'"));
        db().Execute(QStringLiteral("UPDATE Employee SET DepartmentCode = 'D2', EmployeeStatus = 1 WHERE "
                                    "EmployeeCode = 'E2'"));
        db().Execute(QStringLiteral("UPDATE Employee SET EmployeePassword = 'x' WHERE EmployeeCode = 'E1'"));
        // Admin reloads only after the updates, so the windows read the changed rows.
        admin.LoadDepartment();
        admin.LoadEmployee();
    }

    static QPushButton* Button(QWidget& window, const QString& name) {
        // findChild returns nullptr when no child has that name, and the tests compare against
        // that.
        return window.findChild<QPushButton*>(name);
    }
    static QLineEdit* Box(QWidget& window, const char* name) {
        return window.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // Setting the combos alone changes nothing; the filter is applied only when the panel's
    // refresh button is clicked.
    static void Refresh(RecordingWindow& window, int department, int status) {
        window.ComboDepartment()->setCurrentIndex(department);
        window.ComboStatus()->setCurrentIndex(status);
        window.Panel()->CmdRefresh()->click();
    }
    // Clicks a "--" button; `act` plays the user at the picker.
    static QDate PickerDate;
    // DriveModal is given two things: the click on cmdCalendar(index) that opens the FormCalendar,
    // and the steps to run on it. The date the picker shows is stored in PickerDate before act
    // runs, so a test can check where the picker opened.
    static void Pick(RecordingWindow& window, int index, const std::function<void(FormCalendar&)>& act) {
        DriveModal<FormCalendar>(
            [&] { Button(window, QStringLiteral("cmdCalendar(%1)").arg(index))->click(); },
            [&](FormCalendar& picker) {
                PickerDate = picker.Calendar()->selectedDate();
                act(picker);
            });
    }
};
QDate Frame::PickerDate;

TEST_F(Frame, OpensWithEveryEmployeeListedRowOneCurrentAndTodayInThePeriod) {
    RecordingWindow window(EmployeeLayout());
    EXPECT_EQ(window.objectName(), QStringLiteral("FormReportTest"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Test Report"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblHeading"))->text(),
              QStringLiteral("List Of Tests"));
    EXPECT_EQ(Button(window, QStringLiteral("CmdPrint(0)"))->text(), QStringLiteral("Print One"));
    EXPECT_EQ(Button(window, QStringLiteral("CmdPrint(1)"))->text(), QStringLiteral("Print All"));
    EXPECT_EQ(Button(window, QStringLiteral("cmdCalendar(1)"))->text(), QStringLiteral("--"));
    EXPECT_EQ(Box(window, "txtBeginPeriod")->text(), QStringLiteral("15-03-2004"));
    EXPECT_EQ(Box(window, "txtEndPeriod")->text(), QStringLiteral("15-03-2004"));
    EXPECT_TRUE(Box(window, "txtBeginPeriod")->isReadOnly());
    // Five rows: one before the employees, E1 to E3 in rows 1 to 3, and the empty last row. With
    // no employees only two remain.
    EXPECT_EQ(window.GridEmployee()->Rows(), 5);
    EXPECT_EQ(window.GridEmployee()->Row(), 1);
    // Employees with a password are listed like all others.
    EXPECT_EQ(window.ListedEmployeeCodes(), (QStringList{"E1", "E2", "E3"}));
    EXPECT_EQ(window.CurrentEmployeeCode(), QStringLiteral("E1"));
    EXPECT_TRUE(window.CurrentRowIsEmployee());
    EXPECT_EQ(window.DepartmentPosition(), 0);
    EXPECT_EQ(window.StatusPosition(), 0);
    // Three entries: index 0 lists every department, 1 is D1 and 2 is D2, as the filter cases
    // show.
    EXPECT_EQ(window.ComboDepartment()->count(), 3);
    EXPECT_EQ(window.ComboCondition(), nullptr);
    EXPECT_EQ(window.ComboYear(), nullptr);

    // Clicking 1 before 0 shows that the recorded order is the click order, not the button order.
    Button(window, QStringLiteral("CmdPrint(1)"))->click();
    Button(window, QStringLiteral("CmdPrint(0)"))->click();
    EXPECT_EQ(window.printed, (std::vector<int>{1, 0}));
}

TEST_F(Frame, FiltersTakeEffectOnlyOnRefreshAndHideRowsWithoutRenumbering) {
    RecordingWindow window(EmployeeLayout());
    struct Case {
        int department;
        int status;
        QStringList listed;
        QString current; // "" = the empty last row is current
    };
    // Status index 1 keeps active employees (status 0) and index 2 the others. So {0, 2} leaves
    // only E2, and {2, 1}, meaning D2 with active status, leaves none and makes the empty row
    // current.
    const Case cases[] = {
        {1, 0, {"E1", "E3"}, "E1"},       {0, 2, {"E2"}, "E2"}, {2, 1, {}, ""}, {1, 1, {"E1", "E3"}, "E1"},
        {0, 0, {"E1", "E2", "E3"}, "E1"},
    };
    for (const Case& c : cases) {
        window.ComboDepartment()->setCurrentIndex(c.department);
        window.ComboStatus()->setCurrentIndex(c.status);
        EXPECT_EQ(window.GridEmployee()->Rows(), 5); // nothing happens before the refresh
        Refresh(window, c.department, c.status);
        EXPECT_EQ(window.ListedEmployeeCodes(), c.listed) << c.department << "/" << c.status;
        EXPECT_EQ(window.CurrentRowIsEmployee(), !c.current.isEmpty());
        EXPECT_EQ(window.CurrentEmployeeCode(), c.current);
        EXPECT_EQ(window.DepartmentPosition(), c.department);
        EXPECT_EQ(window.StatusPosition(), c.status);
        // Stays true even when every employee is filtered out, because rows are hidden, not
        // removed.
        EXPECT_TRUE(window.HasEmployeeRows());
    }
    // Row numbers stay the positions in Employees.
    Refresh(window, 2, 0);
    // D2 shows only E2, which keeps row 2, its place in the unfiltered grid.
    EXPECT_EQ(window.GridEmployee()->Row(), 2);
}

TEST_F(Frame, WithoutEmployeesTheEmptyRowIsCurrent) {
    db().Execute(QStringLiteral("DELETE FROM Employee"));
    // Admin must reload to see the emptied table before the window is built.
    AdminObject().LoadEmployee();
    RecordingWindow window(EmployeeLayout());
    // Only the row before the employees and the empty row remain, and the empty row is current.
    EXPECT_EQ(window.GridEmployee()->Rows(), 2);
    EXPECT_EQ(window.GridEmployee()->Row(), 1);
    EXPECT_FALSE(window.HasEmployeeRows());
    EXPECT_FALSE(window.CurrentRowIsEmployee());
    EXPECT_EQ(window.ListedEmployeeCodes(), QStringList{});
}

TEST_F(Frame, PeriodBoxesTakeOnlyADateFromThePicker) {
    RecordingWindow window(EmployeeLayout());
    window.show();
    // A chosen date replaces the box; the picker opened on the box's date.
    Pick(window, 0, [](FormCalendar& picker) {
        picker.Calendar()->setSelectedDate(QDate(2004, 2, 29));
        picker.SaveClicked();
    });
    // The picker opened on 15 March 2004, the date in txtBeginPeriod. The leap day chosen is
    // written back as dd-MM-yyyy.
    EXPECT_EQ(PickerDate, QDate(2004, 3, 15));
    EXPECT_EQ(window.BeginPeriod(), QStringLiteral("29-02-2004"));
    EXPECT_EQ(window.EndPeriod(), QStringLiteral("15-03-2004"));
    // Reset and the close box leave the box as it was.
    Pick(window, 1, [](FormCalendar& picker) { picker.ResetClicked(); });
    // An empty act leaves the picker to be closed without Save.
    Pick(window, 1, [](FormCalendar&) {});
    EXPECT_EQ(window.EndPeriod(), QStringLiteral("15-03-2004"));
    // A last day before the first is accepted.
    Pick(window, 1, [](FormCalendar& picker) {
        picker.Calendar()->setSelectedDate(QDate(2004, 1, 1));
        picker.SaveClicked();
    });
    EXPECT_EQ(window.EndPeriod(), QStringLiteral("01-01-2004"));
    // An empty box opens the picker on today.
    window.Period()->SetPeriod(QString(), QString());
    Pick(window, 0, [](FormCalendar&) {});
    EXPECT_EQ(PickerDate, QDate(2004, 3, 15));
    EXPECT_EQ(window.BeginPeriod(), QString());
}

TEST_F(Frame, ThePickerOpensAboveItsBoxFurtherRightInTheClosingWindow) {
    const auto offset = [](RecordingWindow& window) {
        window.show();
        int dx = 0;
        DriveModal<FormCalendar>([&] { Button(window, QStringLiteral("cmdCalendar(0)"))->click(); },
                                 [&](FormCalendar& picker) {
                                     dx = picker.x() -
                                          Box(window, "txtBeginPeriod")->mapToGlobal(QPoint()).x();
                                 });
        return dx;
    };
    RecordingWindow employees(EmployeeLayout());
    RecordingWindow closings(PeriodOnlyLayout());
    // The ninth field of PeriodOnlyLayout, 60, is expected to place the closing window's picker 4
    // pixels further right, relative to its box, than the employee window's picker.
    EXPECT_EQ(offset(closings) - offset(employees), 4); // 60 twips
}

TEST_F(Frame, TheClosingWindowHasOnlyThePeriodAndOneButton) {
    RecordingWindow window(PeriodOnlyLayout());
    // The period-only layout builds no panel, no grid and no second print button. Its end box
    // still starts on today.
    EXPECT_EQ(window.Panel(), nullptr);
    EXPECT_EQ(window.GridEmployee(), nullptr);
    EXPECT_EQ(Button(window, QStringLiteral("CmdPrint(1)")), nullptr);
    EXPECT_EQ(Box(window, "txtEndPeriod")->text(), QStringLiteral("15-03-2004"));
    EXPECT_FALSE(window.HasEmployeeRows());
    Button(window, QStringLiteral("CmdPrint(0)"))->click();
    EXPECT_EQ(window.printed, std::vector<int>{0});
}

TEST_F(Frame, ListsAsTheLayoutSays) {
    RecordingWindow condition(EmployeeLayout(ReportWindowLayout::Lists::Condition));
    ASSERT_NE(condition.ComboCondition(), nullptr);
    EXPECT_EQ(condition.ComboCondition()->objectName(), QStringLiteral("ComboCondition"));
    // selectionMode belongs to item views, so the condition list lets several entries be picked at
    // once.
    EXPECT_EQ(condition.ComboCondition()->selectionMode(), QAbstractItemView::ExtendedSelection);
    RecordingWindow statistic(EmployeeLayout(ReportWindowLayout::Lists::YearAndStatistic));
    ASSERT_NE(statistic.ComboYear(), nullptr);
    ASSERT_NE(statistic.ListStatus(), nullptr);
    EXPECT_EQ(statistic.ComboCondition(), nullptr);
}

// The keyboard: the arrows walk the grid's cells, Tab leaves it for the print buttons and Shift+Tab
// comes back to it, its current cell kept.
TEST_F(Frame, TabLeavesTheGridForThePrintButtons) {
    RecordingWindow window(EmployeeLayout());
    window.show();
    // The window must be active for setFocus to make the grid the focus widget.
    QApplication::setActiveWindow(&window);
    ListGrid* grid = window.GridEmployee();
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Each key goes to whatever has focus at that moment, so after Tab the next press reaches
        // the print button.
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    // From row 1, Down moves to row 2 and Right to column 1.
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Button(window, QStringLiteral("CmdPrint(0)")));
    // Qt reports Shift+Tab as Key_Backtab.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 1);
}

} // namespace
