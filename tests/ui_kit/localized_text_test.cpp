/*
 * Checks how text reaches the screen by id, and the small setters around it. A fixture writes a
 * three-row text table into memory, loads it and starts the text module, after which localized
 * labels, setters and the toast look their ids up in the current language. Labels enter a shared
 * static list that a language change walks, so they must leave it when destroyed. The image,
 * rectangle and animator-wait tests need no table and run on the plain engine fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/data/data_manager.h"
#include "game/data/table_io.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"
#include "game/ui_kit/ui_localized_text.h"
#include "support/engine_fixture.h"

namespace {

// A text table with a few rows (Korean, English and Chinese columns differ).
class TextTableTest : public EngineTest {
 protected:
  // The order matters: the table has to be in memory before the load, and loaded before the text
  // module starts.
  void SetUp() override {
    EngineTest::SetUp();
    std::vector<TextDataRow> rows;
    struct R {
      int32_t id;
      const char *kr, *eng, *chinese;
    };
    // The doubled backslash puts a backslash and an n into the table, not a line break; turning
    // the pair into a break is left to the lookup by id.
    for (const R& r : std::vector<R>{{1071, "타일", "Tile taken", "格子已占用"},
                                     {2001, "줄\\n바꿈", "line\\nbreak", "换\\n行"},
                                     {3000, "확인", "OK", "确定"}}) {
      TextDataRow row;
      row.SetId(r.id);
      row.SetKr(r.kr);
      row.SetEng(r.eng);
      row.SetChinese(r.chinese);
      rows.push_back(row);
    }
    std::vector<uint8_t> bytes = tableio::WriteTable(rows);
    // The loader expects the text table in mixed form, so the plain bytes are mixed with the
    // table's own key first.
    tableio::MixBytes(bytes, TextDataTable::__encryptKey);
    engine::Resources::AddMemory("TableBinaries\\TextData", bytes);
    // No other table is supplied here, so a load error is let pass. The assertion below decides
    // whether the one table these tests need has arrived.
    try {
      DataManager::LoadBinary();
    } catch (const TableLoadError&) {
    }
    ASSERT_NE(DataManager::textData(), nullptr);
    ModuleText::Init();
    canvas = engine::ui::CreateCanvas("Canvas");
  }
  void TearDown() override {
    // The fixture's static data goes first, while the engine is still up.
    DataManager::Reset();
    engine::Resources::ClearMemory();
    EngineTest::TearDown();
  }
  engine::ui::Text* MakeText(const std::string& name) {
    return engine::ui::CreateUIObject(name, canvas->transform())->AddComponent<engine::ui::Text>();
  }
  engine::ui::Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(TextTableTest, LocalizedTextFillsItsWidgetAndLeavesTheListWhenDestroyed) {
  engine::ui::Text* label = MakeText("Label");
  auto* loc = label->gameObject()->AddComponent<UILocalizedText>();
  EXPECT_EQ(loc->Text(), label);  // found on the same object
  loc->textID = 2001;
  Frames(1);  // a template sets the id after adding the component; Start shows it
  EXPECT_EQ(label->text(), "换\n行");

  engine::ui::Text* other = MakeText("Other");
  auto* loc2 = other->gameObject()->AddComponent<UILocalizedText>();
  loc2->textID = 3000;
  // Shows the text at once, without waiting for the frame on which Start would run.
  loc2->Refresh();
  // The second label has not lived through a frame yet, so joining the list cannot depend on
  // Start. Entries stand in the order they were added.
  EXPECT_EQ(UILocalizedText::localizedTextList(), (std::vector<UILocalizedText*>{loc, loc2}));

  // A language change refreshes every live component.
  ModuleText::mCountry = Country::US;
  UILocalizedText::RefreshAll();
  EXPECT_EQ(label->text(), "line\nbreak");
  EXPECT_EQ(other->text(), "OK");

  // Immediate destruction, so the list can be checked on the next line without running a frame.
  engine::Object::DestroyImmediate(label->gameObject());
  EXPECT_EQ(UILocalizedText::localizedTextList(), (std::vector<UILocalizedText*>{loc2}));
  UILocalizedText::RefreshAll();  // no stale entry is touched
}

TEST_F(TextTableTest, MyUtillTextSettersAndNullWidgets) {
  engine::ui::Text* t = MakeText("T");
  MyUtill::Set(t, 2001);
  EXPECT_EQ(t->text(), "换\n行");
  // The string overload does no lookup and no conversion, so the backslash and the n stay as two
  // characters, unlike the same text fetched by id above.
  MyUtill::Set(t, std::string("换\\n行"));
  EXPECT_EQ(t->text(), "换\\n行");  // a ready text is shown unchanged
  MyUtill::Set(t, 0);
  EXPECT_EQ(t->text(), "");
  // An unknown id gives an empty text, just as 0 does.
  MyUtill::Set(t, 99999);
  EXPECT_EQ(t->text(), "");

  engine::LogCapture logs;
  // The cast picks the overload, since a bare nullptr would fit more than one pointer type. Each
  // of the three calls logs one warning and returns.
  MyUtill::Set(static_cast<engine::ui::Text*>(nullptr), 3000);
  MyUtill::SetAlpha(nullptr, 0.5f);
  MyUtill::SetAnchorPosY(nullptr, 3);
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 3u);
}

TEST_F(TextTableTest, OverlayToastByTextId) {
  // Makes the overlay that holds the toast, so it has to run before anything is shown.
  StaticCanvasManager::InitializeOnStartup();
  StaticCanvasManager::ShowToast(1071);
  EXPECT_EQ(StaticCanvasManager::instance()->toast->txtDesc->text(), "格子已占用");
}

TEST_F(EngineTest, MyUtillImageAndRectangleSetters) {
  auto* canvas = engine::ui::CreateCanvas("Canvas");
  auto* img = engine::ui::CreateUIObject("Img", canvas->transform())->AddComponent<engine::ui::Image>();
  auto* rt = img->rectTransform();
  rt->SetAnchoredPosition({5, 6});

  // With false the rectangle keeps its 100 x 100; with true, below, it takes the picture's 80 x
  // 40.
  MyUtill::SetSprite(img, engine::Sprite::Make("Block/Unit/cha_a_01", {80, 40}), false);
  EXPECT_EQ(img->spriteName(), "Block/Unit/cha_a_01");
  EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{100, 100}));
  MyUtill::SetSprite(img, engine::Sprite::Make("Block/Unit/cha_a_02", {80, 40}), true);
  EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{80, 40}));

  // An off-centre pivot (10, 45) of a 40 x 60 picture.
  MyUtill::SetSprite(img, engine::Sprite::Make("Tile/tile_commander_1", {40, 60}, engine::Vector2{10, 45}), false);
  // The pivot in pixels becomes a fraction of the picture: 10 / 40 = 0.25 and 45 / 60 = 0.75. The
  // size is taken here as well, because the sprite was set without it.
  MyUtill::SetPivot(img);
  EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{40, 60}));
  EXPECT_EQ(rt->pivot(), (engine::Vector2{0.25f, 0.75f}));

  MyUtill::SetAlpha(img, 0.25f);
  EXPECT_FLOAT_EQ(img->color().a, 0.25f);
  EXPECT_FLOAT_EQ(img->color().r, 1.0f);
  // Each setter must leave the other axis alone: (5, 6) becomes (50, 6), then (50, -7).
  MyUtill::SetAnchorPosX(rt, 50);
  MyUtill::SetAnchorPosY(rt, -7);
  EXPECT_EQ(rt->anchoredPosition(), (engine::Vector2{50, -7}));

  // Without a sprite nothing moves.
  auto* empty = engine::ui::CreateUIObject("Empty", canvas->transform())->AddComponent<engine::ui::Image>();
  MyUtill::SetPivot(empty);
  EXPECT_EQ(empty->rectTransform()->pivot(), (engine::Vector2{0.5f, 0.5f}));
}

namespace {
// Hosts the coroutine and raises a flag after the wait, so a test can see whether it has ended.
class Waiter : public engine::Behaviour {
 public:
  bool done = false;
  engine::Routine Co(engine::Animator* a, float t) {
    co_await MyUtill::WaitForComplete(a, t);
    done = true;
  }
};
}  // namespace

TEST_F(EngineTest, WaitForCompleteEndsWhenTheStateHasPlayedToTheTarget) {
  auto ctl = std::make_shared<engine::AnimatorController>("Result");
  // The state lasts one second and does not loop: at 0.5 the wait must still hold, and at 1.1 it
  // must be over.
  ctl->AddState("IngameResult_Win", 1.0f, false);
  engine::GameObject* go = engine::GameObject::Create("Result");
  auto* anim = go->AddComponent<engine::Animator>();
  anim->SetController(ctl);
  auto* w = go->AddComponent<Waiter>();
  w->StartCoroutine(w->Co(anim, 1.0f));
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(w->done);
  engine::Engine::StepSeconds(0.6);
  EXPECT_TRUE(w->done);

  // An animator destroyed while waited on ends the wait.
  auto* w2 = engine::GameObject::Create("Other")->AddComponent<Waiter>();
  // A target of 5 cannot be reached in three frames, so only the animator's destruction can end
  // this wait.
  w2->StartCoroutine(w2->Co(anim, 5.0f));
  engine::Object::Destroy(go);
  Frames(3);
  EXPECT_TRUE(w2->done);
}
