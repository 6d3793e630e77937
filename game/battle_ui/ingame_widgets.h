#pragma once
// The battle screen's controls as the battle flow reaches them: the block detail panel, the
// wave-skip (start) button, the trader popup, the sell zone and the commander panel and skill
// button. Each keeps what it was last asked to show; the battle screen's own work completes them.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace BlockSystem {
class BlockActor;
}

// The info panel of a board block.
class UIBlockInfo : public engine::Behaviour {
 public:
  virtual void Hide() { shown = false; }
  bool shown = false;
};

// The start button between waves. Its tap calls GameManager::DaySkip.
class UIWaveSkip : public engine::Behaviour {
 public:
  virtual void Show() { shown = true; }
  virtual void Hide() { shown = false; }
  // Ready look (white) or warning look (grey).
  virtual void SetState(bool isReady) { ready = isReady; }
  void OnClick_Skip();

  bool shown = false;
  bool ready = true;
  // The button's place on the screen (the tutorial's spotlight reads it).
  engine::Vector3 position{};
};

// The trader's offer of artifacts.
class PopupTrader : public engine::Behaviour {
 public:
  // Loads the offer; reset clears the sold-out marks.
  virtual void SetData(const std::vector<int32_t>& artifactIds, bool reset);
  std::vector<int32_t> artifactIds;
  int32_t loads = 0;
  bool showing = false;
};

// The sell zone shown while a placed block is dragged.
class UISellGroup : public engine::Behaviour {
 public:
  virtual void Show(BlockSystem::BlockActor* block);
  virtual void Hide();
  // The point lies within 2 world units of the zone (never while the second tutorial battle is due).
  virtual bool Contain(float worldX, float worldY) const;
  // Shows the block's icon in the zone; Empty hides it.
  virtual void Impact(BlockSystem::BlockActor* block) { hasIcon = block != nullptr; }
  virtual void Empty() { hasIcon = false; }

  bool shown = false;
  bool hasIcon = false;
  // The zone's centre in world units.
  engine::Vector3 center{0.0f, -2.4f, 0.0f};
};

// The commander panel: its life display and its body rectangle's place.
class UICommanderInfo : public engine::Behaviour {
 public:
  engine::GameObject* goLife = nullptr;
  float bodyAnchoredY = 0.0f;
};

// The commander's skill button.
class UIItemBtnCommanderSkill : public engine::Behaviour {};
