// Administrator accounts, the pick-list and the fingerprint enrollment panel.
#include "AdminState.h"
#include "DatabaseTest.h"
#include "FakeFingerprint.h"
#include "FormAdmin.h"
#include "FormListAdmin.h"
#include "FormLogin.h"
#include "Helpers.h"
#include "ModalWatchdog.h"
#include "Password.h"
#include "ProgramState.h"
#include "WindowHelpers.h"
#include "ZelkoMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <functional>

namespace brevola {
namespace {

using test::Title;

// Each test gets its own database, reset form flags and fresh admin objects with Alice as login
// user; Alice's account itself is only added by the tests that need it. TearDown closes any reader
// session a test left open.
class FormAdminTest : public test::DatabaseTest {
protected:
    void SetUp() override {
        test::DatabaseTest::SetUp();
        SetModeColors();
        ResetFormOpenFlags();
        CreateAdminObjects();
        SetLoginUserName(QStringLiteral("Alice"));
    }
    void TearDown() override {
        ReaderSession::Close();
        ResetProgramObjects();
        SetLoginUserName(QString());
        test::DatabaseTest::TearDown();
    }

    void AddAccount(const QString& name, const QString& password) {
        AdminObject().AddAdministrator(name, password, 0);
    }
    Admin& admin() { return AdminObject(); }

    // A missing child counts as a failed expectation naming it, and null is returned.
    template <typename T> static T* Child(QWidget& window, const QString& name) {
        T* child = window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    static QLineEdit* Box(QWidget& window, const QString& name) { return Child<QLineEdit>(window, name); }
    static void Click(QWidget& window, const QString& name) { Child<QPushButton>(window, name)->click(); }
    static void Type(FormAdmin& window, const QString& user, const QString& password, const QString& verify) {
        Box(window, QStringLiteral("TxtUserName"))->setText(user);
        Box(window, QStringLiteral("TxtPassword"))->setText(password);
        Box(window, QStringLiteral("TxtPassword2"))->setText(verify);
    }
    // Shows the account at a position in edit mode, as the pick-list does.
    static void Show(FormAdmin& window, int position) {
        window.IndexAdministrator = position;
        window.SetMode(false);
    }
    // Runs the pick-list from the window's button, acting on it while it is open.
    static void WithPickList(FormAdmin& window, const std::function<void(FormListAdmin&)>& act) {
        bool ran = false;
        // A zero-delay timer fires inside the modal loop that the click starts, so the callback
        // sees the open pick-list while Click is still blocked.
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<FormListAdmin*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            ran = true;
            act(*list);
            // If the action left the list open it is rejected here, otherwise Click would never
            // return.
            if (list->isVisible()) {
                list->reject();
            }
        });
        Click(window, QStringLiteral("CmdAdminCode"));
        // Proves the pick-list really ran modally rather than the button doing nothing.
        EXPECT_TRUE(ran);
    }
    // UserPassword holds a hash, so tests check it through Password::VerifyPassword rather than
    // comparing text.
    QString StoredPassword(const QString& name) {
        return db()
            .Scalar(QStringLiteral("SELECT UserPassword FROM Admin WHERE UserName = ?"), {name})
            .toString();
    }
};

// ---- Loading and modes

TEST_F(FormAdminTest, OpensInAddModeAndKeepsItsOpenFlag) {
    {
        // The window lives in its own scope so the open flag can be checked after its destructor.
        FormAdmin window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Admin Information"));
        EXPECT_EQ(FormOpenFlags()[FormFlag::FormAdmin], 1);
        EXPECT_EQ(window.SaveType(), 0);
        EXPECT_EQ(window.IndexAdministrator, 0);
        EXPECT_EQ(Background(&window), QColor(255, 255, 0));
        // Closed-panel height; it grows to 7450 when the fingerprint panel opens.
        EXPECT_EQ(FormHeight(&window), 4320);
        EXPECT_TRUE(Box(window, QStringLiteral("TxtUserName"))->isEnabled());
        EXPECT_FALSE(Box(window, QStringLiteral("TxtOldPassword"))->isEnabled());
        EXPECT_FALSE(Child<QLabel>(window, QStringLiteral("LabelOld"))->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(window, QStringLiteral("CmdDelete"))->isHidden());
        EXPECT_TRUE(Child<QPushButton>(window, QStringLiteral("cmdOpenFingerPrint"))->isHidden());
        EXPECT_FALSE(Child<QPushButton>(window, QStringLiteral("btnScan"))->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(window, QStringLiteral("btnSave"))->isEnabled());
        auto* legend = Child<QTableWidget>(window, QStringLiteral("GridNote"));
        EXPECT_EQ(legend->rowCount(), 5);
        EXPECT_EQ(legend->item(3, 3)->text(), QStringLiteral("Add Mode"));
    }
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormAdmin], 0);
}

