/*
 * Builds and runs the attendance query. ConditionsFromList turns the condition list's selection
 * into flags and status ids. PrepareAttendanceQuery turns a request into one SQL body shared by a
 * row statement and a count statement, pushing bound values into Params in the order their
 * placeholders appear in the text. Before that, it makes three SQL functions known to the
 * connection (LateIn, EarlyDeparture, OverTime), which measure a time against the shift with
 * ShiftTimeline, and uses them to refill tmpTimeLog with the days that meet a time condition.
 * Because the final statement reads tmpTimeLog when it runs, running it after another
 * PrepareAttendanceQuery on the same connection sees that later call's days. AttendanceRows reads
 * the statement one row at a time, and CountAttendance runs its count.
 */
#include "AttendanceQuery.h"

#include "Admin.h"
#include "EmployeeReportStatements.h"
#include "Helpers.h"
#include "StatusWork.h"

#include <array>
#include <cstdint>
#include <sqlite3.h>
#include <utility>

namespace brevola {

namespace {

// What the sheet reads of a day (AttendanceRows), in the order of its columns.
const QString SheetColumns = QStringLiteral(
    "Employee.EmployeeCode, Employee.EmployeeFirstName, Employee.EmployeeMiddleName, "
    "Employee.EmployeeLastName, Employee.EmployeeTitle, Department.DepartmentName, "
    "PersonalCalendar.PersonalCalendarDate, Shift.ShiftBeginHour, Shift.ShiftBeginMinute, Shift.ShiftEndHour, "
    "Shift.ShiftEndMinute, PersonalCalendar.TimeCome, PersonalCalendar.TimeHome, BreakTime.BreakOut, "
    "BreakTime.BreakIn, PersonalCalendar.PersonalCalendarStatus, PersonalCalendar.PersonalCalendarReason, "
    "CalendarHoliday.CalendarHolidayStatus, CalendarHoliday.CalendarHolidayStatusDescription, "
    "StatusWork.StatusName");

// The day's lateness, early departure and overtime in SQL, for the time conditions:
// LateIn(time, beginHour, beginMinute, endHour, endMinute), EarlyDeparture(...) and OverTime(...)
// give the "HH:MM" by which the time deviates from the shift, NULL for none: the sheet's LateIn,
// EarlyDeparture and OverTime, measured by the same ShiftTimeline once per row, not spelt again in
// SQL. The detail report measures the days it shows itself (its templates' deviation fields).
enum class DeviationKind : std::intptr_t { Late, Early, Overtime };

// Indexed by DeviationKind, so the names must stay in the enum's order. The enum's underlying type
// is intptr_t so that a kind can travel through SQLite's void* user data and come back unchanged.
constexpr const char* DeviationFunctions[] = {"LateIn", "EarlyDeparture", "OverTime"};

// A time text of a statement read as minutes (TimeTextToMinutes); nothing for NULL or blank.
std::optional<int> SqlTimeMinutes(sqlite3_value* value) {
    // sqlite3_value_text is called before sqlite3_value_bytes, so the byte count is that of the
    // UTF-8 text just produced.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (!bytes) {
        return std::nullopt;
    }
    const int size = sqlite3_value_bytes(value);
    // The stored texts are short ASCII: read them without making a string.
    std::array<char16_t, 16> ascii{};
    // Fast path for texts of at most 16 bytes: each byte is widened into the char16_t buffer, and
    // the view is used only if every byte was below 0x80. Longer or non-ASCII texts fall through
    // to a full UTF-8 decode.
    if (size <= static_cast<int>(ascii.size())) {
        bool plain = true;
        for (int i = 0; i < size && plain; ++i) {
            plain = static_cast<unsigned char>(bytes[i]) < 0x80;
            ascii[static_cast<std::size_t>(i)] = static_cast<char16_t>(bytes[i]);
        }
        if (plain) {
            return TimeTextToMinutes(QStringView(ascii.data(), size));
        }
    }
    return TimeTextToMinutes(QString::fromUtf8(bytes, size));
}

void SqlDeviation(sqlite3_context* context, int, sqlite3_value** args) {
    // The kind comes from the user data given when the function was registered: 0, 1 or 2 in
    // DeviationFunctions order.
    const auto kind = static_cast<DeviationKind>(reinterpret_cast<std::intptr_t>(sqlite3_user_data(context)));
    // Arguments 1 to 4 are the shift's begin hour, begin minute, end hour and end minute, as
    // DeviationSql passes them.
    const ShiftTimeline shift(sqlite3_value_int(args[1]), sqlite3_value_int(args[2]), sqlite3_value_int(args[3]),
                              sqlite3_value_int(args[4]));
    const std::optional<int> time = SqlTimeMinutes(args[0]);
    // Lateness measures only the arrival; early departure and overtime measure only the departure.
    // The other side is left empty so it adds nothing to the measure.
    const ShiftDeviation deviation = kind == DeviationKind::Late ? shift.MeasureMinutes(time, std::nullopt)
                                                                 : shift.MeasureMinutes(std::nullopt, time);
    const int minutes = kind == DeviationKind::Late    ? deviation.late
                        : kind == DeviationKind::Early ? deviation.early
                                                       : deviation.overtime;
    // The texts of a day's minutes, made once.
    static const std::vector<QByteArray> texts = [] {
        std::vector<QByteArray> all;
        for (int m = 0; m < ShiftTimeline::MinutesPerDay; ++m) {
            all.push_back(DeviationText(m).toLatin1());
        }
        return all;
    }();
    // Zero or negative minutes give NULL, which is what the time conditions test with IS NOT NULL.
    // For example, 75 minutes returns entry 75 of the table.
    if (minutes <= 0) {
        sqlite3_result_null(context);
    } else if (minutes < static_cast<int>(texts.size())) {
        const QByteArray& text = texts[static_cast<std::size_t>(minutes)];
        sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
    } else {
        // A deviation of a whole day or more is formatted on the spot. SQLITE_TRANSIENT makes
        // SQLite copy it, because the local array is gone when the function returns.
        const QByteArray text = DeviationText(minutes).toUtf8();
        sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

// Makes the deviation functions known to the connection, once: a function cannot be replaced
// while a statement of the connection runs.
void RegisterDeviationFunctions(Connection& connection) {
    sqlite3* db = connection.Handle();
    // Preparing a call to LateIn succeeds only when the function is already known, so the
    // functions are registered only the first time for each connection.
    sqlite3_stmt* probe = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT LateIn(NULL, 0, 0, 0, 0)", -1, &probe, nullptr) == SQLITE_OK) {
        sqlite3_finalize(probe);
        return;
    }
    // Reached when the prepare failed; finalizing a null statement does nothing.
    sqlite3_finalize(probe);
    // Registers the three functions, each taking five arguments, with the loop index as the kind.
    // Marking them deterministic lets SQLite treat repeated calls with the same arguments as
    // equal. A failure is thrown with SQLite's own code and message.
    for (std::intptr_t kind = 0; kind < 3; ++kind) {
        if (sqlite3_create_function_v2(db, DeviationFunctions[kind], 5,
                                       SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                       reinterpret_cast<void*>(kind), SqlDeviation, nullptr, nullptr,
                                       nullptr) != SQLITE_OK) {
            throw DatabaseError(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
        }
    }
}

// The SQL of a day's deviation (DeviationKind) from its shift.
QString DeviationSql(DeviationKind kind) {
    // Lateness is measured on TimeCome; early departure and overtime on TimeHome. For example,
    // Early gives "EarlyDeparture(PersonalCalendar.TimeHome, Shift.ShiftBeginHour, ...)".
    const QString time = kind == DeviationKind::Late ? QStringLiteral("PersonalCalendar.TimeCome")
                                                     : QStringLiteral("PersonalCalendar.TimeHome");
    return QString::fromLatin1(DeviationFunctions[static_cast<std::intptr_t>(kind)]) + u'(' + time +
           QStringLiteral(", Shift.ShiftBeginHour, Shift.ShiftBeginMinute, Shift.ShiftEndHour, "
                          "Shift.ShiftEndMinute)");
}

// What the report templates can show of a day: its shift and ids besides. The day's lateness,
// early departure and overtime are not columns: the templates measure them from TimeCome,
// TimeHome and the shift on the rows they show, so a long report's page count costs no measure.
const QString DetailColumns = QStringLiteral(
    "Employee.EmployeeCode, Employee.EmployeeFirstName, Employee.EmployeeMiddleName, "
    "Employee.EmployeeLastName, Employee.EmployeeTitle, Employee.DepartmentCode, "
    "Department.DepartmentName, PersonalCalendar.PersonalCalendarId, "
    "PersonalCalendar.PersonalCalendarDate, PersonalCalendar.ShiftCode, Shift.ShiftName, "
    "Shift.ShiftBeginHour, Shift.ShiftBeginMinute, Shift.ShiftEndHour, Shift.ShiftEndMinute, "
    "PersonalCalendar.TimeCome, PersonalCalendar.TimeHome, PersonalCalendar.PersonalCalendarStatus, "
    "PersonalCalendar.PersonalCalendarReason, CalendarHoliday.CalendarHolidayStatus, "
    "CalendarHoliday.CalendarHolidayStatusDescription, StatusWork.StatusName");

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

// Joined only for the Excel variant, which reads BreakOut and BreakIn. As a LEFT JOIN it keeps a
// day that has no break row, leaving its break columns NULL.
const QString BreakJoin = QStringLiteral(
    " LEFT JOIN BreakTime ON PersonalCalendar.PersonalCalendarId = BreakTime.PersonalCalendarId");

// The same order in which the CROSS JOIN in DayJoins walks the indexes.
const QString DayOrder =
    QStringLiteral(" ORDER BY Employee.EmployeeCode ASC, PersonalCalendar.PersonalCalendarDate ASC");

// The selection and the period, both days included.
QString PeriodClause(const AttendanceRequest& request, Params& params) {
    // The placeholders appear in the order the values are pushed: the selected code (if any), then
    // the first day, then the last day. ConditionClause is appended after this and pushes after
    // it.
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

// Pushes each weekday number, then names the same number of placeholders. For weekdays 1 and 7,
// two values are pushed and the clause excludes calendar days with status 1 or 7.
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
    // A NULL day status reads as 0 (ordinary), so it is never taken as a day marked -1.
    const QString markedWork = QStringLiteral("IFNULL(PersonalCalendar.PersonalCalendarStatus, 0) = -1");
    // With "All Condition" set, the other flags are not looked at. The terms keep every working
    // weekday plus any day marked as work.
    if (conditions.allConditions) {
        return QStringLiteral(" AND (") + NotNonWorkingWeekday(request.nonWorkingWeekdays, params) +
               QStringLiteral(" OR ") + markedWork + QStringLiteral(")");
    }
    // When a time condition is chosen, Work, Work In Holiday and the statuses add no term; the
    // days are then narrowed only by the tmpTimeLog filter in PrepareAttendanceQuery.
    if (conditions.HasTimeCondition()) {
        return {};
    }
    QStringList terms;
    if (conditions.work) {
        // An ordinary working day here has no holiday description, falls on no non-working weekday
        // and has status 0.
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
    // Reads the year from the first four characters, the month from characters 5 and 6, and the
    // day from 8 and 9. A part that is not a number reads as 0, which gives an invalid QDate.
    if (text.size() < 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) {
        return {};
    }
    return QDate(QStringView(text).left(4).toInt(), QStringView(text).mid(5, 2).toInt(),
                 QStringView(text).mid(8, 2).toInt());
}

// Replaces the rows of tmpTimeLog, in one transaction, with the days of the selection and
// period that meet a chosen time condition (each day once; none without a time condition);
// true when the selection and period hold any day at all.
bool ReplaceTimeConditionDays(Connection& connection, const AttendanceRequest& request) {
    const AttendanceConditions& conditions = request.conditions;
    // Days are collected only for a time condition without "All Condition". In every other case
    // the table is still emptied and false is returned.
    const bool collect = conditions.HasTimeCondition() && !conditions.allConditions;
    Params params;
    // The EXISTS check and the INSERT share this text and these values; the chosen time terms add
    // no values, so one Params list fits both.
    const QString days = DayJoins + PeriodClause(request, params);
    const bool anyDay =
        collect &&
        connection.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1") + days + QStringLiteral(")"), params)
            .toBool();
    // The check runs before the transaction; the delete and the insert are committed together.
    Transaction transaction(connection);
    connection.Execute(QStringLiteral("DELETE FROM tmpTimeLog"));
    if (anyDay) {
        QStringList met;
        if (conditions.lateComing) {
            met << DeviationSql(DeviationKind::Late) + QStringLiteral(" IS NOT NULL");
        }
        if (conditions.earlyDeparture) {
            met << DeviationSql(DeviationKind::Early) + QStringLiteral(" IS NOT NULL");
        }
        if (conditions.overTime) {
            met << DeviationSql(DeviationKind::Overtime) + QStringLiteral(" IS NOT NULL");
        }
        // The chosen deviations are joined with OR, so a day meeting any one of them is kept.
        // DISTINCT keeps a day from being inserted twice.
        connection.Execute(
            QStringLiteral(
                "INSERT INTO tmpTimeLog (EmployeeCode, DateLog, TimeCome, TimeHome) "
                "SELECT DISTINCT Employee.EmployeeCode, PersonalCalendar.PersonalCalendarDate, "
                "TRIM(IFNULL(PersonalCalendar.TimeCome, '')), TRIM(IFNULL(PersonalCalendar.TimeHome, ''))") +
                days + QStringLiteral(" AND (") + met.join(QStringLiteral(" OR ")) + QStringLiteral(")"),
            params);
    }
    transaction.Commit();
    return anyDay;
}

} // namespace

QStringList AttendanceConditionEntries(Admin& admin) {
    // The positions of these six entries must match the ConditionEntry constants; the status names
    // follow from FirstStatus on.
    QStringList entries{QStringLiteral("All Condition"),   QStringLiteral("Work"),
                        QStringLiteral("Work In Holiday"), QStringLiteral("Late Coming"),
                        QStringLiteral("Early Departure"), QStringLiteral("Over Time")};
    // The status collection is indexed from 1.
    for (int i = 1; i <= admin.StatusWorks().Count(); ++i) {
        entries << admin.StatusWorks().Item(i)->StatusName();
    }
    return entries;
}

AttendanceConditions ConditionsFromList(Admin& admin, const QStringList& entries,
                                        const std::vector<bool>& selected) {
    // A position beyond the flags reads as unselected, so a shorter selection vector is allowed.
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
        // Statuses are found by name, so a status renamed or removed since the list was filled
        // fails here.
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
    // Must come first, because ReplaceTimeConditionDays uses these functions in its INSERT.
    RegisterDeviationFunctions(connection);
    const bool detail = request.variant == AttendanceVariant::Detail;
    AttendanceStatement statement;
    statement.variant = request.variant;
    statement.templateName = detail ? QStringLiteral("EmployeeDetail") : QString();

    // ReplaceTimeConditionDays is the leftmost operand, so it runs (and empties tmpTimeLog) for
    // either variant. The condition template is chosen only for the detail variant when a time
    // condition was collected and the selection held any day.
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
    // With a time condition but no matching day, tmpTimeLog is empty, so this filter lets no row
    // through.
    if (request.conditions.HasTimeCondition() && !request.conditions.allConditions) {
        body +=
            QStringLiteral(" AND (PersonalCalendar.EmployeeCode, PersonalCalendar.PersonalCalendarDate) IN "
                           "(SELECT tmpTimeLog.EmployeeCode, tmpTimeLog.DateLog FROM tmpTimeLog)");
    }
    statement.sql = QStringLiteral("SELECT ") + (detail ? DetailColumns : SheetColumns) + body + DayOrder;
    // Shares the body and its values with sql but has no ORDER BY. Each row is one day, and the
    // second figure counts the distinct employees among them.
    statement.countSql = QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT Employee.EmployeeCode)") + body;
    return statement;
}

// breaks_ is set only for the Excel variant, whose statement contains the BreakTime columns.
AttendanceRows::AttendanceRows(Connection& connection, const AttendanceStatement& statement)
    : rs_(connection.Query(statement.sql, statement.params)),
      breaks_(statement.variant == AttendanceVariant::Excel) {}

bool AttendanceRows::Next(AttendanceRow& row) {
    if (!rs_.Next()) {
        return false;
    }
    // Columns are looked up by name once, on the first row, and the indexes are reused for every
    // later row. The break columns are looked up only when the statement selects them.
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
    // The detail statement has no break columns, so its rows keep both break texts empty.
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
    // One row object is reused for every read; push_back stores a copy of it each time.
    for (AttendanceRow row; reader.Next(row);) {
        rows.push_back(row);
    }
    return rows;
}

AttendanceSize CountAttendance(Connection& connection, const AttendanceStatement& statement) {
    // An aggregate query returns one row even when nothing matches, so both figures are 0 in that
    // case.
    Recordset rs = connection.Query(statement.countSql, statement.params);
    AttendanceSize size;
    if (rs.Next()) {
        size.days = rs.Int(0);
        size.employees = rs.Int(1);
    }
    return size;
}

} // namespace brevola
