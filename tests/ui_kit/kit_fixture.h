#pragma once
// The UI kit on the shipped tables with a fresh profile in an in-memory save store, the overlay
// and the back-key stack made, and a rewarded-ad service the test finishes by hand.
#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "engine/ui/ui_query.h"
#include "game/data/data_manager.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/framework/module_text.h"
#include "game/player/user_data_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/services/infra.h"
#include "game/shell_ui/common_popup.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/toast_popup.h"
#include "game/ui_kit/ui_item_button.h"
#include "ui_kit_fixture.h"

// Ads that wait until the test says how they ended.
class HeldAds : public IAdShower {
 public:
  std::vector<AdType> asked;
  std::vector<std::function<void(bool)>> pending;
  void ShowAd(AdType type, std::function<void(bool)> callback) override {
    asked.push_back(type);
    pending.push_back(std::move(callback));
  }
  bool AdAvailable() override { return true; }
  void Finish(bool earned) {
    ASSERT_FALSE(pending.empty());
    auto cb = std::move(pending.front());
    pending.erase(pending.begin());
    cb(earned);
  }
};

class KitTest : public UiKitTest {
 protected:
  void SetUp() override {
    UiKitTest::SetUp();
    engine::SaveStore::Close();
    engine::SaveStore::Open("");
    engine::PlayerPrefs::Close();
    UserDataManager::ResetForTests();
    Infra::ResetClock();
    DataManager::Reset();
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    PrepareTables();
    try {
      DataManager::LoadBinary();
    } catch (const TableLoadError& e) {
      FAIL() << "tables do not load: " << e.what();
    }
    ModuleText::Init();
    UserDataManager::SetUserData(UserDataManager::CreateNewUserData());
    UserDataManager::ResetUserItemDic();
    UserDataManager::SetIsInit(true);
    AdWrapper::SetInst(&ads);
  }
  void TearDown() override {
    // Hooks a test sets with lambdas over its own locals.
    UIItemEventStageToken::refresh = nullptr;
    PopupBase::onShow = nullptr;
    PopupBase::onHide = nullptr;
    AdWrapper::SetInst(nullptr);
    UserDataManager::ResetForTests();
    DataManager::Reset();
    engine::Resources::ClearMemory();
    engine::SaveStore::Close();
    engine::PlayerPrefs::Close();
    UiKitTest::TearDown();
  }
  // Tables a test puts in memory before the load (they win over the shipped ones).
  virtual void PrepareTables() {}

  static UserData* user() { return UserDataManager::userData(); }
  static CommonPopup* popup() { return StaticCanvasManager::CommonPopupInstance(); }
  static std::string T(int32_t id) { return ModuleText::Get(id); }
  static std::string Under(const std::string& child) { return "[StaticCanvas]/CommonPopup/" + child; }
  // Taps a widget of the shared popup through the raycast.
  static engine::ui::TapResult TapPopup(const std::string& child) { return engine::ui::UiQuery::Tap(Under(child)); }
  static engine::ui::TapResult TapButton(int n) {
    return TapPopup("rtBg/rtButtons/button" + std::to_string(n));
  }
  // Lets the open or close motions finish (real time).
  static void Settle() { engine::Engine::StepSeconds(0.45); }
  static std::string ToastText() {
    StaticCanvasManager* m = StaticCanvasManager::instance();
    return m && m->toast && m->toast->isShow ? m->toast->txtDesc->text() : std::string();
  }
  static std::string Label(UIItemButton* b) { return b ? b->txtCond->text() : std::string(); }

  HeldAds ads;
};
