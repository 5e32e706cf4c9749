#pragma once
// The shape every add/edit editor shares: add mode and edit mode (SaveType, SetMode) shown by
// the window's background colour, the load steps and the key rules; the open flag, the
// notification hub and the unload come from SingleInstanceForm.
//
// A new editor derives from EditorForm, builds its controls, then calls
//     LoadEditor(FormFlag::FormShift, 6945, 3750, keyBox, cmdDelete);
// and implements ClearFields() (add mode) and ShowRecord() (edit mode, the record at its index
// member); ModeChanged() adds what its own mode switch does. Send notifications with
// Notify(code, text); receive them by overriding Linking_Notify and calling ListenToLinking().
#include "SingleInstanceForm.h"

#include <QString>

class QPushButton;

namespace brevola {

class ListGrid;


class EditorForm : public SingleInstanceForm {
    Q_OBJECT
public:
    ~EditorForm() override;

    // 0 = add mode, 1 = edit mode.
    int SaveType() const { return saveType_; }
    // addMode not 0: add mode, every field cleared; 0: edit mode on the record at the index member.
    void SetMode(int addMode);

    ListGrid* GridNote() const { return gridNote_; }

protected:
    explicit EditorForm(QWidget* parent = nullptr);

    // The load steps: size and placement, the hub, the open flag, the legend (two entries),
    // SaveType 0 and the designed add-mode look (no SetMode). The legend is placed at
    // (noteLeft, noteTop) twips.
    void LoadEditor(int formFlag, int widthTwips, int heightTwips, QWidget* keyBox, QPushButton* cmdDelete,
                    int noteLeftTwips, int noteTopTwips);
    virtual void ClearFields() = 0;
    virtual void ShowRecord() = 0;
    virtual void ModeChanged(bool addMode);

    void SetSaveType(int saveType) { saveType_ = saveType; }

private:
    int saveType_ = 0;
    QWidget* keyBox_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    ListGrid* gridNote_ = nullptr;
};

// Paints a window's background in the add-mode or edit-mode colour.
void PaintMode(QWidget* window, bool addMode);

} // namespace brevola
