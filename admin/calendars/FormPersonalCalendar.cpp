/*
 * Shows one employee's personal calendar for a chosen month and year, as day cells and as a
 * three-column grid built from the company calendar and the employee's personal days. The
 * department combo fills the employee list, and choosing an employee, month or year redraws the
 * month through DrawMonth. A palette of status pictures, plus a shift-hour entry and an erase
 * entry, is dragged onto day cells. DropOnDay hands the drop to DayDrop, may ask FormEditPersonal
 * for a reason or shift, then redraws that day and notifies other windows. suppressClick_ keeps
 * changes made by the code itself from redrawing, and linking notifications refill the lists,
 * rebuild the palette or redraw.
 */
#include "FormPersonalCalendar.h"

#include "Admin.h"
#include "AdminState.h"
#include "Clock.h"
#include "DateSetting.h"
#include "DayDrop.h"
#include "DepartmentEmployeeList.h"
#include "ErrorDisplay.h"
#include "FormEditPersonal.h"
#include "Helpers.h"
#include "LinkClass.h"
#include "ListGrid.h"
#include "MainWindowHost.h"
#include "ProgramState.h"
#include "StatusPictures.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace brevola {
namespace {

// Colour of non-working weekday headers, red captions and red grid rows.
const QColor NonWorkingRed = WindowsColor(255);
// Background of grid rows RenderDay marks Grey; RedrawDay compares against it to keep those rows
// grey.
const QColor Grey = WindowsColor(0xE0E0E0);
const QString EntrySeparator = QStringLiteral("-");
// Size of palette entry 0 in twips; each later entry copies the size of the entry before it.
constexpr QSize PaletteTwips(510, 510);

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                  int height) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Never narrower than its caption in this platform's font.
    label->setGeometry(Twips(left), Twips(top), std::max(Twips(width), label->sizeHint().width()),
                       Twips(height));
    return label;
}

// Calls a picture getter on the main window through a member pointer. Without a main window it
// gives an empty pixmap, so the entry or cell shows no picture.
QPixmap MainPicture(QPixmap (MainWindowHost::*picture)() const) {
    MainWindowHost* main = MainWindow();
    return main ? (main->*picture)() : QPixmap();
}

} // namespace

