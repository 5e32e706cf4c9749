// Closings written by the terminal's own code, printed by the administration program's closing
// report: each closing's time prints as the terminal stored it, minutes and all.
#include "AttendanceCompany.h"
#include "EmployeeReportWindows.h"
#include "ReportWindowFrame.h"
#include "ScriptedDialogs.h"
#include "ZelkoAbsenceModule.h"

#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

class ClosingReport : public AttendanceCompanyTest {
protected:
    void SetUp() override {
        AttendanceCompanyTest::SetUp();
        CopyTemplates();
    }
    // A closing at the terminal by `user` at `at`.
    void CloseTerminalAt(const QDateTime& at, const QString& user) {
        clock.Set(at);
        AddAttendanceLog(user);
    }
    // The texts of the printed report of a period, every page.
    QStringList Print(const QString& begin, const QString& end) {
        FormReportAttendanceLog window;
        window.Period()->SetPeriod(begin, end);
        const std::size_t before = dialogs.previews.size();
        window.CmdPrint(0)->click();
        if (dialogs.previews.size() != before + 1) {
            ADD_FAILURE() << "no report printed";
            return {};
        }
        return dialogs.previews.back().Texts();
    }

    ScriptedDialogs dialogs;
};

TEST_F(ClosingReport, PrintsEachClosingsTimeAsTheTerminalStoredIt) {
    const struct {
        QDateTime at;
        const char* user;
        const char* printed;
    } closings[] = {
        {QDateTime(QDate(2026, 12, 13), QTime(20, 24, 41)), "admin", "20:24: PM"},
        {QDateTime(QDate(2026, 12, 13), QTime(9, 5)), "Boss", "09:05: AM"},
        {QDateTime(QDate(2026, 12, 14), QTime(12, 0)), "clerk", "12:00: PM"},
        {QDateTime(QDate(2026, 12, 14), QTime(0, 59)), "night", "00:59: AM"},
    };
    for (const auto& c : closings) {
        CloseTerminalAt(c.at, QString::fromLatin1(c.user));
    }
    const QStringList texts = Print(QStringLiteral("13-12-2026"), QStringLiteral("14-12-2026"));
    for (const auto& c : closings) {
        SCOPED_TRACE(c.printed);
        EXPECT_TRUE(texts.contains(QString::fromLatin1(c.printed))) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(QString::fromLatin1(c.user)));
    }
    // No closing prints at the full hour that it did not happen at.
    for (const char* wrong : {"20:00", "09:00", "00:00"}) {
        EXPECT_FALSE(texts.contains(QString::fromLatin1(wrong))) << wrong;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Closings : 4")));
}

// The closing's line of the printed page: its day, its time with the minutes, its administrator.
TEST_F(ClosingReport, AClosingsLineShowsItsDayTimeAndAdministrator) {
    CloseTerminalAt(QDateTime(QDate(2026, 12, 13), QTime(20, 24)), QStringLiteral("admin"));
    Print(QStringLiteral("13-12-2026"), QStringLiteral("13-12-2026"));
    ASSERT_FALSE(dialogs.previews.empty());
    const PreviewPage& page = dialogs.previews.back().pages.at(0);
    double lineOfTime = -1;
    for (const PlacedText& text : page.texts) {
        if (text.text == QStringLiteral("20:24: PM")) {
            lineOfTime = text.position.y();
        }
    }
    ASSERT_GE(lineOfTime, 0) << "the closing's time is not printed";
    std::vector<PlacedText> onLine;
    for (const PlacedText& text : page.texts) {
        if (qAbs(text.position.y() - lineOfTime) < 1) {
            onLine.push_back(text);
        }
    }
    std::sort(onLine.begin(), onLine.end(),
              [](const PlacedText& a, const PlacedText& b) { return a.position.x() < b.position.x(); });
    QStringList line;
    for (const PlacedText& text : onLine) {
        line << text.text;
    }
    EXPECT_EQ(line, (QStringList{QStringLiteral("13-12-2026"), QStringLiteral("20:24: PM"),
                                 QStringLiteral("admin")}));
}

} // namespace
} // namespace brevola::test
