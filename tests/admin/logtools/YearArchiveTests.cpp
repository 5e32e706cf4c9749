// The yearly archive: backup of a past year into its archive file and its restore.
#include "FileSizeLimit.h"
#include "GoingHome.h"
#include "LogToolsFixture.h"
#include "ProgramProcess.h"
#include "RefreshAttendanceTimes.h"
#include "Startup.h"
#include "TimeLogEdits.h"
#include "YearArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brevola;
using brevola::test::LogToolsTest;

namespace {

class RecordingProgress final : public ArchiveProgress {
public:
    void Phase(const QString& caption) override {
        captions << caption;
        value = 0;
    }
    void SetMaximum(double m) override { maximum = m; }
    void SetValue(double v) override {
        value = v;
        EXPECT_LE(v, maximum) << captions.back().toStdString();
    }
    QStringList captions;
    double maximum = 100;
    double value = 0;
};

class YearArchive : public LogToolsTest {
protected:
    // 2003 (a past year: the clock stands in March 2004) and 2004, two employees with punches,
    // lunch breaks and day times as the recomputation makes them.
    void SetUp() override {
        LogToolsTest::SetUp();
        db().Execute(
            QStringLiteral("INSERT INTO Shift (ShiftCode, ShiftName, ShiftBeginHour, ShiftBeginMinute, "
                           "ShiftEndHour, ShiftEndMinute) VALUES ('S1', 'Day', 8, 0, 17, 0)"));
        db().Execute(QStringLiteral("INSERT INTO Department (DepartmentCode, ShiftCode, DepartmentName) "
                                    "VALUES ('D1', 'S1', 'Office')"));
        AdminObject().LoadShift();
        AdminObject().LoadDepartment();
        Employee(QStringLiteral("E01"));
        Employee(QStringLiteral("E02"));
        AdminObject().CreateYearCalendar(2003);
        AdminObject().CreateYearCalendar(2004);
        AdminObject().LoadYearHoliday();
        for (const char* code : {"E01", "E02"}) {
            const QString c = QLatin1String(code);
            for (QDate d(2003, 1, 1); d.year() == 2003; d = d.addDays(3)) {
                const QString iso = d.toString(QStringLiteral("yyyy-MM-dd"));
                Punch(c, iso, QStringLiteral("07:5%1").arg(d.day() % 10), 0);
                Punch(c, iso, QStringLiteral("17:0%1").arg(d.month() % 10), 0,
                      QStringLiteral("2003-12-01 10:00:00"), QStringLiteral("ADMIN"),
                      QStringLiteral("NoDevice"));
                Punch(c, iso, QStringLiteral("12:00"), 1);
                Punch(c, iso, QStringLiteral("12:45"), 2);
                db().Execute(
                    QStringLiteral("INSERT INTO BreakTime (PersonalCalendarId, BreakDate, BreakOut, BreakIn) "
                                   "VALUES (?, ?, '12:00', '12:45')"),
                    {Id(c, iso), iso});
            }
            Punch(c, QStringLiteral("2004-01-05"), QStringLiteral("08:00"), 0);
        }
        db().Execute(QStringLiteral("UPDATE PersonalLog SET TerminalID = 'T1' WHERE FunctionKey = 1"));
        RefreshAttendanceTimes(true, QString(), QStringLiteral("01-01-2003"), QStringLiteral("31-12-2004"));
    }

    QString Archive() const { return FolderFile(QStringLiteral("ZelkoTA_History2003.mdb")); }

