#pragma once
// The lobby's ad confirmation for three offers (an extra endless entry, an extra loot-box
// delivery, an extra building slot): a watched ad runs the caller's action and saves; a failed
// one leaves the popup open with its offer.
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/enums.h"
#include "game/ui_kit/popup_base.h"

class PopupAdConfirm : public PopupBase {
 public:
  std::function<void()> onConfirm;
  engine::Ref<engine::ui::Image> imgDeco;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::GameObject> goBuildingSlot;
  engine::Ref<engine::ui::RectTransform> rtCarpenter;
  engine::Ref<engine::ui::RectTransform> rtHammer;
  engine::Ref<engine::GameObject> goEndlessModeEnter;
  engine::Ref<engine::ui::RectTransform> rtAngerPeople;
  engine::Ref<engine::ui::RectTransform> rtSteam1;
  engine::Ref<engine::ui::RectTransform> rtSteam2;
  engine::Ref<engine::ui::RectTransform> rtSteam3;
  engine::Ref<engine::GameObject> goLootboxSlot;
  engine::Ref<engine::ui::RectTransform> rtCarriage;
  engine::Ref<engine::ui::RectTransform> rtHorseMan;
  engine::Ref<engine::ui::RectTransform> rtSparkle;
  AdType cachedAdType = AdType::EndlessModeEnter;
  engine::RoutineHandle process;
  engine::Ref<engine::GameObject> goCurrentDirection;
  // How many times the current offer's animation has started (tests read it).
  int32_t animationStarts = 0;

  // The offer's group, title, description and report labels; false for an AdType it does not offer.
  struct Offer {
    int32_t titleId = 0;
    int32_t descId = 0;
    const char* position = "";
    const char* positionType = "";
  };
  static bool OfferOf(AdType type, Offer& out);

  void SetInfo(AdType type, std::function<void()> callback);
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void OnClick_Confirm();
  void OnClick_Close();

  static PopupAdConfirm* Build(engine::Transform* parent);

 private:
  void OnAdResult(bool isRewarded);
  engine::Routine CoRepeat(float every);
  void PlayAnimation();
  engine::GameObject* GroupOf(AdType type) const;
};
