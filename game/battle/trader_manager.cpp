#include "game/battle/trader_manager.h"

#include "engine/random.h"
#include "engine/tween/tween.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_view.h"
#include "game/battle/game_manager.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/player/user_data_manager.h"
#include "game/services/global.h"

// ---- TraderManager ----

void TraderManager::ShowTrader() {
  isShowTrader = true;
  if (unitTrader) unitTrader->Appear();
  artifactPriceBonus = numeric::SaturateToInt32(static_cast<int64_t>(artifactPriceBonus) + 1);
  const std::vector<int32_t>& offer = SelectArtifactList();
  if (BattleView* ui = BattleView::instance()) ui->SetTraderOffer(offer, true);
}

void TraderManager::HideTrader() {
  isRefreshable = true;
  isShowTrader = false;
  ClearArtifactList();
  if (unitTrader) unitTrader->Disappear();
}

const std::vector<int32_t>& TraderManager::SelectArtifactList() {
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
  const int64_t weighted =
      numeric::RoundToEven(static_cast<double>(ConfigData::artifactPriceIncressWeight * static_cast<float>(b) *
                                               static_cast<float>(p)));
  return numeric::SaturateToInt32(p + ConfigData::artifactPriceIncress * b + weighted);
}

bool TraderManager::OnPurchaseArtifact(const ArtifactDataRow* row) {
  if (!row) return false;
  const int32_t price = GetArtifactPirce(row);
  if (price > 0) {
    GameManager* gm = GameManager::instance();
    if (!gm || gm->Silver() < price) {
      if (BattleView* ui = BattleView::instance()) ui->ShowToast(1141);
      battle_fx::PlaySFX("sfx_ui_btn_disable2");
      return false;
    }
    artifactPriceBonus = numeric::SaturateToInt32(static_cast<int64_t>(artifactPriceBonus) + 1);
    gm->SetSilver(gm->Silver() - price);
    UserDataManager::ReportQuest(QuestConditionType::UseSilver, price, 0);
  }
  if (ArtifactManager* artifacts = ArtifactManager::instance()) artifacts->AddArtifact(row, false);
  UserDataManager::ReportQuest(QuestConditionType::GetArtifact, 1, 0);
  return true;
}

void TraderManager::Refresh() {
  isRefreshable = false;
  ClearArtifactList();
}

void TraderManager::LoadState(int32_t priceBonus, bool refreshable, const std::vector<int32_t>* offer) {
  artifactPriceBonus = priceBonus;
  isRefreshable = refreshable;
  if (!offer || offer->size() <= 2) return;
  cachedSelectArtifactList.assign(offer->begin(), offer->begin() + 3);
}

// ---- UnitTrader ----



void UnitTrader::RestartIdle() {
  if (idle_.IsRunning()) StopCoroutine(idle_);
  if (gameObject()->activeInHierarchy()) idle_ = StartCoroutine(CoIdle());
}

void UnitTrader::Appear() {
  battle_fx::PlaySFX("sfx_merchant_appear");
  gameObject()->SetActive(true);
  engine::Transform* body = Body();
  engine::Tweens::Kill(body);
  RestartIdle();
  const engine::Vector3 p = body->position();
  body->SetPosition({6.0f, p.y, p.z});
  isTouchable = true;
  engine::Ref<UnitTrader> self(this);
  engine::Tweens::MoveX(body, 0.0f, 2.25f).SetEase(engine::Ease::Linear).OnComplete([self] {
    UnitTrader* t = self.Get();
    if (!t) return;
    if (t->idle_.IsRunning()) t->StopCoroutine(t->idle_);
    if (t->anim) t->anim->Play("Trader_Stop", 0, 0.0f);
    engine::Tweens::MoveX(t->Body(), -0.1f, 0.15f).SetEase(engine::Ease::OutCubic);
    if (t->goCursor) t->goCursor->SetActive(true);
  });
}

void UnitTrader::Disappear() {
  isTouchable = false;
  if (goCursor) goCursor->SetActive(false);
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
  trnPivot->SetLocalScale({DEFAULT_SIZE * 1.1f, DEFAULT_SIZE * 0.9f, 1.0f});
  engine::Tweens::Scale(trnPivot, DEFAULT_SIZE, 0.6f).SetEase(engine::Ease::OutElastic);
}

void UnitTrader::OnClick_Trader() {
  if (!isTouchable) return;
  if (BattleView* ui = BattleView::instance()) ui->ShowPopupTrader();
}

engine::Routine UnitTrader::CoIdle() {
  if (anim) anim->Play("Trader_Default", 0, 0.0f);
  while (true) {
    if (!anim) co_return;
    co_await MyUtill::WaitForComplete(anim, 1.0f);
    const int32_t r = engine::Random::Range(0, 7);
    anim->Play(r == 1 ? "Trader_Whip" : (r == 0 ? "Trader_Brattle" : "Trader_Default"), 0, 0.0f);
  }
}
