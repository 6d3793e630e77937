#pragma once
// What a replaced profile owned, kept a while for the screens built on it. Screens keep plain
// pointers into the profile (a cell's record, a building's label); when a cloud copy is applied or
// an account is switched the profile is unloaded and read again under the screens still up, which
// go with their scene at the title's reload. The records of the profile let go are kept until the
// profile after it is let go as well, so those screens never read freed memory in between.
#include <memory>

namespace profile_retire {

// The loaded profile goes (replaced or unloaded): it is kept, and what was kept for the profile
// before it is let go. A null profile changes nothing. The battle entry kept across scenes
// (Global's stage and event stage) is cleared: it is taken again, by id, from the next profile.
void Retire(std::shared_ptr<const void> profile);
// Kept with the profile retired last: the lookups' own records when the lookups are rebuilt.
void Keep(std::shared_ptr<const void> record);
// Lets everything go (the test reset).
void Clear();

}  // namespace profile_retire
