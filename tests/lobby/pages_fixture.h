#pragma once
// The Commander, Loot and Shop pages, the forge and the merge board over a booted lobby, with an
// ad service that answers as planned and helpers to reach the profile's equipment and texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/save_store.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/commander_cells.h"
#include "game/collection_ui/equipment_screens.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/merge_page.h"
#include "game/lobby/page_payment.h"
#include "game/lobby/panel_commander.h"
#include "game/lobby/panel_forge.h"
#include "game/lobby/panel_loot.h"
#include "game/lobby/panel_shop.h"
#include "game/player/user_entities.h"
#include "game/services/ad_wrapper.h"
#include "game/services/infra.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"
#include "lobby/lobby_fixture.h"
#include "support/planned_ads.h"

class PagesTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    pagepay::ResetForTests();
    Merge::MergeManager::Reset();
    engine::AudioLog::Clear();
  }
  void TearDown() override {
    AdWrapper::SetInst(nullptr);
    pagepay::ResetForTests();
    Merge::MergeManager::Reset();
    PanelForge::isForgeOpen = false;
    UIItemEquipment::firstSelectedTier = 0;
    UIItemEquipment::enableChangePopupOpen = true;
    CellCommander::selected = nullptr;
    PopupCommanderInfo::ResetStatics();
    // The server clock and the event schedule a test set.
    Infra::ResetClock();
    LobbyTest::TearDown();
  }
  void Boot() {
    BootLobby();
    AdWrapper::SetInst(&ads);
    engine::AudioLog::Clear();
  }

  static std::string T(int32_t id) { return ModuleText::Get(id); }
  // The profile as last written to the save file.
  static nlohmann::json Saved() {
    auto j = engine::SaveStore::GetJson(UserDataManager::GetTableName(UserDataManager::UserDataType::UserData));
    return j && j->is_object() ? *j : nlohmann::json::object();
  }
  static std::string ToastText() {
    StaticCanvasManager* m = StaticCanvasManager::instance();
    return m && m->toast && m->toast->txtDesc && m->toast->isShow ? m->toast->txtDesc->text() : std::string();
  }
  static void ClearToast() {
    StaticCanvasManager* m = StaticCanvasManager::instance();
    if (m && m->toast && m->toast->txtDesc) m->toast->txtDesc->SetText("");
  }
  static int32_t Sounds(const std::string& clip) { return engine::AudioLog::CountOf(clip); }
  // An equipment row of the tier and type.
  static const CommanderEquipDataRow* EquipRow(int32_t tier, EquipItemType type, int32_t nth = 0) {
    for (const CommanderEquipDataRow* r : DataManager::commanderEquipData()->dataList())
      if (r->tier() == tier && r->itemType == type && nth-- == 0) return r;
    return nullptr;
  }
  // The profile holds exactly `count` copies of the row (and nothing else when `only`).
  static UserCommanderEquipData* Give(const CommanderEquipDataRow* row, int32_t count) {
    UserCommanderEquipData* e = row ? UserDataManager::GetUserCommanderEquipData(row->id()) : nullptr;
    if (e) e->count = count;
    return e;
  }
  static void NoEquipment() {
    for (const auto& e : User()->commanderEquipList)
      if (e) e->count = 0;
    for (const auto& c : User()->commanderList)
      if (c) c->equip = 0;
  }

  PlannedAds ads;
};
