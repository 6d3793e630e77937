#pragma once
// The level-up and merge ceremonies: the block level-up popup, the battle's block merge popup, the
// commander tier-up popup and the forge's equipment merge result, over one base that fades them
// on their canvas group and holds the back key while an animation plays.
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui_kit/popup_base.h"

namespace BlockSystem {
class BlockActor;
}
class ItemBlock;
class KeywordProcessor;
class UIItemCommander;
class UserBlockData;
class UserCommanderData;
class UserCommanderEquipData;

namespace collectionui {
// Waits until the animator's state has played once; returns at once when the animator or the
// state is missing, and gives up after `limit` real seconds so a ceremony never hangs.
engine::Routine PlayAndWait(engine::Animator* anim, const char* state, float limit = 5.0f);
}  // namespace collectionui

// A ceremony popup: it fades in and out on its canvas group and may hold the back key while its
// animation plays. One cut short (disabled or destroyed with the scene) gives the back key back.
class CeremonyPopup : public PopupBase {
 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;

  // Whether the ceremony holds the back key now.
  bool lockingBackKey() const { return lockedBackKey_; }

  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // While held, the back key and Undo do nothing.
  void LockBackKey(bool locked);
  // Gives the back key back when this ceremony holds it.
  void ReleaseBackKey();
  // A tap may close it: shown, and the back key held neither by this ceremony nor elsewhere.
  bool BackKeyFree() const;
  // From transparent to opaque over the seconds, on real time or on the game clock.
  void FadeIn(float duration, bool realTime);
  // To transparent over the seconds, then the popup deactivates and `then` runs; both at once
  // without a canvas group.
  void FadeOut(float duration, bool realTime, Callback then);

 private:
  bool lockedBackKey_ = false;
};

class PopupBlockLevelUp : public CeremonyPopup {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Image> imgStatIcon;
  engine::Ref<engine::ui::Image> imgAbilityIcon;
  engine::Ref<engine::ui::Text> txtAbility;
  engine::Ref<engine::ui::Text> txtBeforeStat;
  engine::Ref<engine::ui::Text> txtAfterStat;
  bool isAbility = false;

  void SetInfo(UserBlockData* data);
  void Show(Callback onComplete, float duration) override;
  void Hide(Callback onComplete, float duration) override;
  void OnClick_Ok();
  void Close();

  static engine::GameObject* Build(engine::Transform* parent);
};

class PopupBlockMerge : public CeremonyPopup {
 public:
  engine::Ref<ItemBlock> itemBlockLeft;
  engine::Ref<ItemBlock> itemBlockRight;
  engine::Ref<ItemBlock> itemBlockResult;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtHp;
  engine::Ref<engine::ui::Text> txtStat;

  void SetInfo(BlockSystem::BlockActor* block);
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void OnClick_Close();

  static engine::GameObject* Build(engine::Transform* parent);
};

class PopupCommanderLevelUp : public CeremonyPopup {
 public:
  engine::Ref<UIItemCommander> itemCommander;
  engine::Ref<engine::ui::Image> imgActiveIcon;
  engine::Ref<engine::ui::Image> imgPassiveIcon;
  engine::Ref<engine::ui::Text> txtProfile;
  engine::Ref<engine::ui::Text> txtActiveName;
  engine::Ref<engine::ui::Text> txtPassiveName;
  engine::Ref<engine::ui::Text> txtActiveLevel;
  engine::Ref<engine::ui::Text> txtPassiveLevel;
  engine::Ref<engine::Animator> anim;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtStarList;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtStarPivotList;
  std::vector<engine::Ref<engine::ui::Image>> imgStarWhiteList;
  float circleDir = 180.0f;
  engine::RoutineHandle playLevelUpProcess;
  engine::RoutineHandle starMove;

  void Show(Callback onComplete, float duration) override;
  void Hide(Callback onComplete, float duration) override;
  void OnClick_Close();
  void CommanderLevelUp();
  void SetInfo(UserCommanderData* commander);
  engine::Routine CoPlayLevelUpProcess(UserCommanderData* commander);
  void StartMove(int32_t index);
  engine::Routine CoStarMove(int32_t index);

  static engine::GameObject* Build(engine::Transform* parent);
};

class PopupEquipmentMerge : public CeremonyPopup {
 public:
  engine::Ref<engine::ui::Image> imgEquipment;
  engine::Ref<engine::ui::Image> imgEquipmentGra;
  engine::Ref<engine::ui::Text> txtProfile;
  engine::Ref<engine::ui::Text> txtHp;
  engine::Ref<engine::ui::Text> txtAtk;
  engine::Ref<engine::ui::Text> txtOption;
  engine::Ref<engine::ui::RectTransform> rtHp;
  engine::Ref<engine::ui::RectTransform> rtAtk;
  engine::Ref<engine::GameObject> goOptionTitle;
  engine::Ref<KeywordProcessor> optionKeywordProcessor;
  engine::Ref<engine::Animator> anim;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtStarList;
  int32_t processIndex = 0;
  UserCommanderEquipData* cachedData = nullptr;

  void SetInfo(UserCommanderEquipData* result);
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void PlayBlacksmithAnim(int32_t process);
  void Next();
  void OnClick_Screen();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoPlayBlacksmithAnim(int32_t process);
};
