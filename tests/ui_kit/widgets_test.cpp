// The common widgets: counter and gauge rolls, block card, multi-face button, tooltip, speech
// bubble, clock, HUD follower and stars.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "game/battle/game_manager.h"
#include "game/battle_ui/item_clock.h"
#include "game/collection_ui/item_block.h"
#include "game/data/text_format.h"
#include "game/ui_kit/hud_object.h"
#include "game/ui_kit/star_layout_group.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_message_box.h"
#include "game/ui_kit/ui_item_tooltip.h"
#include "game/ui_kit/ui_item_xp_gauge.h"
#include "game/ui_kit/ui_number_text.h"
#include "kit_fixture.h"

using engine::Engine;
using engine::Vector2;
using engine::ui::UiQuery;

namespace {
// The canvas is named Screen, and the tap paths in these tests start from that name.
class WidgetTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    canvas = engine::ui::CreateCanvas("Screen");
  }
  engine::Transform* root() const { return canvas->transform(); }
  engine::ui::Canvas* canvas = nullptr;
};

// The numbers a counter shows, one per frame, until it settles.
std::vector<int32_t> Roll(UINumberText* n, int32_t total, size_t maxFrames = 200) {
  // The first number is read before any frame runs, because SetTotalNumber already makes the first
  // move. maxFrames limits the length of the result, so a counter that never settles ends in a
  // failed comparison rather than a hang.
  std::vector<int32_t> shown;
  n->SetTotalNumber(total);
  shown.push_back(n->currentNumber());
  while (n->setTotalNumber.IsRunning() && shown.size() < maxFrames) {
    engine::Engine::StepFrames(1);
    shown.push_back(n->currentNumber());
  }
  return shown;
}
}  // namespace

TEST_F(WidgetTest, CounterRollsAFifthOfTheGapPerFrame) {
  auto* n = UINumberText::Build(root())->GetComponent<UINumberText>();
  // Each step is the gap divided by 5 in whole numbers, but at least 1: 100 / 5 = 20, 80 / 5 = 16,
  // 64 / 5 = 12. From 91 on the gap is below 10, so the counter goes up by 1 until it reaches 100.
  EXPECT_EQ(Roll(n, 100), (std::vector<int32_t>{20, 36, 48, 58, 66, 72, 77, 81, 84, 87, 89, 91, 92, 93, 94, 95, 96, 97,
                                                98, 99, 100}));
  EXPECT_EQ(n->text->text(), "100");
  std::vector<int32_t> down = Roll(n, 0);
  EXPECT_EQ(std::vector<int32_t>(down.begin(), down.begin() + 4), (std::vector<int32_t>{80, 64, 52, 42}));
  EXPECT_EQ(std::vector<int32_t>(down.end() - 3, down.end()), (std::vector<int32_t>{2, 1, 0}));

  // A jump of millions moves 100000 a frame until the gap falls below 500000.
  std::vector<int32_t> jump = Roll(n, 2000000);
  // A fifth of 2000000 would be 400000, so the limit of 100000 a frame applies. After 15 entries
  // the counter is at 1500000, where a fifth of the remaining 500000 equals the limit and the
  // normal rule takes over.
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(jump[i], static_cast<int32_t>((i + 1) * 100000)) << i;
  EXPECT_EQ(jump[15], 1500000 + (2000000 - 1500000) / 5);
  EXPECT_EQ(jump.back(), 2000000);

  // The same number only pops; negatives print with their sign; extreme gaps do not overflow.
  Roll(n, 2000000);
  EXPECT_FLOAT_EQ(n->transform()->localScale().x, 0.9f);
  EXPECT_EQ(Roll(n, -7).back(), -7);
  EXPECT_EQ(n->text->text(), "-7");
  n->SetNumberText(INT32_MIN);
  // The gap of 4294967295 does not fit in 32 bits, so the sum has to be done in a wider type. At
  // 100000 a frame it takes about 43000 frames, hence the raised limit.
  EXPECT_EQ(Roll(n, INT32_MAX, 100000).back(), INT32_MAX);

  // An inactive counter keeps its number.
  n->gameObject()->SetActive(false);
  n->UpdateInfo(5);
  EXPECT_EQ(n->currentNumber(), INT32_MAX);
}

