#include "game/battle_ui/ui_manager_ingame.h"

#include "game/abilities/artifact_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/hud_block.h"
#include "game/battle_ui/hud_tile.h"
#include "game/player/user_data_manager.h"
#include "game/units/block_actor.h"

void UIManager_Ingame::ShowAbilityEffect(engine::Vector2, const engine::Sprite&, BlockType, float) {}
void UIManager_Ingame::ShowDamageEffect(int64_t, engine::Vector2) {}
void UIManager_Ingame::ShowMoneyGain(int32_t, engine::Vector2, float) {}
void UIManager_Ingame::ShowToast(int32_t) {}
void UIManager_Ingame::ShowBlockDetail(BlockSystem::BlockActor*) {}

void UIManager_Ingame::ShowArtifactEvent(engine::Vector3, const ArtifactDataRow* row) {
  if (!row) return;
  ++artifactEvents;
  ArtifactManager* artifacts = ArtifactManager::instance();
  if (!artifacts) return;
  artifacts->AddArtifact(row, false);
  UserDataManager::ReportQuest(QuestConditionType::GetArtifact, 1, 0);
  artifacts->ShowArtifactInfo();
}

void UIManager_Ingame::ShowArtifactInfo(const std::string& text) {
  artifactInfoText = text;
  ++artifactInfoShows;
}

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
