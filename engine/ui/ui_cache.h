#pragma once
// Counters behind the UI toolkit's caches (rectangle geometry, the UI components of an object, its
// rectangle children and the screen bounds of a subtree).
//
// Each rectangle tracks its own changes: a rectangle that moves, is sized or scaled marks its own
// geometry and its subtree's stale, and the screen bounds of itself and its ancestors; a component
// added or removed, or a child added, removed or reordered, marks its parts and the subtree flags
// of itself and its ancestors. Nothing else is recomputed, and only when next read.
//
// The counters here are for the changes every rectangle depends on (the screen size, a canvas's
// scale settings, a canvas made or destroyed): moving one invalidates every cache at once.
#include <cstdint>

namespace engine::ui::detail {

struct UiEpoch {
  static inline uint64_t geometry = 1;
  static inline uint64_t structure = 1;
};

inline void TouchGeometry() { ++UiEpoch::geometry; }
inline void TouchStructure() {
  ++UiEpoch::structure;
  ++UiEpoch::geometry;
}

}  // namespace engine::ui::detail