TEST_F(FormAdminTest, AddChecksRunInOrder) {
    struct Case {
        QString user, password, verify;
        QString message;
        PromptIcon icon;
        QString title;
    };
    // Checks run in order and the first failure wins: "a-b" with empty passwords reports the dash,
    // not the empty password. Blank-only names and passwords count as empty. The dash message
    // alone has no icon and no title.
    const Case cases[] = {
        {"", "", "", "Admin Code can not be empty", PromptIcon::Information, Title},
        {"   ", "x", "x", "Admin Code can not be empty", PromptIcon::Information, Title},
        {"a-b", "", "", "Admin Code can not contain '-' character", PromptIcon::None, ""},
        {"-", "x", "x", "Admin Code can not contain '-' character", PromptIcon::None, ""},
        {"bob", "", "", "Admin Password can not be empty", PromptIcon::Information, Title},
        {"bob", "  ", "x", "Admin Password can not be empty", PromptIcon::Information, Title},
        {"bob", "x", "", "Admin Verify Password can not be empty", PromptIcon::Information, Title},
        {"bob", "x", "y", "Verify Password must same with Password", PromptIcon::Information, Title},
    };
    FormAdmin window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        prompt.Clear();
        Type(window, c.user, c.password, c.verify);
        Click(window, QStringLiteral("CmdSave"));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(prompt.Last().icon, c.icon);
        EXPECT_EQ(prompt.Last().title, c.title);
        EXPECT_EQ(prompt.Last().buttons, PromptButtons::Ok);
        // No refused case writes a row or leaves add mode.
        EXPECT_EQ(Count(QStringLiteral("Admin")), 0);
        EXPECT_EQ(window.SaveType(), 0);
        EXPECT_EQ(Box(window, QStringLiteral("TxtPassword"))->text(), c.password) << "boxes stay as typed";
    }
}

TEST_F(FormAdminTest, NewAccountIsStoredHashedAndShownInEditMode) {
    AddAccount(QStringLiteral("Alice"), QStringLiteral("first"));
    FormAdmin window;
    // Name and password are padded with blanks and the verify box has none, yet the save succeeds,
    // so both are trimmed before comparing and storing.
    Type(window, QStringLiteral("  bob  "), QStringLiteral(" Secret "), QStringLiteral("Secret"));
    Child<QCheckBox>(window, QStringLiteral("chkAbsenceApplied"))->setChecked(true);
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_TRUE(prompt.messages.empty());
    ASSERT_EQ(admin().Administrators().Count(), 2);
    // The new account is second after Alice, and the window moves to it in edit mode (SaveType 1).
    EXPECT_EQ(window.IndexAdministrator, 2);
    EXPECT_EQ(window.SaveType(), 1);
    EXPECT_EQ(Count(QStringLiteral("Admin WHERE UserName = 'bob' AND AbsenceApplied = 1")), 1);
    const QString stored = StoredPassword(QStringLiteral("bob"));
    EXPECT_NE(stored, QStringLiteral(" Secret "));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret"), Qt::CaseInsensitive));
    // The stored hash also verifies lower-case "secret", so case is not kept in what is verified.
    EXPECT_TRUE(Password::VerifyPassword(QStringLiteral("secret"), stored));
    // Edit mode of the new account: nothing of the password is shown.
    EXPECT_EQ(Background(&window), QColor(255, 0, 0));
    EXPECT_EQ(Box(window, QStringLiteral("TxtUserName"))->text(), QStringLiteral("bob"));
    EXPECT_FALSE(Box(window, QStringLiteral("TxtUserName"))->isEnabled());
    EXPECT_TRUE(Box(window, QStringLiteral("TxtOldPassword"))->isEnabled());
    EXPECT_EQ(Box(window, QStringLiteral("TxtOldPassword"))->text(), QString());
    EXPECT_EQ(Box(window, QStringLiteral("TxtPassword"))->text(), QString());
    EXPECT_FALSE(Child<QPushButton>(window, QStringLiteral("CmdDelete"))->isHidden());
    // Bob is not the login user Alice, so his account gets no fingerprint button.
    EXPECT_TRUE(Child<QPushButton>(window, QStringLiteral("cmdOpenFingerPrint"))->isHidden())
        << "not the login user";
}

TEST_F(FormAdminTest, DuplicatesDifferingInCaseOrBlanksAreRefused) {
    AddAccount(QStringLiteral("Alice"), QStringLiteral("pw"));
    // Each differs from the stored "Alice" only by case or surrounding blanks.
    const QString typed[] = {QStringLiteral("alice"), QStringLiteral("ALICE"), QStringLiteral("  Alice "),
                             QStringLiteral("aLiCe   ")};
    FormAdmin window;
    for (const QString& user : typed) {
        prompt.Clear();
        Type(window, user, QStringLiteral("x"), QStringLiteral("x"));
        Click(window, QStringLiteral("CmdSave"));
        ASSERT_EQ(prompt.messages.size(), 1u) << user.toStdString();
        EXPECT_EQ(prompt.Last().text, QStringLiteral("Admin Code must unique"));
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
        EXPECT_EQ(admin().Administrators().Count(), 1);
        EXPECT_EQ(window.SaveType(), 0);
    }
    EXPECT_EQ(Count(QStringLiteral("Admin")), 1);
}

