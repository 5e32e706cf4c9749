// The time-log editor window: the month view, the row choice and the edits with their marks.
#include "AdminState.h"
#include "FormListEmployee.h"
#include "Helpers.h"
#include "ListGrid.h"
#include "LogToolsFixture.h"
#include "ModalWatchdog.h"
#include "WindowHelpers.h"
#include "frmEditTimeLog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace brevola;
using brevola::test::LogToolsTest;

namespace {

class EditTimeLogWindow : public LogToolsTest {
protected:
    void SetUp() override {
        LogToolsTest::SetUp();
        Employee(QStringLiteral("E01"));
        Employee(QStringLiteral("E02"));
        Days(QStringLiteral("E01"), QStringLiteral("2004-02-01"), QStringLiteral("2004-03-31"));
        Punch(QStringLiteral("E01"), QStringLiteral("2004-03-03"), QStringLiteral("10:00"), 5);
        SetLoginUserName(QStringLiteral("ADMIN"));
        clock.Set(QDateTime(QDate(2004, 3, 15), QTime(14, 30, 59)));
        form = std::make_unique<frmEditTimeLog>();
        form->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override {
        form.reset();
        SetLoginUserName(QString());
        LogToolsTest::TearDown();
    }
    int RowOf(int day, int key) {
        const auto& rows = form->Model().Rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].dateLog.day() == day && rows[i].functionKey == key) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    bool Enabled(int button) { return form->CmdEditTime(button)->isEnabled(); }
    // The punches and the days' times as stored.
    QStringList Stored() {
        QStringList rows;
        Recordset rs = db().Query(QStringLiteral(
            "SELECT DateLog || ' ' || TimeLog || ' ' || FunctionKey || ' ' || IFNULL(Edited, '-') || ' ' || "
            "IFNULL(UserName, '-') FROM PersonalLog ORDER BY rowid"));
        while (rs.Next()) {
            rows << rs.Text(0);
        }
        rs =
            db().Query(QStringLiteral("SELECT PersonalCalendarDate || ' ' || IFNULL(TimeCome, '-') || ' ' || "
                                      "IFNULL(TimeHome, '-') FROM PersonalCalendar ORDER BY 1"));
        while (rs.Next()) {
            rows << rs.Text(0);
        }
        return rows;
    }
    std::unique_ptr<frmEditTimeLog> form;
};

TEST_F(EditTimeLogWindow, OpensOnTodayWithNothingToEdit) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Time Log Editing"));
    EXPECT_EQ(form->CboDay()->currentText(), QStringLiteral("15"));
    EXPECT_EQ(form->CboDay()->count(), 31);
    EXPECT_EQ(form->CboMonth()->currentText(), QStringLiteral("March"));
    EXPECT_EQ(form->CboYear()->currentText(), QStringLiteral("2004"));
    EXPECT_EQ(form->CboYear()->itemText(0), QStringLiteral("2000"));
    EXPECT_EQ(form->CboHour()->currentText(), QStringLiteral("08"));
    EXPECT_EQ(form->CboMinute()->currentText(), QStringLiteral("00"));
    EXPECT_EQ(form->CboFunctionKey()->itemText(9), QStringLiteral("9 - Going Home After Night Shift"));
    EXPECT_EQ(form->Model().rowCount(), 0);
    EXPECT_FALSE(Enabled(0) || Enabled(1) || Enabled(2));
    EXPECT_EQ(frmEditTimeLog::GetBulanString(QStringLiteral("03")), QStringLiteral("March"));
    EXPECT_EQ(frmEditTimeLog::GetBulanString(QStringLiteral("3")), QString());
    EXPECT_EQ(frmEditTimeLog::GetBulanNumeric(QStringLiteral("December")), 12);
    EXPECT_EQ(frmEditTimeLog::GetBulanNumeric(QStringLiteral("december")), 0);
}

