/*
 * Runs the event stage popup: choosing a stage and level, showing its rules and rewards, and
 * starting the battle. Init picks a stage and SetInfo draws it; the arrows and level buttons
 * change the choice and go through SetInfo again. cachedData is the stage on display, and
 * cachedRules, filled by SetRules, feeds the markers that UpdateRuleVisualEffect hangs on the
 * deck's blocks. SetInfo also starts a routine that counts down to the stage's closing or next
 * opening and then redraws. Start checks the open day and the tokens before handing the stage to
 * HomeManager.
 */
#include "game/lobby/popup_event_stage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/pool.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/economy_ui/ui_item_reward_event_stage.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/lobby/entry_popup_frame.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/services/infra.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_effects.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;
using collectionui::Rgba;
using collectionui::SetShown;

namespace eventstage {

// An open stage counts to the coming midnight, a closed one to the start of its next open day. The
// double modulo keeps the distance within 0 to 6 when the week wraps: on day 3 with the next
// opening on day 1, -2 becomes 5 days.
engine::DateTime OpenCountdownTarget(engine::DateTime now, bool openToday, int32_t nextOpenDay) {
  const engine::DateTime today = now.Date();
  if (openToday) return today.AddDays(1);
  const int32_t days = ((nextOpenDay - now.DayOfWeek()) % 7 + 7) % 7;
  return today.AddDays(days);
}

// Asks for each of the seven weekdays in turn. CoOpenProcess needs this before it looks for a next
// open day.
bool HasAnyOpenDay(int32_t eventStageId) {
  for (int32_t d = 0; d < 7; ++d)
    if (UserDataManager::CheckOpenEventStage(d, eventStageId)) return true;
  return false;
}

}  // namespace eventstage

namespace {

// Bounds-checked access by list position, not by stage id. The pointer is borrowed from the
// profile's list, and null means no profile or no such position.
UserEventStageData* StageAt(int32_t i) {
  UserData* u = UserDataManager::userData();
  if (!u || i < 0 || i >= static_cast<int32_t>(u->eventStageList.size())) return nullptr;
  return u->eventStageList[static_cast<size_t>(i)].get();
}

int32_t StageCount() {
  const UserData* u = UserDataManager::userData();
  return u ? static_cast<int32_t>(u->eventStageList.size()) : 0;
}

bool OpenToday(const UserEventStageData* s) {
  // The weekday is taken from the server clock, so the device's date has no influence. A null
  // stage counts as closed.
  return s && UserDataManager::CheckOpenEventStage(Infra::serverTime().DayOfWeek(), s->id);
}

int32_t SecondsLeft(engine::DateTime target) {
  // Rounded up, so 0.2 s left still counts as 1 and the result is 0 only once the target is
  // reached. The upper limit keeps the cast within int32.
  const double left = target.SecondsSince(Infra::serverTime());
  return left <= 0 ? 0 : static_cast<int32_t>(std::min(std::ceil(left), 2147483647.0));
}

const RewardDataRow* Reward(int32_t id) {
  const RewardDataTable* t = DataManager::rewardData();
  return t ? t->Get(id) : nullptr;
}

}  // namespace

// Chooses the stage to open with: the last one played if it is open today, otherwise the first
// open one in the list. If none is open, the last one played stays on display as closed.
void PopupEventStage::Init() {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  SetPreset(u->currentDeckIndex);
  const int32_t count = StageCount();
  if (count == 0) {
    // Nothing to show: the info panel stays empty and Start refuses.
    engine::Debug::LogWarning("PopupEventStage: no event stages");
    selectIndex = 0;
    // Clearing cachedData is what makes Start refuse and the level buttons do nothing.
    cachedData = nullptr;
    SetShown(rtInfo, false);
    SetEnterButton(false);
  } else {
    SetShown(rtInfo, true);
    // The stored id is read as a position counted from 1: id 3 selects index 2. An id of 0 gives
    // -1 and wraps to the last stage, while one past the end falls back to the first.
    selectIndex = u->lastPlayEventStageId - 1;
    if (selectIndex >= count) selectIndex = 0;
    if (selectIndex < 0) selectIndex = count - 1;
    if (!OpenToday(StageAt(selectIndex))) {
      for (int32_t i = 0; i < count; ++i) {
        if (!OpenToday(StageAt(i))) continue;
        selectIndex = i;
        // The replacement is written to the profile in memory, so the next opening begins from it;
        // nothing is saved here.
        u->lastPlayEventStageId = StageAt(i)->id;
        break;
      }
    }
    SetInfo(StageAt(selectIndex));
  }
  PointHooks();
  OfferNotification(LocalNotiType::Challenge, TutorialType::EventStageNoti, u->currentEventStageTokenFillRemainTime() > 0);
}

