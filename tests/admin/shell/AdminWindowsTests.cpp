// The other parts' windows reach the main window's menus.
#include "AdminStartup.h"
#include "AdminState.h"
#include "DatabaseTest.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

namespace brevola::test {
namespace {

class AdminWindowsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ResetFormOpenFlags();
        main = std::make_unique<ZelkoMain>();
        RegisterAdminWindows(*main);
        main->show();
    }
    void TearDown() override {
        main.reset();
        ResetFormOpenFlags();
        DatabaseTest::TearDown();
    }
    int Children(const char* objectName) {
        int count = 0;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
            count += sub->widget() && sub->widget()->objectName() == objectName ? 1 : 0;
        }
        return count;
    }
    std::unique_ptr<ZelkoMain> main;
};

TEST_F(AdminWindowsTest, SettingsWindowsOpenOnceFromTheirItems) {
    for (const char* name : {"MNFunctionKey", "MNSecurityLevel", "MNGeneralInfo"}) {
        EXPECT_TRUE(main->IsMenuItemEnabled(name)) << name;
    }
    EXPECT_FALSE(main->IsMenuItemEnabled("MNToolAttendanceMethod"));

    const std::pair<const char*, const char*> windows[] = {{"MNFunctionKey", "frmFunctionKey"},
                                                           {"MNSecurityLevel", "frmSecurityLevel"},
                                                           {"MNGeneralInfo", "FormGeneralInfo"}};
    for (const auto& [item, form] : windows) {
        SCOPED_TRACE(item);
        main->MenuItem(item)->trigger();
        main->MenuItem(item)->trigger();
        EXPECT_EQ(Children(form), 1);
    }
    // Closing the company window unloads it; the item loads it again.
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
        if (sub->widget()->objectName() == "FormGeneralInfo") {
            sub->close();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Children("FormGeneralInfo"), 0);
    main->MenuItem("MNGeneralInfo")->trigger();
    EXPECT_EQ(Children("FormGeneralInfo"), 1);
}

TEST_F(AdminWindowsTest, AdminInformationOpensTheAccountsWindowOnceAndExcludesTheRegistration) {
    ASSERT_TRUE(main->IsMenuItemEnabled("MNAdminInformation"));
    main->MenuItem("MNAdminInformation")->trigger();
    main->MenuItem("MNAdminInformation")->trigger();
    EXPECT_EQ(Children("FormAdmin"), 1);
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormAdmin], 1);
    EXPECT_FALSE(main->IsMenuItemEnabled("MNNewFingerPrintRegistration"));

    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
        sub->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Children("FormAdmin"), 0);
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormAdmin], 0);
    // The registration item is enabled again; it stays disabled until its window exists.
    main->RegisterWindowOpener("MNNewFingerPrintRegistration", [] {});
    EXPECT_TRUE(main->IsMenuItemEnabled("MNNewFingerPrintRegistration"));
    main->MenuItem("MNAdminInformation")->trigger();
    EXPECT_EQ(Children("FormAdmin"), 1);
}

} // namespace
} // namespace brevola::test
