/*
 * Builds one overlay that survives scene loads and runs scene changes, spinner, saving mark, toast
 * and notices on it. InitializeOnStartup comes first: it registers templates, creates the overlay
 * and publishes a StaticCanvasShell, through which rules and services reach the same functions.
 * The static calls look up the one instance and fall back to a log, a default or nothing when it
 * is gone. A scene change is a single coroutine that hides the screen, clears what the old scene
 * left behind, loads and uncovers; its handle is what keeps a second change out.
 */
#include "game/shell_ui/static_canvas_manager.h"

#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle/time_scale_manager.h"
#include "game/economy_ui/ui_item_quest_noti.h"
#include "game/framework/sound_manager.h"
#include "game/framework/module_text.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/shell_view.h"
#include "game/shell_ui/common_popup.h"
#include "game/shell_ui/shell_templates.h"
#include "game/ui_kit/toast_popup.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_kit_templates.h"
#include "game/units/block_manager.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace {

std::string_view SceneTypeName(SceneType t) {
  switch (t) {
    case SceneType::Init: return "Init";
    case SceneType::Title: return "Title";
    case SceneType::Home: return "Home";
    case SceneType::Ingame: return "Ingame";
    case SceneType::Loading: return "Loading";
    case SceneType::Intro: return "Intro";
  }
  return std::to_string(static_cast<int32_t>(t));
}

using uibuild::Fill;
ui::RectTransform* Rect(engine::GameObject* go) { return uibuild::RectOf(go); }

}  // namespace

void StaticCanvasManager::RegisterDefaultTemplate() {
  engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
    engine::GameObject* root = ui::CreateUIObject("StaticCanvas", parent);
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->SetSortingOrder(1000);  // above every scene's canvases
    auto* mgr = root->AddComponent<StaticCanvasManager>();
    mgr->rectCanvas = Rect(root);

    // Drawing order, back to front: quest notice, toast, saving mark, shared popup, spinner, curtain.
    engine::GameObject* quest = ui::CreateUIObject("QuestNoti", root->transform());
    Rect(quest)->SetAnchors({0.5f, 1}, {0.5f, 1});
    Rect(quest)->SetSizeDelta({600, 100});
    Rect(quest)->SetAnchoredPosition({0, -120});
    // Not a raycast target, so taps on the notice reach what lies under it.
    quest->AddComponent<ui::Image>()->SetRaycastTarget(false);
    mgr->questNoti = quest->AddComponent<UIItemQuestNoti>();
    quest->SetActive(false);

    mgr->toast = ToastPopup::Build(root->transform())->GetComponent<ToastPopup>();

    engine::GameObject* save = ui::CreateUIObject("SaveGroup", root->transform());
    Rect(save)->SetAnchors({1, 1}, {1, 1});
    Rect(save)->SetSizeDelta({80, 80});
    Rect(save)->SetAnchoredPosition({-60, -60});
    save->AddComponent<ui::Image>()->SetRaycastTarget(false);
    mgr->saveGroup = save->AddComponent<ui::CanvasGroup>();
    mgr->saveGroup->SetBlocksRaycasts(false);
    mgr->saveGroup->SetAlpha(0);  // every show fades in, the first one too
    mgr->objSaveGroup = save;
    save->SetActive(false);

    mgr->commonPopup = CommonPopup::Build(root->transform())->GetComponent<CommonPopup>();

    engine::GameObject* loading = Fill("LoadingGroup", root->transform());
    loading->AddComponent<ui::Image>()->SetColor(engine::Color(0, 0, 0, 0.5f));  // blocks every tap
    mgr->loadingGroup = loading->AddComponent<ui::CanvasGroup>();
    mgr->loadingGroup->SetAlpha(0);
    mgr->objLoadingGroup = loading;
    engine::GameObject* spinner = ui::CreateUIObject("Spinner", loading->transform());
    Rect(spinner)->SetSizeDelta({120, 120});
    spinner->AddComponent<ui::Image>()->SetRaycastTarget(false);
    // Inactive until ShowLoadingLook switches it on; an active group would catch taps even at
    // alpha 0.
    loading->SetActive(false);

    engine::GameObject* curtain = Fill("BlackScreen", root->transform());
    auto* black = curtain->AddComponent<ui::Image>();
    black->SetColor(engine::Color::black());
    // Image and object are both off, so CoSceneChange has to switch on both.
    black->SetEnabled(false);
    mgr->blackScreen = black;
    mgr->objBlackScreen = curtain;
    curtain->SetActive(false);
    return root;
  });
}

