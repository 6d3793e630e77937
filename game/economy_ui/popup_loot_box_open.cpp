/*
 * Plays the opening of one chest as a chain of steps. SetInfo stores the rewards and must come
 * before Show, which starts the intro; after that Close runs for each tap or back action and asks
 * NextLootBoxStep whether to reveal the next reward, deal the result cards, finish them at once or
 * really hide. Intro, reveals and deal are coroutines that share one slot, process_, so a new step
 * cuts off the one still running. The fade-out has a coroutine of its own, guarded by a serial
 * number against a reopening.
 */
#include "game/economy_ui/popup_loot_box_open.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/anim/particle.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/economy_rules.h"
#include "game/economy_ui/product_popups.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/numeric.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/module_resource_frag_effect.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

constexpr float kRevealDuration = 0.3f;
constexpr float kAppearSeconds = 0.4f;
// Sixteen cards fill the 4 by 4 grid made in MakeContent; rewards past the sixteenth get no card.
constexpr size_t kResultCards = 16;

const BlockInfoDataRow* BlockRow(int32_t id) {
  return DataManager::blockInfoData() ? DataManager::blockInfoData()->Get(id) : nullptr;
}
const CommanderEquipDataRow* EquipRow(int32_t id) {
  return DataManager::commanderEquipData() ? DataManager::commanderEquipData()->Get(id) : nullptr;
}

// The player's block, or a level-1 stand-in when no profile is loaded.
UserBlockData BlockOf(int32_t id) {
  // Returned by value: callers get a snapshot, and changing it does not touch the profile entry.
  if (UserDataManager::userData()) {
    if (UserBlockData* b = UserDataManager::GetUserBlockData(id)) return *b;
  }
  engine::Debug::LogWarning("테스트중..");
  UserBlockData b;
  b.id = id;
  b.level = 1;
  return b;
}

std::string BlockName(int32_t id) {
  const BlockInfoDataRow* r = BlockRow(id);
  return r ? ModuleText::Get(r->name()) : std::to_string(id);
}

std::string EquipText(int32_t id) {
  const CommanderEquipDataRow* r = EquipRow(id);
  if (!r) return std::to_string(id);
  // One asterisk per tier, so tier 3 adds three. The clamp has to come before the cast: a negative
  // tier would turn into a huge string length.
  return ModuleText::Get(r->name()) + " " + std::string(static_cast<size_t>(std::clamp(r->tier(), 0, 4)), '*');
}

