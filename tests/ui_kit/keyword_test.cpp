// Keyword tails in texts, the keyword cards they spawn (nested and unknown ids), and the titled
// card's layout.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/pool.h"
#include "game/data/table_io.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/ui_build.h"
#include "kit_fixture.h"

using engine::Vector2;

namespace {

class KeywordTest : public KitTest {
 protected:
  void PrepareTables() override {
    auto keyword = [](int32_t id) {
      KeywordDataRow r;
      r.SetId(id);
      r.SetName(9000 + id);
      r.SetDesc(9100 + id);
      return r;
    };
    engine::Resources::AddMemory("TableBinaries/KeywordData", tableio::WriteTable(std::vector<KeywordDataRow>{
                                                                   keyword(3), keyword(4), keyword(6)}));
    auto text = [](int32_t id, const std::string& s) {
      TextDataRow r;
      r.SetId(id);
      r.SetKr(s);
      r.SetEng(s);
      r.SetChinese(s);
      return r;
    };
    std::vector<uint8_t> bytes = tableio::WriteTable(std::vector<TextDataRow>{
        text(9003, "Poison"), text(9103, "Deals damage each turn.@4"), text(9004, "Weak"),
        text(9104, "Hits softer.\nSee also @5, 3"), text(9006, "Plain"), text(9106, "No tail")});
    tableio::MixBytes(bytes, TextDataTable::__encryptKey);
    engine::Resources::AddMemory("TableBinaries/TextData", bytes);
  }
  void SetUp() override {
    KitTest::SetUp();
    canvas = engine::ui::CreateCanvas("Screen");
    // A description card: the behaviour and its own panel on the root, a processed text inside.
    engine::GameObject* card = SimplePanel::Build(canvas->transform());
    behavior = card->AddComponent<KeywordBehavior>();
    behavior->_keywordAddonTemplate = engine::Templates::Get(SimplePanel::kTemplatePath);
    panel = card->GetComponent<SimplePanel>();
    processor = panel->descriptionProcessor.Get();
    // The processor woke before the behaviour was added: its holder is set as an editor would.
    processor->noHolder = false;
    processor->holder = behavior;
  }
  std::vector<std::string> Titles(const std::vector<SimplePanel*>& cards) {
    std::vector<std::string> out;
    for (SimplePanel* c : cards) out.push_back(c->TitleText());
    return out;
  }
  engine::ui::Canvas* canvas = nullptr;
  KeywordBehavior* behavior = nullptr;
  SimplePanel* panel = nullptr;
  KeywordProcessor* processor = nullptr;
};

}  // namespace

