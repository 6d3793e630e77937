/*
 * Runs a trader visit from arrival to departure and animates the trader's figure. Showing the
 * trader raises the price counter and reuses the cached offer or draws one; buying marks offer
 * indices as sold out; hiding clears both lists and gives the refresh back. The charge comes from
 * the same price function that callers can ask, so it matches a price computed at the same
 * counter. The figure's walks share one body and one idle routine, and each walk kills the earlier
 * tween before starting its own.
 */
#include "game/battle/trader_manager.h"

#include <algorithm>

#include "engine/random.h"
#include "engine/tween/tween.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/battle_ads.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_view.h"
#include "game/battle/game_manager.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/player/purchase_manager.h"
#include "game/player/shop_records.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/global.h"
#include "game/services/infra.h"
#include "game/services/shell_view.h"

// ---- TraderManager ----

void TraderManager::ShowTrader() {
  isShowTrader = true;
  soldOut.clear();
  if (unitTrader) unitTrader->Appear();
  // Counted before the offer is handed to the view, so prices computed from here on include this
  // visit; the 64-bit sum lets the counter stop at the int32 limit instead of overflowing.
  artifactPriceBonus = numeric::SaturateToInt32(static_cast<int64_t>(artifactPriceBonus) + 1);
  const std::vector<int32_t>& offer = SelectArtifactList();
  if (BattleView* ui = BattleView::instance()) ui->SetTraderOffer(offer, true);
}

void TraderManager::HideTrader() {
  isRefreshable = true;
  refreshPending = false;
  isShowTrader = false;
  ClearArtifactList();
  if (unitTrader) unitTrader->Disappear();
}

const std::vector<int32_t>& TraderManager::SelectArtifactList() {
  // A cached offer, including one restored by LoadState, is returned unchanged, while an empty one
  // is drawn again at each call. The reference points at the member, so clearing the offer empties
  // the caller's view too.
  if (!cachedSelectArtifactList.empty()) return cachedSelectArtifactList;
  if (ArtifactManager* artifacts = ArtifactManager::instance()) {
    const std::vector<int32_t>& drawn = artifacts->SelectRandomArtifactIds(draft_amount, &_exceptions);
    cachedSelectArtifactList.insert(cachedSelectArtifactList.end(), drawn.begin(), drawn.end());
  }
  return cachedSelectArtifactList;
}

int32_t TraderManager::GetArtifactPirce(const ArtifactDataRow* row) const {
  if (!row || Global::currentGameMode == GameMode::Endless) return 0;
  const int64_t p = row->price();
  const int64_t b = artifactPriceBonus;
  // With the header's 12 and 0.37, a price of 100 at counter 2 gives 100 + 24 + 74 = 198.
  const int64_t weighted =
      numeric::RoundToEven(static_cast<double>(ConfigData::artifactPriceIncressWeight * static_cast<float>(b) *
                                               static_cast<float>(p)));
  return numeric::SaturateToInt32(p + ConfigData::artifactPriceIncress * b + weighted);
}

bool TraderManager::OnPurchaseArtifact(const ArtifactDataRow* row) {
  if (!row) return false;
  const int32_t price = GetArtifactPirce(row);
  // A free artifact skips the silver check, the counter and the silver quest.
  if (price > 0) {
    GameManager* gm = GameManager::instance();
    if (!gm || gm->Silver() < price) {
      if (BattleView* ui = BattleView::instance()) ui->ShowToast(1141);
      battle_fx::PlaySFX("sfx_ui_btn_disable2");
      return false;
    }
    // The price was taken before this step, so only the next purchase costs more.
    artifactPriceBonus = numeric::SaturateToInt32(static_cast<int64_t>(artifactPriceBonus) + 1);
    gm->SetSilver(gm->Silver() - price);
    UserDataManager::ReportQuest(QuestConditionType::UseSilver, price, 0);
  }
  if (ArtifactManager* artifacts = ArtifactManager::instance()) artifacts->AddArtifact(row, false);
  UserDataManager::ReportQuest(QuestConditionType::GetArtifact, 1, 0);
  return true;
}

bool TraderManager::IsSoldOut(int32_t index) const {
  return std::find(soldOut.begin(), soldOut.end(), index) != soldOut.end();
}

bool TraderManager::Buy(int32_t index) {
  const std::vector<int32_t>& offer = SelectArtifactList();
  const ArtifactDataTable* table = DataManager::artifactData();
  if (index < 0 || index >= static_cast<int32_t>(offer.size()) || !table) return false;
  if (IsSoldOut(index)) {
    if (BattleView* ui = BattleView::instance()) ui->ShowToast(1285);
    battle_fx::PlaySFX("sfx_select_impossible");
    return false;
  }
  const ArtifactDataRow* row = table->Get(offer[static_cast<size_t>(index)]);
  if (!row || !OnPurchaseArtifact(row)) return false;
  // Marked only after the purchase succeeded, so a refused one can be tried again.
  soldOut.push_back(index);
  if (ArtifactManager* artifacts = ArtifactManager::instance()) artifacts->ShowArtifactInfo();
  // One pick per endless visit.
  if (Global::currentGameMode == GameMode::Endless) HideTrader();
  return true;
}

void TraderManager::Refresh() {
  isRefreshable = false;
  // The sold-out marks go with the offer because they are indices into it.
  ClearArtifactList();
}

