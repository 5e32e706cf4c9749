#pragma once
// The company holiday calendar of one year at a time: the holidays in a grid and in a month of
// day cells, added and erased by dragging two pictures onto a day, renamed by a double click in
// the grid, saved together; and the years themselves: add, delete, move to history.
#include "DayCells.h"
#include "EditorForm.h"
#include "PickList.h"

#include <QString>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevola {

class ListGrid;

class FormHoliday : public EditorForm, public PickListCaller {
    Q_OBJECT
public:
    static inline const QString RenameToolTip =
        QStringLiteral("Double click Holiday Date to change Holiday Name");
    static constexpr int CompactHeight = 2550;
    static constexpr int CompactWidth = 7065;
    static constexpr int ExpandedHeight = 7830;
    static constexpr int ExpandedWidth = 11625;

    explicit FormHoliday(QWidget* parent = nullptr);
    ~FormHoliday() override;

    // 1-based position in YearHolidays of the year shown; 0 = none.
    int IndexYearHoliday = 0;
    void SetPickedIndex(PickKind kind, int position) override;

    QLineEdit* TxtYear() const { return txtYear_; }
    QPushButton* CmdYear() const { return cmdYear_; }
    QPushButton* CmdBackUp() const { return cmdBackUp_; }
    QPushButton* CmdAdd() const { return cmdAdd_; }
    QPushButton* CmdSave() const { return cmdSave_; }
    QPushButton* CmdDelete() const { return cmdDelete_; }
    QPushButton* CmdView() const { return cmdView_; }
    ListGrid* GridHoliday() const { return gridHoliday_; }
    QComboBox* ComboMonth() const { return comboMonth_; }
    QLabel* DayHeader(int weekday) const { return dayHeaders_[static_cast<std::size_t>(weekday - 1)]; }
    DragImage* ImageAdd() const { return imageAdd_; }
    DragImage* ImageErase() const { return imageErase_; }
    const DayCells& CheckCalendar() const { return cells_; }

    // The grid row of a holiday's "DD-MM-YYYY", 0 when it lists none.
    int FindHolidayRow(const QString& dateText) const;

    // What the buttons, the grid and the drag and drop do.
    void ChooseYear();
    void SwitchSize();
    void Save();
    void AddNewYear();
    void DeleteYear();
    void MoveYearToHistory();
    // A picture (ImageAdd or ImageErase) dropped on day cell `index` (day index + 1).
    void DropOnDay(QWidget* picture, int index);
    // The grid's tooltip for the mouse over column `mouseCol`.
    void UpdateGridToolTip(int mouseCol);
    void GridDoubleClicked();
    // The regional date check run when the window is activated; false closes the window.

protected:
    void ClearFields() override;
    void ShowRecord() override;
    void ModeChanged(bool addMode) override;

private:
    int ShownYear() const;
    int FormWidthTwips() const;
    QString DayText(int day) const;
    void SetWindowSize(int widthTwips, int heightTwips);
    void ResetGrid();
    void RefreshHolidayView(bool reload);
    void FillGridHoliday();
    void ShowHolidayMonth();
    void SetMonthQuietly(int index);
    void GridCurrentCellChanged();
    void HighlightRowKeepingMonth();
    void AddHoliday(PictureButton* cell, int day);
    void EraseHoliday(PictureButton* cell, int day);
    void YearTextChanged();
    void CreateYear();
    void SaveHolidays();

    QLineEdit* txtYear_ = nullptr;
    QPushButton* cmdYear_ = nullptr;
    QPushButton* cmdBackUp_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdView_ = nullptr;
    ListGrid* gridHoliday_ = nullptr;
    QComboBox* comboMonth_ = nullptr;
    std::array<QLabel*, 7> dayHeaders_{};
    DragImage* imageAdd_ = nullptr;
    DragImage* imageErase_ = nullptr;
    DayCells cells_;

    bool gridBusy_ = false;
    bool keepMonth_ = false;
    bool comboBusy_ = false;
    bool typingBusy_ = false;
};

} // namespace brevola