    // Every row of the year's three tables, in a fixed order, as text.
    QStringList YearRows(Connection& connection) {
        QStringList rows;
        const char* queries[] = {"SELECT CalendarHolidayDate, CalendarHolidayStatus, "
                                 "CalendarHolidayStatusDescription FROM CalendarHoliday "
                                 "WHERE CalendarHolidayDate LIKE '2003%' ORDER BY 1",
                                 "SELECT PersonalCalendarId, EmployeeCode, PersonalCalendarDate, ShiftCode, "
                                 "PersonalCalendarStatus, "
                                 "PersonalCalendarReason, TimeCome, TimeHome FROM PersonalCalendar WHERE "
                                 "PersonalCalendarDate LIKE '2003%' "
                                 "ORDER BY 1",
                                 "SELECT EmployeeCode, DateLog, TimeLog, FunctionKey, Edited, UserName, "
                                 "FlagAbsence, TerminalID FROM "
                                 "PersonalLog WHERE DateLog LIKE '2003%' ORDER BY 1, 2, 3, 4"};
        for (const char* sql : queries) {
            QSqlQuery q = connection.Db().exec(QLatin1String(sql));
            const int columns = q.record().count();
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < columns; ++i) {
                    values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                }
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    qint64 UnlinkedBreaks() {
        return db()
            .Scalar(QStringLiteral(
                "SELECT COUNT(*) FROM BreakTime b WHERE NOT EXISTS (SELECT 1 FROM PersonalCalendar p "
                "WHERE p.PersonalCalendarId = b.PersonalCalendarId AND p.PersonalCalendarDate = "
                "b.BreakDate)"))
            .toLongLong();
    }
    qint64 ArchiveCount(const QString& path, const QString& table) {
        Connection archive(QStringLiteral("ArchiveCheck"));
        archive.Open(path);
        return archive.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }
    QStringList MainState() {
        QStringList state = YearRows(db());
        state << QString::number(Count(QStringLiteral("CalendarHoliday")))
              << QString::number(Count(QStringLiteral("PersonalCalendar")))
              << QString::number(Count(QStringLiteral("PersonalLog")));
        return state;
    }
    // What SQLite leaves beside a database file it has opened.
    static QStringList Companions(const QString& path) {
        QStringList present;
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            if (QFile::exists(path + QLatin1String(suffix))) {
                present << QLatin1String(suffix);
            }
        }
        return present;
    }
    // The first column of a statement's rows on a database file, read without changing the file.
    static std::vector<qint64> ReadUnchanged(const QString& path, const char* sql) {
        sqlite3* handle = nullptr;
        const QByteArray uri = (QStringLiteral("file:") + path + QStringLiteral("?immutable=1")).toUtf8();
        std::vector<qint64> values;
        if (sqlite3_open_v2(uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                values.push_back(sqlite3_column_int64(statement, 0));
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(handle);
        return values;
    }
    // The program's temporary folder, for the test: what is left in it afterwards.
    class ScopedTempFolder {
    public:
        explicit ScopedTempFolder(QString path) : path_(std::move(path)), saved_(qgetenv("TMPDIR")) {
            QDir().mkpath(path_);
            qputenv("TMPDIR", QFile::encodeName(path_));
        }
        ~ScopedTempFolder() { qputenv("TMPDIR", saved_); }
        QStringList Left() const {
            return QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot);
        }

    private:
        QString path_;
        QByteArray saved_;
    };
    void BreakTemplate(const QString& sql) {
        Connection archive(QStringLiteral("TemplateEdit"));
        archive.Open(FolderFile(QStringLiteral("ZelkoTA_History.mdb")));
        archive.Execute(sql);
        archive.Scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    // The restore of an archive left as KillWriterMidChange leaves it succeeds without the change.
    void RestoreWithoutTheUnfinishedChange(const QString& archivePath) {
        prompt.Clear();
        ASSERT_TRUE(RestoreDatabase(2003, archivePath, nullptr))
            << prompt.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(prompt.Texts().last(),
                  QStringLiteral("Restore ZelkoTA_History2003 Database succeeded ...!!"));
        EXPECT_EQ(
            db().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog WHERE TimeLog = '11:11'")).toInt(),
            0);
    }
    // Leaves a database file as a writer killed in the middle of a change does: `setUp` committed,
    // then every punch changed to 11:11 and the changed pages pushed out of the writer's cache (into
    // the file, its journal beside it, or into its WAL), never committed. `whileWaiting` runs while
    // the writer waits to be killed.
    static void KillWriterMidChange(const QString& path, const char* setUp,
                                    const std::function<void()>& whileWaiting = {}) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sqlite3* writer = nullptr;
            const bool changed = sqlite3_open(QFile::encodeName(path).constData(), &writer) == SQLITE_OK &&
                                 sqlite3_exec(writer, setUp, nullptr, nullptr, nullptr) == SQLITE_OK &&
                                 sqlite3_exec(writer, "BEGIN; UPDATE PersonalLog SET TimeLog = '11:11'",
                                              nullptr, nullptr, nullptr) == SQLITE_OK &&
                                 sqlite3_db_cacheflush(writer) == SQLITE_OK;
            const char state = changed ? 'y' : 'n';
            (void)!write(ready[1], &state, 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char state = 0;
        ASSERT_EQ(read(ready[0], &state, 1), 1);
        close(ready[0]);
        if (whileWaiting) {
            whileWaiting();
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(state, 'y');
        ASSERT_TRUE(WIFSIGNALED(status));
    }
};

TEST_F(YearArchive, BackupThenRestoreGivesBackTheYear) {
    const QStringList before = YearRows(db());
    ASSERT_GT(before.size(), 1000);
    ASSERT_EQ(UnlinkedBreaks(), 0);
    AdminObject().Employees().Item(QStringLiteral("E01"))->LoadPersonalCalendar();

    RecordingProgress progress;
    EXPECT_TRUE(BackupDatabase(2003, Archive(), &progress));
    EXPECT_EQ(prompt.Texts(),
              (QStringList{QStringLiteral("Compact and Repair Database was successed"),
                           QStringLiteral("Backup ZelkoTA_History2003 Database succeeded ...!!")}));
    EXPECT_EQ(progress.captions,
              (QStringList{QStringLiteral("Backup CalendarHolidaay Table"),
                           QStringLiteral("Backup Shift Table"), QStringLiteral("Backup Department Table"),
                           QStringLiteral("Backup PersonalCalendar Table"),
                           QStringLiteral("Backup PersonalLog Table")}));
    EXPECT_EQ(YearRowsInDatabase(2003), 0);
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2004-01-05")).first, QStringLiteral("08:00"));
    EXPECT_FALSE(AdminObject().YearHolidays().Item(QStringLiteral("2003")));
    EXPECT_FALSE(AdminObject().CalendarHolidays().Item(QStringLiteral("01-06-2003")));
    EXPECT_FALSE(AdminObject().Employees().Item(QStringLiteral("E01"))->CalendarLoaded());
    {
        Connection archive(QStringLiteral("ArchiveRows"));
        archive.Open(Archive());
        EXPECT_EQ(YearRows(archive), before);
    }
    EXPECT_EQ(ArchiveCount(Archive(), QStringLiteral("Shift")), 1);
    EXPECT_EQ(ArchiveCount(Archive(), QStringLiteral("Department")), 1);
    EXPECT_FALSE(QFile::exists(Archive() + QStringLiteral(".part")));
    EXPECT_TRUE(QFile::exists(FolderFile(QStringLiteral("ZelkoTABackup.mdb"))));

    prompt.Clear();
    progress.captions.clear();
    const QByteArray archived = ReadFile(Archive());
    EXPECT_TRUE(RestoreDatabase(2003, Archive(), &progress));
    EXPECT_EQ(ReadFile(Archive()), archived);
    EXPECT_EQ(Companions(Archive()), QStringList());
    EXPECT_EQ(prompt.Texts(),
              (QStringList{QStringLiteral("Compact and Repair Database was successed"),
                           QStringLiteral("Restore ZelkoTA_History2003 Database succeeded ...!!")}));
    EXPECT_EQ(progress.captions.front(), QStringLiteral("Deleted Record"));
    EXPECT_EQ(progress.captions.back(), QStringLiteral("Refresh Personal Log Data"));
    EXPECT_EQ(YearRows(db()), before);
    EXPECT_EQ(UnlinkedBreaks(), 0);
    EXPECT_TRUE(AdminObject().YearHolidays().Item(QStringLiteral("2003")));
    EXPECT_TRUE(AdminObject().CalendarHolidays().Item(QStringLiteral("01-06-2003")));
}

// Departures that an administrator corrected, after a day shift and after a night shift, are
// what the restore's recomputation rebuilds.
TEST_F(YearArchive, ARoundTripKeepsCorrectedDepartures) {
    // A night shift on 5 January (a day without punches in the fixture), closed the next morning.
    Punch(QStringLiteral("E01"), QStringLiteral("2003-01-05"), QStringLiteral("22:00"), 0);
    Punch(QStringLiteral("E01"), QStringLiteral("2003-01-06"), QStringLiteral("06:00"), 9);
    RefreshAttendanceTimes(true, QString(), QStringLiteral("01-01-2003"), QStringLiteral("31-12-2003"));
    const auto correct = [this](int day, const QString& time) {
        for (const TimeLogRow& r : LoadTimeLogMonth(QStringLiteral("E01"), 1, 2003)) {
            if (r.dateLog.day() == day && r.functionKey == 9) {
                ASSERT_TRUE(
                    UpdateTimeLog({QStringLiteral("E01"), r.dateLog, time, 9,
                                   QDateTime(QDate(2004, 3, 1), QTime(9, 0)), QStringLiteral("ADMIN")},
                                  {r.personalCalendarId, r.dateLog, r.timeLog, r.functionKey}));
                return;
            }
        }
        FAIL() << "no departure row on day " << day;
    };
    correct(4, QStringLiteral("16:45")); // a day shift: 4 January has punches
    correct(5, QStringLiteral("06:30"));
    ASSERT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2003-01-04")).second, QStringLiteral("16:45"));
    ASSERT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2003-01-05")),
              std::make_pair(QStringLiteral("22:00"), QStringLiteral("06:30")));
    const QStringList before = YearRows(db());

    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    ASSERT_TRUE(RestoreDatabase(2003, Archive(), nullptr));
    EXPECT_EQ(YearRows(db()), before);
    EXPECT_EQ(UnlinkedBreaks(), 0);
}

// A night shift over New Year: E01 arrives on 31 December 2002 at 22:00 and goes home on
// 1 January 2003 at 06:00, a punch that is the departure of 31 December, made at the terminal or
// entered in the time-log editor. It stays with its day whichever year is archived, refreshed or
// restored, and in whatever order.
class NewYearDeparture : public YearArchive {
protected:
    void SetUp() override {
        YearArchive::SetUp();
        AdminObject().CreateYearCalendar(2002);
        AdminObject().LoadYearHoliday();
        Punch(QStringLiteral("E01"), QStringLiteral("2002-12-31"), QStringLiteral("22:00"), 0);
    }
    void TerminalDeparture() {
        Punch(QStringLiteral("E01"), QStringLiteral("2003-01-01"), QStringLiteral("06:00"), GoingHomeKey);
        RefreshAttendanceTimes(true, QString(), QStringLiteral("01-12-2002"), QStringLiteral("31-12-2002"));
    }
    void EditorDeparture() {
        RefreshAttendanceTimes(true, QString(), QStringLiteral("01-12-2002"), QStringLiteral("31-12-2002"));
        for (const TimeLogRow& r : LoadTimeLogMonth(QStringLiteral("E01"), 12, 2002)) {
            if (r.dateLog == QDate(2002, 12, 31) && r.functionKey == GoingHomeKey) {
                ASSERT_TRUE(UpdateTimeLog({QStringLiteral("E01"), r.dateLog, QStringLiteral("06:00"), GoingHomeKey,
                                           QDateTime(QDate(2004, 3, 1), QTime(9, 0)), QStringLiteral("ADMIN")},
                                          {r.personalCalendarId, r.dateLog, r.timeLog, r.functionKey}));
                return;
            }
        }
        FAIL() << "no departure row on 31 December";
    }
    // The fixture again on a fresh folder, for the next case of a table.
    void Afresh() {
        TearDown();
        ResetProgramObjects();
        QDir dir(folder.path());
        for (const QString& file : dir.entryList(QDir::Files)) {
            dir.remove(file);
        }
        SetUp();
    }
    QString ArchiveOf(int year) const {
        return FolderFile(QStringLiteral("ZelkoTA_History%1.mdb").arg(year));
    }
    std::pair<QString, QString> Eve() { return Times(QStringLiteral("E01"), QStringLiteral("2002-12-31")); }
    int DeparturePunches() {
        return db()
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog WHERE EmployeeCode = 'E01' AND DateLog = "
                                   "'2003-01-01' AND FunctionKey = ?"),
                    {GoingHomeKey})
            .toInt();
    }
    static std::pair<QString, QString> NightShift() {
        return {QStringLiteral("22:00"), QStringLiteral("06:00")};
    }
    // Every punch of the database, sorted, as text: a lost or doubled punch changes it.
    QStringList AllPunches() {
        QStringList rows;
        Recordset rs = db().Query(QStringLiteral(
            "SELECT EmployeeCode, DateLog, TimeLog, FunctionKey, Edited, UserName, FlagAbsence, TerminalID "
            "FROM PersonalLog ORDER BY 1, 2, 3, 4, 5, 6, 7, 8"));
        while (rs.Next()) {
            QStringList values;
            for (int i = 0; i < 8; ++i) {
                values << rs.Text(i);
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    // The year archived as the earlier version did, filing every punch under the date it carries:
    // the going-home punches dated 1 January of the year go into the archive, those dated the next
    // 1 January stay in the database, and the archive carries no filing mark.
    void BackupFiledByDate(int year) {
        ASSERT_TRUE(BackupDatabase(year, ArchiveOf(year), nullptr));
        Connection archive(QStringLiteral("FiledByDate"));
        archive.Open(ArchiveOf(year));
        const QString columns = QStringLiteral(
            "EmployeeCode, DateLog, TimeLog, FunctionKey, Edited, UserName, FlagAbsence, TerminalID");
        const QString edge = QStringLiteral(" FROM PersonalLog WHERE FunctionKey = 9 AND DateLog = ?");
        const auto move = [&](Connection& from, Connection& to, const QDate& date) {
            Recordset rs = from.Query(QStringLiteral("SELECT ") + columns + edge, {DateValue(date)});
            std::vector<Params> rows;
            while (rs.Next()) {
                Params row;
                for (const QString& column : columns.split(QStringLiteral(", "))) {
                    row.push_back(rs.Raw(column));
                }
                rows.push_back(row);
            }
            rs.Close();
            for (const Params& row : rows) {
                to.Execute(QStringLiteral("INSERT INTO PersonalLog (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(columns),
                           row);
            }
            from.Execute(QStringLiteral("DELETE") + edge, {DateValue(date)});
        };
        move(db(), archive, QDate(year, 1, 1));
        move(archive, db(), QDate(year + 1, 1, 1));
        archive.Execute(QStringLiteral("PRAGMA user_version = 0"));
        archive.Scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
};

TEST_F(NewYearDeparture, SurvivesEveryOrderOfArchiving) {
    enum Step { Backup2002, Backup2003, Restore2002, Restore2003, Refresh2002 };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case orders[] = {
        {"backup 2003, then refresh 2002", {Backup2003, Refresh2002}},
        {"backup 2003, backup 2002, restore 2002, restore 2003",
         {Backup2003, Backup2002, Restore2002, Restore2003}},
        {"backup 2003, backup 2002, restore 2003, restore 2002",
         {Backup2003, Backup2002, Restore2003, Restore2002}},
        {"backup 2002, restore 2002 while 2003 is live", {Backup2002, Restore2002}},
        {"backup 2002, restore 2002 twice", {Backup2002, Restore2002, Restore2002}},
    };
    for (const bool byEditor : {false, true}) {
        for (const Case& order : orders) {
            SCOPED_TRACE(std::string(byEditor ? "editor: " : "terminal: ") + order.name);
            Afresh();
            if (byEditor) {
                EditorDeparture();
            } else {
                TerminalDeparture();
            }
            ASSERT_EQ(Eve(), NightShift());
            const qint64 punches = Count(QStringLiteral("PersonalLog"));
            for (Step step : order.steps) {
                switch (step) {
                case Backup2002:
                case Backup2003: {
                    const int year = step == Backup2002 ? 2002 : 2003;
                    ASSERT_TRUE(BackupDatabase(year, ArchiveOf(year), nullptr));
                    break;
                }
                case Restore2002:
                case Restore2003: {
                    const int year = step == Restore2002 ? 2002 : 2003;
                    ASSERT_TRUE(RestoreDatabase(year, ArchiveOf(year), nullptr));
                    break;
                }
                case Refresh2002:
                    RefreshAttendanceTimes(true, QString(), QStringLiteral("01-01-2002"),
                                           QStringLiteral("31-12-2002"));
                    break;
                }
                // Whenever 31 December is in the database, its departure is too.
                if (Eve().first != QStringLiteral("<none>")) {
                    EXPECT_EQ(Eve(), NightShift());
                    EXPECT_EQ(DeparturePunches(), 1);
                }
            }
            EXPECT_EQ(Eve(), NightShift());
            EXPECT_EQ(DeparturePunches(), 1);
            if (order.steps.back() != Refresh2002) {
                // Every year is back: no punch lost or doubled.
                EXPECT_EQ(Count(QStringLiteral("PersonalLog")), punches);
            }
        }
    }
}

// Archives written before filed punches by the date they carry: the 2002 archive left the
// departure of 31 December (dated 2003) in the database, the 2003 archive took it along. They
// still restore without losing or doubling it, and the restore of 2003 gives 31 December its
// departure again.
TEST_F(NewYearDeparture, ArchivesFiledByDateStillRestore) {
    struct Case {
        const char* name;
        int year;
    };
    for (const Case& c : {Case{"2002, the departure left in the database", 2002},
                          Case{"2003, the departure in the archive", 2003}}) {
        SCOPED_TRACE(c.name);
        Afresh();
        TerminalDeparture();
        const qint64 punches = Count(QStringLiteral("PersonalLog"));
        const QList<QVariant> departure{QStringLiteral("E01"), QStringLiteral("2003-01-01"),
                                        QStringLiteral("06:00"), GoingHomeKey};
        ASSERT_TRUE(BackupDatabase(c.year, ArchiveOf(c.year), nullptr));
        {
            // Rewritten as such an archive was, and the database as its backup left it.
            Connection archive(QStringLiteral("FiledByDate"));
            archive.Open(ArchiveOf(c.year));
            const QString inArchive = QStringLiteral(
                "PersonalLog WHERE EmployeeCode = ? AND DateLog = ? AND TimeLog = ? AND FunctionKey = ?");
            if (c.year == 2002) {
                archive.Execute(QStringLiteral("DELETE FROM ") + inArchive,
                                Params(departure.begin(), departure.end()));
                Punch(QStringLiteral("E01"), QStringLiteral("2003-01-01"), QStringLiteral("06:00"), GoingHomeKey);
            } else {
                archive.Execute(QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, "
                                               "FunctionKey, FlagAbsence) VALUES (?, ?, ?, ?, 'Device')"),
                                Params(departure.begin(), departure.end()));
                db().Execute(QStringLiteral("DELETE FROM ") + inArchive, Params(departure.begin(), departure.end()));
                RefreshAttendanceTimes(true, QString(), QStringLiteral("31-12-2002"), QStringLiteral("31-12-2002"));
                ASSERT_EQ(Eve().second, QString());
            }
            archive.Execute(QStringLiteral("PRAGMA user_version = 0"));
            archive.Scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        ASSERT_TRUE(RestoreDatabase(c.year, ArchiveOf(c.year), nullptr));
        EXPECT_EQ(Eve(), NightShift());
        EXPECT_EQ(DeparturePunches(), 1);
        EXPECT_EQ(Count(QStringLiteral("PersonalLog")), punches);
    }
}

// An archive filed by date (written by the earlier version) and one filed by day meet: of the
// two years, one archived each way, in either order, restored in either order. The restores lose
// no punch and double none, and 31 December ends with its departure.
TEST_F(NewYearDeparture, ArchivesOfBothKindsRestoreInEveryOrder) {
    enum Step { ByDate2002, ByDay2002, ByDate2003, ByDay2003, Restore2002, Restore2003 };
    struct Case {
        const char* name;
        std::vector<Step> archived;
    };
    const Case cases[] = {
        {"2003 by date (holds the departure), then 2002 by day", {ByDate2003, ByDay2002}},
        {"2002 by day (holds the departure), then 2003 by date", {ByDay2002, ByDate2003}},
        {"2002 by date, then 2003 by day (neither holds it)", {ByDate2002, ByDay2003}},
        {"2003 by day, then 2002 by date (neither holds it)", {ByDay2003, ByDate2002}},
        {"both hold the departure", {ByDate2003, Restore2003, ByDay2002}},
    };
    const std::vector<Step> restoreOrders[] = {{Restore2003, Restore2002}, {Restore2002, Restore2003}};
    for (const bool byEditor : {false, true}) {
        for (const Case& c : cases) {
            for (const std::vector<Step>& restores : restoreOrders) {
                SCOPED_TRACE(std::string(byEditor ? "editor: " : "terminal: ") + c.name +
                             (restores.front() == Restore2003 ? ", restored 2003 then 2002"
                                                              : ", restored 2002 then 2003"));
                Afresh();
                if (byEditor) {
                    EditorDeparture();
                } else {
                    TerminalDeparture();
                }
                const QStringList punches = AllPunches();
                std::vector<Step> steps = c.archived;
                steps.insert(steps.end(), restores.begin(), restores.end());
                for (const Step step : steps) {
                    switch (step) {
                    case ByDate2002:
                    case ByDate2003:
                        BackupFiledByDate(step == ByDate2002 ? 2002 : 2003);
                        break;
                    case ByDay2002:
                    case ByDay2003: {
                        const int year = step == ByDay2002 ? 2002 : 2003;
                        ASSERT_TRUE(BackupDatabase(year, ArchiveOf(year), nullptr));
                        break;
                    }
                    case Restore2002:
                    case Restore2003: {
                        const int year = step == Restore2002 ? 2002 : 2003;
                        ASSERT_TRUE(RestoreDatabase(year, ArchiveOf(year), nullptr))
                            << prompt.Texts().join(QLatin1Char('\n')).toStdString();
                        break;
                    }
                    }
                    ASSERT_FALSE(HasFatalFailure());
                }
                EXPECT_EQ(AllPunches(), punches);
                EXPECT_EQ(DeparturePunches(), 1);
                EXPECT_EQ(Eve(), NightShift());
            }
        }
    }
}

// An archive that is not the one of the year it is restored as (a copy of another year's archive
// saved under this year's name, one that holds rows of other years, an empty one while the
// database holds the year) is refused before anything changes, naming what it holds.
TEST_F(NewYearDeparture, AnArchiveOfAnotherYearIsRefused) {
    TerminalDeparture();
    Punch(QStringLiteral("E02"), QStringLiteral("2002-06-03"), QStringLiteral("08:00"), 0);
    ASSERT_TRUE(BackupDatabase(2003, ArchiveOf(2003), nullptr));
    const QString misnamed = ArchiveOf(2002);
    const auto copyAs2002 = [&](const QString& source, const QString& change) {
        QFile::remove(misnamed);
        ASSERT_TRUE(QFile::copy(source, misnamed));
        QFile(misnamed).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (!change.isEmpty()) {
            Connection archive(QStringLiteral("Misnamed"));
            archive.Open(misnamed);
            archive.Execute(change);
            archive.Scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
    };
    const QString templateFile = FolderFile(QStringLiteral("ZelkoTA_History.mdb"));
    struct Case {
        const char* name;
        QString source;
        QString change;
        const char* holds;
    };
    const Case cases[] = {
        {"the archive of 2003 saved as 2002's", ArchiveOf(2003), QString(),
         "holds records of 2003 and none of 2002: it is not the archive of 2002."},
        {"a row of 2002 beside those of 2003", ArchiveOf(2003),
         QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey) "
                        "VALUES ('E01', '2002-05-05', '08:00', 0)"),
         "holds records of 2002 and 2003; the archive of 2002 holds records of 2002 only."},
        {"filed by day: a going-home punch of 1 January is the day before's", templateFile,
         QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, FunctionKey) "
                        "VALUES ('E01', '2002-01-01', '06:00', 9), ('E01', '2002-01-02', '08:00', 0)"),
         "holds records of 2001 and 2002; the archive of 2002 holds records of 2002 only."},
        {"an empty archive", templateFile, QString(),
         "holds no records of 2002: it is not the archive of 2002."},
    };
    const QStringList punches = AllPunches();
    const qint64 days = Count(QStringLiteral("PersonalCalendar"));
    const qint64 companyDays = Count(QStringLiteral("CalendarHoliday"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        copyAs2002(c.source, c.change);
        if (c.source == templateFile) {
            Connection archive(QStringLiteral("Marked"));
            archive.Open(misnamed);
            archive.Execute(QStringLiteral("PRAGMA user_version = 1"));
        }
        prompt.Clear();
        EXPECT_FALSE(RestoreDatabase(2002, misnamed, nullptr));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text,
                  QStringLiteral("-1004 - Restore ZelkoTA_History2002 Database was Failed ...!! \n\n"
                                 "The archive %1 ")
                          .arg(QDir::toNativeSeparators(misnamed)) +
                      QLatin1String(c.holds) + QStringLiteral(" Nothing was restored."));
        EXPECT_EQ(AllPunches(), punches);
        EXPECT_EQ(Count(QStringLiteral("PersonalCalendar")), days);
        EXPECT_EQ(Count(QStringLiteral("CalendarHoliday")), companyDays);
        EXPECT_EQ(Eve(), NightShift());
        EXPECT_EQ(db().TransactionDepth(), 0);
    }
    // Also once the database holds nothing of the year, an archive with no record of it is no
    // archive of the year; it is only read, and nothing stays beside it.
    ASSERT_TRUE(BackupDatabase(2002, ArchiveOf(2002), nullptr));
    copyAs2002(templateFile, QString());
    const QByteArray empty = ReadFile(misnamed);
    prompt.Clear();
    EXPECT_FALSE(RestoreDatabase(2002, misnamed, nullptr));
    EXPECT_EQ(prompt.Texts(),
              QStringList{QStringLiteral("-1004 - Restore ZelkoTA_History2002 Database was Failed ...!! \n\n"
                                         "The archive %1 holds no records of 2002: it is not the archive of "
                                         "2002. Nothing was restored.")
                              .arg(QDir::toNativeSeparators(misnamed))});
    EXPECT_EQ(YearRowsInDatabase(2002), 0);
    EXPECT_EQ(ReadFile(misnamed), empty);
    EXPECT_EQ(Companions(misnamed), QStringList());
}

TEST_F(YearArchive, FailuresLeaveTheDatabaseAndTheOlderArchive) {
    struct Case {
        const char* name;
        std::function<void()> inject;
    };
    const Case cases[] = {
        {"the archive misses a column",
         [this] { BreakTemplate(QStringLiteral("ALTER TABLE PersonalLog DROP COLUMN Edited")); }},
        {"the new archive cannot be written",
         [this] { ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ZelkoTA_History2003.mdb.part"))); }},
        {"a failure in the middle of the copy",
         [this] {
             BreakTemplate(
                 QStringLiteral("CREATE TRIGGER StopCopy BEFORE INSERT ON PersonalLog WHEN NEW.DateLog >= "
                                "'2003-07-01' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
         }},
        {"a failure while deleting the year",
         [this] {
             db().Execute(QStringLiteral("CREATE TEMP TRIGGER NoDelete BEFORE DELETE ON main.PersonalLog "
                                         "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
         }},
    };
    const QByteArray older = "an archive of 2003 made last year";
    const QStringList state = MainState();
    const QString templateFile = FolderFile(QStringLiteral("ZelkoTA_History.mdb"));
    const QByteArray pristineTemplate = ReadFile(templateFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Archive(), older);
        c.inject();
        prompt.Clear();
        EXPECT_FALSE(BackupDatabase(2003, Archive(), nullptr));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_TRUE(prompt.Last().text.contains(
            QStringLiteral(" - Backup ZelkoTA.mdb Database was Failed ...!! \n\n")))
            << prompt.Last().text.toStdString();
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
        EXPECT_EQ(MainState(), state);
        EXPECT_EQ(ReadFile(Archive()), older);
        EXPECT_TRUE(AdminObject().YearHolidays().Item(QStringLiteral("2003")));
        EXPECT_EQ(db().TransactionDepth(), 0);
        // Undo the injection for the next case.
        QDir(folder.path()).rmdir(QStringLiteral("ZelkoTA_History2003.mdb.part"));
        QFile::remove(templateFile);
        WriteFile(templateFile, pristineTemplate);
        db().Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.NoDelete"));
    }
    EXPECT_TRUE(BackupDatabase(2003, Archive(), nullptr)); // replaces the older archive
    EXPECT_EQ(ArchiveCount(Archive(), QStringLiteral("CalendarHoliday")), 365);
    EXPECT_FALSE(QFile::exists(Archive() + QStringLiteral(".old")));
}

// Files that fill up while the backup or the restore writes them (a limit on file sizes stands in
// for a full disk): the message names the file, as the user knows it, with the cause; the database
// and an earlier archive stay as they were.
TEST_F(YearArchive, AFileThatCannotBeWrittenIsNamedWithItsCause) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    ASSERT_TRUE(RestoreDatabase(2003, Archive(), nullptr));
    const QByteArray archived = ReadFile(Archive());
    // What the system says of a write past the limit.
    const QString fileTooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    struct Case {
        const char* name;
        bool backup;
        rlim_t limit;
        QString file;
    };
    const Case cases[] = {
        {"the archive's first bytes", true, 16 * 1024, Archive()},
        {"the archive's rows", true, 96 * 1024, Archive()},
        {"the restored rows", false, 64 * 1024, db().Path()},
    };
    const QStringList state = MainState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        bool done = true;
        {
            const brevola::test::FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.Applied());
            done = c.backup ? BackupDatabase(2003, Archive(), nullptr)
                            : RestoreDatabase(2003, Archive(), nullptr);
        }
        EXPECT_FALSE(done);
        ASSERT_EQ(prompt.messages.size(), 1u);
        const QString text = prompt.Last().text;
        const QString failed = c.backup
                                   ? QStringLiteral("Backup ZelkoTA.mdb Database was Failed ...!! ")
                                   : QStringLiteral("Restore ZelkoTA_History2003 Database was Failed ...!! ");
        EXPECT_TRUE(text.contains(QStringLiteral(" - ") + failed + QStringLiteral("\n\n")))
            << text.toStdString();
        // A backup also says where the earlier archive is.
        const QString earlier =
            c.backup ? QStringLiteral("\n\nThe earlier copy %1, if there is one, is kept as it was.")
                           .arg(QDir::toNativeSeparators(Archive()))
                     : QString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nThe file %1 cannot be written: %2.")
                                      .arg(QDir::toNativeSeparators(c.file), fileTooLarge) +
                                  earlier))
            << text.toStdString();
        EXPECT_EQ(MainState(), state);
        EXPECT_EQ(ReadFile(Archive()), archived);
        EXPECT_FALSE(QFile::exists(Archive() + QStringLiteral(".part")));
    }
}

// Ends the process, as a kill or a power cut would, at the given call of the progress.
class KilledAtStep final : public ArchiveProgress {
public:
    KilledAtStep(int step, int status) : step_(step), status_(status) {}
    void Phase(const QString&) override { Tick(); }
    void SetMaximum(double) override { Tick(); }
    void SetValue(double) override { Tick(); }

private:
    void Tick() {
        if (++calls_ == step_) {
            _exit(status_);
        }
    }
    int step_;
    int status_;
    int calls_ = 0;
};

// A backup of a year that has an earlier archive, killed in a child process at each of its
// steps in turn: the year stays in the database and an archive of it is found under its own
// name by the next restore.
TEST_F(YearArchive, AKilledBackupLeavesAnArchiveUnderItsName) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    ASSERT_TRUE(RestoreDatabase(2003, Archive(), nullptr));
    const QStringList state = MainState();
    constexpr int Killed = 77;
    int steps = 0;
    for (int step = 1; step < 1000; ++step) {
        SCOPED_TRACE(step);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KilledAtStep progress(step, Killed);
            BackupDatabase(2003, Archive(), &progress);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0) {
            steps = step - 1;
            break;
        }
        ASSERT_EQ(WEXITSTATUS(status), Killed);
        EXPECT_EQ(MainState(), state);
        ASSERT_TRUE(QFileInfo(Archive()).isFile());
        EXPECT_EQ(ArchiveCount(Archive(), QStringLiteral("CalendarHoliday")), 365);
    }
    EXPECT_GT(steps, 10);
    prompt.Clear();
    ASSERT_TRUE(RestoreDatabase(2003, Archive(), nullptr)) << prompt.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MainState(), state);
}

