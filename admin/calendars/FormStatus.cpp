/*
 * Keeps the window for work statuses: one picture button per status, laid out five to a row and
 * created on demand by EnsureButton, with an entry area for a name and two icons below. Status
 * positions in the list are 1-based and button indexes 0-based, so button k shows status k + 1 and
 * selectedIndex_ + 1 looks up the selected status. SaveType 0 is add mode and 1 is edit mode;
 * checking a button enters edit mode, and ArrangeStatusWindow lays out the buttons, the height and
 * the entry area for the mode and the status count. suppressClick_ is raised around value changes
 * made by the code so that the click handlers ignore them.
 */
#include "FormStatus.h"

#include "Admin.h"
#include "AdminState.h"
#include "Database.h"
#include "ErrorDisplay.h"
#include "Helpers.h"
#include "LinkClass.h"
#include "PictureButton.h"
#include "ProgramState.h"
#include "TextBoxFill.h"
#include "Prompt.h"
#include "StatusPictures.h"
#include "WindowHelpers.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brevola {
namespace {

constexpr int FormWidth = 7065;
constexpr int TallHeight = 6270;
constexpr int ShortHeight = 4395;
constexpr QSize ButtonTwips(1215, 975);

void Refuse(const QString& text) {
    ShowRefusal(text);
}

void ShowFailure(const DatabaseError& error) {
    ShowDatabaseError(error);
}

} // namespace

// Column k % 5 and row k / 5, each step being the button size plus 105 twips; k = 7 gives column 2
// and row 1, so (240 + 1320 * 2, 240 + 1080) = (2880, 1320).
QPoint FormStatus::StatusButtonPlace(int k) {
    return QPoint(240 + (ButtonTwips.width() + 105) * (k % 5), 240 + (ButtonTwips.height() + 105) * (k / 5));
}

int FormStatus::WindowHeightTwips(int statusCount) {
    // At 13 statuses nothing more can be added, so the entry area is hidden and the shorter height
    // is enough.
    return statusCount == MaxStatuses ? ShortHeight : TallHeight;
}

FormStatus::FormStatus(QWidget* parent) : EditorForm(parent) {
    setObjectName(QStringLiteral("FormStatus"));
    setWindowTitle(QStringLiteral("Status Information"));
    // The window is kept when closed instead of being deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Button element 0 is created at once and never removed, so StatusButton(0) always returns a
    // button.
    EnsureButton(0);

    labelWarning_ = new QLabel(
        QStringLiteral(
            "There is no status available right now. Please fill the new status information below and "
            "press the \"Add New Status\" button to create a new status."),
        this);
    labelWarning_->setObjectName(QStringLiteral("LabelWarning"));
    labelWarning_->setWordWrap(true);
    labelWarning_->setGeometry(Twips(1200), Twips(1080), Twips(4815), Twips(1215));

    cmdAdd_ = new QPushButton(QStringLiteral("Add New Status"), this);
    cmdAdd_->setObjectName(QStringLiteral("CmdAdd"));
    cmdAdd_->setGeometry(Twips(2633), Twips(3600), Twips(1815), Twips(375));
    connect(cmdAdd_, &QPushButton::clicked, this, [this] { Save(); });

    cmdDel_ = new QPushButton(QStringLiteral("Delete Status"), this);
    cmdDel_->setObjectName(QStringLiteral("CmdDel"));
    cmdDel_->setGeometry(Twips(2160), Twips(3600), Twips(1815), Twips(375));
    connect(cmdDel_, &QPushButton::clicked, this, [this] { Delete(); });

    const auto addLabel = [this](const char* name, const char* caption, int left, int top) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(Twips(left), Twips(top), Twips(1300), Twips(285));
        entryLabels_.push_back(label);
    };
    addLabel("Label1", "Status Name", 240, 4200);
    addLabel("Label2", "Selected Icon", 240, 4680);
    addLabel("Label3", "Drag Icon", 3600, 4680);

    statusName_ = new QLineEdit(this);
    statusName_->setObjectName(QStringLiteral("StatusName"));
    statusName_->setGeometry(Twips(1560), Twips(4200), Twips(2535), Twips(315));
    connect(statusName_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The limit applies to the trimmed name, but the cut is taken from the text as typed, so
        // leading blanks count: two blanks and sixteen letters become two blanks and thirteen
        // letters. Their trimmed length of 13 ends the repeat caused by setText raising
        // textChanged again.
        if (text.trimmed().size() > NameLimit) {
            statusName_->setText(text.left(NameLimit));
        }
    });

    pictureActive_ = new PictureButton(this);
    pictureActive_->setObjectName(QStringLiteral("StatusPictureActive"));
    pictureActive_->setGeometry(Twips(1560), Twips(4680), Twips(ButtonTwips.width()),
                                Twips(ButtonTwips.height()));
    connect(pictureActive_, &PictureButton::clicked, this, [this] { ChooserClicked(true); });
    pictureNonActive_ = new PictureButton(this);
    pictureNonActive_->setObjectName(QStringLiteral("StatusPictureNonActive"));
    pictureNonActive_->setGeometry(Twips(4920), Twips(4680), Twips(ButtonTwips.width()),
                                   Twips(ButtonTwips.height()));
    connect(pictureNonActive_, &PictureButton::clicked, this, [this] { ChooserClicked(false); });

    setFixedWidth(Twips(FormWidth));
    // Starts in add mode with the tall layout; ArrangeStatusWindow(1) then loads a button for each
    // existing status.
    SetHeight(TallHeight);
    CenterForm(this);
    SetSaveType(0);
    LoadSingleInstance(FormFlag::FormStatus);
    ArrangeStatusWindow(1);
}