TEST_F(FormAdminTest, EditNeedsTheOldPasswordVerifiedFirst) {
    AddAccount(QStringLiteral("Alice"), QStringLiteral("first"));
    struct Case {
        QString old, password, verify, message;
    };
    // The old password is checked for blanks, then verified, before any new-password check:
    // "wrong" with empty new boxes still reports the wrong old password. " FIRST " passes, so the
    // old password is trimmed and compared without case.
    const Case cases[] = {
        {"", "", "", "Admin Old Password can not be empty"},
        {"   ", "new", "new", "Admin Old Password can not be empty"},
        {"wrong", "", "", "Admin Old Password wrong"},
        {"wrong", "new", "new", "Admin Old Password wrong"},
        {"first", "", "", "Admin Password can not be empty"},
        {" FIRST ", "new", " ", "Admin Verify Password can not be empty"},
        {"first", "new", "other", "Verify Password must same with Password"},
    };
    FormAdmin window;
    Show(window, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        prompt.Clear();
        Box(window, QStringLiteral("TxtOldPassword"))->setText(c.old);
        Box(window, QStringLiteral("TxtPassword"))->setText(c.password);
        Box(window, QStringLiteral("TxtPassword2"))->setText(c.verify);
        Click(window, QStringLiteral("CmdSave"));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
        EXPECT_EQ(prompt.Last().title, Title);
    }
    // None of the refused saves changed the stored password.
    EXPECT_TRUE(Password::VerifyPassword(QStringLiteral("first"), StoredPassword(QStringLiteral("Alice"))));
    prompt.Clear();
    Box(window, QStringLiteral("TxtOldPassword"))->setText(QStringLiteral("first"));
    // The trailing blank is trimmed, so "second " matches "second".
    Box(window, QStringLiteral("TxtPassword"))->setText(QStringLiteral("second "));
    Box(window, QStringLiteral("TxtPassword2"))->setText(QStringLiteral("second"));
    Child<QCheckBox>(window, QStringLiteral("chkAbsenceApplied"))->setChecked(true);
    Click(window, QStringLiteral("CmdSave"));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(Password::VerifyPassword(QStringLiteral("second"), StoredPassword(QStringLiteral("Alice"))));
    EXPECT_FALSE(Password::VerifyPassword(QStringLiteral("first"), StoredPassword(QStringLiteral("Alice"))));
    EXPECT_EQ(Count(QStringLiteral("Admin WHERE AbsenceApplied = 1")), 1);
    EXPECT_EQ(window.SaveType(), 1);
    // A successful save clears all three password boxes.
    for (const char* name : {"TxtOldPassword", "TxtPassword", "TxtPassword2"}) {
        EXPECT_EQ(Box(window, QString::fromLatin1(name))->text(), QString()) << name;
    }
    // The next save needs the old password typed again.
    Box(window, QStringLiteral("TxtPassword"))->setText(QStringLiteral("third"));
    Box(window, QStringLiteral("TxtPassword2"))->setText(QStringLiteral("third"));
    Click(window, QStringLiteral("CmdSave"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Admin Old Password can not be empty"));
}

TEST_F(FormAdminTest, OnlyTheLoginUsersOwnAccountCanBeDeletedAndNeverTheLast) {
    // OtherRefused: the shown account is not the login user's. LastRefused: only one account is
    // left. BackToLogin: the own account is deleted and the login dialog runs.
    enum class Outcome { OtherRefused, LastRefused, BackToLogin };
    struct Case {
        QStringList accounts;
        QString login;
        int shown;
        Outcome outcome;
    };
    // Case by case: Alice alone is the last account; login "  alice " matches Alice despite case
    // and blanks and may delete her; showing Bob while Alice is logged in, or with no one logged
    // in, is refused as another admin.
    const Case cases[] = {
        {{"Alice"}, "Alice", 1, Outcome::LastRefused},
        {{"Alice", "Bob"}, "  alice ", 1, Outcome::BackToLogin},
        {{"Alice", "Bob"}, "Alice", 2, Outcome::OtherRefused},
        {{"Alice", "Bob"}, "", 2, Outcome::OtherRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login.toStdString());
        // Both the table and the in-memory list are reset, so each case starts from exactly its
        // own accounts.
        db().Execute(QStringLiteral("DELETE FROM Admin"));
        admin().LoadAdministrator();
        for (const QString& name : c.accounts) {
            AddAccount(name, QStringLiteral("pw"));
        }
        SetLoginUserName(c.login);
        prompt.Clear();
        ZelkoMain main; // the login comes back through the main window
        FormAdmin window;
        Show(window, c.shown);
        // Positions are 1-based, so position 1 is the first name in the list.
        const QString name = c.accounts[c.shown - 1];
        bool loginShown = false;
        if (c.outcome == Outcome::BackToLogin) {
            // Handles the login dialog that appears after deletion: the login name is already
            // empty there, and logging in as Bob lets the deletion finish with Bob as login user.
            test::OnModal<FormLogin>([&loginShown](FormLogin* login) {
                loginShown = true;
                EXPECT_EQ(LoginUserName(), QString()) << "no one is logged in meanwhile";
                login->findChild<QLineEdit*>(QStringLiteral("TextUser"))->setText(QStringLiteral("Bob"));
                login->findChild<QLineEdit*>(QStringLiteral("TextPassWord"))->setText(QStringLiteral("pw"));
                login->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
            });
        }
        Click(window, QStringLiteral("CmdDelete"));
        switch (c.outcome) {
        case Outcome::BackToLogin:
            EXPECT_TRUE(loginShown);
            EXPECT_TRUE(prompt.messages.empty()) << "no question is asked";
            // The deleted account is gone from both the table and the in-memory list.
            EXPECT_EQ(Count(QStringLiteral("Admin")), c.accounts.size() - 1);
            EXPECT_EQ(admin().Administrators().Item(name), nullptr);
            EXPECT_EQ(LoginUserName(), QStringLiteral("Bob"));
            EXPECT_EQ(FormOpenFlags()[FormFlag::FormAdmin], 0) << "the window closed";
            break;
        case Outcome::LastRefused:
        case Outcome::OtherRefused:
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.Last().text, c.outcome == Outcome::LastRefused
                                              ? QStringLiteral("You can not delete the last Admin account: add "
                                                               "another Admin first.")
                                              : QStringLiteral("You can not delete other Admin"));
            EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
            EXPECT_EQ(prompt.Last().title, Title);
            EXPECT_EQ(Count(QStringLiteral("Admin")), c.accounts.size());
            EXPECT_NE(admin().Administrators().Item(name), nullptr);
            // A refusal leaves the window in edit mode.
            EXPECT_EQ(window.SaveType(), 1);
            break;
        }
    }
}

TEST_F(FormAdminTest, TextBoxesKeepFifteenCharactersAndRefuseQuotes) {
    struct Case {
        QString typed, kept;
        bool message;
    };
    const QString fifteen = QStringLiteral("abcdefghijklmno");
    // Sixteen characters are cut to fifteen. Padded with a blank each side the text is seventeen
    // long and kept whole, so surrounding blanks do not count toward the limit. Any quote empties
    // the box and raises a message.
    const Case cases[] = {
        {fifteen, fifteen, false},
        {fifteen + QStringLiteral("p"), fifteen, false},
        {QStringLiteral(" ") + fifteen + QStringLiteral(" "), QStringLiteral(" ") + fifteen + " ", false},
        {QStringLiteral("it's"), QString(), true},
        {QStringLiteral("a\"b"), QString(), true}};
    FormAdmin window;
    // Every case runs on each of the four text boxes.
    for (const char* name : {"TxtUserName", "TxtOldPassword", "TxtPassword", "TxtPassword2"}) {
        QLineEdit* box = Box(window, QString::fromLatin1(name));
        for (const Case& c : cases) {
            prompt.Clear();
            box->clear();
            box->setText(c.typed);
            EXPECT_EQ(box->text(), c.kept) << name << " " << c.typed.toStdString();
            EXPECT_EQ(!prompt.messages.empty(), c.message) << name;
        }
    }
}

TEST_F(FormAdminTest, FingerprintButtonOnlyForTheLoginUsersAccount) {
    AddAccount(QStringLiteral("Alice"), QStringLiteral("pw"));
    AddAccount(QStringLiteral("Bob"), QStringLiteral("pw"));
    FormAdmin window;
    auto* button = Child<QPushButton>(window, QStringLiteral("cmdOpenFingerPrint"));
    Show(window, 2);
    // Bob at position 2 is not the login user; Alice at position 1 is.
    EXPECT_TRUE(button->isHidden());
    Show(window, 1);
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->text(), QStringLiteral("Open Finger Print"));
    // Add mode switches colour and SaveType but leaves the fingerprint button as it was.
    Click(window, QStringLiteral("CmdAdd"));
    EXPECT_FALSE(button->isHidden()) << "add mode keeps the button's state";
    EXPECT_EQ(window.SaveType(), 0);
    EXPECT_EQ(Background(&window), QColor(255, 255, 0));
    // In add mode the panel does not open, whatever is typed.
    button->click();
    EXPECT_FALSE(window.PanelOpen());
}

