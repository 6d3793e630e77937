/*
 * Runs the popups that celebrate a block level-up, an in-battle block merge, a commander tier-up
 * and an equipment merge. Each is built inactive, gets its texts and icons from SetInfo, and is
 * faded out by the shared base, which switches it off once the fade ends. The longer shows are
 * coroutines that step an animator through named states and disable the command manager while a
 * step must not be skipped. Closing goes through the command stack: a tap pops an entry before
 * hiding or moving on, and a popup with a second stage pushes a new one.
 */
#include "game/collection_ui/ceremonies.h"

#include <cmath>
#include <string>

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/commander_widgets.h"
#include "game/collection_ui/item_block.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/units/block_actor.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;
using collectionui::AbilityIcon;
using collectionui::AbilityRow;
using collectionui::Rgba;
using collectionui::SetShown;
using collectionui::WithAlpha;

namespace collectionui {

// Plays one state and waits until it has run through once. A missing animator or state ends the
// routine at once, so the caller's sequence goes on rather than hanging.
engine::Routine PlayAndWait(engine::Animator* animator, const char* state, float limit) {
  engine::Ref<engine::Animator> anim(animator);
  if (!anim || !anim->HasState(0, engine::Animator::StringToHash(state))) co_return;
  anim->Play(state, 0, 0.0f);
  // The limit counts real time, so the wait also ends when the animator stands still, for example
  // with game time stopped.
  const double until = engine::Time::realtimeSinceStartup() + limit;
  // Right after Play the animator can still report the state it was in before; one frame later the
  // progress read below belongs to the new state.
  co_await engine::WaitForEndOfFrame{};
  engine::WaitUntil played([anim, until] {
    engine::Animator* a = anim.Get();
    return !a || a->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f ||
           engine::Time::realtimeSinceStartup() >= until;
  });
  co_await played;
}

}  // namespace collectionui

// ---- CeremonyPopup ----

void CeremonyPopup::LockBackKey(bool locked) {
  // Remembers that this popup took the lock, so ReleaseBackKey gives back what was taken here and
  // leaves a lock set elsewhere alone.
  lockedBackKey_ = locked;
  if (CommandManager* cm = CommandManager::instance()) cm->isEnable = !locked;
}

void CeremonyPopup::ReleaseBackKey() {
  if (lockedBackKey_) LockBackKey(false);
}

bool CeremonyPopup::BackKeyFree() const {
  // The key counts as free when the popup is shown, holds no lock itself and nothing else has
  // disabled the manager; with no manager there is nothing to block it.
  if (!isShow() || lockedBackKey_) return false;
  const CommandManager* cm = CommandManager::instance();
  return !cm || cm->isEnable;
}

// Switching the popup off halfway through a ceremony can end the coroutine that would have
// unlocked the key, so it is unlocked here. A second call does nothing, as the flag is already
// cleared.
void CeremonyPopup::OnDisable() { ReleaseBackKey(); }

void CeremonyPopup::OnDestroy() { ReleaseBackKey(); }

void CeremonyPopup::FadeIn(float duration, bool realTime) {
  ui::CanvasGroup* cg = canvasGroup.Get();
  if (!cg) return;
  // A fade-out still under way would pull the alpha down and then deactivate the popup that is
  // being shown.
  Tweens::Kill(cg);
  cg->SetAlpha(0.0f);
  UiTweens::Fade(cg, 1.0f, duration).SetUpdate(realTime);
}

void CeremonyPopup::FadeOut(float duration, bool realTime, Callback then) {
  // The tween can outlive the popup, so its end handler holds a weak handle. The object is
  // switched off first and the callback follows, even when the popup is gone by then; without a
  // canvas group both happen at once.
  engine::Ref<CeremonyPopup> self(this);
  auto done = [self, then] {
    if (self) self->gameObject()->SetActive(false);
    if (then) then();
  };
  ui::CanvasGroup* cg = canvasGroup.Get();
  if (!cg) {
    done();
    return;
  }
  Tweens::Kill(cg);
  UiTweens::Fade(cg, 0.0f, duration).SetUpdate(realTime).OnComplete(done);
}

// ---- PopupBlockLevelUp ----

