// The holiday calendar window: its modes and sizes, the grid and the month view, the drop rules,
// renaming, the save, and the year operations with their messages.
#include "CalendarFixture.h"
#include "FormHoliday.h"
#include "FormListHoliday.h"
#include "Helpers.h"
#include "HolidayYear.h"
#include "LinkClass.h"
#include "ListGrid.h"
#include "ModalWatchdog.h"
#include "ShownPointer.h"
#include "WindowHelpers.h"
#include "ZelkoMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

namespace brevola::test {
namespace {

// Opens the holiday window over a main window with 2003 and 2004 created, weekdays 1 and 7
// non-working, and notifications recorded. TearDown destroys the form before the main window, the
// reverse of creation.
class HolidayWindow : public CalendarTest {
protected:
    void SetUp() override {
        CalendarTest::SetUp();
        SetNonWorkingDayList(QStringLiteral(",1,7,"));
        admin().AddYearHoliday(2003);
        admin().AddYearHoliday(2004);
        RecordNotifications();
        main = std::make_unique<ZelkoMain>();
        form = std::make_unique<FormHoliday>();
        form->show();
    }
    void TearDown() override {
        form.reset();
        main.reset();
        SetNonWorkingDayList(QString());
        CalendarTest::TearDown();
    }
    // Loads a year in edit mode, as the pick-list does.
    void LoadYear(int year) {
        // The index is the year's position in the year collection. After SetMode(0) the edit-mode
        // checks below expect SaveType 1 and the year's text.
        form->IndexYearHoliday = admin().YearHolidays().PositionOf(QString::number(year));
        form->SetMode(0);
    }
    void ShowMonth(int month) { form->ComboMonth()->setCurrentIndex(month - 1); }
    // Cells are numbered from 0, so day 1 is element 0. Element can return null, which the month
    // test allows for.
    PictureButton* Cell(int day) const { return form->CheckCalendar().Element(day - 1); }
    void Drop(QWidget* picture, int day) { form->DropOnDay(picture, day - 1); }
    // The answer is queued before the drop because the drop asks for the name while it runs.
    void AddByDrop(int day, const QString& name) {
        prompt.AnswerInput(name);
        Drop(form->ImageAdd(), day);
    }
    // Rows 0 and 1 are the header and the empty row, so holiday dates start at row 2.
    QStringList GridDates() const {
        QStringList dates;
        for (int row = 2; row < form->GridHoliday()->Rows(); ++row) {
            dates << form->GridHoliday()->Text(row, 0);
        }
        return dates;
    }

    std::unique_ptr<ZelkoMain> main;
    std::unique_ptr<FormHoliday> form;
};

// A fresh window is in add mode with an empty, enabled year box and month index 2. Its open flag
// is 1 while it lives and returns to 0 once it is destroyed.
TEST_F(HolidayWindow, LoadsCompactInAddModeOnTodaysMonth) {
    EXPECT_EQ(QSize(DesignedWidth(form.get()), FormHeight(form.get())), QSize(7065, 2550));
    EXPECT_EQ(form->SaveType(), 0);
    EXPECT_TRUE(form->TxtYear()->isEnabled());
    EXPECT_TRUE(form->TxtYear()->text().isEmpty());
    for (QPushButton* hidden : {form->CmdDelete(), form->CmdBackUp(), form->CmdView()}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    }
    EXPECT_EQ(form->ComboMonth()->currentIndex(), 2);
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormHoliday], 1);
    EXPECT_EQ(form->GridHoliday()->Rows(), 2);
    form.reset();
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormHoliday], 0);
}

TEST_F(HolidayWindow, EditModeShowsTheYearAndItsButtons) {
    LoadYear(2004);
    EXPECT_EQ(form->TxtYear()->text(), QStringLiteral("2004"));
    EXPECT_FALSE(form->TxtYear()->isEnabled());
    EXPECT_EQ(form->SaveType(), 1);
    EXPECT_TRUE(form->CmdDelete()->isVisible());
    EXPECT_TRUE(form->CmdBackUp()->isVisible());
    EXPECT_TRUE(form->CmdView()->isVisible());
    // A year without holidays: the header and one empty row, shown, with the grid drawing again.
    EXPECT_TRUE(form->GridHoliday()->Redraw());
    EXPECT_EQ(form->GridHoliday()->Rows(), 2);
    EXPECT_TRUE(form->GridHoliday()->RowShown(1));
}

