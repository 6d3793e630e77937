/*
 * Runs the end-of-battle screen, from paying rewards to returning home. PanelGameOver::Show
 * settles everything in SetInfo, which updates stage progress and banks rewards through SetReward,
 * then starts CoProcess, a coroutine stepping through the result animation, a due tutorial script,
 * the trader's offer and the level-up animation. The click handlers raise processIndex, CoWaitTap
 * waits for it, and CoProcess zeroes it again before each later wait. UIItemRescueTrader handles
 * the look of the offer, while its buttons call back into the panel, which pays the gold. Both
 * Build functions leave their objects inactive until Show.
 */
#include <algorithm>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle_ui/result_panels.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/framework/sound_manager.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/tutorial/scenario_manager.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace {

// Gives null when there is no reward table; the event level's own reward is skipped when its row
// is null.
const RewardDataRow* RewardRow(int32_t id) {
  const RewardDataTable* table = DataManager::rewardData();
  return table ? table->Get(id) : nullptr;
}

// Keys into the reward data table, passed to RewardRow, so they have to match the ids in that
// data.
constexpr int32_t kGoldRow = 1;
constexpr int32_t kGemRow = 2;
constexpr int32_t kLootScoreRow = 7;
constexpr int32_t kHonorRow = 9;
constexpr int32_t kIronRow = 10;
constexpr int32_t kSeasonTokenRow = 11;

// The result's title: won or lost.
constexpr int32_t kWonText = 50121;
constexpr int32_t kLostText = 50122;

// Reads the live tutorial state, so the answer can change once ClearTutorial has run; callers that
// need the old answer must ask first.
bool Due(TutorialType t) { return UserDataManager::CheckNeedTutorial(t); }

}  // namespace

// ---- UIItemRescueTrader ----

void UIItemRescueTrader::Show(int32_t value) {
  // Kept for the panel: OnClick_TraderOk pays this amount, and the ad path multiplies it. This
  // class grants nothing itself.
  rewardValue = value;
  gameObject()->SetActive(true);
  // Hide switches raycasts off, so a reused popup needs them back on before its buttons can
  // respond.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(true);
  if (txtReward) txtReward->SetText(textfmt::Format("x{0}", value));
  // Stops leftover tweens from an earlier Show or Hide before the start poses are set, so they
  // can't overwrite the new ones.
  for (ui::RectTransform* rt : {rtPivot.Get(), rtCharacter.Get(), rtDeco.Get()})
    if (rt) Tweens::Kill(static_cast<engine::Transform*>(rt));
  if (imgBg) {
    Tweens::Kill(imgBg.Get());
    imgBg->SetColor(engine::Color(0, 0, 0, 0));
    UiTweens::Fade(imgBg.Get(), 0.7f, duration).SetUpdate(true);
  }
  // The card starts 1000 units low, narrow and tall (0.7 by 1.3), and reaches its normal place and
  // shape together, as both tweens share one duration.
  if (ui::RectTransform* pivot = rtPivot.Get()) {
    pivot->SetAnchoredPosition({0, -1000});
    pivot->SetLocalScale({0.7f, 1.3f, 1});
    UiTweens::AnchorPos(pivot, {0, 0}, duration).SetEase(Ease::OutCubic).SetUpdate(true);
    Tweens::Scale(pivot, 1.0f, duration).SetEase(Ease::OutCubic).SetUpdate(true);
  }
  // The character and then the deco follow the card with delays taken as fractions of duration.
  // With a duration of 0.4 the deco starts at 0.3 and ends at 0.7, so changing duration rescales
  // the whole entrance.
  if (ui::RectTransform* c = rtCharacter.Get()) {
    c->SetAnchoredPosition(charStartPos);
    UiTweens::AnchorPos(c, charEndPos, duration).SetEase(Ease::OutBack).SetDelay(0.55f * duration).SetUpdate(true);
  }
  if (ui::RectTransform* d = rtDeco.Get()) {
    d->SetAnchoredPosition(decoStartPos);
    UiTweens::AnchorPos(d, decoEndPos, duration).SetEase(Ease::OutBack).SetDelay(0.75f * duration).SetUpdate(true);
  }
  if (itemBtnOk) itemBtnOk->SetCond(ModuleText::Get(1013));
  // AdBonus shrinks this button to zero and deactivates it, so both have to be undone here. The
  // label shows the bonus weight as a percentage: a weight of 1.5 reads 150.
  if (itemBtnAd) {
    itemBtnAd->gameObject()->SetActive(true);
    itemBtnAd->transform()->SetLocalScale({1, 1, 1});
    itemBtnAd->SetAd(textfmt::Format(ModuleText::Get(1159), numeric::RoundToEven(ConfigData::resultRewardBonusWeight * 100.0f)));
  }
  if (goDoubler) goDoubler->SetActive(false);
  if (goParticle) goParticle->SetActive(false);
  // Uses the same placement as the RequestAd call in OnClick_TraderAd, so the offer and the
  // request are reported under one name.
  battleui::ReportAdShown(PanelGameOver::placement);
}

