/*
 * Builds the function key window with one row per key 0 to 9: a label, a description box and a
 * status check. It fills the rows from the FunctionKey table and writes them back on Update. Only
 * keys 3 to 7 have editable descriptions, and only keys other than 0 and 8 have enabled checks and
 * are written. UpdateKeys runs ValidateValue first, then writes every written key in one
 * transaction.
 */
#include "frmFunctionKey.h"

#include "AdminState.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "GridNote.h"
#include "LimitTextBox.h"
#include "Prompt.h"
#include "TextBoxFill.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace brevola {

namespace {} // namespace

frmFunctionKey::frmFunctionKey(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmFunctionKey"));
    setWindowTitle(QStringLiteral("Function Key Setting"));
    SetBackground(this, WindowsColor(EditModeColor()));
    setFixedSize(Twips(6000), Twips(6700));

    auto* heading = new QLabel(QStringLiteral("Function Key Number"), this);
    heading->setGeometry(Twips(240), Twips(120), Twips(2400), Twips(300));
    auto* enabled = new QLabel(QStringLiteral("Enabled"), this);
    enabled->setGeometry(Twips(5040), Twips(120), Twips(900), Twips(300));

    for (int key = 0; key < KeyCount; ++key) {
        // Rows are 480 twips apart, starting at 480. For example, key 9 sits at 4800 twips, above
        // the button at 5520.
        const int top = Twips(480 + key * 480);
        auto* label = new QLabel(QStringLiteral("Function Key %1").arg(key), this);
        label->setGeometry(Twips(240), top, Twips(1500), Twips(315));

        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtFunctionKey(%1)").arg(key));
        box->setGeometry(Twips(1800), top, Twips(3000), Twips(315));
        box->setReadOnly(!IsNamedKey(key));
        txtFunctionKey_[key] = box;

        auto* check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("chkFunctionKeyStatus(%1)").arg(key));
        check->setGeometry(Twips(5280), top, Twips(300), Twips(315));
        check->setEnabled(IsWrittenKey(key));
        chkFunctionKeyStatus_[key] = check;
    }
    // The designed look of a key without a row.
    FillTextBox(txtFunctionKey_[8], QStringLiteral("Back To Coming Time Or Time Home"));
    // Keys 0 and 8 have disabled checks and are never written. These ticks are what they show
    // unless LoadKeys finds a FunctionKey row for them.
    chkFunctionKeyStatus_[0]->setChecked(true);
    chkFunctionKeyStatus_[8]->setChecked(true);

    cmdUpdate_ = new QPushButton(QStringLiteral("Update Function Key"), this);
    cmdUpdate_->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate_->setGeometry(Twips(3600), Twips(5520), Twips(2100), Twips(375));
    connect(cmdUpdate_, &QPushButton::clicked, this, [this] { UpdateKeys(); });

    gridNote_ = MakeGridNote(this, GridNoteEntries::EditOnly);
    gridNote_->move(Twips(240), Twips(5520));

    CenterForm(this);
    LoadKeys();
    for (int key = 3; key <= 7; ++key) {
        LimitTextBox::Attach(txtFunctionKey_[key], DescriptionLimit);
    }
}

void frmFunctionKey::LoadKeys() {
    try {
        Recordset rows = MainConnection().Query(
            QStringLiteral("SELECT FunctionKey, Description, FunctionKeyStatus FROM FunctionKey"));
        while (rows.Next()) {
            const qint64 key = rows.Int(0);
            // A row whose key number has no box is skipped instead of indexing past the arrays.
            if (key < 0 || key >= KeyCount) {
                continue;
            }
            FillTextBox(txtFunctionKey_[key], rows.Text(1));
            // Any non-zero status ticks the box, while Update writes only 0 or 1.
            chkFunctionKeyStatus_[key]->setChecked(rows.Int(2) != 0);
        }
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
    }
}

bool frmFunctionKey::ValidateValue() {
    for (int key = 3; key <= 7; ++key) {
        // A description made only of blanks counts as empty, matching the trimmed text that Update
        // stores. A key that is not ticked may stay empty.
        if (chkFunctionKeyStatus_[key]->isChecked() && txtFunctionKey_[key]->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Function Key %1 Description can not be empty").arg(key),
                        PromptIcon::Exclamation, MessageTitle);
            return false;
        }
    }
    return true;
}

void frmFunctionKey::UpdateKeys() {
    if (!ValidateValue()) {
        return;
    }
    try {
        Connection& db = MainConnection();
        Transaction transaction(db);
        // Starting at 1 skips key 0, and IsWrittenKey skips key 8, so keys 1 to 7 and 9 are
        // written.
        for (int key = 1; key < KeyCount; ++key) {
            if (!IsWrittenKey(key)) {
                continue;
            }
            // The read-only boxes of keys 1, 2 and 9 are written too, so their loaded description
            // goes back trimmed but otherwise unchanged.
            const QString description = txtFunctionKey_[key]->text().trimmed();
            const int status = chkFunctionKeyStatus_[key]->isChecked() ? 1 : 0;
            // A key whose row is missing gets one, so its setting is not lost.
            if (db.Execute(QStringLiteral("UPDATE FunctionKey SET Description = ?, FunctionKeyStatus = ? "
                                          "WHERE FunctionKey = ?"),
                           {description, status, key}) == 0) {
                db.Execute(
                    QStringLiteral("INSERT INTO FunctionKey (FunctionKey, Description, FunctionKeyStatus) "
                                   "VALUES (?, ?, ?)"),
                    {key, description, status});
            }
        }
        // Commit is reached only after every key has been written. A database error skips it and
        // is reported below.
        transaction.Commit();
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
    }
}

} // namespace brevola
