// The year calendars: creating, completing, deleting and moving whole years.
#include "Admin.h"
#include "Clock.h"
#include "Database.h"
#include "DomainValues.h"
#include "Helpers.h"
#include "Program.h"
#include "ProgramState.h"

#include <QFileInfo>
#include <QUrl>
#include <set>

namespace brevola {
namespace {

// The history database's file name, looked up in the program's folder by MoveYearHoliday.
const QString HistoryFileName = QStringLiteral("ZelkoTAHistory.mdb");

// Example: 0 becomes today's year on CurrentClock; 10000 or a negative year throws BadValue before
// anything is written.
int ResolveYear(int year) {
    if (year == 0) {
        year = CurrentClock().Today().year();
    }
    if (year < 1 || year > 9999) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("%1 is not a year the calendar can hold.").arg(year));
    }
    return year;
}

// One personal day per company day in the range, with status 0 and empty reason and times. OR
// IGNORE skips any row the table's constraints refuse, so a rerun for a year does not stop on
// duplicates.
const QString PersonalYearInsert = QStringLiteral(
    "INSERT OR IGNORE INTO PersonalCalendar (EmployeeCode, ShiftCode, PersonalCalendarDate, PersonalCalendarStatus, "
    "PersonalCalendarReason, TimeCome, TimeHome) "
    "SELECT ?, ?, CalendarHolidayDate, 0, '', '', '' FROM CalendarHoliday WHERE CalendarHolidayDate BETWEEN ? AND ?");

// The stored values of a list of "DD-MM-YYYY" texts; one bad text refuses the whole list.
std::vector<QDate> DatesOf(const QStringList& dateTexts) {
    std::vector<QDate> dates;
    dates.reserve(static_cast<std::size_t>(dateTexts.size()));
    for (const QString& text : dateTexts) {
        // Every text is checked before any write; one text that FromDateText cannot turn into a
        // valid date throws, and no day is updated.
        const QDate date = FromDateText(text);
        if (!date.isValid()) {
            throw DatabaseError(DbErrors::BadValue,
                                QStringLiteral("The day \"%1\" is not a date of the form DD-MM-YYYY.").arg(text));
        }
        dates.push_back(date);
    }
    return dates;
}

// One transaction and one prepared statement for all the dates; each date is bound as parameter 1
// and run. A throw before Commit leaves no update.
void UpdateDays(const QString& sql, const std::vector<QDate>& dates) {
    Connection& db = MainConnection();
    Transaction tx(db);
    Statement update(db, sql);
    for (const QDate& date : dates) {
        update.Bind(1, date).Run();
    }
    tx.Commit();
}

} // namespace

