// The work status window: button layout and window heights by the number of statuses, the
// save and delete rules with their messages, and the notifications.
#include "CalendarFixture.h"
#include "CalendarWindows.h"
#include "FormStatus.h"
#include "LinkClass.h"
#include "PictureButton.h"
#include "ScriptedDialogs.h"
#include "ShellPictures.h"
#include "WindowHelpers.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace brevola::test {
namespace {

// StatusButtonPlace maps a zero-based button index to its top-left corner in twips. The cases fix
// the grid: columns step 1320 from a left edge of 240 and rows step 1080 from a top of 240. Index
// 4 is still on the first row at 240 + 4 × 1320 = 5520. Index 5 starts the second row back at the
// left edge, and index 10 starts the third row at 240 + 2 × 1080.
TEST(StatusLayout, ButtonPlacesFiveToARow) {
    struct Case {
        int k;
        int left;
        int top;
    } cases[] = {{0, 240, 240}, {4, 240 + 4 * 1320, 240}, {5, 240, 240 + 1080}, {10, 240, 240 + 2 * 1080}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormStatus::StatusButtonPlace(c.k), QPoint(c.left, c.top)) << c.k;
    }
}

// The height is 6270 for zero to twelve statuses and for fourteen, and the shorter 4395 only at
// exactly thirteen. Checking fourteen as well makes the test fail for a rule that shrinks every
// count above twelve.
TEST(StatusLayout, WindowHeightByStatusCount) {
    EXPECT_EQ(FormStatus::WindowHeightTwips(0), 6270);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(FormStatus::WindowHeightTwips(n), 6270) << n;
    }
    EXPECT_EQ(FormStatus::WindowHeightTwips(13), 4395);
    EXPECT_EQ(FormStatus::WindowHeightTwips(14), 6270);
}

// The fixture writes a 16×16 red PNG into the test folder so every status it adds has a readable
// picture for both of its icons. It records notifications into notes. TearDown destroys the window
// before the base class tears down.
class StatusWindow : public CalendarTest {
protected:
    void SetUp() override {
        CalendarTest::SetUp();
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        // ASSERT stops SetUp if the picture cannot be written, because AddStatus and the
        // file-dialog test both point at this file.
        ASSERT_TRUE(picture.save(FolderFile(QStringLiteral("icon.png")), "PNG"));
        RecordNotifications();
    }
    void TearDown() override {
        form.reset();
        CalendarTest::TearDown();
    }
    // Both picture arguments get the same icon.png, so added statuses never fail the picture
    // checks that Save applies.
    void AddStatus(const QString& name) {
        admin().AddStatusWork(name, FolderFile(QStringLiteral("icon.png")),
                              FolderFile(QStringLiteral("icon.png")));
    }
    void Open() {
        form = std::make_unique<FormStatus>();
        form->show();
    }
    // Hidden buttons are not counted, so the result can be compared with the number of statuses
    // rather than with StatusButtonCount.
    int VisibleButtons() const {
        int shown = 0;
        for (int k = 0; k < form->StatusButtonCount(); ++k) {
            shown += form->StatusButton(k)->isVisible() ? 1 : 0;
        }
        return shown;
    }
    // A click toggles the selection: the first click on a button selects its status, and a second
    // click on the same button releases it.
    void Select(int k) { form->StatusButton(k)->click(); }

    std::unique_ptr<FormStatus> form;
};

// Statuses pile up across the cases through made, so each case adds only the difference. Going
// from 6 to 12, for example, adds S6 to S11. The window is reopened for every case so it lays out
// the current count. With no status the warning label shows. At thirteen the entry area starts
// hidden and the height is 4395.
TEST_F(StatusWindow, OpensWithAButtonPerStatusAndTheHeightOfItsCount) {
    struct Case {
        int statuses;
        int height;
        bool warning;
        bool entry;
    } cases[] = {{0, 6270, true, true},
                 {1, 6270, false, true},
                 {6, 6270, false, true},
                 {12, 6270, false, true},
                 {13, 4395, false, false}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statuses);
        while (made < c.statuses) {
            AddStatus(QStringLiteral("S%1").arg(made++));
        }
        Open();
        EXPECT_EQ(VisibleButtons(), c.statuses);
        EXPECT_EQ(FormHeight(form.get()), c.height);
        EXPECT_EQ(form->LabelWarning()->isVisible(), c.warning);
        EXPECT_EQ(form->EntryAreaVisible(), c.entry);
        // Only counts of six or more have a button at index 5 to compare with index 0.
        if (c.statuses >= 6) {
            // The sixth button starts the second row under the first.
            EXPECT_EQ(form->StatusButton(5)->x(), form->StatusButton(0)->x());
            EXPECT_GT(form->StatusButton(5)->y(), form->StatusButton(0)->y());
        }
        // The window is closed before the next case adds statuses and opens a fresh one.
        form.reset();
    }
}

