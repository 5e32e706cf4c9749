/*
 * Builds the year-at-glance window. A department combo, an employee list and a year combo all lead
 * to one redraw, ShowYearAtGlance. It reads the company's and the employee's days for the chosen
 * year, classifies them into counts, paints twelve month panels of day cells and fills a summary
 * split over two grids. A colour legend is built from the status list, and clicking one of its
 * squares scrolls the summary to the matching row. suppressClick_ stops signal handlers from
 * redrawing or reacting while the code itself changes widgets. Link notifications decide whether
 * to reselect the employee, redraw or do nothing.
 */
#include "FormYearAtGlance.h"

#include "Admin.h"
#include "AdminState.h"
#include "AttendanceComputation.h"
#include "Clock.h"
#include "DateSetting.h"
#include "DepartmentEmployeeList.h"
#include "FormYearAtGlanceDay.h"
#include "Helpers.h"
#include "LinkClass.h"
#include "ListGrid.h"
#include "MainWindowHost.h"
#include "ProgramState.h"
#include "WindowHelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

namespace brevola {
namespace {

// Used for the weekend headings and for red day numbers.
const QColor Red = WindowsColor(255);
const QString EntrySeparator = QStringLiteral(" -- ");

// Every position and size is given in twips and converted with Twips.
QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int width, int height) {
    auto* label = new QLabel(caption, parent);
    label->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return label;
}

// Both summary grids share this left edge, width and pair of column widths, so they read as one
// table; FitSummary later widens them together.
ListGrid* MakeSummaryGrid(QWidget* parent, const char* name, int top, int height) {
    auto* grid = new ListGrid(parent, 0);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setGeometry(Twips(7920), Twips(top), Twips(3855), Twips(height));
    grid->SetAutoHighlight(false);
    grid->SetCols(2);
    grid->SetColWidth(0, 2570);
    grid->SetColWidth(1, 1000);
    return grid;
}

} // namespace

