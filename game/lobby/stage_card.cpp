/*
 * Drives a stage card: its picture, deck blocks, level badge, lock, and the reward badge above it.
 * SetInfo keeps the stage pointer and redraws everything from it, and the later calls (SetShape,
 * the taps, the unlock) read that same pointer. UpdateInfo refreshes only the lock and reward
 * marks, and so follows any change to the stage's reward state. The unlock and the block jumps run
 * as coroutines whose handles are kept so that a new start can stop the old run. The Build
 * functions assemble the widgets by code, and the card hooks its own handler to the badge's
 * button.
 */
#include "game/lobby/stage_card.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/particle.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/item_block.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/haptic_wrapper.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;
using collectionui::Rgba;
using collectionui::SetShown;

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Stops the previous scale tween before starting over, so quick repeated taps each begin from the
// given scale instead of fighting over it.
void Pop(ui::RectTransform* rt, engine::Vector3 from, float duration) {
  if (!rt) return;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetLocalScale(from);
  Tweens::Scale(rt, 1.0f, duration).SetEase(Ease::OutElastic);
}

}  // namespace

// ---- UIItemStageReward ----

void UIItemStageReward::UpdateReward(const UserStageData* stage) {
  const RewardDataRow* row = stage ? stage->currentRewardData() : nullptr;
  if (!row) {
    SetShown(goReward, false);
    return;
  }
  SetShown(goReward, true);
  // Index into goRewardList in the order Build fills it: 0 chest, 1 currency, 2 block. Changing
  // that order means changing the numbers here.
  int32_t view = 0;
  switch (row->rewardItemType) {
    case RewardType::Coin:
      if (imgRewardCurrency) imgRewardCurrency->SetSprite(Assets::GetShopItemCoinSprite(1));
      view = 1;
      break;
    case RewardType::Gem:
      if (imgRewardCurrency) imgRewardCurrency->SetSprite(Assets::GetShopItemSprite(1));
      view = 1;
      break;
    case RewardType::Block: {
      const UserBlockData* block = UserDataManager::GetUserBlockData(row->itemId());
      // A block the player has no data for is shown as level 1, converted to a block level like an
      // owned one.
      if (rewardBlock) rewardBlock->Set(row->itemId(), ConfigData::GetBlockLevelByOutgameLevel(block ? block->level : 1));
      view = 2;
      break;
    }
    case RewardType::Chest:
      if (imgRewardChest) imgRewardChest->SetSprite(Assets::GetChestSprite(row->itemId()));
      view = 0;
      break;
    default: view = 0; break;
  }
  shownView = view;
  for (size_t i = 0; i < goRewardList.size(); ++i) SetShown(goRewardList[i], static_cast<int32_t>(i) == view);
  // No null check is needed for the stage from here on: a row was found, and it can only have come
  // from a stage.
  RewardActive(stage->isGetableReward());
  if (txtRewardCount) txtRewardCount->SetText(textfmt::Format("x{0}", stage->currentRewardCount()));
}

void UIItemStageReward::RewardActive(bool isActive) {
  SetShown(goLight, isActive);
  const engine::Color bg = isActive ? Rgba(231, 209, 26) : Rgba(162, 107, 42);
  if (imgBg) imgBg->SetColor(bg);
  if (imgArrow) imgArrow->SetColor(bg);
}

// The raycast flag, not the alpha, is the visible state. It flips at the start of a fade, so
// during the 0.2 second fade-out this is already false.
bool UIItemStageReward::isVisible() const { return canvasGroup && canvasGroup->blocksRaycasts(); }

void UIItemStageReward::SetVisible(bool visible) {
  ui::CanvasGroup* group = canvasGroup.Get();
  if (!group) return;
  if (visible) {
    // SetShape asks for visibility each time it runs, so a repeated request must leave at once;
    // without this the fade would restart on every call.
    if (group->blocksRaycasts()) return;
    group->SetBlocksRaycasts(true);
    SetShown(goReward, true);
    // Stops a fade-out still under way, whose completion would otherwise hide goReward after it
    // was shown again.
    Tweens::Kill(group);
    UiTweens::Fade(group, 1.0f, 0.05f);
    return;
  }
  if (!group->blocksRaycasts()) return;
  group->SetBlocksRaycasts(false);
  Tweens::Kill(group);
  // The completion runs 0.2 seconds later, when the badge may be gone, hence the Ref. goReward is
  // switched off only then, so that the fade can be seen.
  engine::Ref<UIItemStageReward> self(this);
  UiTweens::Fade(group, 0.0f, 0.2f).OnComplete([self] {
    if (UIItemStageReward* r = self.Get()) SetShown(r->goReward, false);
  });
}

