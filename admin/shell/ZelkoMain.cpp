#include "ZelkoMain.h"

#include "AdminState.h"
#include "Database.h"
#include "Dialogs.h"
#include "ErrorDisplay.h"
#include "Program.h"
#include "Prompt.h"
#include "ScreenFit.h"
#include "ShellPictures.h"
#include "ShellStartup.h"
#include "Startup.h"
#include "WindowHelpers.h"
#include "frmHelpAbout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOption>
#include <QUrl>
#include <algorithm>

namespace brevola {
namespace {

const QString ExitQuestionText = QStringLiteral("Are you sure to exit...?");

// The single-instance windows reached from the menus, with their FormOpenFlags entry.
int SingleInstanceEntry(const QString& item) {
    static const QHash<QString, int> entries{
        {QStringLiteral("MNStatusSetting"), FormFlag::FormStatus},
        {QStringLiteral("MNShift"), FormFlag::FormShift},
        {QStringLiteral("MNDepartmentInformation"), FormFlag::FormDepartment},
        {QStringLiteral("MNEmployeeInformation"), FormFlag::FormEmployee},
        {QStringLiteral("MNHolidayInformation"), FormFlag::FormHoliday},
        {QStringLiteral("MNMonthCalendar"), FormFlag::FormPersonalCalendar},
        {QStringLiteral("MNNewFingerPrintRegistration"), FormFlag::FormFingerPrint},
        {QStringLiteral("MNAdminInformation"), FormFlag::FormAdmin},
        {QStringLiteral("MNYearAtGlance"), FormFlag::FormYearAtGlance},
        {QStringLiteral("MNGeneralInfo"), FormFlag::FormGeneralInfo},
    };
    return entries.value(item, -1);
}

// The menu bar taken from the keyboard (Alt alone, then the arrows) marks its current menu as an
// open one is marked; the program's style marks nothing until a menu opens, so the user could not
// see that the bar had the keys.
class MenuBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() &&
            option->state.testFlag(State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem marked(*item);
                marked.state |= State_Sunken;
                QProxyStyle::drawControl(element, &marked, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// While a popup (a combo's open list, a menu) has the keys, the keys that close a child window or
// switch to another one close the popup only, as a combo's list closes itself on F4; pressed again,
// with the popup closed, they do their window work. Otherwise the window behind the list would close
// with it, or another window would become active while the list still changes the one left behind.
class PopupKeepsKeys : public QObject {
public:
    explicit PopupKeepsKeys(QAction* action) : QObject(action), action_(action) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PopupKeepsKeys() override {
        if (QCoreApplication* application = QCoreApplication::instance()) {
            application->removeEventFilter(this);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !WindowKey(static_cast<QKeyEvent*>(event))) {
            return QObject::eventFilter(watched, event);
        }
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // the popup takes the key as a key press
            return QObject::eventFilter(watched, event);
        }
        if (auto* combo = qobject_cast<QComboBox*>(popup->parentWidget())) {
            combo->hidePopup();
        } else {
            popup->close();
        }
        return true;
    }

private:
    bool WindowKey(const QKeyEvent* key) const {
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            return true; // the next or the previous child window
        }
        return action_->shortcuts().contains(QKeySequence(key->keyCombination()));
    }

    QAction* action_;
};

const QString AttendanceMethodItem = QStringLiteral("MNToolAttendanceMethod");
const QString AdminItem = QStringLiteral("MNAdminInformation");
const QString FingerPrintItem = QStringLiteral("MNNewFingerPrintRegistration");

} // namespace

ZelkoMain::ZelkoMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("ZelkoMain"));
    setWindowTitle(QStringLiteral("Zelko Time Attendance"));
    setWindowIcon(ProgramIcon());
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("MdiArea"));
    // Closing a child window activates the one that was active before it.
    mdiArea_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    mdiArea_->setBackground(palette().brush(QPalette::Dark));
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    picShift_ = ShiftPicture();
    picDelHoliday_ = DelHolidayPicture();
    picAddHoliday_ = AddHolidayPicture();
    BuildMenus();
    // Ctrl+F4 closes the active child window as its close box does, and Ctrl+W with it, whichever
    // control has the keys. The keys are the main window's own: the platform's keys for a child
    // window's Close (Ctrl+W alone on X11) acted only while a control inside that window had the
    // focus.
    auto* closeChild = new QAction(this);
    closeChild->setObjectName(QStringLiteral("CloseChildWindow"));
    closeChild->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
    connect(closeChild, &QAction::triggered, mdiArea_, &QMdiArea::closeActiveSubWindow);
    addAction(closeChild);
    new PopupKeepsKeys(closeChild); // the action owns it
    auto* barStyle = new MenuBarStyle(QApplication::style()->name());
    barStyle->setParent(menuBar());
    menuBar()->setStyle(barStyle);
    // A widget of the status bar, not a message: the menus' status tips clear messages.
    auto* statusText = new QLabel(QStringLiteral("Zelko Time Attendance"), statusBar());
    statusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(statusText, 1);
    // Fitted now, with room for a usual frame: the windows of the work area are placed by it
    // before it is shown (and fitted again then, where its frame proves larger).
    resize(QSize(1024, 720).boundedTo(ScreenRoom(this)));
    FitToScreen(this);
    SetMainWindow(this);
}

