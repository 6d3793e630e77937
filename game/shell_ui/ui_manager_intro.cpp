/*
 * Plays a two-scene story and then changes to the home or the game scene. Start launches CoIntro,
 * which for each scene waits in CoScene until half of it has played, starts the text reveal
 * alongside, waits for the scene's end and then for a tap. Update moves the backdrop texture and
 * runs the clock that SceneProgress falls back on when the animator can't tell the progress. The
 * static text helpers work from a string and a time alone, so other panels can use them for their
 * own reveals.
 */
#include "game/shell_ui/ui_manager_intro.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/module_text.h"
#include "game/framework/sound_manager.h"
#include "game/player/user_data_manager.h"
#include "game/services/global.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

// Byte offsets of each UTF-8 character of the text, and its end.
std::vector<size_t> CharStarts(const std::string& text) {
  // Bytes of the form 10xxxxxx continue a character and are skipped. "aé" is three bytes and gives
  // 0, 1, 3, so the size less one is the character count; an empty text gives just 0.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(text.size());
  return starts;
}

}  // namespace

float UIManager_Intro::NarrationSeconds(const std::string& origin) {
  return static_cast<float>(CharStarts(origin).size() - 1) * kLetterSeconds;
}

std::string UIManager_Intro::NarrationText(const std::string& origin, float t) {
  return RevealText(origin, t, kLetterSeconds, "#ffffff55", "#ffffff00");
}

// Splits the text into a plain part, two characters at the front in frontColor and the rest in
// restColor. With 10 characters at 0.1 seconds and t = 0.45, k is 4: characters 1 to 3 are plain,
// 4 and 5 are the front, 6 to 10 the rest. The whole text is always present, so lines don't reflow
// as it appears. Cutting at character starts keeps multi-byte characters intact.
std::string UIManager_Intro::RevealText(const std::string& origin, float t, float letterSeconds, const char* frontColor,
                                        const char* restColor) {
  const std::vector<size_t> at = CharStarts(origin);
  const int64_t length = static_cast<int64_t>(at.size()) - 1;
  const float duration = static_cast<float>(length) * letterSeconds;
  // For t from 0 up, an empty text also returns here, before the division by its zero duration.
  if (!(t < duration)) return origin;
  const int64_t k = static_cast<int64_t>(std::floor(static_cast<float>(length) * std::max(t, 0.0f) / duration));
  // At t = 0, k - 1 is -1 and is clamped to 0, so the front is the first character alone.
  const size_t p0 = at[static_cast<size_t>(std::clamp<int64_t>(k - 1, 0, length))];
  const size_t p1 = at[static_cast<size_t>(std::clamp<int64_t>(k + 1, 0, length))];
  return origin.substr(0, p0) + "<color=" + frontColor + ">" + origin.substr(p0, p1 - p0) + "</color>" + "<color=" +
         restColor + ">" + origin.substr(p1) + "</color>";
}

void UIManager_Intro::Narration(int32_t textID) {
  // Two reveals running together would overwrite each other's text every frame.
  if (narration) StopCoroutine(narration);
  narration = StartCoroutine(CoNarration(ModuleText::Get(textID)));
}

