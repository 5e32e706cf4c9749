/*
 * Edits one employee's clock records one month at a time. The employee, month and year select the
 * rows that LoadTimeLogMonth puts into TimeLogModel for the grid. A row becomes the edit target
 * only through the user's clicks or keys. ChooseRow copies that row into chosen_ and into the day,
 * time and function-key boxes, and enables Delete and Update. Each button runs CheckTimeLogEdit,
 * then AddTimeLog, DeleteTimeLog or UpdateTimeLog with values from EditValues. Rebuild then
 * reloads the month, drops the chosen row and disables Delete and Update again. All database work
 * runs inside Guarded.
 */
#include "frmEditTimeLog.h"

#include "AdminState.h"
#include "Clock.h"
#include "Database.h"
#include "DateSetting.h"
#include "ErrorDisplay.h"
#include "FormListEmployee.h"
#include "GridNote.h"
#include "Helpers.h"
#include "ListGrid.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "TextBoxFill.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace brevola {

namespace {

QLabel* Label(const QString& name, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// Not editable, so only listed texts can be chosen.
QComboBox* DropDown(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(false);
    return box;
}

// Every column as wide as its caption and its texts; the description column as wide as the longest
// function key's description, whatever month is shown. The row numbers keep one width, so the
// cells never move sideways when a month is shown (such a move drew them past the window's border).
void SizeColumns(QTableView* view, const QStringList& descriptions) {
    // Column 6 is left out because the view stretches its last section; column 3 is sized by hand
    // below.
    QHeaderView* header = view->horizontalHeader();
    for (const int col : {0, 1, 2, 4, 5}) {
        header->setSectionResizeMode(col, QHeaderView::ResizeToContents);
    }
    // Example: if the widest description measures 87.3 pixels, it rounds up to 88 and the margins
    // are added. The column takes that width or its caption's size hint, whichever is larger.
    const QFontMetricsF metrics(view->font());
    qreal widest = 0;
    for (const QString& description : descriptions) {
        widest = std::max(widest, metrics.horizontalAdvance(description));
    }
    // The text's margins and the grid line.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
    header->resizeSection(
        3, std::max(header->sectionSizeHint(3), static_cast<int>(std::ceil(widest)) + margins));
    QHeaderView* rows = view->verticalHeader();
    // Sized for three-digit row numbers plus the header margins.
    rows->setFixedWidth(rows->fontMetrics().horizontalAdvance(QStringLiteral("000")) +
                        2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rows) + 4);
}

// The audit time day first, as the employee log report prints it; a text that is no date and
// time of the stored form is shown as stored.
QString EditedText(const QString& stored) {
    // StoredDateTime reads the stored text; an invalid result keeps the raw text for display.
    const QDateTime edited = StoredDateTime(stored);
    return edited.isValid() ? ToDateText(edited.date()) + QLatin1Char(' ') + edited.time().toString(Qt::ISODate)
                            : stored;
}

// The month view's grid. A row becomes the target of Delete and Update only by the user's hand (a
// click, a drag, the keys); a current row that the view sets itself, as when it takes the focus
// from a button that an edit disabled, chooses nothing.
class TimeLogGrid : public QTableView {
public:
    using QTableView::QTableView;
    // Called with the new current row when the user moved it; if left unset, nothing happens.
    std::function<void(int)> rowChosen;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The flag is true only while the base handler runs and is restored afterwards. This lets
        // currentChanged tell a user's move from one the view makes itself.
        const QScopedValueRollback<bool> byUser(byUser_, true);
        QTableView::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QScopedValueRollback<bool> byUser(byUser_, true);
        QTableView::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QScopedValueRollback<bool> byUser(byUser_, true);
        QTableView::mouseMoveEvent(event);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        // Fires only when the row changes, not on a move between cells of the same row.
        if (byUser_ && current.isValid() && current.row() != previous.row() && rowChosen) {
            rowChosen(current.row());
        }
    }

private:
    bool byUser_ = false;
};

} // namespace

