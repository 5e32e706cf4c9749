// The shift window and the shift pick-list.
#include "FormListShift.h"
#include "FormShift.h"
#include "ListGrid.h"
#include "MasterDataTest.h"
#include "MasterDataWindows.h"
#include "ModalDriver.h"
#include "NotifyRecorder.h"
#include "WindowHelpers.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace brevola {
namespace {

using test::Title;

class FormShiftTest : public test::MasterDataTest {
protected:
    // Looks up a combo box among the window's children by its object name, so the tests can reach
    // the time lists without public accessors.
    static QComboBox* List(FormShift& window, const char* name) {
        return Child<QComboBox>(window, QString::fromLatin1(name));
    }
    // Joins the four time lists into one "HH:MM-HH:MM" text so a single comparison checks all of
    // them; a fresh window gives "08:00-17:00".
    static QString Times(FormShift& window) {
        return List(window, "ComboBeginHour")->currentText() + ":" +
               List(window, "ComboBeginMinute")->currentText() + "-" +
               List(window, "ComboEndHour")->currentText() + ":" +
               List(window, "ComboEndMinute")->currentText();
    }
    // Sets only the code and name boxes, so any times picked earlier stay as they were between
    // calls.
    static void Type(FormShift& window, const QString& code, const QString& name) {
        Box(window, QStringLiteral("TxtShiftCode"))->setText(code);
        Box(window, QStringLiteral("TxtShiftName"))->setText(name);
    }
    // Chooses a row of the shift pick-list through the "---" button.
    static void Choose(FormShift& window, int row) {
        // The first lambda opens the modal list and the second runs while it is open; the row must
        // be made current before CmdPilih, which takes the current row.
        test::DriveModal<PickListForm>([&] { Click(window, QStringLiteral("CmdFindKode")); },
                                       [&](PickListForm& list) {
                                           list.Grid()->SetCurrent(row);
                                           list.CmdPilih();
                                       });
    }
    // Counts rows in the Shift table itself, not in the in-memory shift list, so it shows what was
    // really written.
    qint64 Shifts() { return Count(QStringLiteral("Shift")); }
};

// The inner block lets the window's destructor run before the final check, which shows the open
// flag for this form is 1 while the window lives and 0 after it is gone.
TEST_F(FormShiftTest, OpensInAddModeWithTheDefaultTimes) {
    {
        FormShift window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Shift Setting"));
        EXPECT_EQ(FormOpenFlags()[FormFlag::FormShift], 1);
        EXPECT_EQ(window.SaveType(), 0);
        EXPECT_EQ(window.IndexShift, 0);
        EXPECT_EQ(Background(&window), QColor(255, 255, 0));
        EXPECT_TRUE(Box(window, QStringLiteral("TxtShiftCode"))->isEnabled());
        EXPECT_TRUE(Button(window, QStringLiteral("CmdDelete"))->isHidden());
        EXPECT_EQ(Times(window), QStringLiteral("08:00-17:00"));
        // Items are zero-padded and start at zero, so hour index n shows n and minute item 9 reads
        // "09".
        EXPECT_EQ(List(window, "ComboBeginHour")->count(), 24);
        EXPECT_EQ(List(window, "ComboEndMinute")->count(), 60);
        EXPECT_EQ(List(window, "ComboEndMinute")->itemText(9), QStringLiteral("09"));
        EXPECT_FALSE(List(window, "ComboBeginHour")->isEditable());
        EXPECT_EQ(FormHeight(&window), 3750);
        EXPECT_EQ(DesignedWidth(&window), 6945);
    }
    // Checked after the block, once the window has been destroyed.
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormShift], 0);
}