// Adds every missing day of the year to CalendarHoliday, with its weekday number as status, and
// gives each employee the year's personal days. It runs in one transaction, and the in-memory list
// follows only after the commit.
void Admin::CreateYearCalendar(int year) {
    year = ResolveYear(year);
    const QString first = YearFirstDay(year);
    const QString last = YearLastDay(year);
    Connection& db = MainConnection();

    std::vector<std::shared_ptr<CalendarHoliday>> added;
    Transaction tx(db);
    // Days already stored are kept as stored text, so a partly built year only gets its gaps
    // filled.
    std::set<QString> present;
    {
        Recordset rs = db.Query(QStringLiteral("SELECT CalendarHolidayDate FROM CalendarHoliday "
                                               "WHERE CalendarHolidayDate BETWEEN ? AND ?"),
                                {first, last});
        while (rs.Next()) {
            present.insert(rs.Text(0));
        }
    }
    {
        Statement insert(db, QStringLiteral("INSERT INTO CalendarHoliday (CalendarHolidayDate, CalendarHolidayStatus, "
                                            "CalendarHolidayStatusDescription) VALUES (?, ?, '')"));
        // Walks from 1 January until the year changes: 365 steps, or 366 in a leap year. isValid
        // ends the walk should addDays leave the dates QDate can hold.
        for (QDate day(year, 1, 1); day.isValid() && day.year() == year; day = day.addDays(1)) {
            // Compared in DateValue's text form, the same form rs.Text read from the table above.
            if (present.count(DateValue(day).toString()) != 0) {
                continue;
            }
            const int weekday = WeekdayNumber(day);
            insert.Bind(1, day).Bind(2, static_cast<qint64>(weekday)).Run();
            auto holiday = std::make_shared<CalendarHoliday>();
            holiday->SetCalendarHolidayDate(ToDateText(day));
            holiday->SetCalendarHolidayStatus(weekday);
            holiday->SetCalendarHolidayStatusDescription(QString(QLatin1String("")));
            added.push_back(std::move(holiday));
        }
    }
    {
        // The range covers the whole year, including days that were there before this call, and OR
        // IGNORE skips rows the constraints refuse.
        Statement personal(db, PersonalYearInsert);
        for (const auto& employee : Employees()) {
            personal.Bind(1, employee->EmployeeCode())
                .Bind(2, employee->ShiftCode())
                .Bind(3, first)
                .Bind(4, last)
                .Run();
        }
    }
    // Runs only once the commit succeeds. A date the list already holds is not added twice.
    db.AfterCommit([this, added = std::move(added)] {
        brevola::CalendarHolidays& days = CalendarHolidays();
        for (const auto& holiday : added) {
            if (!days.Item(holiday->CalendarHolidayDate())) {
                days.Add(holiday, holiday->CalendarHolidayDate());
            }
        }
    });
    tx.Commit();
    // The calendars are marked unloaded so that they are read again; the company days in the list
    // were already added above.
    MarkCalendarsUnloaded();
}

// Gives the year's personal days only to employees who have none in that year; employees with at
// least one day are left as they are.
void Admin::CompletePersonalCalendars(int year) {
    year = ResolveYear(year);
    const QString first = YearFirstDay(year);
    const QString last = YearLastDay(year);
    Connection& db = MainConnection();

    Transaction tx(db);
    {
        Statement personal(db, PersonalYearInsert);
        for (const auto& employee : Employees()) {
            // Scalar gives an invalid value when the query returns no row, which means the
            // employee has no day in the year.
            const bool hasDays =
                db.Scalar(QStringLiteral("SELECT 1 FROM PersonalCalendar WHERE EmployeeCode = ? "
                                         "AND PersonalCalendarDate BETWEEN ? AND ? LIMIT 1"),
                          {employee->EmployeeCode(), first, last})
                    .isValid();
            if (!hasDays) {
                personal.Bind(1, employee->EmployeeCode())
                    .Bind(2, employee->ShiftCode())
                    .Bind(3, first)
                    .Bind(4, last)
                    .Run();
            }
        }
    }
    tx.Commit();
    MarkCalendarsUnloaded();
}

// Builds a new list of the distinct years stored and swaps it in, so a query that throws leaves
// the old list in place. The year is the first four characters of the stored date text.
void Admin::LoadYearHoliday() {
    Recordset rs = MainConnection().Query(
        QStringLiteral("SELECT DISTINCT CAST(substr(CalendarHolidayDate, 1, 4) AS INTEGER) AS Tahun "
                       "FROM CalendarHoliday ORDER BY Tahun ASC"));
    brevola::YearHolidays fresh;
    while (rs.Next()) {
        auto year = std::make_shared<YearHoliday>();
        year->LoadFromRecordset(rs);
        fresh.Add(year, QString::number(year->Year()));
    }
    YearHolidays() = std::move(fresh);
}

void Admin::AddYearHoliday(int vYear) {
    const int year = ResolveYear(vYear);
    // A year already in the list is refused before any write.
    if (YearHolidays().Item(QString::number(year))) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("The year %1 is already in the calendar.").arg(year));
    }
    Connection& db = MainConnection();
    Transaction tx(db);
    CreateYearCalendar(year);
    // The list entry is added by an after-commit action, so a failed creation adds no year to the
    // list.
    db.AfterCommit([this, year] {
        auto item = YearHolidays().Add(nullptr, QString::number(year));
        item->SetYear(year);
    });
    tx.Commit();
}

