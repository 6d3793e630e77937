// The battle screen in the window: stage 1 drawn offscreen (the canvas, its buttons, the board's
// tiles and a block through the camera, Chinese texts) and a click on a button through the event
// system.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/rich_text.h"
#include "engine/window/sprite_art.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/buy_strip.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"
#include "window/battle_window_fixture.h"
#include "window/frame_stats.h"

namespace {

namespace ui = engine::ui;
namespace win = engine::window;

// The median colour of the frame in a small square around a screen point.
std::array<int, 3> FrameMedian(const win::Pixels& frame, engine::Vector2 p, int radius = 2) {
  const int x = static_cast<int>(p.x), y = frame.height - 1 - static_cast<int>(p.y);
  return StatsOf(frame, x - radius, y - radius, x + radius + 1, y + radius + 1).median;
}

// What a world sprite's picture shows at a screen point (the median of a small square of the
// picture there, in the renderer's colour), through the camera's pixels per unit; black when the
// sprite has no picture or the point is off it.
std::array<int, 3> PictureAt(const engine::SpriteRenderer* r, engine::Vector2 screenCentre, engine::Vector2 p,
                             float pixelsPerUnit) {
  const auto picture = PictureOf(r->sprite().name());
  if (!picture) return {0, 0, 0};
  const engine::Vector3 scale = r->transform()->lossyScale();
  const float ppu = r->sprite().pixelsPerUnit() > 0 ? r->sprite().pixelsPerUnit() : 100.0f;
  const float w = r->sprite().size().x / ppu * std::fabs(scale.x) * pixelsPerUnit;
  const float h = r->sprite().size().y / ppu * std::fabs(scale.y) * pixelsPerUnit;
  const float u = 0.5f + (p.x - screenCentre.x) / w, v = 0.5f - (p.y - screenCentre.y) / h;
  if (u < 0 || u >= 1 || v < 0 || v >= 1) return {0, 0, 0};
  const int x = static_cast<int>(u * static_cast<float>(picture->width));
  const int y = static_cast<int>(v * static_cast<float>(picture->height));
  const auto m = StatsOf(*picture, x - 2, y - 2, x + 3, y + 3).median;
  const engine::Color c = r->color();
  return {static_cast<int>(std::lround(m[0] * c.r)), static_cast<int>(std::lround(m[1] * c.g)),
          static_cast<int>(std::lround(m[2] * c.b))};
}

TEST_F(BattleWindowTest, TheBattleScreenFillsTheWindowWithItsButtonsWhereTheyStand) {
  EnterStageOne();
  UIManager_Ingame* screen = Screen();
  ASSERT_TRUE(screen->waveSkip->isShow);
  Render();
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 1280);
  const engine::Rect canvas = screen->rectCanvas->screenRect();
  EXPECT_EQ(canvas.x, 0.0f);
  EXPECT_EQ(canvas.y, 0.0f);
  EXPECT_EQ(canvas.width, 720.0f);
  EXPECT_EQ(canvas.height, 1280.0f);

