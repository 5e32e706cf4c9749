// The employee window and the shift-change dialog.
#include "Clock.h"
#include "FormCalendar.h"
#include "FormDepartment.h"
#include "FormEmployee.h"
#include "ListGrid.h"
#include "MasterDataTest.h"
#include "MasterDataWindows.h"
#include "ModalDriver.h"
#include "NotifyRecorder.h"
#include "QtPrompt.h"
#include "ScriptedDialogs.h"
#include "WindowHelpers.h"
#include "ZelkoMain.h"
#include "frmShiftChanges.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace brevola {
namespace {

using test::Title;

// Each test starts from two departments, D1 on S1 and D2 on S2. Choosing department row 1 or row 2
// therefore also brings in shift S1 or S2.
class FormEmployeeTest : public test::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        AddShift(QStringLiteral("S1"), 8, 17);
        AddShift(QStringLiteral("S2"), 22, 6);
        AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"), QStringLiteral("S1"));
        AddDepartment(QStringLiteral("D2"), QStringLiteral("Night"), QStringLiteral("S2"));
        prompt.Clear();
    }
    // The three lookups find a child widget by object name, fixing the widget type for combo
    // boxes, multi-line boxes and line edits.
    static QComboBox* List(FormEmployee& window, const char* name) {
        return Child<QComboBox>(window, QString::fromLatin1(name));
    }
    static QPlainTextEdit* Lines(FormEmployee& window, const char* name) {
        return Child<QPlainTextEdit>(window, QString::fromLatin1(name));
    }
    static QLineEdit* Field(FormEmployee& window, const char* name) {
        return Box(window, QString::fromLatin1(name));
    }
    // Chooses a row of the pick-list that a button opens.
    static void Choose(FormEmployee& window, const char* button, int row) {
        test::DriveModal<PickListForm>([&] { Click(window, QString::fromLatin1(button)); },
                                       [&](PickListForm& list) {
                                           list.Grid()->SetCurrent(row);
                                           list.CmdPilih();
                                       });
    }
    // Everything a new record needs, the department (and with it its shift) chosen from the list.
    static void TypeNew(FormEmployee& window, const QString& code, const QString& id, int departmentRow = 1) {
        // The date boxes take text in dd-MM-yyyy form, as every date in these tests does.
        Field(window, "txtEmployeeCode")->setText(code);
        Field(window, "txtEmployeeID")->setText(id);
        Field(window, "TxtEmployeeFirstName")->setText(QStringLiteral("Ann"));
        Field(window, "TxtEmployeeBirthDate")->setText(QStringLiteral("12-05-1970"));
        Field(window, "TxtEmployeeHireDate")->setText(QStringLiteral("01-02-2000"));
        Lines(window, "TxtEmployeeAddress")->setPlainText(QStringLiteral("Street 1"));
        Field(window, "TxtEmployeeCity")->setText(QStringLiteral("Town"));
        Field(window, "TxtEmployeeState")->setText(QStringLiteral("State"));
        Field(window, "TxtEmployeePostCode")->setText(QStringLiteral("12345"));
        Choose(window, "CmdDepartmentCode", departmentRow);
    }
    // The index is the employee's 1-based position. SetMode(0) with a non-zero index loads that
    // record into edit mode.
    static void Show(FormEmployee& window, int position) {
        window.IndexEmployee = position;
        window.SetMode(0);
    }
    // The column name is formatted into the SQL text, while the employee code is bound as a
    // parameter.
    QString Stored(const QString& column, const QString& code) {
        return db()
            .Scalar(QStringLiteral("SELECT %1 FROM Employee WHERE EmployeeCode = ?").arg(column), {code})
            .toString();
    }
};

