// The administration program used by keyboard on small screens (800 x 600, and the smallest one,
// 640 x 480), where some of its windows are taller or wider than the main window's area.
#include "FormEmployee.h"
#include "LoggedInWindows.h"
#include "ModalWatchdog.h"
#include "WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>

namespace brevola::test {
namespace {

class SmallScreenTest : public LoggedInWindowsTest {
protected:
    // The part of the control that the user sees in the main window's area.
    QRect SeenPart(const QWidget* control) const {
        const QWidget* area = main->MdiArea()->viewport();
        return QRect(control->mapTo(area, QPoint(0, 0)), control->size()) & area->rect();
    }
};

TEST_F(SmallScreenTest, TheScreenIsTheOneAskedFor) {
    EXPECT_EQ(QApplication::primaryScreen()->availableGeometry().size(), QSize(BREVOLA_SCREEN_SIZE));
}

// Every window, in the states where its buttons come and go, shows every control: Tab reaches each
// one, the work area scrolls it into sight, and no box is lower than its text.
TEST_F(SmallScreenTest, EveryControlOfEveryWindowCanBeReachedSeenAndUsed) {
    const auto editEmployee = [](QWidget& window) {
        auto& form = static_cast<FormEmployee&>(window);
        form.IndexEmployee = 1;
        form.SetMode(0);
    };
    struct Case {
        const char* item;
        bool modal;
        std::function<void(QWidget&)> state = nullptr;
        QStringList outOfSight = {}; // beyond the window's edge in this state by design
    };
    const Case cases[] = {
        {"MNEmployeeInformation", false},
        {"MNEmployeeInformation", false, editEmployee},
        {"MNMonthCalendar", false},
        {"MNYearAtGlance", false},
        {"MNAdminInformation", false, nullptr, {QStringLiteral("FingerPrintPanel")}},
        {"MNStatusSetting", false},
        {"MNShift", false},
        {"MNDepartmentInformation", false, nullptr, {QStringLiteral("GridEmployee")}},
        {"MNHolidayInformation",
         false,
         nullptr,
         {QStringLiteral("GridHoliday"), QStringLiteral("ComboMonth"), QStringLiteral("CheckCalendar")}},
        {"MNEditedLog", false},
        {"MNFunctionKey", false},
        {"MNSecurityLevel", false},
        {"MNGeneralInfo", false},
        {"MNCopyFileLogTo", false},
        {"MNReportAttendanceLog", false},
        {"MNReport2Excel", true},
        {"MNReportEmployee", true},
        {"MNReportDepartment", true},
        {"MNReportShift", true},
        {"MNReportCompanyHoliday", true},
        {"MNReportEmployeeBirthDate", true},
        {"MNReportAnniversary", true},
        {"MNReportEmployeeDetail", true},
        {"MNReportBreakTime", true},
        {"MNReportStatistic", true},
        {"MNReportRekapitulasi", true},
        {"MNReportLog", true},
        {"MNUtilitiesRefreshLogData", true},
        {"MNUtilitiesDatabaseBackup", true},
        {"MNHelpAbout", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.state ? " (a record shown)" : ""));
        QStringList faults;
        bool seen = false;
        const auto check = [&](QWidget& window) {
            seen = true;
            if (c.state) {
                c.state(window);
            }
            QCoreApplication::processEvents();
            faults = ReachFaults(&window, c.outOfSight);
        };
        std::shared_ptr<ModalWait> wait;
        if (c.modal) {
            wait = OnModal<QDialog>([&](QDialog* dialog) {
                check(*dialog);
                dialog->reject();
            });
        }
        main->MenuItem(QString::fromLatin1(c.item))->trigger();
        QCoreApplication::processEvents();
        if (!c.modal) {
            QMdiSubWindow* sub = main->MdiArea()->activeSubWindow();
            ASSERT_NE(sub, nullptr);
            QApplication::setActiveWindow(main.get());
            check(*sub->widget());
        }
        EXPECT_TRUE(seen);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        main->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window taller or wider than the main window's area follows the keys: the control that Tab or
// Shift+Tab gives the focus to is scrolled wholly into the area, down to the window's foot and
// across to its right, and back again.
TEST_F(SmallScreenTest, TheControlTakingTheFocusIsScrolledIntoTheWorkArea) {
    struct Case {
        const char* item;
        const char* first; // where the walk begins
        QStringList targets;
        std::function<void(QWidget&)> prepare;
    };
    const Case cases[] = {
        {"MNEmployeeInformation",
         "cmdEmployeeCode",
         {"CmdDelete", "CmdGoto"},
         [](QWidget& window) {
             auto& form = static_cast<FormEmployee&>(window);
             form.IndexEmployee = 1; // an employee shown: Delete and Go to Finger Print are there
             form.SetMode(0);
         }},
        {"MNYearAtGlance", "ComboDepartment", {"CheckCalendar7(0)", "CheckCalendar12(30)"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        main->MenuItem(QString::fromLatin1(c.item))->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* sub = main->MdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        QWidget* window = sub->widget();
        QApplication::setActiveWindow(main.get());
        if (c.prepare) {
            c.prepare(*window);
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(main->MdiArea()->viewport()->rect().contains(sub->geometry())) << "the window fits";
        auto* first = window->findChild<QWidget*>(QString::fromLatin1(c.first));
        ASSERT_NE(first, nullptr);
        first->setFocus(Qt::OtherFocusReason);
        for (const QString& target : c.targets) {
            SCOPED_TRACE(target.toStdString());
            auto* control = window->findChild<QWidget*>(target);
            ASSERT_NE(control, nullptr);
            for (const QKeyCombination key :
                 {QKeyCombination(Qt::Key_Tab), Qt::ShiftModifier | Qt::Key_Backtab}) {
                SCOPED_TRACE(QKeySequence(key).toString().toStdString());
                QWidget* goal = key.key() == Qt::Key_Tab ? control : first;
                for (int press = 0; press < 500 && QApplication::focusWidget() != goal; ++press) {
                    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
                }
                ASSERT_EQ(QApplication::focusWidget(), goal);
                const QRect seen = SeenPart(goal);
                EXPECT_EQ(seen.size(), goal->size()) << "seen: " << seen.width() << " x " << seen.height();
            }
        }
        main->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The work area moves for the focus that the keys or the window move, never under the user: not
// for a control the mouse gave the focus to (the user sees it where it is), nor for an arrow key
// that a one-line box leaves unused (its box would go out of view).
TEST_F(SmallScreenTest, TheWorkAreaStaysWhereTheUserLeftIt) {
    QScrollBar* bars[] = {main->MdiArea()->horizontalScrollBar(), main->MdiArea()->verticalScrollBar()};
    const auto place = [&bars] { return QPoint(bars[0]->value(), bars[1]->value()); };
    const auto open = [this](const char* item) {
        main->MenuItem(QString::fromLatin1(item))->trigger();
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(main.get());
        return main->MdiArea()->activeSubWindow()->widget();
    };
    struct Case {
        const char* name;
        const char* item;
        std::function<QWidget*(QWidget&)> from; // the control with the focus, scrolled into view
        std::function<void(QWidget*)> act;
    };
    const Case cases[] = {
        // A day of December lies beyond the area's foot on both small screens.
        {"a click gives the focus", "MNYearAtGlance",
         [](QWidget& window) { return window.findChild<QWidget*>(QStringLiteral("ComboDepartment")); },
         [this](QWidget* from) {
             auto* day = from->window()->findChild<QWidget*>(QStringLiteral("CheckCalendar12(30)"));
             ASSERT_NE(day, nullptr);
             ASSERT_NE(SeenPart(day).size(), day->size()) << "the day is in view already";
             day->setFocus(Qt::MouseFocusReason);
         }},
        {"Up and Down in a one-line box", "MNEmployeeInformation",
         [](QWidget& window) {
             QLineEdit* lowest = nullptr;
             for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
                 if (box->isEnabled() && box->isVisibleTo(&window) && (!lowest || box->y() > lowest->y())) {
                     lowest = box;
                 }
             }
             return lowest;
         },
         [](QWidget* lowest) {
             for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}) {
                 QTest::keyClick(lowest, key);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* from = c.from(*open(c.item));
        ASSERT_NE(from, nullptr);
        from->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(SeenPart(from).size(), from->size());
        const QPoint before = place();
        c.act(from);
        QCoreApplication::processEvents();
        EXPECT_EQ(place(), before);
        main->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window opened after one that the area scrolled for was closed comes up where it comes up in an
// area never scrolled, not moved by where the scroll bars were left.
TEST_F(SmallScreenTest, AWindowOpensInTheMiddleAfterAScrolledOneClosed) {
    QMdiArea* area = main->MdiArea();
    const auto open = [&](const char* item) {
        main->MenuItem(QString::fromLatin1(item))->trigger();
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(main.get());
        return area->activeSubWindow();
    };
    const QRect unscrolled = open("MNSecurityLevel")->geometry();
    area->closeActiveSubWindow();
    QWidget* year = open("MNYearAtGlance")->widget();
    year->findChild<QWidget*>(QStringLiteral("CheckCalendar12(0)"))->setFocus(Qt::OtherFocusReason);
    ASSERT_NE(area->verticalScrollBar()->value(), 0) << "the area did not scroll";
    area->closeActiveSubWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QRect place = open("MNSecurityLevel")->geometry();
    EXPECT_EQ(place.topLeft(), unscrolled.topLeft());
}

} // namespace
} // namespace brevola::test
