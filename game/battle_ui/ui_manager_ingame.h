#pragma once
// The battle scene's screen manager. The battle core reaches the screen only through it: it calls
// the operations below and writes the counters and labels the manager holds. The manager owns the
// pools of tile overlays and block bars, the buy strip, the message widgets and floating effects,
// the openers of every battle popup (each stops battle time and, for most, puts a close action on
// the back-key stack), the result panels and the give-up, home, replay and tempo buttons. Its
// popups are in ui_manager_ingame_popups.cpp, its messages and effects in
// ui_manager_ingame_effects.cpp, its build in ui_manager_ingame_build.cpp.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/battle/battle_view.h"
#include "game/battle_ui/hud_block.h"
#include "game/battle_ui/hud_tile.h"
#include "game/data/enums.h"
#include "game/framework/object_pool.h"
#include "game/framework/scene_singleton.h"

namespace BlockSystem {
class BlockActor;
}
class ArtifactDataRow;
class FloatingTile;
class HudObject;
class ItemDragBlock;
class ItemNewBlockNotiGroup;
class KeywordProcessor;
class ModuleBlurPanel;
class ModuleGainEffect;
class PanelEndlessResult;
class PanelGameOver;
class PopupArtifact;
class PopupBase;
class PopupBlockDetailInfo;
class PopupBlockMerge;
class PopupCommanderInfo;
class PopupMergeBoost;
class PopupPause;
class PopupStartFarmer;
class PopupTimeRewind;
class PopupTrader;
class PopupTutorial;
class TileBase;
class TileEventDataRow;
class ToastPopup;
class UIBlockInfo;
class UIBuyBlock;
class UICommanderInfo;
class UIEffectUseAbility;
class UIItemBlockTalkBox;
class UIItemBtnCommanderSkill;
class UIItemEventGoal;
class UIItemMessageBox;
class UINumberText;
class UISellGroup;
class UIWaveSkip;
class UserBlockData;

// The battle's view: it registers as BattleView when it wakes and unregisters when destroyed.
class UIManager_Ingame : public SceneSingleton<UIManager_Ingame>, public BattleView {
 public:
  using BlockActor = BlockSystem::BlockActor;
  using SceneSingleton<UIManager_Ingame>::instance;
  static constexpr int32_t hud_tile_count = 30;
  static constexpr int32_t hud_block_count = 20;
  // Battle-end results sent from the screen.
  static constexpr int32_t result_pause = 1;
  static constexpr int32_t result_continue = 2;
  static constexpr int32_t result_win = 3;
  static constexpr int32_t result_lose = 4;
  static constexpr int32_t result_give_up = 5;

  // The templates of the two HUD pools ("UI/HUD_Tile", "UI/HUD_Block"), when not yet registered.
  static void RegisterTemplates();
  // The battle screen, built by code: its canvas, HUD, strip, panels and popups, named as their
  // fields; returns the manager.
  static UIManager_Ingame* Build(engine::Transform* parent = nullptr);

  void Awake() override;
  // The pools take back the objects returned since the last frame.
  void LateUpdate() override;
  void OnDestroy() override;

  // ---- set-up and per frame (the battle core) ----
  virtual void Init();
  virtual void InitAllBuyButton();
  virtual void UpdateAllBuyButton();
  void CancelDragAllBuyButton();
  HudTile* GetHudTile() override;
  HudBlock* GetHudBlock() override;
  void ReturnHudBlock(BlockHud* bar) override;
  virtual void UpdateAllHudBlock();
  virtual void UpdateAllHud();
  // (viewport - (0.5, 0.5)) times the canvas size.
  engine::Vector2 GetCanvasPos(engine::Vector2 viewport) const;
  // Stores the flag; true pauses battle time, false resumes it.
  virtual void Pause(bool pause);

