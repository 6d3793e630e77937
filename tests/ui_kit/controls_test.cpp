// The blur backdrop, the generic controls (through taps on the event system), the panel stack,
// the fill bar, the outline and the effect wrappers.
#include <gtest/gtest.h>

#include "engine/cursor.h"
#include "engine/input.h"
#include "engine/system_info.h"
#include "engine/time.h"
#include "game/ui_kit/lens_flare_layer.h"
#include "game/ui_kit/module_blur_panel.h"
#include "game/ui_kit/module_cursor.h"
#include "game/ui_kit/sui_controls.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_effects.h"
#include "ui/ui_fixture.h"

using engine::Engine;
using engine::Vector2;
using engine::ui::UiQuery;

namespace {
// Gives each test a canvas plus a capable device, and a helper that turns a bare node into
// something a pointer can hit.
class ControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The blur panel picks its method by device: with these figures it blends a material, while at
    // 2048 of memory it falls back to a plain dim. Setting them before each test keeps the low-end
    // test's value from leaking into the next one.
    engine::SystemInfo::SetSystemMemorySize(8192);
    engine::SystemInfo::SetProcessorFrequency(2800);
  }
  // A control on an image taking raycasts.
  template <class T>
  T* Control(const std::string& name, Vector2 pos = {}) {
    // The position is an offset from the centre of the 720 x 1280 screen, so {0, 300} puts the
    // middle of the control at (360, 940). The image's colour matters too: the dim check expects
    // exactly this one back.
    engine::GameObject* go = uibuild::Node(name, canvas->transform(), {200, 100}, pos);
    uibuild::AddImage(go, engine::Color(0.2f, 0.4f, 0.6f, 1), true);
    return go->AddComponent<T>();
  }
};
}  // namespace

TEST_F(ControlsTest, PanelStackHidesShowsAndRestores) {
  // The stack is static and outlives a test, and this one ends with a panel still on it, so it has
  // to start from a known empty state.
  SUIPanel::ResetStack();
  std::vector<std::string> log;
  // Panels start inactive, so that an active one proves the stack woke it. The name is captured by
  // copy because the parameter refers to a temporary that is gone when the callbacks run.
  auto make = [&](const std::string& name) {
    auto* p = uibuild::Node(name, canvas->transform(), {720, 1280})->AddComponent<SUIPanel>();
    p->OnShowCallback = [&log, name] { log.push_back(name + " show"); };
    p->OnHideCallback = [&log, name] { log.push_back(name + " hide"); };
    p->gameObject()->SetActive(false);
    return p;
  };
  SUIPanel* a = make("A");
  SUIPanel* b = make("B");
  SUIPanel* c = make("C");
  a->Show();
  b->ShowDialog();  // a dialog keeps the panel below visible and tells it HideInfo
  EXPECT_TRUE(a->gameObject()->activeSelf());
  // One entry after two shows: the callbacks tell a panel that it was covered or uncovered, not
  // that it was itself opened, so neither A's nor B's own opening is logged.
  EXPECT_EQ(log, (std::vector<std::string>{"A hide"}));
  c->Show();        // a normal panel hides the one below
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_EQ(SUIPanel::stackCount(), 3);
  EXPECT_EQ(c->prevPanel(), b);
  // The bottom panel has nothing below it and wraps round to the top: with A, B, C stacked, A's
  // previous is C.
  EXPECT_EQ(a->prevPanel(), c);

  SUIPanel::BackPressForce();  // hides the top: the one below comes back and is told ShowInfo
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_EQ(log.back(), "B show");
  // Positions count from the bottom, so with A and B left, A is 0 and B is 1.
  EXPECT_EQ(SUIPanel::GetPanel(1), b);
  // While this static flag is set even the forced back press does nothing, so the count stays at
  // 2. It must be cleared again, or later back presses would be swallowed as well.
  SUIPanel::ignoreBackPress = true;
  SUIPanel::BackPressForce();
  EXPECT_EQ(SUIPanel::stackCount(), 2);
  SUIPanel::ignoreBackPress = false;
  b->Hide();
  a->Hide();
  EXPECT_EQ(SUIPanel::stackCount(), 0);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  SUIPanel::BackPressForce();  // empty: nothing

  // Out of order: only the panel's own entry goes.
  a->Show();
  b->Show();
  a->Hide();
  EXPECT_EQ(SUIPanel::stackCount(), 1);
  EXPECT_EQ(SUIPanel::GetPanel(0), b);
}

