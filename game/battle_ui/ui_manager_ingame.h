#pragma once
// The battle screen as the battle core reaches it. The battle screen's own work completes it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/framework/scene_singleton.h"
#include "engine/sprite.h"
#include "game/data/enums.h"

namespace BlockSystem {
class BlockActor;
}
class ArtifactDataRow;
class HudBlock;
class HudTile;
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
  // A block HUD bar from the screen's pool, shown; and back to the pool, hidden.
  virtual HudBlock* GetHudBlock();
  virtual void ReturnHudBlock(HudBlock* bar);
  // A tile overlay from the screen's overlay pool.
  virtual HudTile* GetHudTile();
  virtual void ShowBlockDetail(BlockSystem::BlockActor* block);
  // Records the paused flag and pauses or resumes the battle's time scale.
  virtual void Pause(bool pause);

  // Queues an artifact popup for the row at a world position. With no popup to show, the popup
  // is closed at once: the artifact is acquired, the GetArtifact quest progresses by 1 and the
  // artifact info banner runs.
  virtual void ShowArtifactEvent(engine::Vector3 position, const ArtifactDataRow* row);
  // The artifact info banner: whether it shows, its title, and showing it with a text.
  virtual bool IsShowArtifactInfo() const { return false; }
  virtual void SetArtifactTitle(const std::string& text) { artifactInfoTitle = text; }
  virtual void ShowArtifactInfo(const std::string& text);

  // The silver counter, whose position the bounty number uses.
  engine::Transform* money = nullptr;
  bool isPause = false;
  UICommanderInfo* commanderInfo = nullptr;
  UIItemBtnCommanderSkill* btnCommanderSkill = nullptr;
  // What the artifact popups and the banner were last asked to show.
  int32_t artifactEvents = 0;
  std::string artifactInfoTitle;
  std::string artifactInfoText;
  int32_t artifactInfoShows = 0;

 private:
  std::vector<HudBlock*> hudBlockPool_;
};