  // ---- messages, banners and effects ----
  virtual void ShowToast(int32_t textId);
  virtual void ShowToastText(const std::string& text);
  void ShowMessage(const std::string& text);
  virtual void HideMessage();
  void ShowTalkBox(BlockActor* target, const std::string& text, float duration) override;
  virtual void ShowNewBlockNoti(UserBlockData* data);
  virtual void HideAllNewBlockNoti();
  virtual void WaveStart(const std::string& text, bool isRed);
  virtual void SetArtifactTitle(const std::string& text);
  virtual void ShowArtifactInfo(const std::string& text);
  virtual bool IsShowArtifactInfo() const;
  virtual void ShowEventGoal(int32_t textId);
  virtual void ShowMoneyGain(int32_t silver, engine::Vector2 position, float size);
  void ShowGainEffect(const engine::Sprite& icon, int64_t value, float x, float y, float size);
  void ShowGainEffect(CurrencyType type, int64_t value, float x, float y, float size);
  virtual void ShowDamageEffect(int64_t damage, engine::Vector2 position);
  virtual void ShowAbilityEffect(engine::Vector2 position, const engine::Sprite& icon, BlockType type, float size);
  virtual void ShowCastleHitEffect();
  void ShowStartFarmerIcon() override;
  void HideStartFarmerIcon() override;
  void ShowStartFarmerBubble();
  void ShowWarGoddessADIcon() override;
  void HideWarGoddessADIcon() override;
  std::optional<engine::Vector3> MoneyCounterWorldPosition() const override;
  void ShowArtifactEffect(const std::string& effectTemplate, int32_t artifactId, engine::Vector3 position) override;
  // Runs the action after the seconds of real time.
  void DelayDo(float seconds, std::function<void()> action);

  // ---- popups ----
  void ShowBlockInfo(UserBlockData* data);
  void HideBlockInfo();
  void ShowPopupBlockMerge(BlockActor* block);
  void ShowPopupCommanderInfo();
  void HidePopupCommanderInfo();
  virtual void ShowTutorial(std::function<void()> onPageChange);
  void OnClick_HideTutorial();
  void HideTutorial();
  // The offers of battle_offers.h: the rules open and close them; the popups pass the answers.
  void ShowStartFarmer() override;
  void CloseStartFarmer(bool declined) override;
  // The start farmer's icon: opens its offer.
  void OnClick_StartFarmerIcon();
  void HideStartFarmer(std::function<void()> onComplete);
  // The merge boost's icon: opens its offer.
  void ShowWarGoddess();
  void OpenMergeBoost() override;
  void MergeBoostGranted() override;
  void CloseMergeBoost() override;
  void HideWarGoddess();
  void ShowTimeRewind() override;
  void TimeRewindStarted() override;
  void CloseTimeRewind(bool rewound) override;
  void HideTimeRewind();
  virtual void ShowPause();
  void HidePause();
  void OpenArtifactOffer(engine::Vector3 position, const ArtifactDataRow* row) override;
  void CloseArtifactOffer() override;
  void HideTileEvent();
  virtual void ShowPopupTrader();
  void HidePopupTrader();
  void ShowGiveUp(std::function<void()> no, std::function<void()> yes);
  void HideGiveUp();
  virtual void ShowGameOver();
  virtual void ShowEndlessResult(int32_t wave, int32_t lootScore);
  virtual void ShowBlockDetail(BlockActor* block);
  void HideBlockDetail() override;
  void SetTraderOffer(const std::vector<int32_t>& artifactIds, bool reset) override;
  bool IsBoardCovered() const override;
  // ---- the rest phase, the sell zone and the commander (the battle core) ----
  void ShowWaveSkip() override;
  void HideWaveSkip() override;
  void SetWaveSkipState(bool startable) override;
  engine::Vector3 WaveSkipPosition() const override;
  void ShowFloatingTile() override;
  void HideFloatingTile() override;
  engine::Vector3 BuyGroupPosition() const override { return btnBlockGroupPosition; }
  engine::Vector3 FirstBuyButtonPosition() const override { return firstBuyButtonPosition; }
  void ShowSellGroup(BlockActor* block) override;
  void HideSellGroup() override;
  bool SellGroupContains(float worldX, float worldY) const override;
  void SellGroupImpact(BlockActor* block) override;
  void SellGroupEmpty() override;
  void InitCommanderSkill(const CommanderActiveData* activeData, std::function<void()> onClick) override;
  void CommanderSkillCounterChanged(ActiveSkillSlot* slot) override;
  void SetCommanderInfo(const UserCommanderData* data) override;
  void ShowCommanderInfoEffect() override;
  void ShowPopupEvent(std::function<void()> action);
  void ShowPopupEvent();
  // A popup of the template under the screen, shown over 0.3 s.
  PopupBase* ShowPopup(const std::string& templatePath);