// ---- The month view model

void TimeLogModel::SetRows(std::vector<TimeLogRow> rows) {
    // A full reset, so the view loses its current index and selection along with the old rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int TimeLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TimeLogModel::columnCount(const QModelIndex& parent) const {
    // Seven columns, matching the captions in headerData and the cases in data.
    return parent.isValid() ? 0 : 7;
}

QVariant TimeLogModel::data(const QModelIndex& index, int role) const {
    // Only display text is served; any other role or an out-of-range row gives an empty value.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    const TimeLogRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case 0:
        return row.dateLog.toString(QStringLiteral("dd-MM-yyyy"));
    case 1:
        return row.timeLog;
    case 2:
        return row.functionKey;
    case 3:
        return row.description;
    case 4:
        return EditedText(row.edited);
    case 5:
        return row.personalCalendarId;
    case 6:
        return row.userName;
    default:
        return {};
    }
}

QVariant TimeLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const captions[] = {"Date Log", "Time Log", "Function Key", "Description",
                                           "Edited",   "PCI",      "User Name"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 7) {
        return QString::fromLatin1(captions[section]);
    }
    // Vertical headers fall back to the base class, which numbers the rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- The window

frmEditTimeLog::frmEditTimeLog(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmEditTimeLog"));
    setWindowTitle(QStringLiteral("Time Log Editing"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Twips(9600), Twips(7400));

    fraEmployee_ = new QGroupBox(this);
    fraEmployee_->setObjectName(QStringLiteral("fraEmployee"));
    txtEmployeeCode_ = new QLineEdit(fraEmployee_);
    txtEmployeeCode_->setObjectName(QStringLiteral("txtEmployeeCode"));
    txtEmployeeCode_->setReadOnly(true);
    cmdEmployeeCode_ = new QPushButton(QStringLiteral("---"), fraEmployee_);
    cmdEmployeeCode_->setObjectName(QStringLiteral("cmdEmployeeCode"));
    cboMonth_ = DropDown(QStringLiteral("cboMonth"), fraEmployee_);
    cboYear_ = DropDown(QStringLiteral("cboYear"), fraEmployee_);
    auto* employeeGrid = new QGridLayout(fraEmployee_);
    employeeGrid->addWidget(
        Label(QStringLiteral("lblEmployeeCode"), QStringLiteral("Employee Code"), fraEmployee_), 0, 0);
    employeeGrid->addWidget(txtEmployeeCode_, 0, 1);
    employeeGrid->addWidget(cmdEmployeeCode_, 0, 2);
    employeeGrid->addWidget(Label(QStringLiteral("lblMonth"), QStringLiteral("Month"), fraEmployee_), 1, 0);
    employeeGrid->addWidget(cboMonth_, 1, 1);
    employeeGrid->addWidget(Label(QStringLiteral("lblYear"), QStringLiteral("Year"), fraEmployee_), 2, 0);
    employeeGrid->addWidget(cboYear_, 2, 1);

    fraData_ = new QGroupBox(this);
    fraData_->setObjectName(QStringLiteral("fraData"));
    cboDay_ = DropDown(QStringLiteral("cboDay"), fraData_);
    cboHour_ = DropDown(QStringLiteral("cboHour"), fraData_);
    cboMinute_ = DropDown(QStringLiteral("cboMinute"), fraData_);
    cboFunctionKey_ = DropDown(QStringLiteral("cboFunctionKey"), fraData_);
    auto* dataGrid = new QGridLayout(fraData_);
    dataGrid->addWidget(Label(QStringLiteral("lblDay"), QStringLiteral("Day"), fraData_), 0, 0);
    dataGrid->addWidget(cboDay_, 0, 1);
    dataGrid->addWidget(
        Label(QStringLiteral("lblHourMeniute"), QStringLiteral("Hours and Minutes"), fraData_), 1, 0);
    auto* time = new QHBoxLayout;
    time->addWidget(cboHour_);
    time->addWidget(Label(QStringLiteral("lblSeparate"), QStringLiteral(":"), fraData_));
    time->addWidget(cboMinute_);
    dataGrid->addLayout(time, 1, 1);
    dataGrid->addWidget(
        Label(QStringLiteral("lblFunctionKey"), QStringLiteral("Select Function Key to Update"), fraData_), 2,
        0);
    dataGrid->addWidget(cboFunctionKey_, 2, 1);
    auto* buttons = new QHBoxLayout;
    const char* const captions[] = {"Add", "Delete", "Update"};
    // Each button passes its index (0 Add, 1 Delete, 2 Update), and all three start disabled.
    for (int i = 0; i < 3; ++i) {
        cmdEditTime_[i] = new QPushButton(QLatin1String(captions[i]), fraData_);
        cmdEditTime_[i]->setObjectName(QStringLiteral("cmdEditTime_%1").arg(i));
        cmdEditTime_[i]->setEnabled(false);
        connect(cmdEditTime_[i], &QPushButton::clicked, this, [this, i] { CmdEditTimeClick(i); });
        buttons->addWidget(cmdEditTime_[i]);
    }
    dataGrid->addLayout(buttons, 3, 0, 1, 2);

    fraList_ = new QGroupBox(this);
    fraList_->setObjectName(QStringLiteral("fraList"));
    auto* grid = new TimeLogGrid(fraList_);
    dtgTimeLog_ = grid;
    dtgTimeLog_->setObjectName(QStringLiteral("dtgTimeLog"));
    dtgTimeLog_->setModel(&model_);
    dtgTimeLog_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dtgTimeLog_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dtgTimeLog_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows walk the rows; Tab goes on to the next control and chooses no row.
    dtgTimeLog_->setTabKeyNavigation(false);
    dtgTimeLog_->verticalHeader()->setDefaultSectionSize(Twips(255));
    dtgTimeLog_->horizontalHeader()->setStretchLastSection(true);
    auto* listLayout = new QVBoxLayout(fraList_);
    listLayout->addWidget(dtgTimeLog_);

    gridNote_ = MakeGridNote(this, GridNoteEntries::EditAndAdd);

    auto* top = new QHBoxLayout;
    top->addWidget(fraEmployee_);
    top->addWidget(fraData_);
    auto* note = new QHBoxLayout;
    note->addStretch();
    note->addWidget(gridNote_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fraList_, 1);
    layout->addLayout(note);

    // Loading: today's day, month and year, 08:00, the keys of the FunctionKey table.
    const QDate today = CurrentClock().Today();
    for (int d = 1; d <= 31; ++d) {
        cboDay_->addItem(PadTwo(d));
    }
    cboMonth_->addItems(CalendarMonthNames());
    // Years from 2000 through the current one.
    for (int y = 2000; y <= today.year(); ++y) {
        cboYear_->addItem(QString::number(y));
    }
    for (int h = 0; h < 24; ++h) {
        cboHour_->addItem(PadTwo(h));
    }
    for (int m = 0; m < 60; ++m) {
        cboMinute_->addItem(PadTwo(m));
    }
    QStringList descriptions;
    // Each item is "key - description". SelectKey and EditValues later read the key back from
    // before the separator, and the descriptions set the width of the description column.
    Guarded([&] {
        Recordset rs = MainConnection().Query(
            QStringLiteral("SELECT FunctionKey, Description FROM FunctionKey ORDER BY FunctionKey"));
        while (rs.Next()) {
            cboFunctionKey_->addItem(QStringLiteral("%1 - %2").arg(rs.Int(0)).arg(rs.Text(1)));
            descriptions << rs.Text(1);
        }
    });
    SizeColumns(dtgTimeLog_, descriptions);
    // No key is selected, so the empty text does not enable Add; Add waits until a key is picked.
    cboFunctionKey_->setCurrentIndex(-1);
    // The chosen* copies are what EditValues reads, while CheckInput reads the boxes themselves;
    // each change of a box updates its copy.
    connect(cboDay_, &QComboBox::currentTextChanged, this, [this](const QString& t) { chosenDay_ = t; });
    connect(cboHour_, &QComboBox::currentTextChanged, this, [this](const QString& t) { chosenHour_ = t; });
    connect(cboMinute_, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { chosenMinute_ = t; });
    // Month and year changes reload the view. Rebuild does nothing while loading_ is set, and the
    // constructor clears it only at its end.
    connect(cboMonth_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        chosenMonth_ = t;
        Rebuild();
    });
    connect(cboYear_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        chosenYear_ = t;
        Rebuild();
    });
    // Any nonempty key text enables Add; only a delete disables it again.
    connect(cboFunctionKey_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!t.isEmpty()) {
            cmdEditTime_[0]->setEnabled(true);
        }
    });
    connect(cmdEmployeeCode_, &QPushButton::clicked, this, &frmEditTimeLog::PickEmployee);
    // The boxes follow the grid's current row, whether it was clicked or reached with the keys, so
    // Delete and Update always act on the highlighted row; a click on the current row fills them again.
    grid->rowChosen = [this](int row) { ChooseRow(row); };
    // A click on the row that is already current raises no currentChanged, so this fills the boxes
    // again. A click that changes the row calls ChooseRow twice with the same row, which sets the
    // same values.
    connect(dtgTimeLog_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { ChooseRow(index.row()); });

    // Today's day, month and year. The month goes through its two-digit text, so March gives "03"
    // and then the third month name. Hour index 8 is "08".
    cboDay_->setCurrentIndex(today.day() - 1);
    cboMonth_->setCurrentText(GetBulanString(PadTwo(today.month())));
    cboYear_->setCurrentText(QString::number(today.year()));
    cboHour_->setCurrentIndex(8);
    cboMinute_->setCurrentIndex(0);
    Paint(AddModeColor());
    // From here on, month and year changes and DoFill reload the grid.
    loading_ = false;
}

