#pragma once
// The player-level track: a vertical scroll of one node per level row (its chest, reached or
// locked, claimable or ticked), a fill that grows upwards to the player's experience, and a cursor
// at the fill's top. The lobby opens it from the profile popup.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/ui_kit/popup_base.h"

class PlayerLevelDataRow;

// The experience count at the fill's top.
class ItemLevelProgressCursor : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> txtXp;
  void UpdateInfo();
};

// One level of the track.
class ItemLevelProgress : public engine::Behaviour {
 public:
  static constexpr engine::Color COL_UNLOCK = engine::Color::FromBytes(11, 150, 209, 255);
  static constexpr engine::Color COL_LOCK = engine::Color::FromBytes(110, 110, 110, 255);
  static inline std::function<void(const PlayerLevelDataRow*)> onClickReward;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtIcon;
  engine::Ref<engine::ui::RectTransform> rtReward;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtRewardName;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgReward;
  engine::Ref<engine::ui::Image> imgIconLight;
  engine::Ref<engine::ui::Image> imgRewardBg1;
  engine::Ref<engine::ui::Image> imbRewardBg2;
  engine::GameObject* goRewardGroup = nullptr;
  engine::GameObject* goCheckMark = nullptr;
  engine::GameObject* goRewardLight = nullptr;
  const PlayerLevelDataRow* cachedData = nullptr;

  // Remembers the row, names the level, shows its chest (none on level 1) and moves the body to
  // the height `pos` on the track.
  void SetInfo(const PlayerLevelDataRow* row, float pos);
  bool IsRewardable() const;
  // The reached or locked look, the claimable pulse and the tick.
  void UpdateInfo();
  void OnClick_Reward();
  bool reached() const { return reached_; }

  // A node named "ItemLevelProgress{n}" with its claim button "btnLevelReward{n}".
  static ItemLevelProgress* Build(engine::Transform* parent, int32_t n);

 private:
  bool reached_ = false;
  bool pulsing_ = false;
};

class PopupPlayerLevelProgress : public PopupBase {
 public:
  static constexpr float maxSize = 4000;

  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  std::vector<engine::Ref<ItemLevelProgress>> itemLevelProgressList;
  engine::Ref<ItemLevelProgressCursor> cursor;
  engine::Ref<engine::ui::RectTransform> rtFillBg;
  engine::Ref<engine::ui::RectTransform> rtFill;
  engine::Ref<engine::ui::ScrollRect> scollRect;
  float spacing = 0;
  bool mInit = false;

  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void UpdateInfo();
  void OnClick_Close();
  // A claim of the row's level: only reached and unclaimed levels grant.
  void OnRewardClick(const PlayerLevelDataRow* row);
  // The highest node whose reward can be claimed, or null.
  ItemLevelProgress* GetCurretRewardItem();
  // The first-show set-up: node places, content and fill heights.
  void Init();

  // The fill's height at the profile's level and experience.
  float FillHeight() const;
  // The content's height position that puts the fill's top in the middle of the view.
  float FocusHeight() const;

  // The popup's layout under the frame, one node per level row, made at its first show (later
  // calls do nothing).
  void BuildContent();

 private:
  bool built_ = false;
};
