/*
 * Holiday setting window that edits one year's company holidays. A grid lists the year's named
 * holidays by date, name and a hidden numeric sort key. A month view of day cells, set out by
 * weekday, marks those dates with the add picture. Dragging the add or erase image onto a day
 * changes only the grid and that cell; Save writes the grid rows for the shown year through
 * SaveYearHolidays. EditorForm's modes drive the window: add mode shows the compact size for
 * typing a new year, and view mode loads the grid and month for IndexYearHoliday.
 */
#include "FormHoliday.h"

#include "Admin.h"
#include "AdminState.h"
#include "Clock.h"
#include "DateSetting.h"
#include "ErrorDisplay.h"
#include "FormListHoliday.h"
#include "Helpers.h"
#include "HolidayYear.h"
#include "ListGrid.h"
#include "MainWindowHost.h"
#include "ProgramState.h"
#include "TextBoxFill.h"
#include "WaitCursor.h"
#include "Prompt.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace brevola {
namespace {

const QColor HolidayRed = WindowsColor(255);
const QColor Blue = WindowsColor(16711680);
// Twip place of day cell 0; every placed cell is measured from here.
constexpr QPoint CellOrigin(7080, 3000);
// Heights for grid row 1, the blank row: hidden while the grid holds holidays, shown when it is
// the only row.
constexpr int HiddenRow = 0;
constexpr int ShownRowHeight = 240;

// The grid's drawing off for as long as a change runs.
class GridDrawingOff {
public:
    // Redraw goes off on construction and back on in the destructor, so any way out of the scope,
    // an exception included, redraws the grid.
    explicit GridDrawingOff(ListGrid* grid) : grid_(grid) { grid_->SetRedraw(false); }
    ~GridDrawingOff() { grid_->SetRedraw(true); }
    GridDrawingOff(const GridDrawingOff&) = delete;
    GridDrawingOff& operator=(const GridDrawingOff&) = delete;

private:
    ListGrid* grid_;
};

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                        int height) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int width = 900) {
    auto* label = new QLabel(caption, parent);
    label->setGeometry(Twips(left), Twips(top), Twips(width), Twips(255));
    return label;
}

} // namespace