// Switches the open popup to its paid state after the ad. changeValue is the full new amount and
// replaces the old label; it isn't added to it. The gold has already been granted by the caller.
void UIItemRescueTrader::AdBonus(int32_t changeValue) {
  if (UIItemButton* ad = itemBtnAd.Get()) {
    // The tween finishes later, when the button may be gone, so the callback holds a Ref and
    // checks it instead of using the raw pointer.
    engine::Ref<UIItemButton> ref(ad);
    Tweens::Scale(ad->transform(), 0.0f, 0.3f).SetEase(Ease::OutSine).SetUpdate(true).OnComplete([ref] {
      if (ref) ref->gameObject()->SetActive(false);
    });
  }
  // Build places OK left of centre to leave room for the ad button; with that one gone, OK slides
  // to the middle.
  if (UIItemButton* ok = itemBtnOk.Get())
    if (auto* rt = uibuild::RectOf(ok)) UiTweens::AnchorPosX(rt, 0.0f, 0.3f).SetEase(Ease::InOutSine).SetUpdate(true);
  if (goDoubler) goDoubler->SetActive(true);
  if (goParticle) goParticle->SetActive(true);
  if (txtReward) txtReward->SetText(textfmt::Format("x{0}", changeValue));
  if (ui::RectTransform* pivot = rtPivot.Get()) {
    // The ad may finish while the entrance is still running, so its tweens are stopped and the
    // card is put at its final position before the bounce.
    Tweens::Kill(static_cast<engine::Transform*>(pivot));
    pivot->SetAnchoredPosition({0, 0});
    pivot->SetLocalScale({0.8f, 1.2f, 1});
    Tweens::Scale(pivot, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
  }
}

void UIItemRescueTrader::Hide() {
  // Input goes off at once, while the object stays active until the slide ends; otherwise OK could
  // be pressed again during the exit and pay twice.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  for (ui::RectTransform* rt : {rtPivot.Get(), rtCharacter.Get(), rtDeco.Get()})
    if (rt) Tweens::Kill(static_cast<engine::Transform*>(rt));
  if (imgBg) {
    Tweens::Kill(imgBg.Get());
    UiTweens::Fade(imgBg.Get(), 0.0f, duration).SetUpdate(true);
  }
  engine::Ref<UIItemRescueTrader> self(this);
  ui::RectTransform* pivot = rtPivot.Get();
  // Without a pivot there is no tween whose completion could deactivate the popup, so it is done
  // right here.
  if (!pivot) {
    gameObject()->SetActive(false);
    return;
  }
  // A stopped entrance or bounce may have left the card squeezed, so it leaves at its normal
  // scale.
  pivot->SetLocalScale({1, 1, 1});
  UiTweens::AnchorPosY(pivot, -1000.0f, duration).SetEase(Ease::InCirc).SetUpdate(true).OnComplete([self] {
    if (self) self->gameObject()->SetActive(false);
  });
}

// Creates the popup and fills the component's references. The buttons get no click handlers here;
// PanelGameOver::Build adds them, because paying the reward needs the panel's state.
engine::GameObject* UIItemRescueTrader::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("trader", parent);
  auto* t = root->AddComponent<UIItemRescueTrader>();
  t->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  // Starts fully transparent; Show fades it to 0.7 and Hide back to 0.
  t->imgBg = uibuild::AddImage(uibuild::Fill("imgBg", root->transform()), engine::Color(0, 0, 0, 0), true);
  engine::GameObject* pivot = uibuild::Node("rtPivot", root->transform(), {560, 600});
  uibuild::AddImage(pivot, engine::Color(0.27f, 0.23f, 0.2f, 1), true);  // dark under the white texts
  t->rtPivot = uibuild::RectOf(pivot);
  engine::GameObject* deco = uibuild::Node("rtDeco", pivot->transform(), {520, 120});
  uibuild::AddImage(deco, engine::Color(0.8f, 0.6f, 0.3f, 1));
  t->rtDeco = uibuild::RectOf(deco);
  engine::GameObject* character = uibuild::Node("rtCharacter", pivot->transform(), {200, 260}, t->charStartPos);
  uibuild::AddImage(character, engine::Color(0.6f, 0.45f, 0.3f, 1));
  t->rtCharacter = uibuild::RectOf(character);
  uibuild::AddImage(uibuild::Node("imgGold", pivot->transform(), {60, 60}, {-60, 40}))
      ->SetSprite(Assets::GetCurrencyIconSprite(CurrencyType::Coin));
  t->txtReward = battleui::Label(pivot->transform(), "txtReward", {40, 40}, {160, 60}, 36);
  engine::GameObject* doubler = uibuild::Node("goDoubler", pivot->transform(), {100, 60}, {150, 40});
  uibuild::AddImage(doubler, engine::Color(1, 0.85f, 0.2f, 1));
  doubler->SetActive(false);
  t->goDoubler = doubler;
  engine::GameObject* particle = uibuild::Fill("goParticle", pivot->transform());
  particle->SetActive(false);
  t->goParticle = particle;
  engine::GameObject* ok = UIItemButton::Build(pivot->transform(), "itemBtnOk");
  uibuild::RectOf(ok)->SetAnchoredPosition({-130, -200});
  t->itemBtnOk = ok->GetComponent<UIItemButton>();
  engine::GameObject* ad = UIItemButton::Build(pivot->transform(), "itemBtnAd");
  uibuild::RectOf(ad)->SetAnchoredPosition({130, -200});
  t->itemBtnAd = ad->GetComponent<UIItemButton>();
  // The buttons' own looks: a plain one for OK, the watch-ad one for the ad.
  t->itemBtnOk->SetBg(0);
  t->itemBtnAd->SetBg(17);
  root->SetActive(false);
  return root;
}