void PopupEventStage::SetDeck() {
  EntryPopupFrame::SetDeck();
  // The difficulty depends on the deck: a preset change or a level-up redraws it.
  UpdateDifficulty();
}

void PopupEventStage::OnClick_Preset(int32_t idx) {
  // The base switches the deck first. The markers depend on which block sits in which cell, so
  // they are redrawn afterwards for the new deck.
  EntryPopupFrame::OnClick_Preset(idx);
  UpdateRuleVisualEffect();
}

// Rewrites the description with the difficulty the stage has for the current deck's power, taken
// as 0 without a profile. With no stage or no row it leaves the old text.
void PopupEventStage::UpdateDifficulty() {
  const EventStageDataRow* row = cachedData ? cachedData->infoData() : nullptr;
  if (!row) return;
  const UserData* u = UserDataManager::userData();
  const StageDifficulty d = cachedData->GetDifficulty(u ? u->GetCurrentDeckPower() : 0.0f);
  collectionui::SetText(txtDesc.Get(), textfmt::Format("{0}\n{1}", ModuleText::GetDifficultyName(d), ModuleText::Get(row->desc())));
}

// Draws everything that depends on the stage. It is called again for the same stage after a level
// change or when the countdown ends, so each step must replace what an earlier call left behind.
void PopupEventStage::SetInfo(UserEventStageData* stage) {
  UserDataManager::CheckDailyWork(false);
  // Set before the row is checked, so a stage without a row still becomes the current one while
  // the widgets keep their previous content.
  cachedData = stage;
  const EventStageDataRow* row = stage ? stage->infoData() : nullptr;
  if (!row) {
    engine::Debug::LogError("PopupEventStage.SetInfo: no event stage row " + std::to_string(stage ? stage->id : 0));
    return;
  }
  PopInfo(rtInfo.Get(), {1.05f, 0.95f, 1});
  if (imgTitleBg) imgTitleBg->SetSprite(Assets::GetEventStageTitleBg(stage->id));
  if (ui::Image* img = imgMain.Get()) MyUtill::SetSprite(img, Assets::GetEventStageSprite(stage->id), true);
  TintBackdrop(imgStageBg.Get(), imgPattern.Get(), imgGra.Get(), row->bgColor(), row->patternColor(), row->graColor());
  collectionui::SetText(txtName.Get(), ModuleText::Get(row->name()));
  UpdateDifficulty();
  collectionui::SetText(txtLevel.Get(),
                        textfmt::Format("{0} <color=#888888> / {1}</color>", stage->selectLevel, stage->maxLevel()));
  // The up button appears below the maximum level but is lit only below the stage's own level.
  // With level 3 selected, 3 reached and 10 the maximum, it is visible and grey, and
  // OnClick_LevelIndexUp explains a refusal.
  SetShown(goLevelDown, stage->selectLevel > 1);
  SetShown(goLevelUp, stage->selectLevel < stage->maxLevel());
  if (imgLevelUp)
    imgLevelUp->SetMaterial(stage->selectLevel < stage->level ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage));

  // rewardIdx is the next free reward cell and has to restart at 0 for each drawing. Rewards
  // without an amount are left out and the later ones move up: with no honor the stage's own
  // reward takes cell 0.
  rewardIdx = 0;
  const EventStageLevelDataRow* level = stage->levelData();
  if (level && level->rewardHonor() > 0) SetReward(Reward(9), level->rewardHonor());
  if (stage->currentRewardData() && stage->currentRewardCount() > 0) SetReward(stage->currentRewardData(), stage->currentRewardCount());
  const SeasonEventScheduleData* season = Infra::GetCurrentSeasonPathEventScheduleData();
  // The season reward needs a schedule with a real key and time left in the event; it comes last,
  // after the honor and stage rewards.
  if (season && season->key != SeasonEventKey::None && season->currentRemainTimeEvent() > 0)
    SetReward(Reward(11), ConfigData::seasonEventChallangeReward);
  // Cells not filled this time still hold the previous stage's rewards and must be emptied.
  for (size_t i = static_cast<size_t>(rewardIdx); i < rewardList.size(); ++i)
    if (rewardList[i]) rewardList[i]->SetEmpty();

  SetShown(goRuleSpeach, false);
  // SetRules has to run first, because the markers are chosen from the cachedRules it fills.
  SetRules();
  UpdateRuleVisualEffect();
  // The running countdown belongs to the previous drawing and would go on writing its times into
  // the same labels.
  if (openProcess) StopCoroutine(openProcess);
  openProcess = StartCoroutine(CoOpenProcess());
}

