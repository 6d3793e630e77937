/*
 * Builds and drives the tutorial layer of a scene. A spotlight step is set up by chained calls
 * (SetBlock, SetDim, SetCursor, SetTalkbox) and ends in SetEnd, which fades everything out and
 * runs the one stored end callback; isPlayEvent marks that such a step is open. The guide's script
 * runs apart from this as a coroutine that shows a line, then waits until a tap or the back key
 * raises currentScenarioIndex. Calling SetBlock hides the step's tap target, so it has to come
 * before SetTalkbox in a chain. Most animations run on unscaled time, and each new one first kills
 * the tween it replaces.
 */
#include "game/tutorial/scenario_manager.h"

#include <algorithm>
#include <memory>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/tutorial/scenario_script.h"
#include "game/tutorial/tutorial_texts.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_message_box.h"

namespace ui = engine::ui;
using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

// Seconds for the overlay's and the hand's fades.
constexpr float kFade = 0.3f;
const engine::Color kDark(0.0f, 0.0f, 0.0f, 1.0f);

// With anchors and pivot in the middle, an anchored position is an offset from the canvas centre,
// the same space that WorldToCanvas returns.
ui::RectTransform* Centered(engine::GameObject* go) {
  ui::RectTransform* rt = uibuild::RectOf(go);
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  return rt;
}

// Negative sizes are raised to zero, so a size of (-40, 300) is placed as (0, 300). A missing rect
// is skipped.
void Place(ui::RectTransform* rt, const SpotRect& r) {
  if (!rt) return;
  rt->SetAnchoredPosition(r.center);
  rt->SetSizeDelta({std::max(0.0f, r.size.x), std::max(0.0f, r.size.y)});
}

}  // namespace

void ScenarioManager::Awake() {
  SceneSingleton<ScenarioManager>::Awake();
  // Battle code reaches the presenter through this view slot; OnDestroy takes it out again before
  // the singleton itself is torn down.
  ViewSlot<BattleScenarioView>::Register(this, this);
  if (!canvasRect_) Build();
}

void ScenarioManager::OnDestroy() {
  ViewSlot<BattleScenarioView>::Unregister(this);
  SceneSingleton<ScenarioManager>::OnDestroy();
}

void ScenarioManager::Log(const std::string& what) const {
  // Traces go out at error level, but only when isLog is switched on; it is off by default.
  if (isLog) engine::Debug::LogError(std::string(LOGTAG) + what);
}

// ---- the canvas ----