TEST_F(FormEmployeeTest, OpensInAddModeWithItsLists) {
    {
        FormEmployee window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Employee Information"));
        EXPECT_EQ(FormOpenFlags()[FormFlag::FormEmployee], 1);
        EXPECT_EQ(window.SaveType(), 0);
        EXPECT_EQ(Background(&window), QColor(255, 255, 0));
        EXPECT_TRUE(Field(window, "txtEmployeeCode")->isEnabled());
        EXPECT_TRUE(Button(window, QStringLiteral("CmdDelete"))->isHidden());
        EXPECT_TRUE(Button(window, QStringLiteral("CmdGoto"))->isHidden());
        EXPECT_TRUE(window.LabelStatus()->text().isEmpty());
        QComboBox* country = List(window, "TxtEmployeeCountry");
        // The country list has 152 entries, and entry 52 keeps its leading blank. The default is
        // United States. Gender defaults to Male even though Female is entry 0.
        EXPECT_EQ(country->count(), 152);
        EXPECT_EQ(country->itemText(52), QStringLiteral(" Faroe Islands"));
        EXPECT_EQ(country->itemText(151), QStringLiteral("Zimbabwe"));
        EXPECT_EQ(country->currentText(), QStringLiteral("United States"));
        EXPECT_EQ(List(window, "TxtEmployeeGender")->itemText(0), QStringLiteral("Female"));
        EXPECT_EQ(List(window, "TxtEmployeeGender")->currentText(), QStringLiteral("Male"));
        EXPECT_EQ(window.EmployeePicture()->toolTip(), QStringLiteral("Double Click To Edit Picture"));
    }
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormEmployee], 0);
}

TEST_F(FormEmployeeTest, CodeAndFingerprintIdBoxesRefuseWhatTheyMustNotHold) {
    struct Case {
        const char* box;
        QString typed;
        QString kept;
        QString message; // "" = none
        QString title;
    };
    // The boxes check text as it is set. The ID keeps at most three characters, clears itself with
    // a message on a non-digit, and keeps leading blanks and zeros. The code box clears itself on
    // '-' or an apostrophe, using its own title, and keeps at most 15 characters.
    const Case cases[] = {
        {"txtEmployeeID", "1234", "123", "", ""},
        {"txtEmployeeID", "12a", "", "Employee ID only can contain '0123456789' character", Title},
        {"txtEmployeeID", " 12", " 12", "", ""},
        {"txtEmployeeID", "007", "007", "", ""},
        {"txtEmployeeCode", "A-1", "", "The minus (-) sign can not be used", "The Apostrophe Message"},
        {"txtEmployeeCode", "O'Neil", "", "The Apostrophe ('), Quote ('') can not be used",
         "The Apostrophe Message"},
        {"txtEmployeeCode", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO", "", ""},
    };
    FormEmployee window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prompt.Clear();
        Field(window, c.box)->setText(c.typed);
        EXPECT_EQ(Field(window, c.box)->text(), c.kept);
        // The message appears without any save, so the check runs on the text change itself.
        ASSERT_EQ(prompt.messages.size(), c.message.isEmpty() ? 0u : 1u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompt.Last().title, c.title);
            EXPECT_EQ(prompt.Last().text, c.message);
        }
    }
}

TEST_F(FormEmployeeTest, SaveChecksRequiredFieldsInOrder) {
    const std::pair<const char*, QString> order[] = {
        {"txtEmployeeCode", "Employee Code can not be empty"},
        {"txtEmployeeID", "Fingerprint ID can not be empty"},
        {"TxtEmployeeFirstName", "Employee First Name can not be empty"},
        {"TxtEmployeeBirthDate", "Employee Birth Date can not be empty"},
        {"TxtEmployeeHireDate", "Employee Hire Date can not be empty"},
        {"TxtEmployeeAddress", "Employee Address can not be empty"},
        {"TxtEmployeeCity", "Employee City can not be empty"},
        {"TxtEmployeeState", "Employee State can not be empty"},
        {"TxtEmployeePostCode", "Employee Postal Code can not be empty"},
        {"TxtDepartmentCode", "Employee Department can not be empty"},
        {"TxtShiftCode", "Employee Shift can not be empty"},
    };
    FormEmployee window;
    // TypeNew fills every required field, so any refusal below can only come from the field the
    // loop blanked.
    TypeNew(window, QStringLiteral("E1"), QStringLiteral("1"));
    // Blank each field in turn, from the last to the first: the first blank one is named.
    for (int i = static_cast<int>(std::size(order)) - 1; i >= 0; --i) {
        const auto& [name, message] = order[i];
        // The address is a multi-line box. Filling it with blanks must count as empty, which shows
        // that it is trimmed before the check.
        if (QString::fromLatin1(name) == QStringLiteral("TxtEmployeeAddress")) {
            Lines(window, name)->setPlainText(QStringLiteral("  "));
        } else {
            Field(window, name)->setText(QString());
        }
        prompt.Clear();
        // Fields stay blank once cleared, and the loop runs backwards. After each step the blanked
        // field is the earliest blank one, so each save must name exactly that field, which proves
        // the check order.
        Click(window, QStringLiteral("CmdSave"));
        ASSERT_EQ(prompt.messages.size(), 1u) << name;
        EXPECT_EQ(prompt.Last().text, message);
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
        EXPECT_EQ(prompt.Last().title, Title);
    }
    EXPECT_EQ(Count(QStringLiteral("Employee")), 0);
}