// With thirteen statuses, selecting button 12 shows the hidden entry area filled for editing. The
// name box holds S12, the add button reads "Update Status" and delete is visible. Clicking the
// same button again releases it, hides the area and sets SaveType back to 0.
TEST_F(StatusWindow, ThirteenStatusesShowTheEntryAreaOnlyWhileOneIsSelected) {
    for (int i = 0; i < 13; ++i) {
        AddStatus(QStringLiteral("S%1").arg(i));
    }
    Open();
    Select(12);
    EXPECT_TRUE(form->EntryAreaVisible());
    EXPECT_EQ(form->CmdAdd()->text(), QStringLiteral("Update Status"));
    EXPECT_TRUE(form->CmdDel()->isVisible());
    EXPECT_EQ(form->StatusNameBox()->text(), QStringLiteral("S12"));
    Select(12); // released again
    EXPECT_FALSE(form->EntryAreaVisible());
    EXPECT_EQ(form->SaveType(), 0);
}

// With fourteen statuses the entry area is visible, as the 6270 height allows. Saving a new name
// is still refused with TooManyStatuses, and the count stays at 14.
TEST_F(StatusWindow, AFourteenthStatusIsRefused) {
    for (int i = 0; i < 14; ++i) {
        AddStatus(QStringLiteral("S%1").arg(i));
    }
    Open();
    EXPECT_TRUE(form->EntryAreaVisible());
    form->StatusNameBox()->setText(QStringLiteral("New"));
    form->Save();
    EXPECT_EQ(prompt.Last().text, FormStatus::TooManyStatuses);
    EXPECT_EQ(admin().StatusWorks().Count(), 14);
}

// Each input carries one fault, and the expected messages show how names are checked. A slash is
// forbidden. Spaces alone count as empty. " sICK " clashes with Sick, so the name is compared
// without its outer spaces and without letter case. "Holiday" passes every name check and fails
// only because no picture was chosen in the window.
TEST_F(StatusWindow, SaveRefusalsInTheirOrder) {
    AddStatus(QStringLiteral("Sick"));
    AddStatus(QStringLiteral("Leave"));
    Open();
    struct Case {
        const char* name;
        const char* message;
    } addCases[] = {
        {"Bad/Name", "The Apostrophe ('), Quote (''), Slash (/) and Bad Slash (\\) can not be used"},
        {"   ", "You must enter Status Name"},
        {" sICK ", "You must enter a unique Status Name"},
        {"Holiday", "You must select picture for selected icon"},
    };
    for (const Case& c : addCases) {
        SCOPED_TRACE(c.name);
        form->StatusNameBox()->setText(QString::fromLatin1(c.name));
        form->Save();
        // ASSERT ends the case before Last() would be read from an empty message list.
        ASSERT_FALSE(prompt.messages.empty());
        EXPECT_EQ(prompt.Last().text, QString::fromLatin1(c.message));
    }
    // None of the refused saves adds a status.
    EXPECT_EQ(admin().StatusWorks().Count(), 2);
}

// Sick is selected and renamed. LEAVE clashes with the other status whatever its case, and the
// selection stays (SaveType 1). SICK differs from Sick's own name only in case and is accepted, so
// the uniqueness check skips the status being edited. The accepted save clears the selection
// (index -1).
TEST_F(StatusWindow, RenameOnlyInLetterCaseIsAcceptedButNotToAnotherStatusName) {
    AddStatus(QStringLiteral("Sick"));
    AddStatus(QStringLiteral("Leave"));
    Open();
    Select(0);
    form->StatusNameBox()->setText(QStringLiteral("LEAVE"));
    form->Save();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("You must enter a unique Status Name"));
    EXPECT_EQ(form->SaveType(), 1);

    // The messages are cleared so the emptiness check below sees only the second save.
    prompt.Clear();
    form->StatusNameBox()->setText(QStringLiteral("SICK"));
    form->Save();
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(form->SaveType(), 0);
    EXPECT_EQ(form->SelectedIndex(), -1);
    // Kept at its position under its new name.
    EXPECT_EQ(admin().StatusWorks().Item(1)->StatusName(), QStringLiteral("SICK"));
    // The collection is looked up by position from 1 and by name ignoring case, and both lookups
    // return the same object after the rename.
    EXPECT_EQ(admin().StatusWorks().Item(QStringLiteral("sick")), admin().StatusWorks().Item(1));
    EXPECT_EQ(form->StatusButton(0)->text(), QStringLiteral("SICK"));
    // The row with the lowest StatusId now holds SICK, so the rename updated the stored row in
    // place.
    EXPECT_EQ(
        db().Scalar(QStringLiteral("SELECT StatusName FROM StatusWork ORDER BY StatusId LIMIT 1")).toString(),
        QStringLiteral("SICK"));
    // The update sends NotifyStatusChanged with the text "Tambah", the same text an add sends.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(int(NotifyStatusChanged), QStringLiteral("Tambah")));
}

