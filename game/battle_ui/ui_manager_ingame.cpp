/*
 * Feeds the battle screen from calls made on the manager. The counter, label and visibility
 * setters keep a copy of the value or text and then pass it to a widget if that widget exists, so
 * the copy is right even on a screen without it. Awake registers the view and the templates, Init
 * readies the screen and fades it in, and OnDestroy takes back the registration and the popup
 * hooks. Tile overlays and block bars come from two pools that are filled on first demand. Battle
 * time is stopped and resumed through Pause, and the OnClick handlers cover giving up, leaving,
 * replaying and changing the tempo.
 */
#include "game/battle_ui/ui_manager_ingame.h"

#include <algorithm>
#include <string>

#include "engine/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle/game_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/buy_strip.h"
#include "game/battle_ui/floating_tile.h"
#include "game/battle_ui/hud_block.h"
#include "game/battle_ui/hud_tile.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/collection_ui/battle_cards.h"
#include "game/data/config_data.h"
#include "game/framework/numeric.h"
#include "game/framework/sound_manager.h"
#include "game/player/ingame_records.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/hud_object.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_number_text.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

// ---- templates and build ----

void UIManager_Ingame::RegisterTemplates() {
  // Each template is tested first because this runs from Awake and again from LoadPools; a
  // repeated call registers nothing twice.
  if (!engine::Templates::Has(HudTile::kTemplatePath)) engine::Templates::Register(HudTile::kTemplatePath, &HudTile::Build);
  if (!engine::Templates::Has(HudBlock::kTemplatePath))
    engine::Templates::Register(HudBlock::kTemplatePath, &HudBlock::Build);
  if (!engine::Templates::Has(CellArtifact::kTemplatePath))
    engine::Templates::Register(CellArtifact::kTemplatePath, &CellArtifact::Build);
}

void UIManager_Ingame::Awake() {
  SceneSingleton<UIManager_Ingame>::Awake();
  ViewSlot<BattleView>::Register(this, this);
  RegisterTemplates();
  ui::EventSystem::Ensure();
}

void UIManager_Ingame::OnDestroy() {
  // The popup hooks are app-wide: they must not outlive the battle's backdrop.
  PopupBase::onShow = nullptr;
  PopupBase::onHide = nullptr;
  ViewSlot<BattleView>::Unregister(this);
  SceneSingleton<UIManager_Ingame>::OnDestroy();
}

void UIManager_Ingame::LateUpdate() {
  hudTilePool.removeObjectUpdate();
  hudBlockPool.removeObjectUpdate();
}

// Fills both pools once, whichever of Init, GetHudTile or GetHudBlock comes first. The flag goes
// up before the loading, so each later call returns at once.
void UIManager_Ingame::LoadPools() {
  if (poolsLoaded_) return;
  poolsLoaded_ = true;
  RegisterTemplates();
  // Without a HUD group the pooled objects hang under the manager's own transform.
  engine::Transform* group = rtHudGroup ? static_cast<engine::Transform*>(rtHudGroup.Get()) : transform();
  auto place = [group](engine::Component* c) {
    c->gameObject()->SetActive(false);
    c->transform()->SetParent(group, false);
    // Set after the reparenting, so the scale is 1 relative to the group.
    c->transform()->SetLocalScale({1, 1, 1});
  };
  hudTilePool.SetParent(group);
  hudBlockPool.SetParent(group);
  hudTilePool.Load(HudTile::kTemplatePath, hud_tile_count, place);
  hudBlockPool.Load(HudBlock::kTemplatePath, hud_block_count, place);
}

// ---- set-up and per frame ----

