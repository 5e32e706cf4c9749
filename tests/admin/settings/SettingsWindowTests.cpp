// The function-key, security-level, attendance-method and company windows on a fresh database.
#include "AdminState.h"
#include "DatabaseTest.h"
#include "EmployeeRow.h"
#include "FormGeneralInfo.h"
#include "Helpers.h"
#include "ProgramState.h"
#include "ShownPointer.h"
#include "WindowHelpers.h"
#include "frmAttendanceMethod.h"
#include "frmFunctionKey.h"
#include "frmSecurityLevel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace brevola {
namespace {

// Fixture for every test here: each starts on a fresh database from DatabaseTest, with mode
// colours set, form-open flags cleared and admin objects created before any window is built.
class SettingsWindowTest : public test::DatabaseTest {
protected:
    void SetUp() override {
        test::DatabaseTest::SetUp();
        SetModeColors();
        ResetFormOpenFlags();
        CreateAdminObjects();
    }
    // TearDown undoes SetUp in reverse: program objects are reset while the database is still
    // open, then the base class tears the database down.
    void TearDown() override {
        ResetProgramObjects();
        test::DatabaseTest::TearDown();
    }

    // Reads the stored description of one function key straight from the table, so tests check
    // what was written rather than what the window shows.
    QString Description(int key) {
        return db()
            .Scalar(QStringLiteral("SELECT Description FROM FunctionKey WHERE FunctionKey = ?"), {key})
            .toString();
    }
    // Same lookup for the status column; the tests compare it with 1 for a ticked key and 0 for an
    // unticked one.
    qint64 KeyStatus(int key) {
        return db()
            .Scalar(QStringLiteral("SELECT FunctionKeyStatus FROM FunctionKey WHERE FunctionKey = ?"), {key})
            .toLongLong();
    }
    QVariant Level(const QString& parameter) {
        return db().Scalar(QStringLiteral("SELECT LevelValue FROM SystemInfo WHERE Parameter = ?"),
                           {parameter});
    }
    // Finds a child widget by object name; when it is missing, the non-fatal EXPECT records a
    // failure naming the widget and null is still returned to the caller.
    template <typename T> static T* Child(QWidget& window, const QString& name) {
        T* child = window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    // Clicks a button found by object name, which runs the window's own click handling as a user
    // click would.
    static void Click(QWidget& window, const QString& name) { Child<QPushButton>(window, name)->click(); }
};

// ---- Legend and colours

TEST_F(SettingsWindowTest, WindowsColourValuesAreBlueGreenRed) {
    // WindowsColor reads the integer as 0xBBGGRR: 255 sets only the low byte, giving red; 65535
    // adds green, giving yellow; 0xFF0000 fills the top byte, giving blue.
    EXPECT_EQ(WindowsColor(255), QColor(255, 0, 0));
    EXPECT_EQ(WindowsColor(65535), QColor(255, 255, 0));
    EXPECT_EQ(WindowsColor(0xC0FFC0), QColor(0xC0, 0xFF, 0xC0));
    EXPECT_EQ(WindowsColor(0xFF0000), QColor(0, 0, 255));
}

// ---- Function keys

TEST_F(SettingsWindowTest, FunctionKeysShowTheirRowsAndOnlyKeysThreeToSevenAreNamed) {
    // Constructing the window loads keys 0 to 9 from the database, so these checks read the rows a
    // fresh database starts with.
    frmFunctionKey window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Function Key Setting"));
    EXPECT_EQ(Background(&window), QColor(255, 0, 0));
    EXPECT_EQ(window.txtFunctionKey(1)->text(), QStringLiteral("Lunch Out"));
    EXPECT_EQ(window.txtFunctionKey(8)->text(), QStringLiteral("Reset"));
    EXPECT_TRUE(window.chkFunctionKeyStatus(9)->isChecked());
    EXPECT_FALSE(window.chkFunctionKeyStatus(3)->isChecked());
    struct Case {
        int key;
        bool named;
        bool switchable;
    };
    // One row per key: only keys 3 to 7 have editable descriptions, and only keys 0 and 8 have
    // disabled tick boxes; for example, key 1 shows "Lunch Out" read-only, but its status can
    // still be switched.
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, false, true}, {3, true, true},
                          {4, true, true},   {5, true, true},  {6, true, true},  {7, true, true},
                          {8, false, false}, {9, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(window.txtFunctionKey(c.key)->isReadOnly(), !c.named);
        EXPECT_EQ(window.chkFunctionKeyStatus(c.key)->isEnabled(), c.switchable);
        // Each box can also be found by the object name "txtFunctionKey(n)", so a lookup by name
        // and a lookup by index give the same widget.
        EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("txtFunctionKey(%1)").arg(c.key)),
                  window.txtFunctionKey(c.key));
    }
}