FormYearAtGlance::FormYearAtGlance(QWidget* parent) : SingleInstanceForm(parent) {
    CloseOnInvalidDateSetting(this);
    setObjectName(QStringLiteral("FormYearAtGlance"));
    setWindowTitle(QStringLiteral("Form Year At Glance"));

    MakeLabel(this, QStringLiteral("Department"), 240, 240, 1500, 255)
        ->setObjectName(QStringLiteral("Label2"));
    comboDepartment_ = new QComboBox(this);
    comboDepartment_->setObjectName(QStringLiteral("ComboDepartment"));
    comboDepartment_->setGeometry(Twips(240), Twips(480), Twips(3375), Twips(315));
    // A department change refills the employee list through DepartmentChoice.
    connect(comboDepartment_, &QComboBox::currentIndexChanged, this, [this] { DepartmentChoice(); });
    MakeLabel(this, QStringLiteral("List Of Employee"), 240, 960, 1800, 255)
        ->setObjectName(QStringLiteral("Label1"));
    listEmployee_ = new QListWidget(this);
    listEmployee_->setObjectName(QStringLiteral("ListEmployee"));
    listEmployee_->setGeometry(Twips(240), Twips(1200), Twips(3375), Twips(2790));
    // A new employee row redraws the year unless the change was made under suppressClick_.
    connect(listEmployee_, &QListWidget::currentRowChanged, this, [this] {
        if (!suppressClick_) {
            ShowYearAtGlance();
        }
    });
    MakeLabel(this, QStringLiteral("Year"), 4440, 240, 600, 255)->setObjectName(QStringLiteral("Label10"));
    comboYear_ = new QComboBox(this);
    comboYear_->setObjectName(QStringLiteral("ComboYear"));
    comboYear_->setGeometry(Twips(4440), Twips(480), Twips(1455), Twips(315));
    // lists_ is rebuilt here, once all three widgets exist, because it receives pointers to them;
    // the member starts with null pointers.
    lists_ = DepartmentEmployeeList(comboDepartment_, listEmployee_, comboYear_, EntrySeparator);
    // If this fires while no employee is selected, ShowYearAtGlance returns at its empty-code
    // check.
    connect(comboYear_, &QComboBox::currentIndexChanged, this, [this] {
        if (!suppressClick_) {
            ShowYearAtGlance();
        }
    });

    // The first three summary rows in a grid of their own, so they never scroll away.
    gridHead_ = MakeSummaryGrid(this, "GridHead", 240, 3 * 255 + 30);
    // The head grid cannot scroll, so its three rows stay in view.
    gridHead_->verticalScrollBar()->setEnabled(false);
    // The body starts 30 twips below the three head rows (3 × 255 + 30 = 795), and its height 3855
    // − 795 = 3060 makes both grids together span the designed 3855 twips.
    grid_ = MakeSummaryGrid(this, "Grid", 240 + 3 * 255 + 30, 3855 - 3 * 255 - 30);

    // Column 0 (Sunday) and column 6 (Saturday) start red; Saturday is recoloured at the end of
    // loading.
    const char* heads[] = {"S", "M", "T", "W", "T", "F", "S"};
    const int headLefts[] = {175, 360, 650, 875, 1135, 1375, 1600};
    for (int i = 0; i < 12; ++i) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("PicMonth(%1)").arg(i));
        panel->setFrameShape(QFrame::Box);
        // Six panels per row, 1920 twips apart: panel 7 is column 1 of the second row, at left 240
        // + 1920 = 2160 and top 6480.
        panel->setGeometry(Twips(240 + 1920 * (i % 6)), Twips(i < 6 ? 4320 : 6480), Twips(1935), Twips(2175));
        SetBackground(panel, WindowsColor(0xE0E0E0));
        MakeLabel(panel, CalendarMonthNames()[i], 240, 120, 1335, 255)
            ->setObjectName(QStringLiteral("LabelMonth(%1)").arg(i));
        for (int w = 0; w < 7; ++w) {
            QLabel* head = MakeLabel(panel, QString::fromLatin1(heads[w]), headLefts[w], 360, 255, 255);
            if (w == 0 || w == 6) {
                QPalette red = head->palette();
                red.setColor(QPalette::WindowText, Red);
                head->setPalette(red);
            }
            heads_[static_cast<std::size_t>(i)][static_cast<std::size_t>(w)] = head;
        }
        months_[static_cast<std::size_t>(i)] = panel;
        // Panel 0 gets "CheckCalendar"; the others get "CheckCalendar2" to "CheckCalendar12", so
        // panel 1 is "CheckCalendar2".
        const QString name =
            i == 0 ? QStringLiteral("CheckCalendar") : QStringLiteral("CheckCalendar%1").arg(i + 1);
        // Day cells are 255 twips square, placed from (120, 600) inside the panel; cells_ owns
        // each DayCells.
        auto cells = std::make_unique<DayCells>(panel, name, QPoint(120, 600), QSize(255, 255));
        DayCells* raw = cells.get();
        // This callback styles each cell handed to it: colour 0 and a 9-pixel Tahoma font.
        cells->SetOnCreate([this, raw](PictureButton* cell, int) {
            cell->SetBackColor(GlanceStatusColor(0));
            QFont tahoma(QStringLiteral("Tahoma"));
            tahoma.setPixelSize(9);
            cell->setFont(tahoma);
            // A cell whose value is 1 after a click is set back to 0 under suppressClick_, so a
            // click never leaves a day cell set.
            connect(cell, &PictureButton::clicked, this, [this, cell] {
                if (!suppressClick_ && cell->Value() == 1) {
                    suppressClick_ = true;
                    cell->SetValue(0);
                    suppressClick_ = false;
                }
            });
            Q_UNUSED(raw);
        });
        // The callback is set before Ensure(0), so it is in place for this first cell.
        cells->Ensure(0)->show();
        cells_[static_cast<std::size_t>(i)] = std::move(cells);
    }

    // Loading.
    SetFormSize(this, FullWidth(), FormHeight);
    CenterForm(this);
    LoadSingleInstance(FormFlag::FormYearAtGlance);
    ListenToLinking();
    // Years are filled before DepartmentChoice triggers the first redraw, so the year combo
    // already has a year; otherwise ShowYearAtGlance would return on year <= 0.
    lists_.FillYears();
    BuildStatusLegend();
    lists_.FillDepartments();
    // Called directly to fill the employee list and draw the first employee's year.
    DepartmentChoice();
    // Saturday (weekday 7, heading column 6) is red only when the company treats it as
    // non-working; Sunday keeps the red set above.
    for (auto& panelHeads : heads_) {
        QPalette saturday = panelHeads[6]->palette();
        saturday.setColor(QPalette::WindowText,
                          IsNonWorkingDay(7) ? Red : palette().color(QPalette::ButtonText));
        panelHeads[6]->setPalette(saturday);
    }
}