// ---- PanelGameOver ----

void PanelGameOver::Show() {
  gameObject()->SetActive(true);
  if (goResult) goResult->SetActive(false);
  SetInfo();
  // Two running sequences would share processIndex and both react to the same tap, so the earlier
  // one is stopped first.
  if (process) StopCoroutine(process);
  process = StartCoroutine(CoProcess());
  CommandManager::Push(engine::Delegate<>::Bind(this, &PanelGameOver::OnClick_Screen));
}

// Shows one reward in the next slot and banks it. The label carries the plain value while value
// times weight is granted: 120 gold with weight 2 reads x120 but gives 240, and the x2 badge
// explains the difference. A reward beyond the last slot is still granted, just not displayed.
void PanelGameOver::SetReward(const RewardDataRow* row, int32_t value, int32_t weight) {
  const size_t i = static_cast<size_t>(rewardIdx);
  if (i < goRewards.size()) {
    if (engine::GameObject* slot = goRewards[i].Get()) slot->SetActive(true);
    if (i < txtRewards.size() && txtRewards[i]) txtRewards[i]->SetText(textfmt::Format("x{0}", value));
    if (i < imgRewardIcons.size() && imgRewardIcons[i]) imgRewardIcons[i]->SetSprite(Assets::GetRewardImage(row));
  }
  // The product is formed in 64 bits and then limited, so 1,500,000,000 times 2 ends at the int32
  // maximum instead of wrapping to a negative amount.
  UserDataManager::GetRewardAndCaching(row, numeric::SaturateToInt32(static_cast<int64_t>(value) * weight));
  ++rewardIdx;
}