TEST_F(FormEmployeeTest, AddModeSaveStoresTheRecordAndItsStatus) {
    test::NotifyRecorder notes;
    FormEmployee window;
    // Department row 2 is D2. Its shift S2 fills the shift box, and the ID is typed with a leading
    // blank.
    TypeNew(window, QStringLiteral("E1"), QStringLiteral(" 12"), 2);
    EXPECT_EQ(Field(window, "TxtShiftCode")->text(), QStringLiteral("S2")) << "the department's shift";
    List(window, "TxtEmployeeCountry")->setCurrentIndex(52);
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(notes.sent, QStringList{QStringLiteral("7:D2")});
    EXPECT_EQ(window.SaveType(), 1);
    EXPECT_EQ(window.IndexEmployee, 1);
    EXPECT_FALSE(Button(window, QStringLiteral("CmdGoto"))->isHidden());
    EXPECT_EQ(window.LabelStatus()->text(), QStringLiteral("ACTIVE - Not yet register Finger Print"));
    // The ID is stored trimmed, as "12". The country is stored exactly as listed, with its blank.
    // Status 0 marks an active employee, and the status label also reports that no fingerprint is
    // registered.
    EXPECT_EQ(Stored(QStringLiteral("EmployeeID"), QStringLiteral("E1")), QStringLiteral("12"));
    EXPECT_EQ(Stored(QStringLiteral("EmployeeCountry"), QStringLiteral("E1")),
              QStringLiteral(" Faroe Islands"));
    EXPECT_EQ(Stored(QStringLiteral("EmployeeStatus"), QStringLiteral("E1")), QStringLiteral("0"));

    // A resign date makes the employee inactive; the picker's Reset makes it active again.
    Field(window, "TxtEmployeeOutDate")->setText(QStringLiteral("01-03-2004"));
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_EQ(Stored(QStringLiteral("EmployeeStatus"), QStringLiteral("E1")), QStringLiteral("1"));
    EXPECT_EQ(window.LabelStatus()->text(), QStringLiteral("NON ACTIVE - Not yet register Finger Print"));
    test::DriveModal<FormCalendar>([&] { Click(window, QStringLiteral("cmdCalendar(2)")); },
                                   [](FormCalendar& picker) { picker.ResetClicked(); });
    EXPECT_TRUE(Field(window, "TxtEmployeeOutDate")->text().isEmpty());
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_EQ(Stored(QStringLiteral("EmployeeStatus"), QStringLiteral("E1")), QStringLiteral("0"));
    EXPECT_EQ(notes.sent.last(), QStringLiteral("4:E1"));
}