// An earlier archive that an interrupted backup of an earlier version left only under its second
// name is put back by the next restore, or kept by the next backup when that fails.
TEST_F(YearArchive, AnArchiveLeftUnderItsSecondNameIsFound) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    const QString second = Archive() + QStringLiteral(".old");
    ASSERT_TRUE(QFile::rename(Archive(), second));
    ASSERT_TRUE(RestoreDatabase(2003, Archive(), nullptr));
    EXPECT_TRUE(QFileInfo(Archive()).isFile());
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(YearRowsInDatabase(2003), 365 + 2 * 365 + 2 * 122 * 4);

    const QByteArray earlier = ReadFile(Archive());
    ASSERT_TRUE(QFile::rename(Archive(), second));
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER NoDelete BEFORE DELETE ON main.PersonalLog "
                                "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
    EXPECT_FALSE(BackupDatabase(2003, Archive(), nullptr));
    EXPECT_EQ(ReadFile(Archive()), earlier);
    EXPECT_FALSE(QFile::exists(second));
}

TEST_F(YearArchive, RestoreReplacesTheYearStillInTheDatabase) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    // Meanwhile the year was created again and a shift and a department changed or came.
    AdminObject().CreateYearCalendar(2003);
    Punch(QStringLiteral("E01"), QStringLiteral("2003-02-02"), QStringLiteral("09:00"), 0);
    db().Execute(QStringLiteral("UPDATE Shift SET ShiftName = 'Changed' WHERE ShiftCode = 'S1'"));
    db().Execute(QStringLiteral("DELETE FROM Department"));
    AdminObject().LoadShift();
    AdminObject().LoadDepartment();
    EXPECT_EQ(YearRowsInDatabase(2003), 365 + 2 * 365 + 1);

    prompt.Clear();
    ASSERT_TRUE(RestoreDatabase(2003, Archive(), nullptr));
    EXPECT_EQ(
        db().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog WHERE DateLog = '2003-02-02'")).toInt(),
        0);
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT ShiftName FROM Shift WHERE ShiftCode = 'S1'")).toString(),
              QStringLiteral("Changed"));
    EXPECT_TRUE(AdminObject().Departments().Item(QStringLiteral("D1")));
    EXPECT_EQ(UnlinkedBreaks(), 0);
    EXPECT_EQ(Count(QStringLiteral("PersonalCalendar")), 2 * (365 + 366));
}