// Each case trips exactly one check; the order of the checks shows through, e.g. "A-B" with an
// empty name reports the dash, so the dash check comes before the name check.
TEST_F(FormShiftTest, SaveRefusesBadInputInOrder) {
    // The single existing row that the uniqueness cases collide with: "day" and " DAY " are both
    // refused, so the comparison ignores case and surrounding blanks.
    AddShift(QStringLiteral("DAY"));
    struct Case {
        QString code, name, message;
        PromptIcon icon;
        QString title;
    };
    // A code of only blanks counts as empty; the dash message is the only one with no icon and an
    // empty title.
    const Case cases[] = {
        {"  ", "", "Shift Code can not be empty", PromptIcon::Information, Title},
        {"A-B", "", "Shift Code can not contain '-' character", PromptIcon::None, ""},
        {"NIGHT", "   ", "Shift Name can not be empty", PromptIcon::Information, Title},
        {"day", "Another", "Shift Code must unique", PromptIcon::Information, Title},
        {" DAY ", "Another", "Shift Code must unique", PromptIcon::Information, Title},
    };
    FormShift window;
    // One window serves every case because a refused save leaves it in add mode with the typed
    // fields in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Cleared per case so the size check counts only the message from this save.
        prompt.Clear();
        Type(window, c.code, c.name);
        Click(window, QStringLiteral("CmdSave"));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(prompt.Last().icon, c.icon);
        EXPECT_EQ(prompt.Last().title, c.title);
        EXPECT_EQ(window.SaveType(), 0);
        EXPECT_EQ(Box(window, QStringLiteral("TxtShiftCode"))->text(), c.code) << "fields stay";
        EXPECT_EQ(Shifts(), 1);
    }
    // A blank inside a code makes another code.
    prompt.Clear();
    Type(window, QStringLiteral("D AY"), QStringLiteral("Spaced"));
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Shifts(), 2);
}

// Adds go through CmdAdd and a save; the later edit is made on the shift that is still shown after
// the last add.
TEST_F(FormShiftTest, AddModeSaveShowsTheNewShiftInEditModeAndEditSaveNotifies) {
    AddShift(QStringLiteral("DAY"));
    // Made before the window so it records everything the window sends.
    test::NotifyRecorder notes;
    FormShift window;
    struct Case {
        QString code;
        int begin, end;
    };
    // Over midnight and begin equal to end are saved without a question.
    for (const Case& c : {Case{"NIGHT", 22, 6}, Case{"SAME", 8, 8}}) {
        // After the first save the window is in edit mode, so CmdAdd is clicked before every case
        // to return to add mode.
        Click(window, QStringLiteral("CmdAdd"));
        Type(window, c.code, QStringLiteral("Shift ") + c.code);
        List(window, "ComboBeginHour")->setCurrentIndex(c.begin);
        List(window, "ComboEndHour")->setCurrentIndex(c.end);
        Click(window, QStringLiteral("CmdSave"));
        EXPECT_TRUE(prompt.messages.empty());
        // A new shift lands at the end of the list: DAY is 1, so NIGHT becomes 2 and SAME 3, and
        // IndexShift points at it.
        EXPECT_EQ(window.IndexShift, admin().Shifts().Count());
        EXPECT_EQ(admin().Shifts().Item(window.IndexShift)->ShiftCode(), c.code);
        EXPECT_EQ(admin().Shifts().Item(window.IndexShift)->ShiftEndHour(), c.end);
        EXPECT_EQ(window.SaveType(), 1);
        // Edit mode is shown by a red background, a locked code box and a visible delete button.
        EXPECT_EQ(Background(&window), QColor(255, 0, 0));
        EXPECT_FALSE(Box(window, QStringLiteral("TxtShiftCode"))->isEnabled());
        EXPECT_FALSE(Button(window, QStringLiteral("CmdDelete"))->isHidden());
    }
    EXPECT_TRUE(notes.sent.isEmpty()) << "an add-mode save sends nothing";

    // SAME is still loaded, so this save is an edit; minute index 30 is "30".
    Box(window, QStringLiteral("TxtShiftName"))->setText(QStringLiteral("Renamed"));
    List(window, "ComboBeginMinute")->setCurrentIndex(30);
    Click(window, QStringLiteral("CmdSave"));
    // An edit save sends exactly one notification, unlike the add saves above.
    EXPECT_EQ(notes.sent, QStringList{QStringLiteral("0:3")});
    EXPECT_EQ(window.SaveType(), 1);
    // The name and minute are concatenated in SQL so one query checks both columns: "Renamed" plus
    // 30 gives "Renamed30".
    EXPECT_EQ(
        db().Scalar(QStringLiteral("SELECT ShiftName || ShiftBeginMinute FROM Shift WHERE ShiftCode = ?"),
                    {QStringLiteral("SAME")})
            .toString(),
        QStringLiteral("Renamed30"));
    // The in-memory entry is updated as well as the table.
    EXPECT_EQ(admin().Shifts().Item(3)->ShiftName(), QStringLiteral("Renamed"));
}

