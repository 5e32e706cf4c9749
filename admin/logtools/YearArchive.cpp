#include "YearArchive.h"

#include "Admin.h"
#include "Clock.h"
#include "CompactAndRepair.h"
#include "Database.h"
#include "DatabaseWriteFailure.h"
#include "GoingHome.h"
#include "Helpers.h"
#include "OwnFiles.h"
#include "Program.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "RefreshAttendanceTimes.h"
#include "Startup.h"
#include "WaitCursor.h"
#include "WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <unistd.h>

namespace brevola {
namespace {

const QString TemplateName = QStringLiteral("ZelkoTA_History.mdb");

// A table that goes into the archive: its columns, the date column that places a row in a year
// (none: every row goes), and for punches the function-key column that files a going-home punch
// under the day it closes.
struct ArchivedTable {
    const char* name;
    const char* columns;
    const char* dateColumn;
    const char* functionKeyColumn = nullptr;
};

// How an archive files its punches: by the day each belongs to, or (archives written before) by
// the date each carries. The archive's user_version tells.
enum class PunchFiling { ByDate, ByDay };
constexpr int ArchiveFiledByDay = 1;

const ArchivedTable CalendarHolidayTable{
    "CalendarHoliday", "CalendarHolidayDate, CalendarHolidayStatus, CalendarHolidayStatusDescription",
    "CalendarHolidayDate"};
const ArchivedTable ShiftTable{
    "Shift", "ShiftCode, ShiftName, ShiftBeginHour, ShiftBeginMinute, ShiftEndHour, ShiftEndMinute", nullptr};
const ArchivedTable DepartmentTable{
    "Department", "DepartmentCode, ShiftCode, DepartmentName, DepartmentDescription, EmployeeAmount",
    nullptr};
const ArchivedTable PersonalCalendarTable{
    "PersonalCalendar",
    "PersonalCalendarId, EmployeeCode, PersonalCalendarDate, ShiftCode, "
    "PersonalCalendarStatus, PersonalCalendarReason, TimeCome, TimeHome",
    "PersonalCalendarDate"};
const ArchivedTable PersonalLogTable{
    "PersonalLog", "EmployeeCode, DateLog, TimeLog, FunctionKey, Edited, UserName, FlagAbsence, TerminalID",
    "DateLog", "FunctionKey"};

// The year's rows of a table (all rows without a date column), as a condition and its values.
struct YearRange {
    QString where;
    Params params;
    // Punches filed by day: the condition spans the dates from firstDated to lastDated (both
    // included) and may leave out rows of these two dates only (see GoingHome.h).
    QDate firstDated;
    QDate lastDated;
    QString condition;
};

// Rows of the days from `from` up to `to` (excluded). Punches filed by day: a going-home punch goes
// with the day it closes.
YearRange RangeOf(const ArchivedTable& table, const QDate& from, const QDate& to,
                  PunchFiling filing = PunchFiling::ByDay) {
    if (!table.dateColumn) {
        return {};
    }
    const QString column = QLatin1String(table.dateColumn);
    if (!table.functionKeyColumn || filing == PunchFiling::ByDate) {
        return {QStringLiteral(" WHERE %1 >= ? AND %1 < ?").arg(column),
                {DateValue(from), DateValue(to)},
                {},
                {},
                {}};
    }
    const QDate last = to.addDays(-1);
    const PunchCondition days = PunchesOfDays(QLatin1String(table.functionKeyColumn), column, from, last);
    return {QStringLiteral(" WHERE ") + days.sql, days.values, from, GoingHomePunchDate(last), days.sql};
}

YearRange YearOf(const ArchivedTable& table, int year, PunchFiling filing = PunchFiling::ByDay) {
    return RangeOf(table, QDate(year, 1, 1), QDate(year + 1, 1, 1), filing);
}

qint64 CountRows(Connection& connection, const QString& schema, const ArchivedTable& table,
                 const YearRange& range) {
    const QString from = QStringLiteral("%1.%2").arg(schema, QLatin1String(table.name));
    if (!range.firstDated.isValid()) {
        return connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from + range.where, range.params)
            .toLongLong();
    }
    // Punches filed by day: the rows of the whole span, counted from the date index alone, less
    // those of its two end dates that the condition leaves out.
    const QString column = QLatin1String(table.dateColumn);
    Params params{DateValue(range.firstDated), DateValue(range.lastDated), DateValue(range.firstDated),
                  DateValue(range.lastDated)};
    params.insert(params.end(), range.params.begin(), range.params.end());
    return connection
        .Scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE %2 >= ? AND %2 <= ?) - "
                               "(SELECT COUNT(*) FROM %1 WHERE %2 IN (?, ?) AND NOT (%3))")
                    .arg(from, column, range.condition),
                params)
        .toLongLong();
}

