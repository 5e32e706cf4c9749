#pragma once
// Fixture: every test gets its own program folder holding fresh copies of the delivered
// database files, an open main connection, a scripted prompt, a fixed clock and an exit
// handler that throws ProgramExited.
#include "Clock.h"
#include "Database.h"
#include "ScriptedPrompt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace brevola::test {

struct ProgramExited {
    int code;
};

// The folder of the pristine delivered database files made by the build.
QString PristineDataDir();

// A program folder with fresh delivered files; does not open anything.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString FolderFile(const QString& name) const;

    QTemporaryDir folder;
    ScriptedPrompt prompt;
    FixedClock clock{QDateTime(QDate(2004, 3, 15), QTime(8, 0))};

private:
    QByteArray oldOdbcIni_;
};

class DatabaseTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    Connection& db() { return MainConnection(); }
    qint64 Count(const QString& table) { return db().Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }
};

} // namespace brevola::test
