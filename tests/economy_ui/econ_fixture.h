/*
 * Gives economy screen tests a lobby fixture whose rewarded ads answer as planned. A derived test
 * boots the lobby and installs the ads member through AdWrapper::SetInst.
 */
#pragma once
// The booted lobby with planned rewarded ads, for the economy screens.
#include <functional>
#include <vector>

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/framework/assets.h"
#include "game/services/ad_wrapper.h"
#include "lobby/lobby_fixture.h"
#include "support/planned_ads.h"

class EconLobbyTest : public LobbyTest {
 protected:
  void TearDown() override {
    // The installed pointer refers to a member of this fixture, so it is replaced before the
    // fixture is destroyed.
    AdWrapper::SetInst(nullptr);
    LobbyTest::TearDown();
  }
  static bool Visible(const std::string& name) {
    engine::GameObject* go = engine::ui::UiQuery::FindByName(name);
    return go && engine::ui::UiQuery::IsVisible(go);
  }
  template <class Row, class Table>
  static const Row* FirstWhere(const Table* t, std::function<bool(const Row&)> pred) {
    if (!t) return nullptr;
    for (const Row* r : t->dataList())
      if (r && pred(*r)) return r;
    return nullptr;
  }
  PlannedAds ads;
};