// Removes the year's company days and personal days in one transaction; the lists are fixed only
// after the commit.
void Admin::DeleteYearHoliday(int vYear) {
    const int year = ResolveYear(vYear);
    Connection& db = MainConnection();
    Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM CalendarHoliday WHERE CalendarHolidayDate BETWEEN ? AND ?"),
               {YearFirstDay(year), YearLastDay(year)});
    // Personal days without their company day would make a re-created year hold two rows a day.
    db.Execute(QStringLiteral("DELETE FROM PersonalCalendar WHERE PersonalCalendarDate BETWEEN ? AND ?"),
               {YearFirstDay(year), YearLastDay(year)});
    db.AfterCommit([this, year] { ForgetYear(year); });
    tx.Commit();
    MarkCalendarsUnloaded();
}

// Copies the year's company and personal days into the history file, then deletes them from the
// main file. It refuses when the history file is missing or the year has no company day.
void Admin::MoveYearHoliday(int vYear) {
    const int year = ResolveYear(vYear);
    const QString first = YearFirstDay(year);
    const QString last = YearLastDay(year);
    const QString historyPath = ProgramFile(HistoryFileName);
    if (!QFileInfo(historyPath).isFile()) {
        throw DatabaseError(DbErrors::FileMissing,
                            QStringLiteral("The history file %1 does not exist; nothing was moved.").arg(historyPath));
    }
    Connection& db = MainConnection();
    if (!db.Scalar(QStringLiteral("SELECT 1 FROM CalendarHoliday WHERE CalendarHolidayDate BETWEEN ? AND ? LIMIT 1"),
                   {first, last})
             .isValid()) {
        throw DatabaseError(DbErrors::BadValue,
                            QStringLiteral("The year %1 is not in the calendar; nothing was moved.").arg(year));
    }
    const QString mainPath = db.Path();

    // The main file stays locked for writing from the copy to the delete, so the copy is exactly
    // what is deleted. The history copy is committed first: a failure after it leaves the year in
    // both files, never in neither.
    Transaction mainTx(db);
    {
        // A separate connection under its own name, so the history file is opened, written and
        // closed apart from the main connection.
        Connection history(QStringLiteral("HistoryConnection"));
        history.Open(historyPath, Connection::Durability::Normal, HistoryDatabaseSchema());
        // Read-only, so the history's write transaction takes no lock on the main file.
        history.Execute(QStringLiteral("ATTACH DATABASE ? AS MainFile"),
                        {DatabaseUri(mainPath, QStringLiteral("ro"))});
        {
            Transaction historyTx(history);
            // The year's old rows in the history are deleted before the insert, so moving a year
            // again replaces its copy there and adds no second copy. IFNULL and TRIM turn Nulls
            // and padded texts into empty or zero values.
            history.Execute(QStringLiteral("DELETE FROM main.CalendarHoliday WHERE CalendarHolidayDate BETWEEN ? AND ?"),
                            {first, last});
            history.Execute(QStringLiteral("INSERT INTO main.CalendarHoliday (CalendarHolidayDate, CalendarHolidayStatus, "
                                           "CalendarHolidayStatusDescription) "
                                           "SELECT CalendarHolidayDate, IFNULL(CalendarHolidayStatus, 0), "
                                           "IFNULL(TRIM(CalendarHolidayStatusDescription), '') "
                                           "FROM MainFile.CalendarHoliday WHERE CalendarHolidayDate BETWEEN ? AND ? "
                                           "ORDER BY CalendarHolidayDate"),
                            {first, last});
            history.Execute(
                QStringLiteral("DELETE FROM main.PersonalCalendar WHERE PersonalCalendarDate BETWEEN ? AND ?"),
                {first, last});
            history.Execute(
                QStringLiteral("INSERT INTO main.PersonalCalendar (EmployeeCode, PersonalCalendarDate, ShiftCode, "
                               "PersonalCalendarStatus, PersonalCalendarReason, TimeCome, TimeHome) "
                               "SELECT IFNULL(TRIM(EmployeeCode), ''), PersonalCalendarDate, IFNULL(TRIM(ShiftCode), ''), "
                               "IFNULL(PersonalCalendarStatus, 0), IFNULL(TRIM(PersonalCalendarReason), ''), "
                               "IFNULL(TRIM(TimeCome), ''), IFNULL(TRIM(TimeHome), '') "
                               "FROM MainFile.PersonalCalendar WHERE PersonalCalendarDate BETWEEN ? AND ? "
                               "ORDER BY PersonalCalendarDate, EmployeeCode"),
                {first, last});
            historyTx.Commit();
        }
        // The main file is detached before the history connection closes, while the main
        // transaction is still open.
        history.Execute(QStringLiteral("DETACH DATABASE MainFile"));
        history.Close();
    }
    // Runs inside mainTx, after the history copy is committed.
    db.Execute(QStringLiteral("DELETE FROM CalendarHoliday WHERE CalendarHolidayDate BETWEEN ? AND ?"), {first, last});
    db.Execute(QStringLiteral("DELETE FROM PersonalCalendar WHERE PersonalCalendarDate BETWEEN ? AND ?"),
               {first, last});
    db.AfterCommit([this, year] { ForgetYear(year); });
    mainTx.Commit();
    MarkCalendarsUnloaded();
}