// Refuses a copy whose row count differs from its source; `kept` rows of the range were there
// before the copy.
void RequireAllCopied(Connection& connection, const QString& schema, const ArchivedTable& table,
                      const YearRange& range, qint64 copied, qint64 expected, qint64 kept) {
    const qint64 landed = CountRows(connection, schema, table, range) - kept;
    if (copied != expected || landed != expected) {
        throw DatabaseError(DbErrors::BadValue,
                            QStringLiteral("The copy of %1 holds %2 rows where its source holds %3.")
                                .arg(QLatin1String(table.name))
                                .arg(landed)
                                .arg(expected));
    }
}

// Where the rows a copy adds are counted in its target: a new archive holds the year alone and
// has no index on its dates, so it is counted whole; the database holds every other year kept,
// so only the year's rows are counted, through its date index.
enum class CopyTarget { NewArchive, Database };

// Copies the year's rows of a table from one schema to another on one connection; large tables
// go a month at a time so the bar moves. Refuses a copy whose row count differs from its source.
void CopyTable(Connection& connection, const QString& from, const QString& to, const ArchivedTable& table,
               int year, const QString& caption, ArchiveProgress& progress, CopyTarget target,
               PunchFiling filing = PunchFiling::ByDay) {
    progress.Phase(caption);
    const YearRange ofTheYear = YearOf(table, year, filing);
    const qint64 expected = CountRows(connection, from, table, ofTheYear);
    // The target must grow by exactly the rows copied.
    const YearRange counted = target == CopyTarget::Database ? ofTheYear : YearRange{};
    const qint64 before = CountRows(connection, to, table, counted);
    if (expected > 0) {
        progress.SetMaximum(static_cast<double>(expected));
    }
    const QString columns = QLatin1String(table.columns);
    const QString insert = QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %4.%2")
                               .arg(to, QLatin1String(table.name), columns, from);
    qint64 copied = 0;
    if (table.dateColumn) {
        for (int month = 1; month <= 12; ++month) {
            const QDate start(year, month, 1);
            const YearRange range = RangeOf(table, start, start.addMonths(1), filing);
            copied += connection.Execute(insert + range.where, range.params);
            progress.SetValue(static_cast<double>(copied));
        }
    } else {
        copied = connection.Execute(insert);
        progress.SetValue(static_cast<double>(copied));
    }
    RequireAllCopied(connection, to, table, counted, copied, expected, before);
}

void DeleteYear(Connection& connection, const ArchivedTable& table, int year,
                PunchFiling filing = PunchFiling::ByDay) {
    const YearRange range = YearOf(table, year, filing);
    connection.Execute(QStringLiteral("DELETE FROM main.%1%2").arg(QLatin1String(table.name), range.where),
                       range.params);
}

// A journal or a WAL beside a database file, which SQLite must see for the file to read as last
// committed: a rollback journal left by a writer killed mid-transaction, or writes not yet moved
// from the WAL into the file.
bool HasJournalOrWal(const QString& path) {
    for (std::size_t k = 0; k < DataFileSuffixCount; ++k) {
        const QFileInfo companion(path + QLatin1String(DatabaseFileSuffixes[k]));
        if (companion.exists() && companion.size() > 0) {
            return true;
        }
    }
    return false;
}