FormHoliday::FormHoliday(QWidget* parent)
    : EditorForm(parent), cells_(this, QStringLiteral("CheckCalendar"), CellOrigin, QSize(615, 495)) {
    CloseOnInvalidDateSetting(this);
    setObjectName(QStringLiteral("FormHoliday"));
    setWindowTitle(QStringLiteral("Holiday Setting"));

    MakeLabel(this, QStringLiteral("Year Holiday"), 240, 240, 1500);
    txtYear_ = new QLineEdit(this);
    txtYear_->setObjectName(QStringLiteral("TxtYear"));
    txtYear_->setGeometry(Twips(1920), Twips(240), Twips(1215), Twips(285));
    connect(txtYear_, &QLineEdit::textChanged, this, [this] { YearTextChanged(); });
    cmdYear_ = MakeButton(this, "CmdYear", "---", 3160, 240, 255, 255);
    connect(cmdYear_, &QPushButton::clicked, this, [this] { ChooseYear(); });
    cmdBackUp_ = MakeButton(this, "CmdBackUp", "Move To  History", 4800, 240, 1935, 300);
    connect(cmdBackUp_, &QPushButton::clicked, this, [this] { MoveYearToHistory(); });
    cmdAdd_ = MakeButton(this, "CmdAdd", "Add New Year", 2760, 1080, 1935, 375);
    connect(cmdAdd_, &QPushButton::clicked, this, [this] { AddNewYear(); });
    cmdSave_ = MakeButton(this, "CmdSave", "Save", 4800, 1080, 1935, 375);
    connect(cmdSave_, &QPushButton::clicked, this, [this] { Save(); });
    cmdDelete_ = MakeButton(this, "CmdDelete", "Delete", 2760, 1560, 1935, 375);
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { DeleteYear(); });
    cmdView_ = MakeButton(this, "CmdView", "View Holidays", 4800, 1560, 1935, 375);
    connect(cmdView_, &QPushButton::clicked, this, [this] { SwitchSize(); });

    gridHoliday_ = new ListGrid(this);
    gridHoliday_->setObjectName(QStringLiteral("GridHoliday"));
    gridHoliday_->setGeometry(Twips(240), Twips(2280), Twips(6495), Twips(4935));
    gridHoliday_->SetAutoHighlight(false);
    gridHoliday_->setMouseTracking(true);
    connect(gridHoliday_, &QTableWidget::currentCellChanged, this, [this] { GridCurrentCellChanged(); });
    connect(gridHoliday_, &ListGrid::MouseMoved, this,
            [this] { UpdateGridToolTip(gridHoliday_->MouseCol()); });
    connect(gridHoliday_, &QTableWidget::cellDoubleClicked, this, [this] { GridDoubleClicked(); });

    MakeLabel(this, QStringLiteral("Month"), 8280, 2280);
    comboMonth_ = new QComboBox(this);
    comboMonth_->setObjectName(QStringLiteral("ComboMonth"));
    comboMonth_->setGeometry(Twips(9240), Twips(2280), Twips(2055), Twips(315));
    // Month changes made by the code itself are skipped through comboBusy_; a month chosen by the
    // user redraws the view from scratch.
    connect(comboMonth_, &QComboBox::currentIndexChanged, this, [this] {
        if (comboBusy_) {
            return;
        }
        cells_.HideAll();
        ShowHolidayMonth();
    });
    const QString heads[] = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                             QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                             QStringLiteral("Sat")};
    for (int w = 1; w <= 7; ++w) {
        // Headings are 600 twips apart, the same step as the cell columns; Wed (w = 4) starts at
        // 9000.
        QLabel* head = MakeLabel(this, heads[w - 1], 7200 + 600 * (w - 1), 2760, 500);
        // A white ground keeps a red heading legible on the red of edit mode.
        SetBackground(head, Qt::white);
        head->setAlignment(Qt::AlignCenter);
        dayHeaders_[static_cast<std::size_t>(w - 1)] = head;
    }

    // Every cell, including those created later for longer months, gets a click handler that sets
    // its value to 0 and a drop handler bound to its own index.
    cells_.SetOnCreate([this](PictureButton* cell, int index) {
        connect(cell, &PictureButton::clicked, cell, [cell] { cell->SetValue(0); });
        cell->SetDropHandler([this, index](QWidget* source) { DropOnDay(source, index); });
    });
    // Element 0 exists and is shown from the start.
    cells_.Ensure(0)->show();

    imageErase_ = new DragImage(this);
    imageErase_->setObjectName(QStringLiteral("ImageErase"));
    imageErase_->setGeometry(Twips(7140), Twips(6255), Twips(510), Twips(510));
    imageErase_->setToolTip(QStringLiteral("Drag to Calendar to erase holiday"));
    QLabel* eraseLabel = MakeLabel(this, QStringLiteral("Erase Holiday"), 7080, 6840, 780);
    eraseLabel->setWordWrap(true);
    eraseLabel->resize(eraseLabel->width(), Twips(480));
    imageAdd_ = new DragImage(this);
    imageAdd_->setObjectName(QStringLiteral("ImageAdd"));
    imageAdd_->setGeometry(Twips(7920), Twips(6255), Twips(510), Twips(510));
    imageAdd_->setToolTip(QStringLiteral("Drag to Calendar to add holiday"));
    QLabel* addLabel = MakeLabel(this, QStringLiteral("Add Holiday"), 7920, 6840, 780);
    addLabel->setWordWrap(true);
    addLabel->resize(addLabel->width(), Twips(480));

    LoadEditor(FormFlag::FormHoliday, CompactWidth, CompactHeight, txtYear_, cmdDelete_, 240, 1080);
    // No year is chosen yet.
    IndexYearHoliday = 0;
    ResetGrid();
    // Filling the combo and selecting today's month raise no redraw while comboBusy_ is set.
    comboBusy_ = true;
    comboMonth_->clear();
    comboMonth_->addItems(CalendarMonthNames());
    comboMonth_->setCurrentIndex(CurrentClock().Today().month() - 1);
    if (MainWindowHost* main = MainWindow()) {
        imageAdd_->SetPicture(main->PicAddHoliday());
        imageErase_->SetPicture(main->PicDelHoliday());
    }
    comboBusy_ = false;
    // Saturday's heading is red when Saturday is a non-working day; otherwise it takes the button
    // text colour.
    QPalette saturday = DayHeader(7)->palette();
    saturday.setColor(QPalette::WindowText,
                      IsNonWorkingDay(7) ? HolidayRed : palette().color(QPalette::ButtonText));
    DayHeader(7)->setPalette(saturday);

    // These buttons stay hidden until view mode shows them.
    cmdBackUp_->hide();
    cmdView_->hide();
}

