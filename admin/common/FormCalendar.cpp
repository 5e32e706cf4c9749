/*
 * Provides one shared modal date picker. Pick empties the caller's ResultWindow property, records
 * the caller in TempForm, presets the calendar and runs the dialog. Save, Reset or activating a
 * day writes the answer into that property through Answer and accepts the dialog. daySelected_
 * tracks whether a day was really chosen, and presetting_ keeps SetDate's own change of selection
 * from counting as a choice. Closing with the close box writes nothing, so Pick then returns an
 * empty string.
 */
#include "FormCalendar.h"

#include "MainWindowHost.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QVariant>

namespace brevola {
namespace {

const char* const ResultProperty = "ResultWindow";
const QString ResultFormat = QStringLiteral("MM/dd/yyyy");

} // namespace

FormCalendar::FormCalendar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FormCalendar"));
    setWindowTitle(QStringLiteral("Calendar"));
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("Calendar1"));
    calendar_->setGridVisible(true);
    calendar_->setGeometry(8, 8, 320, 220);
    cmdSave_ = new QPushButton(QStringLiteral("Save"), this);
    cmdSave_->setObjectName(QStringLiteral("CmdSave"));
    cmdSave_->setGeometry(148, 236, 86, 28);
    command1_ = new QPushButton(QStringLiteral("Reset"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(242, 236, 86, 28);
    // With autoDefault off, neither button becomes the dialog's default, so Return typed in the
    // calendar reaches the calendar's activated signal instead of pressing a button.
    for (QPushButton* button : {cmdSave_, command1_}) {
        button->setAutoDefault(false);
    }
    setFixedSize(336, 272);

    // Activating a day (double-click or Return) answers at once with that date, without needing
    // Save.
    connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& date) {
        daySelected_ = true;
        Answer(DateResultText(date));
    });
    connect(calendar_, &QCalendarWidget::clicked, this, [this] { daySelected_ = true; });
    // A selection moved by the keys counts as a choice, except the one SetDate makes while
    // presetting_ is set.
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
        if (!presetting_) {
            daySelected_ = true;
        }
    });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(command1_, &QPushButton::clicked, this, [this] { ResetClicked(); });
}

void FormCalendar::SetDate(const QDate& date) {
    presetting_ = true;
    // An invalid preset still shows today, but daySelected_ stays false below, so Save does
    // nothing until the user picks a day.
    calendar_->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    calendar_->setCurrentPage(calendar_->selectedDate().year(), calendar_->selectedDate().month());
    presetting_ = false;
    daySelected_ = date.isValid();
}

void FormCalendar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The one picker opens as a new one would, with the calendar under the keys: the focus left on
    // a button the last time would have Return press that button (a Reset clearing the date).
    calendar_->setFocus(Qt::OtherFocusReason);
}

void FormCalendar::SaveClicked() {
    if (!daySelected_) {
        return; // no day chosen: the picker stays open
    }
    Answer(DateResultText(calendar_->selectedDate()));
}

void FormCalendar::ResetClicked() {
    Answer(DateResetMarker);
}

void FormCalendar::Answer(const QString& text) {
    // TempForm is a QPointer: if the caller was destroyed while the picker was open, the answer is
    // dropped but the dialog still closes.
    if (TempForm) {
        TempForm->setProperty(ResultProperty, text);
    }
    accept();
}

QString FormCalendar::DateResultText(const QDate& date) {
    return date.toString(ResultFormat);
}

QDate FormCalendar::ResultDate(const QString& resultText) {
    // Blanks around the text are ignored; a text not in the month/day/four-digit-year form, such
    // as the reset marker, gives an invalid QDate.
    return QDate::fromString(resultText.trimmed(), ResultFormat);
}

QString FormCalendar::Pick(QObject* caller, const QDate& preset) {
    FormCalendar& picker = CalendarForm();
    if (caller) {
        // Emptied first, so an exit through the close box reads back as empty rather than as an
        // earlier answer.
        caller->setProperty(ResultProperty, QString());
    }
    picker.TempForm = caller;
    picker.SetDate(preset);
    picker.exec();
    return caller ? caller->property(ResultProperty).toString() : QString();
}

FormCalendar& CalendarForm() {
    // Held through a QPointer, so if the picker is destroyed along with its parent, the next call
    // builds a new one.
    static QPointer<FormCalendar> picker;
    if (!picker) {
        MainWindowHost* main = MainWindow();
        picker = new FormCalendar(main ? main->Widget() : nullptr);
    }
    return *picker;
}

} // namespace brevola
