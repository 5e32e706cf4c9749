// The administrator login both programs share, without a window: the password check, the start of
// a finger scan under either registration rule, and the ticks of a scan.
#include "AdministratorLogin.h"
#include "DatabaseTest.h"
#include "FakeFingerprint.h"
#include "Helpers.h"
#include "Password.h"
#include "SecMain.h"

#include <QObject>

namespace brevola::test {
namespace {

using Login = AdministratorLogin;
using Start = AdministratorLogin::ScanStart;
using Tick = AdministratorLogin::TickOutcome;

// Turns the fake library's template for a seed into the minutiae text the Admin table keeps, so an
// account can be given a finger that a later capture of the same seed matches.
QString StoredTemplate(std::uint8_t seed) {
    return BytesToMinutiaeText(FakeFingerprint::Template(seed));
}

// Well formed, but its flags claim a checksum that its bytes do not have: the library refuses it.
// The scripted matcher would take it for finger `seed`.
QString DamagedTemplate(std::uint8_t seed = 5) {
    QByteArray bytes = FakeFingerprint::Template(seed);
    // Only this one byte differs from the template of finger `seed`; everything else stays, which
    // is why the scripted matcher would still accept these bytes if they were ever compared.
    bytes[9] = 0x20;
    return BytesToMinutiaeText(bytes);
}

// Each test writes its Admin rows with AddAdmin and then drives AdministratorLogin directly; the
// fake reader is scripted through its captures, captureError and matchLevels fields.
class AdministratorLoginTest : public DatabaseTest {
protected:
    // The reader session is closed before the database fixture goes, so a reader left open by one
    // test cannot be found by the next.
    void TearDown() override {
        ReaderSession::Close();
        DatabaseTest::TearDown();
    }
    // An account with its templates in MinutiaeFP1 to MinutiaeFP3 ("" = none stored).
    void AddAdmin(const QString& name, const QString& password, QStringList templates = {}) {
        // Pads the list to three so stored(0) to stored(2) always index a real entry:
        // {StoredTemplate(5)} becomes {that text, "", ""}.
        while (templates.size() < 3) {
            templates << QString();
        }
        // An empty entry is written as NULL rather than as empty text, which is how an account
        // without that finger is stored.
        const auto stored = [&](int k) { return templates[k].isEmpty() ? Null() : QVariant(templates[k]); };
        // The password goes in hashed by Password::EncryptPassword, so the login has to verify
        // against a hash; AbsenceApplied is always 1 here.
        db().Execute(QStringLiteral("INSERT INTO Admin (UserName, UserPassword, AbsenceApplied, MinutiaeFP1, "
                                    "MinutiaeFP2, MinutiaeFP3) VALUES (?, ?, 1, ?, ?, ?)"),
                     {name, Password::EncryptPassword(password), stored(0), stored(1), stored(2)});
    }

