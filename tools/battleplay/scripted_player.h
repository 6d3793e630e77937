#pragma once
// A player for whole battles, acting through the rules' own operations, the same with or without
// the battle screen: it takes every offer the battle puts to it (the start farmer, the merge boost,
// the time rewind and the land ad, each for its rewarded ad; the artifacts found), buys from the
// trader, opens the land it may, buys across its whole deck while silver and free land allow,
// merges every equal pair by picking one block up and dropping it on the other, uses the
// commander's skill and starts the next wave. It acts at a player's pace counted in frames of
// running battle time, so a battle with its screen (whose popups hold battle time a little longer)
// and one without play the same battle frame for frame. An idle player only starts each wave and
// closes every offer; a one-block player buys one block and then plays as the idle one. The
// tests, the battle benchmark and the win-rate tool share it, so it lives outside tests/.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/time.h"
#include "engine/ui/ui_query.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/battle_offers.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/trader_manager.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace battleplay {

// Answers a popup of the screen that is not one of the battle's offers (a tutorial's line, a
// notice) as a player who wants to play on: taps its visible OK, close or continue button. False
// when none shows.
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

// What a sensible player does next, read from the game state. It keeps the castle gate (the
// castle tile and its two sides on the castle row) filled with fighters, buys across its whole
// deck onto the most important free land, merges every equal pair it has (the back block onto the
// front one), and refills a gate tile a merge emptied from the back.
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

// The block's kind fights (its stat is an attack; a farmer or a shield bearer does not).
inline bool Fights(const Block* b) {
  const BlockInfoDataRow* row = b->infoData();
  return row && row->blockStatType == BlockStatType::Attack;
}

// An enemy stands on one of the eight tiles around the tile.
inline bool EnemyBeside(TileManager* board, const TileBase* t) {
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const int32_t x = t->indexX + dx;
      const int32_t y = t->indexY + dy;
      if ((dx == 0 && dy == 0) || x < 0 || y < 0 || x >= board->tileLengthX || y >= board->tileLengthY) continue;
      const Block* b = board->Item(x, y)->Block();
      if (b && b->Team() == TeamType::Enemy) return true;
    }
  return false;
}

// A block that does not fight standing on the gate or beside an enemy, and the strongest fighter
// off the gate and away from the enemies to swap with it: an enemy that does not fight either
// would otherwise stand in front of it for ever.
inline Drag ClearGate(TileManager* board, BlockManager* blocks) {
  Block* idle = nullptr;
  for (Block* b : blocks->allBlocks)
    if (IsOwn(b) && b->IsMovable() && !Fights(b) && (IsGate(b->Tile()) || EnemyBeside(board, b->Tile()))) {
      idle = b;
      break;
    }
  if (!idle) return {};
  Block* fighter = nullptr;
  for (Block* b : blocks->allBlocks)
    if (IsOwn(b) && !IsGate(b->Tile()) && b->IsMovable() && Fights(b) && !EnemyBeside(board, b->Tile()) &&
        (!fighter || b->Level() > fighter->Level() ||
         (b->Level() == fighter->Level() && Rank(b->Tile()) < Rank(fighter->Tile()))))
      fighter = b;
  return fighter ? Drag{idle, fighter->Tile()} : Drag{};
}

// An empty gate tile and the least important movable fighter away from the gate to fill it.
inline Drag FillGate(TileManager* board, BlockManager* blocks) {
  TileBase* hole = nullptr;
  for (int32_t x = 1; x <= 3; ++x) {
    TileBase* t = board->Item(x, 0);
    if (t->type == TileType::Possession && !t->Block() && (!hole || Rank(t) < Rank(hole))) hole = t;
  }
  if (!hole) return {};
  Block* spare = nullptr;
  for (Block* b : blocks->allBlocks)
    if (IsOwn(b) && b->IsMovable() && Fights(b) && !IsGate(b->Tile()) && (!spare || Rank(b->Tile()) > Rank(spare->Tile())))
      spare = b;
  return spare ? Drag{spare, hole} : Drag{};
}

// An enemy's next step is onto a block of the player's side that the player can pick up (down
// its column, or along the castle row towards the castle tile): that block, else null. A summoned
// block (a wolf) counts: the player drags it as any other.
inline Block* InTheWay(TileManager* board, const Block* enemy) {
  const TileBase* t = enemy->Tile();
  if (!t || (t->indexY == 0 && t->indexX == 2)) return nullptr;
  TileBase* next = t->indexY > 0 ? board->Item(t->indexX, t->indexY - 1)
                                  : board->Item(t->indexX < 2 ? t->indexX + 1 : t->indexX - 1, 0);
  Block* b = next ? next->Block() : nullptr;
  return b && b->Team() == TeamType::Player && b->IsSelectable && b->IsMovable() ? b : nullptr;
}

