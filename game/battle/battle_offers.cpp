/*
 * Runs a battle's offers as a small state machine around open_ and queue_. Rules queue an entry,
 * Pump opens the front one when nothing is open, and Open holds battle time and tells the screen.
 * An answer acts only if its own kind is open; Close then clears the state and moves on to the
 * next entry. Ads answer later through callbacks, with adPending_ blocking further ad requests and
 * the ad offers' closers until then. The land offer stands outside the queue with its own flag,
 * yet shares adPending_.
 */
#include "game/battle/battle_offers.h"

#include <string>

#include "engine/log.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/battle_ads.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_view.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_lookup.h"
#include "game/framework/numeric.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/units/block_manager.h"

namespace {

BattleView* Screen() { return BattleView::instance(); }

// The battle screen's refusal of an ad that was not watched to its end.
void AdNotEarned() {
  if (BattleView* ui = Screen()) ui->ShowToast(1044);
  battle_fx::PlaySFX("sfx_ui_btn_disable2");
}

// An earned offer is paid for by one more ad view, saved at once.
void CountEarnedAd() {
  PurchaseManager::CountAdView();
  UserDataManager::SaveUserData(true);
}

// Built anew for each report or request, since the wave and stage change during the battle.
// Outside the two modes below, or without a current stage, params stays empty.
battle_ads::Placement FarmerPlacement() {
  battle_ads::Placement p{"道具_开局农夫广告", "道具", {}};
  const GameManager* gm = GameManager::instance();
  const std::string wave = std::to_string(gm ? gm->Wave() : 0);
  if (Global::currentGameMode == GameMode::Stage && Global::currentStage) {
    p.params = {std::to_string(Global::currentStage->id), std::to_string(Global::currentStage->level), wave, "", ""};
  } else if (Global::currentGameMode == GameMode::Event && Global::currentEventStage) {
    p.params = {std::to_string(Global::currentEventStage->id), std::to_string(Global::currentEventStage->selectLevel),
                wave, "", ""};
  }
  return p;
}

const battle_ads::Placement kMergeBoostPlacement{"道具_战争女神降临", "道具", {}};
const battle_ads::Placement kTimeRewindPlacement{"道具_时间女神降临", "道具", {}};
const battle_ads::Placement kLandPlacement{"物品_阵地广告", "物品", {}};

constexpr size_t kRecordCap = 64;

}  // namespace

int32_t BattleOffers::MergeBoostCharges() {
  const float statue = UserDataManager::GetBuildingEffectValue(BuildingType::GoddessStatue);
  // The sum is made in 64 bits so that it cannot wrap before it is clamped. The statue's effect
  // loses its fraction: a count of 3 with an effect of 2.7 gives 3 + 2 = 5.
  return numeric::SaturateToInt32(static_cast<int64_t>(ConfigData::mergeBoostCount) + numeric::TruncToInt32(statue));
}

// ---- opening and closing ----

// Idle between pumps: the frame loop calls it again once a pump is asked for.
void BattleOffers::Update() {
  if (!pumpNextFrame_) {
    SetUpdateIdle(true);
    return;
  }
  // If another offer is still open this Pump does nothing; the entry stays queued and the Close of
  // that offer pumps again.
  pumpNextFrame_ = false;
  Pump();
}

void BattleOffers::Pump() {
  if (open_.kind != Kind::None || queue_.empty()) return;
  // Copied, not referenced, because pop_front destroys the element.
  const Entry next = queue_.front();
  queue_.pop_front();
  Open(next);
}

void BattleOffers::Open(const Entry& entry) {
  open_ = entry;
  // Each showing can grant once, so the mark of the last showing must go here or the new one would
  // refuse its ad.
  mergeBoostGranted_ = false;
  // Matched by the resume in Close without a screen, or by the screen's own closer with one.
  TimeScaleManager::Pause();
  BattleView* ui = Screen();
  switch (entry.kind) {
    case Kind::StartFarmer:
      if (ui) ui->ShowStartFarmer();
      battle_ads::ReportShown(FarmerPlacement());
      break;
    case Kind::MergeBoost:
      HapticWrapper::Haptic(HapticTypes::Selection);
      if (ui) ui->OpenMergeBoost();
      battle_ads::ReportShown(kMergeBoostPlacement);
      break;
    case Kind::TimeRewind:
      if (ui) ui->ShowTimeRewind();
      battle_ads::ReportShown(kTimeRewindPlacement);
      break;
    case Kind::Artifact:
      // Only an artifact from a tile plays this sound; one from FoundArtifact opens without it.
      if (entry.onTile) battle_fx::PlaySFX("sfx_artifact_found");
      if (ui) ui->OpenArtifactOffer(entry.position, entry.row);
      break;
    case Kind::None: break;
  }
}