void OfferingSound() {
  static const char* kKeys[] = {"sfx_offering1", "sfx_offering2", "sfx_offering3"};
  uibuild::PlaySfx(kKeys[engine::Random::Range(0, 3)]);
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

// ---- block card ----

namespace Outgame {

// Fills the card with the state before the reward: the gauge starts at beforeValue and BPTween
// later moves it to afterValue. The token text shows the gain, so 12 before and 20 after gives x8.
void BlockGroup::SetInfo(const CachedRewardData& entry) {
  data = entry;
  const UserBlockData block = BlockOf(entry.rewardId);
  const BlockInfoDataRow* row = BlockRow(entry.rewardId);
  if (txtBlockName) txtBlockName->SetText(BlockName(entry.rewardId));
  if (txtTokenCount) txtTokenCount->SetText(textfmt::Format("x{0}", numeric::SaturatingSub(entry.afterValue, entry.beforeValue)));
  SetGauge(entry.beforeValue, block.reqXp());
  if (imgLight && row) imgLight->SetColor(Assets::GetRarityLightColor(row->blockRarityType));
  SetActive(goNew, entry.isNew);
}

void BlockGroup::SetGauge(int32_t value, int32_t max) {
  gaugeValue = value;
  gaugeMax = max;
  if (txtGauge) txtGauge->SetText(textfmt::Format("{0}/{1}", value, max));
}

void BlockGroup::BPTween() {
  StopCoroutine(bpGauge);
  bpGauge = StartCoroutine(CoGauge());
}

engine::Routine BlockGroup::CoGauge() {
  const int32_t r = BlockOf(data.rewardId).reqXp();
  const float s = static_cast<float>(data.beforeValue), t = static_cast<float>(data.afterValue);
  // Progress grows by frame time, so the count takes about one second whatever the gain. From 12
  // to 20, a at 0.5 gives 16.
  float a = 0;
  while (a < 1.0f) {
    SetGauge(numeric::RoundToEven(s + (t - s) * a), r);
    co_await engine::NextFrame{};
    a += engine::Time::deltaTime();
  }
  // The loop ends once a reaches 1 without drawing that value, so this line writes the exact
  // integer, free of float rounding.
  SetGauge(data.afterValue, r);
}

void BlockGroup::ParentInputable() {
  if (PopupLootBoxOpen* p = parent.Get()) p->SetInputable(true);
}
void BlockGroup::SetShareButtonActive() {
  if (PopupLootBoxOpen* p = parent.Get()) SetActive(p->goBtnShare, false);
}
void BlockGroup::PlayAppearSFX() {
  if (PopupLootBoxOpen* p = parent.Get()) p->PlayAppearSfx();
}

void BlockGroup::PlayAppear() {
  engine::Ref<BlockGroup> self(this);
  Tweens::Kill(this);
  transform()->SetLocalScale({0.6f, 0.6f, 1});
  // SetTarget(this) files the tween under the card, not its transform; that is what lets
  // Kill(this) and the IsTweening check in OnDisable find it. The callback holds a Ref, since the
  // card may be gone before the 0.4 s are over.
  Tweens::Scale(transform(), 1.0f, kAppearSeconds).SetEase(Ease::OutBack).SetUpdate(true).SetTarget(this).OnComplete([self] {
    if (BlockGroup* g = self.Get()) {
      g->PlayAppearSFX();
      g->SetShareButtonActive();
      g->ParentInputable();
    }
  });
}

void BlockGroup::OnDisable() {
  StopCoroutine(bpGauge);
  // A card hidden before its appear ends still lets the popup go on.
  if (Tweens::IsTweening(this)) {
    Tweens::Kill(this);
    ParentInputable();
  }
}

}  // namespace Outgame

// ---- result card ----

void UIItemReward::SetInfo(const CachedRewardData& entry) {
  data = entry;
  std::string text;
  // face records which kind of reward the card shows: 0 coin, 1 block, 2 equipment, and -1 for
  // anything else, which leaves the text empty.
  switch (entry.rewardType) {
    case RewardType::Coin: {
      face = 0;
      const int32_t amount = numeric::SaturatingSub(entry.afterValue, entry.beforeValue);
      text = textfmt::Format("x{0}", amount);
      if (engine::ui::Image* pile = imgCoin.Get()) {
        pile->SetSprite(Assets::GetSprite(economy_rules::CoinPileSprite(amount)));
        pile->SetNativeSize();
      }
      break;
    }
    case RewardType::Block: {
      face = 1;
      const UserBlockData b = BlockOf(entry.rewardId);
      // Blocks show the new total, not the gain as coins do: going from 12 to 20 with 50 required
      // reads 20/50.
      text = textfmt::Format("{0} {1}/{2}", BlockName(entry.rewardId), entry.afterValue, b.reqXp());
      break;
    }
    case RewardType::Equip:
      face = 2;
      text = EquipText(entry.rewardId);
      break;
    default: face = -1; break;
  }
  if (txtContent) txtContent->SetText(text);
  if (imgCoin) imgCoin->gameObject()->SetActive(face == 0);
  // Scaled to nothing, so a filled card stays invisible until Show grows it.
  if (rtBody) rtBody->SetLocalScale({0, 0, 1});
  SetActive(goNew, entry.isNew);
}

// Grows the card to its resting size of 0.8. A duration of zero or less puts it there at once,
// which is how CompleteResult skips the animation. The earlier tween is killed in both cases, or
// it would go on changing the scale.
void UIItemReward::Show(float duration) {
  gameObject()->SetActive(true);
  engine::ui::RectTransform* body = rtBody.Get();
  if (!body) return;
  Tweens::Kill(static_cast<engine::Transform*>(body));
  if (duration <= 0) {
    body->SetLocalScale({0.8f, 0.8f, 1});
    return;
  }
  Tweens::Scale(body, 0.8f, duration).SetEase(Ease::OutBack);
}

// ---- the popup ----

void PopupLootBoxOpen::SetInfo(const engine::Sprite& chestSprite, const std::vector<CachedRewardData>& rewardData,
                               int32_t star) {
  // Made at the first opening (which sets the chest first), while the popup is still inactive.
  BuildContent();
  SetInputable(true);
  SetActive(btnLootBoxOpen, true);
  // rtStarList is filled by MakeContent, so the content has to exist by now. With its three stars,
  // 5 becomes 3 and -1 becomes 0.
  starCount = std::clamp(star, 0, static_cast<int32_t>(rtStarList.size()));
  // currentRewardIndex counts the rewards already revealed and so also names the next one.
  // resultState goes from 0 to 1 while the cards are dealt and to 2 when the deal is over.
  currentRewardIndex = 0;
  resultState = 0;
  revealedIndex = -1;
  // The popup keeps its own copy and points the list at it, so the caller's vector may go away
  // while the steps continue.
  ownList_ = rewardData;
  cachedRewardDataList = &ownList_;
  picture = chestSprite;
  if (imgLootBox) imgLootBox->SetSprite(chestSprite);
  UpdateCountText();
  SetRewardHighlight();
  // Remembered here because Close clears the shared currentShopData, while a repeat purchase still
  // needs the product afterwards.
  shopData = PopupProductInfo::currentShopData;
  originPriceValue = shopData ? shopData->priceValue() : 0;
  SetActive(goParticleCoin, false);
  SetActive(goParticleEquip, false);
}

void PopupLootBoxOpen::UpdateCountText() {
  if (txtRewardCount) txtRewardCount->SetText(textfmt::Format("x{0}", std::max(0, rewardCount() - currentRewardIndex)));
}

// Hints at what is still in the chest: the glow pulses only if the next unrevealed entry is new,
// and fades out otherwise or when no entry is left.
void PopupLootBoxOpen::SetRewardHighlight() {
  engine::ui::Image* glow = imgHighlight.Get();
  if (!glow) return;
  // The pulse loops forever and has two targets, the image for its alpha and the transform for its
  // scale, so both must be killed before a new state is set.
  Tweens::Kill(glow);
  Tweens::Kill(static_cast<engine::Transform*>(glow->transform()));
  glow->transform()->SetLocalScale({1, 1, 1});
  const bool nextNew = currentRewardIndex < rewardCount() && (*cachedRewardDataList)[static_cast<size_t>(currentRewardIndex)].isNew;
  if (!nextNew) {
    UiTweens::Color(glow, engine::Color(1, 1, 1, 0), 0.1f);
    return;
  }
  engine::Ref<engine::ui::Image> ref(glow);
  UiTweens::Color(glow, engine::Color(1, 1, 1, 0.4f), 0.1f).OnComplete([ref] {
    engine::ui::Image* g = ref.Get();
    if (!g) return;
    Tweens::Scale(g->transform(), 0.8f, 0.3f).SetLoops(-1, engine::LoopType::Yoyo);
    UiTweens::Fade(g, 0.5f, 0.3f).SetLoops(-1, engine::LoopType::Yoyo);
  });
}

void PopupLootBoxOpen::SetBackgroundPreset(const BackgroundPreset& preset, bool instant) {
  engine::ui::Image* bg = backgroundImage.Get();
  if (!bg) return;
  Tweens::Kill(bg);
  if (instant)
    bg->SetColor(preset.Background);
  else
    UiTweens::Color(bg, preset.Background, backgroundTransitionDuration);
}

// Stops whichever sequence is running before starting the next, so at most one runs. A sequence
// may therefore end at any co_await, and each new one has to reset what it relies on instead of
// counting on its predecessor to have finished.
void PopupLootBoxOpen::StartProcess(engine::Routine r) {
  StopCoroutine(process_);
  process_ = StartCoroutine(std::move(r));
}

void PopupLootBoxOpen::Show(Callback, float) {
  if (isShow()) return;
  BuildContent();
  SetIsShow(true);
  // Each showing gets a new number; Hide and CoHideTail compare it to learn that the popup was
  // opened again while they were under way.
  ++showSerial_;
  // A fade-out still running from the previous chest must not hide this one.
  StopCoroutine(hideTail_);
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) Tweens::Kill(cg);
  gameObject()->SetActive(true);
  SetActive(itemButton1, false);
  SetActive(itemButton2, false);
  SetBackgroundPreset(defaultPreset, true);
  if (onShow) onShow();
  StartProcess(CoShow());
}