FormPersonalCalendar::FormPersonalCalendar(QWidget* parent)
    : SingleInstanceForm(parent),
      cells_(this, QStringLiteral("CheckCalendar"), QPoint(5040, 1320), QSize(615, 495)) {
    CloseOnInvalidDateSetting(this);
    setObjectName(QStringLiteral("FormPersonalCalendar"));
    setWindowTitle(QStringLiteral("Employee Personal Calendar"));

    MakeLabel(this, "Label2", QStringLiteral("Department"), 240, 240, 1180, 255);
    comboDepartment_ = new QComboBox(this);
    comboDepartment_->setObjectName(QStringLiteral("ComboDepartment"));
    comboDepartment_->setGeometry(Twips(1440), Twips(240), Twips(2895), Twips(315));
    // A new department refills the employee list and redraws through DepartmentChoice.
    connect(comboDepartment_, &QComboBox::currentIndexChanged, this, [this] { DepartmentChoice(); });

    listEmployee_ = new QListWidget(this);
    listEmployee_->setObjectName(QStringLiteral("ListEmployee"));
    listEmployee_->setGeometry(Twips(240), Twips(840), Twips(4095), Twips(3180));
    // Redraws only for a user's choice; code that moves the selection itself raises suppressClick_
    // first.
    connect(listEmployee_, &QListWidget::currentRowChanged, this, [this] {
        if (!suppressClick_) {
            DrawMonth();
        }
    });

    MakeLabel(this, "Label1", QStringLiteral("Month"), 5040, 240, 540, 195);
    comboMonth_ = new QComboBox(this);
    comboMonth_->setObjectName(QStringLiteral("ComboMonth"));
    comboMonth_->setGeometry(Twips(5760), Twips(240), Twips(1455), Twips(315));
    MakeLabel(this, "Label10", QStringLiteral("Year"), 7440, 270, 405, 195);
    comboYear_ = new QComboBox(this);
    comboYear_->setObjectName(QStringLiteral("ComboYear"));
    comboYear_->setGeometry(Twips(7920), Twips(240), Twips(1455), Twips(315));
    // lists_ fills and follows the department combo, the employee list and the year combo.
    lists_ = DepartmentEmployeeList(comboDepartment_, listEmployee_, comboYear_, EntrySeparator);
    for (QComboBox* box : {comboMonth_, comboYear_}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!suppressClick_) {
                DrawMonth();
            }
        });
    }

    // Weekday w (1 = Sun) gets the header Label(w+2) at 5160 + 600·(w−1) twips. For example, Wed
    // (4) sits at 6960.
    const QString heads[] = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                             QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                             QStringLiteral("Sat")};
    for (int w = 1; w <= 7; ++w) {
        QLabel* head = MakeLabel(this, QStringLiteral("Label%1").arg(w + 2).toLatin1().constData(),
                                 heads[w - 1], 5160 + 600 * (w - 1), 840, 495, 255);
        dayHeaders_[static_cast<std::size_t>(w - 1)] = head;
    }
    // Sunday and Saturday start red; the end of the constructor repaints Saturday by
    // IsNonWorkingDay(7).
    for (int w : {1, 7}) {
        QPalette red = DayHeader(w)->palette();
        red.setColor(QPalette::WindowText, NonWorkingRed);
        DayHeader(w)->setPalette(red);
    }

    // Each cell that cells_ creates gets its own index for clicks and drops, so this must be set
    // before Ensure creates the first cell.
    cells_.SetOnCreate([this](PictureButton* cell, int index) {
        connect(cell, &PictureButton::clicked, this, [this, index] { DaySelected(index); });
        cell->SetDropHandler([this, index](QWidget* source) { DropOnDay(source, index); });
    });
    cells_.Ensure(0);

    grid_ = new ListGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setGeometry(Twips(240), Twips(5160), Twips(9135), Twips(2655));
    // Rows are selected explicitly by DaySelected and RedrawDay.
    grid_->SetAutoHighlight(false);

    // Entry 0 exists from the start and stays hidden until BuildStatusPalette fills it;
    // RemovePalette never deletes it.
    EnsurePaletteEntry(0)->hide();

    // Loading.
    SetFormSize(this, FormWidth, FormHeight);
    CenterForm(this);
    // Top-left of the day-cell area in twips, passed to Place by DrawMonth.
    calendarLeft_ = 5040;
    calendarTop_ = 1100;
    LoadSingleInstance(FormFlag::FormPersonalCalendar);
    ListenToLinking();
    ClearGrid();
    SetupGrid();
    // The month and year combos are filled before DepartmentChoice, whose DrawMonth reads both to
    // build the dates.
    FillMonthCombo();
    lists_.FillYears();
    BuildStatusPalette();
    lists_.FillDepartments();
    DepartmentChoice();
    // Saturday stays red only when IsNonWorkingDay(7) holds; otherwise it takes the normal button
    // text colour.
    QPalette saturday = DayHeader(7)->palette();
    saturday.setColor(QPalette::WindowText,
                      IsNonWorkingDay(7) ? NonWorkingRed : palette().color(QPalette::ButtonText));
    DayHeader(7)->setPalette(saturday);
}

FormPersonalCalendar::~FormPersonalCalendar() = default;

// ---- Lists

PictureButton* FormPersonalCalendar::PaletteEntry(int k) const {
    // An out-of-range k gives nullptr, which ShowDay relies on when a status position is 0 or
    // unknown.
    return k >= 0 && k < PaletteCount() ? palette_[static_cast<std::size_t>(k)] : nullptr;
}

QLabel* FormPersonalCalendar::PaletteLabel(int k) const {
    return k >= 0 && k < PaletteCount() ? paletteLabels_[static_cast<std::size_t>(k)] : nullptr;
}

void FormPersonalCalendar::ClearGrid() {
    // Keeps only the header row 0.
    grid_->SetRows(1);
}