// An archive as last committed, for an archive with a journal or a WAL beside it: the archive and
// these copied into a private folder of our own and opened there once the usual way, so that
// SQLite rolls back what a writer left unfinished or takes in what the WAL holds, and leaves a
// single file. The user's files stay as they are and get nothing beside them; the folder goes with
// this object. Copied a block at a time, so memory does not grow with the archive.
class CommittedArchiveCopy {
public:
    explicit CommittedArchiveCopy(const QString& archivePath) : archivePath_(archivePath) {
        QByteArray folder = QFile::encodeName(temporary_ + QStringLiteral("/brevola-archive-XXXXXX"));
        if (!::mkdtemp(folder.data())) {
            Fail(DbErrors::FileMissing, errno);
        }
        folder_ = QFile::decodeName(folder);
        path_ = folder_ + QLatin1Char('/') + QFileInfo(archivePath).fileName();
        try {
            QStringList suffixes{QString()};
            for (std::size_t k = 0; k < DataFileSuffixCount; ++k) {
                suffixes << QLatin1String(DatabaseFileSuffixes[k]);
            }
            for (const QString& suffix : suffixes) {
                if (!suffix.isEmpty() && !QFileInfo::exists(archivePath + suffix)) {
                    continue;
                }
                errno = 0;
                if (!CopyPrivateFile(archivePath + suffix, path_ + suffix)) {
                    Fail(DbErrors::FileMissing, errno);
                }
            }
            Settle();
        } catch (...) {
            Remove();
            throw;
        }
    }
    ~CommittedArchiveCopy() { Remove(); }
    CommittedArchiveCopy(const CommittedArchiveCopy&) = delete;
    CommittedArchiveCopy& operator=(const CommittedArchiveCopy&) = delete;

