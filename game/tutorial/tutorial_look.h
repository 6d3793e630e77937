#pragma once
// The tutorial as the terminal view prints it: the guide's line, the talk box, the message, the
// spotlight and what the hand points at, each named so that a script can tap it.
#include <iosfwd>
#include <string>

namespace TutorialLook {

// Prints the presenter's state (nothing while it shows nothing).
void Print(std::ostream& out);
// What a tap where the hand points would reach: a widget's name, "land:X,Y" or "tile:X,Y";
// empty while no hand shows or it points at nothing.
std::string HandTarget();
// What the spotlight's hole holds, by a name whose tap reaches it once the presenter's own
// widgets are answered (a talk box shown over it takes the first tap).
std::string SpotTarget();

}  // namespace TutorialLook