TEST_F(ControlsTest, SliderClampsAndKeepsItsPlaceWhenTurned) {
  engine::GameObject* go = uibuild::Node("Bar", canvas->transform(), {200, 40}, {0, 0});
  auto* bar = go->AddComponent<SUISlider>();
  auto* rt = uibuild::RectOf(go);
  // Values outside 0 to 1 go to the nearer end. NaN needs its own care, since comparisons with it
  // are false and a plain clamp may let it through; it is stored as 0.
  for (auto [in, stored] : std::vector<std::pair<float, float>>{{0.25f, 0.25f}, {-1, 0}, {3, 1}, {NAN, 0}}) {
    bar->SetValue(in);
    EXPECT_FLOAT_EQ(bar->value(), stored) << in;
  }
  bar->SetValue(0.5f);
  EXPECT_FLOAT_EQ(rt->rect().width, 100);
  // Filling from the right now: the full bar keeps its place (260 to 460), so the half bar runs
  // from the right edge.
  bar->SetDirection(SUISlider::RightToLeft);
  EXPECT_FLOAT_EQ(rt->pivot().x, 1);
  // The right edge is fixed at 460 and half of 200 is 100, so the left edge stands at 460 - 100 =
  // 360.
  EXPECT_FLOAT_EQ(rt->screenRect().x, 360);
  EXPECT_FLOAT_EQ(rt->screenRect().xMax(), 460);
  bar->SetValue(1);
  EXPECT_FLOAT_EQ(rt->screenRect().x, 260);
  // A vertical direction sizes the height in place of the width: half of 40 is 20.
  bar->SetDirection(SUISlider::BottomToTop);
  bar->SetValue(0.5f);
  EXPECT_FLOAT_EQ(rt->rect().height, 20);
}