// An archive restores into a database that has handed the year's calendar ids out again (set up
// afresh, or another computer): the days get new ids and their lunch breaks follow them.
TEST_F(YearArchive, RestoreIntoADatabaseThatReusedTheIds) {
    const auto daysWithBreaks = [this] {
        QStringList rows;
        Recordset rs = db().Query(QStringLiteral(
            "SELECT p.EmployeeCode, p.PersonalCalendarDate, p.TimeCome, p.TimeHome, b.BreakOut, b.BreakIn "
            "FROM PersonalCalendar p LEFT JOIN BreakTime b ON b.PersonalCalendarId = p.PersonalCalendarId "
            "AND b.BreakDate = p.PersonalCalendarDate WHERE p.PersonalCalendarDate LIKE '2003%' ORDER BY 1, "
            "2"));
        while (rs.Next()) {
            rows << QStringList{rs.Text(0), rs.Text(1), rs.Text(2), rs.Text(3), rs.Text(4), rs.Text(5)}.join(
                QLatin1Char('|'));
        }
        return rows;
    };
    const QStringList before = daysWithBreaks();
    ASSERT_EQ(before.size(), 2 * 365);
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));

    db().Execute(QStringLiteral("DELETE FROM PersonalCalendar"));
    db().Execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'PersonalCalendar'"));
    AdminObject().CreateYearCalendar(2004);
    const qint64 reused =
        db().Scalar(QStringLiteral("SELECT COUNT(*) FROM BreakTime b JOIN PersonalCalendar p ON "
                                   "p.PersonalCalendarId = b.PersonalCalendarId"))
            .toLongLong();
    ASSERT_GT(reused, 0); // the ids of the archived days now name days of 2004
    const auto days2004 = [this] {
        QStringList rows;
        Recordset rs =
            db().Query(QStringLiteral("SELECT PersonalCalendarId, EmployeeCode, PersonalCalendarDate "
                                      "FROM PersonalCalendar WHERE PersonalCalendarDate LIKE '2004%' "
                                      "ORDER BY 1"));
        while (rs.Next()) {
            rows << rs.Text(0) + rs.Text(1) + rs.Text(2);
        }
        return rows;
    };
    const QStringList year2004 = days2004();

    prompt.Clear();
    ASSERT_TRUE(RestoreDatabase(2003, Archive(), nullptr));
    EXPECT_EQ(prompt.Texts().last(), QStringLiteral("Restore ZelkoTA_History2003 Database succeeded ...!!"));
    EXPECT_EQ(daysWithBreaks(), before);
    EXPECT_EQ(UnlinkedBreaks(), 0);
    EXPECT_EQ(days2004(), year2004);
}