// Puts one reward into the next free cell. A missing row uses no cell, and rewards beyond the last
// cell are dropped. The index moves on even if the cell's reference is empty.
void PopupEventStage::SetReward(const RewardDataRow* row, int32_t count) {
  if (!row || rewardIdx < 0 || rewardIdx >= static_cast<int32_t>(rewardList.size())) return;
  if (UIItemRewardEventStage* cell = rewardList[static_cast<size_t>(rewardIdx)].Get()) cell->SetReward(row, count);
  ++rewardIdx;
}

void PopupEventStage::SetRules() {
  // Hidden first and shown again by the first valid rule, so a stage without rules has no icon
  // group and no way to open the bubble from it.
  SetShown(goRuleIconGroup, false);
  cachedRules.clear();
  const EventStageDataRow* row = cachedData ? cachedData->infoData() : nullptr;
  const EventStageRuleDataTable* rules = DataManager::eventStageRuleData();
  for (size_t k = 0; k < 3; ++k) {
    // Up to three rules are read. Position k fills icon k and description k, so an id of 0 in the
    // middle leaves a gap on screen, while cachedRules holds only the valid ones without gaps.
    const int32_t id = row && k < row->rules().size() ? row->rules()[k] : 0;
    const EventStageRuleDataRow* rule = id > 0 && rules ? rules->Get(id) : nullptr;
    UIItemRuleIcon* icon = k < ruleIconList.size() ? ruleIconList[k].Get() : nullptr;
    UIItemRuleIcon* desc = k < ruleDescList.size() ? ruleDescList[k].Get() : nullptr;
    if (!rule) {
      if (icon) icon->SetEmpty();
      if (desc) desc->SetEmpty();
      continue;
    }
    if (icon) icon->SetRule(rule);
    if (desc) desc->SetRule(rule);
    SetShown(goRuleIconGroup, true);
    cachedRules.push_back(rule);
  }
}