void PopupBlockLevelUp::SetInfo(UserBlockData* data) {
  if (!data) return;
  const BlockInfoDataRow* row = data->infoData();
  // The data already carries the level just reached, so the old values are those for level - 1: at
  // level 5 the two lines compare levels 4 and 5.
  const int32_t level = data->level;
  if (itemBlock) itemBlock->Set(data->id, ConfigData::GetBlockLevelByOutgameLevel(level));
  if (txtName) txtName->SetText(textfmt::Format("Lv.{0} {1}", level, ModuleText::Get(row ? row->name() : 0)));
  if (imgStatIcon) imgStatIcon->SetSprite(Assets::GetIconSprite("passive_stats"));
  const BlockLevelDataRow* levelRow = data->levelData();
  isAbility = levelRow && levelRow->blockTechType == TechType::AbilityUnlock;
  float building = 0.0f;
  float playerBonus = 0.0f;
  if (row) building = UserDataManager::GetBuildingBonusByBlockType(row->blockType);
  if (const UserData* u = UserDataManager::userData())
    if (const PlayerLevelDataRow* pl = u->levelData()) playerBonus = pl->blockHpBonus();
  const int32_t rowHp = row ? row->hp() : 0;
  const int32_t rowStat = row ? row->statValue() : 0;
  // Bonuses are a share of the row's base value, not of the levelled one, and are cut to a whole
  // number before being added. With a base of 1000, a building bonus of 0.25 and a player bonus of
  // 0.125 the extra is 375 HP, the same for both levels. The sum stops at the integer limit rather
  // than wrapping.
  auto hpAt = [&](int32_t lv) {
    return numeric::SaturatingAdd(data->GetHpByLevel(lv), numeric::TruncToInt32((building + playerBonus) * static_cast<float>(rowHp)));
  };
  // The player level bonus goes into HP alone, so the second value gets just the building share:
  // base 200 at 0.25 adds 50.
  auto statAt = [&](int32_t lv) {
    return numeric::SaturatingAdd(data->GetStatValueByLevel(lv), numeric::TruncToInt32(building * static_cast<float>(rowStat)));
  };
  if (txtBeforeStat) txtBeforeStat->SetText(textfmt::Format(ModuleText::Get(50113), hpAt(level - 1), statAt(level - 1)));
  if (txtAfterStat) txtAfterStat->SetText(textfmt::Format(ModuleText::Get(50114), hpAt(level), statAt(level)));
  if (isAbility) {
    // The slot the reached row opens, read from the level table itself.
    const int32_t slot = collectionui::UnlockedSlotAt(levelRow);
    const BlockAbilityDataRow* ability = AbilityRow(data, slot);
    if (!ability) {
      // Nothing to reveal for a slot the block has no ability in.
      isAbility = false;
    } else {
      if (imgAbilityIcon) imgAbilityIcon->SetSprite(AbilityIcon(data, slot));
      if (txtAbility) txtAbility->SetText(textfmt::Format(ModuleText::Get(1094), ModuleText::Get(ability->name())));
    }
  }
  if (imgAbilityIcon) imgAbilityIcon->gameObject()->SetActive(false);
  if (txtAbility) txtAbility->gameObject()->SetActive(false);
}

void PopupBlockLevelUp::Show(Callback, float) {
  if (isShow()) return;
  SetIsShow(true);
  gameObject()->SetActive(true);
  FadeIn(0.15f, true);
  // Hide turns ray blocking off once its fade is over, so it has to come back on for the next
  // showing.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(true);
  if (anim) anim->Play("BlockLevelUp_Appear", 0, 0.0f);
}

void PopupBlockLevelUp::Hide(Callback onComplete, float) {
  if (!isShow()) return;
  SetIsShow(false);
  collectionui::SetLobbyBars(true);
  if (onHide) onHide();
  // Here the completion callback runs before the fade, not after it, so the panel behind is
  // refreshed while the popup is still fading out.
  if (onComplete) onComplete();
  engine::Ref<ui::CanvasGroup> group = canvasGroup;
  FadeOut(0.3f, true, [group] {
    if (group) group->SetBlocksRaycasts(false);
  });
}

void PopupBlockLevelUp::OnClick_Ok() {
  // A tap does the work of the back key, so the entry waiting for that key is taken off first;
  // otherwise it would stay behind after the popup has gone.
  CommandManager::Pop();
  uibuild::PlaySfx("sfx_bubble");
  Close();
}