void FormPersonalCalendar::SetupGrid() {
    grid_->SetCols(3);
    const std::pair<const char*, int> columns[] = {{"Date", 1500}, {"Status", 3390}, {"Description", 4000}};
    for (int col = 0; col < 3; ++col) {
        grid_->SetText(0, col, QString::fromLatin1(columns[col].first));
        grid_->SetCellBold(0, col, true);
        grid_->SetColWidth(col, columns[col].second);
    }
}

void FormPersonalCalendar::FillMonthCombo() {
    // Filling the combo and selecting today's month would otherwise trigger a redraw.
    suppressClick_ = true;
    comboMonth_->clear();
    comboMonth_->addItems(CalendarMonthNames());
    comboMonth_->setCurrentIndex(CurrentClock().Today().month() - 1);
    suppressClick_ = false;
}

// Grows the palette to k+1 entries, each 105 twips right of the one before and with its hidden
// label just below. palette_, paletteLabels_ and paletteStatusIds_ grow together, so index k means
// the same entry in all three. Clicking an entry sets its value back to 0.
PictureButton* FormPersonalCalendar::EnsurePaletteEntry(int k) {
    while (PaletteCount() <= k) {
        const int i = PaletteCount();
        auto* entry = new PictureButton(this);
        entry->setObjectName(QStringLiteral("StatusPicture(%1)").arg(i));
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("LabelStatus(%1)").arg(i));
        label->hide();
        if (i == 0) {
            entry->setGeometry(Twips(240), Twips(4320), Twips(PaletteTwips.width()),
                               Twips(PaletteTwips.height()));
        } else {
            const PictureButton* before = palette_.back();
            entry->setGeometry(before->x() + before->width() + Twips(105), before->y(), before->width(),
                               before->height());
        }
        label->setGeometry(entry->x(), entry->y() + entry->height() + 1, Twips(735), Twips(615));
        connect(entry, &PictureButton::clicked, entry, [entry] { entry->SetValue(0); });
        palette_.push_back(entry);
        paletteLabels_.push_back(label);
        paletteStatusIds_.push_back(0);
    }
    return palette_[static_cast<std::size_t>(k)];
}

// Shrinks the three parallel vectors together down to entry 0, which a rebuild reuses.
void FormPersonalCalendar::RemovePalette() {
    while (PaletteCount() > 1) {
        delete palette_.back();
        palette_.pop_back();
        delete paletteLabels_.back();
        paletteLabels_.pop_back();
        paletteStatusIds_.pop_back();
    }
}

// Fills entries in StatusWorks order with each status id, then "Shift Hour" and "Erase OverTime"
// with id 0. With three statuses, entries 0–2 are statuses, 3 is shift, 4 is erase, and
// PaletteCount() is 5. DayDrop::EntryAt receives this position together with the count.
void FormPersonalCalendar::BuildStatusPalette() {
    const StatusWorks& statuses = AdminObject().StatusWorks();
    const auto setUp = [this](int k, const QString& text, const QPixmap& picture, const QPixmap& pressed,
                              int id) {
        PictureButton* entry = EnsurePaletteEntry(k);
        entry->SetPicture(picture);
        entry->SetPressedPicture(pressed);
        entry->SetDisabledPicture(picture);
        // A picture that cannot be loaded leaves the entry without drag icon, still draggable.
        entry->SetDraggable(true);
        entry->SetDragIcon(picture);
        entry->setToolTip(text);
        entry->show();
        QLabel* label = paletteLabels_[static_cast<std::size_t>(k)];
        label->setText(text);
        label->hide();
        paletteStatusIds_[static_cast<std::size_t>(k)] = id;
    };
    int k = 0;
    for (const auto& status : statuses) {
        setUp(k++, status->StatusName(), LoadStatusPicture(status->StatusPictureActive()),
              LoadStatusPicture(status->StatusPicture()), status->StatusId());
    }
    const QPixmap shift = MainPicture(&MainWindowHost::PicShift);
    setUp(k++, QStringLiteral("Shift Hour"), shift, shift, 0);
    const QPixmap erase = MainPicture(&MainWindowHost::PicDelHoliday);
    setUp(k, QStringLiteral("Erase OverTime"), erase, erase, 0);
    // Choices stay disabled while no employee is listed; DepartmentChoice enables them once one
    // is.
    EnableChoices(listEmployee_->count() > 0);
}