// Applies the battle's outcome to the user data and fills the panel. It runs before any animation,
// so progress and rewards don't depend on how far the player follows the sequence. Without a
// GameManager the battle counts as not cleared and its loot as zero.
void PanelGameOver::SetInfo() {
  // Has to come before the first SetReward, which adds to this cache; clearing later would drop
  // rewards of this battle.
  UserDataManager::ClearCachedRewardData();
  GameManager* gm = GameManager::instance();
  UserData* u = UserDataManager::userData();
  const bool clear = gm && gm->isClear;
  const int32_t lootScore = gm ? std::max(gm->lootScore(), 0) : 0;
  // Gold, gem and iron are limited at both ends before they are granted; the loot score above has
  // just the lower limit of zero.
  const int32_t gold = gm ? std::clamp(gm->gold, 0, max_gold) : 0;
  const int32_t gem = gm ? std::clamp(gm->gem, 0, max_gem) : 0;
  const int32_t iron = gm ? std::clamp(gm->iron, 0, max_iron) : 0;
  int32_t weight = 1;
  if (Global::currentGameMode == GameMode::Event && Global::currentEventStage) {
    UserEventStageData* e = Global::currentEventStage;
    if (clear) {
      // Replaying a lower level must not reduce the record, hence the maximum.
      e->passedLevel = std::max(e->passedLevel, e->selectLevel);
      if (const EventStageLevelDataRow* level = e->levelData()) {
        if (level->rewardHonor() > 0) SetReward(RewardRow(kHonorRow), level->rewardHonor(), 1);
        if (level->rewardValue() > 0 && level->rewardId() > 0)
          if (const RewardDataRow* row = RewardRow(level->rewardId())) SetReward(row, level->rewardValue(), 1);
      }
      const SeasonEventScheduleData* season = Infra::GetCurrentSeasonPathEventScheduleData();
      // The season token needs a running event with time left; it is paid for a clear at whatever
      // level was selected.
      if (season && season->type() != SeasonEventType::None && season->currentRemainTimeEvent() > 0)
        SetReward(RewardRow(kSeasonTokenRow), ConfigData::seasonEventChallangeReward, 1);
      // Just a clear of the current level moves the stage up. At level 5, clearing a selected
      // level 3 pays rewards but leaves the level at 5.
      if (e->level == e->selectLevel && !e->isMaxLevel()) {
        // Saved before LevelUp changes the field, because the label shows both the old and the new
        // level.
        const int32_t old = e->level;
        e->LevelUp();
        isStageLevelUp = true;
        if (txtStageLevelChange) txtStageLevelChange->SetText(textfmt::Format(ModuleText::Get(1215), old, e->level));
        if (goStage) goStage->SetActive(false);
        if (goEventStage) goEventStage->SetActive(true);
        const EventStageDataRow* row = e->infoData();
        if (txtStageName) MyUtill::Set(txtStageName.Get(), row ? row->name() : 0);
        if (imgEventStage) MyUtill::SetSprite(imgEventStage.Get(), Assets::GetEventStageSprite(e->id), true);
      }
    }
    // Counted for wins and defeats alike, as it stands outside the clear block.
    UserDataManager::ReportQuest(QuestConditionType::PlayGameEvent, 1, 0);
  } else if (Global::currentGameMode == GameMode::Stage && Global::currentStage) {
    UserStageData* s = Global::currentStage;
    // The best wave is recorded after a defeat too, not just after a clear.
    if (gm) s->bestScore = std::max(s->bestScore, gm->Wave());
    if (clear && !s->isMaxLevel()) {
      const int32_t old = s->level;
      s->LevelUp();
      isStageLevelUp = true;
      if (txtStageLevelChange) txtStageLevelChange->SetText(textfmt::Format(ModuleText::Get(1215), old, s->level));
    }
    // The clear rewards this clear makes claimable wait on the stage card.
    SetStageShape();
    if (goStage) goStage->SetActive(true);
    if (goEventStage) goEventStage->SetActive(false);
    if (txtStageLevel) txtStageLevel->SetText(std::to_string(s->level));
    const StageDataRow* row = s->infoData();
    if (txtStageName) MyUtill::Set(txtStageName.Get(), row ? row->name() : 0);
    UserDataManager::ReportQuest(QuestConditionType::PlayGame, 1, 0);
    UserDataManager::ReportQuest(QuestConditionType::PlayGameStage, 1, s->id);
    if (clear) UserDataManager::ReportQuest(QuestConditionType::ClearStage, 1, s->id);
    // The badge and the weight follow the same condition and must stay in step, since the reward
    // labels show undoubled amounts.
    if (goDouble) goDouble->SetActive(clear);
    weight = clear ? 2 : 1;
    // The battle's snapshot went when the battle was decided (GameManager).
    for (int32_t id : battleui::DistinctArtifactIds()) UserDataManager::CollectEncyclopArtifact(id);
  }
  // The order of these calls decides the slot order, after any event rewards. Zero amounts are
  // skipped, so they leave no empty slot in the row.
  if (lootScore > 0) SetReward(RewardRow(kLootScoreRow), lootScore, weight);
  if (gold > 0) SetReward(RewardRow(kGoldRow), gold, weight);
  if (gem > 0) SetReward(RewardRow(kGemRow), gem, weight);
  if (iron > 0) SetReward(RewardRow(kIronRow), iron, weight);
  battleui::ReportDeckUse();
  // Covers each mode, and widens to 64 bits before adding so that a full counter stays at its
  // maximum.
  if (!clear && u) u->totalDefeatStage = numeric::SaturateToInt32(static_cast<int64_t>(u->totalDefeatStage) + 1);
}