// The overlay as the rules' and services' view.
class StaticCanvasShell final : public ShellView {
 public:
  explicit StaticCanvasShell(StaticCanvasManager* owner) : owner_(owner) {}

  void ShowToast(const std::string& text) override { StaticCanvasManager::ShowToast(text); }
  void ShowLoading(bool isShow) override {
    // Sets the look directly: SetLoading goes to shell::SetLoading, the route that brings this
    // look along, and calling it from here would go round in a circle.
    if (StaticCanvasManager* m = owner_.Get()) m->ShowLoadingLook(isShow);
  }
  void ShowSave(bool isShow) override { StaticCanvasManager::SetSave(isShow); }
  bool ShowMessage(const std::string& title, const std::string& content, const std::string& button,
                   std::function<void()> closed) override {
    CommonPopup* popup = StaticCanvasManager::ShowCommonPopup(title, content, engine::Sprite{}, button);
    // On false `closed` is dropped without being run, so the caller must act on the result.
    if (!popup) return false;
    // Attached after ShowCommonPopup, which begins with InitPopup, so the action belongs to the
    // message just opened.
    if (closed) popup->SetCloseCompleteAction(std::move(closed));
    return true;
  }
  bool IsMessageOpen() const override {
    const CommonPopup* common = StaticCanvasManager::CommonPopupInstance();
    return common && common->isOpen();
  }
  void ShowQuestNoti() override { StaticCanvasManager::ShowQuestNoti(); }
  void MsgPurchaseFail(CurrencyType type) override { StaticCanvasManager::MsgPurchaseFail(type); }
  void ShowFastStartPopup(StageReadyResult result, std::function<void()> action) override {
    StaticCanvasManager::ShowFastStartPopup(result, std::move(action));
  }
  bool ShowDataSelect(std::shared_ptr<UserData> cloud, std::function<void(bool)> chosen) override {
    UIManager_Outgame* lobby = UIManager_Outgame::instance();
    // Only the lobby can show this choice; elsewhere the answer is false and `chosen` is not
    // called.
    if (!lobby) return false;
    lobby->ShowPopupDataSelect(std::move(cloud), std::move(chosen));
    return true;
  }
  bool ChangingNow() const override { return StaticCanvasManager::ChangingNow(); }
  void ShowQuitPopup() override {
    if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupQuit();
  }

 private:
  engine::Ref<StaticCanvasManager> owner_;
};

StaticCanvasManager* StaticCanvasManager::CreateInstance() {
  // A template registered earlier under this path is used in place of the default one.
  if (!engine::Templates::Has(kTemplatePath)) RegisterDefaultTemplate();
  engine::GameObject* go = engine::Templates::Instantiate(kTemplatePath);
  if (!go) return nullptr;
  go->SetName("[StaticCanvas]");
  engine::Object::DontDestroyOnLoad(go);
  // Searches the children as well, inactive ones included, so a template may keep the manager
  // below its root.
  StaticCanvasManager* mgr = go->GetComponentInChildren<StaticCanvasManager>(true);
  ui::EventSystem::Ensure();
  return mgr;
}

void StaticCanvasManager::InitializeOnStartup() {
  UiKitTemplates::RegisterAll();
  ShellTemplates::RegisterAll();
  instance_ = CreateInstance();
  StaticCanvasManager* m = instance_.Get();
  if (!m) {
    engine::Debug::LogError("StaticCanvasManager is null");
    return;
  }
  // The manager owns the view while the slot is given a raw pointer, so OnDestroy has to
  // unregister it before shell_ is released.
  m->shell_ = std::make_unique<StaticCanvasShell>(m);
  ViewSlot<ShellView>::Register(m->shell_.get(), m);
}

void StaticCanvasManager::OnDestroy() {
  if (shell_) ViewSlot<ShellView>::Unregister(shell_.get());
  // Clears the slot only if it still names this overlay, so destroying an extra one does not
  // unhook the live one.
  if (instance_.Get() == this) instance_.Reset();
}

// ---- scene change ----