TEST_F(EditTimeLogWindow, TheChosenEmployeesMonthFollowsTheBoxes) {
    form->IndexEmployee = 1;
    form->DoFill();
    EXPECT_EQ(form->TxtEmployeeCode()->text(), QStringLiteral("E01"));
    EXPECT_EQ(form->Model().rowCount(), 31 * 4 + 1);
    EXPECT_EQ(form->palette().color(QPalette::Window), WindowsColor(EditModeColor()));
    form->CboMonth()->setCurrentText(QStringLiteral("February"));
    EXPECT_EQ(form->Model().rowCount(), 29 * 4);
    form->CboYear()->setCurrentText(QStringLiteral("2003"));
    EXPECT_EQ(form->Model().rowCount(), 0);

    // A new window: choosing the same employee again shows the month.
    form = std::make_unique<frmEditTimeLog>();
    form->IndexEmployee = 1;
    form->DoFill();
    EXPECT_EQ(form->Model().rowCount(), 31 * 4 + 1);
}

// Showing a month moves no cell sideways (a move once drew a strip past the window's border), and
// the description column shows the longest function key's description whole.
TEST_F(EditTimeLogWindow, AMonthShownKeepsTheCellsInPlaceWithWholeDescriptions) {
    QTableView* grid = form->findChild<QTableView*>(QStringLiteral("dtgTimeLog"));
    form->show();
    QApplication::processEvents();
    const int left = grid->viewport()->x();
    form->IndexEmployee = 1;
    form->DoFill();
    QApplication::processEvents();
    ASSERT_GT(form->Model().rowCount(), 99);
    EXPECT_EQ(grid->viewport()->x(), left);
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    EXPECT_GE(grid->columnWidth(3),
              QFontMetricsF(grid->font()).horizontalAdvance(QStringLiteral("Going Home After Night Shift")) +
                  margins);
}

TEST_F(EditTimeLogWindow, ChoosingARowFillsTheBoxesAndARebuildForgetsIt) {
    form->IndexEmployee = 1;
    form->DoFill();
    form->ChooseRow(RowOf(5, 1));
    EXPECT_EQ(form->CboDay()->currentText(), QStringLiteral("05"));
    EXPECT_EQ(form->CboHour()->currentText(), QStringLiteral("00"));
    EXPECT_EQ(form->CboMinute()->currentText(), QStringLiteral("00"));
    EXPECT_EQ(form->CboFunctionKey()->currentText(), QStringLiteral("1 - Lunch Out"));
    EXPECT_TRUE(Enabled(0) && Enabled(1) && Enabled(2));
    form->ChooseRow(RowOf(3, 5));
    EXPECT_EQ(form->CboHour()->currentText(), QStringLiteral("10"));

    form->CboMonth()->setCurrentText(QStringLiteral("February"));
    EXPECT_FALSE(form->Chosen());
    EXPECT_FALSE(Enabled(1) || Enabled(2));
}

// A punch's time fills the hour and minute boxes when it is an "HH:MM"; any other text leaves
// them empty rather than show another time, and an Update of the row writes the time then chosen.
TEST_F(EditTimeLogWindow, ARowsTimeFillsTheBoxesOnlyWhenItIsAnHourAndMinute) {
    const struct {
        int day;
        const char* stored;
        const char* hour;
        const char* minute;
    } cases[] = {
        {10, "07:45", "07", "45"}, {11, "7:05", "07", "05"}, {12, "0805", "", ""},
        {16, "08:05:30", "", ""},  {17, "18:5", "", ""},
    };
    for (const auto& c : cases) {
        Punch(QStringLiteral("E01"), QStringLiteral("2004-03-%1").arg(c.day), QString::fromLatin1(c.stored),
              5);
    }
    form->IndexEmployee = 1;
    form->DoFill();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        form->CboHour()->setCurrentIndex(3);
        form->CboMinute()->setCurrentIndex(3);
        form->ChooseRow(RowOf(c.day, 5));
        EXPECT_EQ(form->CboHour()->currentText(), QLatin1String(c.hour));
        EXPECT_EQ(form->CboMinute()->currentText(), QLatin1String(c.minute));
    }
    form->ChooseRow(RowOf(12, 5));
    form->CboHour()->setCurrentText(QStringLiteral("08"));
    form->CboMinute()->setCurrentText(QStringLiteral("05"));
    form->CmdEditTimeClick(2);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT TimeLog FROM PersonalLog WHERE DateLog = '2004-03-12'"))
                  .toString(),
              QStringLiteral("08:05"));
}

