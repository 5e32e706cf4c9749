// The personal calendar window: the palette, the month drawing, drops with the day editor and
// their database values, and the reactions to the other windows' notifications.
#include "CalendarFixture.h"
#include "DayDrop.h"
#include "FormEditPersonal.h"
#include "FormPersonalCalendar.h"
#include "Helpers.h"
#include "LinkClass.h"
#include "ListGrid.h"
#include "ModalWatchdog.h"
#include "WindowHelpers.h"
#include "ZelkoMain.h"

#include <QComboBox>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <memory>

namespace brevola::test {
namespace {

// The fixture marks two weekdays as non-working; in March 2004, Saturday the 6th shows as a Non
// Working Day. It adds a day shift S1 and a night shift S2 that runs past midnight. D1 gets
// employees and D2 stays without any. It adds three employees and one status, Sick. TearDown
// closes the window before the main window and clears the non-working list for later tests.
class PersonalWindow : public CalendarTest {
protected:
    void SetUp() override {
        CalendarTest::SetUp();
        SetNonWorkingDayList(QStringLiteral(",1,7,"));
        QPixmap picture(8, 8);
        picture.fill(Qt::green);
        picture.save(FolderFile(QStringLiteral("i.png")), "PNG");
        admin().AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
        admin().AddShift(QStringLiteral("S2"), QStringLiteral("Night"), 22, 0, 6, 30);
        admin().AddDepartment(QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("Office"),
                              QString());
        admin().AddDepartment(QStringLiteral("D2"), QStringLiteral("S1"), QStringLiteral("Empty"), QString());
        admin().AddYearHoliday(2004);
        for (const char* code : {"E1", "E2", "E3"}) {
            AddEmployee(QString::fromLatin1(code));
        }
        AddStatus(QStringLiteral("Sick"));
        RecordNotifications();
        main = std::make_unique<ZelkoMain>();
        form = std::make_unique<FormPersonalCalendar>();
        form->show();
    }
    void TearDown() override {
        form.reset();
        main.reset();
        SetNonWorkingDayList(QString());
        CalendarTest::TearDown();
    }
    void AddStatus(const QString& name) {
        admin().AddStatusWork(name, FolderFile(QStringLiteral("i.png")), FolderFile(QStringLiteral("i.png")));
    }
    // Cell takes a day of the month from 1, while Element and DropOnDay take an index from 0, so
    // day 1 is element 0.
    PictureButton* Cell(int day) const { return form->CheckCalendar().Element(day - 1); }
    QWidget* Entry(int k) const { return form->PaletteEntry(k); }
    // The last two palette entries are always Shift Hour and Erase OverTime, after every status
    // entry.
    QWidget* ShiftHour() const { return form->PaletteEntry(form->PaletteCount() - 2); }
    QWidget* EraseOverTime() const { return form->PaletteEntry(form->PaletteCount() - 1); }
    // Drops with the editor answered by `answer` (nullopt: closed without an answer).
    void DropAnswering(QWidget* entry, int day, std::optional<QString> answer) {
        // The handler is registered before the drop so it is in place when DropOnDay opens the
        // editor modally. In mode 0 it types a reason. In any other mode it picks the shift whose
        // code text matches the answer. With no answer it rejects the editor.
        OnModal<FormEditPersonal>([answer](FormEditPersonal* editor) {
            if (!answer) {
                editor->reject();
            } else if (editor->Mode() == 0) {
                editor->TxtReason()->setPlainText(*answer);
                editor->OK();
            } else {
                editor->ComboShift()->setCurrentIndex(editor->ComboShift()->findText(*answer));
                editor->OK();
            }
        });
        form->DropOnDay(entry, day - 1);
    }
    // Gives the ISO date in March 2004 that the database helpers use, with a zero-padded day, so 5
    // becomes 2004-03-05. The form's own lookups take day-first text instead.
    QString Iso(int day) const { return QStringLiteral("2004-03-%1").arg(day, 2, 10, QLatin1Char('0')); }