// The dates are seeded out of order and across two years. Only 2004 is listed, in date order:
// 31-01 comes before 01-02 although the text "01-02" would sort first.
TEST_F(HolidayWindow, TheGridListsTheYearsHolidaysInDateOrder) {
    for (const char* iso : {"2004-12-25", "2004-02-01", "2004-01-31", "2003-01-01"}) {
        SetHolidayName(QString::fromLatin1(iso), QStringLiteral("Day"));
    }
    admin().LoadCalendarHoliday();
    LoadYear(2004);
    EXPECT_EQ(GridDates(), (QStringList{QStringLiteral("31-01-2004"), QStringLiteral("01-02-2004"),
                                        QStringLiteral("25-12-2004")}));
    EXPECT_FALSE(form->GridHoliday()->RowShown(1));
    EXPECT_EQ(form->GridHoliday()->Row(), 2);
    EXPECT_TRUE(form->GridHoliday()->Redraw());
    EXPECT_TRUE(form->GridHoliday()->CellBold(2, 0));
    // The highlight alone does not move the month view.
    EXPECT_EQ(form->ComboMonth()->currentIndex(), 2);
    // Choosing a row of another month moves it.
    form->GridHoliday()->SetCurrent(4, 0);
    EXPECT_EQ(form->ComboMonth()->currentIndex(), 11);
}

// Each case gives the month, its day count and the week row of its last day. February is shown
// again after April to check that cells left over from longer months are hidden again.
TEST_F(HolidayWindow, MonthViewsPlaceEveryDayInItsWeekdayAndWeek) {
    LoadYear(2004);
    struct Case {
        int month;
        int days;
        int lastWeekRow;
    } cases[] = {{2, 29, 4}, {5, 31, 5}, {4, 30, 4}, {2, 29, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        ShowMonth(c.month);
        for (int day = 1; day <= 31; ++day) {
            PictureButton* cell = Cell(day);
            const bool shown = cell && cell->isVisible();
            EXPECT_EQ(shown, day <= c.days) << day;
        }
        const QDate last(2004, c.month, c.days);
        // The expected place is computed from the given grid origin and cell size, then converted
        // by Twips to compare with the cell's widget position.
        const QPoint place =
            DayCellPlace(WeekdayNumber(last), c.lastWeekRow, QPoint(7080, 3000), QSize(615, 495));
        EXPECT_EQ(Cell(c.days)->pos(), QPoint(Twips(place.x()), Twips(place.y())));
    }
    // May 2004 begins on a Saturday: the first cell stands in the last column of the first row.
    ShowMonth(5);
    // The first cell is in column 6 of row 0, and a non-working Saturday's caption colour differs
    // from Monday the 3rd's.
    EXPECT_EQ(Cell(1)->pos(), QPoint(Twips(7080 + 6 * 600), Twips(3000)));
    EXPECT_EQ(Cell(1)->CaptionColor(), WindowsColor(255));
    EXPECT_NE(Cell(3)->CaptionColor(), WindowsColor(255));
}

TEST_F(HolidayWindow, DropRules) {
    LoadYear(2004);
    ShowMonth(3);
    // Day 2 is made a holiday first, so the later cases have a holiday to refuse an add on and to
    // erase.
    AddByDrop(2, QStringLiteral("Existing")); // Tuesday 2 March
    ASSERT_EQ(GridDates(), QStringList{QStringLiteral("02-03-2004")});
    prompt.Clear();

    struct Case {
        const char* what;
        bool erase;
        int day;
        std::optional<QString> answer; // nullopt: no input box expected
        bool cancel;
        bool holidayAfter;
    } cases[] = {
        {"add on a Sunday", false, 7, std::nullopt, false, false},
        {"erase on a Saturday", true, 6, std::nullopt, false, false},
        {"add on a holiday", false, 2, std::nullopt, false, true},
        {"erase a day that is no holiday", true, 3, std::nullopt, false, false},
        {"add with an empty name", false, 3, QStringLiteral("   "), false, false},
        {"add cancelled", false, 3, QString(), true, false},
        {"add with an apostrophe", false, 3, QStringLiteral("Bad'Day"), false, false},
        {"add", false, 4, QStringLiteral("Good Day"), false, true},
        {"erase", true, 2, std::nullopt, false, false},
    };
    // The cases share one window and run in order: "add on a holiday" relies on day 2 from above,
    // and the final "erase" removes it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto asked = prompt.inputPrompts.size();
        if (c.answer) {
            // For the cancel case a nullopt is queued, which the prompt returns as a cancelled
            // input.
            prompt.AnswerInput(c.cancel ? std::nullopt : c.answer);
        }
        Drop(c.erase ? static_cast<QWidget*>(form->ImageErase()) : form->ImageAdd(), c.day);
        // Only the cases with a queued answer may open an input box; every other drop is decided
        // without asking.
        EXPECT_EQ(prompt.inputPrompts.size(), asked + (c.answer ? 1 : 0));
        const QString date = QStringLiteral("%1-03-2004").arg(c.day, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(form->FindHolidayRow(date) > 0, c.holidayAfter);
        // A holiday cell shows a picture and no text, so empty text marks a holiday.
        EXPECT_EQ(Cell(c.day)->text().isEmpty(), c.holidayAfter);
    }
    // Of all the refusals only the apostrophe one shows a message; the blank name and the cancel
    // pass silently.
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("The Apostrophe ('), Quote ('') can not be used")});
    EXPECT_EQ(GridDates(), QStringList{QStringLiteral("04-03-2004")});
    EXPECT_EQ(form->GridHoliday()->Text(2, 1), QStringLiteral("Good Day"));
    // After an erasure the empty row is current.
    EXPECT_EQ(form->GridHoliday()->Row(), 1);
}

