/*
 * Runs the wagon trips of the Loot tab and the figures that act them out. Wagon cells and the
 * chest card call the page through shared static hooks; the page checks that the wagon belongs to
 * the current profile, changes its trade data and redraws through UpdateInfo. The profile holds
 * the real state: how many horsemen are free comes from currentTradeCount. The horsemen's isExit
 * flag just tells the animation group which figure to send out or bring back, and is set again
 * from the profile by Init. WireHooks must have run before a cell's tap can reach the page.
 */
#include "game/lobby/panel_loot.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/collection_util.h"
#include "game/data/rows.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/economy_ui/shop_cells.h"
#include "game/framework/assets.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/infra.h"

namespace ui = engine::ui;
using collectionui::SetShown;
using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

// The shared entity behind a wagon, so a callback that comes later never holds a dangling one.
std::weak_ptr<UserTradeData> Owner(const UserTradeData* trade) {
  // The lookup compares addresses and never dereferences the given pointer, so a stale one is
  // harmless here. A null wagon, a missing profile or no match gives an empty weak_ptr.
  const UserData* u = UserDataManager::userData();
  if (!u || !trade) return {};
  for (const auto& t : u->tradeList)
    if (t.get() == trade) return t;
  return {};
}

// A wagon the cells hand in must still be one of the profile's (a cell may hold one of a profile
// that was replaced since it was drawn).
bool InProfile(const UserTradeData* trade, const char* what) {
  if (trade && !Owner(trade).expired()) return true;
  engine::Debug::LogWarning(std::string("PanelLoot: ") + what + ": the wagon is not the profile's");
  return false;
}

}  // namespace

// ---- the page ----

void PanelLoot::Init() {
  // The figures and the bar are brought in line with the profile on each call, before the mInit
  // check ends the repeated ones.
  const UserData* u = UserDataManager::userData();
  if (UIItemTraderAnimGroup* g = traderAnimGroup.Get()) g->Init(u ? u->currentTradeCount() : 0);
  if (UIItemLootBoxProgress* bar = lootBoxProgress.Get())
    bar->Set(u ? u->lootScore : 0, UserDataManager::GetMaxLootBoxScore(), false);
  if (mInit) return;
  PanelBase::Init();
  WireHooks();
}

void PanelLoot::WireHooks() {
  if (hooksWired_) return;
  hooksWired_ = true;
  // The hooks are static and can outlive the page, so they capture a Ref and do nothing once the
  // page is destroyed.
  engine::Ref<PanelLoot> self(this);
  auto bind = [self](void (PanelLoot::*fn)(UserTradeData*)) {
    return [self, fn](UserTradeData* t) {
      if (PanelLoot* p = self.Get()) (p->*fn)(t);
    };
  };
  CellLootBox::onQuickComplete = bind(&PanelLoot::QuickComplete);
  CellLootBox::onStartTrade = bind(&PanelLoot::StartTrade);
  CellLootBox::onOpenChest = bind(&PanelLoot::OpenChest);
  PopupLootBoxDetailInfo::onStartTrade = bind(&PanelLoot::StartTrade);
  CellLootBox::onEndTrade = [self] {
    if (PanelLoot* p = self.Get())
      if (UIItemTraderAnimGroup* g = p->traderAnimGroup.Get()) g->EndTrade();
  };
}

// Completed wagons compare as equal, so the stable sort leaves them in their existing order; the
// others go by descending id, with a null entry counted as id 0. For example 3, 1 (complete), 5, 2
// (complete) becomes 1, 2, 5, 3.
void PanelLoot::SortTrades(std::vector<std::shared_ptr<UserTradeData>>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    const bool ca = a && a->isComplete();
    const bool cb = b && b->isComplete();
    if (ca != cb) return ca;
    if (ca) return false;
    return (a ? a->id : 0) > (b ? b->id : 0);
  });
}

void PanelLoot::UpdateProfile() {
  UserDataManager::CheckDailyWork(false);
  UserDataManager::CalcuLootScore();
  // This reorders the profile's own list, so an index into tradeList must not be kept across the
  // call. Pointers to the wagons stay valid, since just the shared_ptrs move.
  if (UserData* u = UserDataManager::userData()) SortTrades(u->tradeList);
}

