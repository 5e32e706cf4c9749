// The memory of the whole-year work (refresh of a year, backup, restore, compaction) stays flat
// as the year grows: the same work on a year three times as large holds no more memory. The
// database's page cache is made small here, so that these years are far larger than it, as the
// years of a large company are larger than the cache the program keeps.
#include "CompactAndRepair.h"
#include "LogToolsFixture.h"
#include "OwnFiles.h"
#include "RefreshAttendanceTimes.h"
#include "YearArchive.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

using namespace brevola;
using brevola::test::LogToolsTest;
using brevola::test::PristineDataDir;

namespace {

constexpr int Year = 2003;
constexpr double Megabyte = 1024.0 * 1024.0;

class WholeYearMemory : public LogToolsTest {
protected:
    // A fresh database with `employees` employees who punch in, out for lunch, back and out on
    // three days of four of the year.
    void Company(int employees) {
        ResetProgramObjects();
        db().Close();
        const QString path = FolderFile(QStringLiteral("ZelkoTA.mdb"));
        RemoveDatabaseFiles(path);
        ASSERT_TRUE(CopyPrivateFile(QDir(PristineDataDir()).filePath(QStringLiteral("ZelkoTA.mdb")), path));
        db().Open(path);
        CreateAdminObjects();
        {
            Transaction tx(db());
            db().Execute(QStringLiteral("INSERT INTO Shift VALUES ('S1', 'Day', 8, 0, 17, 0)"));
            db().Execute(QStringLiteral("INSERT INTO Department (DepartmentCode, ShiftCode, DepartmentName) "
                                        "VALUES ('D1', 'S1', 'Office')"));
            Statement employee(db(), QStringLiteral("INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, "
                                                    "EmployeeFirstName, DepartmentCode, EmployeeStatus) "
                                                    "VALUES (?, ?, 'S1', 'First', 'D1', 0)"));
            for (int e = 0; e < employees; ++e) {
                employee.Bind(1, Code(e)).Bind(2, qint64{e + 1}).Run();
            }
            tx.Commit();
        }
        AdminObject().LoadEmployee();
        AdminObject().LoadShift();
        AdminObject().LoadDepartment();
        AdminObject().CreateYearCalendar(Year);
        AdminObject().CreateYearCalendar(Year + 1);
        AdminObject().LoadYearHoliday();
        Transaction tx(db());
        // Every personal day gives a reason: the personal days, which the restore takes out, puts
        // back and relinks in its one transaction, are then larger than the caches at either size.
        db().Execute(QStringLiteral("UPDATE PersonalCalendar SET PersonalCalendarReason = ?"),
                     {QString(250, QLatin1Char('r'))});
        Statement punch(db(), QStringLiteral("INSERT INTO PersonalLog (EmployeeCode, DateLog, TimeLog, "
                                             "FunctionKey, FlagAbsence, UserName) VALUES (?, ?, ?, ?, 'Device', ?)"));
        const char* times[] = {"07:5%1", "12:0%1", "12:4%1", "17:0%1"};
        const int keys[] = {0, 1, 2, 0};
        for (int e = 0; e < employees; ++e) {
            int n = e;
            for (QDate d(Year, 1, 1); d.year() == Year; d = d.addDays(1)) {
                if (++n % 4 == 0) {
                    continue;
                }
                for (int p = 0; p < 4; ++p) {
                    punch.Bind(1, Code(e))
                        .Bind(2, d)
                        .Bind(3, QString::fromLatin1(times[p]).arg(n % 10))
                        .Bind(4, qint64{keys[p]})
                        .Bind(5, QStringLiteral("ADMINISTRATOR%1").arg(n, 20, 10, QLatin1Char('0')))
                        .Run();
                }
            }
        }
        tx.Commit();
    }
    static QString Code(int e) { return QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0')); }

    // The highest memory SQLite holds while `work` runs, above what it held before, in megabytes.
    // The connection's page cache is set small first.
    static double Growth(const std::function<void()>& work) {
        MainConnection().Execute(QStringLiteral("PRAGMA cache_size=-512"));
        sqlite3_int64 current = 0;
        sqlite3_int64 highest = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 1);
        const sqlite3_int64 before = current;
        work();
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 0);
        return static_cast<double>(highest - before) / Megabyte;
    }

    // The growth of each piece of work on a company of this size, one after the other.
    std::map<std::string, double> Measure(int employees) {
        Company(employees);
        std::map<std::string, double> growth;
        const QString archive = ArchiveFilePath(QString::number(Year));
        growth["refresh of the year"] = Growth([] {
            RefreshAttendanceTimes(true, QString(), QStringLiteral("01-01-%1").arg(Year),
                                   QStringLiteral("31-12-%1").arg(Year));
        });
        growth["backup"] = Growth([&] { EXPECT_TRUE(BackupDatabase(Year, archive, nullptr)); });
        growth["restore"] = Growth([&] { EXPECT_TRUE(RestoreDatabase(Year, archive, nullptr)); });
        growth["compaction"] = Growth([] { EXPECT_TRUE(CompactAndRepair(QString())); });
        EXPECT_FALSE(prompt.Texts().join(QLatin1Char('\n')).contains(QLatin1String("Failed")))
            << prompt.Texts().join(QLatin1Char('\n')).toStdString();
        return growth;
    }
};

TEST_F(WholeYearMemory, StaysFlatAsTheYearGrows) {
    const std::map<std::string, double> small = Measure(15);
    const std::map<std::string, double> large = Measure(45);
    for (const auto& [work, megabytes] : large) {
        // A year three times as large (several times the page cache) holds at most a little more.
        EXPECT_LT(megabytes - small.at(work), 1.0)
            << work << ": " << small.at(work) << " MB at 15 employees, " << megabytes << " MB at 45";
    }
}

} // namespace
