#pragma once
// One active employee's calendar year at a glance: twelve month panels of coloured day cells,
// the legend of the colours and the year's counts. Reads only.
#include "DayCells.h"
#include "DayClassification.h"
#include "DepartmentEmployeeList.h"
#include "SingleInstanceForm.h"

#include <QPointer>
#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;

namespace brevola {

class LinkClass;
class ListGrid;
class MainWindowHost;

class FormYearAtGlance : public SingleInstanceForm {
    Q_OBJECT
public:
    static constexpr int FormWidth = 12105;
    static constexpr int FormHeight = 9270;

    explicit FormYearAtGlance(QWidget* parent = nullptr);
    ~FormYearAtGlance() override;

    QComboBox* ComboDepartment() const { return comboDepartment_; }
    QListWidget* ListEmployee() const { return listEmployee_; }
    QComboBox* ComboYear() const { return comboYear_; }
    // The summary's rows 0 to 2 stay in view; the others scroll.
    ListGrid* GridHead() const { return gridHead_; }
    ListGrid* Grid() const { return grid_; }
    int SummaryRows() const;
    QString SummaryText(int row, int col) const;
    QFrame* PicMonth(int index) const { return months_[static_cast<std::size_t>(index)]; }
    const DayCells& MonthCells(int month) const { return *cells_[static_cast<std::size_t>(month - 1)]; }
    int LegendCount() const { return static_cast<int>(legend_.size()); }
    PictureButton* LegendSquare(int k) const { return legend_[static_cast<std::size_t>(k)]; }
    QLabel* LegendLabel(int k) const { return legendLabels_[static_cast<std::size_t>(k)]; }
    QString ShownEmployeeCode() const { return shownEmployee_; }
    // The counts of the last redraw.
    const DayCounts& Counts() const { return counts_; }

    void ShowYearAtGlance();
    void LegendClicked(int k);
    void Linking_Notify(quint8 typeNotify, const QString& valueChange) override;

private:
    void BuildStatusLegend();
    void RemoveLegend();
    void DepartmentChoice();
    void ReselectShownEmployee();
    void AddSummaryRow(const QString& caption, const QString& value, bool bold = false);
    void FitSummary();
    // The window's width (twips) with the year shown: the designed one, or wider where the
    // summary needs it.
    int FullWidth() const;

    QComboBox* comboDepartment_ = nullptr;
    QListWidget* listEmployee_ = nullptr;
    QComboBox* comboYear_ = nullptr;
    DepartmentEmployeeList lists_{nullptr, nullptr, nullptr, QString()};
    ListGrid* gridHead_ = nullptr;
    ListGrid* grid_ = nullptr;
    std::array<QFrame*, 12> months_{};
    std::array<std::array<QLabel*, 7>, 12> heads_{};
    std::array<std::unique_ptr<DayCells>, 12> cells_;
    std::vector<PictureButton*> legend_;
    std::vector<QLabel*> legendLabels_;
    DayCounts counts_;
    bool suppressClick_ = false;
    QString shownEmployee_;
};

// Connects "&Year At Glance" of the View menu to the window.
void RegisterYearAtGlanceWindow(MainWindowHost& main);

} // namespace brevola