void UIItemStageReward::Impact() {
  if (engine::Animator* a = anim.Get()) a->Play("CastleTalkbox_Impact", -1, 0.0f);
}

// ---- UIItemStageInfo ----

std::array<engine::Vector2, 4> UIItemStageInfo::BlockPositions(int32_t count) {
  // Places are symmetric about x = 0. With three or four blocks the inner ones stand 15 lower than
  // the outer ones, and four blocks are 90 apart. Entries past the count stay zero, as does the
  // whole array for a count outside 1 to 4.
  switch (count) {
    case 1: return {{{0, -45}, {}, {}, {}}};
    case 2: return {{{-60, -45}, {60, -45}, {}, {}}};
    case 3: return {{{-90, -45}, {0, -60}, {90, -45}, {}}};
    case 4: return {{{-135, -45}, {-45, -60}, {45, -60}, {135, -45}}};
    default: return {};
  }
}

// Near is the colour at alpha 0 in SetShape and far the colour at alpha 1. Both are the same dark
// grey for a locked stage, so it keeps its shade wherever it stands.
engine::Color UIItemStageInfo::NearColor(bool locked) { return locked ? engine::Color(0.3f, 0.3f, 0.3f, 1) : engine::Color::white(); }
engine::Color UIItemStageInfo::FarColor(bool locked) {
  return locked ? engine::Color(0.3f, 0.3f, 0.3f, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1);
}

// A card without a stage counts as locked, which lets the callers skip a null check of their own.
bool UIItemStageInfo::isLock() const { return !cachedData || cachedData->isLock(); }

bool UIItemStageInfo::isUnknown() const {
  const StageDataRow* row = cachedData ? cachedData->infoData() : nullptr;
  return row && row->stageUnlockType == StageUnlockType::Never;
}

void UIItemStageInfo::SetInfo(UserStageData* stage) {
  gameObject()->SetActive(true);
  cachedData = stage;
  const StageDataRow* row = stage ? stage->infoData() : nullptr;
  // Without a row the card stays active but loses its blocks and level badge. UpdateInfo still
  // runs, so the lock and reward marks match the pointer just stored.
  if (!stage || !row) {
    engine::Debug::LogError("UIItemStageInfo.SetInfo: no stage row " + std::to_string(stage ? stage->id : 0));
    blockCount = 0;
    for (auto& img : imgBlockList) SetShown(img, false);
    SetLevel(0);
    UpdateInfo();
    return;
  }
  if (ui::Image* img = imgStage.Get()) {
    MyUtill::SetSprite(img, Assets::GetStageSprite(stage->id), true);
    MyUtill::SetPivot(img);
  }
  if (imgGround) imgGround->SetSprite(Assets::GetStageGround(row->stageFieldType));
  const StageLevelDataRow* level = stage->levelData();
  // Whole-number division: a bonus of 2 gives display level 0 and a bonus of 7 gives 2. The result
  // picks the block sprites below.
  const int32_t displayLevel = level ? level->blockLevelBonus() / 3 : 0;
  blockCount = 0;
  const auto& decks = row->decks();
  for (size_t k = 0; k < imgBlockList.size(); ++k) {
    ui::Image* img = imgBlockList[k].Get();
    // Slots beyond the end of the deck get id 0 and are hidden just like empty entries.
    const int32_t id = k < decks.size() ? decks[k] : 0;
    if (!img) continue;
    img->gameObject()->SetActive(id > 0);
    if (id <= 0) continue;
    MyUtill::SetSprite(img, Assets::GetBlockUnitSprite(id, displayLevel), true);
    MyUtill::SetPivot(img);
    // Counts the blocks shown. SetBlockPos and the tap handler take this as a run of slots
    // starting at 0, so the deck's filled entries have to come first.
    ++blockCount;
  }
  SetBlockPos();
  SetLevel(stage->level);
  UpdateInfo();
}

