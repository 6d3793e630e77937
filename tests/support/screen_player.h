#pragma once
// A player who acts only through the screen, as a person at the terminal does. It reads the board
// and the HUD to decide (the shared plan of scripted_player.h) and acts only by taps and drags at
// the terminal view, through its touch path (input, event system, the roster's drag at the tile's
// screen point): it opens every land tile it may, merges every equal pair, fills the castle gate,
// buys across the whole deck onto the most important free land, uses the commander's skill when
// it is ready and takes the free offers (merge boost, start farmer, time rewind). An idle player
// only taps the start button.
// BLOCKHOLD_PLAY_TRACE=1 prints the board at every wave start and rest phase.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "game/app/terminal_view.h"
#include "game/battle/enemy_manager.h"
#include "game/battle_ui/buy_strip.h"
#include "tools/battleplay/scripted_player.h"

namespace battleplay {

// Answers what the battle screen shows over the board as a player who wants every free offer:
// an offer's ad button once (the ad stand-in grants it), then waits for the popup to close by
// itself; a popup still open after that wait, or one without an offer, is answered (OK, close,
// continue) or, failing a button, closed by a tap on its backdrop. Called every act with the act's
// frame; true while a popup is open (the player does nothing else then).
class PopupAnswerer {
 public:
  // A player who takes no offer answers every popup as one without an offer.
  explicit PopupAnswerer(bool takeOffers = true) : takeOffers_(takeOffers) {}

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
    if (!adTapped_ && takeOffers_)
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
  bool takeOffers_ = true;
  bool open_ = false;
  bool adTapped_ = false;
  int64_t waitUntil_ = 0;
};

class ScreenPlayer {
 public:
  explicit ScreenPlayer(bool idle = false)
      : popups_(!idle), idle_(idle), trace_(std::getenv("BLOCKHOLD_PLAY_TRACE") != nullptr), view_(out_) {}

  void OnFrame() {
    if (++frame_ % kActEvery != 0) return;
    Act();
  }

  void Act() {
    GameManager* gm = GameManager::instance();
    if (!gm || !TileManager::instance() || gm->gameState == GameState::Result) return;
    Trace(gm);
    if (AnswerCommonPopup() || popups_.Answer(frame_)) return;
    if (!idle_) {
      if (TakeOffer()) return;
      UseSkill();
      for (int32_t i = 0; i < kMaxActions && OpenLand(); ++i) ++landBought;
      for (int32_t i = 0; i < kMaxActions && Merge(); ++i) {
      }
      for (int32_t i = 0; i < kMaxActions && FillGate(); ++i) ++moves;
      for (int32_t i = 0; i < kMaxActions && Spend(); ++i) {
      }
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
  int32_t moves = 0;
  int32_t landBought = 0;
  int32_t skills = 0;
  int32_t offers = 0;  // offer icons tapped
  int32_t offersTaken() const { return popups_.offersTaken; }
  int32_t refused = 0;   // actions the screen did not carry out as meant
  std::string lastStart;  // what the screen answered the last start tap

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

  static std::string Name(const TileBase* t) {
    return "tile:" + std::to_string(t->indexX) + "," + std::to_string(t->indexY);
  }

  void Do(const std::string& line) {
    out_.str("");
    view_.Execute(line);
  }

  void Trace(const GameManager* gm) {
    if (!trace_) return;
    const int32_t mark = gm->Wave() * 4 + static_cast<int32_t>(gm->gameState);
    if (mark == traced_) return;
    traced_ = mark;
    Do("look");
    std::cerr << "---- wave " << gm->Wave() << " state " << static_cast<int32_t>(gm->gameState) << " enemy bonus "
              << (EnemyManager::instance() ? EnemyManager::instance()->mergeLevelBonus : -1) << "\n"
              << out_.str();
  }

  // The merge-boost or the start-farmer icon opens its offer; the popup is taken next act.
  bool TakeOffer() {
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    if (!ui) return false;
    // Each icon is tried once a wave: an offer the player let go stays gone.
    const int32_t wave = GameManager::instance()->Wave();
    const engine::ui::RectTransform* farmer = ui->rtfFloatingFarmer.Get();
    if (goddessWave_ != wave && ui->warGoddessIcon && ui->objWarGoddess && ui->objWarGoddess->activeInHierarchy()) {
      goddessWave_ = wave;
      Do("tap objWarGoddess");
    } else if (farmerWave_ != wave && farmer && farmer->gameObject()->activeInHierarchy()) {
      farmerWave_ = wave;
      Do("tap rtfFloatingFarmer");
    } else {
      return false;
    }
    ++offers;
    return true;
  }

  void UseSkill() {
    const GameManager* gm = GameManager::instance();
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    if (!gm || gm->gameState != GameState::Wave || !ui || !ui->btnCommanderSkill || !ui->btnCommanderSkill->cachedEnable)
      return;
    if (BlockManager::instance()->GetEnemyCount() == 0) return;
    Do("tap btnCommanderSkill");
    ++skills;
  }

  // Taps the most important land it may open; a refused tap tries the next tile.
  bool OpenLand() {
    GameManager* gm = GameManager::instance();
    if (!gm->bTileEditMode() || gm->tileOpenCount() <= 0) return false;
    for (TileBase* t : plan::LandToOpen(TileManager::instance())) {
      const int32_t before = gm->tileOpenCount();
      Do("tap " + Name(t));
      if (!GameManager::instance()) return false;
      if (gm->tileOpenCount() < before) return true;
      ++refused;
    }
    return false;
  }

  bool FillGate() {
    const plan::Drag d = plan::FillGate(TileManager::instance(), BlockManager::instance());
    if (!d.from) return false;
    const TileBase* from = d.from->Tile();
    Do("drag " + Name(from) + " " + Name(d.to));
    if (d.to->Block()) return true;
    ++refused;
    return false;
  }

  // The strip's blocks, slot by slot (null for a slot not shown).
  static std::vector<UserBlockData*> Strip() {
    std::vector<UserBlockData*> out;
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    if (!ui) return out;
    for (const auto& ref : ui->buyBlockList) {
      const UIBuyBlock* b = ref.Get();
      out.push_back(b && b->cachedData && b->gameObject()->activeInHierarchy() ? b->cachedData : nullptr);
    }
    return out;
  }

  // Every equal pair, the back block dragged onto the front one.
  bool Merge() {
    const plan::Drag m = plan::MergePair(BlockManager::instance());
    if (!m.from) return false;
    const size_t before = BlockManager::instance()->allBlocks.size();
    Do("drag " + Name(m.from->Tile()) + " " + Name(m.to));
    if (!BlockManager::instance() || BlockManager::instance()->allBlocks.size() >= before) {
      ++refused;
      return false;
    }
    ++merges;
    return true;
  }

  // The strip's next block (spread over the whole deck) onto the most important free land.
  bool Spend() {
    TileBase* tile = plan::FreeTile(TileManager::instance());
    if (!tile) return false;
    int32_t price = 0;
    const int32_t slot = plan::BuySlot(Strip(), price);
    if (slot < 0) return false;
    const int32_t silver = GameManager::instance()->Silver();
    Do("drag buyBlock" + std::to_string(slot) + " " + Name(tile));
    if (GameManager::instance() && GameManager::instance()->Silver() < silver) {
      ++buys;
      return true;
    }
    ++refused;
    return false;
  }

  PopupAnswerer popups_;
  bool idle_ = false;
  bool trace_ = false;
  int32_t traced_ = -1;
  int32_t goddessWave_ = -1;
  int32_t farmerWave_ = -1;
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
