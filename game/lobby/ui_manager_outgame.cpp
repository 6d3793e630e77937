#include "game/lobby/ui_manager_outgame.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/equipment_screens.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/economy_ui/ui_item_loot_box_gain_effect.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/framework/assets.h"
#include "game/framework/numeric.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/entry_popups.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/panel_shop.h"
#include "game/lobby/reward_flight.h"
#include "game/lobby/ui_menu_group.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/infra.h"
#include "game/shell_ui/lobby_popups.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "game/tutorial/scenario_manager.h"
#include "game/ui_kit/module_blur_panel.h"
#include "game/ui_kit/module_gain_effect.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/panel_slider.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/ui_build.h"

using engine::Tweens;
using engine::ui::UiTweens;

// ---- lifecycle and wiring ----

void UIManager_Outgame::Awake() {
  SceneSingleton<UIManager_Outgame>::Awake();
  ViewSlot<LobbyView>::Register(this, this);
  ViewSlot<BackKeyView>::Register(this, this);
  engine::ui::EventSystem::Ensure();
}

void UIManager_Outgame::Start() {
  // A lobby opened without a profile is on its way back to Init: no start-up.
  if (!UserDataManager::isInit()) return;
  Wire();
}

void UIManager_Outgame::Wire() {
  if (wired_) return;
  wired_ = true;
  UIMenuGroup* menu = menuGroup.Get();
  PanelSlider* slider = panelSlider.Get();
  if (menu) {
    menu->onChangeIndex += engine::Delegate<int32_t>::Bind(this, &UIManager_Outgame::ChangePanelIndex);
    engine::Ref<PanelSlider> pager(slider);
    menu->onClickMenu += engine::Delegate<>::Owned(this, [pager] {
      if (PanelSlider* p = pager.Get()) p->UpdateCurrentPanel();
    });
    menu->Init();
  }
  if (slider) {
    slider->onIndexChanged += engine::Delegate<int32_t>::Bind(this, &UIManager_Outgame::UpdateUIState);
    engine::Ref<UIMenuGroup> bar(menu);
    slider->onValueChanged += engine::Delegate<float>::Owned(this, [bar](float x) {
      if (UIMenuGroup* m = bar.Get()) m->SetMenuSelectorPos(x);
    });
    // The pager wakes the town page alone (its neighbours wake on the frames after the lobby
    // shows: CoWarmPages); the block and loot pages' shared hooks and the loot page's profile
    // upkeep are done at once.
    if (PanelBlockManage* b = panelBlockManage.Get()) b->WireHooks();
    if (PanelLoot* l = panelLoot.Get()) {
      l->WireHooks();
      PanelLoot::UpdateProfile();
    }
    slider->Init(static_cast<int32_t>(MenuType::Town));
    StartCoroutine(CoWarmPages());
  }
  // The app-wide popup hooks: a popup that opens turns the backdrop on; one that closes turns it
  // off when no lobby popup is left under it.
  PopupBase::onShow = [] {
    UIManager_Outgame* m = UIManager_Outgame::instance();
    if (ModuleBlurPanel* b = m ? m->blur.Get() : nullptr) b->SetBlurPanel(true, nullptr);
  };
  PopupBase::onHide = [] {
    UIManager_Outgame* m = UIManager_Outgame::instance();
    ModuleBlurPanel* b = m ? m->blur.Get() : nullptr;
    if (b && CommandManager::GetLength() == 0) b->SetBlurPanel(false, nullptr);
  };
  if (menu) menu->SetCurrentFocusItemIndex(static_cast<int32_t>(MenuType::Town));
}

engine::Routine UIManager_Outgame::CoWarmPages() {
  // What the opening jump did at the start, on the frames after the lobby first shows: the pages
  // beside the town wake (off screen) for a frame and sleep again unless the pager moves. The
  // opening's own snap (to where the pager rests) ends on the first frame.
  for (int32_t i = 0; i < 2; ++i) co_await engine::NextFrame{};
  PanelSlider* slider = panelSlider.Get();
  // A page the player moved to has woken its neighbours already.
  if (!slider || slider->isSnapping() || slider->currentItemIndex() != static_cast<int32_t>(MenuType::Town)) co_return;
  slider->ActiveWithSidePanel();
  co_await engine::NextFrame{};
  slider = panelSlider.Get();
  if (slider && !slider->isSnapping()) slider->ActiveOnlyFocusPanel();
}

