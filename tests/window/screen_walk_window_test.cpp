// Every lobby page and the popups a player opens from them, drawn offscreen one after another. On
// each screen: no sprite key the screen asks for is missing, no visible image is a blank white
// square standing in for a picture, every button lies on the screen and shows something to tap,
// and no text is drawn in a colour too close to that of what is behind it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_query.h"
#include "engine/window/png_codec.h"
#include "engine/window/window.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "support/offscreen_window_fixture.h"

namespace {

namespace ui = engine::ui;

class ScreenWalkWindowTest : public OffscreenWindowTest {
 protected:
  // The few pixels the pager rests off a page's edge.
  static constexpr float kSlack = 4.0f;
  // Below this width a white image is a dot or a line (the menu's lights), not a missing picture.
  static constexpr float kDot = 16.0f;
  // Below this contrast ratio a text cannot be read against its background.
  static constexpr float kLeastContrast = 1.6f;

  static bool Clipped(engine::GameObject* go) {
    for (engine::Transform* p = go->transform()->parent(); p; p = p->parent()) {
      auto* m = p->gameObject()->GetComponent<ui::Mask>();
      auto* m2 = p->gameObject()->GetComponent<ui::RectMask2D>();
      if ((m && m->enabled()) || (m2 && m2->enabled())) return true;
    }
    return false;
  }
  bool OnScreen(const engine::Rect& r) const {
    return r.x >= -kSlack && r.y >= -kSlack && r.xMax() <= static_cast<float>(frame.width) + kSlack &&
           r.yMax() <= static_cast<float>(frame.height) + kSlack;
  }
  // Whether the test holds for every sampled pixel of the rectangle inside the frame (and one was sampled).
  template <class Test>
  bool EverySample(const engine::Rect& r, Test test) const {
    int samples = 0;
    for (int i = 1; i < 12; ++i)
      for (int j = 1; j < 6; ++j) {
        const Vector2 p{r.x + r.width * static_cast<float>(i) / 12.0f, r.y + r.height * static_cast<float>(j) / 6.0f};
        if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(frame.width) || p.y >= static_cast<float>(frame.height))
          continue;
        ++samples;
        if (!test(At(p))) return false;
      }
    return samples > 0;
  }
  // Every sampled pixel of the rectangle (inside the frame) is near the colour.
  bool AllNear(const engine::Rect& r, std::array<int, 3> colour) const {
    return EverySample(r, [&](std::array<int, 3> px) { return Near(px, colour, 40); });
  }
  // The contrast ratio of two colours (1 the same, 21 black and white).
  static float Contrast(std::array<int, 3> a, std::array<int, 3> b) {
    auto luminance = [](std::array<int, 3> c) {
      auto lin = [](int v) {
        const float f = static_cast<float>(v) / 255.0f;
        return f <= 0.04045f ? f / 12.92f : std::pow((f + 0.055f) / 1.055f, 2.4f);
      };
      return 0.2126f * lin(c[0]) + 0.7152f * lin(c[1]) + 0.0722f * lin(c[2]);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
  }
  // Every sampled pixel of the rectangle is too close to the colour to read it against them.
  bool TooFaint(const engine::Rect& r, std::array<int, 3> colour) const {
    return EverySample(r, [&](std::array<int, 3> px) { return Contrast(px, colour) < kLeastContrast; });
  }
  // The object's branch: its ancestor just below the root (a page, a popup, the tab bar).
  static engine::Transform* Branch(engine::GameObject* go) {
    engine::Transform* t = go->transform();
    while (t->parent() && t->parent()->parent()) t = t->parent();
    return t;
  }
  // Another branch's widget (a popup over the page) takes the taps at the object's centre.
  static bool Covered(engine::GameObject* go) {
    const auto centre = ui::UiQuery::ScreenCenterOf(go);
    engine::GameObject* hit = centre ? ui::EventSystem::RaycastTop(*centre) : nullptr;
    return hit && Branch(hit) != Branch(go);
  }
  // A tap at the object's centre reaches it (nothing in front takes it).
  static bool TapReaches(engine::GameObject* go) {
    const auto centre = ui::UiQuery::ScreenCenterOf(go);
    engine::GameObject* hit = centre ? ui::EventSystem::RaycastTop(*centre) : nullptr;
    for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
      if (t->gameObject() == go) return true;
    return false;
  }
  // Nothing marks the rectangle: its sampled pixels are one colour, the colour just outside it.
  bool Unmarked(const engine::Rect& r) const {
    const std::array<int, 3> first = At({r.x + r.width / 2, r.y + r.height / 2});
    if (!AllNear(r, first)) return false;
    const Vector2 outside[] = {{r.x - 3, r.y + r.height / 2},
                               {r.xMax() + 3, r.y + r.height / 2},
                               {r.x + r.width / 2, r.y - 3},
                               {r.x + r.width / 2, r.yMax() + 3}};
    for (const Vector2& p : outside) {
      if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(frame.width) || p.y >= static_cast<float>(frame.height))
        continue;
      if (!Near(At(p), first, 40)) return false;
    }
    return true;
  }

