// The town page around the building menu: the bottom buttons slide away while a building is
// selected, the battle button's badge marks a stage reward, and a description that names
// keywords offers their cards.
#include <gtest/gtest.h>

#include <string>

#include "engine/input.h"
#include "game/lobby/town/building_menu.h"
#include "game/lobby/ui_menu_group.h"
#include "game/ui_kit/panel_slider.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "lobby/town_fixture.h"

namespace {

using B = BuildingType;

class TownPageExtrasTest : public TownFixture {};

TEST_F(TownPageExtrasTest, BottomButtonsSlideAwayWhileABuildingIsSelected) {
  engine::ui::RectTransform* under = Page()->rtUnderBtnGroup.Get();
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(Tap("btnBattle") == engine::ui::TapOutcome::Hit, true);
  UIManager_Outgame::CloseAll();
  engine::Engine::StepFrames(2);
  Page()->OnClickBuilding(Building(B::Castle));
  engine::Engine::StepSeconds(0.5);
  EXPECT_FLOAT_EQ(under->anchoredPosition().y, -300.0f);
  EXPECT_NE(Tap("btnBattle"), engine::ui::TapOutcome::Hit) << "out of sight under the menu";
  Page()->OnClick_Empty();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FLOAT_EQ(under->anchoredPosition().y, 110.0f);
  EXPECT_EQ(Tap("btnEndless"), engine::ui::TapOutcome::Hit);
}

// The quest button and the side menu slid in from beyond the right edge when the page first
// showed, and both take taps where they came to rest.
TEST_F(TownPageExtrasTest, TheQuestButtonAndSideMenuRestInsideTheRightEdge) {
  EXPECT_EQ(Page()->rtQuest->anchoredPosition(), (engine::Vector2{-80, 310}));
  EXPECT_EQ(Page()->rtSubMenu->anchoredPosition(), (engine::Vector2{-80, -33}));
  EXPECT_EQ(Tap("btnSideMenu"), engine::ui::TapOutcome::Hit);
  engine::Engine::StepSeconds(1.0);
  EXPECT_TRUE(Page()->subMenuGroup->isOpen());
}

// The pager brings the town page back without activating it again (it stayed a neighbour while
// the pager moved): its refresh still redraws the side menu's badges.
TEST_F(TownPageExtrasTest, APageTheSwipeBringsBackShowsTheSideMenusBadgeAnew) {
  UIItemSubMenuGroup* side = Page()->subMenuGroup.Get();
  PanelSlider* pager = Lobby()->panelSlider.Get();
  UIItemSideMenuIcon* setting = side->setting.Get();
  setting->count = [] { return 0; };
  Page()->UpdateActive();
  ASSERT_FALSE(setting->goNoti->activeSelf());
  pager->Move(static_cast<int32_t>(MenuType::Loot));
  for (int32_t i = 0; i < 120 && pager->currentItemIndex() != static_cast<int32_t>(MenuType::Loot); ++i)
    engine::Engine::StepFrames(1);
  ASSERT_EQ(pager->currentItemIndex(), static_cast<int32_t>(MenuType::Loot));
  ASSERT_TRUE(Page()->bActive) << "still a neighbour of the page in front";
  setting->count = [] { return 3; };
  pager->Move(static_cast<int32_t>(MenuType::Town));
  engine::Engine::StepSeconds(2.0);
  ASSERT_EQ(pager->currentItemIndex(), static_cast<int32_t>(MenuType::Town));
  EXPECT_TRUE(setting->goNoti->activeSelf());
  EXPECT_EQ(setting->txtNoti->text(), "3");
}

TEST_F(TownPageExtrasTest, BattleButtonBadgeMarksAStageRewardToCollect) {
  engine::GameObject* badge = Page()->goReward.Get();
  ASSERT_NE(badge, nullptr);
  UserStageData* stage = nullptr;
  for (const auto& s : User()->stageList)
    if (s && s->currentRewardData()) {
      stage = s.get();
      break;
    }
  ASSERT_NE(stage, nullptr);
  for (const auto& s : User()->stageList)
    if (s) s->rewardIndex = s->level;
  Page()->UpdateInfo();
  EXPECT_FALSE(badge->activeSelf());
  stage->level = 3;
  stage->rewardIndex = 0;
  Page()->UpdateInfo();
  EXPECT_TRUE(badge->activeSelf());
  // While a building is selected the badge is not redrawn; deselecting checks it again.
  stage->rewardIndex = stage->level;
  Page()->OnClickBuilding(Building(B::Castle));
  EXPECT_TRUE(badge->activeSelf());
  Page()->OnClick_Empty();
  EXPECT_FALSE(badge->activeSelf());
}

TEST_F(TownPageExtrasTest, DescriptionKeywordsShowTheirCardsOnTheButtonAndGoWithTheSelection) {
  UIItemBuildingMenu* menu = Menu();
  SimplePanel* card = Page()->description.Get();
  ASSERT_NE(card, nullptr);
  KeywordBehavior* keywords = Page()->Keyword();
  ASSERT_NE(keywords, nullptr);
  // The castle's description names the silver keyword: the tail is cut off the text.
  Page()->OnClickBuilding(Building(B::Castle));
  EXPECT_EQ(menu->txtDesc->text().find('@'), std::string::npos) << menu->txtDesc->text();
  EXPECT_EQ(keywords->tags, std::vector<std::string>{"9"});
  ASSERT_TRUE(Page()->goBtnDescription->activeSelf());
  EXPECT_EQ(Tap("btnDescription"), engine::ui::TapOutcome::Hit);
  ASSERT_EQ(card->addOns.size(), 1u);
  ASSERT_EQ(keywords->spawnds.size(), 1u);
  EXPECT_EQ(keywords->spawnds[0]->TitleText(), ModuleText::Get(535090));
  EXPECT_TRUE(card->gameObject()->activeInHierarchy());
  // The button again takes them away.
  EXPECT_EQ(Tap("btnDescription"), engine::ui::TapOutcome::Hit);
  EXPECT_TRUE(card->addOns.empty());
  EXPECT_TRUE(keywords->spawnds.empty());
  EXPECT_FALSE(card->gameObject()->activeSelf());

  // Two keywords on the goddess statue; moving the selection drops the castle's cards and tags.
  EXPECT_EQ(Tap("btnDescription"), engine::ui::TapOutcome::Hit);
  Page()->OnClickBuilding(Building(B::GoddessStatue));
  EXPECT_TRUE(card->addOns.empty());
  EXPECT_EQ(keywords->tags, (std::vector<std::string>{"16", "10"}));
  Page()->OnClickDescription();
  EXPECT_EQ(card->addOns.size(), 2u);
  // A description without keywords has no button.
  Page()->OnClickBuilding(Building(B::Inn));
  EXPECT_TRUE(keywords->tags.empty());
  EXPECT_FALSE(Page()->goBtnDescription->activeSelf());
  EXPECT_TRUE(keywords->spawnds.empty());
}

}  // namespace