void UIItemStageInfo::SetBlockPos() {
  if (blockCount <= 0) return;
  const auto places = BlockPositions(blockCount);
  for (int32_t i = 0; i < blockCount && i < 4; ++i)
    if (ui::RectTransform* rt = rtBlockList[static_cast<size_t>(i)].Get()) rt->SetAnchoredPosition(places[static_cast<size_t>(i)]);
}

// A level of 0 or less means there is nothing to show, so both the badge and the MAX label go.
// Otherwise MAX appears from the stage's top level upward, which needs cachedData to be set
// beforehand.
void UIItemStageInfo::SetLevel(int32_t lv) {
  ui::RectTransform* badge = rtLevelBadge.Get();
  if (lv <= 0) {
    if (badge) badge->gameObject()->SetActive(false);
    SetShown(goMax, false);
    return;
  }
  if (badge) {
    badge->gameObject()->SetActive(true);
    // Puts back full size, since the unlock shrinks the badge to a tenth and a stopped run could
    // leave it small.
    badge->SetLocalScale({1, 1, 1});
  }
  if (ui::Image* img = imgLevelBadge.Get()) MyUtill::SetSprite(img, Assets::GetStageLevelBadge(lv), true);
  if (txtLevel) txtLevel->SetText(std::to_string(lv));
  SetShown(goMax, cachedData && lv >= cachedData->maxLevel());
}

void UIItemStageInfo::UpdateInfo() {
  // The question mark takes precedence over the lock: a stage that never unlocks shows only the
  // question mark, even if it also counts as locked.
  SetShown(goLock, isLock() && !isUnknown());
  SetShown(goUnknown, isUnknown());
  if (UIItemStageReward* badge = itemStageReward.Get()) badge->UpdateReward(cachedData);
  SetShown(goGetReward, cachedData && cachedData->currentRewardData() && cachedData->isGetableReward());
}

// Alpha is the distance from focus, 0 at the centre and 1 far away. For an open stage at 0.5, the
// images are tinted to a 0.75 grey, the card is scaled to 0.8, the ready mark is half faded and
// the reward badge is hidden, as it needs an alpha below 0.25.
void UIItemStageInfo::SetShape(float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  const bool locked = isLock();
  SetColor(engine::Color::Lerp(NearColor(locked), FarColor(locked), alpha));
  const float s = Lerp(1.0f, 0.6f, alpha);
  if (rtPivot) rtPivot->SetLocalScale({s, s, 1});
  if (getRewardGroup) getRewardGroup->SetAlpha(1.0f - alpha);
  if (UIItemStageReward* badge = itemStageReward.Get())
    badge->SetVisible(alpha < 0.25f && cachedData && cachedData->currentRewardData());
}

// Tints the pictures only; the level text, the lock and the reward badge keep their own colours.
// SetShape and the unlock tween both write through here.
void UIItemStageInfo::SetColor(engine::Color color) {
  for (ui::Image* img : {imgGround.Get(), imgStage.Get(), imgLevelBadge.Get()})
    if (img) img->SetColor(color);
  for (auto& img : imgBlockList)
    if (img) img->SetColor(color);
}

bool UIItemStageInfo::CanClaim() const { return cachedData && cachedData->currentRewardData() && cachedData->isGetableReward(); }

void UIItemStageInfo::Claim() {
  UserStageData* stage = cachedData;
  if (!stage) return;
  // The popup shows what was claimed: the row and count read before the claim moves them on.
  const RewardDataRow* row = stage->currentRewardData();
  const int32_t count = stage->currentRewardCount();
  stage->GetClearReward();
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupGetProduct(row, count);
  if (UIItemStageReward* badge = itemStageReward.Get()) badge->Impact();
  // The claim has changed the stage's reward state, so the badge and the ready mark are read
  // again.
  UpdateInfo();
}