void StaticCanvasManager::SceneChange(SceneType sceneType, float fadeDuration, bool isDirect) {
  StaticCanvasManager* m = instance();
  if (!m) {
    engine::Debug::LogError("StaticCanvasManager is null");
    return;
  }
  // A request during a running change is dropped, not queued, and leaves the target scene as it
  // was.
  if (m->sceneChange_.IsRunning()) {
    engine::Debug::Log("Scene Change 무시 " + std::string(SceneTypeName(sceneType)));
    return;
  }
  m->targetSceneType_ = sceneType;
  // With isDirect false and Home as the type, the Loading scene is loaded while targetSceneType()
  // already answers Home.
  m->sceneChange_ = m->StartCoroutine(m->CoSceneChange(isDirect ? sceneType : SceneType::Loading, fadeDuration));
}

engine::Routine StaticCanvasManager::CoSceneChange(SceneType load, float fadeDuration) {
  changingNow_ = true;
  // A Ref held by the coroutine: the image is tested again after the waits, as it may be destroyed
  // during one of them.
  engine::Ref<ui::Image> curtain = blackScreen;
  if (engine::GameObject* o = objBlackScreen.Get()) o->SetActive(true);
  if (curtain) {
    // A fade left on the curtain would fight the new one over the alpha.
    Tweens::Kill(curtain.Get());
    curtain->SetEnabled(true);
    curtain->SetAlpha(0);
    // Runs on real time, so the curtain closes even if the battle has stopped the game clock.
    engine::Tween in = UiTweens::Fade(curtain.Get(), 1, fadeDuration).SetEase(Ease::InSine).SetUpdate(true);
    engine::WaitWhile fading([in] { return in.IsActive(); });  // named: a temporary awaitable holding captures is unsafe
    co_await fading;
  }

  // The battle is taken apart only now, with the curtain closed, so the player does not see it
  // vanish.
  if (BlockManager* bm = BlockManager::instance()) bm->Dispose();
  // Every factor of the battle's game speed goes back to 1, the drag slow-down included.
  TimeScaleManager::ResetTimeScale();
  CommandManager::Clear();
  // The old scene's tweens stop before the load: the new scene's objects start theirs (their
  // fade-ins) while it loads, and those must run.
  Tweens::KillAll();
  if (SoundManager* sound = SoundManager::instance.Get()) sound->HoldDuck();
  // The enum value doubles as the scene's build index, so the order of SceneType and of the
  // build's scene list must agree.
  const int32_t index = static_cast<int32_t>(load);
  auto op = engine::SceneManager::LoadSceneAsync(index);
  engine::WaitUntil loaded([op] { return op->isDone(); });
  co_await loaded;

  // If another scene is active after the load, the recorded type keeps its old value.
  if (engine::SceneManager::GetActiveScene()->buildIndex() == index) Global::currentSceneType = load;
  // KillAll stopped the overlay's own fades too, so the saving mark gets a fresh fade-out here.
  SetSave(false);
  if (ToastPopup* t = toast.Get()) {
    t->OnClick_Hide();
    // A toast already fading out lost its fade to the tween stop above: take it down now.
    if (!t->isShow && t->gameObject()->activeSelf() && !Tweens::IsTweening(t->canvasGroup.Get()))
      t->gameObject()->SetActive(false);
  }
  HideQuestNoti();
  co_await engine::NextFrame{};

  // The new scene may have changed the time scale during its first frame. The curtain now opens on
  // the game clock, and at scale 0 that fade would not end.
  TimeScaleManager::ResetTimeScale();
  if (curtain) {
    engine::Tween out = UiTweens::Fade(curtain.Get(), 0, fadeDuration).SetEase(Ease::OutSine).SetUpdate(false);
    engine::WaitWhile fading([out] { return out.IsActive(); });
    co_await fading;
  }
  if (curtain) curtain->SetEnabled(false);
  if (engine::GameObject* o = objBlackScreen.Get()) o->SetActive(false);
  // Released only after the curtain is open, so SceneChange refuses new requests during the
  // fade-out as well.
  sceneChange_.Reset();
  changingNow_ = false;
}

SceneType StaticCanvasManager::targetSceneType() {
  StaticCanvasManager* m = instance();
  // Init stands for "no overlay" here as well as for the starting value.
  return m ? m->targetSceneType_ : SceneType::Init;
}
void StaticCanvasManager::SetTargetSceneType(SceneType t) {
  if (StaticCanvasManager* m = instance()) m->targetSceneType_ = t;
}
bool StaticCanvasManager::ChangingNow() {
  StaticCanvasManager* m = instance();
  return m && m->changingNow_;
}
void StaticCanvasManager::SetChangingNow(bool v) {
  // Changes only the reported flag; SceneChange tests its coroutine handle and is neither blocked
  // nor freed by this.
  if (StaticCanvasManager* m = instance()) m->changingNow_ = v;
}

