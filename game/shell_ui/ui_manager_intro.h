#pragma once
// The intro scene: two story scenes, each with a narration revealed letter by letter and a tap to
// go on; then the first battle (or the lobby once the opening tutorial is over).
#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"

class UIManager_Intro : public engine::Behaviour {
 public:
  // Seconds one story scene plays when the animator lacks its state (its clip sets the length).
  static inline float sceneSeconds = 3.0f;
  // Seconds per character of the narration.
  static constexpr float kLetterSeconds = 0.025f;

  engine::Ref<engine::ui::RectTransform> rtPanel;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::ui::Text> txtIntro;
  // The backdrop's distortion material (shared): its texture "_DistortTex" scrolls by `speed`.
  engine::MaterialPtr mat;
  engine::Ref<engine::GameObject> goTouchScreen;
  static inline const std::string TEX_ID = "_DistortTex";
  engine::Vector2 speed{0.05f, 0.0f};
  engine::Vector2 mPos{0.0f, 0.0f};
  int32_t progress = 0;
  engine::RoutineHandle narration;

  // The narration's text at t seconds into its reveal: the revealed characters, the two at the
  // front at one third alpha, the rest laid out but transparent; the plain text once done.
  static std::string NarrationText(const std::string& origin, float t);
  // The same reveal with its own pace and colours (the tip panel's).
  static std::string RevealText(const std::string& origin, float t, float letterSeconds, const char* frontColor,
                                const char* restColor);
  static float NarrationSeconds(const std::string& origin);
  // How far the running story scene has played: 0.5 half, 1 to its end.
  float SceneProgress() const;

  void Narration(int32_t textID);
  void OnClick_Screen();

  void Start() override;
  void Update() override;
  // The shared material's offset goes back to (0, 0).
  void OnDestroy() override;

  static engine::GameObject* Build();

 private:
  engine::Routine CoIntro();
  engine::Routine CoNarration(std::string origin);
  engine::Routine CoScene(const char* state);
  float sceneTime_ = 0;
  int32_t sceneState_ = 0;  // the story scene's state hash on the animator, 0 when it has none
};