engine::Routine PopupLootBoxOpen::CoShow() {
  SetActive(goReward, false);
  SetActive(goParticleCoin, false);
  SetActive(goParticleEquip, false);
  SetActive(goResult, false);
  for (auto& card : itemRewardList)
    if (card) card->gameObject()->SetActive(false);
  for (engine::GameObject* g : goGroups) SetActive(g, false);
  if (bpGroup) bpGroup->gameObject()->SetActive(false);
  if (newGroup) newGroup->gameObject()->SetActive(false);
  // Reveals move the group to -200 and the results to -100, so a reused popup must be put back to
  // the centre.
  if (engine::ui::RectTransform* group = rtLootBoxGroup.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(group));
    group->SetAnchoredPosition({0, 0});
  }
  if (engine::ui::RectTransform* pivot = rtLootBoxPivot.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(pivot));
    pivot->SetLocalScale({0.98f, 1.02f, 1});
    // This idle wobble has no end of its own; CoReveal and CoResultProcess kill it before they
    // scale the same pivot.
    Tweens::Scale(pivot, engine::Vector3{1.02f, 0.98f, 1}, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    cg->SetAlpha(0);
    cg->SetBlocksRaycasts(true);
    UiTweens::Fade(cg, 1.0f, 0.15f).SetUpdate(true);
  }
  for (auto& star : rtStarList)
    if (star) star->gameObject()->SetActive(false);
  // Stars leave the chest 0.2 s apart and each flies for 0.6 s, so their flights overlap. A tap
  // during the loop stops it, and stars not yet reached stay hidden.
  for (int32_t i = 0; i < starCount && i < static_cast<int32_t>(rtStarList.size()); ++i) {
    engine::ui::RectTransform* star = rtStarList[static_cast<size_t>(i)].Get();
    if (!star) continue;
    star->gameObject()->SetActive(true);
    const float rad = economy_rules::StarAngle(i, starCount) * 3.14159265f / 180.0f;
    star->SetAnchoredPosition({0, 0});
    star->SetLocalScale({0, 0, 1});
    // Turns the angle into a point on a circle of radius 230: 90 degrees gives (0, 230).
    engine::ui::UiTweens::AnchorPos(star, {230.0f * std::cos(rad), 230.0f * std::sin(rad)}, 0.6f)
        .SetEase(Ease::OutBack)
        .SetUpdate(true);
    Tweens::Scale(star, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
    co_await engine::WaitForSeconds(0.2f);
  }
}

