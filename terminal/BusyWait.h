#pragma once
// Waiting for another program that holds the database (the administration program backing up or
// restoring a year) without freezing the terminal: a write is tried in short slices up to the
// connection's own wait, and the windows are drawn between the tries.
#include <QString>
#include <functional>

namespace brevola {

class Connection;

// How long one try waits for another program's lock before the windows are drawn again.
constexpr int BusySliceMs = 50;

// How the terminal tells a database that another program held for longer than it waits.
QString BusyDatabaseText();

// Runs `attempt` again while another program holds the database, up to the connection's own wait
// (the connection waits a slice at a time meanwhile, and its own wait again after); `betweenTries`
// runs between the tries when set. A try that meets the lock must have written nothing (its
// transaction rolled back). Any other failure, and the last busy one, reach the caller.
void TryWhileBusy(Connection& db, const std::function<void()>& attempt,
                  const std::function<void()>& betweenTries = {});

// Between the tries: the windows draw and their timers run, while what the user types or clicks
// meanwhile (a closing of the window too) is dropped rather than kept for after the wait, when it
// would act on a screen the user has not seen yet.
void DrawWithoutInput();

} // namespace brevola
