#pragma once
// The work status window: every status as a picture button; add, change and delete statuses
// with their selected and drag icons.
#include "EditorForm.h"

#include <QPoint>
#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brevola {

class PictureButton;

class FormStatus : public EditorForm {
    Q_OBJECT
public:
    // Every window that shows statuses is laid out for this many.
    static constexpr int MaxStatuses = 13;
    static constexpr int NameLimit = 15;
    static inline const QString TooManyStatuses =
        QStringLiteral("There can be no more than 13 statuses. Delete a status before adding a new one.");

    explicit FormStatus(QWidget* parent = nullptr);
    ~FormStatus() override;

    // The place in twips of status button k (0-based): five to a row, 105 twips apart.
    static QPoint StatusButtonPlace(int k);
    // The window's height in twips for a number of statuses with nothing selected.
    static int WindowHeightTwips(int statusCount);

    int SelectedIndex() const { return selectedIndex_; }
    QString ChosenActivePicture() const { return chosenActive_; }
    QString ChosenDragPicture() const { return chosenDrag_; }

    // Elements of the StatusPicture array (element 0 always exists).
    int StatusButtonCount() const { return static_cast<int>(buttons_.size()); }
    PictureButton* StatusButton(int index) const;
    QLineEdit* StatusNameBox() const { return statusName_; }
    PictureButton* ActiveChooser() const { return pictureActive_; }
    PictureButton* DragChooser() const { return pictureNonActive_; }
    QPushButton* CmdAdd() const { return cmdAdd_; }
    QPushButton* CmdDel() const { return cmdDel_; }
    QLabel* LabelWarning() const { return labelWarning_; }
    bool EntryAreaVisible() const;

    // The buttons' actions.
    void Save();
    void Delete();

private:
    // Add mode: the entry emptied, no status selected; edit mode: the selected status shown.
    void ClearFields() override;
    void ShowRecord() override;
    PictureButton* EnsureButton(int index);
    void LoadStatusButtons();
    void PlaceStatusButton(int position);
    void ArrangeStatusWindow(int load);
    void ShowEntryArea(bool shown);
    void ClearStatusEntry(int all);
    void ShowSelectedStatus();
    void StatusButtonClicked(int index);
    void ChooserClicked(bool active);
    bool CanDeleteStatus(int statusId);
    void SetHeight(int twips);

    std::vector<PictureButton*> buttons_;
    QLabel* labelWarning_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdDel_ = nullptr;
    std::vector<QLabel*> entryLabels_;
    QLineEdit* statusName_ = nullptr;
    PictureButton* pictureActive_ = nullptr;
    PictureButton* pictureNonActive_ = nullptr;

    int selectedIndex_ = -1;
    QString chosenActive_;
    QString chosenDrag_;
    bool suppressClick_ = false;
};

} // namespace brevola
