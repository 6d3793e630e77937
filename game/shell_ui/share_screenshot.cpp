/*
 * Captures the window into one PNG file, hands it with a text to the share sheet and reports a
 * completed share to the quests. A tap runs from ShareButton::OnClick_Capture through
 * Screenshot::Capture and its coroutine to Share::ShareFile, and the answer returns through
 * OnShared. The button finds the Screenshot by its static instance, so that component must be
 * awake before a tap. The community group link, built from app settings, is opened here too.
 */
#include "game/shell_ui/share_screenshot.h"

#include <exception>

#include "engine/application.h"
#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui/selectable.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/player/user_data_manager.h"
#include "game/services/app_settings.h"
#include "game/services/qq_group.h"
#include "game/ui_kit/ui_build.h"

namespace ShareScreenshot {

void Share::ShareFile(const std::string& path, const std::string& subject, const std::string& text, ShareCallback callback) {
  Subject = subject;
  Content = text;
  engine::Debug::Log("Share: " + path + " \"" + Subject + "\" " + Content);
  if (sheet) {
    sheet(path, Subject, Content, std::move(callback));
    return;
  }
  const ShareResult r = !path.empty() && engine::FileExists(path) ? ShareResult::Shared : ShareResult::NotShared;
  if (callback) callback(r, std::string());
}

void Share::ShareText(const std::string& subject, const std::string& text, ShareCallback callback) {
  Subject = subject;
  Content = text;
  engine::Debug::Log("Share: \"" + Subject + "\" " + Content);
  if (sheet) {
    sheet(std::string(), Subject, Content, std::move(callback));
    return;
  }
  // With no sheet and no file to look for, nothing can be decided, so the answer is Unknown.
  if (callback) callback(ShareResult::Unknown, std::string());
}

std::string Screenshot::FilePath() {
  const std::string& dir = engine::Application::persistentDataPath();
  // The name is fixed, so a new capture overwrites the last file; an empty data path gives
  // ./shared_img.png.
  return (dir.empty() ? std::string(".") : dir) + "/shared_img.png";
}

void Screenshot::Awake() {
  instance_ = this;
  // The stock invitation pictures are resources of the platform package; this build has none.
  inviteImagePathList.clear();
}

void Screenshot::OnEnable() {
  engine::SceneManager::sceneLoaded() += engine::Delegate<engine::Scene*>::Bind(this, &Screenshot::OnSceneLoaded);
}

void Screenshot::OnDisable() {
  engine::SceneManager::sceneLoaded() -= engine::Delegate<engine::Scene*>::Bind(this, &Screenshot::OnSceneLoaded);
}

void Screenshot::OnSceneLoaded(engine::Scene*) { DestroyCaptured(); }

void Screenshot::OnDestroy() {
  // A newer Screenshot may have taken the slot in its Awake; that one must stay registered.
  if (instance_.Get() == this) instance_.Reset();
}

void Screenshot::SetDecoActive(int32_t index, bool active) {
  if (_decoObjects.empty()) {
    engine::Debug::LogError("데코프리팹이 널임");
    return;
  }
  if (index < 0 || index >= static_cast<int32_t>(_decoObjects.size())) return;
  if (engine::GameObject* g = _decoObjects[static_cast<size_t>(index)].Get()) g->SetActive(active);
}

// Forgets the path only; the PNG stays on disk until the next capture writes over it.
void Screenshot::DestroyCaptured() { Captured.clear(); }

std::string Screenshot::GetRandomShareImagePath() const {
  if (inviteImagePathList.empty()) return std::string();
  // Range has to leave out its upper bound here: with three paths only 0, 1 and 2 are valid.
  return inviteImagePathList[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(inviteImagePathList.size())))];
}

void Screenshot::Capture(int32_t decoIndex, std::function<void(const std::string&)> textureCallback, ShareCallback shareCallback) {
  // The coroutine resets `current` when it ends, so a set handle means a capture still waiting;
  // the new request replaces it and the old callbacks do not run.
  if (current) StopCoroutine(current);
  DestroyCaptured();
  current = StartCoroutine(CoCapture(decoIndex, std::move(textureCallback), std::move(shareCallback)));
}

