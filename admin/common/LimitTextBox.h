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

class QLineEdit;
class QPlainTextEdit;

namespace brevola {

class LimitTextBox : public QObject {
    Q_OBJECT
public:
    static LimitTextBox* Attach(QLineEdit* box, int limit);
    static LimitTextBox* Attach(QPlainTextEdit* box, int limit);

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
    bool busy_ = false;
};

} // namespace brevola