TEST_F(YearArchive, AFailedRestoreChangesNothing) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    const QStringList state = MainState();
    struct Case {
        const char* name;
        QString path;
    };
    const QString broken = FolderFile(QStringLiteral("ZelkoTA_History2002.mdb"));
    QFile::copy(Archive(), broken);
    {
        Connection archive(QStringLiteral("Break"));
        archive.Open(broken);
        archive.Execute(QStringLiteral("ALTER TABLE PersonalLog DROP COLUMN FlagAbsence"));
        archive.Scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    const Case cases[] = {{"missing archive", FolderFile(QStringLiteral("ZelkoTA_History1999.mdb"))},
                          {"archive missing a column", broken}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        EXPECT_FALSE(RestoreDatabase(2003, c.path, nullptr));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_TRUE(prompt.Last().text.contains(
            QStringLiteral(" - Restore ZelkoTA_History2003 Database was Failed")));
        EXPECT_EQ(MainState(), state);
    }
}

// A file that is damaged or of another kind is told so by its name, never in the database's words;
// nothing changes and the file stays as it is.
TEST_F(YearArchive, ADamagedArchiveOrAFileOfAnotherKindIsToldAsSuch) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    const QByteArray archived = ReadFile(Archive());
    ASSERT_GT(archived.size(), 64 * 1024);
    const QStringList state = MainState();
    const QString shown = QDir::toNativeSeparators(Archive());
    const QString notAnArchive =
        QStringLiteral("The file %1 is not an archive of this system: %2. Nothing was restored.");
    struct Case {
        const char* name;
        std::function<void()> make;
        QString text;
    };
    const Case cases[] = {
        {"zero bytes", [&] { WriteFile(Archive(), {}); },
         notAnArchive.arg(shown, QStringLiteral("it is empty"))},
        {"cut in half", [&] { WriteFile(Archive(), archived.left(archived.size() / 2)); },
         QStringLiteral("The archive %1 is damaged: it cannot be read. Nothing was restored.").arg(shown)},
        {"a text file", [&] { WriteFile(Archive(), "Year 2003\r\nE01 07:50 17:00\r\n"); },
         notAnArchive.arg(shown, QStringLiteral("it is not a database file"))},
        {"a database of another kind",
         [&] {
             QFile::remove(Archive());
             brevola::test::RunSql(Archive(), "CREATE TABLE Other (x); INSERT INTO Other VALUES (1)");
         },
         notAnArchive.arg(shown, QStringLiteral("the table(s) CalendarHoliday, Shift, Department, "
                                                "PersonalCalendar, PersonalLog are missing"))},
        {"PersonalLog without TerminalID",
         [&] {
             WriteFile(Archive(), archived);
             brevola::test::RunSql(Archive(), "ALTER TABLE PersonalLog DROP COLUMN TerminalID");
         },
         notAnArchive.arg(shown, QStringLiteral("the table PersonalLog has no column TerminalID"))},
        // As a disk or a copy can do it: every row still reads without an error, those of the page
        // written over are gone and those of the page copied are there twice.
        {"a page of clock records copied over another",
         [&] {
             WriteFile(Archive(), archived);
             const std::vector<qint64> leaves = ReadUnchanged(
                 Archive(), "SELECT pageno FROM dbstat WHERE name = 'PersonalLog' AND pagetype = 'leaf'");
             ASSERT_GE(leaves.size(), 4u);
             const qsizetype pageSize =
                 (static_cast<uchar>(archived[16]) << 8) | static_cast<uchar>(archived[17]);
             ASSERT_EQ(archived.size() % pageSize, 0);
             // dd bs=<page size> skip=<a later page> seek=<an earlier page> count=1 conv=notrunc
             QByteArray damaged = archived;
             damaged.replace((leaves[1] - 1) * pageSize, pageSize,
                             archived.mid((leaves[3] - 1) * pageSize, pageSize));
             WriteFile(Archive(), damaged);
             const char* rows = "SELECT COUNT(*) FROM PersonalLog UNION ALL SELECT COUNT(*) FROM (SELECT "
                                "DISTINCT EmployeeCode, DateLog, TimeLog, FunctionKey FROM PersonalLog)";
             const std::vector<qint64> counts = ReadUnchanged(Archive(), rows);
             ASSERT_EQ(counts.size(), 2u);
             EXPECT_EQ(counts[0], 2 * 122 * 4);
             EXPECT_LT(counts[1], counts[0]);
         },
         QStringLiteral("The archive %1 is damaged: it cannot be read. Nothing was restored.").arg(shown)},
        // Only the whole check tells: the pages still make a sound tree, but the index of the
        // holidays' dates no longer matches its table, and a holiday read by its date is missed.
        {"a page of the holidays' key index copied over another",
         [&] {
             WriteFile(Archive(), archived);
             const std::vector<qint64> leaves =
                 ReadUnchanged(Archive(), "SELECT pageno FROM dbstat WHERE name = "
                                          "'sqlite_autoindex_CalendarHoliday_1' AND pagetype = 'leaf'");
             ASSERT_GE(leaves.size(), 2u);
             const qsizetype pageSize =
                 (static_cast<uchar>(archived[16]) << 8) | static_cast<uchar>(archived[17]);
             QByteArray damaged = archived;
             damaged.replace((leaves[0] - 1) * pageSize, pageSize,
                             archived.mid((leaves[1] - 1) * pageSize, pageSize));
             WriteFile(Archive(), damaged);
             const auto failing = [&](const char* check) {
                 return ReadUnchanged(Archive(), QStringLiteral("SELECT COUNT(*) FROM pragma_%1 "
                                                                "WHERE %1 <> 'ok'")
                                                     .arg(QLatin1String(check))
                                                     .toUtf8()
                                                     .constData());
             };
             EXPECT_EQ(failing("quick_check"), std::vector<qint64>{0});
             EXPECT_NE(failing("integrity_check"), std::vector<qint64>{0});
             EXPECT_GT(ReadUnchanged(Archive(),
                                     "SELECT COUNT(*) FROM CalendarHoliday a NOT INDEXED WHERE NOT EXISTS "
                                     "(SELECT 1 FROM CalendarHoliday b WHERE b.CalendarHolidayDate = "
                                     "a.CalendarHolidayDate)"),
                       std::vector<qint64>{0});
         },
         QStringLiteral("The archive %1 is damaged: it cannot be read. Nothing was restored.").arg(shown)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QByteArray file = ReadFile(Archive());
        prompt.Clear();
        EXPECT_FALSE(RestoreDatabase(2003, Archive(), nullptr));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
        EXPECT_TRUE(prompt.Last().text.contains(
            QStringLiteral(" - Restore ZelkoTA_History2003 Database was Failed")));
        EXPECT_TRUE(prompt.Last().text.endsWith(QStringLiteral("\n\n") + c.text))
            << prompt.Last().text.toStdString();
        EXPECT_EQ(MainState(), state);
        EXPECT_EQ(ReadFile(Archive()), file);
        EXPECT_EQ(Companions(Archive()), QStringList());
        EXPECT_EQ(db().TransactionDepth(), 0);
    }
    // The archive whole again restores.
    WriteFile(Archive(), archived);
    EXPECT_TRUE(RestoreDatabase(2003, Archive(), nullptr))
        << prompt.Texts().join(QLatin1Char('\n')).toStdString();
}

