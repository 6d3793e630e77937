#pragma once
// A line through a list of points, kept as numbers and flags: the points (in world space, or in the
// object's local space when useWorldSpace is off), the colours and widths at both ends. Nothing is
// drawn.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class LineRenderer : public Behaviour {
 public:
  int32_t positionCount() const { return static_cast<int32_t>(positions_.size()); }
  // New points start at the origin; a negative count empties the line.
  void SetPositionCount(int32_t count) { positions_.resize(count > 0 ? static_cast<size_t>(count) : 0u); }
  // The origin for an index outside the line.
  Vector3 GetPosition(int32_t index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3{};
  }
  // Ignored for an index outside the line.
  void SetPosition(int32_t index, Vector3 p) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
  }
  const std::vector<Vector3>& positions() const { return positions_; }

  Color startColor = Color::white();
  Color endColor = Color::white();
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  bool useWorldSpace = true;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace engine
