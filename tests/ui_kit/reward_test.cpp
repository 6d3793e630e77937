// The popup base, the reward popup and its fly-ins to the lobby's counter bar, and the floating
// gain numbers.
#include <gtest/gtest.h>

#include "engine/random.h"
#include "game/collection_ui/item_block.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/module_gain_effect.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/number_effect.h"
#include "game/ui_kit/popup_base.h"
#include "kit_fixture.h"

using engine::ui::UiQuery;

namespace {

// Logs the lobby's calls as strings, in call order. UpdateCurrentPanel still runs the base after
// logging, while ShowPopupLootBoxOpen logs its picture name and flag and opens nothing, so a chest
// reward ends at this log.
class Lobby : public UIManager_Outgame {
 public:
  std::vector<std::string> calls;
  void UpdateCurrentPanel() override {
    calls.push_back("panel");
    UIManager_Outgame::UpdateCurrentPanel();
  }
  void ShowPopupLootBoxOpen(const engine::Sprite& picture, int32_t flag) override {
    calls.push_back("chest " + picture.name() + " " + std::to_string(flag));
  }
};

// Scans the reward table in its own order and returns the first row of the type, or null when
// there is none. The chest and block cases assert on the result before they open it.
const RewardDataRow* FirstReward(RewardType type) {
  for (const RewardDataRow* r : *DataManager::rewardData())
    if (r->rewardItemType == type) return r;
  return nullptr;
}

class RewardTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The queue is reached through a static accessor, not through an object this fixture builds,
    // so entries can outlive a test. FragmentCountsFollowTheAmount, for one, ends with an event
    // still queued, and the next popup to close would play it.
    ModuleResourceFragEffect::showEventQ().clear();
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas("LobbyCanvas");
    lobby = canvas->gameObject()->AddComponent<Lobby>();
    bar = UIItemCurrency::Build(canvas->transform())->GetComponent<UIItemCurrency>();
    lobby->currency = bar;
    frags = ModuleResourceFragEffect::Build(canvas->transform())->GetComponent<ModuleResourceFragEffect>();
    popup = PopupGetProduct::Build(canvas->transform())->GetComponent<PopupGetProduct>();
    Frames(1);
  }
  // Fragments flying right now.
  int Flying() const {
    // Sums flying() over the fragments, so 0 means the fly-in has ended. The tests step the engine
    // until this reaches 0.
    int n = 0;
    for (ItemResourceFrag* f : frags->GetComponentsInChildren<ItemResourceFrag>()) n += f->flying();
    return n;
  }
  // Follows the order a real reward takes: SetInfo fills the popup and queues the fly-in, Show
  // starts the pop, and the pushed entry lets the back key reach the same Close as the OK button.
  // The 0.2 s step is shorter than the 0.3 passed to Show.
  void Open(const RewardDataRow* reward, int32_t value) {
    popup->SetInfo(reward, value);
    popup->Show(nullptr, 0.3f);
    CommandManager::Push(engine::Delegate<>::Bind(popup, &PopupGetProduct::Close));
    engine::Engine::StepSeconds(0.2);
  }

  Lobby* lobby = nullptr;
  UIItemCurrency* bar = nullptr;
  ModuleResourceFragEffect* frags = nullptr;
  PopupGetProduct* popup = nullptr;
};

}  // namespace

TEST_F(RewardTest, FragmentCountsFollowTheAmount) {
  // The amounts sit on both sides of the limits, which are exclusive: 10001 coins give 20
  // fragments but 10000 give 15, and 101 gems give 5 but 100 give 3. A gem reward of 0 still flies
  // 3.
  const struct {
    RewardType type;
    int32_t value, fragments;
  } cases[] = {
      {RewardType::Coin, 10001, 20}, {RewardType::Coin, 10000, 15}, {RewardType::Coin, 1001, 15},
      {RewardType::Coin, 1000, 8},   {RewardType::Gem, 2001, 20},    {RewardType::Gem, 2000, 15},
      {RewardType::Gem, 1001, 15},   {RewardType::Gem, 501, 10},     {RewardType::Gem, 201, 8},
      {RewardType::Gem, 200, 5},     {RewardType::Gem, 150, 5},      {RewardType::Gem, 101, 5},
      {RewardType::Gem, 100, 3},     {RewardType::Gem, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.type)) + " " + std::to_string(c.value));
    // SetInfo queues an event without playing it, so the queue is emptied for each case. Otherwise
    // the size would grow past 1 and front() would be the event of the first case.
    ModuleResourceFragEffect::showEventQ().clear();
    popup->SetInfo(FirstReward(c.type), c.value);
    ASSERT_EQ(ModuleResourceFragEffect::showEventQ().size(), 1u);
    EXPECT_EQ(ModuleResourceFragEffect::showEventQ().front().count, c.fragments);
    EXPECT_EQ(popup->txtRewardValue->text(), std::to_string(c.value));
  }
}

