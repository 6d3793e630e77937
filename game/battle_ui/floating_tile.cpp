/*
 * Slides the land offer in from the right and back out, and passes its tap to the battle's offers.
 * Show and Hide drive the same pivot, so each ends the other's tweens first.
 */
#include "game/battle_ui/floating_tile.h"

#include "engine/tween/tween.h"
#include "game/battle/battle_offers.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/ui_manager_ingame.h"

void FloatingTile::Show() {
  gameObject()->SetActive(true);
  shown = true;
  descriptionText = 50127;
  UIManager_Ingame* ui = UIManager_Ingame::instance();
  if (rtBody && ui && ui->commanderInfo) {
    // Keeps x and places the body 177 above the commander panel's body height.
    const engine::Vector2 p = rtBody->anchoredPosition();
    rtBody->SetAnchoredPosition({p.x, ui->commanderInfo->bodyAnchoredY + 177.0f});
  }
  if (rtfPivot) {
    // Ends a hide still in progress along with its completion step, which would otherwise switch
    // off the offer just shown.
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
}

void FloatingTile::Hide() {
  if (!gameObject()->activeSelf()) return;
  shown = false;
  // With no pivot there is nothing to animate, so the object goes off at once.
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
  // The object stays active until the shrink completes; the Ref covers its being destroyed before
  // then.
  engine::Ref<FloatingTile> self(this);
  engine::Tweens::Scale(rtfPivot, engine::Vector3{0.6f, 0.6f, 1.0f}, 0.3f)
      .SetEase(engine::Ease::InBack)
      .SetUpdate(true)
      .OnComplete([self] {
        if (FloatingTile* f = self.Get()) f->gameObject()->SetActive(false);
      });
}

void FloatingTile::OnClick_Ad() {
  if (BattleOffers* offers = BattleOffers::instance()) offers->LandAd();
}
