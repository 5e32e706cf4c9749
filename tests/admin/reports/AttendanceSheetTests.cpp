// The attendance sheet laid out on a recording sheet: positions, formats, formulas with their
// results, the time arithmetic and the notes.
#include "AttendanceDays.h"
#include "ExcelSheetRecording.h"
#include "Helpers.h"
#include "Save2Excel.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace brevola::test {
namespace {

using Kind = RecordingSheet::Cell::Kind;
using Range = RecordingSheet::Range;

// No times, as SheetDay leaves them; the shift is 08:00 to 17:00.
AttendanceRow Day(const QString& code, const QDate& date) {
    return SheetDay(code, date);
}

// One row per calendar day from the 1st: 31 for March 2004.
std::vector<AttendanceRow> Month(const QString& code, int year, int month) {
    std::vector<AttendanceRow> rows;
    const QDate first(year, month, 1);
    for (int d = 0; d < first.daysInMonth(); ++d) {
        rows.push_back(Day(code, first.addDays(d)));
    }
    return rows;
}

// Finish writes the totals of the last block; Close ends the recording before the sheet is
// returned and inspected.
RecordingSheet Write(const std::vector<AttendanceRow>& rows) {
    RecordingSheet sheet;
    AttendanceSheetWriter writer(sheet);
    for (const AttendanceRow& row : rows) {
        writer.Add(row);
    }
    writer.Finish();
    sheet.Close();
    return sheet;
}

// A number cell with the two-digit format "00", so 5 shows as 05; the ASSERT stops only this
// helper when the cell is absent.
void ExpectNumber(const RecordingSheet& sheet, const QString& name, double value) {
    const auto* cell = sheet.At(name);
    ASSERT_NE(cell, nullptr) << name.toStdString();
    EXPECT_EQ(cell->kind, Kind::Number) << name.toStdString();
    EXPECT_EQ(cell->number, value) << name.toStdString();
    EXPECT_EQ(cell->format.numberFormat, QStringLiteral("00")) << name.toStdString();
}

void ExpectEmpty(const RecordingSheet& sheet, const QString& name) {
    const auto* cell = sheet.At(name);
    ASSERT_NE(cell, nullptr) << name.toStdString(); // written, for its borders
    EXPECT_EQ(cell->kind, Kind::Blank) << name.toStdString();
}

TEST(AttendanceSheet, AMonthOfThirtyOneDaysAndASecondEmployeeStandWhereTheyBelong) {
    // 31 days of E1 followed by the first two days of E2.
    auto rows = Month(QStringLiteral("E1"), 2004, 3);
    auto second = Month(QStringLiteral("E2"), 2004, 3);
    rows.insert(rows.end(), second.begin(), second.begin() + 2);
    RecordingSheet sheet;
    AttendanceSheetWriter writer(sheet);
    writer.Add(rows[0]);
    // The first block's headings sit at row 8, under the title in row 2 and the information rows 5
    // to 7.
    EXPECT_EQ(writer.HeadingRow, 8);
    for (size_t i = 1; i < rows.size(); ++i) {
        writer.Add(rows[i]);
        // Index 31 is the first row of E2: E1's block takes rows 5 to 41 (information 5-7,
        // headings 8-9, days 10-40, totals 41), two rows stay empty, and the next information
        // starts at 44, so its headings land at 44 + 3 = 47.
        if (i == 31) {
            EXPECT_EQ(writer.HeadingRow, 47);
        }
    }
    writer.Finish();

    // Title across A:T in row 2; rows 1, 3, 4 empty.
    EXPECT_EQ(sheet.Text("A2"), QStringLiteral("EMPLOYEE ATTENDANCE REPORT"));
    // A Range is first row, first column, last row, last column: row 2, columns 1 to 20, A to T.
    EXPECT_EQ(sheet.MergeOf("T2"), (Range{2, 1, 2, 20}));
    EXPECT_TRUE(sheet.At("A2")->format.bold);
    EXPECT_EQ(sheet.At("A2")->format.fontSize, 12);
    EXPECT_EQ(sheet.At("A2")->format.horizontal, CellFormat::Align::Center);
    for (int column = 1; column <= 20; ++column) {
        for (int row : {1, 3, 4}) {
            EXPECT_EQ(sheet.At(row, column), nullptr);
        }
    }

    // Information rows 5 to 7: caption over A:B in bold, value over C:H.
    const char* captions[] = {"Employee Name", "Employee Title", "Department Name"};
    // The name is written as last name, a comma, middle name and first name.
    const char* values[] = {"Lee, B Ann", "Clerk", "Finance"};
    for (int i = 0; i < 3; ++i) {
        const QString row = QString::number(5 + i);
        EXPECT_EQ(sheet.Text("A" + row), QString::fromLatin1(captions[i]));
        EXPECT_EQ(sheet.MergeOf("B" + row), (Range{5 + i, 1, 5 + i, 2}));
        EXPECT_TRUE(sheet.At("A" + row)->format.bold);
        EXPECT_EQ(sheet.At("A" + row)->format.horizontal, CellFormat::Align::Left);
        EXPECT_EQ(sheet.Text("C" + row), QString::fromLatin1(values[i]));
        EXPECT_EQ(sheet.MergeOf("H" + row), (Range{5 + i, 3, 5 + i, 8}));
        EXPECT_FALSE(sheet.At("C" + row)->format.border);
    }

    // Heading rows 8 and 9.
    EXPECT_EQ(sheet.Text("A8"), QStringLiteral("Day"));
    EXPECT_EQ(sheet.MergeOf("A9"), (Range{8, 1, 9, 1}));
    EXPECT_EQ(sheet.Text("B8"), QStringLiteral("Date"));
    EXPECT_EQ(sheet.MergeOf("B9"), (Range{8, 2, 9, 2}));
    EXPECT_EQ(sheet.Text("C8"), QStringLiteral("Working Hour"));
    EXPECT_EQ(sheet.MergeOf("C9"), (Range{8, 3, 9, 3}));
    EXPECT_EQ(sheet.Text("T8"), QStringLiteral("Notes"));
    EXPECT_EQ(sheet.MergeOf("T9"), (Range{8, 20, 9, 20}));
    const char* pairs[] = {"Time In", "Time Out",        "Break Out",   "Break In",
                           "Late In", "Early Departure", "Total Break", "Over Time"};
    // Columns D to S hold eight pairs, each heading merged over two columns in row 8 with Hour and
    // Minute beneath in row 9: D starts Time In, L Late In, R Over Time.
    for (int pair = 0; pair < 8; ++pair) {
        const int column = 4 + 2 * pair;
        EXPECT_EQ(sheet.At(8, column)->text, QString::fromLatin1(pairs[pair]));
        EXPECT_EQ(sheet.MergeOf(CellName(8, column + 1)), (Range{8, column, 8, column + 1}));
        EXPECT_EQ(sheet.At(9, column)->text, QStringLiteral("Hour"));
        EXPECT_EQ(sheet.At(9, column + 1)->text, QStringLiteral("Minute"));
        EXPECT_FALSE(sheet.MergeOf(CellName(9, column)).has_value());
    }
    for (int column = 1; column <= 20; ++column) {
        const auto& format = sheet.At(8, column)->format;
        EXPECT_TRUE(format.bold && format.top && format.border);
        EXPECT_EQ(format.horizontal, CellFormat::Align::Center);
    }

    // Days in rows 10 to 40, in order, the totals in row 41 over those rows.
    for (int day = 0; day < 31; ++day) {
        const auto* date = sheet.At(10 + day, 2);
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->kind, Kind::Date);
        EXPECT_EQ(date->date, QDate(2004, 3, 1 + day));
        EXPECT_EQ(date->format.numberFormat, QStringLiteral("DD-MM-YYYY"));
    }
    EXPECT_EQ(sheet.Text("A41"), QStringLiteral("Total"));
    EXPECT_EQ(sheet.MergeOf("K41"), (Range{41, 1, 41, 11}));
    // Hours are the summed hours plus the whole hours carried out of the summed minutes; minutes
    // keep the remainder.
    EXPECT_EQ(sheet.Text("L41"), QStringLiteral("=Trunc(Sum(M10:M40)/ 60) + Sum(L10:L40)"));
    EXPECT_EQ(sheet.Text("M41"), QStringLiteral("=Mod(Sum(M10:M40), 60)"));