void StaticCanvasManager::SetSceneChangeColor(engine::Color c) {
  StaticCanvasManager* m = instance();
  // The colour stays for later changes too. Its alpha does not matter there, since CoSceneChange
  // sets the alpha to 0 before fading in.
  if (m && m->blackScreen) m->blackScreen->SetColor(c);
}

void StaticCanvasManager::SetSceneChangerMaterial(engine::MaterialPtr mat) {
  StaticCanvasManager* m = instance();
  if (m && m->blackScreen) m->blackScreen->SetMaterial(std::move(mat));
}

// ---- spinner and saving mark ----

void StaticCanvasManager::SetLoading(bool isShow) { shell::SetLoading(isShow); }

void StaticCanvasManager::ShowLoadingLook(bool isShow) {
  ui::CanvasGroup* group = loadingGroup.Get();
  engine::GameObject* obj = objLoadingGroup.Get();
  // Stopped before anything else: a hide still under way would switch the object off in its
  // OnComplete, after a new show had switched it on.
  if (group) Tweens::Kill(group);
  if (!group || !obj) return;
  if (isShow) {
    obj->SetActive(true);
    UiTweens::Fade(group, 1, 0.2f).SetUpdate(true);
  } else if (obj->activeSelf()) {
    // The fade may outlast the object, so the callback holds a Ref and tests it.
    engine::Ref<engine::GameObject> o(obj);
    UiTweens::Fade(group, 0, 0.2f).SetUpdate(true).OnComplete([o] {
      if (o) o->SetActive(false);
    });
  }
}

void StaticCanvasManager::SetSave(bool isShow) {
  StaticCanvasManager* m = instance();
  if (!m) return;
  ui::CanvasGroup* group = m->saveGroup.Get();
  engine::GameObject* obj = m->objSaveGroup.Get();
  // As with the spinner, an old hide must not complete after a new show.
  if (group) Tweens::Kill(group);
  if (!group || !obj) return;
  if (isShow) {
    obj->SetActive(true);
    // The delay keeps short saves from flickering: if the hide comes 0.1 s after the show, the
    // alpha is still 0 and the mark is not seen.
    UiTweens::Fade(group, 1, 0.5f).SetDelay(0.2f).SetUpdate(true);
  } else if (obj->activeSelf()) {
    engine::Ref<engine::GameObject> o(obj);
    UiTweens::Fade(group, 0, 0.5f).SetUpdate(true).OnComplete([o] {
      if (o) o->SetActive(false);
    });
  }
}

// ---- toast, quest notice, popups ----

void StaticCanvasManager::ShowToast(int32_t textId) { ShowToast(ModuleText::Get(textId)); }

void StaticCanvasManager::ShowToast(const std::string& text) {
  StaticCanvasManager* m = instance();
  // The toast is tested apart from the overlay, as a template may leave that field unset.
  if (m && m->toast) m->toast->Show(text);
}

void StaticCanvasManager::HideToast() {
  StaticCanvasManager* m = instance();
  if (m && m->toast) m->toast->Hide();
}

void StaticCanvasManager::ShowQuestNoti() {
  StaticCanvasManager* m = instance();
  if (m && m->questNoti) m->questNoti->StartProcess();
}

void StaticCanvasManager::HideQuestNoti() {
  StaticCanvasManager* m = instance();
  if (m && m->questNoti) m->questNoti->Hide();
}

engine::Vector2 StaticCanvasManager::GetCanvasPos(engine::Vector2 viewPos) {
  StaticCanvasManager* m = instance();
  engine::Vector2 size = m && m->rectCanvas ? m->rectCanvas->rect().size() : engine::Vector2{};
  // Measured from the centre of the canvas: at a size of 1000 by 600, the viewport point (1, 0.5)
  // gives (500, 0) and (0.5, 0.5) gives (0, 0).
  return {(viewPos.x - 0.5f) * size.x, (viewPos.y - 0.5f) * size.y};
}

CommonPopup* StaticCanvasManager::CommonPopupInstance() {
  StaticCanvasManager* m = instance();
  // Null when the overlay or its popup is gone, so callers must test the result.
  return m ? m->commonPopup.Get() : nullptr;
}


