/*
 * Computes the attendance recapitulation over a period and the yearly statistics of each employee.
 * The results are written to the EmployeeRekapitulasi, RekapitulasiDescription and
 * EmployeeStatistic tables, which the report queries read. Each print object takes a company
 * snapshot in its constructor: calendar holidays in the range, shift timelines, status ids,
 * non-working weekdays and today. Each Compute call then reads one employee's personal calendar
 * for the period and classifies the days with ClassifyDays. Rows build up in rows_, and Write
 * replaces the table contents with them inside one transaction.
 */
#include "AttendanceComputation.h"

#include "Admin.h"
#include "Clock.h"
#include "Database.h"
#include "GoingHome.h"
#include "Helpers.h"

namespace brevola {

namespace {

// Looks the code up in the in-memory list; a code that is gone throws DatabaseError with BadValue
// instead of returning null.
Employee& FindEmployee(Admin& admin, const QString& employeeCode) {
    const auto employee = admin.Employees().Item(employeeCode);
    if (!employee) {
        throw DatabaseError(
            DbErrors::BadValue,
            QStringLiteral("The employee \"%1\" is no longer in the list.").arg(employeeCode));
    }
    return *employee;
}

// The number of status columns the recapitulation tables hold; status positions above it are not
// written.
constexpr int DescribedStatuses = 13;

} // namespace

// Turns a DD-MM-YYYY text into a date. An invalid date throws with `what` and the text in the
// message, so callers never receive an invalid QDate.
QDate PeriodDate(const QString& text, const QString& what) {
    const QDate date = FromDateText(text);
    if (!date.isValid()) {
        throw DatabaseError(
            DbErrors::BadValue,
            QStringLiteral("%1 \"%2\" is not a date of the form DD-MM-YYYY.").arg(what, text));
    }
    return date;
}

CompanySnapshot TakeCompanySnapshot(Admin& admin, const QDate& first, const QDate& last) {
    CompanySnapshot company;
    const CalendarHolidays& holidays = admin.CalendarHolidays();
    // An empty or reversed period gives no holiday days, but the shifts, statuses and the rest are
    // still filled.
    if (first.isValid() && last.isValid() && first <= last) {
        company.days.reserve(static_cast<qsizetype>(first.daysTo(last) + 1));
        for (QDate date = first; date <= last; date = date.addDays(1)) {
            // Holidays are keyed by date text, so each day of the range is looked up in turn and
            // days without an entry stay out of the map. Example: a three-day range with only its
            // middle day listed gives one entry.
            if (const auto day = holidays.Item(ToDateText(date))) {
                company.days.insert(
                    date, CompanyDay{day->CalendarHolidayStatus(), day->CalendarHolidayStatusDescription()});
            }
        }
    }
    for (const auto& shift : admin.Shifts()) {
        // Shift codes are case-folded as keys, so a lookup with a code in different case finds the
        // same timeline.
        company.shifts.insert(shift->ShiftCode().toCaseFolded(),
                              ShiftTimeline(shift->ShiftBeginHour(), shift->ShiftBeginMinute(),
                                            shift->ShiftEndHour(), shift->ShiftEndMinute()));
    }
    for (const auto& status : admin.StatusWorks()) {
        company.statusIds.push_back(status->StatusId());
    }
    company.nonWorkingWeekday = NonWorkingWeekdays(NonWorkingDayList());
    // Today is fixed once, so every employee is classified against the same day.
    company.today = CurrentClock().Today();
    return company;
}

EmployeeSnapshot ReadEmployeeSnapshot(Employee& employee, const QDate& first, const QDate& last) {
    EmployeeSnapshot snapshot;
    snapshot.hireDate = FromDateText(employee.EmployeeHireDate());
    // The hire date is read even for an invalid period; the personal days are then left empty.
    if (!first.isValid() || !last.isValid()) {
        return snapshot;
    }
    for (const auto& day : LoadPersonalCalendarPeriod(employee.EmployeeCode(), first, last)) {
        snapshot.days.insert(
            FromDateText(day->PersonalCalendarDate()),
            PersonalDay{day->PersonalCalendarStatus(), day->ShiftCode(), day->TimeCome(), day->TimeHome()});
    }
    return snapshot;
}

EditedPunches CountEditedPunches(const QString& employeeCode, const QDate& first, const QDate& last) {
    EditedPunches edited;
    // A punch counts in the period of the day it belongs to.
    const PunchCondition days =
        PunchesOfDays(QStringLiteral("FunctionKey"), QStringLiteral("DateLog"), first, last);
    Params params{employeeCode};
    params.insert(params.end(), days.values.begin(), days.values.end());
    // Only edited punches count: those that have a user name or are marked NoDevice, and whose
    // Edited is not NULL. Key 0 counts as arrivals and GoingHomeKey as night departures.
    Recordset rs = MainConnection().Query(
        QStringLiteral("SELECT FunctionKey, COUNT(*) AS Punches FROM PersonalLog "
                       "WHERE (UserName <> '' OR FlagAbsence = 'NoDevice') AND Edited IS NOT NULL "
                       "AND EmployeeCode = ? AND FunctionKey IN (0, %1) AND %2 GROUP BY FunctionKey")
            .arg(QString::number(GoingHomeKey), days.sql),
        params);
    while (rs.Next()) {
        const int punches = static_cast<int>(rs.Int(QStringLiteral("Punches")));
        // Given the IN filter, any group other than key 0 is the GoingHomeKey one.
        if (rs.Int(QStringLiteral("FunctionKey")) == 0) {
            edited.arrivals = punches;
        } else {
            edited.nightDepartures = punches;
        }
    }
    return edited;
}

// Both texts are trimmed and parsed. A text that is not a date throws DatabaseError, so an object
// never holds an invalid period.
RecapitulationPrint::RecapitulationPrint(Admin& admin, const QString& beginPeriod, const QString& endPeriod)
    : admin_(admin), beginText_(beginPeriod.trimmed()), endText_(endPeriod.trimmed()),
      first_(PeriodDate(beginText_, QStringLiteral("The begin of the period"))),
      last_(PeriodDate(endText_, QStringLiteral("The end of the period"))),
      company_(TakeCompanySnapshot(admin, first_, last_)) {}

void RecapitulationPrint::ComputeRecapitulation(const QString& employeeCode, int recapitulationId) {
    Employee& employee = FindEmployee(admin_, employeeCode);
    RecapitulationRow row;
    row.RekapitulasiId = recapitulationId;
    row.EmployeeCode = employeeCode;
    row.RekapitulasiPeriod = beginText_ + QStringLiteral("  s/d  ") + endText_;
    // A begin after the end counts nothing: every count stays zero and the edited-punch query is
    // not run.
    if (first_ <= last_) {
        row.counts = ClassifyDays(company_, ReadEmployeeSnapshot(employee, first_, last_), first_, last_,
                                  CountingVariant::Recapitulation);
        const EditedPunches edited = CountEditedPunches(employeeCode, first_, last_);
        row.counts.EditedArrivalCount = edited.arrivals;
        row.counts.EditedNightDepartureCount = edited.nightDepartures;
    } else {
        // One zero per status in the snapshot.
        row.counts.StatusDayCount.assign(company_.statusIds.size(), 0);
    }
    rows_.push_back(std::move(row));
}

void RecapitulationPrint::Write() const {
    Connection& db = MainConnection();
    QStringList descriptions;
    // Names for the first 13 statuses; a position with no status is written as "None".
    for (int k = 1; k <= DescribedStatuses; ++k) {
        const auto status = admin_.StatusWorks().Item(k);
        descriptions << (status ? status->StatusName() : QStringLiteral("None"));
    }
    Transaction tx(db);
    // Both tables are emptied first, so they hold only this run's rows.
    db.Execute(QStringLiteral("DELETE FROM EmployeeRekapitulasi"));
    db.Execute(QStringLiteral("DELETE FROM RekapitulasiDescription"));
    QString columns = QStringLiteral("RekapitulasiId, EmployeeCode, WorkingDay, DoAttendance, Absence");
    // The 18 numbered columns are the 13 statuses followed by late arrivals, early departures,
    // overtime and the two edited counts, in the order the numbers are pushed below.
    for (int i = 1; i <= 18; ++i) {
        columns += QStringLiteral(", RekapitulasiName%1").arg(i);
    }
    columns += QStringLiteral(", RekapitulasiPeriod");
    // The first ? plus 23 more make 24 placeholders: id, code, 3 day counts, 18 numbered values
    // and the period.
    Statement insert(db, QStringLiteral("INSERT INTO EmployeeRekapitulasi (%1) VALUES (?%2)")
                             .arg(columns, QStringLiteral(", ?").repeated(23)));
    for (const RecapitulationRow& row : rows_) {
        const DayCounts& c = row.counts;
        std::vector<int> numbers{c.WorkingDayCount, c.AttendanceCount, c.AbsenceCount};
        for (int k = 1; k <= DescribedStatuses; ++k) {
            numbers.push_back(c.StatusDays(k));
        }
        numbers.insert(numbers.end(), {c.LateArrivalCount, c.EarlyDepartureCount, c.OvertimeCount,
                                       c.EditedArrivalCount, c.EditedNightDepartureCount});
        // at advances before each later bind, so the binds run from 1 to 24 in column order.
        int at = 1;
        insert.Bind(at, static_cast<qint64>(row.RekapitulasiId));
        insert.Bind(++at, row.EmployeeCode);
        for (const int value : numbers) {
            insert.Bind(++at, static_cast<qint64>(value));
        }
        insert.Bind(++at, row.RekapitulasiPeriod);
        insert.Run();
    }
    QString descriptionColumns = QStringLiteral("RekapitulasiId");
    // The single description row takes id 1, so the report's inner join shows only recapitulation
    // rows whose RekapitulasiId is 1.
    Params values{1};
    for (int k = 1; k <= DescribedStatuses; ++k) {
        descriptionColumns += QStringLiteral(", RekapitulasiDescription%1").arg(k);
        values.push_back(descriptions[k - 1]);
    }
    db.Execute(QStringLiteral("INSERT INTO RekapitulasiDescription (%1) VALUES (?%2)")
                   .arg(descriptionColumns, QStringLiteral(", ?").repeated(DescribedStatuses)),
               values);
    tx.Commit();
}

QString RecapitulationPrint::ReportQuery() {
    QString select =
        QStringLiteral("SELECT EmployeeRekapitulasi.EmployeeCode, EmployeeRekapitulasi.WorkingDay, "
                       "EmployeeRekapitulasi.DoAttendance, EmployeeRekapitulasi.Absence");
    for (int i = 1; i <= 18; ++i) {
        select += QStringLiteral(", EmployeeRekapitulasi.RekapitulasiName%1").arg(i);
    }
    select +=
        QStringLiteral(", EmployeeRekapitulasi.RekapitulasiPeriod, Employee.EmployeeFirstName, "
                       "Employee.EmployeeMiddleName, Employee.EmployeeLastName, Employee.EmployeeTitle, "
                       "Employee.EmployeeHireDate");
    for (int k = 1; k <= DescribedStatuses; ++k) {
        select += QStringLiteral(", RekapitulasiDescription.RekapitulasiDescription%1").arg(k);
    }
    // A department that no longer exists leaves the employee in the report with an empty name.
    return select +
           QStringLiteral(", Department.DepartmentCode, Department.DepartmentName "
                          "FROM ((EmployeeRekapitulasi "
                          "INNER JOIN RekapitulasiDescription ON EmployeeRekapitulasi.RekapitulasiId = "
                          "RekapitulasiDescription.RekapitulasiId) "
                          "INNER JOIN Employee ON EmployeeRekapitulasi.EmployeeCode = Employee.EmployeeCode) "
                          "LEFT JOIN Department ON Employee.DepartmentCode = Department.DepartmentCode "
                          "ORDER BY Department.DepartmentCode ASC, EmployeeRekapitulasi.EmployeeCode ASC");
}

// The order matches the values array in ComputeYearStatistics, so the two must change together.
const QStringList& FixedStatisticNames() {
    static const QStringList names{QStringLiteral("Total Working Days"),
                                   QStringLiteral("Total Working Days at Holiday"),
                                   QStringLiteral("Outstanding Working Day"),
                                   QStringLiteral("Outstanding Working Day at Holiday"),
                                   QStringLiteral("Fail Entry Absence"),
                                   QStringLiteral("Fail Departure Absence"),
                                   QStringLiteral("Late Coming"),
                                   QStringLiteral("Early Departure"),
                                   QStringLiteral("OverTime"),
                                   QStringLiteral("Holiday")};
    return names;
}

// "All Condition" comes first, then each status name in list order, then the fixed names; the
// positions line up with the flags IsStatisticSelected reads.
QStringList StatisticListEntries(Admin& admin) {
    QStringList entries{QStringLiteral("All Condition")};
    for (const auto& status : admin.StatusWorks()) {
        entries << status->StatusName();
    }
    return entries + FixedStatisticNames();
}

bool IsStatisticSelected(const QStringList& entries, const std::vector<bool>& selected, const QString& name) {
    const QString wanted = name.trimmed();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Names compare trimmed and without regard to case. The first matching entry decides, and
        // a flag index beyond `selected` counts as not selected.
        if (entries[i].trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            return static_cast<std::size_t>(i) < selected.size() && selected[static_cast<std::size_t>(i)];
        }
    }
    return false;
}

