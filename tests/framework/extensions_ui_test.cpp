/*
 * Checks three groups of helpers: finding an animation clip by name, asking whether the mouse or a
 * touch is over a UI node, and rebuilding a layout group on demand. Each test builds a small scene
 * on the UI fixture and reads the result back. The pointer test steps a frame after each input
 * change before it asks; the layout test steps none.
 */
#include "game/framework/extensions_ui.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animator.h"
#include "ui/ui_fixture.h"

namespace {

using namespace Quillmarsh::Ovenrow::Libraries::Extensions;

class ExtensionsUiTest : public UiTest {};

TEST_F(ExtensionsUiTest, GetClipFindsTheFirstClipByName) {
  auto ctl = std::make_shared<engine::AnimatorController>("Chest");
  ctl->AddState("Chest_Idle", 1.0f, true);
  ctl->AddState("Chest_Open", 0.5f);
  // The state is called Chest_Open_Alias but its clip is again Chest_Open, 2 seconds long. A
  // lookup by state name, or one that kept the last match, would not give the expected 0.5.
  engine::AnimatorState alias;
  alias.name = "Chest_Open_Alias";
  alias.clip = {"Chest_Open", 2.0f, false, {}};
  ctl->AddState(alias);
  auto* anim = engine::GameObject::Create("chest")->AddComponent<engine::Animator>();

  EXPECT_EQ(Animations::GetClip(anim, "Chest_Open"), nullptr) << "no controller yet";
  anim->SetController(ctl);
  const engine::AnimationClip* open = Animations::GetClip(anim, "Chest_Open");
  ASSERT_NE(open, nullptr);
  EXPECT_FLOAT_EQ(open->length, 0.5f) << "the first clip of that name";
  EXPECT_EQ(Animations::GetClip(anim, "Chest_Idle")->name, "Chest_Idle");
  EXPECT_EQ(Animations::GetClip(anim, "chest_open"), nullptr);
  EXPECT_EQ(Animations::GetClip(anim, ""), nullptr);
  EXPECT_EQ(Animations::GetClip(nullptr, "Chest_Open"), nullptr);
}

TEST_F(ExtensionsUiTest, PointerOverUiByMouseOrAnyTouch) {
  ImageBox("Panel", root(), {0, 0}, {100, 100});
  engine::ui::EventSystem* es = engine::ui::EventSystem::Ensure();
  const engine::Vector2 over{360, 640};
  const engine::Vector2 away{10, 10};

  engine::Input::SetMousePosition(away);
  Frames(1);
  EXPECT_FALSE(Inputs::IsAllPointerOverSceneNode(es));

  engine::Input::SetMousePosition(over);
  Frames(1);
  EXPECT_TRUE(Inputs::IsAllPointerOverSceneNode(es)) << "mouse";

  engine::Input::SetMousePosition(away);
  // With the mouse moved off the panel, only a touch can make the answer true. The ids 2 and 5
  // leave gaps, so they cannot double as positions in the touch list.
  engine::Input::BeginTouch(2, away);
  engine::Input::BeginTouch(5, over);
  Frames(1);
  EXPECT_TRUE(Inputs::IsAllPointerOverSceneNode(es)) << "the second touch";

  engine::Input::MoveTouch(5, away);
  Frames(1);
  EXPECT_FALSE(Inputs::IsAllPointerOverSceneNode(es));
  EXPECT_FALSE(Inputs::IsAllPointerOverSceneNode(nullptr));
}

TEST_F(ExtensionsUiTest, RefreshLayoutRebuildsAtOnce) {
  auto* list = Box("List", root(), {0, 0}, {200, 300});
  auto* group = list->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
  group->SetSpacing(10);
  // With height control off, each child keeps its own 40 units. The top edges are then 40 + 10
  // spacing = 50 apart.
  group->SetChildControlHeight(false);
  group->SetChildForceExpandHeight(false);
  auto* a = Box("A", list, {0, 0}, {50, 40});
  auto* b = Box("B", list, {0, 0}, {50, 40});
  Ui::RefreshLayout(group);
  // No frame has run: the rebuild placed B below A already.
  EXPECT_FLOAT_EQ(a->screenRect().yMax() - b->screenRect().yMax(), 50.0f);
  Ui::RefreshLayout(nullptr);
}

}  // namespace