// Draws the stage card from the current stage. SetInfo calls it after LevelUp, so the badge and
// the block tier already show the new level.
void PanelGameOver::SetStageShape() {
  const UserStageData* s = Global::currentStage;
  const StageDataRow* row = s ? s->infoData() : nullptr;
  if (!s || !row) return;
  if (imgStage) {
    imgStage->SetSprite(Assets::GetStageSprite(s->id));
    MyUtill::SetPivot(imgStage.Get());
  }
  if (imgStageGround) imgStageGround->SetSprite(Assets::GetStageGround(row->stageFieldType));
  if (imgStageLevelBadge) imgStageLevelBadge->SetSprite(Assets::GetStageLevelBadge(s->level));
  const StageLevelDataRow* level = s->levelData();
  // Integer division gives one sprite tier per three bonus levels: a bonus of 7 gives tier 2. A
  // missing level row counts as no bonus.
  const int32_t tier = (level ? level->blockLevelBonus() : 0) / 3;
  // Row n - 1 holds the positions for n blocks, centred on x = 0 with 90 units between neighbours.
  // Two blocks use the second row, at -45 and 45.
  static constexpr std::array<std::array<engine::Vector2, 4>, 4> kLayout{{
      {{{0, -45}}},
      {{{-45, -45}, {45, -45}}},
      {{{-90, -30}, {0, -45}, {90, -30}}},
      {{{-135, -30}, {-45, -45}, {45, -45}, {135, -30}}},
  }};
  int32_t shown = 0;
  const std::vector<int32_t>& decks = row->decks();
  for (size_t i = 0; i < imgBlockList.size(); ++i) {
    ui::Image* img = imgBlockList[i].Get();
    if (!img) continue;
    // Images past the end of the deck list get id 0 and are hidden like empty entries.
    const int32_t id = i < decks.size() ? decks[i] : 0;
    img->gameObject()->SetActive(id > 0);
    if (id <= 0) continue;
    img->SetSprite(Assets::GetBlockUnitSprite(id, tier));
    MyUtill::SetPivot(img);
    ++shown;
  }
  // The table covers one to four blocks; for other counts the images keep their positions, and the
  // check also keeps shown - 1 within bounds.
  if (shown <= 0 || shown > 4) return;
  for (int32_t i = 0; i < shown && i < static_cast<int32_t>(imgBlockList.size()); ++i)
    if (ui::Image* img = imgBlockList[static_cast<size_t>(i)].Get())
      img->rectTransform()->SetAnchoredPosition(kLayout[static_cast<size_t>(shown - 1)][static_cast<size_t>(i)]);
}