FormStatus::~FormStatus() = default;

void FormStatus::ClearFields() {
    ClearStatusEntry(1);
}

void FormStatus::ShowRecord() {
    ShowSelectedStatus();
}

void FormStatus::SetHeight(int twips) {
    SetFormHeight(this, twips);
}

PictureButton* FormStatus::StatusButton(int index) const {
    // An out-of-range index gives nullptr instead of growing the array as EnsureButton does.
    return index >= 0 && index < StatusButtonCount() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

PictureButton* FormStatus::EnsureButton(int index) {
    // Grows the array one button at a time up to index; each new button starts hidden and reports
    // its own index k to StatusButtonClicked, so a button's index is fixed when it is made.
    while (StatusButtonCount() <= index) {
        const int k = StatusButtonCount();
        auto* button = new PictureButton(this);
        button->setObjectName(QStringLiteral("StatusPicture(%1)").arg(k));
        const QPoint place = StatusButtonPlace(k);
        button->setGeometry(Twips(place.x()), Twips(place.y()), Twips(ButtonTwips.width()),
                            Twips(ButtonTwips.height()));
        button->hide();
        connect(button, &PictureButton::clicked, this, [this, k] { StatusButtonClicked(k); });
        buttons_.push_back(button);
    }
    return buttons_[static_cast<std::size_t>(index)];
}

bool FormStatus::EntryAreaVisible() const {
    return !statusName_->isHidden();
}

void FormStatus::PlaceStatusButton(int position) {
    // position is 1-based; a position with no status leaves every button untouched.
    const auto status = AdminObject().StatusWorks().Item(position);
    if (!status) {
        return;
    }
    PictureButton* button = EnsureButton(position - 1);
    const QPixmap picture = LoadStatusPicture(status->StatusPictureActive());
    // The active picture serves as both pictures, so a checked button shows the same icon as an
    // unchecked one.
    button->SetPicture(picture);
    button->SetPressedPicture(picture);
    button->setText(status->StatusName());
    button->show();
}

void FormStatus::LoadStatusButtons() {
    const int count = AdminObject().StatusWorks().Count();
    for (int position = 1; position <= count; ++position) {
        PlaceStatusButton(position);
    }
    // Elements beyond the list (only element 0 survives a reload).
    for (int k = count; k < StatusButtonCount(); ++k) {
        buttons_[static_cast<std::size_t>(k)]->hide();
    }
}

void FormStatus::ShowEntryArea(bool shown) {
    for (QLabel* label : entryLabels_) {
        label->setVisible(shown);
    }
    statusName_->setVisible(shown);
    pictureActive_->setVisible(shown);
    pictureNonActive_->setVisible(shown);
    cmdAdd_->setVisible(shown);
}

void FormStatus::ArrangeStatusWindow(int load) {
    const int count = AdminObject().StatusWorks().Count();
    // The warning shows only when the list is empty.
    labelWarning_->setVisible(count == 0);
    // With the list full, adding is impossible, so the entry area is hidden and the window
    // shortened; ShowSelectedStatus opens it again for editing.
    if (count == MaxStatuses) {
        SetHeight(ShortHeight);
        ShowEntryArea(false);
    } else {
        SetHeight(TallHeight);
        ShowEntryArea(true);
    }
    // load == 1 reloads the buttons; ClearStatusEntry passes 0 to redo only the layout.
    if (count > 0 && load == 1) {
        LoadStatusButtons();
    }
    if (count == 0) {
        // This hides element 0 too, which outlives every deletion.
        for (PictureButton* button : buttons_) {
            button->hide();
        }
    }
    // Every relayout drops the pictures chosen so far, so ShowSelectedStatus must set them again
    // after clearing.
    chosenActive_.clear();
    chosenDrag_.clear();
    // Add mode centres the Add button in the window; edit mode moves it to the left edge beside
    // Delete.
    if (SaveType() == 0) {
        cmdAdd_->setText(QStringLiteral("Add New Status"));
        cmdAdd_->move(Twips(2633), cmdAdd_->y());
        cmdDel_->hide();
    } else {
        cmdAdd_->setText(QStringLiteral("Update Status"));
        cmdAdd_->move(Twips(240), cmdAdd_->y());
        cmdDel_->show();
    }
}

void FormStatus::ClearStatusEntry(int all) {
    statusName_->clear();
    pictureActive_->ClearPictures();
    pictureNonActive_->ClearPictures();
    ArrangeStatusWindow(0);
    if (all == 1) {
        // Any click that the unchecking raises is ignored while suppressClick_ is set.
        suppressClick_ = true;
        for (PictureButton* button : buttons_) {
            button->SetValue(0);
        }
        suppressClick_ = false;
    }
}

void FormStatus::StatusButtonClicked(int index) {
    if (suppressClick_) {
        return;
    }
    suppressClick_ = true;
    // A checked button selects its status for editing and unchecks the others, so at most one
    // stays checked. Unchecking the selected button returns to add mode; selectedIndex_ keeps its
    // old value, which add mode never reads.
    if (StatusButton(index)->Value() == 1) {
        SetSaveType(1);
        for (int k = 0; k < StatusButtonCount(); ++k) {
            if (k != index) {
                buttons_[static_cast<std::size_t>(k)]->SetValue(0);
            }
        }
        selectedIndex_ = index;
    } else {
        SetSaveType(0);
    }
    ShowSelectedStatus();
    suppressClick_ = false;
}

void FormStatus::ShowSelectedStatus() {
    // Clearing first also redoes the layout for the mode just set; the fields are filled only in
    // edit mode.
    ClearStatusEntry(0);
    if (SaveType() != 1) {
        return;
    }
    const auto status = AdminObject().StatusWorks().Item(selectedIndex_ + 1);
    if (!status) {
        return;
    }
    FillTextBox(statusName_, status->StatusName());
    pictureActive_->SetPicture(LoadStatusPicture(status->StatusPictureActive()));
    pictureNonActive_->SetPicture(LoadStatusPicture(status->StatusPicture()));
    chosenActive_ = status->StatusPictureActive();
    chosenDrag_ = status->StatusPicture();
    // With the list full, the relayout hid the entry area; it is shown again at the tall height so
    // the selected status can be edited.
    if (AdminObject().StatusWorks().Count() == MaxStatuses) {
        SetHeight(TallHeight);
        ShowEntryArea(true);
        cmdAdd_->setText(QStringLiteral("Update Status"));
        cmdAdd_->move(Twips(240), cmdAdd_->y());
        cmdDel_->show();
    }
}

void FormStatus::ChooserClicked(bool active) {
    PictureButton* box = active ? pictureActive_ : pictureNonActive_;
    // A suppressed click is consumed: the flag is lowered and nothing else happens.
    if (suppressClick_) {
        suppressClick_ = false;
        return;
    }
    suppressClick_ = true;
    // Clicking toggles the checkable chooser; unchecking it keeps it from staying pressed, and the
    // click this raises is suppressed.
    box->SetValue(0);
    suppressClick_ = false;
    const QString path = GetPictureFileName(0);
    // An empty path from GetPictureFileName leaves the earlier choice and picture.
    if (path.isEmpty()) {
        return;
    }
    (active ? chosenActive_ : chosenDrag_) = path;
    box->SetPicture(LoadStatusPicture(path));
}

void FormStatus::Save() {
    StatusWorks& statuses = AdminObject().StatusWorks();
    // Only adding is limited by the count; an edit at 13 statuses goes ahead.
    if (SaveType() == 0 && statuses.Count() >= MaxStatuses) {
        Refuse(TooManyStatuses);
        return;
    }
    const QString n = statusName_->text();
    const QString t = n.trimmed();
    // When CheckFileNameText rejects the name, the method returns with focus on the box and shows
    // no message here.
    if (!CheckFileNameText(t)) {
        statusName_->setFocus();
        return;
    }
    if (t.isEmpty()) {
        Refuse(QStringLiteral("You must enter Status Name"));
        return;
    }
    const auto selected = SaveType() == 1 ? statuses.Item(selectedIndex_ + 1) : nullptr;
    // In edit mode, a name equal to the selected status's own name, ignoring case, skips the
    // uniqueness check, so renaming "Rest" to "REST" is allowed. Any other name must not be found
    // by statuses.Item.
    const bool checkUnique =
        SaveType() == 0 || !selected || t.compare(selected->StatusName().trimmed(), Qt::CaseInsensitive) != 0;
    if (checkUnique && statuses.Count() > 0 && statuses.Item(t)) {
        Refuse(QStringLiteral("You must enter a unique Status Name"));
        return;
    }
    // The selected icon is checked after trimming; the drag icon is checked only for emptiness.
    if (chosenActive_.trimmed().isEmpty()) {
        Refuse(QStringLiteral("You must select picture for selected icon"));
        return;
    }
    if (chosenDrag_.isEmpty()) {
        Refuse(QStringLiteral("You must select picture for unselected icon"));
        return;
    }
    try {
        if (SaveType() == 0) {
            AdminObject().AddStatusWork(t, chosenActive_, chosenDrag_);
            // The new status is last in the list, so the count is its position.
            PlaceStatusButton(statuses.Count());
            ClearStatusEntry(1);
        } else {
            if (!selected) {
                return;
            }
            const int position = selectedIndex_ + 1;
            selected->EditStatusWork(t, chosenActive_, chosenDrag_);
            PictureButton* button = StatusButton(selectedIndex_);
            const QPixmap picture = LoadStatusPicture(selected->StatusPictureActive());
            button->SetPicture(picture);
            button->SetPressedPicture(picture);
            button->setText(t);
            // The entry is removed and added again at the same position under the new name, so
            // lookups by name find it after a rename.
            statuses.Remove(position);
            statuses.Add(selected, selected->StatusName(), position);
            SetSaveType(0);
            ClearStatusEntry(1);
            selectedIndex_ = -1;
        }
    } catch (const DatabaseError& error) {
        ShowFailure(error);
        return;
    }
    // Listeners hear of the change only after a successful save; a DatabaseError returns before
    // this line.
    Notify(NotifyStatusChanged, QStringLiteral("Tambah"));
}

bool FormStatus::CanDeleteStatus(int statusId) {
    return !AdminObject().StatusExist(statusId);
}

void FormStatus::Delete() {
    if (SaveType() != 1) {
        return;
    }
    // The status selected in the window, whatever the name box holds now.
    const auto status = AdminObject().StatusWorks().Item(selectedIndex_ + 1);
    if (!status) {
        return;
    }
    const QString name = status->StatusName();
    try {
        // A status in use cannot be deleted; the check itself may throw a DatabaseError, which is
        // handled like a failed delete.
        if (!CanDeleteStatus(status->StatusId())) {
            Refuse(QStringLiteral("You can not delete a status that had been used."));
            return;
        }
        AdminObject().DeleteStatus(name);
    } catch (const DatabaseError& error) {
        ShowFailure(error);
        return;
    }
    Notify(NotifyStatusChanged, name);
    // Positions after the deleted status move down by one, so every button except element 0 is
    // destroyed and ArrangeStatusWindow(1) rebuilds them from the list.
    while (StatusButtonCount() > 1) {
        delete buttons_.back();
        buttons_.pop_back();
    }
    SetSaveType(0);
    selectedIndex_ = -1;
    ArrangeStatusWindow(1);
    // Unchecks element 0, which may still be checked from the selection just deleted.
    ClearStatusEntry(1);
}

} // namespace brevola
