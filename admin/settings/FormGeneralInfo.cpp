/*
 * Edits the company name and the working days in a single General Setup window. LoadGeneralInfo
 * reads both through AdminObject() into the boxes, uses a default name and a ",1,7," list when
 * none is stored, and locks the day boxes while any employee is in service. Save validates the
 * input, builds the non-working-day text from the unchecked boxes and writes the single
 * GeneralInfo row in a transaction, then updates the program's list. Check box i stands for day
 * number i + 1 in that text.
 */
#include "FormGeneralInfo.h"

#include "AdminState.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "GridNote.h"
#include "Helpers.h"
#include "LimitTextBox.h"
#include "ProgramState.h"
#include "Prompt.h"
#include "TextBoxFill.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brevola {

namespace {} // namespace

FormGeneralInfo::FormGeneralInfo(QWidget* parent) : SingleInstanceForm(parent) {
    setObjectName(QStringLiteral("FormGeneralInfo"));
    setWindowTitle(QStringLiteral("General Setup"));
    setFixedSize(Twips(7800), Twips(2400));

    auto* label1 = new QLabel(QStringLiteral("Company Name"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(Twips(240), Twips(240), Twips(1500), Twips(300));
    txtCompanyName_ = new QLineEdit(this);
    txtCompanyName_->setObjectName(QStringLiteral("TxtCompanyName"));
    txtCompanyName_->setGeometry(Twips(1800), Twips(240), Twips(5760), Twips(315));

    auto* label2 = new QLabel(QStringLiteral("Working Day"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(Twips(240), Twips(720), Twips(1500), Twips(300));
    const QString days[] = {QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tueday"),
                            QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                            QStringLiteral("Saturday")};
    // The boxes sit four to a row, 1440 twips apart: i = 5 (Friday) goes to column 1 at left 3240
    // and to row 1 at top 1120.
    for (int i = 0; i < 7; ++i) {
        const int left = Twips(1800 + (i % 4) * 1440);
        const int top = Twips(720 + (i / 4) * 400);
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("CheckWD(%1)").arg(i));
        box->setGeometry(left, top, Twips(300), Twips(300));
        checkWD_[i] = box;
        auto* name = new QLabel(days[i], this);
        name->setObjectName(QStringLiteral("Label3(%1)").arg(i));
        name->setGeometry(left + Twips(300), top, Twips(1140), Twips(300));
    }

    btnSave_ = new QPushButton(QStringLiteral("Save"), this);
    btnSave_->setObjectName(QStringLiteral("BtnSave"));
    btnSave_->setGeometry(Twips(6360), Twips(1740), Twips(1200), Twips(375));
    connect(btnSave_, &QPushButton::clicked, this, [this] { Save(); });

    CenterForm(this);
    LoadSingleInstance(FormFlag::FormGeneralInfo);
    LoadGeneralInfo();
    LimitTextBox::Attach(txtCompanyName_, CompanyNameLimit);
}

FormGeneralInfo::~FormGeneralInfo() {
    Unload();
}

void FormGeneralInfo::Unloaded() {
    // Closing returns saveType_ to its no-name state; LoadGeneralInfo sets it again on the next
    // open.
    saveType_ = 0;
}

void FormGeneralInfo::LoadGeneralInfo() {
    QString companyName;
    qint64 inService = 0;
    // When reading fails, the error is shown and loading goes on with an empty name and a count of
    // 0, so the defaults fill the boxes and the day boxes stay editable.
    try {
        Admin& admin = AdminObject();
        companyName = admin.GetCompanyName();
        SetNonWorkingDayList(admin.GetNonWorkingDay());
        // An employee in service fixes the working days: calendars were made with them.
        inService = MainConnection()
                        .Scalar(QStringLiteral("SELECT COUNT(*) FROM Employee "
                                               "WHERE EmployeeOutDate IS NULL OR EmployeeOutDate = ''"))
                        .toLongLong();
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
    }
    // An empty list falls back to days 1 and 7, Sunday and Saturday, as the non-working days.
    if (NonWorkingDayList().isEmpty()) {
        SetNonWorkingDayList(QStringLiteral(",1,7,"));
    }
    // saveType_ 1 marks that a name is stored; the default name leaves it at 0.
    if (!companyName.isEmpty()) {
        saveType_ = 1;
        FillTextBox(txtCompanyName_, companyName);
    } else {
        saveType_ = 0;
        FillTextBox(txtCompanyName_, DefaultCompanyName);
    }
    for (int i = 0; i < 7; ++i) {
        checkWD_[i]->setChecked(!IsNonWorkingDay(i + 1));
        // inService < 1 enables the boxes only when the count is 0.
        checkWD_[i]->setEnabled(inService < 1);
    }
}

bool FormGeneralInfo::ValidateGeneralInfo() {
    // A blank name, or no checked day, refuses the save with a message; the first checked box
    // found ends the search.
    if (txtCompanyName_->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Company Name must not be blank"), PromptIcon::Information, MessageTitle);
        return false;
    }
    for (const QCheckBox* box : checkWD_) {
        if (box->isChecked()) {
            return true;
        }
    }
    ShowMessage(QStringLiteral("You must set at least one working day"), PromptIcon::Information,
                MessageTitle);
    return false;
}

QString FormGeneralInfo::NonWorkingDayText() const {
    // The text starts with ",0," and each unchecked day adds its number and a comma: with Sunday
    // and Saturday unchecked the result is ",0,1,7,".
    QString list = QStringLiteral(",0,");
    for (int i = 0; i < 7; ++i) {
        if (!checkWD_[i]->isChecked()) {
            list += QString::number(i + 1) + QLatin1Char(',');
        }
    }
    return list;
}

bool FormGeneralInfo::Save() {
    if (!ValidateGeneralInfo()) {
        return false;
    }
    const QString list = NonWorkingDayText();
    const QString name = txtCompanyName_->text().trimmed();
    try {
        Connection& db = MainConnection();
        Transaction transaction(db);
        // The table keeps one row: update it when there is one, whatever the name held.
        if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM GeneralInfo")).toLongLong() > 0) {
            db.Execute(QStringLiteral("UPDATE GeneralInfo SET CompanyName = ?, NonWorkingDay = ?"),
                       {name, list});
        } else {
            db.Execute(QStringLiteral("INSERT INTO GeneralInfo (CompanyName, NonWorkingDay) VALUES (?, ?)"),
                       {name, list});
        }
        // The program's list and saveType_ change only after the commit; a failure returns false
        // and leaves them unchanged.
        transaction.Commit();
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
        return false;
    }
    SetNonWorkingDayList(list);
    saveType_ = 1;
    return true;
}

} // namespace brevola
