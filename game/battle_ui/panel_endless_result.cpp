/*
 * Pays out a finished endless run and then plays its result screen. Show does the bookkeeping
 * first: best score, chest, currencies, quest, artifacts and save. It then starts CoProcess, which
 * presents the statistics, counts the loot score into a chest, reveals the chest with its stars
 * and finally goes home. Taps reach the coroutine through processIndex: Next raises it while the
 * touch prompt is visible, and CoWaitTap waits for it to leave zero. Two small widgets for a block
 * with its make count are built here as well.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle/game_manager.h"
#include "game/battle_ui/result_panels.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/collection_ui/item_block.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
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
#include "game/services/infra.h"
#include "game/tutorial/scenario_manager.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace {

const RewardDataRow* RewardRow(int32_t id) {
  const RewardDataTable* table = DataManager::rewardData();
  return table ? table->Get(id) : nullptr;
}

// The point of a rectangle's centre in another rectangle's own space.
engine::Vector3 LocalIn(const ui::RectTransform* space, const ui::RectTransform* of) {
  // Goes through screen space: the centre of one rectangle becomes a screen point, then a local
  // point of the other. A missing rectangle or a failed conversion gives the origin.
  engine::Vector2 local;
  if (!space || !of ||
      !ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(space, battleui::ScreenCenter(of), local))
    return {};
  return {local.x, local.y, 0.0f};
}

}  // namespace

// ---- UIItemBlockCount ----

void UIItemBlockCount::SetInfo(UserBlockData* data, int32_t count) {
  if (goBody) goBody->SetActive(true);
  if (itemBlock && data) itemBlock->Set(data->id, ConfigData::GetBlockLevelByOutgameLevel(data->level));
  // Zero and negative counts show a dash.
  if (txtCount) txtCount->SetText(count <= 0 ? "-" : std::to_string(count));
}

void UIItemBlockCount::SetEmpty() {
  // Hides the body but keeps the root active, so the slot itself stays in place.
  if (goBody) goBody->SetActive(false);
}

engine::GameObject* UIItemBlockCount::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {140, 180});
  auto* w = root->AddComponent<UIItemBlockCount>();
  engine::GameObject* body = uibuild::Fill("goBody", root->transform());
  engine::GameObject* figure = uibuild::Node("itemBlock", body->transform(), {120, 120}, {0, 25});
  w->itemBlock = ItemBlock::Build(figure->transform())->GetComponent<ItemBlock>();
  w->txtCount = battleui::Label(body->transform(), "txtCount", {0, -65}, {120, 40}, 28);
  w->goBody = body;
  return root;
}

// ---- ItemBlockInfo ----

void ItemBlockInfo::SetInfo(int32_t id, int32_t makeCount) {
  // An id of 0 or less switches off the whole widget, and a later valid id switches it on again.
  if (id <= 0) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  if (imgIcon) MyUtill::SetSprite(imgIcon.Get(), Assets::GetBlockUnitSprite(id, 0), true);
  const BlockInfoDataTable* table = DataManager::blockInfoData();
  const BlockInfoDataRow* row = table ? table->Get(id) : nullptr;
  // An id without a table row still gets a background, the colour of BlockType::None.
  if (imgBg) imgBg->SetColor(Assets::GetAbilityBgColor(row ? row->blockType : BlockType::None));
  if (txtMakeCount) txtMakeCount->SetText(makeCount == 0 ? "-" : std::to_string(makeCount));
}

engine::GameObject* ItemBlockInfo::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("ItemBlockInfo", parent, {120, 150});
  auto* w = root->AddComponent<ItemBlockInfo>();
  w->imgBg = uibuild::AddImage(root, engine::Color::white());
  w->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", root->transform(), {90, 90}, {0, 20}));
  w->txtMakeCount = battleui::Label(root->transform(), "txtMakeCount", {0, -55}, {100, 36}, 26);
  return root;
}

// ---- PanelEndlessResult ----

const EndlessModeRewardDataRow* PanelEndlessResult::GetRewardChest(int32_t score) {
  const EndlessModeRewardDataTable* table = DataManager::endlessModeRewardData();
  if (!table) return nullptr;
  const EndlessModeRewardDataRow* before = nullptr;
  for (const EndlessModeRewardDataRow* row : table->dataList()) {
    if (!row) continue;
    // Picks the last row whose score does not exceed the given one, which relies on rows in
    // ascending score order. With rows at 0, 100 and 200, a score of 150 gives the row at 100. A
    // score below the first row still gives that first row; a missing or empty table gives null.
    if (row->score() > score) return before ? before : row;
    before = row;
  }
  return before;
}

float PanelEndlessResult::GetUserRank(int32_t day) {
  if (day > 70) return 0.0f;
  const float r = static_cast<float>(70 - day) / 70.0f;
  return r * r * 100.0f;
}

// All payouts are made before the coroutine starts, so they do not depend on the player watching
// the animation to its end. CoProcess grants nothing itself.
void PanelEndlessResult::Show(int32_t wave, int32_t lootScore) {
  gameObject()->SetActive(true);
  Init();
  // Kept for CoProcess, which counts this amount down; a negative loot score becomes 0.
  cachedScore = std::max(lootScore, 0);
  UserData* u = UserDataManager::userData();
  // Read before the record is overwritten below, because both the comparison and the first
  // best-score text need the old value. Without user data it counts as 0.
  const int32_t oldBest = u ? u->endlessModeBestScore : 0;
  // Strictly greater, so equalling the old record is not a new best.
  const bool isBest = oldBest < wave;
  if (goBest) goBest->SetActive(isBest);
  if (goTopRate) goTopRate->SetActive(isBest);
  if (txtLootScore) txtLootScore->SetText(textfmt::Format("x{0}", cachedScore));
  if (txtCurScore) txtCurScore->SetText(textfmt::Format("{0} {1}", ModuleText::Get(1260), wave));
  if (txtBestScore) txtBestScore->SetText(textfmt::Format("{0} {1}", ModuleText::Get(1261), oldBest));
  if (txtTopRate) txtTopRate->SetText(textfmt::Format(ModuleText::Get(1039), GetUserRank(wave)));
  if (isBest && u) {
    u->endlessModeBestScore = wave;
    Infra::IncreaseReviewFlowCount(1);
  }
  // The chest is queued as a package whose bonus grows with the row's star count. CoProcess looks
  // up the row again from the same cachedScore, so the revealed chest matches the queued one.
  if (const EndlessModeRewardDataRow* row = GetRewardChest(cachedScore); row && u)
    u->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(
        RewardType::Chest, row->chestId(), 1,
        ConfigData::tradeStarBonusWeight * static_cast<float>(row->star()) + 0.01f, true));
  UserDataManager::ReportQuest(QuestConditionType::PlayGameEndless, 1, 0);
  battleui::ReportDeckUse();
  const GameManager* gm = GameManager::instance();
  // Each currency is limited to the range from 0 to its maximum, and a missing game manager counts
  // as 0. Amounts of 0 are not granted.
  const int32_t gold = gm ? std::clamp(gm->gold, 0, max_gold) : 0;
  const int32_t gem = gm ? std::clamp(gm->gem, 0, max_gem) : 0;
  const int32_t iron = gm ? std::clamp(gm->iron, 0, max_iron) : 0;
  if (gold > 0) UserDataManager::GetRewardAndCaching(gold_reward_id, gold);
  if (gem > 0) UserDataManager::GetRewardAndCaching(gem_reward_id, gem);
  if (iron > 0) UserDataManager::GetRewardAndCaching(iron_reward_id, iron);
  for (int32_t id : battleui::DistinctArtifactIds()) UserDataManager::CollectEncyclopArtifact(id);
  if (u) u->endlessModeTime = Infra::serverTime().AddSeconds(ConfigData::endlessModeRepairTime);
  // Comes after the record, rewards, artifacts and endlessModeTime have been changed, so that one
  // save follows them all.
  UserDataManager::SaveUserData(true);
  // A sequence left over from an earlier Show would share processIndex with the new one, and both
  // would react to the same tap.
  if (process) StopCoroutine(process);
  process = StartCoroutine(CoProcess(isBest));
  CommandManager::Push(engine::Delegate<>::Bind(this, &PanelEndlessResult::Next));
}

// Fills the statistics part: the deck blocks ordered by how often they were made in this run, then
// the artifacts. Deck entries with an id of 0 or less are dropped.
void PanelEndlessResult::Init() {
  UserData* u = UserDataManager::userData();
  const GameManager* gm = GameManager::instance();
  std::vector<int32_t> deck;
  if (u)
    for (int32_t id : u->currentDeck())
      if (id > 0) deck.push_back(id);
  // Blocks that were not made have no entry in the dictionary and count as 0.
  auto made = [gm](int32_t id) {
    if (!gm) return 0;
    auto it = gm->blockMakeCountDic.find(id);
    return it == gm->blockMakeCountDic.end() ? 0 : it->second;
  };
  // The stable sort keeps deck order among equal counts: blocks A, B, C made 2, 5 and 2 times are
  // listed as B, A, C.
  std::stable_sort(deck.begin(), deck.end(), [&](int32_t a, int32_t b) { return made(a) > made(b); });
  // Widgets beyond the deck size are emptied, and deck blocks beyond the number of widgets are not
  // shown.
  for (size_t i = 0; i < itemBlockCountList.size(); ++i) {
    UIItemBlockCount* w = itemBlockCountList[i].Get();
    if (!w) continue;
    if (i < deck.size())
      w->SetInfo(UserDataManager::GetUserBlockData(deck[i]), made(deck[i]));
    else
      w->SetEmpty();
  }
  if (txtArtifactCount) txtArtifactCount->SetText(textfmt::Format(ModuleText::Get(1288), battleui::ArtifactCount()));
  battleui::ShowRunArtifacts(scrollRect.Get());
  // Applies the remembered state again, so a list left expanded has matching size, position and
  // icon.
  ExpandArtifactList(bArtifactListExpand);
}

// Flashes both lights, swaps the chest sprite and gives the chest a springy pop. The argument is a
// reward row id; the sprite comes from that row's itemId, or from 0 when the row is missing.
void PanelEndlessResult::ChangeRewardChestShape(int32_t chestRewardId) {
  for (ui::Image* light : {imgChestLight.Get(), imgFrontLight.Get()}) {
    if (!light) continue;
    light->gameObject()->SetActive(true);
    // Chests can change again within the one-second fade. The old fade has to go first, or its
    // completion could switch the light off during the new flash.
    Tweens::Kill(light);
    light->SetAlpha(1.0f);
    engine::Ref<ui::Image> ref(light);
    UiTweens::Fade(light, 0.0f, 1.0f).SetEase(Ease::OutSine).SetUpdate(true).OnComplete([ref] {
      if (ref) ref->gameObject()->SetActive(false);
    });
  }
  const RewardDataRow* row = RewardRow(chestRewardId);
  if (imgChest) MyUtill::SetSprite(imgChest.Get(), Assets::GetChestSprite(row ? row->itemId() : 0), true);
  if (ui::RectTransform* g = rtChestGroup.Get()) {
    // This also ends the loop of StartBreathing on the same transform, so a caller that wants the
    // chest to keep moving must start it again.
    Tweens::Kill(static_cast<engine::Transform*>(g));
    g->SetLocalScale({0.8f, 0.8f, 1});
    Tweens::Scale(g, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
  }
}

// Sways the chest between slightly wide and slightly tall. The yoyo runs 10000 legs of 0.6 s,
// about 100 minutes, and ends earlier when another method kills the tweens of the group.
void PanelEndlessResult::StartBreathing() {
  ui::RectTransform* g = rtChestGroup.Get();
  if (!g) return;
  Tweens::Kill(static_cast<engine::Transform*>(g));
  g->SetLocalScale({1.02f, 0.98f, 1});
  Tweens::Scale(g, engine::Vector3{0.98f, 1.02f, 1}, 0.6f)
      .SetEase(Ease::InOutSine)
      .SetLoops(10000, engine::LoopType::Yoyo)
      .SetUpdate(true);
}

void PanelEndlessResult::ExpandArtifactList(bool expanded) {
  // A quick second toggle would otherwise leave two resizes pulling the same rectangle in opposite
  // directions.
  ui::RectTransform* rt = rtArtifactList.Get();
  if (rt) Tweens::Kill(static_cast<engine::Transform*>(rt));
  if (imgExpandIcon) MyUtill::SetSprite(imgExpandIcon.Get(), Assets::GetIconSprite(expanded ? "minus" : "plus"), true);
  battleui::ShowRunArtifacts(scrollRect.Get());
  if (!rt) return;
  engine::Ref<PanelEndlessResult> self(this);
  // Size and position change together so that the list grows upwards. With a centred pivot the
  // bottom edge is at -260 - 150 = -410 when collapsed and at -20 - 390 = -410 when expanded,
  // while the top moves from -110 to 370.
  UiTweens::SizeDelta(rt, expanded ? engine::Vector2{680, 780} : engine::Vector2{680, 300}, 0.3f)
      .SetEase(Ease::OutBack)
      .SetUpdate(true)
      .OnComplete([self] {
        // Fills the list once more when the rectangle has reached its final size; the call above
        // ran while it still had the old one.
        if (self) battleui::ShowRunArtifacts(self->scrollRect.Get());
      });
  UiTweens::AnchorPosY(rt, expanded ? -20.0f : -260.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
}

void PanelEndlessResult::OnClick_ArtifactExpandToggle() {
  bArtifactListExpand = !bArtifactListExpand;
  ExpandArtifactList(bArtifactListExpand);
}

// The active state of goTouchScreen is more than a visual: Next accepts a tap only while it is on.
void PanelEndlessResult::SetTouchScreen(bool show) {
  if (goTouchScreen) goTouchScreen->SetActive(show);
  if (!show) return;
  if (ui::RectTransform* rt = rtTextContinue.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetLocalScale({0, 0, 1});
    Tweens::Scale(rt, 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
  }
}

void PanelEndlessResult::Next() {
  // Registers itself again before the check, so an ignored call also leaves a command in place.
  CommandManager::Push(engine::Delegate<>::Bind(this, &PanelEndlessResult::Next));
  if (!goTouchScreen || !goTouchScreen->activeSelf()) return;
  // Counting the tap and hiding the prompt go together, so a second tap before the next prompt has
  // no effect.
  ++processIndex;
  SetTouchScreen(false);
}

void PanelEndlessResult::OnClick_Screen() {
  // Next pushes a new command on every call. Removing the present one first keeps screen taps from
  // piling up entries.
  CommandManager::Pop();
  Next();
}

// Returns at once if processIndex is already above zero, so callers reset it before each new wait.
// It also ends when the panel is gone.
engine::Routine PanelEndlessResult::CoWaitTap() {
  engine::Ref<PanelEndlessResult> self(this);
  engine::WaitUntil tapped([self] { return !self || self->processIndex > 0; });
  co_await tapped;
}

// Runs the whole presentation as one sequence: statistics, tap, count-up after a second tap,
// reveal, stars, optional tutorial, last tap, home. The fades and scale tweens use SetUpdate(true)
// and so do not depend on game time.
engine::Routine PanelEndlessResult::CoProcess(bool isBest) {
  processIndex = 0;
  if (ui::CanvasGroup* cg = canvasGroup.Get()) {
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
    UiTweens::Fade(cg, 1.0f, 0.25f).SetUpdate(true);
  }
  if (statisticsGroup) {
    statisticsGroup->gameObject()->SetActive(true);
    statisticsGroup->SetAlpha(1.0f);
  }
  if (rewardGroup) rewardGroup->gameObject()->SetActive(false);
  if (anim) {
    anim->Play("IngameResult_EndlessMode", 0, 0.0f);
    co_await MyUtill::WaitForComplete(anim.Get(), 1.0f);
  }
  if (isBest) {
    if (anim) anim->Play("IngameResult_EndlessModeBest", 0, 0.0f);
    // Show has already stored the new record, so this replaces the old best score with the new one
    // after the first clip.
    const UserData* u = UserDataManager::userData();
    if (txtBestScore)
      txtBestScore->SetText(textfmt::Format("{0} {1}", ModuleText::Get(1261), u ? u->endlessModeBestScore : 0));
    if (anim) co_await MyUtill::WaitForComplete(anim.Get(), 1.0f);
  }
  SetTouchScreen(true);
  co_await CoWaitTap();
  // Stops the animator before the statistics are faded out by tween.
  if (anim) anim->SetSpeed(0.0f);
  if (statisticsGroup) UiTweens::Fade(statisticsGroup.Get(), 0.0f, 0.3f).SetUpdate(true);
  // Matches the length of the fade, so the group is switched off only after it has become
  // invisible.
  co_await MyUtill::GetYieldSec(0.3f);
  if (statisticsGroup) statisticsGroup->gameObject()->SetActive(false);
  if (rewardGroup) {
    rewardGroup->gameObject()->SetActive(true);
    rewardGroup->SetAlpha(0.0f);
    UiTweens::Fade(rewardGroup.Get(), 1.0f, 0.3f).SetUpdate(true);
  }
  StartBreathing();
  co_await MyUtill::GetYieldSec(0.3f);
  SetTouchScreen(true);
  // The first tap left this at 1, and without the reset the next wait would end immediately.
  // Nothing is awaited between showing the prompt and this line, so no tap falls in between.
  processIndex = 0;
  co_await CoWaitTap();

  // Count-up: five points per fragment into the chest.
  auto sum = std::make_shared<int32_t>(0);
  // Holds the reward id of the chest on display. It is shared, like the sum, because fragments
  // land after the loop pass that launched them.
  auto shownChest = std::make_shared<int32_t>(1001);
  engine::Ref<PanelEndlessResult> self(this);
  ModuleResourceFragEffect* frags = ModuleResourceFragEffect::instance();
  // Decided once for the whole count-up. Without an active fragment effect each portion is
  // credited directly, so the sum still reaches the total.
  const bool flying = frags && frags->isActiveAndEnabled();
  const auto space = flying ? uibuild::RectOf(frags) : nullptr;
  const engine::Vector3 from = LocalIn(space, rtLootScoreIcon.Get());
  const engine::Vector3 to = LocalIn(space, rtChestGroup.Get());
  int32_t remaining = cachedScore;
  while (remaining >= 1) {
    // The last portion may be smaller: a score of 12 is sent as 5, 5 and 2.
    const int32_t take = std::min(remaining, 5);
    // Runs when a fragment lands. The amount is captured by value, so each fragment adds exactly
    // its own portion, and the sum is raised before the check for a vanished panel.
    auto arrive = [self, sum, shownChest, take](ItemResourceFrag*) {
      *sum += take;
      uibuild::PlaySfx("sfx_get_score");
      PanelEndlessResult* p = self.Get();
      if (!p) return;
      if (ui::Image* chest = p->imgChest.Get()) {
        Tweens::Kill(static_cast<engine::Transform*>(chest->rectTransform()));
        chest->rectTransform()->SetLocalScale({0.9f, 0.9f, 1});
        Tweens::Scale(chest->rectTransform(), 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
      }
      const EndlessModeRewardDataRow* row = GetRewardChest(*sum);
      // During the count-up the chest is shown one id below the row's own, which leaves the real
      // one for the reveal: a row with chestId 1003 shows 1002 here. The comparison lets the shape
      // move only to higher ids.
      if (row && row->chestId() - 1 > *shownChest) {
        *shownChest = row->chestId() - 1;
        p->ChangeRewardChestShape(*shownChest);
      }
    };
    if (flying)
      ModuleResourceFragEffect::Show(from, to, Assets::GetIconSprite("box"), 1, arrive);
    else
      arrive(nullptr);
    remaining -= take;
    // The number drops when a fragment is launched, whereas the sum grows when it lands, so the
    // two differ while fragments are in flight.
    if (txtLootScore) txtLootScore->SetText(textfmt::Format("x{0}", remaining));
    if (ui::RectTransform* icon = rtLootScoreIcon.Get()) {
      Tweens::Kill(static_cast<engine::Transform*>(icon));
      icon->SetLocalScale({0.9f, 0.9f, 1});
      Tweens::Scale(icon, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
    }
    co_await MyUtill::GetYieldSec(0.02f);
  }
  co_await MyUtill::GetYieldSec(0.1f);
  const int32_t total = cachedScore;
  // Holds the reveal until the last fragment has landed. A score of 0 skips the loop and passes
  // here at once, since 0 >= 0.
  engine::WaitUntil counted([sum, total] { return *sum >= total; });
  co_await counted;

  // Reveal.
  uibuild::PlaySfx("sfx_get_reward_twinkle");
  if (txtLootScore) txtLootScore->gameObject()->SetActive(false);
  if (txtLootScoreTitle) txtLootScoreTitle->gameObject()->SetActive(false);
  if (goParticle) goParticle->SetActive(true);
  if (ui::Image* cover = imgCoverLight.Get()) {
    cover->gameObject()->SetActive(true);
    cover->SetAlpha(1.0f);
    engine::Ref<ui::Image> ref(cover);
    UiTweens::Fade(cover, 0.0f, 2.0f).SetEase(Ease::OutSine).SetUpdate(true).OnComplete([ref] {
      if (ref) ref->gameObject()->SetActive(false);
    });
  }
  if (goChestLight) goChestLight->SetActive(true);
  // Uses the full score, and the next call passes the row's own chestId without the minus one of
  // the count-up.
  const EndlessModeRewardDataRow* row = GetRewardChest(cachedScore);
  ChangeRewardChestShape(row ? row->chestId() : 0);
  // Needed again because changing the chest shape has just killed the sway.
  StartBreathing();
  co_await MyUtill::GetYieldSec(0.2f);

  // Stars.
  const int32_t stars = row ? std::clamp(row->star(), 0, static_cast<int32_t>(rtStarList.size())) : 0;
  for (int32_t i = 0; i < stars; ++i) {
    ui::RectTransform* star = rtStarList[static_cast<size_t>(i)].Get();
    if (star) {
      star->gameObject()->SetActive(true);
      // Spreads the stars over an arc 36 degrees apart, centred on straight up. Three stars stand
      // at 126, 90 and 54 degrees, a single one at 90, which is the point (0, 230).
      const float a = (90.0f + 18.0f * static_cast<float>(stars - 1) - 36.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
      UiTweens::AnchorPos(star, {230.0f * std::cos(a), 230.0f * std::sin(a)}, 0.6f).SetEase(Ease::OutBack).SetUpdate(true);
      Tweens::Scale(star, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
    }
    // Shorter than the 0.6 s flight, so the stars overlap as they fan out one after another.
    co_await MyUtill::GetYieldSec(0.2f);
  }
  if (stars > 0) co_await MyUtill::GetYieldSec(0.2f);

  // Cleared before the last prompt can appear, so that the final wait needs a fresh tap.
  processIndex = 0;
  if (UserDataManager::CheckNeedTutorial(TutorialType::EndlessMode3)) {
    if (ScenarioManager* s = ScenarioManager::instance()) s->SetBlock(true);
    co_await MyUtill::GetYieldSec(0.6f);
    // Common end of the tutorial branch: it marks the tutorial as done, lifts the block and shows
    // the prompt that the final wait depends on. It can run after the panel is gone, hence the
    // check of self.
    auto done = [self] {
      UserDataManager::ClearTutorial(TutorialType::EndlessMode3, true);
      if (ScenarioManager* s = ScenarioManager::instance()) s->SetBlock(false);
      if (self) self->SetTouchScreen(true);
    };
    if (ScenarioManager* s = ScenarioManager::instance())
      s->SetScenario(TutorialType::EndlessMode3, done, false, nullptr);
    else
      done();
  } else {
    SetTouchScreen(true);
  }
  co_await CoWaitTap();
  // The sequence is finishing by itself, so the handle is dropped and a later Show has nothing to
  // stop.
  process.Reset();
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->OnClick_Home();
}

engine::GameObject* PanelEndlessResult::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("panelEndlessResult", parent);
  auto* p = root->AddComponent<PanelEndlessResult>();
  p->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  p->anim = root->AddComponent<engine::Animator>();
  p->anim->SetController(engine::AnimatorControllers::Get("IngameResult"));
  // Covers the whole panel and is created first, so that the controls added later, such as the
  // expand button, lie above it.
  engine::GameObject* screenTap = uibuild::Fill("btnScreen", root->transform());
  uibuild::AddImage(screenTap, engine::Color(0, 0, 0, 0.7f), true);
  uibuild::AddButton(screenTap, engine::Delegate<>::Bind(p, &PanelEndlessResult::OnClick_Screen))
      ->SetTransition(ui::Transition::None);

  engine::GameObject* stats = uibuild::Fill("statisticsGroup", root->transform());
  p->statisticsGroup = stats->AddComponent<ui::CanvasGroup>();
  p->txtCurScore = battleui::Label(stats->transform(), "txtCurScore", {0, 520}, {600, 60}, 40);
  p->txtBestScore = battleui::Label(stats->transform(), "txtBestScore", {0, 450}, {600, 50}, 30);
  engine::GameObject* best = uibuild::Node("goBest", stats->transform(), {120, 50}, {250, 520});
  uibuild::AddImage(best, engine::Color(1, 0.8f, 0.2f, 1));
  p->goBest = best;
  engine::GameObject* topRate = uibuild::Node("goTopRate", stats->transform(), {300, 50}, {0, 390});
  p->txtTopRate = battleui::Label(topRate->transform(), "txtTopRate", {0, 0}, {300, 50}, 28);
  p->goTopRate = topRate;
  for (int32_t i = 0; i < 4; ++i) {
    engine::GameObject* w = UIItemBlockCount::Build(stats->transform(), "itemBlockCount" + std::to_string(i));
    // Centres the four widgets in a row, at x = -240, -80, 80 and 240.
    uibuild::RectOf(w)->SetAnchoredPosition({-240.0f + 160.0f * static_cast<float>(i), 230});
    p->itemBlockCountList.emplace_back(w->GetComponent<UIItemBlockCount>());
  }
  p->txtArtifactCount = battleui::Label(stats->transform(), "txtArtifactCount", {-150, 100}, {300, 50}, 28);
  SUILoopScroll* list = battleui::ArtifactList(stats->transform(), "rtArtifactList", {680, 300}, 5);
  p->rtArtifactList = uibuild::RectOf(list);
  p->rtArtifactList->SetAnchoredPosition({0, -260});
  p->scrollRect = list;
  // Built after the list, so the expanded list (which reaches over it) leaves it on top to collapse.
  engine::GameObject* expand = uibuild::Node("btnArtifactExpandToggle", stats->transform(), {60, 60}, {300, 100});
  p->imgExpandIcon = uibuild::AddImage(expand, engine::Color::white(), true);
  uibuild::AddButton(expand, engine::Delegate<>::Bind(p, &PanelEndlessResult::OnClick_ArtifactExpandToggle));

  engine::GameObject* reward = uibuild::Fill("rewardGroup", root->transform());
  p->rewardGroup = reward->AddComponent<ui::CanvasGroup>();
  p->txtLootScoreTitle = battleui::Label(reward->transform(), "txtLootScoreTitle", {0, 450}, {400, 50}, 30);
  engine::GameObject* lootIcon = uibuild::Node("rtLootScoreIcon", reward->transform(), {80, 80}, {-60, 380});
  uibuild::AddImage(lootIcon)->SetSprite(Assets::GetIconSprite("box"));
  p->rtLootScoreIcon = uibuild::RectOf(lootIcon);
  p->txtLootScore = battleui::Label(reward->transform(), "txtLootScore", {60, 380}, {160, 60}, 36);
  engine::GameObject* chestGroup = uibuild::Node("rtChestGroup", reward->transform(), {300, 300}, {0, 0});
  p->rtChestGroup = uibuild::RectOf(chestGroup);
  engine::GameObject* chestLight = uibuild::Fill("goChestLight", chestGroup->transform());
  chestLight->SetActive(false);
  p->goChestLight = chestLight;
  // The flash lights start fully transparent; ChangeRewardChestShape raises their alpha for each
  // flash.
  p->imgChestLight = uibuild::AddImage(uibuild::Fill("imgChestLight", chestGroup->transform()), engine::Color(1, 1, 0.8f, 0));
  p->imgChest = uibuild::AddImage(uibuild::Node("imgChest", chestGroup->transform(), {240, 240}));
  p->imgChest->SetSprite(Assets::GetChestSprite(1));
  p->imgFrontLight = uibuild::AddImage(uibuild::Fill("imgFrontLight", chestGroup->transform()), engine::Color(1, 1, 1, 0));
  // A child of the reward group instead of the chest group, so it covers the full area and does
  // not sway with the chest.
  p->imgCoverLight = uibuild::AddImage(uibuild::Fill("imgCoverLight", reward->transform()), engine::Color(1, 1, 1, 0));
  p->imgCoverLight->gameObject()->SetActive(false);
  engine::GameObject* particle = uibuild::Fill("goParticle", chestGroup->transform());
  particle->SetActive(false);
  p->goParticle = particle;
  for (int32_t i = 0; i < kStarCount; ++i) {
    engine::GameObject* star = uibuild::Node("rtStar" + std::to_string(i), chestGroup->transform(), {70, 70});
    uibuild::AddImage(star, engine::Color(1, 0.85f, 0.2f, 1));
    // Stars wait hidden at zero scale in the chest group; CoProcess activates the earned ones and
    // grows them while they move out.
    star->transform()->SetLocalScale({0, 0, 1});
    star->SetActive(false);
    p->rtStarList.emplace_back(uibuild::RectOf(star));
  }
  reward->SetActive(false);

  engine::GameObject* touch = uibuild::Node("goTouchScreen", root->transform(), {600, 80}, {0, -560});
  engine::GameObject* cont = uibuild::Node("rtTextContinue", touch->transform(), {600, 80});
  uibuild::AddText(cont, 30)->SetText(">>>");
  p->rtTextContinue = uibuild::RectOf(cont);
  touch->SetActive(false);
  p->goTouchScreen = touch;
  // The panel stays inactive until Show, which activates it before doing anything else.
  root->SetActive(false);
  return root;
}