    const QString& Path() const { return path_; }

private:
    // The copy is told by the archive and the temporary folder, which the user can find: its own
    // files are gone by the time the message is read.
    [[noreturn]] void Fail(int number, int systemError) const {
        QString reason = systemError == ENOSPC ? QStringLiteral("the temporary folder is full")
                                               : WriteFailureReason(systemError).trimmed();
        if (reason.endsWith(u'.')) {
            reason.chop(1);
        }
        throw DatabaseError(
            number,
            QStringLiteral("The archive %1 cannot be copied into the temporary folder %2%3. Nothing was "
                           "restored.")
                .arg(QDir::toNativeSeparators(archivePath_), QDir::toNativeSeparators(temporary_),
                     reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    }
    // The first read rolls a hot journal back; leaving WAL mode moves the WAL into the file.
    void Settle() {
        sqlite3* handle = nullptr;
        int rc =
            sqlite3_open_v2(QFile::encodeName(path_).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(handle, 1);
            rc = sqlite3_exec(handle, "SELECT COUNT(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        }
        QByteArray mode;
        if (rc == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            rc = sqlite3_prepare_v2(handle, "PRAGMA journal_mode=DELETE", -1, &statement, nullptr);
            if (rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
                mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            }
            rc = sqlite3_finalize(statement);
        }
        QString text = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
        if (rc == SQLITE_OK && mode != "delete") {
            rc = SQLITE_CANTOPEN;
            text = QStringLiteral("The WAL of the archive's copy cannot be moved into it.");
        }
        const std::optional<int> systemError = WriteFailureErrno(handle, rc);
        sqlite3_close(handle);
        if (systemError == ENOSPC) {
            Fail(rc, ENOSPC);
        }
        if (rc != SQLITE_OK) {
            throw DatabaseError(rc, text);
        }
    }
    // The private folder goes whole, through its descriptor: whatever is in it, never what a link
    // put in its place leads to.
    void Remove() {
        if (!folder_.isEmpty()) {
            RemoveOwnFolder(folder_);
        }
    }
    QString archivePath_;
    QString temporary_ = QDir::tempPath();
    QString folder_;
    QString path_;
};

// Read as a file that nothing changes: SQLite takes no lock on it and makes no file beside it.
// The archives the backup writes are single files in DELETE journal mode, read so as they are;
// one with a journal or a WAL beside it is read from its committed copy.
QString ArchiveUri(const QString& path) {
    return DatabaseUri(path, QStringLiteral("ro")) + QStringLiteral("&immutable=1");
}

class NoProgress final : public ArchiveProgress {
public:
    void Phase(const QString&) override {}
    void SetMaximum(double) override {}
    void SetValue(double) override {}
};

// The loaded lists follow the database again.
void ReloadAfterArchive() {
    if (!AdminObjectExists()) {
        return;
    }
    Admin& admin = AdminObject();
    admin.LoadCalendarHoliday();
    admin.LoadYearHoliday();
    admin.LoadDepartment();
    admin.LoadShift();
    for (const auto& employee : admin.Employees()) {
        employee->SetCalendarLoaded(false);
    }
}

void CopyYearOut(int year, const QString& archivePath, ArchiveProgress& progress) {
    const QString templatePath = ArchiveTemplatePath();
    if (!QFileInfo(templatePath).isFile()) {
        throw DatabaseError(DbErrors::FileMissing,
                            QStringLiteral("The archive template %1 does not exist.").arg(templatePath));
    }
    // The new archive is made new and held until it has the archive's name (or is gone): SQLite
    // writes only that file, and whatever another program puts at a name meanwhile is neither
    // written nor named the archive. An earlier archive of the year is held from the start and
    // keeps or gets back its name on any failure (MakeCopy). A failed copy of the template is told
    // by the archive's name.
    Connection& db = MainConnection();
    SpillToDisk spill(db);
    // Holds the database's write lock from the first copy to the deletion, so what is deleted is
    // exactly what was archived.
    Transaction mainTx(db);
    const auto write = [&](const NewCopy& copy) {
        errno = 0;
        if (!CopyIntoHeldFile(templatePath, copy.Part())) {
            throw DatabaseError(DbErrors::FileMissing, CannotWriteText(archivePath, errno));
        }
        Connection archive(QStringLiteral("ArchiveConnection"));
        // The new archive is written under a temporary name; it is told by its own.
        NamingWriteFailures(archive, archivePath, [&] {
            archive.OpenCopy(copy, ArchiveDatabaseSchema());
            // The new archive is only appended to.
            SpillToDisk archiveSpill(archive, InOrderCacheKibibytes);
            archive.Execute(QStringLiteral("ATTACH DATABASE ? AS MainFile"),
                            {DatabaseUri(db.Path(), QStringLiteral("ro"))});
            {
                Transaction archiveTx(archive);
                const QString from = QStringLiteral("MainFile");
                const QString to = QStringLiteral("main");
                const CopyTarget target = CopyTarget::NewArchive;
                CopyTable(archive, from, to, CalendarHolidayTable, year,
                          QStringLiteral("Backup CalendarHolidaay Table"), progress, target);
                CopyTable(archive, from, to, ShiftTable, year, QStringLiteral("Backup Shift Table"), progress,
                          target);
                CopyTable(archive, from, to, DepartmentTable, year, QStringLiteral("Backup Department Table"),
                          progress, target);
                CopyTable(archive, from, to, PersonalCalendarTable, year,
                          QStringLiteral("Backup PersonalCalendar Table"), progress, target);
                CopyTable(archive, from, to, PersonalLogTable, year,
                          QStringLiteral("Backup PersonalLog Table"), progress, target);
                archiveTx.Commit();
            }
            archive.Execute(QStringLiteral("DETACH DATABASE MainFile"));
            archive.Execute(QStringLiteral("PRAGMA user_version = %1").arg(ArchiveFiledByDay));
            archive.Close();
        });
        // The year's archive keeps its name throughout: the earlier one gets a second name, and
        // the new one replaces it in one step; at no moment is neither file under its name.
        progress.SetMaximum(3);
        progress.SetValue(0);
    };
    // The year goes once the new archive has its name; until the commit the earlier archive keeps
    // its second name, so a commit that fails still puts it back.
    const auto placed = [&] {
        NamingWriteFailures(db, db.Path(), [&] {
            progress.SetValue(1);
            DeleteYear(db, CalendarHolidayTable, year);
            DeleteYear(db, PersonalCalendarTable, year);
            progress.SetValue(2);
            DeleteYear(db, PersonalLogTable, year);
            progress.SetValue(3);
            mainTx.Commit();
        });
    };
    MakeCopy(BackupPartPath(archivePath), archivePath, WholeArchiveCheck(archivePath), write, placed);
}

// The year's personal days come back under their archived ids where those are free (no day holds
// the id and no lunch row of another day points at it), else under new ids, and the year's lunch
// rows follow their days to the new ids: an archive restores into a database that has handed its
// ids out again.
void RestorePersonalDays(Connection& db, int year, ArchiveProgress& progress) {
    progress.Phase(QStringLiteral("Restore PersonalCalendar Table"));
    const YearRange range = YearOf(PersonalCalendarTable, year);
    const qint64 expected = CountRows(db, QStringLiteral("Archive"), PersonalCalendarTable, range);
    if (expected > 0) {
        progress.SetMaximum(static_cast<double>(expected));
    }
    const QString columns =
        QString::fromLatin1(PersonalCalendarTable.columns).remove(QStringLiteral("PersonalCalendarId, "));
    const QString archived =
        QStringLiteral("a.") + QString(columns).replace(QStringLiteral(", "), QStringLiteral(", a."));
    const QString ofTheYear = QStringLiteral(
        " FROM Archive.PersonalCalendar a WHERE a.PersonalCalendarDate >= ? AND a.PersonalCalendarDate < ?");
    qint64 copied = db.Execute(
        QStringLiteral(
            "INSERT INTO main.PersonalCalendar (PersonalCalendarId, %1) SELECT a.PersonalCalendarId, %2")
                .arg(columns, archived) +
            ofTheYear +
            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM main.PersonalCalendar m "
                           "WHERE m.PersonalCalendarId = a.PersonalCalendarId) "
                           "AND NOT EXISTS (SELECT 1 FROM main.BreakTime b WHERE b.PersonalCalendarId = "
                           "a.PersonalCalendarId AND b.BreakDate <> a.PersonalCalendarDate)"),
        range.params);
    progress.SetValue(static_cast<double>(copied));
    copied += db.Execute(
        QStringLiteral("INSERT INTO main.PersonalCalendar (%1) SELECT %2").arg(columns, archived) +
            ofTheYear +
            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM main.PersonalCalendar m WHERE m.EmployeeCode = "
                           "a.EmployeeCode AND m.PersonalCalendarDate = a.PersonalCalendarDate) "
                           "ORDER BY a.PersonalCalendarId"),
        range.params);
    progress.SetValue(static_cast<double>(copied));
    RequireAllCopied(db, QStringLiteral("main"), PersonalCalendarTable, range, copied, expected, 0);
    db.Execute(QStringLiteral(
                   "UPDATE main.BreakTime SET PersonalCalendarId = m.PersonalCalendarId "
                   "FROM Archive.PersonalCalendar a JOIN main.PersonalCalendar m "
                   "ON m.EmployeeCode = a.EmployeeCode AND m.PersonalCalendarDate = a.PersonalCalendarDate "
                   "WHERE a.PersonalCalendarDate >= ? AND a.PersonalCalendarDate < ? "
                   "AND m.PersonalCalendarId <> a.PersonalCalendarId "
                   "AND BreakTime.PersonalCalendarId = a.PersonalCalendarId "
                   "AND BreakTime.BreakDate = a.PersonalCalendarDate"),
               range.params);
}

// The years of an archive's rows, by the rule the archive files its punches with, as "2003" or
// "2002 and 2003".
QString ArchiveYearsText(Connection& db, PunchFiling filing) {
    const QString punchDay = filing == PunchFiling::ByDay
                                 ? DayOfPunchSql(QStringLiteral("FunctionKey"), QStringLiteral("DateLog"))
                                 : QStringLiteral("DateLog");
    Recordset rs = db.Query(
        QStringLiteral("SELECT substr(CalendarHolidayDate, 1, 4) AS y FROM Archive.CalendarHoliday UNION "
                       "SELECT substr(PersonalCalendarDate, 1, 4) FROM Archive.PersonalCalendar UNION "
                       "SELECT substr(%1, 1, 4) FROM Archive.PersonalLog ORDER BY 1")
            .arg(punchDay));
    QStringList years;
    while (rs.Next()) {
        const QString year = rs.Text(0);
        years << (year.isEmpty() ? QStringLiteral("no date") : year);
    }
    if (years.size() < 2) {
        return years.join(QString());
    }
    const QString last = years.takeLast();
    return years.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Refuses, before anything changes, an archive that holds rows of another year than its own (by
// the rule it files its punches with), or none of its year (the archive window backs up only
// years of the company calendar, whose days go along): it is not the archive of that year.
void CheckArchiveHoldsItsYear(Connection& db, int year, PunchFiling filing, const QString& archivePath) {
    qint64 inYear = 0;
    qint64 others = 0;
    for (const ArchivedTable* table : {&CalendarHolidayTable, &PersonalCalendarTable, &PersonalLogTable}) {
        const qint64 rows = CountRows(db, QStringLiteral("Archive"), *table, YearOf(*table, year, filing));
        const qint64 all = CountRows(db, QStringLiteral("Archive"), *table, YearRange{});
        inYear += rows;
        others += all - rows;
    }
    if (others == 0 && inYear > 0) {
        return;
    }
    const QString name = QDir::toNativeSeparators(archivePath);
    QString text;
    if (others == 0) {
        text = QStringLiteral("The archive %1 holds no records of %2: it is not the archive of %2.")
                   .arg(name)
                   .arg(year);
    } else if (inYear == 0) {
        text =
            QStringLiteral("The archive %1 holds records of %2 and none of %3: it is not the archive of %3.")
                .arg(name, ArchiveYearsText(db, filing))
                .arg(year);
    } else {
        text =
            QStringLiteral("The archive %1 holds records of %2; the archive of %3 holds records of %3 only.")
                .arg(name, ArchiveYearsText(db, filing))
                .arg(year);
    }
    throw DatabaseError(DbErrors::BadValue, text + QStringLiteral(" Nothing was restored."));
}

// Takes out of the database the punches that the archive of the year replaces. The two filing
// rules agree on every punch dated in the year but the going-home punches dated 1 January (by day
// they are the departures of 31 December before) and give the going-home punches of the next
// 1 January to different years; of these edge punches only those the archive holds go, to come
// back with it, so that none is lost whichever kinds of archive meet and in whatever order.
void DeletePunchesTheArchiveReplaces(Connection& db, int year) {
    const QVariant first = DateValue(QDate(year, 1, 1));
    const QVariant next = DateValue(QDate(year + 1, 1, 1));
    db.Execute(QStringLiteral("DELETE FROM main.PersonalLog WHERE DateLog >= ? AND DateLog < ? "
                              "AND NOT (FunctionKey IS ? AND DateLog = ?)"),
               {first, next, GoingHomeKey, first});
    QStringList same;
    for (const QString& column : QString::fromLatin1(PersonalLogTable.columns).split(QStringLiteral(", "))) {
        same << QStringLiteral("m.%1 IS a.%1").arg(column);
    }
    // The archive (without an index) is read once; the database's punches are found by their index.
    db.Execute(QStringLiteral("DELETE FROM main.PersonalLog WHERE rowid IN (SELECT m.rowid FROM "
                              "Archive.PersonalLog a CROSS JOIN main.PersonalLog m ON %1 "
                              "WHERE a.FunctionKey IS ? AND a.DateLog IN (?, ?))")
                   .arg(same.join(QStringLiteral(" AND "))),
               {GoingHomeKey, first, next});
}

// A file that is no archive of this system, told by its name and why, never in SQLite's words.
[[noreturn]] void NotAnArchive(const QString& archivePath, const QString& why) {
    throw DatabaseError(
        DbErrors::NotThisSystem,
        QStringLiteral("The file %1 is not an archive of this system: %2. Nothing was restored.")
            .arg(QDir::toNativeSeparators(archivePath), why));
}

// Refuses, before anything changes, an attached file that lacks a table or a column the restore
// reads.
void CheckIsArchive(Connection& db, const QString& archivePath) {
    const SchemaShortfall missing = MissingFromSchema(db, ArchiveDatabaseSchema(), QStringLiteral("Archive"));
    if (!missing.tables.isEmpty()) {
        NotAnArchive(
            archivePath,
            QStringLiteral("the table(s) %1 are missing").arg(missing.tables.join(QStringLiteral(", "))));
    }
    if (!missing.columns.isEmpty()) {
        NotAnArchive(archivePath, missing.columns.join(QStringLiteral(", ")));
    }
}

// Whether the attached archive fails SQLite's check of its pages (a file cut short, overwritten).
bool ArchiveIsDamaged(Connection& db) {
    try {
        return db.Scalar(QStringLiteral("PRAGMA Archive.quick_check(1)")).toString() != QStringLiteral("ok");
    } catch (const DatabaseError&) {
        return true;
    }
}

// Refuses, before anything changes, an archive that fails SQLite's whole check. A page written
// over another reads without an error, and its rows would come back twice while those it hid are
// lost. A file the check cannot read fails with SQLite's own error.
void CheckArchiveIsWhole(Connection& db) {
    if (db.Scalar(QStringLiteral("PRAGMA Archive.integrity_check(1)")).toString() != QStringLiteral("ok")) {
        throw DatabaseError(SQLITE_CORRUPT, QStringLiteral("The archive fails its integrity check."));
    }
}

// The year from the attached archive into the database, in one transaction.
void CopyArchivedYear(Connection& db, int year, const QString& archivePath, ArchiveProgress& progress) {
    const PunchFiling filing =
        db.Scalar(QStringLiteral("PRAGMA Archive.user_version")).toInt() >= ArchiveFiledByDay
            ? PunchFiling::ByDay
            : PunchFiling::ByDate;
    CheckArchiveHoldsItsYear(db, year, filing, archivePath);
    // Every change goes to the database; the archive is only read.
    NamingWriteFailures(db, db.Path(), [&] {
        Transaction tx(db);
        progress.Phase(QStringLiteral("Deleted Record"));
        progress.SetMaximum(3);
        DeleteYear(db, CalendarHolidayTable, year);
        progress.SetValue(1);
        DeleteYear(db, PersonalCalendarTable, year);
        progress.SetValue(2);
        DeletePunchesTheArchiveReplaces(db, year);
        progress.SetValue(3);

        const QString from = QStringLiteral("Archive");
        const QString to = QStringLiteral("main");
        CopyTable(db, from, to, CalendarHolidayTable, year, QStringLiteral("Restore CalendarHoliday Table"),
                  progress, CopyTarget::Database);
        RestorePersonalDays(db, year, progress);
        CopyTable(db, from, to, PersonalLogTable, year, QStringLiteral("Restore PersonalLog Table"), progress,
                  CopyTarget::Database, filing);

        // Shifts and departments the database does not know come back; known ones keep their values.
        struct Keyed {
            const ArchivedTable* table;
            const char* key;
            const char* caption;
        };
        for (const Keyed& keyed : {Keyed{&DepartmentTable, "DepartmentCode", "Restore Department Table"},
                                   Keyed{&ShiftTable, "ShiftCode", "Restore Shift Table"}}) {
            progress.Phase(QLatin1String(keyed.caption));
            const QString name = QLatin1String(keyed.table->name);
            const QString columns = QLatin1String(keyed.table->columns);
            const QString key = QLatin1String(keyed.key);
            const QString missing = QStringLiteral("FROM Archive.%1 a WHERE NOT EXISTS "
                                                   "(SELECT 1 FROM main.%1 m WHERE m.%2 = a.%2)")
                                        .arg(name, key);
            const qint64 count = db.Scalar(QStringLiteral("SELECT COUNT(*) ") + missing).toLongLong();
            if (count > 0) {
                progress.SetMaximum(static_cast<double>(count));
            }
            const int added =
                db.Execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 ")
                               .arg(name, columns,
                                    QStringLiteral("a.") +
                                        columns.split(QStringLiteral(", ")).join(QStringLiteral(", a."))) +
                           missing);
            progress.SetValue(added);
        }

        progress.Phase(QStringLiteral("Refresh Personal Log Data"));
        if (AdminObjectExists()) {
            const Employees& employees = AdminObject().Employees();
            if (employees.Count() > 0) {
                progress.SetMaximum(employees.Count());
            }
            // From the year's eve: an archive written by date brings back the going-home punch of
            // 1 January, which is the departure of 31 December before.
            const QString first = ToDateText(DayClosedByGoingHome(QDate(year, 1, 1)));
            const QString last = ToDateText(QDate(year, 12, 31));
            for (int position = 1; position <= employees.Count(); ++position) {
                RefreshAttendanceTimes(false, employees.Item(position)->EmployeeCode(), first, last);
                progress.SetValue(position);
            }
        }
        tx.Commit();
    });
}

void CopyYearIn(int year, const QString& archivePath, ArchiveProgress& progress) {
    RecoverInterruptedArchive(archivePath);
    const QFileInfo file(archivePath);
    // SQLite keeps a file's journal and WAL beside the file it reads, its links resolved at every
    // level; so they are looked for, copied and read there. Messages keep the name the user gave.
    const QString readPath = file.canonicalFilePath();
    if (!file.isFile() || readPath.isEmpty()) {
        throw DatabaseError(DbErrors::FileMissing,
                            QStringLiteral("The archive %1 does not exist.").arg(archivePath));
    }
    if (file.size() == 0) {
        NotAnArchive(archivePath, QStringLiteral("it is empty"));
    }
    Connection& db = MainConnection();
    // The whole year goes through one transaction: its journals must not live in memory.
    SpillToDisk spill(db);
    // Outlives the attachment of the copy it holds.
    std::optional<CommittedArchiveCopy> committed;
    struct Detach {
        Connection& db;
        bool attached = false;
        ~Detach() {
            try {
                if (attached) {
                    db.Execute(QStringLiteral("DETACH DATABASE Archive"));
                }
            } catch (const DatabaseError&) {
                // Gone with the connection at the latest.
            }
        }
    } detach{db};
    bool checkedWhole = false;
    try {
        if (HasJournalOrWal(readPath)) {
            committed.emplace(readPath);
        }
        db.Execute(QStringLiteral("ATTACH DATABASE ? AS Archive"),
                   {ArchiveUri(committed ? committed->Path() : readPath)});
        detach.attached = true;
        CheckIsArchive(db, archivePath);
        CheckArchiveIsWhole(db);
        checkedWhole = true;
        CopyArchivedYear(db, year, archivePath, progress);
    } catch (const DatabaseError& error) {
        // Until its check has passed only the archive is read: a file of another kind or one that
        // is damaged shows there. Afterwards a damaged page may be the database's own, whose
        // failures pass as they are.
        const int code = SqliteErrorCode(error);
        if (code == SQLITE_NOTADB) {
            NotAnArchive(archivePath, QStringLiteral("it is not a database file"));
        }
        if (code == SQLITE_CORRUPT && (!checkedWhole || ArchiveIsDamaged(db))) {
            throw DatabaseError(
                error.Number(),
                QStringLiteral("The archive %1 is damaged: it cannot be read. Nothing was restored.")
                    .arg(QDir::toNativeSeparators(archivePath)));
        }
        throw;
    }
}

} // namespace

QString ArchiveTemplatePath() {
    return ProgramFile(TemplateName);
}

QString ArchiveFilePath(const QString& yearText) {
    return ProgramFile(QStringLiteral("ZelkoTA_History%1.mdb").arg(yearText));
}

std::optional<int> ArchiveYear(const QString& yearText) {
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    const QString trimmed = yearText.trimmed();
    if (!fourDigits.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    const int year = trimmed.toInt();
    if (year <= 0 || year >= CurrentClock().Today().year()) {
        return std::nullopt;
    }
    return year;
}

void RecoverInterruptedArchive(const QString& archivePath) {
    SettleAroundCopy(archivePath, WholeArchiveCheck(archivePath));
}

qint64 YearRowsInDatabase(int year) {
    Connection& db = MainConnection();
    qint64 rows = 0;
    for (const ArchivedTable* table : {&CalendarHolidayTable, &PersonalCalendarTable, &PersonalLogTable}) {
        rows += CountRows(db, QStringLiteral("main"), *table, YearOf(*table, year));
    }
    return rows;
}

bool BackupDatabase(int year, const QString& archivePath, ArchiveProgress* progress) {
    WaitCursor cursor;
    if (year <= 0) {
        return false;
    }
    NoProgress none;
    try {
        CopyYearOut(year, archivePath, progress ? *progress : none);
        ReloadAfterArchive();
    } catch (const DatabaseError& error) {
        cursor.Restore();
        // A failed copy also says where the earlier archive of the year is.
        const auto* copy = dynamic_cast<const CopyError*>(&error);
        ShowMessage(QStringLiteral("%1 - Backup ZelkoTA.mdb Database was Failed ...!! \n\n%2")
                            .arg(error.Number())
                            .arg(error.Text()) +
                        (copy ? QStringLiteral("\n\n") + copy->EarlierCopyText() : QString()),
                    PromptIcon::Exclamation);
        return false;
    }
    CompactAndRepair(QStringLiteral("BackupDatabase"));
    cursor.Restore();
    ShowMessage(QStringLiteral("Backup ZelkoTA_History%1 Database succeeded ...!!").arg(year),
                PromptIcon::Information);
    return true;
}

bool RestoreDatabase(int year, const QString& archivePath, ArchiveProgress* progress) {
    WaitCursor cursor;
    if (year <= 0) {
        return false;
    }
    NoProgress none;
    try {
        CopyYearIn(year, archivePath, progress ? *progress : none);
        ReloadAfterArchive();
    } catch (const DatabaseError& error) {
        cursor.Restore();
        ShowMessage(QStringLiteral("%1 - Restore ZelkoTA_History%2 Database was Failed ...!! \n\n%3")
                        .arg(error.Number())
                        .arg(year)
                        .arg(error.Text()),
                    PromptIcon::Exclamation);
        return false;
    }
    CompactAndRepair(QStringLiteral("RestoreDatabase"));
    cursor.Restore();
    ShowMessage(QStringLiteral("Restore ZelkoTA_History%1 Database succeeded ...!!").arg(year),
                PromptIcon::Information);
    return true;
}

} // namespace brevola