bool UIManager_Outgame::CloseOpenMenu() {
  PanelTown* town = panelTown.Get();
  return town && currentMenuIndex() == static_cast<int32_t>(MenuType::Town) && town->CloseOpenMenu();
}

// The popup hooks stay until another screen installs its own; without a lobby they do nothing.
void UIManager_Outgame::OnDestroy() {
  // The collection's card statics hold callbacks into this lobby; they go with it.
  PopupBlockDetailInfo::ResetStatics();
  PopupCommanderInfo::ResetStatics();
  ViewSlot<LobbyView>::Unregister(this);
  ViewSlot<BackKeyView>::Unregister(this);
  SceneSingleton<UIManager_Outgame>::OnDestroy();
}

// ---- top bar and pages ----

int32_t UIManager_Outgame::currentMenuIndex() const {
  const PanelSlider* s = panelSlider.Get();
  return s ? s->currentItemIndex() : -1;
}

void UIManager_Outgame::SetTopBar(bool currencyOn, bool levelOn) {
  if (UIItemCurrency* c = currency.Get()) {
    if (currencyOn)
      c->Show();
    else
      c->Hide();
  }
  if (UIItemPlayerLevel* l = playerLevel.Get()) {
    if (levelOn)
      l->Show();
    else
      l->Hide();
  }
}

void UIManager_Outgame::SetEventToken(bool on) {
  if (UIItemEventStageToken* t = eventStageToken.Get()) {
    if (on)
      t->Show();
    else
      t->Hide();
  }
}

bool UIManager_Outgame::AnyOpen(std::initializer_list<const PopupBase*> popups) const {
  for (const PopupBase* p : popups)
    if (p && p->isShow()) return true;
  return false;
}

void UIManager_Outgame::ChangePanelIndex(int32_t idx) {
  if (idx == currentFocusPanelIndex) return;
  currentFocusPanelIndex = idx;
  if (PanelSlider* s = panelSlider.Get()) s->Move(idx);
  SetTopBar(true, true);
}

void UIManager_Outgame::UpdateUIState(int32_t menuIdx) {
  // The page in front is the one the pager was last sent to: a hook that runs while the pager
  // still glides there must not send it back to the page it is passing.
  if (menuIdx < 0) menuIdx = currentFocusPanelIndex >= 0 ? currentFocusPanelIndex : currentMenuIndex();
  if (AnyOpen({popupLevelProgress.Get(), popupPlayerLevelProgress.Get(), popupSetting.Get(), popupEquipmentChange.Get(), popupSeasonEventPath.Get(),
               popupPremiumPath.Get()})) {
    SetTopBar(false, false);
  } else {
    const bool eventStage = popupEventStage && popupEventStage->isShow();
    SetTopBar(!eventStage, true);
    SetEventToken(eventStage);
  }
  if (UIMenuGroup* m = menuGroup.Get(); m && menuIdx >= 0) m->SetCurrentFocusItemIndex(menuIdx);
}

void UIManager_Outgame::UpdateMenuNoti() {
  if (UIMenuGroup* m = menuGroup.Get()) m->UpdateInfo(0.25f);
}

void UIManager_Outgame::ShowPanelGroup(float duration) {
  engine::ui::CanvasGroup* g = panelCanvasGroup.Get();
  if (!g || g->blocksRaycasts()) return;
  g->SetBlocksRaycasts(true);
  Tweens::Kill(g);
  if (duration <= 0)
    g->SetAlpha(1);
  else
    UiTweens::Fade(g, 1.0f, duration);
}

void UIManager_Outgame::HidePanelGroup(float duration) {
  engine::ui::CanvasGroup* g = panelCanvasGroup.Get();
  if (!g || !g->blocksRaycasts()) return;
  g->SetBlocksRaycasts(false);
  Tweens::Kill(g);
  if (duration <= 0)
    g->SetAlpha(0);
  else
    UiTweens::Fade(g, 0.0f, duration);
}