// Besides drawing the prompt, this opens and closes the gate for taps: OnClick_Screen ignores them
// while goTouchScreen is inactive.
void PanelGameOver::SetTouchScreen(bool show) {
  if (goTouchScreen) goTouchScreen->SetActive(show);
  if (!show) return;
  if (ui::RectTransform* rt = rtTextContinue.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetLocalScale({0, 0, 1});
    Tweens::Scale(rt, 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
  }
}

void PanelGameOver::HIde() { gameObject()->SetActive(false); }

void PanelGameOver::OnClick_Screen() {
  // The handler registers itself again on each call, even for an ignored tap, so the command stays
  // available for the next step.
  CommandManager::Push(engine::Delegate<>::Bind(this, &PanelGameOver::OnClick_Screen));
  if (!goTouchScreen || !goTouchScreen->activeSelf()) return;
  ++processIndex;
  // Closing the prompt makes one tap count once; further taps do nothing until CoProcess or a
  // script's end opens it again.
  SetTouchScreen(false);
}

// Ends once processIndex is above zero and does not reset it, so the caller must zero it first or
// the wait passes at once. It also ends if the panel is destroyed.
engine::Routine PanelGameOver::CoWaitTap() {
  engine::Ref<PanelGameOver> self(this);
  engine::WaitUntil tapped([self] { return !self || self->processIndex > 0; });
  co_await tapped;
}

// Plays the sequence one step at a time, each wait ending on a tap or on the trader's OK, and
// finally goes home. The trader and level-up steps are optional, so a plain defeat needs a single
// tap.
engine::Routine PanelGameOver::CoProcess() {
  GameManager* gm = GameManager::instance();
  const bool clear = gm && gm->isClear;
  processIndex = 0;
  if (ui::CanvasGroup* cg = canvasGroup.Get()) {
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
    UiTweens::Fade(cg, 1.0f, 0.25f).SetUpdate(true);
  }
  if (goResult) goResult->SetActive(true);
  SoundManager* sound = SoundManager::instance.Get();
  // The End tutorial's battle is presented as a win even if it wasn't cleared. This must be read
  // before ClearTutorial further down, after which the step is no longer due.
  const bool win = clear || Due(TutorialType::End);
  if (txtResult) MyUtill::Set(txtResult.Get(), win ? kWonText : kLostText);
  if (anim) anim->Play(win ? "IngameResult_Win" : "IngameResult_Lose", 0, 0.0f);
  if (sound) sound->PlaySFX(win ? "sfx_win3" : "sfx_result_lose", 1.0f, SoundManager::EMixer::None);
  if (anim) co_await MyUtill::WaitForComplete(anim.Get(), 1.0f);
  engine::Ref<PanelGameOver> self(this);
  // Run when a script ends, or directly if there is no ScenarioManager. One of the two must
  // happen, because without the prompt taps are ignored and the wait below would not finish. It
  // holds a Ref as the panel may be gone by then.
  auto promptAfterScript = [self] {
    if (ScenarioManager* s = ScenarioManager::instance()) s->SetBlock(false);
    if (self) self->SetTouchScreen(true);
  };
  if (Due(TutorialType::Start)) {
    co_await MyUtill::GetYieldSec(0.6f);
    PelorinReporter::ReportTutorial(507, "通关并获得宝箱积分");
    if (ScenarioManager* s = ScenarioManager::instance())
      s->SetScenario(TutorialType::Ingame_2, promptAfterScript, false, nullptr);
    else
      promptAfterScript();
    // The first battle won is marked at once: a start-up with the step still due deletes the
    // save, so a player who quits during the lobby's first-visit tour would lose the profile. The
    // tour keeps its own mark and is offered again at the next visit.
    UserDataManager::ClearTutorial(TutorialType::Start, true);
  } else if (Due(TutorialType::End)) {
    co_await MyUtill::GetYieldSec(0.6f);
    PelorinReporter::ReportTutorial(1106, "获得胜利");
    // The counter is shared so that copies of the callback keep one count. Steps 0 and 1 send
    // their reports, and later steps just advance it.
    auto line = std::make_shared<int32_t>(0);
    auto beforeStep = [line] {
      if (*line == 0) PelorinReporter::ReportTutorial(1107, "现在你已经知道规则了");
      if (*line == 1) PelorinReporter::ReportTutorial(1108, "请复兴你的王国吧");
      ++*line;
    };
    if (ScenarioManager* s = ScenarioManager::instance())
      s->SetScenario(TutorialType::End, promptAfterScript, false, beforeStep);
    else
      promptAfterScript();
    UserDataManager::ClearTutorial(TutorialType::End, true);
  } else {
    SetTouchScreen(true);
  }
  // Saved before waiting, so a player who quits at the prompt keeps the rewards and the tutorial
  // mark.
  UserDataManager::SaveUserData(true);
  co_await CoWaitTap();
  if (clear && gm && gm->isRescueTrader && trader) {
    // Truncated first and halved as an integer: an effect of 25.9 becomes 25 and offers 12 gold.
    const int32_t tax = numeric::TruncToInt32(UserDataManager::GetBuildingEffectValue(BuildingType::TaxOffice));
    trader->Show(tax / 2);
    // The tap that ended the previous wait is still counted and would skip the offer. The touch
    // prompt is closed here, so screen taps don't count and OK is what moves on.
    processIndex = 0;
    co_await CoWaitTap();
  }
  if (isStageLevelUp) {
    if (Due(TutorialType::Start)) PelorinReporter::ReportTutorial(508, "stage升级");
    if (goBtnShare) goBtnShare->SetActive(true);
    if (anim) {
      anim->Play("IngameResult_StageLvUp", 0, 0.0f);
      co_await MyUtill::WaitForComplete(anim.Get(), 1.0f);
    }
    SetTouchScreen(true);
    // Cleared again, as the previous tap or the trader's OK left it above zero.
    processIndex = 0;
    co_await CoWaitTap();
    Infra::IncreaseReviewFlowCount(1);
  }
  // Drops the finished handle so that a later Show doesn't try to stop it.
  process.Reset();
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->OnClick_Home();
}

// Closes the offer and releases CoProcess. The base gold is paid just when no ad bonus was taken,
// since the ad has then already paid the larger amount in its place.
void PanelGameOver::OnClick_TraderOk() {
  if (trader) trader->Hide();
  if (!isAdBonus) {
    uibuild::PlaySfx("sfx_select_btn");
    SetReward(RewardRow(kGoldRow), trader ? trader->rewardValue : 0, 1);
    UserDataManager::SaveUserData(true);
  }
  ++processIndex;
}

void PanelGameOver::OnClick_TraderAd() {
  if (isAdBonus) return;
  uibuild::PlaySfx("sfx_select_btn");
  // The ad outlives this call, so its callback holds a Ref and does nothing if the panel has gone.
  engine::Ref<PanelGameOver> self(this);
  battleui::RequestAd(
      AdType::ResultReward, placement,
      [self] {
        PanelGameOver* p = self.Get();
        if (!p) return;
        PurchaseManager::CountAdView();
        const int32_t base = p->trader ? p->trader->rewardValue : 0;
        // With a weight of 2 and a base of 12 this pays 24 in total, not 12 plus 24. Setting
        // isAdBonus below makes OK skip the base amount and blocks a second ad.
        const int32_t amount = numeric::RoundToEven(ConfigData::resultRewardBonusWeight * static_cast<float>(base));
        p->SetReward(RewardRow(kGoldRow), amount, 1);
        uibuild::PlaySfx("sfx_coin_spread");
        UserDataManager::SaveUserData(true);
        p->isAdBonus = true;
        if (p->trader) p->trader->AdBonus(amount);
      },
      [] {
        // This path pays nothing and leaves isAdBonus unset, so the player can try again or take
        // the base amount with OK.
        if (UIManager_Ingame* s = UIManager_Ingame::instance()) s->ShowToast(1044);
        uibuild::PlaySfx("sfx_ui_btn_disable2");
      });
}

// Creates the panel and stores the references the other methods use. Parts that depend on the
// outcome, such as the event card, x2 badge, reward slots and touch prompt, start hidden and are
// switched on when needed.
engine::GameObject* PanelGameOver::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("panelGameOver", parent);
  auto* p = root->AddComponent<PanelGameOver>();
  p->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  p->anim = root->AddComponent<engine::Animator>();
  p->anim->SetController(engine::AnimatorControllers::Get("IngameResult"));
  engine::GameObject* screenTap = uibuild::Fill("btnScreen", root->transform());
  uibuild::AddImage(screenTap, engine::Color(0, 0, 0, 0.7f), true);
  uibuild::AddButton(screenTap, engine::Delegate<>::Bind(p, &PanelGameOver::OnClick_Screen))
      ->SetTransition(ui::Transition::None);
  engine::GameObject* result = uibuild::Node("goResult", root->transform(), {680, 1100});
  p->goResult = result;
  engine::Transform* body = result->transform();
  p->txtResult = battleui::Label(body, "txtResult", {0, 540}, {600, 60}, 44);
  p->txtStageName = battleui::Label(body, "txtStageName", {0, 480}, {600, 60}, 36);
  engine::GameObject* stage = uibuild::Node("goStage", body, {600, 400}, {0, 230});
  p->imgStageGround = uibuild::AddImage(uibuild::Node("imgStageGround", stage->transform(), {560, 300}));
  p->imgStage = uibuild::AddImage(uibuild::Node("imgStage", stage->transform(), {200, 200}));
  p->imgStageLevelBadge = uibuild::AddImage(uibuild::Node("imgStageLevelBadge", stage->transform(), {80, 80}, {220, 140}));
  p->txtStageLevel = battleui::Label(p->imgStageLevelBadge->transform(), "txtStageLevel", {0, 0}, {80, 80}, 32);
  // Four images, as many as the longest row of kLayout; they share one start position until
  // SetStageShape spreads them.
  for (int32_t i = 0; i < 4; ++i)
    p->imgBlockList.emplace_back(
        uibuild::AddImage(uibuild::Node("imgBlock" + std::to_string(i), stage->transform(), {80, 80}, {0, -45})));
  p->goStage = stage;
  engine::GameObject* eventStage = uibuild::Node("goEventStage", body, {600, 400}, {0, 230});
  p->imgEventStage = uibuild::AddImage(uibuild::Node("imgEventStage", eventStage->transform(), {400, 300}));
  eventStage->SetActive(false);
  p->goEventStage = eventStage;
  p->txtStageLevelChange = battleui::Label(body, "txtStageLevelChange", {0, 0}, {600, 50}, 30);
  engine::GameObject* doubleBadge = uibuild::Node("goDouble", body, {120, 60}, {230, -60});
  uibuild::AddImage(doubleBadge, engine::Color(1, 0.8f, 0.2f, 1));
  ui::Text* twice = uibuild::AddText(doubleBadge, 30);
  twice->SetText("x2");
  twice->SetColor(engine::Color(0.3f, 0.2f, 0.05f, 1));  // dark on the yellow badge
  doubleBadge->SetActive(false);
  p->goDouble = doubleBadge;
  engine::GameObject* rewards = uibuild::Node("rtRewards", body, {660, 300}, {0, -220});
  for (int32_t i = 0; i < kRewardSlots; ++i) {
    // Four slots to a row, with the rest in a second row: slot 5 lands at x = -80, y = -80.
    // SetReward fills them by index, so the order created here is the order shown.
    const float x = -240.0f + 160.0f * static_cast<float>(i % 4);
    const float y = i < 4 ? 70.0f : -80.0f;
    engine::GameObject* slot = uibuild::Node("goReward" + std::to_string(i), rewards->transform(), {140, 140}, {x, y});
    p->imgRewardIcons.emplace_back(uibuild::AddImage(uibuild::Node("imgRewardIcon", slot->transform(), {90, 90}, {0, 15})));
    p->txtRewards.emplace_back(battleui::Label(slot->transform(), "txtReward", {0, -50}, {140, 40}, 28));
    slot->SetActive(false);
    p->goRewards.emplace_back(slot);
  }
  engine::GameObject* share = uibuild::Node("goBtnShare", body, {120, 80}, {250, -430});
  uibuild::AddImage(share, engine::Color(0.3f, 0.5f, 0.8f, 1), true);
  share->SetActive(false);
  p->goBtnShare = share;
  engine::GameObject* touch = uibuild::Node("goTouchScreen", root->transform(), {600, 80}, {0, -560});
  engine::GameObject* cont = uibuild::Node("rtTextContinue", touch->transform(), {600, 80});
  uibuild::AddText(cont, 30)->SetText(">>>");
  p->rtTextContinue = uibuild::RectOf(cont);
  touch->SetActive(false);
  p->goTouchScreen = touch;
  engine::GameObject* rescue = UIItemRescueTrader::Build(root->transform());
  p->trader = rescue->GetComponent<UIItemRescueTrader>();
  // Both trader buttons lead to the panel: OK moves the sequence on, while the ad button changes
  // the offer and leaves it open until OK is pressed.
  p->trader->itemBtnOk->button()->onClick.Add(engine::Delegate<>::Bind(p, &PanelGameOver::OnClick_TraderOk));
  p->trader->itemBtnAd->button()->onClick.Add(engine::Delegate<>::Bind(p, &PanelGameOver::OnClick_TraderAd));
  root->SetActive(false);
  return root;
}
