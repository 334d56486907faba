#pragma once
// Calls held from outside the process: "vantorsim hold NAME" makes every
// checked call of that export wait until "vantorsim release", so that a test
// can keep the program inside one library call (an apply that hangs) for as
// long as it needs.

namespace vantorsim {

// Returns at once unless the hold file names this export; then waits until it
// no longer does, or until the hold has lasted kHoldLimitSeconds (a forgotten
// hold must not keep a program from ending for ever). Logs the wait and its
// end.
void WaitWhileHeld(const char* name);

inline constexpr int kHoldLimitSeconds = 120;

} // namespace vantorsim
