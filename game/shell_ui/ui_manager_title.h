#pragma once
// The title scene: logo, version label and loading bar; it waits for the account step (bounded),
// starts the profile and the server requests, waits for the version check (bounded) and routes to
// the intro, the first battle or the lobby.
#include <cstdint>
#include <functional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/services/scene_type.h"

#define BH_CHECK_VERSION_STATE(X) X(None, 0) X(Success, 1) X(NeedUpdate, 2)
BH_DEFINE_ENUM(CheckVersionState, BH_CHECK_VERSION_STATE)

class UIManager_Title : public engine::Behaviour {
 public:
  // Where the title goes, by the two opening tutorial steps still due.
  struct Route {
    SceneType target = SceneType::Home;
    bool black = false;  // curtain colour: black, else white
    float fade = 0.75f;
    bool firstStage = false;  // stage 1 in stage mode is set as the battle entry
  };
  static Route RouteFor(bool startDue, bool endDue);

  // What the first-run rule did to the store.
  enum class FirstRun { Nothing, Deleted, KeptProfile };
  // While TutorialType.Start is due: a store with neither a tutorial record nor a profile is
  // cleared (snapshot, profile, tutorial record, in that order); a store holding a profile but no
  // tutorial record keeps the profile and gets a tutorial record with every step done.
  static FirstRun ApplyFirstRunRule();

  // Time limits of the two waits, real seconds (settings; 15 s by default).
  static inline float accountWaitSeconds = 15.0f;
  static inline float versionWaitSeconds = 15.0f;
  // How long the logo plays before the title shows.
  static inline float logoSeconds = 1.0f;
  // Starts the version check (tests stand in one that never answers).
  static inline std::function<void(std::function<void(bool)>)> startVersionCheck;
  // The profile step of start-up (the first-run rule, then the profile loads or is created), set
  // by the program's start-up; false when it failed, and the title then stops.
  static inline std::function<bool()> loadProfile;

  engine::Ref<engine::ui::RectTransform> rtTitleBg;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgLoadingFill;
  engine::Ref<engine::ui::Text> txtVer;
  engine::Ref<engine::GameObject> goLoading;
  engine::Ref<engine::GameObject> goComplete;
  engine::Ref<engine::ui::RectTransform> rtComplete;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  CheckVersionState checkVersionState = CheckVersionState::None;

  void OnClick_Record();
  void OnClick_NewGame();
  void OnClick_Continue();
  void GameStart();
  void OnClick_Town();
  void OnClick_NeedUpdate();
  void OnVersionResult(bool isCurrent);

  void Awake() override;
  void Start() override;

  static engine::GameObject* Build();

 private:
  engine::Routine CoTitle();
  engine::Routine CoComplete();
  void FillBar(float to, float seconds);
};
