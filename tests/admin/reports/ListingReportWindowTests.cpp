// The listing report windows and the report-running sequence behind every print button.
#include "Admin.h"
#include "FormReportBirthDate.h"
#include "FormReportDepartment.h"
#include "FormReportHoliday.h"
#include "FormReportShift.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "ReportFixture.h"
#include "RunReport.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>

namespace brevola::test {
namespace {

// Fixture for the listing windows. Each test reads the report run counter and the collected
// previews before and after a print, so it can tell whether a print ran the report.
class ListingWindowTest : public ReportWindowFixture {
protected:
    // A print that runs the report raises this count by exactly one. A refused print leaves it
    // unchanged, which is how the tests tell the two apart.
    int Runs() const { return ReportControl().Runs; }

    // Each preview shown during the test is appended to dialogs.previews, and the tests count and
    // inspect them there.
    ScriptedDialogs dialogs;
};

// A listing window as a print button sees it.
struct Listing {
    // Owns the window. The grid pointer and the print callable both point into it, so they are
    // valid only while this Listing keeps the form alive.
    std::unique_ptr<QWidget> form;
    ListGrid* grid = nullptr;
    std::function<void(int)> print;
};

Listing Department() {
    auto form = std::make_unique<FormReportDepartment>();
    // The callable captures the raw pointer before ownership moves into the listing. Moving the
    // unique_ptr does not move the window, so the grid pointer and the callable still refer to the
    // same object afterwards.
    Listing listing{nullptr, form->GridDepartment(), [f = form.get()](int i) { f->CmdPrintClick(i); }};
    listing.form = std::move(form);
    return listing;
}
Listing Shift() {
    auto form = std::make_unique<FormReportShift>();
    Listing listing{nullptr, form->GridShift(), [f = form.get()](int i) { f->CmdPrintClick(i); }};
    listing.form = std::move(form);
    return listing;
}
// TypeReport must be set before Activate, because Activate chooses the button texts from it (see
// the button-text test below). In these cases 0 gives birth dates and 1 gives anniversaries.
Listing BirthDate(qint16 type) {
    auto form = std::make_unique<FormReportBirthDate>();
    form->TypeReport = type;
    form->Activate();
    Listing listing{nullptr, form->GridDepartment(), [f = form.get()](int i) { f->CmdPrintClick(i); }};
    listing.form = std::move(form);
    return listing;
}

// One print: the grid row made current, the button index passed to CmdPrintClick, the expected
// template and parameter values, and a text the preview must hold. The "all" cases expect empty
// values; the all-birth-dates case reuses the per-department template.
struct PrintCase {
    const char* why;
    std::function<Listing()> open;
    int row;
    int button;
    QString templateName;
    Params values;
    QString previewShows;
};

TEST_F(ListingWindowTest, EachButtonRunsItsTemplateWithItsValues) {
    const std::vector<PrintCase> cases{
        {"department", Department, 1, 0, "EachDepartment", {QStringLiteral("D1")}, "Finance"},
        {"all departments", Department, 2, 1, "AllDepartment", {}, "Departments : 3"},
        {"shift", Shift, 2, 0, "EachShift", {QStringLiteral("S2")}, "Night"},
        {"all shifts", Shift, 1, 1, "AllShift", {}, "Shifts : 2"},
        {"birth dates of a department",
         [] { return BirthDate(0); },
         2,
         0,
         "EmployeeBirthDate",
         {QStringLiteral("D2")},
         "Bob Ray"},
        {"all birth dates", [] { return BirthDate(0); }, 1, 1, "EmployeeBirthDate", {}, "All employees : 4"},
        {"anniversaries of a department",
         [] { return BirthDate(1); },
         1,
         0,
         "Anniversary",
         {QStringLiteral("D1")},
         "Employee Anniversary Report"},
        {"all anniversaries", [] { return BirthDate(1); }, 1, 1, "AllAnniversary", {}, "Dee Orphan"},
    };
    // Every case opens a fresh window, so one case's current row or button state cannot carry over
    // into the next.
    for (const PrintCase& c : cases) {
        Listing listing = c.open();
        listing.grid->SetCurrent(c.row);
        // The run count and the preview count are taken before the print because both accumulate
        // across the cases of the loop.
        const int runs = Runs();
        const std::size_t previews = dialogs.previews.size();
        listing.print(c.button);
        ASSERT_EQ(Runs(), runs + 1) << c.why;
        EXPECT_EQ(ReportControl().TemplateName, c.templateName) << c.why;
        // The template file is expected to be the template name plus ".Rpt" inside the test
        // folder.
        EXPECT_EQ(ReportControl().ReportFileName, FolderFile(c.templateName + QStringLiteral(".Rpt")))
            << c.why;
        EXPECT_EQ(ReportControl().Values, c.values) << c.why;
        ASSERT_EQ(dialogs.previews.size(), previews + 1) << c.why;
        EXPECT_TRUE(dialogs.previews.back().Texts().contains(c.previewShows)) << c.why;
        // A failed gtest check evaluates its streamed message only then, so prompt.Last() is
        // called only when a message exists.
        EXPECT_TRUE(prompt.messages.empty()) << c.why << ": " << prompt.Last().text.toStdString();
    }
}

TEST_F(ListingWindowTest, PrintButtonsActOnlyOnAnItemRow) {
    for (const auto& open :
         std::vector<std::function<Listing()>>{Department, Shift, [] { return BirthDate(0); }}) {
        Listing listing = open();
        // The last grid row is the empty one after the items. Neither button may run a report from
        // it.
        listing.grid->SetCurrent(listing.grid->Rows() - 1); // the trailing empty row
        const int runs = Runs();
        listing.print(0);
        listing.print(1);
        EXPECT_EQ(Runs(), runs);
    }
    // These checks run after the loop, over all three windows: a print refused on the empty row
    // shows no preview and no message.
    EXPECT_TRUE(dialogs.previews.empty());
    EXPECT_TRUE(prompt.messages.empty());
}

// Tab leaves a listing's grid for its first print button.
TEST_F(ListingWindowTest, TabLeavesTheGridForThePrintButtons) {
    // The window is shown and made active first so that setFocus takes effect and focusWidget
    // reports it. The ASSERT checks this before Tab is sent.
    for (const auto& open :
         std::vector<std::function<Listing()>>{Department, Shift, [] { return BirthDate(0); }}) {
        Listing listing = open();
        SCOPED_TRACE(listing.form->windowTitle().toStdString());
        listing.form->show();
        QApplication::setActiveWindow(listing.form.get());
        listing.grid->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), listing.grid);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(listing.grid, &tab);
        // The button is found by its object name, "CmdPrint(0)".
        EXPECT_EQ(QApplication::focusWidget(), listing.form->findChild<QPushButton*>(QStringLiteral("CmdPrint(0)")));
    }
}

