#pragma once
// The loading scene between indirect scene changes: a small camp of the player's own block
// figures by day or night, drifting clouds, a scrolling sky and a tip for the target scene; after
// the loading time it changes directly to the target.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "game/services/scene_type.h"

class LoadingNpcs : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgNpc;
  engine::Ref<engine::ui::Image> imgBBQ;
  engine::Ref<engine::GameObject> goShadowDay;
  engine::Ref<engine::GameObject> goShadowNight;
  void SetNpcImage(const engine::Sprite& sprite);
  void SetBBQImage(const engine::Sprite& sprite);
  void SetNpcShadow(bool isDaytime);
};

class LoadingCloudController : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> goCloudGroup;
  engine::Ref<engine::ui::RectTransform> goCloud1;
  engine::Ref<engine::ui::RectTransform> goCloud2;
  bool enableCloud = false;
  void SetCloud(bool enable);
  void Update() override;
};

class LoadingManager : public engine::Behaviour {
 public:
  static constexpr const char* kBbqNames[] = {"corn", "fish", "marimo", "marshmallow", "potato"};

  std::vector<engine::Ref<LoadingNpcs>> npcList;
  engine::Color nightTextAreaBgColor{0.1f, 0.1f, 0.25f, 0.8f};
  engine::Color nightCharacterColor{0.55f, 0.55f, 0.8f, 1.0f};
  engine::Ref<engine::ui::Image> imgTextAreaBg;
  engine::Ref<engine::GameObject> goNightMode;
  engine::Ref<engine::GameObject> goBonfireParticle;
  engine::Ref<engine::ui::RawImage> rimgBgSky;
  // The x origin of the sky's texture rectangle.
  float skyUvX = 0;
  engine::Ref<engine::ui::Text> txtTip;
  float fAnimDuration = 0.25f;
  engine::Ref<engine::GameObject> goFlowers;
  engine::Ref<engine::GameObject> goMushrooms;
  engine::Ref<LoadingCloudController> cloudController;
  bool movementSet = true;
  int32_t cahcedTipId = 0;
  int32_t randomCount = 0;
  bool bDaytime = true;

  static SceneType targetSceneType();
  // How many figures a camp of n slots shows: 1 up to n - 1 (1 for a single slot).
  static int32_t RandomCount(int32_t slots);
  void ShowTip();

  void Start() override;

  static engine::GameObject* Build();

 private:
  engine::Routine CoSky();
  engine::Routine CoLoading();
  engine::Routine CoSway();
};
