#pragma once
// A rewarded-ad service for tests: each request is answered at once with the next planned outcome,
// and false once the plan is used up. The requests are kept in `asked`.
#include <functional>
#include <vector>

#include "game/services/ad_wrapper.h"

class PlannedAds : public IAdShower {
 public:
  std::vector<bool> answers;
  std::vector<AdType> asked;
  void ShowAd(AdType type, std::function<void(bool)> callback) override {
    asked.push_back(type);
    const bool earned = !answers.empty() && answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    callback(earned);
  }
  bool AdAvailable() override { return true; }
};