// After all departments are deleted, LoadDepartment reloads the list in memory. The grid then
// holds only the heading row and the trailing empty row, so neither button has an item to print.
TEST_F(ListingWindowTest, WithoutDepartmentsNothingPrintsAndNothingIsWritten) {
    db().Execute(QStringLiteral("DELETE FROM Department"));
    AdminObject().LoadDepartment();
    const int runs = Runs();
    Listing listing = Department();
    EXPECT_EQ(listing.grid->Rows(), 2);
    listing.print(0);
    listing.print(1);
    EXPECT_EQ(Runs(), runs);
    EXPECT_TRUE(dialogs.previews.empty());
}

// Every stored count is first made wrong (99), so the counts shown can only come from a fresh
// count. Five rows are the heading, three departments and the empty row.
TEST_F(ListingWindowTest, LoadingCountsEveryDepartmentsEmployees) {
    db().Execute(QStringLiteral("UPDATE Department SET EmployeeAmount = 99"));
    for (const auto& open : std::vector<std::function<Listing()>>{Department, [] { return BirthDate(0); }}) {
        Listing listing = open();
        ASSERT_EQ(listing.grid->Rows(), 5);
        // E3 has left and still counts; a department without employees counts 0.
        EXPECT_EQ(listing.grid->Text(1, 5), QStringLiteral("2"));
        EXPECT_EQ(listing.grid->Text(2, 5), QStringLiteral("1"));
        EXPECT_EQ(listing.grid->Text(3, 5), QStringLiteral("0"));
        // The counts stand right-aligned under their right-aligned heading.
        for (int row = 0; row <= 3; ++row) {
            EXPECT_TRUE(listing.grid->CellAlignment(row, 5) & Qt::AlignRight) << "row " << row;
        }
        // Loading also writes the counts back to the Department table, here read in code order as
        // 2,1,0.
        EXPECT_EQ(
            db().Scalar(QStringLiteral("SELECT group_concat(EmployeeAmount, ',') FROM "
                                       "(SELECT EmployeeAmount FROM Department ORDER BY DepartmentCode)"))
                .toString(),
            QStringLiteral("2,1,0"));
        // The wrong counts are restored before the next window opens. Otherwise the second window
        // could show the first window's write-back instead of recounting.
        db().Execute(QStringLiteral("UPDATE Department SET EmployeeAmount = 99"));
    }
}