void UIManager_Outgame::ShowGainEffect(CurrencyType type, int32_t amount, float x, float y, float size) {
  if (ModuleGainEffect* g = gainEffect.Get()) g->ShowGainEffect(type, amount, engine::Vector3{x, y, 0}, size);
}

void UIManager_Outgame::ShowGainEffect(const engine::Sprite& icon, int32_t amount, float x, float y, float size) {
  if (ModuleGainEffect* g = gainEffect.Get()) g->ShowGainEffect(icon, amount, engine::Vector3{x, y, 0}, size);
}

void UIManager_Outgame::ShowLootBoxGain(int32_t chestId, float x, float y, float size) {
  if (UIItemLootBoxGainEffect* e = lootboxGain.Get()) e->Show(engine::Vector3{x, y, 0}, chestId, size);
}

void UIManager_Outgame::ShowLootboxGain(engine::ui::RectTransform* target) {
  if (UIItemLootBoxGainEffect* e = lootboxGain.Get())
    e->StartProcess(target);
  else
    UIItemLootBoxGainEffect::gainChestIdQ.clear();
}

// ---- the post-popup hook ----

void UIManager_Outgame::CloseAll() {
  // Each entry is undone at most once; an undo that leaves the stack no shorter ends the loop.
  for (int32_t budget = CommandManager::GetLength(); budget > 0 && CommandManager::GetLength() > 0; --budget) {
    const int32_t before = CommandManager::GetLength();
    CommandManager::Undo();
    if (CommandManager::GetLength() >= before) {
      engine::Debug::LogWarning("CloseAll: the back-key stack did not undo, " + std::to_string(before) + " left");
      return;
    }
  }
}

void UIManager_Outgame::BringPage(int32_t page) {
  if (currentMenuIndex() == page) {
    if (PanelSlider* s = panelSlider.Get()) s->UpdateCurrentPanel();
  } else {
    UpdateUIState(page);
  }
}

