#pragma once
// The endless-mode entry: the castle, the best score, the day's free runs and, while the repair
// cooldown after an endless run runs, a countdown instead of the entry. With no free run left the
// run is entered through a rewarded ad; the deck is checked before any ad is offered.
#include <cstdint>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/lobby/entry_popup_frame.h"

class ItemClock;

class PopupEndlessMode : public EntryPopupFrame {
 public:
  engine::Ref<engine::ui::Image> imgCastle;
  engine::Ref<engine::ui::Image> imgEnterBtn;
  engine::Ref<engine::ui::RectTransform> rtCaslte;
  engine::Ref<engine::ui::RectTransform> rtGround;
  engine::Ref<ItemClock> itemClock;
  engine::Ref<engine::ui::Text> txtBestScore;
  engine::Ref<engine::ui::Text> txtRemainCount;
  engine::Ref<engine::ui::Text> txtRemainTime;
  engine::Ref<engine::GameObject> goNoti;
  engine::Ref<engine::GameObject> goDefaultIcon;
  engine::Ref<engine::GameObject> goAdIcon;
  engine::Ref<engine::GameObject> goRepairGroup;
  engine::Ref<engine::GameObject> goEnterGroup;

  engine::RoutineHandle refreshProcess;

  // Castle scale and ground width (0: unchanged) by the castle's level.
  static float CastleScale(int32_t level);
  static float GroundWidth(int32_t level);

  void Init() override;
  void OnClick_Start();
  void UpdateInfo();
  void SetCaslte();
  void StartRefreshProcess();
  void EnterEndlessMode();

  // The popup's root and component; its widgets come at the first show (BuildContent).
  static PopupEndlessMode* Build(engine::Transform* parent);

 protected:
  // The entry or cooldown display follows every opening.
  void AfterInit() override { UpdateInfo(); }
  void BuildContent() override;

 private:
  engine::Routine CoRefreshProcess();
};
