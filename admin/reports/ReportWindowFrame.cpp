/*
 * Builds the shared report dialog from one ReportWindowLayout and answers the print handlers'
 * questions about its controls. The constructor lays out the heading and the employee panel first.
 * It then builds a lower row of print buttons, period boxes and the optional lists, and moves the
 * lists to a row of their own when the screen is too narrow. The subclass then calls Load, which
 * centres the window, presets the period and, with an employee panel, runs ArrangeGrid. The grid
 * readers treat row 0 as the header and the last row as empty, so employee rows run from 1 to
 * Rows() - 2.
 */
#include "ReportWindowFrame.h"

#include "EmployeeSelectionPanel.h"
#include "ListGrid.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace brevola {

namespace {

QLabel* Caption(const QString& text, QWidget* parent, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

ReportWindowFrame::ReportWindowFrame(ReportWindowLayout layout, QWidget* parent)
    : QDialog(parent), layout_(std::move(layout)) {
    setObjectName(layout_.name);
    setWindowTitle(layout_.caption);
    SetBackground(this, WindowsColor(ReportBackColor));
    auto* root = new QVBoxLayout(this);

    if (layout_.employeePanel) {
        heading_ = Caption(layout_.heading, this, QStringLiteral("lblHeading"));
        QFont bold = heading_->font();
        bold.setBold(true);
        heading_->setFont(bold);
        root->addWidget(heading_);
        panel_ = new EmployeeSelectionPanel(this);
        // The arrows walk the list's cells; Tab goes on to the print buttons.
        panel_->GridEmployee()->setTabKeyNavigation(false);
        root->addWidget(panel_, 1);
    }

    // The employee windows: buttons at the left, then the period and the lists; the closing
    // window: the period rows above its button.
    QBoxLayout* bottom = layout_.employeePanel ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                               : static_cast<QBoxLayout*>(new QVBoxLayout);
    root->addLayout(bottom);
    auto* buttons = new QVBoxLayout;
    buttons_ = buttons;
    // CmdPrint(0) is always built, but CmdPrint(1) only when printAll has text; otherwise
    // cmdPrint_[1] stays nullptr and CmdPrint(1) returns nullptr.
    for (int i = 0; i < 2; ++i) {
        const QString& text = i == 0 ? layout_.printOne : layout_.printAll;
        if (i == 1 && text.isEmpty()) {
            break;
        }
        cmdPrint_[i] = new QPushButton(text, this);
        cmdPrint_[i]->setObjectName(QStringLiteral("CmdPrint(%1)").arg(i));
        // Without this, a focused print button would become the dialog's default button that Enter
        // presses.
        cmdPrint_[i]->setAutoDefault(false);
        cmdPrint_[i]->setMinimumWidth(Twips(3600));
        connect(cmdPrint_[i], &QPushButton::clicked, this, [this, i] { PrintClicked(i); });
        buttons->addWidget(cmdPrint_[i]);
    }
    buttons->addStretch(1);

    if (layout_.periodBoxes) {
        period_ = new PeriodBoxes(this);
        period_->SetPickerOffset(layout_.pickerOffsetTwips);
    }
    if (layout_.employeePanel) {
        bottom->addLayout(buttons);
        if (period_) {
            bottom->addWidget(period_, 0, Qt::AlignTop);
        }
    } else {
        if (period_) {
            bottom->addWidget(period_);
        }
        bottom->addLayout(buttons);
    }
    bottom->addStretch(1);

    if (layout_.lists == ReportWindowLayout::Lists::Condition) {
        auto* box = new QVBoxLayout;
        box->addWidget(Caption(QStringLiteral("Condition"), this, QStringLiteral("lblCondition")));
        comboCondition_ = new QListWidget(this);
        comboCondition_->setObjectName(QStringLiteral("ComboCondition"));
        comboCondition_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        comboCondition_->setMinimumWidth(Twips(3000));
        box->addWidget(comboCondition_);
        bottom->addLayout(box);
        lists_ = box;
    } else if (layout_.lists == ReportWindowLayout::Lists::YearAndStatistic) {
        auto* box = new QGridLayout;
        box->addWidget(Caption(QStringLiteral("Year Holiday"), this, QStringLiteral("lblYear")), 0, 0,
                       Qt::AlignTop);
        comboYear_ = new QComboBox(this);
        comboYear_->setObjectName(QStringLiteral("ComboYear"));
        box->addWidget(comboYear_, 0, 1, Qt::AlignTop);
        box->addWidget(Caption(QStringLiteral("Condition"), this, QStringLiteral("lblCondition")), 0, 2,
                       Qt::AlignTop);
        listStatus_ = new QListWidget(this);
        listStatus_->setObjectName(QStringLiteral("ListStatus"));
        listStatus_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        listStatus_->setMinimumWidth(Twips(3500));
        box->addWidget(listStatus_, 0, 3);
        bottom->addLayout(box);
        lists_ = box;
    }
    // On a screen too narrow for the lower row the lists go beneath the buttons and the period.
    if (lists_ && root->minimumSize().width() > FormRoom(this).width()) {
        // removeItem only detaches the layout from bottom without deleting it, so the same layout
        // can be added to root.
        bottom->removeItem(lists_);
        root->addLayout(lists_);
        // FitLists reads this flag to measure the lists as a row of their own rather than beside
        // the buttons.
        listsBeneath_ = true;
    }

    if (layout_.employeePanel) {
        SetFormSize(this, 12000, 7800);
    } else {
        SetFormSize(this, 6000, 2000);
    }
}

ReportWindowFrame::~ReportWindowFrame() = default;

// Runs from the subclass's constructor once the subclass is built, so the FillLists call inside
// ArrangeGrid reaches the override; called from this class's constructor it would reach only the
// empty base version.
void ReportWindowFrame::Load() {
    CenterForm(this);
    if (period_) {
        period_->PresetToday();
    }
    if (panel_) {
        ArrangeGrid();
    }
}

void ReportWindowFrame::ArrangeGrid() {
    panel_->ArrangeGrid();
    // FillLists must run before FitLists, which sizes the list by the number of entries it then
    // holds.
    FillLists();
    FitLists();
}

// A list is as tall as all of its entries, so the grid above it gets the rest of the window; the
// window grows by what the list needs beyond the print buttons and the period rows, so its grid
// shows as many rows as in the windows without a list. Only where the screen has no room for that
// does the list show fewer entries and scroll.
void ReportWindowFrame::FitLists() {
    QListWidget* list = comboCondition_ ? comboCondition_ : listStatus_;
    if (!list) {
        return;
    }
    // An empty list has no row to measure, so the font's line height is used instead.
    const int rowHeight = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
    // Beneath the other controls, the lists' whole row plus the layout spacing before it adds to
    // the window, which the negated spacing folds into extra; beside them, only the part taller
    // than the button column or the period rows does.
    const int beside = listsBeneath_ ? -layout()->spacing()
                                     : std::max(buttons_->sizeHint().height(), period_ ? period_->sizeHint().height() : 0);
    const int room = FormRoom(this).height() - height();
    int rows = std::max(list->count(), 1);
    int extra = 0;
    // For example, with 6 entries of 20 pixels, a box hint of 140, beside 100 and room 30, six
    // rows give extra 40 > 30, so five rows are tried; if that box hint drops to 120, extra is 20
    // and the loop stops there.
    for (; rows >= 1; --rows) {
        list->setFixedHeight(rows * rowHeight + 2 * list->frameWidth());
        lists_->invalidate();
        extra = lists_->sizeHint().height() - beside;
        if (extra <= room || rows == 1) {
            break;
        }
    }
    if (extra > 0) {
        // extra is in pixels and is scaled by 15 to the units FormHeight and SetFormHeight take;
        // growth is capped by the room left on screen, and never negative.
        SetFormHeight(this, FormHeight(this) + std::min(extra, std::max(room, 0)) * 15);
    }
}

ListGrid* ReportWindowFrame::GridEmployee() const {
    return panel_ ? panel_->GridEmployee() : nullptr;
}

QComboBox* ReportWindowFrame::ComboDepartment() const {
    return panel_ ? panel_->ComboDepartment() : nullptr;
}

QComboBox* ReportWindowFrame::ComboStatus() const {
    return panel_ ? panel_->ComboStatus() : nullptr;
}

QString ReportWindowFrame::BeginPeriod() const {
    return period_ ? period_->BeginPeriod() : QString();
}

QString ReportWindowFrame::EndPeriod() const {
    return period_ ? period_->EndPeriod() : QString();
}

bool ReportWindowFrame::HasEmployeeRows() const {
    const ListGrid* grid = GridEmployee();
    // One employee row plus the header row and the empty last row makes 3 rows, hence the test
    // above 2.
    return grid && grid->Rows() > 2;
}

bool ReportWindowFrame::CurrentRowIsEmployee() const {
    const ListGrid* grid = GridEmployee();
    return grid && grid->Row() >= 1 && grid->Row() <= grid->Rows() - 2;
}

QString ReportWindowFrame::RowEmployeeCode(int row) const {
    const ListGrid* grid = GridEmployee();
    return grid ? grid->Text(row, 0) : QString();
}

QString ReportWindowFrame::CurrentEmployeeCode() const {
    const ListGrid* grid = GridEmployee();
    return grid ? RowEmployeeCode(grid->Row()) : QString();
}

QStringList ReportWindowFrame::ListedEmployeeCodes() const {
    QStringList codes;
    const ListGrid* grid = GridEmployee();
    if (!grid) {
        return codes;
    }
    for (int row = 1; row <= grid->Rows() - 2; ++row) {
        // Rows hidden by the department or status filters are skipped.
        if (grid->RowShown(row)) {
            codes << grid->Text(row, 0);
        }
    }
    return codes;
}

int ReportWindowFrame::DepartmentPosition() const {
    const QComboBox* combo = ComboDepartment();
    // currentIndex is -1 when nothing is selected; that is read as 0, the first entry.
    return combo ? std::max(0, combo->currentIndex()) : 0;
}

int ReportWindowFrame::StatusPosition() const {
    const QComboBox* combo = ComboStatus();
    return combo ? std::max(0, combo->currentIndex()) : 0;
}

void ReportWindowFrame::PrintClicked(int index) {
    // Any index other than 0 is taken as 1, the same mapping CmdPrint uses.
    Print(index == 0 ? 0 : 1);
}

} // namespace brevola