    std::unique_ptr<ZelkoMain> main;
    std::unique_ptr<FormPersonalCalendar> form;
};

// The month combo counts from 0, so index 2 is March. The grid has one header row plus 31 day
// rows. The first day is drawn 5040 + 600 twips across and 1100 down. Row 1 shows a working day in
// S1 with its hours. Row 6, Saturday, is non-working.
TEST_F(PersonalWindow, OpensOnTheFirstActiveEmployeesMonth) {
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormPersonalCalendar], 1);
    EXPECT_EQ(form->ComboDepartment()->itemText(0), QStringLiteral("All Departments"));
    EXPECT_EQ(form->ListEmployee()->count(), 3);
    EXPECT_EQ(form->ListEmployee()->item(0)->text(), QStringLiteral("E1-Last, First"));
    EXPECT_EQ(form->ShownEmployeeCode(), QStringLiteral("E1"));
    EXPECT_EQ(form->ComboMonth()->currentIndex(), 2);
    EXPECT_EQ(form->ComboYear()->currentText(), QStringLiteral("2004"));
    // March 2004: 31 rows; the first lies on a Monday.
    EXPECT_EQ(form->Grid()->Rows(), 32);
    EXPECT_EQ(Cell(1)->pos(), QPoint(Twips(5040 + 600), Twips(1100)));
    EXPECT_EQ(form->Grid()->Text(1, 1), QStringLiteral("Working Day"));
    EXPECT_EQ(form->Grid()->Text(1, 2), QStringLiteral("S1(08:00 - 17:00)"));
    EXPECT_EQ(form->Grid()->Text(6, 1), QStringLiteral("Non Working Day"));
    EXPECT_EQ(form->Grid()->Text(0, 2), QStringLiteral("Description"));
    EXPECT_TRUE(form->Grid()->Redraw());
}

// The cases run 0, 1, 13, so the same window is rebuilt after deleting statuses and again after
// adding them. Each NotifyStatusChanged gives count + 2 entries, with the two fixed ones last. The
// first entry sits at 240, 4320 twips and the next is 510 + 105 twips to its right. Shift Hour has
// a picture even with no status.
TEST_F(PersonalWindow, PaletteHoldsTheStatusesAndTheTwoFixedEntries) {
    struct Case {
        int statuses;
    } cases[] = {{0}, {1}, {13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statuses);
        while (admin().StatusWorks().Count() > c.statuses) {
            admin().DeleteStatus(admin().StatusWorks().Item(1)->StatusName());
        }
        while (admin().StatusWorks().Count() < c.statuses) {
            AddStatus(QStringLiteral("St%1").arg(admin().StatusWorks().Count()));
        }
        LinkObject().DoNotify(NotifyStatusChanged, QStringLiteral("Tambah"));
        ASSERT_EQ(form->PaletteCount(), c.statuses + 2);
        EXPECT_EQ(form->PaletteLabel(c.statuses)->text(), QStringLiteral("Shift Hour"));
        EXPECT_EQ(form->PaletteLabel(c.statuses + 1)->text(), QStringLiteral("Erase OverTime"));
        EXPECT_EQ(form->PaletteEntry(0)->pos(), QPoint(Twips(240), Twips(4320)));
        EXPECT_EQ(form->PaletteEntry(1)->x() - form->PaletteEntry(0)->x(), Twips(510) + Twips(105));
        EXPECT_FALSE(form->PaletteEntry(c.statuses)->Picture().isNull());
        EXPECT_FALSE(form->PaletteLabel(0)->isVisible());
    }
}

