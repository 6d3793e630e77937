#pragma once
// Finding, reading and driving widgets as a player would, and listing the world's pictures: for
// tests, the terminal view and the window.
//
// Paths are object names joined by '/', starting at a root object of the active or persistent
// scene ("Canvas/Popup/BtnOk"). A tap goes through the raycast at the widget's screen centre, so
// whatever lies in front of the widget takes it, exactly as it would take a finger.
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine::ui {

struct VisibleWidget {
  std::string path;
  std::string name;
  std::string kind;  // "Text", "Image", "Button", "Toggle", "Slider", "InputField", "RawImage"
  std::string text;  // visible text of a text, or of the texts inside a button
  std::string sprite;
  Rect screenRect;
  bool interactable = false;
  GameObject* object = nullptr;  // the widget itself (siblings may share a path); valid until the tree changes
};

// One picture of the world (an object with a sprite renderer), for the views that draw the board.
struct WorldObject {
  std::string path;
  std::string name;
  Vector3 position;       // world position
  Vector3 scale{1, 1, 1};  // world (lossy) scale
  std::string sprite;     // the renderer's sprite key; empty when it shows none
  Color color = Color::white();
  bool active = false;  // active in the hierarchy with its renderer enabled
  std::string sortingLayer;
  int32_t sortingOrder = 0;
};

enum class TapOutcome : int32_t {
  Hit = 0,         // the raycast reached the widget (or something inside it)
  Blocked = 1,     // another object in front took the tap
  Missed = 2,      // nothing takes raycasts at that point
  NotFound = 3,    // no such widget
  NotVisible = 4,  // inactive, faded out or outside a visible canvas: nothing was sent
};

struct TapResult {
  TapOutcome outcome = TapOutcome::NotFound;
  Ref<GameObject> hit;  // the object the raycast found
  std::string hitPath;
  bool ok() const { return outcome == TapOutcome::Hit; }
};

class UiQuery {
 public:
  // By path from a root object; includes inactive objects. None when a segment is missing.
  static GameObject* Find(const std::string& path);
  // The first object with that name in hierarchy order (the active scene, then the persistent
  // one); visible objects are preferred over hidden ones.
  static GameObject* FindByName(const std::string& name);
  static std::vector<GameObject*> FindAllByName(const std::string& name, bool includeInactive = false);
  // A path when it contains '/', else a name.
  static GameObject* Resolve(const std::string& pathOrName);
  static std::string PathOf(const GameObject* go);

  // Active, inside an enabled canvas, and not faded to alpha 0 (canvas groups and, for a
  // graphic, its own colour).
  static bool IsVisible(const GameObject* go);
  // Every visible widget in drawing order (back to front).
  static std::vector<VisibleWidget> ListVisible();
  static std::vector<std::string> VisibleTexts();
  // Whether some visible text contains the fragment.
  static bool IsTextVisible(const std::string& fragment);
  // The visible text of the object's text (or of the texts below it, joined by " ").
  static std::string TextOf(const GameObject* go);

  // Every world picture of the active and persistent scenes in drawing order (back to front): by
  // sorting order, then in hierarchy order. Hidden ones (inactive, or a disabled renderer) only
  // when asked, with `active` false. Sorting layers are reported, not ordered.
  static std::vector<WorldObject> ListWorld(bool includeHidden = false);

  static TapResult Tap(GameObject* go);
  static TapResult Tap(const std::string& pathOrName);
  static TapResult TapAt(Vector2 screenPoint);
  // Presses at `from`, moves to `to` in `frames` steps (one engine frame each) and releases.
  static void DragPoints(Vector2 from, Vector2 to, int32_t frames = 10);
  static bool Drag(GameObject* from, GameObject* to, int32_t frames = 10);
  static bool Drag(const std::string& from, const std::string& to, int32_t frames = 10);

  static std::optional<Vector2> ScreenCenterOf(const GameObject* go);
};

std::string_view TapOutcomeName(TapOutcome o);

}  // namespace engine::ui