void BattleOffers::Close(Kind kind) {
  // Cleared first, because Pump opens nothing while a kind is still set. This is also why the kind
  // comes in as an argument.
  open_ = Entry{};
  // The earned paths of the start farmer and the time rewind leave this set, and rely on it being
  // cleared here.
  adPending_ = false;
  BattleView* ui = Screen();
  // Comes before the Pump below, whose Open may pause time again for the next offer.
  if (!ui) TimeScaleManager::Resume();
  switch (kind) {
    case Kind::Artifact:
      if (ui)
        ui->CloseArtifactOffer();
      else if (ArtifactManager* artifacts = ArtifactManager::instance())
        artifacts->ShowArtifactInfo();
      // The next artifact waits a frame, as a card that just closed frees the screen.
      pumpNextFrame_ = true;
      // Update may have gone idle; without this wake-up the flag would not be read.
      SetUpdateIdle(false);
      return;
    default: break;
  }
  Pump();
}

void BattleOffers::ShowStartFarmerIcon() {
  // The flag is kept here as well as on the screen, since OpenStartFarmer checks it and must work
  // in a battle without a screen.
  startFarmerIcon_ = true;
  if (BattleView* ui = Screen()) ui->ShowStartFarmerIcon();
}

void BattleOffers::OfferStartFarmer() {
  queue_.push_back({Kind::StartFarmer});
  Pump();
}

void BattleOffers::ShowMergeBoostIcon() {
  mergeBoostIcon_ = true;
  if (BattleView* ui = Screen()) ui->ShowWarGoddessADIcon();
}

void BattleOffers::HideMergeBoostIcon() {
  mergeBoostIcon_ = false;
  if (BattleView* ui = Screen()) ui->HideWarGoddessADIcon();
}

void BattleOffers::OfferTimeRewind() {
  queue_.push_back({Kind::TimeRewind});
  Pump();
}

void BattleOffers::OfferLand() {
  // Neither queued nor pausing: the battle runs on while this offer stands, and a popup offer can
  // open beside it.
  landOffer_ = true;
  if (BattleView* ui = Screen()) ui->ShowFloatingTile();
  battle_ads::ReportShown(kLandPlacement);
}

void BattleOffers::WithdrawLand() {
  landOffer_ = false;
  if (BattleView* ui = Screen()) ui->HideFloatingTile();
}

void BattleOffers::FoundOnTile(TileBase* tile, const TileEventDataRow* row) {
  const ArtifactDataTable* table = DataManager::artifactData();
  // A null row, a missing table or an unknown artifact id ends the call before anything is
  // recorded or queued.
  const ArtifactDataRow* artifact = row && table ? table->Get(row->artifactId()) : nullptr;
  if (!artifact) return;
  // Dropping the oldest id first keeps the list at 64 at most: with 64 held, one goes and the new
  // one makes 64 again.
  if (tileEventIds.size() >= kRecordCap) tileEventIds.erase(tileEventIds.begin());
  tileEventIds.push_back(row->id());
  Entry e;
  e.kind = Kind::Artifact;
  e.position = tile ? tile->position() : engine::Vector3{};
  e.row = artifact;
  e.onTile = true;
  queue_.push_back(e);
  Pump();
}

void BattleOffers::FoundArtifact(engine::Vector3 position, const ArtifactDataRow* row) {
  if (!row) return;
  Entry e;
  e.kind = Kind::Artifact;
  e.position = position;
  e.row = row;
  queue_.push_back(e);
  // Unlike FoundOnTile this does not pump at once. Several artifacts found in one frame queue in
  // order, and the first opens from Update.
  pumpNextFrame_ = true;
  SetUpdateIdle(false);
}

// ---- answers ----

void BattleOffers::OpenStartFarmer() {
  // Opens past the queue. A tap can get in while an artifact waits for its frame; the coming Pump
  // then finds an offer open and the artifact keeps its place.
  if (!startFarmerIcon_ || open_.kind != Kind::None) return;
  Open({Kind::StartFarmer});
}

void BattleOffers::OpenMergeBoost() {
  if (!mergeBoostIcon_ || open_.kind != Kind::None) return;
  Open({Kind::MergeBoost});
}