    // Borders on every cell from row 8 to row 41, none on the information rows.
    for (int row = 8; row <= 41; ++row) {
        for (int column = 1; column <= 20; ++column) {
            const auto* cell = sheet.At(row, column);
            ASSERT_NE(cell, nullptr) << row << "," << column;
            EXPECT_TRUE(cell->format.border) << row << "," << column;
        }
    }
    // Rows 42 and 43 stay unwritten, the gap between blocks.
    for (int row = 42; row <= 43; ++row) {
        for (int column = 1; column <= 20; ++column) {
            EXPECT_EQ(sheet.At(row, column), nullptr);
        }
    }

    // The second employee: information 44 to 46, headings 47 and 48, first day 49.
    EXPECT_EQ(sheet.Text("A44"), QStringLiteral("Employee Name"));
    EXPECT_EQ(sheet.Text("A46"), QStringLiteral("Department Name"));
    EXPECT_EQ(sheet.Text("A47"), QStringLiteral("Day"));
    EXPECT_EQ(sheet.Text("L48"), QStringLiteral("Hour"));
    EXPECT_EQ(sheet.At("B49")->date, QDate(2004, 3, 1));
    EXPECT_EQ(sheet.At("B50")->date, QDate(2004, 3, 2));
    EXPECT_EQ(sheet.Text("R51"), QStringLiteral("=Trunc(Sum(S49:S50)/ 60) + Sum(R49:R50)"));
    // E2's two days at 49 and 50 and its totals at 51 end the sheet.
    EXPECT_EQ(sheet.LastRow(), 51);
}

