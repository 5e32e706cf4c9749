// One table of days, a day-shift and a night-shift employee, through every report that measures
// arrival and departure against the shift: the recapitulation, the statistic, the year at a
// glance, the detail query's time conditions (SQL), the sheet's durations and the detail
// report's deviation fields all give the table's figures. Also the corrected going-home punch of
// the period's last day.
#include "AttendanceCompany.h"
#include "AttendanceComputation.h"
#include "AttendanceQuery.h"
#include "ExcelSheetRecording.h"
#include "FormYearAtGlance.h"
#include "Helpers.h"
#include "Report.h"
#include "ReportTemplate.h"
#include "Save2Excel.h"

#include <QListWidget>
#include <gtest/gtest.h>
#include <map>

namespace brevola::test {
namespace {

// March 2004; E1 works the day shift S1 (08:00 - 17:00), E2 the night shift N1 (22:00 - 06:00),
// E3 the shift A1 that begins and ends at 08:00: a shift within one day, of no length.
struct MeasuredDay {
    const char* code;
    int day;
    const char* come;
    const char* home;
    int late; // minutes
    int early;
    int overtime;
};

const MeasuredDay Days[] = {
    {"E1", 1, "08:00", "17:00", 0, 0, 0},    // on time
    {"E1", 2, "08:10", "17:00", 10, 0, 0},   // late
    {"E1", 3, "08:00", "16:30", 0, 30, 0},   // early
    {"E1", 4, "07:55", "17:40", 0, 0, 40},   // overtime
    {"E1", 5, "08:00", "", 0, 0, 0},         // no departure
    {"E2", 1, "21:50", "06:00", 0, 0, 0},    // on time, arrived before the begin
    {"E2", 2, "22:20", "06:00", 20, 0, 0},   // late
    {"E2", 3, "22:00", "23:30", 0, 390, 0},  // early, before midnight
    {"E2", 4, "22:00", "04:00", 0, 120, 0},  // early, after midnight
    {"E2", 5, "22:00", "05:30", 0, 30, 0},   // early, after midnight
    {"E2", 8, "00:15", "06:45", 135, 0, 45}, // late after midnight, overtime
    {"E2", 9, "22:00", "", 0, 0, 0},         // no departure
    {"E2", 12, "22:00", "06:00", 0, 0, 0},   // on time; its departure corrected the next morning
    {"E3", 1, "08:00", "17:00", 0, 0, 540},  // nine hours over time, not fifteen early
    {"E3", 2, "08:15", "08:00", 15, 0, 0},   // late, left at the end
    {"E3", 3, "07:50", "23:59", 0, 0, 959},  // over time up to the day's last minute
    {"E3", 4, "08:00", "", 0, 0, 0},         // no departure
};

// The "HH:MM" the sheet and the statement show of a deviation, nothing for none.
QString Duration(int minutes) {
    return minutes > 0 ? MinutesToTimeText(minutes) : QString();
}

struct Figures {
    int late = 0;
    int early = 0;
    int overtime = 0;
    bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& f, std::ostream* os) {
    *os << "late " << f.late << ", early " << f.early << ", overtime " << f.overtime;
}

// The days of the table that are late, early and over time, of one employee.
Figures Expected(const char* code) {
    Figures f;
    for (const MeasuredDay& d : Days) {
        if (QString::fromLatin1(d.code) == QString::fromLatin1(code)) {
            f.late += d.late > 0;
            f.early += d.early > 0;
            f.overtime += d.overtime > 0;
        }
    }
    return f;
}

class DayMeasureAgreement : public AttendanceCompanyTest {
protected:
    void SetUp() override {
        AttendanceCompanyTest::SetUp();
        admin().AddShift(QStringLiteral("N1"), QStringLiteral("Night"), 22, 0, 6, 0);
        db().Execute(
            QStringLiteral("UPDATE PersonalCalendar SET ShiftCode = 'N1' WHERE EmployeeCode = 'E2'"));
        admin().AddShift(QStringLiteral("A1"), QStringLiteral("Around the clock"), 8, 0, 8, 0);
        AddEmployee(admin(), QStringLiteral("E3"));
        db().Execute(
            QStringLiteral("UPDATE PersonalCalendar SET ShiftCode = 'A1' WHERE EmployeeCode = 'E3'"));
        for (const MeasuredDay& d : Days) {
            ASSERT_EQ(db().Execute(QStringLiteral("UPDATE PersonalCalendar SET TimeCome = ?, TimeHome = ? "
                                                  "WHERE EmployeeCode = ? AND PersonalCalendarDate = ?"),
                                   {QString::fromLatin1(d.come), QString::fromLatin1(d.home),
                                    QString::fromLatin1(d.code), DateValue(QDate(2004, 3, d.day))}),
                      1);
        }
        // Going-home punches an administrator corrected: the departure of 12 March, made on the
        // Saturday, and that of 29 February, made on 1 March.
        for (const char* date : {"2004-03-13", "2004-03-01"}) {
            db().Execute(
                QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, "
                               "FlagAbsence, UserName, Edited) VALUES ('E2', ?, '06:00', 9, 'NoDevice', "
                               "'boss', '2004-03-14 09:00:00')"),
                {QString::fromLatin1(date)});
        }
        admin().LoadEmployee();
    }