  // ---- buttons ----
  void OnClick_GiveUp();
  void OnClick_Home();
  void OnClick_Replay();
  void OnClick_ChangeTempo();

  // ---- what the battle core writes ----
  // The silver counter rolls to the value; at the cap it flashes.
  virtual void SetMoney(int32_t value, bool atCap);
  // Shown only while the count is above 0.
  virtual void SetBlessCount(int32_t value);
  virtual void SetTileOpenCount(int32_t value);
  virtual void SetWaveText(const std::string& text);
  virtual void SetLifeText(const std::string& text);
  virtual void SetLootScoreText(const std::string& text);
  virtual void SetTempo(const engine::Sprite& icon, const std::string& text);
  // The life display, the pause button and the skill button (hidden in the first battles).
  virtual void SetLifeVisible(bool visible);
  virtual void SetPauseVisible(bool visible);
  virtual void SetCommanderSkillVisible(bool visible);

  // "pelorin_game_battleend" for the current battle with the result code; nothing outside the
  // stage, event and endless modes.
  static void ReportBattleEnd(int32_t result);

  // ---- fields ----
  SceneObjectPool<HudTile> hudTilePool;
  SceneObjectPool<HudBlock> hudBlockPool;
  engine::Ref<engine::ui::RectTransform> rtHudGroup;
  std::vector<HudBlock*> hudBlockList;
  std::vector<engine::Ref<UIEffectUseAbility>> abilityEffectList;
  int32_t abilityEffectIndex = 0;
  engine::Ref<ModuleGainEffect> gainEffect;
  UIItemBtnCommanderSkill* btnCommanderSkill = nullptr;
  std::vector<engine::Ref<UIBuyBlock>> buyBlockList;
  std::vector<engine::Ref<HudObject>> hudList;
  engine::Ref<ToastPopup> toast;
  engine::Ref<UIItemMessageBox> messageBox;
  UIWaveSkip* waveSkip = nullptr;
  FloatingTile* floatingTile = nullptr;
  engine::Ref<UINumberText> money;
  engine::Ref<UINumberText> blessCount;
  engine::Ref<UINumberText> tileOpenCount;
  engine::Ref<ModuleBlurPanel> blurPanelModule;
  // The backdrop's picture: active while the backdrop shows (the board takes no touch then).
  engine::GameObject* blurPanel = nullptr;
  engine::Ref<PopupTutorial> popupTutorial;
  engine::Ref<PopupStartFarmer> popupStartFarmer;
  engine::Ref<PopupTimeRewind> popupTimeRewind;
  engine::Ref<PopupMergeBoost> popupMergeBoost;
  engine::Ref<PopupPause> popupPause;
  PopupArtifact* popupArtifact = nullptr;
  PopupTrader* popupTrader = nullptr;
  engine::Ref<PopupCommanderInfo> popupCommanderInfo;
  engine::Ref<PopupBlockDetailInfo> popupBlockInfo;
  engine::Ref<PopupBlockMerge> popupBlockMerge;
  ItemNewBlockNotiGroup* newBlockNotiGroup = nullptr;
  ItemDragBlock* dragBlock = nullptr;
  engine::Ref<PanelGameOver> panelGameOver;
  engine::Ref<PanelEndlessResult> panelEndlessResult;
  engine::Ref<engine::ui::CanvasGroup> interfaceGroup;
  engine::Ref<UIItemBlockTalkBox> blockTalkbox;
  engine::Ref<UIItemEventGoal> eventGoal;
  engine::Ref<engine::ui::RectTransform> rtfFloatingFarmer;
  engine::Ref<engine::GameObject> objWarGoddess;
  engine::Ref<engine::ui::RectTransform> rtWarGoddess;
  engine::Ref<engine::ui::RectTransform> rectCanvas;
  engine::Ref<engine::ui::RectTransform> rtBtnBlockGroup;
  engine::Ref<engine::ui::Text> txtWave;
  engine::Ref<engine::ui::Text> txtLife;
  engine::Ref<engine::ui::Text> txtLootScore;
  engine::Ref<engine::ui::Image> imgCastleHitEffect;
  engine::Ref<engine::ui::Image> imgTempoIcon;
  engine::Ref<engine::ui::Text> txtTempo;
  UICommanderInfo* commanderInfo = nullptr;
  UIBlockInfo* blockDetail = nullptr;
  UISellGroup* sellGroup = nullptr;
  engine::Ref<engine::ui::RectTransform> rtWaveStartGroup;
  engine::Ref<engine::ui::Image> imgWaveStart;
  engine::Ref<engine::ui::CanvasGroup> waveStartGroup;
  engine::Ref<engine::ui::Text> txtWaveStart;
  engine::Ref<engine::ui::RectTransform> rtArtifactInfoGroup;
  engine::Ref<engine::ui::CanvasGroup> artifactInfoGroup;
  engine::Ref<engine::ui::Text> txtArtifactInfoTitle;
  engine::Ref<engine::ui::Text> txtArifactInfo;
  engine::Ref<KeywordProcessor> artifactInfoKeywordProcessor;
  engine::Ref<engine::GameObject> goPause;
  engine::Ref<engine::GameObject> goLife;
  std::deque<std::function<void()>> popupEventQueue;
  bool bPause = false;
  engine::RoutineHandle showPopupProcess;