// A row whose stored time is no "HH:MM" leaves the hour and minute boxes empty; Add and Update
// with an empty box are refused as incomplete, and neither the punches nor the day's times are
// overwritten with 00:00.
TEST_F(EditTimeLogWindow, AnEmptyHourOrMinuteIsRefusedAndNothingIsWritten) {
    db().Execute(
        QStringLiteral("UPDATE PersonalCalendar SET TimeCome = '0805' WHERE EmployeeCode = 'E01' AND "
                       "PersonalCalendarDate = '2004-03-12'"));
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-12"), QStringLiteral("0805"), 0);
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-13"), QStringLiteral("0805"), 5);
    const QStringList before = Stored();
    form->IndexEmployee = 1;
    form->DoFill();
    const struct {
        const char* name;
        int day;
        int key;
    } rows[] = {{"the arrival", 12, 0}, {"a key-5 punch", 13, 5}};
    const struct {
        const char* name;
        int button;
        const char* title;
    } edits[] = {{"Add", 0, "Edit Time Log - Add Function"},
                 {"Update", 2, "Form Edit Log - Update Function"}};
    const struct {
        const char* name;
        int hour; // index chosen, -1: left empty
        int minute;
    } boxes[] = {{"hour empty", -1, 5}, {"minute empty", 8, -1}, {"both empty", -1, -1}};
    for (const auto& row : rows) {
        for (const auto& edit : edits) {
            for (const auto& box : boxes) {
                SCOPED_TRACE(std::string(row.name) + ", " + edit.name + ", " + box.name);
                form->ChooseRow(RowOf(row.day, row.key));
                ASSERT_EQ(form->CboHour()->currentText(), QString());
                ASSERT_EQ(form->CboMinute()->currentText(), QString());
                if (edit.button == 0) {
                    form->CboFunctionKey()->setCurrentIndex(3);
                }
                form->CboHour()->setCurrentIndex(box.hour);
                form->CboMinute()->setCurrentIndex(box.minute);
                prompt.Clear();
                form->CmdEditTimeClick(edit.button);
                ASSERT_EQ(prompt.messages.size(), 1u);
                EXPECT_EQ(prompt.Last().text, QStringLiteral("Data input is not complete"));
                EXPECT_EQ(prompt.Last().title, QLatin1String(edit.title));
                EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
                EXPECT_EQ(prompt.Last().buttons, PromptButtons::Ok);
                EXPECT_EQ(Stored(), before);
            }
        }
    }
}

// The grid driven as a user drives it: a click on a row, arrow and page keys.
class EditTimeLogGrid : public EditTimeLogWindow {
protected:
    void SetUp() override {
        EditTimeLogWindow::SetUp();
        grid = form->DtgTimeLog();
        form->show();
        QApplication::processEvents();
        form->IndexEmployee = 1;
        form->DoFill();
        QApplication::processEvents();
    }
    void Click(int row) {
        const QModelIndex index = form->Model().index(row, 1);
        grid->scrollTo(index);
        const QPointF at = grid->visualRect(index).center();
        const QPointF global = grid->viewport()->mapToGlobal(at);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, global, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &event);
        }
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(grid, &press);
    }
    // The rows highlighted in the grid.
    std::vector<int> Highlighted() {
        std::vector<int> rows;
        for (const QModelIndex& index : grid->selectionModel()->selectedRows()) {
            rows.push_back(index.row());
        }
        return rows;
    }
    QTableView* grid = nullptr;
};