void PopupBlockLevelUp::Close() {
  // With an ability to show, closing takes two steps. The first clears the flag, plays the reveal
  // and pushes Close again, because the entry that led here is used up; the second finds the flag
  // cleared and hides the popup.
  if (isAbility) {
    isAbility = false;
    if (anim) anim->Play("BlockLevelUp_AppearAbility", 0, 0.0f);
    if (imgAbilityIcon) imgAbilityIcon->gameObject()->SetActive(true);
    if (txtAbility) txtAbility->gameObject()->SetActive(true);
    CommandManager::Push(engine::Delegate<>::Bind(this, &PopupBlockLevelUp::Close));
    return;
  }
  Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

engine::GameObject* PopupBlockLevelUp::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupBlockLevelUp>(parent, "popupBlockLevelUp", {560, 640});
  p->canvasGroup = p->gameObject()->AddComponent<ui::CanvasGroup>();
  p->anim = p->gameObject()->AddComponent<engine::Animator>();
  p->anim->SetController(engine::AnimatorControllers::Get("BlockLevelUp"));
  p->anim->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
  engine::Transform* body = p->rtBody->transform();
  p->txtName = collectionui::Label(body, "txtName", {0, 250}, {500, 56}, 34);
  engine::GameObject* figure = collectionui::Group(body, "itemBlock", {180, 180}, {0, 100});
  p->itemBlock = ItemBlock::Build(figure->transform())->GetComponent<ItemBlock>();
  p->imgStatIcon = collectionui::Img(body, "imgStatIcon", {40, 40}, {-220, -20});
  p->txtBeforeStat = collectionui::Label(body, "txtBeforeStat", {0, -20}, {420, 40}, 24);
  p->txtAfterStat = collectionui::Label(body, "txtAfterStat", {0, -70}, {420, 40}, 26);
  p->imgAbilityIcon = collectionui::Img(body, "imgAbilityIcon", {70, 70}, {-180, -150});
  p->txtAbility = collectionui::Label(body, "txtAbility", {40, -150}, {380, 50}, 24);
  collectionui::TextButton(body, "btnOk", {0, -260}, {220, 80}, "OK",
                           engine::Delegate<>::Bind(p, &PopupBlockLevelUp::OnClick_Ok));
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

// ---- PopupBlockMerge ----

void PopupBlockMerge::SetInfo(BlockSystem::BlockActor* block) {
  if (!block) return;
  // The block passed in is the merged result. At level 3 the two source figures show level 2 and
  // the third shows 3, while HP and attack are read from the result.
  const int32_t n = block->Level();
  if (itemBlockLeft) itemBlockLeft->Set(block->ID(), n - 1);
  if (itemBlockRight) itemBlockRight->Set(block->ID(), n - 1);
  if (itemBlockResult) itemBlockResult->Set(block->ID(), n);
  const BlockInfoDataRow* row = block->infoData();
  if (txtName) txtName->SetText(textfmt::Format("Lv.{0} {1}", n, ModuleText::Get(row ? row->name() : 0)));
  if (txtHp) txtHp->SetText(MyUtill::ToKMB(block->MaxHP()));
  if (txtStat) txtStat->SetText(MyUtill::ToKMB(block->Attack()));
}

void PopupBlockMerge::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  FadeIn(0.3f, true);
}

void PopupBlockMerge::Hide(Callback completeEvent, float duration) {
  if (!isShow()) return;
  SetIsShow(false);
  if (onHide) onHide();
  if (ui::Image* bg = imgBg.Get()) {
    Tweens::Kill(bg);
    UiTweens::Fade(bg, 0.0f, duration);
  }
  FadeOut(duration, true, std::move(completeEvent));
}

void PopupBlockMerge::OnClick_Close() {
  // A second tap during the fade-out stops here; otherwise it would pop an entry that belongs to
  // something else.
  if (!isShow()) return;
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->Pause(false);
}

engine::GameObject* PopupBlockMerge::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupBlockMerge>(parent, "popupBlockMerge", {600, 520});
  p->canvasGroup = p->gameObject()->AddComponent<ui::CanvasGroup>();
  engine::Transform* body = p->rtBody->transform();
  p->txtName = collectionui::Label(body, "txtName", {0, 200}, {500, 60}, 34);
  auto figure = [&](const char* name, float x) {
    engine::GameObject* go = uibuild::Node(name, body, {140, 140}, {x, 40});
    return ItemBlock::Build(go->transform())->GetComponent<ItemBlock>();
  };
  p->itemBlockLeft = figure("itemBlockLeft", -180);
  p->itemBlockRight = figure("itemBlockRight", 0);
  p->itemBlockResult = figure("itemBlockResult", 180);
  p->txtHp = collectionui::Label(body, "txtHp", {-120, -110}, {200, 50});
  p->txtStat = collectionui::Label(body, "txtStat", {120, -110}, {200, 50});
  collectionui::TextButton(body, "btnClose", {230, 210}, {80, 80}, "X",
                           engine::Delegate<>::Bind(p, &PopupBlockMerge::OnClick_Close));
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