TEST_F(SettingsWindowTest, FunctionKeyUpdateWritesKeysOneToSevenAndNineButNeverZeroOrEight) {
    frmFunctionKey window;
    window.txtFunctionKey(3)->setText(QStringLiteral("  Overtime In  "));
    window.chkFunctionKeyStatus(3)->setChecked(true);
    window.chkFunctionKeyStatus(1)->setChecked(false);
    // Boxes of keys 0 and 8 are read-only to the user; even if they change, nothing is written.
    window.txtFunctionKey(0)->setText(QStringLiteral("changed"));
    window.chkFunctionKeyStatus(0)->setChecked(false);
    window.txtFunctionKey(8)->setText(QStringLiteral("changed"));
    window.chkFunctionKeyStatus(8)->setChecked(false);
    // Update writes keys 1 to 7 and 9; the edits made to keys 0 and 8 above must leave their rows
    // untouched.
    Click(window, QStringLiteral("cmdUpdate"));

    // An empty prompt list means validation passed and nothing was refused.
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Description(3), QStringLiteral("Overtime In"));
    EXPECT_EQ(KeyStatus(3), 1);
    EXPECT_EQ(KeyStatus(1), 0);
    // Keys 0 and 8 keep their seeded description and status 1 despite the edits to their boxes.
    EXPECT_EQ(Description(0), QStringLiteral("Arrival / Departure"));
    EXPECT_EQ(KeyStatus(0), 1);
    EXPECT_EQ(Description(8), QStringLiteral("Reset"));
    EXPECT_EQ(KeyStatus(8), 1);
    // Trimming applies only to the written value; the box still shows the typed spaces.
    EXPECT_EQ(window.txtFunctionKey(3)->text(), QStringLiteral("  Overtime In  "));
}

TEST_F(SettingsWindowTest, TickedKeyWithoutDescriptionRefusesTheWholeUpdate) {
    struct Case {
        std::vector<int> tickedEmpty;
        QString text; // blank description typed into those keys
        int reported;
    };
    // Each case ticks keys and gives them blank text, where spaces alone count as blank; only one
    // message appears, and it names the lowest key, so ticking 7 and 3 reports 3.
    const Case cases[] = {
        {{5}, QString(), 5}, {{5}, QStringLiteral("   "), 5}, {{4, 6}, QString(), 4}, {{7, 3}, QString(), 3}};
    for (const Case& c : cases) {
        prompt.Clear();
        frmFunctionKey window;
        window.chkFunctionKeyStatus(1)->setChecked(false);
        for (int key : c.tickedEmpty) {
            window.chkFunctionKeyStatus(key)->setChecked(true);
            window.txtFunctionKey(key)->setText(c.text);
        }
        // ValidateValue is called directly to see the refusal without a write; clicking Update
        // afterwards shows the same single message.
        EXPECT_FALSE(window.ValidateValue());
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text,
                  QStringLiteral("Function Key %1 Description can not be empty").arg(c.reported));
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
        EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
        prompt.Clear();
        Click(window, QStringLiteral("cmdUpdate"));
        EXPECT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(KeyStatus(1), 1) << "nothing written, not even key 1";
    }
}

TEST_F(SettingsWindowTest, UntickedNamedKeyMayStayEmpty) {
    // 'Old' is seeded so that clearing the box shows an unticked named key is saved with an empty
    // description instead of being refused.
    db().Execute(QStringLiteral("UPDATE FunctionKey SET Description = 'Old' WHERE FunctionKey = 6"));
    frmFunctionKey window;
    window.txtFunctionKey(6)->clear();
    Click(window, QStringLiteral("cmdUpdate"));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Description(6), QString());
    EXPECT_EQ(KeyStatus(6), 0);
}