// Whatever way the current row is reached, the boxes and the row that Delete and Update act on are
// those of the highlighted row.
TEST_F(EditTimeLogGrid, TheBoxesFollowTheHighlightedRowByClickOrByKeys) {
    struct Step {
        enum { Click, Key } kind;
        int rowOrKey;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int day;
        int key;
        const char* hour;
        const char* minute;
    };
    const Case cases[] = {
        {"a click", {{Step::Click, RowOf(5, 1)}}, 5, 1, "00", "00"},
        {"a click then down to a punch", {{Step::Click, RowOf(3, 2)}, {Step::Key, Qt::Key_Down}}, 3, 5, "10", "00"},
        {"a click then up twice",
         {{Step::Click, RowOf(3, 9)}, {Step::Key, Qt::Key_Up}, {Step::Key, Qt::Key_Up}},
         3,
         2,
         "00",
         "00"},
        {"down over a day's end", {{Step::Click, RowOf(1, 9)}, {Step::Key, Qt::Key_Down}}, 2, 0, "00", "00"},
        {"keys alone from the first row",
         {{Step::Key, Qt::Key_End, Qt::ControlModifier}, {Step::Key, Qt::Key_Home, Qt::ControlModifier},
          {Step::Key, Qt::Key_Down}},
         1,
         1,
         "00",
         "00"},
        {"to the last row", {{Step::Click, RowOf(4, 0)}, {Step::Key, Qt::Key_End, Qt::ControlModifier}}, 31, 9, "00",
         "00"},
        {"a page down", {{Step::Click, RowOf(1, 0)}, {Step::Key, Qt::Key_PageDown}}, -1, -1, nullptr, nullptr},
        {"a second click after keys",
         {{Step::Click, RowOf(6, 0)}, {Step::Key, Qt::Key_Down}, {Step::Click, RowOf(3, 5)}},
         3,
         5,
         "10",
         "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->DoFill(); // a fresh view: nothing chosen
        ASSERT_FALSE(form->Chosen());
        for (const Step& step : c.steps) {
            if (step.kind == Step::Click) {
                Click(step.rowOrKey);
            } else {
                Key(step.rowOrKey, step.modifiers);
            }
        }
        const int row = grid->currentIndex().row();
        ASSERT_GE(row, 0);
        const TimeLogRow& shown = form->Model().Rows()[static_cast<std::size_t>(row)];
        if (c.day > 0) {
            EXPECT_EQ(row, RowOf(c.day, c.key));
            EXPECT_EQ(form->CboHour()->currentText(), QLatin1String(c.hour));
            EXPECT_EQ(form->CboMinute()->currentText(), QLatin1String(c.minute));
        } else {
            EXPECT_GT(row, RowOf(1, 0)); // a page further down
        }
        EXPECT_EQ(Highlighted(), std::vector<int>{row});
        EXPECT_EQ(form->CboDay()->currentText(), PadTwo(shown.dateLog.day()));
        EXPECT_EQ(form->CboFunctionKey()->currentText().section(QLatin1Char(' '), 0, 0),
                  QString::number(shown.functionKey));
        ASSERT_TRUE(form->Chosen());
        EXPECT_EQ(form->Chosen()->date, shown.dateLog);
        EXPECT_EQ(form->Chosen()->key, shown.functionKey);
        EXPECT_EQ(form->Chosen()->time, shown.timeLog);
        EXPECT_EQ(form->Chosen()->personalCalendarId, shown.personalCalendarId);
        EXPECT_TRUE(Enabled(1) && Enabled(2));
    }
}

TEST_F(EditTimeLogGrid, UpdateAndDeleteActOnTheRowReachedByKeys) {
    // Clicked on the arrival of the 1st, moved down to the arrival of the 2nd: Update changes the 2nd.
    Click(RowOf(1, 0));
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_Down);
    }
    form->CboHour()->setCurrentText(QStringLiteral("07"));
    form->CboMinute()->setCurrentText(QStringLiteral("40"));
    form->CmdEditTimeClick(2);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2004-03-02")).first, QStringLiteral("07:40"));
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2004-03-01")).first, QString());

    // Clicked on the lunch back of the 3rd, moved down to the key-5 punch: Delete removes the punch.
    Click(RowOf(3, 2));
    Key(Qt::Key_Down);
    prompt.Answer(PromptAnswer::Yes);
    form->CmdEditTimeClick(1);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Are you sure to delete this item?"));
    EXPECT_EQ(Count(QStringLiteral("PersonalLog WHERE FunctionKey = 5")), 0);

    // Clicked on the punch's neighbour and moved up onto a day summary: Delete is refused as for
    // that row, nothing goes.
    Punch(QStringLiteral("E01"), QStringLiteral("2004-03-04"), QStringLiteral("11:00"), 6);
    form->DoFill();
    Click(RowOf(4, 6));
    Key(Qt::Key_Up);
    form->CmdEditTimeClick(1);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Function Key 0, 1, 2 and 9 can not be deleted for delete function"));
    EXPECT_EQ(Count(QStringLiteral("PersonalLog WHERE FunctionKey = 6")), 1);
}

