/*
 * Carries the mode switch shared by the add/edit editors. LoadEditor records the optional key box
 * and delete button and gives the window its add-mode look. SetMode later moves between add mode
 * (SaveType 0, fields cleared, key box open, delete hidden) and edit mode (SaveType 1, record
 * shown, key box locked, delete shown).
 */
#include "EditorForm.h"

#include "AdminState.h"
#include "GridNote.h"
#include "ProgramState.h"
#include "WindowHelpers.h"

#include <QCloseEvent>
#include <QPushButton>

namespace brevola {

void PaintMode(QWidget* window, bool addMode) {
    SetBackground(window, WindowsColor(addMode ? AddModeColor() : EditModeColor()));
}

EditorForm::EditorForm(QWidget* parent) : SingleInstanceForm(parent) {}

EditorForm::~EditorForm() = default;

void EditorForm::LoadEditor(int formFlag, int widthTwips, int heightTwips, QWidget* keyBox,
                            QPushButton* cmdDelete, int noteLeftTwips, int noteTopTwips) {
    keyBox_ = keyBox;
    cmdDelete_ = cmdDelete;
    // Either control may be null; every use checks it first.
    if (keyBox_) {
        KeepLockedTextLegible(keyBox_);
    }
    gridNote_ = MakeGridNote(this, GridNoteEntries::EditAndAdd);
    gridNote_->move(Twips(noteLeftTwips), Twips(noteTopTwips));
    SetFormSize(this, widthTwips, heightTwips);
    CenterForm(this);
    LoadSingleInstance(formFlag);
    saveType_ = 0;
    // The designed look: add mode, key box open, no delete.
    PaintMode(this, true);
    if (keyBox_) {
        keyBox_->setEnabled(true);
    }
    if (cmdDelete_) {
        cmdDelete_->hide();
    }
}

void EditorForm::SetMode(int addMode) {
    if (addMode != 0) {
        PaintMode(this, true);
        ClearFields();
        if (keyBox_) {
            keyBox_->setEnabled(true);
            keyBox_->setFocus();
        }
        saveType_ = 0;
        if (cmdDelete_) {
            cmdDelete_->hide();
        }
        ModeChanged(true);
        return;
    }
    // The record is shown before the key box is locked and before ModeChanged runs, so an override
    // already sees the record's fields and SaveType 1.
    ShowRecord();
    PaintMode(this, false);
    saveType_ = 1;
    if (keyBox_) {
        keyBox_->setEnabled(false);
    }
    if (cmdDelete_) {
        cmdDelete_->show();
    }
    ModeChanged(false);
    // The key box is locked now: typing goes on in the record's first open box.
    if (keyBox_) {
        FocusFirstOpenBox(keyBox_);
    }
}

void EditorForm::ModeChanged(bool) {}

} // namespace brevola
