// Every window of both programs in each of its states, the administration program's opened from
// their menu items, fits a 1366 x 768 screen and shows all of its texts.
#include "Admin.h"
#include "AdminStartup.h"
#include "AdminState.h"
#include "DatabaseTest.h"
#include "EditorForm.h"
#include "FormAbsence.h"
#include "FormAdmin.h"
#include "FormCalendar.h"
#include "FormEditPersonal.h"
#include "FormFingerPrint.h"
#include "FormHoliday.h"
#include "FormListEmployee.h"
#include "FormListShift.h"
#include "FormLogin.h"
#include "FormLoginAbsence.h"
#include "FormStatus.h"
#include "FormYearAtGlance.h"
#include "ModalWatchdog.h"
#include "PickList.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "QtPrompt.h"
#include "Startup.h"
#include "TerminalFixture.h"
#include "WindowFit.h"
#include "ZelkoMain.h"
#include "frmAttendanceMethod.h"
#include "frmBackupNRestore.h"
#include "frmEditTimeLog.h"
#include "frmRefreshLogData.h"
#include "frmShiftChanges.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace brevola::test {
namespace {

using State = std::function<void(QWidget&)>;

// Clicks a push button found by object name among the window's descendants. A missing button fails
// the assertion, which returns from this helper only; the calling test goes on with the failure
// recorded.
void Click(QWidget& window, const char* button) {
    auto* control = window.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(control, nullptr) << button;
    control->click();
}

// One window to check: how to open it, which state to put it in, and which fit rules apply.
struct WindowCase {
    const char* name;
    const char* item;   // the menu item that opens it
    const char* window; // its object name
    State state;        // brings it into the state checked
    FitRules rules;
    // Set when the item opens a modal dialog. The dialog is then checked from inside its modal
    // loop, not looked up among the MDI children.
    bool modal = false;
    // For a non-modal window, clicking this button opens a modal dialog, and that dialog is
    // checked instead of the window.
    const char* opens = nullptr; // a button of the window that opens the modal window checked
    // The attendance terminal's windows (no menu item): with or without a reader, the clock-in
    // window itself (-1) or the exit login with that method.
    struct Terminal {
        bool reader = true;
        // -1 checks the clock-in window itself. 0, 1 and 2 are indices into the exit login's
        // method combo box.
        int loginMethod = -1;
    } terminal{};
};

// Both programs on one database: the terminal's employee with its day, an administrator who
// closes the terminal, and the administration program after its login with the demo employees
// and their calendars loaded.
class WindowsFitTest : public TerminalTest, public StartupWindows {
protected:
    // Order matters. The terminal data, the administrator row and the demo employees go in first;
    // the administration objects, an administrator and the login name come next. The main window
    // is built and has its windows registered before LoadProgramData runs with this fixture as its
    // StartupWindows.
    void SetUp() override {
        TerminalTest::SetUp();
        AddDay(QDate(2004, 3, 15));
        db().Execute(QStringLiteral(
                         "INSERT INTO Admin (UserName, UserPassword, AbsenceApplied) VALUES ('Boss', ?, 1)"),
                     {TestPasswordHash()});
        // The demo employees and the departments named by later cases come from this script.
        RunSql(QStringLiteral(BREVOLA_TEST_BIN_DIR "/demo-reader/demo-employees.sql"));
        SetModeColors();
        ResetFormOpenFlags();
        CreateAdminObjects();
        AdminObject().AddAdministrator(QStringLiteral("ADMIN"), QStringLiteral("pw"), 0);
        SetLoginUserName(QStringLiteral("ADMIN"));
        main = std::make_unique<ZelkoMain>();
        RegisterAdminWindows(*main);
        main->show();
        LoadProgramData(*this);
    }
    // The window is already shown in SetUp and the login is replaced by SetLoginUserName, so both
    // startup steps do nothing.
    void ShowMainWindow() override {}
    void RunLogin() override {}
    // Calendar enabling reaches the window built in SetUp.
    void SetCalendarMenusEnabled(bool enabled) override { main->SetCalendarMenusEnabled(enabled); }
    // Undoes SetUp in reverse order: the window first, then the login name, the program objects
    // and the flags, and the database last.
    void TearDown() override {
        main.reset();
        SetLoginUserName(QString());
        ResetProgramObjects();
        ResetFormOpenFlags();
        TerminalTest::TearDown();
    }
    // Splits the script at each semicolon followed by a newline. Comment lines are stripped from
    // each piece, and empty pieces as well as BEGIN and COMMIT are skipped, so each statement runs
    // on its own. For example "-- demo\nINSERT ...;\nCOMMIT;\n" runs only the INSERT.
    void RunSql(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const QString& statement : QString::fromUtf8(file.readAll()).split(QStringLiteral(";\n"))) {
            QString sql = statement;
            // With MultilineOption the anchor matches at the start of every line, so each line
            // starting with two dashes is removed together with its newline.
            sql.remove(
                QRegularExpression(QStringLiteral("^--[^\n]*\n"), QRegularExpression::MultilineOption));
            if (!sql.trimmed().isEmpty() && !sql.trimmed().startsWith(QLatin1String("BEGIN")) &&
                !sql.trimmed().startsWith(QLatin1String("COMMIT"))) {
                db().Execute(sql);
            }
        }
    }
    // Finds the widget of an MDI sub-window by object name. Returns null when no sub-window has
    // it.
    QWidget* Child(const char* objectName) {
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(objectName)) {
                return sub->widget();
            }
        }
        return nullptr;
    }

    // Opens the case's window from its menu item, brings it into its state and returns what a user
    // would see wrong.
    QStringList Faults(const WindowCase& c) {
        // No menu item means a terminal window, checked by TerminalFaults.
        if (!c.item) {
            return TerminalFaults(c.terminal);
        }
        QStringList faults;
        bool seen = false;
        // Marks the window as seen, applies the case's state, and runs pending events so layouts
        // and sizes settle before the faults are collected.
        const auto check = [&](QWidget& window) {
            seen = true;
            if (c.state) {
                c.state(window);
            }
            QApplication::processEvents();
            faults = WindowFaults(&window, c.rules);
        };
        // The handler must be installed before trigger, because trigger blocks in the dialog's
        // modal loop. Rejecting the dialog inside the handler ends that loop.
        if (c.modal) {
            OnModal<QDialog>([&](QDialog* dialog) {
                check(*dialog);
                dialog->reject();
            });
        }
        main->MenuItem(QString::fromLatin1(c.item))->trigger();
        // A non-modal window is looked up after trigger returns. If it is missing, seen stays
        // false and the EXPECT below names the window.
        if (!c.modal) {
            if (QWidget* window = Child(c.window)) {
                if (c.opens) {
                    // The dialog opened by the button is modal too, so its handler is installed
                    // before the click.
                    OnModal<QDialog>([&](QDialog* dialog) {
                        check(*dialog);
                        dialog->reject();
                    });
                    Click(*window, c.opens);
                } else {
                    check(*window);
                }
            }
        }
        EXPECT_TRUE(seen) << c.window << " did not open";
        // Closing every child and flushing deferred deletes ensures the next case starts with no
        // window of this one still present.
        main->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return faults;
    }

    QStringList TerminalFaults(const WindowCase::Terminal& c) {
        // 1 with a reader and -1 without, as the case's reader flag selects.
        fingerprint.initResult = c.reader ? 1 : -1;
        FormAbsence window;
        window.LoadWindow();
        window.show();
        QWidget* checked = &window;
        std::unique_ptr<FormLoginAbsence> login;
        if (c.loginMethod >= 0) {
            // The login is built over the clock-in window, and its method is chosen before it is
            // shown, so the checked layout matches that method.
            login = std::make_unique<FormLoginAbsence>(&window, &window);
            login->findChild<QComboBox*>(QStringLiteral("ComboMethod"))->setCurrentIndex(c.loginMethod);
            login->show();
            checked = login.get();
            // The login leaves the terminal's ID box in sight.
            const auto* idBox = window.findChild<QGroupBox*>(QStringLiteral("fraVerification"));
            // The ID box is mapped to global coordinates, so it can be compared with the login's
            // frame geometry, which is in screen coordinates.
            const QRect idBoxOnScreen(idBox->mapToGlobal(QPoint()), idBox->size());
            EXPECT_FALSE(login->frameGeometry().intersects(idBoxOnScreen))
                << "login at " << login->frameGeometry().y() << "-" << login->frameGeometry().bottom()
                << ", ID box at " << idBoxOnScreen.y() << "-" << idBoxOnScreen.bottom();
        }
        QApplication::processEvents();
        const QStringList faults = WindowFaults(checked);
        // Hidden before returning. Both windows are destroyed when the function ends.
        if (login) {
            login->hide();
        }
        return faults;
    }

    std::unique_ptr<ZelkoMain> main;
};