// A shift counts as used when a department, an employee or a personal calendar row refers to it;
// only the unreferenced one can be deleted.
TEST_F(FormShiftTest, DeleteIsRefusedWhileTheShiftIsUsed) {
    AddShift(QStringLiteral("S1"));
    AddShift(QStringLiteral("DEPT"));
    AddShift(QStringLiteral("EMP"));
    AddShift(QStringLiteral("DAYROW"));
    AddShift(QStringLiteral("FREE"));
    // The department refers to "DEPT" as "dept ", so the usage check ignores case and trailing
    // blanks.
    AddDepartment(QStringLiteral("D1"), QStringLiteral("Sales"), QStringLiteral("dept ")); // case and blanks
    AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"), 1, 1, QStringLiteral("EMP"));
    // The calendar row names an employee that does not exist, showing that a calendar row alone
    // marks the shift as used.
    db().Execute(QStringLiteral("INSERT INTO PersonalCalendar (EmployeeCode, PersonalCalendarDate, "
                                "PersonalCalendarStatus, ShiftCode) VALUES (?, ?, 0, ?)"),
                 {QStringLiteral("GONE"), QStringLiteral("2004-03-15"), QStringLiteral("DAYROW")});
    struct Case {
        int position;
        bool used;
    };
    const Case cases[] = {{2, true}, {3, true}, {4, true}, {5, false}};
    test::NotifyRecorder notes;
    FormShift window;
    for (const Case& c : cases) {
        // The code is read back from the list at each position instead of being assumed, and is
        // kept to check the list and table after the delete.
        const QString code = admin().Shifts().Item(c.position)->ShiftCode();
        SCOPED_TRACE(code.toStdString());
        prompt.Clear();
        // Cleared per case so each expectation sees only this delete's notification.
        notes.sent.clear();
        window.IndexShift = c.position;
        window.SetMode(0);
        Click(window, QStringLiteral("CmdDelete"));
        if (c.used) {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.Last().text, QStringLiteral("You can not delete a shift that had been used."));
            EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
            // A refused delete sends nothing, keeps the window in edit mode and leaves the shift
            // in the list.
            EXPECT_EQ(window.SaveType(), 1);
            EXPECT_TRUE(notes.sent.isEmpty());
            EXPECT_NE(admin().Shifts().Item(code), nullptr);
        } else {
            EXPECT_TRUE(prompt.messages.empty());
            // A successful delete sends one notification ending in the code, removes the shift
            // from list and table, and resets the window to add mode with the default times and an
            // empty code.
            EXPECT_EQ(notes.sent, QStringList{QStringLiteral("1:") + code});
            EXPECT_EQ(admin().Shifts().Item(code), nullptr);
            EXPECT_EQ(
                db().Scalar(QStringLiteral("SELECT COUNT(*) FROM Shift WHERE ShiftCode = ?"), {code}).toInt(),
                0);
            EXPECT_EQ(window.SaveType(), 0);
            EXPECT_EQ(window.IndexShift, 0);
            EXPECT_EQ(Times(window), QStringLiteral("08:00-17:00"));
            EXPECT_TRUE(Box(window, QStringLiteral("TxtShiftCode"))->text().isEmpty());
        }
    }
}

