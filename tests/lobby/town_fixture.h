#pragma once
// The lobby booted on the town page with the server clock set by the test, rewarded ads answered
// as planned, and handles on the town's parts.
#include <functional>
#include <string>
#include <vector>

#include "game/framework/module_text.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/town/building_menu.h"
#include "game/lobby/town/town_hud.h"
#include "game/lobby/town/town_world.h"
#include "game/player/user_entities.h"
#include "game/services/ad_wrapper.h"
#include "game/services/infra.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"
#include "lobby/lobby_fixture.h"
#include "support/planned_ads.h"

class TownFixture : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    BootLobby();
    Infra::SetServerTime(engine::DateTime::FromParts(2026, 3, 2, 9, 0, 0));
    AdWrapper::SetInst(&ads);
    engine::Engine::StepFrames(2);
  }
  void TearDown() override {
    AdWrapper::SetInst(nullptr);
    LobbyTest::TearDown();
  }
  static PanelTown* Page() { return Lobby()->panelTown.Get(); }
  static UIItemBuildingMenu* Menu() { return Page()->buildingMenu.Get(); }
  static UserBuildingData* Building(BuildingType t) { return UserDataManager::GetUserBuildingData(t); }
  static HudBuilding* Hud(BuildingType t) { return Page()->GetHudBuilding(static_cast<int32_t>(t)); }
  static TownBuilding* World(BuildingType t) { return TownManager::instance()->GetBuilding(t); }
  static void Advance(double seconds) { Infra::SetServerTime(Infra::serverTime().AddSeconds(seconds)); }
  static std::string Toast() {
    StaticCanvasManager* s = StaticCanvasManager::instance();
    return s && s->toast && s->toast->isShow && s->toast->txtDesc ? s->toast->txtDesc->text() : std::string();
  }
  static void ClearToast() {
    if (StaticCanvasManager* s = StaticCanvasManager::instance(); s && s->toast) s->toast->isShow = false;
  }
  // Marks the profile unsaved; Saved() tells whether it was saved since.
  static void Unsave() { User()->saveTime = engine::DateTime::UnixEpoch(); }
  static bool Saved() { return User()->saveTime == Infra::serverTime(); }
  // The menu opened on a building without going through a tap.
  static UIItemBuildingMenu* MenuOn(BuildingType t) {
    UIItemBuildingMenu* m = Menu();
    m->Show(Building(t));
    return m;
  }
  // Taps a widget by name through the pointer, and lets two frames pass.
  static engine::ui::TapOutcome Tap(const std::string& name) {
    auto r = engine::ui::UiQuery::Tap(name);
    engine::Engine::StepFrames(2);
    return r.outcome;
  }
  PlannedAds ads;
};