TEST_F(KeywordTest, TailIsCutAndBecomesTags) {
  struct Case {
    const char* text;
    bool skipColor;
    const char* shown;
    std::vector<std::string> tags;
  } cases[] = {
      {"Hits hard @3,4", false, "Hits hard ", {"3", "4"}},
      {"Hits hard @ 3 , 4", false, "Hits hard ", {"3", "4"}},
      {"Line one @3\nline two", false, "Line one \nline two", {"3"}},
      {"First @3\nsecond @4", false, "First \nsecond @4", {"3"}},
      {"mail@\nnext", false, "mail@\nnext", {}},
      {"at the end @", false, "at the end @", {}},
      {"only spaces @ ", false, "only spaces ", {""}},
      {"twice @3,3,4", false, "twice ", {"3", "4"}},
      {"<color=#ffcc00>hot</color> now @6", true, "hot now ", {"6"}},
      {"<color=#ffcc00>hot</color> now @6", false, "<color=#ffcc00>hot</color> now ", {"6"}},
      {"<color=red>no tail</color>", true, "<color=red>no tail</color>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    behavior->ClearTags();
    processor->skipColorTag = c.skipColor;
    processor->SetText(std::string(c.text));
    EXPECT_EQ(panel->DescriptionText(), c.shown);
    EXPECT_EQ(behavior->tags, c.tags);
  }
  // MyUtill.Set on a processor goes through it.
  behavior->ClearTags();
  MyUtill::Set(processor, std::string("Set through the utility @4"));
  EXPECT_EQ(behavior->tags, (std::vector<std::string>{"4"}));
}

TEST_F(KeywordTest, HolderIsFoundOnceFromTheTopOfTheHierarchy) {
  // A behaviour anywhere below the topmost object takes the tags of a text deeper down.
  engine::ui::Canvas* screen = engine::ui::CreateCanvas("Detail");
  engine::GameObject* card = uibuild::Node("Card", screen->transform());
  auto* found = uibuild::Node("Keywords", card->transform())->AddComponent<KeywordBehavior>();
  engine::GameObject* text = uibuild::Node("Desc", card->transform());
  uibuild::AddText(text);
  auto* p = text->AddComponent<KeywordProcessor>();
  p->SetText(std::string("found @3"));
  EXPECT_EQ(p->Holder(), found);
  EXPECT_EQ(found->tags, (std::vector<std::string>{"3"}));

  // Without any behaviour in the hierarchy the tail is only cut, and no search happens again.
  engine::ui::Canvas* other = engine::ui::CreateCanvas("Other");
  engine::GameObject* lone = uibuild::Node("Text", other->transform());
  uibuild::AddText(lone);
  auto* q = lone->AddComponent<KeywordProcessor>();
  EXPECT_TRUE(q->noHolder);
  uibuild::Node("Late", other->transform())->AddComponent<KeywordBehavior>();
  q->SetText(std::string("cut me @3"));
  EXPECT_EQ(q->Text()->text(), "cut me ");
  EXPECT_EQ(q->Holder(), nullptr);
}

TEST_F(KeywordTest, SpawningFollowsNestedTailsAndSkipsUnknownIds) {
  engine::LogCapture logs;
  panel->AutoProcessDescription("Venom spreads.@3");
  EXPECT_EQ(panel->DescriptionText(), "Venom spreads.");
  ASSERT_EQ(behavior->tags, (std::vector<std::string>{"3"}));

  std::vector<SimplePanel*> cards = behavior->SpawnKeywordAddons(panel->AddOnParent());
  // 3 names 4 in its description, 4 names 5 (unknown) and 3 (already there).
  EXPECT_EQ(behavior->tags, (std::vector<std::string>{"3", "4", "5"}));
  EXPECT_EQ(Titles(cards), (std::vector<std::string>{"Poison", "Weak"}));
  EXPECT_EQ(cards[0]->DescriptionText(), "Deals damage each turn.");
  EXPECT_EQ(cards[1]->DescriptionText(), "Hits softer.\nSee also ");
  EXPECT_TRUE(logs.Contains("없는 id입니다."));

  // A second spawn gives the pool the first set back and leaves only the new cards.
  std::vector<SimplePanel*> again = behavior->SpawnKeywordAddons(panel->AddOnParent());
  EXPECT_EQ(again.size(), 2u);
  int active = 0;
  for (SimplePanel* c : panel->AddOnParent()->GetComponentsInChildren<SimplePanel>(true))
    active += c->gameObject()->activeSelf();
  EXPECT_EQ(active, 2);
  EXPECT_EQ(engine::Pool::IdleCount(behavior->_keywordAddonTemplate), 0);  // the old ones were reused

  // The own card toggles its cards, stacked as add-ons above it.
  behavior->DespawnAllKeywords();
  EXPECT_FALSE(behavior->HasSpawned());
  behavior->SpawnKeywordSelf();
  ASSERT_TRUE(behavior->HasSpawned());
  ASSERT_EQ(panel->addOns.size(), 2u);
  Frames(1);
  const float first = panel->addOns[0]->rect().height;
  EXPECT_EQ(panel->addOns[0]->anchoredPosition(), (Vector2{0, 0}));
  EXPECT_EQ(panel->addOns[1]->anchoredPosition(), (Vector2{0, panel->addOnDistance + first}));
  behavior->SpawnKeywordSelf();
  EXPECT_FALSE(behavior->HasSpawned());
  EXPECT_FALSE(panel->HasAddOns());

  // Disabling the behaviour forgets its tags.
  behavior->SetEnabled(false);
  EXPECT_TRUE(behavior->tags.empty());
}

TEST_F(KeywordTest, CardAlignsOutsideItsParentAndTakesPresets) {
  engine::GameObject* owner = uibuild::Node("Owner", canvas->transform(), {300, 200});
  auto* card = SimplePanel::Build(owner->transform())->GetComponent<SimplePanel>();
  card->Align(3);  // middle-left: the card's right edge on the owner's left edge
  engine::Rect o = uibuild::RectOf(owner)->screenRect();
  engine::Rect c = card->rectTransform()->screenRect();
  EXPECT_FLOAT_EQ(c.xMax(), o.x);
  EXPECT_FLOAT_EQ(c.center().y, o.center().y);
  EXPECT_EQ(card->pivotAlignment, 5);
  card->Align(0);  // upper-left flips vertically: the card sits above the owner's upper-left corner
  EXPECT_EQ(card->pivotAlignment, 6);
  card->Align(42);  // other values keep the pivot
  EXPECT_EQ(card->pivotAlignment, 6);
  EXPECT_EQ(UIUtil::GetAlignPosition(42), (Vector2{0.5f, 0.5f}));

  card->_presets = {{}, {}, {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1), engine::Color(0, 0, 1, 1),
                            engine::Color(1, 1, 0, 1)}};
  card->SetPreset(7);
  EXPECT_EQ(card->bgColor(), engine::Color(0, 1, 0, 1));
  EXPECT_EQ(card->outlineColor(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(card->titleColor(), engine::Color(0, 0, 1, 1));

  card->useAnchorRangeX = true;
  card->rangeX = {-50, 50};
  card->SetAnchorPosition({120, 7});
  EXPECT_EQ(card->AnchorPosition(), (Vector2{50, 7}));

  engine::LogCapture logs;
  card->m_description = nullptr;
  card->SetDescriptionAlignment(0);
  EXPECT_TRUE(logs.Contains("설명텍스트가 안들어있습니다."));
  EXPECT_EQ(card->DescriptionAlignment(), 4);
  EXPECT_EQ(card->descriptionColor(), engine::Color::clear());
}
