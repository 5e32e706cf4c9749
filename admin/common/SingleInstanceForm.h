#pragma once
// A window of which at most one is loaded at a time. While loaded it holds its FormOpenFlags
// entry (the menus read it) and the notification hub; closing the window unloads it.
//
// A window calls LoadSingleInstance(FormFlag::...) when it loads. Its own unload steps go in
// Unloaded(), which runs once after the entry is cleared and the hub let go; a window that has
// such steps calls Unload() from its own destructor too.
#include "AdminState.h"
#include "LinkClass.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace brevola {

class SingleInstanceForm : public QWidget {
    Q_OBJECT
public:
    ~SingleInstanceForm() override;

    // The hub while the window is loaded; nullptr before the start-up made one and after unload.
    LinkClass* Linking() const { return linking_; }

protected:
    explicit SingleInstanceForm(QWidget* parent = nullptr);

    // Sets the window's entry and takes the hub.
    void LoadSingleInstance(int formFlag);
    // Sends a notification through the hub (nothing after unload).
    void Notify(quint8 typeNotify, const QString& valueChange);
    // Makes Linking_Notify receive the hub's notifications while the window is loaded.
    void ListenToLinking();
    virtual void Linking_Notify(quint8 typeNotify, const QString& valueChange);

    void Unload();
    virtual void Unloaded();
    bool IsUnloaded() const { return unloaded_; }

    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<LinkClass> linking_;
    std::optional<FormOpenFlagHolder> openFlag_;
    bool unloaded_ = false;
};

} // namespace brevola
