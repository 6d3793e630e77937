#pragma once
// A simple player for whole battles, acting through the roster's and the run controller's own
// operations: between waves it opens the land it may, buys blocks of its first deck slot while
// silver and free land allow, merges equal blocks by picking one up and dropping it on the other,
// and starts the next wave. An idle player only starts each wave (past the start's warning).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// Answers what the battle screen shows over the board as a player who wants every free offer:
// an offer's ad button once (the ad stand-in grants it), then waits for the popup to close by
// itself; a popup still open after that wait, or one without an offer, is answered (OK, close,
// continue) or, failing a button, closed by a tap on its backdrop. Called every act with the act's
// frame; true while a popup is open (the player does nothing else then).
class PopupAnswerer {
 public:
  bool Answer(int64_t frame) {
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    engine::GameObject* backdrop = ui ? ui->blurPanel : nullptr;
    if (!backdrop || !backdrop->activeInHierarchy()) {
      open_ = false;
      adTapped_ = false;
      return AnswerPopup();
    }
    // A popup that just opened takes no taps while it pops in; the player reads it first.
    if (!open_) {
      open_ = true;
      waitUntil_ = frame + kReadFrames;
    }
    if (frame < waitUntil_) return true;
    if (!adTapped_)
      for (const auto& w : engine::ui::UiQuery::ListVisible())
        if (w.kind == "Button" && w.interactable && w.name == "btnViewAD") {
          engine::ui::UiQuery::Tap(w.path);
          adTapped_ = true;
          waitUntil_ = frame + kAdWaitFrames;
          ++offersTaken;
          return true;
        }
    // A popup closes over a few frames; a second tap meanwhile would restart its close.
    if (!AnswerPopup()) engine::ui::UiQuery::Tap(backdrop);
    waitUntil_ = frame + kReadFrames;
    return true;
  }

  int32_t offersTaken = 0;

 private:
  // The ad plays a second of real time; the popup then thanks and closes within two more.
  static constexpr int64_t kAdWaitFrames = 60 * 4;
  static constexpr int64_t kReadFrames = 60;
  bool open_ = false;
  bool adTapped_ = false;
  int64_t waitUntil_ = 0;
};