void BattleOffers::StartFarmerAd() {
  if (open_.kind != Kind::StartFarmer || adPending_) return;
  TileManager* board = TileManager::instance();
  // Checked before the ad is asked for, so that no ad is played when there is no place for the
  // farmer.
  if (!board || !board->GetRandomEmptyTile()) {
    if (BattleView* ui = Screen()) ui->ShowToast(1001);
    return;
  }
  adPending_ = true;
  // The ad may answer after this object is gone, so the callbacks hold a Ref and test Get() where
  // a captured this would dangle.
  engine::Ref<BattleOffers> self(this);
  battle_ads::Request(
      AdType::StartFarmer, FarmerPlacement(),
      [self] {
        BattleOffers* o = self.Get();
        if (!o || o->open_.kind != Kind::StartFarmer) return;
        // The tile may have gone while the ad played: the ad still counts, no farmer comes.
        TileManager* b = TileManager::instance();
        BlockManager* blocks = BlockManager::instance();
        // Picks a tile afresh; the check before the ad only proved that one was free then.
        if (TileBase* tile = b ? b->GetRandomEmptyTile() : nullptr; tile && blocks)
          blocks->MakeBlock(UserDataManager::GetUserBlockData(farmer_block_id), farmer_level, tile->indexX,
                            tile->indexY, 0, 0.0f, TeamType::Player);
        CountEarnedAd();
        ++o->farmersTaken;
        // The farmer is taken, so OpenStartFarmer must refuse from now on. A declined offer leaves
        // the flag set and can be opened again.
        o->startFarmerIcon_ = false;
        BattleView* ui = Screen();
        if (ui) ui->CloseStartFarmer(false);
        if (ui) ui->HideStartFarmerIcon();
        o->Close(Kind::StartFarmer);
      },
      [self] {
        // Only the pending mark is lifted: the offer stays open, so the player may try the ad
        // again or close it.
        if (BattleOffers* o = self.Get()) o->adPending_ = false;
        AdNotEarned();
      });
}

void BattleOffers::CloseStartFarmer() {
  if (open_.kind != Kind::StartFarmer || adPending_) return;
  if (BattleView* ui = Screen()) ui->CloseStartFarmer(true);
  Close(Kind::StartFarmer);
}

void BattleOffers::MergeBoostAd() {
  if (open_.kind != Kind::MergeBoost || adPending_ || mergeBoostGranted_) return;
  adPending_ = true;
  engine::Ref<BattleOffers> self(this);
  battle_ads::Request(
      AdType::MergeBoost, kMergeBoostPlacement,
      [self] {
        if (BattleOffers* o = self.Get()) {
          // From here mergeBoostGranted_ takes over from adPending_ in refusing a close or a
          // second ad during the hold.
          o->adPending_ = false;
          o->GrantMergeBoost();
        }
      },
      [self] {
        if (BattleOffers* o = self.Get()) o->adPending_ = false;
        AdNotEarned();
      });
}

void BattleOffers::GrantMergeBoost() {
  // Also callable from outside the ad callback, so it checks for itself that the offer is open and
  // not yet paid out.
  if (open_.kind != Kind::MergeBoost || mergeBoostGranted_) return;
  mergeBoostGranted_ = true;
  CountEarnedAd();
  ++mergeBoostsTaken;
  if (BattleView* ui = Screen()) ui->MergeBoostGranted();
  if (GameManager* gm = GameManager::instance())
    gm->SetBlessCount(numeric::SaturateToInt32(static_cast<int64_t>(gm->blessCount()) + MergeBoostCharges()));
  StartCoroutine(CoMergeBoostHold());
}

engine::Routine BattleOffers::CoMergeBoostHold() {
  // Real seconds, because battle time is held while the offer is open.
  co_await engine::WaitForSecondsRealtime(merge_boost_hold);
  // State may have changed during the wait; closing without this check could end a different
  // offer.
  if (open_.kind != Kind::MergeBoost) co_return;
  if (BattleView* ui = Screen()) ui->CloseMergeBoost();
  HideMergeBoostIcon();
  Close(Kind::MergeBoost);
}

void BattleOffers::CloseMergeBoost() {
  // Once granted, the hold alone closes the offer, so a tap cannot cut the thanks short.
  if (open_.kind != Kind::MergeBoost || adPending_ || mergeBoostGranted_) return;
  if (BattleView* ui = Screen()) ui->CloseMergeBoost();
  Close(Kind::MergeBoost);
}