// After an edit made with the buttons, no row is the target until the user chooses one: the focus
// that leaves a button the edit disabled chooses nothing, and pressing Update again writes nothing.
TEST_F(EditTimeLogGrid, AfterAnEditNoRowIsTheTargetUntilTheUserChoosesOne) {
    QApplication::setActiveWindow(form.get());
    const struct {
        const char* name;
        int button;
        int day;
        int key;
    } edits[] = {{"Update of an arrival", 2, 2, 0}, {"Add of a key-3 punch", 0, 2, 0}, {"Delete of a punch", 1, 3, 5}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        form->DoFill();
        Click(RowOf(edit.day, edit.key));
        ASSERT_TRUE(form->Chosen());
        form->CboHour()->setCurrentText(QStringLiteral("08"));
        form->CboMinute()->setCurrentText(QStringLiteral("15"));
        if (edit.button == 0) {
            form->CboFunctionKey()->setCurrentIndex(3);
        }
        if (edit.button == 1) {
            prompt.Answer(PromptAnswer::Yes);
        }
        QPushButton* button = form->CmdEditTime(edit.button);
        button->setFocus(Qt::MouseFocusReason);
        button->click();
        QApplication::processEvents();
        ASSERT_TRUE(prompt.messages.empty() || prompt.Last().title == QStringLiteral("Deleted Time Log"));
        EXPECT_FALSE(form->Chosen());
        EXPECT_FALSE(Enabled(1) || Enabled(2));
        EXPECT_TRUE(Highlighted().empty());
        EXPECT_FALSE(grid->currentIndex().isValid());

        // A second Update without a click on a row.
        const QStringList before = Stored();
        prompt.Clear();
        form->CmdEditTime(2)->click();
        QApplication::processEvents();
        EXPECT_EQ(Stored(), before);
        EXPECT_TRUE(prompt.messages.empty());

        // The keys choose from the first row again.
        grid->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Down);
        ASSERT_TRUE(form->Chosen());
        EXPECT_EQ(grid->currentIndex().row(), 0);
        EXPECT_TRUE(Enabled(1) && Enabled(2));
    }
}

// The employee chooser from the keyboard alone: Space on "---" opens it on its rows, the arrows walk
// them, and Return, or Tab to "Choose Employee" and Space, choose the row; Escape closes the chooser
// choosing nothing. Every key goes where the shown windows put the focus.
TEST_F(EditTimeLogWindow, TheEmployeeIsChosenFromTheKeyboardAlone) {
    Employee(QStringLiteral("E03"));
    form->show();
    const auto press = [](int key) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, static_cast<Qt::Key>(key));
    };
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* shown; // the employee the editor shows afterwards
    };
    const Case cases[] = {
        {"down twice and Return", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "E03"},
        {"Escape", {Qt::Key_Up, Qt::Key_Escape}, "E03"},
        {"down, Tab to the button and Space", {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Space}, "E02"},
        {"Enter on the first row", {Qt::Key_Enter}, "E01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setActiveWindow(form.get()); // back from the chooser, as the window manager does
        form->CmdEmployeeCode()->setFocus(Qt::TabFocusReason);
        bool opened = false;
        test::OnModal<FormListEmployee>([&](FormListEmployee* list) {
            opened = true;
            ListGrid* rows = list->Grid();
            QApplication::setActiveWindow(list); // as the window manager makes it
            EXPECT_EQ(QApplication::focusWidget(), rows) << "the chooser opens on its rows";
            for (const int key : c.keys) {
                const int row = rows->Row();
                press(key);
                if (key == Qt::Key_Tab) {
                    EXPECT_EQ(rows->Row(), row) << "Tab moved the row";
                    EXPECT_EQ(QApplication::focusWidget(), list->CmdPilihButton());
                }
            }
            if (list->isVisible()) {
                ADD_FAILURE() << "the keys left the chooser open";
                list->reject();
            }
        });
        press(Qt::Key_Space);
        EXPECT_TRUE(opened);
        EXPECT_EQ(form->TxtEmployeeCode()->text(), QLatin1String(c.shown));
        EXPECT_EQ(form->ViewEmployeeCode(), QLatin1String(c.shown));
    }
}

// Tab leaves the month grid for the next control and chooses no other row; Shift+Tab comes back to it
// with its row kept.
TEST_F(EditTimeLogGrid, TabLeavesTheMonthGrid) {
    QApplication::setActiveWindow(form.get());
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_TRUE(form->Chosen());
    const ChosenTimeLogRow chosen = *form->Chosen();
    const int row = grid->currentIndex().row();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentIndex().row(), row);
    ASSERT_TRUE(form->Chosen());
    EXPECT_EQ(form->Chosen()->date, chosen.date);
    EXPECT_EQ(form->Chosen()->key, chosen.key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentIndex().row(), row);
    EXPECT_EQ(form->Chosen()->key, chosen.key);
}