void PanelLoot::UpdateInfo() {
  UpdateProfile();
  UserData* u = UserDataManager::userData();
  if (!u) return;
  const int32_t max = u->maxTradeCount();
  const int32_t free = u->currentTradeCount();
  // With max 3 and free 1, backgrounds 0 to 2 are shown but just wagon 0 stands on them. Entries
  // past max lose both.
  for (size_t i = 0; i < goWagonList.size(); ++i) {
    const int32_t n = static_cast<int32_t>(i);
    if (i < goWagonBgList.size()) SetShown(goWagonBgList[i], n < max);
    SetShown(goWagonList[i], n < free);
  }
  if (txtHorsemanCount) txtHorsemanCount->SetText(std::to_string(std::max(0, free)));
  if (SUILoopScroll* list = scrollRect.Get()) {
    // The items are given raw pointers while the profile keeps the ownership, which is why the
    // wagon actions check InProfile first.
    std::vector<ScrollItem> items;
    for (const auto& t : u->tradeList)
      if (t) items.push_back(std::make_shared<UserTradeDataItem>(t.get()));
    list->SetData(items);
    list->UpdateAll();
  }
}

void PanelLoot::StartTrade(UserTradeData* trade) {
  UserData* u = UserDataManager::userData();
  // This check also rules out null, so the lines below can dereference trade. An id of 0 or less
  // marks an empty wagon.
  if (!InProfile(trade, "StartTrade")) return;
  if (!u || trade->id <= 0 || !trade->infoData()) {
    engine::Debug::LogWarning("PanelLoot: no box to send: " + std::to_string(trade ? trade->id : -1));
    return;
  }
  if (trade->isTradeProcess) {
    engine::Debug::LogWarning("PanelLoot: the wagon is already on its trip: " + std::to_string(trade->id));
    return;
  }
  if (u->currentTradeCount() <= 0) {
    UIManager_Outgame* lobby = UIManager_Outgame::instance();
    if (!lobby) return;
    // The ad may end long after this call, when the profile or the page has been replaced, so the
    // callback holds weak references to both. Until it runs, the wagon is unchanged.
    std::weak_ptr<UserTradeData> owner = Owner(trade);
    engine::Ref<PanelLoot> self(this);
    lobby->ShowPopupAdConfirm(AdType::LootboxSlot, [self, owner] {
      std::shared_ptr<UserTradeData> t = owner.lock();
      PanelLoot* page = self.Get();
      // The wagon may have been sent or emptied while the ad played.
      if (!t || !page || t->id <= 0 || t->isTradeProcess) return;
      page->BeginTrip(t.get(), true);
    });
    return;
  }
  BeginTrip(trade, false);
}

// Callers must have checked that the wagon is loaded and not travelling; nothing is refused here.
void PanelLoot::BeginTrip(UserTradeData* trade, bool forAd) {
  const TradeDataRow* row = trade->infoData();
  trade->isTradeProcess = true;
  // The end is stored as a server time, not as a countdown. A negative duration or a missing row
  // counts as 0, which puts the end at the current moment.
  trade->tradeCompleteTime = Infra::serverTime().AddSeconds(row ? std::max(0, row->duration()) : 0);
  trade->isSync = Infra::isSync();
  UpdateInfo();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  if (forAd && lobby) lobby->UpdateCurrentPanel();
  // After an ad there may be no figure at home; the group then finds none to send and plays
  // nothing.
  if (UIItemTraderAnimGroup* g = traderAnimGroup.Get()) g->StartTrade();
  if (forAd) {
    if (lobby) lobby->UpdateMenuNoti();
    UserDataManager::SaveUserData(true);
  } else {
    UserDataManager::SaveUserData(true);
    if (lobby) lobby->UpdateMenuNoti();
  }
}

void PanelLoot::QuickComplete(UserTradeData* trade) {
  if (!InProfile(trade, "QuickComplete") || trade->id <= 0 || !trade->isTradeProcess) return;
  // Moving the end time to now finishes the trip, but isTradeProcess stays set: the chest is still
  // opened separately through OpenChest.
  trade->tradeCompleteTime = Infra::serverTime();
  UpdateInfo();
}