// Marks the deck's blocks that a stage rule strengthens or weakens. It rebuilds all markers from
// the current deck and cachedRules, and must run after either changes.
void PopupEventStage::UpdateRuleVisualEffect() {
  // Old markers go first, also when there is no profile; otherwise they would pile up on the cells
  // with each redraw.
  DespawnAllVFX();
  const UserData* u = UserDataManager::userData();
  if (!u) return;
  const std::vector<int32_t>& deck = const_cast<UserData*>(u)->currentDeck();
  // Deck position i belongs to block cell i. Ids of 0 or less are empty positions and get no
  // marker.
  for (size_t i = 0; i < blockList.size() && i < deck.size(); ++i) {
    if (deck[i] <= 0) continue;
    const BlockInfoDataRow* block = DataManager::blockInfoData() ? DataManager::blockInfoData()->Get(deck[i]) : nullptr;
    if (!block) continue;
    for (const EventStageRuleDataRow* rule : cachedRules) {
      // The four stat rules each name one block type. Other rule types leave None, which is
      // skipped, so they mark nothing.
      BlockType matches = BlockType::None;
      switch (rule->eventStageRuleType) {
        case EventStageRuleType::MeleeStat: matches = BlockType::Melee; break;
        case EventStageRuleType::RangeStat: matches = BlockType::Range; break;
        case EventStageRuleType::SupportStat: matches = BlockType::Support; break;
        case EventStageRuleType::MagicStat: matches = BlockType::Magic; break;
        default: break;
      }
      if (matches == BlockType::None || block->blockType != matches) continue;
      // A positive value1 gives the rising marker; 0 or a negative value gives the mirrored one
      // with inverted gravity. A block matched by two rules gets two pairs of effects.
      if (rule->value1() > 0)
        SpawnVFX(static_cast<int32_t>(i), _vfxUpGradient, _vfxUpColor, {1, 1, 1}, _vfxUpLocalPosition, _vfxGravityModifier);
      else
        SpawnVFX(static_cast<int32_t>(i), _vfxDownGradient, _vfxDownColor, {1, -1, 1}, _vfxDownLocalPosition,
                 -_vfxGravityModifier);
    }
  }
}

// Places one marker, made of a glow and a symbol with particles, on a block cell. Both parts come
// from the pool, and spawned_ remembers them for DespawnAllVFX. A position outside the cell list
// is ignored.
void PopupEventStage::SpawnVFX(int32_t slot, const engine::Gradient& gradient, engine::Color color, engine::Vector3 scale,
                               engine::Vector3 localPosition, float gravity) {
  if (slot < 0 || slot >= static_cast<int32_t>(blockList.size()) || !blockList[static_cast<size_t>(slot)]) return;
  engine::Transform* parent = blockList[static_cast<size_t>(slot)]->transform();
  UIEffect* first = engine::Pool::Spawn<UIEffect>(_firstVFX, parent);
  UIEffect* last = engine::Pool::Spawn<UIEffect>(_lastVFX, parent);
  if (!first || !last) {
    engine::Debug::LogError("PopupEventStage.SpawnVFX: no rule effect template");
    // A marker is shown whole or not at all, so if only one part could be spawned it goes back to
    // the pool.
    for (UIEffect* e : {first, last})
      if (e) engine::Pool::Despawn(e->gameObject());
    return;
  }
  // Pooled effects can carry settings from an earlier use, so the color is set at each spawn, as
  // are the particle settings below.
  for (UIEffect* e : {first, last}) {
    e->SetColor(color);
    spawned_.emplace_back(e);
  }
  last->SetColorOverLifetime(gradient);
  last->SetScale(scale);
  last->SetParticleLocalPosition(localPosition);
  last->SetParticleGravityModifier(gravity);
  // Drawn behind the block.
  first->transform()->SetAsFirstSibling();
}

// Returns the effects to the pool instead of destroying them. Effects whose Ref no longer resolves
// are skipped, and the list is cleared so that none is returned twice.
void PopupEventStage::DespawnAllVFX() {
  for (auto& ref : spawned_)
    if (UIEffect* e = ref.Get()) engine::Pool::Despawn(e->gameObject());
  spawned_.clear();
}