void ScenarioManager::Build() {
  engine::GameObject* root = ui::CreateUIObject("ScenarioCanvas", transform());
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->SetReferenceResolution({720, 1280});
  canvas->SetSortingOrder(kSortingOrder);
  canvasRect_ = uibuild::RectOf(root);
  engine::Transform* top = root->transform();

  // Back to front: the blocker, the overlay, the talk boxes, their tap target, the hand, the guide
  // and the message box.
  engine::GameObject* block = uibuild::Fill("imgBlock", top);
  // The blocker is invisible and starts without taking taps. SetBlock changes only its raycast
  // flag and never its colour.
  blockImage = uibuild::AddImage(block, engine::Color(0, 0, 0, 0), false);

  engine::GameObject* dim = uibuild::Fill("goDim", top);
  goDim = dim;
  // One group holds all parts of the overlay, so a single alpha fades the four dark strips and the
  // frame together.
  dimGroup = dim->AddComponent<ui::CanvasGroup>();
  // Makes one part of the overlay at zero size; Place gives it its real position and size at each
  // spotlight. A dark part is a black image that catches taps, while the other kind is only a
  // frame and lets them through.
  auto part = [&](const char* name, bool dark) {
    engine::GameObject* go = uibuild::Node(name, dim->transform(), {0, 0});
    ui::RectTransform* rt = Centered(go);
    if (dark) {
      uibuild::AddImage(go, engine::Color(0, 0, 0, 1), true);
    } else {
      // The hole's frame: a thin bright outline that takes no taps.
      for (int32_t side = 0; side < 4; ++side) {
        engine::GameObject* edge = uibuild::Fill(std::string("edge") + std::to_string(side), go->transform());
        ui::RectTransform* e = uibuild::RectOf(edge);
        // Sides 0 and 1 are the left and right edges, 2 and 3 the bottom and top. Side 3 has at =
        // 1, so its anchors run from (0, 1) to (1, 1): it stretches along the top at 6 units high
        // and follows the hole when the hole is resized.
        const bool vertical = side < 2;
        const float at = side % 2 == 0 ? 0.0f : 1.0f;
        e->SetAnchors(vertical ? engine::Vector2{at, 0} : engine::Vector2{0, at},
                      vertical ? engine::Vector2{at, 1} : engine::Vector2{1, at});
        e->SetSizeDelta(vertical ? engine::Vector2{6, 0} : engine::Vector2{0, 6});
        e->SetAnchoredPosition({});
        uibuild::AddImage(edge, engine::Color(1.0f, 0.85f, 0.3f, 1.0f), false);
      }
    }
    return rt;
  };
  rtDimRight = part("rtDimRight", true);
  rtDimLeft = part("rtDimLeft", true);
  rtDimUp = part("rtDimUp", true);
  rtDimDown = part("rtDimDown", true);
  rtDimCenter = part("rtDimCenter", false);
  dim->SetActive(false);

  // A box's place in the lists equals the number of its TutorialType, and SetTalkbox and
  // shownTalkbox cast between the two. The three lists must therefore stay in the same order and
  // have the same length.
  for (int32_t k = 0; k < kTalkboxCount; ++k) {
    engine::GameObject* box = uibuild::Node("talkbox" + std::to_string(k), top, {520, 150});
    Centered(box);
    uibuild::AddImage(box, engine::Color(0.98f, 0.95f, 0.85f, 1.0f), false);
    ui::Text* t = uibuild::AddText(uibuild::Node("txtTalk", box->transform(), {490, 130}), 26);
    t->SetColor(engine::Color(0.15f, 0.1f, 0.05f, 1.0f));
    t->SetText(ModuleText::Get(TutorialTexts::TalkboxText(static_cast<TutorialType>(k))));
    box->SetActive(false);
    goTalkboxList.emplace_back(box);
    rtTalkboxList.emplace_back(uibuild::RectOf(box));
    talkboxTexts_.emplace_back(t);
  }

  // The tap target of a spotlight step covers the screen; its hint reads "tap to continue".
  engine::GameObject* cont = uibuild::Fill("btnTalkboxContinue", top);
  // Fully transparent, yet it takes taps: a tap anywhere on the screen ends the step through
  // OnClick_Screen.
  uibuild::AddImage(cont, engine::Color(0, 0, 0, 0), true);
  uibuild::AddButton(cont, engine::Delegate<>::Bind(this, &ScenarioManager::OnClick_Screen));
  talkBoxContinueGroup = cont->AddComponent<ui::CanvasGroup>();
  engine::GameObject* hint = uibuild::Node("txtContinue", cont->transform(), {400, 50});
  ui::RectTransform* hintRt = uibuild::RectOf(hint);
  hintRt->SetAnchors({0.5f, 0}, {0.5f, 0});
  hintRt->SetAnchoredPosition({0, 120});
  uibuild::AddText(hint, 28)->SetText(ModuleText::Get(TutorialTexts::kTapToContinue));
  // The hint fades and pulses; the tap target under it stays tappable meanwhile.
  hintGroup_ = hint->AddComponent<ui::CanvasGroup>();
  cont->SetActive(false);

  engine::GameObject* cursor = uibuild::Node("goCursor", top, {0, 0});
  goCursor = cursor;
  Centered(cursor);
  cursorGroup = cursor->AddComponent<ui::CanvasGroup>();
  // The hand lies above the widget it points at, so it must let taps pass through to that widget.
  cursorGroup->SetBlocksRaycasts(false);
  rtCursorGroup = uibuild::RectOf(cursor);
  engine::GameObject* shadow = uibuild::Node("rtCursorShadow", cursor->transform(), {56, 90}, {6, -6});
  uibuild::AddImage(shadow, engine::Color(0, 0, 0, 0.4f), false);
  rtCursorShadow = uibuild::RectOf(shadow);
  engine::GameObject* hand = uibuild::Node("rtCursorMain", cursor->transform(), {56, 90});
  uibuild::AddImage(hand, engine::Color(1.0f, 0.8f, 0.2f, 1.0f), false);
  // The fingertip: the hand points along its local down axis (rotation 180 points down).
  uibuild::AddImage(uibuild::Node("imgTip", hand->transform(), {24, 24}, {0, 57}), engine::Color(1, 1, 1, 1), false);
  rtCursorMain = uibuild::RectOf(hand);
  cursor->SetActive(false);

  // The guide: a full-screen tap target (the dialogue) with the character and its bubble.
  engine::GameObject* npc = uibuild::Fill("goNpc", top);
  goNpc = npc;
  // The whole screen advances the dialogue, not just the bubble, whose own image takes no taps.
  uibuild::AddImage(npc, engine::Color(0, 0, 0, 0.25f), true);
  uibuild::AddButton(npc, engine::Delegate<>::Bind(this, &ScenarioManager::OnClick_Scenario));
  auto* npcAnim = npc->AddComponent<engine::Animator>();
  npcAnim->SetController(engine::AnimatorControllers::Get("Npc"));
  // Unscaled time lets the guide move while the battle is paused; the bubble's animator is set the
  // same way below.
  npcAnim->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
  animNpc = npcAnim;
  engine::GameObject* figure = uibuild::Node("imgNpc", npc->transform(), {200, 260});
  ui::RectTransform* fig = uibuild::RectOf(figure);
  fig->SetAnchors({0, 0}, {0, 0});
  fig->SetAnchoredPosition({130, 260});
  uibuild::AddImage(figure, engine::Color(0.45f, 0.3f, 0.6f, 1.0f), false);
  engine::GameObject* bubble = uibuild::Node("btnScenario", npc->transform(), {640, 220});
  ui::RectTransform* b = uibuild::RectOf(bubble);
  b->SetAnchors({0.5f, 0}, {0.5f, 0});
  b->SetAnchoredPosition({0, 520});
  uibuild::AddImage(bubble, engine::Color(1.0f, 0.98f, 0.9f, 1.0f), false);
  auto* bubbleAnim = bubble->AddComponent<engine::Animator>();
  bubbleAnim->SetController(engine::AnimatorControllers::Get("CastleTalkbox"));
  bubbleAnim->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
  animTalkbox = bubbleAnim;
  txtScript = uibuild::AddText(uibuild::Node("txtScript", bubble->transform(), {600, 190}), 28);
  txtScript->SetColor(engine::Color(0.15f, 0.1f, 0.05f, 1.0f));
  bubble_ = bubble;
  bubble->SetActive(false);
  npc->SetActive(false);

  engine::GameObject* box = UIItemMessageBox::Build(top);
  ui::RectTransform* boxRt = uibuild::RectOf(box);
  boxRt->SetAnchors({0.5f, 1}, {0.5f, 1});
  boxRt->SetAnchoredPosition({0, -230});
  messageBox = box->GetComponent<UIItemMessageBox>();
  box->SetActive(false);
}

