#pragma once
// The free-text rule of the editors, run on every change of the box (typed, pasted or set by the
// program): a text longer than the limit once its surrounding blanks are left out is cut to its
// first `limit` characters; a text holding an apostrophe or a double quote is refused with
// CheckApostrophe's message and the box emptied. Leading or trailing blanks may make the text
// longer than the limit.
//
//   LimitTextBox::Attach(txtShiftCode_, 10);
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace brevola {

class LimitTextBox : public QObject {
    Q_OBJECT
public:
    // A further rule of the box, run on a text that passed the quote check: false empties the box
    // (the rule shows its own message).
    using ExtraRule = std::function<bool(const QString&)>;

    static LimitTextBox* Attach(QLineEdit* box, int limit, ExtraRule extra = {});
    static LimitTextBox* Attach(QPlainTextEdit* box, int limit, ExtraRule extra = {});

    // While one lives, the rules of every box inside the window rest (the window fills its fields
    // from a stored record).
    class Suspend {
    public:
        explicit Suspend(QWidget* window);
        ~Suspend();
        Suspend(const Suspend&) = delete;
        Suspend& operator=(const Suspend&) = delete;

    private:
        QWidget* window_;
        bool was_;
    };

    // The rule on a text: the text the box is to hold afterwards (empty after a refusal, with the
    // message shown).
    static QString Apply(const QString& text, int limit);

    int Limit() const { return limit_; }

private:
    LimitTextBox(QObject* box, int limit);
    void OnChanged();

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    int limit_;
    ExtraRule extra_;
    bool busy_ = false;
};

} // namespace brevola
