#pragma once
// The lobby as the terminal view prints it: the tab bar with the page in front, the top bar, the
// page's buttons and texts, the side menu, an open popup and the reward fragments in flight.
#include <iosfwd>

namespace terminal_lobby {

// Prints the lobby and returns true when the lobby's screen is up; false (nothing printed)
// elsewhere.
bool Print(std::ostream& out);

}  // namespace terminal_lobby
