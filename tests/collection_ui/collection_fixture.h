#pragma once
// The collection screens over the lobby: the app booted headless into Home on a data folder of
// the test's own, the tutorial done, and the collection's popups built on their canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/input.h"
#include "engine/ui/ui_query.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/collection_popups.h"
#include "game/framework/module_text.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"
#include "support/app_battle_fixture.h"

class CollectionTest : public AppBattleTest {
 protected:
  void SetUp() override {
    AppBattleTest::SetUp();
    engine::Input::Reset();
    BootApp(7, "collection");
    CellInvenBlock::ResetStatics();
    PopupBlockDetailInfo::ResetStatics();
    CommandManager::Clear();
    host_ = CollectionPopups::Ensure();
    ASSERT_NE(host_, nullptr);
    events_.clear();
    PelorinReporter::onEvent += engine::Delegate<const AnalyticsEvent&>(
        [this](const AnalyticsEvent& e) { events_.push_back(e); });
    engine::AudioLog::Clear();
  }
  void TearDown() override {
    PelorinReporter::onEvent.Clear();
    engine::Input::Reset();
    CellInvenBlock::ResetStatics();
    PopupBlockDetailInfo::ResetStatics();
    AppBattleTest::TearDown();
  }

  static UserData* User() { return UserDataManager::userData(); }
  static UserBlockData* Block(int32_t id) { return UserDataManager::GetUserBlockData(id); }
  static std::string T(int32_t id) { return ModuleText::Get(id); }
  static std::string Text(const engine::Ref<engine::ui::Text>& t) { return t ? t->text() : std::string(); }
  static std::string ToastText() {
    StaticCanvasManager* m = StaticCanvasManager::instance();
    return m && m->toast && m->toast->txtDesc ? m->toast->txtDesc->text() : std::string();
  }
  static void ClearToast() {
    StaticCanvasManager* m = StaticCanvasManager::instance();
    if (m && m->toast && m->toast->txtDesc) m->toast->txtDesc->SetText("");
  }
  static int32_t Sounds(const std::string& clip) { return engine::AudioLog::CountOf(clip); }
  static void Settle(double seconds = 1.0) { engine::Engine::StepSeconds(seconds); }
  static bool Visible(const std::string& fragment) { return engine::ui::UiQuery::IsTextVisible(fragment); }
  // Taps a widget by path or name through the raycast, then lets a frame run.
  static bool Tap(const std::string& pathOrName) {
    const bool ok = engine::ui::UiQuery::Tap(pathOrName).ok();
    engine::Engine::StepFrames(1);
    return ok;
  }
  static void PressBack() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    engine::Engine::Step(engine::Engine::kFixedFrame);
  }
  // A block the player owns, at the level, with that much experience, and the coins.
  static UserBlockData* Own(int32_t id, int32_t level, int32_t xp, int32_t coins) {
    UserBlockData* b = Block(id);
    b->level = level;
    b->xp = xp;
    User()->SetCoin(coins);
    return b;
  }

  CollectionPopups* host_ = nullptr;
  std::vector<AnalyticsEvent> events_;
};