TEST(AttendanceSheet, AnEmployeeWithOneDayGetsTotalsRightUnderIt) {
    // With the only day at row 10 the totals follow at row 11, their formulas covering the single
    // row 10:10.
    const RecordingSheet sheet = Write({Day(QStringLiteral("E1"), QDate(2004, 3, 1))});
    EXPECT_EQ(sheet.Text("A11"), QStringLiteral("Total"));
    EXPECT_EQ(sheet.Text("N11"), QStringLiteral("=Trunc(Sum(O10:O10)/ 60) + Sum(N10:N10)"));
    EXPECT_EQ(sheet.Text("O11"), QStringLiteral("=Mod(Sum(O10:O10), 60)"));
    EXPECT_EQ(sheet.LastRow(), 11);
}

TEST(AttendanceSheet, ADayRowShowsItsDayShiftTimesAndDurationsAsNumbers) {
    AttendanceRow day = Day(QStringLiteral("E1"), QDate(2004, 3, 1)); // a Monday
    day.TimeCome = QStringLiteral("08:05");
    day.TimeHome = QStringLiteral("17:45");
    day.BreakOut = QStringLiteral("12:00");
    day.BreakIn = QStringLiteral("12:45");
    const RecordingSheet sheet = Write({day});

    // Both the day name and the note start with a blank.
    EXPECT_EQ(sheet.Text("A10"), QStringLiteral(" Mon"));
    // The shift is one text, not numbers.
    EXPECT_EQ(sheet.Text("C10"), QStringLiteral("08:00 - 17:00"));
    EXPECT_EQ(sheet.At("C10")->kind, Kind::Text);
    // Time In 08:05 splits into 8 and 5; Time Out 17:45, Break Out 12:00 and Break In 12:45 split
    // the same way.
    ExpectNumber(sheet, "D10", 8);
    ExpectNumber(sheet, "E10", 5);
    ExpectNumber(sheet, "F10", 17);
    ExpectNumber(sheet, "G10", 45);
    ExpectNumber(sheet, "H10", 12);
    ExpectNumber(sheet, "I10", 0);
    ExpectNumber(sheet, "J10", 12);
    ExpectNumber(sheet, "K10", 45);
    ExpectNumber(sheet, "L10", 0); // late 00:05
    ExpectNumber(sheet, "M10", 5);
    ExpectEmpty(sheet, "N10"); // no early departure
    ExpectEmpty(sheet, "O10");
    ExpectNumber(sheet, "P10", 0); // lunch 00:45
    ExpectNumber(sheet, "Q10", 45);
    ExpectNumber(sheet, "R10", 0); // overtime 00:45
    ExpectNumber(sheet, "S10", 45);
    EXPECT_EQ(sheet.Text("T10"), QStringLiteral(" Working Hour"));
    EXPECT_EQ(sheet.At("D10")->format.horizontal, CellFormat::Align::Center);
    EXPECT_EQ(sheet.At("B10")->format.horizontal, CellFormat::Align::Center);
    EXPECT_EQ(sheet.At("A10")->format.horizontal, CellFormat::Align::General);
}

