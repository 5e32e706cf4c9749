// The administration program used by keyboard on the smallest screen, 800 x 600, where some of its
// windows are taller or wider than the main window's area.
#include "FormEmployee.h"
#include "LoggedInWindows.h"

#include <QAction>
#include <QApplication>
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

TEST_F(SmallScreenTest, TheScreenIsTheSmallestOne) {
    EXPECT_EQ(QApplication::primaryScreen()->availableGeometry().size(), QSize(800, 600));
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