// ---- PopupCommanderLevelUp ----

void PopupCommanderLevelUp::Show(Callback, float duration) {
  if (isShow()) return;
  SetIsShow(true);
  // The lock holds until the end of the level-up coroutine, so neither the back key nor
  // OnClick_Close can end the show early.
  LockBackKey(true);
  FadeIn(duration / 2.0f, false);
  gameObject()->SetActive(true);
  uibuild::PlaySfx("sfx_ui_move");
  CommanderLevelUp();
}

void PopupCommanderLevelUp::CommanderLevelUp() {
  // A run still in progress is stopped so that two of them do not switch the same stars and
  // figure. The commander comes from the info popup's current one, not from an argument.
  if (playLevelUpProcess) StopCoroutine(playLevelUpProcess);
  UserCommanderData* c = PopupCommanderInfo::currentCommanderData();
  SetInfo(c);
  playLevelUpProcess = StartCoroutine(CoPlayLevelUpProcess(c));
}

void PopupCommanderLevelUp::SetInfo(UserCommanderData* c) {
  if (!c) return;
  const CommanderDataRow* row = c->infoData();
  if (txtProfile) txtProfile->SetText(textfmt::Format("Lv {0} {1}", c->level, ModuleText::Get(row ? row->name() : 0)));
  CommanderActiveData* active = c->activeData();
  CommanderPassiveData* passive = c->passiveData();
  if (imgActiveIcon) MyUtill::SetSprite(imgActiveIcon.Get(), Assets::GetCommanderActiveIcon(active->id()), true);
  if (imgPassiveIcon) MyUtill::SetSprite(imgPassiveIcon.Get(), Assets::GetCommanderPassivecon(passive->id()), true);
  if (txtActiveName) txtActiveName->SetText(active->name());
  if (txtPassiveName) txtPassiveName->SetText(passive->name());
  // The skill lines follow the tier, not the level shown in the title: reaching tier 3 reads Lv 2,
  // arrow, Lv 3.
  const int32_t t = c->tier();
  const std::string levels = textfmt::Format("Lv {0}  <color=#a5f142>▶  Lv {1}</color>", t - 1, t);
  if (txtActiveLevel) txtActiveLevel->SetText(levels);
  if (txtPassiveLevel) txtPassiveLevel->SetText(levels);
}

engine::Routine PopupCommanderLevelUp::CoPlayLevelUpProcess(UserCommanderData* c) {
  // The sequence plays back a promotion that is already in the data. For tier 3 it first shows
  // tier 2 with two stars lit, waits for the ready state, then switches to tier 3 with three stars
  // and lets star index 2 fly in. Without a commander t is 0, no star lights up and StartMove gets
  // -1, which CoStarMove turns down.
  const int32_t t = c ? c->tier() : 0;
  if (c && itemCommander) {
    itemCommander->SetEquip(c->equip);
    itemCommander->SetCommander(c->id, t - 1);
  }
  for (size_t i = 0; i < rtStarList.size(); ++i)
    if (rtStarList[i]) rtStarList[i]->gameObject()->SetActive(static_cast<int32_t>(i) < t - 1);
  co_await collectionui::PlayAndWait(anim.Get(), "CommanderTierUp_Ready");
  uibuild::PlaySfx("sfx_promote");
  if (c && itemCommander) {
    itemCommander->SetCommander(c->id, t);
    itemCommander->PlayAnimLevelUp();
  }
  for (size_t i = 0; i < rtStarList.size(); ++i)
    if (rtStarList[i]) rtStarList[i]->gameObject()->SetActive(static_cast<int32_t>(i) < t);
  // Started as its own coroutine, so the star flies while the next state is playing.
  StartMove(t - 1);
  co_await collectionui::PlayAndWait(anim.Get(), "CommanderTierUp_Up");
  LockBackKey(false);
  playLevelUpProcess.Reset();
}