void PanelLoot::OpenChest(UserTradeData* trade) {
  if (!InProfile(trade, "OpenChest")) return;
  // The picture and the stars are read before Complete(), so the popup shows the box as it was,
  // whatever that call changes in the wagon.
  const RewardDataRow* reward = trade->rewardData();
  const engine::Sprite picture = Assets::GetChestSprite(reward ? reward->itemId() : 0);
  const int32_t stars = trade->star;
  if (!trade->Complete()) {
    engine::Debug::LogWarning("PanelLoot: the wagon is not back yet: " + std::to_string(trade->id));
    return;
  }
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  if (lobby) lobby->ShowPopupLootBoxOpen(picture, stars);
  UserDataManager::SaveUserData(true);
  if (lobby) lobby->UpdateMenuNoti();
  UpdateInfo();
}

// ---- the horsemen ----

void UIItemTraderAnimGroup::Init(int32_t traderCount) {
  // The first traderCount figures stand at home and the rest count as away: with three figures and
  // a count of 1, index 0 is shown and 1 and 2 are hidden.
  for (size_t i = 0; i < horsemanList.size(); ++i)
    if (UIItemHorseman* h = horsemanList[i].Get()) h->Init(static_cast<int32_t>(i) < traderCount);
}

// Figures are not tied to wagons: the first one at home leaves, and EndTrade brings back the first
// one that is away. If none qualifies, nothing happens.
void UIItemTraderAnimGroup::StartTrade() {
  for (const auto& ref : horsemanList)
    if (UIItemHorseman* h = ref.Get(); h && !h->isExit) {
      h->StartTrade();
      return;
    }
}

void UIItemTraderAnimGroup::EndTrade() {
  for (const auto& ref : horsemanList)
    if (UIItemHorseman* h = ref.Get(); h && h->isExit) {
      h->EndTrade();
      return;
    }
}

void UIItemHorseman::Init(bool isReady) {
  // The trip routines hide the wagon as one of their later steps, so stopping one midway can leave
  // it on screen; hence it is hidden here as well.
  StopCoroutine(routine_);
  SetShown(goTrader, false);
  if (isReady) {
    ResetHorseman();
    isExit = false;
  } else {
    if (canvasGroup) canvasGroup->SetAlpha(0);
    isExit = true;
  }
}