// An archive copied with its -wal while a program still wrote it: the rows only that -wal holds
// come back too, and the copy and its -wal stay as they were, with nothing new beside them.
TEST_F(YearArchive, AnArchiveWithWritesInItsWalIsReadWhole) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    const QString copy = FolderFile(QStringLiteral("copied/ZelkoTA_History2003.mdb"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("copied")));
    const ScopedTempFolder temp(FolderFile(QStringLiteral("tmp")));
    {
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Archive()).constData(), &writer), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer,
                               "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; INSERT INTO "
                               "PersonalLog (EmployeeCode, DateLog, "
                               "TimeLog, FunctionKey, FlagAbsence) VALUES ('E01', '2003-02-02', '09:00', 0, "
                               "'Device')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(writer);
        ASSERT_GT(QFileInfo(Archive() + QStringLiteral("-wal")).size(), 0);
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            ASSERT_TRUE(QFile::copy(Archive() + suffix, copy + suffix));
        }
        sqlite3_close(writer);
    }
    const QByteArray file = ReadFile(copy);
    const QByteArray wal = ReadFile(copy + QStringLiteral("-wal"));
    ASSERT_TRUE(RestoreDatabase(2003, copy, nullptr)) << prompt.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        db().Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonalLog WHERE DateLog = '2003-02-02'")).toInt(),
        1);
    EXPECT_EQ(ReadFile(copy), file);
    EXPECT_EQ(ReadFile(copy + QStringLiteral("-wal")), wal);
    EXPECT_EQ(Companions(copy), QStringList{QStringLiteral("-wal")});
    EXPECT_EQ(temp.Left(), QStringList());
}

// An archive that a writer left in the middle of a change, its changed pages already in the file
// and its journal beside it: a writer killed there, or a copy taken with the journal while it
// wrote. The restore brings back the year as last committed, never the unfinished change; the
// archive and its journal stay as they were, with nothing new beside them.
TEST_F(YearArchive, AnArchiveLeftInTheMiddleOfAChangeIsReadAsCommitted) {
    const QStringList before = YearRows(db());
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    const QByteArray committed = ReadFile(Archive());
    const QString copy = FolderFile(QStringLiteral("copied/ZelkoTA_History2003.mdb"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("copied")));
    const char* unfinished = "SELECT COUNT(*) FROM PersonalLog WHERE TimeLog = '11:11'";
    // The copy is taken while the writer waits.
    ASSERT_NO_FATAL_FAILURE(KillWriterMidChange(Archive(), "PRAGMA journal_mode = DELETE", [&] {
        for (const QString& suffix : {QString(), QStringLiteral("-journal")}) {
            EXPECT_TRUE(QFile::copy(Archive() + suffix, copy + suffix));
        }
    }));
    for (const QString& path : {Archive(), copy}) {
        SCOPED_TRACE(path.toStdString());
        // The unfinished change is in the file itself.
        ASSERT_NE(ReadFile(path), committed);
        ASSERT_GT(QFileInfo(path + QStringLiteral("-journal")).size(), 0);
        ASSERT_EQ(ReadUnchanged(path, unfinished), std::vector<qint64>{2 * 122 * 4});

        const ScopedTempFolder temp(FolderFile(QStringLiteral("tmp")));
        const QByteArray file = ReadFile(path);
        const QByteArray journal = ReadFile(path + QStringLiteral("-journal"));
        ASSERT_NO_FATAL_FAILURE(RestoreWithoutTheUnfinishedChange(path));
        EXPECT_TRUE(YearRows(db()) == before);
        EXPECT_EQ(ReadFile(path), file);
        EXPECT_EQ(ReadFile(path + QStringLiteral("-journal")), journal);
        EXPECT_EQ(Companions(path), QStringList{QStringLiteral("-journal")});
        EXPECT_EQ(temp.Left(), QStringList());
    }
}

// An archive kept elsewhere and reached through a link (a link to the file, a link to such a link,
// a linked folder), left in the middle of a change with its journal or its WAL beside the file
// itself: the restore reads it as last committed, as SQLite reads it through the same name. The
// file and what is beside it stay as they were, and nothing is made beside the link.
TEST_F(YearArchive, AnArchiveReachedThroughALinkIsReadAsCommitted) {
    const QString kept = FolderFile(QStringLiteral("kept"));
    const QString file = kept + QStringLiteral("/History.mdb");
    struct Link {
        const char* name;
        QString target;
    };
    struct Case {
        const char* what;
        std::vector<Link> links;
        const char* given;
        bool wal;
    };
    // Writes committed to the WAL only, then the unfinished change.
    const char* walSetUp =
        "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; INSERT INTO PersonalLog "
        "(EmployeeCode, DateLog, TimeLog, FunctionKey, FlagAbsence) VALUES ('E01', "
        "'2003-02-02', '09:00', 0, 'Device')";
    std::vector<Case> cases;
    for (const bool wal : {false, true}) {
        cases.push_back({"a link",
                         {{"ZelkoTA_History2003.mdb", QStringLiteral("kept/History.mdb")}},
                         "ZelkoTA_History2003.mdb",
                         wal});
        cases.push_back({"a link to a link",
                         {{"other.mdb", file}, {"ZelkoTA_History2003.mdb", QStringLiteral("other.mdb")}},
                         "ZelkoTA_History2003.mdb",
                         wal});
        cases.push_back({"a linked folder", {{"linked", QStringLiteral("kept")}}, "linked/History.mdb", wal});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.wal ? ", WAL" : ", journal"));
        for (const char* name : {"ZelkoTA_History2003.mdb", "other.mdb", "linked"}) {
            QFile::remove(FolderFile(QLatin1String(name)));
        }
        ASSERT_TRUE(QDir(kept).removeRecursively());
        const QStringList before = YearRows(db());
        ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
        ASSERT_TRUE(QDir().mkpath(kept));
        ASSERT_TRUE(QFile::rename(Archive(), file));
        for (const Link& link : c.links) {
            ASSERT_EQ(::symlink(QFile::encodeName(link.target).constData(),
                                QFile::encodeName(FolderFile(QLatin1String(link.name))).constData()),
                      0);
        }
        const QString given = FolderFile(QLatin1String(c.given));
        ASSERT_EQ(QFileInfo(given).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
        ASSERT_NO_FATAL_FAILURE(KillWriterMidChange(file, c.wal ? walSetUp : "PRAGMA journal_mode = DELETE"));
        const QString companion = file + (c.wal ? QStringLiteral("-wal") : QStringLiteral("-journal"));
        ASSERT_GT(QFileInfo(companion).size(), 0);
        const QByteArray bytes = ReadFile(file);
        const QByteArray companionBytes = ReadFile(companion);
        const QStringList besideFile = Companions(file);
        const QStringList besideGiven = Companions(given);

        const ScopedTempFolder temp(FolderFile(QStringLiteral("tmp")));
        ASSERT_NO_FATAL_FAILURE(RestoreWithoutTheUnfinishedChange(given));
        const QStringList after = YearRows(db());
        if (c.wal) {
            EXPECT_EQ(after.size(), before.size() + 1);
        } else {
            EXPECT_TRUE(after == before);
        }
        EXPECT_EQ(ReadFile(file), bytes);
        EXPECT_EQ(ReadFile(companion), companionBytes);
        EXPECT_EQ(Companions(file), besideFile);
        EXPECT_EQ(Companions(given), besideGiven);
        EXPECT_EQ(temp.Left(), QStringList());
    }
}

