#pragma once
// Sharing: a screen capture written as a PNG file and handed with a text to the platform's share
// sheet, and the share button of the lobby that counts a completed share for the quests; the
// community link is game/services/qq_group.h.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"

namespace ShareScreenshot {

// What the share sheet reports: undetermined, shared or not shared, and the target app's name.
enum class ShareResult : int32_t { Unknown = 0, Shared = 1, NotShared = 2 };
using ShareCallback = std::function<void(ShareResult, const std::string& target)>;

class Share {
 public:
  static inline std::string Subject = "Subject";
  static inline std::string Content = "HelloWorld";
  // The platform's share sheet; the front end may install one. Without one a file that exists
  // counts as shared (the file is there for the player to pass on), anything else as not shared.
  static inline std::function<void(const std::string& file, const std::string& subject, const std::string& text,
                                   ShareCallback)> sheet;
  static void ShareFile(const std::string& path, const std::string& subject, const std::string& text, ShareCallback callback);
  static void ShareText(const std::string& subject, const std::string& text, ShareCallback callback);
};

class Screenshot : public engine::Behaviour {
 public:
  static Screenshot* Instance() { return instance_.Get(); }
  // Writes the window's last frame as a PNG; set by the window front end. Without it there is no
  // screen to capture.
  static inline std::function<bool(const std::string& path)> captureFrame;

  std::vector<engine::Ref<engine::GameObject>> _decoObjects;
  bool autoShare = true;
  engine::RoutineHandle current;
  // The last capture's file, empty when none.
  std::string Captured;
  std::vector<std::string> inviteImagePathList;

  static std::string FilePath();
  void Capture(int32_t decoIndex, std::function<void(const std::string& captured)> textureCallback, ShareCallback shareCallback);
  std::string GetRandomShareImagePath() const;
  void SetDecoActive(int32_t index, bool active);
  void DestroyCaptured();

  void Awake() override;
  // Captures do not outlive a scene: while enabled, every scene load destroys the last one.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnSceneLoaded(engine::Scene* scene);

 private:
  engine::Routine CoCapture(int32_t decoIndex, std::function<void(const std::string&)> textureCallback, ShareCallback shareCallback);
  static inline engine::Ref<Screenshot> instance_;
};

}  // namespace ShareScreenshot

// The share button: hidden during the opening tutorial; a completed share counts for the quests.
class ShareButton : public engine::Behaviour {
 public:
  // The button under `parent`: a holder with this component and its tappable image "imgBtn".
  static ShareButton* Build(engine::Transform* parent, engine::Vector2 size = {90, 90});

  engine::Ref<engine::ui::Image> imgBtn;
  engine::Sprite sprite;
  void Start() override;
  void OnDisable() override;
  void OnClick_Capture();
  void OnShared(ShareScreenshot::ShareResult result, const std::string& target);
};
