#pragma once
// One employee's personal calendar, a month at a time: the days as cells and as grid rows, and
// a palette of the work statuses, "Shift Hour" and "Erase OverTime" whose entries are dragged
// onto a day to change it (with the day editor FormEditPersonal asking for a reason or a shift).
#include "DayCells.h"
#include "DayRender.h"
#include "DepartmentEmployeeList.h"
#include "SingleInstanceForm.h"

#include <QString>
#include <QWidget>
#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QWidget;

namespace brevola {

class ListGrid;

class FormPersonalCalendar : public SingleInstanceForm {
    Q_OBJECT
public:
    static constexpr int FormWidth = 9705;
    static constexpr int FormHeight = 8430;

    explicit FormPersonalCalendar(QWidget* parent = nullptr);
    ~FormPersonalCalendar() override;

    // The day editor's answer: a reason or a shift code; "" = none.
    QString ResultWindow;

    QComboBox* ComboDepartment() const { return comboDepartment_; }
    QListWidget* ListEmployee() const { return listEmployee_; }
    QComboBox* ComboMonth() const { return comboMonth_; }
    QComboBox* ComboYear() const { return comboYear_; }
    ListGrid* Grid() const { return grid_; }
    const DayCells& CheckCalendar() const { return cells_; }
    int PaletteCount() const { return static_cast<int>(palette_.size()); }
    PictureButton* PaletteEntry(int k) const;
    QLabel* PaletteLabel(int k) const;
    QLabel* DayHeader(int weekday) const { return dayHeaders_[static_cast<std::size_t>(weekday - 1)]; }
    // The code of the employee whose month is shown; "" when none is.
    QString ShownEmployeeCode() const { return shownEmployee_; }

    void DrawMonth();
    // A palette entry dropped on day cell `index` (day index + 1 of the shown month).
    void DropOnDay(QWidget* entry, int index);
    // The grid row of a "DD-MM-YYYY" day, 0 when the grid has none.
    int FindDayRow(const QString& dateText) const;
    void Linking_Notify(quint8 typeNotify, const QString& valueChange) override;

private:
    void ClearGrid();
    void SetupGrid();
    void FillMonthCombo();
    void BuildStatusPalette();
    void RemovePalette();
    PictureButton* EnsurePaletteEntry(int k);
    void DepartmentChoice();
    void EnableChoices(bool enabled);
    void DaySelected(int index);
    QString DateOfDay(int day) const;
    // Shows a day's look in its cell and its grid row.
    void ShowDay(PictureButton* cell, int row, const DayLook& look);
    void RedrawDay(int index, const CalendarHoliday* company, const CalendarPersonal& personal);
    std::shared_ptr<Employee> ShownEmployee() const;
    // After a list was filled again: the shown employee selected again by code, or the month of
    // the employee now selected drawn.
    void ReselectShownEmployee();

    QComboBox* comboDepartment_ = nullptr;
    QListWidget* listEmployee_ = nullptr;
    QComboBox* comboMonth_ = nullptr;
    QComboBox* comboYear_ = nullptr;
    DepartmentEmployeeList lists_{nullptr, nullptr, nullptr, QString()};
    std::array<QLabel*, 7> dayHeaders_{};
    DayCells cells_;
    std::vector<PictureButton*> palette_;
    std::vector<QLabel*> paletteLabels_;
    std::vector<int> paletteStatusIds_; // 0 for "Shift Hour" and "Erase OverTime"
    ListGrid* grid_ = nullptr;

    int calendarLeft_ = 5040;
    int calendarTop_ = 1100;
    bool suppressClick_ = false;
    QString shownEmployee_;
    CalendarPersonals monthDays_; // the shown month's days, read at each drawing
};

} // namespace brevola
