#pragma once
// The attendance sheet: a title, and for every run of rows of one employee a block of three
// information rows, two heading rows, one row per day and a totals row with formulas and
// borders. Laid out over an ExcelSheet (a file, or a recording in the tests):
//
//     AttendanceSheetWriter writer(sheet);
//     for (const AttendanceRow& day : days) writer.Add(day);   // in the query's order
//     writer.Finish();                                            // last totals; sheet.Close()
//
// Hours and minutes are written as numbers shown with two digits, every formula together with
// the result it computes, so that viewers that do not recalculate show the right totals.
#include "AttendanceQuery.h"
#include "DayClassification.h"
#include "ExcelSheet.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

namespace brevola {

// Time arithmetic of a day (besides LateIn, EarlyDeparture and OverTime, DayClassification.h):
// the lunch's length, both times of one day; "" when one is empty or back is not after out.
QString BreakTime(const QString& out, const QString& in);

// "Sun" ... "Sat" of a "DD-MM-YYYY" date; "" for a text that is no date.
QString GetDay(const QString& dateText);

// What kind of day it was: "Working Hour", the holiday name, "Work in holiday - " and the
// name, "Work in " and the weekday's name, or the status name with the reason in brackets.
QString Notes(int dayStatus, const QString& reason, int weekday, const QString& holidayName,
              const QString& statusName);

class AttendanceSheetWriter {
public:
    explicit AttendanceSheetWriter(ExcelSheet& sheet);

    // The next day row; the first one writes the title and the first employee's header, a
    // change of employee code closes the block and opens a new one.
    void Add(const AttendanceRow& row);
    // Totals of the last block; throws ReportError (NoRows) when no row came.
    void Finish();

    // An employee's information rows at r .. r + 2 and heading rows at r + 3, r + 4.
    void WriteHeaderExcel(const AttendanceRow& row, int r);
    // The totals row t under the day rows HeadingRow + 2 .. t - 1, with the block's borders.
    void ExcelTotalnBorder(int h, int t);

    // The first of the two heading rows of the block being written.
    int HeadingRow = 0;
    // The sheet row the next day goes to.
    int CurrentRow() const { return currentRow_; }
    int DaysWritten() const { return days_; }

    // The title's row and the first block's first row.
    static constexpr int TitleRow = 2;
    static constexpr int FirstBlockRow = 5;
    static constexpr int Columns = 20;

private:
    void Begin();
    void WriteDay(const AttendanceRow& row);
    // Writes an hour/minute pair of numbers from a time read as "HH:MM" (a text that is none goes
    // whole into the hour cell); adds the numbers to the block's sums for the totals columns.
    void WritePair(int column, const QString& time);

    ExcelSheet& sheet_;
    bool started_ = false;
    QString currentCode_;
    int currentRow_ = 0;
    int days_ = 0;
    // Sums of the hour and minute cells of columns L to S of the current block.
    std::array<double, Columns + 1> sums_{};
};

// The last sheet row the attendance sheet of `days` day rows in `employees` blocks reaches: the
// title's rows and, per block, its five heading rows, its days, its totals row and the two
// empty rows before the next block.
qint64 AttendanceSheetLastRow(qint64 days, qint64 employees);

// Writes the rows of the attendance query as they are read, in their order, as the sheet and
// closes it. progress(days written) is called every few hundred rows. Throws ReportError, and
// DatabaseError when reading fails.
void WriteAttendanceSheet(AttendanceRows& rows, ExcelSheet& sheet,
                          const std::function<void(int)>& progress = {});

// Writes a new workbook into folder (made when missing) under a name of its own that no other
// file has: "Employee Attendance" with the date and time of now and ".xlsx", numbered " (2)",
// " (3)" ... when taken. The sheet goes to a hidden part first (the name with "." before and
// ".part" after), made new (a name that is taken, by a file or a link, moves on to the next
// numbered part) and locked while the export runs. Only once it is complete and read back whole
// does the very file written take the first free name, from its descriptor and never replacing a
// file, whatever another program put at the part's name meanwhile: a failure or a kill leaves
// nothing under a workbook's name. Each export first removes the parts that exports which did not
// finish left in the folder: by the names exports give them, files and folders of the program's
// own user, never through a link (OwnFiles.h). Returns the workbook's path, which holds the file
// written; throws ReportError (FileFailed: the workbook's name with the cause) or what write
// throws.
QString WriteAttendanceWorkbook(const QString& folder, const QDateTime& now,
                                const std::function<void(ExcelSheet&)>& write);

// The sheet's column widths, fitted to the headings of an employee block (A, B, O and T fixed).
double AttendanceColumnWidth(int column);

} // namespace brevola