// Department row 3 ("Lost") refers to a shift that is not there, so its time cells are empty. The
// shift grid's four rows are the heading, two shifts and the empty row.
TEST_F(ListingWindowTest, GridsShowShiftTimesAndEmptyCellsForAMissingShift) {
    Listing departments = Department();
    EXPECT_EQ(departments.grid->Text(0, 5), QStringLiteral("Employee"));
    EXPECT_EQ(departments.grid->Text(1, 2), QStringLiteral("07:05"));
    EXPECT_EQ(departments.grid->Text(1, 3), QStringLiteral("17:00"));
    EXPECT_EQ(departments.grid->Text(3, 1), QStringLiteral("Lost"));
    EXPECT_EQ(departments.grid->Text(3, 2), QString());
    EXPECT_EQ(departments.grid->Text(3, 3), QString());
    Listing shifts = Shift();
    EXPECT_EQ(shifts.grid->Rows(), 4);
    EXPECT_EQ(shifts.grid->Text(1, 2), QStringLiteral("07:05"));
    EXPECT_EQ(shifts.grid->Text(2, 3), QStringLiteral("06:30"));
    // The department whose shift is gone prints with empty shift cells.
    departments.grid->SetCurrent(3);
    // Printing that department still runs, with its code D3 as the only value, and the preview
    // still shows it.
    departments.print(0);
    EXPECT_EQ(ReportControl().Values, Params{QStringLiteral("D3")});
    ASSERT_FALSE(dialogs.previews.empty());
    EXPECT_TRUE(dialogs.previews.back().Texts().contains(QStringLiteral("Shift deleted elsewhere")));
}