// A holiday seeded on Friday 5 March stays one after Friday is made non-working: its cell still
// draws the picture, and an erase drop leaves it in the grid.
TEST_F(HolidayWindow, AHolidayOnAWeekdayMadeNonWorkingLaterCannotBeErased) {
    SetHolidayName(QStringLiteral("2004-03-05"), QStringLiteral("Friday Off"));
    admin().LoadCalendarHoliday();
    // Weekday 6, Friday, is added to the non-working list only after the holiday has been loaded.
    SetNonWorkingDayList(QStringLiteral(",1,6,7,"));
    LoadYear(2004);
    EXPECT_TRUE(Cell(5)->text().isEmpty());
    EXPECT_FALSE(Cell(5)->Picture().isNull());
    EXPECT_EQ(Cell(5)->CaptionColor(), WindowsColor(255));
    Drop(form->ImageErase(), 5);
    EXPECT_EQ(GridDates(), QStringList{QStringLiteral("05-03-2004")});
}

// E1's overtime on 4 March is stored first; once the 4th becomes a holiday, the save stores status
// 0 and empty times for that day. The save also sends one notification with the year.
TEST_F(HolidayWindow, SaveWritesTheDropsAndTellsTheOtherWindows) {
    AddEmployee(QStringLiteral("E1"));
    SetHolidayName(QStringLiteral("2004-03-02"), QStringLiteral("Old"));
    admin().LoadCalendarHoliday();
    SetPersonal(QStringLiteral("E1"), QStringLiteral("2004-03-04"), -1, QStringLiteral("x"),
                QStringLiteral("08:00"), QStringLiteral("17:00"));
    LoadYear(2004);
    ShowMonth(3);
    Drop(form->ImageErase(), 2);
    AddByDrop(4, QStringLiteral("New"));
    form->CmdSave()->click();
    EXPECT_EQ(HolidayName(QStringLiteral("2004-03-02")), QString());
    EXPECT_EQ(HolidayName(QStringLiteral("2004-03-04")), QStringLiteral("New"));
    const PersonalDay day = Personal(QStringLiteral("E1"), QStringLiteral("2004-03-04"));
    EXPECT_EQ(day.status, 0);
    EXPECT_EQ(day.timeCome, QString());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(int(NotifyHolidaysEdited), QStringLiteral("2004")));

    // A save without changes still tells.
    form->CmdSave()->click();
    EXPECT_EQ(notes.size(), 2u);
}