TEST_F(FormEmployeeTest, CodesAndFingerprintIdsMustBeUnique) {
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 0, 7);
    AddEmployee(QStringLiteral("E2"), QStringLiteral("D1"), 0, 8);
    struct Case {
        QString code, id, message;
    };
    // " e1 " matches E1 once trimmed and compared without case. "007" collides with E2's ID 7, so
    // IDs are compared as numbers.
    const Case cases[] = {
        {" e1 ", "5", "Employee Code must be unique"},
        {"E3", "007", "Employee Fingerprint ID must be unique"}, // compared as numbers
        {"E3", "8", "Employee Fingerprint ID must be unique"},
    };
    FormEmployee window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        Click(window, QStringLiteral("CmdAdd"));
        TypeNew(window, c.code, c.id);
        prompt.Clear();
        Click(window, QStringLiteral("CmdSave"));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(window.SaveType(), 0);
    }
    EXPECT_EQ(Count(QStringLiteral("Employee")), 2);

    // In edit mode the record keeps its own ID; another employee's is refused.
    Show(window, 1);
    prompt.Clear();
    Field(window, "txtEmployeeID")->setText(QStringLiteral("007"));
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_TRUE(prompt.messages.empty());
    Field(window, "txtEmployeeID")->setText(QStringLiteral("8"));
    Click(window, QStringLiteral("CmdSave"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Employee Fingerprint ID must be unique"));
    EXPECT_EQ(Stored(QStringLiteral("EmployeeID"), QStringLiteral("E1")), QStringLiteral("7"));
}

// A slash, a backslash or a control character in the code is refused before anything is written.
// Neither an employee row nor any personal calendar row appears.
TEST_F(FormEmployeeTest, CodesThatCannotNameAPhotoFileAreRefused) {
    FormEmployee window;
    for (const QString& code :
         {QStringLiteral("A/B"), QStringLiteral("A\\B"), QStringLiteral("A") + QChar(7)}) {
        SCOPED_TRACE(code.toStdString());
        Click(window, QStringLiteral("CmdAdd"));
        TypeNew(window, code, QStringLiteral("5"));
        prompt.Clear();
        Click(window, QStringLiteral("CmdSave"));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_TRUE(prompt.Last().text.contains(QStringLiteral("cannot name a file")))
            << prompt.Last().text.toStdString();
        EXPECT_EQ(window.SaveType(), 0);
        EXPECT_EQ(Count(QStringLiteral("Employee")), 0);
        EXPECT_EQ(Count(QStringLiteral("PersonalCalendar")), 0);
    }
}

TEST_F(FormEmployeeTest, OnlyASavedInactiveEmployeeIsDeletedAfterTheQuestion) {
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 0);
    AddEmployee(QStringLiteral("E2"), QStringLiteral("D1"), 1);
    test::NotifyRecorder notes;
    FormEmployee window;
    Show(window, 1);
    // The out date is typed but never saved. The delete still refuses, so it judges the stored
    // active status, not the box.
    Field(window, "TxtEmployeeOutDate")->setText(QStringLiteral("01-03-2004")); // not saved
    Click(window, QStringLiteral("CmdDelete"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("You can not delete a employee that still active."));

    Show(window, 2);
    prompt.Clear();
    // The recorder answers the confirmation with No, and nothing is removed. With Yes, E2 is
    // deleted, one notification is sent, and the window returns to an empty add form at index 0.
    prompt.Answer(PromptAnswer::No);
    Click(window, QStringLiteral("CmdDelete"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Are you sure to delete this item...?"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Question);
    EXPECT_EQ(prompt.Last().buttons, PromptButtons::YesNo);
    EXPECT_EQ(Count(QStringLiteral("Employee")), 2);
    prompt.Answer(PromptAnswer::Yes);
    Click(window, QStringLiteral("CmdDelete"));
    EXPECT_EQ(Count(QStringLiteral("Employee")), 1);
    EXPECT_EQ(notes.sent, QStringList{QStringLiteral("5:E2")});
    EXPECT_EQ(window.SaveType(), 0);
    EXPECT_EQ(window.IndexEmployee, 0);
}

// A key held on Delete presses it once, and the key's repeat answers nothing in the real question
// box that the press opened, whether the platform marks the repeat as one or sends it as the key
// coming up and going down at one moment. The employee stays.
TEST_F(FormEmployeeTest, AHeldKeyPressesDeleteOnceAndItsRepeatAnswersNoQuestion) {
    // Each run of the loops uses a new inactive employee, so the running count is both the
    // position to show and the number of employees that must remain.
    constexpr int Repeats = 8;
    int employees = 0;
    for (const bool marked : {true, false}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString() +
                         (marked ? ", repeat marked" : ", repeat unmarked"));
            AddEmployee(QStringLiteral("E%1").arg(++employees), QStringLiteral("D1"), 1);
            FormEmployee window;
            // The window is shown and activated, so focus can be given to the Delete button and
            // the synthetic keys reach a visible widget.
            window.show();
            QApplication::setActiveWindow(&window);
            Show(window, employees);
            QPushButton* del = Button(window, QStringLiteral("CmdDelete"));
            ASSERT_TRUE(del->isVisible());
            del->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), del);

            // Return and Enter carry a carriage return as their text, and Space carries a blank.
            const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
            // Each combination starts from its own base time. Every step after that adds 33 ms.
            quint64 moment = 1000 * static_cast<quint64>(employees);
            const auto send = [&](QWidget* target, QEvent::Type type, bool repeat) {
                QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
                event.setTimestamp(moment);
                QApplication::sendEvent(target, &event);
            };
            // Each repeat: the key comes up and goes down again at one moment.
            int repeatsLeft = Repeats;
            // The count is shared, so the eight repeats go out only once in total. If the question
            // is open by then, they go into it from its handler; otherwise they go after the
            // press. The outer call then finds none left.
            const auto repeat = [&] {
                for (; repeatsLeft > 0; --repeatsLeft) {
                    QWidget* keys = QApplication::focusWidget();
                    ASSERT_NE(keys, nullptr) << "the question closed";
                    moment += 33;
                    send(keys, QEvent::KeyRelease, marked);
                    send(keys, QEvent::KeyPress, marked);
                }
            };
            int asked = 0;
            bool openAfterTheRepeat = false;
            // The handler runs when a message box becomes modal. It counts the question, activates
            // the box so focus is inside it, replays the repeats, and processes events. It records
            // whether the box survived and, if so, answers No so the box closes and the press can
            // return.
            test::OnModal<QMessageBox>([&](QMessageBox* box) {
                ++asked;
                QApplication::setActiveWindow(box);
                repeat();
                QCoreApplication::processEvents();
                openAfterTheRepeat = box->isVisible();
                if (box->isVisible()) {
                    box->button(QMessageBox::No)->click();
                }
            });
            // A real QtPrompt makes the delete open a real QMessageBox. The recorder is put back
            // afterwards, so the fixture's prompt is in place again for the rest of the test.
            QtPrompt real;
            SetPrompt(&real);
            send(del, QEvent::KeyPress, false);
            repeat();
            moment += 33;
            // The final release goes to whatever holds focus now, or to the Delete button when
            // nothing does.
            send(QApplication::focusWidget() ? QApplication::focusWidget() : del, QEvent::KeyRelease, false);
            QCoreApplication::processEvents();
            SetPrompt(&prompt);

            EXPECT_EQ(asked, 1) << "Delete pressed " << asked << " times";
            EXPECT_TRUE(openAfterTheRepeat) << "the repeat answered the question";
            EXPECT_EQ(Count(QStringLiteral("Employee")), employees) << "the employee was deleted";
        }
    }
}