// ---- Pick-list

TEST_F(FormAdminTest, PickListWithoutAccountsHasOneEmptyRowAndChoosesNothing) {
    FormAdmin window;
    WithPickList(window, [](FormListAdmin& list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("List Of Administrator"));
        EXPECT_EQ(Background(&list), QColor(0xC0, 0xFF, 0xC0));
        // RowCount is the account count plus 2 in both pick-list tests: 2 here, 5 with three
        // accounts. Rows are 1-based, row r being grid item r - 1.
        EXPECT_EQ(list.RowCount(), 2);
        EXPECT_EQ(list.GridAdministrator()->horizontalHeaderItem(0)->text(), QStringLiteral("User Name"));
        EXPECT_EQ(list.CurrentRow(), 1);
        const QPoint screenCentre = list.screen()->availableGeometry().center();
        const QPoint offCentre = list.frameGeometry().center() - screenCentre;
        EXPECT_LE(std::abs(offCentre.x()), 3) << "centred across the screen";
        // Twips converts 300 twips to pixels; the list is centred across the screen and raised
        // that far above the middle, within 3 pixels.
        EXPECT_NEAR(offCentre.y(), -Twips(300), 3) << "300 twips above the middle";
        // Choosing the empty row does nothing and leaves the list open; the helper then rejects
        // it.
        list.findChild<QPushButton*>(QStringLiteral("CmdPilih"))->click();
        EXPECT_TRUE(list.isVisible()) << "the list stays open";
        EXPECT_NE(list.TempFormAdministrator, nullptr);
    });
    EXPECT_EQ(window.IndexAdministrator, 0);
    EXPECT_EQ(window.SaveType(), 0);
}