// Taps and the command manager are locked together, or a back action could step on while taps are
// blocked. The lock is set for a new block's reveal; the end of the card's appear, Close, Hide and
// OnDisable each release it.
void PopupLootBoxOpen::SetInputable(bool isInputable) {
  inputable = isInputable;
  if (CommandManager* c = CommandManager::instance()) c->isEnable = isInputable;
}

// CoReveal sets current_sfx from the background preset just before the card's appear starts; an
// empty name means no sound.
void PopupLootBoxOpen::PlayAppearSfx() {
  if (!current_sfx.empty()) uibuild::PlaySfx(current_sfx);
}

void PopupLootBoxOpen::ResetPriceValue() {
  // The shop table is read-only: a buy-again price never changes the row, so there is nothing to
  // put back.
}

// Close calls this after each step that keeps the popup open, so the next back action finds an
// entry to run. The Ref makes the entry do nothing once the popup is gone.
void PopupLootBoxOpen::PushBackEntry() {
  engine::Ref<PopupLootBoxOpen> ref(this);
  CommandManager::Push(CommandManager::CloseAction::Keyed(this, 3, [ref] {
    if (PopupLootBoxOpen* p = ref.Get()) p->Close();
  }));
}

void PopupLootBoxOpen::Close() {
  // Must come before the step, because the reveal of a new block locks the input again.
  SetInputable(true);
  if (!continuous) ResetPriceValue();
  const economy_rules::LootBoxStepResult step =
      economy_rules::NextLootBoxStep(currentRewardIndex, rewardCount(), resultState);
  switch (step.step) {
    case economy_rules::LootBoxStep::Reveal:
      // currentRewardIndex moves on only after the entry has been handed over. The count text and
      // the glow are refreshed after that, since they describe the rewards still to come.
      RewardOpen((*cachedRewardDataList)[static_cast<size_t>(step.index)], step.first);
      revealedIndex = step.index;
      ++currentRewardIndex;
      UpdateCountText();
      SetRewardHighlight();
      break;
    case economy_rules::LootBoxStep::StartResult: StartProcess(CoResultProcess()); break;
    case economy_rules::LootBoxStep::CompleteResult:
      // The deal has to stop first, or it would go on filling and animating cards that
      // CompleteResult has just finished.
      StopCoroutine(process_);
      CompleteResult();
      break;
    case economy_rules::LootBoxStep::Close: {
      PopupProductInfo::currentShopData = nullptr;
      if (!continuous) shopData = nullptr;
      engine::Ref<PopupLootBoxOpen> ref(this);
      Hide(
          [ref] {
            PopupLootBoxOpen* p = ref.Get();
            // CoHideTail runs this callback just for a repeat purchase, with the loading cover it
            // turned on still up; the cover goes before the purchase starts.
            if (!p || !p->continuous) return;
            StaticCanvasManager::SetLoading(false);
            if (PopupProductInfo::onClickPurchase && p->shopData) PopupProductInfo::onClickPurchase(p->shopData);
            p->ResetPriceValue();
          },
          0.2f);
      return;
    }
  }
  // Only the closing step, which has returned above, may carry the repeat request on; after any
  // other step it is dropped.
  continuous = false;
  PushBackEntry();
}

void PopupLootBoxOpen::OnClick_Screen() {
  if (!inputable) return;
  // Takes off the entry of the current step first, since Close pushes a new one for the next.
  CommandManager::Pop();
  Close();
}

void PopupLootBoxOpen::OnClick_Confirm() {
  uibuild::PlaySfx("sfx_bubble");
  continuous = false;
  ResetPriceValue();
  OnClick_Screen();
}

void PopupLootBoxOpen::OnClick_Purchase() {
  uibuild::PlaySfx("sfx_bubble");
  // The flag steers the closing step: Close keeps shopData, and CoHideTail runs the purchase
  // callback rather than switching the popup off.
  continuous = true;
  PopupProductInfo::currentShopData = shopData;
  OnClick_Screen();
}

void PopupLootBoxOpen::SetButtons() { ButtonEnableWithAnim(itemButton1); }

