#pragma once
// The travelling trader: a merchant who walks onto the field and sells three artifacts. In
// endless battles it comes after every wave and sells for free, one pick per visit; in stage and
// event battles it comes when an artifact effect calls it and sells for silver at rising prices.
#include <cstdint>
#include <set>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/battle/battle_ads.h"
#include "game/framework/scene_singleton.h"

class ArtifactDataRow;

// The trader's figure.
class UnitTrader : public engine::Behaviour {
 public:
  static constexpr float DEFAULT_SIZE = 0.75f;


  // Walks in from x 6 to 0 over 2.25 s (tappable on the way), then shows the pointer.
  void Appear();
  // Walks out to x -6 over 2.25 s and deactivates.
  void Disappear();
  void Impact();
  void OnPress();
  void OnRelease() { Impact(); }
  // While tappable, opens the trader popup.
  void OnClick_Trader();

  engine::Transform* trnBody = nullptr;
  engine::Transform* trnPivot = nullptr;
  engine::Animator* anim = nullptr;
  engine::GameObject* goCursor = nullptr;
  bool isTouchable = false;

 private:
  engine::Transform* Body() const { return trnBody ? trnBody : transform(); }
  void RestartIdle();
  engine::Routine CoIdle();
  engine::RoutineHandle idle_;
};

class TraderManager : public SceneSingleton<TraderManager> {
 public:
  static constexpr int32_t draft_amount = 3;
  // The refresh's ad placement.
  static inline const battle_ads::Placement refresh_placement{"道具_无尽模式更换一批buff", "道具", {}};

  // The trader arrives: the price counter rises by 1 and the popup is loaded with the offer.
  void ShowTrader();
  // The trader leaves: the refresh is available again and the offer is cleared.
  void HideTrader();
  // The current offer, drawn when none is cached. The snapshot writer asks for it too.
  const std::vector<int32_t>& SelectArtifactList();
  // 0 in endless battles; else price + 12 x counter + round(0.37 x counter x price).
  int32_t GetArtifactPirce(const ArtifactDataRow* row) const;
  // False (toast 1141) when the player lacks silver.
  bool OnPurchaseArtifact(const ArtifactDataRow* row);
  // The player buys the offer's artifact at the index (what the trader popup's purchase and the
  // scripted player call): refused (toast 1285) when it was bought in this visit, false without
  // silver; the artifact's banner follows; in endless battles the trader then leaves.
  bool Buy(int32_t index);
  // The offer's artifact at the index was bought in this visit.
  bool IsSoldOut(int32_t index) const;
  // Spends the visit's refresh and clears the offer.
  void Refresh();
  // The refresh button: once a visit (toast 1278 after), free for a premium season-pass holder,
  // else for a rewarded ad; the new offer is drawn, shown and saved with the battle.
  void RefreshByAd();
  // A season path runs and the player holds its premium pass (the refresh is free then).
  static bool FreeRefresh();
  void ClearArtifactList() {
    cachedSelectArtifactList.clear();
    soldOut.clear();
  }
  // The saved counter and refresh flag; an offer of more than two ids gives its first three.
  void LoadState(int32_t priceBonus, bool refreshable, const std::vector<int32_t>* offer);
  const std::set<int32_t>& exceptions() const { return _exceptions; }

  // Artifacts the trader never offers.
  std::set<int32_t> _exceptions;
  engine::Ref<UnitTrader> unitTrader;
  std::vector<int32_t> cachedSelectArtifactList;
  // Offer indices bought in this visit.
  std::vector<int32_t> soldOut;
  bool isRefreshable = true;
  // An ad for the refresh has not answered yet.
  bool refreshPending = false;
  bool isShowTrader = false;
  int32_t artifactPriceBonus = 0;
};