void frmEditTimeLog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        // Deferred until the window is shown; it closes itself if it is still visible and the date
        // setting check fails.
        if (isVisible() && !CheckDateSetting()) {
            close();
        }
    });
}

// Maps a two-digit month text to its name: "07" gives the seventh name, while "7" or "13" gives an
// empty text.
QString frmEditTimeLog::GetBulanString(const QString& month) {
    for (int m = 1; m <= 12; ++m) {
        if (month == PadTwo(m)) {
            return CalendarMonthNames()[m - 1];
        }
    }
    return {};
}

// The reverse of GetBulanString; a name that is not listed gives 0.
int frmEditTimeLog::GetBulanNumeric(const QString& name) {
    for (int m = 1; m <= 12; ++m) {
        if (name == CalendarMonthNames()[m - 1]) {
            return m;
        }
    }
    return 0;
}

void frmEditTimeLog::SetPickedIndex(PickKind kind, int position) {
    if (kind == PickKind::Employee) {
        IndexEmployee = position;
    }
}

// DoFill runs whatever the pick list returns, so closing the list still reloads the month for the
// employee at the current position.
void frmEditTimeLog::PickEmployee() {
    FormListEmployee list(this);
    list.ArrangeGrid();
    ShowPickList(list, *this, IndexEmployee);
    DoFill();
}