FormYearAtGlance::~FormYearAtGlance() = default;

// ---- Lists

void FormYearAtGlance::DepartmentChoice() {
    lists_.FillEmployees();
    // setCurrentRow(0) emits no signal when row 0 is already current, so that case redraws
    // directly; otherwise the row change triggers the redraw.
    if (listEmployee_->count() > 0) {
        if (listEmployee_->currentRow() == 0) {
            if (!suppressClick_) {
                ShowYearAtGlance();
            }
        } else {
            listEmployee_->setCurrentRow(0);
        }
        SetFormSize(this, FullWidth(), FormHeight);
    } else {
        // With no employees the shown code is forgotten and the window shrinks to the list-only
        // size of 3930 by 4590 twips.
        shownEmployee_.clear();
        SetFormSize(this, 3930, 4590);
    }
}

void FormYearAtGlance::ReselectShownEmployee() {
    // Same keeps the view. First means another employee, the first, is now selected and gets
    // drawn. Empty clears the view as DepartmentChoice does.
    switch (lists_.Reselect(shownEmployee_)) {
    case DepartmentEmployeeList::Reselected::Same:
        break;
    case DepartmentEmployeeList::Reselected::First:
        ShowYearAtGlance();
        SetFormSize(this, FullWidth(), FormHeight);
        break;
    case DepartmentEmployeeList::Reselected::Empty:
        shownEmployee_.clear();
        SetFormSize(this, 3930, 4590);
        break;
    }
}

// ---- Legend

void FormYearAtGlance::RemoveLegend() {
    // The vectors are cleared after the deletes, so BuildStatusLegend does not lay out new squares
    // from deleted ones through legend_.back().
    for (PictureButton* square : legend_) {
        delete square;
    }
    for (QLabel* label : legendLabels_) {
        delete label;
    }
    legend_.clear();
    legendLabels_.clear();
}

void FormYearAtGlance::BuildStatusLegend() {
    const StatusWorks& statuses = AdminObject().StatusWorks();
    const int n = statuses.Count();
    // The legend has n + 2 entries: the statuses, then "Working", then "Holiday". With 3 statuses,
    // k = 0..2 take colours 1..3, k = 3 takes colour 0 and k = 4 takes colour 15. Statuses from
    // the fifteenth on all share colour 15.
    for (int k = 0; k < n + 2; ++k) {
        const QString text = k < n ? statuses.Item(k + 1)->StatusName()
                                   : (k == n ? QStringLiteral("Working") : QStringLiteral("Holiday"));
        const QColor colour = GlanceStatusColor(k < n ? std::min(k + 1, 15) : (k == n ? 0 : 15));
        auto* square = new PictureButton(this);
        square->setObjectName(QStringLiteral("StatusPicture(%1)").arg(k));
        QPoint place;
        // Entries 0 to 7 stack down the first column. Entry 8 starts a second column, and later
        // entries stack under it, 105 twips apart. back() is valid for k >= 1 because entry 0 is
        // pushed first.
        if (k == 0) {
            place = QPoint(Twips(3840), Twips(1200));
        } else if (k == 8) {
            place = QPoint(Twips(5980), Twips(1200));
        } else {
            const PictureButton* before = legend_.back();
            place = QPoint(before->x(), before->y() + before->height() + Twips(105));
        }
        square->setGeometry(place.x(), place.y(), Twips(255), Twips(255));
        square->SetBackColor(colour);
        square->setToolTip(text);
        connect(square, &PictureButton::clicked, this, [this, k] { LegendClicked(k); });
        square->show();
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("LabelStatus(%1)").arg(k));
        label->setGeometry(square->x() + square->width() + Twips(105), square->y(), Twips(1815), Twips(255));
        label->show();
        legend_.push_back(square);
        legendLabels_.push_back(label);
    }
}