void PopupLootBoxOpen::SetButtonsUtill(int32_t price, bool isPayable) {
  if (!isPayable) return;
  const CurrencyType type = shopData ? shopData->productPriceType : CurrencyType::Gem;
  const std::string text = textfmt::Format("{0} {1} {2}", ModuleText::Get(1306), std::string(EnumName(type)), price);
  engine::Ref<PopupLootBoxOpen> self(this);
  // The label is built before the 0.14 s wait and captured by value, so a change of shopData in
  // between does not alter it.
  Tweens::DelayedCall(this, 0.14f, [self, text] {
    PopupLootBoxOpen* p = self.Get();
    if (!p || !p->itemButton2) return;
    p->ButtonEnableWithAnim(p->itemButton2);
    if (engine::ui::Text* t = econbuild::ButtonText(p->itemButton2)) t->SetText(text);
  });
}

void PopupLootBoxOpen::SetButtonsUtill(const std::string& price, CurrencyType ticketType) {
  const std::string text = textfmt::Format("{0} {1} {2}", ModuleText::Get(1306), std::string(EnumName(ticketType)), price);
  engine::Ref<PopupLootBoxOpen> self(this);
  Tweens::DelayedCall(this, 0.14f, [self, text] {
    PopupLootBoxOpen* p = self.Get();
    if (!p || !p->itemButton2) return;
    p->ButtonEnableWithAnim(p->itemButton2);
    if (engine::ui::Text* t = econbuild::ButtonText(p->itemButton2)) t->SetText(text);
  });
}

// Writes both outputs on every path. A product that maps to no ticket type gives false with a
// count of 0, and a missing profile counts as holding no tickets.
bool PopupLootBoxOpen::TicketAvaliable(int32_t& currentUserTicketCount, CurrencyType& ticketType) const {
  currentUserTicketCount = 0;
  ticketType = shopData ? ConfigData::GetCurrencyTypeByProductType(shopData->id()) : CurrencyType::None;
  const UserData* u = UserDataManager::userData();
  switch (ticketType) {
    case CurrencyType::LootBoxTicket1:
    case CurrencyType::LootBoxTicket2:
    case CurrencyType::LootBoxTicket3:
    case CurrencyType::LootBoxTicket4: currentUserTicketCount = u ? u->GetCurrency(ticketType) : 0; break;
    default: return false;
  }
  return currentUserTicketCount > 0;
}

void PopupLootBoxOpen::ButtonEnableWithAnim(engine::GameObject* button) {
  if (!button) return;
  button->SetActive(true);
  button->transform()->SetLocalScale({0, 0, 1});
  Tweens::Scale(button->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack);
}

void PopupLootBoxOpen::RewardOpen(const CachedRewardData& entry, bool first) { StartProcess(CoReveal(entry, first)); }

