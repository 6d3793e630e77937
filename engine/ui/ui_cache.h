#pragma once
// Change counters behind the UI toolkit's caches (rectangle geometry, the UI components of an
// object, its rectangle children and the screen bounds of a subtree). Every cache stores the
// counter it was built at and is rebuilt on its next use once the counter has moved on.
//
// geometry moves whenever a rectangle, a scale, a canvas or the screen changes; structure moves
// whenever children are added, removed or reordered, or a UI component is made or destroyed.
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

// Base of the UI components that the caches index: making or destroying one moves the structure
// counter.
struct StructureToken {
  StructureToken() { TouchStructure(); }
  StructureToken(const StructureToken&) { TouchStructure(); }
  StructureToken& operator=(const StructureToken&) = default;
  ~StructureToken() { TouchStructure(); }
};

}  // namespace engine::ui::detail
