#pragma once
// A player for whole battles, acting through the roster's and the run controller's own operations:
// it opens the land it may, buys across its whole deck while silver and free land allow, merges
// every equal pair by picking one block up and dropping it on the other, takes the free offers
// (merge boost for bless charges, start farmer), buys from the trader, uses the commander's skill
// and starts the next wave. An idle player only starts each wave (past the start's warning); a
// one-block player buys one block and then only starts waves. Without a battle screen the player
// plays the rules alone (no offers, no trader popup, no start button to wait for; the commander's
// skill is fired through its manager). The tests, the battle benchmark and the win-rate tool share it,
// so it lives outside tests/.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui_query.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle/trader_manager.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/popup_trader.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/shell_ui/common_popup.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace battleplay {

// Answers an open battle popup as a player who wants to play on: taps its visible OK, close or
// continue button. False when none shows.
inline bool AnswerPopup() {
  // The last two: the tutorial guide's next line and a talk box's tap target.
  static constexpr const char* kAnswers[] = {"btnOk", "btnClose", "btnContinue", "btnNext", "goNpc", "btnTalkboxContinue"};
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

// What a sensible player does next, read from the game state; both players below carry it out,
// one through the screen and one through the roster. It keeps the castle gate (the castle tile
// and its two sides on the castle row) filled, buys across its whole deck onto the most important
// free land, merges every equal pair it has (the back block onto the front one), and refills a
// gate tile a merge emptied from the back.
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

// Two equal blocks to merge, the lowest pair first: the one on the less important tile goes onto
// the other.
inline Drag MergePair(BlockManager* blocks) {
  const std::vector<Block*>& list = blocks->allBlocks;
  Drag best;
  int32_t bestLevel = 0;
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j) {
      Block* a = list[i];
      Block* b = list[j];
      if (!IsOwn(a) || !IsOwn(b) || a->ID() != b->ID() || a->Level() != b->Level()) continue;
      if (a->Level() >= a->MaxLevelByMerge || !a->IsMovable() || !b->IsMovable()) continue;
      if (best.from && a->Level() >= bestLevel) continue;
      const bool aFront = Rank(a->Tile()) < Rank(b->Tile());
      best = {aFront ? b : a, (aFront ? a : b)->Tile()};
      bestLevel = a->Level();
    }
  return best;
}

// The deck slot to buy next: of the deck's blocks that silver covers, the one made least often in
// this battle (the first slot on a tie), so purchases spread over the whole deck; -1 when silver
// covers none. `price` is set to its price.
inline int32_t BuySlot(const std::vector<UserBlockData*>& deck, int32_t& price) {
  const GameManager* gm = GameManager::instance();
  BlockManager* blocks = BlockManager::instance();
  int32_t slot = -1;
  int32_t made = 0;
  for (size_t i = 0; i < deck.size(); ++i) {
    UserBlockData* data = deck[i];
    if (!data) continue;
    const int32_t p = blocks->GetBuyPrice(data, gm->blockBonusLevel());
    if (p > gm->Silver()) continue;
    const auto it = gm->blockMakeCountDic.find(data->id);
    const int32_t count = it == gm->blockMakeCountDic.end() ? 0 : it->second;
    if (slot < 0 || count < made) {
      slot = static_cast<int32_t>(i);
      made = count;
      price = p;
    }
  }
  return slot;
}

// The deck as the player's block records, slot by slot (null for an empty slot).
inline std::vector<UserBlockData*> Deck() {
  std::vector<UserBlockData*> out;
  UserData* u = UserDataManager::userData();
  if (!u) return out;
  for (int32_t id : u->currentDeck()) out.push_back(id > 0 ? UserDataManager::GetUserBlockData(id) : nullptr);
  return out;
}

}  // namespace plan

// How a scripted player plays: the sensible plan above, only starting each wave (past the start's
// warning), or buying a single block before the first wave and then only starting waves.
enum class PlayStyle { Sensible, Idle, OneBlock };