// The other cases are only meaningful at this available size.
TEST_F(WindowsFitTest, TheScreenIsTheSmallOne) {
    EXPECT_EQ(QApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 768));
}

// What counts as two controls of one window covering each other.
TEST(WindowOverlapTest, ControlsThatCoverEachOtherAreFaultsAndControlsPlacedOnAFrameAreNot) {
    using Place = std::function<void(QWidget&)>;
    // Each factory returns a placer that creates one control, owned by the window, at the given
    // rectangle (x, y, width, height).
    const auto box = [](QRect place, bool shown = true) {
        return [place, shown](QWidget& window) {
            auto* edit = new QLineEdit(&window);
            edit->setGeometry(place);
            edit->setVisible(shown);
        };
    };
    const auto button = [](QRect place) {
        return [place](QWidget& window) {
            (new QPushButton(QStringLiteral("OK"), &window))->setGeometry(place);
        };
    };
    // A boxed, centred label that looks like a grid cell.
    const auto cell = [](QRect place) {
        return [place](QWidget& window) {
            auto* label = new QLabel(QStringLiteral("1"), &window);
            label->setFrameShape(QFrame::Box);
            label->setAlignment(Qt::AlignCenter);
            label->setGeometry(place);
        };
    };
    const auto caption = [](const char* text, QRect place) {
        return [text, place](QWidget& window) {
            (new QLabel(QString::fromLatin1(text), &window))->setGeometry(place);
        };
    };
    // A group box, on which other controls may lie without counting as overlapping it.
    const auto group = [](QRect place) {
        return [place](QWidget& window) { (new QGroupBox(&window))->setGeometry(place); };
    };
    struct Case {
        const char* name;
        std::vector<Place> controls;
        bool overlap;
    };
    // Worked numbers: a box at y 20 with height 22 covers rows 20 to 41. A button from row 38
    // overlaps it, while a box from row 42 only touches it. Cells 40 wide from x 20 end at column
    // 59: a cell from 59 shares one border column, a cell from 58 shares two. Of a caption, only
    // its drawn text counts, not its whole rectangle.
    const Case cases[] = {
        {"a button over the foot of a box", {box({20, 20, 100, 22}), button({20, 38, 100, 25})}, true},
        {"two boxes edge on edge", {box({20, 20, 100, 22}), box({20, 42, 100, 22})}, false},
        {"boxed cells sharing their border line", {cell({20, 20, 40, 30}), cell({59, 20, 40, 30})}, false},
        {"boxed cells two pixels into each other", {cell({20, 20, 40, 30}), cell({58, 20, 40, 30})}, true},
        {"a box placed on a group box", {group({10, 10, 200, 100}), box({20, 40, 100, 22})}, false},
        {"a box half out of a group box", {group({10, 10, 200, 100}), box({150, 40, 100, 22})}, true},
        {"a caption's room reaching into the box below, its text clear of it",
         {caption("Name", {20, 20, 100, 30}), box({20, 46, 100, 22})},
         false},
        {"a caption whose text runs under a box",
         {caption("A long caption", {20, 20, 150, 20}), box({60, 20, 100, 22})},
         true},
        {"a hidden box under a button", {box({20, 20, 100, 22}, false), button({20, 20, 100, 25})}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // The window is placed on screen with room for every control in the cases.
        window.setGeometry(200, 200, 300, 200);
        for (const Place& place : c.controls) {
            place(window);
        }
        window.show();
        QApplication::processEvents();
        // Only faults that mention overlapping count here; other kinds of fault are left out of
        // this test.
        const QStringList overlaps = WindowFaults(&window).filter(QStringLiteral("overlaps"));
        EXPECT_EQ(!overlaps.isEmpty(), c.overlap) << overlaps.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(WindowsFitTest, EveryWindowInEveryStateFitsAndShowsItsTexts) {
    // Picks the first department and switches the editor to edit mode. The cast to EditorForm
    // assumes the window is one.
    const auto editDepartment = [](QWidget& window) {
        auto& form = static_cast<EditorForm&>(window);
        dynamic_cast<PickListCaller&>(window).SetPickedIndex(PickKind::Department, 1);
        form.SetMode(0);
    };
    const auto editEmployee = [](QWidget& window) {
        dynamic_cast<PickListCaller&>(window).SetPickedIndex(PickKind::Employee, 1);
        static_cast<EditorForm&>(window).SetMode(0);
    };
    // Sets the administrator index directly, then leaves add mode.
    const auto editAdministrator = [](QWidget& window) {
        auto& form = static_cast<FormAdmin&>(window);
        form.IndexAdministrator = 1;
        form.SetMode(false);
    };
    // The year's position in the holiday year list must be above zero. The day added in SetUp
    // supplies that year.
    const int holidayYear = AdminObject().YearHolidays().PositionOf(QStringLiteral("2004"));
    ASSERT_GT(holidayYear, 0) << "the fixture's day makes its year";
    const auto editHolidayYear = [holidayYear](QWidget& window) {
        dynamic_cast<PickListCaller&>(window).SetPickedIndex(PickKind::YearHoliday, holidayYear);
        static_cast<EditorForm&>(window).SetMode(0);
    };
    // In compact mode this grid is listed as hidden, the first list of FitRules. Once CmdView
    // expands the window, the grid moves to the second list.
    const QStringList departmentGrid{QStringLiteral("GridEmployee")};
    // Windows of a fixed designed size whose summary grid scrolls its rows.
    const QStringList rowsScroll{QStringLiteral("Grid")};
    // Positional fields follow WindowCase: name, item, window, state, rules, modal, the opening
    // button, then the terminal settings. An empty window name goes with modal cases, which are
    // not looked up by name.
    const WindowCase cases[] = {
        {"status setting", "MNStatusSetting", "FormStatus", {}, {}},
        {"shift, add", "MNShift", "FormShift", {}, {}},
        {"shift, edit",
         "MNShift",
         "FormShift",
         [](QWidget& window) {
             // The first shift is loaded and the editor switched to edit mode.
             dynamic_cast<PickListCaller&>(window).SetPickedIndex(PickKind::Shift, 1);
             static_cast<EditorForm&>(window).SetMode(0);
         },
         {.focus = QStringLiteral("TxtShiftName")}},
        {"department, add (compact)", "MNDepartmentInformation", "FormDepartment", {}, {departmentGrid, {}}},
        {"department, edit (compact)",
         "MNDepartmentInformation",
         "FormDepartment",
         editDepartment,
         {.hidden = departmentGrid, .focus = QStringLiteral("TxtDepartmentName")}},
        {"department, edit (expanded)",
         "MNDepartmentInformation",
         "FormDepartment",
         [&](QWidget& window) {
             // The edit state is set first, because CmdView expands the window that shows it.
             editDepartment(window);
             Click(window, "CmdView");
         },
         {{}, departmentGrid}},
        {"employee, add", "MNEmployeeInformation", "FormEmployee", {}, {}},
        {"employee, edit",
         "MNEmployeeInformation",
         "FormEmployee",
         editEmployee,
         {.focus = QStringLiteral("txtEmployeeID")}},
        {"employee pick-list", "MNEmployeeInformation", "FormEmployee", {}, {}, false, "cmdEmployeeCode"},
        {"department pick-list", "MNEmployeeInformation", "FormEmployee", {}, {}, false, "CmdDepartmentCode"},
        {"shift pick-list", "MNEmployeeInformation", "FormEmployee", {}, {}, false, "CmdFindKode"},
        {"year pick-list", "MNHolidayInformation", "FormHoliday", {}, {}, false, "CmdYear"},
        {"administrator pick-list", "MNAdminInformation", "FormAdmin", {}, {}, false, "CmdAdminCode"},
        {"holiday (compact)",
         "MNHolidayInformation",
         "FormHoliday",
         {},
         {{QStringLiteral("GridHoliday")}, {}}},
        {"holiday, a year in edit mode (compact)",
         "MNHolidayInformation",
         "FormHoliday",
         editHolidayYear,
         {{QStringLiteral("GridHoliday")}, {}}},
        {"holiday, a year in edit mode (expanded)",
         "MNHolidayInformation",
         "FormHoliday",
         [&](QWidget& window) {
             // The year is put in edit mode before the window is expanded.
             editHolidayYear(window);
             Click(window, "CmdView");
         },
         {}},
        {"personal calendar", "MNMonthCalendar", "FormPersonalCalendar", {}, {{}, {}, rowsScroll}},
        {"fingerprint registration", "MNNewFingerPrintRegistration", "FormFingerPrint", {}, {}},
        {"administrator, add",
         "MNAdminInformation",
         "FormAdmin",
         [](QWidget& window) { static_cast<FormAdmin&>(window).SetMode(true); },
         {{QStringLiteral("FingerPrintPanel")}, {}}},
        {"administrator, edit",
         "MNAdminInformation",
         "FormAdmin",
         editAdministrator,
         {.hidden = {QStringLiteral("FingerPrintPanel")}, .focus = QStringLiteral("TxtOldPassword")}},
        {"administrator, fingerprint panel open",
         "MNAdminInformation",
         "FormAdmin",
         [&](QWidget& window) {
             // The fingerprint panel is opened from the edit mode of the first administrator.
             editAdministrator(window);
             Click(window, "cmdOpenFingerPrint");
         },
         {}},
        {"year at glance", "MNYearAtGlance", "FormYearAtGlance", {}, {{}, {}, rowsScroll}},
        {"year at glance, an employee shown",
         "MNYearAtGlance",
         "FormYearAtGlance",
         [](QWidget& window) {
             // Selecting the demo department by its text makes the window load that department's
             // employee.
             QComboBox* departments = static_cast<FormYearAtGlance&>(window).ComboDepartment();
             departments->setCurrentIndex(departments->findText(QStringLiteral("Demo department")));
         },
         {{}, {}, rowsScroll}},
        {"company and working days", "MNGeneralInfo", "FormGeneralInfo", {}, {}},
        {"function keys", "MNFunctionKey", "frmFunctionKey", {}, {}},
        {"security level", "MNSecurityLevel", "frmSecurityLevel", {}, {}},
        {"time log editing", "MNEditedLog", "frmEditTimeLog", {}, {}},
        {"time log editing, a month shown",
         "MNEditedLog",
         "frmEditTimeLog",
         [](QWidget& window) {
             // Picks the demo employee by code and fills the month grid, so the window is checked
             // with rows in it.
             auto& editor = static_cast<frmEditTimeLog&>(window);
             editor.SetPickedIndex(PickKind::Employee, EmployeePosition(QStringLiteral("DEMO1")));
             editor.DoFill();
         },
         {}},
        {"log export", "MNCopyFileLogTo", "frmCopyFileTo", {}, {}},
        {"attendance log report", "MNReportAttendanceLog", "FormReportAttendanceLog", {}, {}},
        {"employee report", "MNReportEmployee", "", {}, {}, true},
        {"department report", "MNReportDepartment", "", {}, {}, true},
        {"shift report", "MNReportShift", "", {}, {}, true},
        {"company holiday report", "MNReportCompanyHoliday", "", {}, {}, true},
        {"birth date report", "MNReportEmployeeBirthDate", "", {}, {}, true},
        {"anniversary report", "MNReportAnniversary", "", {}, {}, true},
        {"employee detail report", "MNReportEmployeeDetail", "", {}, {}, true},
        {"break time report", "MNReportBreakTime", "", {}, {}, true},
        {"statistic report", "MNReportStatistic", "", {}, {}, true},
        {"recapitulation report", "MNReportRekapitulasi", "", {}, {}, true},
        {"employee log report", "MNReportLog", "", {}, {}, true},
        {"excel export", "MNReport2Excel", "", {}, {}, true},
        {"refresh log data", "MNUtilitiesRefreshLogData", "", {}, {}, true},
        {"yearly backup", "MNUtilitiesDatabaseBackup", "", {}, {}, true},
        {"restore", "MNUtilitiesRestoreDatabase", "", {}, {}, true},
        {"about", "MNHelpAbout", "", {}, {}, true},
        {"terminal: clock-in window with a reader",
         nullptr,
         "FormAbsence",
         {},
         {},
         false,
         nullptr,
         {true, -1}},
        {"terminal: clock-in window without a reader",
         nullptr,
         "FormAbsence",
         {},
         {},
         false,
         nullptr,
         {false, -1}},
        {"terminal: exit login, password only",
         nullptr,
         "FormLoginAbsence",
         {},
         {},
         false,
         nullptr,
         {true, 0}},
        {"terminal: exit login, finger print only",
         nullptr,
         "FormLoginAbsence",
         {},
         {},
         false,
         nullptr,
         {true, 1}},
        {"terminal: exit login, both", nullptr, "FormLoginAbsence", {}, {}, false, nullptr, {true, 2}},
    };
    // Each case runs through Faults, and its list of faults must be empty.
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList faults = Faults(c);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// The windows that no menu item opens in one step: the dialogs the editors open (the shift change of
// the employee window, the day editor of the personal calendar in both of its modes) and the
// attendance method window, whose item is never available.
TEST_F(WindowsFitTest, TheEditorsOwnDialogsFitAndShowTheirTexts) {
    // The shift change dialog needs a target for its answer. This one ignores both answers, so the
    // dialog can be built on its own.
    struct NoTarget : ShiftChangeTarget {
        void AcceptShiftChange(const QString&) override {}
        void CancelShiftChange() override {}
    } target;
    // Mode 0 arranges the day editor for a reason and mode 1 for a shift, as the case names state.
    const auto dayEditor = [this](int mode) {
        return [this, mode]() -> std::unique_ptr<QWidget> {
            auto editor = std::make_unique<FormEditPersonal>(main.get());
            editor->ArrangePosition(mode);
            return editor;
        };
    };
    // Each factory returns the dialog in a unique_ptr, so the dialog is destroyed at the end of
    // its loop iteration.
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> dialogs[] = {
        {"shift change", [&] { return std::make_unique<frmShiftChanges>(target, main.get()); }},
        {"day editor, a reason", dayEditor(0)},
        {"day editor, a shift", dayEditor(1)},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> dialog = make();
        dialog->show();
        QApplication::processEvents();
        const QStringList faults = WindowFaults(dialog.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    // The attendance method item never runs its opener, so the window is handed straight to
    // ShowChildWindow.
    main->ShowChildWindow(new frmAttendanceMethod);
    QApplication::processEvents();
    QWidget* method = Child("frmAttendanceMethod");
    ASSERT_NE(method, nullptr);
    const QStringList faults = WindowFaults(method);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Records whose texts are wider than their boxes and more employees than a grid shows: every
// filled box shows the start of its text, every grid that scrolls has its window as tall as the
// screen lets it be, and the lists are as wide as their texts need where the screen has room.
TEST_F(WindowsFitTest, LongTextsShowTheirStartAndLongListsTakeTheScreen) {
    // A shift whose name is longer than its box.
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode, ShiftName, ShiftBeginHour, ShiftBeginMinute, "
                                "ShiftEndHour, ShiftEndMinute) VALUES ('EMPS', 'Early Morning Production "
                                "Shift', 6, 0, 14, 0)"));
    // A department whose name and description are longer than their boxes, using that shift.
    db().Execute(QStringLiteral(
        "INSERT INTO Department (DepartmentCode, ShiftCode, DepartmentName, DepartmentDescription) VALUES "
        "('PAD', 'EMPS', 'Production and Assembly Depart', 'Assembles the production line units of the "
        "plant')"));
    // One employee whose last name is longer than its box, in the demo department.
    db().Execute(QStringLiteral(
        "INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, DepartmentCode, EmployeeFirstName, "
        "EmployeeMiddleName, EmployeeLastName, EmployeeBirthDate, EmployeeHireDate, EmployeeStatus) VALUES "
        "('LONGNAME01', 901, 'EMPS', 'DEMO', 'Jonathan', 'Alex', 'Montgomery-Fairweather', '1980-05-17', "
        "'2010-03-01', 0)"));
    // A three-line address and phone numbers of 17 characters (15 digits and blanks), as stored.
    db().Execute(QStringLiteral("UPDATE Employee SET EmployeeAddress = ?, EmployeeHomePhone = ?, "
                                "EmployeeHandPhone = ? WHERE EmployeeCode = 'LONGNAME01'"),
                 {QStringLiteral("12 Elm Street\nBuilding 7\nNorth Park"),
                  QStringLiteral("+62 21 5550 19087"), QStringLiteral("0812 3456 7890 12")});
    // Status names as long as a status button gets: words that wrap, and one word that does not fit.
    for (const char* status : {"Annual Leave", "Maternity Leave", "Hospitalisation", "Sick Leave Paid"}) {
        // Each name gets a status button. LoadStatusWork below rebuilds the loaded list so the
        // status window shows them.
        db().Execute(QStringLiteral("INSERT INTO StatusWork (StatusName) VALUES (?)"),
                     {QLatin1String(status)});
    }
    AdminObject().LoadStatusWork();
    // The recursive query yields i from 1 to 40, giving employees MANY1 to MANY40 with IDs 8001 to
    // 8040. That is more than a grid shows without scrolling.
    db().Execute(QStringLiteral(
        "INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, DepartmentCode, EmployeeFirstName, "
        "EmployeeLastName, EmployeeStatus) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 40) SELECT 'MANY' || i, 8000 + i, 'EMPS', 'DEMO', "
        "'Many', 'Employee ' || i, 0 FROM n"));
    // The loaded lists are rebuilt so that positions and windows include the rows inserted above.
    AdminObject().LoadShift();
    AdminObject().LoadDepartment();
    AdminObject().LoadEmployee();
    // Positions in the loaded list start above zero. A missing employee would break every case
    // that uses this index.
    const int longName = EmployeePosition(QStringLiteral("LONGNAME01"));
    ASSERT_GT(longName, 0);
    // Returns a state that picks the given position of the given list and puts the editor into
    // edit mode.
    const auto pick = [](PickKind kind, int position) {
        return [kind, position](QWidget& window) {
            dynamic_cast<PickListCaller&>(window).SetPickedIndex(kind, position);
            static_cast<EditorForm&>(window).SetMode(0);
        };
    };
    const int shift = ShiftPosition(QStringLiteral("EMPS"));
    // The pre-increment makes position 1 the first one looked up. The loop ends at the department
    // inserted above, which LoadDepartment added to the list.
    int department = 0;
    while (AdminObject().Departments().Item(++department)->DepartmentCode() != QLatin1String("PAD")) {
    }
    const WindowCase cases[] = {
        {"shift, a long name", "MNShift", "FormShift", pick(PickKind::Shift, shift), {}},
        {"department, a long name and shift",
         "MNDepartmentInformation",
         "FormDepartment",
         pick(PickKind::Department, department),
         {{QStringLiteral("GridEmployee")}, {}}},
        {"employee, long texts",
         "MNEmployeeInformation",
         "FormEmployee",
         pick(PickKind::Employee, longName),
         {.whole = {QStringLiteral("TxtEmployeeHomePhone"), QStringLiteral("TxtEmployeeHandPhone")},
          .focus = QStringLiteral("txtEmployeeID")}},
        {"status setting, long status names", "MNStatusSetting", "FormStatus", {}, {}},
        {"status setting, a long status name selected",
         "MNStatusSetting",
         "FormStatus",
         [](QWidget& window) {
             // Clicking the second status button selects it. The window must then report save type
             // 1, meaning it is in the state this case checks.
             auto& form = static_cast<FormStatus&>(window);
             ASSERT_GT(form.StatusButtonCount(), 1);
             form.StatusButton(1)->click();
             ASSERT_EQ(form.SaveType(), 1);
         },
         {}},
        {"employee pick-list, more employees than fit",
         "MNEmployeeInformation",
         "FormEmployee",
         {},
         {},
         false,
         "cmdEmployeeCode"},
        {"department pick-list, a long description",
         "MNEmployeeInformation",
         "FormEmployee",
         {},
         {},
         false,
         "CmdDepartmentCode"},
        {"fingerprint registration, a long name",
         "MNNewFingerPrintRegistration",
         "FormFingerPrint",
         [longName](QWidget& window) {
             // Sets the employee index directly and fills the form with that employee's data.
             auto& form = static_cast<FormFingerPrint&>(window);
             form.IndexEmployee = longName;
             form.DoFill();
         },
         {}},
        {"refresh log data, a long name",
         "MNUtilitiesRefreshLogData",
         "",
         [longName](QWidget& window) { static_cast<frmRefreshLogData&>(window).ShowEmployee(longName); },
         {},
         true},
        // The listing report windows show the names their pick-lists show whole.
        {"department report, a long name and description", "MNReportDepartment", "", {}, {}, true},
        {"shift report, a long name", "MNReportShift", "", {}, {}, true},
        {"birth date report, a long name and description", "MNReportEmployeeBirthDate", "", {}, {}, true},
        {"anniversary report, a long name and description", "MNReportAnniversary", "", {}, {}, true},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList faults = Faults(c);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// A company whose employees' texts together are wider than the screen: the employee grid of the
// pick-list and of every report and export window takes the screen's width, shows every name,
// title, department, phone and e-mail whole, and scrolls sideways for the rest.
TEST_F(WindowsFitTest, EmployeeGridsWiderThanTheScreenScrollSidewaysAndCutNoText) {
    // A department whose name is long enough to widen the grid's department column.
    db().Execute(QStringLiteral(
        "INSERT INTO Department (DepartmentCode, ShiftCode, DepartmentName, DepartmentDescription) VALUES "
        "('AFHR', (SELECT ShiftCode FROM Shift LIMIT 1), 'Administration, Finance and Human Resources', "
        "'Back office')"));
    // Seven of them share the long family name and differ only after it.
    db().Execute(QStringLiteral(
        "INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, DepartmentCode, EmployeeFirstName, "
        "EmployeeMiddleName, EmployeeLastName, EmployeeTitle, EmployeeAddress, EmployeeCity, "
        "EmployeePostalCode, EmployeeHomePhone, EmployeeHandPhone, EmployeeEmail, EmployeeBirthDate, "
        "EmployeeHireDate, EmployeeStatus) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 47) SELECT 'WIDE' || i, 7000 + i, (SELECT ShiftCode FROM Shift LIMIT 1), 'AFHR', "
        "'Alexandra', 'Katharina ' || i, "
        "CASE WHEN i <= 7 THEN 'Montgomery-Fairweather' ELSE 'Kusumawardhani-Bartholomew' END, "
        "'Senior Production Planning Supervisor', 'Jalan Jenderal Sudirman Kavling ' || i || ' Senayan', "
        "'Jakarta Selatan', '12190', '+62 21 5790 ' || (1000 + i), '+62 812 3456 ' || (7000 + i), "
        "'montgomery.fairweather' || i || '@example-corporation.co.id', '1980-05-17', '2010-03-01', 0 "
        "FROM n"));
    // Reloading makes the pick-list and report windows see the new rows.
    AdminObject().LoadDepartment();
    AdminObject().LoadEmployee();
    // The report windows keep their designed height: their grids scroll their rows.
    const FitRules reportRules{{}, {}, {QStringLiteral("GridEmployee")}};
    // Returns a state that records into the given flag whether the grid's horizontal scroll bar is
    // visible. The flag is captured by reference and must outlive the check.
    const auto scrollsSideways = [](bool& seen) {
        return [&seen](QWidget& window) {
            const auto* grid = window.findChild<QTableView*>(QStringLiteral("GridEmployee"));
            ASSERT_NE(grid, nullptr);
            // Pending events run first, so the scroll bars match the loaded columns.
            QApplication::processEvents();
            seen = grid->horizontalScrollBar()->isVisible();
        };
    };
    // Pairs a case with the flag its state writes.
    struct Sideways {
        WindowCase window;
        bool scrolled = false;
    };
    std::vector<Sideways> cases;
    cases.push_back(
        {{"employee pick-list", "MNEmployeeInformation", "FormEmployee", {}, {}, false, "cmdEmployeeCode"}});
    for (const auto& [name, item] : std::vector<std::pair<const char*, const char*>>{
             {"employee report", "MNReportEmployee"},
             {"employee detail report", "MNReportEmployeeDetail"},
             {"break time report", "MNReportBreakTime"},
             {"statistic report", "MNReportStatistic"},
             {"recapitulation report", "MNReportRekapitulasi"},
             {"employee log report", "MNReportLog"},
             {"excel export", "MNReport2Excel"}}) {
        // Each report window opens modally and uses the report rules.
        cases.push_back({{name, item, "", {}, reportRules, true}});
    }
    for (Sideways& c : cases) {
        SCOPED_TRACE(c.window.name);
        // The state is bound only after the vector is complete. A push_back after binding could
        // move the elements and leave the captured reference pointing at a moved-from flag.
        c.window.state = scrollsSideways(c.scrolled);
        const QStringList faults = Faults(c.window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // Passing the fit check is not enough: the grid must also scroll sideways.
        EXPECT_TRUE(c.scrolled) << "the texts are wider than the screen";
    }
}

// With four work statuses the statistic window's condition list holds fifteen entries: while the
// screen has room it shows them all, without scrolling.
TEST_F(WindowsFitTest, TheStatisticWindowShowsEveryConditionWhileTheScreenHasRoom) {
    // INSERT OR IGNORE skips an insert that breaks a constraint instead of failing, so a name that
    // is already stored adds no second row.
    for (const char* name : {"Annual Leave", "Business Trip", "Maternity Leave", "Unpaid Leave"}) {
        db().Execute(QStringLiteral("INSERT OR IGNORE INTO StatusWork (StatusName) VALUES (?)"),
                     {QString::fromLatin1(name)});
    }
    AdminObject().LoadStatusWork();
    bool seen = false;
    // The check runs inside the dialog's modal loop, after pending events have laid it out.
    OnModal<QDialog>([&](QDialog* dialog) {
        seen = true;
        QApplication::processEvents();
        const auto* list = dialog->findChild<QListView*>(QStringLiteral("ListStatus"));
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->model()->rowCount(), 15);
        // A maximum of 0 means the list has no room to scroll: every entry is in sight.
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "every entry in sight";
        const QStringList faults = WindowFaults(dialog);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        dialog->reject();
    });
    main->MenuItem(QStringLiteral("MNReportStatistic"))->trigger();
    EXPECT_TRUE(seen);
}

// The program's message and input boxes, with the titles and texts the windows give them, are as
// wide as their whole title needs.
TEST_F(WindowsFitTest, MessageAndInputBoxesShowTheirWholeTitle) {
    struct Case {
        const char* name;
        bool input;
        QString title;
        QString text;
    };
    // Each case gives the title and text a window passes. An empty title means the prompt's
    // default, MessageTitle.
    const Case cases[] = {
        {"holiday name", true, MessageTitle + QStringLiteral(" - Input Holiday Name"),
         QStringLiteral("Holiday Name : ")},
        {"holiday rename", true, MessageTitle + QStringLiteral(" - Change Holiday Name"),
         QStringLiteral("Change Holiday Name From Independence Day to : ")},
        {"input, default title", true, QString(), QStringLiteral("Name : ")},
        {"message, a long title", false, QStringLiteral("Form Edit Log - Update Function"),
         QStringLiteral("Date can not be changed for Update Function")},
        {"message, default title", false, QString(), QStringLiteral("Saved")},
    };
    // A real QtPrompt replaces the recording prompt so actual boxes appear. The recording prompt
    // is restored after the loop.
    QtPrompt real;
    SetPrompt(&real);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        QStringList faults;
        OnModal<QDialog>([&](QDialog* box) {
            seen = true;
            QApplication::processEvents();
            // An empty title must fall back to MessageTitle.
            EXPECT_EQ(box->windowTitle(), c.title.isEmpty() ? MessageTitle : c.title);
            faults = WindowFaults(box);
            box->reject();
        });
        if (c.input) {
            // Input blocks in the box's modal loop until the handler rejects it.
            Prompts().Input(c.text, c.title, QString());
        } else {
            Prompts().Message(c.text, PromptButtons::Ok, PromptIcon::Exclamation, c.title);
        }
        EXPECT_TRUE(seen);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    SetPrompt(&prompt);
}

// The window that exports to Excel adds a progress bar and a status line, yet its employee grid
// shows as many rows as the other report windows'.
TEST_F(WindowsFitTest, TheExcelWindowShowsAsManyEmployeesAsTheOtherReportWindows) {
    // Keyed by menu item, so each dialog writes its own entry.
    std::map<std::string, int> gridHeights;
    for (const char* item : {"MNReportEmployeeDetail", "MNReport2Excel"}) {
        OnModal<QDialog>([&](QDialog* dialog) {
            gridHeights[item] = dialog->findChild<QWidget*>(QStringLiteral("GridEmployee"))->height();
            dialog->reject();
        });
        main->MenuItem(QString::fromLatin1(item))->trigger();
    }
    ASSERT_EQ(gridHeights.size(), 2u);
    // Despite its extra progress bar and status line, the export window's grid must be at least as
    // tall as the detail report's.
    EXPECT_GE(gridHeights["MNReport2Excel"], gridHeights["MNReportEmployeeDetail"]);
}

// Pixels left empty below a grid: between the lowest control and the foot of the window, and
// inside each list below the grid under its last entry. A hidden control that keeps its room counts
// as shown.
int FreeRoomBelow(QWidget& window, const QAbstractScrollArea& grid) {
    // The grid's bottom edge in the window's coordinates.
    const int gridBottom = grid.mapTo(&window, QPoint(0, grid.height())).y();
    int lowest = gridBottom;
    int emptyInLists = 0;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // A control that is hidden but keeps its size while hidden still takes up room, so it
        // counts as shown.
        const bool shown = control->isVisibleTo(&window) ||
                           (control->isHidden() && control->sizePolicy().retainSizeWhenHidden());
        // Skips what belongs to another control (viewports, scroll bars, combo popups), layout
        // containers (scroll areas excepted), the grid and its children, and any control starting
        // above the grid's bottom.
        const bool partOfAControl = qobject_cast<QAbstractScrollArea*>(control->parentWidget()) ||
                                    qobject_cast<QComboBox*>(control->parentWidget());
        const bool container = control->layout() && !qobject_cast<QAbstractScrollArea*>(control);
        const int top = control->mapTo(&window, QPoint()).y();
        if (!shown || partOfAControl || container || control == &grid || grid.isAncestorOf(control) ||
            top < gridBottom) {
            continue;
        }
        // The lowest bottom edge among the counted controls, starting from the grid's bottom edge.
        lowest = std::max(lowest, top + control->height());
        // A list without a vertical scroll bar wastes its height minus its frames and rows. For
        // example, a 120 px list with a 1 px frame and three 20 px rows leaves 120 - 2 - 60 = 58
        // px empty.
        if (auto* list = qobject_cast<QListView*>(control); list && !list->verticalScrollBar()->isVisible()) {
            int entries = 2 * list->frameWidth();
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                entries += list->sizeHintForRow(row);
            }
            emptyInLists += std::max(0, list->height() - entries);
        }
    }
    // The layout's bottom margin is part of the design, not free room.
    const int margin = window.layout() ? window.layout()->contentsMargins().bottom() : 0;
    // For example, a 600 px window with a 9 px margin, a lowest edge at 560 and 10 empty pixels in
    // lists has 41 px free.
    return window.height() - margin - lowest + emptyInLists;
}

// With more employees than fit, the employee grid of every report window takes the room that the
// controls below it leave: a list below it is no taller than its entries.
TEST_F(WindowsFitTest, NoGridScrollsWhileItsWindowHasFreeRoomBelow) {
    // Forty more employees, so every report grid needs to scroll.
    db().Execute(QStringLiteral(
        "INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, DepartmentCode, EmployeeFirstName, "
        "EmployeeLastName, EmployeeStatus) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 40) SELECT 'FIT' || i, 9000 + i, (SELECT ShiftCode FROM Shift LIMIT 1), "
        "(SELECT DepartmentCode FROM Department LIMIT 1), 'Fit', 'Employee ' || i, 0 FROM n"));
    AdminObject().LoadEmployee();
    for (const char* item : {"MNReportEmployee", "MNReportEmployeeDetail", "MNReportBreakTime",
                             "MNReportStatistic", "MNReportRekapitulasi", "MNReportLog", "MNReport2Excel"}) {
        SCOPED_TRACE(item);
        bool seen = false;
        OnModal<QDialog>([&](QDialog* dialog) {
            seen = true;
            QApplication::processEvents();
            const auto* grid = dialog->findChild<QTableView*>(QStringLiteral("GridEmployee"));
            ASSERT_NE(grid, nullptr);
            EXPECT_TRUE(grid->verticalScrollBar()->isVisible()) << "more employees than the grid shows";
            const int free = FreeRoomBelow(*dialog, *grid);
            // Less free room than one row: with a full row's height free, the grid could have
            // grown instead of scrolling.
            EXPECT_LT(free, grid->verticalHeader()->defaultSectionSize())
                << "the grid scrolls while " << free << " px below it stay empty";
            dialog->reject();
        });
        main->MenuItem(QString::fromLatin1(item))->trigger();
        EXPECT_TRUE(seen);
    }
}

} // namespace
} // namespace brevola::test
