/*
 * Builds a two-row grid, begin above end, where each row has a caption label, a read-only box and
 * a narrow "--" button that calls PickDate with its row index. PickDate places the shared calendar
 * form beside the box, opens it on the box's date or the clock's today, and writes a valid chosen
 * date back. SetPeriod and PresetToday fill both boxes through FillTextBox.
 */
#include "PeriodBoxes.h"

#include "Clock.h"
#include "FormCalendar.h"
#include "Helpers.h"
#include "TextBoxFill.h"
#include "WindowHelpers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brevola {

PeriodBoxes::PeriodBoxes(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PeriodBoxes"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const char* const boxNames[] = {"txtBeginPeriod", "txtEndPeriod"};
    const char* const captions[] = {"Begin Period", "End Period"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(captions[i]), this);
        label->setObjectName(QStringLiteral("lblPeriod(%1)").arg(i));
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QString::fromLatin1(boxNames[i]));
        boxes_[i]->setReadOnly(true);
        boxes_[i]->setFixedWidth(Twips(1500));
        label->setBuddy(boxes_[i]);
        buttons_[i] = new QPushButton(QStringLiteral("--"), this);
        buttons_[i]->setObjectName(QStringLiteral("cmdCalendar(%1)").arg(i));
        buttons_[i]->setFixedWidth(Twips(400));
        buttons_[i]->setAutoDefault(false);
        // i is captured by value, so each button keeps its own index: 0 for begin, 1 for end.
        connect(buttons_[i], &QPushButton::clicked, this, [this, i] { PickDate(i); });
        grid->addWidget(label, i, 0);
        grid->addWidget(boxes_[i], i, 1);
        grid->addWidget(buttons_[i], i, 2);
    }
    // The empty fourth column takes all spare width, keeping label, box and button packed at the
    // left.
    grid->setColumnStretch(3, 1);
}

QString PeriodBoxes::BeginPeriod() const {
    return boxes_[0]->text();
}

QString PeriodBoxes::EndPeriod() const {
    return boxes_[1]->text();
}

void PeriodBoxes::SetPeriod(const QString& begin, const QString& end) {
    FillTextBox(boxes_[0], begin);
    FillTextBox(boxes_[1], end);
}

void PeriodBoxes::PresetToday() {
    const QString today = ToDateText(CurrentClock().Today());
    SetPeriod(today, today);
}

void PeriodBoxes::PickDate(int index) {
    // Any index but 0 selects the end box, so no index reads past the array.
    QLineEdit* box = boxes_[index == 0 ? 0 : 1];
    FormCalendar& picker = CalendarForm();
    const QPoint at = box->mapToGlobal(QPoint(0, 0));
    // Neither way does the picker's frame cover the box.
    const int top =
        pickerBelow_ ? at.y() + box->height() : at.y() - picker.height() - FrameHeight(&picker) - Twips(75);
    picker.move(at.x() + Twips(pickerOffsetTwips_), top);
    const QDate shown = FromDateText(box->text());
    // An empty or unparsable box text gives an invalid date, so the picker opens on today.
    const QString answer = FormCalendar::Pick(window(), shown.isValid() ? shown : CurrentClock().Today());
    if (answer.isEmpty() || answer == DateResetMarker) {
        return;
    }
    const QDate chosen = FormCalendar::ResultDate(answer);
    // An answer that yields no valid date leaves the box unchanged.
    if (chosen.isValid()) {
        FillTextBox(box, ToDateText(chosen));
    }
}

} // namespace brevola