FormHoliday::~FormHoliday() = default;

void FormHoliday::SetPickedIndex(PickKind kind, int position) {
    // Only the year list's pick is kept; positions are 1-based.
    if (kind == PickKind::YearHoliday) {
        IndexYearHoliday = position;
    }
}

// ---- Modes

void FormHoliday::ClearFields() {
    txtYear_->clear();
}

void FormHoliday::ShowRecord() {
    // 0 means no year is chosen, and the box is left as it is.
    if (IndexYearHoliday > 0) {
        if (const auto year = AdminObject().YearHolidays().Item(IndexYearHoliday)) {
            FillTextBox(txtYear_, QString::number(year->Year()));
        }
    }
}

void FormHoliday::ModeChanged(bool addMode) {
    if (addMode) {
        cmdBackUp_->hide();
        cmdView_->hide();
        cmdView_->setText(QStringLiteral("View Holiday"));
        // Keeps the current width once the window has a size, or the compact width before that;
        // the height is always compact.
        SetWindowSize(width() > 0 ? FormWidthTwips() : CompactWidth, CompactHeight);
        IndexYearHoliday = 0;
        return;
    }
    // Moving a year to history is offered only while more than one year exists.
    cmdBackUp_->setVisible(AdminObject().YearHolidays().Count() > 1);
    cmdView_->show();
    RefreshHolidayView(true);
}

int FormHoliday::FormWidthTwips() const {
    return DesignedWidth(this) == ExpandedWidth ? ExpandedWidth : CompactWidth;
}

void FormHoliday::SetWindowSize(int widthTwips, int heightTwips) {
    SetFormSize(this, widthTwips, heightTwips);
}

// ---- The holiday grid and the month view

int FormHoliday::ShownYear() const {
    // 0 when the box is blank or holds no number.
    return txtYear_->text().trimmed().toInt();
}

QString FormHoliday::DayText(int day) const {
    // Builds the dd-mm- form the grid and CalendarHolidays use; day 5 with March chosen gives
    // "05-03-" followed by the year box's trimmed text.
    return PadTwo(day) + QLatin1Char('-') + PadTwo(comboMonth_->currentIndex() + 1) + QLatin1Char('-') +
           txtYear_->text().trimmed();
}

void FormHoliday::ResetGrid() {
    // The third column holds the sort key and is given width 0, so it never shows.
    gridHoliday_->ResetList(
        {{QStringLiteral("Holiday Date"), 1500}, {QStringLiteral("Holiday Name"), 4900}, {QString(), 0}});
    gridHoliday_->SetColWidth(2, 0);
    gridHoliday_->SetRedraw(true);
}

void FormHoliday::RefreshHolidayView(bool reload) {
    if (reload) {
        gridHoliday_->ForgetHighlight();
        {
            // The scope ends before the month changes, so the grid draws again before the month
            // view is rebuilt.
            GridDrawingOff off(gridHoliday_);
            ResetGrid();
            FillGridHoliday();
        }
        // A reload always moves the month view to the current month.
        SetMonthQuietly(CurrentClock().Today().month() - 1);
    }
    ShowHolidayMonth();
}

void FormHoliday::FillGridHoliday() {
    gridBusy_ = true;
    int n = 0;
    const auto year = AdminObject().YearHolidays().Item(IndexYearHoliday);
    const QString yearText = year ? QString::number(year->Year()) : QString();
    bool met = false;
    // The scan relies on each year's days being listed together: once the shown year's days have
    // started, the first day of another year ends it.
    for (const auto& day : AdminObject().CalendarHolidays()) {
        const QString date = day->CalendarHolidayDate();
        if (date.mid(6) != yearText) {
            if (met) {
                break;
            }
            continue;
        }
        met = true;
        // Days with a blank name are plain calendar days and are not listed.
        if (day->CalendarHolidayStatusDescription().trimmed().isEmpty()) {
            continue;
        }
        ++n;
        const int row = gridHoliday_->AppendRow({date, day->CalendarHolidayStatusDescription(),
                                                 QString::number(HolidaySortKey(FromDateText(date)))});
        gridHoliday_->SetCellBold(row, 0, true);
        gridHoliday_->SetCellForeColor(row, 0, Blue);
    }
    // With holidays, rows are sorted by key and blank row 1 is hidden, so row 2 becomes current;
    // with none, row 1 is shown and current.
    if (n > 0) {
        gridHoliday_->SortNumeric(2);
        gridHoliday_->SetRowHeight(1, HiddenRow);
    } else {
        gridHoliday_->SetRowHeight(1, ShownRowHeight);
    }
    gridHoliday_->SetCurrent(n > 0 ? 2 : 1, 0);
    gridBusy_ = false;
    // Highlights the current row without moving the month view.
    HighlightRowKeepingMonth();
}