  // No control the player can press lies off the screen.
  int buttons = 0;
  for (const auto& w : ui::UiQuery::ListVisible()) {
    if (w.kind != "Button" || !w.interactable) continue;
    const engine::Rect r = RectOf(ui::UiQuery::Resolve(w.path));
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= 720 && r.yMax() <= 1280)
        << w.path << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    ++buttons;
  }
  EXPECT_GE(buttons, 3);

  // Each button's rectangle holds its colour just inside a corner clear of its icon and label; a
  // translucent one blends with what lies just outside that corner.
  struct Case {
    const char* name;
    const ui::Image* image;
    Vector2 corner;  // (0, 0) bottom-left .. (1, 1) top-right
  };
  const UIBuyBlock* slot = screen->buyBlockList.at(0).Get();
  ASSERT_TRUE(slot->gameObject()->activeInHierarchy());
  const ui::Image* tempo = ui::UiQuery::Resolve("btnTempo")->GetComponent<ui::Image>();
  for (const Case& c : {Case{"start", screen->waveSkip->imgBg.Get(), {0, 0}}, Case{"tempo", tempo, {1, 1}},
                        Case{"strip slot", slot->imgBg.Get(), {0, 0}}}) {
    const engine::Rect r = RectOf(c.image);
    EXPECT_GE(r.x, 0.0f) << c.name;
    EXPECT_LE(r.xMax(), 720.0f) << c.name;
    EXPECT_GE(r.y, 0.0f) << c.name;
    EXPECT_LE(r.yMax(), 1280.0f) << c.name;
    const Vector2 corner{r.x + c.corner.x * r.width, r.y + c.corner.y * r.height};
    const Vector2 in{c.corner.x > 0 ? -4.0f : 4.0f, c.corner.y > 0 ? -4.0f : 4.0f};
    const Rgb behind = At(corner + Vector2{-in.x * 0.75f, in.y});
    EXPECT_TRUE(Near(At(corner + in), Over(c.image->color(), behind))) << c.name;
  }
}

TEST_F(BattleWindowTest, TheBoardAndABlockShowWhereTheCameraSeesThem) {
  EnterStageOne();
  BlockSystem::BlockActor* block = PlaceOwn(1, 1);
  ASSERT_NE(block, nullptr);
  engine::Engine::StepFrames(2);
  Render();
  const float ppu = PixelsPerUnit();
  ASSERT_GT(ppu, 20.0f);
  // Every tile of the player's side shows its tint in its seam-side margin (outside the ground
  // picture); owned land shows the ground picture in its middle; the enemies' ground shows none.
  int checked = 0;
  for (int32_t y = 0; y < Board()->tileLengthY; ++y)
    for (int32_t x = 0; x < Board()->tileLengthX; ++x) {
      const TileBase* t = Board()->Item(x, y);
      ASSERT_NE(t->sprBg, nullptr);
      ASSERT_NE(t->sprGround, nullptr);
      const Vector2 c = ScreenOf(t);
      const Vector2 margin = c + Vector2{0.54f * ppu, 0.0f};
      if (t->type == TileType::EnemyGround || t->type == TileType::EnemyStartGround) {
        EXPECT_FALSE(Near(At(margin), Bytes(t->sprBg->color()), 8)) << x << "," << y;
        continue;
      }
      // Land on offer carries its overlay; the strip covers the lowest row's lower half.
      if (t->type == TileType::Available || c.y < 180.0f) continue;
      EXPECT_TRUE(Near(At(margin), Bytes(t->sprBg->color()))) << x << "," << y;
      if (t->type == TileType::Possession && !t->Block() && !(x == 2 && y == 0)) {
        const Vector2 p = c + Vector2{0, 0.35f * ppu};
        ASSERT_TRUE(PictureOf(t->sprGround->sprite().name()).has_value()) << t->sprGround->sprite().name();
        EXPECT_TRUE(Near(FrameMedian(frame, p), PictureAt(t->sprGround, c, p, ppu), 12)) << x << "," << y;
      }
      ++checked;
    }
  EXPECT_GE(checked, 12);
  // The block's tile picture stands on its tile, under its figures.
  const Vector2 at = ScreenOf(block->Tile());
  const engine::SpriteRenderer* tile = block->Controller()->blockRenderer;
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(static_cast<bool>(tile->sprite()));
  ASSERT_TRUE(PictureOf(tile->sprite().name()).has_value()) << tile->sprite().name();
  const Vector2 corner{-0.28f * ppu, -0.28f * ppu};
  const Rgb want = PictureAt(tile, at, at + corner, ppu);
  EXPECT_TRUE(Near(FrameMedian(frame, at + corner), want, 12));
  EXPECT_FALSE(Near(FrameMedian(frame, ScreenOf(Board()->Item(1, 0)) + corner), want, 12));
  // Moved by the camera (a shake), it is drawn that much the other way.
  engine::Camera* cam = battleui::BattleCamera();
  ASSERT_NE(cam, nullptr);
  const engine::Vector3 home = cam->transform()->position();
  cam->transform()->SetPosition(home + engine::Vector3{0.1f, 0, 0});
  Render();
  EXPECT_TRUE(Near(FrameMedian(frame, at + corner + Vector2{-0.1f * ppu, 0}), want, 12));
  cam->transform()->SetPosition(home);
}

