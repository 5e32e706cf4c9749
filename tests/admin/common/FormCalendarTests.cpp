// The date picker's answers: a date, the reset marker, or nothing.
#include "FormCalendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace brevola::test {
namespace {

// Acts on the picker while it is shown modally.
QString PickWith(QObject* caller, const QDate& preset, std::function<void(FormCalendar&)> action) {
    // The zero-delay timer is queued before Pick starts, so it fires from inside the picker's
    // modal event loop. The action therefore runs against the shown picker, and closing the picker
    // ends the loop so that Pick can return.
    QTimer::singleShot(0, [action] {
        auto* picker = qobject_cast<FormCalendar*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        action(*picker);
        // An action that answered through a button has already hidden the picker. Only a picker
        // still open is closed here, which takes the close-box path and gives that path's empty
        // answer.
        if (picker->isVisible()) {
            picker->close(); // the close box
        }
    });
    return FormCalendar::Pick(caller, preset);
}

// findChild matches the object name, so these tests depend on the picker's buttons keeping the
// names CmdSave and Command1.
QPushButton* Button(FormCalendar& picker, const char* name) {
    return picker.findChild<QPushButton*>(name);
}

TEST(FormCalendar, HasItsCaptionAndButtons) {
    FormCalendar& picker = CalendarForm();
    EXPECT_EQ(picker.windowTitle(), "Calendar");
    EXPECT_EQ(Button(picker, "CmdSave")->text(), "Save");
    EXPECT_EQ(Button(picker, "Command1")->text(), "Reset");
    EXPECT_NE(picker.findChild<QCalendarWidget*>("Calendar1"), nullptr);
    // CalendarForm hands back the same picker on every call, so each Pick in this file reuses one
    // window and whatever state earlier tests left in it.
    EXPECT_EQ(&picker, &CalendarForm()); // one picker for the run
}

TEST(FormCalendar, DoubleClickGivesTheDateMonthFirst) {
    QObject caller;
    const QString result = PickWith(&caller, QDate(2004, 3, 15), [](FormCalendar& picker) {
        picker.Calendar()->setSelectedDate(QDate(2004, 12, 31));
        // Emitting activated stands for a double-click or Return on a day. That is the answer path
        // that does not go through Save.
        emit picker.Calendar()->activated(QDate(2004, 12, 31));
    });
    // The month comes first and both fields are zero-padded, so 31 December 2004 becomes
    // "12/31/2004". The same text lands in the caller's ResultWindow property, and ResultDate
    // parses it back into a date.
    EXPECT_EQ(result, "12/31/2004");
    EXPECT_EQ(caller.property("ResultWindow").toString(), "12/31/2004");
    EXPECT_EQ(FormCalendar::ResultDate(result), QDate(2004, 12, 31));
}

TEST(FormCalendar, SaveGivesThePresetOrChosenDate) {
    QObject caller;
    // With no day changed, Save returns the preset. Here the preset is the leap day 29 February
    // 2004, which gives the padded month "02".
    EXPECT_EQ(PickWith(&caller, QDate(2004, 2, 29),
                       [](FormCalendar& picker) { Button(picker, "CmdSave")->click(); }),
              "02/29/2004");
    EXPECT_EQ(PickWith(&caller, QDate(2004, 2, 29),
                       [](FormCalendar& picker) {
                           picker.Calendar()->setSelectedDate(QDate(2004, 1, 5));
                           Button(picker, "CmdSave")->click();
                       }),
              "01/05/2004");
}

TEST(FormCalendar, SaveWithoutADayWritesNothingAndStaysOpen) {
    QObject caller;
    bool stayedOpen = false;
    // A null QDate preset leaves no day selected. Save then writes nothing, the picker stays
    // visible, and PickWith's close makes Pick return "".
    const QString result = PickWith(&caller, QDate(), [&stayedOpen](FormCalendar& picker) {
        Button(picker, "CmdSave")->click();
        stayedOpen = picker.isVisible();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, "");
    // Choosing a day makes Save work.
    EXPECT_EQ(PickWith(&caller, QDate(),
                       [](FormCalendar& picker) {
                           picker.Calendar()->setSelectedDate(QDate(2005, 7, 4));
                           Button(picker, "CmdSave")->click();
                       }),
              "07/04/2005");
}

TEST(FormCalendar, ResetGivesTheMarker) {
    QObject caller;
    // Reset ignores the selected day and answers the marker. The second check pins the marker's
    // text.
    EXPECT_EQ(PickWith(&caller, QDate(2004, 3, 15),
                       [](FormCalendar& picker) { Button(picker, "Command1")->click(); }),
              "#$%");
    EXPECT_EQ(DateResetMarker, "#$%");
}

TEST(FormCalendar, CloseBoxLeavesTheCallersResultEmpty) {
    QObject caller;
    // The leftover value is set first to show that the close box clears the caller's result rather
    // than keeping the old one.
    caller.setProperty("ResultWindow", "left over");
    EXPECT_EQ(PickWith(&caller, QDate(2004, 3, 15), [](FormCalendar&) {}), "");
}

TEST(FormCalendar, EachPickWritesOnlyIntoTheLastCaller) {
    QObject first;
    QObject second;
    // The first caller keeps its saved date after the second pick answers Reset into the other
    // object.
    PickWith(&first, QDate(2004, 3, 15), [](FormCalendar& picker) { Button(picker, "CmdSave")->click(); });
    PickWith(&second, QDate(2004, 4, 1), [](FormCalendar& picker) { Button(picker, "Command1")->click(); });
    EXPECT_EQ(first.property("ResultWindow").toString(), "03/15/2004");
    EXPECT_EQ(second.property("ResultWindow").toString(), "#$%");
}

// The one picker opens as it did the first time however it was left: after a Reset pressed from the
// keyboard the keys are in the calendar again, where Return gives the day, not another Reset.
TEST(FormCalendar, OpensWithTheKeysInTheCalendarAfterAReset) {
    QObject caller;
    // Focus counts as inside the calendar when it sits on the widget itself or on any descendant
    // of it.
    const auto inCalendar = [](FormCalendar& picker) {
        const QWidget* focused = QApplication::focusWidget();
        return focused && (focused == picker.Calendar() || picker.Calendar()->isAncestorOf(focused));
    };
    // Three rounds show that the focus is put back on every reopening, not only on the first one.
    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(time);
        EXPECT_EQ(PickWith(&caller, QDate(2004, 3, 15),
                           [&](FormCalendar& picker) {
                               // Activating the picker stands in for the window manager, so that
                               // focusWidget reports the picker's focus.
                               QApplication::setActiveWindow(&picker);
                               EXPECT_TRUE(inCalendar(picker));
                               QPushButton* reset = Button(picker, "Command1");
                               // The focus is moved to Reset as Tab would move it, and Return
                               // presses the button, so the picker closes with the focus still on
                               // Reset.
                               reset->setFocus(Qt::TabFocusReason);
                               QTest::keyClick(reset, Qt::Key_Return);
                           }),
                  "#$%");
        EXPECT_EQ(PickWith(&caller, QDate(2004, 3, 15),
                           [&](FormCalendar& picker) {
                               QApplication::setActiveWindow(&picker);
                               EXPECT_TRUE(inCalendar(picker));
                               // Return goes to whatever holds the focus. After reopening that
                               // must be inside the calendar, so the answer is the preset day and
                               // not another Reset.
                               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                           }),
                  "03/15/2004");
    }
}

} // namespace
} // namespace brevola::test
