/*
 * Connects tutorial target names to the live battle screen. Each registered callback looks up the
 * screen and its widget again when asked, so nothing is cached and registering does not need the
 * screen to exist. When something is missing, rects give no spot, the check gives false and
 * actions do nothing.
 */
#include "game/tutorial/battle_targets.h"

#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/buy_strip.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/collection_ui/commander_card.h"
#include "game/tutorial/tutorial_targets.h"
#include "game/ui_kit/ui_build.h"

namespace BattleTargets {

namespace {

UIManager_Ingame* Screen() { return UIManager_Ingame::instance(); }

// A widget that is inactive, itself or through a parent, has no spot, so a hidden button cannot be
// pointed at.
std::optional<TutorialSpot> SpotOf(const engine::ui::RectTransform* rt) {
  if (!rt || !rt->gameObject()->activeInHierarchy()) return std::nullopt;
  return TutorialSpot{battleui::WorldOf(rt), rt->rect().size()};
}

}  // namespace

// The owner is the key for removal: IngameTutorialManager passes itself here and calls RemoveOwner
// with the same pointer when destroyed.
void Register(const engine::Object* owner) {
  TargetRegistry& r = TargetRegistry::Get();
  r.AddRect(std::string(TargetName::kBuyBlock0), owner, []() -> std::optional<TutorialSpot> {
    UIManager_Ingame* ui = Screen();
    if (!ui || ui->buyBlockList.empty() || !ui->buyBlockList.front()) return std::nullopt;
    return SpotOf(uibuild::RectOf(ui->buyBlockList.front().Get()));
  });
  r.AddRect(std::string(TargetName::kCommanderPanel), owner, []() -> std::optional<TutorialSpot> {
    UIManager_Ingame* ui = Screen();
    return ui && ui->commanderInfo ? SpotOf(ui->commanderInfo->rtBody.Get()) : std::nullopt;
  });
  r.AddCheck(std::string(TargetName::kCommanderInfoShown), owner, [] {
    UIManager_Ingame* ui = Screen();
    // A missing screen or popup reads the same as a closed popup.
    return ui && ui->popupCommanderInfo && ui->popupCommanderInfo->isShow();
  });
  r.AddRect(std::string(TargetName::kCommanderInfoClose), owner, []() -> std::optional<TutorialSpot> {
    UIManager_Ingame* ui = Screen();
    return ui && ui->popupCommanderInfo ? SpotOf(ui->popupCommanderInfo->rtBtnClose.Get()) : std::nullopt;
  });
  r.AddRect(std::string(TargetName::kCommanderSkill), owner, []() -> std::optional<TutorialSpot> {
    UIManager_Ingame* ui = Screen();
    return ui && ui->btnCommanderSkill ? SpotOf(ui->btnCommanderSkill->rtPivot.Get()) : std::nullopt;
  });
  r.AddAction(std::string(TargetName::kPause), owner, [] {
    if (UIManager_Ingame* ui = Screen()) ui->Pause(true);
  });
  r.AddAction(std::string(TargetName::kResume), owner, [] {
    if (UIManager_Ingame* ui = Screen()) ui->Pause(false);
  });
  r.AddAction(std::string(TargetName::kShowCommanderSkill), owner, [] {
    UIManager_Ingame* ui = Screen();
    // Has to run before kCommanderSkill is asked for, because SpotOf refuses an inactive button.
    if (ui && ui->btnCommanderSkill) ui->btnCommanderSkill->gameObject()->SetActive(true);
  });
}

}  // namespace BattleTargets