void FormYearAtGlance::LegendClicked(int k) {
    if (suppressClick_ || k < 0 || k >= LegendCount()) {
        return;
    }
    suppressClick_ = true;
    // The square's value is set back to 0 so it does not stay set; this happens under
    // suppressClick_, so other handlers ignore the change.
    legend_[static_cast<std::size_t>(k)]->SetValue(0);
    // The summary has three head rows, so status k is summary row k + 3, and "Working" (k = n)
    // lands on "Total Working Days", which follows the statuses. "Holiday" maps to the last row.
    // With 3 statuses: k = 0 is body row 0 and k = 4 is the final row.
    const int row = k == LegendCount() - 1 ? SummaryRows() - 1 : k + 3;
    const int bodyRow = row - 3;
    // Before any redraw the body is empty, so the bounds check skips the scroll.
    if (bodyRow >= 0 && bodyRow < grid_->rowCount()) {
        grid_->SetCurrent(bodyRow, 0);
        grid_->clearSelection();
        grid_->setRangeSelected(QTableWidgetSelectionRange(bodyRow, 0, bodyRow, 1), true);
        grid_->scrollToItem(grid_->item(bodyRow, 0), QAbstractItemView::PositionAtTop);
    }
    suppressClick_ = false;
}

// ---- The redraw

int FormYearAtGlance::SummaryRows() const {
    // Summary row numbers run across both grids: 0 to 2 in the head, the rest in the body, shifted
    // down by 3.
    return gridHead_->Rows() + grid_->Rows();
}

QString FormYearAtGlance::SummaryText(int row, int col) const {
    return row < 3 ? gridHead_->Text(row, col) : grid_->Text(row - 3, col);
}

void FormYearAtGlance::AddSummaryRow(const QString& caption, const QString& value, bool bold) {
    // This relies on both grids being emptied before a fill, so the first three rows go to the
    // head.
    ListGrid* grid = gridHead_->Rows() < 3 ? gridHead_ : grid_;
    const int row = grid->Rows();
    grid->SetRows(row + 1);
    grid->SetText(row, 0, caption);
    grid->SetText(row, 1, value);
    grid->SetCellAlignment(row, 1, GeneralAlignment(value));
    if (bold) {
        grid->SetCellBold(row, 0, true);
        grid->SetCellBold(row, 1, true);
    }
}