// The order of the checks decides what a tap does. An unknown stage only gives a sound and a
// haptic; then a ready reward is claimed, even on a locked card; then a locked stage explains its
// condition in a toast. Only an open stage with nothing to claim makes its blocks jump.
void UIItemStageInfo::OnClick_Stage() {
  if (isUnknown()) {
    uibuild::PlaySfx("sfx_select_btn");
    HapticWrapper::Haptic(HapticTypes::SoftImpact);
    return;
  }
  Pop(rtStagePivot.Get(), {0.95f, 0.95f, 1}, 0.6f);
  if (CanClaim()) {
    Claim();
    return;
  }
  if (isLock()) {
    uibuild::PlaySfx("sfx_ui_btn_disable2");
    HapticWrapper::Haptic(HapticTypes::RigidImpact);
    const StageDataRow* row = cachedData ? cachedData->infoData() : nullptr;
    StaticCanvasManager::ShowToast(row ? ConfigData::GetStageCondDesc(*row) : std::string("???"));
    return;
  }
  uibuild::PlaySfx("sfx_select_btn");
  HapticWrapper::Haptic(HapticTypes::SoftImpact);
  for (int32_t i = 0; i < blockCount && i < 4; ++i) {
    const size_t k = static_cast<size_t>(i);
    ui::Image* img = imgBlockList[k].Get();
    if (!img) continue;
    // The old coroutine is stopped before its tweens are killed, so it cannot start new ones, and
    // the image returns to the middle of its slot in case it was caught in mid-air.
    if (jumpProcess[k]) StopCoroutine(jumpProcess[k]);
    ui::RectTransform* rt = uibuild::RectOf(img->gameObject());
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetAnchoredPosition({0, 0});
    jumpProcess[k] = StartCoroutine(CoBlockJumpProcess(engine::Ref<ui::RectTransform>(rt), 0.9f));
  }
  if (engine::ParticleSystem* p = angryParticle.Get()) p->Play();
}

// With nothing to claim, a toast names the stage's level and name instead; a card without a stage
// fills in 0 and an empty name.
void UIItemStageInfo::OnClick_Reward() {
  if (CanClaim()) {
    Claim();
    return;
  }
  const StageDataRow* row = cachedData ? cachedData->infoData() : nullptr;
  StaticCanvasManager::ShowToast(textfmt::Format(ModuleText::Get(1253), cachedData ? cachedData->level : 0,
                                                 row ? ModuleText::Get(row->name()) : std::string()));
}

void UIItemStageInfo::StartUnlockProcess(std::function<void()> onComplete) {
  // Only one unlock runs at a time. Starting again drops the earlier run along with its
  // onComplete, which is then not called.
  if (unlockProcess) StopCoroutine(unlockProcess);
  unlockProcess = StartCoroutine(CoUnlockProcess(std::move(onComplete)));
}

engine::Routine UIItemStageInfo::CoUnlockProcess(std::function<void()> onComplete) {
  if (engine::Animator* a = animLock.Get()) {
    a->Play("StageInfoLock_Unlock", -1, 0.0f);
    co_await MyUtill::WaitForComplete(a, 1.0f);
  }
  SetShown(goLock, false);
  // The level is raised before SaveUserData is called below, so the data being saved already holds
  // the opened stage.
  if (cachedData) cachedData->level = 1;
  SetLevel(1);
  if (ui::RectTransform* badge = rtLevelBadge.Get()) {
    // Has to come after SetLevel, which sets the badge back to full scale; in the other order the
    // pop would have nothing to grow from.
    badge->SetLocalScale({0.1f, 0.1f, 1});
    Tweens::Scale(badge, 1.0f, 0.3f).SetEase(Ease::OutBack);
  }
  UserDataManager::SaveUserData();
  // The tint starts from the colour now on the picture, so the change from the locked grey to
  // white has no jump.
  const engine::Color from = imgStage ? imgStage->color() : engine::Color::white();
  engine::Ref<UIItemStageInfo> self(this);
  Tweens::Virtual(this, 0.0f, 1.0f, 0.3f, [self, from](float t) {
    if (UIItemStageInfo* c = self.Get()) c->SetColor(engine::Color::Lerp(from, engine::Color::white(), t));
  });
  // As long as the tint tween above, so SetInfo redraws the card only once the colour has arrived;
  // the callback then finds it finished.
  co_await engine::WaitForSeconds(0.3f);
  SetInfo(cachedData);
  if (onComplete) onComplete();
  unlockProcess.Reset();
}