namespace {

// The glow drawn behind a marked block.
engine::GameObject* BuildRuleGlow(engine::Transform* parent) {
  engine::GameObject* go = uibuild::Node("_firstVFX", parent, {150, 190});
  auto* effect = go->AddComponent<UIEffect>();
  effect->_images.emplace_back(uibuild::AddImage(go, engine::Color(1, 1, 1, 0.35f)));
  return go;
}

// The marker over a strengthened block (mirrored under a weakened one) and its particles, which
// rise or fall by their gravity.
engine::GameObject* BuildRuleMarker(engine::Transform* parent) {
  engine::GameObject* go = uibuild::Node("_lastVFX", parent, {150, 190});
  auto* effect = go->AddComponent<UIEffect>();
  // The symbol sits off centre at height 75. Flipping the root by a y scale of -1 carries it to
  // -75, which is how one template serves both directions.
  engine::GameObject* mark = uibuild::Node("mark", go->transform(), {36, 36}, {55, 75});
  effect->_images.emplace_back(uibuild::AddImage(mark, engine::Color(1, 1, 1, 1)));
  engine::GameObject* particles = uibuild::Node("particles", go->transform(), {10, 10});
  auto* ps = particles->AddComponent<engine::ParticleSystem>();
  ps->loop = true;
  effect->_particles.emplace_back(ps);
  // The root itself is the scaled transform, so symbol and particles are mirrored together.
  effect->_scales.emplace_back(go->transform());
  return go;
}

// Keeps the color and takes only its alpha to 0 over the particle's lifetime, so particles fade
// without changing hue.
engine::Gradient FadeOf(engine::Color c) {
  engine::Color clear = c;
  clear.a = 0;
  return engine::Gradient{{{0.0f, c}, {1.0f, clear}}};
}

}  // namespace

// Sets the open or closed look of the stage once, then rewrites one label each second until the
// target time. An open stage shows the time left in txtTime; a closed one shows the weekday and
// time of its next opening in txtClose.
engine::Routine PopupEventStage::CoOpenProcess() {
  // Remembered so that the end of the countdown can tell whether the popup still shows this stage.
  UserEventStageData* stage = cachedData;
  if (!stage) co_return;
  const int32_t id = stage->id;
  const bool open = OpenToday(stage);
  SetShown(goClose, !open);
  SetEnterButton(open);
  const engine::DateTime now = Infra::serverTime();
  if (!open && !eventstage::HasAnyOpenDay(id)) {
    // A stage with no open weekday has nothing to count down to.
    collectionui::SetText(txtTime.Get(), "-");
    collectionui::SetText(txtClose.Get(), ModuleText::Get(51001));
    // No countdown is left running, so the handle is dropped for the next SetInfo.
    openProcess.Reset();
    co_return;
  }
  // For an open stage this value is unused: the target is the coming midnight and the label names
  // no weekday.
  const int32_t next = open ? now.DayOfWeek() : UserDataManager::GetEventStageNextOpenDay(id);
  const engine::DateTime target = eventstage::OpenCountdownTarget(now, open, next);
  if (!open) collectionui::SetText(txtTime.Get(), "-");
  while (SecondsLeft(target) > 0) {
    const std::string left = MyUtill::GetTimeStr(SecondsLeft(target));
    if (open)
      collectionui::SetText(txtTime.Get(), left);
    else
      collectionui::SetText(txtClose.Get(),
                            textfmt::Format(ModuleText::Get(1329), ModuleText::GetDayOfWeek(static_cast<DayOfWeek>(next)), left));
    co_await engine::WaitForSeconds(1.0f);
  }
  // One more second lets the server clock move clearly past the boundary before the open state is
  // evaluated again.
  co_await engine::WaitForSeconds(1.0f);
  // SetInfo stops whatever openProcess holds, so the handle is released before the call to keep
  // this routine from stopping itself.
  openProcess.Reset();
  // Redraws with the new open state and starts the next countdown, unless another stage was chosen
  // in the meantime.
  if (cachedData == stage) SetInfo(stage);
}

// Changes only the look. The button still takes taps when grey, and OnClick_Start makes its own
// check and explains the refusal.
void PopupEventStage::SetEnterButton(bool isOpen) {
  if (imgEnterBtn) imgEnterBtn->SetMaterial(isOpen ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage));
  if (txtEnterBtn) txtEnterBtn->SetColor(isOpen ? Rgba(255, 200, 11) : Rgba(174, 174, 174));
}