// The committed copy of an archive cannot be made (the disk of the temporary folder is full):
// nothing is restored, the message names the archive and the temporary folder (its copy there is
// gone by then) with the cause, says nothing was restored, and nothing of the copy is left.
TEST_F(YearArchive, AnArchiveWhoseCopyCannotBeMadeIsNotRestored) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    const QByteArray file = ReadFile(Archive());
    // A journal of no unfinished change, which SQLite does not roll back, is still copied.
    WriteFile(Archive() + QStringLiteral("-journal"), QByteArray(512, '\0'));
    const QStringList state = MainState();
    const ScopedTempFolder temp(FolderFile(QStringLiteral("tmp")));
    prompt.Clear();
    bool restored = true;
    {
        const brevola::test::FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.Applied());
        restored = RestoreDatabase(2003, Archive(), nullptr);
    }
    EXPECT_FALSE(restored);
    ASSERT_EQ(prompt.messages.size(), 1u);
    static const QRegularExpression named(
        QStringLiteral(
            "^-?[0-9]+ - Restore ZelkoTA_History2003 Database was Failed \\.\\.\\.!! \n\nThe archive "
            "%1 cannot be copied into the temporary folder %2: %3\\. Nothing was restored\\.$")
            .arg(QRegularExpression::escape(Archive()),
                 QRegularExpression::escape(FolderFile(QStringLiteral("tmp"))),
                 QRegularExpression::escape(QString::fromLocal8Bit(std::strerror(EFBIG)))));
    EXPECT_TRUE(named.match(prompt.Last().text).hasMatch()) << prompt.Last().text.toStdString();
    EXPECT_EQ(MainState(), state);
    EXPECT_EQ(ReadFile(Archive()), file);
    EXPECT_EQ(temp.Left(), QStringList());
}

// Makes a folder of the archive's name just before the new archive takes that name.
class FolderTakesTheName final : public ArchiveProgress {
public:
    explicit FolderTakesTheName(QString archive) : archive_(std::move(archive)) {}
    void Phase(const QString&) override {}
    void SetMaximum(double maximum) override { renaming_ = maximum == 3; }
    void SetValue(double value) override {
        if (renaming_ && value == 0) {
            // An earlier archive there is moved aside first.
            QFile::rename(archive_, archive_ + QStringLiteral(".moved"));
            QDir().mkpath(archive_);
        }
    }

private:
    QString archive_;
    bool renaming_ = false;
};

// The finished archive cannot take its name (a folder takes it): the archive is named with the
// cause, and the year stays in the database. The earlier archive, now under its second name, is
// said to be there, and stays there through the next backup, which fails the same way.
TEST_F(YearArchive, AnArchiveThatCannotTakeItsNameIsNamedWithTheCause) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    ASSERT_TRUE(RestoreDatabase(2003, Archive(), nullptr));
    const QByteArray earlier = ReadFile(Archive());
    const QStringList state = MainState();
    const QString said = QStringLiteral("\n\nThe file %1 cannot be written: a folder is in its place.\n\n"
                                        "The earlier copy is kept as %2.")
                             .arg(QDir::toNativeSeparators(Archive()),
                                  QDir::toNativeSeparators(Archive() + QStringLiteral(".old")));
    for (const bool folderMeanwhile : {true, false}) {
        SCOPED_TRACE(folderMeanwhile ? "a folder takes the name meanwhile" : "the next backup");
        prompt.Clear();
        FolderTakesTheName progress(Archive());
        EXPECT_FALSE(BackupDatabase(2003, Archive(), folderMeanwhile ? &progress : nullptr));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_TRUE(prompt.Last().text.endsWith(said)) << prompt.Last().text.toStdString();
        EXPECT_EQ(MainState(), state);
        EXPECT_FALSE(QFile::exists(Archive() + QStringLiteral(".part")));
        EXPECT_EQ(ReadFile(Archive() + QStringLiteral(".old")), earlier);
    }
}

// Puts something else at the new archive's part name while the archive is being written, or once
// it is written and about to take the archive's name: the part is moved aside and a link to the
// user's file, or another program's file, takes its name.
class PartSwapped final : public ArchiveProgress {
public:
    PartSwapped(QString part, QString aside, QString users, bool link, bool written)
        : part_(std::move(part)), aside_(std::move(aside)), users_(std::move(users)), link_(link),
          written_(written) {}
    void Phase(const QString& caption) override {
        if (!written_ && caption == QStringLiteral("Backup Shift Table")) {
            Swap();
        }
    }
    void SetMaximum(double maximum) override {
        if (written_ && maximum == 3) {
            Swap();
        }
    }
    void SetValue(double) override {}
    bool swapped = false;

private:
    void Swap() {
        swapped = QFile::rename(part_, aside_) && (link_ ? QFile::link(users_, part_) : QFile::copy(users_, part_));
    }
    QString part_;
    QString aside_;
    QString users_;
    bool link_;
    bool written_;
};

// Whatever another program puts at the new archive's part name while the backup writes it is
// never written through, nor given the archive's name, nor removed: the backup says so (or tells
// its own failure), the earlier archive and the database stay as they were, and only the file the
// backup made goes.
TEST_F(YearArchive, WhatIsPutAtThePartsNameIsNeitherTheArchiveNorRemoved) {
    struct Case {
        const char* name;
        bool link;
        bool written;
        bool copyFails;
        QString ending;
    };
    const QString swapped = QStringLiteral("another program put a file in its place");
    const Case cases[] = {
        {"a link to the user's file, while written", true, false, false, swapped},
        {"another program's file, while written", false, false, false, swapped},
        {"a link to the user's file, once written", true, true, false, swapped},
        {"another program's file, once written", false, true, false, swapped},
        {"a link, and the copy fails", true, false, true, QStringLiteral("disk full")},
        {"another program's file, and the copy fails", false, false, true, QStringLiteral("disk full")},
    };
    const QString part = Archive() + QStringLiteral(".part");
    const QString aside = FolderFile(QStringLiteral("moved aside"));
    const QString users = FolderFile(QStringLiteral("user's file"));
    const QByteArray usersBytes = "the user's own file";
    const QByteArray older = "an archive of 2003 made last year";
    const QString templateFile = FolderFile(QStringLiteral("ZelkoTA_History.mdb"));
    const QByteArray pristineTemplate = ReadFile(templateFile);
    const QStringList state = MainState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Archive(), older);
        WriteFile(users, usersBytes);
        if (c.copyFails) {
            BreakTemplate(QStringLiteral("CREATE TRIGGER StopCopy BEFORE INSERT ON PersonalLog "
                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        }
        prompt.Clear();
        PartSwapped progress(part, aside, users, c.link, c.written);
        EXPECT_FALSE(BackupDatabase(2003, Archive(), &progress));
        EXPECT_TRUE(progress.swapped);
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_TRUE(prompt.Last().text.contains(QStringLiteral(" - Backup ZelkoTA.mdb Database was Failed")))
            << prompt.Last().text.toStdString();
        EXPECT_TRUE(prompt.Last().text.contains(c.ending)) << prompt.Last().text.toStdString();
        EXPECT_EQ(ReadFile(Archive()), older);
        EXPECT_FALSE(QFileInfo(Archive()).isSymLink());
        EXPECT_FALSE(QFile::exists(Archive() + QStringLiteral(".old")));
        EXPECT_EQ(ReadFile(users), usersBytes);
        // What was put at the part's name is still there, as it was.
        EXPECT_EQ(QFileInfo(part).isSymLink(), c.link);
        EXPECT_EQ(ReadFile(part), usersBytes);
        EXPECT_EQ(MainState(), state);
        QFile::remove(part);
        QFile::remove(aside);
        QFile::remove(templateFile);
        WriteFile(templateFile, pristineTemplate);
    }
}

// Puts a link to the user's file in place of the earlier archive's second name once the new
// archive has taken the archive's name.
class SecondNameSwapped final : public ArchiveProgress {
public:
    SecondNameSwapped(QString second, QString users) : second_(std::move(second)), users_(std::move(users)) {}
    void Phase(const QString&) override {}
    void SetMaximum(double maximum) override { deleting_ = maximum == 3; }
    void SetValue(double value) override {
        if (deleting_ && value == 1) {
            swapped = QFile::remove(second_) && QFile::link(users_, second_);
        }
    }
    bool swapped = false;

private:
    QString second_;
    QString users_;
    bool deleting_ = false;
};