TEST_F(ControlsTest, PressableControlsThroughTheEventSystem) {
  int clicks = 0, downs = 0, ups = 0;
  auto* button = Control<SUIButton>("Button", {0, 300});
  button->onClick.Add([&clicks] { ++clicks; });
  ASSERT_TRUE(UiQuery::Tap("Canvas/Button").ok());
  EXPECT_EQ(clicks, 1);
  // The press motion needs time to run back; half a second later the scale must be exactly 1
  // again.
  Engine::StepSeconds(0.5);
  EXPECT_FLOAT_EQ(button->transform()->localScale().x, 1);
  button->actionDown = true;  // fires on press, not on click
  auto* es = engine::ui::EventSystem::Ensure();
  // The point is the button's centre, 360 + 0 and 640 + 300. Press and release are sent apart
  // here, to show that the count rises on the first and not again on the second.
  es->PointerDown(0, {360, 940});
  EXPECT_EQ(clicks, 2);
  es->PointerUp(0, {360, 940});
  EXPECT_EQ(clicks, 2);
  // The button still fires on press at this point, so blocking the press is enough to keep the
  // count at 2.
  button->enableButton = false;
  ASSERT_TRUE(UiQuery::Tap("Canvas/Button").ok());
  EXPECT_EQ(clicks, 2);
  // Disabled, only the press and the release stop: the click still runs, with no press motion.
  button->actionDown = false;
  Engine::StepSeconds(0.5);
  es->PointerDown(0, {360, 940});
  // Read while the pointer is still down, when an enabled button would be in its press motion.
  EXPECT_FLOAT_EQ(button->transform()->localScale().x, 1);
  es->PointerUp(0, {360, 940});
  EXPECT_EQ(clicks, 3);
  Engine::StepSeconds(0.5);
  EXPECT_FLOAT_EQ(button->transform()->localScale().x, 1);
  button->SetDim(true);
  // Dimming writes a flat grey and does not halve the colour, which would make the red 0.1. The
  // earlier colour therefore has to be remembered for the undim to bring it back.
  EXPECT_EQ(button->GetComponent<engine::ui::Image>()->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
  button->SetDim(false);
  EXPECT_EQ(button->GetComponent<engine::ui::Image>()->color(), engine::Color(0.2f, 0.4f, 0.6f, 1));

  auto* downUp = Control<SUIButtonDownUp>("DownUp", {0, 100});
  downUp->onClickDown.Add([&downs] { ++downs; });
  downUp->onClickUp.Add([&ups] { ++ups; });
  ASSERT_TRUE(UiQuery::Tap("Canvas/DownUp").ok());
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);

  std::vector<bool> changes;
  auto* toggle = Control<SUIToggle>("Toggle", {0, -100});
  toggle->checkObj = uibuild::Node("Check", toggle->transform());
  toggle->onValueChange.Add([&changes](bool on) { changes.push_back(on); });
  // Sets the starting state without a report, so the two taps alone give true, then false. The
  // later SetToggle(true) is silent as well: the check mark appears, yet the count of changes
  // stays at 2.
  toggle->SetToggle(false);
  ASSERT_TRUE(UiQuery::Tap("Canvas/Toggle").ok());
  ASSERT_TRUE(UiQuery::Tap("Canvas/Toggle").ok());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(toggle->checkObj->activeSelf());
  toggle->SetToggle(true);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_TRUE(toggle->checkObj->activeSelf());

  int tabClicks = 0;
  auto* tab = Control<SUITab>("Tab", {0, -300});
  tab->targetImage = tab->GetComponent<engine::ui::Image>();
  // Only the selected look gets a sprite, so deselecting leaves the image with an empty sprite
  // name.
  tab->sprOn = engine::Sprite::Make("TabOn");
  tab->onClick.Add([&tabClicks] { ++tabClicks; });
  ASSERT_TRUE(UiQuery::Tap("Canvas/Tab").ok());
  tab->Select();
  EXPECT_EQ(tab->targetImage->spriteName(), "TabOn");
  ASSERT_TRUE(UiQuery::Tap("Canvas/Tab").ok());  // a selected tab does not click again
  EXPECT_EQ(tabClicks, 1);
  tab->Deselect();
  EXPECT_EQ(tab->targetImage->spriteName(), "");
}

TEST_F(ControlsTest, DragSliderReportsOnceWhenTheFingerLifts) {
  engine::GameObject* go = uibuild::Node("Slider", canvas->transform(), {400, 40});
  uibuild::AddImage(go, engine::Color::white(), true);
  auto* slider = go->AddComponent<engine::ui::Slider>();
  std::vector<float> reported;
  go->AddComponent<SUIDragSlider>()->onChangeValue.Add([&reported](float v) { reported.push_back(v); });
  // The bar runs from 160 to 560, so the drag goes from (200 - 160) / 400 = 0.1 to (460 - 160) /
  // 400 = 0.75. The values passed on the way must not be reported, only the last.
  UiQuery::DragPoints({200, 640}, {460, 640}, 5);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FLOAT_EQ(reported[0], slider->value());
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4);  // 460 on a bar from 160 to 560
}

