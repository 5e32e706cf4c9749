#include "AttendanceQuery.h"

#include "Admin.h"
#include "EmployeeReportStatements.h"
#include "StatusWork.h"

#include <QSet>
#include <utility>

namespace brevola {

namespace {

const QString DayColumns = QStringLiteral(
    "Employee.EmployeeCode, Employee.EmployeeFirstName, Employee.EmployeeMiddleName, "
    "Employee.EmployeeLastName, Employee.EmployeeTitle, Employee.DepartmentCode, Department.DepartmentName, "
    "PersonalCalendar.PersonalCalendarId, PersonalCalendar.PersonalCalendarDate, PersonalCalendar.ShiftCode, "
    "Shift.ShiftName, Shift.ShiftBeginHour, Shift.ShiftBeginMinute, Shift.ShiftEndHour, "
    "Shift.ShiftEndMinute, "
    "PersonalCalendar.TimeCome, PersonalCalendar.TimeHome, PersonalCalendar.PersonalCalendarStatus, "
    "PersonalCalendar.PersonalCalendarReason, CalendarHoliday.CalendarHolidayStatus, "
    "CalendarHoliday.CalendarHolidayStatusDescription, StatusWork.StatusName");

const QString BreakColumns = QStringLiteral(", BreakTime.BreakOut, BreakTime.BreakIn");

// An employee without a department, a day outside the company calendar or without a shift is
// not listed. CROSS JOIN keeps Employee the outer loop: the days then come in the order asked for
// straight from the indexes, without a sort that would hold every row until the first is read.
const QString DayJoins = QStringLiteral(
    " FROM Employee CROSS JOIN PersonalCalendar ON Employee.EmployeeCode = PersonalCalendar.EmployeeCode"
    " INNER JOIN Department ON Employee.DepartmentCode = Department.DepartmentCode"
    " INNER JOIN CalendarHoliday ON PersonalCalendar.PersonalCalendarDate = "
    "CalendarHoliday.CalendarHolidayDate"
    " INNER JOIN Shift ON PersonalCalendar.ShiftCode = Shift.ShiftCode"
    " LEFT JOIN StatusWork ON PersonalCalendar.PersonalCalendarStatus = StatusWork.StatusId");

const QString BreakJoin = QStringLiteral(
    " LEFT JOIN BreakTime ON PersonalCalendar.PersonalCalendarId = BreakTime.PersonalCalendarId");

const QString DayOrder =
    QStringLiteral(" ORDER BY Employee.EmployeeCode ASC, PersonalCalendar.PersonalCalendarDate ASC");

// The selection and the period, both days included.
QString PeriodClause(const AttendanceRequest& request, Params& params) {
    QString clause = QStringLiteral(" WHERE ");
    switch (request.selection.who) {
    case AttendanceSelection::Who::Employee:
        clause += QStringLiteral("Employee.EmployeeCode = ? AND ");
        params.push_back(request.selection.code);
        break;
    case AttendanceSelection::Who::Department:
        clause += QStringLiteral("Department.DepartmentCode = ? AND ");
        params.push_back(request.selection.code);
        break;
    case AttendanceSelection::Who::AllDepartments:
        break;
    }
    clause += QStringLiteral(
        "PersonalCalendar.PersonalCalendarDate >= ? AND PersonalCalendar.PersonalCalendarDate <= ?");
    params.push_back(DateValue(request.begin));
    params.push_back(DateValue(request.end));
    return clause;
}

QString NotNonWorkingWeekday(const std::vector<int>& weekdays, Params& params) {
    for (const int day : weekdays) {
        params.push_back(day);
    }
    return QStringLiteral("CalendarHoliday.CalendarHolidayStatus NOT IN (%1)")
        .arg(Placeholders(weekdays.size()));
}

// The terms of the non-time conditions, joined by OR; empty when none applies.
QString ConditionClause(const AttendanceRequest& request, Params& params) {
    const AttendanceConditions& conditions = request.conditions;
    const QString markedWork = QStringLiteral("IFNULL(PersonalCalendar.PersonalCalendarStatus, 0) = -1");
    if (conditions.allConditions) {
        return QStringLiteral(" AND (") + NotNonWorkingWeekday(request.nonWorkingWeekdays, params) +
               QStringLiteral(" OR ") + markedWork + QStringLiteral(")");
    }
    if (conditions.HasTimeCondition()) {
        return {};
    }
    QStringList terms;
    if (conditions.work) {
        terms << QStringLiteral("((IFNULL(CalendarHoliday.CalendarHolidayStatusDescription, '') = '' AND ") +
                     NotNonWorkingWeekday(request.nonWorkingWeekdays, params) +
                     QStringLiteral(" AND IFNULL(PersonalCalendar.PersonalCalendarStatus, 0) = 0) OR ") +
                     markedWork + QStringLiteral(")");
    }
    if (conditions.workInHoliday) {
        terms << markedWork;
    }
    if (!conditions.statusIds.empty()) {
        terms << QStringLiteral("PersonalCalendar.PersonalCalendarStatus IN (%1)")
                     .arg(Placeholders(conditions.statusIds.size()));
        for (const int id : conditions.statusIds) {
            params.push_back(id);
        }
    }
    if (terms.isEmpty()) {
        return {};
    }
    return QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// A stored "YYYY-MM-DD" date (invalid for anything else), without a format parser per row.
QDate IsoDate(const QString& text) {
    if (text.size() < 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) {
        return {};
    }
    return QDate(QStringView(text).left(4).toInt(), QStringView(text).mid(5, 2).toInt(),
                 QStringView(text).mid(8, 2).toInt());
}

bool MeetsTimeCondition(const AttendanceConditions& conditions, const QString& come, const QString& home,
                        int shiftBegin, int shiftEnd) {
    if (conditions.lateComing && !come.isEmpty() && TimeMinutes(come) > shiftBegin) {
        return true;
    }
    if (home.isEmpty()) {
        return false;
    }
    const int departure = TimeMinutes(home);
    return (conditions.earlyDeparture && departure < shiftEnd) ||
           (conditions.overTime && departure > shiftEnd);
}

// Replaces the rows of tmpTimeLog, in one transaction, with the days of the selection and
// period that meet a chosen time condition (each day once; none without a time condition);
// true when the selection and period hold any day at all.
bool ReplaceTimeConditionDays(Connection& connection, const AttendanceRequest& request) {
    struct Day {
        QString code;
        QDate date;
        QString come;
        QString home;
    };
    std::vector<Day> days;
    bool anyDay = false;
    if (request.conditions.HasTimeCondition() && !request.conditions.allConditions) {
        Params params;
        const QString sql =
            QStringLiteral("SELECT Employee.EmployeeCode, PersonalCalendar.PersonalCalendarDate, "
                           "PersonalCalendar.TimeCome, PersonalCalendar.TimeHome, Shift.ShiftBeginHour, "
                           "Shift.ShiftBeginMinute, Shift.ShiftEndHour, Shift.ShiftEndMinute") +
            DayJoins + PeriodClause(request, params);
        Recordset rs = connection.Query(sql, params);
        QSet<QPair<QString, QDate>> seen;
        while (rs.Next()) {
            anyDay = true;
            const QString come = rs.Text(2);
            const QString home = rs.Text(3);
            const int begin = static_cast<int>(rs.Int(4) * 60 + rs.Int(5));
            const int end = static_cast<int>(rs.Int(6) * 60 + rs.Int(7));
            if (!MeetsTimeCondition(request.conditions, come, home, begin, end)) {
                continue;
            }
            Day day{rs.Text(0), IsoDate(rs.Text(1)), come, home};
            if (!seen.contains({day.code.toCaseFolded(), day.date})) {
                seen.insert({day.code.toCaseFolded(), day.date});
                days.push_back(std::move(day));
            }
        }
    }
    Transaction transaction(connection);
    connection.Execute(QStringLiteral("DELETE FROM tmpTimeLog"));
    Statement insert(connection, QStringLiteral("INSERT INTO tmpTimeLog (EmployeeCode, DateLog, TimeCome, "
                                                "TimeHome) VALUES (?, ?, ?, ?)"));
    for (const Day& day : days) {
        insert.Bind(1, day.code).Bind(2, day.date).Bind(3, day.come).Bind(4, day.home).Run();
    }
    transaction.Commit();
    return anyDay;
}

} // namespace

QStringList AttendanceConditionEntries(Admin& admin) {
    QStringList entries{QStringLiteral("All Condition"),   QStringLiteral("Work"),
                        QStringLiteral("Work In Holiday"), QStringLiteral("Late Coming"),
                        QStringLiteral("Early Departure"), QStringLiteral("Over Time")};
    for (int i = 1; i <= admin.StatusWorks().Count(); ++i) {
        entries << admin.StatusWorks().Item(i)->StatusName();
    }
    return entries;
}

AttendanceConditions ConditionsFromList(Admin& admin, const QStringList& entries,
                                        const std::vector<bool>& selected) {
    const auto isSelected = [&](int position) {
        return position < static_cast<int>(selected.size()) && selected[static_cast<std::size_t>(position)];
    };
    AttendanceConditions conditions;
    bool any = false;
    for (int i = 0; i < entries.size(); ++i) {
        any = any || isSelected(i);
    }
    if (!any || isSelected(ConditionEntry::AllCondition)) {
        conditions.allConditions = true;
        return conditions;
    }
    conditions.work = isSelected(ConditionEntry::Work);
    conditions.workInHoliday = isSelected(ConditionEntry::WorkInHoliday);
    conditions.lateComing = isSelected(ConditionEntry::LateComing);
    conditions.earlyDeparture = isSelected(ConditionEntry::EarlyDeparture);
    conditions.overTime = isSelected(ConditionEntry::OverTime);
    for (int i = ConditionEntry::FirstStatus; i < entries.size(); ++i) {
        if (!isSelected(i)) {
            continue;
        }
        const auto status = admin.StatusWorks().Item(entries[i]);
        if (!status) {
            throw DatabaseError(DbErrors::BadValue,
                                QStringLiteral("The status \"%1\" no longer exists.").arg(entries[i]));
        }
        conditions.statusIds.push_back(status->StatusId());
    }
    return conditions;
}

AttendanceStatement PrepareAttendanceQuery(Connection& connection, const AttendanceRequest& request) {
    const bool detail = request.variant == AttendanceVariant::Detail;
    AttendanceStatement statement;
    statement.variant = request.variant;
    statement.templateName = detail ? QStringLiteral("EmployeeDetail") : QString();

    if (ReplaceTimeConditionDays(connection, request) && detail && request.conditions.HasTimeCondition() &&
        !request.conditions.allConditions) {
        statement.templateName = QStringLiteral("EmployeeDetail_Condition");
    }

    QString body = DayJoins;
    if (!detail) {
        body += BreakJoin;
    }
    body += PeriodClause(request, statement.params);
    body += ConditionClause(request, statement.params);
    if (request.conditions.HasTimeCondition() && !request.conditions.allConditions) {
        body +=
            QStringLiteral(" AND (PersonalCalendar.EmployeeCode, PersonalCalendar.PersonalCalendarDate) IN "
                           "(SELECT tmpTimeLog.EmployeeCode, tmpTimeLog.DateLog FROM tmpTimeLog)");
    }
    statement.sql = QStringLiteral("SELECT ") + DayColumns + (detail ? QString() : BreakColumns) + body + DayOrder;
    statement.countSql = QStringLiteral("SELECT COUNT(*)") + body;
    return statement;
}

AttendanceRows::AttendanceRows(Connection& connection, const AttendanceStatement& statement)
    : rs_(connection.Query(statement.sql, statement.params)),
      breaks_(statement.variant == AttendanceVariant::Excel) {}

bool AttendanceRows::Next(AttendanceRow& row) {
    if (!rs_.Next()) {
        return false;
    }
    if (!located_) {
        located_ = true;
        const auto at = [this](const char* column) { return rs_.IndexOf(QString::fromLatin1(column)); };
        code_ = at("EmployeeCode");
        firstName_ = at("EmployeeFirstName");
        middleName_ = at("EmployeeMiddleName");
        lastName_ = at("EmployeeLastName");
        title_ = at("EmployeeTitle");
        department_ = at("DepartmentName");
        date_ = at("PersonalCalendarDate");
        beginHour_ = at("ShiftBeginHour");
        beginMinute_ = at("ShiftBeginMinute");
        endHour_ = at("ShiftEndHour");
        endMinute_ = at("ShiftEndMinute");
        come_ = at("TimeCome");
        home_ = at("TimeHome");
        status_ = at("PersonalCalendarStatus");
        reason_ = at("PersonalCalendarReason");
        weekday_ = at("CalendarHolidayStatus");
        holiday_ = at("CalendarHolidayStatusDescription");
        statusName_ = at("StatusName");
        if (breaks_) {
            breakOut_ = at("BreakOut");
            breakIn_ = at("BreakIn");
        }
    }
    row.EmployeeCode = rs_.Text(code_);
    row.EmployeeFirstName = rs_.Text(firstName_);
    row.EmployeeMiddleName = rs_.Text(middleName_);
    row.EmployeeLastName = rs_.Text(lastName_);
    row.EmployeeTitle = rs_.Text(title_);
    row.DepartmentName = rs_.Text(department_);
    row.PersonalCalendarDate = IsoDate(rs_.Text(date_));
    row.ShiftBeginHour = static_cast<int>(rs_.Int(beginHour_));
    row.ShiftBeginMinute = static_cast<int>(rs_.Int(beginMinute_));
    row.ShiftEndHour = static_cast<int>(rs_.Int(endHour_));
    row.ShiftEndMinute = static_cast<int>(rs_.Int(endMinute_));
    row.TimeCome = rs_.Text(come_);
    row.TimeHome = rs_.Text(home_);
    row.BreakOut = breaks_ ? rs_.Text(breakOut_) : QString();
    row.BreakIn = breaks_ ? rs_.Text(breakIn_) : QString();
    row.PersonalCalendarStatus = static_cast<int>(rs_.Int(status_));
    row.PersonalCalendarReason = rs_.Text(reason_);
    row.CalendarHolidayStatus = static_cast<int>(rs_.Int(weekday_));
    row.CalendarHolidayStatusDescription = rs_.Text(holiday_);
    row.StatusName = rs_.Text(statusName_);
    return true;
}

std::vector<AttendanceRow> ReadAttendanceRows(Connection& connection, const AttendanceStatement& statement) {
    std::vector<AttendanceRow> rows;
    AttendanceRows reader(connection, statement);
    for (AttendanceRow row; reader.Next(row);) {
        rows.push_back(row);
    }
    return rows;
}

int CountAttendanceRows(Connection& connection, const AttendanceStatement& statement) {
    return connection.Scalar(statement.countSql, statement.params).toInt();
}

int TimeMinutes(const QString& time) {
    // The leading digits of a part, as a number; none counts 0.
    const auto number = [](const QString& part) {
        int value = 0;
        for (const QChar c : part.trimmed()) {
            if (!c.isDigit()) {
                break;
            }
            value = value * 10 + c.digitValue();
        }
        return value;
    };
    return number(time.left(2)) * 60 + number(time.right(2));
}

} // namespace brevola