void FormHoliday::HighlightRowKeepingMonth() {
    keepMonth_ = true;
    GridCurrentCellChanged();
    keepMonth_ = false;
}

int FormHoliday::FindHolidayRow(const QString& dateText) const {
    // Row 0 is the heading, so 0 means the date is not listed.
    for (int row = 1; row < gridHoliday_->Rows(); ++row) {
        if (gridHoliday_->Text(row, 0) == dateText) {
            return row;
        }
    }
    return 0;
}

void FormHoliday::SetMonthQuietly(int index) {
    comboBusy_ = true;
    comboMonth_->setCurrentIndex(index);
    comboBusy_ = false;
}

void FormHoliday::ShowHolidayMonth() {
    const int month = comboMonth_->currentIndex() + 1;
    // A month or year that can't be read gives 0 days, and every cell is hidden.
    const int days = DaysInMonth(month, ShownYear()).value_or(0);
    cells_.HideFrom(days);
    int weekRow = 0;
    for (int d = 1; d <= days; ++d) {
        const QString dateText = DayText(d);
        const auto day = AdminObject().CalendarHolidays().Item(dateText);
        // A date missing from the company calendar gets no cell, and a missing Saturday does not
        // start a new week row.
        if (!day) {
            continue;
        }
        // The company day's status is its weekday, 1 = Sunday to 7 = Saturday; it picks the
        // column, and a Saturday ends the week row.
        const int weekday = day->CalendarHolidayStatus();
        PictureButton* cell = cells_.Place(d - 1, weekday, weekRow, CellOrigin);
        // A listed date shows the add picture and an empty caption; AddHoliday and EraseHoliday
        // treat the empty caption as the holiday mark.
        if (FindHolidayRow(dateText) > 0) {
            cell->setText(QString());
            cell->SetPicture(imageAdd_->Picture());
        } else {
            cell->setText(QString::number(d));
            cell->ClearPictures();
        }
        if (IsNonWorkingDay(weekday)) {
            cell->SetCaptionColor(HolidayRed);
        } else {
            cell->ResetCaptionColor();
        }
        cell->show();
        if (weekday == 7) {
            ++weekRow;
        }
    }
}

void FormHoliday::GridCurrentCellChanged() {
    // Ignored while the grid is being built or rearranged.
    if (gridBusy_) {
        return;
    }
    gridHoliday_->HighlightGridRow();
    const QString date = gridHoliday_->Text(gridHoliday_->Row(), 0);
    if (keepMonth_ || date.isEmpty()) {
        return;
    }
    // The month is read from the date's dd-mm- part, and the view moves only when it differs from
    // the shown month.
    const int month = date.mid(3, 2).toInt();
    if (month >= 1 && comboMonth_->currentIndex() != month - 1) {
        SetMonthQuietly(month - 1);
        ShowHolidayMonth();
    }
}

// ---- Drag and drop

void FormHoliday::DropOnDay(QWidget* picture, int index) {
    PictureButton* cell = cells_.Element(index);
    // Drops on missing or hidden cells and on red, non-working days do nothing.
    if (!picture || !cell || cell->isHidden() || cell->CaptionColor() == HolidayRed) {
        return;
    }
    GridDrawingOff off(gridHoliday_);
    // Only a source named ImageErase, in any case and trimmed, erases; any other source adds. The
    // cell index plus one is the day.
    if (picture->objectName().trimmed().toUpper() == QLatin1String("IMAGEERASE")) {
        EraseHoliday(cell, index + 1);
    } else {
        AddHoliday(cell, index + 1);
    }
}