// A wave that has run far too long (an enemy nobody can beat that cannot beat anybody either):
// the block in an enemy's way steps aside onto free land off that enemy's path, so the enemy walks
// on into the castle and the wave can end. `to` is null when no such tile is free (the block is
// sold then).
inline Drag LetThrough(TileManager* board, BlockManager* blocks) {
  for (Block* e : blocks->allBlocks) {
    if (!e || e->Team() != TeamType::Enemy || e->IsDead()) continue;
    Block* b = InTheWay(board, e);
    if (!b) continue;
    TileBase* aside = nullptr;
    for (int32_t y = 0; y < board->tileLengthY; ++y)
      for (int32_t x = 0; x < board->tileLengthX; ++x) {
        TileBase* t = board->Item(x, y);
        const bool onPath = x == e->Tile()->indexX || y == 0;
        if (!onPath && IngameLogic::CheckMoveableTile(t, true, b->CanMoveOutsideOfLand) &&
            (!aside || Rank(t) > Rank(aside)))
          aside = t;
      }
    return {b, aside};
  }
  return {};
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

// How a scripted player plays: the sensible plan above, only starting each wave, or buying a
// single block before the first wave and then only starting waves.
enum class PlayStyle { Sensible, Idle, OneBlock };

class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(bool idle = false) : style_(idle ? PlayStyle::Idle : PlayStyle::Sensible) {}
  explicit ScriptedPlayer(PlayStyle style) : style_(style) {}

  // Called once a frame, after the frame: answers what the battle puts to it (after a moment to
  // read it) while battle time stands for it, and acts every few frames of running battle time.
  void OnFrame() {
    GameManager* gm = GameManager::instance();
    if (!gm || gm->gameState == GameState::Result) return;
    if (Answering()) return;
    if (engine::Time::deltaTime() <= 0.0f) return;  // battle time stands (an ad plays)
    if (gm->gameState != GameState::Wave || gm->Wave() != wave_) {
      wave_ = gm->Wave();
      waveFrames_ = 0;
    } else {
      ++waveFrames_;
    }
    if (++played_ % kActEvery != 0) return;
    Act();
  }

  // One act: what the player does at its pace while the battle runs.
  void Act() {
    GameManager* gm = GameManager::instance();
    BlockManager* blocks = BlockManager::instance();
    TileManager* board = TileManager::instance();
    BattleOffers* offers = BattleOffers::instance();
    if (!gm || !blocks || !board || gm->gameState == GameState::Result) return;
    if (offers && (offers->open() != BattleOffers::Kind::None || offers->adPending())) return;
    const bool sensible = style_ == PlayStyle::Sensible;
    if (sensible) {
      if (TakeIconOffer(gm, offers)) return;
      UseSkill(gm, blocks);
      if (UseTrader(gm)) return;
      if (OpenLand(gm, board, offers)) return;
      for (int32_t i = 0; i < kMaxActions && Merge(blocks); ++i) {
      }
      for (plan::Drag d = plan::FillGate(board, blocks); d.from && DragTo(blocks, d); d = plan::FillGate(board, blocks))
        ++moves;
      if (const plan::Drag d = plan::ClearGate(board, blocks); d.from && DragTo(blocks, d)) ++moves;
      if (waveFrames_ > kStuckFrames) LetThrough(board, blocks);
      for (int32_t i = 0; i < kMaxActions && Spend(gm, blocks, board); ++i) {
      }
    } else if (style_ == PlayStyle::OneBlock && buys == 0) {
      Spend(gm, blocks, board);
    }
    // The start button: the wave starts (a sensible player has opened its land by now).
    if (gm->waitingForStart()) gm->StartNextWave();
  }

  int32_t buys = 0;
  int32_t merges = 0;
  int32_t moves = 0;
  int32_t landBought = 0;
  int32_t skills = 0;
  int32_t traderBuys = 0;  // the trader's artifacts bought
  int32_t letThrough = 0;  // blocks moved out of a held enemy's way
  int32_t answers = 0;     // offers answered (an ad asked for, a close, an artifact taken)
  int32_t screenPopups = 0;  // popups of the screen that were not the battle's offers
  // The offers the battle granted (farmer, merge boost, rewind, land ad).
  static int32_t offersTaken() {
    const BattleOffers* o = BattleOffers::instance();
    return o ? o->farmersTaken + o->mergeBoostsTaken + o->rewindsTaken + o->landAdsTaken : 0;
  }

 private:
  static constexpr int32_t kActEvery = 6;
  static constexpr int32_t kMaxActions = 6;
  // Frames of running battle time after which a wave counts as held open by an enemy that neither
  // side can beat (a wave's enemies have long arrived by then).
  static constexpr int64_t kStuckFrames = 60LL * 240;
  // Real frames a player takes to read what a popup offers.
  static constexpr int32_t kReadFrames = 30;

  // An offer is open (or an ad plays): answered once it has been read; true while the player
  // does nothing else. A screen popup that is no offer is answered too.
  bool Answering() {
    BattleOffers* offers = BattleOffers::instance();
    const BattleOffers::Kind open = offers ? offers->open() : BattleOffers::Kind::None;
    const TraderManager* trader = TraderManager::instance();
    const bool pending = (offers && offers->adPending()) || (trader && trader->refreshPending);
    if (open == BattleOffers::Kind::None && !pending) {
      reading_ = 0;
      asked_ = 0;
      return ScreenPopup();
    }
    if (pending || ++reading_ < kReadFrames) return true;
    reading_ = 0;
    const bool sensible = style_ == PlayStyle::Sensible;
    ++answers;
    switch (open) {
      case BattleOffers::Kind::StartFarmer:
        // A second try after an ad that was not watched to its end (or without free land) closes it.
        if (sensible && asked_++ == 0) offers->StartFarmerAd(); else offers->CloseStartFarmer();
        break;
      case BattleOffers::Kind::MergeBoost:
        if (sensible && asked_++ == 0) offers->MergeBoostAd(); else offers->CloseMergeBoost();
        break;
      case BattleOffers::Kind::TimeRewind:
        if (sensible && asked_++ == 0) offers->TimeRewindAd(); else offers->CloseTimeRewind();
        break;
      case BattleOffers::Kind::Artifact: offers->TakeArtifact(); break;
      case BattleOffers::Kind::None: break;
    }
    return true;
  }

  // With the screen, a popup that is not one of the battle's offers and holds battle time (none
  // comes in a battle past the tutorial, but a player answers what shows). A backdrop still fading
  // out while battle time runs is no popup: the player plays on, as it does without the screen.
  bool ScreenPopup() {
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    if (!ui || engine::Time::timeScale() > 0.0f) return false;
    const engine::GameObject* backdrop = ui->blurPanel;
    if (!backdrop || !backdrop->activeInHierarchy()) return false;
    if (++reading_ < kReadFrames) return true;
    reading_ = 0;
    if (AnswerPopup()) {
      ++screenPopups;
      return true;
    }
    return false;
  }

  // The merge boost's and the start farmer's icons, each tried once a wave.
  bool TakeIconOffer(const GameManager* gm, BattleOffers* offers) {
    if (!offers) return false;
    const int32_t wave = gm->Wave();
    if (offers->mergeBoostIcon() && goddessWave_ != wave) {
      goddessWave_ = wave;
      offers->OpenMergeBoost();
      return offers->open() != BattleOffers::Kind::None;
    }
    if (offers->startFarmerIcon() && farmerWave_ != wave && plan::FreeTile(TileManager::instance())) {
      farmerWave_ = wave;
      offers->OpenStartFarmer();
      return offers->open() != BattleOffers::Kind::None;
    }
    return false;
  }

  // The commander's skill once its counter is full, during a wave with enemies on the board.
  void UseSkill(const GameManager* gm, const BlockManager* blocks) {
    if (gm->gameState != GameState::Wave || blocks->GetEnemyCount() == 0) return;
    CommanderManager* commander = CommanderManager::instance();
    IngameCommanderData* data = commander ? commander->ingameCommanderData.get() : nullptr;
    if (!data || !data->activeSkillSlot.skill || !data->isReadyActiveSkill()) return;
    if (commander->ExecuteActiveSkill() == CommanderSystem::EResultCommanderEffect::Success) ++skills;
  }

  // The trader, while it stands on the field: every artifact of its offer that silver covers (in
  // endless battles the one free pick).
  bool UseTrader(const GameManager* gm) {
    TraderManager* trader = TraderManager::instance();
    if (!trader || !trader->isShowTrader || !trader->unitTrader || !trader->unitTrader->isTouchable) return false;
    const int32_t n = static_cast<int32_t>(trader->SelectArtifactList().size());
    bool bought = false;
    for (int32_t i = 0; i < n && trader->isShowTrader; ++i) {
      if (trader->IsSoldOut(i)) continue;
      const ArtifactDataTable* table = DataManager::artifactData();
      const ArtifactDataRow* row = table ? table->Get(trader->SelectArtifactList()[static_cast<size_t>(i)]) : nullptr;
      if (!row || trader->GetArtifactPirce(row) > gm->Silver()) continue;
      if (trader->Buy(i)) {
        ++traderBuys;
        bought = true;
      }
    }
    return bought;
  }

  // Opens the most important land it may; true when a tile's event or the land ad now waits on
  // an answer. The land ad is taken once it is offered.
  bool OpenLand(GameManager* gm, TileManager* board, BattleOffers* offers) {
    while (gm->bTileEditMode() && gm->tileOpenCount() > 0) {
      const std::vector<TileBase*> land = plan::LandToOpen(board);
      if (land.empty()) break;
      const int32_t before = gm->tileOpenCount();
      board->TouchTile(land.front());
      if (gm->tileOpenCount() >= before) break;
      ++landBought;
      if (offers && offers->open() != BattleOffers::Kind::None) return true;
    }
    if (offers && offers->landOffer() && landAdWave_ != gm->Wave()) {
      landAdWave_ = gm->Wave();
      offers->LandAd();
      ++answers;
      return offers->adPending();
    }
    return false;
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

  void LetThrough(TileManager* board, BlockManager* blocks) {
    const plan::Drag d = plan::LetThrough(board, blocks);
    if (!d.from) return;
    ++letThrough;
    if (d.to) {
      DragTo(blocks, d);
    } else {
      blocks->SellBlock(d.from);
    }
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

  PlayStyle style_ = PlayStyle::Sensible;
  int32_t goddessWave_ = -1;
  int32_t farmerWave_ = -1;
  int32_t landAdWave_ = -1;
  int32_t reading_ = 0;
  int32_t asked_ = 0;
  int32_t wave_ = -1;
  int64_t waveFrames_ = 0;
  int64_t played_ = 0;
};

// What a finished (or cut off) battle left.
struct BattleOutcome {
  bool finished = false;
  bool cleared = false;
  // The frame budget ran out before the battle was decided: a stall, not a loss.
  bool stalled = false;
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

// The board now, one cell per tile (see BattleOutcome::board).
inline std::vector<std::string> BoardCells() {
  std::vector<std::string> out;
  const TileManager* board = TileManager::instance();
  if (!board) return out;
  for (int32_t y = 0; y < board->tileLengthY; ++y)
    for (int32_t x = 0; x < board->tileLengthX; ++x) {
      const TileBase* t = board->Item(x, y);
      const BlockSystem::BlockActor* b = t->Block();
      out.push_back(b ? std::string(b->Team() == TeamType::Enemy ? "E" : "P") + std::to_string(b->ID()) + ":" +
                            std::to_string(b->Level())
                      : std::to_string(static_cast<int32_t>(t->type)));
    }
  return out;
}

inline BattleOutcome Outcome(int64_t frames) {
  SettleResult();
  BattleOutcome o;
  o.frames = frames;
  const GameManager* gm = GameManager::instance();
  if (!gm) return o;
  o.finished = gm->gameState == GameState::Result;
  o.stalled = !o.finished;
  o.cleared = gm->isClear;
  o.wave = gm->Wave();
  o.life = gm->life();
  o.board = BoardCells();
  return o;
}

// Steps fixed frames with the player acting until the battle is over or the budget runs out; at
// each wave's end (the start of its rest) onWaveEnd, when given, sees the battle.
template <class Player>
inline BattleOutcome PlayUntilResult(Player& player, int64_t maxFrames, const std::function<void()>& onWaveEnd = {}) {
  int64_t frames = 0;
  GameState last = GameState::Ready;
  while (frames < maxFrames) {
    const GameManager* gm = GameManager::instance();
    if (gm && gm->gameState == GameState::Result) break;
    engine::Engine::StepFrames(1);
    ++frames;
    gm = GameManager::instance();
    if (onWaveEnd && gm && gm->gameState == GameState::Rest && last == GameState::Wave) onWaveEnd();
    if (gm) last = gm->gameState;
    player.OnFrame();
  }
  return Outcome(frames);
}

}  // namespace battleplay