TEST_F(WidgetTest, GaugeFillsFromTenUnitsToTheBackground) {
  auto* g = UIItemXpGauge::Build(root())->GetComponent<UIItemXpGauge>();
  // The width is 10 + 290 times the ratio, with the ratio held between 0 and 1: 50/100 gives 155,
  // 150/100 stays at 300 and -5/100 at 10. The text is not limited and prints the values as given.
  struct Case {
    int32_t cur, max;
    float width;
    bool full;
    const char* text;
  } cases[] = {
      {0, 100, 10, false, "0/100"},
      {50, 100, 10 + 290 * 0.5f, false, "50/100"},
      {150, 100, 300, true, "150/100"},
      {-5, 100, 10, false, "-5/100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g->Set(c.cur, c.max, false);
    EXPECT_TRUE(g->goGauge->activeSelf());
    EXPECT_FALSE(g->goMax->activeSelf());
    EXPECT_FLOAT_EQ(g->rtFill->rect().width, c.width);
    EXPECT_FLOAT_EQ(g->rtFill->rect().height, 40);
    EXPECT_EQ(g->txtValue->text(), c.text);
    EXPECT_EQ(g->isMax, c.full);
    EXPECT_EQ(g->fontShadow->enabled(), c.full);
    EXPECT_EQ(g->objLight->activeSelf(), c.full);
  }
  // A zero maximum shows only the max mark and leaves the rest as it was.
  g->Set(150, 100, false);
  // The text still reads 150/100 afterwards, which shows that the 3 was not used at all: with a
  // maximum of 0 there is no ratio to draw.
  g->Set(3, 0, true);
  EXPECT_FALSE(g->goGauge->activeSelf());
  EXPECT_TRUE(g->goMax->activeSelf());
  EXPECT_EQ(g->txtValue->text(), "150/100");
  // Animated: the fill reaches its width in 0.3 s of game time.
  g->Set(0, 100, false);
  g->Set(100, 100, true);
  // The animated Set leaves the width where the previous call put it, and the fill grows from
  // there in the frames that follow.
  EXPECT_FLOAT_EQ(g->rtFill->rect().width, 10);
  Engine::StepSeconds(0.35);
  EXPECT_FLOAT_EQ(g->rtFill->rect().width, 300);
  // The shine sweeps after its random wait, and again every 2 s.
  Engine::StepSeconds(1.0);
  EXPECT_GT(g->rtLight->anchoredPosition().x, -120);
  g->SetLock();
  EXPECT_EQ(g->txtValue->text(), "");
  // Locking goes below the usual minimum of 10, so a locked gauge shows no fill at all.
  EXPECT_FLOAT_EQ(g->rtFill->rect().width, 0);
  EXPECT_FALSE(g->objLight->activeSelf());
}

TEST_F(WidgetTest, BlockCardShowsTierUnits) {
  auto* card = ItemBlock::Build(root())->GetComponent<ItemBlock>();
  // Takes the first block of the table, so the test does not depend on a particular id.
  const int32_t block = DataManager::blockInfoData()->dataList().front()->id();
  struct Case {
    // Level 9 shows three units, but 10 and 11 both show one, so the count does not go on cycling
    // in threes, which would give 2 for level 11. Level 0 is shown like level 1.
    int32_t level, units;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {9, 3}, {10, 1}, {11, 1}, {0, 1}};
  for (const Case& c : cases) {
    card->Set(block, c.level);
    int active = 0;
    for (auto& img : card->imgUnitList) active += img->gameObject()->activeSelf();
    EXPECT_EQ(active, c.units) << c.level;
  }
  card->Set(block, 2);
  // Two units stand 18.75 to either side of the centre, the first one on the right.
  EXPECT_EQ(card->rtUnitList[0]->anchoredPosition(), (Vector2{0.75f * 25, 0}));
  EXPECT_EQ(card->rtUnitList[1]->anchoredPosition(), (Vector2{-0.75f * 25, 0}));
  card->SetAlpha(0.5f, true);
  // The third unit's image takes the alpha too, although level 2 shows two units.
  EXPECT_FLOAT_EQ(card->imgUnitList[2]->color().a, 0.5f);
}

TEST_F(WidgetTest, ButtonFacesAndChaining) {
  auto* b = UIItemButton::Build(root())->GetComponent<UIItemButton>();
  // The setters return the button itself so that calls can be chained. Their order matters:
  // SetPrice comes after SetGray and undoes the grey material.
  UIItemButton* same = b->SetGray(true)->SetPrice(CurrencyType::Gem, 0, "buy", false);
  EXPECT_EQ(same, b);
  // A price of 0 prints the free text instead of "0", and the colour is still the one for a price
  // that cannot be paid, since the last argument is false.
  EXPECT_EQ(b->txtPriceValue->text(), T(UIItemButton::kFreePriceTextId));
  EXPECT_EQ(b->txtPriceValue->color(), UIItemButton::NotPayableColor());
  EXPECT_EQ(b->imgBg->material(), nullptr);  // the face setter cleared the grey look
  EXPECT_TRUE(b->objGroup[1]->activeSelf());
  EXPECT_FALSE(b->objGroup[0]->activeSelf());
  b->SetPrice(CurrencyType::Gem, 120, "buy", true);
  EXPECT_EQ(b->txtPriceValue->text(), "120");
  b->SetContent({}, "slots", 3, 5);
  EXPECT_EQ(b->txtValue->text(), "3/5");
  // One group is on per face: the price uses group 1, the content with its count group 2, and the
  // chain below ends on group 0.
  EXPECT_TRUE(b->objGroup[2]->activeSelf());
  b->SetAd("watch")->SetCond("ok", engine::Color(1, 0, 0, 1));
  EXPECT_TRUE(b->objGroup[0]->activeSelf());
  EXPECT_EQ(b->txtCond->color(), engine::Color(1, 0, 0, 1));
  // D2 pads the number to two digits, so 1 becomes 01 in the sprite path.
  EXPECT_EQ(textfmt::Format("UI/Button/ui_btn_{0:D2}", 1), "UI/Button/ui_btn_01");
}

// A button on an object with no picture adds none (no white square): it stays see-through and
// still takes taps; one on an image keeps that image's look.
TEST_F(WidgetTest, AButtonAddsNoPictureOfItsOwn) {
  int taps = 0;
  engine::GameObject* bare = uibuild::Node("bare", root(), {80, 80}, {-100, 0});
  uibuild::AddButton(bare, engine::Delegate<>::Owned(bare, [&taps] { ++taps; }));
  auto* img = bare->GetComponent<engine::ui::Image>();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->color().a, 0.0f);
  EXPECT_FALSE(img->sprite());
  engine::GameObject* tinted = uibuild::Node("tinted", root(), {80, 80}, {100, 0});
  uibuild::AddImage(tinted, engine::Color(0.2f, 0.4f, 0.6f, 1));
  // The image is already there, so AddButton keeps its colour and makes sure that it receives
  // raycasts.
  uibuild::AddButton(tinted);
  EXPECT_EQ(tinted->GetComponent<engine::ui::Image>()->color(), engine::Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_TRUE(tinted->GetComponent<engine::ui::Image>()->raycastTarget());
  Frames(1);
  ASSERT_TRUE(UiQuery::Tap("Screen/bare").ok());
  EXPECT_EQ(taps, 1);
}

TEST_F(WidgetTest, TooltipOpensOnATapAndAnyPressClosesIt) {
  auto* tip = UIItemTooltip::Build(root())->GetComponent<UIItemTooltip>();
  Frames(1);
  ASSERT_TRUE(UiQuery::Tap("Screen/UIItemTooltip/btnDesc").ok());
  EXPECT_TRUE(tip->goTalkBox->activeSelf());
  Engine::StepSeconds(0.3);
  EXPECT_FLOAT_EQ(tip->goTalkBox->transform()->localScale().x, 1);
  // A press anywhere (read from the input, as a finger would) closes it in 0.125 s.
  engine::Input::SetMousePosition({5, 5});
  engine::Input::SetMouseButton(0, true);
  // The button must be held during a frame for the tooltip to read the press. Releasing it earlier
  // would leave nothing to see.
  Frames(1);
  engine::Input::SetMouseButton(0, false);
  Engine::StepSeconds(0.2);
  EXPECT_FALSE(tip->goTalkBox->activeSelf());
  // The waiting process has to end along with the box, or it would go on watching the input.
  EXPECT_FALSE(tip->talkBoxProcess.IsRunning());
}

TEST_F(WidgetTest, SpeechBubbleWidensToItsText) {
  auto* box = UIItemMessageBox::Build(root())->GetComponent<UIItemMessageBox>();
  box->Show("abcdefghij");  // 10 narrow characters at 28: 140 wide
  EXPECT_FLOAT_EQ(box->rtDesc->rect().width, 140);
  // The background starts at its minimum width and grows to the text's width plus that minimum,
  // while the text area has its full width from the start.
  EXPECT_FLOAT_EQ(box->rtBackground->rect().width, UIItemMessageBox::MIN_WIDTH);
  Engine::StepSeconds(0.6);
  EXPECT_FLOAT_EQ(box->rtBackground->rect().width, 140 + UIItemMessageBox::MIN_WIDTH);
  EXPECT_FLOAT_EQ(box->txtDesc->alpha(), 1);
  box->SetText("ab");
  EXPECT_FLOAT_EQ(box->rtDesc->rect().width, 28);
  // SetText resizes the text area alone, 2 * 14 = 28 for "ab". The background keeps the width that
  // Show gave it for the longer text.
  EXPECT_FLOAT_EQ(box->rtBackground->rect().width, 140 + UIItemMessageBox::MIN_WIDTH);
  box->Hide(true);
  Engine::StepSeconds(0.3);
  EXPECT_FALSE(box->gameObject()->activeSelf());
  box->Hide(true);  // hidden: nothing
}

TEST_F(WidgetTest, ClockNeedleTurnsAQuarterPerTick) {
  auto* clock = ItemClock::Build(root())->GetComponent<ItemClock>();
  clock->sprBodyList = {engine::Sprite::Make("Body0"), engine::Sprite::Make("Body1"), engine::Sprite::Make("Body2")};
  clock->UpdateInfo();
  Engine::StepSeconds(0.7);
  // 270 degrees is a quarter turn clockwise from 0, so one tick has passed after 0.7 s.
  EXPECT_NEAR(clock->rtNiddle->localEulerAngles().z, 270, 0.01);
  clock->SetShape(1);
  EXPECT_EQ(clock->imgBody->spriteName(), "Body1");
  // The battle tempo face.
  GameManager::gameTempoIndex = 2;
  engine::GameObject::Create("GameManager")->AddComponent<GameManager>()->gameTempoWeight = 0.95f;
  // Without an argument the face comes from the static gameTempoIndex, here 2 and so Body2. The
  // tempo text also needs the GameManager created just above.
  clock->SetShape();
  EXPECT_EQ(clock->imgBody->spriteName(), "Body2");
  EXPECT_EQ(clock->txtTempo->text(), "x 1.1");
}

TEST_F(WidgetTest, HudFollowsItsTargetAndStarsCount) {
  // The panel is moved 50 to the side so that the HUD's parent is off centre. The follower has to
  // convert into the parent's space, or the result would be 50 off.
  engine::GameObject* panel = uibuild::Node("Panel", root(), {400, 400}, {50, 0});
  engine::GameObject* hudGo = uibuild::Node("Hud", panel->transform(), {10, 10});
  auto* hud = hudGo->AddComponent<HudObject>();
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->transform()->SetPosition({400, 700, 0});
  hud->targetTrans = target->transform();
  hud->offset = {10, 20, 0};
  hud->UpdateUiLocalPosFromTargetPos();
  // Target plus offset: 400 + 10 and 700 + 20, whatever the panel's own position.
  EXPECT_EQ(uibuild::RectOf(hudGo)->screenCenter(), (Vector2{410, 720}));

  engine::GameObject* row = uibuild::Node("Stars", root());
  auto* stars = row->AddComponent<StarLayoutGroup>();
  for (int i = 0; i < 3; ++i) stars->_stars.emplace_back(uibuild::Node("Star", row->transform()));
  // Stars with an index below the count are on, so 2 lights indexes 0 and 1 and turns index 2 off.
  stars->SetStar(2);
  EXPECT_TRUE(stars->_stars[1]->activeSelf());
  EXPECT_FALSE(stars->_stars[2]->activeSelf());
}
