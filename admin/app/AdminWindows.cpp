// The windows of the program's other parts, connected to the main window's menus. A menu item
// whose window is not connected here stays disabled.
#include "AdminStartup.h"
#include "CalendarWindows.h"
#include "FormYearAtGlance.h"
#include "FormAdmin.h"
#include "FormGeneralInfo.h"
#include "LogToolWindows.h"
#include "ReportWindows.h"
#include "MasterDataWindows.h"
#include "ZelkoMain.h"
#include "frmAttendanceMethod.h"
#include "frmFunctionKey.h"
#include "frmSecurityLevel.h"

#include <QPointer>

namespace brevola {
namespace {

// A modeless window without a FormOpenFlags entry: loaded when chosen; chosen again while it
// is open, it comes forward.
template <typename Form> void ShowModeless(ZelkoMain& main, QPointer<Form>& form) {
    if (!form) {
        form = new Form;
    }
    main.ShowChildWindow(form);
}

// A single-instance window: the main window runs this only while the window's entry is 0;
// the window's load sets the entry.
template <typename Form> void OpenSingleInstance(ZelkoMain& main) {
    main.ShowChildWindow(new Form);
}

} // namespace

void RegisterAdminWindows(ZelkoMain& main) {
    static QPointer<frmFunctionKey> functionKey;
    static QPointer<frmSecurityLevel> securityLevel;
    static QPointer<frmAttendanceMethod> attendanceMethod;
    ZelkoMain* window = &main;
    main.RegisterWindowOpener(QStringLiteral("MNFunctionKey"),
                              [window] { ShowModeless(*window, functionKey); });
    main.RegisterWindowOpener(QStringLiteral("MNSecurityLevel"),
                              [window] { ShowModeless(*window, securityLevel); });
    main.RegisterWindowOpener(QStringLiteral("MNToolAttendanceMethod"),
                              [window] { ShowModeless(*window, attendanceMethod); });
    main.RegisterWindowOpener(QStringLiteral("MNAdminInformation"),
                              [window] { OpenSingleInstance<FormAdmin>(*window); });
    main.RegisterWindowOpener(QStringLiteral("MNGeneralInfo"),
                              [window] { OpenSingleInstance<FormGeneralInfo>(*window); });
    RegisterCalendarWindows(main);
    RegisterLogToolWindows(main);
    RegisterYearAtGlanceWindow(main);
    RegisterReportWindows(main);
    RegisterMasterDataWindows(main);
}

} // namespace brevola
