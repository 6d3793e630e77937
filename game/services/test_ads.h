#pragma once
// The SDK test panel of the developer page, built only with BLOCKHOLD_DEV_TOOLS: buttons that call
// the bridge and log the results.
#if BLOCKHOLD_DEV_TOOLS

#include "engine/object.h"
#include "engine/ui/selectable.h"

class TestAds : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Button> ShowVideoBtn, ShowSplashBtn, ShowFullScreenBtn;

  // The video and full-screen buttons are touchable only while their ad is available.
  void Update() override;
  void ShowVideoAd();
  void ShowSplashAd() {}
  void ShowFullScreen();
  void Login();
  void AccountSwitch();
  void AccountBind();
  void RealName();
  void RealNameCheck();
  void IDFA();
  void GetABTest() {}
  void RecordStart() {}
  void RecordEnd() {}
  void RecordShare() {}
};

#endif
