#include "game/battle_ui/ui_manager_ingame.h"

#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/hud_block.h"
#include "game/battle_ui/hud_tile.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/data/data_manager.h"
#include "game/framework/sound_manager.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

void UIManager_Ingame::ShowAbilityEffect(engine::Vector2, const engine::Sprite&, BlockType, float) {}
void UIManager_Ingame::ShowDamageEffect(int64_t, engine::Vector2) {}
void UIManager_Ingame::ShowMoneyGain(int32_t, engine::Vector2, float) {}
void UIManager_Ingame::ShowToast(int32_t textId) { Record(toastIds, textId); }
void UIManager_Ingame::ShowToastText(const std::string& text) { lastToastText = text; }
void UIManager_Ingame::ShowBlockDetail(BlockSystem::BlockActor*) {}

HudBlock* UIManager_Ingame::GetHudBlock() {
  HudBlock* bar = nullptr;
  if (!hudBlockPool_.empty()) {
    bar = hudBlockPool_.back();
    hudBlockPool_.pop_back();
  } else {
    engine::GameObject* go = engine::GameObject::Create("HUD_Block", transform());
    bar = go->AddComponent<HudBlock>();
  }
  bar->gameObject()->SetActive(true);
  return bar;
}

void UIManager_Ingame::ReturnHudBlock(HudBlock* bar) {
  if (!bar) return;
  bar->gameObject()->SetActive(false);
  hudBlockPool_.push_back(bar);
}

HudTile* UIManager_Ingame::GetHudTile() {
  engine::GameObject* go = engine::GameObject::Create("HUD_Tile", transform());
  return go->AddComponent<HudTile>();
}

void UIManager_Ingame::Pause(bool pause) {
  isPause = pause;
  if (pause)
    TimeScaleManager::Pause();
  else
    TimeScaleManager::Resume();
}

// ---- counters ----

void UIManager_Ingame::SetMoney(int32_t value, bool atCap) {
  moneyValue = value;
  moneyAtCap = atCap;
}

void UIManager_Ingame::SetBlessCount(int32_t value) { blessCountValue = value; }
void UIManager_Ingame::SetTileOpenCount(int32_t value) { tileOpenCountValue = value; }
void UIManager_Ingame::SetWaveText(const std::string& text) { txtWave = text; }
void UIManager_Ingame::SetLifeText(const std::string& text) { txtLife = text; }
void UIManager_Ingame::SetLootScoreText(const std::string& text) { txtLootScore = text; }

void UIManager_Ingame::SetTempo(const engine::Sprite& icon, const std::string& text) {
  imgTempoIcon = icon;
  txtTempo = text;
}

// ---- calls of the battle flow ----

void UIManager_Ingame::WaveStart(const std::string& text, bool red) {
  bannerText = text;
  bannerRed = red;
  ++banners;
}

void UIManager_Ingame::ShowNewBlockNoti(UserBlockData* data) {
  if (GameManager* gm = GameManager::instance(); gm && data) gm->CheckBlockNoti(data);
}

void UIManager_Ingame::ShowTutorial(std::function<void()> onNextPage) {
  ++tutorialPages;
  Pause(true);
  StartCoroutine(CoCloseTutorial(std::move(onNextPage)));
}

engine::Routine UIManager_Ingame::CoCloseTutorial(std::function<void()> onNextPage) {
  // The pages are turned and closed on the next frame, as by a player's taps; closing them marks
  // the quick tip and resumes the game.
  co_await engine::NextFrame{};
  if (onNextPage) onNextPage();
  UserDataManager::ClearTutorial(TutorialType::QuickTip, true);
  Pause(false);
}

void UIManager_Ingame::ShowTileEvent(TileBase*, const TileEventDataRow* row) {
  const ArtifactDataTable* artifacts = DataManager::artifactData();
  if (!row || !artifacts || !artifacts->Get(row->artifactId())) return;
  if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySFX("sfx_artifact_found");
  Record(tileEventIds, row->id());
}

void UIManager_Ingame::ShowPopupTrader() {
  ++traderPopups;
  if (popupTrader) popupTrader->showing = true;
}

void UIManager_Ingame::ShowPause() {
  GameManager* gm = GameManager::instance();
  if (gm && gm->gameState == GameState::Result) return;
  if (BlockManager* blocks = BlockManager::instance()) blocks->CancelDrag();
  Pause(true);
}

void UIManager_Ingame::ShowGameOver() {
  if (SoundManager* sound = SoundManager::instance.Get()) sound->StopBgm();
  resultShown = true;
  ++resultCount;
}

void UIManager_Ingame::ShowEndlessResult(int32_t wave, int32_t lootScore) {
  endlessResultShown = true;
  ++resultCount;
  endlessResultWave = wave;
  endlessResultLootScore = lootScore;
}

// ---- HudTile ----

void HudTile::SetInfo(TileBase* t) {
  tile_ = t;
  gameObject()->SetActive(true);
  UpdateInfo();
}

void HudTile::UpdateInfo() {
  TileBase* t = tile_.Get();
  GameManager* gm = GameManager::instance();
  alpha_ = (t && t->type == TileType::Available && gm && gm->bTileEditMode()) ? 1.0f : 0.0f;
  if (t) transform()->SetPosition(t->position());
}

void HudTile::ShowRange(int32_t kind) {
  rangeShown_ = true;
  rangeKind_ = kind;
}

void HudTile::HideRange() { rangeShown_ = false; }

void HudTile::OnClick() {
  if (TileBase* t = tile_.Get()) OnClickTileCallback.Invoke(t);
}

// ---- HudBlock ----

void HudBlock::UpdateInfo(BlockSystem::BlockActor* block) {
  if (!block) return;
  shownHp = block->HP();
  shownMaxHp = block->MaxHP();
  shownShield = block->Shield();
  shownLevel = block->Level();
}
