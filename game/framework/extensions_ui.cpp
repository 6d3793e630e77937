/*
 * Null-tolerant helpers for clip lookup, pointer-over-UI tests and layout rebuilds, each a static
 * call that keeps no state and answers a null argument with null, false or no action.
 */
#include "game/framework/extensions_ui.h"

#include "engine/anim/animator.h"
#include "engine/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"

namespace Quillmarsh::Ovenrow::Libraries::Extensions {

const engine::AnimationClip* Animations::GetClip(const engine::Animator* animator, std::string_view name) {
  if (!animator) return nullptr;
  for (const engine::AnimationClip* clip : animator->animationClips()) {
    // Null entries in the clip list are stepped over before the name is read.
    if (clip && clip->name == name) return clip;
  }
  return nullptr;
}

bool Inputs::IsAllPointerOverSceneNode(const engine::ui::EventSystem* eventSystem) {
  if (!eventSystem) return false;
  if (eventSystem->IsPointerOverGameObject(-1)) return true;
  for (const engine::Touch& touch : engine::Input::touches()) {
    if (eventSystem->IsPointerOverGameObject(touch.fingerId)) return true;
  }
  return false;
}

void Ui::RefreshLayout(engine::ui::LayoutGroup* layoutGroup) {
  if (!layoutGroup) return;
  // Rebuilds immediately instead of waiting for the next layout pass, so sizes read right after
  // the call are current.
  engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(layoutGroup->rectTransform());
}

}  // namespace Quillmarsh::Ovenrow::Libraries::Extensions