// Each stored shape of a time in the hour and minute cells: an "HH:MM" as two numbers, any other
// text whole in the hour cell, never numbers cut from parts of it; such a time measures nothing.
TEST(AttendanceSheet, TimesThatAreNoHourAndMinuteShowAsTheyStand) {
    // " 09:15 " is trimmed before it is read and "8:05" with one hour digit is accepted; a
    // one-digit minute, seconds, a dot or extra text are not.
    const struct {
        const char* come;
        std::optional<std::pair<int, int>> numbers; // hour and minute; none: the text as it stands
    } cases[] = {
        {"08:05", std::pair{8, 5}}, {"8:05", std::pair{8, 5}},   {" 09:15 ", std::pair{9, 15}},
        {"0805", std::nullopt},     {"08:5", std::nullopt},      {"08:05:30", std::nullopt},
        {"9.15", std::nullopt},     {"20:24: PM", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.come);
        AttendanceRow day = Day(QStringLiteral("E1"), QDate(2004, 3, 1));
        day.TimeCome = QString::fromLatin1(c.come);
        const RecordingSheet sheet = Write({day});
        if (c.numbers) {
            ExpectNumber(sheet, "D10", c.numbers->first);
            ExpectNumber(sheet, "E10", c.numbers->second);
        } else {
            ASSERT_NE(sheet.At("D10"), nullptr);
            EXPECT_EQ(sheet.At("D10")->kind, Kind::Text);
            EXPECT_EQ(sheet.Text("D10"), QString::fromLatin1(c.come));
            ExpectEmpty(sheet, "E10");
            ExpectEmpty(sheet, "L10"); // no lateness measured from it
            ExpectEmpty(sheet, "M10");
        }
    }
}

TEST(AttendanceSheet, MissingTimesLeaveTheirCellsEmpty) {
    const RecordingSheet sheet = Write({Day(QStringLiteral("E1"), QDate(2004, 3, 1))});
    // Without times all sixteen hour and minute cells from D to S are still written, blank, so
    // their borders appear.
    for (const char* name : {"D10", "E10", "F10", "G10", "H10", "I10", "J10", "K10", "L10", "M10", "N10",
                             "O10", "P10", "Q10", "R10", "S10"}) {
        ExpectEmpty(sheet, QString::fromLatin1(name));
    }
}

TEST(AttendanceSheet, TotalsAddMinutesIntoHoursAndCarryTheirResults) {
    // Late 01:45, 00:30 and 00:50: the hour total is 1 + 125 / 60 = 3, the minute total 5.
    std::vector<AttendanceRow> rows;
    for (const char* arrival : {"09:45", "08:30", "08:50"}) {
        // Each arrival falls on the next day: 1, 2 and 3 March in rows 10 to 12, with totals in
        // row 13.
        rows.push_back(Day(QStringLiteral("E1"), QDate(2004, 3, 1).addDays(static_cast<int>(rows.size()))));
        rows.back().TimeCome = QString::fromLatin1(arrival);
    }
    const RecordingSheet sheet = Write(rows);
    ExpectNumber(sheet, "L10", 1);
    ExpectNumber(sheet, "M10", 45);
    // Formula cells of the recording sheet carry a result as well as their text, read here through
    // number.
    const auto* hours = sheet.At("L13");
    const auto* minutes = sheet.At("M13");
    ASSERT_TRUE(hours && minutes);
    EXPECT_EQ(hours->kind, Kind::Formula);
    EXPECT_EQ(hours->text, QStringLiteral("=Trunc(Sum(M10:M12)/ 60) + Sum(L10:L12)"));
    EXPECT_EQ(hours->number, 3);
    EXPECT_EQ(minutes->text, QStringLiteral("=Mod(Sum(M10:M12), 60)"));
    EXPECT_EQ(minutes->number, 5);
    // Columns without any value total 0.
    EXPECT_EQ(sheet.At("R13")->number, 0);
    EXPECT_EQ(sheet.At("S13")->number, 0);
    // The totals row keeps the table's borders.
    EXPECT_TRUE(sheet.At("L13")->format.border);
}