void PopupCommanderLevelUp::StartMove(int32_t index) {
  if (starMove) StopCoroutine(starMove);
  starMove = StartCoroutine(CoStarMove(index));
}

engine::Routine PopupCommanderLevelUp::CoStarMove(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= rtStarPivotList.size()) co_return;
  engine::Ref<ui::RectTransform> pivot = rtStarPivotList[static_cast<size_t>(index)];
  engine::Ref<ui::Image> white =
      static_cast<size_t>(index) < imgStarWhiteList.size() ? imgStarWhiteList[static_cast<size_t>(index)] : engine::Ref<ui::Image>();
  co_await engine::WaitForEndOfFrame{};
  if (!pivot) co_return;
  constexpr float kLife = 1.0f;
  // The start lies 300 below the star's place and is shifted left by half a star spacing per
  // index, for example -43 for index 2.
  const engine::Vector2 start{static_cast<float>(index) * -21.5f, -300.0f};
  pivot->SetAnchoredPosition(start);
  pivot->SetLocalScale({2, 2, 1});
  Tweens::Scale(pivot.Get(), engine::Vector3{0.7f, 0.7f, 1}, kLife).SetEase(Ease::OutCubic).SetUpdate(true);
  Tweens::LocalRotate(pivot.Get(), {0, 0, 1200}, kLife).SetEase(Ease::OutCubic).SetUpdate(true);
  if (white) {
    white->SetColor(engine::Color::white());
    UiTweens::Fade(white.Get(), 0.0f, kLife).SetUpdate(true);
  }
  float life = kLife;
  while (life > 0.0f && pivot) {
    // k falls from 1 to 0, pulling the start offset to zero, while the sine adds a bow that is nil
    // at both ends and largest halfway. At life 0.5 with index 2 the pivot is at x -21.5 and y
    // -150, each plus circleDir.
    const float k = life / kLife;
    const float swing = std::sin(life * 3.14159265f) * circleDir;
    pivot->SetAnchoredPosition({start.x * k + swing, start.y * k + swing});
    life -= engine::Time::unscaledDeltaTime();
    co_await engine::WaitForEndOfFrame{};
  }
  if (!pivot) co_return;
  pivot->SetAnchoredPosition({0, 0});
  pivot->SetLocalScale({0.7f, 0.3f, 1});
  Tweens::Scale(pivot.Get(), engine::Vector3{0.5f, 0.5f, 1}, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
  pivot->SetLocalEulerAngles({0, 0, 0});
  starMove.Reset();
}

void PopupCommanderLevelUp::Hide(Callback onComplete, float duration) {
  if (!isShow()) return;
  SetIsShow(false);
  if (onHide) onHide();
  uibuild::PlaySfx("sfx_ui_move2");
  collectionui::SetLobbyBars(true);
  FadeOut(duration, false, std::move(onComplete));
}

void PopupCommanderLevelUp::OnClick_Close() {
  if (!BackKeyFree()) return;
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
}

engine::GameObject* PopupCommanderLevelUp::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupCommanderLevelUp>(parent, "popupCommanderLevelUp", {600, 760});
  p->canvasGroup = p->gameObject()->AddComponent<ui::CanvasGroup>();
  p->anim = p->gameObject()->AddComponent<engine::Animator>();
  p->anim->SetController(engine::AnimatorControllers::Get("CommanderTierUp"));
  engine::Transform* body = p->rtBody->transform();
  p->txtProfile = collectionui::Label(body, "txtProfile", {0, 330}, {500, 50}, 32);
  p->itemCommander = UIItemCommander::Build(body)->GetComponent<UIItemCommander>();
  p->itemCommander->transform()->SetLocalPosition({0, 150, 0});
  // Five stars, 43 apart and centred on 0, from -86 to 86. The outer node is what gets switched on
  // and off by tier, the inner pivot is what CoStarMove flies, and the three lists share one
  // index.
  for (int32_t i = 0; i < 5; ++i) {
    engine::GameObject* star = collectionui::Group(body, "star" + std::to_string(i), {40, 40},
                                                   {-86.0f + 43.0f * static_cast<float>(i), 20});
    engine::GameObject* pivot = collectionui::Group(star->transform(), "pivot", {40, 40});
    uibuild::AddImage(pivot, Rgba(255, 210, 60));
    p->rtStarList.emplace_back(uibuild::RectOf(star));
    p->rtStarPivotList.emplace_back(uibuild::RectOf(pivot));
    p->imgStarWhiteList.emplace_back(collectionui::Img(pivot->transform(), "white", {40, 40}, {}, engine::Color(1, 1, 1, 0)));
  }
  p->imgActiveIcon = collectionui::Img(body, "imgActiveIcon", {70, 70}, {-220, -90});
  p->txtActiveName = collectionui::Label(body, "txtActiveName", {0, -70}, {340, 36}, 24);
  p->txtActiveLevel = collectionui::Label(body, "txtActiveLevel", {0, -110}, {340, 36}, 24);
  p->imgPassiveIcon = collectionui::Img(body, "imgPassiveIcon", {70, 70}, {-220, -200});
  p->txtPassiveName = collectionui::Label(body, "txtPassiveName", {0, -180}, {340, 36}, 24);
  p->txtPassiveLevel = collectionui::Label(body, "txtPassiveLevel", {0, -220}, {340, 36}, 24);
  collectionui::TextButton(body, "btnClose", {0, -320}, {220, 80}, "OK",
                           engine::Delegate<>::Bind(p, &PopupCommanderLevelUp::OnClick_Close));
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