// What a sensible player does next, read from the game state; both players below carry it out,
// one through the screen and one through the roster. It keeps the castle gate (the castle tile
// and its two sides on the castle row) filled, buys onto the most important free land, merges a
// block from a back tile onto a front one only to make room for silver it can spend, and never
// empties a gate tile it cannot refill at once.
namespace plan {

using Block = BlockSystem::BlockActor;

inline bool IsGate(const TileBase* t) { return t->indexY == 0 && t->indexX >= 1 && t->indexX <= 3; }

// Lower is more important: the castle row from the castle tile outwards, then row by row forward,
// centre columns first.
inline int32_t Rank(const TileBase* t) { return t->indexY * 10 + std::abs(t->indexX - 2); }

inline bool IsOwn(const Block* b) { return b && b->Team() == TeamType::Player && b->Tile() && b->ID() < 1000; }

// Land the player may open, most important first.
inline std::vector<TileBase*> LandToOpen(TileManager* board) {
  std::vector<TileBase*> out;
  for (int32_t y = 0; y < board->tileLengthY; ++y)
    for (int32_t x = 0; x < board->tileLengthX; ++x)
      if (board->Item(x, y)->type == TileType::Available) out.push_back(board->Item(x, y));
  std::stable_sort(out.begin(), out.end(), [](const TileBase* a, const TileBase* b) { return Rank(a) < Rank(b); });
  return out;
}

// The most important free owned tile; none when the land is full.
inline TileBase* FreeTile(TileManager* board) {
  TileBase* best = nullptr;
  for (int32_t y = 0; y < board->tileLengthY; ++y)
    for (int32_t x = 0; x < board->tileLengthX; ++x) {
      TileBase* t = board->Item(x, y);
      if (t->type == TileType::Possession && !t->Block() && (!best || Rank(t) < Rank(best))) best = t;
    }
  return best;
}

struct Drag {
  Block* from = nullptr;
  TileBase* to = nullptr;
};

// An empty gate tile and the least important movable block away from the gate to fill it.
inline Drag FillGate(TileManager* board, BlockManager* blocks) {
  TileBase* hole = nullptr;
  for (int32_t x = 1; x <= 3; ++x) {
    TileBase* t = board->Item(x, 0);
    if (t->type == TileType::Possession && !t->Block() && (!hole || Rank(t) < Rank(hole))) hole = t;
  }
  if (!hole) return {};
  Block* spare = nullptr;
  for (Block* b : blocks->allBlocks)
    if (IsOwn(b) && b->IsMovable() && !IsGate(b->Tile()) && (!spare || Rank(b->Tile()) > Rank(spare->Tile()))) spare = b;
  return spare ? Drag{spare, hole} : Drag{};
}

// Two equal blocks to merge: the one on the back tile goes onto the one in front. Only when the
// land is full and silver buys a block for the tile it frees; a gate tile is never the one freed
// unless silver refills it at once. The lowest pair first.
inline Drag MergeForRoom(BlockManager* blocks, bool landFull, bool canBuy) {
  if (!landFull || !canBuy) return {};
  const std::vector<Block*> list = blocks->allBlocks;
  Drag best;
  int32_t bestLevel = 0;
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j) {
      Block* a = list[i];
      Block* b = list[j];
      if (!IsOwn(a) || !IsOwn(b) || a->ID() != b->ID() || a->Level() != b->Level()) continue;
      if (a->Level() >= a->MaxLevelByMerge || !a->IsMovable() || !b->IsMovable()) continue;
      const bool aFront = a->Tile()->indexY != b->Tile()->indexY ? a->Tile()->indexY > b->Tile()->indexY
                                                                  : Rank(a->Tile()) < Rank(b->Tile());
      Block* from = aFront ? b : a;
      Block* to = aFront ? a : b;
      if (best.from && a->Level() >= bestLevel) continue;
      best = {from, to->Tile()};
      bestLevel = a->Level();
    }
  return best;
}

}  // namespace plan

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
    if (gm->gameState == GameState::Rest || TimeScaleManager::TimeScale() == 0.0f) {
      if (idle_ ? AnswerPopup() : popups_.Answer(frame_)) return;
    }
    if (!idle_) {
      UseSkill(gm, blocks);
      OpenLand(gm, board);
      for (plan::Drag d = plan::FillGate(board, blocks); d.from && DragTo(blocks, d); d = plan::FillGate(board, blocks))
        ++moves;
      for (int32_t i = 0; i < kMaxActions && Spend(gm, blocks, board); ++i) {
      }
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
  int32_t moves = 0;
  int32_t landBought = 0;
  int32_t skills = 0;

 private:
  static constexpr int32_t kActEvery = 6;
  static constexpr int32_t kMaxActions = 6;

  void UseSkill(const GameManager* gm, const BlockManager* blocks) {
    UIManager_Ingame* ui = UIManager_Ingame::instance();
    if (gm->gameState != GameState::Wave || !ui || !ui->btnCommanderSkill || !ui->btnCommanderSkill->cachedEnable) return;
    if (blocks->GetEnemyCount() == 0) return;
    ui->btnCommanderSkill->OnClick();
    ++skills;
  }

  void OpenLand(GameManager* gm, TileManager* board) {
    while (gm->bTileEditMode() && gm->tileOpenCount() > 0) {
      const std::vector<TileBase*> land = plan::LandToOpen(board);
      if (land.empty()) return;
      board->TouchTile(land.front());
      ++landBought;
    }
  }

  // Picks the block up and drops it on the tile, as the roster's drag does.
  static bool DragTo(BlockManager* blocks, const plan::Drag& d) {
    const engine::Vector3 from = d.from->Tile()->position();
    const engine::Vector3 to = d.to->position();
    if (blocks->PickUp({from.x, from.y}) != d.from) {
      blocks->CancelDrag();
      return false;
    }
    blocks->Drop({to.x, to.y});
    return d.from->Tile() != nullptr && d.from->Tile() == d.to;
  }

  // The first deck slot's block (the strip's first), onto the most important free land; with the
  // land full, a merge for room first.
  bool Spend(GameManager* gm, BlockManager* blocks, TileManager* board) {
    UserData* u = UserDataManager::userData();
    if (!u) return false;
    const std::vector<int32_t>& deck = u->currentDeck();
    UserBlockData* data = !deck.empty() && deck[0] > 0 ? UserDataManager::GetUserBlockData(deck[0]) : nullptr;
    const bool canBuy = data && gm->Silver() >= blocks->GetBuyPrice(data, gm->blockBonusLevel());
    TileBase* tile = plan::FreeTile(board);
    if (!tile) {
      const plan::Drag m = plan::MergeForRoom(blocks, true, canBuy);
      if (!m.from) return false;
      const size_t before = blocks->allBlocks.size();
      DragTo(blocks, m);
      if (blocks->allBlocks.size() >= before) return false;
      ++merges;
      return true;
    }
    if (!canBuy || !blocks->TryBuyBlock(data, tile, gm->blockBonusLevel())) return false;
    ++buys;
    return true;
  }

  PopupAnswerer popups_;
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

// The victory flourish ends the battle (Result) a couple of seconds before the wave loop marks it
// cleared; the outcome is read once that has happened (or the result screen is up).
inline void SettleResult() {
  engine::Engine::StepUntil(
      [] {
        const GameManager* gm = GameManager::instance();
        const UIManager_Ingame* ui = UIManager_Ingame::instance();
        return !gm || gm->gameState != GameState::Result || gm->isClear || gm->life() <= 0 || (ui && ui->resultShown);
      },
      60 * 5);
}

inline BattleOutcome Outcome(int64_t frames) {
  SettleResult();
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