// A backup that fails after the new archive took its name puts back only the earlier archive
// itself: a link put at its second name meanwhile never becomes the archive.
TEST_F(YearArchive, OnlyTheEarlierArchiveItselfIsPutBack) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    ASSERT_TRUE(RestoreDatabase(2003, Archive(), nullptr));
    const QStringList state = MainState();
    const QString second = Archive() + QStringLiteral(".old");
    const QString users = FolderFile(QStringLiteral("user's file"));
    const QByteArray usersBytes = "the user's own file";
    WriteFile(users, usersBytes);
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER NoDelete BEFORE DELETE ON main.PersonalLog "
                                "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
    prompt.Clear();
    SecondNameSwapped progress(second, users);
    EXPECT_FALSE(BackupDatabase(2003, Archive(), &progress));
    EXPECT_TRUE(progress.swapped);
    EXPECT_FALSE(QFileInfo(Archive()).isSymLink());
    EXPECT_EQ(ArchiveCount(Archive(), QStringLiteral("CalendarHoliday")), 365);
    EXPECT_EQ(ReadFile(users), usersBytes);
    EXPECT_TRUE(QFileInfo(second).isSymLink());
    EXPECT_EQ(MainState(), state);
}

// A folder shared by two accounts: a backup over the archive the other account made takes its
// place and leaves no second name of it behind. Where the folder keeps that account's file from
// this one (sticky), a later backup names the file really in the way, in the program's words, and
// changes nothing.
TEST_F(YearArchive, ABackupOverAnotherAccountsArchive) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of another account are made as root";
    }
    const QString second = Archive() + QStringLiteral(".old");
    const QString folderPath = QFileInfo(Archive()).path();
    const QStringList state = MainState();
    struct Case {
        const char* name;
        QString theirs; // the other account's file
        bool sticky;
    };
    const Case cases[] = {
        {"their archive", Archive(), false},
        {"their archive's second name, in a sticky folder", second, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        WriteFile(c.theirs, "the other account's");
        ASSERT_EQ(::chmod(QFile::encodeName(c.theirs).constData(), 0600), 0);
        ASSERT_EQ(::chown(QFile::encodeName(c.theirs).constData(), 1000, 1000), 0);
        if (!c.sticky) {
            EXPECT_TRUE(BackupDatabase(2003, Archive(), nullptr))
                << prompt.Texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(ArchiveCount(Archive(), QStringLiteral("CalendarHoliday")), 365);
            EXPECT_FALSE(QFile::exists(second));
            ASSERT_TRUE(RestoreDatabase(2003, Archive(), nullptr));
            EXPECT_EQ(MainState(), state);
            continue;
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folderPath).constData(), 01777), 0);
        const QDir folder(folderPath);
        for (const QString& name : folder.entryList(QDir::Files)) {
            if (name != QFileInfo(c.theirs).fileName()) {
                ASSERT_EQ(::chown(QFile::encodeName(folder.filePath(name)).constData(), 1001, 1001), 0);
            }
        }
        // Their file at the second name stays as it is, and is not in the way: the earlier archive
        // passes through a hidden name of the program's own instead.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool turned = ::setgid(1001) == 0 && ::setuid(1001) == 0;
            const bool done = turned && BackupDatabase(2003, Archive(), nullptr);
            const bool restored = done && RestoreDatabase(2003, Archive(), nullptr);
            ::_exit(!turned ? 3 : !done ? 1 : restored ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not backed up; 2: not restored";
        EXPECT_EQ(ReadFile(second), QByteArray("the other account's"));
        EXPECT_EQ(ArchiveCount(Archive(), QStringLiteral("CalendarHoliday")), 365);
        EXPECT_EQ(folder.entryList({QStringLiteral(".ZelkoTA_History*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(MainState(), state);
        ASSERT_EQ(::chmod(QFile::encodeName(folderPath).constData(), 0700), 0);
    }
}

// A folder two accounts share through their group, without the sticky bit: the other account's
// earlier archive left only under its second name (owner-only: this account can neither read it
// nor give it its name back, which a folder has taken) is the only copy. This account's start and
// its backup that fails leave it there, and the backup says where it is.
TEST_F(YearArchive, AnotherAccountsOnlyArchiveUnderItsSecondNameStays) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of another account are made as root";
    }
    const QString second = Archive() + QStringLiteral(".old");
    const QString folderPath = QFileInfo(Archive()).path();
    const QStringList state = MainState();
    WriteFile(second, "the other account's only archive of 2003");
    ASSERT_EQ(::chmod(QFile::encodeName(second).constData(), 0600), 0);
    ASSERT_EQ(::chown(QFile::encodeName(second).constData(), 1000, 1000), 0);
    const QDir folder(folderPath);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (folder.filePath(name) != second) {
            ASSERT_EQ(::chown(QFile::encodeName(folder.filePath(name)).constData(), 1001, 1001), 0);
        }
    }
    ASSERT_TRUE(folder.mkdir(QFileInfo(Archive()).fileName()));
    ASSERT_EQ(::chown(QFile::encodeName(folderPath).constData(), 0, 1001), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folderPath).constData(), 0770), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool turned = ::setgid(1001) == 0 && ::setuid(1001) == 0;
        if (turned) {
            SettleKilledCopies();
        }
        const bool kept = QFileInfo(second).isFile();
        const bool done = turned && BackupDatabase(2003, Archive(), nullptr);
        const bool told = prompt.Last().text.endsWith(
            QStringLiteral("The file %1 cannot be written: a folder is in its place.\n\n"
                           "The earlier copy is kept as %2.")
                .arg(QDir::toNativeSeparators(Archive()), QDir::toNativeSeparators(second)));
        ::_exit(!turned ? 3 : !kept ? 4 : done ? 2 : told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message; 2: backed up; 4: removed by the start";
    EXPECT_EQ(ReadFile(second), QByteArray("the other account's only archive of 2003"));
    EXPECT_EQ(MainState(), state);
    ASSERT_EQ(::chmod(QFile::encodeName(folderPath).constData(), 0700), 0);
}

// The restore counts the rows it adds to the database through the date indexes, never over the
// whole table, which holds every other year kept.
TEST_F(YearArchive, RestoreCountsTheDatabaseThroughItsDateIndexes) {
    ASSERT_TRUE(BackupDatabase(2003, Archive(), nullptr));
    QStringList counts;
    const auto keepCounts = [](unsigned, void* context, void* statement, void*) {
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (sql.contains(QLatin1String("COUNT(*) FROM main."))) {
            static_cast<QStringList*>(context)->append(sql);
        }
        return 0;
    };
    sqlite3_trace_v2(db().Handle(), SQLITE_TRACE_STMT, keepCounts, &counts);
    const bool restored = RestoreDatabase(2003, Archive(), nullptr);
    sqlite3_trace_v2(db().Handle(), 0, nullptr, nullptr);
    ASSERT_TRUE(restored) << prompt.Texts().join(QLatin1Char('\n')).toStdString();
    counts.removeDuplicates();
    for (const char* table : {"CalendarHoliday", "PersonalCalendar", "PersonalLog"}) {
        EXPECT_FALSE(counts.filter(QStringLiteral("FROM main.%1 ").arg(QLatin1String(table))).isEmpty())
            << table;
    }
    // The statements as SQLite holds them, their markers numbered.
    static const QRegularExpression marker(QStringLiteral("\\?|:[0-9]+"));
    for (const QString& sql : counts) {
        SCOPED_TRACE(sql.toStdString());
        Recordset plan = db().Query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql,
                                    Params(static_cast<size_t>(sql.count(marker)), Null()));
        int searches = 0;
        while (plan.Next()) {
            const QString detail = plan.Text(3);
            // A table is either searched through an index or scanned whole.
            EXPECT_TRUE(!detail.startsWith(QLatin1String("SCAN ")) ||
                        detail == QLatin1String("SCAN CONSTANT ROW"))
                << detail.toStdString();
            searches += detail.startsWith(QLatin1String("SEARCH ")) ? 1 : 0;
        }
        EXPECT_GT(searches, 0);
    }
}

TEST_F(YearArchive, YearZeroOrLessDoesNothing) {
    const QStringList state = MainState();
    EXPECT_FALSE(BackupDatabase(0, Archive(), nullptr));
    EXPECT_FALSE(RestoreDatabase(-1, Archive(), nullptr));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(MainState(), state);
    EXPECT_FALSE(QFile::exists(Archive()));
}

TEST(ArchiveYearTest, OnlyFourDigitsOfAPastYear) {
    FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(8, 0)));
    SetClock(&clock);
    struct Case {
        const char* text;
        std::optional<int> year;
    };
    const Case cases[] = {{"2003", 2003},         {" 2003 ", 2003},        {"1999", 1999},
                          {"20O3", std::nullopt}, {"20031", std::nullopt}, {"203", std::nullopt},
                          {"", std::nullopt},     {"    ", std::nullopt},  {"2004", std::nullopt},
                          {"2005", std::nullopt}, {"0000", std::nullopt},  {"-200", std::nullopt},
                          {"2 03", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(ArchiveYear(QLatin1String(c.text)), c.year) << c.text;
    }
    SetClock(nullptr);
}

} // namespace
