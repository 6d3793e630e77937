/*
 * Exercises rich-text stripping and line counting on plain strings, then the widgets, the query
 * helpers and the input state on a live canvas. The widget tests build a small tree with the
 * fixture, act through setters or simulated pointer events, and read the result back from the
 * widget. Screen points rest on the fixture's 720 x 1280 canvas, whose centre is (360, 640). Input
 * changes are queued, so those checks step frames between acting and reading.
 */
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

// Tags are judged one at a time, not in pairs: "<color=>" has no value and stays as text, yet its
// "</color>" is removed, and an unclosed "<b>" is dropped too.
TEST(RichText, StripsKnownTagsOnly) {
  struct Case {
    const char* raw;
    const char* plain;
  } cases[] = {
      {"<color=#FF0000>Hot</color> day", "Hot day"},
      {"<b>bold</b><i>it</i><size=30>big</size>", "bolditbig"},
      {"a < b and c > d", "a < b and c > d"},
      {"<color=>x</color>", "<color=>x"},
      {"<unknown>tag</unknown>", "<unknown>tag</unknown>"},
      {"<color=#C4FF24>9</color>%", "9%"},
      {"Lv <b>3", "Lv 3"},
  };
  for (auto& c : cases) EXPECT_EQ(StripRichText(c.raw), c.plain) << c.raw;
}

// Widths are in units, one for a narrow character and two for a wide one. In 12 units "hello world
// " fits exactly and "again" moves down. An empty text has 0 lines, a blank line counts as one,
// and a width of 0 turns wrapping off.
TEST(RichText, LineCountWrapsByWidthAndCountsCjkAsWide) {
  struct Case {
    const char* text;
    int32_t units;
    int32_t lines;
  } cases[] = {
      {"", 10, 0},
      {"abc", 10, 1},
      {"abcdefghijk", 10, 2},
      {"hello world again", 12, 2},  // breaks after the space, the word moves down whole
      {"a\nb\n\nc", 10, 4},
      {"一二三四五六", 10, 2},          // 6 wide characters = 12 units
      {"一二三四五", 10, 1},
      {"abcdefghijklmnopqrstuvwxyz", 0, 1},  // no wrapping
  };
  for (auto& c : cases) EXPECT_EQ(CountLines(c.text, c.units), c.lines) << c.text;
}

TEST_F(UiTest, TextReportsVisibleTextLinesAndBestFit) {
  auto* box = Box("Desc", root(), {0, 0}, {200, 60});
  auto* t = box->gameObject()->AddComponent<Text>();
  t->SetFontSize(20);  // 20 narrow characters per line
  t->SetText("<color=#57963e>简单 : 容易</color>");
  EXPECT_EQ(t->visibleText(), "简单 : 容易");
  EXPECT_EQ(t->lineCount(), 1);
  // 45 characters at 20 to a line fill two lines and leave 5 for a third.
  t->SetText(std::string(45, 'x'));
  EXPECT_EQ(t->lineCount(), 3);
  t->SetSupportRichText(false);
  t->SetText("<b>x</b>");
  EXPECT_EQ(t->visibleText(), "<b>x</b>");

  // Best fit picks the largest size whose lines fit the height.
  t->SetSupportRichText(true);
  t->SetText(std::string(40, 'x'));
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(10);
  t->SetResizeTextMaxSize(40);
  // size s: 400/s narrow characters per line; needs ceil(40 / floor(400/s)) x s <= 60.
  EXPECT_EQ(t->EffectiveFontSize(), 20);
  EXPECT_EQ(t->lineCount(), 2);
}