// Takes the entry by value: the parameter is copied into the coroutine's frame and stays valid
// across each co_await, even if SetInfo replaces the list meanwhile.
engine::Routine PopupLootBoxOpen::CoReveal(CachedRewardData entry, bool first) {
  const float d = kRevealDuration;
  SetActive(goReward, true);
  for (engine::GameObject* g : goGroups) SetActive(g, false);
  if (bpGroup) bpGroup->gameObject()->SetActive(false);
  if (newGroup) newGroup->gameObject()->SetActive(false);
  SetActive(goBtnShare, false);
  SetActive(goParticleCoin, false);
  SetActive(goParticleEquip, false);
  BackgroundPreset preset = defaultPreset;
  Outgame::BlockGroup* card = nullptr;
  switch (entry.rewardType) {
    case RewardType::Equip:
      if (txtEquipmentName) txtEquipmentName->SetText(EquipText(entry.rewardId));
      break;
    case RewardType::Block:
      if (entry.isNew) {
        // Input stays locked until the card's appear tween ends or the card is disabled; a known
        // block can be tapped past at once.
        SetInputable(false);
        card = newGroup.Get();
        if (const BlockInfoDataRow* row = BlockRow(entry.rewardId)) {
          // The rarity picks the preset by index. A negative value becomes a huge size_t and fails
          // the check too, so anything out of range keeps the default.
          const size_t rarity = static_cast<size_t>(row->blockRarityType);
          if (rarity < backgroundPresets.size()) preset = backgroundPresets[rarity];
        }
      } else {
        card = bpGroup.Get();
      }
      if (card) card->SetInfo(entry);
      break;
    case RewardType::Coin: {
      const int32_t amount = numeric::SaturatingSub(entry.afterValue, entry.beforeValue);
      if (engine::ui::Image* pile = imgCoin.Get()) {
        pile->SetSprite(Assets::GetSprite(economy_rules::CoinPileSprite(amount)));
        pile->SetNativeSize();
      }
      if (txtCoinValue) txtCoinValue->SetText(textfmt::Format("x{0}", amount));
      UIManager_Outgame* ui = UIManager_Outgame::instance();
      UIItemCurrency* bar = ui ? ui->currency.Get() : nullptr;
      if (bar && bar->coin) {
        engine::Ref<UIItemCurrency> barRef(bar);
        ModuleResourceFragEffect::AddShowEvent(engine::Vector3{0, 0, 0}, bar->coin->transform(),
                                               Assets::GetCurrencyIconSprite(CurrencyType::Coin), 7,
                                               [barRef](ItemResourceFrag*) {
                                                 OfferingSound();
                                                 const UserData* u = UserDataManager::userData();
                                                 // Reads the balance from the profile when the
                                                 // callback runs, not from this entry, and checks the
                                                 // bar again because it may be gone by then.
                                                 if (barRef && barRef->coin && u) barRef->coin->UpdateInfo(u->Coin());
                                               });
      }
      break;
    }
    default: break;
  }
  SetBackgroundPreset(preset, false);
  engine::ui::RectTransform* pivot = rtLootBoxPivot.Get();
  if (pivot) Tweens::Kill(static_cast<engine::Transform*>(pivot));
  // Later rewards snap the chest into its squash and wait a single frame. The first one draws the
  // stars back in, lowers the chest to -200 and squashes it over 0.3 s, then waits for that.
  if (!first) {
    if (pivot) pivot->SetLocalScale({1.25f, 0.85f, 1});
    co_await engine::NextFrame{};
  } else {
    for (int32_t i = 0; i < starCount && i < static_cast<int32_t>(rtStarList.size()); ++i) {
      engine::ui::RectTransform* star = rtStarList[static_cast<size_t>(i)].Get();
      if (!star) continue;
      engine::Ref<engine::ui::RectTransform> starRef(star);
      Tweens::Scale(star, engine::Vector3{0, 0, 1}, 0.2f).SetEase(Ease::InCubic).SetUpdate(true);
      engine::ui::UiTweens::AnchorPos(star, {0, 0}, 0.2f).SetEase(Ease::InCubic).SetUpdate(true).OnComplete([starRef] {
        if (starRef) starRef->gameObject()->SetActive(false);
      });
    }
    if (engine::ui::RectTransform* group = rtLootBoxGroup.Get())
      engine::ui::UiTweens::AnchorPosY(group, -200.0f, d).SetEase(Ease::OutCubic);
    if (pivot) {
      pivot->SetLocalScale({1.05f, 0.95f, 1});
      Tweens::Scale(pivot, engine::Vector3{1.25f, 0.85f, 1}, d).SetEase(Ease::OutCubic);
    }
    uibuild::PlaySfx("sfx_get_star");
    co_await engine::WaitForSeconds(d);
  }
  uibuild::PlaySfx("sfx_buff_heal");
  uibuild::PlaySfx("sfx_coin_spread");
  uibuild::PlaySfx("sfx_offering2");
  current_sfx = preset.sfxName;
  SetActive(goParticleCoin, entry.rewardType != RewardType::Equip);
  SetActive(goParticleEquip, entry.rewardType == RewardType::Equip);
  // Index 0 is the coin group and 1 the equipment group, in the order MakeContent stores them.
  if (entry.rewardType == RewardType::Coin && !goGroups.empty()) SetActive(goGroups[0], true);
  if (entry.rewardType == RewardType::Equip && goGroups.size() > 1) SetActive(goGroups[1], true);
  if (card) {
    card->gameObject()->SetActive(true);
    card->PlayAppear();
  }
  if (pivot) Tweens::Scale(pivot, 1.0f, 1.5f * d).SetEase(Ease::OutElastic);
  co_await engine::WaitForSeconds(0.3f);
  // The gauge starts 0.3 s after the card began its 0.4 s appear, so it is moving already as the
  // card settles. A card hidden in the meantime is left alone.
  if (card && card->gameObject()->activeInHierarchy()) card->BPTween();
}

engine::Routine PopupLootBoxOpen::CoResultProcess() {
  // With the screen button gone, taps beside the buttons no longer advance the popup; the back
  // entry and the buttons still do.
  SetActive(btnLootBoxOpen, false);
  SetActive(goReward, false);
  SetActive(goBtnShare, false);
  SetActive(goParticleCoin, false);
  SetActive(goParticleEquip, false);
  SetActive(goResult, true);
  for (engine::GameObject* g : goGroups) SetActive(g, false);
  if (bpGroup) bpGroup->gameObject()->SetActive(false);
  if (newGroup) newGroup->gameObject()->SetActive(false);
  if (engine::ui::RectTransform* pivot = rtLootBoxPivot.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(pivot));
    Tweens::Scale(pivot, 1.0f, 0.45f).SetEase(Ease::OutElastic);
  }
  if (engine::ui::RectTransform* group = rtLootBoxGroup.Get())
    engine::ui::UiTweens::AnchorPosY(group, -100.0f, 0.45f).SetEase(Ease::OutCubic);
  // Close hands this state to NextLootBoxStep, which is how a back action during the deal can
  // finish it early.
  resultState = 1;
  for (int32_t i = 0; i < rewardCount(); ++i) {
    if (static_cast<size_t>(i) >= itemRewardList.size() || !itemRewardList[static_cast<size_t>(i)]) break;
    UIItemReward* c = itemRewardList[static_cast<size_t>(i)].Get();
    c->SetInfo((*cachedRewardDataList)[static_cast<size_t>(i)]);
    // Each card grows for 0.4 s and the next follows after 0.1 s. With five rewards the last
    // starts at 0.4 s and state 2 is set at 0.5 s, while that card is still growing.
    c->Show(0.4f);
    uibuild::PlaySfx("sfx_casting_start");
    co_await engine::WaitForSeconds(0.1f);
  }
  resultState = 2;
  SetButtons();
}