void PopupEventStage::OnClick_Start() {
  UserEventStageData* stage = cachedData;
  UserData* u = UserDataManager::userData();
  if (!stage || !u) {
    uibuild::PlaySfx("sfx_ui_btn_disable2");
    return;
  }
  // Checked against the clock at the moment of the tap, since the button may still show the state
  // of the last drawing.
  if (!OpenToday(stage)) {
    const int32_t next = UserDataManager::GetEventStageNextOpenDay(stage->id);
    StaticCanvasManager::ShowToast(textfmt::Format(ModuleText::Get(1330), ModuleText::GetDayOfWeek(static_cast<DayOfWeek>(next))));
    uibuild::PlaySfx("sfx_ui_btn_disable2");
    return;
  }
  HomeManager* home = HomeManager::instance();
  if (!home) return;
  // A second press while the launch runs spends nothing (the launcher says why).
  if (home->isLaunching()) {
    home->GameStartEventStage(stage);
    return;
  }
  // At least one token must be held, but none is deducted here. Without one, the recharge popup
  // opens instead of the battle.
  if (u->GetCurrency(CurrencyType::EventStageToken) <= 0) {
    if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupEventTokenCharge();
    return;
  }
  uibuild::PlaySfx("sfx_round_start");
  HapticWrapper::Haptic(HapticTypes::SoftImpact);
  home->GameStartEventStage(stage);
}

void PopupEventStage::OnClick_LevelIndexUp() {
  uibuild::PlaySfx("sfx_touch");
  UserEventStageData* stage = cachedData;
  if (!stage) return;
  // IndexUp decides whether the level may rise. On success the whole panel is redrawn, since
  // rewards, level text and both buttons depend on the level; on refusal a toast names the stage's
  // level.
  if (stage->IndexUp()) {
    SetInfo(stage);
    return;
  }
  uibuild::PlaySfx("sfx_select_impossible");
  const EventStageDataRow* row = stage->infoData();
  StaticCanvasManager::ShowToast(
      textfmt::Format(ModuleText::Get(1187), stage->level, row ? ModuleText::Get(row->name()) : std::string()));
}

void PopupEventStage::OnClick_LevelIndexDown() {
  uibuild::PlaySfx("sfx_touch");
  if (!cachedData) return;
  // The result is not examined: the redraw simply shows whatever level is selected afterwards.
  cachedData->IndexDown();
  SetInfo(cachedData);
}

// Moves through the list as a ring: with 4 stages, one step past index 3 gives 0 and one step
// before 0 gives 3. Closed stages are not skipped, so the player can look at them and see when
// they open.
void PopupEventStage::StepStage(int32_t delta) {
  const int32_t count = StageCount();
  if (count == 0) return;
  selectIndex += delta;
  if (selectIndex >= count) selectIndex = 0;
  if (selectIndex < 0) selectIndex = count - 1;
  SetInfo(StageAt(selectIndex));
}

void PopupEventStage::OnClick_NextStage() {
  uibuild::PlaySfx("sfx_touch");
  StepStage(1);
  // The sign gives the arrow's horizontal direction. The previous arrow is built with x scale -1,
  // so its handlers pass -1 to keep it mirrored while it animates.
  PopArrow(rtArrowNext.Get(), 1);
}

void PopupEventStage::OnClick_PrevStage() {
  uibuild::PlaySfx("sfx_touch");
  StepStage(-1);
  PopArrow(rtArrowPrev.Get(), -1);
}

void PopupEventStage::OnPointerDown_NextStage() { GrowArrow(rtArrowNext.Get(), 1); }
void PopupEventStage::OnPointerDown_PrevStage() { GrowArrow(rtArrowPrev.Get(), -1); }
void PopupEventStage::OnPointerUp_NextStage() { PopArrow(rtArrowNext.Get(), 1); }
void PopupEventStage::OnPointerUp_PrevStage() { PopArrow(rtArrowPrev.Get(), -1); }

void PopupEventStage::OnClick_Rule() {
  // The same tap opens and closes the rule bubble. SetInfo closes it when a stage is drawn.
  if (goRuleSpeach) goRuleSpeach->SetActive(!goRuleSpeach->activeSelf());
}