TEST_F(HolidayWindow, AFailedSaveSaysSoAndSendsNothing) {
    LoadYear(2004);
    ShowMonth(3);
    AddByDrop(4, QStringLiteral("New"));
    // A temporary trigger aborts any update of CalendarHoliday with the text "disk full", so the
    // save fails when it writes the new name.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER FailNames BEFORE UPDATE ON CalendarHoliday "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    form->CmdSave()->click();
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_TRUE(prompt.Last().text.contains(QStringLiteral("disk full")));
    EXPECT_EQ(HolidayName(QStringLiteral("2004-03-04")), QString());
    EXPECT_TRUE(notes.empty());
}

TEST_F(HolidayWindow, RenameByDoubleClickOnTheDateColumn) {
    SetHolidayName(QStringLiteral("2004-03-02"), QStringLiteral("Old"));
    admin().LoadCalendarHoliday();
    LoadYear(2004);
    // The tooltip and the rename belong only to column 0; column 1 shows no tooltip, and a double
    // click there asks nothing.
    form->UpdateGridToolTip(1);
    EXPECT_EQ(form->GridHoliday()->toolTip(), QString());
    form->GridDoubleClicked();
    EXPECT_TRUE(prompt.inputPrompts.empty());

    form->UpdateGridToolTip(0);
    EXPECT_EQ(form->GridHoliday()->toolTip(), FormHoliday::RenameToolTip);
    prompt.AnswerInput(QStringLiteral("Renamed"));
    form->GridDoubleClicked();
    ASSERT_EQ(prompt.inputPrompts.size(), 1u);
    EXPECT_EQ(prompt.inputPrompts[0], QStringLiteral("Change Holiday Name From Old to : "));
    EXPECT_EQ(form->GridHoliday()->Text(2, 1), QStringLiteral("Renamed"));

    // Both a cancel and a blank answer leave the name as it was.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral(" "))}) {
        prompt.AnswerInput(answer);
        form->GridDoubleClicked();
        EXPECT_EQ(form->GridHoliday()->Text(2, 1), QStringLiteral("Renamed"));
    }
}

// The view button switches between the compact and the expanded size, swapping its caption and
// hiding Add while expanded.
TEST_F(HolidayWindow, SizeSwitch) {
    LoadYear(2004);
    form->CmdView()->click();
    EXPECT_EQ(QSize(DesignedWidth(form.get()), FormHeight(form.get())), QSize(11625, 7830));
    EXPECT_EQ(form->CmdView()->text(), QStringLiteral("Close View Holiday"));
    EXPECT_FALSE(form->CmdAdd()->isVisible());
    form->CmdView()->click();
    EXPECT_EQ(QSize(DesignedWidth(form.get()), FormHeight(form.get())), QSize(7065, 2550));
    EXPECT_EQ(form->CmdView()->text(), QStringLiteral("View Holiday"));
    EXPECT_TRUE(form->CmdAdd()->isVisible());
    // Add mode keeps the width of an expanded window.
    form->CmdView()->click();
    form->CmdAdd()->click();
    EXPECT_EQ(QSize(DesignedWidth(form.get()), FormHeight(form.get())), QSize(11625, 2550));
}

TEST_F(HolidayWindow, TheExpandedWindowStaysOnTheScreen) {
    LoadYear(2004);
    const QRect area = form->screen()->availableGeometry();
    // The window is placed so that half of its compact size hangs past the bottom right of the
    // available area; expanding must pull the frame back inside.
    form->move(area.right() - Twips(7065) / 2, area.bottom() - Twips(2550) / 2);
    form->CmdView()->click();
    EXPECT_TRUE(area.contains(form->frameGeometry()))
        << "window at " << form->frameGeometry().x() << "," << form->frameGeometry().y() << " on a screen of "
        << area.width() << "x" << area.height();
}

