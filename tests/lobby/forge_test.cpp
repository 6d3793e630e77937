// The equipment forge: its pick rules and tier lock, the expected outcome, composing and
// dismantling through the profile's rules, and a composition the rule cannot serve.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/collection_ui/ceremonies.h"
#include "game/collection_ui/collection_popups.h"
#include "game/data/text_format.h"
#include "game/shell_ui/common_popup.h"
#include "lobby/pages_fixture.h"

namespace {

// The forge is part of the commander panel and is reached through it. Equipment is given to the
// profile before Open(), because the forge makes its list from the profile, with one wrapper for
// each copy. Picks then go through OnEquipmentClick, the same handler for composing and
// dismantling, and the tests read the resulting slots, counts and static tier lock.
class ForgeTest : public PagesTest {
 protected:
  PanelForge* Forge() { return Lobby()->panelCommander->panelForge.Get(); }
  // Opens the forge in the state with the profile's equipment as it is now.
  PanelForge* Open(ForgeState state) {
    // The commander tab must be active before the forge button is used. Later calls in the same
    // test find it active and skip the tap.
    if (!Lobby()->panelCommander->bActive) {
      EXPECT_TRUE(engine::ui::UiQuery::Tap("tabCommander").ok());
      engine::Engine::StepSeconds(1.5);
    }
    Lobby()->panelCommander->OnClick_Forge();
    PanelForge* f = Forge();
    // The forge opens in the idle state, so idle needs no further press; the other two states have
    // a button each.
    if (state == ForgeState::compose) f->OnClick_Compose();
    if (state == ForgeState::disassemble) f->OnClick_Disassemble();
    engine::Engine::StepSeconds(0.5);
    return f;
  }
  // The first listed copy of the row not picked yet.
  PanelForge::Wrapper Copy(const CommanderEquipDataRow* row) {
    // A row owned six times is listed six times. Passing over selected wrappers lets repeated
    // picks of one row take different copies; null means that no copy is left to pick.
    for (const auto& w : Forge()->commanderEquipList)
      if (w->equipData && w->equipData->id == row->id() && !w->isSelected) return w;
    return nullptr;
  }
  void Pick(const CommanderEquipDataRow* row) {
    PanelForge::Wrapper w = Copy(row);
    // ASSERT leaves only Pick, so a missing copy fails the test without handing null to the forge.
    ASSERT_NE(w, nullptr) << row->id();
    Forge()->OnEquipmentClick(w);
  }
  // Returns the equipment id in the slot as text, or "-" for an empty slot, so both can be
  // compared with one call.
  std::string Slot(int32_t i) {
    const auto& s = Forge()->equipSlotGroup[static_cast<size_t>(i)];
    return s->cachedData && s->cachedData->equipData ? std::to_string(s->cachedData->equipData->id) : "-";
  }
};

TEST_F(ForgeTest, PicksFollowTheTierLockAndRefuseTierFiveAndAFifth) {
  Boot();
  NoEquipment();
  const CommanderEquipDataRow* t1 = EquipRow(1, EquipItemType::Sword);
  const CommanderEquipDataRow* t2 = EquipRow(2, EquipItemType::Bow);
  const CommanderEquipDataRow* t5 = EquipRow(5, EquipItemType::Book);
  ASSERT_TRUE(t1 && t2 && t5);
  // Five picks of tier 1 need at least five copies. Picking spends nothing, so the same six serve
  // every case.
  Give(t1, 6);
  Give(t2, 3);
  Give(t5, 2);
  struct Case {
    const char* name;
    std::vector<const CommanderEquipDataRow*> picks;
    int32_t count;
    int32_t lockedTier;
  };
  // count is the number of accepted picks and lockedTier the tier of the first of them, or 0 for
  // none. With {t2, t1, t5} the first pick locks tier 2 and the other two are refused, so the
  // count stays at 1.
  const std::vector<Case> cases = {
      {"tier 5 is never picked", {t5}, 0, 0},
      {"a first pick sets the lock", {t2}, 1, 2},
      {"another tier after the first is refused", {t2, t1, t5}, 1, 2},
      {"four of one tier", {t1, t1, t1, t1}, 4, 1},
      {"a fifth is refused", {t1, t1, t1, t1, t1}, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(ForgeState::compose);
    for (const auto* row : c.picks) Pick(row);
    EXPECT_EQ(Forge()->selectedEquipCount, c.count);
    EXPECT_EQ(static_cast<int32_t>(Forge()->selectedEquipList.size()), c.count);
    EXPECT_EQ(UIItemEquipment::firstSelectedTier, c.lockedTier);
    int32_t selected = 0;
    for (const auto& w : Forge()->commanderEquipList) {
      if (w->isSelected) ++selected;
      // Tier 5 is dimmed with or without a lock. Other tiers are dimmed only while a lock is set
      // and differs from their own tier.
      if (w->tier() == 5) {
        EXPECT_TRUE(w->isDimmed) << "tier 5 stays dimmed";
      } else if (c.lockedTier > 0) {
        EXPECT_EQ(w->isDimmed, w->tier() != c.lockedTier);
      }
    }
    EXPECT_EQ(selected, c.count) << "refused picks are deselected";
    EXPECT_EQ(Forge()->goExpectedGroup->activeSelf(), c.count == 4) << "the outcome shows with the fourth";
    // The tier lock is a static of UIItemEquipment and would carry over into the next case.
    // Cancelling has to set it back to 0.
    Forge()->OnClick_Cancel();
    EXPECT_EQ(Forge()->forgeState, ForgeState::idle);
    EXPECT_EQ(UIItemEquipment::firstSelectedTier, 0);
  }
}

TEST_F(ForgeTest, ClearingASlotShiftsTheRestAndClearingTheLastResetsTheLock) {
  Boot();
  NoEquipment();
  const CommanderEquipDataRow* a = EquipRow(1, EquipItemType::Sword);
  const CommanderEquipDataRow* b = EquipRow(1, EquipItemType::Bow);
  const CommanderEquipDataRow* c = EquipRow(1, EquipItemType::Harp);
  const CommanderEquipDataRow* d = EquipRow(1, EquipItemType::Book);
  // Four different items of one tier, so that the id in a slot tells which pick has moved there.
  for (const auto* r : {a, b, c, d}) Give(r, 1);
  Open(ForgeState::compose);
  for (const auto* r : {a, b, c, d}) Pick(r);
  ASSERT_TRUE(Forge()->goExpectedGroup->activeSelf());
  // Clearing slot 0 turns a, b, c, d into b, c, d and an empty slot 3. Three picks are one too
  // few, so the expected outcome goes away as well.
  Forge()->OnEquipmentSlotClick(Forge()->equipSlotGroup[0].Get());
  EXPECT_EQ(Slot(0), std::to_string(b->id()));
  EXPECT_EQ(Slot(1), std::to_string(c->id()));
  EXPECT_EQ(Slot(2), std::to_string(d->id()));
  EXPECT_EQ(Slot(3), "-");
  EXPECT_FALSE(Forge()->goExpectedGroup->activeSelf());
  EXPECT_EQ(Forge()->selectedEquipCount, 3);
  // Slot 0 is cleared three times because the remaining picks move up after each one. The last
  // clear leaves none and must release the lock.
  for (int32_t i = 0; i < 3; ++i) Forge()->OnEquipmentSlotClick(Forge()->equipSlotGroup[0].Get());
  EXPECT_EQ(Forge()->selectedEquipCount, 0);
  EXPECT_EQ(UIItemEquipment::firstSelectedTier, 0);
  for (const auto& w : Forge()->commanderEquipList) EXPECT_FALSE(w->isDimmed || w->isSelected);
}

TEST_F(ForgeTest, ExpectedRowsShowQuarterChancesAndTierFourHidesThem) {
  Boot();
  NoEquipment();
  const CommanderEquipDataRow* sword = EquipRow(1, EquipItemType::Sword);
  const CommanderEquipDataRow* bow = EquipRow(1, EquipItemType::Bow);
  const CommanderEquipDataRow* book = EquipRow(1, EquipItemType::Book);
  Give(sword, 2);
  Give(bow, 1);
  Give(book, 1);
  Open(ForgeState::compose);
  // Each picked copy weighs a quarter, so the two swords make 2 x 25 = 50% and the bow and the
  // book 25% each.
  for (const auto* r : {sword, sword, bow, book}) Pick(r);
  std::map<EquipItemType, std::string> shown;
  // Only visible rows are collected, so a row shown for a type that was not picked would make the
  // two maps differ.
  for (const auto& row : Forge()->expectedTypeGroup)
    if (row->goType->activeSelf()) shown[row->equipType] = row->txtResultType->text();
  const std::map<EquipItemType, std::string> want = {
      {EquipItemType::Sword, "50%"}, {EquipItemType::Bow, "25%"}, {EquipItemType::Book, "25%"}};
  EXPECT_EQ(shown, want);
  // Four entries for three types: the outcome list does not merge the two swords into one.
  EXPECT_EQ(Forge()->expectedResultEquipList.size(), 4u);
  EXPECT_FALSE(Forge()->goTypeUnknown->activeSelf());
  Forge()->OnClick_Cancel();

  const CommanderEquipDataRow* t4 = EquipRow(4, EquipItemType::Staff);
  Give(t4, 4);
  Open(ForgeState::compose);
  // By the quarter rule four staffs would read 100%. For tier 4 no type row is shown at all, and
  // the unknown mark takes their place.
  for (int32_t i = 0; i < 4; ++i) Pick(t4);
  for (const auto& row : Forge()->expectedTypeGroup) EXPECT_FALSE(row->goType->activeSelf());
  EXPECT_TRUE(Forge()->goTypeUnknown->activeSelf());
  EXPECT_TRUE(Forge()->goExpectedEquipQuestion->activeSelf()) << "the preview shows the question mark";
  EXPECT_FALSE(Forge()->imgExpectedEquip->gameObject()->activeSelf());
}

TEST_F(ForgeTest, ComposeSpendsFourAndShowsTheResultAndRefusesFewer) {
  Boot();
  NoEquipment();
  const CommanderEquipDataRow* sword = EquipRow(1, EquipItemType::Sword);
  UserCommanderEquipData* e = Give(sword, 5);
  Open(ForgeState::compose);
  // Three picks are one short, so the first press must answer with toast 1468 and leave the count
  // at 5.
  for (int32_t i = 0; i < 3; ++i) Pick(sword);
  Forge()->OnClick_InvokeForgeFunction();
  EXPECT_EQ(ToastText(), T(1468));
  EXPECT_EQ(Sounds("sfx_select_impossible"), 1);
  EXPECT_EQ(e->count, 5) << "nothing composed";
  // The refusal kept the three earlier picks, so this one is the fourth and the next press can
  // compose.
  Pick(sword);
  // Summed over all tier-2 items, so the check holds whichever of them the composition gives.
  int32_t tier2Before = 0;
  for (const auto& x : User()->commanderEquipList)
    if (x->tier() == 2) tier2Before += x->count;
  Forge()->OnClick_InvokeForgeFunction();
  EXPECT_EQ(e->count, 1);
  int32_t tier2After = 0;
  for (const auto& x : User()->commanderEquipList)
    if (x->tier() == 2) tier2After += x->count;
  EXPECT_EQ(tier2After, tier2Before + 1);
  EXPECT_TRUE(CollectionPopups::instance()->popupEquipmentMerge->isShow());
  EXPECT_EQ(Forge()->forgeState, ForgeState::compose) << "the forge stays composing";
  EXPECT_EQ(Forge()->selectedEquipCount, 0);
  // The list is made anew after composing: the one sword left, 5 - 4, and the tier-2 copies. With
  // no tier-2 copy before, that is 1 + 1 = 2 entries.
  EXPECT_EQ(Forge()->commanderEquipList.size(), static_cast<size_t>(1 + tier2After));
}

TEST_F(ForgeTest, AMergeWithNoResultKeepsThePicksAndOpensNothing) {
  Boot();
  NoEquipment();
  const CommanderEquipDataRow* sword = EquipRow(1, EquipItemType::Sword);
  UserCommanderEquipData* e = Give(sword, 4);
  Open(ForgeState::compose);
  for (int32_t i = 0; i < 4; ++i) Pick(sword);
  // The forge still holds four selected wrappers, so its own count of picks lets the press
  // through. Only the profile's rule can see that three copies remain.
  e->count = 3;  // a copy went elsewhere meanwhile: the rule cannot take four
  Forge()->OnClick_InvokeForgeFunction();
  EXPECT_EQ(ToastText(), T(51200));
  EXPECT_EQ(e->count, 3) << "nothing spent";
  EXPECT_EQ(Forge()->selectedEquipCount, 4) << "the picks stay";
  EXPECT_EQ(Slot(3), std::to_string(sword->id()));
  CollectionPopups* host = CollectionPopups::instance();
  // The popup host need not exist if no card was ever opened, so a null host passes as well.
  EXPECT_TRUE(!host || !host->popupEquipmentMerge->isShow()) << "no result card on nothing";
}

TEST_F(ForgeTest, DisassembleYieldsIronAndWarnsAboveTierThree) {
  Boot();
  NoEquipment();
  const CommanderEquipDataRow* t1 = EquipRow(1, EquipItemType::Sword);
  const CommanderEquipDataRow* t4 = EquipRow(4, EquipItemType::Bow);
  Give(t1, 2);
  Give(t4, 1);
  // A starting amount other than 0 shows that the yield is added to the iron and does not replace
  // it.
  User()->iron = 10;
  Open(ForgeState::disassemble);
  Pick(t1);
  Pick(t1);
  EXPECT_EQ(Forge()->expectedDisassmbledEquipValue, 2 * t1->mat());
  EXPECT_EQ(Forge()->txtExpectedMaterial->text(), std::to_string(2 * t1->mat()));
  // In this state the press only opens the confirmation; nothing is dismantled until it is
  // accepted.
  Forge()->OnClick_InvokeForgeFunction();
  CommonPopup* confirm = StaticCanvasManager::CommonPopupInstance();
  ASSERT_TRUE(confirm && confirm->isShow);
  EXPECT_EQ(confirm->txtContent->text().find(T(1460)), std::string::npos) << "no warning for tier 1";
  confirm->OnClick_Close();
  engine::Engine::StepSeconds(0.5);
  // Closing the confirmation kept the two tier-1 picks, and the tier-4 copy joins them.
  // Dismantling therefore has no tier lock, and one copy above tier 3 is enough to bring the
  // warning.
  Pick(t4);
  Forge()->OnClick_InvokeForgeFunction();
  ASSERT_TRUE(confirm->isShow);
  EXPECT_NE(confirm->txtContent->text().find(T(1460)), std::string::npos) << "the warning shows for tier 4";
  confirm->OnClick_Close();
  engine::Engine::StepSeconds(0.5);
  // Called directly in place of accepting the confirmation. All three copies go at once, so the
  // iron rises by the sum of their yields and the list ends up empty.
  Forge()->Disassemble();
  EXPECT_EQ(User()->iron, 10 + 2 * t1->mat() + t4->mat());
  EXPECT_EQ(UserDataManager::GetUserCommanderEquipData(t1->id())->count, 0);
  EXPECT_EQ(Forge()->forgeState, ForgeState::disassemble);
  EXPECT_TRUE(Forge()->commanderEquipList.empty());
  EXPECT_EQ(Forge()->txtMaterialCount->text(), std::to_string(User()->iron));
}

TEST_F(ForgeTest, WornCopiesAreNotListedAndTheSortFlips) {
  Boot();
  NoEquipment();
  const CommanderEquipDataRow* t1 = EquipRow(1, EquipItemType::Sword);
  const CommanderEquipDataRow* t2 = EquipRow(2, EquipItemType::Sword);
  Give(t1, 3);
  Give(t2, 1);
  // Wearing one of the three copies leaves two to list, and the tier-2 copy makes three. It is set
  // before Open(), when the list is made.
  User()->commanderList[0]->equip = t1->id();
  Open(ForgeState::idle);
  EXPECT_EQ(Forge()->commanderEquipList.size(), 3u) << "two of three tier-1 copies and the tier-2 one";
  EXPECT_EQ(Forge()->txtEquipCount->text(), textfmt::Format(T(1456), 3));
  EXPECT_EQ(Forge()->commanderEquipList.front()->tier(), 1);
  EXPECT_NE(Forge()->txtSort->text().find("▲"), std::string::npos);
  // The list starts with the lowest tier first. One press turns both the list and the arrow in the
  // label, so the two must change together.
  Forge()->OnClick_Sort();
  EXPECT_EQ(Forge()->commanderEquipList.front()->tier(), 2);
  EXPECT_NE(Forge()->txtSort->text().find("▼"), std::string::npos);
}

TEST_F(ForgeTest, LeavingTheTabDuringCompositionEmptiesItAndClosesTheForge) {
  Boot();
  NoEquipment();
  const CommanderEquipDataRow* t1 = EquipRow(1, EquipItemType::Sword);
  Give(t1, 2);
  Open(ForgeState::compose);
  // A pick fills slot 0 and sets the lock. No cancel is pressed afterwards, so leaving the tab has
  // to do the clearing by itself.
  Pick(t1);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("tabTown").ok());
  engine::Engine::StepSeconds(1.5);
  // This flag and enableChangePopupOpen are statics, not part of the panel. Hiding the panel does
  // not reset them, so the way out of the tab must.
  EXPECT_FALSE(PanelForge::isForgeOpen);
  EXPECT_EQ(Forge()->forgeState, ForgeState::idle);
  EXPECT_EQ(Slot(0), "-");
  EXPECT_TRUE(UIItemEquipment::enableChangePopupOpen);
  // Returning must lead to the roster and not back into the forge that was open when the tab was
  // left.
  ASSERT_TRUE(engine::ui::UiQuery::Tap("tabCommander").ok());
  engine::Engine::StepSeconds(1.5);
  EXPECT_TRUE(Lobby()->panelCommander->goContent->activeSelf()) << "the roster shows again";
  EXPECT_FALSE(Forge()->goForgePanel->activeSelf());
}

}  // namespace