// Reaches the end state of CoResultProcess without waiting. Cards already dealt are filled again,
// which scales them to 0, and Show(0) then puts each at its final size in the same call.
void PopupLootBoxOpen::CompleteResult() {
  SetActive(btnLootBoxOpen, false);
  SetActive(goReward, false);
  SetActive(goResult, true);
  for (int32_t i = 0; i < rewardCount() && static_cast<size_t>(i) < itemRewardList.size(); ++i) {
    if (UIItemReward* c = itemRewardList[static_cast<size_t>(i)].Get()) {
      c->SetInfo((*cachedRewardDataList)[static_cast<size_t>(i)]);
      c->Show(0);
    }
  }
  resultState = 2;
  SetButtons();
}

void PopupLootBoxOpen::Hide(Callback completeEvent, float duration) {
  if (!isShow()) return;
  SetIsShow(false);
  SetInputable(true);
  StopCoroutine(process_);
  if (onHide) onHide();
  // Taken before the refresh, which may call Show. If the number goes from 4 to 5 during it, this
  // hide belongs to a past showing and starts no fade.
  const int32_t serial = showSerial_;
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
  // The refresh may have reopened this popup for a queued chest: then it keeps it.
  if (isShow() || serial != showSerial_) return;
  StopCoroutine(hideTail_);
  hideTail_ = StartCoroutine(CoHideTail(serial, std::move(completeEvent), duration));
}

engine::Routine PopupLootBoxOpen::CoHideTail(int32_t serial, Callback completeEvent, float duration) {
  engine::ui::CanvasGroup* cg = canvasGroup.Get();
  if (cg) {
    Tweens::Kill(cg);
    cg->SetBlocksRaycasts(false);
    UiTweens::Fade(cg, 0.0f, duration).SetUpdate(true);
  }
  co_await engine::WaitForSecondsRealtime(duration);
  // Checked after both waits, since the popup may have been reopened meanwhile and must then stay
  // visible.
  if (serial != showSerial_ || isShow()) co_return;
  if (continuous) {
    StaticCanvasManager::SetLoading(true);
    // For the 0.2 s that Close passes, this is 0.75 s. The repeat path then returns with the
    // object still active; only a plain hide switches it off.
    co_await engine::WaitForSeconds(3.75f * duration);
    if (serial != showSerial_ || isShow()) co_return;
    if (completeEvent) completeEvent();
    co_return;
  }
  gameObject()->SetActive(false);
}

void PopupLootBoxOpen::OnDisable() {
  // Never leave the back key locked behind a hidden popup.
  if (!inputable) SetInputable(true);
}

// ---- layout ----