class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(bool idle = false) : style_(idle ? PlayStyle::Idle : PlayStyle::Sensible) {}
  explicit ScriptedPlayer(PlayStyle style) : style_(style) {}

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
    const bool sensible = style_ == PlayStyle::Sensible;
    // The screen's widget list is long: it is read only while a popup can be open, that is
    // between waves or while battle time is stopped.
    if (UIManager_Ingame::instance() && (gm->gameState == GameState::Rest || TimeScaleManager::TimeScale() == 0.0f)) {
      if (UseTrader(gm)) return;
      if (sensible ? popups_.Answer(frame_) : AnswerPopup()) return;
      if (sensible && TakeOffer(gm)) return;
    }
    if (sensible) {
      UseSkill(gm, blocks);
      OpenLand(gm, board);
      for (int32_t i = 0; i < kMaxActions && Merge(blocks); ++i) {
      }
      for (plan::Drag d = plan::FillGate(board, blocks); d.from && DragTo(blocks, d); d = plan::FillGate(board, blocks))
        ++moves;
      for (int32_t i = 0; i < kMaxActions && Spend(gm, blocks, board); ++i) {
      }
    } else if (style_ == PlayStyle::OneBlock && buys == 0) {
      Spend(gm, blocks, board);
    }
    if (gm->gameState != GameState::Rest || gm->nextDayTime <= 0.0f) return;
    // The start button is tapped once it shows (a battle without its screen needs no button).
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    if (ui && (!ui->waveSkip || !ui->waveSkip->isShow)) return;
    // The start button; past its warning (land left to open, the trader waiting) the player takes
    // the warning's own start.
    if (ui && gm->CheckStartable(Global::currentGameMode) == StageReadyResult::Success)
      gm->DaySkip();
    else
      gm->StartNextWave();
  }

  int32_t buys = 0;
  int32_t merges = 0;
  int32_t moves = 0;
  int32_t landBought = 0;
  int32_t skills = 0;
  int32_t offers = 0;       // offer icons taken (merge boost, start farmer)
  int32_t traderBuys = 0;   // the trader's artifacts bought
  int32_t offersTaken() const { return popups_.offersTaken; }

 private:
  static constexpr int32_t kActEvery = 6;
  static constexpr int32_t kMaxActions = 6;

  // The skill button once it lights up; without a screen, the commander's skill once its counter
  // is full, as the button's tap does.
  void UseSkill(const GameManager* gm, const BlockManager* blocks) {
    if (gm->gameState != GameState::Wave || blocks->GetEnemyCount() == 0) return;
    if (UIManager_Ingame* ui = UIManager_Ingame::instance()) {
      if (!ui->btnCommanderSkill || !ui->btnCommanderSkill->cachedEnable) return;
      ui->btnCommanderSkill->OnClick();
      ++skills;
      return;
    }
    CommanderManager* commander = CommanderManager::instance();
    IngameCommanderData* data = commander ? commander->ingameCommanderData.get() : nullptr;
    if (!data || !data->activeSkillSlot.skill || !data->activeSkillSlot.CheckCounter()) return;
    if (commander->ExecuteActiveSkill() == CommanderSystem::EResultCommanderEffect::Success) ++skills;
  }

  // The merge-boost (bless charges) or the start-farmer icon opens its offer, each once a wave;
  // the popup's ad is taken by the popup answerer.
  bool TakeOffer(const GameManager* gm) {
    UIManager_Ingame* ui = UIManager_Ingame::instance();
    const int32_t wave = gm->Wave();
    engine::GameObject* goddess = ui->objWarGoddess.Get();
    const engine::ui::RectTransform* farmer = ui->rtfFloatingFarmer.Get();
    engine::GameObject* icon = nullptr;
    if (goddessWave_ != wave && ui->warGoddessIcon && goddess && goddess->activeInHierarchy()) {
      goddessWave_ = wave;
      icon = goddess;
    } else if (farmerWave_ != wave && farmer && farmer->gameObject()->activeInHierarchy()) {
      farmerWave_ = wave;
      icon = farmer->gameObject();
    }
    if (!icon) return false;
    engine::ui::UiQuery::Tap(icon);
    ++offers;
    return true;
  }

  // The trader, once each visit: opened by a tap on its figure, every artifact silver covers is
  // bought, then the offer is closed.
  bool UseTrader(const GameManager* gm) {
    TraderManager* trader = TraderManager::instance();
    UIManager_Ingame* ui = UIManager_Ingame::instance();
    PopupTrader* popup = ui ? ui->popupTrader : nullptr;
    if (!trader || !popup) return false;
    if (popup->isShow) {
      for (const engine::Ref<ItemTraderProduct>& cell : popup->itemTraderProduct) {
        if (!cell || !cell->gameObject()->activeInHierarchy()) continue;
        const int32_t silver = gm->Silver();
        popup->SelectProduct(cell.Get());
        popup->OnClick_Purchase();
        if (gm->Silver() < silver) ++traderBuys;
        if (!popup->isShow) return true;
      }
      popup->OnClick_Close();
      return true;
    }
    if (!trader->isShowTrader || !trader->unitTrader || !trader->unitTrader->isTouchable || traderWave_ == gm->Wave())
      return false;
    traderWave_ = gm->Wave();
    trader->unitTrader->OnClick_Trader();
    return true;
  }

  void OpenLand(GameManager* gm, TileManager* board) {
    while (gm->bTileEditMode() && gm->tileOpenCount() > 0) {
      const std::vector<TileBase*> land = plan::LandToOpen(board);
      if (land.empty()) return;
      const int32_t before = gm->tileOpenCount();
      board->TouchTile(land.front());
      if (gm->tileOpenCount() >= before) return;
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

  bool Merge(BlockManager* blocks) {
    const plan::Drag m = plan::MergePair(blocks);
    if (!m.from) return false;
    const size_t before = blocks->allBlocks.size();
    DragTo(blocks, m);
    if (blocks->allBlocks.size() >= before) return false;
    ++merges;
    return true;
  }

  // The deck's next block onto the most important free land.
  bool Spend(GameManager* gm, BlockManager* blocks, TileManager* board) {
    TileBase* tile = plan::FreeTile(board);
    if (!tile) return false;
    const std::vector<UserBlockData*> deck = plan::Deck();
    int32_t price = 0;
    const int32_t slot = plan::BuySlot(deck, price);
    if (slot < 0 || !blocks->TryBuyBlock(deck[static_cast<size_t>(slot)], tile, gm->blockBonusLevel())) return false;
    ++buys;
    return true;
  }

  PopupAnswerer popups_;
  PlayStyle style_ = PlayStyle::Sensible;
  int32_t goddessWave_ = -1;
  int32_t farmerWave_ = -1;
  int32_t traderWave_ = -1;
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