engine::ui::RectTransform* ScenarioManager::ParentCanvas() { return canvasRect_.Get(); }

// Viewport coordinates run from 0 to 1 and are shifted so that the canvas centre becomes zero. On
// a 720 by 1280 canvas, a viewport point of (0.75, 0.5) becomes (180, 0). Without a camera the
// result is the centre, and without a canvas it is zero.
engine::Vector2 ScenarioManager::WorldToCanvas(engine::Vector3 world) const {
  engine::Camera* cam = battleui::BattleCamera();
  const engine::Vector3 v = cam ? cam->WorldToViewportPoint(world) : engine::Vector3{0.5f, 0.5f, 0};
  const engine::Vector2 size = canvasRect_ ? canvasRect_->rect().size() : engine::Vector2{};
  return {(v.x - 0.5f) * size.x, (v.y - 0.5f) * size.y};
}

// ---- the blocker and the spotlight ----

ScenarioManager& ScenarioManager::SetBlock(bool isActive) {
  Log("SetBlock::" + std::string(isActive ? "True" : "False"));
  if (blockImage) blockImage->SetRaycastTarget(isActive);
  // The tap target is hidden whichever way the blocker is switched. SetTalkbox shows it again,
  // which is why SetTalkbox belongs after this call.
  if (ui::CanvasGroup* hint = talkBoxContinueGroup.Get()) hint->gameObject()->SetActive(false);
  if (ui::CanvasGroup* g = hintGroup_.Get()) Tweens::Kill(g);
  return *this;
}

