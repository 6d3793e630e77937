// A HUD that follows a world object skips its placement while nothing it rests on has changed:
// after any one change, it must stand where a HUD placed afresh on the same inputs stands.
#include <gtest/gtest.h>

#include <functional>

#include "engine/camera.h"
#include "engine/ui/canvas.h"
#include "game/ui_kit/hud_object.h"
#include "game/ui_kit/ui_build.h"
#include "support/engine_fixture.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Handles to one small scene, so that a case can reach any input of the placement and change it
// alone.
struct Rig {
  engine::ui::Canvas* canvas = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* holder = nullptr;  // the target's parent
  engine::GameObject* target = nullptr;
  engine::Camera* camera = nullptr;
  HudObject* hud = nullptr;
};

// One input to disturb, applied after the HUD has already settled on the old values.
struct FollowCase {
  const char* name;
  std::function<void(Rig&)> change;
};

class HudFollowTest : public EngineTest {
 protected:
  // The target's world position comes from its parent: (1, 2) + (0.5, -0.25) = (1.5, 1.75).
  // Moving, scaling or turning the holder therefore shifts the target without touching its own
  // local values.
  Rig Build() {
    Rig s;
    s.canvas = engine::ui::CreateCanvas("Screen");
    s.panel = uibuild::Node("Panel", s.canvas->transform(), {400, 400}, {50, -30});
    s.holder = engine::GameObject::Create("Holder");
    s.holder->transform()->SetPosition({1.0f, 2.0f, 0});
    s.target = engine::GameObject::Create("Target", s.holder->transform());
    s.target->transform()->SetLocalPosition({0.5f, -0.25f, 0});
    s.camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    s.camera->transform()->SetPosition({0.3f, 0.1f, -10});
    s.hud = AddHud(s);
    return s;
  }
  // Does not store the HUD in the rig, so that Fresh can add a second one beside the HUD under
  // test without replacing it.
  HudObject* AddHud(Rig& s) {
    auto* hud = uibuild::Node("Hud", s.panel->transform(), {10, 10})->AddComponent<HudObject>();
    hud->targetTrans = s.target->transform();
    hud->worldCamera = s.camera;
    hud->offset = {0, 0.75f, 0};
    return hud;
  }
  // Where a HUD made now and placed once stands.
  Vector3 Fresh(Rig& s) {
    HudObject* fresh = AddHud(s);
    // AddHud fills in the starting target and offset, but two cases change these on the HUD
    // itself. Without the copy, the fresh one would be placed on outdated inputs.
    fresh->targetTrans = s.hud->targetTrans;
    fresh->offset = s.hud->offset;
    fresh->UpdateUiLocalPosFromTargetPos();
    const Vector3 at = fresh->rtBody()->localPosition();
    // The position is already copied out, and immediate removal leaves no second HUD behind in the
    // scene.
    engine::Object::DestroyImmediate(fresh->gameObject());
    return at;
  }
};

}  // namespace

TEST_F(HudFollowTest, AnyChangeOfWhatTheHudRestsOnPlacesItAgain) {
  // The first case checks that skipping leaves the HUD in place. The last changes no input at all,
  // only the result, so the HUD must also notice that its body is no longer where it was put.
  const FollowCase cases[] = {
      {"nothing", [](Rig&) {}},
      {"target moved", [](Rig& s) { s.target->transform()->SetLocalPosition({1.5f, 0.25f, 0}); }},
      {"target's parent moved", [](Rig& s) { s.holder->transform()->SetLocalPosition({-2, 1, 0}); }},
      {"target's parent scaled", [](Rig& s) { s.holder->transform()->SetLocalScale({2, 3, 1}); }},
      {"target's parent turned",
       [](Rig& s) { s.holder->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90)); }},
      {"target moved to another parent",
       [](Rig& s) {
         engine::GameObject* other = engine::GameObject::Create("Other");
         other->transform()->SetPosition({3, 3, 0});
         // Passing false keeps the local position, so the world position jumps from (1.5, 1.75) to
         // (3 + 0.5, 3 - 0.25) = (3.5, 2.75).
         s.target->transform()->SetParent(other->transform(), false);
       }},
      {"another target", [](Rig& s) { s.hud->targetTrans = s.holder->transform(); }},
      {"offset", [](Rig& s) { s.hud->offset = {0.5f, 0, 0}; }},
      {"camera moved", [](Rig& s) { s.camera->transform()->SetPosition({-1, 0.5f, -10}); }},
      {"camera zoomed", [](Rig& s) { s.camera->SetOrthographicSize(3.0f); }},
      {"screen resized", [](Rig&) { engine::ui::Screen::SetResolution(1080, 1920); }},
      {"parent rectangle moved",
       [](Rig& s) { uibuild::RectOf(s.panel)->SetAnchoredPosition({-120, 45}); }},
      {"parent rectangle scaled", [](Rig& s) { s.panel->transform()->SetLocalScale({0.5f, 0.5f, 1}); }},
      {"body moved by hand", [](Rig& s) { s.hud->rtBody()->SetLocalPosition({7, 7, 0}); }},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the scene is built, because the resize case leaves 1080 x 1920 behind for the
    // next round.
    engine::ui::Screen::SetResolution(720, 1280);
    Rig s = Build();
    s.hud->UpdateUiLocalPosFromTargetPos();
    s.hud->UpdateUiLocalPosFromTargetPos();  // the second placement rests on the first
    c.change(s);
    s.hud->UpdateUiLocalPosFromTargetPos();
    const Vector3 got = s.hud->rtBody()->localPosition();
    const Vector3 want = Fresh(s);
    // Compared exactly: both positions come from the same inputs, and a tolerance could hide a
    // small change that was skipped.
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
    engine::Object::DestroyImmediate(s.canvas->gameObject());
    engine::Object::DestroyImmediate(s.holder);
    engine::Object::DestroyImmediate(s.camera->gameObject());
  }
  // The resolution is static, so it is put back for whatever test runs next.
  engine::ui::Screen::SetResolution(720, 1280);
}
