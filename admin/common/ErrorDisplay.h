#pragma once
// The two kinds of error every window shows, each always the same way:
//
//   ShowRefusal(text)             bad input refused: information icon, title "Zelko Time Attendace"
//   ShowPlainRefusal(text)        a refusal without icon and title of its own
//   ShowDatabaseError(error)      a database failure: "Error number: N", its text, critical icon
//   Guarded([&] { ... })          an event handler's work; a database failure is shown, false returned
#include "Prompt.h"
#include "WindowHelpers.h"

#include <QString>
#include <functional>

namespace brevola {

class DatabaseError;

void ShowRefusal(const QString& text, PromptIcon icon = PromptIcon::Information,
                 const QString& title = MessageTitle);
void ShowPlainRefusal(const QString& text);

void ShowDatabaseError(const DatabaseError& error);

// Runs work; a DatabaseError it throws is shown and false returned.
bool Guarded(const std::function<void()>& work);

} // namespace brevola