StatisticPrint::StatisticPrint(Admin& admin, const QString& yearText)
    : admin_(admin), yearText_(yearText.trimmed()) {
    // The year must be exactly four characters that parse to a positive integer. For example,
    // "0000" parses to 0 and is refused, and "123" is refused for its length.
    bool ok = yearText_.size() == 4;
    const int year = ok ? yearText_.toInt(&ok) : 0;
    if (!ok || year < 1) {
        throw DatabaseError(DbErrors::BadValue,
                            QStringLiteral("The year \"%1\" is not a year of four digits.").arg(yearText));
    }
    // The period is the whole calendar year, and the company snapshot covers it.
    first_ = QDate(year, 1, 1);
    last_ = QDate(year, 12, 31);
    company_ = TakeCompanySnapshot(admin, first_, last_);
}

void StatisticPrint::ComputeYearStatistics(const QString& employeeCode, bool onlySelected,
                                           const std::function<bool(const QString&)>& isSelected) {
    Employee& employee = FindEmployee(admin_, employeeCode);
    const DayCounts c = ClassifyDays(company_, ReadEmployeeSnapshot(employee, first_, last_), first_, last_,
                                     CountingVariant::Statistics);
    // Without onlySelected every name is kept; with it, a missing predicate keeps none.
    const auto keep = [&](const QString& name) { return !onlySelected || (isSelected && isSelected(name)); };
    const int statuses = admin_.StatusWorks().Count();
    for (int k = 1; k <= statuses; ++k) {
        const QString name = admin_.StatusWorks().Item(k)->StatusName();
        if (keep(name)) {
            // DisplaySequence is the status position k, so statuses sort first in the report.
            rows_.push_back(StatisticRow{employeeCode, name, c.StatusDays(k), k, yearText_});
        }
    }
    const int values[] = {
        c.PastWorkingDayCount, c.PastHolidayWorkCount,  c.OutstandingDayCount, c.OutstandingHolidayWorkCount,
        c.MissingArrivalCount, c.MissingDepartureCount, c.LateArrivalCount,    c.EarlyDepartureCount,
        c.OvertimeCount,       c.HolidayCount};
    const QStringList& names = FixedStatisticNames();
    for (int i = 0; i < names.size(); ++i) {
        if (keep(names[i])) {
            // The fixed figures follow the statuses. With 5 statuses, "Total Working Days" gets
            // sequence 6 and "Holiday" gets 15.
            rows_.push_back(StatisticRow{employeeCode, names[i], values[i], statuses + 1 + i, yearText_});
        }
    }
}

