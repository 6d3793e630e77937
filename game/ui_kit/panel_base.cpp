/*
 * Switches a tab page on or off, acting only when the state really changes, so the pager may
 * repeat the same request freely.
 */
#include "game/ui_kit/panel_base.h"

void PanelBase::ActivePanel(bool isActive) {
  if (isActive == bActive) return;
  bActive = isActive;
  gameObject()->SetActive(isActive);
  if (!isActive) {
    UpdateInactive();
    return;
  }
  engine::ui::ScrollRect* vertical = verticalScrollRect.Get();
  // The router must exist before Init runs, so page set-up can already use SetDispenser.
  if (vertical && !dispenser) {
    UIScrollDispenser* d = vertical->gameObject()->AddComponent<UIScrollDispenser>();
    d->SetScrollRect(mainScrollRect.Get(), vertical);
    dispenser = d;
  }
  Init();
  UpdateActive();
}

void PanelBase::SetDispenser(bool isEnable) {
  if (UIScrollDispenser* d = dispenser.Get()) d->SetEnable(isEnable);
}