TEST_F(FormAdminTest, PickListWritesThePositionChosen) {
    for (const char* name : {"Alice", "Bob", "Carol"}) {
        AddAccount(QString::fromLatin1(name), QStringLiteral("pw"));
    }
    struct Case {
        int row;       // row made current; 0 = close without choosing
        int expected;  // IndexAdministrator afterwards
        QString shown; // user name box
    };
    // Cases run in order and each starts from the previous result: row 2 picks Bob; row 4, the
    // empty row, and closing without choosing both leave Bob at 2; then Carol and Alice are
    // picked.
    const Case cases[] = {{2, 2, "Bob"}, {4, 2, "Bob"}, {0, 2, "Bob"}, {3, 3, "Carol"}, {1, 1, "Alice"}};
    FormAdmin window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        WithPickList(window, [&](FormListAdmin& list) {
            EXPECT_EQ(list.RowCount(), 5);
            EXPECT_EQ(list.GridAdministrator()->item(1, 0)->text(), QStringLiteral("Bob"));
            const QTableWidgetItem* last = list.GridAdministrator()->item(3, 0);
            // Grid row 3 is list row 4, the empty row after the three accounts.
            EXPECT_TRUE(last == nullptr || last->text().isEmpty());
            if (c.row != 0) {
                list.SetCurrentRow(c.row);
                EXPECT_EQ(list.HighlightedRow(), c.row);
                // The highlighted row's item is painted yellow.
                EXPECT_EQ(list.GridAdministrator()->item(c.row - 1, 0)->background().color(),
                          QColor(255, 255, 0));
                list.ChooseAdministrator();
            }
        });
        EXPECT_EQ(window.IndexAdministrator, c.expected);
        // Stays 1 even where nothing was chosen, because an earlier case already chose an account.
        EXPECT_EQ(window.SaveType(), 1);
        EXPECT_EQ(Box(window, QStringLiteral("TxtUserName"))->text(), c.shown);
    }
}

TEST_F(FormAdminTest, ChoosingTheAccountShownReloadsNothing) {
    AddAccount(QStringLiteral("Alice"), QStringLiteral("pw"));
    AddAccount(QStringLiteral("Bob"), QStringLiteral("pw"));
    FormAdmin window;
    Show(window, 2);
    Box(window, QStringLiteral("TxtPassword"))->setText(QStringLiteral("typed"));
    Child<QCheckBox>(window, QStringLiteral("chkAbsenceApplied"))->setChecked(true);
    // Choosing position 2 while position 2 is shown must not reload it, so the typed password and
    // the ticked box survive.
    WithPickList(window, [](FormListAdmin& list) {
        list.SetCurrentRow(2);
        list.ChooseAdministrator();
    });
    EXPECT_EQ(Box(window, QStringLiteral("TxtPassword"))->text(), QStringLiteral("typed"));
    EXPECT_TRUE(Child<QCheckBox>(window, QStringLiteral("chkAbsenceApplied"))->isChecked());
}

TEST_F(FormAdminTest, HighlightFollowsTheCurrentRow) {
    AddAccount(QStringLiteral("Alice"), QStringLiteral("pw"));
    AddAccount(QStringLiteral("Bob"), QStringLiteral("pw"));
    FormListAdmin list;
    EXPECT_EQ(list.HighlightedRow(), 1);
    list.SetCurrentRow(3);
    EXPECT_EQ(list.HighlightedRow(), 3);
    // Moving the current row removes the old highlight: row 1's item has no brush.
    EXPECT_EQ(list.GridAdministrator()->item(0, 0)->background().style(), Qt::NoBrush);
    EXPECT_EQ(list.GridAdministrator()->item(2, 0)->background().color(), QColor(255, 255, 0));
}

// ---- Fingerprint enrollment

class EnrollmentTest : public FormAdminTest {
protected:
    // Alice, the login user, is at position 1 and Bob at position 2.
    void SetUp() override {
        FormAdminTest::SetUp();
        AddAccount(QStringLiteral("Alice"), QStringLiteral("pw"));
        AddAccount(QStringLiteral("Bob"), QStringLiteral("other"));
    }
    // The login user's own account with the panel open and the reader checked.
    void OpenPanel(FormAdmin& window) {
        Show(window, 1);
        Click(window, QStringLiteral("cmdOpenFingerPrint"));
    }
    static QString ScanText(FormAdmin& window) {
        return Child<QLabel>(window, QStringLiteral("lblScan"))->text();
    }
    // One scan that ends in a matched pair after `failedPairs` failed ones. The two captures of
    // the matched pair differ (second byte 1 and 2), as two touches of one finger do.
    void ScanFinger(FormAdmin& window, std::uint8_t seed, int failedPairs = 0) {
        for (int i = 0; i < failedPairs; ++i) {
            // A failed pair: the seed and seed + 100 give captures that do not match.
            fake.captures.push_back(test::FakeFingerprint::Template(seed));
            fake.captures.push_back(test::FakeFingerprint::Template(static_cast<std::uint8_t>(seed + 100)));
        }
        fake.captures.push_back(test::FakeFingerprint::Template(seed, 1));
        fake.captures.push_back(test::FakeFingerprint::Template(seed, 2));
        Click(window, QStringLiteral("btnScan"));
        // Each pair of captures takes two ticks, one per capture, so a scan after n failed pairs
        // needs 2(n + 1) ticks.
        for (int tick = 0; tick < 2 * (failedPairs + 1) && window.Scanning(); ++tick) {
            window.ScanTick();
        }
    }
    // Reads Alice's MinutiaeFP1, 2 or 3 column as text.
    QString Minutiae(int column) {
        return db()
            .Scalar(QStringLiteral("SELECT MinutiaeFP%1 FROM Admin WHERE UserName = 'Alice'").arg(column))
            .toString();
    }

