/*
 * Creates the widgets inside the lobby's economy popups and on its town page. Build walks through
 * the popups held by the lobby manager, passes over those not set, and has most of them lay out
 * their own content. The new-block popup is put together here instead, and the town page gets its
 * season path button last. The popups have to exist beforehand, since a missing one is skipped
 * without notice.
 */
#include "game/economy_ui/economy_screens.h"

#include "game/data/config_data.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/economy_ui/ui_item_loot_box_gain_effect.h"
#include "game/framework/module_text.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/shell_ui/static_canvas_manager.h"

namespace EconomyScreens {

namespace {

void BuildTownEntries(PanelTown* town) {
  if (!town) return;
  // The quest button on rtQuest is the town page's own (PanelTown::OnClick_Quest).
  if (engine::ui::RectTransform* season = town->rtSeasonPath.Get()) {
    engine::GameObject* b = econbuild::Button(season->transform(), "btnSeasonPath", "Path", {90, 90}, {0, 0}, {},
                                              engine::Color(0.6f, 0.8f, 1, 1));
    // The icon component lives on the button's own object and handles its click, so the labels and
    // badge made below are handed to it through its fields.
    auto* icon = b->AddComponent<UIItemSeasonPathIcon>();
    if (engine::ui::Button* btn = b->GetComponent<engine::ui::Button>())
      btn->onClick += engine::Delegate<>::Bind(icon, &UIItemSeasonPathIcon::OnClick);
    icon->txtEventTime = econbuild::Label(b->transform(), "txtSeasonTime", {160, 26}, {0, -58}, 18);
    icon->rtPivot = uibuild::RectOf(b);
    icon->isShow = true;
    icon->mInit = true;
    icon->goNoti = uibuild::Node("goNoti", b->transform(), {30, 30}, {35, 35});
    uibuild::AddImage(icon->goNoti, engine::Color(0.9f, 0.2f, 0.2f, 1));
    icon->txtNotiCount = econbuild::Label(icon->goNoti->transform(), "txtNotiCount", {30, 30}, {0, 0}, 18);
    // The badge starts hidden, with its label already in place for when it is switched on.
    icon->goNoti->SetActive(false);
  }
}

}  // namespace

void Build(UIManager_Outgame* s) {
  if (!s) return;
  // The level track, the season path, the quest board, the sign-in, the loot-box reveal, the
  // wagon's chest details and the product cards are laid out at their first opening, not here.
  if (PopupLootBoxDesc* p = s->popupLootboxDesc.Get()) p->BuildContent();
  if (PopupGemMinePackage* p = s->popupGemMinePackage.Get()) p->BuildContent();
  if (PopupDailyReward* p = s->popupDailyReward.Get()) p->BuildContent();
  if (PopupIdleRewardBonus* p = s->popupIdleRewardBonus.Get()) p->BuildContent();
  if (PopupPlayerLevelUp* p = s->popupPlayerLevelUp.Get()) p->BuildContent();
  if (PopupLevelProgress* p = s->popupLevelProgress.Get()) p->BuildContent();
  if (PopupPremiumPath* p = s->popupPremiumPath.Get()) p->BuildContent();
  // The body is checked as well as the popup because the pictures, the name and the tap area are
  // all parented to it.
  if (PopupGetNewBlock* p = s->popupGetNewBlock.Get(); p && p->rtBody) {
    econbuild::HideFrameClose(p);
    engine::Transform* body = p->rtBody->transform();
    p->imgLight = uibuild::AddImage(uibuild::Node("imgLight", body, {300, 300}, {0, 60}), engine::Color(1, 1, 1, 0.5f));
    p->imgBlock = uibuild::AddImage(uibuild::Node("imgBlock", body, {200, 200}, {0, 60}));
    p->txtBlockName = econbuild::Label(body, "txtNewBlockName", {400, 50}, {0, -120}, 32);
    engine::GameObject* tap = uibuild::Fill("btnGetNewBlock", p->rtBody->transform());
    // The image is fully transparent, so the block and its name stay visible while the whole body
    // acts as one button.
    uibuild::AddImage(tap, engine::Color(0, 0, 0, 0), true);
    uibuild::AddButton(tap, engine::Delegate<>::Bind(p, &PopupGetNewBlock::OnClick_Screen));
  }
  // An effect that already exists is kept, so it is not created twice.
  if (!s->lootboxGain) s->lootboxGain = UIItemLootBoxGainEffect::Build(s->transform());
  BuildTownEntries(s->panelTown.Get());
}

}  // namespace EconomyScreens
