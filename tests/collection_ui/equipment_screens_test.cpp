// The equipment list, the change popup, the free-copy check and the merge result card.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "collection_ui/collection_fixture.h"
#include "game/app/terminal_view.h"
#include "game/collection_ui/ceremonies.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/equipment_screens.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/lobby/panel_forge.h"
#include "game/player/user_entities.h"

namespace {

// Starts each test from an empty inventory: no copies owned and nothing worn, so a test sets just
// the counts and worn items it checks. The popups live on the shared host_ and are reached through
// List, Change and Merge. They also read static state, which SetUp and TearDown reset because it
// outlives a single test.
class EquipmentScreensTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    PopupCommanderInfo::ResetStatics();
    PanelForge::isForgeOpen = false;
    // Zeroing every count matters because the list shows one cell per owned copy, so leftover
    // pieces would change both the order and the total.
    for (const auto& e : User()->commanderEquipList) e->count = 0;
    // An equip value of 0 means the commander wears nothing; unequipping leaves the same value.
    for (const auto& c : User()->commanderList) c->equip = 0;
  }
  void TearDown() override {
    // ChangePopupModes ends with this flag still set, so clearing it here keeps forge mode out of
    // later tests.
    PanelForge::isForgeOpen = false;
    // The selected filter is static too, and a selection left behind would filter the list of the
    // next test.
    UIItemBtnEquipFilter::selectedBtn = nullptr;
    CollectionTest::TearDown();
  }
  static UserCommanderEquipData* Equip(int32_t id) { return UserDataManager::GetUserCommanderEquipData(id); }
  static UserCommanderData* Commander(int32_t id) { return UserDataManager::GetUserCommanderData(id); }
  PopupEquipmentList* List() { return host_->popupEquipmentList.Get(); }
  PopupEquipmentChange* Change() { return host_->popupEquipmentChange.Get(); }
  PopupEquipmentMerge* Merge() { return host_->popupEquipmentMerge.Get(); }
  // The shown list as "id" or "id*" (worn), in order.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    // Each entry is one copy, not one id: three copies of 111 with two of them worn give "111",
    // "111*" and "111*".
    for (const auto& w : List()->filteredEquipList)
      out.push_back(std::to_string(w->adapter->equipData->id) + (w->adapter->isEquipped ? "*" : ""));
    return out;
  }
  // Returns null when no button has the type, and the callers use the result unchecked, so ask
  // only for types the popup has a button for.
  UIItemBtnEquipFilter* FilterButton(EquipItemType t) {
    for (const auto& f : List()->filterList)
      if (f->itemType == t) return f.Get();
    return nullptr;
  }
  static bool BackKeyEnabled() { return CommandManager::instance()->isEnable; }
};

TEST_F(EquipmentScreensTest, ListMarksWornCopiesSortsAndFilters) {
  // Five copies in all. Two of the three 111 copies go to commanders 1 and 2, which leaves one of
  // them free.
  Equip(111)->count = 3;
  Equip(211)->count = 1;
  Equip(121)->count = 1;
  Commander(1)->equip = 111;
  Commander(2)->equip = 111;
  CollectionPopups::ShowPopupEquipmentList();
  // Worn copies stay at the end in both sort directions. 111 also stays ahead of 121 in both, so
  // the second order is not the first one reversed: a plain descending sort by id would put 121
  // before 111.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"211", "111", "121", "111*", "111*"}));
  EXPECT_EQ(Text(List()->txtSort), T(1457) + " ▼");
  // The possession count includes worn copies: 3 + 1 + 1 = 5.
  EXPECT_EQ(Text(List()->txtPossessionCount), textfmt::Format(T(1456), 5));
  List()->OnClick_Sort();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"111", "121", "211", "111*", "111*"}));
  EXPECT_EQ(Text(List()->txtSort), T(1457) + " ▲");
  // Back to the descending order, so the filter checks below start from the state the popup opened
  // in.
  List()->OnClick_Sort();
  // The bow filter, pressed twice, returns to the full list.
  FilterButton(EquipItemType::Bow)->OnClick_Filter();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"121"}));
  EXPECT_TRUE(FilterButton(EquipItemType::Bow)->goBtnPressed->activeSelf());
  FilterButton(EquipItemType::Bow)->OnClick_Filter();
  EXPECT_EQ(Shown().size(), 5u);
  // No owned piece is a book, so this filter leaves nothing and the empty notice shows. It is
  // still selected when the popup closes, which is what the reopening check needs.
  FilterButton(EquipItemType::Book)->OnClick_Filter();
  EXPECT_TRUE(List()->goEmpty->activeSelf());
  // Opening again clears the filter.
  PressBack();
  Settle(0.5);
  CollectionPopups::ShowPopupEquipmentList();
  EXPECT_EQ(UIItemBtnEquipFilter::selectedBtn, nullptr);
  EXPECT_EQ(Shown().size(), 5u);
  Settle(0.5);
  EXPECT_TRUE(Visible(T(1436))) << "worn copies are marked";
}

