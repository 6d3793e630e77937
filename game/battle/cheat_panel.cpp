/*
 * Lets a developer flip battle switches and grant silver or block levels from on-screen buttons.
 * Each toggle changes its flag or group first and then calls UpdateInfo, which redraws the labels
 * and colours from the current state. The code exists only when BLOCKHOLD_DEV_TOOLS is set.
 */
#include "game/battle/cheat_panel.h"

#if BLOCKHOLD_DEV_TOOLS

#include <string>
#include <vector>

#include "game/battle/game_manager.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

void CheatPanel::Awake() {
  if (engine::GameObject* g = goCheatPanel.Get()) g->SetActive(false);
  // The static switches outlive the panel, so a new panel must draw the values left by the last
  // one.
  UpdateInfo();
}

void CheatPanel::UpdateInfo() {
  auto onOff = [](bool on) { return std::string(on ? "ON" : "OFF"); };
  const bool groupShown = goCheatGroup && goCheatGroup->activeSelf();
  if (engine::ui::Text* t = txtToggle.Get()) t->SetText("局内作弊\n" + onOff(groupShown));
  if (engine::ui::Text* t = txtImmotalPlayer.Get()) t->SetText("我方无敌\n" + onOff(bImmotalPlayer));
  if (engine::ui::Text* t = txtImmotalEnemy.Get()) t->SetText("敌方无敌\n" + onOff(bImmotalEnemy));
  if (engine::ui::Text* t = txtAutoMerge.Get()) t->SetText("自动合成\n" + onOff(bAutoMerge));
  const engine::Color black = engine::Color::black();
  if (auto* i = imgBtnImmotalPlayer.Get()) i->SetColor(bImmotalPlayer ? engine::Color(0, 0, 1, 1) : black);
  if (auto* i = imgBtnImmotalEnemy.Get()) i->SetColor(bImmotalEnemy ? engine::Color(1, 0, 0, 1) : black);
  if (auto* i = imgAutoMerge.Get()) i->SetColor(bAutoMerge ? engine::Color(0, 1, 0, 1) : black);
  if (auto* i = imgBtnSpd.Get()) i->SetColor(bSpdUp ? engine::Color(1, 0, 0, 1) : black);
}

void CheatPanel::OnToggle_CheatPanel() {
  if (engine::GameObject* g = goCheatGroup.Get()) g->SetActive(!g->activeSelf());
  UpdateInfo();
}
void CheatPanel::OnToggle_ImmotalPlayer() {
  bImmotalPlayer = !bImmotalPlayer;
  UpdateInfo();
}
void CheatPanel::OnToggle_ImmotalEnemy() {
  bImmotalEnemy = !bImmotalEnemy;
  UpdateInfo();
}
void CheatPanel::OnToggle_AutoMerge() {
  bAutoMerge = !bAutoMerge;
  UpdateInfo();
}
void CheatPanel::OnPress_SpdUp() {
  bSpdUp = true;
  UpdateInfo();
}
void CheatPanel::OnRelease_SpdUp() {
  bSpdUp = false;
  UpdateInfo();
}
void CheatPanel::OnClick_GetSilver() {
  // SetSilver applies the battle's silver bonus and cap to this gain: with a weight of 0.5 the
  // 1000 become 1500, cut at the cap.
  if (GameManager* gm = GameManager::instance()) gm->SetSilver(gm->Silver() + 1000);
}
void CheatPanel::OnClick_AllBlockLevelUp() {
  BlockManager* bm = BlockManager::instance();
  if (!bm) return;
  // Walks a copy of the list, so the loop stays valid should a level-up change the manager's own
  // list. Blocks at level 30 or above are passed over.
  for (BlockSystem::BlockActor* b : std::vector<BlockSystem::BlockActor*>(bm->blockList()))
    if (b && b->CheckTeam(TeamType::Player) && b->Level() < 30) b->LevelUp(1);
}

#endif