  // The checks of one screen; `log` holds what was written since the last screen.
  void Check(const std::string& screen, engine::LogCapture& log) {
    SCOPED_TRACE(screen);
    Render();
    // BLOCKHOLD_WALK_SHOTS=DIR keeps each screen's picture there, for a look by eye.
    if (const char* dir = std::getenv("BLOCKHOLD_WALK_SHOTS")) {
      std::string file = screen;
      std::replace(file.begin(), file.end(), ' ', '_');
      engine::window::WritePng(std::string(dir) + "/" + std::to_string(++shots) + "_" + file + ".png", frame);
    }
    std::set<std::string> missing;
    for (const engine::LogEntry& e : log.entries())
      if (e.text.find("SpriteLoader:GetSprite") != std::string::npos) missing.insert(e.text);
    for (const std::string& m : missing) ADD_FAILURE() << "a sprite the screen asks for is missing: " << m;
    log.Clear();
    for (const ui::VisibleWidget& w : ui::UiQuery::ListVisible()) {
      engine::GameObject* go = w.object;
      if (!go) continue;
      if (w.kind == "Button" && !Clipped(go) && w.screenRect.width > 0 && w.screenRect.width < 700) {
        EXPECT_TRUE(OnScreen(w.screenRect)) << w.path << " lies off the screen at " << w.screenRect.x << ","
                                            << w.screenRect.y << " " << w.screenRect.width << "x" << w.screenRect.height;
        if (w.screenRect.width >= kDot && w.screenRect.height >= kDot && TapReaches(go)) {
          EXPECT_FALSE(Unmarked(w.screenRect)) << w.path << " has nothing a player sees to tap";
        }
      }
      if (w.kind == "Image" || w.kind == "Button") {
        auto* img = go->GetComponent<ui::Image>();
        const engine::Color c = img ? img->color() : engine::Color{};
        const bool blank = img && w.sprite.empty() && c.r == 1 && c.g == 1 && c.b == 1 && c.a >= 0.9f &&
                           ui::CanvasGroup::EffectiveAlpha(go) >= 0.9f && w.screenRect.width >= kDot &&
                           w.screenRect.width < 700;
        EXPECT_FALSE(blank) << w.path << " is a blank white square where a picture belongs";
      }
      if (w.kind == "Text" && text && !w.text.empty() && !Clipped(go) && !Covered(go)) {
        auto* t = go->GetComponent<ui::Text>();
        if (!t || t->color().a < 0.5f || ui::CanvasGroup::EffectiveAlpha(go) < 0.5f) continue;
        EXPECT_FALSE(TooFaint(w.screenRect, Rgb(t->color())))
            << w.path << " (\"" << w.text << "\") is drawn in a colour too close to what is behind it";
      }
    }
  }

  bool text = false;  // a font draws the texts
  int shots = 0;
};

TEST_F(ScreenWalkWindowTest, EveryLobbyPageAndPopupShowsItsPicturesTextsAndButtons) {
  text = window->text().ready();
  BootToLobby();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  ASSERT_NE(lobby, nullptr);
  UserData* u = UserDataManager::userData();
  u->level = 5;  // the quest board and the shop open; no level-up popup in front
  lobby->playerLevel->cachedLevel = 5;
  u->honor = 10;  // the commander page opens
  engine::LogCapture log;
  auto tap = [&](const char* name) {
    const auto r = ui::UiQuery::Tap(name);
    EXPECT_TRUE(r.ok()) << "tap " << name << ": " << ui::TapOutcomeName(r.outcome) << " " << r.hitPath;
    Frames(120);
  };
  auto back = [&] {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Frames(90);
  };
  // A popup of the side menu closes by the back key; the menu, if it stays open, by a tap beside it.
  auto backAndMenu = [&] {
    back();
    engine::GameObject* beside = ui::UiQuery::FindByName("goTouchArea");
    if (beside && ui::UiQuery::IsVisible(beside)) tap("goTouchArea");
  };
  struct Step {
    const char* screen;
    std::vector<const char*> taps;  // what opens it
    std::function<void()> close;    // what closes it again
  };
  const auto none = [] {};
  const std::vector<Step> steps = {
      {"town", {"tabTown"}, none},
      {"a building's menu", {"hudInn"}, [&] { tap("btnTownEmpty"); }},
      {"the side menu", {"btnSideMenu"}, [&] { tap("goTouchArea"); }},
      {"settings", {"btnSideMenu", "btnSetting"}, backAndMenu},
      {"mail", {"btnSideMenu", "btnMailbox"}, backAndMenu},
      {"the encyclopedia", {"btnSideMenu", "btnEncyclopedia"}, backAndMenu},
      {"the quest board", {"btnQuest"}, back},
      {"the town's bonuses", {"btnTownStat"}, back},
      {"stage selection", {"btnBattle"}, back},
      {"endless mode", {"btnEndless"}, back},
      {"challenge stages", {"btnEventStage"}, back},
      {"commander", {"tabCommander"}, none},
      {"units", {"tabBlockManage"}, none},
      {"loot", {"tabLoot"}, none},
      {"shop", {"tabShop"}, none},
  };
  for (const Step& s : steps) {
    for (const char* t : s.taps) tap(t);
    Check(s.screen, log);
    s.close();
  }
  // The shared popup of the overlay: the quit question (the back key with nothing open), with its
  // close button, and the forced resume question with its two buttons.
  back();
  Check("the quit question", log);
  back();
  StaticCanvasManager::ShowContinuePopup(GameMode::Stage);
  Frames(90);
  Check("the resume question", log);
  back();
}

}  // namespace