TEST_F(EquipmentScreensTest, ChangePopupModes) {
  Equip(111)->count = 1;
  Equip(211)->count = 1;
  UserCommanderData* c = Commander(1);
  c->equip = 111;
  // The card's commander has to be set here, because a later call passes no commander and must
  // fall back to this one.
  PopupCommanderInfo::commanderData = c;
  // The worn item: single mode.
  CollectionPopups::ShowPopupEquipmentChange(Equip(111), c, false);
  EXPECT_FALSE(Change()->isChange());
  EXPECT_EQ(Text(Change()->txtTitle), T(1466));
  EXPECT_EQ(Text(Change()->txtBtnChange), T(1464));
  EXPECT_TRUE(Change()->goBtnUnequip->activeSelf());
  EXPECT_FALSE(Change()->_equipped->gameObject()->activeSelf());
  EXPECT_EQ(Text(Change()->_selected->currentEquipText), T(1436));
  // Change on the worn item opens the list to pick another.
  Change()->OnClick_Change();
  EXPECT_TRUE(List()->isShow());
  // Opening the list must not touch the worn item; it changes only once another piece is
  // confirmed.
  EXPECT_EQ(c->equip, 111);
  // Picking the other item: compare mode.
  CommandManager::Undo();
  CollectionPopups::ShowPopupEquipmentChange(Equip(211), nullptr, false);
  EXPECT_EQ(Change()->cachedCommanderData, c) << "no commander: the card's commander";
  EXPECT_TRUE(Change()->isChange());
  EXPECT_EQ(Text(Change()->txtTitle), T(1463));
  EXPECT_TRUE(Change()->_equipped->gameObject()->activeSelf());
  // Unequip belongs to the worn item. Here the selected piece is 211 while 111 is worn, so the
  // button is hidden.
  EXPECT_FALSE(Change()->goBtnUnequip->activeSelf());
  EXPECT_EQ(Text(Change()->_selected->currentEquipText), T(1437));
  // Closing instead reopens the list.
  Settle(0.5);
  Change()->OnClick_Close();
  EXPECT_TRUE(List()->isShow());
  CommandManager::Undo();
  Settle(0.5);
  // Change makes the other item worn and saves.
  CollectionPopups::ShowPopupEquipmentChange(Equip(211), c, false);
  // This succeeds because the one copy of 211 is worn by nobody; see ChangeEquipNeedsAFreeCopy for
  // the refusal.
  Change()->OnClick_Change();
  EXPECT_EQ(c->equip, 211);
  EXPECT_GE(Sounds("sfx_get_item"), 1);
  // Unequip.
  Settle(0.5);
  // 211 is now the worn piece, so the same arguments that gave compare mode before give single
  // mode with its unequip button.
  CollectionPopups::ShowPopupEquipmentChange(Equip(211), c, false);
  Change()->OnClick_Unequip();
  EXPECT_EQ(c->equip, 0);
  // Info only: no buttons, no compare card.
  c->equip = 111;
  Settle(0.5);
  CollectionPopups::ShowPopupEquipmentChange(Equip(211), c, true);
  EXPECT_FALSE(Change()->goBtnArea->activeSelf());
  EXPECT_FALSE(Change()->_equipped->gameObject()->activeSelf());
  EXPECT_EQ(Text(Change()->txtTitle), T(1466));
  CommandManager::Undo();
  Settle(0.5);
  // From the forge: no buttons, no compare card.
  PanelForge::isForgeOpen = true;
  CollectionPopups::ShowPopupEquipmentChange(Equip(211), c, false);
  EXPECT_FALSE(Change()->isChange());
  EXPECT_FALSE(Change()->goBtnArea->activeSelf());
  EXPECT_FALSE(Change()->_equipped->gameObject()->activeSelf());
}