// ---- PopupEquipmentMerge ----

void PopupEquipmentMerge::SetInfo(UserCommanderEquipData* result) {
  cachedData = result;
  const CommanderEquipDataRow* row = result ? result->infoData() : nullptr;
  const int32_t tier = result ? result->tier() : 0;
  // Stars are updated before the row check, so without a result all of them go dark while the
  // other texts keep their last content.
  for (size_t i = 0; i < rtStarList.size(); ++i)
    if (rtStarList[i]) rtStarList[i]->gameObject()->SetActive(static_cast<int32_t>(i) < tier);
  if (!row) return;
  if (txtProfile) txtProfile->SetText(ModuleText::Get(row->name()));
  if (imgEquipment) imgEquipment->SetSprite(Assets::GetCommanderEquipSprite(row->id()));
  if (imgEquipmentGra) imgEquipmentGra->SetColor(WithAlpha(Assets::GetEquipTypeColor(tier), 0.4f));
  if (txtHp) txtHp->SetText(std::to_string(row->hp()));
  if (txtAtk) txtAtk->SetText(std::to_string(row->atk()));
  std::string option = row->option() > 0 ? result->optionDesc() : std::string();
  if (row->privateOption() > 0) option = textfmt::Format("{0}\n{1}", option, result->privateOptionDesc());
  if (optionKeywordProcessor) optionKeywordProcessor->SetText(option);
  const bool titled = row->option() > 0 || row->privateOption() > 0;
  SetShown(goOptionTitle, titled);
  // With an option text the two stat labels move up to 110 to make room for it; without one they
  // go back to 15, the height Build gave them. The x position is kept.
  for (ui::RectTransform* rt : {rtHp.Get(), rtAtk.Get()})
    if (rt) rt->SetAnchoredPosition({rt->anchoredPosition().x, titled ? 110.0f : 15.0f});
}

void PopupEquipmentMerge::Show(Callback, float) {
  if (isShow()) return;
  SetIsShow(true);
  gameObject()->SetActive(true);
  processIndex = 0;
  // There is no fade-in here, so a fade left over from the last Hide is stopped and full alpha
  // restored.
  if (ui::CanvasGroup* cg = canvasGroup.Get()) {
    Tweens::Kill(cg);
    cg->SetAlpha(1.0f);
  }
  PlayBlacksmithAnim(0);
}

void PopupEquipmentMerge::PlayBlacksmithAnim(int32_t process) {
  // A stopped coroutine may have been holding the back key and will not reach its own unlock, so
  // the lock is given back before the new run.
  StopAllCoroutines();
  ReleaseBackKey();
  StartCoroutine(CoPlayBlacksmithAnim(process));
}

engine::Routine PopupEquipmentMerge::CoPlayBlacksmithAnim(int32_t process) {
  // Process 0 plays the merge and then the result; 1 goes straight to the result, which is how a
  // skip works. The key is locked just for the result, so the merge can be skipped but the result
  // must be seen through.
  if (process == 0) {
    co_await collectionui::PlayAndWait(anim.Get(), "PopupEquipMerge_Merge");
    processIndex = 2;
  }
  LockBackKey(true);
  const int32_t tier = cachedData ? cachedData->tier() : 0;
  uibuild::PlaySfx(tier == 4 ? "sfx_get_reward_twinkle" : tier == 5 ? "sfx_get_reward_big" : "sfx_get_reward_mid");
  co_await collectionui::PlayAndWait(anim.Get(), "PopupEquipMerge_Result");
  LockBackKey(false);
}

