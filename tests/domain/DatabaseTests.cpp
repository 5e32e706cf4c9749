#include "Database.h"
#include "DatabaseTest.h"
#include "Helpers.h"

#include <QFile>
#include <QSqlDatabase>

using namespace brevola;
using brevola::test::DatabaseTest;
using brevola::test::ProgramFolderTest;

namespace {

class ConnectionFiles : public ProgramFolderTest {};

TEST_F(ConnectionFiles, MissingFileIsAnErrorAndIsNotCreated) {
    Connection connection(QStringLiteral("t1"));
    const QString path = FolderFile(QStringLiteral("nothere.mdb"));
    try {
        connection.Open(path);
        FAIL() << "opened a missing file";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.Number(), DbErrors::FileMissing);
        EXPECT_TRUE(error.Text().contains(QStringLiteral("nothere.mdb")));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(connection.IsOpen());
}

TEST_F(ConnectionFiles, FileThatIsNotADatabaseIsRefused) {
    const QString path = FolderFile(QStringLiteral("junk.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    Connection connection(QStringLiteral("t2"));
    EXPECT_THROW(connection.Open(path), DatabaseError);
    EXPECT_FALSE(connection.IsOpen());
}

TEST_F(ConnectionFiles, OpensInWalModeAndTwoConnectionsSeeEachOthersCommits) {
    Connection first(QStringLiteral("a")), second(QStringLiteral("b"));
    first.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    second.Open(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    EXPECT_EQ(first.Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    {
        Transaction tx(first);
        first.Execute(QStringLiteral("INSERT INTO AttendanceLog (UserName) VALUES (?)"), {QStringLiteral("x")});
        // A reader is not blocked by a writer under WAL.
        EXPECT_EQ(second.Scalar(QStringLiteral("SELECT COUNT(*) FROM AttendanceLog")).toInt(), 0);
        tx.Commit();
    }
    EXPECT_EQ(second.Scalar(QStringLiteral("SELECT COUNT(*) FROM AttendanceLog")).toInt(), 1);
}

TEST_F(DatabaseTest, ValuesAreBoundNeverSpliced) {
    const QString hostile = QStringLiteral("O'Brien\"); DROP TABLE Admin; --");
    db().Execute(QStringLiteral("INSERT INTO Admin (UserName, UserPassword) VALUES (?, ?)"), {hostile, QString()});
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT UserName FROM Admin")).toString(), hostile);
}

TEST_F(DatabaseTest, ReadsFollowTheNullRules) {
    db().Execute(QStringLiteral("INSERT INTO Employee (EmployeeCode, EmployeeFirstName) VALUES (?, ?)"),
                 {QStringLiteral("E1"), QStringLiteral("  Ann  ")});
    Recordset rs = db().Query(QStringLiteral("SELECT * FROM Employee"));
    ASSERT_TRUE(rs.Next());
    EXPECT_EQ(rs.Text(QStringLiteral("EmployeeFirstName")), QStringLiteral("Ann"));
    EXPECT_EQ(rs.Text(QStringLiteral("EmployeeLastName")), QString());
    EXPECT_EQ(rs.Int(QStringLiteral("EmployeeID")), 0);
    EXPECT_EQ(rs.Int(QStringLiteral("EmployeeStatus")), 0);
    EXPECT_FALSE(rs.Date(QStringLiteral("EmployeeBirthDate")).isValid());
    EXPECT_EQ(rs.DateText(QStringLiteral("EmployeeBirthDate")), QString());
    EXPECT_TRUE(rs.Bytes(QStringLiteral("EmployeePicture")).isEmpty());
    EXPECT_THROW(rs.Text(QStringLiteral("NoSuchColumn")), DatabaseError);
}

TEST_F(DatabaseTest, DatesAreStoredIsoAndReadAsDateText) {
    db().Execute(QStringLiteral("INSERT INTO CalendarHoliday VALUES (?, 6, '')"), {DateValue(QDate(2003, 12, 5))});
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT CalendarHolidayDate FROM CalendarHoliday")).toString(),
              QStringLiteral("2003-12-05"));
    Recordset rs = db().Query(QStringLiteral("SELECT CalendarHolidayDate FROM CalendarHoliday"));
    ASSERT_TRUE(rs.Next());
    EXPECT_EQ(rs.DateText(QStringLiteral("CalendarHolidayDate")), QStringLiteral("05-12-2003"));
    EXPECT_TRUE(DateValue(QDate()).isNull());
    EXPECT_EQ(DateTimeValue(QDateTime(QDate(2004, 2, 29), QTime(13, 5))).toString(),
              QStringLiteral("2004-02-29 13:05:00"));
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
    try {
        Transaction tx(db());
        db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('S1')"));
        db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('s1')")); // duplicate key
        tx.Commit();
        FAIL() << "duplicate accepted";
    } catch (const DatabaseError&) {
    }
    EXPECT_EQ(Count(QStringLiteral("Shift")), 0);
    EXPECT_EQ(db().TransactionDepth(), 0);
}

TEST_F(DatabaseTest, NestedTransactionsRollBackOnlyTheirOwnPart) {
    Transaction outer(db());
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('A')"));
    {
        Transaction inner(db());
        db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('B')"));
    } // not committed
    {
        Transaction inner(db());
        db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('C')"));
        inner.Commit();
    }
    outer.Commit();
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT group_concat(ShiftCode, ',') FROM Shift")).toString(),
              QStringLiteral("A,C"));
}

TEST_F(DatabaseTest, ErrorsCarryNumberAndTextButNoPassword) {
    try {
        db().Execute(QStringLiteral("SELECT * FROM NoSuchTable"));
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_NE(error.Number(), 0);
        EXPECT_TRUE(error.Text().contains(QStringLiteral("NoSuchTable")));
        EXPECT_FALSE(error.Text().contains(QStringLiteral("qarVelmoZip")));
    }
}

TEST_F(DatabaseTest, ClosedConnectionFailsCleanly) {
    db().Close();
    try {
        db().Execute(QStringLiteral("SELECT 1"));
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.Number(), DbErrors::NotOpen);
    }
}

TEST_F(DatabaseTest, BackupCopiesTheOpenDatabase) {
    db().Execute(QStringLiteral("INSERT INTO Shift (ShiftCode) VALUES ('S1')"));
    const QString copy = FolderFile(QStringLiteral("ZelkoTA_Backup.mdb"));
    db().BackupTo(copy);
    Connection other(QStringLiteral("copy"));
    other.Open(copy);
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT ShiftCode FROM Shift")).toString(), QStringLiteral("S1"));
}

} // namespace