TEST_F(BattleWindowTest, TheWaveCounterShowsChineseGlyphs) {
  EnterStageOne();
  Render();
  const ui::Text* wave = Screen()->txtWave.Get();
  const auto text = ui::DecodeUtf8(wave->text());
  bool cjk = false;
  for (char32_t c : text) {
    EXPECT_TRUE(window->text().HasGlyph(c)) << static_cast<uint32_t>(c);
    cjk = cjk || (c >= 0x4E00 && c <= 0x9FFF);
  }
  EXPECT_TRUE(cjk) << wave->text();
  // Light ink on the dark bar, in the text's own rectangle.
  const engine::Rect r = RectOf(wave);
  int ink = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
      const Rgb p = At({static_cast<float>(x), static_cast<float>(y)});
      ink += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  EXPECT_GT(ink, 200);
}

// The top bar's texts as drawn: no icon, button or other text of the bar lies over their glyphs.
TEST_F(BattleWindowTest, NothingInTheTopBarCoversItsTexts) {
  EnterStageOne();
  Game()->SetWave(10);  // the widest stage wave text, two digits on both sides
  Screen()->SetLootScoreText("x9999");
  engine::Engine::StepFrames(2);
  Render();
  // The ink box of a text: the laid-out size placed in its rectangle by its alignment.
  auto ink = [&](const ui::Text* t) {
    const engine::Rect r = RectOf(t);
    win::TextBox box;
    box.rect = SDL_FRect{r.x, 1280.0f - r.yMax(), r.width, r.height};
    box.scale = std::fabs(static_cast<const ui::RectTransform*>(t->transform())->screenMap().scale.y);
    box.fontSize = t->EffectiveFontSize();
    box.alignment = t->alignment();
    box.wrap = t->horizontalOverflow() == ui::HorizontalWrapMode::Wrap;
    box.richText = t->supportRichText();
    const win::TextLayoutInfo size = window->text().Measure(t->text(), box);
    const int32_t column = static_cast<int32_t>(t->alignment()) % 3, row = static_cast<int32_t>(t->alignment()) / 3;
    const float x = column == 0 ? r.x : column == 1 ? r.center().x - size.width / 2 : r.xMax() - size.width;
    const float y = row == 0 ? r.yMax() - size.height : row == 1 ? r.center().y - size.height / 2 : r.y;
    return engine::Rect{x, y, size.width, size.height};
  };
  auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
  };
  auto within = [](const engine::Transform* t, const engine::Transform* root) {
    for (; t; t = t->parent())
      if (t == root) return true;
    return false;
  };
  engine::Transform* bar = Screen()->interfaceGroup->transform();
  std::vector<const ui::Text*> texts;
  std::vector<const ui::Graphic*> others;
  for (ui::Graphic* g : engine::FindObjectsOfType<ui::Graphic>()) {
    if (!g->isActiveAndEnabled() || !within(g->transform(), bar)) continue;
    const engine::Rect r = RectOf(g);
    if (r.y < 1150.0f || r.width >= 700.0f) continue;  // the bar's own row only
    if (const auto* t = dynamic_cast<const ui::Text*>(g)) {
      if (!t->text().empty()) texts.push_back(t);
    }
    others.push_back(g);
  }
  ASSERT_GE(texts.size(), 4u);
  for (const ui::Text* t : texts) {
    const engine::Rect mine = ink(t);
    for (const ui::Graphic* g : others) {
      if (g == t || within(t->transform(), g->transform())) continue;  // itself, or the button it labels
      const auto* other = dynamic_cast<const ui::Text*>(g);
      const engine::Rect theirs = other ? ink(other) : RectOf(g);
      EXPECT_FALSE(overlaps(mine, theirs)) << t->gameObject()->name() << " '" << t->text() << "' under "
                                           << g->gameObject()->name();
    }
  }
}