    AttendanceRequest Request(AttendanceConditions conditions, AttendanceVariant variant) const {
        AttendanceRequest request;
        request.begin = QDate(2004, 3, 1);
        request.end = QDate(2004, 3, 12);
        request.conditions = conditions;
        request.nonWorkingWeekdays = ParseWeekdayList(NonWorkingDayList());
        request.variant = variant;
        return request;
    }
};

TEST_F(DayMeasureAgreement, EveryReportCountsTheTableAlike) {
    RecapitulationPrint recapitulation(admin(), QStringLiteral("01-03-2004"), QStringLiteral("12-03-2004"));
    StatisticPrint statistic(admin(), QStringLiteral("2004"));
    for (const char* code : {"E1", "E2", "E3"}) {
        SCOPED_TRACE(code);
        recapitulation.ComputeRecapitulation(QString::fromLatin1(code), 1);
        const DayCounts& recap = recapitulation.Rows().back().counts;
        EXPECT_EQ((Figures{recap.LateArrivalCount, recap.EarlyDepartureCount, recap.OvertimeCount}),
                  Expected(code))
            << "recapitulation";

        statistic.ComputeYearStatistics(QString::fromLatin1(code), false);
        std::map<QString, int> figures;
        for (const StatisticRow& row : statistic.Rows()) {
            if (row.EmployeeCode == QString::fromLatin1(code)) {
                figures[row.StatisticName] = row.StatisticValue;
            }
        }
        EXPECT_EQ((Figures{figures[QStringLiteral("Late Coming")], figures[QStringLiteral("Early Departure")],
                           figures[QStringLiteral("OverTime")]}),
                  Expected(code))
            << "statistic";

        FormYearAtGlance glance;
        const QList<QListWidgetItem*> entry =
            glance.ListEmployee()->findItems(QString::fromLatin1(code), Qt::MatchStartsWith);
        ASSERT_EQ(entry.size(), 1);
        glance.ListEmployee()->setCurrentItem(entry.front());
        ASSERT_EQ(glance.ShownEmployeeCode(), QString::fromLatin1(code));
        std::map<QString, int> summary;
        for (int row = 0; row < glance.SummaryRows(); ++row) {
            summary[glance.SummaryText(row, 0)] = glance.SummaryText(row, 1).toInt();
        }
        EXPECT_EQ((Figures{summary[QStringLiteral("Late In")], summary[QStringLiteral("Early Departure")],
                           summary[QStringLiteral("Over Time")]}),
                  Expected(code))
            << "year at a glance";
    }
}

TEST_F(DayMeasureAgreement, TheDetailQueryListsTheTablesDays) {
    struct Condition {
        const char* name;
        bool AttendanceConditions::*flag;
        int MeasuredDay::*minutes;
    };
    const Condition conditions[] = {
        {"Late Coming", &AttendanceConditions::lateComing, &MeasuredDay::late},
        {"Early Departure", &AttendanceConditions::earlyDeparture, &MeasuredDay::early},
        {"Over Time", &AttendanceConditions::overTime, &MeasuredDay::overtime},
    };
    for (const Condition& c : conditions) {
        SCOPED_TRACE(c.name);
        AttendanceConditions chosen;
        chosen.*c.flag = true;
        QStringList expected;
        for (const MeasuredDay& d : Days) {
            if (d.*c.minutes > 0) {
                expected << QStringLiteral("%1 %2").arg(QString::fromLatin1(d.code)).arg(d.day);
            }
        }
        expected.sort();
        QStringList listed;
        for (const AttendanceRow& row : ReadAttendanceRows(
                 db(), PrepareAttendanceQuery(db(), Request(chosen, AttendanceVariant::Detail)))) {
            listed << QStringLiteral("%1 %2").arg(row.EmployeeCode).arg(row.PersonalCalendarDate.day());
        }
        listed.sort();
        EXPECT_EQ(listed, expected);
    }
}

// The sheet's duration cells and the detail report's deviation fields hold the table's minutes.
TEST_F(DayMeasureAgreement, TheSheetAndTheDetailReportMeasureTheTablesMinutes) {
    AttendanceConditions all;
    all.allConditions = true;
    RecordingSheet sheet;
    {
        AttendanceRows rows(db(), PrepareAttendanceQuery(db(), Request(all, AttendanceVariant::Excel)));
        WriteAttendanceSheet(rows, sheet);
    }
    // Each block's days follow in date order; a date not after the one before opens the next.
    std::map<std::pair<QString, int>, int> rowOfDay;
    const QString codes[] = {QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3")};
    int block = -1;
    QDate previous;
    for (int row = 1; row <= sheet.LastRow(); ++row) {
        const RecordingSheet::Cell* date = sheet.At(row, 2);
        if (date && date->kind == RecordingSheet::Cell::Kind::Date) {
            block += !previous.isValid() || date->date <= previous;
            previous = date->date;
            rowOfDay[{codes[block], date->date.day()}] = row;
        }
    }
    const auto minutes = [&](int row, int hourColumn) {
        const RecordingSheet::Cell* hour = sheet.At(row, hourColumn);
        const RecordingSheet::Cell* minute = sheet.At(row, hourColumn + 1);
        return static_cast<int>(hour->number * 60 + minute->number);
    };

    // The detail report's Late, Early and Over fields, of every row of its statement.
    std::map<std::pair<QString, int>, QStringList> columns;
    const AttendanceStatement detail = PrepareAttendanceQuery(db(), Request(all, AttendanceVariant::Detail));
    CopyTemplates();
    const ReportTemplate shown = ReportTemplate::Load(QStringLiteral("EmployeeDetail_Condition"));
    Recordset rs = db().Query(detail.sql, detail.params);
    while (rs.Next()) {
        QStringList fields;
        for (const char* name : {"Late", "Early", "Over"}) {
            const ReportField& field = shown.fields[QString::fromLatin1(name)];
            QStringList values;
            for (const QString& column : field.columns) {
                values << rs.Text(column);
            }
            fields << Report::FormatField(field, values, QDate(2004, 3, 31));
        }
        columns[{rs.Text(QStringLiteral("EmployeeCode")),
                 StoredDate(rs.Text(QStringLiteral("PersonalCalendarDate"))).day()}] = fields;
    }

    for (const MeasuredDay& d : Days) {
        const std::pair<QString, int> key{QString::fromLatin1(d.code), d.day};
        SCOPED_TRACE(QStringLiteral("%1 on %2 March").arg(key.first).arg(d.day).toStdString());
        ASSERT_TRUE(rowOfDay.count(key));
        const int row = rowOfDay[key];
        EXPECT_EQ(minutes(row, 12), d.late);
        EXPECT_EQ(minutes(row, 14), d.early);
        EXPECT_EQ(minutes(row, 18), d.overtime);
        EXPECT_EQ(columns[key], (QStringList{Duration(d.late), Duration(d.early), Duration(d.overtime)}));
    }
}

// A corrected going-home punch counts in the period of the day whose departure it is.
TEST_F(DayMeasureAgreement, ACorrectedDepartureCountsForTheDayItEnds) {
    const struct {
        const char* first;
        const char* last;
        int edited;
    } periods[] = {
        {"01-03-2004", "12-03-2004", 1}, {"13-03-2004", "15-03-2004", 0}, {"01-02-2004", "29-02-2004", 1}};
    for (const auto& p : periods) {
        RecapitulationPrint print(admin(), QString::fromLatin1(p.first), QString::fromLatin1(p.last));
        print.ComputeRecapitulation(QStringLiteral("E2"), 1);
        EXPECT_EQ(print.Rows().front().counts.EditedNightDepartureCount, p.edited)
            << p.first << " to " << p.last;
    }
}

} // namespace
} // namespace brevola::test