TEST_F(HolidayWindow, YearBoxTypingRule) {
    // Text longer than four digits is cut to four without a message, while a non-digit clears the
    // box and shows the digits-only message.
    form->TxtYear()->setText(QStringLiteral("20051"));
    EXPECT_EQ(form->TxtYear()->text(), QStringLiteral("2005"));
    EXPECT_TRUE(prompt.messages.empty());
    form->TxtYear()->setText(QStringLiteral("20x5"));
    EXPECT_EQ(form->TxtYear()->text(), QString());
    EXPECT_EQ(prompt.Texts(), QStringList{HolidayText::YearDigitsOnly});
}

// Each refusal keeps add mode. Afterwards only the two years from SetUp exist.
TEST_F(HolidayWindow, CreatingAYear) {
    struct Case {
        const char* typed;
        QString message;
    } refused[] = {
        {"", HolidayText::YearEmpty}, {"0", HolidayText::YearTooEarly}, {"2004", HolidayText::YearNotUnique}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        prompt.Clear();
        form->TxtYear()->setText(QString::fromLatin1(c.typed));
        form->CmdSave()->click();
        EXPECT_EQ(prompt.Texts(), QStringList{c.message});
        EXPECT_EQ(form->SaveType(), 0);
    }
    EXPECT_EQ(admin().YearHolidays().Count(), 2);

    AddEmployee(QStringLiteral("E1"));
    form->TxtYear()->setText(QStringLiteral("1999"));
    // Creating 1999 switches to edit mode with position 3, since the year is appended after 2003
    // and 2004. It writes 365 PersonalCalendar rows for E1, one per day of the non-leap year, and
    // sends one notification.
    form->CmdSave()->click();
    EXPECT_EQ(form->SaveType(), 1);
    EXPECT_EQ(form->TxtYear()->text(), QStringLiteral("1999"));
    EXPECT_EQ(form->IndexYearHoliday, 3);
    EXPECT_EQ(admin().YearHolidays().Item(3)->Year(), 1999);
    EXPECT_EQ(Count(QStringLiteral("PersonalCalendar WHERE PersonalCalendarDate LIKE '1999%'")), 365);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(int(NotifyYearAdded), QStringLiteral("1999")));
}

TEST_F(HolidayWindow, CreatingAndSavingShowTheArrowWithHourglassToTheirEnd) {
    // The pointer is looked at while a message is open and while the other windows are told.
    std::vector<std::optional<Qt::CursorShape>> seen;
    // The pointer is sampled when a message opens and when a notification is sent, so each path
    // below is seen exactly once: the refusal by its message, the creation and the save by their
    // notification.
    prompt.onMessage = [&](const ShownMessage&) { seen.push_back(ShownPointer()); };
    QObject::connect(&LinkObject(), &LinkClass::Notify, form.get(), [&] { seen.push_back(ShownPointer()); });
    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"refused creation", [&] { form->TxtYear()->setText(QStringLiteral("2004")); }},
        {"creation", [&] { form->TxtYear()->setText(QStringLiteral("1999")); }},
        {"save of the year's holidays", [&] { LoadYear(2004); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        seen.clear();
        form->CmdSave()->click();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], Qt::BusyCursor);
        // No override cursor is left after the click.
        EXPECT_EQ(ShownPointer(), std::nullopt) << "back to the default at the end";
    }
}

TEST_F(HolidayWindow, DeletingAYear) {
    // An employee added with status 1 blocks deleting 2003. Once that employee is deleted, the
    // delete goes through silently, the form returns to add mode with index 0, and nothing is
    // sent.
    AddEmployee(QStringLiteral("E1"), QStringLiteral("S1"), 1);
    LoadYear(2003);
    form->CmdDelete()->click();
    EXPECT_EQ(prompt.Texts(), QStringList{HolidayText::YearInUse});
    EXPECT_EQ(admin().YearHolidays().Count(), 2);

    admin().DeleteEmployee(QStringLiteral("E1"));
    prompt.Clear();
    form->CmdDelete()->click();
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(admin().YearHolidays().Item(QStringLiteral("2003")));
    EXPECT_EQ(form->SaveType(), 0);
    EXPECT_EQ(form->IndexYearHoliday, 0);
    EXPECT_TRUE(notes.empty());
}