TEST_F(ControlsTest, BlurStartsEachTransitionFromWhereItStands) {
  auto* blur = ModuleBlurPanel::Build(canvas->transform())->GetComponent<ModuleBlurPanel>();
  // Fetched once and read through the whole test, which relies on the panel keeping one material
  // across its transitions.
  engine::MaterialPtr mat = blur->img->material();
  int taps = 0;
  blur->SetBlurPanel(true, [&taps] { ++taps; });
  Frames(1);  // one frame before the blend starts
  Engine::StepSeconds(0.1);
  const float half = mat->GetFloat(ModuleBlurPanel::kSizeX);
  EXPECT_GT(half, 1.0f);
  EXPECT_LT(half, 3.0f);
  // Taps are not caught while the blend is still running.
  EXPECT_FALSE(blur->btn->enabled());
  blur->SetBlurPanel(false, nullptr);
  Frames(2);
  // Interrupted halfway, the blend out has to begin at the current size. Starting from the full
  // blur would read above half, and jumping straight to clear would read below 0.5.
  EXPECT_LE(mat->GetFloat(ModuleBlurPanel::kSizeX), half);
  EXPECT_GT(mat->GetFloat(ModuleBlurPanel::kSizeX), 0.5f);
  Engine::StepSeconds(0.3);
  EXPECT_FLOAT_EQ(mat->GetFloat(ModuleBlurPanel::kSizeX), 0);
  EXPECT_FALSE(blur->img->gameObject()->activeSelf());

  // On: the tap catcher wakes once the blend ends; a tap runs the action once.
  blur->SetBlurPanel(true, [&taps] { ++taps; })->SetDuration(0.4f);
  // With the duration stretched to 0.4, 0.3 seconds is still inside the blend and 0.5 is past it.
  Engine::StepSeconds(0.3);
  EXPECT_FALSE(blur->btn->enabled());
  Engine::StepSeconds(0.2);
  EXPECT_TRUE(blur->btn->enabled());
  EXPECT_EQ(mat->GetColor(ModuleBlurPanel::kColor), blur->dimColor);
  ASSERT_TRUE(UiQuery::TapAt({360, 640}).ok());
  ASSERT_TRUE(UiQuery::TapAt({360, 640}).ok());
  // The second tap adds nothing, and neither does the action given to the first, interrupted show.
  EXPECT_EQ(taps, 1);
}

TEST_F(ControlsTest, LowEndDimWaitsForGameTimeBeforeTakingTaps) {
  engine::SystemInfo::SetSystemMemorySize(2048);
  auto* blur = ModuleBlurPanel::Build(canvas->transform())->GetComponent<ModuleBlurPanel>();
  int taps = 0;
  // Stopping game time pulls the two clocks apart: the fade finishes, while the wait before taps
  // are accepted cannot advance until the scale is 1 again.
  engine::Time::SetTimeScale(0);
  blur->SetBlurPanel(true, [&taps] { ++taps; });
  Engine::StepSeconds(0.5);
  EXPECT_EQ(blur->img->material(), nullptr);
  EXPECT_FLOAT_EQ(blur->img->alpha(), 0.65f);  // faded on real time
  EXPECT_FALSE(blur->btn->enabled());          // the catcher waits for game time
  engine::Time::SetTimeScale(1);
  Engine::StepSeconds(0.25);
  EXPECT_TRUE(blur->btn->enabled());
  ASSERT_TRUE(UiQuery::TapAt({360, 640}).ok());
  EXPECT_EQ(taps, 1);
}