ZelkoMain::~ZelkoMain() {
    if (MainWindow() == this) {
        SetMainWindow(nullptr);
    }
}

QAction* ZelkoMain::AddItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    items_.insert(name, action);
    enabled_.insert(name, name != AttendanceMethodItem);
    connect(action, &QAction::triggered, this, [this, name] { RunItem(name); });
    return action;
}

void ZelkoMain::AddSeparator(QMenu* menu, const QString& name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
}

QMenu* ZelkoMain::AddMenu(QMenu* parentMenu, const QString& name, const QString& caption) {
    QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menus_.insert(name, menu);
    return menu;
}

void ZelkoMain::BuildMenus() {
    QMenu* file = AddMenu(nullptr, QStringLiteral("MNFile"), QStringLiteral("File"));
    AddItem(file, FingerPrintItem, QStringLiteral("&New Finger Print Registration"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    AddSeparator(file, QStringLiteral("MNSep1"));
    AddItem(file, QStringLiteral("MNPrint"), QStringLiteral("Print Set&up"));
    AddSeparator(file, QStringLiteral("MNSep2"));
    AddItem(file, QStringLiteral("MNExit"), QStringLiteral("E&xit"));

    QMenu* view = AddMenu(nullptr, QStringLiteral("MNView"), QStringLiteral("View"));
    AddItem(view, QStringLiteral("MNEmployeeInformation"), QStringLiteral("&Employee Information"));
    AddItem(view, QStringLiteral("MNMonthCalendar"), QStringLiteral("&Monthly Calendar"));
    AddItem(view, QStringLiteral("MNYearAtGlance"), QStringLiteral("&Year At Glance"));
    AddSeparator(view, QStringLiteral("MNSep5"));
    AddItem(view, AdminItem, QStringLiteral("&Admin Information"));

    QMenu* tool = AddMenu(nullptr, QStringLiteral("MNTool"), QStringLiteral("Tool"));
    AddItem(tool, QStringLiteral("MNStatusSetting"), QStringLiteral("&Status Setting"));
    AddItem(tool, QStringLiteral("MNShift"), QStringLiteral("Shi&ft Setting"));
    AddItem(tool, QStringLiteral("MNDepartmentInformation"), QStringLiteral("&Department Setting"));
    AddItem(tool, QStringLiteral("MNHolidayInformation"), QStringLiteral("&Holiday Setting"));
    AddItem(tool, QStringLiteral("MNEditedLog"), QStringLiteral("&Time Log Editing"));
    AddSeparator(tool, QStringLiteral("MNToolLine1"));
    AddItem(tool, AttendanceMethodItem, QStringLiteral("&Attendance Method Setting"));
    AddItem(tool, QStringLiteral("MNFunctionKey"), QStringLiteral("Function &Key Setting"));
    AddItem(tool, QStringLiteral("MNSecurityLevel"), QStringLiteral("Security &Level Setting"));
    AddSeparator(tool, QStringLiteral("MNToolLine2"));
    AddItem(tool, QStringLiteral("MNGeneralInfo"), QStringLiteral("Company Name And Working Day"));

    QMenu* exportMenu = AddMenu(nullptr, QStringLiteral("MNExport"), QStringLiteral("Export"));
    AddItem(exportMenu, QStringLiteral("MNCopyFileLogTo"),
            QStringLiteral("Export Employee Log To Text File"));
    AddItem(exportMenu, QStringLiteral("MNReport2Excel"),
            QStringLiteral("Export Employee Attendance To Ms. Excel File"));

    QMenu* report = AddMenu(nullptr, QStringLiteral("MNReport"), QStringLiteral("Report"));
    AddItem(report, QStringLiteral("MNReportEmployee"), QStringLiteral("Employee"));
    AddItem(report, QStringLiteral("MNReportDepartment"), QStringLiteral("Department"));
    AddItem(report, QStringLiteral("MNReportShift"), QStringLiteral("Shift"));
    AddSeparator(report, QStringLiteral("MNSEP001"));
    AddItem(report, QStringLiteral("MNReportCompanyHoliday"), QStringLiteral("Company Holiday"));
    AddSeparator(report, QStringLiteral("MNSEP002"));
    AddItem(report, QStringLiteral("MNReportEmployeeBirthDate"), QStringLiteral("Employee Birth Date"));
    AddItem(report, QStringLiteral("MNReportAnniversary"), QStringLiteral("Employee Anniversary"));
    AddSeparator(report, QStringLiteral("MNReportLine2"));
    AddItem(report, QStringLiteral("MNReportEmployeeDetail"), QStringLiteral("Employee Detail"));
    AddItem(report, QStringLiteral("MNReportBreakTime"), QStringLiteral("Employee Break Time"));
    AddItem(report, QStringLiteral("MNReportStatistic"), QStringLiteral("Employee Annual Statistic"));
    AddItem(report, QStringLiteral("MNReportRekapitulasi"), QStringLiteral("Employee Recapitulation"));
    AddSeparator(report, QStringLiteral("MNReportLine1"));
    AddItem(report, QStringLiteral("MNReportLog"), QStringLiteral("Employee Log"));
    AddItem(report, QStringLiteral("MNReportAttendanceLog"),
            QStringLiteral("Attendance Form Closed Activities"));

    QMenu* utilities = AddMenu(nullptr, QStringLiteral("MNDBUtility"), QStringLiteral("Utilities"));
    AddItem(utilities, QStringLiteral("MNUtilitiesRefreshLogData"), QStringLiteral("Refresh Log Data"));
    AddSeparator(utilities, QStringLiteral("MNUtilitiesLine1"));
    QMenu* database = AddMenu(utilities, QStringLiteral("MNUtilitiesDatabase"), QStringLiteral("Database"));
    AddItem(database, QStringLiteral("MNDBCompactandRepair"), QStringLiteral("Compact and Repair Database"));
    AddSeparator(database, QStringLiteral("MNUtilitiesDatabaseLine1"));
    AddItem(database, QStringLiteral("MNUtilitiesDatabaseBackup"), QStringLiteral("Yearly Backup Database"));
    AddItem(database, QStringLiteral("MNUtilitiesRestoreDatabase"),
            QStringLiteral("Yearly Restore Database"));

    QMenu* window = AddMenu(nullptr, QStringLiteral("MNWindow"), QStringLiteral("Window"));
    AddItem(window, QStringLiteral("MNCascade"), QStringLiteral("&Cascade"));
    AddSeparator(window, QStringLiteral("MNWindowLine1"));
    QMenu* tile = AddMenu(window, QStringLiteral("MNWindowTile"), QStringLiteral("Tile"));
    AddItem(tile, QStringLiteral("MNTileHorizontal"), QStringLiteral("Tile H&orizontal"));
    AddItem(tile, QStringLiteral("MNTileVertical"), QStringLiteral("Tile &Vertical"));
    connect(window, &QMenu::aboutToShow, this, &ZelkoMain::FillWindowMenu);

    QMenu* help = AddMenu(nullptr, QStringLiteral("MNAbout"), QStringLiteral("Help"));
    AddItem(help, QStringLiteral("MNHelpAbout"), QStringLiteral("About"));
    AddSeparator(help, QStringLiteral("MNGarisHelp1"));
    AddItem(help, QStringLiteral("MNUserManual"), QStringLiteral("User Manual"));

    // The commands that need no window of another part.
    openers_.insert(QStringLiteral("MNPrint"), [this] { PrintSetup(); });
    openers_.insert(QStringLiteral("MNExit"), [this] { ExitQuestion(); });
    openers_.insert(QStringLiteral("MNCascade"), [this] { mdiArea_->cascadeSubWindows(); });
    openers_.insert(QStringLiteral("MNTileHorizontal"), [this] { TileHorizontal(); });
    openers_.insert(QStringLiteral("MNTileVertical"), [this] { TileVertical(); });
    openers_.insert(QStringLiteral("MNHelpAbout"), [this] {
        frmHelpAbout about(this);
        about.exec();
    });
    openers_.insert(QStringLiteral("MNUserManual"), [this] { OpenUserManual(); });
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        UpdateItem(it.key());
    }
}

QAction* ZelkoMain::MenuItem(const QString& objectName) const {
    return items_.value(objectName, nullptr);
}

QMenu* ZelkoMain::Menu(const QString& objectName) const {
    return menus_.value(objectName, nullptr);
}

void ZelkoMain::RegisterWindowOpener(const QString& menuObjectName, std::function<void()> opener) {
    if (!items_.contains(menuObjectName)) {
        qWarning("No menu item named %s", qPrintable(menuObjectName));
        return;
    }
    if (opener) {
        openers_.insert(menuObjectName, std::move(opener));
    } else {
        openers_.remove(menuObjectName);
    }
    UpdateItem(menuObjectName);
}

void ZelkoMain::SetMenuItemEnabled(const QString& menuObjectName, bool enabled) {
    if (!items_.contains(menuObjectName) || menuObjectName == AttendanceMethodItem) {
        return;
    }
    enabled_.insert(menuObjectName, enabled);
    UpdateItem(menuObjectName);
}

bool ZelkoMain::IsMenuItemEnabled(const QString& menuObjectName) const {
    const QAction* action = MenuItem(menuObjectName);
    return action && action->isEnabled();
}

void ZelkoMain::UpdateItem(const QString& name) {
    if (QAction* action = items_.value(name)) {
        action->setEnabled(enabled_.value(name) && openers_.contains(name));
    }
}

void ZelkoMain::SetCalendarMenusEnabled(bool enabled) {
    SetMenuItemEnabled(QStringLiteral("MNMonthCalendar"), enabled);
    SetMenuItemEnabled(QStringLiteral("MNYearAtGlance"), enabled);
}

void ZelkoMain::FormAdminUnloaded() {
    SetMenuItemEnabled(FingerPrintItem, true);
}

void ZelkoMain::FormFingerPrintUnloaded() {
    SetMenuItemEnabled(AdminItem, true);
}

void ZelkoMain::ReturnToLogin() {
    RunLoginWindow(this);
}

void ZelkoMain::RunItem(const QString& name) {
    if (!IsMenuItemEnabled(name)) {
        return;
    }
    const std::function<void()> opener = openers_.value(name);
    if (!opener) {
        return;
    }
    const int entry = SingleInstanceEntry(name);
    if (entry >= 0 && FormOpenFlags().at(entry) != 0) {
        return; // the window is open: nothing happens
    }
    // Each fingerprint window disables the other's item before it may close itself again
    // (the reader check can unload it at once, and its unload enables the item).
    const QString excluded = name == AdminItem         ? FingerPrintItem
                             : name == FingerPrintItem ? AdminItem
                                                       : QString();
    const bool excludedWasEnabled = !excluded.isEmpty() && enabled_.value(excluded);
    if (!excluded.isEmpty()) {
        SetMenuItemEnabled(excluded, false);
    }
    try {
        opener();
    } catch (const DatabaseError& error) {
        if (!excluded.isEmpty() && FormOpenFlags().at(entry) == 0) {
            SetMenuItemEnabled(excluded, excludedWasEnabled);
        }
        ShowDatabaseError(error);
    }
}

QMdiSubWindow* ZelkoMain::ChildWindowOf(const QWidget* form) const {
    for (QMdiSubWindow* candidate : mdiArea_->subWindowList()) {
        if (candidate->widget() == form) {
            return candidate;
        }
    }
    return nullptr;
}

QMdiSubWindow* ZelkoMain::ShowChildWindow(QWidget* form, ChildLifetime lifetime) {
    QMdiSubWindow* sub = ChildWindowOf(form);
    if (!sub) {
        sub = mdiArea_->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose, lifetime == ChildLifetime::DeleteOnClose);
        // Its system menu's Close only names the main window's key: with keys of its own as well,
        // the two would take the same keys from each other and neither would act.
        if (const QMenu* system = sub->systemMenu()) {
            for (QAction* action : system->actions()) {
                if (!action->shortcuts().isEmpty()) {
                    action->setShortcuts({});
                    action->setText(action->text() + QLatin1Char('\t') +
                                    QKeySequence(Qt::CTRL | Qt::Key_F4).toString(QKeySequence::NativeText));
                }
            }
        }
        CloseWithChildWindow(sub);
        sub->setWindowIcon(form->windowIcon().isNull() ? windowIcon() : form->windowIcon());
        form->show();
        sub->show();
        // A window that loads comes up in the middle of the main window's area. The area keeps its
        // scroll bars where a closed window left them; with no other window they go back and away
        // first, or the area would move the new window by them once it sees that nothing needs
        // scrolling.
        const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
        if (std::none_of(windows.cbegin(), windows.cend(),
                         [sub](const QMdiSubWindow* other) { return other != sub && other->isVisible(); })) {
            for (QScrollBar* bar : {mdiArea_->horizontalScrollBar(), mdiArea_->verticalScrollBar()}) {
                bar->setValue(0);
                bar->setRange(0, 0); // the area measures again as the new window moves
            }
            QEvent layout(QEvent::LayoutRequest); // the room of the bars given back at once
            QCoreApplication::sendEvent(mdiArea_, &layout);
        }
        const QRect area = mdiArea_->viewport()->rect();
        sub->move(std::max(0, (area.width() - sub->width()) / 2),
                  std::max(0, (area.height() - sub->height()) / 2));
    }
    form->show();
    sub->show();
    mdiArea_->setActiveSubWindow(sub);
    return sub;
}

