#include "game/battle_ui/floating_tile.h"

#include "engine/tween/tween.h"
#include "game/battle/battle_fx.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_manager.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"

namespace {
constexpr const char* kAdPos = "物品_阵地广告";
constexpr const char* kAdPosType = "物品";
}  // namespace

void FloatingTile::Show() {
  gameObject()->SetActive(true);
  shown = true;
  descriptionText = 50127;
  UIManager_Ingame* ui = UIManager_Ingame::instance();
  if (rtBody && ui && ui->commanderInfo) {
    const engine::Vector2 p = rtBody->anchoredPosition();
    rtBody->SetAnchoredPosition({p.x, ui->commanderInfo->bodyAnchoredY + 177.0f});
  }
  if (rtfPivot) {
    engine::Tweens::Kill(rtfPivot);
    rtfPivot->SetAnchoredPosition({200.0f, 0.0f});
    rtfPivot->SetLocalScale({0.6f, 0.6f, 1.0f});
    engine::Tweens::To(rtfPivot, [p = rtfPivot] { return p->anchoredPosition().x; },
                       [p = rtfPivot](float x) { p->SetAnchoredPosition({x, p->anchoredPosition().y}); }, 0.0f, 0.4f)
        .SetTarget(rtfPivot)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true);
    engine::Tweens::Scale(rtfPivot, 1.0f, 0.6f).SetEase(engine::Ease::OutElastic).SetUpdate(true);
  }
  PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, kAdPos, kAdPosType);
}

void FloatingTile::Hide() {
  if (!gameObject()->activeSelf()) return;
  shown = false;
  if (!rtfPivot) {
    gameObject()->SetActive(false);
    return;
  }
  engine::Tweens::Kill(rtfPivot);
  engine::Tweens::To(rtfPivot, [p = rtfPivot] { return p->anchoredPosition().x; },
                     [p = rtfPivot](float x) { p->SetAnchoredPosition({x, p->anchoredPosition().y}); }, 200.0f, 0.3f)
      .SetTarget(rtfPivot)
      .SetEase(engine::Ease::InBack)
      .SetUpdate(true);
  engine::Ref<FloatingTile> self(this);
  engine::Tweens::Scale(rtfPivot, engine::Vector3{0.6f, 0.6f, 1.0f}, 0.3f)
      .SetEase(engine::Ease::InBack)
      .SetUpdate(true)
      .OnComplete([self] {
        if (FloatingTile* f = self.Get()) f->gameObject()->SetActive(false);
      });
}

void FloatingTile::OnClick_Ad() {
  TileManager* board = TileManager::instance();
  UIManager_Ingame* ui = UIManager_Ingame::instance();
  if (!board || !board->CheckLockTile()) {
    if (ui) ui->ShowToastText("无阵地可扩展");
    return;
  }
  PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, kAdPos, kAdPosType);
  PelorinReporter::SetReportAd(kAdPos, kAdPosType);
  StaticCanvasManager::SetLoading(true);
  engine::Ref<FloatingTile> self(this);
  AdWrapper::Inst()->ShowAd(AdType::IngameTile, [self](bool earned) {
    StaticCanvasManager::AfterRewardedAd();
    FloatingTile* f = self.Get();
    if (!earned) {  // refused on the battle screen's own toast
      if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->ShowToast(1044);
      battle_fx::PlaySFX("sfx_ui_btn_disable2");
      return;
    }
    AddTileOpenCount();
    PurchaseManager::CountAdView();
    UserDataManager::SaveUserData();
    if (f) f->Hide();
  });
}

void FloatingTile::AddTileOpenCount() {
  GameManager* gm = GameManager::instance();
  if (!gm) return;
  gm->SetTileOpenCount(gm->tileOpenCount() + 3);
  gm->SetTileEditMode(true);
}