TEST_F(FormEmployeeTest, NoActiveEmployeeLeftDisablesTheCalendarMenus) {
    // Stub openers make the two calendar menu items exist, so their enabled state can be read.
    ZelkoMain main;
    for (const char* item : {"MNMonthCalendar", "MNYearAtGlance"}) {
        main.RegisterWindowOpener(QString::fromLatin1(item), [] {});
    }
    main.SetCalendarMenusEnabled(true);
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 0);
    FormEmployee window;
    Show(window, 1);
    // E1 is the only employee. Saving it with an out date leaves no active employee, which
    // disables both menus, and clearing the date and saving again enables them.
    Field(window, "TxtEmployeeOutDate")->setText(QStringLiteral("01-03-2004"));
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_FALSE(main.IsMenuItemEnabled(QStringLiteral("MNMonthCalendar")));
    EXPECT_FALSE(main.IsMenuItemEnabled(QStringLiteral("MNYearAtGlance")));
    Field(window, "TxtEmployeeOutDate")->clear();
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_TRUE(main.IsMenuItemEnabled(QStringLiteral("MNMonthCalendar")));
    EXPECT_TRUE(main.IsMenuItemEnabled(QStringLiteral("MNYearAtGlance")));
}

TEST_F(FormEmployeeTest, ShiftChangeMovesOnlyTheDaysFromItsDateAndIsNeverReused) {
    // The test relies on personal calendar rows for 2004 existing for both employees, since it
    // reads their shifts on given days.
    admin().AddYearHoliday(2004);
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 0);
    AddEmployee(QStringLiteral("E2"), QStringLiteral("D1"), 0);
    const auto shiftOn = [this](const QString& code, const QString& isoDate) {
        return db()
            .Scalar(QStringLiteral("SELECT ShiftCode FROM PersonalCalendar WHERE EmployeeCode = ? AND "
                                   "PersonalCalendarDate = ?"),
                    {code, isoDate})
            .toString();
    };
    FormEmployee window;
    Show(window, 1);
    // Another shift in edit mode opens the dialog; its date box starts at today.
    test::DriveModal<frmShiftChanges>([&] { Choose(window, "CmdFindKode", 2); },
                                      [](frmShiftChanges& dialog) {
                                          EXPECT_EQ(dialog.txtShiftChangesDate()->text(),
                                                    QStringLiteral("15-03-2004"));
                                          dialog.txtShiftChangesDate()->setText(QStringLiteral("01-06-2004"));
                                          dialog.Ok();
                                      });
    EXPECT_EQ(window.strShiftChangesDate, QStringLiteral("01-06-2004"));
    // The save moves only the days from the change date onward: 31 May stays on S1 and 1 June
    // moves to S2. The employee's own shift becomes S2, and the stored date is cleared.
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_EQ(shiftOn(QStringLiteral("E1"), QStringLiteral("2004-05-31")), QStringLiteral("S1"));
    EXPECT_EQ(shiftOn(QStringLiteral("E1"), QStringLiteral("2004-06-01")), QStringLiteral("S2"));
    EXPECT_EQ(Stored(QStringLiteral("ShiftCode"), QStringLiteral("E1")), QStringLiteral("S2"));
    EXPECT_TRUE(window.strShiftChangesDate.isEmpty()) << "the save uses the date up";

    // Another record loaded and saved: no stale date moves its days.
    Show(window, 2);
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_EQ(shiftOn(QStringLiteral("E2"), QStringLiteral("2004-06-01")), QStringLiteral("S1"));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(FormEmployeeTest, ShiftChangeDialogCancelCloseAndEmptyDate) {
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 0);
    struct Case {
        const char* name;
        std::function<void(frmShiftChanges&)> act;
        QString shiftShown;
        bool refused;
    };
    // Cancel, the close box and an empty date all abandon the change. An empty date is first
    // refused with one message while the dialog stays open, and the test then cancels it.
    const Case cases[] = {
        {"cancel", [](frmShiftChanges& d) { d.Cancel(); }, "S1", false},
        {"close box", [](frmShiftChanges& d) { d.close(); }, "S1", false},
        {"empty date",
         [](frmShiftChanges& d) {
             d.txtShiftChangesDate()->clear();
             d.Ok();
             EXPECT_TRUE(d.isVisible()) << "refused, the dialog stays";
             d.Cancel();
         },
         "S1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        FormEmployee window;
        Show(window, 1);
        // A stale date is planted before the dialog opens. Every way out must clear it, show the
        // whole stored shift S1 at position 1 again, and leave S1 stored after a save.
        window.strShiftChangesDate = QStringLiteral("01-01-2004");
        test::DriveModal<frmShiftChanges>([&] { Choose(window, "CmdFindKode", 2); }, c.act);
        EXPECT_TRUE(window.strShiftChangesDate.isEmpty());
        EXPECT_EQ(Field(window, "TxtShiftCode")->text(), c.shiftShown);
        EXPECT_EQ(Field(window, "TxtShiftName")->text(), QStringLiteral("Shift S1"))
            << "the whole stored shift";
        EXPECT_EQ(window.IndexShift, 1);
        EXPECT_EQ(prompt.messages.size(), c.refused ? 1u : 0u);
        Click(window, QStringLiteral("CmdSave"));
        EXPECT_EQ(Stored(QStringLiteral("ShiftCode"), QStringLiteral("E1")), QStringLiteral("S1"));
    }
}