void FormPersonalCalendar::EnableChoices(bool enabled) {
    comboMonth_->setEnabled(enabled);
    comboYear_->setEnabled(enabled);
    for (PictureButton* entry : palette_) {
        entry->setEnabled(enabled);
    }
}

// When row 0 is already current, setting it again would not signal a row change, so the month is
// drawn directly. Otherwise setting row 0 triggers the list's redraw. An empty list clears the
// grid and forgets the shown employee.
void FormPersonalCalendar::DepartmentChoice() {
    lists_.FillEmployees();
    cells_.HideAll();
    if (listEmployee_->count() > 0) {
        EnableChoices(true);
        if (listEmployee_->currentRow() == 0) {
            if (!suppressClick_) {
                DrawMonth();
            }
        } else {
            listEmployee_->setCurrentRow(0);
        }
        SetFormSize(this, FormWidth, FormHeight);
    } else {
        ClearGrid();
        EnableChoices(false);
        shownEmployee_.clear();
    }
}

// ---- The month

QString FormPersonalCalendar::DateOfDay(int day) const {
    // The same text keys CalendarHolidays, monthDays_ and grid column 0. It is built from the day,
    // the month index + 1 and the year combo's text.
    return PadTwoTrim(day) + QLatin1Char('-') + PadTwoTrim(comboMonth_->currentIndex() + 1) +
           QLatin1Char('-') + comboYear_->currentText();
}

std::shared_ptr<Employee> FormPersonalCalendar::ShownEmployee() const {
    // nullptr when no employee is shown.
    return shownEmployee_.isEmpty() ? nullptr : AdminObject().Employees().Item(shownEmployee_);
}

int FormPersonalCalendar::FindDayRow(const QString& dateText) const {
    // Row 0 is the header, so 0 means the date is not listed.
    for (int row = 1; row < grid_->Rows(); ++row) {
        if (grid_->Text(row, 0) == dateText) {
            return row;
        }
    }
    return 0;
}

// Sets the cell's caption, picture and caption colour. When row is above 0, it also sets that grid
// row's status, description and colours. statusPosition is 1-based in the palette, so 0 or an
// unknown position leaves the cell without a picture.
void FormPersonalCalendar::ShowDay(PictureButton* cell, int row, const DayLook& look) {
    cell->setText(look.caption);
    switch (look.picture) {
    case DayLook::Picture::None:
        cell->ClearPictures();
        break;
    case DayLook::Picture::Holiday:
        cell->ClearPictures();
        cell->SetPicture(MainPicture(&MainWindowHost::PicAddHoliday));
        break;
    case DayLook::Picture::Status:
        cell->ClearPictures();
        if (PictureButton* entry = PaletteEntry(look.statusPosition - 1)) {
            cell->SetPicture(entry->Picture());
        }
        break;
    }
    if (look.redCaption) {
        cell->SetCaptionColor(NonWorkingRed);
    } else {
        cell->ResetCaptionColor();
    }
    if (row <= 0) {
        return;
    }
    grid_->SetText(row, 1, look.statusText);
    grid_->SetText(row, 2, look.description);
    for (int col = 0; col < 3; ++col) {
        if (look.row == DayLook::RowColour::Grey) {
            grid_->SetCellBackColor(row, col, Grey);
        } else {
            grid_->ClearCellBackColor(row, col);
        }
        grid_->SetCellForeColor(
            row, col, look.row == DayLook::RowColour::Red ? NonWorkingRed : palette().color(QPalette::Text));
    }
}