// The box applies its rule as text is set: anything past 30 characters is cut without a message,
// and a single or double quote empties the box and shows a message. The third case keeps two
// leading spaces plus 30 letters whole at 32 characters, so those spaces are not counted toward
// the limit.
TEST_F(SettingsWindowTest, DescriptionBoxRuleCutsAtThirtyAndRefusesQuotes) {
    frmFunctionKey window;
    QLineEdit* box = window.txtFunctionKey(4);
    struct Case {
        QString typed;
        QString kept;
        bool message;
    };
    const QString thirty = QString(30, QLatin1Char('a'));
    const Case cases[] = {{thirty, thirty, false},
                          {thirty + QLatin1Char('b'), thirty, false},
                          {QStringLiteral("  ") + thirty, QStringLiteral("  ") + thirty, false},
                          {QStringLiteral("Boss's"), QString(), true},
                          {QStringLiteral("say \"hi\""), QString(), true}};
    for (const Case& c : cases) {
        prompt.Clear();
        // Clearing first makes every case start from an empty box, so a refused quote cannot leave
        // earlier text behind.
        box->clear();
        box->setText(c.typed);
        EXPECT_EQ(box->text(), c.kept) << c.typed.toStdString();
        EXPECT_EQ(!prompt.messages.empty(), c.message) << c.typed.toStdString();
    }
}

// With rows 7 and 8 deleted, the window falls back to built-in values: key 8 gets its default text
// and is ticked, while key 7 is empty and unticked. Update then inserts row 7, but row 8 stays
// absent, since key 8 is never written.
TEST_F(SettingsWindowTest, MissingFunctionKeyRowShowsDesignAndIsInsertedOnUpdate) {
    db().Execute(QStringLiteral("DELETE FROM FunctionKey WHERE FunctionKey IN (7, 8)"));
    frmFunctionKey window;
    EXPECT_EQ(window.txtFunctionKey(8)->text(), QStringLiteral("Back To Coming Time Or Time Home"));
    EXPECT_TRUE(window.chkFunctionKeyStatus(8)->isChecked());
    EXPECT_EQ(window.txtFunctionKey(7)->text(), QString());
    EXPECT_FALSE(window.chkFunctionKeyStatus(7)->isChecked());
    window.txtFunctionKey(7)->setText(QStringLiteral("Visit"));
    window.chkFunctionKeyStatus(7)->setChecked(true);
    Click(window, QStringLiteral("cmdUpdate"));
    EXPECT_EQ(Description(7), QStringLiteral("Visit"));
    EXPECT_EQ(KeyStatus(7), 1);
    EXPECT_EQ(Count(QStringLiteral("FunctionKey WHERE FunctionKey = 8")), 0);
}

// ---- Security level

TEST_F(SettingsWindowTest, SecurityLevelShownAndSaved) {
    struct Case {
        QVariant stored;
        int shown;  // option selected after loading
        int choose; // 0 = keep
        int saved;
    };
    // Stored levels 1 to 3 show as stored; 7, 0 and NULL all select option 2. Saving writes the
    // chosen option, so stored 0, choose 3 saves 3, and stored 7 with no choice saves 2.
    const Case cases[] = {{3, 3, 0, 3}, {1, 1, 0, 1}, {2, 2, 1, 1},
                          {7, 2, 0, 2}, {0, 2, 3, 3}, {QVariant(), 2, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // A case with an invalid QVariant writes SQL NULL through Null() instead.
        db().Execute(QStringLiteral("UPDATE SystemInfo SET LevelValue = ? WHERE Parameter = 'SecurityLevel'"),
                     {c.stored.isValid() ? c.stored : Null()});
        frmSecurityLevel window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Security Level Setting"));
        EXPECT_EQ(Background(&window), QColor(255, 0, 0));
        EXPECT_TRUE(window.optSecurityLevel(c.shown)->isChecked());
        if (c.choose != 0) {
            window.optSecurityLevel(c.choose)->click();
        }
        Click(window, QStringLiteral("CmdSave"));
        EXPECT_EQ(Level(QStringLiteral("SecurityLevel")).toInt(), c.saved);
        EXPECT_TRUE(prompt.messages.empty());
    }
    // After six saves there is still one SystemInfo row, so each save updates the existing
    // SecurityLevel row instead of adding another.
    EXPECT_EQ(Count(QStringLiteral("SystemInfo")), 1);
}

TEST_F(SettingsWindowTest, SecurityLevelOptionsAndLegend) {
    frmSecurityLevel window;
    EXPECT_EQ(window.optSecurityLevel(1)->text(), QStringLiteral("High Level"));
    EXPECT_EQ(window.optSecurityLevel(2)->text(), QStringLiteral("Medium Level"));
    EXPECT_EQ(window.optSecurityLevel(3)->text(), QStringLiteral("Low Level"));
    // GridNote is the legend table beside the options: two rows, with row 1, column 3 reading
    // "Edit Mode".
    auto* grid = Child<QTableWidget>(window, QStringLiteral("GridNote"));
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("Edit Mode"));
}