    test::FakeFingerprint fake;
};

TEST_F(EnrollmentTest, PanelOpensForOwnAccountWithOneReader) {
    FormAdmin window;
    OpenPanel(window);
    EXPECT_TRUE(window.PanelOpen());
    EXPECT_EQ(FormHeight(&window), 7450);
    EXPECT_EQ(Child<QPushButton>(window, QStringLiteral("cmdOpenFingerPrint"))->text(),
              QStringLiteral("Close Finger Print"));
    EXPECT_TRUE(Child<QPushButton>(window, QStringLiteral("btnScan"))->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(window, QStringLiteral("btnSave"))->isEnabled());
    // The fake reader hands out handle 1.
    EXPECT_EQ(ReaderSession::DeviceHandle(), 1);
    EXPECT_TRUE(prompt.messages.empty());
    // Closing and opening again uses the reader already open.
    Click(window, QStringLiteral("cmdOpenFingerPrint"));
    EXPECT_FALSE(window.PanelOpen());
    EXPECT_EQ(FormHeight(&window), 4320);
    EXPECT_FALSE(Child<QPushButton>(window, QStringLiteral("btnScan"))->isEnabled());
    Click(window, QStringLiteral("cmdOpenFingerPrint"));
    // Reopening the panel reuses the open reader: the fake still saw one open.
    EXPECT_EQ(fake.openedHandles.size(), 1u);
    Click(window, QStringLiteral("btnScan"));
    EXPECT_TRUE(window.Scanning());
    // Closing the window stops the running scan and closes handle 1.
    window.close();
    EXPECT_FALSE(window.Scanning());
    EXPECT_EQ(fake.closedHandles, std::vector<std::int32_t>{1});
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
}

// The window is centred again whenever its height changes: raised to hold the panel, and back in
// its place when the panel closes.
TEST_F(EnrollmentTest, ClosingThePanelCentresTheShorterWindowAgain) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Gap between a point 300 twips above the screen centre and the window's centre; it must be
    // near 0 both with the panel open and after it closes.
    const auto centreAbove = [&area](const QWidget& window) {
        return area.center().y() - Twips(300) - window.frameGeometry().center().y();
    };
    FormAdmin window;
    window.show();
    Show(window, 1);
    Click(window, QStringLiteral("cmdOpenFingerPrint"));
    ASSERT_TRUE(window.PanelOpen());
    EXPECT_NEAR(centreAbove(window), 0, 2);
    Click(window, QStringLiteral("cmdOpenFingerPrint"));
    ASSERT_FALSE(window.PanelOpen());
    EXPECT_NEAR(centreAbove(window), 0, 2);
}

TEST_F(EnrollmentTest, ReaderFailuresLeaveNoReaderAndTicksDoNothing) {
    struct Case {
        std::int32_t initResult;
        QByteArray version;
        QString message;
    };
    const Case cases[] = {{-5, "2.5.2.0", "Can not open qel Fingerprint Device"},
                          {1, "2.5.1.0", "Sorry, Incorrect Device Version"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        prompt.Clear();
        fake.initResult = c.initResult;
        fake.version = c.version;
        fake.captureCalls = 0;
        FormAdmin window;
        OpenPanel(window);
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, c.message);
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
        EXPECT_EQ(prompt.Last().title, Title);
        EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
        EXPECT_EQ(fake.OpenCount(), 0);
        // After a reader failure a scan click and a tick make no capture call.
        Click(window, QStringLiteral("btnScan"));
        window.ScanTick();
        EXPECT_EQ(fake.captureCalls, 0);
    }
}

TEST_F(EnrollmentTest, CaptureErrorClosesTheReader) {
    FormAdmin window;
    OpenPanel(window);
    // Capture error: a message with no icon or title, the reader closed, and later ticks make no
    // capture.
    fake.captureError = -3;
    Click(window, QStringLiteral("btnScan"));
    window.ScanTick();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Can not get Fingerprint"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::None);
    EXPECT_EQ(prompt.Last().title, QString());
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_EQ(fake.OpenCount(), 0);
    const int calls = fake.captureCalls;
    window.ScanTick();
    EXPECT_EQ(fake.captureCalls, calls);
    EXPECT_TRUE(window.Scanning()) << "the scan stays on until stopped";
}