void FormYearAtGlance::ShowYearAtGlance() {
    const QString selected = lists_.SelectedCode();
    if (selected.isEmpty()) {
        return;
    }
    Admin& admin = AdminObject();
    const auto employee = admin.Employees().Item(selected);
    const int year = comboYear_->currentText().toInt();
    // An empty or non-numeric year text gives 0 and stops the redraw.
    if (!employee || year <= 0) {
        return;
    }
    // Set before drawing; notifications compare against it to decide whether to redraw.
    shownEmployee_ = employee->EmployeeCode();
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    // The personal days are read again at every redraw: punches made since show at once.
    const CompanySnapshot company = TakeCompanySnapshot(admin, first, last);
    const EmployeeSnapshot person = ReadEmployeeSnapshot(*employee, first, last);
    // counts_ is kept for Counts() and the summary rows below.
    counts_ = ClassifyDays(company, person, first, last, CountingVariant::YearAtGlance);

    // Drawing is paused and both grids are emptied, so AddSummaryRow starts again in the head.
    gridHead_->SetRedraw(false);
    grid_->SetRedraw(false);
    gridHead_->SetRows(0);
    grid_->SetRows(0);
    // The panels stay hidden while their cells are repainted and are shown again after the twelfth
    // month.
    for (QFrame* panel : months_) {
        panel->hide();
    }
    for (int m = 1; m <= 12; ++m) {
        DayCells& cells = *cells_[static_cast<std::size_t>(m - 1)];
        // A month whose length is unavailable counts as 0 days, leaving all its cells hidden.
        const int days = DaysInMonth(m, year).value_or(0);
        // Cells are indexed d − 1, so the day count is the first index past the month's last day.
        cells.HideFrom(days);
        int weekRow = 0;
        for (int d = 1; d <= days; ++d) {
            const QDate date(year, m, d);
            const auto companyDay = company.days.constFind(date);
            const auto personalDay = person.days.constFind(date);
            // A day missing from either snapshot is skipped: its cell is neither placed nor
            // repainted in this redraw.
            if (companyDay == company.days.cend() || personalDay == person.days.cend()) {
                continue;
            }
            const int weekday = companyDay->weekday;
            // The range check keeps the weekday inside the array's bounds before it is used as an
            // index.
            const bool nonWorking = weekday >= 1 && weekday <= 7 && company.nonWorkingWeekday[weekday];
            // The weekday picks the column, and weekRow, advanced after each weekday 7, picks the
            // row.
            PictureButton* cell = cells.Place(d - 1, weekday, weekRow, QPoint(120, 600));
            cell->setText(QString::number(d));
            const GlanceDayPaint paint =
                PaintGlanceDay(*companyDay, *personalDay,
                               StatusPosition(personalDay->status, company.statusIds), nonWorking);
            cell->SetBackColor(paint.background);
            // The caption colour is reset so a red number from an earlier redraw does not remain.
            if (paint.redNumber) {
                cell->SetCaptionColor(Red);
            } else {
                cell->ResetCaptionColor();
            }
            cell->show();
            if (weekday == 7) {
                ++weekRow;
            }
        }
    }
    for (QFrame* panel : months_) {
        panel->show();
    }

    // "Hire Date", "Today Date" and the bold "Status"/"Recorded" heading fill the head's three
    // rows; the statuses follow from row 3 in legend order, as LegendClicked expects.
    AddSummaryRow(QStringLiteral("Hire Date"), employee->EmployeeHireDate());
    AddSummaryRow(QStringLiteral("Today Date"), ToDateText(CurrentClock().Today()));
    AddSummaryRow(QStringLiteral("Status"), QStringLiteral("Recorded"), true);
    const StatusWorks& statuses = admin.StatusWorks();
    for (int position = 1; position <= statuses.Count(); ++position) {
        AddSummaryRow(statuses.Item(position)->StatusName(), QString::number(counts_.StatusDays(position)));
    }
    // "Total Working Days" directly follows the statuses and "Holiday" is last; LegendClicked's
    // row mapping depends on both positions.
    const std::pair<const char*, int> rows[] = {
        {"Total Working Days", counts_.PastWorkingDayCount},
        {"Total Working Days at Holiday", counts_.PastHolidayWorkCount},
        {"Outstanding Working Day", counts_.OutstandingDayCount},
        {"Outstanding Working Day at Holiday ", counts_.OutstandingHolidayWorkCount},
        {"Fail Entry Absence", counts_.MissingArrivalCount},
        {"Fail Departure Absence", counts_.MissingDepartureCount},
        {"Late In", counts_.LateArrivalCount},
        {"Early Departure", counts_.EarlyDepartureCount},
        {"Over Time", counts_.OvertimeCount},
        {"Holiday", counts_.HolidayCount},
    };
    for (const auto& [caption, value] : rows) {
        AddSummaryRow(QString::fromLatin1(caption), QString::number(value));
    }
    // Drawing resumes before FitSummary, which measures the filled columns.
    gridHead_->SetRedraw(true);
    grid_->SetRedraw(true);
    FitSummary();
}

