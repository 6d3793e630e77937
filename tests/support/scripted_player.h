#pragma once
// A simple player for whole battles, acting through the roster's and the run controller's own
// operations: between waves it opens the land it may, buys blocks of its first deck slot while
// silver and free land allow, merges equal blocks by picking one up and dropping it on the other,
// and starts the next wave. An idle player only starts each wave (past the start's warning).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui_query.h"
#include "game/app/global.h"
#include "game/battle/game_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/common_popup.h"
#include "game/ui_kit/static_canvas_manager.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace battleplay {

// Answers an open battle popup as a player who wants to play on: taps its visible OK, close or
// continue button. False when none shows.
inline bool AnswerPopup() {
  static constexpr const char* kAnswers[] = {"btnOk", "btnClose", "btnContinue", "btnNext"};
  const auto widgets = engine::ui::UiQuery::ListVisible();
  for (const char* name : kAnswers)
    for (const auto& w : widgets)
      if (w.kind == "Button" && w.interactable && w.name == name) {
        engine::ui::UiQuery::Tap(w.path);
        return true;
      }
  return false;
}

class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(bool idle = false) : idle_(idle) {}

  // Acts every few frames (a player's pace).
  void OnFrame() {
    if (++frame_ % kActEvery != 0) return;
    Act();
  }

  void Act() {
    GameManager* gm = GameManager::instance();
    BlockManager* blocks = BlockManager::instance();
    TileManager* board = TileManager::instance();
    if (!gm || !blocks || !board || gm->gameState == GameState::Result) return;
    // The screen's widget list is long: it is read only while a popup can be open, that is
    // between waves or while battle time is stopped.
    if ((gm->gameState == GameState::Rest || TimeScaleManager::TimeScale() == 0.0f) && AnswerPopup()) return;
    if (!idle_) {
      OpenLand(gm, board);
      while (MergeOnce(blocks)) ++merges;
      while (BuyOnce(gm, blocks)) ++buys;
    }
    if (gm->gameState != GameState::Rest || gm->nextDayTime <= 0.0f) return;
    // The start button is tapped once it shows.
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    if (!ui || !ui->waveSkip || !ui->waveSkip->isShow) return;
    // The start button; past its warning (land left to open, the trader waiting) the player takes
    // the warning's own start.
    if (gm->CheckStartable(Global::currentGameMode) == StageReadyResult::Success)
      gm->DaySkip();
    else
      gm->StartNextWave();
  }

  int32_t buys = 0;
  int32_t merges = 0;
  int32_t landBought = 0;

 private:
  static constexpr int32_t kActEvery = 6;

  void OpenLand(GameManager* gm, TileManager* board) {
    while (gm->bTileEditMode() && gm->tileOpenCount() > 0) {
      TileBase* available = nullptr;
      for (int32_t y = 0; y < board->tileLengthY && !available; ++y)
        for (int32_t x = 0; x < board->tileLengthX && !available; ++x)
          if (board->Item(x, y)->type == TileType::Available) available = board->Item(x, y);
      if (!available) return;
      board->TouchTile(available);
      ++landBought;
    }
  }

  static bool MergeOnce(BlockManager* blocks) {
    const std::vector<BlockSystem::BlockActor*> list = blocks->allBlocks;
    for (size_t i = 0; i < list.size(); ++i)
      for (size_t j = i + 1; j < list.size(); ++j) {
        BlockSystem::BlockActor* a = list[i];
        BlockSystem::BlockActor* b = list[j];
        if (a->Team() != TeamType::Player || b->Team() != TeamType::Player) continue;
        if (a->ID() != b->ID() || a->Level() != b->Level() || a->Level() >= a->MaxLevelByMerge) continue;
        if (!a->IsMovable() || !a->Tile() || !b->Tile()) continue;
        const engine::Vector3 from = a->Tile()->position();
        const engine::Vector3 to = b->Tile()->position();
        if (blocks->PickUp({from.x, from.y}) != a) {
          blocks->CancelDrag();
          continue;
        }
        blocks->Drop({to.x, to.y});
        return true;
      }
    return false;
  }

  static bool BuyOnce(GameManager* gm, BlockManager* blocks) {
    UserData* u = UserDataManager::userData();
    if (!u) return false;
    const std::vector<int32_t>& deck = u->currentDeck();
    if (deck.empty() || deck[0] <= 0) return false;
    UserBlockData* data = UserDataManager::GetUserBlockData(deck[0]);
    if (!data || gm->Silver() < blocks->GetBuyPrice(data, gm->blockBonusLevel())) return false;
    TileManager* board = TileManager::instance();
    if (!board || board->GetEmptyTileList().empty()) return false;
    return blocks->TryBuyBlock(data, nullptr, gm->blockBonusLevel()) != nullptr;
  }

  bool idle_ = false;
  int64_t frame_ = 0;
};

// What a finished (or cut off) battle left.
struct BattleOutcome {
  bool finished = false;
  bool cleared = false;
  int32_t wave = 0;
  int32_t life = 0;
  int64_t frames = 0;
  // One cell per board tile: "P<id>:<level>" or "E<id>:<level>", or the tile type.
  std::vector<std::string> board;
};

inline BattleOutcome Outcome(int64_t frames) {
  BattleOutcome o;
  o.frames = frames;
  const GameManager* gm = GameManager::instance();
  const TileManager* board = TileManager::instance();
  if (!gm) return o;
  o.finished = gm->gameState == GameState::Result;
  o.cleared = gm->isClear;
  o.wave = gm->Wave();
  o.life = gm->life();
  if (board)
    for (int32_t y = 0; y < board->tileLengthY; ++y)
      for (int32_t x = 0; x < board->tileLengthX; ++x) {
        const TileBase* t = board->Item(x, y);
        const BlockSystem::BlockActor* b = t->Block();
        o.board.push_back(b ? std::string(b->Team() == TeamType::Enemy ? "E" : "P") + std::to_string(b->ID()) + ":" +
                                  std::to_string(b->Level())
                            : std::to_string(static_cast<int32_t>(t->type)));
      }
  return o;
}

// Steps fixed frames with the player acting until the battle is over or the budget runs out.
inline BattleOutcome PlayUntilResult(ScriptedPlayer& player, int64_t maxFrames) {
  int64_t frames = 0;
  while (frames < maxFrames) {
    const GameManager* gm = GameManager::instance();
    if (gm && gm->gameState == GameState::Result) break;
    engine::Engine::StepFrames(1);
    ++frames;
    player.OnFrame();
  }
  return Outcome(frames);
}

}  // namespace battleplay
