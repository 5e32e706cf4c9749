/*
 * Loads one employee's month for the editor and applies the editor's changes to it. The month view
 * merges two sources: the day summaries (arrival 0, going home 9, lunch out 1, lunch back 2) from
 * PersonalCalendar and BreakTime, and every other punch from PersonalLog. CheckTimeLogEdit returns
 * the first refusal that applies for a mode. Add, Delete and Update each write through one
 * transaction on the main connection. A going-home punch is stored under GoingHomePunchDate of its
 * day, so every PersonalLog lookup and write maps a row's day through PunchDate.
 */
#include "TimeLogEdits.h"

#include "Database.h"
#include "GoingHome.h"
#include "Helpers.h"

namespace brevola {
namespace {

// The keys the view takes from the calendar and lunch rows; adding, deleting or switching to or
// from them is refused.
bool IsDaySummaryKey(int key) {
    return key == 0 || key == 1 || key == 2 || key == GoingHomeKey;
}

// The stored date of a day's punch of a key: a day's going-home punch is made the day after.
QString PunchDate(const QDate& day, int key) {
    // A going-home row of a day looks for and writes its punch at GoingHomePunchDate(day); every
    // other key uses the day itself.
    return DateValue(key == GoingHomeKey ? GoingHomePunchDate(day) : day).toString();
}

// The key at the start of the function-key box ("3 - ..." gives 3); nothing for an empty box.
std::optional<int> FunctionKeyOf(const QString& functionKeyText) {
    // Only the first two characters count: "3 - In" gives 3, "12 - X" gives 12, and a head that is
    // no number gives nothing.
    const QString head = functionKeyText.trimmed().left(2).trimmed();
    bool ok = false;
    const int key = head.toInt(&ok);
    return ok ? std::optional<int>(key) : std::nullopt;
}

QVariant AuditValue(const QDateTime& at) {
    // Seconds and milliseconds are dropped: 10:15:42 is stored as 10:15.
    const QDateTime minute(at.date(), QTime(at.time().hour(), at.time().minute()));
    return DateTimeValue(minute);
}

} // namespace

std::vector<TimeLogRow> LoadTimeLogMonth(const QString& employeeCode, int month, int year) {
    std::vector<TimeLogRow> rows;
    // A month outside 1 to 12 makes the date invalid and gives an empty list without a query.
    const QDate first(year, month, 1);
    if (!first.isValid()) {
        return rows;
    }
    const QVariant from = DateValue(first);
    // The end is excluded: for December it is 1 January of the next year.
    const QVariant to = DateValue(first.addMonths(1));
    const QString days = QStringLiteral("FROM PersonalCalendar pc WHERE pc.EmployeeCode = ? AND "
                                        "pc.PersonalCalendarDate >= ? AND pc.PersonalCalendarDate < ?");
    const QString breaks =
        QStringLiteral("FROM PersonalCalendar pc LEFT JOIN BreakTime bt ON bt.PersonalCalendarId = "
                       "pc.PersonalCalendarId WHERE pc.EmployeeCode = ? AND "
                       "pc.PersonalCalendarDate >= ? AND pc.PersonalCalendarDate < ?");
    // The punch behind a row: a day's going-home punch is dated the day after.
    const QString punchDate = PunchDateOfDaySql(QStringLiteral("v.FunctionKey"), QStringLiteral("v.DateLog"));
    // Five parts are unioned. The first is the punches of other keys, with calendar id 0. Next
    // come the arrival and going-home values of each calendar day. Last come lunch out and back,
    // taken through a LEFT JOIN, so a day without a lunch row still gives both rows with an empty
    // time. The outer LEFT JOIN fetches the edit mark of the matching punch.
    const QString sql =
        QStringLiteral(
            "WITH MonthView (PersonalCalendarId, EmployeeCode, DateLog, TimeLog, FunctionKey) AS ("
            "SELECT 0, EmployeeCode, DateLog, TRIM(IFNULL(TimeLog, '')), FunctionKey FROM PersonalLog "
            "WHERE EmployeeCode = ? AND DateLog >= ? AND DateLog < ? AND FunctionKey NOT IN (0, 1, 2, 9) "
            "UNION ALL SELECT pc.PersonalCalendarId, pc.EmployeeCode, pc.PersonalCalendarDate, "
            "TRIM(IFNULL(pc.TimeCome, '')), 0 ") +
        days +
        QStringLiteral(" UNION ALL SELECT pc.PersonalCalendarId, pc.EmployeeCode, pc.PersonalCalendarDate, "
                       "TRIM(IFNULL(pc.TimeHome, '')), 9 ") +
        days +
        QStringLiteral(" UNION ALL SELECT pc.PersonalCalendarId, pc.EmployeeCode, pc.PersonalCalendarDate, "
                       "TRIM(IFNULL(bt.BreakOut, '')), 1 ") +
        breaks +
        QStringLiteral(" UNION ALL SELECT pc.PersonalCalendarId, pc.EmployeeCode, pc.PersonalCalendarDate, "
                       "TRIM(IFNULL(bt.BreakIn, '')), 2 ") +
        breaks +
        QStringLiteral(
            ") SELECT DISTINCT v.PersonalCalendarId, v.EmployeeCode, v.DateLog, v.TimeLog, v.FunctionKey, "
            "fk.Description, IFNULL(pl.Edited, ''), IFNULL(pl.UserName, '') FROM MonthView v "
            "JOIN FunctionKey fk ON fk.FunctionKey = v.FunctionKey "
            "LEFT JOIN PersonalLog pl ON pl.EmployeeCode = v.EmployeeCode AND pl.DateLog = %1 "
            "AND TRIM(pl.TimeLog) = v.TimeLog AND pl.FunctionKey = v.FunctionKey "
            "ORDER BY v.DateLog, v.FunctionKey, v.TimeLog")
            .arg(punchDate);
    Params params;
    // Each of the five parts binds employee, start and end in that order: 15 values in all.
    for (int part = 0; part < 5; ++part) {
        params.insert(params.end(), {employeeCode, from, to});
    }
    Recordset rs = MainConnection().Query(sql, params);
    while (rs.Next()) {
        TimeLogRow row;
        // Rows from PersonalLog carry 0, which UpdateTimeLog takes as a punch without a day
        // summary.
        row.personalCalendarId = rs.Int(0);
        row.employeeCode = rs.Text(1);
        row.dateLog = rs.Date(2);
        row.timeLog = rs.Text(3);
        row.functionKey = static_cast<int>(rs.Int(4));
        row.description = rs.Text(5);
        row.edited = rs.Text(6);
        row.userName = rs.Text(7);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<TimeLogRefusal> CheckTimeLogEdit(TimeLogEditMode mode, const TimeLogEditInput& input,
                                               const std::optional<ChosenTimeLogRow>& chosen) {
    const std::optional<int> key = FunctionKeyOf(input.functionKeyText);
    // A day or year text that is empty or not a number reads as 0 and makes the date invalid;
    // Delete never looks at it.
    const QDate date(input.yearText.trimmed().toInt(), input.monthNumber, input.dayText.trimmed().toInt());
    const QString notADate =
        QStringLiteral("The date %1-%2-%3 does not exist")
            .arg(input.dayText.trimmed(), PadTwo(input.monthNumber), input.yearText.trimmed());
    // Only emptiness is checked; the hour and minute values are taken as they stand.
    const bool timeComplete = !input.hourText.isEmpty() && !input.minuteText.isEmpty();
    switch (mode) {
    case TimeLogEditMode::Add: {
        const QString title = QStringLiteral("Edit Time Log - Add Function");
        if (input.functionKeyText.isEmpty() || input.employeeCode.isEmpty() || input.dayText.isEmpty() ||
            input.monthText.isEmpty() || input.yearText.isEmpty() || !key || !timeComplete) {
            return TimeLogRefusal{QStringLiteral("Data input is not complete"), title};
        }
        if (IsDaySummaryKey(*key)) {
            return TimeLogRefusal{
                QStringLiteral("Function Key 0, 1, 2 and 9 can not be added for add function"),
                QStringLiteral("Form Edit Log - Add Function")};
        }
        if (!date.isValid()) {
            return TimeLogRefusal{notADate, title};
        }
        return std::nullopt;
    }
    case TimeLogEditMode::Delete: {
        const QString title = QStringLiteral("Form Edit Log - Delete Function");
        if (!chosen) {
            return TimeLogRefusal{QStringLiteral("Choose a row of the list first"), title};
        }
        if (IsDaySummaryKey(chosen->key)) {
            return TimeLogRefusal{
                QStringLiteral("Function Key 0, 1, 2 and 9 can not be deleted for delete function"), title};
        }
        return std::nullopt;
    }
    case TimeLogEditMode::Update: {
        const QString title = QStringLiteral("Form Edit Log - Update Function");
        if (!chosen) {
            return TimeLogRefusal{QStringLiteral("Choose a row of the list first"), title};
        }
        // Only the day is compared with the chosen row; the refusal asks for the day box back.
        if (input.dayText.trimmed().toInt() != chosen->date.day()) {
            return TimeLogRefusal{QStringLiteral("Date can not be changed for Update Function"), title, true,
                                  false};
        }
        if (!key || !timeComplete) {
            return TimeLogRefusal{QStringLiteral("Data input is not complete"), title};
        }
        // Switching away from a summary key and switching to one are refused separately; both ask
        // for the key box back.
        if (*key != chosen->key && IsDaySummaryKey(chosen->key)) {
            return TimeLogRefusal{
                QStringLiteral("Function Key 0, 1, 2 and 9 can not be modificated for update function"),
                title, false, true};
        }
        if (*key != chosen->key && IsDaySummaryKey(*key)) {
            return TimeLogRefusal{
                QStringLiteral("Function Key can not be modificated as 0, 1, 2 and 9 for update function"),
                title, false, true};
        }
        if (!date.isValid()) {
            return TimeLogRefusal{notADate, title};
        }
        return std::nullopt;
    }
    }
    // Reached only for a value outside the three modes.
    return std::nullopt;
}

void AddTimeLog(const TimeLogEdit& edit) {
    Connection& db = MainConnection();
    Transaction tx(db);
    // 'NoDevice' marks a punch entered by an administrator; Edited and UserName carry the audit
    // mark.
    db.Execute(
        QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, FlagAbsence, "
                       "Edited, UserName) VALUES (?, ?, ?, ?, 'NoDevice', ?, ?)"),
        {edit.employeeCode, PunchDate(edit.date, edit.key), edit.time, edit.key, AuditValue(edit.auditTime),
         edit.administrator});
    tx.Commit();
}

void DeleteTimeLog(const QString& employeeCode, const ChosenTimeLogRow& chosen) {
    Connection& db = MainConnection();
    Transaction tx(db);
    // The time is compared trimmed, as the view shows it, and every matching punch goes,
    // duplicates included.
    db.Execute(QStringLiteral("DELETE FROM PersonalLog WHERE EmployeeCode = ? AND DateLog = ? AND "
                              "TRIM(IFNULL(TimeLog, '')) = ? AND FunctionKey = ?"),
               {employeeCode, PunchDate(chosen.date, chosen.key), chosen.time, chosen.key});
    tx.Commit();
}

bool UpdateTimeLog(const TimeLogEdit& edit, const ChosenTimeLogRow& chosen) {
    Connection& db = MainConnection();
    Transaction tx(db);
    // Id 0 is a plain punch: only PersonalLog changes.
    if (chosen.personalCalendarId != 0) {
        if (chosen.key == 0 || chosen.key == GoingHomeKey) {
            const QString column = chosen.key == 0 ? QStringLiteral("TimeCome") : QStringLiteral("TimeHome");
            // Execute gives the number of rows changed; 0 means the day is no longer in the
            // calendar, and the return comes before Commit.
            if (db.Execute(QStringLiteral("UPDATE PersonalCalendar SET %1 = ? WHERE EmployeeCode = ? AND "
                                          "PersonalCalendarDate = ?")
                               .arg(column),
                           {edit.time, edit.employeeCode, DateValue(chosen.date)}) == 0) {
                return false;
            }
        } else if (chosen.key == 1 || chosen.key == 2) {
            const QString column = chosen.key == 1 ? QStringLiteral("BreakOut") : QStringLiteral("BreakIn");
            // One lunch row a day: made when the day has none.
            db.Execute(
                QStringLiteral("INSERT INTO BreakTime (PersonalCalendarId, BreakDate, BreakOut, BreakIn) "
                               "VALUES (?, ?, '', '') ON CONFLICT (PersonalCalendarId) DO NOTHING"),
                {chosen.personalCalendarId, DateValue(chosen.date)});
            // The lunch row's date is set to the chosen day at every update.
            db.Execute(
                QStringLiteral("UPDATE BreakTime SET BreakDate = ?, %1 = ? WHERE PersonalCalendarId = ?")
                    .arg(column),
                {DateValue(chosen.date), edit.time, chosen.personalCalendarId});
        }
    }
    // Found by the chosen row's old key and time; the lowest rowid is taken, so only one of
    // several identical punches changes.
    const QVariant rowid =
        db.Scalar(QStringLiteral("SELECT rowid FROM PersonalLog WHERE EmployeeCode = ? AND DateLog = ? AND "
                                 "FunctionKey = ? AND TRIM(IFNULL(TimeLog, '')) = ? ORDER BY rowid LIMIT 1"),
                  {edit.employeeCode, PunchDate(chosen.date, chosen.key), chosen.key, chosen.time});
    if (rowid.isValid()) {
        db.Execute(QStringLiteral(
                       "UPDATE PersonalLog SET EmployeeCode = ?, DateLog = ?, TimeLog = ?, FunctionKey = ?, "
                       "Edited = ?, UserName = ? WHERE rowid = ?"),
                   {edit.employeeCode, PunchDate(edit.date, edit.key), edit.time, edit.key,
                    AuditValue(edit.auditTime), edit.administrator, rowid});
    } else {
        // With no punch behind the row (for instance a summary whose time came from no punch), a
        // new administrator punch is made with the new values.
        db.Execute(QStringLiteral(
                       "INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey, FlagAbsence, "
                       "Edited, UserName) VALUES (?, ?, ?, ?, 'NoDevice', ?, ?)"),
                   {edit.employeeCode, PunchDate(edit.date, edit.key), edit.time, edit.key,
                    AuditValue(edit.auditTime), edit.administrator});
    }
    tx.Commit();
    return true;
}

} // namespace brevola