void PopupLootBoxOpen::MakeContent() {
  econbuild::HideFrameClose(this);
  engine::ui::RectTransform* bodyRect = rtBody.Get();
  if (!bodyRect) return;
  engine::Transform* body = bodyRect->transform();
  // The reveal has no title: the chest is its head.
  econbuild::HideTitle(body);
  canvasGroup = gameObject()->AddComponent<engine::ui::CanvasGroup>();
  engine::GameObject* bg = uibuild::Fill("backgroundImage", body);
  backgroundImage = uibuild::AddImage(bg, engine::Color(0, 0, 0, 1));
  btnLootBoxOpen = uibuild::Fill("btnLootBoxOpen", body);
  uibuild::AddImage(btnLootBoxOpen, engine::Color(0, 0, 0, 0), true);
  uibuild::AddButton(btnLootBoxOpen, engine::Delegate<>::Bind(this, &PopupLootBoxOpen::OnClick_Screen));
  // Glow and stars hang on the group and move with the chest, while only the picture sits under
  // the pivot, so squashing the chest leaves them undistorted.
  engine::GameObject* group = uibuild::Node("rtLootBoxGroup", body, {260, 260}, {0, 120});
  rtLootBoxGroup = uibuild::RectOf(group);
  engine::GameObject* glow = uibuild::Node("imgHighlight", group->transform(), {300, 300});
  imgHighlight = uibuild::AddImage(glow, engine::Color(1, 1, 1, 0));
  engine::GameObject* pivot = uibuild::Node("rtLootBoxPivot", group->transform(), {220, 220});
  rtLootBoxPivot = uibuild::RectOf(pivot);
  imgLootBox = uibuild::AddImage(uibuild::Fill("imgLootBox", pivot->transform()));
  for (int32_t i = 0; i < 3; ++i) {
    engine::GameObject* star = uibuild::Node("star" + std::to_string(i), group->transform(), {50, 50});
    uibuild::AddImage(star, engine::Color(1, 0.85f, 0.2f, 1));
    rtStarList.emplace_back(uibuild::RectOf(star));
    star->SetActive(false);
  }
  txtRewardCount = econbuild::Label(body, "txtRewardCount", {200, 50}, {200, 300}, 30);
  goReward = uibuild::Node("goReward", body, {560, 260}, {0, -160});
  // The bursts behind the reveal: their particles are flags of the engine (nothing draws them).
  goParticleCoin = uibuild::Node("goParticleCoin", goReward->transform(), {400, 200});
  goParticleCoin->AddComponent<engine::ParticleSystem>();
  goParticleCoin->SetActive(false);
  goParticleEquip = uibuild::Node("goParticleEquip", goReward->transform(), {400, 200});
  goParticleEquip->AddComponent<engine::ParticleSystem>();
  goParticleEquip->SetActive(false);
  engine::GameObject* coin = uibuild::Fill("goCoin", goReward->transform());
  imgCoin = uibuild::AddImage(uibuild::Node("imgCoin", coin->transform(), {120, 120}, {0, 60}));
  txtCoinValue = econbuild::Label(coin->transform(), "txtCoinValue", {400, 60}, {0, -40}, 36);
  engine::GameObject* equip = uibuild::Fill("goEquipment", goReward->transform());
  txtEquipmentName = econbuild::Label(equip->transform(), "txtEquipmentName", {500, 60}, {0, 0}, 32);
  goGroups = {coin, equip};
  for (int32_t k = 0; k < 2; ++k) {
    // Both cards have the same layout; the first serves blocks the player already had, the second
    // new ones.
    engine::GameObject* cardGo = uibuild::Fill(k == 0 ? "bpGroup" : "newGroup", goReward->transform());
    auto* card = cardGo->AddComponent<Outgame::BlockGroup>();
    card->parent = this;
    card->imgLight = uibuild::AddImage(uibuild::Node("imgLight", cardGo->transform(), {500, 8}, {0, 110}));
    card->txtBlockName = econbuild::Label(cardGo->transform(), "txtBlockName", {500, 50}, {0, 60}, 32);
    card->txtTokenCount = econbuild::Label(cardGo->transform(), "txtTokenCount", {300, 50}, {0, 0}, 30);
    card->txtGauge = econbuild::Label(cardGo->transform(), "txtGauge", {300, 40}, {0, -50}, 26);
    card->goNew = econbuild::Label(cardGo->transform(), "goNew", {120, 40}, {200, 60}, 26, "NEW")->gameObject();
    (k == 0 ? bpGroup : newGroup) = card;
    cardGo->SetActive(false);
  }
  goBtnShare = uibuild::Node("goBtnShare", body, {10, 10}, {0, 0});
  goBtnShare->SetActive(false);
  goResult = uibuild::Node("goResult", body, {560, 420}, {0, -60});
  for (size_t i = 0; i < kResultCards; ++i) {
    // The column is i % 4 and the row i / 4: card 6 is in column 2, row 1, at (70, 50).
    const float x = -200.0f + 135.0f * static_cast<float>(i % 4);
    const float y = 150.0f - 100.0f * static_cast<float>(i / 4);
    engine::GameObject* cardGo = uibuild::Node("itemReward" + std::to_string(i), goResult->transform(), {130, 95}, {x, y});
    auto* card = cardGo->AddComponent<UIItemReward>();
    // The card's own rect, so scaling the body scales background, coin, text and badge together.
    card->rtBody = uibuild::RectOf(cardGo);
    uibuild::AddImage(cardGo, engine::Color(0.2f, 0.25f, 0.35f, 1));
    card->imgCoin = uibuild::AddImage(uibuild::Node("imgCoin", cardGo->transform(), {50, 50}, {0, 18}));
    card->txtContent = econbuild::Label(cardGo->transform(), "txtContent", {130, 60}, {0, -15}, 18);
    card->goNew = econbuild::Label(cardGo->transform(), "goNew", {60, 24}, {40, 36}, 16, "NEW")->gameObject();
    itemRewardList.emplace_back(card);
    cardGo->SetActive(false);
  }
  goResult->SetActive(false);
  itemButton1 = econbuild::Button(body, "btnConfirm", ModuleText::Get(1013), {220, 80}, {0, -300},
                                  engine::Delegate<>::Bind(this, &PopupLootBoxOpen::OnClick_Confirm));
  // Stays hidden until SetButtons brings it in, once the result cards are dealt or completed.
  itemButton1->SetActive(false);
  itemButton2 = econbuild::Button(body, "btnBuyAgain", ModuleText::Get(1306), {220, 80}, {150, -300},
                                  engine::Delegate<>::Bind(this, &PopupLootBoxOpen::OnClick_Purchase));
  itemButton2->SetActive(false);
}