// Creates the inactive root and what SpawnVFX needs: the two effect templates and the gradients.
// The widgets follow in BuildContent.
PopupEventStage* PopupEventStage::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("PopupEventStage", parent);
  auto* p = root->AddComponent<PopupEventStage>();
  p->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  p->_firstVFX = engine::Template("UI/EventStageRuleGlow", BuildRuleGlow);
  p->_lastVFX = engine::Template("UI/EventStageRuleMarker", BuildRuleMarker);
  // Derived from the marker colors, so a color changed after this point would need its gradient
  // rebuilt.
  p->_vfxUpGradient = FadeOf(p->_vfxUpColor);
  p->_vfxDownGradient = FadeOf(p->_vfxDownColor);
  root->SetActive(false);
  return p;
}

void PopupEventStage::BuildContent() {
  PopupEventStage* p = this;
  engine::Transform* top = transform();
  BuildBackdrop(top, engine::Color(0.4f, 0.3f, 0.5f, 1), engine::Color(0.3f, 0.2f, 0.4f, 0.25f), engine::Color(0.6f, 0.5f, 0.7f, 1),
                p->imgStageBg, p->imgPattern, p->imgGra);

  // The info panel, from the top: the title, the stage art between the arrows, the rule icons,
  // the difficulty and description, the level selector and the rewards.
  engine::GameObject* info = uibuild::Node("rtInfo", top, {680, 700}, {0, 250});
  p->rtInfo = uibuild::RectOf(info);
  engine::Transform* in = info->transform();
  p->imgTitleBg = collectionui::Img(in, "imgTitleBg", {460, 70}, {0, 270}, engine::Color(0.3f, 0.2f, 0.35f, 1));
  p->txtName = collectionui::Label(in, "txtName", {0, 270}, {440, 60}, 36);
  p->imgMain = collectionui::Img(in, "imgMain", {220, 220}, {0, 110});
  engine::GameObject* rules = uibuild::Node("goRuleIconGroup", in, {240, 90}, {0, -50});
  uibuild::AddImage(rules, engine::Color(0, 0, 0, 0.2f), true);
  // The icon group is itself the button for the bubble, so hiding the group in SetRules removes
  // the tap as well.
  uibuild::AddButton(rules, engine::Delegate<>::Bind(p, &PopupEventStage::OnClick_Rule));
  p->goRuleIconGroup = rules;
  // The difficulty line stands clear of the description: three lines fit between the rules and
  // the level.
  p->txtDesc = collectionui::Label(in, "txtDesc", {0, -138}, {620, 84}, 24);
  p->txtDesc->SetLineSpacing(1.15f);
  p->txtLevel = collectionui::Label(in, "txtLevel", {0, -210}, {200, 50}, 30);
  ui::Button* down = collectionui::TextButton(in, "btnLevelDown", {-150, -210}, {70, 60}, "<",
                                              engine::Delegate<>::Bind(p, &PopupEventStage::OnClick_LevelIndexDown));
  p->goLevelDown = down->gameObject();
  ui::Button* up = collectionui::TextButton(in, "btnLevelUp", {150, -210}, {70, 60}, ">",
                                            engine::Delegate<>::Bind(p, &PopupEventStage::OnClick_LevelIndexUp));
  p->goLevelUp = up->gameObject();
  p->imgLevelUp = up->GetComponent<ui::Image>();
  // Three cells at x -130, 0 and 130, one for each reward SetInfo can add. A further kind of
  // reward needs another cell, or SetReward will drop it.
  for (int32_t i = 0; i < 3; ++i) {
    engine::GameObject* cell = UIItemRewardEventStage::Build(in, "reward" + std::to_string(i));
    if (ui::RectTransform* rt = uibuild::RectOf(cell)) rt->SetAnchoredPosition({-130.0f + 130.0f * static_cast<float>(i), -305});
    p->rewardList.emplace_back(cell->GetComponent<UIItemRewardEventStage>());
  }
  // The rule bubble opens over the stage art.
  engine::GameObject* speach = uibuild::Node("goRuleSpeach", in, {600, 200}, {0, 110});
  uibuild::AddImage(speach, engine::Color(0.1f, 0.1f, 0.12f, 0.9f));
  p->goRuleSpeach = speach;
  // Each pass builds the icon and the description for the same rule position, which SetRules
  // relies on when it fills both lists with one index. Icons stand side by side at x -75, 0 and
  // 75; descriptions are stacked at y 60, 0 and -60.
  for (int32_t k = 0; k < 3; ++k) {
    engine::GameObject* icon = UIItemRuleIcon::Build(rules->transform(), "ruleIcon" + std::to_string(k), false);
    if (ui::RectTransform* rt = uibuild::RectOf(icon)) rt->SetAnchoredPosition({-75.0f + 75.0f * static_cast<float>(k), 0});
    p->ruleIconList.emplace_back(icon->GetComponent<UIItemRuleIcon>());
    engine::GameObject* desc = UIItemRuleIcon::Build(speach->transform(), "ruleDesc" + std::to_string(k), true);
    if (ui::RectTransform* rt = uibuild::RectOf(desc)) rt->SetAnchoredPosition({0, 60.0f - 60.0f * static_cast<float>(k)});
    p->ruleDescList.emplace_back(desc->GetComponent<UIItemRuleIcon>());
  }
  speach->SetActive(false);

  ui::Button* next = collectionui::TextButton(top, "btnNextStage", {310, 360}, {80, 110}, ">",
                                              engine::Delegate<>::Bind(p, &PopupEventStage::OnClick_NextStage));
  ui::Button* prev = collectionui::TextButton(top, "btnPrevStage", {-310, 360}, {80, 110}, "<",
                                              engine::Delegate<>::Bind(p, &PopupEventStage::OnClick_PrevStage));
  p->rtArrowNext = uibuild::RectOf(next->gameObject());
  p->rtArrowPrev = uibuild::RectOf(prev->gameObject());
  p->rtArrowPrev->SetLocalScale({-1, 1, 1});
  // The previous arrow is the next one mirrored; its label is mirrored back so that it reads "<".
  if (engine::Transform* label = prev->transform()->Find("txt")) label->SetLocalScale({-1, 1, 1});
  // Pressing grows the arrow and releasing pops it back, while the stage change itself comes from
  // the button's click handler.
  UIPointerPress::Bind(next->gameObject(), p, &PopupEventStage::OnPointerDown_NextStage, &PopupEventStage::OnPointerUp_NextStage);
  UIPointerPress::Bind(prev->gameObject(), p, &PopupEventStage::OnPointerDown_PrevStage, &PopupEventStage::OnPointerUp_PrevStage);

  p->BuildDeckRow(top, -255);
  engine::GameObject* closed = uibuild::Node("goClose", top, {600, 60}, {0, -430});
  uibuild::AddImage(closed, engine::Color(0.15f, 0.15f, 0.18f, 0.9f));
  p->goClose = closed;
  p->txtClose = collectionui::Label(closed->transform(), "txtClose", {0, 0}, {580, 56}, 24);
  // Hidden until CoOpenProcess finds the stage closed today.
  closed->SetActive(false);
  ui::Button* start = collectionui::TextButton(top, "btnStart", {0, -520}, {320, 100}, "START",
                                               engine::Delegate<>::Bind(p, &PopupEventStage::OnClick_Start));
  p->imgEnterBtn = start->GetComponent<ui::Image>();
  // The button's label is its child named "txt", found by name; SetEnterButton recolors it
  // together with the image.
  p->txtEnterBtn = start->transform()->Find("txt")->gameObject()->GetComponent<ui::Text>();
  p->txtTime = collectionui::Label(top, "txtTime", {0, -595}, {300, 40}, 24);
  p->txtTime->SetColor(collectionui::Rgba(77, 51, 26));  // dark on the sand below the start button
  collectionui::TextButton(top, "btnClose", {310, 590}, {80, 80}, "X",
                           engine::Delegate<>::Bind(p, &PopupEventStage::OnClick_Close));
}