TEST(AttendanceSheet, RowsOfTwoEmployeesThatAlternateOpenABlockAtEveryChange) {
    const QString e1 = QStringLiteral("E1");
    const QString e2 = QStringLiteral("E2");
    const QDate day(2004, 3, 1);
    AttendanceRow other = Day(e2, day);
    other.EmployeeFirstName = QStringLiteral("Bob");
    other.EmployeeMiddleName.clear();
    other.EmployeeLastName = QStringLiteral("Ray");
    // E1, E1, E2, E1: a block ends whenever the code changes from the row before, so E1 gets two
    // blocks and the sheet three.
    const RecordingSheet sheet =
        Write({Day(e1, day), Day(e1, day.addDays(1)), other, Day(e1, day.addDays(2))});
    // Block 1: rows 5 to 12 (days 10, 11; totals 12). Block 2: 15 to 21. Block 3: 24 to 30.
    EXPECT_EQ(sheet.Text("C5"), QStringLiteral("Lee, B Ann"));
    EXPECT_EQ(sheet.Text("A12"), QStringLiteral("Total"));
    EXPECT_EQ(sheet.Text("C15"), QStringLiteral("Ray,  Bob")); // no middle name: two blanks
    EXPECT_EQ(sheet.Text("A18"), QStringLiteral("Day"));
    EXPECT_EQ(sheet.At("B20")->date, day);
    EXPECT_EQ(sheet.Text("L21"), QStringLiteral("=Trunc(Sum(M20:M20)/ 60) + Sum(L20:L20)"));
    EXPECT_EQ(sheet.Text("C24"), QStringLiteral("Lee, B Ann"));
    EXPECT_EQ(sheet.At("B29")->date, day.addDays(2));
    EXPECT_EQ(sheet.Text("A30"), QStringLiteral("Total"));
    // Row 27 is the first heading row of the third block, bordered like the rest of its table.
    EXPECT_TRUE(sheet.At("A27")->format.border);
    EXPECT_EQ(sheet.LastRow(), 30);
}

TEST(AttendanceSheet, ColumnWidthsAreSetBeforeTheCellsAndFitTheHeadings) {
    const RecordingSheet sheet = Write({Day(QStringLiteral("E1"), QDate(2004, 3, 1))});
    // Column 1 is Day, 2 Date, 15 the minute of Early Departure and 20 Notes; column 15 is checked
    // exactly, so the loop below skips it.
    EXPECT_EQ(sheet.Width(1), 4);
    EXPECT_EQ(sheet.Width(2), 10);
    EXPECT_EQ(sheet.Width(15), 8);
    EXPECT_EQ(sheet.Width(20), 14);
    // Wider than the short texts of their cells, narrower than the fixed date column.
    for (int column = 3; column <= 19; ++column) {
        if (column == 15) {
            continue;
        }
        EXPECT_GT(sheet.Width(column), 3.5) << column;
        EXPECT_LT(sheet.Width(column), 12) << column;
    }
    // Widths follow the longest heading of a column: "Working Hour" in C is wider than "Minute" in
    // E, which is wider than "Hour" in D.
    EXPECT_GT(sheet.Width(3), sheet.Width(5)); // "Working Hour" against "Minute"
    EXPECT_GT(sheet.Width(5), sheet.Width(4)); // "Minute" against "Hour"
    // One setting per column A to T, each with font size 8.
    EXPECT_EQ(sheet.ColumnSettings().size(), 20u);
    for (const auto& setting : sheet.ColumnSettings()) {
        EXPECT_EQ(setting.format.fontSize, 8);
    }
}

