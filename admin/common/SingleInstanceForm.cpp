/*
 * Loading takes the hub, when one exists, and puts the window's entry in place; Unload runs once,
 * letting go of the entry, cutting the hub's connections to this window and then calling Unloaded.
 */
#include "SingleInstanceForm.h"

#include "ProgramState.h"

#include <QCloseEvent>

namespace brevola {

SingleInstanceForm::SingleInstanceForm(QWidget* parent) : QWidget(parent) {}

// Only this class's Unloaded can run from here, since the derived part is already gone.
SingleInstanceForm::~SingleInstanceForm() {
    Unload();
}

// Without a hub the window still gets its entry; Notify and ListenToLinking then do nothing.
void SingleInstanceForm::LoadSingleInstance(int formFlag) {
    if (LinkObjectExists()) {
        linking_ = &LinkObject();
    }
    openFlag_.emplace(formFlag);
}

void SingleInstanceForm::Notify(quint8 typeNotify, const QString& valueChange) {
    if (linking_) {
        linking_->DoNotify(typeNotify, valueChange);
    }
}

void SingleInstanceForm::ListenToLinking() {
    if (linking_) {
        connect(linking_, &LinkClass::Notify, this, [this](quint8 typeNotify, const QString& valueChange) {
            Linking_Notify(typeNotify, valueChange);
        });
    }
}

void SingleInstanceForm::Linking_Notify(quint8, const QString&) {}

void SingleInstanceForm::Unload() {
    // A second call, such as the destructor's after closeEvent, returns at once, so Unloaded runs
    // only once.
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    openFlag_.reset();
    if (linking_) {
        disconnect(linking_, nullptr, this, nullptr);
    }
    linking_ = nullptr;
    Unloaded();
}

void SingleInstanceForm::Unloaded() {}

void SingleInstanceForm::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

} // namespace brevola
