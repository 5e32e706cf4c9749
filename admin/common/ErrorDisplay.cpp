/*
 * Passes each refusal and database failure to ShowMessage with a fixed icon and title. Guarded
 * runs an event handler's work and turns a thrown DatabaseError into a shown message and a false
 * result.
 */
#include "ErrorDisplay.h"

#include "Database.h"

namespace brevola {

void ShowRefusal(const QString& text, PromptIcon icon, const QString& title) {
    ShowMessage(text, icon, title);
}

void ShowPlainRefusal(const QString& text) {
    ShowMessage(text, PromptIcon::None, QString());
}

void ShowDatabaseError(const DatabaseError& error) {
    ShowMessage(DatabaseErrorText(error), PromptIcon::Critical);
}

bool Guarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const DatabaseError& error) {
        ShowDatabaseError(error);
        return false;
    }
}

} // namespace brevola