TEST(AttendanceSheet, WithoutRowsNothingIsWritten) {
    RecordingSheet sheet;
    AttendanceSheetWriter writer(sheet);
    try {
        // Finish without any Add fails with NoRows before anything reaches the sheet.
        writer.Finish();
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Number(), ExcelSheetErrors::NoRows);
    }
    EXPECT_TRUE(sheet.Cells().empty());
}

TEST(AttendanceSheet, ARecordingSheetRefusesRowsOutOfOrderAsAFileWould) {
    RecordingSheet sheet;
    // A merge over rows 3 and 4 still lets row 3 be written after it; once row 5 is written, row 4
    // is refused with ReportError.
    sheet.Merge(3, 1, 4, 1, QStringLiteral("x"), {});
    sheet.WriteText(3, 2, QStringLiteral("same row"), {});
    sheet.WriteText(5, 1, QStringLiteral("later"), {});
    EXPECT_THROW(sheet.WriteText(4, 2, QStringLiteral("back"), {}), ReportError);
}

// --- Time arithmetic, day names and notes ---------------------------------------------------

TEST(AttendanceSheet, DurationsFollowTheirRules) {
    const ShiftTimeline day(8, 0, 17, 0);
    // ShiftTimeline takes begin hour and minute, end hour and minute; with the end before the
    // begin it runs from 22:00 to 06:00 the next morning, so arriving at 00:30 is 02:30 late,
    // leaving at 23:30 is 06:30 early and leaving at 06:45 is 00:45 overtime.
    const ShiftTimeline night(22, 0, 6, 0);
    const QString none;
    struct Case {
        const char* name;
        QString duration;
        const char* expected;
    };
    // Durations come back as "HH:MM" texts and as an empty text when there is nothing to measure:
    // no time, a blank time, on time or a negative span. Leaving at 07:00 is counted back from the
    // 17:00 end, giving 10:00.
    const Case cases[] = {
        {"late 5 minutes", LateIn(QStringLiteral("08:05"), day), "00:05"},
        {"on time", LateIn(QStringLiteral("08:00"), day), ""},
        {"early", LateIn(QStringLiteral("07:55"), day), ""},
        {"no arrival", LateIn(none, day), ""},
        {"blank arrival", LateIn(QStringLiteral("  "), day), ""},
        {"late over an hour", LateIn(QStringLiteral("09:05"), day), "01:05"},
        {"early departure", EarlyDeparture(QStringLiteral("16:30"), day), "00:30"},
        {"leaving at the end", EarlyDeparture(QStringLiteral("17:00"), day), ""},
        {"leaving before the shift begins", EarlyDeparture(QStringLiteral("07:00"), day), "10:00"},
        {"no departure", EarlyDeparture(none, day), ""},
        {"overtime", OverTime(QStringLiteral("17:45"), day), "00:45"},
        {"no overtime", OverTime(QStringLiteral("16:30"), day), ""},
        {"night shift, late after midnight", LateIn(QStringLiteral("00:30"), night), "02:30"},
        {"night shift, arriving before the begin", LateIn(QStringLiteral("21:45"), night), ""},
        {"night shift, leaving before midnight is early", EarlyDeparture(QStringLiteral("23:30"), night),
         "06:30"},
        {"night shift, leaving before midnight is no overtime", OverTime(QStringLiteral("23:30"), night), ""},
        {"night shift, leaving before its end", EarlyDeparture(QStringLiteral("04:00"), night), "02:00"},
        {"night shift, overtime the next morning", OverTime(QStringLiteral("06:45"), night), "00:45"},
        {"lunch", BreakTime(QStringLiteral("12:00"), QStringLiteral("12:45")), "00:45"},
        {"back before out", BreakTime(QStringLiteral("12:45"), QStringLiteral("12:00")), ""},
        {"lunch out missing", BreakTime(none, QStringLiteral("12:45")), ""},
        {"lunch back missing", BreakTime(QStringLiteral("12:00"), none), ""},
    };
    for (const Case& c : cases) {
        // The name goes only to the failure message, to tell the cases apart.
        EXPECT_EQ(c.duration, QString::fromLatin1(c.expected)) << c.name;
    }
}

