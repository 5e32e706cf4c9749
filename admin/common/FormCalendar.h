#pragma once
// The shared date picker. It writes its answer into the text property "ResultWindow" of the
// window held in TempForm: a date, the reset marker, or nothing (closed with its close box).
#include <QDate>
#include <QDialog>
#include <QPointer>

class QCalendarWidget;
class QPushButton;

namespace brevola {

// The answer of "Reset": the caller's date is to be cleared.
inline const QString DateResetMarker = QStringLiteral("#$%");

class FormCalendar : public QDialog {
    Q_OBJECT

public:
    explicit FormCalendar(QWidget* parent = nullptr);

    // The caller; the picker writes its "ResultWindow" property by that name.
    QPointer<QObject> TempForm;

    // Presets the calendar's date; an invalid date leaves no day selected.
    void SetDate(const QDate& date);
    QCalendarWidget* Calendar() const { return calendar_; }

    // The caller's side in one call: empties the caller's ResultWindow, makes it TempForm,
    // presets the date, shows the picker modally and returns the caller's ResultWindow.
    static QString Pick(QObject* caller, const QDate& preset = QDate());

    // The text written for a date (month first, four-digit year) and its reading back.
    static QString DateResultText(const QDate& date);
    static QDate ResultDate(const QString& resultText);

    // The buttons.
    void SaveClicked();
    void ResetClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Answer(const QString& text);

    QCalendarWidget* calendar_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* command1_ = nullptr;
    bool daySelected_ = false;
    bool presetting_ = false;
};

// The program's one picker, created at its first use.
FormCalendar& CalendarForm();

} // namespace brevola