ScenarioManager& ScenarioManager::SetDim(engine::Vector3 pos, float sizeX, float sizeY, float alpha) {
  return SetDim(WorldToCanvas(pos), sizeX, sizeY, alpha);
}

// The offset is in canvas units and is added after the world point has been projected, so it does
// not depend on the camera's zoom.
ScenarioManager& ScenarioManager::SetDim(engine::Vector3 pos, engine::Vector2 offset, float sizeX, float sizeY,
                                         float alpha) {
  return SetDim(WorldToCanvas(pos) + offset, sizeX, sizeY, alpha);
}

ScenarioManager& ScenarioManager::SetDim(engine::Vector2 canvasPos, float sizeX, float sizeY, float alpha) {
  Log("SetDim");
  // Marks a step as open; without this SetEnd would return early and leave the overlay up.
  isPlayEvent = true;
  if (engine::GameObject* d = goDim.Get()) d->SetActive(true);
  if (ui::CanvasGroup* g = dimGroup.Get()) {
    // A fade-out left from the previous SetEnd would otherwise switch the overlay off underneath
    // the new step.
    Tweens::Kill(g);
    g->SetAlpha(0.0f);
    UiTweens::Fade(g, alpha, kFade).SetUpdate(true);
  }
  const engine::Vector2 size = canvasRect_ ? canvasRect_->rect().size() : engine::Vector2{};
  // The layout splits the canvas into the hole and the four strips around it, and is kept so that
  // lastLayout can report it.
  layout_ = LayoutSpotlight(canvasPos, sizeX, sizeY, size);
  Place(rtDimCenter.Get(), layout_.hole);
  Place(rtDimRight.Get(), layout_.right);
  Place(rtDimLeft.Get(), layout_.left);
  Place(rtDimUp.Get(), layout_.up);
  Place(rtDimDown.Get(), layout_.down);
  return *this;
}

ScenarioManager& ScenarioManager::SetDim() {
  Log("SetDim");
  // isPlayEvent is not raised here, so SetEnd does not remove an overlay that was shown only in
  // this way.
  if (engine::GameObject* d = goDim.Get()) d->SetActive(true);
  if (ui::CanvasGroup* g = dimGroup.Get()) {
    Tweens::Kill(g);
    g->SetAlpha(0.0f);
    UiTweens::Fade(g, 0.5f, kFade);
  }
  return *this;
}

// ---- the hand ----

ScenarioManager& ScenarioManager::SetCursor(engine::Vector3 pos, float rot, float sizeX) {
  return SetCursor(WorldToCanvas(pos), rot, sizeX);
}