// Runs from the pushed command and from OnClick_Screen. During the merge processIndex is 0: the
// call raises it to 1, pushes a new entry in place of the one used up and jumps to the result. A
// later call sees 1 or 2 and hides the popup.
void PopupEquipmentMerge::Next() {
  const int32_t p = processIndex;
  processIndex = p + 1;
  if (p == 0) {
    CommandManager::Push(engine::Delegate<>::Bind(this, &PopupEquipmentMerge::Next));
    PlayBlacksmithAnim(1);
    return;
  }
  uibuild::PlaySfx("sfx_bubble");
  Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

void PopupEquipmentMerge::OnClick_Screen() {
  if (!BackKeyFree()) return;
  CommandManager::Pop();
  Next();
}

void PopupEquipmentMerge::Hide(Callback completeEvent, float duration) {
  if (!isShow()) return;
  SetIsShow(false);
  StopAllCoroutines();
  ReleaseBackKey();
  if (onHide) onHide();
  uibuild::PlaySfx("sfx_ui_move2");
  collectionui::SetLobbyBars(true);
  FadeOut(duration, false, std::move(completeEvent));
}

engine::GameObject* PopupEquipmentMerge::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupEquipmentMerge>(parent, "popupEquipmentMerge", {600, 800});
  p->canvasGroup = p->gameObject()->AddComponent<ui::CanvasGroup>();
  p->anim = p->gameObject()->AddComponent<engine::Animator>();
  p->anim->SetController(engine::AnimatorControllers::Get("PopupEquipMerge"));
  // The whole screen takes the tap that skips or closes.
  if (p->imgBg) {
    ui::Button* b = uibuild::AddButton(p->imgBg->gameObject());
    b->onClick.Add(engine::Delegate<>::Bind(p, &PopupEquipmentMerge::OnClick_Screen));
  }
  engine::Transform* body = p->rtBody->transform();
  // The body lies over the background and takes the taps that hit it, so it gets the same handler.
  ui::Button* bodyTap = uibuild::AddButton(p->rtBody->gameObject());
  bodyTap->onClick.Add(engine::Delegate<>::Bind(p, &PopupEquipmentMerge::OnClick_Screen));
  p->txtProfile = collectionui::Label(body, "txtProfile", {0, 330}, {500, 50}, 32);
  for (int32_t i = 0; i < 5; ++i)
    p->rtStarList.emplace_back(uibuild::RectOf(collectionui::Img(body, "star" + std::to_string(i), {30, 30},
                                                                 {-60.0f + 30.0f * static_cast<float>(i), 280},
                                                                 Rgba(255, 210, 60))
                                                   ->gameObject()));
  p->imgEquipmentGra = collectionui::Img(body, "imgEquipmentGra", {240, 240}, {0, 140});
  p->imgEquipment = collectionui::Img(body, "imgEquipment", {180, 180}, {0, 140});
  engine::GameObject* stats = collectionui::Group(body, "stats", {500, 300}, {0, -200});
  p->txtHp = collectionui::Label(stats->transform(), "txtHp", {-100, 15}, {180, 40}, 26);
  p->rtHp = collectionui::RectOfText(p->txtHp);
  p->txtAtk = collectionui::Label(stats->transform(), "txtAtk", {100, 15}, {180, 40}, 26);
  p->rtAtk = collectionui::RectOfText(p->txtAtk);
  p->goOptionTitle = collectionui::Label(stats->transform(), "goOptionTitle", {0, 60}, {300, 36}, 24)->gameObject();
  p->goOptionTitle->GetComponent<ui::Text>()->SetText(ModuleText::Get(1466));
  engine::GameObject* option = collectionui::Group(stats->transform(), "txtOption", {480, 100}, {0, -20});
  p->txtOption = uibuild::AddText(option, 22);
  p->optionKeywordProcessor = option->AddComponent<KeywordProcessor>();
  p->optionKeywordProcessor->m_text = p->txtOption;
  p->optionKeywordProcessor->holder = option->AddComponent<KeywordBehavior>();
  p->gameObject()->SetActive(false);
  return p->gameObject();
}