void FormYearAtGlance::FitSummary() {
    // Both grids keep one set of column widths: the designed ones, or wider for this platform's
    // font and the texts shown. The head shows its three rows whole.
    int total = 0;
    for (int col = 0; col < 2; ++col) {
        // Each column takes the widest of the head's current width and both grids' needs, and both
        // grids get the same value.
        const int width =
            std::max({gridHead_->columnWidth(col), gridHead_->ColumnNeed(col), grid_->ColumnNeed(col)});
        gridHead_->setColumnWidth(col, width);
        grid_->setColumnWidth(col, width);
        total += width;
    }
    // grid_->width() − ColumnRoom() is the grid's space outside its columns; the result never
    // narrows the grid.
    const int width = std::max(grid_->width(), total + grid_->width() - grid_->ColumnRoom());
    // Exactly three rows plus the frame above and below.
    const int headHeight =
        3 * gridHead_->verticalHeader()->defaultSectionSize() + 2 * gridHead_->frameWidth();
    // The body keeps its bottom edge; its top moves to 30 twips under the head, so the body
    // absorbs any change in the head's height.
    const int bottom = grid_->geometry().bottom();
    gridHead_->setGeometry(gridHead_->x(), gridHead_->y(), width, headHeight);
    const int top = gridHead_->geometry().bottom() + 1 + Twips(30);
    grid_->setGeometry(grid_->x(), top, width, bottom + 1 - top);
    // The window grows only while it has the full year-shown size, not the list-only size.
    if (DesignedWidth(this) >= FormWidth) { // the year is shown
        SetFormSize(this, FullWidth(), FormHeight);
    }
}

int FormYearAtGlance::FullWidth() const {
    // The designed window ends 330 twips right of the summary.
    return std::max(FormWidth, (grid_->geometry().right() + 1) * 15 + 330);
}

// ---- Notifications

void FormYearAtGlance::Linking_Notify(quint8 typeNotify, const QString& valueChange) {
    // lists_ handles the notification first; only Nothing falls through to this form's own cases.
    switch (lists_.Follow(typeNotify, valueChange)) {
    case DepartmentEmployeeList::Followed::Employees:
        ReselectShownEmployee();
        return;
    case DepartmentEmployeeList::Followed::YearAdded:
        return;
    case DepartmentEmployeeList::Followed::YearArchived:
        ShowYearAtGlance();
        return;
    case DepartmentEmployeeList::Followed::Nothing:
        break;
    }
    switch (typeNotify) {
    case NotifyStatusChanged:
        // The old legend is removed first so the new one is laid out from its first place; the
        // redraw then rebuilds the status rows.
        RemoveLegend();
        BuildStatusLegend();
        ShowYearAtGlance();
        break;
    case NotifyHolidaysEdited:
        ShowYearAtGlance();
        break;
    case NotifyPersonalCalendarChanged: {
        // The text before the first '-', trimmed, is the employee code, so " E01 - x" gives "E01".
        // Without a '-', indexOf gives -1 and left returns the whole string.
        const QString code = valueChange.left(valueChange.indexOf(QLatin1Char('-'))).trimmed();
        if (code.compare(shownEmployee_, Qt::CaseInsensitive) == 0) {
            ShowYearAtGlance();
        }
        break;
    }
    default:
        break;
    }
}

void RegisterYearAtGlanceWindow(MainWindowHost& main) {
    MainWindowHost* window = &main;
    // Each time the menu entry is opened, a new window is created and handed to ShowChildWindow.
    main.RegisterWindowOpener(QStringLiteral("MNYearAtGlance"),
                              [window] { window->ShowChildWindow(new FormYearAtGlance); });
}

} // namespace brevola