// Sick is selected, then Leave is typed into the box. Delete still removes Sick and keeps Leave.
// The remaining buttons close up, so Leave moves to button 0. The notification carries the deleted
// name.
TEST_F(StatusWindow, DeleteActsOnTheSelectedStatusWhateverTheBoxHolds) {
    AddStatus(QStringLiteral("Sick"));
    AddStatus(QStringLiteral("Leave"));
    AddStatus(QStringLiteral("Trip"));
    Open();
    Select(0);
    form->StatusNameBox()->setText(QStringLiteral("Leave"));
    form->Delete();
    EXPECT_FALSE(admin().StatusWorks().Item(QStringLiteral("Sick")));
    EXPECT_TRUE(admin().StatusWorks().Item(QStringLiteral("Leave")));
    EXPECT_EQ(VisibleButtons(), 2);
    EXPECT_EQ(form->StatusButton(0)->text(), QStringLiteral("Leave"));
    EXPECT_EQ(form->SaveType(), 0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(int(NotifyStatusChanged), QStringLiteral("Sick")));
}

// Sick's id is set as E1's status on 2 February 2004, so it is referenced in the personal
// calendar. Deleting it is refused with a message, both statuses remain and no notification is
// sent.
TEST_F(StatusWindow, AStatusInUseIsNotDeletedAndTheLastDeletedShowsTheWarning) {
    admin().AddYearHoliday(2004);
    AddEmployee(QStringLiteral("E1"));
    AddStatus(QStringLiteral("Sick"));
    AddStatus(QStringLiteral("Leave"));
    const int sickId = admin().StatusWorks().Item(QStringLiteral("Sick"))->StatusId();
    SetPersonal(QStringLiteral("E1"), QStringLiteral("2004-02-02"), sickId, QString(), QString(), QString());
    Open();
    Select(0);
    form->Delete();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("You can not delete a status that had been used."));
    EXPECT_EQ(admin().StatusWorks().Count(), 2);
    EXPECT_TRUE(notes.empty());

    // Sick is released before Leave is selected and deleted, which moves Sick to button 0. Setting
    // E1's status on that day back to 0 frees Sick, so the next delete succeeds. With no status
    // left the warning label is shown again.
    Select(0); // release
    Select(1);
    form->Delete();
    Select(0);
    SetPersonal(QStringLiteral("E1"), QStringLiteral("2004-02-02"), 0, QString(), QString(), QString());
    form->Delete();
    EXPECT_EQ(admin().StatusWorks().Count(), 0);
    EXPECT_EQ(VisibleButtons(), 0);
    EXPECT_TRUE(form->LabelWarning()->isVisible());
}

// The box keeps at most fifteen characters, so the sixteenth, P, is dropped as the text is set.
TEST_F(StatusWindow, TheNameIsCutToFifteenCharacters) {
    Open();
    form->StatusNameBox()->setText(QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(form->StatusNameBox()->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
}

} // namespace
} // namespace brevola::test

namespace brevola::test {
namespace {

// Each of the three pictures must load as a non-null 32×32 pixmap.
TEST(MainWindowPictures, TheCalendarPicturesAreDrawnFromResources) {
    for (const QPixmap& picture : {ShiftPicture(), AddHolidayPicture(), DelHolidayPicture()}) {
        EXPECT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(32, 32));
    }
}

} // namespace
} // namespace brevola::test