// The text is taken by value so that the coroutine keeps its own copy across frames.
engine::Routine UIManager_Intro::CoNarration(std::string origin) {
  ui::Text* text = txtIntro.Get();
  if (!text) co_return;
  // The previous scene's text was faded to alpha 0. Its tween has to go before the colour is set
  // back to opaque white, or it would fade the new text as well.
  Tweens::Kill(text);
  text->SetColor(engine::Color::white());
  text->SetText("");
  const float duration = NarrationSeconds(origin);
  float t = 0;
  while (t < duration) {
    if (ui::Text* tx = txtIntro.Get()) tx->SetText(NarrationText(origin, t));
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  if (ui::Text* tx = txtIntro.Get()) tx->SetText(origin);
  narration.Reset();
}

void UIManager_Intro::OnClick_Screen() {
  // CoIntro waits for this count to rise above 0. Hiding the tap layer ends the input until the
  // next scene has finished.
  ++progress;
  if (engine::GameObject* g = goTouchScreen.Get()) g->SetActive(false);
}

void UIManager_Intro::Start() { StartCoroutine(CoIntro()); }

void UIManager_Intro::Update() {
  mPos = mPos + speed * engine::Time::deltaTime();
  if (mat) {
    mat->SetFloat(TEX_ID + ".x", mPos.x);
    mat->SetFloat(TEX_ID + ".y", mPos.y);
  }
  sceneTime_ += engine::Time::deltaTime();
  if (engine::Input::GetKeyDown(engine::KeyCode::A)) engine::SceneManager::LoadScene("Intro");
}

void UIManager_Intro::OnDestroy() {
  // Build gives every instance the same static material, so the offset is put back to 0 for the
  // next one.
  if (!mat) return;
  mat->SetFloat(TEX_ID + ".x", 0);
  mat->SetFloat(TEX_ID + ".y", 0);
}

// Progress runs from 0 to 1 at the scene's end. The animator counts only while it is in the state
// CoScene asked for; otherwise the time since the scene began is divided by sceneSeconds. A
// sceneSeconds of 0 or less gives 1, so the waits end instead of hanging.
float UIManager_Intro::SceneProgress() const {
  if (const engine::Animator* a = anim.Get(); a && sceneState_ != 0) {
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    if (info.shortNameHash == sceneState_) return info.normalizedTime;
  }
  return sceneSeconds > 0 ? sceneTime_ / sceneSeconds : 1.0f;
}

// Plays the story scene's state on layer 0 from its start, the tap layer hidden, and waits until
// it has played half.
engine::Routine UIManager_Intro::CoScene(const char* state) {
  // Both are cleared before the state is looked up: a state the animator lacks leaves sceneState_
  // at 0, and the timer then paces the scene from zero.
  sceneTime_ = 0;
  sceneState_ = 0;
  if (engine::Animator* a = anim.Get()) {
    const int32_t hash = engine::Animator::StringToHash(state);
    if (a->HasState(0, hash)) {
      a->Play(hash, 0, 0.0f);
      sceneState_ = hash;
    }
  }
  if (engine::GameObject* g = goTouchScreen.Get()) g->SetActive(false);
  // Gives the animator a frame to enter the new state before its progress is read.
  co_await engine::NextFrame{};
  auto half = [this] { return SceneProgress() >= 0.5f; };
  {
    engine::WaitUntil wait_(half);
    co_await wait_;
  }
}

engine::Routine UIManager_Intro::CoIntro() {
  PelorinReporter::ReportTutorial(301, "动画播放");
  if (SoundManager* s = SoundManager::instance.Get()) s->PlayBGM("bgm_intro", FadeType::Cross, 0.5f);
  if (ui::RectTransform* rt = rtPanel.Get()) {
    const float s = Global::BackdropScale(Global::screenSize);
    rt->transform()->SetLocalScale({s, s, 1});
  }
  auto ended = [this] { return SceneProgress() >= 1.0f; };
  auto tapped = [this] { return progress > 0; };
  // Texts and states are paired by index, one pair for each scene.
  const int32_t texts[] = {1342, 1343};
  const char* states[] = {"Intro_Scene1", "Intro_Scene2"};
  for (int scene = 0; scene < 2; ++scene) {
    if (scene > 0) {
      if (ui::Text* t = txtIntro.Get()) {
        Tweens::Kill(t);
        UiTweens::Fade(t, 0.0f, 0.2f);
      }
      // Without this reset, the tap that ended the first scene would also satisfy the second
      // scene's wait.
      progress = 0;
    }
    co_await CoScene(states[scene]);
    // Not awaited: the reveal runs while the scene plays its second half.
    Narration(texts[scene]);
    {
    engine::WaitUntil wait_(ended);
    co_await wait_;
  }
    if (engine::GameObject* g = goTouchScreen.Get()) g->SetActive(true);
    {
    engine::WaitUntil wait_(tapped);
    co_await wait_;
  }
  }
  if (ui::Text* t = txtIntro.Get()) {
    Tweens::Kill(t);
    UiTweens::Fade(t, 0.0f, 0.2f);
  }
  SceneType target = SceneType::Home;
  float fade = 0.75f;
  // While the tutorial is still needed, the player goes straight into stage 1 with a shorter fade.
  // Stage and mode are set before the scene change is requested.
  if (UserDataManager::CheckNeedTutorial(TutorialType::End)) {
    Global::currentStage = UserDataManager::GetUserStageData(1);
    Global::currentGameMode = GameMode::Stage;
    target = SceneType::Ingame;
    fade = 0.3f;
  }
  StaticCanvasManager::SetSceneChangerMaterial(nullptr);
  StaticCanvasManager::SetSceneChangeColor(engine::Color::black());
  StaticCanvasManager::SceneChange(target, fade, true);
}

engine::GameObject* UIManager_Intro::Build() {
  engine::GameObject* root = ui::CreateUIObject("UIManager_Intro", nullptr);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->SetReferenceResolution({720, 1280});
  engine::GameObject* panel = uibuild::Fill("rtPanel", root->transform());
  ui::Image* backdrop = uibuild::AddImage(panel, engine::Color(0.05f, 0.05f, 0.1f, 1));
  static const engine::MaterialPtr distortion = std::make_shared<engine::Material>("IntroDistortion");
  backdrop->SetMaterial(distortion);
  ui::Text* text = uibuild::AddText(uibuild::Node("txtIntro", root->transform(), {640, 300}, {0, -350}), 32);
  engine::GameObject* tap = uibuild::Fill("goTouchScreen", root->transform());
  uibuild::AddImage(tap, engine::Color(0, 0, 0, 0), true);
  auto* animator = root->AddComponent<engine::Animator>();
  animator->SetController(engine::AnimatorControllers::Get("Intro"));
  auto* intro = root->AddComponent<UIManager_Intro>();
  intro->rtPanel = uibuild::RectOf(panel);
  intro->anim = animator;
  intro->mat = distortion;
  intro->txtIntro = text;
  intro->goTouchScreen = tap;
  uibuild::AddButton(tap, engine::Delegate<>::Bind(intro, &UIManager_Intro::OnClick_Screen))->SetTransition(ui::Transition::None);
  // Stays hidden until CoIntro shows it at a scene's end, so early taps don't count.
  tap->SetActive(false);
  return root;
}
