#pragma once
// The pick-list protocol between a calling window and a modal list window.
//
// Caller side (a window with an index member, e.g. IndexShift):
//     class FormShift : public EditorForm, public PickListCaller {
//         void SetPickedIndex(PickKind kind, int position) override { if (kind == PickKind::Shift) IndexShift
//         = position; }
//     };
//     FormListShift list(this);
//     if (ShowPickList(list, *this, IndexShift)) SetMode(0);   // true: a new choice, not 0
//
// List side: derive from PickListForm, fill Grid() with the list-fill sequence (ListGrid.h) when
// loading; "CmdPilih" chooses. The list writes the chosen row (the item's position) through the
// caller's SetPickedIndex; closing it any other way writes nothing.
#include <QDialog>
#include <QPointer>
#include <optional>

class QPushButton;

namespace brevola {

class ListGrid;

enum class PickKind { Shift, Department, Employee, Administrator, YearHoliday };

class PickListCaller {
public:
    virtual ~PickListCaller() = default;
    // Writes a list's choice (a 1-based collection position) into the index member of that kind.
    virtual void SetPickedIndex(PickKind kind, int position) = 0;
};

class PickListForm : public QDialog {
    Q_OBJECT
public:
    PickKind Kind() const { return kind_; }
    // The calling window; empty while the list is not in use (TempFormShift, TempFormDepartment ...).
    PickListCaller* Caller() const { return caller_; }
    void SetCaller(PickListCaller* caller) { caller_ = caller; }

    ListGrid* Grid() const { return grid_; }
    QPushButton* CmdPilihButton() const { return cmdPilih_; }

    // The choose button: on a data row, the row number goes to the caller and the list unloads;
    // on the empty last row nothing happens and the list stays open.
    void CmdPilih();

    void reject() override;

protected:
    PickListForm(PickKind kind, QWidget* parent);
    // Places the grid and the choose button (twips) and sets the list's caption and title label.
    void SetUpList(const QString& caption, const QString& title, const QString& gridName, int gridLeft,
                   int gridTop, int gridWidth, int gridHeight, const QString& chooseCaption, int chooseLeft,
                   int chooseTop, int chooseWidth, int chooseHeight);
    // The row number to hand back for the current row, or nothing when the choice is refused.
    // The common rule: a data row (1 to Rows - 2) gives its number.
    virtual std::optional<int> ChosenPosition() const;
    // Emptying the caller reference and whatever else the list resets when it unloads.
    virtual void Unload();

    void closeEvent(QCloseEvent* event) override;
    // Before it is shown the list takes the room its grid needs on the screen: wider for the
    // columns' texts whole, taller for all of its rows. It opens with the keys in the grid, on a
    // shown row.
    void showEvent(QShowEvent* event) override;
    void FitToGrid();
    // A list that brings its own grid (the employee panel's) hands it over before SetUpList.
    void SetGrid(ListGrid* grid);
    // Return in the grid chooses its current row. The buttons are no dialog's default buttons:
    // Return in a filter box or a list box chooses nothing (on a focused button it presses it, as in
    // every window of the program).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A list with its own layout hands over its choose button ("CmdPilih").
    void SetChooseButton(QPushButton* button);
    // The caller reference under the list's own name (TempFormShift ...).
    PickListCaller*& CallerRef() { return caller_; }

private:
    PickKind kind_;
    PickListCaller* caller_ = nullptr;
    ListGrid* grid_ = nullptr;
    QPushButton* cmdPilih_ = nullptr;
};

// The caller's side: remembers the index member, shows the list modally with the caller set,
// and tells whether the member now holds another position than before that is not 0.
bool ShowPickList(PickListForm& list, PickListCaller& caller, const int& indexMember);

} // namespace brevola