engine::Routine UIItemStageInfo::CoBlockJumpProcess(engine::Ref<ui::RectTransform> target, float size) {
  co_await engine::WaitForSeconds(engine::Random::Range(0.0f, 0.2f));
  for (int32_t n = 0; n < 2; ++n) {
    ui::RectTransform* rt = target.Get();
    if (!rt) co_return;
    Tweens::Scale(rt, engine::Vector3{1.2f * size, 0.9f * size, 1}, 0.1f).SetEase(Ease::OutCubic);
    co_await engine::WaitForSeconds(0.1f);
    if (!(rt = target.Get())) co_return;
    engine::Sequence seq = Tweens::MakeSequence(rt);
    seq.Append(Tweens::Scale(rt, engine::Vector3{0.8f * size, 1.2f * size, 1}, 0.05f).SetEase(Ease::InSine));
    seq.Append(Tweens::Scale(rt, engine::Vector3{size, size, 1}, 0.1f).SetEase(Ease::InOutBack));
    UiTweens::AnchorPosY(rt, 30.0f, 0.1f).SetEase(Ease::OutSine);
    co_await engine::WaitForSeconds(0.1f);
    if (!(rt = target.Get())) co_return;
    UiTweens::AnchorPosY(rt, 0.0f, 0.1f).SetEase(Ease::InSine);
    co_await engine::WaitForSeconds(0.1f);
  }
}

// ---- the card built by code ----

engine::GameObject* UIItemStageReward::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemStageReward", parent, {150, 150}, {0, 200});
  auto* badge = root->AddComponent<UIItemStageReward>();
  badge->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  // Starts out in the state SetVisible treats as hidden, so the first request to show the badge
  // runs its fade-in.
  badge->canvasGroup->SetAlpha(0);
  badge->canvasGroup->SetBlocksRaycasts(false);
  engine::GameObject* reward = uibuild::Node("goReward", root->transform(), {150, 150});
  badge->goReward = reward;
  badge->anim = reward->AddComponent<engine::Animator>();
  badge->anim->SetController(engine::AnimatorControllers::Get("CastleTalkbox"));
  badge->goLight = collectionui::Img(reward->transform(), "goLight", {150, 150}, {}, Rgba(255, 240, 140, 160))->gameObject();
  badge->imgBg = uibuild::AddImage(uibuild::Node("btnReward", reward->transform(), {120, 110}), Rgba(162, 107, 42), true);
  // No handler is given here, since the badge does not know its card; UIItemStageInfo::Build adds
  // one.
  uibuild::AddButton(badge->imgBg->gameObject());
  badge->imgArrow = collectionui::Img(reward->transform(), "imgArrow", {30, 20}, {0, -65}, Rgba(162, 107, 42));
  engine::GameObject* chest = uibuild::Node("goChest", reward->transform(), {90, 90}, {0, 5});
  badge->imgRewardChest = uibuild::AddImage(chest);
  engine::GameObject* currency = uibuild::Node("goCurrency", reward->transform(), {90, 90}, {0, 5});
  badge->imgRewardCurrency = uibuild::AddImage(currency);
  engine::GameObject* block = uibuild::Node("goBlock", reward->transform(), {90, 90}, {0, 5});
  badge->rewardBlock = ItemBlock::Build(block->transform())->GetComponent<ItemBlock>();
  badge->goRewardList = {engine::Ref<engine::GameObject>(chest), engine::Ref<engine::GameObject>(currency),
                         engine::Ref<engine::GameObject>(block)};
  badge->txtRewardCount = collectionui::Label(reward->transform(), "txtRewardCount", {30, -40}, {80, 30}, 22);
  reward->SetActive(false);
  return root;
}