TEST_F(RewardTest, GemCounterRisesOnlyAsFragmentsArrive) {
  // A fixed seed makes the run repeat the same way.
  engine::Random::InitState(7);
  user()->SetGem(40);
  // The user's gems and the number on the bar are set to the same 40, so a later change of the
  // counter can come only from the grant.
  bar->gem->SetNumberText(40);
  // 150 gems lie in the band of 5 fragments, and 40 + 150 gives the 190 the counter must end on.
  Open(FirstReward(RewardType::Gem), 150);
  user()->SetGem(190);  // the grant: the counter does not jump
  EXPECT_EQ(bar->gem->currentNumber(), 40);

  // OK: the entry leaves the stack, the close action (the lobby's post-popup hook) runs at once
  // and plays the queued fly-in: five fragments in one batch.
  ASSERT_TRUE(UiQuery::Tap("LobbyCanvas/PopupGetProduct/rtBody/btnOk").ok());
  EXPECT_EQ(CommandManager::GetLength(), 0);
  EXPECT_EQ(lobby->calls, (std::vector<std::string>{"panel"}));
  EXPECT_TRUE(popup->gameObject()->activeSelf());  // still fading
  EXPECT_EQ(Flying(), 5);
  EXPECT_TRUE(ModuleResourceFragEffect::showEventQ().empty());
  // The cap of 600 steps turns a fragment that never lands into a failed assertion instead of an
  // endless loop.
  ASSERT_TRUE(engine::Engine::StepUntil([this] { return Flying() == 0; }, 600));
  // The counter rolls towards its number over several frames, so it gets half a second after the
  // last fragment has landed.
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(bar->gem->currentNumber(), 190);
  EXPECT_FALSE(popup->gameObject()->activeSelf());

  // A spend lowers it without waiting.
  user()->SetGem(100);
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(bar->gem->currentNumber(), 100);
}

TEST_F(RewardTest, EventsPlayedTogetherShowOneBatchEachButTheLast) {
  // The callbacks hold these locals by reference, so the test has to stay in scope until the
  // fragments have landed.
  int firstArrivals = 0, secondArrivals = 0;
  engine::Transform* target = bar->coin->transform();
  ModuleResourceFragEffect::AddShowEvent({0, 0, 0}, target, {}, 20, [&](ItemResourceFrag*) { ++firstArrivals; });
  ModuleResourceFragEffect::AddShowEvent({0, 0, 0}, target, {}, 20, [&](ItemResourceFrag*) { ++secondArrivals; });
  // Both events ask for 20 fragments. The first is cut to one batch of 5 because another event
  // follows it, while the last one flies all 20, hence 5 and 20 arrivals.
  ModuleResourceFragEffect::PlayAllShowEvent();
  ASSERT_TRUE(engine::Engine::StepUntil([this] { return Flying() == 0; }, 600));
  Frames(2);
  EXPECT_EQ(firstArrivals, 5);
  EXPECT_EQ(secondArrivals, 20);
}

TEST_F(RewardTest, CloseActionFollowsTheRewardType) {
  const RewardDataRow* chest = FirstReward(RewardType::Chest);
  ASSERT_NE(chest, nullptr);
  Open(chest, 1);
  EXPECT_FALSE(popup->txtRewardValue->gameObject()->activeSelf());
  // The picture's name is read before the tap, since the close action passes that same picture on
  // to the lobby.
  const std::string picture = popup->imgProduct->sprite().name();
  ASSERT_TRUE(UiQuery::Tap("LobbyCanvas/PopupGetProduct/rtBody/btnOk").ok());
  EXPECT_EQ(lobby->calls, (std::vector<std::string>{"chest " + picture + " 0"}));
  EXPECT_TRUE(ModuleResourceFragEffect::showEventQ().empty());

  // A block shows its card and gauge instead of the picture and the value.
  lobby->calls.clear();
  const RewardDataRow* block = FirstReward(RewardType::Block);
  ASSERT_NE(block, nullptr);
  // The same popup object is used again, so its fade-out gets time to finish before the block
  // reward opens it.
  engine::Engine::StepSeconds(0.4);
  Open(block, 3);
  EXPECT_TRUE(popup->itemBlock->gameObject()->activeSelf());
  EXPECT_FALSE(popup->imgProduct->gameObject()->activeSelf());
  EXPECT_FALSE(popup->txtRewardValue->gameObject()->activeSelf());
  PressBack();  // the back-key entry closes it through the same close action
  EXPECT_EQ(lobby->calls, (std::vector<std::string>{"panel"}));
}

