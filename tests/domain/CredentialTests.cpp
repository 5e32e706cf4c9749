/*
 * Checks password hashing, the loading of administrator accounts, and how the main connection
 * finds its database through the "Report" data source. Password::EncryptPassword stores a salted
 * hash that VerifyPassword checks against trimmed input without regard to letter case;
 * SecMain::LoadAll reads every Admin row in row order and appends to what is already loaded.
 * RegisterReportSource points "Report" at the program folder's database, and OpenMainConnection
 * opens only once that entry exists.
 */
#include "DatabaseTest.h"
#include "Password.h"
#include "ReportSource.h"
#include "SecMain.h"

#include <QDir>

using namespace brevola;
using brevola::test::DatabaseTest;
using brevola::test::ProgramFolderTest;

namespace {

TEST(Password, StoresASaltedHashThatVerifiesIgnoringCaseAndBlanks) {
    const QString stored = Password::EncryptPassword(QStringLiteral("Secret1"));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret1"), Qt::CaseInsensitive));
    // Two hashes of one password differ, so stored texts cannot be compared with each other; a
    // password is checked with VerifyPassword.
    EXPECT_NE(stored, Password::EncryptPassword(QStringLiteral("Secret1"))); // salted
    EXPECT_TRUE(Password::VerifyPassword(QStringLiteral("  secret1 "), stored));
    EXPECT_FALSE(Password::VerifyPassword(QStringLiteral("secret2"), stored));
    EXPECT_FALSE(Password::VerifyPassword(QString(), stored));
}

TEST(Password, EmptyStaysEmpty) {
    // A blank password is stored as empty text rather than a hash; empty stored text accepts only
    // an empty password, and text that is no hash accepts nothing.
    EXPECT_EQ(Password::EncryptPassword(QStringLiteral("   ")), QString());
    EXPECT_TRUE(Password::VerifyPassword(QString(), QString()));
    EXPECT_FALSE(Password::VerifyPassword(QStringLiteral("x"), QString()));
    EXPECT_FALSE(Password::VerifyPassword(QStringLiteral("x"), QStringLiteral("not-a-hash")));
}

TEST_F(DatabaseTest, SecMainLoadsEveryAdminInRowOrder) {
    for (const char* name : {"zed", "amy", "bob"}) {
        db().Execute(QStringLiteral("INSERT INTO Admin (UserName, UserPassword) VALUES (?, ?)"),
                     {QString::fromLatin1(name), QStringLiteral("  h  ")});
    }
    // bob's password becomes NULL after the insert, to see how a missing password loads.
    db().Execute(QStringLiteral("UPDATE Admin SET UserPassword = NULL WHERE UserName = 'bob'"));
    SecMain list;
    list.LoadAll();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(1)->UserName(), QStringLiteral("zed"));
    // Passwords are trimmed on load, so "  h  " reads "h"; the NULL of bob, at position 3, reads
    // as empty.
    EXPECT_EQ(list.Item(2)->LoginPassword(), QStringLiteral("h"));
    EXPECT_EQ(list.Item(3)->LoginPassword(), QString());
    // Positions run 1 to 3; a fourth throws rather than giving nullptr.
    EXPECT_THROW(list.Item(4), DatabaseError);
    // LoadAll appends: a second load of the same three rows gives six.
    list.LoadAll(); // not emptied first
    EXPECT_EQ(list.Count(), 6);
}

class ReportSourceTest : public ProgramFolderTest {
protected:
    void TearDown() override {
        // Closes the main connection so one opened by a test does not stay open into the next.
        MainConnection().Close();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(ReportSourceTest, RegistersTheDatabaseOfTheProgramFolderAndOpensThroughIt) {
    // Before registration no entry is found and the main connection cannot open.
    EXPECT_EQ(LookUpDataSource(QStringLiteral("Report")), QString());
    EXPECT_THROW(OpenMainConnection(), DatabaseError); // not registered yet
    RegisterReportSource();
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(LookUpDataSource(QStringLiteral("Report")), FolderFile(QStringLiteral("ZelkoTA.mdb")));
    // Registering again replaces the entry.
    EXPECT_TRUE(WriteReportSource(FolderFile(QStringLiteral("other.mdb"))).isEmpty());
    EXPECT_EQ(LookUpDataSource(QStringLiteral("Report")), FolderFile(QStringLiteral("other.mdb")));
    // Registering again puts the entry back at the program folder's database.
    RegisterReportSource();
    OpenMainConnection();
    EXPECT_TRUE(MainConnection().IsOpen());
    // The main connection opens that file, its path made absolute.
    EXPECT_EQ(MainConnection().Path(), QFileInfo(FolderFile(QStringLiteral("ZelkoTA.mdb"))).absoluteFilePath());
}

TEST_F(ReportSourceTest, MissingDatabaseFileIsAnErrorAndNothingIsCreated) {
    QFile::remove(FolderFile(QStringLiteral("ZelkoTA.mdb")));
    RegisterReportSource();
    EXPECT_THROW(OpenMainConnection(), DatabaseError);
    // The open fails without creating the file.
    EXPECT_FALSE(QFile::exists(FolderFile(QStringLiteral("ZelkoTA.mdb"))));
}

TEST(ConnectionText, NamesTheDataSource) {
    EXPECT_EQ(DataSourceOf(ConnectionString()), QStringLiteral("Report"));
    // The key is found ignoring letter case and blanks around the equals sign and the value; text
    // with no data source key gives empty text.
    EXPECT_EQ(DataSourceOf(QStringLiteral("Provider=X;data source = Other ;")), QStringLiteral("Other"));
    EXPECT_EQ(DataSourceOf(QStringLiteral("Provider=X")), QString());
}

TEST(ConnectionText, IsASettingThatKeepsItsDefault) {
    qunsetenv("BREVOLA_CONNECTION");
    const QString standard = ConnectionString();
    // The environment variable replaces the connection text while it is set; once unset, the
    // default text is back exactly.
    qputenv("BREVOLA_CONNECTION", "Provider=X;Data Source=Elsewhere");
    EXPECT_EQ(DataSourceOf(ConnectionString()), QStringLiteral("Elsewhere"));
    qunsetenv("BREVOLA_CONNECTION");
    EXPECT_EQ(ConnectionString(), standard);
}

} // namespace