TEST_F(EquipmentScreensTest, ChangeEquipNeedsAFreeCopy) {
  Equip(111)->count = 1;
  Commander(2)->equip = 111;
  UserCommanderData* c = Commander(1);
  CollectionPopups::ShowPopupEquipmentChange(Equip(111), c, false);
  EXPECT_FALSE(Change()->ChangeEquip(111)) << "the one copy is worn by commander 2";
  EXPECT_EQ(c->equip, 0);
  // Two copies, one on commander 2, leave one free for commander 1.
  Equip(111)->count = 2;
  EXPECT_TRUE(Change()->ChangeEquip(111));
  EXPECT_EQ(c->equip, 111);
  // Both copies are now worn, yet this must pass: the commander's own copy does not count against
  // a request for the same item.
  EXPECT_TRUE(Change()->ChangeEquip(111)) << "wearing it again is no new copy";
  // Id 0 takes the item off and needs no free copy.
  EXPECT_TRUE(Change()->ChangeEquip(0));
  EXPECT_EQ(c->equip, 0);
  // Of two copies, only the one on commander 2 is still worn after the unequip, so 2 - 1 = 1 is
  // free.
  EXPECT_EQ(collectionui::FreeCopies(111, nullptr), 1);
}

TEST_F(EquipmentScreensTest, MergeStepMachineWithASkip) {
  Equip(511)->count = 1;
  CollectionPopups::ShowPopupEquipmentMerge(Equip(511));
  PopupEquipmentMerge* m = Merge();
  ASSERT_TRUE(m->isShow());
  EXPECT_EQ(m->processIndex, 0);
  // The card registers one back-key entry on opening, and the skip below must neither add a second
  // nor drop it.
  ASSERT_EQ(CommandManager::GetLength(), 1);
  // A tap during the merge animation skips to the result.
  m->OnClick_Screen();
  EXPECT_EQ(m->processIndex, 1);
  EXPECT_FALSE(BackKeyEnabled()) << "the result animation holds the back key";
  EXPECT_EQ(Sounds("sfx_get_reward_big"), 1) << "tier 5";
  EXPECT_EQ(CommandManager::GetLength(), 1);
  m->OnClick_Screen();  // ignored during the result animation
  EXPECT_TRUE(m->isShow());
  // The step limit turns an animation that never gives the key back into a failure instead of an
  // endless loop.
  ASSERT_TRUE(StepUntil([] { return BackKeyEnabled(); }, 60 * 10));
  // The next tap closes, and the back key then removes nothing else.
  CommandManager::Push(engine::Delegate<>([] {}), 0);  // an entry under the card
  m->OnClick_Screen();
  EXPECT_FALSE(m->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 1);
}

TEST_F(EquipmentScreensTest, MergeWithoutASkipAndTierSounds) {
  Equip(411)->count = 1;
  CollectionPopups::ShowPopupEquipmentMerge(Equip(411));
  PopupEquipmentMerge* m = Merge();
  // Nothing is tapped here, so the card has to reach step 2 by itself. Both conditions are needed,
  // since the step alone does not tell whether the back key is free again.
  const bool reached = StepUntil([&] { return m->processIndex == 2 && BackKeyEnabled(); }, 60 * 10);
  ASSERT_TRUE(reached) << m->processIndex << " " << BackKeyEnabled() << " " << m->isShow();
  EXPECT_EQ(Sounds("sfx_get_reward_twinkle"), 1) << "tier 4";
  EXPECT_TRUE(m->goOptionTitle->activeSelf());
  EXPECT_FLOAT_EQ(m->rtHp->anchoredPosition().y, 110.0f);
  PressBack();  // the back key runs Next
  Settle(0.5);
  EXPECT_FALSE(m->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 0);
  // An item with neither option: no option title, stats at 15.
  Equip(111)->count = 1;
  // SetInfo is called directly on the closed card, which checks the layout without running the
  // merge animation again.
  m->SetInfo(Equip(111));
  EXPECT_FALSE(m->goOptionTitle->activeSelf());
  EXPECT_FLOAT_EQ(m->rtAtk->anchoredPosition().y, 15.0f);
}