void ZelkoMain::FillWindowMenu() {
    QMenu* window = menus_.value(QStringLiteral("MNWindow"));
    for (QAction* action : std::as_const(windowListActions_)) {
        window->removeAction(action);
        action->deleteLater();
    }
    windowListActions_.clear();
    int number = 0;
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        if (!sub->isVisible()) {
            continue;
        }
        if (number == 0) {
            QAction* separator = window->addSeparator();
            windowListActions_.append(separator);
        }
        ++number;
        QAction* action = window->addAction(QStringLiteral("&%1 %2").arg(number).arg(sub->windowTitle()));
        action->setCheckable(true);
        action->setChecked(sub == mdiArea_->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, sub] { mdiArea_->setActiveSubWindow(sub); });
        windowListActions_.append(action);
    }
}

namespace {

QList<QMdiSubWindow*> ArrangedWindows(QMdiArea* area) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
        if (sub->isVisible() && !sub->isMinimized()) {
            if (sub->isMaximized()) {
                sub->showNormal();
            }
            windows.append(sub);
        }
    }
    return windows;
}

} // namespace

void ZelkoMain::TileHorizontal() {
    const QList<QMdiSubWindow*> windows = ArrangedWindows(mdiArea_);
    if (windows.isEmpty()) {
        return;
    }
    const QRect area = mdiArea_->viewport()->rect();
    const int height = std::max(1, area.height() / static_cast<int>(windows.size()));
    int y = 0;
    for (QMdiSubWindow* sub : windows) {
        sub->setGeometry(0, y, area.width(), height);
        y += height;
    }
}