bool TraderManager::FreeRefresh() {
  const SeasonEventScheduleData* s = Infra::GetCurrentSeasonPathEventScheduleData();
  const bool eventTime = s && s->type() == SeasonEventType::Path && s->currentRemainTimeEvent() > 0;
  const UserData* u = UserDataManager::userData();
  return eventTime && u && u->seasonEventPathData && u->seasonEventPathData->isPremium();
}

void TraderManager::RefreshByAd() {
  if (!isRefreshable) {
    battle_fx::PlaySFX("sfx_select_impossible");
    if (BattleView* ui = BattleView::instance()) ui->ShowToast(1278);
    return;
  }
  // Further taps are ignored until the ad answers or the trader leaves.
  if (refreshPending) return;
  engine::Ref<TraderManager> self(this);
  auto refresh = [self] {
    TraderManager* t = self.Get();
    if (!t) return;
    t->Refresh();
    const std::vector<int32_t>& offer = t->SelectArtifactList();
    if (BattleView* ui = BattleView::instance()) ui->SetTraderOffer(offer, true);
    // Saved last, so that the spent refresh and the new offer are already in place.
    UserDataManager::SaveIngameData();
  };
  if (FreeRefresh()) {
    refresh();
    return;
  }
  refreshPending = true;
  battle_ads::Request(
      AdType::TraderRefresh, refresh_placement,
      [self, refresh] {
        if (TraderManager* t = self.Get()) t->refreshPending = false;
        PurchaseManager::CountAdView();
        refresh();
      },
      [self] {
        if (TraderManager* t = self.Get()) t->refreshPending = false;
        shell::ShowAdNotEarned();
      });
}

void TraderManager::LoadState(int32_t priceBonus, bool refreshable, const std::vector<int32_t>* offer) {
  artifactPriceBonus = priceBonus;
  isRefreshable = refreshable;
  // Three ids are copied below, so a shorter offer leaves the cached list as it is.
  if (!offer || offer->size() <= 2) return;
  cachedSelectArtifactList.assign(offer->begin(), offer->begin() + 3);
}

// ---- UnitTrader ----



void UnitTrader::RestartIdle() {
  if (idle_.IsRunning()) StopCoroutine(idle_);
  // An inactive figure gets no idle routine, so Appear activates it first.
  if (gameObject()->activeInHierarchy()) idle_ = StartCoroutine(CoIdle());
}

void UnitTrader::Appear() {
  battle_fx::PlaySFX("sfx_merchant_appear");
  gameObject()->SetActive(true);
  engine::Transform* body = Body();
  // Ends a walk-out still under way, which would otherwise keep pulling the body to x -6.
  engine::Tweens::Kill(body);
  RestartIdle();
  const engine::Vector3 p = body->position();
  body->SetPosition({6.0f, p.y, p.z});
  isTouchable = true;
  engine::Ref<UnitTrader> self(this);
  engine::Tweens::MoveX(body, 0.0f, 2.25f).SetEase(engine::Ease::Linear).OnComplete([self] {
    UnitTrader* t = self.Get();
    if (!t) return;
    // The idle loop must end here, or its next clip would replace the stop pose.
    if (t->idle_.IsRunning()) t->StopCoroutine(t->idle_);
    if (t->anim) t->anim->Play("Trader_Stop", 0, 0.0f);
    engine::Tweens::MoveX(t->Body(), -0.1f, 0.15f).SetEase(engine::Ease::OutCubic);
    if (t->goCursor) t->goCursor->SetActive(true);
  });
}

void UnitTrader::Disappear() {
  isTouchable = false;
  if (goCursor) goCursor->SetActive(false);
  // Arrival stopped the idle loop, so it is started again for the walk out.
  RestartIdle();
  engine::Transform* body = Body();
  engine::Tweens::Kill(body);
  engine::Ref<UnitTrader> self(this);
  engine::Tweens::MoveX(body, -6.0f, 2.25f).SetEase(engine::Ease::InSine).OnComplete([self] {
    if (UnitTrader* t = self.Get()) t->gameObject()->SetActive(false);
  });
}

void UnitTrader::OnPress() {
  if (!trnPivot) return;
  engine::Tweens::Kill(trnPivot);
  engine::Tweens::Scale(trnPivot, engine::Vector3{0.675f, 0.675f, 1.0f}, 0.1f);
}

void UnitTrader::Impact() {
  if (!trnPivot) return;
  engine::Tweens::Kill(trnPivot);
  // Starts squashed at 0.825 wide and 0.675 high, then springs back to 0.75.
  trnPivot->SetLocalScale({DEFAULT_SIZE * 1.1f, DEFAULT_SIZE * 0.9f, 1.0f});
  engine::Tweens::Scale(trnPivot, DEFAULT_SIZE, 0.6f).SetEase(engine::Ease::OutElastic);
}

void UnitTrader::OnClick_Trader() {
  if (!isTouchable) return;
  if (BattleView* ui = BattleView::instance()) ui->ShowPopupTrader();
}

// Plays clips back to back until it is stopped from outside or the animator is missing: a draw of
// 0 gives the brattle clip, 1 the whip and any other the default.
engine::Routine UnitTrader::CoIdle() {
  if (anim) anim->Play("Trader_Default", 0, 0.0f);
  while (true) {
    if (!anim) co_return;
    co_await MyUtill::WaitForComplete(anim, 1.0f);
    const int32_t r = engine::Random::Range(0, 7);
    anim->Play(r == 1 ? "Trader_Whip" : (r == 0 ? "Trader_Brattle" : "Trader_Default"), 0, 0.0f);
  }
}