TEST_F(EquipmentScreensTest, AResultAnimationCutShortGivesTheBackKeyBack) {
  Equip(311)->count = 1;
  CollectionPopups::ShowPopupEquipmentMerge(Equip(311));
  Merge()->OnClick_Screen();
  ASSERT_FALSE(BackKeyEnabled());
  // Switching the object off stops the result animation before its own end. If the key were
  // released only at that end, the back key would stay dead for the whole game.
  Merge()->gameObject()->SetActive(false);
  EXPECT_TRUE(BackKeyEnabled());
  Merge()->gameObject()->SetActive(true);
  // The first round left the card half finished, so its shown state and the back-key entries are
  // cleared before the second round opens it anew.
  Merge()->SetIsShow(false);
  CommandManager::Clear();
  CollectionPopups::ShowPopupEquipmentMerge(Equip(311));
  Merge()->OnClick_Screen();
  ASSERT_FALSE(BackKeyEnabled());
  // The second way to cut the animation short destroys the whole host, card included; the frames
  // stepped after it give the destruction time to run.
  engine::Object::Destroy(host_->gameObject());
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(BackKeyEnabled());
}

TEST_F(EquipmentScreensTest, PopupsOverHomeShowTheirTexts) {
  Equip(212)->count = 1;
  CollectionPopups::ShowPopupEquipmentChange(Equip(212), Commander(1), false);
  Settle(0.5);
  // The text after << is built only when the check fails, so the lambda costs nothing on a pass
  // and lists the texts that were on screen instead.
  EXPECT_TRUE(Visible(T(Equip(212)->infoData()->name()))) << [] {
    std::string all;
    for (const auto& t : engine::ui::UiQuery::VisibleTexts()) all += t + " | ";
    return all;
  }();
  EXPECT_TRUE(Visible(T(1426)));
  // The tap finds the button by its path of object names, so renaming any object on the way breaks
  // this line without changing behaviour.
  EXPECT_TRUE(Tap("UIManager_Outgame/CollectionPopups/popupEquipmentChange/rtBody/btnClose"));
  Settle(0.5);
  EXPECT_FALSE(Change()->isShow());
  CollectionPopups::ShowPopupEquipmentList();
  Settle(0.5);
  EXPECT_TRUE(Visible(T(1457)));
  EXPECT_TRUE(Tap("UIManager_Outgame/CollectionPopups/popupEquipmentList/rtBody/btnClose"));
  Settle(0.5);
  // Both popups were closed by their buttons rather than the back key, and each must still have
  // removed its own entry.
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

}  // namespace

namespace {

// `look` names each piece in the equipment list by its name and tier, not by its cell's name.
TEST_F(EquipmentScreensTest, TheTerminalNamesThePiecesInTheList) {
  Equip(111)->count = 1;
  Equip(211)->count = 1;
  CollectionPopups::ShowPopupEquipmentList();
  Settle(0.5);
  std::ostringstream out;
  // The view writes to the stream it is given, so the test can search the whole answer as a
  // string.
  TerminalView view(out);
  view.Execute("look");
  const std::string screen = out.str();
  for (int32_t id : {111, 211}) {
    const std::string says = "] equipment: " + T(Equip(id)->infoData()->name()) + " tier " + std::to_string(Equip(id)->tier());
    EXPECT_NE(screen.find(says), std::string::npos) << says << "\n" << screen;
  }
  // This is the cell's own name in words; finding it would mean a piece was described by its
  // object and not by its equipment data.
  EXPECT_EQ(screen.find("ui item equipment"), std::string::npos) << screen;
}

}  // namespace