// The lists after a year left the calendar: the year goes, the company days are read again.
void Admin::ForgetYear(int year) {
    // Removal is attempted only when the year is listed. The company days are then read again so
    // that the list loses the year's days.
    if (YearHolidays().Item(QString::number(year))) {
        YearHolidays().Remove(year);
    }
    LoadCalendarHoliday();
}

// Clears the descriptions of the given company days and resets each personal day on those dates to
// status 0 with no reason. It runs in one transaction, and the in-memory descriptions change after
// the commit.
void Admin::ClearHolidayStatusDecription(const QStringList& tempDate) {
    const std::vector<QDate> dates = DatesOf(tempDate);
    {
        Connection& db = MainConnection();
        Transaction tx(db);
        {
            Statement names(db, QStringLiteral("UPDATE CalendarHoliday SET CalendarHolidayStatusDescription = '' "
                                               "WHERE CalendarHolidayDate = ?"));
            Statement days(db, QStringLiteral("UPDATE PersonalCalendar SET PersonalCalendarStatus = 0, "
                                              "PersonalCalendarReason = '' WHERE PersonalCalendarDate = ?"));
            for (const QDate& date : dates) {
                names.Bind(1, date).Run();
                days.Bind(1, date).Run();
            }
        }
        // Dates missing from the list are skipped; the list is keyed by ToDateText's text.
        db.AfterCommit([this, dates] {
            for (const QDate& date : dates) {
                if (const auto day = CalendarHolidays().Item(ToDateText(date))) {
                    day->SetCalendarHolidayStatusDescription(QString(QLatin1String("")));
                }
            }
        });
        tx.Commit();
    }
}

// Unlike the clearing above, only personal days change: status, reason and both times are reset,
// and the company description stays.
void Admin::UnClearHolidayStatusDecription(const QStringList& tempDate) {
    UpdateDays(QStringLiteral("UPDATE PersonalCalendar SET PersonalCalendarStatus = 0, PersonalCalendarReason = '', "
                              "TimeCome = '', TimeHome = '' WHERE PersonalCalendarDate = ?"),
               DatesOf(tempDate));
}

// Go through AdminObject, which throws DatabaseError until the start-up has created it.
void CreateYearCalendar(int year) { AdminObject().CreateYearCalendar(year); }

void CompletePersonalCalendars(int year) { AdminObject().CompletePersonalCalendars(year); }

} // namespace brevola
