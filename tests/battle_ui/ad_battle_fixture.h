#pragma once
// Battles of the app whose rewarded ads are answered at once, earned or not as the test says.
#include <functional>
#include <vector>

#include "battle_flow/flow_fixture.h"
#include "game/services/ad_wrapper.h"

class AnsweredAds : public IAdShower {
 public:
  bool earn = true;
  std::vector<AdType> asked;
  void ShowAd(AdType type, std::function<void(bool)> callback) override {
    asked.push_back(type);
    callback(earn);
  }
  bool AdAvailable() override { return true; }
};

class AdBattleTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    AdWrapper::SetInst(&ads);
  }
  void TearDown() override {
    AdWrapper::SetInst(nullptr);
    FlowTest::TearDown();
  }

  AnsweredAds ads;
};
