#pragma once
// A handle to an entity of the loaded profile (a stage, a building, a block's record, a shop slot)
// for a screen or app-wide state that keeps it across frames. The profile is replaced whole when a
// cloud copy is applied, an account is switched or the title reloads it; a handle taken before
// reads null from then on, so it never leads into a profile that is gone. Within one frame a
// plain pointer is fine.
#include <cstddef>
#include <cstdint>

class ProfileGeneration {
 public:
  static uint64_t Current() { return current_; }
  // The profile was replaced, unloaded or its entities rebuilt: every handle taken before reads
  // null. The profile's owner calls it.
  static void Advance() { ++current_; }

 private:
  static inline uint64_t current_ = 1;
};

template <class T>
class ProfileRef {
 public:
  ProfileRef() = default;
  ProfileRef(std::nullptr_t) {}
  ProfileRef(T* entity) : entity_(entity), generation_(ProfileGeneration::Current()) {}

  // The entity while its profile is the loaded one; null once that profile is gone.
  T* Get() const { return generation_ == ProfileGeneration::Current() ? entity_ : nullptr; }
  // Read like the pointer it stands for.
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }

 private:
  T* entity_ = nullptr;
  uint64_t generation_ = 0;
};
