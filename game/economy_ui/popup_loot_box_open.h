#pragma once
// The chest-opening popup: every step (a tap, the confirm button, the back key) reveals the next
// reward of the profile's cached reward list over the chest, then lays them all out as result
// cards, then closes. Also its block card, its result card and the one-block popup.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "game/data/enums.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/build_once.h"

class ShopDataRow;
class PopupLootBoxOpen;

namespace Outgame {

// The block card of a reveal: the block, its name, the tokens gained and its experience gauge.
class BlockGroup : public engine::Behaviour {
 public:
  engine::Ref<PopupLootBoxOpen> parent;
  engine::Ref<engine::ui::Text> txtBlockName;
  engine::Ref<engine::ui::Text> txtTokenCount;
  engine::Ref<engine::ui::Text> txtGauge;
  engine::Ref<engine::ui::Image> imgLight;
  engine::GameObject* goNew = nullptr;
  CachedRewardData data;
  // The gauge as drawn: value of the block's required experience.
  int32_t gaugeValue = 0;
  int32_t gaugeMax = 0;

  void SetInfo(const CachedRewardData& entry);
  // Fills the gauge from the old to the new token count over one second.
  void BPTween();
  // The card's appear key frames.
  void ParentInputable();
  void SetShareButtonActive();
  void PlayAppearSFX();
  // Starts the appear animation: its key frames run after it (0.4 s, real time).
  void PlayAppear();
  void SetGauge(int32_t value, int32_t max);

  void OnDisable() override;

 private:
  engine::Routine CoGauge();
  engine::RoutineHandle bpGauge;
};

}  // namespace Outgame

// One result card: coins, a block with its gauge, or equipment with tier stars.
class UIItemReward : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgCoin;
  engine::Ref<engine::ui::Text> txtContent;
  engine::GameObject* goNew = nullptr;
  CachedRewardData data;
  // 0 coin, 1 block, 2 equipment, -1 none.
  int32_t face = -1;

  void SetInfo(const CachedRewardData& entry);
  void Show(float duration);
};

class PopupLootBoxOpen : public PopupBase {
 public:
  struct BackgroundPreset {
    engine::Color Background = engine::Color(0, 0, 0, 1);
    engine::Color Pattern = engine::Color(1, 1, 1, 1);
    engine::Vector2 Speed{0.5f, -0.5f};
    std::string sfxName = "sfx_get_reward_mid";
  };

  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::Image> backgroundImage;
  engine::Ref<engine::ui::Image> imgLootBox;
  engine::Ref<engine::ui::RectTransform> rtLootBoxGroup;
  engine::Ref<engine::ui::RectTransform> rtLootBoxPivot;
  engine::Ref<engine::ui::Image> imgHighlight;
  engine::Ref<engine::ui::Text> txtRewardCount;
  engine::Ref<engine::ui::Image> imgCoin;
  engine::Ref<engine::ui::Text> txtCoinValue;
  engine::Ref<engine::ui::Text> txtEquipmentName;
  engine::Ref<engine::ui::Text> txtStep;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtStarList;
  engine::GameObject* goReward = nullptr;
  engine::GameObject* goResult = nullptr;
  engine::GameObject* goBtnShare = nullptr;
  // The two bursts of a reveal: coins (every reward but equipment) and equipment.
  engine::GameObject* goParticleCoin = nullptr;
  engine::GameObject* goParticleEquip = nullptr;
  std::vector<engine::GameObject*> goGroups;  // 0 coin, 1 equipment
  engine::Ref<Outgame::BlockGroup> bpGroup;
  engine::Ref<Outgame::BlockGroup> newGroup;
  std::vector<engine::Ref<UIItemReward>> itemRewardList;
  engine::GameObject* btnLootBoxOpen = nullptr;
  engine::GameObject* itemButton1 = nullptr;
  engine::GameObject* itemButton2 = nullptr;

  BackgroundPreset defaultPreset;
  std::vector<BackgroundPreset> backgroundPresets = std::vector<BackgroundPreset>(4);
  float backgroundTransitionDuration = 0.5f;

  int32_t currentRewardIndex = 0;
  int32_t resultState = 0;
  // The list being shown: the profile's cached list itself (it is not rebuilt while the popup
  // steps through it), or the list given to SetInfo when that is another one.
  const std::vector<CachedRewardData>* cachedRewardDataList = nullptr;
  int32_t starCount = 0;
  const ShopDataRow* shopData = nullptr;
  int32_t originPriceValue = 0;
  bool continuous = false;
  bool inputable = true;
  std::string current_sfx;
  engine::Sprite picture;
  // The last reward revealed (for the screen and tests); -1 before the first.
  int32_t revealedIndex = -1;

  void SetInfo(const engine::Sprite& chestSprite, const std::vector<CachedRewardData>& rewardData, int32_t star);
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  // The step action.
  void Close();
  void OnClick_Screen();
  void OnClick_Confirm();
  void OnClick_Purchase();
  void SetInputable(bool isInputable);
  void PlayAppearSfx();
  void SetContinuous(bool enable) { continuous = enable; }
  void SetButtons();
  // The buy-again button (no step shows it): after 0.14 s it pops in with the product's price in
  // its currency, only when payable; or with a price text and a ticket's icon.
  void SetButtonsUtill(int32_t price, bool isPayable);
  void SetButtonsUtill(const std::string& price, CurrencyType ticketType);
  // The loot-box ticket that stands in for the product's price, and how many the player holds.
  bool TicketAvaliable(int32_t& currentUserTicketCount, CurrencyType& ticketType) const;

  int32_t rewardCount() const { return cachedRewardDataList ? static_cast<int32_t>(cachedRewardDataList->size()) : 0; }
  // Fills the popup's own layout under the frame's body, at the first SetInfo or Show; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

  void OnDisable() override;

 private:
  void MakeContent();
  uibuild::ContentOnce content_;
  void RewardOpen(const CachedRewardData& entry, bool first);
  void UpdateCountText();
  void SetRewardHighlight();
  void SetBackgroundPreset(const BackgroundPreset& preset, bool instant);
  void CompleteResult();
  void ResetPriceValue();
  void PushBackEntry();
  void StartProcess(engine::Routine r);
  void ButtonEnableWithAnim(engine::GameObject* button);
  engine::Routine CoShow();
  engine::Routine CoReveal(CachedRewardData entry, bool first);
  engine::Routine CoResultProcess();
  engine::Routine CoHideTail(int32_t serial, Callback completeEvent, float duration);

  std::vector<CachedRewardData> ownList_;
  engine::RoutineHandle process_;
  engine::RoutineHandle hideTail_;
  // Counts the openings: a fade-out finishing after the popup was reopened leaves it alone.
  int32_t showSerial_ = 0;
};