// Clears the grid and hides cells past the month's last day, then reloads the employee's days for
// the month. A day missing from the company calendar or from the personal days gets neither cell
// nor row. CalendarHolidayStatus gives the cell's column, and weekRow advances after weekday 7.
// For example, if day 1 falls on weekday 5, days 1–3 fill row 0 and day 4 starts row 1 at column
// 1.
void FormPersonalCalendar::DrawMonth() {
    grid_->SetRedraw(false);
    ClearGrid();
    const int month = comboMonth_->currentIndex() + 1;
    // An invalid month or year gives 0 days.
    const int days = DaysInMonth(month, comboYear_->currentText().toInt()).value_or(0);
    cells_.HideFrom(days);
    const QString selected = lists_.SelectedCode();
    const auto employee =
        selected.isEmpty() ? std::shared_ptr<Employee>() : AdminObject().Employees().Item(selected);
    // With no employee selected, the cells, grid and loaded days are all emptied.
    if (!employee) {
        shownEmployee_.clear();
        monthDays_.Clear();
        cells_.HideAll();
        grid_->SetRedraw(true);
        return;
    }
    shownEmployee_ = employee->EmployeeCode();
    // Read again at every drawing: the terminal may have recorded punches meanwhile.
    const QDate firstDay(comboYear_->currentText().toInt(), month, 1);
    // An invalid first day loads an empty collection, so no day is drawn.
    monthDays_ = firstDay.isValid()
                     ? LoadPersonalCalendarPeriod(shownEmployee_, firstDay, firstDay.addDays(days - 1))
                     : CalendarPersonals();
    const Admin& admin = AdminObject();
    int weekRow = 0;
    for (int d = 1; d <= days; ++d) {
        const QString dateText = DateOfDay(d);
        const auto company = AdminObject().CalendarHolidays().Item(dateText);
        if (!company) {
            continue;
        }
        const auto personal = monthDays_.Item(dateText);
        if (!personal) {
            continue;
        }
        const int weekday = company->CalendarHolidayStatus();
        PictureButton* cell = cells_.Place(d - 1, weekday, weekRow, QPoint(calendarLeft_, calendarTop_));
        const int row = grid_->Rows();
        grid_->SetRows(row + 1);
        grid_->SetText(row, 0, dateText);
        grid_->SetCellAlignment(row, 0, Qt::AlignLeft | Qt::AlignTop);
        ShowDay(cell, row,
                RenderDay(d, company.get(), *personal, const_cast<Admin&>(admin).StatusWorks(),
                          const_cast<Admin&>(admin).Shifts()));
        cell->show();
        if (weekday == 7) {
            ++weekRow;
        }
    }
    grid_->SetRedraw(true);
}

// Acts only for a cell whose value is 1. It selects and scrolls to the day's grid row, then resets
// the value under suppressClick_, so any re-entry caused by the reset returns at once.
void FormPersonalCalendar::DaySelected(int index) {
    PictureButton* cell = cells_.Element(index);
    if (suppressClick_ || !cell || cell->Value() != 1) {
        return;
    }
    const int row = FindDayRow(DateOfDay(index + 1));
    if (row > 0) {
        grid_->SetCurrent(row, 0);
        // The table's rows are one lower than ListGrid rows, whose row 0 is the header.
        grid_->setRangeSelected(QTableWidgetSelectionRange(row - 1, 0, row - 1, 2), true);
        grid_->scrollToItem(grid_->item(row - 1, 0), QAbstractItemView::PositionAtTop);
    }
    suppressClick_ = true;
    cell->SetValue(0);
    suppressClick_ = false;
}

// ---- Changing a day

void FormPersonalCalendar::RedrawDay(int index, const CalendarHoliday* company,
                                     const CalendarPersonal& personal) {
    // Re-renders one day after a write. Non-grey backgrounds are cleared while grey rows stay
    // grey, and the row is selected.
    PictureButton* cell = cells_.Element(index);
    if (!cell) {
        return;
    }
    const int row = FindDayRow(personal.PersonalCalendarDate());
    ShowDay(cell, row,
            RenderDay(index + 1, company, personal, AdminObject().StatusWorks(), AdminObject().Shifts()));
    if (row > 0) {
        for (int col = 0; col < 3; ++col) {
            if (grid_->CellBackColor(row, col) != Grey) {
                grid_->ClearCellBackColor(row, col);
            }
        }
        grid_->SetCurrent(row, 0);
        grid_->setRangeSelected(QTableWidgetSelectionRange(row - 1, 0, row - 1, 2), true);
    }
}