void UIManager_Outgame::UpdateCurrentPanel() {
  PanelSlider* slider = panelSlider.Get();
  if (slider && slider->gameObject()->activeInHierarchy()) slider->UpdateCurrentPanel();
  if (UIMenuGroup* m = menuGroup.Get()) m->UpdateInfo(0.25f);
  ModuleResourceFragEffect::PlayAllShowEvent();
  UpdateUIState(-1);

  UserData* u = UserDataManager::userData();
  if (!u) return;
  // A level-up the widget has not shown yet: input waits for its popup.
  if (const UIItemPlayerLevel* l = playerLevel.Get(); l && l->cachedLevel < u->level) {
    if (ScenarioManager* s = ScenarioManager::instance()) s->SetBlock(true);
    return;
  }
  // The level's reward opens after the level-up popup's OK, not over it (a popup closing under it
  // runs this hook too).
  if (popupPlayerLevelUp && popupPlayerLevelUp->isShow()) return;
  while (!u->cachedPackageDataList.empty()) {
    std::shared_ptr<CachedPackagedData> package = u->cachedPackageDataList.front();
    u->cachedPackageDataList.erase(u->cachedPackageDataList.begin());
    if (!package) continue;
    UserDataManager::GetReward(package->rewardId, package->value, package->bonusWeight);
    UserDataManager::SaveUserData();
    const RewardDataRow* row = DataManager::rewardData() ? DataManager::rewardData()->Get(package->rewardId) : nullptr;
    if (package->rewardType == RewardType::Chest && package->bonusWeight > 0) {
      const int32_t stars = numeric::RoundToEven(package->bonusWeight / ConfigData::tradeStarBonusWeight);
      ShowPopupLootBoxOpen(Assets::GetChestSprite(row ? row->itemId() : 0), stars);
    } else {
      ShowPopupGetProduct(*package);
    }
    return;
  }

  // The feature tours wait for the first-visit tour: one started now would stop it mid-way (a
  // first battle played to its end fills the wagons, which unlocks the loot box tour at once).
  if (OutgameTutorialManager::FirstVisitDue()) return;
  // One tour at a time: a tour under way (its grants run this hook) is not run over.
  if (OutgameTutorialManager::TourUnderWay()) return;
  const int32_t level = u->level;
  const bool stackEmpty = CommandManager::GetLength() == 0;
  auto due = [](TutorialType t) { return UserDataManager::CheckNeedTutorial(t); };
  auto start = [](TutorialType t) { OutgameTutorialManager::StartTutorialProcess(t); };
  if (level > 1 && due(TutorialType::PlayerLevelUp_1) && stackEmpty) {
    CloseAll();
    start(TutorialType::PlayerLevelUp_1);
    UserDataManager::ClearTutorial(TutorialType::PlayerLevelUp_1, true);
  } else if (u->totalDefeatStage > 0 && due(TutorialType::Defeat1)) {
    CloseAll();
    if (due(TutorialType::Defeat5)) start(TutorialType::Defeat1);
  } else if (u->currentLootBoxCount() >= ConfigData::tradeMaxCount && due(TutorialType::LootBoxStar) && stackEmpty) {
    BringPage(static_cast<int32_t>(MenuType::Loot));
    start(TutorialType::LootBoxStar);
  } else if (u->honor > 0 && due(TutorialType::Honor1)) {
    CloseAll();
    start(TutorialType::Honor1);
  } else if (level >= ConfigData::unlockLevelQuest && due(TutorialType::Quest1) && stackEmpty) {
    CloseAll();
    BringPage(static_cast<int32_t>(MenuType::Town));
    start(TutorialType::Quest1);
  } else if (level >= ConfigData::unlockLevelEndlessMode && due(TutorialType::EndlessMode1) && stackEmpty) {
    CloseAll();
    BringPage(static_cast<int32_t>(MenuType::Town));
    start(TutorialType::EndlessMode1);
  } else if (level >= ConfigData::unlockLevelEventStage && due(TutorialType::EventStage1) && stackEmpty) {
    CloseAll();
    BringPage(static_cast<int32_t>(MenuType::Town));
    start(TutorialType::EventStage1);
  } else if (level >= ConfigData::unlockLevelSeasonPathEvent && Infra::IsSeasonEventOpen(SeasonEventKey::SeasonWinter) &&
             due(TutorialType::SeasonWinter1) && stackEmpty) {
    CloseAll();
    BringPage(static_cast<int32_t>(MenuType::Town));
    start(TutorialType::SeasonWinter1);
    UserDataManager::ClearTutorial(TutorialType::SeasonWinter1, true);
  }
}

// ---- fly-ins and shop shortcuts ----

void UIManager_Outgame::ShowRewardFrag(RewardType type, int32_t rewardValue, engine::Vector3 startPos, int32_t itemId) {
  std::optional<rewardflight::Flight> f = rewardflight::Of(rewardflight::From::Spot, type, rewardValue, itemId);
  if (!f) return;
  ModuleResourceFragEffect::Show(startPos, f->target ? f->target->position() : engine::Vector3{}, f->icon, f->count,
                                 std::move(f->arrival));
}

namespace {
bool ShopShortcutAllowed(const UIManager_Outgame& m) {
  const UserData* u = UserDataManager::userData();
  if (!u || u->level <= 1 || UserDataManager::CheckNeedTutorial(TutorialType::End)) return false;
  return !(m.popupPlayerLevelUp && m.popupPlayerLevelUp->isShow());
}
}  // namespace

void UIManager_Outgame::MoveCoinShop() {
  if (!ShopShortcutAllowed(*this)) return;
  CloseAll();
  uibuild::PlaySfx("sfx_touch");
  PanelShop* shop = panelShop.Get();
  if (shop) shop->scrollIndex = 4;
  if (shop && shop->bActive)
    shop->UpdateInfo();
  else
    UpdateUIState(static_cast<int32_t>(MenuType::Shop));
}

void UIManager_Outgame::MoveGemShop() {
  if (!ShopShortcutAllowed(*this)) return;
  CloseAll();
  uibuild::PlaySfx("sfx_touch");
  PanelShop* shop = panelShop.Get();
  if (shop) shop->scrollIndex = 0;
  if (shop && shop->bActive)
    shop->UpdateInfo();
  else
    UpdateUIState(static_cast<int32_t>(MenuType::Shop));
}
