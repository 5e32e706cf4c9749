#pragma once
// The recapitulation and yearly statistic computations behind their report windows.
//
// One print = one object: construct it with the period (or the year), call
// ComputeRecapitulation / ComputeYearStatistics once per chosen employee (reads only), then
// Write(), which replaces the work tables in one transaction: all rows land or the previous
// contents stay. Every computation reads the employee's personal days from the database, so
// punches and edits made since the program started are counted. Failures are DatabaseError.
#include "DayClassification.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace brevola {

class Admin;
class Employee;

// The date of a period box ("DD-MM-YYYY"); any other text is refused, naming `what`.
QDate PeriodDate(const QString& text, const QString& what);

// The company side from the in-memory lists (company days of the span, shifts, statuses),
// the program's non-working weekdays and today's date of the clock.
CompanySnapshot TakeCompanySnapshot(Admin& admin, const QDate& first, const QDate& last);
// The employee's hire day and personal days of the span, read from the database now.
EmployeeSnapshot ReadEmployeeSnapshot(Employee& employee, const QDate& first, const QDate& last);

// Punches that an administrator entered or changed, by key 0 and key 9, of the days of the
// period: a going-home punch dated the day after the last is the last day's departure.
struct EditedPunches {
    int arrivals = 0;
    int nightDepartures = 0;
};
EditedPunches CountEditedPunches(const QString& employeeCode, const QDate& first, const QDate& last);

struct RecapitulationRow {
    int RekapitulasiId = 1;
    QString EmployeeCode;
    DayCounts counts;
    QString RekapitulasiPeriod;
};

class RecapitulationPrint {
public:
    // The period as the two boxes show it ("DD-MM-YYYY"); a text that is no date is refused.
    RecapitulationPrint(Admin& admin, const QString& beginPeriod, const QString& endPeriod);

    // Classifies the period for one employee and keeps the row for Write().
    void ComputeRecapitulation(const QString& employeeCode, int recapitulationId);
    const std::vector<RecapitulationRow>& Rows() const { return rows_; }

    // Replaces EmployeeRekapitulasi with the rows and RekapitulasiDescription with the names of
    // the first thirteen statuses ("None" beyond them), in one transaction.
    void Write() const;

    // The report's query over the two work tables (no bound values).
    static QString ReportQuery();

private:
    Admin& admin_;
    QString beginText_;
    QString endText_;
    QDate first_;
    QDate last_;
    CompanySnapshot company_;
    std::vector<RecapitulationRow> rows_;
};

// The ten figures after the statuses, in their display order.
const QStringList& FixedStatisticNames();
// The entries of the statistic list: "All Condition", the status names, the fixed figures.
QStringList StatisticListEntries(Admin& admin);
// The first entry equal to the name (trimmed, without regard to case) decides; no entry: false.
bool IsStatisticSelected(const QStringList& entries, const std::vector<bool>& selected, const QString& name);

struct StatisticRow {
    QString EmployeeCode;
    QString StatisticName;
    int StatisticValue = 0;
    int DisplaySequence = 0;
    QString StatisticYear;
};

class StatisticPrint {
public:
    // The year as the year list shows it (four digits); anything else is refused.
    StatisticPrint(Admin& admin, const QString& yearText);

    // Classifies the year for one employee. With onlySelected, only the figures for which
    // isSelected(name) holds are kept.
    void ComputeYearStatistics(const QString& employeeCode, bool onlySelected,
                               const std::function<bool(const QString&)>& isSelected = {});
    const std::vector<StatisticRow>& Rows() const { return rows_; }

    // Replaces EmployeeStatistic with the rows, in one transaction.
    void Write() const;

    // The report's query; the chosen names (bound values, one placeholder each) filter it
    // unless every figure is shown.
    static QString ReportQuery(bool allFigures, int chosenNames);

private:
    Admin& admin_;
    QString yearText_;
    QDate first_;
    QDate last_;
    CompanySnapshot company_;
    std::vector<StatisticRow> rows_;
};

} // namespace brevola