void frmEditTimeLog::DoFill() {
    // Only a position above 0 counts as a chosen employee.
    if (IndexEmployee <= 0 || !AdminObjectExists()) {
        return;
    }
    const auto employee = AdminObject().Employees().Item(IndexEmployee);
    if (!employee) {
        return;
    }
    Paint(EditModeColor());
    FillTextBox(txtEmployeeCode_, employee->EmployeeCode());
    // Also when the same employee is chosen again: the view is read afresh.
    Rebuild();
}

void frmEditTimeLog::Rebuild() {
    if (loading_) {
        return;
    }
    // The shown employee's code is kept in viewEmployeeCode_, and every edit goes to that
    // employee.
    viewEmployeeCode_ = txtEmployeeCode_->text();
    const int month = GetBulanNumeric(chosenMonth_);
    const int year = chosenYear_.toInt();
    Guarded([&] {
        // With no employee the view is emptied without a query.
        model_.SetRows(viewEmployeeCode_.isEmpty() ? std::vector<TimeLogRow>{}
                                                   : LoadTimeLogMonth(viewEmployeeCode_, month, year));
    });
    // A row chosen in an earlier view is never the target of an edit, and no row of this one is until
    // the user chooses it: no current row either, so taking the focus marks none.
    chosen_.reset();
    dtgTimeLog_->setCurrentIndex(QModelIndex());
    dtgTimeLog_->clearSelection();
    cmdEditTime_[1]->setEnabled(false);
    cmdEditTime_[2]->setEnabled(false);
    // A month's rows take the room the main window has below the window.
    if (isVisible()) {
        GrowForm(this, 0, MissingHeight(dtgTimeLog_));
    }
}