TEST_F(BattleWindowTest, AClickAtTheTempoButtonChangesTheTempo) {
  EnterStageOne();
  const int32_t before = GameManager::gameTempoIndex;
  const std::string label = Screen()->tempoText;
  Click(CenterOf(ui::UiQuery::Resolve("btnTempo")));
  EXPECT_EQ(GameManager::gameTempoIndex, (before + 1) % 3);
  EXPECT_NE(Screen()->tempoText, label);
  // A click beside it, on the empty bar, changes nothing.
  const engine::Rect r = RectOf(ui::UiQuery::Resolve("btnTempo"));
  Click({r.x - 30, r.center().y - 60});
  EXPECT_EQ(GameManager::gameTempoIndex, (before + 1) % 3);
}

}  // namespace

// ---- stage 1 played by mouse ----

namespace {

// Owned land with no block, in board order.
std::vector<TileBase*> FreeLand() {
  std::vector<TileBase*> out;
  const TileManager* board = TileManager::instance();
  for (int32_t y = 0; y < board->tileLengthY; ++y)
    for (int32_t x = 0; x < board->tileLengthX; ++x)
      if (TileBase* t = board->Item(x, y); t->type == TileType::Possession && !t->Block())
        out.push_back(t);
  return out;
}

// The visible, interactable button of the name whose screen centre is inside the frame; none else.
std::optional<engine::Vector2> ButtonAt(const std::string& name) {
  for (const auto& w : ui::UiQuery::ListVisible())
    if (w.kind == "Button" && w.interactable && w.name == name)
      if (auto at = ui::UiQuery::ScreenCenterOf(ui::UiQuery::Resolve(w.path)))
        if (at->x >= 0 && at->x < 720 && at->y >= 0 && at->y < 1280) return at;
  return std::nullopt;
}

}  // namespace