// The callbacks come by value because the coroutine lives on after Capture has returned.
engine::Routine Screenshot::CoCapture(int32_t decoIndex, std::function<void(const std::string&)> textureCallback,
                                      ShareCallback shareCallback) {
  SetDecoActive(decoIndex, true);
  // The decoration must be drawn before the grab, so the frame is left to finish with it switched
  // on.
  co_await engine::WaitForEndOfFrame{};
  const std::string path = FilePath();
  if (captureFrame && captureFrame(path)) {
    Captured = path;
    engine::Debug::Log("Screenshot: " + path);
  } else {
    engine::Debug::LogWarning("Screenshot: no window to capture");
  }
  SetDecoActive(decoIndex, false);
  // After a failed capture Captured is still empty, so ShareFile without a sheet answers
  // NotShared.
  if (autoShare) {
    const std::string link = AppSettings::GetString("links", "share_store_link");
    Share::ShareFile(Captured, link, ModuleText::Get(1402) + "\n" + link + " " + ModuleText::Get(2), shareCallback);
  }
  if (textureCallback) textureCallback(Captured);
  current.Reset();
}

}  // namespace ShareScreenshot

// ---- the community link ----

std::string QQGroup::AndroidKey() { return AppSettings::GetString("qq_group", "AndroidKey"); }
std::string QQGroup::IOSUin() { return AppSettings::GetString("qq_group", "IOSUin"); }
std::string QQGroup::IOSKey() { return AppSettings::GetString("qq_group", "IOSKey"); }
std::string QQGroup::AndroidURL() { return AppSettings::GetString("qq_group", "AndroidURL"); }

// For a pattern a={0}&b={1} with uin 12 and key k the result is a=12&b=k. Both markers must be
// present: find returns npos otherwise and replace throws std::out_of_range.
std::string QQGroup::FullIOSURL() {
  std::string u = IOSURL();
  u.replace(u.find("{0}"), 3, IOSUin());
  u.replace(u.find("{1}"), 3, IOSKey());
  return u;
}

bool QQGroup::JoinQQGroupAndroidURL() {
  if (AndroidURL().empty()) {
    engine::Debug::LogWarning("JoinQQGroup: no group link is set");
    return false;
  }
  // An exception from building or opening the link becomes a log and false; true means only that
  // the call returned.
  try {
    engine::Application::OpenURL(FullAndroidURL());
    return true;
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return false;
  }
}

// ---- the share button ----

ShareButton* ShareButton::Build(engine::Transform* parent, engine::Vector2 size) {
  engine::GameObject* holder = uibuild::Node("btnShare", parent, size);
  uibuild::AddImage(holder, engine::Color(0.3f, 0.3f, 0.4f, 1));
  auto* b = holder->AddComponent<ShareButton>();
  // The picture is a child so that hiding it for a capture leaves the holder, and this component,
  // active.
  engine::GameObject* image = uibuild::Node("imgBtn", holder->transform(), size);
  b->imgBtn = uibuild::AddImage(image, engine::Color::white(), true);
  uibuild::AddButton(image, engine::Delegate<>::Bind(b, &ShareButton::OnClick_Capture));
  return b;
}

void ShareButton::Start() {
  if (UserDataManager::CheckNeedTutorial(TutorialType::End)) gameObject()->SetActive(false);
  sprite = Assets::GetSprite("UI/Icon/ui_icon_share_aos");
  if (engine::ui::Image* i = imgBtn.Get()) {
    i->SetSprite(sprite);
    i->SetNativeSize();
  }
}

void ShareButton::OnDisable() {
  if (engine::ui::Image* i = imgBtn.Get()) i->gameObject()->SetActive(true);
}

void ShareButton::OnClick_Capture() {
  if (engine::ui::Image* i = imgBtn.Get()) i->gameObject()->SetActive(false);
  ShareScreenshot::Screenshot* s = ShareScreenshot::Screenshot::Instance();
  if (!s) {
    engine::Debug::LogWarning("ShareButton: no screenshot service");
    if (engine::ui::Image* i = imgBtn.Get()) i->gameObject()->SetActive(true);
    return;
  }
  // The sheet may answer after the button is destroyed; the Ref then yields null and the answer is
  // dropped.
  engine::Ref<ShareButton> self(this);
  s->Capture(0, nullptr, [self](ShareScreenshot::ShareResult r, const std::string& target) {
    if (ShareButton* b = self.Get()) b->OnShared(r, target);
  });
}

void ShareButton::OnShared(ShareScreenshot::ShareResult result, const std::string& target) {
  if (result == ShareScreenshot::ShareResult::Shared) {
    engine::Debug::Log("Share: shared" + (target.empty() ? std::string() : " to " + target));
    UserDataManager::ReportQuest(QuestConditionType::Share, 1, 0);
    // After a completed share the picture stays hidden until OnDisable shows it again; the other
    // results bring it back at once for another try.
    return;
  }
  if (engine::ui::Image* i = imgBtn.Get()) i->gameObject()->SetActive(true);
  engine::Debug::Log(std::string("Share: ") + (result == ShareScreenshot::ShareResult::NotShared ? "not shared" : "undetermined"));
}