void UIItemHorseman::ResetHorseman() {
  if (ui::RectTransform* pivot = rtHorsmanPivot.Get()) {
    // The hop loops forever and has to be killed before the idle squash, itself an endless yoyo,
    // takes over the pivot.
    Tweens::Kill(static_cast<engine::Transform*>(pivot));
    pivot->SetLocalScale({1.03f, 0.97f, 1});
    Tweens::Scale(pivot, engine::Vector3(0.97f, 1.03f, 1), 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    pivot->SetAnchoredPosition({0, 0});
  }
  if (ui::RectTransform* body = rtBody.Get(); body && pivotRest) {
    body->SetAnchoredPosition(pivotRest->anchoredPosition());
    // Copying the scale as well undoes the mirroring that WalkTo put on the body.
    body->SetLocalScale(pivotRest->localScale());
  }
  if (canvasGroup) canvasGroup->SetAlpha(1);
}

void UIItemHorseman::StartTrade() {
  StopCoroutine(routine_);
  routine_ = StartCoroutine(CoStartTradeProcess());
}

void UIItemHorseman::EndTrade() {
  StopCoroutine(routine_);
  routine_ = StartCoroutine(CoEndTradeProcess());
}

// One hop takes 0.25 s, 0.125 up and 0.125 down, and repeats until the pivot's tweens are killed.
// It moves the pivot while WalkTo moves the body, so the two motions add up.
void UIItemHorseman::Hop() {
  ui::RectTransform* pivot = rtHorsmanPivot.Get();
  if (!pivot) return;
  Tweens::Kill(static_cast<engine::Transform*>(pivot));
  pivot->SetLocalScale({1, 1, 1});
  pivot->SetAnchoredPosition({0, 0});
  UiTweens::AnchorPosY(pivot, 10, 0.125f).SetEase(Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
}

void UIItemHorseman::WalkTo(ui::RectTransform* target, float duration) {
  ui::RectTransform* body = rtBody.Get();
  if (!body || !target) return;
  Tweens::Kill(static_cast<engine::Transform*>(body));
  const engine::Vector2 to = target->anchoredPosition();
  UiTweens::AnchorPos(body, to, duration).SetEase(Ease::InOutSine);
  engine::Vector3 s = body->localScale();
  // The scale is 1 when walking toward a smaller x and -1 otherwise: from x 0 to -200 it is 1, and
  // on the way back -1.
  s.x = body->anchoredPosition().x > to.x ? 1.0f : -1.0f;
  body->SetLocalScale(s);
}


// The figure walks for 1.5 s and fades for 0.45 s, then the wagon rides for 1.5 s, 3.45 s in all.
// isExit is set at the start, so another trip begun meanwhile picks a different figure.
engine::Routine UIItemHorseman::CoStartTradeProcess() {
  constexpr float d = 1.5f;
  isExit = true;
  Hop();
  WalkTo(pivotEnter.Get(), d);
  co_await engine::WaitForSeconds(d);
  if (canvasGroup) UiTweens::Fade(canvasGroup.Get(), 0, d * 0.3f);
  if (ui::RectTransform* pivot = rtHorsmanPivot.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(pivot));
    pivot->SetAnchoredPosition({0, 0});
  }
  co_await engine::WaitForSeconds(d * 0.3f);
  SetShown(goTrader, true);
  if (ui::RectTransform* wagon = rtTrader.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(wagon));
    wagon->SetLocalScale({-0.6f, 0.6f, 1});
    if (pivotStart) wagon->SetAnchoredPosition(pivotStart->anchoredPosition());
    if (pivotEnd) UiTweens::AnchorPos(wagon, pivotEnd->anchoredPosition(), d).SetEase(Ease::InSine);
  }
  if (animTrader) animTrader->Play("Trader_Default", 0, 0.0f);
  // The building bounces 0.105 s into the ride. This wait and the later 1.395 s add up to the
  // wagon's 1.5 s tween, so the wagon is hidden just as it arrives.
  co_await engine::WaitForSeconds(d * 0.07f);
  if (ui::RectTransform* b = rtBuilding.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(b));
    b->SetLocalScale({1.05f, 0.97f, 1});
    Tweens::Scale(b, 1.0f, 0.4f).SetEase(Ease::OutBack);
  }
  co_await engine::WaitForSeconds(d * 0.93f);
  SetShown(goTrader, false);
}

// The way out in reverse: the wagon rides in, then the figure appears at pivotEnter and walks to
// its rest place. The body is put at pivotEnter first, so it fades in where the walk begins.
engine::Routine UIItemHorseman::CoEndTradeProcess() {
  constexpr float d = 1.5f;
  isExit = false;
  SetShown(goTrader, true);
  if (ui::RectTransform* body = rtBody.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(body));
    if (pivotEnter) body->SetAnchoredPosition(pivotEnter->anchoredPosition());
  }
  if (ui::RectTransform* wagon = rtTrader.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(wagon));
    wagon->SetLocalScale({0.6f, 0.6f, 1});
    if (pivotEnd) wagon->SetAnchoredPosition(pivotEnd->anchoredPosition());
    if (pivotStart) UiTweens::AnchorPos(wagon, pivotStart->anchoredPosition(), d).SetEase(Ease::InSine);
  }
  if (animTrader) animTrader->Play("Trader_Default", 0, 0.0f);
  // The building bounces at 1.35 s, shortly before the wagon arrives at 1.5 s.
  co_await engine::WaitForSeconds(d * 0.9f);
  if (ui::RectTransform* b = rtBuilding.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(b));
    b->SetLocalScale({1.1f, 0.95f, 1});
    Tweens::Scale(b, 1.0f, 0.6f).SetEase(Ease::OutElastic);
  }
  co_await engine::WaitForSeconds(d * 0.1f);
  SetShown(goTrader, false);
  if (canvasGroup) UiTweens::Fade(canvasGroup.Get(), 1, 0.45f);
  if (ui::RectTransform* pivot = rtHorsmanPivot.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(pivot));
    pivot->SetAnchoredPosition({0, 0});
  }
  co_await engine::WaitForSeconds(0.45f);
  Hop();
  WalkTo(pivotRest.Get(), d);
  co_await engine::WaitForSeconds(d);
  // The hop would go on forever without this reset, which also returns the figure to its idle
  // pose.
  ResetHorseman();
}
