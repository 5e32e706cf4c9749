#pragma once
// The reader belongs to one window at a time: the employee fingerprint registration and the
// administrator window's finger enrollment each refuse to take it while the other is open.
namespace brevola {

enum class ReaderWindow { Registration, AdminEnrollment };

// True when `window` may take the reader; false, after a refusal message, while the other
// window is open.
bool MayTakeReader(ReaderWindow window);

} // namespace brevola