// Absent points at a missing file, so entry 1 has a null picture; a press in the middle of every
// entry must still start a drag that carries that entry. Posted deferred deletes are flushed after
// each press so the finished QDrag is gone before the next entry is pressed. Without that,
// findChildren could count more than one.
TEST_F(PersonalWindow, EveryPaletteEntryStartsADragWhenPressedAlsoWithoutAPicture) {
    admin().AddStatusWork(QStringLiteral("Absent"), FolderFile(QStringLiteral("missing.png")),
                          FolderFile(QStringLiteral("missing.png")));
    LinkObject().DoNotify(NotifyStatusChanged, QStringLiteral("Tambah"));
    ASSERT_EQ(form->PaletteCount(), 4);
    ASSERT_TRUE(form->PaletteEntry(1)->Picture().isNull());
    for (int k = 0; k < form->PaletteCount(); ++k) {
        SCOPED_TRACE(form->PaletteLabel(k)->text().toStdString());
        PictureButton* entry = form->PaletteEntry(k);
        const QPointF inside(entry->width() / 2.0, entry->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, inside, entry->mapToGlobal(inside), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(entry, &press);
        const QList<QDrag*> drags = entry->findChildren<QDrag*>();
        ASSERT_EQ(drags.size(), 1) << "the press starts a drag";
        EXPECT_EQ(DraggedControl(Cell(2), drags.front()->mimeData(), entry), entry) << "it carries the entry";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Index 2 is D2, after All Departments and D1, and it has no employees. The list empties, the grid
// keeps only its header, the month, year and palette controls are disabled and the cells are
// hidden. Choosing D1 restores them.
TEST_F(PersonalWindow, ADepartmentWithoutEmployeesDisablesTheChoices) {
    form->ComboDepartment()->setCurrentIndex(2);
    EXPECT_EQ(form->ListEmployee()->count(), 0);
    EXPECT_EQ(form->Grid()->Rows(), 1);
    EXPECT_FALSE(form->ComboMonth()->isEnabled());
    EXPECT_FALSE(form->ComboYear()->isEnabled());
    EXPECT_FALSE(form->PaletteEntry(0)->isEnabled());
    EXPECT_FALSE(Cell(1)->isVisible());
    form->ComboDepartment()->setCurrentIndex(1);
    EXPECT_TRUE(form->ComboMonth()->isEnabled());
    EXPECT_TRUE(Cell(1)->isVisible());
}

// February comes back after May, so cells 30 and 31 must hide again after a long month. Cell may
// return null, which the check reads as not visible. Rows are 480 twips apart, so May 31 lies 5 ×
// 480 below the top row.
TEST_F(PersonalWindow, MonthsOfEveryLength) {
    struct Case {
        int month;
        int days;
    } cases[] = {{2, 29}, {5, 31}, {2, 29}};
    for (const Case& c : cases) {
        form->ComboMonth()->setCurrentIndex(c.month - 1);
        for (int day = 1; day <= 31; ++day) {
            EXPECT_EQ(Cell(day) && Cell(day)->isVisible(), day <= c.days) << c.month << " " << day;
        }
    }
    // May 2004 begins on a Saturday and ends in the sixth week row.
    EXPECT_EQ(Cell(31)->y(), Twips(1100 + 5 * 480));
}

// 3 March becomes a holiday and the month is redrawn. The UPDATE has no employee filter, so every
// employee works 2 March in S2. E1 worked overtime on the 10th with times and is Sick on the 11th.
// Each case drops on E1 and then reads the day back from the database and from the grid row.
TEST_F(PersonalWindow, DropsAndTheirDatabaseValues) {
    SetHolidayName(QStringLiteral("2004-03-03"), QStringLiteral("Feast"));
    admin().LoadCalendarHoliday();
    form->DrawMonth();
    const int sick = admin().StatusWorks().Item(1)->StatusId();
    // E1's default shift is S1; 2 March is worked in S2 before the drop.
    db().Execute(
        QStringLiteral("UPDATE PersonalCalendar SET ShiftCode = 'S2' WHERE PersonalCalendarDate = ?"),
        {Iso(2)});
    SetPersonal(QStringLiteral("E1"), Iso(10), -1, QString(), QStringLiteral("08:00"),
                QStringLiteral("17:00"));
    SetPersonal(QStringLiteral("E1"), Iso(11), sick, QStringLiteral("old"), QString(), QString());
    form->DrawMonth();

    struct Case {
        const char* what;
        int entry; // 0 status, 1 shift hour, 2 erase overtime
        int day;
        std::optional<QString> answer;
        int status;
        const char* reason;
        const char* shift;
        const char* statusText;
    } cases[] = {
        {"status on a working day", 0, 2, QStringLiteral("  flu  "), sick, "flu", "S1", "Sick"},
        {"shift hour on a holiday", 1, 3, QStringLiteral("S2"), -1, "", "S2", "Working Day (Over Time)"},
        {"shift hour on a Saturday", 1, 6, QStringLiteral("S2"), -1, "", "S2", "Working Day (Over Time)"},
        {"shift hour on a day with a status", 1, 11, QStringLiteral("S1"), 0, "", "S1", "Working Day"},
        {"erase overtime", 2, 10, std::nullopt, 0, "", "S1", "Working Day"},
        {"editor closed", 0, 4, std::nullopt, 0, "", "S1", "Working Day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* entry = c.entry == 0 ? Entry(0) : c.entry == 1 ? ShiftHour() : EraseOverTime();
        if (c.entry == 2) {
            form->DropOnDay(entry, c.day - 1);
        } else {
            DropAnswering(entry, c.day, c.answer);
        }
        const PersonalDay day = Personal(QStringLiteral("E1"), Iso(c.day));
        EXPECT_EQ(day.status, c.status);
        EXPECT_EQ(day.reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(day.shift, QString::fromLatin1(c.shift));
        // FindDayRow looks rows up by day-first text, for example 02-03-2004.
        const int row = form->FindDayRow(QStringLiteral("%1-03-2004").arg(c.day, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(form->Grid()->Text(row, 1), QString::fromLatin1(c.statusText));
        EXPECT_EQ(day.timeCome, c.day == 10 ? QStringLiteral("08:00") : QString());
    }
    // Every drop sends one notification, the closed editor's included. The last carries E1's text
    // as shown in the employee list.
    EXPECT_EQ(notes.size(), std::size(cases));
    EXPECT_EQ(notes.back(),
              std::make_pair(int(NotifyPersonalCalendarChanged), QStringLiteral("E1-Last, First")));
}

// A day the company calendar lacks is skipped by the drawing and keeps its cell from the drawing
// before; status and "Shift Hour" drops on it write as on an ordinary day, "Erase OverTime" not.
TEST_F(PersonalWindow, DropsOnADayTheCompanyCalendarLacks) {
    const int sick = admin().StatusWorks().Item(1)->StatusId();
    SetPersonal(QStringLiteral("E1"), Iso(20), -1, QString(), QString(), QString());
    // Once these three dates are deleted from the company calendar, FindDayRow gives 0, the header
    // row, for the 13th. The 13th's cell stays visible from the earlier drawing.
    for (const char* day : {"13-03-2004", "14-03-2004", "20-03-2004"}) {
        admin().DeleteCalendarHoliday(QString::fromLatin1(day));
    }
    form->DrawMonth();
    ASSERT_EQ(form->FindDayRow(QStringLiteral("13-03-2004")), 0);
    ASSERT_TRUE(Cell(13)->isVisible());

    // The Saturday status drop is not refused, because no company day marks it as non-working. It
    // stores Sick with its reason and shows the status picture without a caption. The Sunday Shift
    // Hour drop stores S2 with status 0 and shows the plain day number. Erase OverTime leaves the
    // 20th's -1. No message appears, and each of the three drops notifies.
    DropAnswering(Entry(0), 13, QStringLiteral("flu"));
    DropAnswering(ShiftHour(), 14, QStringLiteral("S2"));
    form->DropOnDay(EraseOverTime(), 20 - 1);

    const PersonalDay saturday = Personal(QStringLiteral("E1"), Iso(13));
    EXPECT_EQ(saturday.status, sick) << "a status on a Saturday the company calendar lacks";
    EXPECT_EQ(saturday.reason, QStringLiteral("flu"));
    EXPECT_EQ(Cell(13)->text(), QString());
    EXPECT_EQ(Cell(13)->Picture().toImage(), form->PaletteEntry(0)->Picture().toImage());
    const PersonalDay sunday = Personal(QStringLiteral("E1"), Iso(14));
    EXPECT_EQ(sunday.status, 0) << "no overtime without a company day";
    EXPECT_EQ(sunday.shift, QStringLiteral("S2"));
    EXPECT_EQ(Cell(14)->text(), QStringLiteral("14"));
    EXPECT_NE(Cell(14)->CaptionColor(), WindowsColor(255));
    EXPECT_EQ(Personal(QStringLiteral("E1"), Iso(20)).status, -1) << "the overtime mark stays";
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(notes.size(), 3u);
}

// A status dropped on the holiday (3rd) or the Saturday (6th) is refused with StatusOnHoliday
// before any editor opens. The status stays 0 and nothing is notified. The Erase OverTime drop on
// 2 March, which has no overtime, is index 1 and still sends one notification.
TEST_F(PersonalWindow, AStatusOnAHolidayOrNonWorkingDayIsRefused) {
    SetHolidayName(QStringLiteral("2004-03-03"), QStringLiteral("Feast"));
    admin().LoadCalendarHoliday();
    form->DrawMonth();
    for (int day : {3, 6}) {
        form->DropOnDay(Entry(0), day - 1);
        EXPECT_EQ(prompt.Last().text, DayDrop::StatusOnHoliday);
        EXPECT_EQ(Personal(QStringLiteral("E1"), Iso(day)).status, 0);
    }
    EXPECT_TRUE(notes.empty());
    // Erasing overtime on a day without overtime writes nothing but still tells.
    form->DropOnDay(EraseOverTime(), 1);
    EXPECT_EQ(notes.size(), 1u);
}

// The editor is driven directly and hands its result to the window through ResultWindow. In reason
// mode the shift picture is hidden. A space-only reason and a reason with double quotes are each
// refused with its own message, in that order, and leave the result empty. In shift mode, choosing
// Night fills its name and hours, and OK returns its code. With no shifts, OK returns nothing.
TEST_F(PersonalWindow, TheDayEditorRefusesEmptyAndQuotedReasons) {
    FormEditPersonal editor;
    editor.TempForm = form.get();
    editor.ArrangePosition(0);
    EXPECT_FALSE(editor.PictureShift()->isVisibleTo(&editor));
    for (const char* reason : {"   ", "say \"no\""}) {
        editor.TxtReason()->setPlainText(QString::fromLatin1(reason));
        editor.OK();
        EXPECT_TRUE(form->ResultWindow.isEmpty());
    }
    EXPECT_EQ(prompt.Texts(),
              (QStringList{FormEditPersonal::ReasonEmpty,
                           QStringLiteral("The Apostrophe ('), Quote ('') can not be used")}));
    editor.ArrangePosition(1);
    EXPECT_EQ(editor.ComboShift()->count(), 2);
    editor.ComboShift()->setCurrentIndex(1);
    EXPECT_EQ(editor.TxtShiftName()->text(), QStringLiteral("Night"));
    EXPECT_EQ(editor.TxtShiftBegin()->text(), QStringLiteral("22:00"));
    EXPECT_EQ(editor.TxtShiftEnd()->text(), QStringLiteral("06:30"));
    editor.OK();
    EXPECT_EQ(form->ResultWindow, QStringLiteral("S2"));

    admin().DeleteShift(QStringLiteral("S1"));
    admin().DeleteShift(QStringLiteral("S2"));
    FormEditPersonal empty;
    empty.TempForm = form.get();
    form->ResultWindow.clear();
    empty.ArrangePosition(1);
    empty.OK();
    EXPECT_TRUE(form->ResultWindow.isEmpty());
}

// E2 is shown from list row 1. Idling E1 and notifying moves E2 to row 0 but keeps it current,
// while E3 moves to row 1. The Saturday drop must then write overtime to E2, not to E3. When E2 is
// deleted, the window shows E3, the employee now selected.
TEST_F(PersonalWindow, AfterARefillTheDropWritesToTheEmployeeShown) {
    form->ListEmployee()->setCurrentRow(1);
    ASSERT_EQ(form->ShownEmployeeCode(), QStringLiteral("E2"));
    // E1 leaves the list: the list positions move, the shown employee stays E2.
    admin().Employees().Item(QStringLiteral("E1"))->IdleEmployee(1);
    LinkObject().DoNotify(NotifyEmployeeEdited, QStringLiteral("E1"));
    EXPECT_EQ(form->ListEmployee()->count(), 2);
    EXPECT_EQ(form->ListEmployee()->currentItem()->text(), QStringLiteral("E2-Last, First"));
    DropAnswering(ShiftHour(), 6, QStringLiteral("S2"));
    EXPECT_EQ(Personal(QStringLiteral("E2"), Iso(6)).status, -1);
    EXPECT_EQ(Personal(QStringLiteral("E3"), Iso(6)).status, 0);

    // The shown employee deleted: the window shows the one now selected.
    admin().DeleteEmployee(QStringLiteral("E2"));
    LinkObject().DoNotify(NotifyEmployeeDeleted, QStringLiteral("E2"));
    EXPECT_EQ(form->ShownEmployeeCode(), QStringLiteral("E3"));
    EXPECT_EQ(form->ListEmployee()->currentItem()->text(), QStringLiteral("E3-Last, First"));
}

// Each notification updates only its own part of the window. A new status adds one palette entry.
// A new year adds 2005 to the combo but keeps 2004 shown. Edited holidays redraw the month, so
// E1's punches on 2 March show as overtime. An edited department renames its combo item in place
// and keeps E1 shown.
TEST_F(PersonalWindow, NotificationsFollowTheOtherWindows) {
    const int palette = form->PaletteCount();
    AddStatus(QStringLiteral("Leave"));
    LinkObject().DoNotify(NotifyStatusChanged, QStringLiteral("Tambah"));
    EXPECT_EQ(form->PaletteCount(), palette + 1);

    admin().AddYearHoliday(2005);
    LinkObject().DoNotify(NotifyYearAdded, QStringLiteral("2005"));
    EXPECT_EQ(form->ComboYear()->count(), 2);
    EXPECT_EQ(form->ComboYear()->currentText(), QStringLiteral("2004"));

    // Punches recorded meanwhile show at the next drawing.
    SetPersonal(QStringLiteral("E1"), Iso(2), -1, QString(), QStringLiteral("08:00"),
                QStringLiteral("17:00"));
    LinkObject().DoNotify(NotifyHolidaysEdited, QStringLiteral("2004"));
    EXPECT_EQ(form->Grid()->Text(form->FindDayRow(QStringLiteral("02-03-2004")), 1),
              QStringLiteral("Working Day (Over Time)"));

    form->ComboDepartment()->setCurrentIndex(1);
    admin()
        .Departments()
        .Item(QStringLiteral("D1"))
        ->EditDepartment(QStringLiteral("S1"), QStringLiteral("Front"), QString());
    LinkObject().DoNotify(NotifyDepartmentEdited, QStringLiteral("1"));
    EXPECT_EQ(form->ComboDepartment()->currentIndex(), 1);
    EXPECT_EQ(form->ComboDepartment()->currentText(), QStringLiteral("Front"));
    EXPECT_EQ(form->ShownEmployeeCode(), QStringLiteral("E1"));
}

// The day rows follow the header, so clicking day 5 makes grid row 5 current. The cell's value
// stays 0, so no mark is left.
TEST_F(PersonalWindow, ClickingADayMakesItsRowCurrentAndLeavesNoMark) {
    Cell(5)->click();
    EXPECT_EQ(form->Grid()->Row(), 5);
    EXPECT_EQ(Cell(5)->Value(), 0);
}

} // namespace
} // namespace brevola::test
