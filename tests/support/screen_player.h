#pragma once
// A player who acts only through the screen, as a person at the terminal does: it taps land to
// open it, drags the first buy strip slot onto a free tile, drags a block onto an equal one to
// merge them, answers popups and taps the start button. It reads the board and the HUD to decide;
// every action is a tap or a drag through the terminal view's touch path (input, event system,
// the roster's drag at the tile's screen point). An idle player only taps the start button.
#include <cstdint>
#include <sstream>
#include <string>

#include "game/app/terminal_view.h"
#include "game/battle_ui/buy_strip.h"
#include "support/scripted_player.h"

namespace battleplay {

class ScreenPlayer {
 public:
  explicit ScreenPlayer(bool idle = false) : idle_(idle), view_(out_) {}

  void OnFrame() {
    if (++frame_ % kActEvery != 0) return;
    Act();
  }

  void Act() {
    GameManager* gm = GameManager::instance();
    if (!gm || !TileManager::instance() || gm->gameState == GameState::Result) return;
    if (AnswerCommonPopup() || AnswerPopup()) return;
    if (!idle_) {
      for (int32_t i = 0; i < kMaxActions && OpenLand(); ++i) ++landBought;
      for (int32_t i = 0; i < kMaxActions && Merge(); ++i) ++merges;
      for (int32_t i = 0; i < kMaxActions && Buy(); ++i) ++buys;
    }
    gm = GameManager::instance();
    if (!gm || gm->gameState != GameState::Rest || gm->nextDayTime <= 0.0f) return;
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    if (!ui || !ui->waveSkip || !ui->waveSkip->isShow) return;
    // Past the start's warning the next act answers its popup.
    Do("tap waveSkip");
    lastStart = out_.str();
  }

  int32_t buys = 0;
  int32_t merges = 0;
  int32_t landBought = 0;
  int32_t refused = 0;
  std::string lastStart;  // what the screen answered the last start tap  // actions the screen did not carry out as meant

 private:
  static constexpr int32_t kActEvery = 6;
  static constexpr int32_t kMaxActions = 6;

  // The common popup's first button (the start warning's own start, a notice's OK).
  static bool AnswerCommonPopup() {
    for (const auto& w : engine::ui::UiQuery::ListVisible())
      if (w.kind == "Button" && w.interactable && w.name == "button1") {
        engine::ui::UiQuery::Tap(w.path);
        return true;
      }
    return false;
  }

  static std::string Tile(const TileBase* t) {
    return "tile:" + std::to_string(t->indexX) + "," + std::to_string(t->indexY);
  }

  void Do(const std::string& line) {
    out_.str("");
    view_.Execute(line);
  }

  bool OpenLand() {
    GameManager* gm = GameManager::instance();
    TileManager* board = TileManager::instance();
    if (!gm->bTileEditMode() || gm->tileOpenCount() <= 0) return false;
    for (int32_t y = 0; y < board->tileLengthY; ++y)
      for (int32_t x = 0; x < board->tileLengthX; ++x) {
        TileBase* t = board->Item(x, y);
        if (t->type != TileType::Available) continue;
        const int32_t before = gm->tileOpenCount();
        Do("tap " + Tile(t));
        if (gm->tileOpenCount() < before) return true;
        ++refused;
        return false;
      }
    return false;
  }

  bool Merge() {
    BlockManager* blocks = BlockManager::instance();
    const std::vector<BlockSystem::BlockActor*> list = blocks->allBlocks;
    for (size_t i = 0; i < list.size(); ++i)
      for (size_t j = i + 1; j < list.size(); ++j) {
        BlockSystem::BlockActor* a = list[i];
        BlockSystem::BlockActor* b = list[j];
        if (a->Team() != TeamType::Player || b->Team() != TeamType::Player) continue;
        if (a->ID() != b->ID() || a->Level() != b->Level() || a->Level() >= a->MaxLevelByMerge) continue;
        if (!a->IsMovable() || !a->Tile() || !b->Tile()) continue;
        const size_t before = blocks->allBlocks.size();
        Do("drag " + Tile(a->Tile()) + " " + Tile(b->Tile()));
        if (BlockManager::instance()->allBlocks.size() < before) return true;
        ++refused;
        return false;
      }
    return false;
  }

  // Buys the cheapest block the strip offers that silver covers.
  bool Buy() {
    GameManager* gm = GameManager::instance();
    BlockManager* blocks = BlockManager::instance();
    TileManager* board = TileManager::instance();
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    if (!ui) return false;
    int32_t slot = -1;
    int32_t best = 0;
    for (size_t i = 0; i < ui->buyBlockList.size(); ++i) {
      const UIBuyBlock* b = ui->buyBlockList[i].Get();
      if (!b || !b->cachedData || !b->gameObject()->activeInHierarchy()) continue;
      const int32_t price = blocks->GetBuyPrice(b->cachedData, gm->blockBonusLevel());
      if (price <= gm->Silver() && (slot < 0 || price < best)) {
        slot = static_cast<int32_t>(i);
        best = price;
      }
    }
    if (slot < 0) return false;
    for (int32_t y = 0; y < board->tileLengthY; ++y)
      for (int32_t x = 0; x < board->tileLengthX; ++x) {
        TileBase* t = board->Item(x, y);
        if (t->type != TileType::Possession || t->Block()) continue;
        const int32_t silver = gm->Silver();
        Do("drag buyBlock" + std::to_string(slot) + " " + Tile(t));
        if (GameManager::instance() && GameManager::instance()->Silver() < silver) return true;
        ++refused;
        return false;
      }
    return false;
  }

  bool idle_ = false;
  std::ostringstream out_;
  TerminalView view_;
  int64_t frame_ = 0;
};

inline BattleOutcome PlayUntilResult(ScreenPlayer& player, int64_t maxFrames) {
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
