/*
 * Runs the employee window: two columns of boxes, a photo and a status line, kept in step with the
 * shared Admin object, with saving handed to an EmployeeEditor. IndexEmployee, IndexDepartment and
 * IndexShift hold the 1-based positions of what is shown. Pick lists set them through
 * SetPickedIndex, and ShowRecord, FillDepartmentFields and FillShiftFields read them back. When an
 * edited employee's shown shift differs from the stored one, a shift-change dialog opens, and the
 * date it leaves in strShiftChangesDate goes into the next save. Notices from other windows arrive
 * in Linking_Notify; saves and deletes send their own and update the main window's calendar menus.
 */
#include "FormEmployee.h"

#include "Clock.h"
#include "DateSetting.h"
#include "Department.h"
#include "ErrorDisplay.h"
#include "FormCalendar.h"
#include "FormListDepartment.h"
#include "FormListEmployee.h"
#include "FormListShift.h"
#include "Helpers.h"
#include "LimitTextBox.h"
#include "MainWindowHost.h"
#include "MasterDataWindows.h"
#include "ProgramState.h"
#include "ReaderOwner.h"
#include "ShownItem.h"
#include "TextBoxFill.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace brevola {

namespace {

// Characters the employee code box and the fingerprint ID box keep.
constexpr int EmployeeCodeLimit = 15;
constexpr int IdLimit = 3;
// The lines the address box shows, and the characters of a phone number that its box shows whole.
constexpr int AddressLines = 3;
constexpr int PhoneCharacters = 17;
// Both defaults are items the two lists are filled with, so setCurrentText can select them.
const QString DefaultCountry = QStringLiteral("United States");
const QString DefaultGender = QStringLiteral("Male");

// Places a box that only shows values the window fills in, such as dates, department and shift, so
// it refuses typing.
QLineEdit* PlaceShown(QWidget* parent, const QString& name, int left, int top, int width) {
    QLineEdit* box = PlaceTextBox(parent, name, left, top, width);
    box->setReadOnly(true);
    return box;
}

// Pixels a multi-line box needs beyond its designed height to show that many lines whole.
int MissingLinesHeight(QPlainTextEdit* box, int lines) {
    // What the box keeps around its viewport (frame, margins) counts as well as its text's lines.
    const int around = box->height() - box->viewport()->height();
    // Example: three lines at 16 pixels of spacing, a 4-pixel document margin and 4 pixels around
    // the viewport need 48 + 8 + 4 = 60 pixels; a box designed 49 high grows by 11, and a box is
    // never shrunk.
    const int needed = lines * box->fontMetrics().lineSpacing() +
                       static_cast<int>(std::ceil(2 * box->document()->documentMargin())) +
                       std::max(around, 2 * box->frameWidth());
    return std::max(0, needed - box->height());
}

// A one-line box at least as wide as that many digits need, margins and frame included.
void WidenForDigits(QLineEdit* box, int digits) {
    // The frame option is filled the way the style expects for a line edit, so the contents
    // rectangle it returns matches what the box draws in.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const int contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width();
    // The box keeps two pixels free on each side of its text.
    const int margins = box->width() - contents + box->textMargins().left() + box->textMargins().right() + 4;
    // Example: 17 zeros at 7 pixels each need 119 pixels; with 10 pixels of margins the box
    // becomes at least 129 wide.
    const int text = static_cast<int>(
        std::ceil(QFontMetricsF(box->font()).horizontalAdvance(QString(digits, QLatin1Char('0')))));
    // Only widens: a box already wide enough keeps its designed width.
    box->resize(std::max(box->width(), text + margins), box->height());
}

QComboBox* PlaceList(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    // The width comes from twips and the height from the list's own size hint, so the platform's
    // font decides it.
    list->setGeometry(Twips(left), Twips(top), Twips(width), list->sizeHint().height());
    return list;
}

} // namespace

const QStringList& FormEmployee::Countries() {
    // Built once and shared; the default country and each stored country are selected from it by
    // text.
    static const QStringList countries{"Afghanistan",    "Albania",
                                       "Algeria",        "American Samoa",
                                       "Andorra",        "Angola",
                                       "Anguilla",       "Antarctica",
                                       "Argentina",      "Armenia",
                                       "Aruba",          "Australia",
                                       "Austria",        "Azerbaijan",
                                       "Bahamas",        "Bahrain",
                                       "Bangladesh",     "Barbados",
                                       "Belarus",        "Belgium",
                                       "Belize",         "Benin",
                                       "Bermuda",        "Bhutan",
                                       "Bolivia",        "Bosnia",
                                       "Botswana",       "Brazil",
                                       "Brunei",         "Bulgaria",
                                       "Burkina Faso",   "Burundi",
                                       "Cambodia",       "Cameroon",
                                       "Canada",         "Chile",
                                       "China",          "Colombia",
                                       "Congo",          "Costa Rica",
                                       "Croatia",        "Cuba",
                                       "Cyprus",         "Czech Republic",
                                       "Denmark",        "Dominica",
                                       "East Timor",     "Ecuador",
                                       "Egypt",          "El Salvador",
                                       "Estonia",        "Ethiopia",
                                       " Faroe Islands", "Finland",
                                       "France",         "Gabon",
                                       "Gambia",         "Georgia",
                                       "Germany",        "Ghana",
                                       "Haiti",          "Honduras",
                                       "Hong Kong",      "Hungary",
                                       "India",          "Indonesia",
                                       "Iran",           "Iraq",
                                       "Ireland",        "Israel",
                                       "Italy",          "Jamaica",
                                       "Japan",          "Jordan",
                                       "Kazakhstan",     "Kenya",
                                       "Korea",          "Korea, North",
                                       "Kuwait",         "Laos",
                                       "Latvia",         "Lebanon",
                                       "Liberia",        "Libya",
                                       "Liechtenstein",  "Lithuania",
                                       "Luxembourg",     "Malaysia",
                                       "Malta",          "Mexico",
                                       "Moldova",        "Monaco",
                                       "Mongolia",       "Morocco",
                                       "Mozambique",     "Myanmar",
                                       "Namibia",        "Nepal",
                                       "Netherlands",    "Nicaragua",
                                       "Nigeria",        "Norway",
                                       "Oman",           "Pakistan",
                                       "Panama",         "Papua New Guinea",
                                       "Paraguay",       "Peru",
                                       "Philippines",    "Poland",
                                       "Portugal",       "Puerto Rico",
                                       "Qatar",          "Romania",
                                       "Russia",         "Rwanda",
                                       "Samoa",          "San Marino",
                                       "Saudi Arabia",   "Senegal",
                                       "Sierra Leone",   "Singapore",
                                       "Slovakia",       "Slovenia",
                                       "Somalia",        "South Africa",
                                       "Spain",          "Sri Lanka",
                                       "Sudan",          "Suriname",
                                       "Sweden",         "Switzerland",
                                       "Syria",          "Taiwan",
                                       "Tanzania",       "Thailand",
                                       "Togo",           "Tunisia",
                                       "Turkey",         "Uganda",
                                       "Ukraine",        "United Arab Emirates",
                                       "United Kingdom", "United States",
                                       "Uruguay",        "Uzbekistan",
                                       "Venezuela",      "Vietnam",
                                       "Yemen",          "Yugoslavia",
                                       "Zambia",         "Zimbabwe"};
    return countries;
}