TEST_F(RewardTest, PopupBaseShowsAndHidesOnce) {
  // One counter serves the completions of Show and Hide alike: 1 after the show, 2 after the hide,
  // then 3 and 4 for the popup without a body. A repeated call that was not ignored would push it
  // too high.
  int shown = 0, hidden = 0, completed = 0;
  PopupBase::onShow = [&shown] { ++shown; };
  PopupBase::onHide = [&hidden] { ++hidden; };
  auto* p = PopupBase::Build(lobby->transform())->GetComponent<PopupBase>();
  p->Show([&completed] { ++completed; }, 0.3f);
  p->Show([&completed] { ++completed; }, 0.3f);
  EXPECT_EQ(shown, 1);
  EXPECT_FLOAT_EQ(p->rtBody->localScale().x, 0.6f);
  engine::Time::SetTimeScale(0);  // the body pops on real time
  engine::Engine::StepSeconds(0.35);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(p->rtBody->localScale().x, 1.0f);
  engine::Time::SetTimeScale(1);
  p->Hide([&completed] { ++completed; }, 0.2f);
  p->Hide([&completed] { ++completed; }, 0.2f);
  EXPECT_EQ(hidden, 1);
  engine::Engine::StepSeconds(0.25);
  EXPECT_EQ(completed, 2);
  EXPECT_FALSE(p->gameObject()->activeSelf());

  // A full-screen popup skips the show hook but runs the hide hook; without a body it completes at once.
  p->fullscreen = true;
  p->rtBody = nullptr;
  p->Show([&completed] { ++completed; }, 0.3f);
  EXPECT_EQ(shown, 1);
  // No frame runs between Show and this check, so the completion must have come from inside the
  // call.
  EXPECT_EQ(completed, 3);
  p->Hide([&completed] { ++completed; }, 0.2f);
  EXPECT_EQ(hidden, 2);
  EXPECT_EQ(completed, 4);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  // The hooks are static and hold references to this test's locals. Left set, they would write to
  // dead variables when a later test shows a popup.
  PopupBase::onShow = nullptr;
  PopupBase::onHide = nullptr;
}

TEST_F(RewardTest, GainNumbersTakeTheEffectsInTurn) {
  auto* gains = ModuleGainEffect::Build(lobby->transform(), 3)->GetComponent<ModuleGainEffect>();
  // Records which slot took each amount. The amounts differ, so a text such as "+4" matches one
  // slot, and five gains over three slots go round as 0, 1, 2, 0, 1: the fourth overwrites the
  // first.
  std::vector<int> used;
  for (int32_t amount : {1, 2, 3, 4, 5}) {
    gains->ShowGainEffect(CurrencyType::Coin, amount, {0, 0, 0}, 1.0f);
    for (int i = 0; i < 3; ++i)
      if (gains->gainEffectList[static_cast<size_t>(i)]->txtNum->text() == "+" + std::to_string(amount))
        used.push_back(i);
  }
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 0, 1}));

  // Negative values print as they are; 0 shows nothing.
  NumberEffect* e = gains->gainEffectList[2].Get();
  e->Show(-1500, {0, 0, 0}, 1.0f);
  EXPECT_EQ(e->txtNum->text(), "-1.5K");
  // Longer than the duration of 1.0 given to Show, after which the effect has switched itself off.
  engine::Engine::StepSeconds(1.6);
  EXPECT_FALSE(e->gameObject()->activeSelf());
  e->Show(0, {0, 0, 0}, 1.0f);
  EXPECT_FALSE(e->gameObject()->activeSelf());
}