TEST_F(FormShiftTest, PickListListsShiftsAndChoosingTheShownOneKeepsEdits) {
    AddShift(QStringLiteral("DAY"), 8, 17);
    AddShift(QStringLiteral("NIGHT"), 22, 6);
    FormShift window;
    test::DriveModal<PickListForm>(
        [&] { Click(window, QStringLiteral("CmdFindKode")); },
        [&](PickListForm& list) {
            EXPECT_EQ(list.windowTitle(), QStringLiteral("List Of Shifts"));
            ListGrid* grid = list.Grid();
            EXPECT_EQ(grid->objectName(), QStringLiteral("GridShift"));
            // Four rows: the header, the two shifts and an empty trailing row.
            EXPECT_EQ(grid->Rows(), 4);
            const QStringList header{"Shift Code", "Shift Name", "Shift Begin", "Shift End"};
            const QStringList night{"NIGHT", "Shift NIGHT", "22:00", "06:00"};
            for (int col = 0; col < 4; ++col) {
                EXPECT_EQ(grid->Text(0, col), header[col]);
                EXPECT_EQ(grid->Text(2, col), night[col]);
            }
            // The row after the header is highlighted when the list opens.
            EXPECT_EQ(grid->HighlightedRow(), 1);
        });
    // Closing the list without picking a row leaves the window in add mode.
    EXPECT_EQ(window.SaveType(), 0) << "closing the list changes nothing";

    // Picking NIGHT's row loads it into edit mode at position 2.
    Choose(window, 2);
    EXPECT_EQ(window.IndexShift, 2);
    EXPECT_EQ(window.SaveType(), 1);
    EXPECT_EQ(Times(window), QStringLiteral("22:00-06:00"));
    Box(window, QStringLiteral("TxtShiftName"))->setText(QStringLiteral("Unsaved"));
    // Picking the shift already shown does not reload it, so the unsaved name survives.
    Choose(window, 2);
    EXPECT_EQ(Box(window, QStringLiteral("TxtShiftName"))->text(), QStringLiteral("Unsaved"));
    // Picking the trailing row leaves the shown shift unchanged.
    Choose(window, 3); // the trailing row: nothing
    EXPECT_EQ(window.IndexShift, 2);
    // Picking a different shift does reload the fields.
    Choose(window, 1);
    EXPECT_EQ(Box(window, QStringLiteral("TxtShiftCode"))->text(), QStringLiteral("DAY"));
}

TEST_F(FormShiftTest, TextBoxesKeepTheirLimits) {
    FormShift window;
    // The code box keeps at most 10 characters, so the eleventh is dropped.
    Box(window, QStringLiteral("TxtShiftCode"))->setText(QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(Box(window, QStringLiteral("TxtShiftCode"))->text(), QStringLiteral("ABCDEFGHIJ"));
    // The name box keeps at most 30 characters.
    Box(window, QStringLiteral("TxtShiftName"))->setText(QString(31, QLatin1Char('n')));
    EXPECT_EQ(Box(window, QStringLiteral("TxtShiftName"))->text().size(), 30);
    // Text with an apostrophe is refused as a whole, leaving the box empty rather than stripping
    // the character.
    Box(window, QStringLiteral("TxtShiftName"))->setText(QStringLiteral("Day's"));
    EXPECT_TRUE(Box(window, QStringLiteral("TxtShiftName"))->text().isEmpty());
}

// Each menu item must open one window per form, and open it again once that window is closed.
TEST_F(FormShiftTest, MenuItemsOpenOneWindowEach) {
    ZelkoMain main;
    RegisterMasterDataWindows(main);
    main.show();
    const std::pair<const char*, const char*> windows[] = {{"MNShift", "FormShift"},
                                                           {"MNDepartmentInformation", "FormDepartment"}};
    for (const auto& [item, form] : windows) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(main.IsMenuItemEnabled(QString::fromLatin1(item)));
        // Triggered twice to show that the second trigger does not add a second window.
        main.MenuItem(QString::fromLatin1(item))->trigger();
        main.MenuItem(QString::fromLatin1(item))->trigger();
        int count = 0;
        QMdiSubWindow* found = nullptr;
        // Windows are matched by the object name of their inner widget.
        for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) {
            if (sub->widget() && sub->widget()->objectName() == QString::fromLatin1(form)) {
                ++count;
                found = sub;
            }
        }
        EXPECT_EQ(count, 1) << "single instance while open";
        ASSERT_NE(found, nullptr);
        found->close();
        // Closing only schedules the widget's deletion; sending the deferred-delete events now
        // destroys it before the item is triggered again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.MenuItem(QString::fromLatin1(item))->trigger();
        count = 0;
        for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) {
            count += sub->widget() && sub->widget()->objectName() == QString::fromLatin1(form) ? 1 : 0;
        }
        // Exactly one window means the closed one is gone and a new one has opened.
        EXPECT_EQ(count, 1) << "opens again after it closed";
    }
}

} // namespace
} // namespace brevola