void FormHoliday::AddHoliday(PictureButton* cell, int day) {
    if (cell->text().isEmpty()) {
        return; // already a holiday
    }
    const std::optional<QString> answer = Prompts().Input(
        QStringLiteral("Holiday Name : "), MessageTitle + QStringLiteral(" - Input Holiday Name"), QString());
    // Cancel, a rejected apostrophe check or a blank name changes nothing.
    if (!answer || !CheckApostrophe(*answer) || answer->trimmed().isEmpty()) {
        return;
    }
    const QString dateText = DayText(day);
    cell->setText(QString());
    cell->SetPicture(imageAdd_->Picture());

    // The holiday is written into blank row 1 and one row is added; the sort on column 2 then
    // moves the holiday into key order before row 1 is hidden again.
    gridHoliday_->SetRowHeight(1, ShownRowHeight);
    gridHoliday_->SetText(1, 1, *answer);
    gridHoliday_->SetText(1, 0, dateText);
    gridHoliday_->SetCellBold(1, 0, true);
    gridHoliday_->SetCellForeColor(1, 0, Blue);
    gridHoliday_->SetText(1, 2, QString::number(HolidaySortKey(FromDateText(dateText))));
    gridHoliday_->SetRows(gridHoliday_->Rows() + 1);
    gridHoliday_->SortNumeric(2);
    gridHoliday_->SetRowHeight(1, HiddenRow);

    // With gridBusy_ set, making the new row current does not move the month; every other row's
    // highlight colour is cleared first, and the highlight is then redrawn.
    gridBusy_ = true;
    const int newRow = FindHolidayRow(dateText);
    for (int row = 2; row < gridHoliday_->Rows(); ++row) {
        if (row != newRow) {
            for (int col = 0; col < 3; ++col) {
                gridHoliday_->ClearCellBackColor(row, col);
            }
        }
    }
    gridHoliday_->SetCurrent(newRow, 0);
    gridBusy_ = false;
    gridHoliday_->ForgetHighlight();
    HighlightRowKeepingMonth();
}

void FormHoliday::EraseHoliday(PictureButton* cell, int day) {
    if (!cell->text().isEmpty()) {
        return; // not a holiday
    }
    const QString dateText = DayText(day);
    cell->setText(QString::number(day));
    cell->ClearPictures();
    const int row = FindHolidayRow(dateText);
    if (row > 0) {
        // ListGrid rows count the fixed heading rows but QTableWidget::removeRow does not, so the
        // fixed rows are subtracted.
        gridHoliday_->removeRow(row - gridHoliday_->FixedRows());
    }
    gridHoliday_->SortNumeric(2);
    // Two rows left means only the heading and blank row remain, so row 1 is shown again.
    gridHoliday_->SetRowHeight(1, gridHoliday_->Rows() == 2 ? ShownRowHeight : HiddenRow);

    gridBusy_ = true;
    // Every row's highlight colour is cleared and row 1 is made current before the highlight is
    // redrawn.
    for (int r = 1; r < gridHoliday_->Rows(); ++r) {
        for (int col = 0; col < 3; ++col) {
            gridHoliday_->ClearCellBackColor(r, col);
        }
    }
    gridHoliday_->SetCurrent(1, 0);
    gridBusy_ = false;
    gridHoliday_->ForgetHighlight();
    HighlightRowKeepingMonth();
}

// ---- Renaming

void FormHoliday::UpdateGridToolTip(int mouseCol) {
    // The rename tooltip appears only while the mouse is over the date column and the current cell
    // has text; GridDoubleClicked uses the tooltip as its test.
    const bool onDate =
        !gridHoliday_->Text(gridHoliday_->Row(), gridHoliday_->Col()).isEmpty() && mouseCol == 0;
    gridHoliday_->setToolTip(onDate ? RenameToolTip : QString());
}

void FormHoliday::GridDoubleClicked() {
    if (gridHoliday_->toolTip() != RenameToolTip) {
        return;
    }
    const int row = gridHoliday_->Row();
    const QString old = gridHoliday_->Text(row, 1);
    const std::optional<QString> answer =
        Prompts().Input(QStringLiteral("Change Holiday Name From ") + old + QStringLiteral(" to : "),
                        MessageTitle + QStringLiteral(" - Change Holiday Name"), QString());
    if (!answer || !CheckApostrophe(*answer) || answer->trimmed().isEmpty()) {
        return;
    }
    // Only the grid changes; Save writes the new name.
    gridHoliday_->SetText(row, 1, *answer);
}

// ---- Buttons