TEST_F(HolidayWindow, MovingAYearToHistory) {
    LoadYear(2004);
    // The current year 2004 is refused; moving 2003 removes it, clears the form and sends one
    // notification.
    form->CmdBackUp()->click();
    EXPECT_EQ(prompt.Texts(), QStringList{HolidayText::YearCurrent});

    prompt.Clear();
    LoadYear(2003);
    form->CmdBackUp()->click();
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(admin().YearHolidays().Item(QStringLiteral("2003")));
    EXPECT_EQ(form->SaveType(), 0);
    EXPECT_TRUE(form->TxtYear()->text().isEmpty());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(int(NotifyYearArchived), QStringLiteral("2003")));

    // Only one year left: the button is hidden.
    LoadYear(2004);
    EXPECT_FALSE(form->CmdBackUp()->isVisible());
}

TEST_F(HolidayWindow, AFailedMoveSaysSoAndKeepsTheYear) {
    // The history file is removed so that the move fails: 2003 keeps its 365 company days, the
    // form stays in edit mode, and nothing is sent.
    ASSERT_TRUE(QFile::remove(FolderFile(QStringLiteral("ZelkoTAHistory.mdb"))));
    LoadYear(2003);
    form->CmdBackUp()->click();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(admin().YearHolidays().Item(QStringLiteral("2003")));
    EXPECT_EQ(CompanyDays(2003), 365);
    EXPECT_EQ(form->SaveType(), 1);
    EXPECT_TRUE(notes.empty());
}

TEST_F(HolidayWindow, TheYearListShowsTheYearsInOrderAndChoosesOnlyAYear) {
    admin().AddYearHoliday(1999);
    FormListHoliday list(form.get());
    list.SetCaller(form.get());
    ListGrid* grid = list.GridYear();
    // Five rows: the header, the hidden empty row and the three years, listed in year order.
    ASSERT_EQ(grid->Rows(), 5);
    EXPECT_FALSE(grid->RowShown(1));
    EXPECT_EQ(grid->Text(2, 0), QStringLiteral("1999"));
    EXPECT_EQ(grid->Text(4, 0), QStringLiteral("2004"));

    form->IndexYearHoliday = 0;
    // Choosing while the hidden empty row is current leaves the index unchanged.
    list.CmdPilih(); // the hidden empty row is current
    EXPECT_EQ(form->IndexYearHoliday, 0);
    grid->SetCurrent(2, 0);
    list.CmdPilih();
    // Choosing 1999, the first year in the list, gives position 3 because positions follow
    // creation order, not list order.
    EXPECT_EQ(form->IndexYearHoliday, 3); // 1999 was created last
}

// The year list opens with the first year it shows under the keys: Return chooses it, and the arrows
// walk on from it.
TEST_F(HolidayWindow, ReturnInTheYearListChoosesTheYearShown) {
    struct Case {
        QList<Qt::Key> keys;
        const char* year;
    };
    const Case cases[] = {{{Qt::Key_Return}, "2003"}, {{Qt::Key_Down, Qt::Key_Return}, "2004"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        form->SetMode(1);
        // OnModal runs once the list is shown modally: the list is made active, the keys go to the
        // focused widget, and a list still open is rejected so that the click below returns.
        OnModal<FormListHoliday>([&](FormListHoliday* list) {
            QApplication::setActiveWindow(list);
            for (const Qt::Key key : c.keys) {
                QTest::keyClick(QApplication::focusWidget(), key);
            }
            if (list->isVisible()) {
                list->reject();
            }
        });
        // Clicking the year button opens the list; the year it chose ends up in the year box.
        form->CmdYear()->click();
        EXPECT_EQ(form->TxtYear()->text(), QString::fromLatin1(c.year));
    }
}

} // namespace
} // namespace brevola::test