// Finds which palette entry was dropped. Drops from anything else, with no employee shown or on a
// missing cell, are ignored, as is a date without a personal record.
void FormPersonalCalendar::DropOnDay(QWidget* source, int index) {
    int k = -1;
    for (int i = 0; i < PaletteCount(); ++i) {
        if (palette_[static_cast<std::size_t>(i)] == source) {
            k = i;
        }
    }
    const auto employee = ShownEmployee();
    if (k < 0 || !employee || !cells_.Element(index)) {
        return;
    }
    const QString dateText = DateOfDay(index + 1);
    const auto personal = monthDays_.Item(dateText);
    if (!personal) {
        return; // the employee has no such day
    }
    // A day the company calendar lacks keeps the cell of an earlier drawing and takes drops as an
    // ordinary day.
    const auto company = AdminObject().CalendarHolidays().Item(dateText);
    const QString entryText = listEmployee_->currentItem() ? listEmployee_->currentItem()->text() : QString();
    const auto notify = [this, &entryText] { Notify(NotifyPersonalCalendarChanged, entryText); };
    DayDrop drop(DayDrop::EntryAt(k, PaletteCount()), paletteStatusIds_[static_cast<std::size_t>(k)],
                 company.get(), *personal, employee->EmployeeCode(), employee->ShiftCode());
    // Emptied first, so an empty value after the editor closes means it gave no result.
    ResultWindow.clear();
    switch (drop.FirstStep()) {
    case DayDrop::Step::Refuse:
        ShowRefusal(DayDrop::StatusOnHoliday);
        return;
    case DayDrop::Step::Nothing:
        notify();
        return;
    case DayDrop::Step::AskReason:
    case DayDrop::Step::AskShift: {
        {
            FormEditPersonal editor(this);
            editor.ArrangePosition(drop.FirstStep() == DayDrop::Step::AskShift ? 1 : 0);
            editor.TempForm = this;
            editor.exec();
        }
        if (ResultWindow.isEmpty()) {
            notify();
            return;
        }
        if (!CheckDateSetting()) {
            return;
        }
        break;
    }
    case DayDrop::Step::Write:
        break;
    }
    // A failed write stops before the redraw and the notification.
    if (!Guarded([&] { drop.Write(ResultWindow); })) {
        return;
    }
    RedrawDay(index, company.get(), *personal);
    notify();
}

// ---- Notifications

void FormPersonalCalendar::ReselectShownEmployee() {
    // Same keeps the month; First draws the employee now selected; Empty clears everything and
    // disables the choices.
    switch (lists_.Reselect(shownEmployee_)) {
    case DepartmentEmployeeList::Reselected::Same:
        break;
    case DepartmentEmployeeList::Reselected::First:
        // The shown employee is no longer listed: the one now selected.
        EnableChoices(true);
        DrawMonth();
        break;
    case DepartmentEmployeeList::Reselected::Empty:
        ClearGrid();
        cells_.HideAll();
        EnableChoices(false);
        shownEmployee_.clear();
        break;
    }
}

// lists_ handles department, employee and year notifications first; only Nothing falls through. A
// status change rebuilds the palette before redrawing, because cell pictures come from palette
// entries.
void FormPersonalCalendar::Linking_Notify(quint8 typeNotify, const QString& valueChange) {
    switch (lists_.Follow(typeNotify, valueChange)) {
    case DepartmentEmployeeList::Followed::Employees:
        ReselectShownEmployee();
        return;
    case DepartmentEmployeeList::Followed::YearAdded:
        return;
    case DepartmentEmployeeList::Followed::YearArchived:
        DrawMonth();
        return;
    case DepartmentEmployeeList::Followed::Nothing:
        break;
    }
    switch (typeNotify) {
    case NotifyStatusChanged:
        RemovePalette();
        BuildStatusPalette();
        DrawMonth();
        break;
    case NotifyHolidaysEdited:
        DrawMonth();
        break;
    default:
        break;
    }
}

} // namespace brevola