TEST_F(UiTest, ImageNativeSizeAndFill) {
  Image* img = ImageBox("Icon", root(), {0, 0}, {10, 10});
  img->SetNativeSize();  // no sprite: nothing changes
  EXPECT_EQ(img->rectTransform()->sizeDelta(), (Vector2{10, 10}));
  // The last argument is the sprite's pixels per unit. At 200 the native size is half the pixel
  // size, so 64 x 32 becomes 32 x 16.
  img->SetSprite(Sprite::Make("UI/Icon/ui_icon_coin_00", {64, 32}, std::nullopt, 200.0f));
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->sizeDelta(), (Vector2{32, 16}));
  img->SetFillAmount(1.5f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
  EXPECT_EQ(img->spriteName(), "UI/Icon/ui_icon_coin_00");
}

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
  auto* group = Box("Tabs", root(), {0, 0}, {300, 100})->gameObject()->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    auto* img = ImageBox("Tab" + std::to_string(i), group->transform(), {-100.0f + i * 100, 0}, {90, 90});
    Toggle* t = img->gameObject()->AddComponent<Toggle>();
    // The index is captured by value because the loop variable is gone by the time the callback
    // runs.
    t->onValueChanged.Add([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
    t->SetGroup(group);
    toggles.push_back(t);
  }
  toggles[0]->SetIsOn(true);
  UiQuery::Tap(toggles[2]->gameObject());
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  // Toggle 0 changed twice, on and then off when the group gave way to toggle 2. Toggle 2 changed
  // once, and toggle 1 heard nothing.
  EXPECT_EQ(changes, (std::vector<int>{2, 0, 1}));
  // Tapping the one that is on cannot switch the group off.
  UiQuery::Tap(toggles[2]->gameObject());
  EXPECT_TRUE(toggles[2]->isOn());
  // With switching off allowed, the same tap that had no effect above now leaves the whole group
  // off.
  group->SetAllowSwitchOff(true);
  UiQuery::Tap(toggles[2]->gameObject());
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiTest, SliderFollowsThePointerAndClamps) {
  auto* bar = ImageBox("Volume", root(), {0, 0}, {200, 20});
  Slider* s = bar->gameObject()->AddComponent<Slider>();
  auto* fillArea = Box("Fill", bar->transform(), {0, 0}, {0, 0});
  fillArea->StretchToParent();
  s->SetFillRect(fillArea);
  float reported = -1;
  s->onValueChanged.Add([&](float v) { reported = v; });
  // The bar is 200 wide around x = 360, so it spans 260 to 460, and 410 lies 150/200 along it.
  UiQuery::TapAt({360 + 50, 640});  // three quarters along
  EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
  EXPECT_NEAR(reported, 0.75f, 1e-4f);
  // The fill is shown by moving the right anchor of the fill rectangle, which therefore has to be
  // stretched over its parent first.
  EXPECT_NEAR(fillArea->anchorMax().x, 0.75f, 1e-4f);
  // The drag ends at x = 700, well past the bar's right end at 460, and the value stops at the
  // maximum.
  UiQuery::DragPoints({360, 640}, {700, 640}, 3);
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  s->SetMaxValue(10);
  s->SetWholeNumbers(true);
  // Whole numbers round to the nearest, so 3.6 becomes 4 and is not cut to 3. Below, -2 is held at
  // the minimum of 0.
  s->SetValue(3.6f);
  EXPECT_FLOAT_EQ(s->value(), 4.0f);
  s->SetValue(-2);
  EXPECT_FLOAT_EQ(s->value(), 0.0f);
}

TEST_F(UiTest, InputFieldLimitsCharactersAndReportsEdits) {
  auto* box = ImageBox("Coupon", root(), {0, 0}, {300, 60});
  InputField* f = box->gameObject()->AddComponent<InputField>();
  f->SetCharacterLimit(4);
  std::vector<std::string> changed, ended;
  f->onValueChanged.Add([&](std::string s) { changed.push_back(s); });
  f->onEndEdit.Add([&](std::string s) { ended.push_back(s); });
  f->SetText("兑换码ABC");  // counted in characters, never split inside one
  EXPECT_EQ(f->text(), "兑换码A");
  UiQuery::Tap(box->gameObject());
  EXPECT_TRUE(f->isFocused());
  // Typed input is handled key by key: two backspaces remove "A" and "码", "Z" is appended, and the
  // newline ends the edit and drops the focus.
  f->ProcessTyped("\b\bZ\n");
  EXPECT_EQ(f->text(), "兑换Z");
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"兑换Z"}));
  // Listeners get the text after the limit is applied, not the six characters passed in.
  EXPECT_EQ(changed.front(), "兑换码A");
  f->SetContentType(InputField::ContentType::IntegerNumber);
  // Characters that do not suit the content type are dropped one by one, and the rest of the text
  // is kept.
  f->SetText("12a3");
  EXPECT_EQ(f->text(), "123");
}