TEST_F(ControlsTest, OutlineDrawsShadowsUnderTheGraphic) {
  engine::GameObject* go = uibuild::Node("Label", canvas->transform());
  uibuild::AddText(go);
  auto* outline = go->AddComponent<SUIOutLine>();
  outline->SetEffectDistance({2, 3});
  outline->SetEffectColor(engine::Color(0, 0, 0, 0.5f));
  // Each style draws its shadows plus the graphic itself: 4 + 1 = 5 copies, or 8 + 1 = 9. With
  // four vertices a copy, that makes 20 or 36.
  for (auto [style, copies] : {std::pair{SUIOutLine::OUTLINE_STYLE::Line4, 5}, std::pair{SUIOutLine::OUTLINE_STYLE::Line8, 9}}) {
    outline->lineStyle = style;
    // All four vertices sit at the origin, so the position of a copied vertex is the offset of its
    // shadow. Index 4 is the first vertex of the second copy.
    std::vector<engine::ui::UIVertex> verts(4);
    for (auto& v : verts) v.color = engine::Color(1, 1, 1, 0.5f);
    outline->ModifyMesh(verts);
    ASSERT_EQ(verts.size(), 4u * copies);
    EXPECT_EQ(verts[0].position, (engine::Vector3{0, 3, 0}));   // shadow 0: up
    EXPECT_EQ(verts[4].position, (engine::Vector3{2, 0, 0}));   // shadow 1: right
    // The effect's alpha is multiplied by the vertex's: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(verts[0].color.a, 0.25f);                   // with the graphic's alpha
    EXPECT_EQ(verts.back().position, (engine::Vector3{0, 0, 0}));  // the graphic on top
    EXPECT_FLOAT_EQ(verts.back().color.a, 0.5f);
  }
}

TEST_F(ControlsTest, EffectsBannerCursorAndFlare) {
  auto* fx = uibuild::Node("Fx", canvas->transform())->AddComponent<UIEffect>();
  auto* img = uibuild::AddImage(uibuild::Node("I", fx->transform()));
  auto* ps = engine::GameObject::Create("P", fx->transform())->AddComponent<engine::ParticleSystem>();
  // The wrapper acts on the lists it is given, so both parts are entered by hand; one colour call
  // must then reach the image and the particles.
  fx->_images.emplace_back(img);
  fx->_particles.emplace_back(ps);
  fx->SetColor(engine::Color(1, 0, 0, 1));
  fx->SetParticleGravityModifier(0.5f);
  EXPECT_EQ(img->color(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(ps->startColor, engine::Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(ps->gravityModifier, 0.5f);
  fx->SetScale({2, 2, 2});  // no transforms listed: nothing

  auto* banner = UIEffectUseAbility::Build(canvas->transform())->GetComponent<UIEffectUseAbility>();
  banner->Show({10, 20}, engine::Sprite::Make("Icon"), BlockType::Melee, 1.0f);
  EXPECT_TRUE(banner->gameObject()->activeSelf());
  // Nothing calls a hide: the banner has to switch itself off as time passes.
  Engine::StepSeconds(1.6);
  EXPECT_FALSE(banner->gameObject()->activeSelf());

  auto* cursor = ModuleCursor::Build(canvas->transform())->GetComponent<ModuleCursor>();
  Frames(1);
  EXPECT_FALSE(engine::Cursor::visible());
  engine::Input::SetMouseButton(0, true);
  // Input is read once a frame, so each change of button or key needs a frame before its effect
  // can be checked.
  Frames(1);
  EXPECT_TRUE(cursor->bTouch());
  Engine::StepSeconds(0.1);
  EXPECT_FLOAT_EQ(cursor->rtCursor->localScale().x, 1.3f);
  engine::Input::SetMouseButton(0, false);
  Frames(1);
  EXPECT_FALSE(cursor->bTouch());
  engine::Input::PressKey(engine::KeyCode::X);
  Frames(1);
  // The key swaps the cursors: the system one returns and the drawn one turns transparent.
  EXPECT_TRUE(engine::Cursor::visible());
  EXPECT_FLOAT_EQ(cursor->canvasGroup->alpha(), 0);

  auto* flare = uibuild::Node("Flare", canvas->transform(), {10, 10}, {100, 0})->AddComponent<UILensFlare>();
  auto* layer = uibuild::Node("Layer", flare->transform())->AddComponent<LensFlareLayer>();
  flare->layers.emplace_back(layer);
  Frames(1);  // the layer moves a tenth of the way to -(100, 0) x 500
  // The target is -100 x 500 = -50000; one frame covers a tenth of it from 0, which gives -5000.
  EXPECT_FLOAT_EQ(uibuild::RectOf(layer)->anchoredPosition().x, -5000);
}