TEST_F(EditTimeLogWindow, EditsWriteWithTheAuditMarkAndClearTheChoice) {
    form->IndexEmployee = 1;
    form->DoFill();
    // A report empties the shared work table meanwhile; the editor's view is its own.
    db().Execute(QStringLiteral("DELETE FROM tmpTimeLog"));

    // Update of the arrival of the 2nd.
    form->ChooseRow(RowOf(2, 0));
    form->CboHour()->setCurrentText(QStringLiteral("08"));
    form->CboMinute()->setCurrentText(QStringLiteral("15"));
    form->CmdEditTimeClick(2);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Times(QStringLiteral("E01"), QStringLiteral("2004-03-02")).first, QStringLiteral("08:15"));
    EXPECT_EQ(
        db().Scalar(QStringLiteral("SELECT Edited || ' ' || UserName || ' ' || FlagAbsence FROM PersonalLog "
                                   "WHERE FunctionKey = 0"))
            .toString(),
        QStringLiteral("2004-03-15 14:30:00 ADMIN NoDevice"));
    EXPECT_FALSE(form->Chosen());
    EXPECT_FALSE(Enabled(1) || Enabled(2));
    const TimeLogRow& arrival = form->Model().Rows()[static_cast<std::size_t>(RowOf(2, 0))];
    EXPECT_EQ(arrival.timeLog, QStringLiteral("08:15"));
    EXPECT_EQ(arrival.userName, QStringLiteral("ADMIN"));
    // The grid shows the audit time day first, as beside it the date and in the employee log report.
    EXPECT_EQ(form->Model().index(RowOf(2, 0), 4).data().toString(), QStringLiteral("15-03-2004 14:30:00"));

    // A second Update without choosing a row again is refused; nothing more is written.
    form->CmdEditTimeClick(2);
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Form Edit Log - Update Function"));
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 2);

    // Add of key 3 on the 31st of March, then of April: the impossible date is refused.
    form->CboDay()->setCurrentText(QStringLiteral("31"));
    form->CboFunctionKey()->setCurrentIndex(3);
    form->CmdEditTimeClick(0);
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 3);
    EXPECT_EQ(form->palette().color(QPalette::Window), WindowsColor(AddModeColor()));
    form->CboMonth()->setCurrentText(QStringLiteral("April"));
    form->CmdEditTimeClick(0);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("The date 31-04-2004 does not exist"));
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 3);

    // Delete answered No removes nothing and disables the three buttons.
    form->CboMonth()->setCurrentText(QStringLiteral("March"));
    form->ChooseRow(RowOf(3, 5));
    prompt.Answer(PromptAnswer::No);
    form->CmdEditTimeClick(1);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Are you sure to delete this item?"));
    EXPECT_EQ(prompt.Last().title, QStringLiteral("Deleted Time Log"));
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 3);
    EXPECT_FALSE(Enabled(0) || Enabled(1) || Enabled(2));
    form->ChooseRow(RowOf(3, 5));
    prompt.Answer(PromptAnswer::Yes);
    form->CmdEditTimeClick(1);
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 2);
    EXPECT_EQ(RowOf(3, 5), -1);
}

TEST_F(EditTimeLogWindow, RefusalsPutTheBoxesBack) {
    form->IndexEmployee = 1;
    form->DoFill();
    form->ChooseRow(RowOf(4, 9));
    form->CboDay()->setCurrentText(QStringLiteral("06"));
    form->CmdEditTimeClick(2);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Date can not be changed for Update Function"));
    EXPECT_EQ(form->CboDay()->currentText(), QStringLiteral("04"));
    form->CboFunctionKey()->setCurrentIndex(3);
    form->CmdEditTimeClick(2);
    EXPECT_EQ(prompt.Last().text,
              QStringLiteral("Function Key 0, 1, 2 and 9 can not be modificated for update function"));
    EXPECT_EQ(form->CboFunctionKey()->currentText().left(1), QStringLiteral("9"));
    EXPECT_EQ(Count(QStringLiteral("PersonalLog")), 1);
}

} // namespace
