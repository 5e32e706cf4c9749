// The administrator login as the user goes through it, under the options of either program: the
// methods and the reader, the password check and its count, and a scan from start to its end.
#include "AdministratorLoginFlow.h"
#include "DatabaseTest.h"
#include "FakeFingerprint.h"
#include "Helpers.h"
#include "Password.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

namespace brevola::test {
namespace {

using Flow = AdministratorLoginFlow;
using Layout = AdministratorLoginWindow::Layout;
using Box = AdministratorLoginWindow::Box;

const QString PasswordRefusal = QStringLiteral("password refused");
const QString ScanRefusal = QStringLiteral("scan refused");

// The administration program: any stored template, a failed scan may be tried again, no focus
// moves at "Start Scan". The terminal: the first template, a failed scan refuses, the empty box
// receives the focus.
const Flow::Options AdminOptions{AdministratorLogin::RegisteredBy::AnyTemplate, PasswordRefusal, QString(),
                                 false};
const Flow::Options TerminalOptions{AdministratorLogin::RegisteredBy::FirstTemplate, PasswordRefusal,
                                    ScanRefusal, true};

// A window that records what it is told to show; a selected method comes back as a change of the
// list, as the window's list reports it.
class RecordingWindow final : public AdministratorLoginWindow {
public:
    QString user;
    QString password;
    Flow* flow = nullptr;

    std::vector<Layout> layouts;
    std::vector<int> methods;
    QString caption = Flow::StartScanCaption;
    QString scanPrompt;
    int clears = 0;
    std::vector<Box> focus;
    std::optional<QString> loggedIn;
    int refusals = 0;

    QString TypedUserName() const override { return user; }
    QString TypedPassword() const override { return password; }
    void ShowLayout(const Layout& layout) override { layouts.push_back(layout); }
    void ShowMethod(int method) override {
        methods.push_back(method);
        flow->MethodChanged(method);
    }
    void ShowScanCaption(const QString& text) override { caption = text; }
    void ShowScanPrompt(const QString& text) override { scanPrompt = text; }
    void ClearBoxes() override {
        ++clears;
        user.clear();
        password.clear();
    }
    void FocusBox(Box box) override { focus.push_back(box); }
    std::int32_t ScanPictureWindow() override { return 77; }
    void LoggedIn(const QString& userName) override { loggedIn = userName; }
    void Refused() override { ++refusals; }
};

class AdministratorLoginFlowTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        AddAdmin(QStringLiteral("Boss"), QStringLiteral("Secret"), {Template(5), QString(), Template(7)});
        AddAdmin(QStringLiteral("Second"), QStringLiteral("pw"), {QString(), Template(6)});
    }
    void TearDown() override {
        flow.reset();
        ReaderSession::Close();
        DatabaseTest::TearDown();
    }
    static QString Template(std::uint8_t seed) {
        return BytesToMinutiaeText(FakeFingerprint::Template(seed));
    }
    void AddAdmin(const QString& name, const QString& pw, QStringList templates = {}) {
        while (templates.size() < 3) {
            templates << QString();
        }
        const auto stored = [&](int k) { return templates[k].isEmpty() ? Null() : QVariant(templates[k]); };
        db().Execute(QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied, MinutiaeFP1, "
                                    "MinutiaeFP2, MinutiaeFP3) VALUES (?, ?, 1, ?, ?, ?)"),
                     {name, Password::EncryptPassword(pw), stored(0), stored(1), stored(2)});
    }
    Flow& Open(const Flow::Options& options) {
        flow.reset();
        window = RecordingWindow();
        flow = std::make_unique<Flow>(&owner, window, options, failedPasswords);
        window.flow = flow.get();
        flow->LoadCredentials();
        return *flow;
    }
    QTimer* Timer() { return owner.findChildren<QTimer*>(QStringLiteral("MyTimer")).last(); }
    // Starts a scan of `user` under "Finger Print Only".
    void StartScan(const QString& user) {
        flow->MethodChanged(Flow::FingerPrintOnly);
        window.user = user;
        flow->ScanClicked();
        ASSERT_TRUE(flow->ScanRunning());
    }

    FakeFingerprint fake;
    QObject owner;
    RecordingWindow window;
    int failedPasswords = 0;
    std::unique_ptr<Flow> flow;
};