FormEmployee::FormEmployee(QWidget* parent) : EditorForm(parent) {
    setObjectName(QStringLiteral("FormEmployee"));
    setWindowTitle(QStringLiteral("Employee Information"));

    // Left column: the person.
    // The boxes of each column begin where its widest caption ends, at least at their designed place.
    const int left =
        BoxColumn(this, 240, 1920,
                  {QStringLiteral("Employee Code"), QStringLiteral("Fingerprint ID"),
                   QStringLiteral("First Name"), QStringLiteral("Middle Name"), QStringLiteral("Last Name"),
                   QStringLiteral("Gender"), QStringLiteral("Employee Title"),
                   QStringLiteral("Employee Birth Date"), QStringLiteral("Employee Hire Date"),
                   QStringLiteral("Resign Date"), QStringLiteral("Address"), QStringLiteral("City"),
                   QStringLiteral("State"), QStringLiteral("Post Code"), QStringLiteral("Country")});
    // The right column follows the same rule, measured from its own captions.
    const int right =
        BoxColumn(this, 4800, 6480,
                  {QStringLiteral("Home Phone"), QStringLiteral("Extention"), QStringLiteral("Mobile Phone"),
                   QStringLiteral("Email"), QStringLiteral("Notes"), QStringLiteral("Department Code"),
                   QStringLiteral("Department Name"), QStringLiteral("Shift Code"),
                   QStringLiteral("Shift Name"), QStringLiteral("Shift Begin"), QStringLiteral("Shift End")});
    PlaceLabel(this, QStringLiteral("Employee Code"), 240, 240);
    txtEmployeeCode_ = PlaceTextBox(this, QStringLiteral("txtEmployeeCode"), left, 240, 1695);
    auto* cmdEmployeeCode = PlaceButton(this, QStringLiteral("cmdEmployeeCode"), QStringLiteral("---"),
                                        left + 1720, 240, 255, 255);
    // This caption alone gets an object name of its own.
    PlaceLabel(this, QStringLiteral("Fingerprint ID"), 240, 600)
        ->setObjectName(QStringLiteral("lblEmployeeID"));
    txtEmployeeID_ = PlaceTextBox(this, QStringLiteral("txtEmployeeID"), left, 600, 735);
    PlaceLabel(this, QStringLiteral("First Name"), 240, 960);
    txtFirstName_ = PlaceTextBox(this, QStringLiteral("TxtEmployeeFirstName"), left, 960, 2415);
    PlaceLabel(this, QStringLiteral("Middle Name"), 240, 1320);
    txtMiddleName_ = PlaceTextBox(this, QStringLiteral("TxtEmployeeMiddleName"), left, 1320, 2415);
    PlaceLabel(this, QStringLiteral("Last Name"), 240, 1680);
    txtLastName_ = PlaceTextBox(this, QStringLiteral("TxtEmployeeLastName"), left, 1680, 2415);
    PlaceLabel(this, QStringLiteral("Gender"), 240, 2040);
    txtGender_ = PlaceList(this, QStringLiteral("TxtEmployeeGender"), left, 2040, 1335);
    PlaceLabel(this, QStringLiteral("Employee Title"), 240, 2400);
    txtTitle_ = PlaceTextBox(this, QStringLiteral("TxtEmployeeTitle"), left, 2400, 2415);
    const QString dateLabels[] = {QStringLiteral("Employee Birth Date"), QStringLiteral("Employee Hire Date"),
                                  QStringLiteral("Resign Date")};
    const QString dateNames[] = {QStringLiteral("TxtEmployeeBirthDate"),
                                 QStringLiteral("TxtEmployeeHireDate"), QStringLiteral("TxtEmployeeOutDate")};
    // The three date boxes sit 360 twips apart, each with a calendar button that calls PickDate
    // with its index as the DateBox.
    for (int box = 0; box < 3; ++box) {
        const int top = 2760 + box * 360;
        PlaceLabel(this, dateLabels[box], 240, top);
        // The date boxes are read-only, so a date enters only through the calendar.
        dateBoxes_[box] = PlaceShown(this, dateNames[box], left, top, 1335);
        auto* calendar = PlaceButton(this, QStringLiteral("cmdCalendar(%1)").arg(box), QStringLiteral("--"),
                                     left + 1360, top, 375, 285);
        // box is captured by value, so each button keeps its own index.
        connect(calendar, &QPushButton::clicked, this, [this, box] { PickDate(static_cast<DateBox>(box)); });
    }
    PlaceLabel(this, QStringLiteral("Address"), 240, 3840);
    txtAddress_ = PlaceMultiLineBox(this, QStringLiteral("TxtEmployeeAddress"), left, 3840, 2415, 735);
    // The address box holds three lines without scrolling; everything below it (the rows of its
    // column, then the legend, the buttons and the status) moves down as far as this platform's
    // font makes it taller, and the window grows by as much.
    const int addressGrowth = MissingLinesHeight(txtAddress_, AddressLines);
    txtAddress_->resize(txtAddress_->width(), txtAddress_->height() + addressGrowth);
    // Each control below the address is first placed at its designed twips and then moved down by
    // the same growth in pixels.
    const auto belowAddress = [addressGrowth](QWidget* control) {
        control->move(control->x(), control->y() + addressGrowth);
    };
    belowAddress(PlaceLabel(this, QStringLiteral("City"), 240, 4680));
    // Labels and boxes are placed first and moved afterwards, so belowAddress wraps each of them.
    txtCity_ = PlaceTextBox(this, QStringLiteral("TxtEmployeeCity"), left, 4680, 2415);
    belowAddress(txtCity_);
    belowAddress(PlaceLabel(this, QStringLiteral("State"), 240, 5040));
    txtState_ = PlaceTextBox(this, QStringLiteral("TxtEmployeeState"), left, 5040, 2415);
    belowAddress(txtState_);
    belowAddress(PlaceLabel(this, QStringLiteral("Post Code"), 240, 5400));
    txtPostCode_ = PlaceTextBox(this, QStringLiteral("TxtEmployeePostCode"), left, 5400, 975);
    belowAddress(txtPostCode_);
    belowAddress(PlaceLabel(this, QStringLiteral("Country"), 240, 5760));
    txtCountry_ = PlaceList(this, QStringLiteral("TxtEmployeeCountry"), left, 5760, 2415);
    belowAddress(txtCountry_);

    // Right column: contact, department and shift.
    PlaceLabel(this, QStringLiteral("Home Phone"), 4800, 240);
    // The right column does not move: its rows keep their designed tops whatever the address box
    // grows by.
    txtHomePhone_ = PlaceTextBox(this, QStringLiteral("TxtEmployeeHomePhone"), right, 240, 1695);
    PlaceLabel(this, QStringLiteral("Extention"), 4800, 600);
    txtExtention_ = PlaceTextBox(this, QStringLiteral("TxtEmployeeExtention"), right, 600, 735);
    PlaceLabel(this, QStringLiteral("Mobile Phone"), 4800, 960);
    txtHandPhone_ = PlaceTextBox(this, QStringLiteral("TxtEmployeeHandPhone"), right, 960, 1695);
    // A stored number of 15 digits with its blanks shows whole.
    for (QLineEdit* phone : {txtHomePhone_, txtHandPhone_}) {
        WidenForDigits(phone, PhoneCharacters);
    }
    PlaceLabel(this, QStringLiteral("Email"), 4800, 1320);
    txtEmail_ = PlaceTextBox(this, QStringLiteral("TxtEmployeeEmail"), right, 1320, 2895);
    PlaceLabel(this, QStringLiteral("Notes"), 4800, 1680);
    txtNotes_ = PlaceMultiLineBox(this, QStringLiteral("TxtEmployeeNotes"), right, 1680, 2895, 735);
    PlaceLabel(this, QStringLiteral("Department Code"), 4800, 2520);
    txtDepartmentCode_ = PlaceShown(this, QStringLiteral("TxtDepartmentCode"), right, 2520, 1335);
    auto* cmdDepartmentCode = PlaceButton(this, QStringLiteral("CmdDepartmentCode"), QStringLiteral("---"),
                                          right + 1360, 2520, 255, 255);
    PlaceLabel(this, QStringLiteral("Department Name"), 4800, 2880);
    txtDepartmentName_ = PlaceShown(this, QStringLiteral("TxtDepartmentName"), right, 2880, 2895);
    PlaceLabel(this, QStringLiteral("Department Description"), 4800, 3240, 1650)->setWordWrap(true);
    txtDepartmentDescription_ =
        PlaceMultiLineBox(this, QStringLiteral("TxtDepartmentDescription"), right, 3240, 2895, 615);
    // The department description is only shown, like the other department and shift boxes.
    txtDepartmentDescription_->setReadOnly(true);
    PlaceLabel(this, QStringLiteral("Shift Code"), 4800, 3960);
    txtShiftCode_ = PlaceShown(this, QStringLiteral("TxtShiftCode"), right, 3960, 975);
    auto* cmdFindKode =
        PlaceButton(this, QStringLiteral("CmdFindKode"), QStringLiteral("---"), right + 1000, 3960, 255, 255);
    PlaceLabel(this, QStringLiteral("Shift Name"), 4800, 4320);
    txtShiftName_ = PlaceShown(this, QStringLiteral("TxtShiftName"), right, 4320, 2055);
    PlaceLabel(this, QStringLiteral("Shift Begin"), 4800, 4680);
    txtShiftBegin_ = PlaceShown(this, QStringLiteral("TxtShiftBegin"), right, 4680, 735);
    PlaceLabel(this, QStringLiteral("Shift End"), 4800, 5040);
    txtShiftEnd_ = PlaceShown(this, QStringLiteral("TxtShiftEnd"), right, 5040, 735);

    employeePicture_ = new QLabel(this);
    employeePicture_->setObjectName(QStringLiteral("EmployeePicture"));
    employeePicture_->setGeometry(Twips(9600), Twips(240), Twips(1500), Twips(1800));
    employeePicture_->setFrameShape(QFrame::Box);
    employeePicture_->setAlignment(Qt::AlignCenter);
    employeePicture_->setToolTip(QStringLiteral("Double Click To Edit Picture"));
    // The window watches the photo label so that eventFilter can catch a double click on it.
    employeePicture_->installEventFilter(this);

    // The foot of the window, below the address column: its designed place moved by the growth.
    const int footGrowthTwips = addressGrowth * 15;
    // Each pixel of address growth counts as 15 twips here. A growth of 8 pixels moves the buttons
    // and the status label from 6360 to 6480 twips, and LoadEditor gets a window 120 twips taller.
    auto* cmdAdd = PlaceButton(this, QStringLiteral("CmdAdd"), QStringLiteral("Add New Employee"), 2640,
                               6360 + footGrowthTwips, 2175, 375);
    auto* cmdSave = PlaceButton(this, QStringLiteral("CmdSave"), QStringLiteral("Save"), 4920,
                                6360 + footGrowthTwips, 2175, 375);
    cmdDelete_ = PlaceButton(this, QStringLiteral("CmdDelete"), QStringLiteral("Delete"), 2640,
                             6840 + footGrowthTwips, 2175, 375);
    cmdGoto_ = PlaceButton(this, QStringLiteral("CmdGoto"), QStringLiteral("Go to Finger Print"), 4920,
                           6840 + footGrowthTwips, 2175, 375);
    // The fingerprint button stays hidden until a record is shown for editing.
    cmdGoto_->hide();
    labelStatus_ = new QLabel(this);
    labelStatus_->setObjectName(QStringLiteral("LabelStatus"));
    labelStatus_->setGeometry(Twips(7320), Twips(6360 + footGrowthTwips), Twips(3840), Twips(855));
    labelStatus_->setAlignment(Qt::AlignCenter);
    labelStatus_->setWordWrap(true);
    QFont statusFont = labelStatus_->font();
    statusFont.setBold(true);
    statusFont.setPointSizeF(9.75);
    labelStatus_->setFont(statusFont);

    // The change rules of the boxes.
    LimitTextBox::Attach(txtEmployeeCode_, EmployeeCodeLimit, [](const QString& text) {
        // The rule refuses the change by returning false when the typed code holds a minus sign,
        // after telling the user why.
        if (!text.contains(QLatin1Char('-'))) {
            return true;
        }
        ShowRefusal(QStringLiteral("The minus (-) sign can not be used"), PromptIcon::Information,
                    QStringLiteral("The Apostrophe Message"));
        return false;
    });
    // Character limits of the one-line boxes; the two multi-line boxes get theirs just below.
    const std::pair<QLineEdit*, int> limits[] = {
        {txtFirstName_, 15}, {txtMiddleName_, 15}, {txtLastName_, 15}, {txtTitle_, 15},
        {txtCity_, 20},      {txtState_, 20},      {txtPostCode_, 6},  {txtHomePhone_, 15},
        {txtExtention_, 5},  {txtHandPhone_, 15},  {txtEmail_, 35}};
    for (const auto& [box, limit] : limits) {
        LimitTextBox::Attach(box, limit);
    }
    LimitTextBox::Attach(txtAddress_, 100);
    LimitTextBox::Attach(txtNotes_, 100);
    // The ID box is checked on each change by OnEmployeeIdChanged.
    connect(txtEmployeeID_, &QLineEdit::textChanged, this, [this] { OnEmployeeIdChanged(); });
    connect(txtDepartmentCode_, &QLineEdit::textChanged, this, [this] {
        const QString text = txtDepartmentCode_->text();
        // Text longer than the shared limit once trimmed is cut to its first DepartmentCodeLimit
        // characters.
        if (text.trimmed().size() > DepartmentCodeLimit) {
            FillTextBox(txtDepartmentCode_, text.left(DepartmentCodeLimit));
        }
    });

    connect(cmdEmployeeCode, &QPushButton::clicked, this, [this] { FindEmployee(); });
    connect(cmdDepartmentCode, &QPushButton::clicked, this, [this] { FindDepartment(); });
    connect(cmdFindKode, &QPushButton::clicked, this, [this] { FindShift(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdGoto_, &QPushButton::clicked, this, [this] { GoToFingerPrint(); });

    // The positions are reset after the editor is loaded, so the window opens with nothing picked.
    LoadEditor(FormFlag::FormEmployee, 11400, 7440 + footGrowthTwips, txtEmployeeCode_, cmdDelete_, 240,
               6360 + footGrowthTwips);
    IndexEmployee = 0;
    IndexShift = 0;
    IndexDepartment = 0;
    // Female is listed first, but Male is the default.
    txtGender_->addItems({QStringLiteral("Female"), DefaultGender});
    txtGender_->setCurrentText(DefaultGender);
    txtCountry_->addItems(Countries());
    txtCountry_->setCurrentText(DefaultCountry);
    ListenToLinking();
}

FormEmployee::~FormEmployee() {
    Unload();
}

// Picks of any other kind are ignored.
void FormEmployee::SetPickedIndex(PickKind kind, int position) {
    switch (kind) {
    case PickKind::Employee:
        IndexEmployee = position;
        break;
    case PickKind::Shift:
        IndexShift = position;
        break;
    case PickKind::Department:
        IndexDepartment = position;
        break;
    default:
        break;
    }
}

// ---- Positions and fields

int FormEmployee::DepartmentPosition(const QString& code) {
    // Returns the 1-based position of the first department whose code matches through SameKey, or
    // 0 when none does; empty slots are skipped.
    const Departments& departments = AdminObject().Departments();
    for (int position = 1; position <= departments.Count(); ++position) {
        const auto department = departments.Item(position);
        if (department && SameKey(department->DepartmentCode(), code)) {
            return position;
        }
    }
    return 0;
}

void FormEmployee::ClearShiftFields() {
    for (QLineEdit* box : {txtShiftCode_, txtShiftName_, txtShiftBegin_, txtShiftEnd_}) {
        box->clear();
    }
}

void FormEmployee::ClearDepartmentFields() {
    txtDepartmentCode_->clear();
    txtDepartmentName_->clear();
    txtDepartmentDescription_->clear();
}

void FormEmployee::ClearFields() {
    // The limit rules are suspended while every box is emptied.
    LimitTextBox::Suspend quiet(this);
    for (QLineEdit* box :
         {txtEmployeeCode_, txtEmployeeID_, txtFirstName_, txtMiddleName_, txtLastName_, txtTitle_, txtCity_,
          txtState_, txtPostCode_, txtHomePhone_, txtExtention_, txtHandPhone_, txtEmail_}) {
        box->clear();
    }
    for (QLineEdit* box : dateBoxes_) {
        box->clear();
    }
    txtAddress_->clear();
    txtNotes_->clear();
    // The two lists go back to their defaults rather than to no selection.
    txtCountry_->setCurrentText(DefaultCountry);
    txtGender_->setCurrentText(DefaultGender);
    employeePicture_->clear();
    ClearShiftFields();
    ClearDepartmentFields();
}

void FormEmployee::SelectListText(QComboBox* list, const QString& text) {
    // A stored value the list lacks is appended and selected. An empty value that matches no item
    // leaves the list with no selection (index -1).
    int index = list->findText(text);
    if (index < 0 && !text.isEmpty()) {
        // A stored value that the list does not offer stays as it is.
        list->addItem(text);
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

void FormEmployee::ShowRecord() {
    // With nothing loaded, or a position whose employee is gone, the boxes stay as they are.
    if (IndexEmployee <= 0) {
        return;
    }
    const auto employee = AdminObject().Employees().Item(IndexEmployee);
    if (!employee) {
        return;
    }
    {
        LimitTextBox::Suspend quiet(this);
        // idBusy_ makes OnEmployeeIdChanged skip its check while the stored ID is written into the
        // box.
        idBusy_ = true;
        FillTextBox(txtEmployeeCode_, employee->EmployeeCode());
        FillTextBox(txtEmployeeID_, QString::number(employee->EmployeeID()));
        idBusy_ = false;
        FillTextBox(txtFirstName_, employee->EmployeeFirstName());
        FillTextBox(txtMiddleName_, employee->EmployeeMiddleName());
        FillTextBox(txtLastName_, employee->EmployeeLastName());
        SelectListText(txtGender_, employee->EmployeeGender());
        FillTextBox(txtTitle_, employee->EmployeeTitle());
        FillTextBox(dateBoxes_[BirthDate], employee->EmployeeBirthDate());
        FillTextBox(dateBoxes_[HireDate], employee->EmployeeHireDate());
        FillTextBox(dateBoxes_[OutDate], employee->EmployeeOutDate());
        txtAddress_->setPlainText(employee->EmployeeAddress());
        FillTextBox(txtCity_, employee->EmployeeCity());
        FillTextBox(txtState_, employee->EmployeeState());
        FillTextBox(txtPostCode_, employee->EmployeePostalCode());
        SelectListText(txtCountry_, employee->EmployeeCountry());
        FillTextBox(txtHomePhone_, employee->EmployeeHomePhone());
        FillTextBox(txtExtention_, employee->EmployeeExtention());
        FillTextBox(txtHandPhone_, employee->EmployeeHandPhone());
        FillTextBox(txtEmail_, employee->EmployeeEmail());
        txtNotes_->setPlainText(employee->EmployeeNotes());
    }
    // A stored picture of no length clears the photo; otherwise the photo is loaded from what
    // EmployeePicture returns.
    if (employee->EmployeePictureLength() < 1) {
        employeePicture_->clear();
    } else {
        ShowPicture(employee->EmployeePicture());
    }
    // Shift and department are found by the stored codes; a code matching none gives 0, and the
    // fill methods then clear their boxes.
    IndexShift = ShiftPosition(employee->ShiftCode());
    IndexDepartment = DepartmentPosition(employee->DepartmentCode());
    // During an edit, FillShiftFields compares the shown shift with the stored one and may open
    // the shift-change dialog.
    FillShiftFields();
    FillDepartmentFields();
}

bool FormEmployee::ShowShiftFields() {
    // Position 0, or a position with no shift, yields nothing.
    const auto shift = AdminObject().Shifts().Item(IndexShift);
    if (!shift) {
        ClearShiftFields(); // a shift that no longer exists shows nothing
        return false;
    }
    FillTextBox(txtShiftCode_, shift->ShiftCode());
    FillTextBox(txtShiftName_, shift->ShiftName());
    FillTextBox(txtShiftBegin_, ShiftBeginText(*shift));
    FillTextBox(txtShiftEnd_, ShiftEndText(*shift));
    return true;
}

void FormEmployee::FillShiftFields() {
    ShowShiftFields();
    // While adding (SaveType 0) there is no stored shift to compare with.
    if (SaveType() == 0) {
        return;
    }
    const auto employee = AdminObject().Employees().Item(IndexEmployee);
    // Kept so that CancelShiftChange can restore it.
    strEmployeeShift = employee ? employee->ShiftCode() : QString();
    // Example: stored shift "A" with "B" picked opens the shift-change dialog; picking "A" again
    // instead drops any date chosen before.
    if (txtShiftCode_->text().trimmed() != strEmployeeShift) {
        frmShiftChanges dialog(*this, this);
        dialog.exec();
    } else {
        strShiftChangesDate.clear();
    }
}

void FormEmployee::FillDepartmentFields() {
    const auto department = AdminObject().Departments().Item(IndexDepartment);
    if (!department) {
        ClearDepartmentFields();
        return;
    }
    FillTextBox(txtDepartmentCode_, department->DepartmentCode());
    FillTextBox(txtDepartmentName_, department->DepartmentName());
    txtDepartmentDescription_->setPlainText(department->DepartmentDescription());
}

void FormEmployee::AcceptShiftChange(const QString& effectiveDate) {
    strShiftChangesDate = effectiveDate;
}

void FormEmployee::CancelShiftChange() {
    // Cancelling drops any chosen date and shows the stored shift again.
    strShiftChangesDate.clear();
    // The stored shift in full, not only its code.
    IndexShift = ShiftPosition(strEmployeeShift);
    // If the stored code matches no shift, at least the code itself goes back into the box.
    if (!ShowShiftFields()) {
        FillTextBox(txtShiftCode_, strEmployeeShift);
    }
}

void FormEmployee::ShowEmployeeStatus() {
    const auto employee = AdminObject().Employees().Item(IndexEmployee);
    // Active follows the resign box as shown, not as stored; registered follows the stored
    // password. A shown resign date and a stored password give "NON ACTIVE - Already register
    // Finger Print".
    const bool active = dateBoxes_[OutDate]->text().isEmpty();
    const bool registered = employee && !employee->EmployeePassword().trimmed().isEmpty();
    labelStatus_->setText(QStringLiteral("%1 - %2 register Finger Print")
                              .arg(active ? QStringLiteral("ACTIVE") : QStringLiteral("NON ACTIVE"),
                                   registered ? QStringLiteral("Already") : QStringLiteral("Not yet")));
}

void FormEmployee::ShowPicture(const QString& path) {
    const QPixmap picture(path);
    // A path that does not load as an image clears the photo rather than leaving the previous one.
    if (picture.isNull()) {
        employeePicture_->clear();
        return;
    }
    // The image is scaled to the label, keeping its proportions.
    employeePicture_->setPixmap(
        picture.scaled(employeePicture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void FormEmployee::ModeChanged(bool addMode) {
    // Adding forgets every position and hides the status line and the fingerprint button.
    if (addMode) {
        labelStatus_->hide();
        IndexEmployee = 0;
        IndexDepartment = 0;
        IndexShift = 0;
        cmdGoto_->hide();
    } else {
        ShowEmployeeStatus();
        labelStatus_->show();
        cmdGoto_->show();
    }
    // Either mode change drops a chosen photo that was not yet saved.
    editor_.ForgetPicture();
    // A shift change's date belongs to the record it was chosen for.
    strShiftChangesDate.clear();
}

void FormEmployee::AddNew() {
    // CheckDateSetting gates adding, saving, deleting and fingerprint work alike.
    if (!CheckDateSetting()) {
        return;
    }
    SetMode(1);
    IndexEmployee = 0;
    IndexShift = 0;
    IndexDepartment = 0;
}

// ---- Box rules

void FormEmployee::OnEmployeeIdChanged() {
    // Writing into the box below fires textChanged again; idBusy_ stops that from re-running the
    // check.
    if (idBusy_) {
        return;
    }
    idBusy_ = true;
    const QString text = txtEmployeeID_->text();
    const QString trimmed = text.trimmed();
    // Example: " 1234" trims to four characters, so the box keeps its first three, " 12", and the
    // kept text trims to "12".
    if (trimmed.size() > IdLimit) {
        txtEmployeeID_->setText(text.left(IdLimit));
    }
    const QString kept = txtEmployeeID_->text().trimmed();
    for (const QChar c : kept) {
        // Any character outside 0-9 empties the box and puts the focus back in it; only one
        // refusal is shown, however many such characters there are.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            ShowRefusal(QStringLiteral("Employee ID only can contain '0123456789' character"));
            txtEmployeeID_->clear();
            txtEmployeeID_->setFocus();
            break;
        }
    }
    idBusy_ = false;
}

// ---- Pick-lists, dates and the picture

void FormEmployee::FindEmployee() {
    FormListEmployee list(this);
    list.ArrangeGrid();
    // ShowPickList writes the picked position into IndexEmployee; SetMode(0) then switches to
    // editing that employee.
    if (ShowPickList(list, *this, IndexEmployee)) {
        Guarded([this] { SetMode(0); });
    }
}

void FormEmployee::FindDepartment() {
    FormListDepartment list(this);
    if (!ShowPickList(list, *this, IndexDepartment)) {
        return;
    }
    Guarded([this] {
        // Picking a department also switches the shown shift to the department's default, and
        // FillShiftFields may then ask for a change date.
        FillDepartmentFields();
        const auto department = AdminObject().Departments().Item(IndexDepartment);
        IndexShift = department ? ShiftPosition(department->ShiftCode()) : 0;
        FillShiftFields();
    });
}

void FormEmployee::FindShift() {
    FormListShift list(this);
    if (ShowPickList(list, *this, IndexShift)) {
        // During an edit, a picked shift that differs from the stored one opens the shift-change
        // dialog.
        Guarded([this] { FillShiftFields(); });
    }
}

void FormEmployee::PickDate(DateBox box) {
    QLineEdit* dateBox = dateBoxes_[box];
    const QString shown = dateBox->text().trimmed();
    // A box with no date, or one that does not read as a date, presets the calendar to today, or
    // to twenty years back for the birth date.
    QDate preset = FromDateText(shown);
    if (shown.isEmpty() || !preset.isValid()) {
        preset = CurrentClock().Today();
        if (box == BirthDate) {
            preset = preset.addYears(-20);
        }
    }
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // The shared calendar window is moved below the box, in screen coordinates, before it is
    // shown.
    CalendarForm().move(origin.x() + dateBox->x(),
                        origin.y() + dateBox->y() + 2 * dateBox->height() + Twips(600));
    const QString answer = FormCalendar::Pick(this, preset);
    // An empty answer means nothing was picked, and the box keeps its date; the reset marker
    // empties the box.
    if (answer.isEmpty()) {
        return;
    }
    FillTextBox(dateBox,
                answer == DateResetMarker ? QString() : ToDateText(FormCalendar::ResultDate(answer)));
}

void FormEmployee::ChoosePicture() {
    const QString path = GetPictureFileName(1);
    if (path.isEmpty()) {
        return;
    }
    // The editor holds the path until a save stores it or a mode change forgets it; the label
    // shows the photo at once.
    editor_.ChoosePicture(path);
    ShowPicture(path);
}

bool FormEmployee::eventFilter(QObject* watched, QEvent* event) {
    if (watched == employeePicture_ && event->type() == QEvent::MouseButtonDblClick) {
        // The double click is consumed here; every other event goes on to the base filter.
        ChoosePicture();
        return true;
    }
    return EditorForm::eventFilter(watched, event);
}

// ---- Save, delete, fingerprint

EmployeeFields FormEmployee::ShownFields() const {
    // Status is left 0, and the ID read here is worked out again: EmployeeEditor::Save sets both,
    // from the resign date and from the ID text.
    return {.employeeCode = txtEmployeeCode_->text(),
            .employeeId = txtEmployeeID_->text().trimmed().toInt(),
            .shiftCode = txtShiftCode_->text(),
            .firstName = txtFirstName_->text(),
            .middleName = txtMiddleName_->text(),
            .lastName = txtLastName_->text(),
            .address = txtAddress_->toPlainText(),
            .departmentCode = txtDepartmentCode_->text(),
            .title = txtTitle_->text(),
            .gender = txtGender_->currentText(),
            .birthDate = FromDateText(dateBoxes_[BirthDate]->text()),
            .hireDate = FromDateText(dateBoxes_[HireDate]->text()),
            .outDate = FromDateText(dateBoxes_[OutDate]->text()),
            .city = txtCity_->text(),
            .state = txtState_->text(),
            .country = txtCountry_->currentText(),
            .postalCode = txtPostCode_->text(),
            .homePhone = txtHomePhone_->text(),
            .extention = txtExtention_->text(),
            .handPhone = txtHandPhone_->text(),
            .email = txtEmail_->text(),
            .status = 0,
            .notes = txtNotes_->toPlainText()};
}

QWidget* FormEmployee::FieldBox(EmployeeRefusal::Field field) const {
    switch (field) {
    case EmployeeRefusal::Field::Code:
        return txtEmployeeCode_;
    case EmployeeRefusal::Field::Id:
        return txtEmployeeID_;
    case EmployeeRefusal::Field::FirstName:
        return txtFirstName_;
    case EmployeeRefusal::Field::BirthDate:
        return dateBoxes_[BirthDate];
    case EmployeeRefusal::Field::HireDate:
        return dateBoxes_[HireDate];
    case EmployeeRefusal::Field::Address:
        return txtAddress_;
    case EmployeeRefusal::Field::City:
        return txtCity_;
    case EmployeeRefusal::Field::State:
        return txtState_;
    case EmployeeRefusal::Field::PostCode:
        return txtPostCode_;
    case EmployeeRefusal::Field::Department:
        return txtDepartmentCode_;
    case EmployeeRefusal::Field::Shift:
        break;
    }
    // Shift, and any value outside the listed fields, focuses the shift code box.
    return txtShiftCode_;
}

void FormEmployee::Save() {
    if (!CheckDateSetting()) {
        return;
    }
    const bool saved = Guarded([&] {
        // SaveType 0 means adding; the shift-change date is passed even when none was chosen.
        const EmployeeSaveResult result = editor_.Save(SaveType() == 0, ShownFields(), txtEmployeeID_->text(),
                                                       IndexEmployee, FromDateText(strShiftChangesDate));
        switch (result.outcome) {
        case EmployeeSaveResult::Outcome::Refused:
            ShowRefusal(result.refusal->message);
            // The box of the refused field gets the focus.
            FieldBox(result.refusal->field)->setFocus();
            // An empty field still ends the save; a code or ID in use stops it here.
            if (result.refusal->kind == EmployeeRefusal::Kind::Required) {
                CommonSaveEnd();
            }
            return;
        // The employee at IndexEmployee is gone, so nothing more is done.
        case EmployeeSaveResult::Outcome::NoRecord:
            return;
        case EmployeeSaveResult::Outcome::Added:
            IndexEmployee = result.position;
            // Listening windows get the new employee's department code, which FormDepartment
            // compares before rebuilding its grid.
            Notify(NotifyEmployeeAdded, txtDepartmentCode_->text());
            // SetMode(0) switches to editing the added record.
            SetMode(0);
            break;
        case EmployeeSaveResult::Outcome::Edited:
            // The shift change has now been applied, so the date is cleared and a later save does
            // not apply it again.
            strShiftChangesDate.clear();
            ShowEmployeeStatus();
            Notify(NotifyEmployeeEdited, txtEmployeeCode_->text());
            break;
        }
        CommonSaveEnd();
    });
    // When Guarded reports failure, the chosen shift-change date is dropped as well.
    if (!saved) {
        strShiftChangesDate.clear();
    }
}

void FormEmployee::CommonSaveEnd() {
    // ActiveEmployeeExists is read as a count; at least one active employee enables the calendar
    // menus.
    const bool active = ActiveEmployeeExists() >= 1;
    if (MainWindowHost* main = MainWindow()) {
        // With no active employee, the personal calendar and the year-at-a-glance windows are
        // closed when their open flag is 1.
        if (!active) {
            if (FormOpenFlags()[FormFlag::FormPersonalCalendar] == 1) {
                CloseChildWindow(QStringLiteral("FormPersonalCalendar"));
            }
            if (FormOpenFlags()[FormFlag::FormYearAtGlance] == 1) {
                CloseChildWindow(QStringLiteral("FormYearAtGlance"));
            }
        }
        main->SetCalendarMenusEnabled(active);
    }
}

void FormEmployee::Delete() {
    if (!CheckDateSetting()) {
        return;
    }
    Guarded([this] {
        const QString code = txtEmployeeCode_->text();
        // The stored status decides: a resign date counts once it is saved.
        const auto employee = AdminObject().Employees().Item(code);
        if (!employee || employee->EmployeeStatus() == 0) {
            ShowRefusal(QStringLiteral("You can not delete a employee that still active."));
            return;
        }
        // Only an explicit Yes goes on.
        if (Prompts().Message(QStringLiteral("Are you sure to delete this item...?"), PromptButtons::YesNo,
                              PromptIcon::Question, MessageTitle) != PromptAnswer::Yes) {
            return;
        }
        AdminObject().DeleteEmployee(code);
        // Listeners receive the deleted code; FormDepartment rebuilds its grid when it shows that
        // code.
        Notify(NotifyEmployeeDeleted, code);
        SetMode(1);
    });
}

void FormEmployee::GoToFingerPrint() {
    if (!CheckDateSetting()) {
        return;
    }
    // Stops when the reader may not be taken for registration.
    if (!MayTakeReader(ReaderWindow::Registration)) {
        return;
    }
    // A fingerprint window that is not open is opened on this employee; an open one is sent the
    // position by notice and brought forward.
    if (FormOpenFlags()[FormFlag::FormFingerPrint] != 1) {
        OpenFingerprintWindow(IndexEmployee);
    } else {
        Notify(NotifyShowFingerprint, QString::number(IndexEmployee));
        ActivateChildWindow(QStringLiteral("FormFingerPrint"));
    }
    CheckFingerprintReader();
}

void FormEmployee::Linking_Notify(quint8 typeNotify, const QString& valueChange) {
    Guarded([&] {
        Admin& admin = AdminObject();
        switch (typeNotify) {
        case NotifyShiftEdited:
        case NotifyShiftDeleted: {
            const auto employee = admin.Employees().Item(IndexEmployee);
            // ShownItemSaved or ShownItemDeleted decides what to do from the changed code, the
            // shown code and IndexShift; a deletion during an edit also passes the employee's
            // stored shift code.
            const ShownItemChange change =
                typeNotify == NotifyShiftEdited
                    ? ShownItemSaved(valueChange, txtShiftCode_->text(), IndexShift, ShiftCodeAt)
                    : ShownItemDeleted(valueChange, txtShiftCode_->text(), IndexShift, SaveType() == 1,
                                       employee ? employee->ShiftCode() : QString(), ShiftPosition);
            IndexShift = change.index;
            if (change.action == ShownItemChange::ShowAgain) {
                // Refilling through FillShiftFields can open the shift-change dialog during an
                // edit when the refreshed code differs from the stored one.
                FillShiftFields();
            } else if (change.action == ShownItemChange::Clear) {
                ClearShiftFields();
            }
            break;
        }
        case NotifyDepartmentEdited:
        case NotifyDepartmentDeleted: {
            const auto employee = admin.Employees().Item(IndexEmployee);
            // Gives the code at a position, or empty text for a missing one, for ShownItemSaved to
            // compare with the shown code.
            const auto codeAt = [&admin](int position) {
                const auto department = admin.Departments().Item(position);
                return department ? department->DepartmentCode() : QString();
            };
            const ShownItemChange change =
                typeNotify == NotifyDepartmentEdited
                    ? ShownItemSaved(valueChange, txtDepartmentCode_->text(), IndexDepartment, codeAt)
                    : ShownItemDeleted(valueChange, txtDepartmentCode_->text(), IndexDepartment,
                                       SaveType() == 1, employee ? employee->DepartmentCode() : QString(),
                                       DepartmentPosition);
            IndexDepartment = change.index;
            if (change.action == ShownItemChange::ShowAgain) {
                FillDepartmentFields();
            } else if (change.action == ShownItemChange::Clear) {
                ClearDepartmentFields();
            }
            break;
        }
        case NotifyShowEmployee: {
            // The notice carries an employee code, as FormDepartment sends it; position 0 means no
            // employee has that code.
            const int position = EmployeePosition(valueChange);
            if (position == 0) {
                return; // an employee this window does not know
            }
            IndexEmployee = position;
            // SetMode(0) switches to editing the named employee.
            SetMode(0);
            break;
        }
        case NotifyFingerprintSaved:
            // The status line is refreshed only when the notice names the employee being edited.
            if (SaveType() == 1 && SameKey(valueChange, txtEmployeeCode_->text())) {
                ShowEmployeeStatus();
            }
            break;
        default:
            break;
        }
    });
}

} // namespace brevola