// The options are one stop for Tab and Shift+Tab, on the level that is set, where the window opens:
// Space there keeps it, and the arrows choose another.
TEST_F(SettingsWindowTest, TabLandsOnTheSecurityLevelThatIsSet) {
    for (const int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        db().Execute(QStringLiteral("UPDATE SystemInfo SET LevelValue = ? WHERE Parameter = 'SecurityLevel'"),
                     {level});
        // Inside an area of windows, as the main window shows it.
        QMdiArea area;
        area.show();
        // The area is made the active window so focus requests take effect and focusWidget reports
        // the window's initial focus.
        QApplication::setActiveWindow(&area);
        // Allocated with new because the window is handed to the area as a sub-window, and Qt
        // deletes it with the area when the area leaves scope at the end of each iteration.
        auto& window = *new frmSecurityLevel;
        area.addSubWindow(&window)->show();
        // Lets the show and activation events run before focus is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), window.optSecurityLevel(level)) << "the window opens on it";
        auto* save = Child<QPushButton>(window, QStringLiteral("CmdSave"));
        for (const QKeyCombination key :
             {QKeyCombination(Qt::Key_Tab), Qt::ShiftModifier | Qt::Key_Backtab}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            // Focus goes back to Save on each pass, so both directions start from the same widget.
            save->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(save, key.key(), key.keyboardModifiers());
            EXPECT_EQ(QApplication::focusWidget(), window.optSecurityLevel(level));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            EXPECT_EQ(window.ChosenLevel(), level);
        }
        // Arrow keys move and select together: Down from 1 or 2 gives the next level, and from 3,
        // where there is no next one, Up gives 2.
        QTest::keyClick(QApplication::focusWidget(), level == 3 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(window.ChosenLevel(), level == 3 ? 2 : level + 1) << "the arrows choose another level";
    }
}

TEST_F(SettingsWindowTest, MissingSecurityLevelRowIsInsertedBySave) {
    // With SystemInfo emptied, the window shows option 2 without writing; the row appears only
    // when Save runs.
    db().Execute(QStringLiteral("DELETE FROM SystemInfo"));
    frmSecurityLevel window;
    EXPECT_TRUE(window.optSecurityLevel(2)->isChecked());
    EXPECT_EQ(Count(QStringLiteral("SystemInfo")), 0) << "loading never creates the row";
    window.optSecurityLevel(3)->click();
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_EQ(Level(QStringLiteral("SecurityLevel")).toInt(), 3);
}

// ---- Attendance method

TEST_F(SettingsWindowTest, AttendanceMethodRowInsertedWhenMissingAndFoundAgain) {
    ASSERT_FALSE(Level(QStringLiteral("AttendanceMethod")).isValid());
    {
        frmAttendanceMethod window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Attendance Method Setting"));
        EXPECT_EQ(Background(&window), QColor(255, 0, 0));
        EXPECT_TRUE(window.optAttendanceMethod(1)->isChecked());
        EXPECT_EQ(window.optAttendanceMethod(1)->text(), QStringLiteral("Verfication Method"));
        EXPECT_EQ(Level(QStringLiteral("AttendanceMethod")).toInt(), 1);
        window.optAttendanceMethod(3)->click();
        Click(window, QStringLiteral("cmdAttendanceMethod"));
    }
    EXPECT_EQ(Level(QStringLiteral("AttendanceMethod")).toInt(), 3);
    frmAttendanceMethod again;
    EXPECT_TRUE(again.optAttendanceMethod(3)->isChecked());
    // Still exactly one row after the second load, so a window that finds the row does not insert
    // it again.
    EXPECT_EQ(Count(QStringLiteral("SystemInfo WHERE Parameter = 'AttendanceMethod'")), 1);
}

TEST_F(SettingsWindowTest, AttendanceMethodFailedSaveSaysSoUnderTheDefaultPointer) {
    frmAttendanceMethod window;
    // The window is built first; from then on, every UPDATE of SystemInfo on this connection
    // aborts with the message 'disk full'.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER FailMethod BEFORE UPDATE ON SystemInfo "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    std::vector<std::optional<Qt::CursorShape>> pointers;
    // Records the pointer shape at the moment each message appears; the test expects an empty
    // optional both while the message shows and after it.
    prompt.onMessage = [&](const test::ShownMessage&) { pointers.push_back(test::ShownPointer()); };
    window.optAttendanceMethod(2)->click();
    Click(window, QStringLiteral("cmdAttendanceMethod"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    // The shown message carries the database error text.
    EXPECT_TRUE(prompt.Last().text.contains(QStringLiteral("disk full")));
    EXPECT_EQ(pointers, std::vector<std::optional<Qt::CursorShape>>{std::nullopt});
    EXPECT_EQ(test::ShownPointer(), std::nullopt);
    // The value stays at 1, as loaded, because the aborted update changed nothing.
    EXPECT_EQ(Level(QStringLiteral("AttendanceMethod")).toInt(), 1);
}

TEST_F(SettingsWindowTest, AttendanceMethodOutOfRangeShowsDesign) {
    // Value 9 matches none of the options; the window selects option 1 and reports Method 1, yet
    // leaves 9 in the table.
    db().Execute(
        QStringLiteral("INSERT INTO SystemInfo (Parameter, LevelValue) VALUES ('AttendanceMethod', 9)"));
    frmAttendanceMethod window;
    EXPECT_TRUE(window.optAttendanceMethod(1)->isChecked());
    EXPECT_EQ(window.Method(), 1);
    EXPECT_EQ(Level(QStringLiteral("AttendanceMethod")).toInt(), 9) << "loading does not rewrite";
}

// ---- Company name and working days

class GeneralInfoTest : public SettingsWindowTest {
protected:
    // Reads one column of the GeneralInfo row; the tests check that there is only ever one row, so
    // this single value is the stored one.
    QString Stored(const QString& column) {
        return db().Scalar(QStringLiteral("SELECT %1 FROM GeneralInfo").arg(column)).toString();
    }
    // Tick states of the seven working-day boxes, in index order 0 to 6.
    static std::vector<bool> Boxes(const FormGeneralInfo& window) {
        std::vector<bool> ticked;
        for (int i = 0; i < 7; ++i) {
            ticked.push_back(window.CheckWD(i)->isChecked());
        }
        return ticked;
    }
    // Adds an employee whose EmployeeOutDate is the given value; the lock test passes NULL, empty
    // or a date.
    void AddEmployee(const QString& code, const QVariant& outDate) {
        test::EmployeeRow(code).Set(QStringLiteral("EmployeeOutDate"), outDate).AddTo(db());
    }
};

TEST_F(GeneralInfoTest, EmptyTableShowsDefaultsAndSavingInsertsOneRow) {
    FormGeneralInfo window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("General Setup"));
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormGeneralInfo], 1);
    EXPECT_EQ(window.SaveType(), 0);
    EXPECT_EQ(window.TxtCompanyName()->text(), QStringLiteral("Zelko Time Attendance"));
    // Day numbers are 1-based, with box i holding day i+1: the default list ",1,7," makes days 1
    // and 7 non-working, so boxes 0 and 6 start unticked.
    EXPECT_EQ(NonWorkingDayList(), QStringLiteral(",1,7,"));
    EXPECT_EQ(Boxes(window), (std::vector<bool>{false, true, true, true, true, true, false}));
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(window.CheckWD(i)->isEnabled());
    }
    Click(window, QStringLiteral("BtnSave"));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Count(QStringLiteral("GeneralInfo")), 1);
    // The stored list gains a leading 0 entry, ",0,1,7,", and the program-wide list follows it
    // after the save.
    EXPECT_EQ(Stored(QStringLiteral("NonWorkingDay")), QStringLiteral(",0,1,7,"));
    EXPECT_EQ(Stored(QStringLiteral("CompanyName")), QStringLiteral("Zelko Time Attendance"));
    EXPECT_EQ(window.SaveType(), 1);
    EXPECT_EQ(NonWorkingDayList(), QStringLiteral(",0,1,7,"));

    // The second save updates the same row: the name is trimmed, and ticking box 6 makes day 7 a
    // working day, so the list becomes ",0,1,".
    window.TxtCompanyName()->setText(QStringLiteral("  Acme Ltd  "));
    window.CheckWD(6)->setChecked(true);
    Click(window, QStringLiteral("BtnSave"));
    EXPECT_EQ(Count(QStringLiteral("GeneralInfo")), 1);
    EXPECT_EQ(Stored(QStringLiteral("CompanyName")), QStringLiteral("Acme Ltd"));
    EXPECT_EQ(Stored(QStringLiteral("NonWorkingDay")), QStringLiteral(",0,1,"));
    EXPECT_TRUE(IsNonWorkingDay(1));
    EXPECT_FALSE(IsNonWorkingDay(7));

    window.close();
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormGeneralInfo], 0);
    EXPECT_EQ(window.SaveType(), 0);
}