TEST_F(UiTest, QueryFindsListsAndTaps) {
  auto* popup = Box("Popup", root(), {0, 0}, {400, 300});
  popup->gameObject()->AddComponent<Image>();
  int ok = 0;
  Button* btn = MakeButton("BtnOk", popup, {0, -100}, {120, 60}, &ok);
  auto* label = Box("Text", btn->transform(), {0, 0}, {120, 60})->gameObject()->AddComponent<Text>();
  label->SetText("<b>确定</b>");
  auto* title = Box("Title", popup, {0, 100}, {300, 40})->gameObject()->AddComponent<Text>();
  title->SetText("提示");

  EXPECT_EQ(UiQuery::Find("Canvas/Popup/BtnOk"), btn->gameObject());
  EXPECT_EQ(UiQuery::Find("Canvas/Popup/Missing"), nullptr);
  EXPECT_EQ(UiQuery::FindByName("BtnOk"), btn->gameObject());
  EXPECT_EQ(UiQuery::PathOf(label->gameObject()), "Canvas/Popup/BtnOk/Text");
  // The button holds no text itself. The query reads its child label and returns it without the
  // tags.
  EXPECT_EQ(UiQuery::TextOf(btn->gameObject()), "确定");
  EXPECT_EQ(UiQuery::VisibleTexts(), (std::vector<std::string>{"确定", "提示"}));

  EXPECT_TRUE(UiQuery::Tap("Canvas/Popup/BtnOk").ok());
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(UiQuery::Tap("Nope").outcome, TapOutcome::NotFound);

  // A full-screen blocker in front blocks the tap exactly as a finger.
  Image* blocker = ImageBox("Blocker", root(), {0, 0}, {720, 1280});
  blocker->SetColor(Color::clear());
  // The blocker was created after the popup, so it lies in front, and a fully clear colour still
  // catches the pointer. The result names what was hit, and the button's click count stays at 1.
  TapResult r = UiQuery::Tap(btn->gameObject());
  EXPECT_EQ(r.outcome, TapOutcome::Blocked);
  EXPECT_EQ(r.hitPath, "Canvas/Blocker");
  EXPECT_EQ(ok, 1);
  blocker->gameObject()->SetActive(false);

  // Dragging from one widget to another goes over frames.
  auto* rec = title->gameObject()->AddComponent<EventRecorder>();
  // The pointer is released over the button, but the end event still goes to the title, where the
  // drag began.
  EXPECT_TRUE(UiQuery::Drag(title->gameObject(), btn->gameObject(), 4));
  EXPECT_EQ(rec->Count("begin"), 1);
  EXPECT_EQ(rec->Count("end"), 1);

  // Hidden by a faded group: not listed.
  popup->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
  EXPECT_FALSE(UiQuery::IsTextVisible("提示"));
}

TEST_F(UiTest, InputKeysLastOneFrameAndTouchesChangePhase) {
  Input::PressKey(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // shows in the next frame
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

  // SetKey holds the key until it is told otherwise, unlike PressKey, which releases by itself.
  // After three frames the key is still held, but its "down" frame has passed.
  Input::SetKey(KeyCode::Space, true);
  Frames(3);
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));

  // 7 is the finger's id, used to move and end the touch, while GetTouch takes a position in the
  // current list.
  Input::BeginTouch(7, {10, 10});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::MoveTouch(7, {30, 10});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 0}));
  // An ended touch stays listed for one frame so that its last phase can be read, and is gone in
  // the next.
  Input::EndTouch(7, {30, 10});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);

  KeyCode k;
  EXPECT_TRUE(KeyCodeFromName("Escape", k));
  EXPECT_EQ(k, KeyCode::Escape);
  // Key names must match in case.
  EXPECT_FALSE(KeyCodeFromName("escape", k));
}
