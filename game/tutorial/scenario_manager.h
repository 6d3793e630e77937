#pragma once
// The tutorial presenter of a scene (battle or lobby): an input blocker, a spotlight with a clear
// hole around a target, a pointing hand, the battle steps' talk boxes, a message box for counted
// instructions and the guide character who speaks a script of lines. Every setter returns the
// presenter so that calls chain. Its animations and waits run on real time, so they play while
// battle time is paused.
//
// The presenter builds its own canvas (above the scene's screens) when it wakes.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/battle/battle_tutorial_view.h"
#include "game/framework/scene_singleton.h"
#include "game/player/profile_enums.h"
#include "game/tutorial/spotlight.h"

class UIItemMessageBox;

class ScenarioManager : public SceneSingleton<ScenarioManager>, public BattleScenarioView {
 public:
  using SceneSingleton<ScenarioManager>::instance;
  static constexpr const char* LOGTAG = "[ScenarioManager] ";
  // The battle steps MakeBlock 0 to Merchant 8 have talk boxes.
  static constexpr int32_t kTalkboxCount = 9;
  // The canvas's sort order: above the scenes' screens, below the app-wide overlay.
  static constexpr int32_t kSortingOrder = 500;

  std::function<void()> onEndCallback;
  engine::Ref<engine::ui::Image> blockImage;
  engine::Ref<UIItemMessageBox> messageBox;
  std::vector<engine::Ref<engine::GameObject>> goTalkboxList;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtTalkboxList;
  engine::Ref<engine::ui::CanvasGroup> talkBoxContinueGroup;
  engine::Ref<engine::GameObject> goDim;
  engine::Ref<engine::ui::CanvasGroup> dimGroup;
  engine::Ref<engine::ui::RectTransform> rtDimRight, rtDimLeft, rtDimUp, rtDimDown, rtDimCenter;
  engine::Ref<engine::GameObject> goCursor;
  engine::Ref<engine::ui::CanvasGroup> cursorGroup;
  engine::Ref<engine::ui::RectTransform> rtCursorGroup, rtCursorMain, rtCursorShadow;
  engine::Ref<engine::GameObject> goNpc;
  engine::Ref<engine::Animator> animNpc;
  engine::Ref<engine::Animator> animTalkbox;
  engine::Ref<engine::ui::Text> txtScript;
  bool isScenarioProcess = false;
  int32_t currentScenarioIndex = 0;
  bool mInit = false;
  bool isPlayEvent = false;
  bool isLog = false;
  engine::RoutineHandle scenarioProcess;

  void Awake() override;
  void OnDestroy() override;

  // ---- the blocker and the spotlight ----
  ScenarioManager& SetBlock(bool isActive) override;
  ScenarioManager& SetDim(engine::Vector3 pos, float sizeX, float sizeY, float alpha) override;
  ScenarioManager& SetDim(engine::Vector3 pos, engine::Vector2 offset, float sizeX, float sizeY, float alpha = 0.5f);
  ScenarioManager& SetDim(engine::Vector2 canvasPos, float sizeX, float sizeY, float alpha = 0.5f);
  // The overlay faded in where it stands (scaled time); the step's state is left alone.
  ScenarioManager& SetDim();

  // ---- the hand ----
  ScenarioManager& SetCursor(engine::Vector3 pos, float rot, float sizeX) override;
  ScenarioManager& SetCursor(engine::Vector2 canvasPos, float rot, float sizeX = 1.0f);
  ScenarioManager& HideCursor() override;

  // ---- talk boxes and the end of a step ----
  ScenarioManager& SetTalkbox(TutorialType type, engine::Vector3 pos) override;
  ScenarioManager& SetTalkbox(TutorialType type, engine::Vector2 canvasPos);
  ScenarioManager& SetEndCallback(std::function<void()> callback) override;
  ScenarioManager& SetEnd(float duration = 0.3f);

  // ---- the message box ----
  ScenarioManager& ShowMessage(const std::string& str);
  ScenarioManager& SetMessage(const std::string& str);
  ScenarioManager& HideMessage();

  // ---- the guide's scripts ----
  ScenarioManager& SetScenario(TutorialType type, std::function<void()> completeCallback,
                               bool commandManagerAutoManage, std::function<void()> beforeStepCallback) override;
  ScenarioManager& SetScenario(TutorialType type) { return SetScenario(type, nullptr, false, nullptr); }
  void PlayScenario(std::vector<int32_t> scriptList, std::function<void()> completeCallback,
                    bool commandManagerAutoManage, std::function<void()> beforeStepCallback = nullptr);
  static std::vector<int32_t> GetScenario(TutorialType type);

  // The tap target of a spotlight step.
  void OnClick_Screen();
  // A tap on the dialogue: takes this line's back-key entry off and shows the next line.
  void OnClick_Scenario();
  // The back-key action of a shown line.
  void ScenarioPlay();

  // The overlay or the guide shows.
  bool NowTutorial() const;
  engine::ui::RectTransform* ParentCanvas();
  // A canvas point for a box of `size` centred there, moved in to keep the box on the screen.
  engine::Vector2 InsideCanvas(engine::Vector2 centre, engine::Vector2 size) const;
  void Init() { mInit = true; }

  // ---- what the presenter shows, for the terminal view and tests ----
  bool blockOn() const { return blockImage && blockImage->raycastTarget(); }
  bool dimShown() const;
  bool cursorShown() const;
  // The talk box shown now (its step), or Max when none shows.
  TutorialType shownTalkbox() const;
  // The spotlight's hole and the hand, in screen points (valid while they show).
  engine::Rect HoleScreenRect() const;
  engine::Vector2 CursorScreenPoint() const;
  float cursorRotation() const { return cursorRotation_; }
  // The line the guide shows now; empty while it shows none.
  std::string ScriptText() const;
  std::string MessageText() const;
  // The text of the talk box shown now; empty when none shows.
  std::string TalkboxText() const;
  // The last spotlight's layout in canvas units.
  const SpotlightLayout& lastLayout() const { return layout_; }

 private:
  void Build();
  engine::Routine CoScenario(std::vector<int32_t> scriptList, std::function<void()> completeCallback,
                             bool commandManagerAutoManage, std::function<void()> beforeStepCallback);
  engine::Vector2 WorldToCanvas(engine::Vector3 world) const;
  void Log(const std::string& what) const;
  void RemoveScenarioEntries();

  engine::Ref<engine::ui::RectTransform> canvasRect_;
  engine::Ref<engine::GameObject> bubble_;
  engine::Ref<engine::ui::CanvasGroup> hintGroup_;
  engine::Ref<engine::GameObject> npcRoot_;
  SpotlightLayout layout_{};
  float cursorRotation_ = 0;
  int32_t next_ = 1;
  std::vector<engine::Ref<engine::ui::Text>> talkboxTexts_;
};