void FormHoliday::SwitchSize() {
    if (!CheckDateSetting()) {
        return;
    }
    // The height shows which size is on screen; Add is hidden in the expanded view.
    if (FormHeight(this) != CompactHeight) {
        SetWindowSize(CompactWidth, CompactHeight);
        cmdView_->setText(QStringLiteral("View Holiday"));
        cmdAdd_->show();
    } else {
        SetWindowSize(ExpandedWidth, ExpandedHeight);
        cmdView_->setText(QStringLiteral("Close View Holiday"));
        cmdAdd_->hide();
    }
}

void FormHoliday::ChooseYear() {
    FormListHoliday list(this);
    // A year picked from the list is shown in mode 0.
    if (ShowPickList(list, *this, IndexYearHoliday)) {
        SetMode(0);
    }
}

void FormHoliday::Save() {
    if (!CheckDateSetting()) {
        return;
    }
    // SaveType 0 creates the typed year; any other type saves the grid's holidays for the shown
    // year.
    if (SaveType() == 0) {
        CreateYear();
    } else {
        SaveHolidays();
    }
}

void FormHoliday::SaveHolidays() {
    WaitCursor wait(Qt::BusyCursor);
    std::vector<HolidayRow> holidays;
    // Rows from 2 on are holidays; row 1 is the blank row and is not saved.
    for (int row = 2; row < gridHoliday_->Rows(); ++row) {
        holidays.push_back({gridHoliday_->Text(row, 0), gridHoliday_->Text(row, 1)});
    }
    const int year = ShownYear();
    // When Guarded reports failure, no notification is sent.
    if (!Guarded([&] { SaveYearHolidays(AdminObject(), year, holidays); })) {
        return;
    }
    Notify(NotifyHolidaysEdited, txtYear_->text());
}

void FormHoliday::YearTextChanged() {
    // Set while the box is being cleared, so clearing does not run the filter again.
    if (typingBusy_) {
        return;
    }
    const YearTyping typed = ApplyYearTyping(txtYear_->text());
    if (!typed.changed) {
        return;
    }
    if (typed.refused) {
        ShowRefusal(HolidayText::YearDigitsOnly);
        typingBusy_ = true;
        txtYear_->clear();
        typingBusy_ = false;
        txtYear_->setFocus();
        return;
    }
    // The filtered text is written back, which raises textChanged once more.
    txtYear_->setText(typed.text);
}

void FormHoliday::AddNewYear() {
    if (!CheckDateSetting()) {
        return;
    }
    SetMode(1);
    IndexYearHoliday = 0;
}

void FormHoliday::CreateYear() {
    WaitCursor wait(Qt::BusyCursor);
    const NewYear year = CheckNewYear(txtYear_->text(), AdminObject().YearHolidays());
    // A non-empty refusal stops the creation and is shown.
    if (!year.refusal.isEmpty()) {
        ShowRefusal(year.refusal);
        return;
    }
    if (!Guarded([&] { AdminObject().AddYearHoliday(year.year); })) {
        return;
    }
    // Selects the last position, where the new year is expected, and shows it in mode 0.
    IndexYearHoliday = AdminObject().YearHolidays().Count();
    SetMode(0);
    Notify(NotifyYearAdded, txtYear_->text());
}

void FormHoliday::DeleteYear() {
    if (!CheckDateSetting()) {
        return;
    }
    // Deletion may be refused depending on how many employees exist.
    if (const auto refusal = RefuseYearDeletion(AdminObject().Employees().Count())) {
        ShowRefusal(*refusal);
        return;
    }
    const int year = ShownYear();
    if (!Guarded([&] { AdminObject().DeleteYearHoliday(year); })) {
        return;
    }
    SetMode(1);
    IndexYearHoliday = 0;
}

void FormHoliday::MoveYearToHistory() {
    const QString yearText = txtYear_->text();
    if (const auto refusal =
            RefuseYearMove(yearText, AdminObject().YearHolidays().Count(), CurrentClock().Today())) {
        ShowRefusal(*refusal);
        return;
    }
    if (!Guarded([&] { AdminObject().MoveYearHoliday(yearText.trimmed().toInt()); })) {
        return;
    }
    // After archiving, the window returns to mode 1 with no year chosen.
    SetMode(1);
    IndexYearHoliday = 0;
    Notify(NotifyYearArchived, yearText);
}

} // namespace brevola
