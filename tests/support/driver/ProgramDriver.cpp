// Plays the user in front of a real program during process tests. It is a Qt input plugin, so
// the delivered executables run unchanged: a test loads it with
//   QT_PLUGIN_PATH=<build>/tests/plugins  QT_QPA_GENERIC_PLUGINS=brevoladriver
// and gives the user's steps in BREVOLA_DRIVER_STEPS, separated by ";":
//   login=USER/PASSWORD   fills the modal login window (its TextUser, TextPassWord and, when
//                         shown, TextConfirm boxes) and presses its OK button
//   answer=BUTTON         answers the next message box with Yes, No, Ok or Cancel
//   click=NAME            presses the button of that object name in the modal window
//   close=NAME            closes the visible window of that object name once nothing modal is open
// Every message box is written to stderr as one line "message: <text>", a line break in the text
// written as the two characters \n. A box that no step answers gets
// Ok (or No, or Cancel), as a user who only reads it. After the steps the driver only reads
// messages. BREVOLA_DRIVER_TIMEOUT_MS (60000) ends a program that waits too long with status 97,
// after listing what was on the screen.
#include <QApplication>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

void Say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

QMessageBox::StandardButton ButtonNamed(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("yes"))
        return QMessageBox::Yes;
    if (n == QLatin1String("no"))
        return QMessageBox::No;
    if (n == QLatin1String("cancel"))
        return QMessageBox::Cancel;
    return QMessageBox::Ok;
}

class ProgramDriver final : public QObject {
public:
    ProgramDriver() {
        for (const QString& step : qEnvironmentVariable("BREVOLA_DRIVER_STEPS").split(QLatin1Char(';'))) {
            if (!step.trimmed().isEmpty()) {
                steps_ << step.trimmed();
            }
        }
        bool ok = false;
        const int timeout = qEnvironmentVariableIntValue("BREVOLA_DRIVER_TIMEOUT_MS", &ok);
        // Only where asked: a program at work on a busy machine is never cut short.
        if (ok && timeout > 0) {
            QTimer::singleShot(timeout, this, [] { TimedOut(); });
        }
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Tick(); });
        timer->start(40);
        Say(QStringLiteral("driver: loaded"));
    }

private:
    QString Step(const QString& kind) const {
        if (steps_.isEmpty() || !steps_.first().startsWith(kind + QLatin1Char('='))) {
            return QString();
        }
        return steps_.first().mid(kind.size() + 1);
    }

    // Acts through a zero-time timer: what the action opens runs its own event loop, in which
    // this tick must go on.
    void Later(std::function<void()> action) {
        busy_ = true;
        QTimer::singleShot(0, this, [this, action = std::move(action)] {
            busy_ = false;
            action();
        });
    }

    void Tick() {
        if (busy_) {
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            if (box->property("brevolaDriverAnswered").toBool()) {
                return;
            }
            box->setProperty("brevolaDriverAnswered", true);
            QString text = box->text();
            text.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            Say(QStringLiteral("message: ") + text);
            QMessageBox::StandardButton button = QMessageBox::NoButton;
            const QString wanted = Step(QStringLiteral("answer"));
            if (!wanted.isEmpty()) {
                steps_.removeFirst();
                button = ButtonNamed(wanted);
            } else {
                for (QMessageBox::StandardButton b :
                     {QMessageBox::Ok, QMessageBox::No, QMessageBox::Cancel}) {
                    if (box->button(b)) {
                        button = b;
                        break;
                    }
                }
            }
            QAbstractButton* press = box->button(button);
            if (!press) {
                Say(QStringLiteral("driver: the message has no button ") + wanted);
                std::_Exit(96);
            }
            Later([press] { press->click(); });
            return;
        }
        const QString login = Step(QStringLiteral("login"));
        auto* userBox = modal ? modal->findChild<QLineEdit*>(QStringLiteral("TextUser")) : nullptr;
        if (!login.isEmpty() && userBox && userBox->isVisible()) {
            steps_.removeFirst();
            const QString user = login.section(QLatin1Char('/'), 0, 0);
            const QString password = login.section(QLatin1Char('/'), 1);
            for (const auto& [name, text] : {std::pair{"TextUser", user}, std::pair{"TextPassWord", password},
                                             std::pair{"TextConfirm", password}}) {
                if (auto* box = modal->findChild<QLineEdit*>(QString::fromLatin1(name));
                    box && box->isVisible()) {
                    box->setText(text);
                }
            }
            Press(modal, QStringLiteral("CmdOK"));
            return;
        }
        const QString click = Step(QStringLiteral("click"));
        if (!click.isEmpty() && modal && modal->isVisible()) {
            steps_.removeFirst();
            Press(modal, click);
            return;
        }
        const QString close = Step(QStringLiteral("close"));
        if (!close.isEmpty() && !modal) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == close && window->isVisible()) {
                    steps_.removeFirst();
                    Later([window] { window->close(); });
                    return;
                }
            }
        }
    }

    // The button of that name (in any letter case) in the window.
    void Press(QWidget* window, const QString& name) {
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                Later([button] { button->click(); });
                return;
            }
        }
        Say(QStringLiteral("driver: no button ") + name + QStringLiteral(" in ") + window->objectName());
        std::_Exit(96);
    }

    static void TimedOut() {
        Say(QStringLiteral("driver: timed out"));
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                Say(QStringLiteral("driver: showing ") + window->objectName() + QStringLiteral(" \"") +
                    window->windowTitle() + QLatin1Char('"'));
            }
        }
        std::_Exit(97);
    }

    QStringList steps_;
    bool busy_ = false;
};

} // namespace

class ProgramDriverPlugin final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ProgramDriver.json")

public:
    QObject* create(const QString& key, const QString&) override {
        return key.compare(QLatin1String("brevoladriver"), Qt::CaseInsensitive) == 0 ? new ProgramDriver
                                                                                     : nullptr;
    }
};

#include "ProgramDriver.moc"