void ZelkoMain::TileVertical() {
    const QList<QMdiSubWindow*> windows = ArrangedWindows(mdiArea_);
    if (windows.isEmpty()) {
        return;
    }
    const QRect area = mdiArea_->viewport()->rect();
    const int width = std::max(1, area.width() / static_cast<int>(windows.size()));
    int x = 0;
    for (QMdiSubWindow* sub : windows) {
        sub->setGeometry(x, 0, width, area.height());
        x += width;
    }
}

bool ZelkoMain::ExitQuestion() {
    if (Prompts().Message(ExitQuestionText, PromptButtons::YesNo, PromptIcon::Question, MessageTitle) !=
        PromptAnswer::Yes) {
        return false;
    }
    const QString copy = ProgramFile(ExitCopyFileName);
    try {
        // A consistent copy of the open database, replacing the copy of the previous run only
        // when it is complete.
        MainConnection().BackupTo(copy);
    } catch (const CopyError& error) {
        // Every change is already in the database itself, so the program still ends; the user
        // learns that the copy is missing and why (the copy's name with the cause), where the
        // previous copy is, and the status says so.
        ShowMessage(
            QStringLiteral("%1\r\n\r\nNothing is lost: every change is saved in the database %2, and %3")
                .arg(error.Text(), MainConnection().Path(),
                     error.EarlierCopyText(QStringLiteral("backup copy of the previous run"), false)),
            PromptIcon::Exclamation, MessageTitle);
        CloseApplication(1);
    }
    CloseApplication();
}

void ZelkoMain::closeEvent(QCloseEvent* event) {
    event->ignore();
    ExitQuestion();
}

void ZelkoMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        const QList<QAction*> menus = menuBar()->actions();
        const auto first = std::find_if(menus.cbegin(), menus.cend(), [](const QAction* menu) {
            return menu->isVisible() && menu->isEnabled() && !menu->isSeparator();
        });
        if (first != menus.cend()) {
            menuBar()->setActiveAction(*first);
            event->accept();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void ZelkoMain::PrintSetup() {
    DialogService().PrinterSetup(QStringLiteral("Print Setup")); // cancelling changes nothing
}

QString ZelkoMain::UserManualFile() {
    return ProgramFile(QStringLiteral("Brevola.html"));
}

void ZelkoMain::OpenUserManual() {
    const QString file = UserManualFile();
    if (QFileInfo::exists(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
        return;
    }
    // Without a program to show it the user can still open the file by hand.
    ShowMessage(QStringLiteral("The user manual can not be shown. It is the file\n%1")
                    .arg(QDir::toNativeSeparators(file)),
                PromptIcon::Information);
}

} // namespace brevola