void UIManager_Ingame::Init() {
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::ShowPause));
  LoadPools();
  UpdateAllBuyButton();
  if (ui::CanvasGroup* cg = interfaceGroup.Get()) {
    // A tween still running on the group could overwrite the alpha of 0 set next, so it is ended
    // first.
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
  }
  // Clears the stored flag and resumes battle time, so the battle does not start with a pause left
  // over from before.
  Pause(false);
  if (ui::CanvasGroup* cg = interfaceGroup.Get()) UiTweens::Fade(cg, 1.0f, 0.3f).SetUpdate(true);
  // The hooks capture nothing and look the manager up at each call, so a popup shown or hidden
  // while no manager exists does nothing here.
  PopupBase::onShow = [] {
    if (const UIManager_Ingame* s = UIManager_Ingame::instance()) s->BlurOn(nullptr);
  };
  PopupBase::onHide = [] {
    if (const UIManager_Ingame* s = UIManager_Ingame::instance()) s->BlurOff();
  };
  // Both positions are read once, here; BuyGroupPosition and FirstBuyButtonPosition return these
  // copies and do not follow a later move. If the group or the first button is missing, the
  // default from the header stays.
  if (rtBtnBlockGroup) btnBlockGroupPosition = battleui::WorldOf(rtBtnBlockGroup.Get());
  if (!buyBlockList.empty() && buyBlockList[0]) firstBuyButtonPosition = battleui::WorldOf(uibuild::RectOf(buyBlockList[0].Get()));
}

// Shows a button only if its deck slot holds an id above 0. With five buttons and a deck of {12,
// 0, 7}, the first and third are shown and the other three hidden; with no user data all are
// hidden.
void UIManager_Ingame::InitAllBuyButton() {
  UserData* u = UserDataManager::userData();
  for (size_t i = 0; i < buyBlockList.size(); ++i) {
    UIBuyBlock* b = buyBlockList[i].Get();
    if (!b) continue;
    const int32_t id = u && i < u->currentDeck().size() ? u->currentDeck()[i] : 0;
    b->gameObject()->SetActive(id > 0);
  }
}

void UIManager_Ingame::UpdateAllBuyButton() {
  // Counted before the user data test, so a refresh that finds no user data still counts.
  ++buyButtonRefreshes;
  UserData* u = UserDataManager::userData();
  if (!u) return;
  // Stops at the shorter of the two lists. A button past the end of the deck, or on a slot with id
  // 0, keeps its earlier content; hiding it is the work of InitAllBuyButton.
  for (size_t i = 0; i < buyBlockList.size() && i < u->currentDeck().size(); ++i) {
    UIBuyBlock* b = buyBlockList[i].Get();
    const int32_t id = u->currentDeck()[i];
    if (b && id > 0) b->SetInfo(UserDataManager::GetUserBlockData(id));
  }
}

void UIManager_Ingame::CancelDragAllBuyButton() {
  UserData* u = UserDataManager::userData();
  for (size_t i = 0; i < buyBlockList.size(); ++i) {
    UIBuyBlock* b = buyBlockList[i].Get();
    const int32_t id = u && i < u->currentDeck().size() ? u->currentDeck()[i] : 0;
    if (b && id > 0) b->CancelDrag();
  }
}

HudTile* UIManager_Ingame::GetHudTile() {
  LoadPools();
  return hudTilePool.Request();
}

// Hands out a bar that is initialised, active and listed in hudBlockList, which is what makes
// UpdateAllHudBlock refresh it. Returns null if the pool gives none, so callers must test the
// result.
HudBlock* UIManager_Ingame::GetHudBlock() {
  LoadPools();
  HudBlock* bar = hudBlockPool.Request();
  if (!bar) return nullptr;
  bar->Init();
  bar->gameObject()->SetActive(true);
  hudBlockList.push_back(bar);
  return bar;
}

void UIManager_Ingame::ReturnHudBlock(BlockHud* hud) {
  // The cast is unchecked: the caller must pass a bar that came from GetHudBlock. Null stays null
  // and is dropped on the next line.
  HudBlock* bar = static_cast<HudBlock*>(hud);
  if (!bar) return;
  auto it = std::find(hudBlockList.begin(), hudBlockList.end(), bar);
  if (it != hudBlockList.end()) {
    // Order among the bars does not matter: swap with the last for a constant-time removal.
    std::iter_swap(it, hudBlockList.end() - 1);
    hudBlockList.pop_back();
  }
  // Runs even for a bar that was not in the list, so the pool gets it back either way.
  hudBlockPool.Return(bar);
  bar->gameObject()->SetActive(false);
}