TEST_F(AdministratorLoginFlowTest, EachMethodShowsItsControlsAndAFingerMethodNeedsAWorkingReader) {
    const Layout password{false, true, true, false};
    const Layout finger{true, false, false, true};
    const Layout both{true, true, false, true};
    struct Case {
        const char* name;
        int method;
        std::int32_t initResult;
        QByteArray version;
        std::vector<Layout> layouts;
        Flow::Method current;
        QString warning;
        bool readerOpen;
    };
    const std::vector<Case> cases{
        {"password only", Flow::PasswordOnly, 1, "2.5.2.0", {password}, Flow::PasswordOnly, {}, false},
        {"finger", Flow::FingerPrintOnly, 1, "2.5.2.0", {finger}, Flow::FingerPrintOnly, {}, true},
        {"both", Flow::Both, 1, "2.5.2.0", {both}, Flow::Both, {}, true},
        // Back to the password, which the list shows again.
        {"finger without a reader",
         Flow::FingerPrintOnly,
         -207,
         "2.5.2.0",
         {finger, password, password},
         Flow::PasswordOnly,
         QStringLiteral("Can not open qel Fingerprint Device"),
         false},
        // A reader of another version stays open until the window unloads.
        {"both, another version",
         Flow::Both,
         1,
         "2.5.1.0",
         {both, password, password},
         Flow::PasswordOnly,
         QStringLiteral("Sorry, Incorrect Device Version"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Flow::Options& options : {AdminOptions, TerminalOptions}) {
            prompt.Clear();
            fake.initResult = c.initResult;
            fake.version = c.version;
            Open(options).MethodChanged(c.method);
            EXPECT_EQ(window.layouts, c.layouts);
            EXPECT_EQ(flow->CurrentMethod(), c.current);
            EXPECT_EQ(window.methods, c.warning.isEmpty() ? std::vector<int>{} : std::vector<int>{0});
            if (c.warning.isEmpty()) {
                EXPECT_TRUE(prompt.messages.empty());
            } else {
                ASSERT_EQ(prompt.messages.size(), 1u);
                EXPECT_EQ(prompt.Last().text, c.warning);
            }
            EXPECT_EQ(ReaderSession::DeviceHandle() > 0, c.readerOpen);
            flow->CloseReader();
            EXPECT_EQ(fake.OpenCount(), 0);
        }
    }
}

// One password check for both programs: letter case and surrounding blanks aside; each failure is
// told, empties the boxes and puts the focus on the user name; the third refuses with the
// program's own message and starts the count again.
TEST_F(AdministratorLoginFlowTest, ThePasswordCheckLogsInOrCountsTheFailureUntilTheThirdRefuses) {
    struct Attempt {
        const char* user;
        const char* password;
    };
    struct Case {
        const char* name;
        std::vector<Attempt> attempts;
        std::optional<QString> loggedIn;
        int failures;  // told with "Login Failed, Please Try Again"
        int countLeft; // the count of failed passwords afterwards
        bool refused;
    };
    const std::vector<Case> cases{
        {"right at once", {{"  bOSS ", " secret "}}, QStringLiteral("bOSS"), 0, 0, false},
        {"right after two wrong",
         {{"Boss", "wrong"}, {"Second", "Secret"}, {"Second", "PW"}},
         QStringLiteral("Second"),
         2,
         2,
         false},
        {"three wrong", {{"Boss", "x"}, {"", ""}, {"Ghost", "Secret"}}, std::nullopt, 3, 0, true},
        {"a password of another account", {{"Boss", "pw"}}, std::nullopt, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Flow::Options& options : {AdminOptions, TerminalOptions}) {
            failedPasswords = 0;
            prompt.Clear();
            Open(options);
            for (const Attempt& attempt : c.attempts) {
                window.user = QString::fromLatin1(attempt.user);
                window.password = QString::fromLatin1(attempt.password);
                flow->CheckPassword();
            }
            EXPECT_EQ(window.loggedIn, c.loggedIn);
            EXPECT_EQ(window.clears, c.failures);
            EXPECT_EQ(window.focus, std::vector<Box>(c.failures, Box::UserName));
            EXPECT_EQ(failedPasswords, c.countLeft);
            EXPECT_EQ(window.refusals, c.refused ? 1 : 0);
            ASSERT_EQ(prompt.messages.size(), static_cast<std::size_t>(c.failures + (c.refused ? 1 : 0)));
            for (int k = 0; k < c.failures; ++k) {
                EXPECT_EQ(prompt.messages[k].text, QStringLiteral("Login Failed, Please Try Again"));
                EXPECT_EQ(prompt.messages[k].title, QStringLiteral("VOSKA Login"));
                EXPECT_EQ(prompt.messages[k].icon, PromptIcon::Information);
            }
            if (c.refused) {
                EXPECT_EQ(prompt.Last().text, PasswordRefusal);
                EXPECT_EQ(prompt.Last().title, QStringLiteral("Login Failed"));
                EXPECT_EQ(prompt.Last().icon, PromptIcon::Critical);
            }
        }
    }
}

// The count lives where the program keeps it: the terminal's outlives its window.
TEST_F(AdministratorLoginFlowTest, ACountKeptOutsideTheFlowGoesOnInTheNextOne) {
    Open(TerminalOptions);
    window.user = QStringLiteral("Boss");
    flow->CheckPassword();
    window.user = QStringLiteral("Boss");
    flow->CheckPassword();
    EXPECT_EQ(failedPasswords, 2);
    Open(TerminalOptions);
    window.user = QStringLiteral("Boss");
    flow->CheckPassword();
    EXPECT_EQ(window.refusals, 1);
    EXPECT_EQ(failedPasswords, 0);
}

// What "Start Scan" refuses, under both programs: the boxes first (only the terminal moves the
// focus to the empty one), then the account. None of it counts as a failed password.
TEST_F(AdministratorLoginFlowTest, AScanStartsOnlyWithTheBoxesFilledAndARegisteredAccount) {
    struct Case {
        const char* name;
        int method;
        const char* user;
        const char* password;
        QString message;
        std::optional<Box> terminalFocus;
        bool adminStarts;
        bool terminalStarts;
    };
    const QString notRegistered = QStringLiteral("Login Id not registered finger print yet");
    const std::vector<Case> cases{
        {"no user name", Flow::FingerPrintOnly, " ", "", QStringLiteral("Please fill the login id first"),
         Box::UserName, false, false},
        {"both without a password", Flow::Both, "Boss", "  ",
         QStringLiteral("Please fill the password first"), Box::Password, false, false},
        {"finger only needs no password", Flow::FingerPrintOnly, "Boss", "", {}, std::nullopt, true, true},
        {"both, the password wrong", Flow::Both, "Boss", "Nope", QStringLiteral("Password wrong"),
         std::nullopt, false, false},
        {"both, the password right", Flow::Both, " boss", "SECRET", {}, std::nullopt, true, true},
        {"no such account", Flow::FingerPrintOnly, "Ghost", "",
         QStringLiteral("Login Id not exist in Database"), std::nullopt, false, false},
        {"only a second template", Flow::FingerPrintOnly, "Second", "", notRegistered, std::nullopt, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool terminal : {false, true}) {
            SCOPED_TRACE(terminal ? "terminal" : "administration");
            const bool starts = terminal ? c.terminalStarts : c.adminStarts;
            Open(terminal ? TerminalOptions : AdminOptions).MethodChanged(c.method);
            prompt.Clear();
            window.user = QString::fromLatin1(c.user);
            window.password = QString::fromLatin1(c.password);
            flow->ScanClicked();
            EXPECT_EQ(flow->ScanRunning(), starts);
            EXPECT_EQ(Timer()->isActive(), starts);
            EXPECT_EQ(window.caption, starts ? Flow::StopScanCaption : Flow::StartScanCaption);
            EXPECT_EQ(window.scanPrompt, starts ? QStringLiteral("Please scan your finger") : QString());
            const QString message = starts ? QString() : c.message;
            if (message.isEmpty()) {
                EXPECT_TRUE(prompt.messages.empty());
            } else {
                ASSERT_EQ(prompt.messages.size(), 1u);
                EXPECT_EQ(prompt.Last().text, message);
                EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
            }
            const std::optional<Box> focus = terminal ? c.terminalFocus : std::nullopt;
            EXPECT_EQ(window.focus, focus ? std::vector<Box>{*focus} : std::vector<Box>{});
            EXPECT_EQ(failedPasswords, 0);
            flow->CloseReader();
        }
    }
}

// "Stop Scan" stops the ticks and keeps the rest; it too needs the user name, without which the
// scan goes on.
TEST_F(AdministratorLoginFlowTest, StopScanKeepsTheTickCountAndTheReader) {
    Open(AdminOptions);
    StartScan(QStringLiteral("Boss"));
    flow->ScanTick();
    flow->ScanTick();
    window.user.clear();
    flow->ScanClicked();
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Please fill the login id first"));
    EXPECT_TRUE(flow->ScanRunning());
    EXPECT_TRUE(Timer()->isActive());
    window.user = QStringLiteral("Boss");
    flow->ScanClicked();
    EXPECT_FALSE(flow->ScanRunning());
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(window.caption, Flow::StartScanCaption);
    EXPECT_EQ(window.scanPrompt, QStringLiteral("Please scan your finger"));
    EXPECT_EQ(flow->TickCount(), 2);
    EXPECT_EQ(fake.OpenCount(), 1);
    // Starting again starts afresh.
    flow->ScanClicked();
    EXPECT_EQ(flow->TickCount(), 0);
}

// The end of a scan: a match logs in as the user the scan was started with; eleven ticks without
// a match are tolerated, and the twelfth either lets the user try again (the administration
// program) or refuses (the terminal).
TEST_F(AdministratorLoginFlowTest, AScanEndsAtItsMatchOrAfterElevenTicksWithoutOne) {
    struct Case {
        const char* name;
        bool terminal;
        std::vector<QByteArray> captures; // one per tick; empty = no finger
        int ticks;
        std::optional<QString> loggedIn;
        QString message;
        PromptIcon icon;
        QString title;
        bool refused;
    };
    std::vector<QByteArray> lateMatch(11, QByteArray());
    lateMatch.push_back(FakeFingerprint::Template(7));
    const std::vector<Case> cases{
        {"admin, a match",
         false,
         {QByteArray(), FakeFingerprint::Template(7)},
         2,
         QStringLiteral("Boss"),
         {},
         PromptIcon::None,
         {},
         false},
        {"terminal, a match on the twelfth tick",
         true,
         lateMatch,
         12,
         QStringLiteral("Boss"),
         {},
         PromptIcon::None,
         {},
         false},
        {"admin, no match",
         false,
         {FakeFingerprint::Template(9)},
         12,
         std::nullopt,
         QStringLiteral("Verification Failed"),
         PromptIcon::Information,
         QStringLiteral("Zelko Time Attendace"),
         false},
        {"terminal, no match",
         true,
         {},
         12,
         std::nullopt,
         ScanRefusal,
         PromptIcon::Critical,
         QStringLiteral("Login Failed"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.terminal ? TerminalOptions : AdminOptions);
        StartScan(QStringLiteral(" Boss "));
        prompt.Clear();
        fake.captures.assign(c.captures.begin(), c.captures.end());
        fake.drawCalls = 0;
        for (int tick = 1; tick < c.ticks; ++tick) {
            flow->ScanTick();
            ASSERT_TRUE(flow->ScanRunning()) << tick;
            EXPECT_EQ(flow->TickCount(), tick);
        }
        EXPECT_TRUE(prompt.messages.empty());
        flow->ScanTick();
        EXPECT_FALSE(flow->ScanRunning());
        EXPECT_FALSE(Timer()->isActive());
        EXPECT_EQ(window.caption, Flow::StartScanCaption);
        EXPECT_EQ(window.loggedIn, c.loggedIn);
        EXPECT_EQ(window.refusals, c.refused ? 1 : 0);
        EXPECT_EQ(fake.drawCalls, c.ticks);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.Last().text, c.message);
            EXPECT_EQ(prompt.Last().icon, c.icon);
            EXPECT_EQ(prompt.Last().title, c.title);
            // Nothing of the account stays to be matched.
            EXPECT_EQ(flow->Login().StoredTemplates()[0], FingerTemplateBuffer{});
        }
        EXPECT_EQ(failedPasswords, 0);
        flow->CloseReader();
    }
}

// The scan runs on the timer "MyTimer" of the window's object, every 500 ms, drawing each
// capture into the window's picture.
TEST_F(AdministratorLoginFlowTest, TheScanTicksOnTheWindowsTimer) {
    Open(AdminOptions);
    QTimer* timer = Timer();
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_FALSE(timer->isActive());
    StartScan(QStringLiteral("Boss"));
    EXPECT_TRUE(timer->isActive());
    fake.captures = {QByteArray(), FakeFingerprint::Template(5)};
    clock.Advance(499);
    EXPECT_EQ(fake.captureCalls, 0);
    clock.Advance(1);
    EXPECT_EQ(fake.captureCalls, 1);
    EXPECT_FALSE(window.loggedIn);
    clock.Advance(500);
    EXPECT_EQ(window.loggedIn, QStringLiteral("Boss"));
    EXPECT_EQ(fake.drawCalls, 2);

    // Gone with the flow, its timer ticks no more.
    StartScan(QStringLiteral("Boss"));
    flow.reset();
    EXPECT_FALSE(timer->isActive());
    clock.Advance(1000);
    EXPECT_EQ(fake.captureCalls, 2);
}

} // namespace
} // namespace brevola::test
