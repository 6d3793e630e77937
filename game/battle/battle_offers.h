#pragma once
// What a battle puts to the player, and the player's answers: the start farmer, the merge boost,
// the time rewind (each a rewarded-ad offer in a popup), the land ad (three more land openings for
// an ad) and the artifacts found on bought land or granted by a commander's skill (each taken with
// its card's OK). The rules open and close every offer and hold battle time while a popup offer is
// open; the battle screen shows what is open and passes the player's answers here, and a battle
// without its screen is answered here directly (the scripted player, tests), so both play the same
// battle. One popup offer is open at a time; offers that come meanwhile wait their turn.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"
#include "game/framework/scene_singleton.h"

class ArtifactDataRow;
class TileBase;
class TileEventDataRow;

class BattleOffers : public SceneSingleton<BattleOffers> {
 public:
  static constexpr int32_t farmer_block_id = 7;
  static constexpr int32_t farmer_level = 4;
  // Real seconds: the merge boost's thanks before it closes; the time rewind's revivals and its
  // fade before it closes.
  static constexpr float merge_boost_hold = 1.0f;
  static constexpr float rewind_spread = 1.9f;
  static constexpr float rewind_fade = 1.0f;

  enum class Kind { None, StartFarmer, MergeBoost, TimeRewind, Artifact };

  void Update() override;

  // ---- opened by the rules ----
  // The start farmer's icon (it opens the offer until the farmer is taken).
  void ShowStartFarmerIcon();
  void OfferStartFarmer();
  // The merge boost's icon, from a fifth wave's rest phase to the next wave.
  void ShowMergeBoostIcon();
  void HideMergeBoostIcon();
  void OfferTimeRewind();
  // The land ad, after a bought tile left no opening; withdrawn when the next wave starts.
  void OfferLand();
  void WithdrawLand();
  // A tile event on bought land: its artifact, when the artifact table has it, is offered at once
  // (after the one open, if any). Nothing for a row without an artifact.
  void FoundOnTile(TileBase* tile, const TileEventDataRow* row);
  // An artifact a commander's skill found: offered from the next frame on, one after another.
  void FoundArtifact(engine::Vector3 position, const ArtifactDataRow* row);

  // ---- what is put to the player now ----
  // The popup offer open now (battle time stands while one is); None when none is.
  Kind open() const { return open_.kind; }
  bool startFarmerIcon() const { return startFarmerIcon_; }
  bool mergeBoostIcon() const { return mergeBoostIcon_; }
  bool landOffer() const { return landOffer_; }
  // The artifact of the open artifact offer; none otherwise.
  const ArtifactDataRow* openArtifact() const { return open_.kind == Kind::Artifact ? open_.row : nullptr; }
  // An ad asked for by an offer has not answered yet (the offer takes no other answer meanwhile).
  bool adPending() const { return adPending_; }
  // Offers waiting behind the open one.
  size_t waiting() const { return queue_.size(); }
  // The bless charges the merge boost grants: mergeBoostCount + the goddess statue's effect.
  static int32_t MergeBoostCharges();

  // ---- the player's answers ----
  // The icons: each opens its offer while it shows and no other offer is open.
  void OpenStartFarmer();
  void OpenMergeBoost();
  // The open offer's ad. The start farmer needs free land (toast 1001 without it, no ad); an ad
  // not watched to its end leaves the offer open (toast 1044). Earned: the farmer (level 4 on a
  // random free owned tile), the bless charges, or every dead block back; each counts an ad view
  // and saves the profile.
  void StartFarmerAd();
  void MergeBoostAd();
  void TimeRewindAd();
  // The open offer closed without its ad.
  void CloseStartFarmer();
  void CloseMergeBoost();
  void CloseTimeRewind();
  // The land ad: three more land openings (toast "无阵地可扩展" when no land is left to open).
  void LandAd();
  // The open artifact card's OK: the run takes the artifact.
  void TakeArtifact();
  // The open offer answered as by its close, without its ad (an artifact card's one button takes
  // the artifact); nothing while its ad has not answered.
  void CloseOpen();

  // The earned merge boost: the charges, once a showing (a second answer grants nothing).
  void GrantMergeBoost();

  // What the offers granted in this battle (figures for tests and tools).
  int32_t farmersTaken = 0;
  int32_t mergeBoostsTaken = 0;
  int32_t rewindsTaken = 0;
  int32_t landAdsTaken = 0;
  int32_t artifactsTaken = 0;
  // Tile-event rows whose artifact was offered, newest last (capped).
  std::vector<int32_t> tileEventIds;

 private:
  struct Entry {
    Kind kind = Kind::None;
    engine::Vector3 position{};
    const ArtifactDataRow* row = nullptr;
    bool onTile = false;
  };
  // Opens the next waiting offer when none is open.
  void Pump();
  void Open(const Entry& entry);
  // The open offer closes: the screen hides it and gives battle time back as its popup closes;
  // without a screen battle time comes back at once.
  void Close(Kind kind);
  engine::Routine CoMergeBoostHold();
  engine::Routine CoRewind();

  Entry open_;
  std::deque<Entry> queue_;
  bool startFarmerIcon_ = false;
  bool mergeBoostIcon_ = false;
  bool landOffer_ = false;
  bool mergeBoostGranted_ = false;
  bool adPending_ = false;
  // Artifacts found by a skill wait a frame before their offer opens.
  bool pumpNextFrame_ = false;
};