TEST_F(GeneralInfoTest, WorkingDayBoxesGiveTheStoredList) {
    struct Case {
        std::vector<bool> ticked;
        QString list;
    };
    // Each unticked box i adds day i+1 after the fixed 0; for example, ticks T,F,T,F,T,F,T leave
    // boxes 1, 3 and 5 unticked, giving ",0,2,4,6,".
    const Case cases[] = {
        {{true, true, true, true, true, true, true}, QStringLiteral(",0,")},
        {{false, true, true, true, true, true, false}, QStringLiteral(",0,1,7,")},
        {{true, false, true, false, true, false, true}, QStringLiteral(",0,2,4,6,")},
        {{false, false, false, false, false, false, true}, QStringLiteral(",0,1,2,3,4,5,6,")}};
    FormGeneralInfo window;
    for (const Case& c : cases) {
        for (int i = 0; i < 7; ++i) {
            window.CheckWD(i)->setChecked(c.ticked[i]);
        }
        EXPECT_EQ(window.NonWorkingDayText(), c.list);
        Click(window, QStringLiteral("BtnSave"));
        EXPECT_EQ(Stored(QStringLiteral("NonWorkingDay")), c.list);
        EXPECT_EQ(NonWorkingDayList(), c.list);
        // IsNonWorkingDay takes the 1-based day, so day d is non-working exactly when box d-1 is
        // unticked.
        for (int day = 1; day <= 7; ++day) {
            EXPECT_EQ(IsNonWorkingDay(day), !c.ticked[day - 1]);
        }
    }
    EXPECT_EQ(Count(QStringLiteral("GeneralInfo")), 1);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(GeneralInfoTest, StoredRowShownAndRefusalsWriteNothing) {
    db().Execute(
        QStringLiteral("INSERT INTO GeneralInfo (CompanyName, NonWorkingDay) VALUES ('Acme', ',0,1,')"));
    SetNonWorkingDayList(QString());
    FormGeneralInfo window;
    EXPECT_EQ(window.SaveType(), 1);
    EXPECT_EQ(window.TxtCompanyName()->text(), QStringLiteral("Acme"));
    // ",0,1," leaves only day 1 non-working, so only box 0 is unticked.
    EXPECT_EQ(Boxes(window), (std::vector<bool>{false, true, true, true, true, true, true}));

    struct Case {
        QString name;
        bool anyDay;
        QString message;
    };
    // A blank or spaces-only name is refused even when no day is ticked, so the name is checked
    // first; a valid name with no working day gets the second message.
    const Case cases[] = {
        {QStringLiteral("   "), true, QStringLiteral("Company Name must not be blank")},
        {QString(), false, QStringLiteral("Company Name must not be blank")},
        {QStringLiteral("Other"), false, QStringLiteral("You must set at least one working day")}};
    for (const Case& c : cases) {
        prompt.Clear();
        window.TxtCompanyName()->setText(c.name);
        for (int i = 0; i < 7; ++i) {
            // When anyDay is set, only box 3 (day 4) is ticked.
            window.CheckWD(i)->setChecked(c.anyDay && i == 3);
        }
        Click(window, QStringLiteral("BtnSave"));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
        EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
        EXPECT_EQ(Stored(QStringLiteral("CompanyName")), QStringLiteral("Acme"));
        EXPECT_EQ(NonWorkingDayList(), QStringLiteral(",0,1,"));
    }
}

TEST_F(GeneralInfoTest, RowWithEmptyNameIsUpdatedNotDuplicated) {
    // A row with an empty name loads as if absent for the name and SaveType, though its day list
    // ",0,7," is still shown; saving updates that row instead of adding a second.
    db().Execute(QStringLiteral("INSERT INTO GeneralInfo (CompanyName, NonWorkingDay) VALUES ('', ',0,7,')"));
    FormGeneralInfo window;
    EXPECT_EQ(window.SaveType(), 0);
    EXPECT_EQ(window.TxtCompanyName()->text(), QStringLiteral("Zelko Time Attendance"));
    EXPECT_FALSE(window.CheckWD(6)->isChecked());
    EXPECT_TRUE(window.CheckWD(0)->isChecked());
    Click(window, QStringLiteral("BtnSave"));
    EXPECT_EQ(Count(QStringLiteral("GeneralInfo")), 1);
    EXPECT_EQ(Stored(QStringLiteral("CompanyName")), QStringLiteral("Zelko Time Attendance"));
}

TEST_F(GeneralInfoTest, EmployeeInServiceLocksTheWorkingDays) {
    struct Case {
        std::vector<QVariant> outDates;
        bool enabled;
    };
    // The boxes lock when any employee has a NULL or empty out date; no employees, or only a dated
    // one, leave them enabled, and a mix locks them.
    const Case cases[] = {{{}, true},
                          {{QStringLiteral("2003-05-01")}, true},
                          {{QVariant()}, false},
                          {{QStringLiteral("2003-05-01"), QString()}, false}};
    // Keeps employee codes unique across cases even though Employee is emptied on each pass.
    int n = 0;
    for (const Case& c : cases) {
        db().Execute(QStringLiteral("DELETE FROM Employee"));
        for (const QVariant& outDate : c.outDates) {
            AddEmployee(QStringLiteral("E%1").arg(++n), outDate.isValid() ? outDate : Null());
        }
        FormGeneralInfo window;
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(window.CheckWD(i)->isEnabled(), c.enabled);
        }
        // With the boxes locked, saving still writes the name, and the stored day list is the
        // default ",0,1,7,".
        if (!c.enabled) {
            window.TxtCompanyName()->setText(QStringLiteral("Name Only"));
            Click(window, QStringLiteral("BtnSave"));
            EXPECT_EQ(Stored(QStringLiteral("CompanyName")), QStringLiteral("Name Only"));
            EXPECT_EQ(Stored(QStringLiteral("NonWorkingDay")), QStringLiteral(",0,1,7,"));
        }
    }
}

// Text past 100 characters is cut silently, while a name containing a quote empties the box and
// shows one message.
TEST_F(GeneralInfoTest, CompanyNameBoxRule) {
    FormGeneralInfo window;
    QLineEdit* box = window.TxtCompanyName();
    const QString hundred = QString(100, QLatin1Char('x'));
    box->setText(hundred + QStringLiteral("y"));
    EXPECT_EQ(box->text(), hundred);
    EXPECT_TRUE(prompt.messages.empty());
    box->setText(QStringLiteral("O'Brien"));
    EXPECT_EQ(box->text(), QString());
    ASSERT_EQ(prompt.messages.size(), 1u);
}

} // namespace
} // namespace brevola