ScenarioManager& ScenarioManager::SetCursor(engine::Vector2 canvasPos, float rot, float sizeX) {
  Log("SetCursor");
  if (engine::GameObject* c = goCursor.Get()) c->SetActive(true);
  if (ui::CanvasGroup* g = cursorGroup.Get()) {
    // Stops a fade-out still running from HideCursor, whose completion would switch the hand off
    // again.
    Tweens::Kill(g);
    g->SetAlpha(0.0f);
    UiTweens::Fade(g, 1.0f, kFade).SetUpdate(true);
  }
  if (ui::RectTransform* rt = rtCursorGroup.Get()) rt->SetAnchoredPosition(canvasPos);
  cursorRotation_ = rot;
  for (ui::RectTransform* rt : {rtCursorMain.Get(), rtCursorShadow.Get()}) {
    if (!rt) continue;
    // The hand and its shadow turn separately inside a group that is not rotated, so the shadow
    // keeps its offset of (6, -6) at any angle. A negative sizeX mirrors both of them.
    rt->SetLocalEulerAngles({0, 0, rot});
    rt->SetLocalScale({sizeX, 1, 1});
  }
  return *this;
}

ScenarioManager& ScenarioManager::HideCursor() {
  Log("HideCursor");
  ui::CanvasGroup* g = cursorGroup.Get();
  // An already hidden hand is left alone, which lets SetEnd call this for steps that never showed
  // one.
  if (!g || !goCursor || !goCursor->activeSelf()) return *this;
  Tweens::Kill(g);
  // The completion holds a reference that it checks again, since the scene may be gone by the time
  // the fade ends.
  engine::Ref<engine::GameObject> cursor = goCursor;
  UiTweens::Fade(g, 0.0f, kFade).SetUpdate(true).OnComplete([cursor] {
    if (engine::GameObject* c = cursor.Get()) c->SetActive(false);
  });
  return *this;
}

// ---- talk boxes and the end of a step ----

ScenarioManager& ScenarioManager::SetTalkbox(TutorialType type, engine::Vector3 pos) {
  return SetTalkbox(type, WorldToCanvas(pos));
}