// With the clock in 2004, the combo selects 2004. The report then gets the first and last day of
// that year as its two values.
TEST_F(ListingWindowTest, HolidayYearIsTodaysYearElseTheFirstListed) {
    {
        FormReportHoliday form;
        EXPECT_EQ(form.ComboYear()->count(), 3);
        EXPECT_EQ(form.ComboYear()->currentText(), QStringLiteral("2004"));
        form.CmdPrintClick(0);
        EXPECT_EQ(ReportControl().TemplateName, QStringLiteral("CompanyHoliday"));
        EXPECT_EQ(ReportControl().Values, (Params{QDate(2004, 1, 1), QDate(2004, 12, 31)}));
        ASSERT_FALSE(dialogs.previews.empty());
        const QStringList texts = dialogs.previews.back().Texts();
        EXPECT_TRUE(texts.contains(QStringLiteral("New Year")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Independence Day")));
        EXPECT_FALSE(texts.contains(QStringLiteral("Christmas")));
    }
    // 2010 is not among the listed years, so the combo falls back to the first one listed, 2003.
    clock.Set(QDateTime(QDate(2010, 6, 1), QTime(8, 0)));
    {
        FormReportHoliday form;
        EXPECT_EQ(form.ComboYear()->currentText(), QStringLiteral("2003"));
    }
    // With every holiday deleted and the years reloaded, the combo is empty and printing does
    // nothing.
    db().Execute(QStringLiteral("DELETE FROM CalendarHoliday"));
    AdminObject().LoadYearHoliday();
    FormReportHoliday empty;
    EXPECT_EQ(empty.ComboYear()->count(), 0);
    const int runs = Runs();
    empty.CmdPrintClick(0);
    EXPECT_EQ(Runs(), runs);
}

// TypeReport 1 labels the buttons for anniversaries. Closing the window with done resets it to 0,
// so the next Activate labels them for birth dates.
TEST_F(ListingWindowTest, BirthDateButtonsFollowTypeReportAndClosingResetsIt) {
    FormReportBirthDate form;
    form.TypeReport = 1;
    form.Activate();
    EXPECT_EQ(form.CmdPrint(0)->text(), QStringLiteral("Print Departement Employee Anniversary"));
    EXPECT_EQ(form.CmdPrint(1)->text(), QStringLiteral("Print All Departement Employee Anniversary"));
    form.done(0);
    EXPECT_EQ(form.TypeReport, 0);
    form.Activate();
    EXPECT_EQ(form.CmdPrint(0)->text(), QStringLiteral("Print Employee Birth Date"));
    EXPECT_EQ(form.CmdPrint(1)->text(), QStringLiteral("Print All Employee Birth Date"));
}

// Three failures in a row on the same windows, each adding exactly one message. The last print
// shows that none of them left the window unable to print.
TEST_F(ListingWindowTest, FailuresAreShownAndTheWindowStaysUsable) {
    Listing shifts = Shift();
    // A missing template.
    QFile::remove(FolderFile(QStringLiteral("EachShift.Rpt")));
    shifts.grid->SetCurrent(1);
    shifts.print(0);
    ASSERT_EQ(prompt.messages.size(), 1U);
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Error Number : 20507 - The report template EachShift.Rpt was not found."));
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
    // No rows: the shifts are gone from the database but not from the list in memory.
    db().Execute(QStringLiteral("DELETE FROM Shift"));
    shifts.print(1);
    ASSERT_EQ(prompt.messages.size(), 2U);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Data was not found"));
    EXPECT_TRUE(dialogs.previews.empty());
    // A template that the query does not fit.
    QFile file(FolderFile(QStringLiteral("AllDepartment.Rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The template names one column, EmployeePassword, which the AllDepartment query does not
    // return. That mismatch gives error 20510.
    file.write(R"({"columns": [{"value": "EmployeePassword"}]})");
    file.close();
    Listing departments = Department();
    departments.print(1);
    ASSERT_EQ(prompt.messages.size(), 3U);
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Error Number : 20510 - The report template AllDepartment.Rpt shows "
                             "\"EmployeePassword\", which its query does not return."));
    // The window still prints.
    departments.print(0);
    // One preview in the whole test: none of the three failures produced one.
    EXPECT_EQ(dialogs.previews.size(), 1U);
}

// The department report of a department whose description was typed on two lines (and one that a
// database from elsewhere holds with a CR LF and a form feed): the preview draws each line as a text
// of its own, the second in the same column below the first, and no drawn text holds a control
// character; the PDF file has both lines, and the pages drawn are those counted.
TEST_F(ListingWindowTest, ADescriptionOfTwoLinesIsPrintedInTwoLines) {
    // D1 holds a single LF.
    db().Execute(QStringLiteral("UPDATE Department SET DepartmentDescription = ? WHERE DepartmentCode = ?"),
                 {QStringLiteral("Money matters\nand more"), QStringLiteral("D1")});
    // D2 holds a CR LF and a form feed. Going by the expected texts, the CR LF makes one line
    // break, and "and\ftools" is drawn as "and tools".
    db().Execute(QStringLiteral("UPDATE Department SET DepartmentDescription = ? WHERE DepartmentCode = ?"),
                 {QStringLiteral("Machines\r\nand\ftools"), QStringLiteral("D2")});
    Listing listing = Department();
    listing.grid->SetCurrent(1);
    listing.print(1);
    ASSERT_EQ(dialogs.previews.size(), 1U);
    const PreviewDocument& preview = dialogs.previews.back();
    // The pages actually drawn must match the page count the preview reports.
    EXPECT_EQ(static_cast<int>(preview.pages.size()), preview.pageCount);
    // Returns where the first drawn text exactly equal to the argument was placed, searching every
    // page, or nullopt when no drawn text matches.
    const auto at = [&](const QString& text) -> std::optional<QPointF> {
        for (const PreviewPage& page : preview.pages) {
            for (const PlacedText& placed : page.texts) {
                if (placed.text == text) {
                    return placed.position;
                }
            }
        }
        return std::nullopt;
    };
    for (const auto& [first, second] :
         {std::pair{QStringLiteral("Money matters"), QStringLiteral("and more")},
          std::pair{QStringLiteral("Machines"), QStringLiteral("and tools")}}) {
        const std::optional<QPointF> top = at(first);
        const std::optional<QPointF> below = at(second);
        ASSERT_TRUE(top && below) << preview.Texts().join(QLatin1Char('|')).toStdString();
        // The second line must start in the same column, within half a unit, and have the larger
        // y, that is, sit lower on the page.
        EXPECT_NEAR(below->x(), top->x(), 0.5);
        EXPECT_GT(below->y(), top->y());
    }
    for (const QString& text : preview.Texts()) {
        // No drawn text may hold a character below 0x20, so CR, LF and form feed never reach the
        // page.
        EXPECT_FALSE(std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20; }))
            << text.toStdString();
    }
    // The text taken from the PDF file must hold all four lines.
    const QString pdf = PdfText(preview.pdfFile);
    for (const char* line : {"Money matters", "and more", "Machines", "and tools"}) {
        EXPECT_TRUE(pdf.contains(QString::fromLatin1(line))) << line << " in\n" << pdf.toStdString();
    }
}

// DataNotFound maps to a fixed text and ignores the message. Every other number is shown as "Error
// Number : N - message", whether it is a named error such as QueryFailed (20515) or a plain
// negative number.
TEST(ReportFailureTextTest, MapsNoDataAndShowsOtherNumbers) {
    EXPECT_EQ(ReportFailureText(ReportErrors::DataNotFound, QStringLiteral("anything")),
              QStringLiteral("Data was not found"));
    EXPECT_EQ(ReportFailureText(ReportErrors::QueryFailed, QStringLiteral("no such table: X")),
              QStringLiteral("Error Number : 20515 - no such table: X"));
    EXPECT_EQ(ReportFailureText(-1002, QStringLiteral("The database connection is not open.")),
              QStringLiteral("Error Number : -1002 - The database connection is not open."));
}

} // namespace
} // namespace brevola::test