namespace {

using B = BuildingType;

class TownStatTest : public TownFixture {};

TEST_F(TownStatTest, BonusButtonOpensTheOverviewWhoseBubbleClosesOnTheNextPress) {
  Building(B::Barracks)->level = 3;
  EXPECT_EQ(Tap("btnTownStat"), engine::ui::TapOutcome::Hit);
  PopupBuildingStatInfo* p = Page()->popupBuildingStatInfo.Get();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->infoList.size(), 7u);
  ASSERT_TRUE(p->isShow());
  EXPECT_EQ(p->infoList[0]->cachedData, Building(B::Castle));
  EXPECT_EQ(p->infoList[1]->cachedData, Building(B::Barracks));
  EXPECT_EQ(p->infoList[1]->txtLevel->text(), "Lv.3");
  EXPECT_EQ(p->infoList[2]->txtLevel->text(), "-");
  engine::Engine::StepSeconds(0.5);
  // The bubble opens on its button and closes on the next press anywhere.
  {
    auto r = engine::ui::UiQuery::Tap("btnStatDesc");
    engine::Engine::StepFrames(2);
    ASSERT_EQ(r.outcome, engine::ui::TapOutcome::Hit) << r.hitPath;
  }
  EXPECT_TRUE(p->goTalkBox->activeSelf());
  engine::Engine::StepSeconds(0.5);
  EXPECT_TRUE(p->goTalkBox->activeSelf()) << "open until a press";
  engine::Input::SetMousePosition({10, 10});
  engine::Input::SetMouseButton(0, true);
  engine::Engine::StepFrames(1);
  engine::Input::SetMouseButton(0, false);
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(p->goTalkBox->activeSelf());
  // The back key closes the overview.
  engine::Input::PressKey(engine::KeyCode::Escape);
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(p->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 0);
  // Opened again, it shows the levels of now.
  Building(B::Hospital)->level = 1;
  EXPECT_EQ(Tap("btnTownStat"), engine::ui::TapOutcome::Hit);
  EXPECT_EQ(p->infoList[2]->cachedData, Building(B::Hospital));
}

}  // namespace