// The last row the window checks before it writes is the last row the writer reaches.
TEST(AttendanceSheet, TheLastRowIsKnownFromTheDaysAndEmployees) {
    // Each list gives days per employee; every employee's days start on 1 March, and the codes E0,
    // E1, E2 keep them in separate blocks.
    const std::vector<std::vector<int>> cases = {{1}, {31}, {2, 1, 5}, {1, 1}};
    for (const std::vector<int>& daysPerEmployee : cases) {
        std::vector<AttendanceRow> rows;
        qint64 days = 0;
        for (std::size_t e = 0; e < daysPerEmployee.size(); ++e) {
            for (int d = 0; d < daysPerEmployee[e]; ++d) {
                rows.push_back(Day(QStringLiteral("E%1").arg(e), QDate(2004, 3, 1).addDays(d)));
                ++days;
            }
        }
        // Each block takes 6 rows plus its days, starting at row 5 with two empty rows between
        // blocks, so the last row is 2 + days + 8 per employee: one day gives 11, 31 days 41, and
        // {2, 1, 5} gives 2 + 8 + 24 = 34.
        EXPECT_EQ(AttendanceSheetLastRow(days, static_cast<qint64>(daysPerEmployee.size())),
                  Write(rows).LastRow())
            << daysPerEmployee.size() << " employees, " << days << " days";
    }
    // With no days and no employees the last row is 0, not the 2 the rule would give.
    EXPECT_EQ(AttendanceSheetLastRow(0, 0), 0);
}

TEST(AttendanceSheet, DayNamesStartOnSunday) {
    const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 0; i < 7; ++i) {
        // ToDateText turns 7 March 2004, a Sunday, into the text GetDay reads; the names then run
        // to Saturday. Text that is no date gives an empty name.
        EXPECT_EQ(GetDay(ToDateText(QDate(2004, 3, 7).addDays(i))), QString::fromLatin1(names[i]));
    }
    EXPECT_EQ(GetDay(QStringLiteral("not a date")), QString());
}

TEST(AttendanceSheet, NotesTellWhatKindOfDayItWas) {
    struct Case {
        int status;
        const char* reason;
        int weekday;
        const char* holiday;
        const char* statusName;
        const char* expected;
    } cases[] = {
        {0, "", 2, "", "", "Working Hour"},
        {0, "", 7, "", "", "Working Hour"}, // whatever the weekday
        {0, "", 1, "", "", "Working Hour"},
        {0, "", 3, "Independence Day", "", "Independence Day"},
        {-1, "", 3, "Independence Day", "", "Work in holiday - Independence Day"},
        {-1, "", 1, "", "", "Work in Sunday"},
        {-1, "", 7, "", "", "Work in Saturday"},
        {-1, "", 6, "", "", "Work in Friday"}, // the day's own name
        {3, "flu", 2, "", "Sick", "Sick(flu)"},
        {3, "", 2, "New Year", "Sick", "Sick()"},
        {0, "", 2, " ", "", " "}, // the holiday name is compared untrimmed
    };
    // Notes takes status, reason, weekday from 1 for Sunday to 7 for Saturday, holiday name and
    // status name. Status 0 shows the holiday name if any, else Working Hour; -1 names the holiday
    // worked, or the weekday itself; any other status shows its name with the reason in brackets
    // and ignores the holiday.
    for (const Case& c : cases) {
        EXPECT_EQ(Notes(c.status, QString::fromLatin1(c.reason), c.weekday, QString::fromLatin1(c.holiday),
                        QString::fromLatin1(c.statusName)),
                  QString::fromLatin1(c.expected))
            << c.expected;
    }
    AttendanceRow day = Day(QStringLiteral("E1"), QDate(2004, 3, 5)); // a Friday
    day.PersonalCalendarStatus = -1;
    // The sheet puts a blank before both the day name and the note.
    const RecordingSheet sheet = Write({day});
    EXPECT_EQ(sheet.Text("T10"), QStringLiteral(" Work in Friday"));
    EXPECT_EQ(sheet.Text("A10"), QStringLiteral(" Fri"));
}

} // namespace
} // namespace brevola::test