void StatisticPrint::Write() const {
    Connection& db = MainConnection();
    Transaction tx(db);
    // After the delete only this run's rows remain; all inserts share one prepared statement
    // inside the transaction.
    db.Execute(QStringLiteral("DELETE FROM EmployeeStatistic"));
    Statement insert(
        db, QStringLiteral("INSERT INTO EmployeeStatistic (EmployeeCode, StatisticName, StatisticValue, "
                           "DisplaySequence, StatisticYear) VALUES (?, ?, ?, ?, ?)"));
    for (const StatisticRow& row : rows_) {
        insert.Bind(1, row.EmployeeCode)
            .Bind(2, row.StatisticName)
            .Bind(3, static_cast<qint64>(row.StatisticValue))
            .Bind(4, static_cast<qint64>(row.DisplaySequence))
            .Bind(5, row.StatisticYear);
        insert.Run();
    }
    tx.Commit();
}

QString StatisticPrint::ReportQuery(bool allFigures, int chosenNames) {
    QString query = QStringLiteral(
        "SELECT Employee.EmployeeCode, Employee.EmployeeFirstName, Employee.EmployeeMiddleName, "
        "Employee.EmployeeLastName, Employee.EmployeeTitle, Employee.EmployeeHireDate, "
        "Employee.DepartmentCode, "
        "Department.DepartmentName, EmployeeStatistic.StatisticName, "
        "EmployeeStatistic.StatisticValue, EmployeeStatistic.DisplaySequence, "
        "EmployeeStatistic.StatisticYear "
        "FROM (Employee LEFT JOIN Department ON Employee.DepartmentCode = Department.DepartmentCode) "
        "INNER JOIN EmployeeStatistic ON Employee.EmployeeCode = EmployeeStatistic.EmployeeCode");
    // One ? per chosen name, for the caller to bind in the same order.
    if (!allFigures) {
        QStringList marks;
        for (int i = 0; i < chosenNames; ++i) {
            marks << QStringLiteral("?");
        }
        query += QStringLiteral(" WHERE EmployeeStatistic.StatisticName IN (%1)")
                     .arg(marks.join(QStringLiteral(", ")));
    }
    // Rows sort by employee, then by DisplaySequence, so statuses come before the fixed figures.
    return query +
           QStringLiteral(" ORDER BY Employee.EmployeeCode ASC, EmployeeStatistic.DisplaySequence ASC");
}

} // namespace brevola