TEST_F(EnrollmentTest, PairStateMachineAtItsFailureLimit) {
    struct Case {
        int failedPairs;
        bool success;
        int ticks;
    };
    // Eleven failed pairs are tolerated; the twelfth ends the scan after 24 ticks.
    const Case cases[] = {{0, true, 2}, {1, true, 4}, {10, true, 22}, {11, true, 24}, {12, false, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failedPairs);
        fake.captures.clear();
        FormAdmin window;
        OpenPanel(window);
        for (int i = 0; i < c.failedPairs; ++i) {
            // Templates 7 and 8 differ, so each such pair fails; the two 9s below match.
            fake.captures.push_back(test::FakeFingerprint::Template(7));
            fake.captures.push_back(test::FakeFingerprint::Template(8));
        }
        fake.captures.push_back(test::FakeFingerprint::Template(9));
        fake.captures.push_back(test::FakeFingerprint::Template(9));
        Click(window, QStringLiteral("btnScan"));
        EXPECT_EQ(ScanText(window), QStringLiteral("Please scan your first finger"));
        EXPECT_EQ(Child<QPushButton>(window, QStringLiteral("btnScan"))->text(), QStringLiteral("Stop Scan"));
        int ticks = 0;
        // The 100-tick cap only guards against a scan that never stops.
        while (window.Scanning() && ticks < 100) {
            window.ScanTick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(window.ScanSucceeded(), c.success);
        EXPECT_EQ(ScanText(window), c.success ? QStringLiteral("Scan success") : QStringLiteral("Scan fail"));
        EXPECT_EQ(window.ScanCount(), c.success ? 1 : 0);
        // A success keeps the failed-pair count; a failure resets it to 0.
        EXPECT_EQ(window.FailedPairs(), c.success ? c.failedPairs : 0);
        // After a failure the scan waits for a first capture again.
        EXPECT_TRUE(window.AwaitFirstCapture() || c.success);
        EXPECT_EQ(Child<QPushButton>(window, QStringLiteral("btnScan"))->text(),
                  QStringLiteral("Start Scan"));
        // The match is always asked for at level 1.
        EXPECT_EQ(fake.matchLevels.back(), 1);
    }
}

TEST_F(EnrollmentTest, FingersGoToTheirBuffersAndPromptsCycle) {
    FormAdmin window;
    OpenPanel(window);
    const QString prompts[] = {
        QStringLiteral("Please scan your first finger"), QStringLiteral("Please scan your second finger"),
        QStringLiteral("Please scan your third finger"), QStringLiteral("Please scan your first finger")};
    // Four scans for three fingers, so the fourth wraps back to the first finger.
    const std::uint8_t seeds[] = {11, 22, 33, 44};
    for (int scan = 0; scan < 4; ++scan) {
        ScanFinger(window, seeds[scan]);
        EXPECT_EQ(window.ScanCount(), scan + 1);
        // This click starts the next scan, showing the next finger's prompt, and the second click
        // stops it; after the fourth scan the prompt moves on to the second finger.
        Click(window, QStringLiteral("btnScan"));
        EXPECT_EQ(ScanText(window),
                  scan < 3 ? prompts[scan + 1] : QStringLiteral("Please scan your second finger"));
        Click(window, QStringLiteral("btnScan"));
    }
    // The fourth scan replaced the first finger's pair.
    EXPECT_EQ(static_cast<std::uint8_t>(window.TemplateBuffer(0, 0)[0]), 44);
    // TemplateBuffer(finger, capture) starts with the seed byte of that finger's captures.
    EXPECT_EQ(static_cast<std::uint8_t>(window.TemplateBuffer(0, 1)[0]), 44);
    EXPECT_EQ(static_cast<std::uint8_t>(window.TemplateBuffer(1, 0)[0]), 22);
    EXPECT_EQ(static_cast<std::uint8_t>(window.TemplateBuffer(2, 1)[0]), 33);
    // Four scans took eight captures, and at least that many draws are expected.
    EXPECT_GE(fake.drawCalls, 8);
}

TEST_F(EnrollmentTest, SavingFingersNeedsTwoScansAndTheVerifiedPassword) {
    FormAdmin window;
    OpenPanel(window);
    // Nothing happens before a scan has succeeded.
    Click(window, QStringLiteral("btnSave"));
    EXPECT_TRUE(prompt.messages.empty());

    // One scan after two failed pairs gives ScanCount 1.
    ScanFinger(window, 11, 2);
    struct Case {
        QString old;
        QString message;
    };
    // The right old password, yet one scan is not enough: the save asks for more scans first.
    Box(window, QStringLiteral("TxtOldPassword"))->setText(QStringLiteral("pw"));
    Click(window, QStringLiteral("btnSave"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("Please Scan your finger three times"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
    EXPECT_EQ(prompt.Last().title, Title);

    // After a second scan the save moves on to the old-password checks.
    ScanFinger(window, 22);
    // The same old-password rules as an account save: blanks count as empty, a wrong password is
    // refused.
    const Case cases[] = {{"", "Admin Old Password can not be empty"},
                          {"  ", "Admin Old Password can not be empty"},
                          {"other", "Admin Old Password wrong"}};
    for (const Case& c : cases) {
        prompt.Clear();
        Box(window, QStringLiteral("TxtOldPassword"))->setText(c.old);
        Click(window, QStringLiteral("btnSave"));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, c.message);
        // Refused saves store nothing and keep the panel open.
        EXPECT_EQ(Minutiae(1), QString());
        EXPECT_TRUE(window.PanelOpen());
    }
    prompt.Clear();
    // " PW " is accepted: trimmed and compared without case.
    Box(window, QStringLiteral("TxtOldPassword"))->setText(QStringLiteral(" PW "));
    Click(window, QStringLiteral("btnSave"));
    EXPECT_TRUE(prompt.messages.empty());
    // Columns 1 to 3 hold the text form of the first finger's two captures and the second finger's
    // first.
    EXPECT_EQ(Minutiae(1), BytesToMinutiaeText(window.TemplateBuffer(0, 0)));
    EXPECT_EQ(Minutiae(2), BytesToMinutiaeText(window.TemplateBuffer(0, 1)));
    EXPECT_EQ(Minutiae(3), BytesToMinutiaeText(window.TemplateBuffer(1, 0)));
    // First finger's first and second capture, then the second finger's first capture.
    const std::pair<int, std::pair<std::uint8_t, std::uint8_t>> expected[] = {
        {1, {11, 1}}, {2, {11, 2}}, {3, {22, 1}}};
    for (const auto& [column, bytes] : expected) {
        const auto stored = MinutiaeTextToBytes(Minutiae(column));
        ASSERT_TRUE(stored.has_value()) << column;
        EXPECT_EQ(static_cast<std::uint8_t>((*stored)[0]), bytes.first) << column;
        EXPECT_EQ(static_cast<std::uint8_t>((*stored)[1]), bytes.second) << column;
        // Buffers are 257 bytes long, so byte 256 is the last, and it is 0.
        EXPECT_EQ(static_cast<std::uint8_t>((*stored)[256]), 0) << column;
    }
    // Only the login user's row receives fingerprints.
    EXPECT_EQ(db().Scalar(QStringLiteral("SELECT MinutiaeFP1 FROM Admin WHERE UserName = 'Bob'")).toString(),
              QString());
    EXPECT_FALSE(window.PanelOpen());
    EXPECT_EQ(Child<QPushButton>(window, QStringLiteral("cmdOpenFingerPrint"))->text(),
              QStringLiteral("Open Finger Print"));
    EXPECT_EQ(ReaderSession::DeviceHandle(), 1) << "the reader stays open until the window closes";
}

TEST_F(EnrollmentTest, ANewWindowStartsWithEmptyBuffersAndScanState) {
    {
        FormAdmin window;
        OpenPanel(window);
        ScanFinger(window, 11);
        ScanFinger(window, 22);
        EXPECT_EQ(window.ScanCount(), 2);
    }
    FormAdmin window;
    EXPECT_EQ(window.ScanCount(), 0);
    EXPECT_FALSE(window.ScanSucceeded());
    for (int finger = 0; finger < 3; ++finger) {
        // A fresh window starts each finger's first buffer as 257 zero bytes.
        EXPECT_EQ(window.TemplateBuffer(finger, 0), QByteArray(257, '\0'));
    }
    OpenPanel(window);
    Box(window, QStringLiteral("TxtOldPassword"))->setText(QStringLiteral("pw"));
    Click(window, QStringLiteral("btnSave"));
    EXPECT_EQ(Minutiae(1), QString()) << "nothing scanned in this window, nothing saved";
}

TEST_F(EnrollmentTest, ScanDuringRunningScanCannotBeSaved) {
    FormAdmin window;
    OpenPanel(window);
    ScanFinger(window, 11);
    ScanFinger(window, 22);
    // Clicking again after two scans starts a third scan, still running at the save.
    Click(window, QStringLiteral("btnScan"));
    EXPECT_TRUE(window.Scanning());
    Box(window, QStringLiteral("TxtOldPassword"))->setText(QStringLiteral("pw"));
    Click(window, QStringLiteral("btnSave"));
    // While a scan runs, saving does nothing and says nothing.
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Minutiae(1), QString());
}

// ---- From the main window

TEST_F(EnrollmentTest, OpenedFromTheMenuItExcludesTheFingerprintRegistrationUntilItCloses) {
    ZelkoMain main;
    int registrations = 0;
    // Counts calls of the registration opener; the admin opener shows a FormAdmin as an MDI child.
    main.RegisterWindowOpener(QStringLiteral("MNNewFingerPrintRegistration"), [&] { ++registrations; });
    main.RegisterWindowOpener(QStringLiteral("MNAdminInformation"),
                              [&main] { main.ShowChildWindow(new FormAdmin); });
    main.show();
    QAction* adminItem = main.MenuItem(QStringLiteral("MNAdminInformation"));
    adminItem->trigger();
    // A second trigger while the window is open adds no second window.
    adminItem->trigger();
    ASSERT_EQ(main.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormAdmin], 1);
    // While the admin window is open, the fingerprint registration item is disabled.
    EXPECT_FALSE(main.IsMenuItemEnabled(QStringLiteral("MNNewFingerPrintRegistration")));

    QMdiSubWindow* sub = main.MdiArea()->subWindowList().front();
    auto* window = qobject_cast<FormAdmin*>(sub->widget());
    ASSERT_NE(window, nullptr);
    OpenPanel(*window);
    EXPECT_EQ(fake.OpenCount(), 1);
    // A scan is running when the sub-window is closed.
    Click(*window, QStringLiteral("btnScan"));
    sub->close();
    // Deferred deletes run here, so the closed sub-window is destroyed, clearing the open flag and
    // closing the reader.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(FormOpenFlags()[FormFlag::FormAdmin], 0);
    EXPECT_EQ(fake.OpenCount(), 0);
    EXPECT_EQ(ReaderSession::DeviceHandle(), 0);
    EXPECT_TRUE(main.IsMenuItemEnabled(QStringLiteral("MNNewFingerPrintRegistration")));
    adminItem->trigger();
    EXPECT_EQ(main.MdiArea()->subWindowList().size(), 1);
    // The registration opener was never called during the test.
    EXPECT_EQ(registrations, 0);
}

} // namespace
} // namespace brevola