TEST_F(FormEmployeeTest, NotificationsNamingEmployeesAndFingerprints) {
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 0);
    AddEmployee(QStringLiteral("E2"), QStringLiteral("D2"), 0);
    FormEmployee window;
    LinkClass& hub = LinkObject();
    // A code matching no employee is ignored. "e2" loads E2 into edit mode regardless of case,
    // along with its department name.
    hub.DoNotify(NotifyShowEmployee, QStringLiteral("NOBODY"));
    EXPECT_EQ(window.SaveType(), 0) << "an unknown employee is ignored";
    hub.DoNotify(NotifyShowEmployee, QStringLiteral("e2"));
    EXPECT_EQ(window.SaveType(), 1);
    EXPECT_EQ(Field(window, "txtEmployeeCode")->text(), QStringLiteral("E2"));
    EXPECT_EQ(Field(window, "TxtDepartmentName")->text(), QStringLiteral("Night"));

    // E2 gets a password in memory. Only the notification for the shown employee rereads the
    // status label; the one for E1 leaves it as it was.
    admin().Employees().Item(2)->SetEmployeePassword(QStringLiteral("hash"));
    hub.DoNotify(NotifyFingerprintSaved, QStringLiteral("E1"));
    EXPECT_EQ(window.LabelStatus()->text(), QStringLiteral("ACTIVE - Not yet register Finger Print"));
    hub.DoNotify(NotifyFingerprintSaved, QStringLiteral("E2"));
    EXPECT_EQ(window.LabelStatus()->text(), QStringLiteral("ACTIVE - Already register Finger Print"));

    // The department is edited in memory, and the notification names its position, 2. The shown
    // department name is then refreshed.
    admin().Departments().Item(2)->EditDepartment(QStringLiteral("S2"), QStringLiteral("Nights"), QString());
    hub.DoNotify(NotifyDepartmentEdited, QStringLiteral("2"));
    EXPECT_EQ(Field(window, "TxtDepartmentName")->text(), QStringLiteral("Nights"));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(FormEmployeeTest, PictureChosenForARecordIsKeptUntilItIsSavedOrTheWindowCleared) {
    test::ScriptedDialogs dialogs;
    const QString picture = FolderFile(QStringLiteral("face.bmp"));
    QImage(8, 8, QImage::Format_RGB32).save(picture, "BMP");
    FormEmployee window;
    TypeNew(window, QStringLiteral("E1"), QStringLiteral("1"));
    dialogs.AnswerFile(picture);
    // A chosen picture file is held until the record is saved. A save refused at the empty city
    // box keeps it and its preview, and a cancelled file dialog does not replace it.
    window.ChoosePicture();
    EXPECT_EQ(window.PictureFile(), picture);
    Field(window, "TxtEmployeeCity")->clear();
    Click(window, QStringLiteral("CmdSave"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(window.PictureFile(), picture) << "a save stopped at an empty field keeps it";
    EXPECT_FALSE(window.EmployeePicture()->pixmap().isNull());

    dialogs.AnswerFile(std::nullopt);
    window.ChoosePicture();
    EXPECT_EQ(window.PictureFile(), picture) << "cancelled: the chosen picture stays";
    Field(window, "TxtEmployeeCity")->setText(QStringLiteral("Town"));
    // The successful save stores the picture chosen before the refused save, so its stored length
    // is above zero. The held file name is then cleared.
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_EQ(window.SaveType(), 1);
    EXPECT_GT(Stored(QStringLiteral("EmployeePictureLength"), QStringLiteral("E1")).toInt(), 0)
        << "saved with the photo chosen before the refused save";
    EXPECT_TRUE(window.PictureFile().isEmpty());

    // A new record begun forgets a photo not yet saved.
    dialogs.AnswerFile(picture);
    window.ChoosePicture();
    // CmdAdd forgets a picture chosen but not yet saved and clears the preview. E2 is therefore
    // saved with a stored length of 0.
    Click(window, QStringLiteral("CmdAdd"));
    EXPECT_TRUE(window.PictureFile().isEmpty());
    EXPECT_TRUE(window.EmployeePicture()->pixmap().isNull());
    TypeNew(window, QStringLiteral("E2"), QStringLiteral("2"));
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_EQ(Stored(QStringLiteral("EmployeePictureLength"), QStringLiteral("E2")).toInt(), 0);
}

TEST_F(FormEmployeeTest, BirthDatePickerOpensTwentyYearsBack) {
    FormEmployee window;
    struct Case {
        const char* button;
        QString boxText;
        QDate expected;
    };
    // The fixture's today is 15 March 2004. An empty birth date opens the picker 20 years back,
    // while an empty hire date opens on today. A filled box opens on its own date, read as
    // dd-MM-yyyy.
    const Case cases[] = {{"cmdCalendar(0)", "", QDate(1984, 3, 15)},
                          {"cmdCalendar(1)", "", QDate(2004, 3, 15)},
                          {"cmdCalendar(1)", "02-01-1999", QDate(1999, 1, 2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Field(window,
              c.button == QStringLiteral("cmdCalendar(0)") ? "TxtEmployeeBirthDate" : "TxtEmployeeHireDate")
            ->setText(c.boxText);
        test::DriveModal<FormCalendar>([&] { Click(window, QString::fromLatin1(c.button)); },
                                       [&](FormCalendar& picker) {
                                           EXPECT_EQ(picker.Calendar()->selectedDate(), c.expected);
                                           // SaveClicked writes the selected date back into the
                                           // box as dd-MM-yyyy. The empty birth box therefore ends
                                           // up as "15-03-1984".
                                           picker.SaveClicked();
                                       });
    }
    EXPECT_EQ(Field(window, "TxtEmployeeBirthDate")->text(), QStringLiteral("15-03-1984"));
    EXPECT_EQ(Field(window, "TxtEmployeeHireDate")->text(), QStringLiteral("02-01-1999"));
}

} // namespace
} // namespace brevola

namespace brevola {
namespace {

TEST_F(FormEmployeeTest, DepartmentGridDoubleClickReopensTheEmployeeWindowOnThatEmployee) {
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"));
    AddEmployee(QStringLiteral("E2"), QStringLiteral("D1"));
    ZelkoMain main;
    RegisterMasterDataWindows(main);
    main.show();
    // This collects the visible MDI subwindows that hold an employee window.
    const auto employeeWindows = [&main] {
        QList<FormEmployee*> found;
        for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) {
            if (auto* form = qobject_cast<FormEmployee*>(sub->widget()); form && sub->isVisible()) {
                found << form;
            }
        }
        return found;
    };
    main.MenuItem(QStringLiteral("MNEmployeeInformation"))->trigger();
    ASSERT_EQ(employeeWindows().size(), 1);
    // The first name is changed and left unsaved. The reopened window must show the stored name
    // instead.
    Field(*employeeWindows().first(), "TxtEmployeeFirstName")->setText(QStringLiteral("Unsaved"));

    auto* department = new FormDepartment;
    main.ShowChildWindow(department);
    department->IndexDepartment = 1;
    department->SetMode(0);
    ListGrid* grid = department->GridEmployee();
    // Row 2 is E2 and becomes current. The mouse then moves over row 1 only to raise the grid's
    // tooltip; the window opened afterwards follows the current row.
    grid->SetCurrent(2, 0);
    const QPoint over = grid->visualItemRect(grid->item(1, 0)).center();
    QMouseEvent move(QEvent::MouseMove, over, grid->viewport()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    EXPECT_EQ(grid->toolTip(), FormDepartment::EmployeeTip);
    department->ShowEmployee();
    // This runs pending deferred deletions, so any window scheduled for deletion is destroyed
    // before the windows and the open flag are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QList<FormEmployee*> open = employeeWindows();
    ASSERT_EQ(open.size(), 1);
    // Exactly one employee window remains. It shows E2 in edit mode with its stored first name,
    // and the open flag is still 1.
    EXPECT_EQ(Field(*open.first(), "txtEmployeeCode")->text(), QStringLiteral("E2"));
    EXPECT_EQ(Field(*open.first(), "TxtEmployeeFirstName")->text(), QStringLiteral("FirstE2"));
    EXPECT_EQ(open.first()->SaveType(), 1);
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormEmployee], 1);
}

} // namespace
} // namespace brevola