void BattleOffers::TimeRewindAd() {
  if (open_.kind != Kind::TimeRewind || adPending_) return;
  adPending_ = true;
  engine::Ref<BattleOffers> self(this);
  battle_ads::Request(
      AdType::TimeRewind, kTimeRewindPlacement,
      [self] {
        BattleOffers* o = self.Get();
        if (!o || o->open_.kind != Kind::TimeRewind) return;
        CountEarnedAd();
        ++o->rewindsTaken;
        if (BattleView* ui = Screen()) ui->TimeRewindStarted();
        // adPending_ stays set on purpose through the whole rewind, so neither a close nor a
        // second ad gets in before CoRewind calls Close.
        o->StartCoroutine(o->CoRewind());
      },
      [self] {
        if (BattleOffers* o = self.Get()) o->adPending_ = false;
        AdNotEarned();
      });
}

engine::Routine BattleOffers::CoRewind() {
  // The dead come back one by one, spread over the white flash; the offer takes no answer meanwhile.
  BlockManager* blocks = BlockManager::instance();
  const int32_t n = blocks ? static_cast<int32_t>(blocks->deadBlockList.size()) : 0;
  if (n > 0) {
    // The count is taken once, before the first revival. With 19 dead the step is 1.9 / 19 = 0.1
    // s, with 4 it is 0.475 s.
    const float interval = rewind_spread / static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i) {
      // Fetched again on each turn, as the manager may go away during a wait.
      if (BlockManager* b = BlockManager::instance()) b->ReviveBlock();
      co_await engine::WaitForSecondsRealtime(interval);
    }
  } else {
    // With nobody to revive it waits just as long, so the offer closes after about 1.9 + 1.0 = 2.9
    // s either way.
    co_await engine::WaitForSecondsRealtime(rewind_spread);
  }
  co_await engine::WaitForSecondsRealtime(rewind_fade);
  if (open_.kind != Kind::TimeRewind) co_return;
  if (BattleView* ui = Screen()) ui->CloseTimeRewind(true);
  Close(Kind::TimeRewind);
}

void BattleOffers::CloseTimeRewind() {
  if (open_.kind != Kind::TimeRewind || adPending_) return;
  if (BattleView* ui = Screen()) ui->CloseTimeRewind(false);
  Close(Kind::TimeRewind);
}

void BattleOffers::LandAd() {
  // Tests landOffer_, not open_, since this offer is never the open popup. Sharing adPending_
  // keeps two offers from asking for ads at once.
  if (!landOffer_ || adPending_) return;
  TileManager* board = TileManager::instance();
  if (!board || !board->CheckLockTile()) {
    if (BattleView* ui = Screen()) ui->ShowToastText(TextLookup::Get(51274, TextLookup::language, "无阵地可扩展"));
    return;
  }
  adPending_ = true;
  engine::Ref<BattleOffers> self(this);
  battle_ads::Request(
      AdType::IngameTile, kLandPlacement,
      [self] {
        BattleOffers* o = self.Get();
        // landOffer_ is not tested again: if the next wave withdrew the offer while the ad played,
        // the openings are still granted.
        if (!o) return;
        o->adPending_ = false;
        if (GameManager* gm = GameManager::instance()) {
          // Added to what is left, so 2 openings become 5; edit mode then lets the player use
          // them.
          gm->SetTileOpenCount(gm->tileOpenCount() + 3);
          gm->SetTileEditMode(true);
        }
        CountEarnedAd();
        ++o->landAdsTaken;
        o->WithdrawLand();
      },
      [self] {
        if (BattleOffers* o = self.Get()) o->adPending_ = false;
        AdNotEarned();
      });
}

void BattleOffers::TakeArtifact() {
  if (open_.kind != Kind::Artifact || !open_.row) return;
  const ArtifactDataRow* row = open_.row;
  // Added before Close, which without a screen asks the artifact manager to show its info and so
  // finds the new artifact there.
  if (ArtifactManager* artifacts = ArtifactManager::instance()) artifacts->AddArtifact(row, false);
  UserDataManager::ReportQuest(QuestConditionType::GetArtifact, 1, 0);
  ++artifactsTaken;
  Close(Kind::Artifact);
}

void BattleOffers::CloseOpen() {
  // Each closer applies its own guards, so during the merge boost's hold this does nothing.
  switch (open_.kind) {
    case Kind::StartFarmer: CloseStartFarmer(); break;
    case Kind::MergeBoost: CloseMergeBoost(); break;
    case Kind::TimeRewind: CloseTimeRewind(); break;
    case Kind::Artifact: TakeArtifact(); break;
    case Kind::None: break;
  }
}