TEST_F(BattleWindowTest, StageOnePlayedByMouseFromTheStripToTheLobby) {
  EnterStageOne();
  // The battle draws from the seed alone, whatever the lobby's widgets drew before it.
  engine::Random::InitState(7);
  UIManager_Ingame* screen = Screen();
  const float ppu = PixelsPerUnit();

  // Two blocks bought by dragging the strip's first slot onto free land; the figure under the
  // pointer follows the mouse all the way.
  std::vector<TileBase*> land = FreeLand();
  ASSERT_GE(land.size(), 2u);
  UIBuyBlock* slot = screen->buyBlockList.at(0).Get();
  const int32_t price = Blocks()->GetBuyPrice(slot->cachedData, Game()->blockBonusLevel());
  for (int i = 0; i < 2; ++i) {
    const int32_t silver = Game()->Silver();
    ASSERT_GE(silver, price);
    const Vector2 from = CenterOf(slot), to = ScreenOf(land[static_cast<size_t>(i)]);
    Press(from);
    MoveTo(from, to, 12, [&](int step) {
      // The figure takes over once the pointer has left the strip.
      if (!screen->dragBlock->isDragging()) {
        EXPECT_LT(step, 12) << "no drag";
        return;
      }
      const Vector2 cursor = CenterOf(screen->dragBlock->rtCursor.Get());
      const Vector2 mouse = from + (to - from) * (static_cast<float>(step) / 12.0f);
      EXPECT_LT((cursor - mouse).magnitude(), 3.0f) << "step " << step;
    });
    Render();
    const Vector2 below = to + Vector2{0, -0.3f * ppu};
    EXPECT_FALSE(Near(FrameMedian(frame, below), PictureAt(land[static_cast<size_t>(i)]->sprGround, to, below, ppu), 8))
        << "the dragged figure covers the tile";
    Release(to);
    EXPECT_EQ(Game()->Silver(), silver - price);
    ASSERT_NE(land[static_cast<size_t>(i)]->Block(), nullptr) << i;
  }

  // The first dragged onto the second merges them; past the first tile's pull the block's view
  // follows the mouse.
  BlockSystem::BlockActor* moved = land[0]->Block();
  BlockSystem::BlockActor* kept = land[1]->Block();
  ASSERT_EQ(moved->ID(), kept->ID());
  ASSERT_EQ(moved->Level(), kept->Level());
  const int32_t level = kept->Level();
  const Vector2 from = ScreenOf(land[0]), to = ScreenOf(land[1]);
  ASSERT_GT((to - from).magnitude(), 1.05f * ppu);
  Press(from);
  MoveTo(from, to, 12, [&](int step) {
    if (step < 12) return;
    EXPECT_LT((ScreenOf(moved->transform()->position()) - to).magnitude(), 3.0f);
  });
  Release(to);
  EXPECT_EQ(land[1]->Block(), kept);
  EXPECT_EQ(kept->Level(), level + 1);
  EXPECT_EQ(land[0]->Block(), nullptr);

  // The fastest tempo, then the start button; the waves run, drawn as they go, with every popup
  // answered by a click on its button, until the result panel.
  for (int i = 0; i < 3 && GameManager::gameTempoIndex != 2; ++i) Click(CenterOf(ui::UiQuery::Resolve("btnTempo")));
  ASSERT_EQ(GameManager::gameTempoIndex, 2);
  int32_t starts = 0, answers = 0, drawn = 0;
  for (int32_t f = 0; f < 60 * 60 * 30 && Game()->gameState != GameState::Result; ++f) {
    Frame();
    if (f % 20 != 0) continue;
    if (f % 600 == 0) {
      Render();
      ++drawn;
    }
    if (Game()->gameState == GameState::Rest || TimeScaleManager::TimeScale() == 0.0f) {
      std::optional<Vector2> at;
      for (const char* name : {"button1", "btnOk", "btnClose", "btnContinue", "btnNext"})
        if (!at) at = ButtonAt(name);
      if (at) {
        Click(*at);
        ++answers;
        continue;
      }
    }
    if (Game()->gameState == GameState::Rest && Game()->nextDayTime > 0.0f && screen->waveSkip->isShow) {
      engine::Engine::StepSeconds(0.5);  // the button slides in
      Click(CenterOf(screen->waveSkip->rtPivot.Get()));
      ++starts;
    }
  }
  ASSERT_EQ(Game()->gameState, GameState::Result) << "wave " << Game()->Wave();
  EXPECT_GE(starts, 1);
  EXPECT_GT(drawn, 1);

  // The result panel's screen tap (and its trader's OK, when it shows) leads back to the lobby.
  int32_t taps = 0;
  for (int i = 0; i < 40 && !(engine::SceneManager::GetActiveScene() &&
                              engine::SceneManager::GetActiveScene()->buildIndex() == static_cast<int32_t>(SceneType::Home));
       ++i) {
    Frames(30);
    if (auto ok = ButtonAt("itemBtnOk")) {
      Click(*ok);
      ++taps;
    } else if (auto tap = ButtonAt("btnScreen")) {
      Click(*tap);
      ++taps;
    }
  }
  ASSERT_TRUE(RunUntilScene(SceneType::Home));
  EXPECT_GE(taps, 1);
  Render();
  // Everything drawn on the way, the board, the strip, the popups and the result panel, had its
  // picture.
  EXPECT_EQ(window->art().keysWithoutPicture(), std::vector<std::string>{});
  std::cout << "by mouse: " << starts << " starts, " << answers << " popups answered, " << drawn << " frames drawn\n";
}