ScenarioManager& ScenarioManager::SetTalkbox(TutorialType type, engine::Vector2 canvasPos) {
  Log("SetTalkbox::" + std::string(EnumName(type)));
  isPlayEvent = true;
  ui::CanvasGroup* hint = talkBoxContinueGroup.Get();
  if (hint) {
    hint->gameObject()->SetActive(true);
    // The tap target is active but lets taps through until the box has finished growing, so an
    // early tap cannot end the step before its text is readable.
    hint->SetBlocksRaycasts(false);
  }
  if (ui::CanvasGroup* g = hintGroup_.Get()) {
    Tweens::Kill(g);
    g->SetAlpha(0.0f);
  }
  const int32_t index = static_cast<int32_t>(type);
  for (int32_t k = 0; k < static_cast<int32_t>(goTalkboxList.size()); ++k) {
    engine::GameObject* box = goTalkboxList[static_cast<size_t>(k)].Get();
    if (!box) continue;
    // Boxes of other steps are switched off at once, without a shrinking animation, so at most one
    // remains.
    box->SetActive(k == index);
    if (k != index) continue;
    ui::RectTransform* rt = rtTalkboxList[static_cast<size_t>(k)].Get();
    if (!rt) continue;
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetLocalScale({0, 0, 1});
    rt->SetAnchoredPosition(canvasPos);
    engine::Ref<ui::CanvasGroup> target(hint), h(hintGroup_);
    Tweens::Scale(rt, 1.0f, 0.35f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([target, h] {
      if (ui::CanvasGroup* t = target.Get()) t->SetBlocksRaycasts(true);
      ui::CanvasGroup* g = h.Get();
      if (!g) return;
      // The hint's alpha is already 0, so this fade changes nothing visible and serves as a
      // three-second delay before the hint starts to pulse.
      UiTweens::Fade(g, 0.0f, 3.0f).SetUpdate(true).OnComplete([h] {
        if (ui::CanvasGroup* g2 = h.Get()) UiTweens::Fade(g2, 1.0f, 1.0f).SetLoops(1000, engine::LoopType::Yoyo).SetUpdate(true);
      });
    });
  }
  // A type outside the boxes' range is only logged. Its tap target stays deaf to taps, because
  // only a box's animation turns it on, but the step is still recorded below.
  if (index < 0 || index >= static_cast<int32_t>(goTalkboxList.size()))
    engine::Debug::Log(std::string(LOGTAG) + "no talk box for " + std::string(EnumName(type)));
  // The step is recorded when its box is shown, not when the player taps it away. The second
  // argument is true once CheckNeedTutorial no longer reports End as needed.
  UserDataManager::ClearTutorial(type, !UserDataManager::CheckNeedTutorial(TutorialType::End));
  return *this;
}

ScenarioManager& ScenarioManager::SetEndCallback(std::function<void()> callback) {
  Log("SetEndCallback");
  // There is only one slot: a second call before the step ends replaces the first callback.
  onEndCallback = std::move(callback);
  return *this;
}

ScenarioManager& ScenarioManager::SetEnd(float duration) {
  Log("SetEnd");
  HideMessage();
  // The message box is hidden in any case, but everything else happens once per open step. A
  // repeated call therefore neither restarts the fades nor runs a callback.
  if (!isPlayEvent) return *this;
  isPlayEvent = false;
  if (ui::CanvasGroup* g = dimGroup.Get()) {
    Tweens::Kill(g);
    engine::Ref<engine::GameObject> dim = goDim;
    // The duration applies to the overlay alone; the hand and the talk boxes take their own fixed
    // 0.3 seconds.
    UiTweens::Fade(g, 0.0f, duration).SetUpdate(true).OnComplete([dim] {
      if (engine::GameObject* d = dim.Get()) d->SetActive(false);
    });
  }
  HideCursor();
  for (size_t k = 0; k < goTalkboxList.size(); ++k) {
    engine::GameObject* box = goTalkboxList[k].Get();
    ui::RectTransform* rt = rtTalkboxList[k].Get();
    if (!box || !rt || !box->activeSelf()) continue;
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    engine::Ref<engine::GameObject> b(box);
    Tweens::Scale(rt, engine::Vector3{0, 0, 1}, 0.3f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([b] {
      if (engine::GameObject* go = b.Get()) go->SetActive(false);
    });
  }
  // The step's tap target goes with its talk box.
  if (ui::CanvasGroup* hint = talkBoxContinueGroup.Get()) {
    // Switched off at once rather than with the shrinking box, so a second tap during the
    // animation does not reach it.
    hint->SetBlocksRaycasts(false);
    hint->gameObject()->SetActive(false);
  }
  if (ui::CanvasGroup* g = hintGroup_.Get()) Tweens::Kill(g);
  // The slot is emptied before the call, so the callback can set up the next step with its own
  // SetEndCallback without having it wiped afterwards. It runs immediately, while the old step is
  // still fading.
  std::function<void()> callback = std::move(onEndCallback);
  onEndCallback = nullptr;
  if (callback) callback();
  return *this;
}

// ---- the message box ----

ScenarioManager& ScenarioManager::ShowMessage(const std::string& str) {
  Log("ShowMessage::" + str);
  if (UIItemMessageBox* box = messageBox.Get()) box->Show(str);
  return *this;
}

ScenarioManager& ScenarioManager::SetMessage(const std::string& str) {
  Log("SetMessage::" + str);
  if (UIItemMessageBox* box = messageBox.Get()) box->SetText(str);
  return *this;
}

ScenarioManager& ScenarioManager::HideMessage() {
  Log("HideMessage");
  if (UIItemMessageBox* box = messageBox.Get()) box->Hide(true);
  return *this;
}

// ---- the guide's scripts ----

std::vector<int32_t> ScenarioManager::GetScenario(TutorialType type) { return ScenarioScript::Get(type); }

ScenarioManager& ScenarioManager::SetScenario(TutorialType type, std::function<void()> completeCallback,
                                              bool commandManagerAutoManage, std::function<void()> beforeStepCallback) {
  Log("SetScenario::" + std::string(EnumName(type)));
  PlayScenario(GetScenario(type), std::move(completeCallback), commandManagerAutoManage, std::move(beforeStepCallback));
  return *this;
}

void ScenarioManager::PlayScenario(std::vector<int32_t> scriptList, std::function<void()> completeCallback,
                                   bool commandManagerAutoManage, std::function<void()> beforeStepCallback) {
  // Only one script runs at a time. A script stopped here does not run its completion callback.
  if (scenarioProcess) StopCoroutine(scenarioProcess);
  scenarioProcess.Reset();
  // A coroutine needs an active object. In this case only a warning is logged, and the completion
  // callback is not called.
  if (!gameObject()->activeInHierarchy()) {
    engine::Debug::LogWarning(std::string(LOGTAG) + "a script on an inactive presenter is not played");
    return;
  }
  scenarioProcess = StartCoroutine(CoScenario(std::move(scriptList), std::move(completeCallback),
                                              commandManagerAutoManage, std::move(beforeStepCallback)));
}

void ScenarioManager::RemoveScenarioEntries() {
  // Every entry of this presenter's line, wherever it lies: a stopped script may have left one
  // under the close entries of popups opened since.
  const CommandManager::CloseAction own = CommandManager::CloseAction::Bind(this, &ScenarioManager::ScenarioPlay);
  auto& stack = CommandManager::commandStack();
  stack.erase(std::remove(stack.begin(), stack.end(), own), stack.end());
}

engine::Routine ScenarioManager::CoScenario(std::vector<int32_t> scriptList, std::function<void()> completeCallback,
                                            bool commandManagerAutoManage,
                                            std::function<void()> beforeStepCallback) {
  isScenarioProcess = true;
  if (engine::GameObject* npc = goNpc.Get()) npc->SetActive(true);
  if (engine::Animator* a = animNpc.Get()) a->Play("Npc_Appear", 0, 0.0f);
  co_await engine::WaitForSecondsRealtime(0.3f);
  if (engine::GameObject* b = bubble_.Get()) b->SetActive(true);
  // Only with commandManagerAutoManage does the script switch the command manager on for its lines
  // and off afterwards. It ends up off, whatever it was before.
  if (commandManagerAutoManage)
    if (CommandManager* cm = CommandManager::instance()) cm->isEnable = true;
  const int32_t count = static_cast<int32_t>(scriptList.size());
  // These are set after the entrance wait, so taps made while the guide is still appearing do not
  // skip lines. A line is done when the index reaches next_: for two lines, the first tap makes
  // the index 1 and next_ becomes 2, and the second tap makes it 2 and ends the loop.
  next_ = 1;
  currentScenarioIndex = 0;
  while (currentScenarioIndex < count) {
    if (beforeStepCallback) beforeStepCallback();
    // Every line adds one entry, so the back key can advance the dialogue just as a tap does.
    CommandManager::Push(CommandManager::CloseAction::Bind(this, &ScenarioManager::ScenarioPlay));
    // beforeStepCallback has run since the loop's test and could have moved the index, so it is
    // clamped before the list is read.
    if (ui::Text* t = txtScript.Get())
      MyUtill::Set(t, ModuleText::Get(scriptList[static_cast<size_t>(std::clamp(currentScenarioIndex, 0, count - 1))]));
    uibuild::PlaySfx("sfx_bubble1");
    // The wait condition keeps a checked reference and also ends when the presenter has been
    // destroyed, rather than reading a dead object.
    engine::Ref<ScenarioManager> self(this);
    engine::WaitUntil tapped([self] {
      const ScenarioManager* s = self.Get();
      return !s || s->currentScenarioIndex >= s->next_;
    });
    co_await tapped;
    if (engine::Animator* a = animTalkbox.Get()) a->Play("CastleTalkbox_Impact", 0, 0.0f);
    ++next_;
  }
  RemoveScenarioEntries();
  if (engine::GameObject* b = bubble_.Get()) b->SetActive(false);
  if (ui::Text* t = txtScript.Get()) t->SetText(std::string());
  if (commandManagerAutoManage)
    if (CommandManager* cm = CommandManager::instance()) cm->isEnable = false;
  if (engine::Animator* a = animNpc.Get()) {
    // The wait for the exit animation is skipped when the controller has no such state, as there
    // would be nothing to wait for.
    const bool played = a->HasState(0, engine::Animator::StringToHash("Npc_Disappear"));
    a->Play("Npc_Disappear", 0, 0.0f);
    if (played) co_await MyUtill::WaitForComplete(a, 1.0f);
  }
  // The callback runs while the guide is still active, so NowTutorial and isScenarioProcess are
  // both true inside it and drop only afterwards.
  if (completeCallback) completeCallback();
  if (engine::GameObject* npc = goNpc.Get()) npc->SetActive(false);
  scenarioProcess.Reset();
  isScenarioProcess = false;
}

void ScenarioManager::OnClick_Screen() {
  // The end callback runs inside SetEnd, before the blocker is taken off.
  SetEnd(0.3f);
  SetBlock(false);
}

void ScenarioManager::OnClick_Scenario() {
  // Only this line's own entry comes off: a popup's close entry on top stays.
  CommandManager::RemoveTop(CommandManager::CloseAction::Bind(this, &ScenarioManager::ScenarioPlay));
  ++currentScenarioIndex;
}

// Unlike a tap, this takes no entry off the command stack itself; leftovers are cleared when the
// script ends.
void ScenarioManager::ScenarioPlay() { ++currentScenarioIndex; }

// ---- what shows ----

bool ScenarioManager::NowTutorial() const {
  // The overlay stays active until its fade completes, so after SetEnd(0.3f) this holds for about
  // another 0.3 seconds.
  return (goDim && goDim->activeSelf()) || (goNpc && goNpc->activeSelf());
}

bool ScenarioManager::dimShown() const { return goDim && goDim->activeSelf(); }
bool ScenarioManager::cursorShown() const { return goCursor && goCursor->activeSelf(); }

TutorialType ScenarioManager::shownTalkbox() const {
  // A box that is still shrinking away is active and therefore counts as shown.
  for (size_t k = 0; k < goTalkboxList.size(); ++k)
    if (goTalkboxList[k] && goTalkboxList[k]->activeSelf()) return static_cast<TutorialType>(k);
  return TutorialType::Max;
}

engine::Rect ScenarioManager::HoleScreenRect() const {
  return rtDimCenter ? rtDimCenter->screenRect() : engine::Rect{};
}

engine::Vector2 ScenarioManager::CursorScreenPoint() const {
  return rtCursorGroup ? rtCursorGroup->screenCenter() : engine::Vector2{};
}

std::string ScenarioManager::ScriptText() const {
  // The text is cleared at the end of a script, but a stopped script can leave it behind, so the
  // bubble's visibility is checked as well.
  if (!bubble_ || !bubble_->activeInHierarchy() || !txtScript) return {};
  return txtScript->text();
}

std::string ScenarioManager::MessageText() const {
  const UIItemMessageBox* box = messageBox.Get();
  if (!box || !box->gameObject()->activeInHierarchy() || !box->txtDesc) return {};
  return box->txtDesc->text();
}

std::string ScenarioManager::TalkboxText() const {
  const size_t k = static_cast<size_t>(shownTalkbox());
  // With no box shown the index comes from Max, which fails the bounds check and gives an empty
  // string.
  return k < talkboxTexts_.size() && talkboxTexts_[k] ? talkboxTexts_[k]->text() : std::string();
}