void UIManager_Ingame::UpdateAllHudBlock() {
  // UpdateInfo must not lead to GetHudBlock or ReturnHudBlock, since adding to or removing from
  // the vector would invalidate this loop's iterator.
  for (HudBlock* bar : hudBlockList) bar->UpdateInfo();
}

void UIManager_Ingame::UpdateAllHud() {
  for (auto& h : hudList)
    if (HudObject* o = h.Get()) o->UpdateUiLocalPosFromTargetPos();
}

// Turns a viewport point, 0 to 1 on each axis, into an offset from the canvas centre. On a 1000 by
// 2000 canvas, (0.75, 0.5) gives (250, 0) and (0, 0) gives (-500, -1000). Without a canvas
// rectangle the result is (0, 0).
engine::Vector2 UIManager_Ingame::GetCanvasPos(engine::Vector2 viewport) const {
  const ui::RectTransform* rt = rectCanvas.Get();
  const engine::Vector2 size = rt ? engine::Vector2{rt->rect().width, rt->rect().height} : engine::Vector2{};
  return {(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y};
}

// The flag is a plain on or off and not a count: a single Pause(false) resumes time however many
// Pause(true) calls came before.
void UIManager_Ingame::Pause(bool pause) {
  bPause = pause;
  if (pause)
    TimeScaleManager::Pause();
  else
    TimeScaleManager::Resume();
}

void UIManager_Ingame::DelayDo(float seconds, std::function<void()> action) {
  // An empty action is dropped here, because calling an empty std::function would throw once the
  // wait is over.
  if (!action) return;
  StartCoroutine(CoDelayDo(seconds, std::move(action)));
}

// Takes the action by value so that the coroutine's own frame holds it through the wait. The wait
// is in real time, so it also runs out while battle time is paused.
engine::Routine UIManager_Ingame::CoDelayDo(float seconds, std::function<void()> action) {
  co_await engine::WaitForSecondsRealtime(seconds);
  action();
}

// ---- popups ----
// ---- buttons ----

void UIManager_Ingame::OnClick_GiveUp() {
  // The answers arrive later, when the manager may be gone, so both callbacks hold this reference
  // and test it before use.
  engine::Ref<UIManager_Ingame> self(this);
  ShowGiveUp(
      [self] {
        // Applies the stored flag again: a battle that was paused stays paused, and one that was
        // running goes on.
        if (self) self->Pause(self->bPause);
      },
      [self] {
        UIManager_Ingame* s = self.Get();
        // The saved battle has to be read before DeleteIngameData below removes it. Only an
        // endless one moves endlessModeTime, to the server time plus the configured seconds, and
        // saves the user data.
        if (const UserIngameData* snapshot = UserDataManager::LoadUserIngameData();
            snapshot && snapshot->gameMode == static_cast<int32_t>(GameMode::Endless)) {
          if (UserData* u = UserDataManager::userData()) {
            u->endlessModeTime = Infra::serverTime().AddSeconds(ConfigData::endlessModeRepairTime);
            UserDataManager::SaveUserData(true);
          }
        }
        UserDataManager::DeleteIngameData();
        UserDataManager::ClearCachedRewardData();
        ReportBattleEnd(result_give_up);
        // A battle given up ends as a lost one: the defeat plays and its result follows.
        if (s) s->HidePause();
        // Does not depend on the manager: if the screen is gone, HidePause is skipped but the
        // battle still ends.
        if (GameManager* gm = GameManager::instance()) gm->GameOver();
      });
}

void UIManager_Ingame::OnClick_Home() {
  // The material and colour are set before SceneChange so that they are in place when the
  // transition starts.
  StaticCanvasManager::SetSceneChangerMaterial(nullptr);
  StaticCanvasManager::SetSceneChangeColor(engine::Color::black());
  StaticCanvasManager::SceneChange(SceneType::Home, 0.5f, false);
  if (SoundManager* sound = SoundManager::instance.Get()) sound->EndLoop("sfx_blizzard_loop", 0.0f);
  uibuild::PlaySfx("sfx_bubble");
}

void UIManager_Ingame::OnClick_Replay() {
  StaticCanvasManager::SetSceneChangerMaterial(nullptr);
  StaticCanvasManager::SetSceneChangeColor(engine::Color::black());
  StaticCanvasManager::SceneChange(SceneType::Ingame, 0.5f, false);
  uibuild::PlaySfx("sfx_bubble");
}

void UIManager_Ingame::OnClick_ChangeTempo() {
  GameManager* gm = GameManager::instance();
  if (!gm) return;
  gm->SetGameTempoIndex(GameManager::gameTempoIndex + 1);
  uibuild::PlaySfx("sfx_bubble");
  static constexpr HapticTypes kByIndex[] = {HapticTypes::LightImpact, HapticTypes::MediumImpact,
                                             HapticTypes::HeavyImpact};
  // The index is read again after SetGameTempoIndex, so the haptic follows the tempo now in force
  // and not the one asked for. The clamp keeps it inside the three entries: 0 gives the light
  // impact, and 2 or more the heavy one.
  const int32_t i = std::clamp(GameManager::gameTempoIndex, 0, 2);
  HapticWrapper::Haptic(kByIndex[i]);
}

// ---- what the battle core writes ----

void UIManager_Ingame::SetMoney(int32_t value, bool atCap) {
  moneyValue = value;
  moneyAtCap = atCap;
  UINumberText* m = money.Get();
  if (!m) return;
  // The counter rolls only while it is visible; on an inactive object the number is written
  // directly.
  if (m->gameObject()->activeInHierarchy())
    m->UpdateInfo(value);
  else
    m->SetNumberText(value);
  // Below the cap the text is put back to white, which clears the colour left by an earlier flash.
  if (atCap)
    m->ColorImpact(engine::Color(1, 0.2f, 0.2f, 1), engine::Color(1, 0.75f, 0.2f, 1), 0.5f);
  else if (m->text)
    m->text->SetColor(engine::Color::white());
}

namespace {
// Hides the counter at 0 or below, yet still writes the number, so the text is current when it is
// shown again.
void ShowCount(UINumberText* n, int32_t value) {
  if (!n) return;
  n->gameObject()->SetActive(value > 0);
  n->SetNumberText(value);
}
}  // namespace

void UIManager_Ingame::SetBlessCount(int32_t value) {
  blessCountValue = value;
  ShowCount(blessCount.Get(), value);
}

void UIManager_Ingame::SetTileOpenCount(int32_t value) {
  tileOpenCountValue = value;
  ShowCount(tileOpenCount.Get(), value);
}

void UIManager_Ingame::SetWaveText(const std::string& text) {
  waveText = text;
  if (txtWave) txtWave->SetText(text);
}

void UIManager_Ingame::SetLifeText(const std::string& text) {
  lifeText = text;
  if (txtLife) txtLife->SetText(text);
}

void UIManager_Ingame::SetLootScoreText(const std::string& text) {
  lootScoreText = text;
  if (txtLootScore) txtLootScore->SetText(text);
}

void UIManager_Ingame::SetTempo(const engine::Sprite& icon, const std::string& text) {
  tempoText = text;
  if (imgTempoIcon) imgTempoIcon->SetSprite(icon);
  if (txtTempo) txtTempo->SetText(text);
}

void UIManager_Ingame::SetLifeVisible(bool visible) {
  lifeVisible = visible;
  if (goLife) goLife->SetActive(visible);
}

void UIManager_Ingame::SetPauseVisible(bool visible) {
  pauseVisible = visible;
  if (goPause) goPause->SetActive(visible);
}

void UIManager_Ingame::SetCommanderSkillVisible(bool visible) {
  commanderSkillVisible = visible;
  if (btnCommanderSkill) btnCommanderSkill->gameObject()->SetActive(visible);
}

// ---- analytics ----

void UIManager_Ingame::ReportBattleEnd(int32_t result) {
  std::string type;
  int32_t chapter = 0;
  int32_t level = 0;
  bool passed = false;
  switch (Global::currentGameMode) {
    case GameMode::Stage:
      type = "休闲模式";
      if (const UserStageData* s = Global::currentStage) {
        chapter = s->id;
        level = s->level;
        passed = s->IsPassedCurrentLevel();
      }
      break;
    case GameMode::Event:
      type = "挑战模式";
      if (const UserEventStageData* e = Global::currentEventStage) {
        chapter = e->id;
        level = e->selectLevel;
        passed = e->IsPassedCurrentLevel();
      }
      break;
    case GameMode::Endless: type = "无尽模式"; break;
    // Any other mode leaves here, before anything is sent.
    default: return;
  }
  const GameManager* gm = GameManager::instance();
  UserData* u = UserDataManager::userData();
  std::vector<int32_t> deck = u ? u->currentDeck() : std::vector<int32_t>{};
  std::optional<BattleCommander> commander;
  // Stays empty without user data or a current commander, so the report can tell no commander from
  // one with zero values.
  if (const UserCommanderData* c = u ? u->currentCommanderData() : nullptr) commander = BattleCommander{c->id, c->level, c->equip};
  PelorinReporter::ReportBattleEnd(type, chapter, level, gm ? gm->Wave() : 0, result, passed,
                                   gm ? numeric::TruncToInt32(gm->TimeSinceBattleStart()) : 0, deck, commander);
}

// ---- the battle core's view calls on the widgets ----

std::optional<engine::Vector3> UIManager_Ingame::MoneyCounterWorldPosition() const {
  if (!money) return std::nullopt;
  return battleui::WorldOf(uibuild::RectOf(money.Get()));
}

void UIManager_Ingame::ShowWaveSkip() {
  if (waveSkip) waveSkip->Show();
}

void UIManager_Ingame::HideWaveSkip() {
  if (waveSkip) waveSkip->Hide();
}

void UIManager_Ingame::SetWaveSkipState(bool startable) {
  if (waveSkip) waveSkip->SetState(startable);
}

// Gives the zero vector when there is no widget, which a caller cannot tell from a widget standing
// at the origin.
engine::Vector3 UIManager_Ingame::WaveSkipPosition() const {
  return waveSkip ? waveSkip->position : engine::Vector3::zero();
}

void UIManager_Ingame::ShowFloatingTile() {
  if (floatingTile) floatingTile->Show();
}

void UIManager_Ingame::HideFloatingTile() {
  if (floatingTile) floatingTile->Hide();
}

void UIManager_Ingame::ShowSellGroup(BlockActor* block) {
  if (sellGroup) sellGroup->Show(block);
}

void UIManager_Ingame::HideSellGroup() {
  if (sellGroup) sellGroup->Hide();
}

// Without a sell group no point counts as inside it, so the answer is false.
bool UIManager_Ingame::SellGroupContains(float worldX, float worldY) const {
  return sellGroup && sellGroup->Contain(worldX, worldY);
}

void UIManager_Ingame::SellGroupImpact(BlockActor* block) {
  if (sellGroup) sellGroup->Impact(block);
}

void UIManager_Ingame::SellGroupEmpty() {
  if (sellGroup) sellGroup->Empty();
}

// Without the button the callback is dropped and not kept for later, so the button must exist
// before this call. A second call replaces the earlier callback.
void UIManager_Ingame::InitCommanderSkill(const CommanderActiveData* activeData, std::function<void()> onClick) {
  if (!btnCommanderSkill) return;
  btnCommanderSkill->SetInfo(activeData);
  btnCommanderSkill->onClickSkill = std::move(onClick);
}

void UIManager_Ingame::CommanderSkillCounterChanged(ActiveSkillSlot* slot) {
  if (btnCommanderSkill) btnCommanderSkill->OnChangeCount(slot);
}

void UIManager_Ingame::SetCommanderInfo(const UserCommanderData* data) {
  if (commanderInfo) commanderInfo->SetInfo(data);
}

void UIManager_Ingame::ShowCommanderInfoEffect() {
  if (commanderInfo) commanderInfo->ShowEffect();
}

