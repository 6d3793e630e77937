#pragma once
// The studio library's extension helpers over the animator, the event system and layouts.
#include <string_view>

namespace engine {
class Animator;
struct AnimationClip;
}  // namespace engine
namespace engine::ui {
class EventSystem;
class LayoutGroup;
}  // namespace engine::ui

namespace Quillmarsh::Ovenrow::Libraries::Extensions {

class Animations {
 public:
  // The first clip of the animator's controller named `name`; null when none.
  static const engine::AnimationClip* GetClip(const engine::Animator* animator, std::string_view name);
};

class Inputs {
 public:
  // True when the mouse pointer, or any current touch (by its finger id), is over a UI element.
  static bool IsAllPointerOverSceneNode(const engine::ui::EventSystem* eventSystem);
};

class Ui {
 public:
  // Rebuilds the group's layout now.
  static void RefreshLayout(engine::ui::LayoutGroup* layoutGroup);
};

}  // namespace Quillmarsh::Ovenrow::Libraries::Extensions
