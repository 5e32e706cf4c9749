#pragma once
// The period boxes of the report windows (and of any window that asks for a period): the
// read-only boxes "txtBeginPeriod" and "txtEndPeriod" labelled "Begin Period" and "End Period",
// each with its "--" button "cmdCalendar(0)" / "cmdCalendar(1)" that fills it through the
// date picker. The boxes hold a "DD-MM-YYYY" text or nothing; only the code and the picker
// write them, and the frame never compares them.
//
//     auto* period = new PeriodBoxes(this);   // a row per box, begin above end
//     period->PresetToday();                   // when the window loads, if it presets
//     QString begin = period->BeginPeriod();   // at print time
//
// The picker answers into the "ResultWindow" property of the window holding the boxes.
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace brevola {

class PeriodBoxes : public QWidget {
    Q_OBJECT
public:
    explicit PeriodBoxes(QWidget* parent = nullptr);

    QLineEdit* BeginBox() const { return boxes_[0]; }
    QLineEdit* EndBox() const { return boxes_[1]; }
    QPushButton* CalendarButton(int index) const { return buttons_[index == 0 ? 0 : 1]; }

    QString BeginPeriod() const;
    QString EndPeriod() const;
    void SetPeriod(const QString& begin, const QString& end);
    // Both boxes get today's date of the clock.
    void PresetToday();

    // The picker opens just above the box (or just below it), left-aligned with it, plus this
    // many twips.
    void SetPickerOffset(int twips) { pickerOffsetTwips_ = twips; }
    int PickerOffset() const { return pickerOffsetTwips_; }
    void SetPickerBelow(bool below) { pickerBelow_ = below; }

    // A click of cmdCalendar(index): the picker opens on the box's date (today for an empty
    // box); a chosen date replaces the box's text, "Reset" or no choice leaves it.
    void PickDate(int index);

private:
    QLineEdit* boxes_[2] = {nullptr, nullptr};
    QPushButton* buttons_[2] = {nullptr, nullptr};
    int pickerOffsetTwips_ = 0;
    bool pickerBelow_ = false;
};

} // namespace brevola