engine::GameObject* UIItemStageInfo::Build(engine::Transform* parent) {
  // One card a screen wide; the picture stands 10 units above the card's centre, so that in the
  // carousel (centred 10 below the screen's centre) the focused picture is at the screen's centre.
  constexpr engine::Vector2 kBody{720, 480};
  engine::GameObject* root = uibuild::Node("UIItemStageInfo", parent, kBody);
  auto* card = root->AddComponent<UIItemStageInfo>();
  card->rtBody = uibuild::RectOf(root);
  // Anchor and pivot both sit at the left middle, so the card's x position measures its left edge
  // from the parent's left edge.
  card->rtBody->SetAnchors({0, 0.5f}, {0, 0.5f});
  card->rtBody->SetPivot({0, 0.5f});
  // This -40 and the picture's own +50 within btnStage add up to the 10 units above centre.
  engine::GameObject* pivot = uibuild::Node("rtPivot", root->transform(), {480, 480}, {0, -40});
  card->rtPivot = uibuild::RectOf(pivot);
  engine::GameObject* stagePivot = uibuild::Node("btnStage", pivot->transform(), {480, 480});
  card->rtStagePivot = uibuild::RectOf(stagePivot);
  // Fully transparent: it gives the button a 480 by 480 surface to tap without drawing over the
  // ground and picture.
  uibuild::AddImage(stagePivot, engine::Color(0, 0, 0, 0), true);
  uibuild::AddButton(stagePivot, engine::Delegate<>::Bind(card, &UIItemStageInfo::OnClick_Stage));
  card->imgGround = collectionui::Img(stagePivot->transform(), "imgGround", {440, 160}, {0, -70});
  card->imgStage = collectionui::Img(stagePivot->transform(), "imgStage", {300, 300}, {0, 50});
  engine::GameObject* blocks = uibuild::Node("rtBlocks", stagePivot->transform(), {440, 120}, {0, -90});
  for (size_t k = 0; k < 4; ++k) {
    // Two levels per block: SetBlockPos places the slot, while the jump moves and scales the image
    // inside it, so a hop never disturbs the layout.
    engine::GameObject* slot = uibuild::Node("rtBlock" + std::to_string(k), blocks->transform(), {90, 90});
    card->rtBlockList[k] = uibuild::RectOf(slot);
    card->imgBlockList[k] = collectionui::Img(slot->transform(), "imgBlock", {90, 90});
    card->imgBlockList[k]->gameObject()->SetActive(false);
  }
  engine::GameObject* particle = uibuild::Node("angryParticle", stagePivot->transform(), {10, 10}, {0, 100});
  card->angryParticle = particle->AddComponent<engine::ParticleSystem>();
  // The particles wait for OnClick_Stage to play them.
  card->angryParticle->playOnAwake = false;
  engine::GameObject* badge = uibuild::Node("rtLevelBadge", pivot->transform(), {90, 90}, {-190, 190});
  card->rtLevelBadge = uibuild::RectOf(badge);
  card->imgLevelBadge = uibuild::AddImage(badge);
  card->txtLevel = collectionui::Label(badge->transform(), "txtLevel", {0, 0}, {80, 50}, 32);
  card->goMax = collectionui::Label(badge->transform(), "goMax", {0, -50}, {90, 30}, 22)->gameObject();
  card->goMax->GetComponent<ui::Text>()->SetText("MAX");
  badge->SetActive(false);
  engine::GameObject* lock = uibuild::Node("goLock", pivot->transform(), {120, 140}, {0, 40});
  card->goLock = lock;
  uibuild::AddImage(lock, Rgba(60, 60, 70, 220));
  uibuild::AddText(uibuild::Fill("txt", lock->transform()), 28)->SetText("LOCK");
  card->animLock = lock->AddComponent<engine::Animator>();
  card->animLock->SetController(engine::AnimatorControllers::Get("StageInfoLock"));
  lock->SetActive(false);
  engine::GameObject* unknown = uibuild::Node("goUnknown", pivot->transform(), {140, 140}, {0, 40});
  card->goUnknown = unknown;
  uibuild::AddText(unknown, 90)->SetText("?");
  unknown->SetActive(false);
  engine::GameObject* ready = uibuild::Node("goGetReward", pivot->transform(), {60, 60}, {190, 190});
  card->goGetReward = ready;
  // The ready mark has its own group so that SetShape can fade it out with distance apart from the
  // rest of the card.
  card->getRewardGroup = ready->AddComponent<ui::CanvasGroup>();
  uibuild::AddImage(ready, Rgba(230, 60, 40));
  uibuild::AddText(uibuild::Fill("txt", ready->transform()), 30)->SetText("!");
  ready->SetActive(false);
  // Hangs from rtPivot rather than btnStage, so it shrinks with distance but does not take part in
  // the tap bounce of the stage picture.
  card->itemStageReward = UIItemStageReward::Build(pivot->transform())->GetComponent<UIItemStageReward>();
  if (ui::Button* b = card->itemStageReward->imgBg->gameObject()->GetComponent<ui::Button>())
    b->onClick += engine::Delegate<>::Bind(card, &UIItemStageInfo::OnClick_Reward);
  return root;
}