namespace brevola::test {
namespace {

// The added year and employee give the forms data to open on. Each menu item is triggered twice.
// The MDI area must then hold one sub-window whose widget has that form's objectName, and the
// form's open flag must read 1. Closing all sub-windows and processing events must bring the flag
// back to 0, so the flag follows the window's life.
TEST_F(StatusWindow, TheMenuItemsOpenOneWindowEach) {
    admin().AddYearHoliday(2004);
    AddEmployee(QStringLiteral("E1"));
    ZelkoMain main;
    RegisterCalendarWindows(main);
    main.SetCalendarMenusEnabled(true);
    main.show();
    const struct {
        const char* item;
        const char* form;
        int flag;
    } cases[] = {{"MNStatusSetting", "FormStatus", FormFlag::FormStatus},
                 {"MNHolidayInformation", "FormHoliday", FormFlag::FormHoliday},
                 {"MNMonthCalendar", "FormPersonalCalendar", FormFlag::FormPersonalCalendar}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(main.IsMenuItemEnabled(QString::fromLatin1(c.item)));
        main.MenuItem(QString::fromLatin1(c.item))->trigger();
        // The second trigger must not open another window of the same form.
        main.MenuItem(QString::fromLatin1(c.item))->trigger();
        int windows = 0;
        for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) {
            windows += sub->widget() && sub->widget()->objectName() == QLatin1String(c.form) ? 1 : 0;
        }
        EXPECT_EQ(windows, 1);
        EXPECT_EQ(FormOpenFlags()[c.flag], 1);
        main.MdiArea()->closeAllSubWindows();
        ProcessEvents();
        EXPECT_EQ(FormOpenFlags()[c.flag], 0);
    }
}

} // namespace
} // namespace brevola::test

namespace brevola::test {
namespace {

// ScriptedDialogs answers each file dialog with the path given in advance. After the active
// picture is chosen, its chooser is left unchecked. Saving then fails on the missing drag picture,
// with the "unselected icon" message. The "selected icon" message refers to the active picture,
// which is checked first.
TEST_F(StatusWindow, AddingAStatusWithItsTwoPicturesChosenInTheFileDialog) {
    ScriptedDialogs dialogs;
    QPixmap other(16, 16);
    other.fill(Qt::blue);
    ASSERT_TRUE(other.save(FolderFile(QStringLiteral("drag.png")), "PNG"));
    AddStatus(QStringLiteral("Sick"));
    Open();
    form->StatusNameBox()->setText(QStringLiteral(" Leave "));
    dialogs.AnswerFile(FolderFile(QStringLiteral("icon.png")));
    form->ActiveChooser()->click();
    EXPECT_FALSE(form->ActiveChooser()->isChecked());
    EXPECT_EQ(form->ChosenActivePicture(), FolderFile(QStringLiteral("icon.png")));
    form->Save();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("You must select picture for unselected icon"));

    dialogs.AnswerFile(FolderFile(QStringLiteral("drag.png")));
    form->DragChooser()->click();
    // A cancelled dialog leaves the drag picture as chosen before, and the last dialog call is
    // still recorded as an open-file dialog.
    dialogs.AnswerFile(std::nullopt); // a cancelled dialog keeps the choice
    form->DragChooser()->click();
    EXPECT_EQ(form->ChosenDragPicture(), FolderFile(QStringLiteral("drag.png")));
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.calls.back().kind, DialogKind::OpenFile);

    prompt.Clear();
    // The accepted save trims " Leave " to "Leave" and stores it at position 2, where a lower-case
    // lookup also finds it. Button 1 shows it with a picture. The name box and the active picture
    // choice are cleared for the next entry.
    form->Save();
    EXPECT_TRUE(prompt.messages.empty());
    ASSERT_EQ(admin().StatusWorks().Count(), 2);
    EXPECT_EQ(admin().StatusWorks().Item(2)->StatusName(), QStringLiteral("Leave"));
    EXPECT_EQ(admin().StatusWorks().Item(QStringLiteral("leave")), admin().StatusWorks().Item(2));
    EXPECT_TRUE(form->StatusButton(1)->isVisible());
    EXPECT_EQ(form->StatusButton(1)->text(), QStringLiteral("Leave"));
    EXPECT_FALSE(form->StatusButton(1)->Picture().isNull());
    EXPECT_TRUE(form->StatusNameBox()->text().isEmpty());
    EXPECT_TRUE(form->ChosenActivePicture().isEmpty());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(int(NotifyStatusChanged), QStringLiteral("Tambah")));
}

} // namespace
} // namespace brevola::test