    // The fake that the login's reader calls reach: captures are served one per tick, and
    // matchLevels records the level of each comparison asked for.
    FakeFingerprint fake;
    // Handed to each FingerScanCycle as its owner.
    QObject owner;
};

// Both the user name and the password are trimmed and compared without regard to letter case; an
// account stored without a password matches only an empty one, and an unknown or empty user name
// matches nothing.
TEST_F(AdministratorLoginTest, PasswordMatchesIgnoringLetterCaseAndSurroundingBlanks) {
    AddAdmin(QStringLiteral("Boss"), QStringLiteral("Secret"));
    AddAdmin(QStringLiteral("Clerk"), QString());
    SecMain credentials;
    // Loaded after both accounts exist; PasswordMatches reads this list, not the database.
    credentials.LoadAll();
    struct Case {
        const char* user;
        const char* password;
        bool matches;
    };
    // For example "  bOSS " with " secret  " trims to "bOSS" and "secret", which equal "Boss" and
    // "Secret" ignoring case, so that pair matches.
    const Case cases[] = {
        {"Boss", "Secret", true},   {"  bOSS ", " secret  ", true},
        {"Boss", "Secret2", false}, {"Bos", "Secret", false},
        {"Boss", "", false},        {"", "Secret", false},
        {"Clerk", "", true},        {"Clerk", "x", false},
        {"Nobody", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        EXPECT_EQ(
            Login::PasswordMatches(credentials, QString::fromLatin1(c.user), QString::fromLatin1(c.password)),
            c.matches);
    }
    // A list with no accounts refuses even the right pair, since the check has only the list to go
    // on.
    EXPECT_FALSE(Login::PasswordMatches(SecMain(), QStringLiteral("Boss"), QStringLiteral("Secret")));
}

// The two programs differ only in which stored template makes an account registered; everything
// else of a scan's start is one rule. A stored template that cannot be read is left out; only an
// account none of whose stored templates can be read is told so.
TEST_F(AdministratorLoginTest, AScanStartsOnlyForAnAccountWithAReadableRegisteredFinger) {
    // First keeps its finger in MinutiaeFP1 and Second only in MinutiaeFP2; the two registration
    // rules part on Second.
    AddAdmin(QStringLiteral("First"), QStringLiteral("pw"), {StoredTemplate(5)});
    AddAdmin(QStringLiteral("Second"), QStringLiteral("pw"), {QString(), StoredTemplate(6)});
    AddAdmin(QStringLiteral("None"), QStringLiteral("pw"));
    // Broken has a good first finger beside a text the login cannot read; BrokenFirst and
    // BrokenLater hold only an unreadable text, in the first and in the third column.
    AddAdmin(QStringLiteral("Broken"), QStringLiteral("pw"), {StoredTemplate(5), QStringLiteral("1;2;300;")});
    AddAdmin(QStringLiteral("BrokenFirst"), QStringLiteral("pw"), {QStringLiteral("garbage")});
    AddAdmin(QStringLiteral("BrokenLater"), QStringLiteral("pw"),
             {QString(), QString(), QStringLiteral("1;2;3;")});
    // The Damaged accounts hold well-formed text that the library refuses, beside a good finger or
    // alone.
    AddAdmin(QStringLiteral("Damaged"), QStringLiteral("pw"), {StoredTemplate(5), DamagedTemplate()});
    AddAdmin(QStringLiteral("DamagedFirst"), QStringLiteral("pw"), {DamagedTemplate(), StoredTemplate(6)});
    AddAdmin(QStringLiteral("OnlyDamaged"), QStringLiteral("pw"), {DamagedTemplate()});
    const QString notRegistered = QStringLiteral("Login Id not registered finger print yet");
    const QString unreadable = QStringLiteral("The stored finger print of this login id can not be read");
    // Each case gives the start and the message under both rules; an empty message means the scan
    // starts and nothing is shown.
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        // Whether StartScan checks the password as well; when false the password text is not
        // looked at, so "first template" starts with an empty one.
        bool withPassword;
        Start anyTemplate;   // the administration program's login
        Start firstTemplate; // the terminal's exit login
        QString message;     // of the administration program's login
        QString exitMessage;
    };
    // A blank password counts as none once trimmed ("both without password"), while " PW " matches
    // "pw". Under the terminal's rule only MinutiaeFP1 counts, so Second and BrokenLater are not
    // registered there, while under the other rule BrokenLater's one stored text is unreadable. An
    // unreadable or damaged text beside a good one is dropped without any message.
    const std::vector<Case> cases{
        {"no user name", "  ", "", false, Start::NoUserName, Start::NoUserName,
         QStringLiteral("Please fill the login id first"), QStringLiteral("Please fill the login id first")},
        {"both without password", "First", " ", true, Start::NoPassword, Start::NoPassword,
         QStringLiteral("Please fill the password first"), QStringLiteral("Please fill the password first")},
        {"unknown", "Ghost", "", false, Start::NoAccount, Start::NoAccount,
         QStringLiteral("Login Id not exist in Database"), QStringLiteral("Login Id not exist in Database")},
        {"apostrophe", "O'Brien", "", false, Start::NoAccount, Start::NoAccount,
         QStringLiteral("Login Id not exist in Database"), QStringLiteral("Login Id not exist in Database")},
        {"both, password wrong", "First", "nope", true, Start::PasswordWrong, Start::PasswordWrong,
         QStringLiteral("Password wrong"), QStringLiteral("Password wrong")},
        {"first template", " First ", "", false, Start::Started, Start::Started, {}, {}},
        {"both, password right", "First", " PW ", true, Start::Started, Start::Started, {}, {}},
        {"second template only",
         "Second",
         "",
         false,
         Start::Started,
         Start::NotRegistered,
         {},
         notRegistered},
        {"no template", "None", "", false, Start::NotRegistered, Start::NotRegistered, notRegistered,
         notRegistered},
        {"an unreadable template beside a good one",
         "Broken",
         "",
         false,
         Start::Started,
         Start::Started,
         {},
         {}},
        {"an unreadable first template", "BrokenFirst", "", false, Start::Unreadable, Start::Unreadable,
         unreadable, unreadable},
        {"an unreadable third template only", "BrokenLater", "", false, Start::Unreadable,
         Start::NotRegistered, unreadable, notRegistered},
        {"a damaged template beside a good one",
         "Damaged",
         "",
         false,
         Start::Started,
         Start::Started,
         {},
         {}},
        {"a damaged first template beside a good one",
         "DamagedFirst",
         "",
         false,
         Start::Started,
         Start::Started,
         {},
         {}},
        {"both, a damaged template and the password right",
         "Damaged",
         "pw",
         true,
         Start::Started,
         Start::Started,
         {},
         {}},
        {"only a damaged template", "OnlyDamaged", "", false, Start::Unreadable, Start::Unreadable,
         unreadable, unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case runs under both rules, each with a new Login, so nothing of one rule's
        // attempt carries into the other's.
        for (const auto registered : {Login::RegisteredBy::AnyTemplate, Login::RegisteredBy::FirstTemplate}) {
            const bool any = registered == Login::RegisteredBy::AnyTemplate;
            const QString expectedMessage = any ? c.message : c.exitMessage;
            // Emptied before each attempt so the message count below is this StartScan's alone.
            prompt.Clear();
            Login login(registered);
            const Start start =
                login.StartScan(QString::fromLatin1(c.user), QString::fromLatin1(c.password), c.withPassword);
            EXPECT_EQ(start, any ? c.anyTemplate : c.firstTemplate) << (any ? "any" : "first");
            // No message means the scan started, and the login keeps the user name trimmed: "
            // First " becomes "First".
            if (expectedMessage.isEmpty()) {
                EXPECT_TRUE(prompt.messages.empty());
                EXPECT_EQ(login.ScanUser(), QString::fromLatin1(c.user).trimmed());
            } else {
                ASSERT_EQ(prompt.messages.size(), 1u);
                EXPECT_EQ(prompt.Last().text, expectedMessage);
                // The title must equal the program's caption letter for letter.
                EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
                // Only an unreadable account gets the exclamation icon; every other refusal is
                // shown with the information icon.
                EXPECT_EQ(prompt.Last().icon,
                          start == Start::Unreadable ? PromptIcon::Exclamation : PromptIcon::Information);
            }
            if (start != Start::Started) {
                // Nothing of a refused account stays to be matched.
                for (const FingerTemplateBuffer& buffer : login.StoredTemplates()) {
                    EXPECT_EQ(buffer, FingerTemplateBuffer{});
                }
            }
        }
    }
}

// A damaged stored finger is left out of the scan, and the account's good finger logs in under
// both programs' rules; "can not be read" only when none of its stored templates can be read.
// Whether an account is registered stays each program's own rule.
TEST_F(AdministratorLoginTest, ADamagedStoredFingerIsLeftOutAndAGoodOneStillLogsIn) {
    // The damaged texts are made from seed 9, the very finger the first capture below offers, so
    // any comparison with them would show as a match.
    AddAdmin(QStringLiteral("GoodDamaged"), QStringLiteral("pw"), {StoredTemplate(5), DamagedTemplate(9)});
    AddAdmin(QStringLiteral("DamagedGood"), QStringLiteral("pw"),
             {DamagedTemplate(9), QString(), StoredTemplate(7)});
    // OnlyDamaged holds two damaged texts and one unreadable text, so nothing of it can be
    // compared.
    AddAdmin(QStringLiteral("OnlyDamaged"), QStringLiteral("pw"),
             {DamagedTemplate(9), QStringLiteral("1;2;3;"), DamagedTemplate(9)});
    AddAdmin(QStringLiteral("OnlyGood"), QStringLiteral("pw"), {StoredTemplate(5)});
    // LaterOnly has nothing in MinutiaeFP1, so it starts under the administration program's rule
    // only.
    AddAdmin(QStringLiteral("LaterOnly"), QStringLiteral("pw"),
             {QString(), DamagedTemplate(9), StoredTemplate(7)});
    struct Case {
        const char* user;
        Start anyTemplate;   // the administration program's login
        Start firstTemplate; // the terminal's exit login
        std::uint8_t good;   // the finger that logs in
        // How many stored templates each capture is compared with: only the readable ones, one for
        // every account here that starts.
        std::size_t readable;
    };
    const Case cases[] = {
        {"GoodDamaged", Start::Started, Start::Started, 5, 1},
        {"DamagedGood", Start::Started, Start::Started, 7, 1},
        {"OnlyDamaged", Start::Unreadable, Start::Unreadable, 0, 0},
        {"OnlyGood", Start::Started, Start::Started, 5, 1},
        {"LaterOnly", Start::Started, Start::NotRegistered, 7, 1},
    };
    for (const Case& c : cases) {
        for (const auto registered : {Login::RegisteredBy::AnyTemplate, Login::RegisteredBy::FirstTemplate}) {
            const bool any = registered == Login::RegisteredBy::AnyTemplate;
            SCOPED_TRACE(std::string(c.user) + (any ? " any" : " first"));
            prompt.Clear();
            Login login(registered);
            // No password check, so only the stored templates decide the start.
            const Start start = login.StartScan(QString::fromLatin1(c.user), {}, false);
            ASSERT_EQ(start, any ? c.anyTemplate : c.firstTemplate);
            if (start == Start::Unreadable) {
                ASSERT_EQ(prompt.messages.size(), 1u);
                EXPECT_EQ(prompt.Last().text,
                          QStringLiteral("The stored finger print of this login id can not be read"));
                EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
                EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
            }
            if (start != Start::Started) {
                continue;
            }
            EXPECT_TRUE(prompt.messages.empty());
            // The cycle the ticks run on; failed captures are ignored rather than reported.
            FingerScanCycle cycle(&owner, QStringLiteral("MyTimer"), 500,
                                  FingerScanCycle::CaptureFailure::Ignore);
            ASSERT_EQ(cycle.OpenReader(false), ReaderCheck::Ready);
            // Finger 9 would pass the scripted matcher against the damaged bytes: only the readable
            // templates are compared.
            fake.captures = {FakeFingerprint::Template(9), FakeFingerprint::Template(c.good)};
            // Cleared so the count below is of the first tick's comparisons only.
            fake.matchLevels.clear();
            // Finger 9 matches none of the readable templates, so the scan goes on, having
            // compared it once per readable template: once for GoodDamaged, never with the damaged
            // text.
            EXPECT_EQ(login.ScanTick(cycle), Tick::Going);
            EXPECT_EQ(fake.matchLevels.size(), c.readable);
            // The second capture is the account's good finger, wherever it is stored: MinutiaeFP1
            // for GoodDamaged, MinutiaeFP3 for DamagedGood.
            EXPECT_EQ(login.ScanTick(cycle), Tick::Matched);
            // Closed so the next login opens the reader afresh.
            cycle.CloseAnyReader();
        }
    }
}

// A second StartScan on the same Login replaces all three buffers: Full's second and third fingers
// must not stay behind One's single finger.
TEST_F(AdministratorLoginTest, ATemplateOfAnAccountScannedBeforeIsNeverKept) {
    AddAdmin(QStringLiteral("Full"), QStringLiteral("pw"),
             {StoredTemplate(5), StoredTemplate(6), StoredTemplate(7)});
    AddAdmin(QStringLiteral("One"), QStringLiteral("pw"), {StoredTemplate(8)});
    Login login(Login::RegisteredBy::AnyTemplate);
    ASSERT_EQ(login.StartScan(QStringLiteral("Full"), {}, false), Start::Started);
    ASSERT_EQ(login.StartScan(QStringLiteral("One"), {}, false), Start::Started);
    // Buffer 0 now holds One's finger, whose first byte the test reads as 8.
    EXPECT_EQ(login.StoredTemplates()[0][0], 8);
    EXPECT_EQ(login.StoredTemplates()[1], FingerTemplateBuffer{});
    EXPECT_EQ(login.StoredTemplates()[2], FingerTemplateBuffer{});
    // ScanUser follows the latest start as well.
    EXPECT_EQ(login.ScanUser(), QStringLiteral("One"));
}

// Ticks of a scan: a finger that matches any stored template at level 1 logs in; eleven ticks
// without a match are tolerated and the twelfth fails the scan and clears the buffers.
TEST_F(AdministratorLoginTest, AScanMatchesAtLevelOneOrFailsOnItsTwelfthTick) {
    // Boss has fingers 5 and 7, with MinutiaeFP2 left empty.
    AddAdmin(QStringLiteral("Boss"), QStringLiteral("pw"), {StoredTemplate(5), QString(), StoredTemplate(7)});
    const QByteArray none;
    struct Case {
        const char* name;
        std::vector<QByteArray> captures; // one per tick; none = no finger
        std::int32_t captureError;
        std::vector<Tick> outcomes;
    };
    // Eleven ticks may pass without a match and the twelfth ends the scan, so a failing script is
    // eleven Going and one Failed.
    const std::vector<Tick> elevenGoing(11, Tick::Going);
    std::vector<Tick> twelveWithoutMatch = elevenGoing;
    twelveWithoutMatch.push_back(Tick::Failed);
    std::vector<Tick> matchOnTheTwelfth = elevenGoing;
    matchOnTheTwelfth.push_back(Tick::Matched);
    // Eleven empty captures then finger 5: a match on the twelfth tick wins over the count, giving
    // Matched rather than Failed.
    std::vector<QByteArray> elevenEmptyThenTheFinger(11, none);
    elevenEmptyThenTheFinger.push_back(FakeFingerprint::Template(5));
    // The last case makes every capture fail with an error code; since the cycle ignores capture
    // failures, each such tick counts as one without a match.
    const std::vector<Case> cases{
        {"the first template at once", {FakeFingerprint::Template(5)}, 0, {Tick::Matched}},
        {"the third after a wrong finger and an empty reader",
         {FakeFingerprint::Template(9), none, FakeFingerprint::Template(7)},
         0,
         {Tick::Going, Tick::Going, Tick::Matched}},
        {"no finger at all", {}, 0, twelveWithoutMatch},
        {"a match on the twelfth tick", elevenEmptyThenTheFinger, 0, matchOnTheTwelfth},
        {"failed captures are ticks without a match", {}, -206, twelveWithoutMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FingerScanCycle cycle(&owner, QStringLiteral("MyTimer"), 500,
                              FingerScanCycle::CaptureFailure::Ignore);
        ASSERT_EQ(cycle.OpenReader(false), ReaderCheck::Ready);
        // The terminal's rule lets Boss start through MinutiaeFP1, yet finger 7 in MinutiaeFP3
        // still matches while scanning: the rule decides only whether a scan may start.
        Login login(Login::RegisteredBy::FirstTemplate);
        ASSERT_EQ(login.StartScan(QStringLiteral("Boss"), {}, false), Start::Started);
        fake.captures.assign(c.captures.begin(), c.captures.end());
        fake.captureError = c.captureError;
        fake.matchLevels.clear();
        std::vector<Tick> outcomes;
        for (std::size_t k = 0; k < c.outcomes.size(); ++k) {
            outcomes.push_back(login.ScanTick(cycle));
        }
        EXPECT_EQ(outcomes, c.outcomes);
        // Every comparison the login asks for is at level 1.
        for (const std::int32_t level : fake.matchLevels) {
            EXPECT_EQ(level, 1);
        }
        // The first buffer is emptied only when the scan fails; after a match the templates are
        // still held.
        const bool failed = c.outcomes.back() == Tick::Failed;
        EXPECT_EQ(login.StoredTemplates()[0] == FingerTemplateBuffer{}, failed);
        // Reset so the error does not carry into the next case or into the closed-reader check.
        fake.captureError = 0;
        cycle.CloseAnyReader();
    }

    // Without an open reader a tick does nothing and does not count.
    fake.captureCalls = 0;
    // Built but never opened, so there is no reader to capture from.
    FingerScanCycle closed(&owner, QStringLiteral("MyTimer"));
    Login login(Login::RegisteredBy::FirstTemplate);
    ASSERT_EQ(login.StartScan(QStringLiteral("Boss"), {}, false), Start::Started);
    EXPECT_EQ(login.ScanTick(closed), Tick::NoReader);
    EXPECT_EQ(login.TickCount(), 0);
    // Not even a capture was attempted.
    EXPECT_EQ(fake.captureCalls, 0);
}

} // namespace
} // namespace brevola::test
