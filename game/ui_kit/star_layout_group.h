#pragma once
// A row of stars: star i shows exactly when i is below the amount.
#include <vector>

#include "engine/object.h"

class StarLayoutGroup : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> _stars;

  void SetStar(int32_t starAmount) {
    for (size_t i = 0; i < _stars.size(); ++i)
      if (_stars[i]) _stars[i]->SetActive(static_cast<int64_t>(i) < starAmount);
  }
};
