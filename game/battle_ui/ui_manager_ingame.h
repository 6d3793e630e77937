#pragma once
// The battle screen as the battle core reaches it: the counters and texts the run controller
// writes, the calls it makes and the controls it reads. This stand-in keeps what it is asked to
// show; popups it cannot show yet are recorded and do not pause the game. The battle screen's own
// work completes it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/framework/scene_singleton.h"
#include "engine/sprite.h"
#include "game/data/enums.h"

namespace BlockSystem {
class BlockActor;
}
class HudBlock;
class HudTile;
class TileBase;
class TileEventDataRow;
class UserBlockData;
class FloatingTile;
class UIBlockInfo;
class UIWaveSkip;
class PopupTrader;
class UISellGroup;
class UICommanderInfo;
class UIItemBtnCommanderSkill;

class UIManager_Ingame : public SceneSingleton<UIManager_Ingame> {
 public:


  // The pooled ability marker with the icon 0.25 above the position, coloured by the block type.
  virtual void ShowAbilityEffect(engine::Vector2 position, const engine::Sprite& icon, BlockType type, float size);
  // A floating damage (negative) or heal number near the position.
  virtual void ShowDamageEffect(int64_t amount, engine::Vector2 position);
  // A floating silver gain near the position.
  virtual void ShowMoneyGain(int32_t amount, engine::Vector2 position, float size);
  virtual void ShowToast(int32_t textId);
  // A toast of a ready text.
  virtual void ShowToastText(const std::string& text);
  // A block HUD bar from the screen's pool, shown; and back to the pool, hidden.
  virtual HudBlock* GetHudBlock();
  virtual void ReturnHudBlock(HudBlock* bar);
  // A tile overlay from the screen's overlay pool.
  virtual HudTile* GetHudTile();
  virtual void ShowBlockDetail(BlockSystem::BlockActor* block);
  // Records the paused flag and pauses or resumes the battle's time scale.
  virtual void Pause(bool pause);

  // ---- counters the run controller writes ----
  // The silver counter rolls to the value; atCap tints it amber after a red flash.
  virtual void SetMoney(int32_t value, bool atCap);
  // Shown only while the count is above 0.
  virtual void SetBlessCount(int32_t value);
  virtual void SetTileOpenCount(int32_t value);
  virtual void SetWaveText(const std::string& text);
  virtual void SetLifeText(const std::string& text);
  virtual void SetLootScoreText(const std::string& text);
  virtual void SetTempo(const engine::Sprite& icon, const std::string& text);
  // The life display, the pause button and the skill button (hidden in the first battles).
  virtual void SetLifeVisible(bool visible) { lifeVisible = visible; }
  virtual void SetPauseVisible(bool visible) { pauseVisible = visible; }
  virtual void SetCommanderSkillVisible(bool visible) { commanderSkillVisible = visible; }

  // ---- calls of the battle flow ----
  // Sets the screen up (after the block manager); builds the buy buttons of the current deck.
  virtual void Init() {}
  virtual void InitAllBuyButton() {}
  virtual void UpdateAllBuyButton() { ++buyButtonRefreshes; }
  virtual void UpdateAllHud() {}
  virtual void UpdateAllHudBlock() {}
  virtual void HideAllNewBlockNoti() {}
  virtual void HideMessage() {}
  // The wave banner with the text, on the red background when asked.
  virtual void WaveStart(const std::string& text, bool red);
  virtual void ShowEventGoal(int32_t textId) { eventGoalText = textId; }
  virtual void ShowCastleHitEffect() { ++castleHits; }
  virtual void ShowNewBlockNoti(UserBlockData* data);
  virtual void ShowWarGoddessADIcon() { warGoddessIcon = true; }
  virtual void HideWarGoddessADIcon() { warGoddessIcon = false; }
  virtual void ShowStartFarmerIcon() { startFarmerIcon = true; }
  virtual void ShowStartFarmer() { ++startFarmerOffers; }
  virtual void ShowTimeRewind() { ++timeRewindOffers; }
  virtual void ShowTutorial(std::function<void()> onNextPage);
  // Offers the tile event's artifact when the artifact table has it.
  virtual void ShowTileEvent(TileBase* tile, const TileEventDataRow* row);
  virtual void ShowPopupTrader();
  // Unless the battle is over, ends a drag and pauses the game.
  virtual void ShowPause();
  // The stage or event result (which reads GameManager::isClear).
  virtual void ShowGameOver();
  virtual void ShowEndlessResult(int32_t wave, int32_t lootScore);
  virtual bool IsShowArtifactInfo() const { return false; }

  // The silver counter, whose position the bounty number uses.
  engine::Transform* money = nullptr;
  bool isPause = false;

  UIBlockInfo* blockDetail = nullptr;
  UIWaveSkip* waveSkip = nullptr;
  PopupTrader* popupTrader = nullptr;
  FloatingTile* floatingTile = nullptr;
  UICommanderInfo* commanderInfo = nullptr;
  UISellGroup* sellGroup = nullptr;
  UIItemBtnCommanderSkill* btnCommanderSkill = nullptr;
  // Shows while a battle popup is open; the board takes no touch then.
  engine::GameObject* blurPanel = nullptr;
  engine::GameObject* popupArtifact = nullptr;
  // The buy-button group's place (the tutorial's spotlight reads it) and the first buy button's.
  engine::Vector3 btnBlockGroupPosition{0.0f, -3.5f, 0.0f};
  engine::Vector3 firstBuyButtonPosition{-2.0f, -3.5f, 0.0f};

  // ---- what the screen shows (read by the terminal view and tests) ----
  int32_t moneyValue = 0;
  bool moneyAtCap = false;
  int32_t blessCountValue = 0;
  int32_t tileOpenCountValue = 0;
  std::string txtWave;
  std::string txtLife;
  std::string txtLootScore;
  std::string txtTempo;
  engine::Sprite imgTempoIcon;
  bool lifeVisible = true;
  bool pauseVisible = true;
  bool commanderSkillVisible = true;
  std::string bannerText;
  bool bannerRed = false;
  int32_t banners = 0;
  int32_t eventGoalText = 0;
  int32_t castleHits = 0;
  int32_t buyButtonRefreshes = 0;
  bool warGoddessIcon = false;
  bool startFarmerIcon = false;
  int32_t startFarmerOffers = 0;
  int32_t timeRewindOffers = 0;
  int32_t tutorialPages = 0;
  int32_t traderPopups = 0;
  // Tile events offered, newest last (capped).
  std::vector<int32_t> tileEventIds;
  // Toasts shown, newest last (capped).
  std::vector<int32_t> toastIds;
  std::string lastToastText;
  bool resultShown = false;
  // Result screens opened (stage, event and endless).
  int32_t resultCount = 0;
  bool endlessResultShown = false;
  int32_t endlessResultWave = 0;
  int32_t endlessResultLootScore = 0;

 protected:
  static constexpr size_t kRecordCap = 64;
  engine::Routine CoCloseTutorial(std::function<void()> onNextPage);
  template <class T>
  static void Record(std::vector<T>& list, T value) {
    if (list.size() >= kRecordCap) list.erase(list.begin());
    list.push_back(value);
  }

 private:
  std::vector<HudBlock*> hudBlockPool_;
};
