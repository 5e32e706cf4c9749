// The year at a glance: day colours, the counts of a year with its periods, the legend, the
// window's sizes and its following of the other windows.
#include "CalendarFixture.h"
#include "FormYearAtGlance.h"
#include "FormYearAtGlanceDay.h"
#include "Helpers.h"
#include "LinkClass.h"
#include "ListGrid.h"
#include "WindowHelpers.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

namespace brevola::test {
namespace {

TEST(GlanceDayPaint, ColourAndNumberOfEachKindOfDay) {
    const QColor grey(0xC0, 0xC0, 0xC0);
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor yellow(0xFF, 0xFF, 0x00);
    struct Case {
        const char* what;
        const char* holiday;
        int status;
        int position;
        bool nonWorking;
        const char* come;
        GlanceDayPaint paint;
    } cases[] = {
        {"working day", "", 0, 0, false, "", {grey, false}},
        {"non-working weekday", "", 0, 0, true, "", {grey, true}},
        {"holiday", "Feast", 0, 0, false, "", {white, false}},
        {"holiday on a non-working weekday", "Feast", 0, 0, true, "", {white, true}},
        {"work on a non-working day", "Feast", -1, 0, true, "", {grey, false}},
        {"first status", "", 5, 1, false, "", {GlanceStatusColor(1), false}},
        {"unknown status", "", 99, 0, false, "", {grey, false}},
        {"arrival recorded", "", 0, 0, false, "08:00", {yellow, false}},
        {"arrival on a status day", "", 5, 1, true, "07:00", {yellow, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PaintGlanceDay(
                      CompanyDay{2, QString::fromLatin1(c.holiday)},
                      PersonalDay{c.status, QStringLiteral("S1"), QString::fromLatin1(c.come), QString()},
                      c.position, c.nonWorking),
                  c.paint);
    }
    EXPECT_EQ(GlanceStatusColor(1), QColor(0xFF, 0xFF, 0xC0)); // 0xC0FFFF written blue-green-red
}

class YearWindow : public CalendarTest {
protected:
    void SetUp() override {
        CalendarTest::SetUp();
        SetNonWorkingDayList(QStringLiteral(",1,7,"));
        admin().AddShift(QStringLiteral("S1"), QStringLiteral("Day"), 8, 0, 17, 0);
        admin().AddDepartment(QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("Office"),
                              QString());
        admin().AddDepartment(QStringLiteral("D2"), QStringLiteral("S1"), QStringLiteral("Empty"), QString());
        admin().AddYearHoliday(2003);
        admin().AddYearHoliday(2004);
        AddEmployee(QStringLiteral("E1"));
        AddEmployee(QStringLiteral("E2"));
        main = std::make_unique<ZelkoMain>();
    }
    void TearDown() override {
        form.reset();
        main.reset();
        SetNonWorkingDayList(QString());
        CalendarTest::TearDown();
    }
    void Open() {
        form = std::make_unique<FormYearAtGlance>();
        form->show();
    }
    QString Value(const QString& caption) const {
        for (int row = 0; row < form->SummaryRows(); ++row) {
            if (form->SummaryText(row, 0) == caption) {
                return form->SummaryText(row, 1);
            }
        }
        return QStringLiteral("missing");
    }
    void Day(const char* iso, int status, const char* come, const char* home) {
        SetPersonal(QStringLiteral("E1"), QString::fromLatin1(iso), status, QString(),
                    QString::fromLatin1(come), QString::fromLatin1(home));
    }
    std::unique_ptr<ZelkoMain> main;
    std::unique_ptr<FormYearAtGlance> form;
};

TEST_F(YearWindow, CountsTheYearOfTheEmployeeShown) {
    // Today is Monday 15 March 2004; E1 was hired on 1 February 2000.
    Day("2004-03-15", 0, "08:00", "17:00");  // today: worked, on time
    Day("2004-03-12", 0, "08:01", "17:01");  // late, over time
    Day("2004-03-11", 0, "", "16:00");       // no arrival, early departure
    Day("2004-03-10", 0, "07:50", "");       // no departure
    Day("2004-03-09", 0, "07:50", "08:00");  // departure at the begin: neither
    Day("2004-03-13", -1, "09:00", "12:00"); // a Saturday worked, early
    Day("2004-03-20", -1, "", "");           // a future Saturday worked: outstanding
    Day("2004-03-16", 99, "", "");           // a status that does not exist: outstanding
    SetHolidayName(QStringLiteral("2004-03-17"), QStringLiteral("Feast"));
    admin().LoadCalendarHoliday();
    Open();
    ASSERT_EQ(form->ShownEmployeeCode(), QStringLiteral("E1"));
    // 53 weekdays of 2004 up to 15 March and the Saturday worked; after today 209 weekdays less
    // the holiday, and the future Saturday worked (the unknown status is one of them).
    EXPECT_EQ(Value(QStringLiteral("Total Working Days")), QStringLiteral("54"));
    EXPECT_EQ(Value(QStringLiteral("Total Working Days at Holiday")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Outstanding Working Day")), QStringLiteral("209"));
    EXPECT_EQ(Value(QStringLiteral("Outstanding Working Day at Holiday ")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Late In")), QStringLiteral("2"));
    EXPECT_EQ(Value(QStringLiteral("Over Time")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Early Departure")), QStringLiteral("2"));
    EXPECT_EQ(Value(QStringLiteral("Fail Departure Absence")), QStringLiteral("49"));
    EXPECT_EQ(Value(QStringLiteral("Holiday")), QStringLiteral("1"));
    EXPECT_EQ(form->SummaryText(0, 0), QStringLiteral("Hire Date"));
    EXPECT_EQ(form->SummaryText(1, 1), QStringLiteral("15-03-2004"));
    EXPECT_EQ(form->GridHead()->Rows(), 3);
    // The cells: today yellow, the holiday white, a Sunday grey with a red number.
    const DayCells& march = form->MonthCells(3);
    EXPECT_EQ(march.Element(14)->BackColor(), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(march.Element(16)->BackColor(), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(march.Element(13)->CaptionColor(), WindowsColor(255));
    // A year wholly in the past has no outstanding days.
    form->ComboYear()->setCurrentIndex(form->ComboYear()->findText(QStringLiteral("2003")));
    EXPECT_EQ(Value(QStringLiteral("Outstanding Working Day")), QStringLiteral("0"));
    EXPECT_FALSE(form->MonthCells(2).Element(28) && form->MonthCells(2).Element(28)->isVisible());
}

// The value column has the general alignment: the dates and "Recorded" stand at the left, the
// counts at the right.
TEST_F(YearWindow, SummaryValuesAreAlignedAsTextOrNumber) {
    Open();
    ASSERT_EQ(form->ShownEmployeeCode(), QStringLiteral("E1"));
    const auto alignment = [&](int row) {
        const ListGrid* grid = row < 3 ? form->GridHead() : form->Grid();
        return grid->CellAlignment(row < 3 ? row : row - 3, 1) & Qt::AlignHorizontal_Mask;
    };
    struct Case {
        int row;
        Qt::Alignment expected;
    };
    const int last = form->SummaryRows() - 1;
    for (const Case& c : {Case{0, Qt::AlignLeft}, Case{1, Qt::AlignLeft}, Case{2, Qt::AlignLeft},
                          Case{3, Qt::AlignRight}, Case{last, Qt::AlignRight}}) {
        SCOPED_TRACE(form->SummaryText(c.row, 0).toStdString() + ": " +
                     form->SummaryText(c.row, 1).toStdString());
        EXPECT_EQ(alignment(c.row), c.expected);
    }
}

TEST_F(YearWindow, LegendForTheNumberOfStatuses) {
    QPixmap picture(8, 8);
    picture.fill(Qt::green);
    picture.save(FolderFile(QStringLiteral("i.png")), "PNG");
    Open();
    ASSERT_EQ(form->LegendCount(), 2);
    EXPECT_EQ(form->LegendLabel(0)->text(), QStringLiteral("Working"));
    EXPECT_EQ(form->LegendSquare(0)->pos(), QPoint(Twips(3840), Twips(1200)));
    EXPECT_EQ(form->LegendSquare(1)->y(), Twips(1200) + Twips(255) + Twips(105));
    for (int i = 0; i < 13; ++i) {
        admin().AddStatusWork(QStringLiteral("S%1").arg(i), FolderFile(QStringLiteral("i.png")),
                              FolderFile(QStringLiteral("i.png")));
    }
    LinkObject().DoNotify(NotifyStatusChanged, QStringLiteral("Tambah"));
    ASSERT_EQ(form->LegendCount(), 15);
    EXPECT_EQ(form->LegendSquare(8)->pos(), QPoint(Twips(5980), Twips(1200)));
    EXPECT_EQ(form->LegendLabel(14)->text(), QStringLiteral("Holiday"));
    // "Holiday" selects the summary's last row, "Working" the row "Total Working Days".
    form->LegendClicked(14);
    EXPECT_EQ(form->Grid()->Row(), form->Grid()->Rows() - 1);
    form->LegendClicked(13);
    EXPECT_EQ(form->Grid()->Text(form->Grid()->Row(), 0), QStringLiteral("Total Working Days"));
}

TEST_F(YearWindow, SizesFollowTheDepartmentChosen) {
    // With a year shown: the designed size, wider where this platform's font needs it for the summary.
    const auto expectFull = [this] {
        EXPECT_GE(DesignedWidth(form.get()), 12105);
        EXPECT_EQ(FormHeight(form.get()), 9270);
    };
    Open();
    expectFull();
    form->ComboDepartment()->setCurrentIndex(2);
    EXPECT_EQ(QSize(DesignedWidth(form.get()), FormHeight(form.get())), QSize(3930, 4590));
    form->ComboDepartment()->setCurrentIndex(1);
    expectFull();
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormYearAtGlance], 1);
    form.reset();
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormYearAtGlance], 0);
}

TEST_F(YearWindow, FollowsTheOtherWindows) {
    Open();
    form->ListEmployee()->setCurrentRow(1);
    ASSERT_EQ(form->ShownEmployeeCode(), QStringLiteral("E2"));
    admin().Employees().Item(QStringLiteral("E1"))->IdleEmployee(1);
    LinkObject().DoNotify(NotifyEmployeeEdited, QStringLiteral("E1"));
    EXPECT_EQ(form->ListEmployee()->currentItem()->text(), QStringLiteral("E2 -- Last, First"));

    // A punch of the employee shown, told by the personal calendar, is counted at once.
    const QString before = Value(QStringLiteral("Late In"));
    SetPersonal(QStringLiteral("E2"), QStringLiteral("2004-03-15"), 0, QString(), QStringLiteral("09:00"),
                QStringLiteral("17:00"));
    LinkObject().DoNotify(NotifyPersonalCalendarChanged, QStringLiteral("E2-Last, First"));
    EXPECT_EQ(Value(QStringLiteral("Late In")).toInt(), before.toInt() + 1);

    // The year shown moved to history: the view follows the current year.
    form->ComboYear()->setCurrentIndex(form->ComboYear()->findText(QStringLiteral("2003")));
    admin().MoveYearHoliday(2003);
    LinkObject().DoNotify(NotifyYearArchived, QStringLiteral("2003"));
    EXPECT_EQ(form->ComboYear()->count(), 1);
    EXPECT_EQ(form->ComboYear()->currentText(), QStringLiteral("2004"));
}

} // namespace
} // namespace brevola::test

namespace brevola::test {
namespace {

TEST_F(YearWindow, TheViewMenuItemOpensOneWindow) {
    RegisterYearAtGlanceWindow(*main);
    main->SetCalendarMenusEnabled(true);
    main->show();
    ASSERT_TRUE(main->IsMenuItemEnabled(QStringLiteral("MNYearAtGlance")));
    main->MenuItem(QStringLiteral("MNYearAtGlance"))->trigger();
    main->MenuItem(QStringLiteral("MNYearAtGlance"))->trigger();
    int windows = 0;
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
        windows += sub->widget() && sub->widget()->objectName() == QLatin1String("FormYearAtGlance") ? 1 : 0;
    }
    EXPECT_EQ(windows, 1);
    main->MdiArea()->closeAllSubWindows();
    ProcessEvents();
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormYearAtGlance], 0);
}

} // namespace
} // namespace brevola::test