void frmEditTimeLog::Paint(std::uint32_t color) {
    const QColor c = WindowsColor(color);
    SetBackground(this, c);
    // The frames need autoFillBackground, or their backgrounds would not show the colour.
    for (QWidget* frame : {static_cast<QWidget*>(fraEmployee_), static_cast<QWidget*>(fraList_),
                           static_cast<QWidget*>(fraData_)}) {
        frame->setAutoFillBackground(true);
        SetBackground(frame, c);
    }
}

void frmEditTimeLog::SelectKey(int key) {
    for (int i = 0; i < cboFunctionKey_->count(); ++i) {
        // Compares the text before the first space with the key, so key 3 matches an item "3 - …".
        // An unknown key leaves the selection as it was.
        if (cboFunctionKey_->itemText(i).section(QLatin1Char(' '), 0, 0) == QString::number(key)) {
            cboFunctionKey_->setCurrentIndex(i);
            return;
        }
    }
}

void frmEditTimeLog::ChooseRow(int row) {
    const std::vector<TimeLogRow>& rows = model_.Rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    const TimeLogRow& r = rows[static_cast<std::size_t>(row)];
    // The row's id, date, time and key are kept as shown, so Delete and Update target that row
    // even after the boxes are changed.
    chosen_ = ChosenTimeLogRow{r.personalCalendarId, r.dateLog, r.timeLog, r.functionKey};
    cboDay_->setCurrentText(PadTwo(r.dateLog.day()));
    // A punch without a time shows 00:00; a text that is no "HH:MM" leaves both boxes empty rather
    // than show another time.
    const std::optional<int> minutes = r.timeLog.isEmpty() ? 0 : TimeTextToMinutes(r.timeLog);
    // Example: "17:45" gives 1065 minutes, so hour index 17 and minute index 45.
    cboHour_->setCurrentIndex(minutes ? *minutes / 60 : -1);
    cboMinute_->setCurrentIndex(minutes ? *minutes % 60 : -1);
    SelectKey(r.functionKey);
    cmdEditTime_[1]->setEnabled(true);
    cmdEditTime_[2]->setEnabled(true);
    // The chosen row is the highlighted one (a row chosen by the program becomes current too).
    if (dtgTimeLog_->currentIndex().row() != row || !dtgTimeLog_->selectionModel()->isRowSelected(row)) {
        dtgTimeLog_->selectRow(row);
    }
}