  // Where the tutorial's pointer goes: the buy strip and its first button (world points).
  engine::Vector3 btnBlockGroupPosition{0.0f, -3.5f, 0.0f};
  engine::Vector3 firstBuyButtonPosition{-2.0f, -3.5f, 0.0f};

  // ---- what the screen was last asked to show (the terminal view and tests read these) ----
  int32_t moneyValue = 0;
  bool moneyAtCap = false;
  int32_t blessCountValue = 0;
  int32_t tileOpenCountValue = 0;
  std::string waveText;
  std::string lifeText;
  std::string lootScoreText;
  std::string tempoText;
  bool lifeVisible = true;
  bool pauseVisible = true;
  bool commanderSkillVisible = true;
  std::string bannerText;
  bool bannerRed = false;
  int32_t banners = 0;
  int32_t eventGoalText = 0;
  int32_t castleHits = 0;
  int32_t timeRewindOffers = 0;
  bool warGoddessIcon = false;
  bool startFarmerIcon = false;
  // Toasts shown, newest last (capped).
  std::vector<int32_t> toastIds;
  std::string lastToastText;
  bool resultShown = false;
  int32_t resultCount = 0;
  bool endlessResultShown = false;
  int32_t endlessResultWave = 0;
  int32_t endlessResultLootScore = 0;
  // What the artifact popups and the banner were last asked to show.
  int32_t buyButtonRefreshes = 0;
  int32_t artifactEvents = 0;
  std::string artifactInfoTitle;
  std::string artifactInfoText;
  int32_t artifactInfoShows = 0;

 protected:
  static constexpr size_t kRecordCap = 64;
  template <class T>
  static void Record(std::vector<T>& list, T value) {
    if (list.size() >= kRecordCap) list.erase(list.begin());
    list.push_back(std::move(value));
  }

 private:
  void LoadPools();
  // The backdrop behind a popup; a tap on it runs `tap`.
  void BlurOn(std::function<void()> tap) const;
  void BlurOff() const;
  void HideBlockInfoEntry();
  void HideBlockMergeEntry();
  void HideCommanderInfoEntry();
  void HideTimeRewindEntry();
  void HideTraderEntry();
  engine::Routine CoPopupEvent();
  engine::Routine CoFarmerBubble(engine::Ref<engine::GameObject> bubble);
  engine::Routine CoDelayDo(float seconds, std::function<void()> action);
  std::vector<engine::Ref<BlockActor>> hudTargets_;
  bool poolsLoaded_ = false;
};