TimeLogEditInput frmEditTimeLog::CheckInput() const {
    // Reads the boxes as they are shown; the check refuses based on this input and chosen_.
    return {cboFunctionKey_->currentText(), txtEmployeeCode_->text(), cboDay_->currentText(),
            cboMonth_->currentText(),       cboYear_->currentText(),  GetBulanNumeric(chosenMonth_),
            cboHour_->currentText(),        cboMinute_->currentText()};
}

void frmEditTimeLog::FunctionKey_Check(const QString& mode) {
    // CheckPassed starts true and becomes false only on a refusal.
    CheckPassed = true;
    // Any mode text other than "Add" or "Delete" counts as Update.
    const TimeLogEditMode editMode = mode == QLatin1String("Add")      ? TimeLogEditMode::Add
                                     : mode == QLatin1String("Delete") ? TimeLogEditMode::Delete
                                                                       : TimeLogEditMode::Update;
    const std::optional<TimeLogRefusal> refusal = CheckTimeLogEdit(editMode, CheckInput(), chosen_);
    if (!refusal) {
        return;
    }
    CheckPassed = false;
    Prompts().Message(refusal->text, PromptButtons::Ok, PromptIcon::Exclamation, refusal->title);
    // After a refusal, the day or key box goes back to the chosen row's value when the refusal
    // asks for it, and only when a row is chosen.
    if (refusal->restoreDay && chosen_) {
        cboDay_->setCurrentText(PadTwo(chosen_->date.day()));
    }
    if (refusal->restoreKey && chosen_) {
        SelectKey(chosen_->key);
    }
}

// The key is read from the first two characters, trimmed: "12 - …" gives 12 and "3 - …" gives 3.
// The edit is stamped with the current time and the login user name. A day past the month's end
// gives an invalid QDate.
TimeLogEdit frmEditTimeLog::EditValues() const {
    // The check has refused an empty hour or minute box.
    return {viewEmployeeCode_,
            QDate(chosenYear_.toInt(), GetBulanNumeric(chosenMonth_), chosenDay_.toInt()),
            ShiftTimeText(chosenHour_.toInt(), chosenMinute_.toInt()),
            cboFunctionKey_->currentText().trimmed().left(2).trimmed().toInt(),
            CurrentClock().Now(),
            LoginUserName()};
}

void frmEditTimeLog::CmdEditTimeClick(int index) {
    if (!CheckDateSetting()) {
        return;
    }
    // The index picks the mode name for FunctionKey_Check, in the same order as the buttons.
    static const char* const modes[] = {"Add", "Delete", "Update"};
    FunctionKey_Check(QLatin1String(modes[index]));
    if (!CheckPassed) {
        return;
    }
    const TimeLogEdit edit = EditValues();
    switch (index) {
    case 0:
        Paint(AddModeColor());
        Guarded([&] { AddTimeLog(edit); });
        break;
    case 1: {
        Paint(EditModeColor());
        // Delete is enabled only after ChooseRow has set chosen_, and Rebuild disables it when it
        // clears chosen_. The row is copied before the question.
        const ChosenTimeLogRow row = *chosen_;
        if (Prompts().Message(QStringLiteral("Are you sure to delete this item?"), PromptButtons::YesNo,
                              PromptIcon::Question,
                              QStringLiteral("Deleted Time Log")) == PromptAnswer::Yes) {
            Guarded([&] { DeleteTimeLog(viewEmployeeCode_, row); });
        }
        // Add is disabled after a delete, whether the answer was Yes or No, until the key box gets
        // a nonempty text again.
        cmdEditTime_[0]->setEnabled(false);
        break;
    }
    case 2: {
        Paint(EditModeColor());
        bool written = false;
        // An update that is not written returns without Rebuild, so the view and the chosen row
        // stay as they were.
        Guarded([&] { written = UpdateTimeLog(edit, *chosen_); });
        if (!written) {
            return;
        }
        break;
    }
    default:
        return;
    }
    // An add, a delete (whatever the answer) and a written update all reload the month, which
    // clears the chosen row.
    Rebuild();
}

} // namespace brevola
