// The town page's half that runs the town: selection and the building menu, the building and
// citizen elements, the idle payouts, the citizen rewards and the inn's ad boost.
#include <algorithm>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/numeric.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/town/building_menu.h"
#include "game/lobby/town/town_daily_reward.h"
#include "game/lobby/town/town_hud.h"
#include "game/lobby/town/town_random.h"
#include "game/lobby/town/town_rules.h"
#include "game/lobby/town/town_world.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/lobby/ui_menu_group.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/ad_wrapper.h"
#include "game/services/infra.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/item_resource_frag.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/panel_slider.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

// The town root sits 640 canvas units below the town content's rest (HomeManager::kTownRestY);
// a unit of the world is 100 of the canvas.
constexpr float kTownContentOffset = 640.0f;
constexpr float kWorldUnit = 100.0f;

UIManager_Outgame* Lobby() { return UIManager_Outgame::instance(); }

// Any currency other than gems gets the coin counter. The result is null while the lobby or its
// currency bar is missing, so callers must test it.
UINumberText* Counter(CurrencyType type) {
  UIManager_Outgame* m = Lobby();
  UIItemCurrency* bar = m ? m->currency.Get() : nullptr;
  if (!bar) return nullptr;
  return type == CurrencyType::Gem ? bar->gem.Get() : bar->coin.Get();
}

// The fragments' flight to a counter; each arrival shows the profile's balance on it.
void FlyTo(CurrencyType type, engine::Vector3 from, int32_t count) {
  UINumberText* counter = Counter(type);
  if (count <= 0) return;
  // With no counter to aim at, the fragments fly to the origin and the landing handler finds
  // nothing to update.
  const engine::Vector3 to = counter ? counter->transform()->position() : engine::Vector3{};
  engine::Ref<UINumberText> ref(counter);
  // The flight outlasts this call, so the handler keeps a Ref and looks up both the counter and
  // the user data again at each landing. It shows the balance of that moment, not the amount
  // flown, so the payout must already be booked when FlyTo is called.
  ModuleResourceFragEffect::Show(from, to, Assets::GetCurrencyIconSprite(type), count, [ref, type](ItemResourceFrag*) {
    UserData* u = UserDataManager::userData();
    if (UINumberText* c = ref.Get(); c && u) c->UpdateInfo(type == CurrencyType::Gem ? u->Gem() : u->Coin());
    if (type == CurrencyType::Gem) {
      uibuild::PlaySfx("sfx_get_gem");
    } else {
      static const char* const kOffering[] = {"sfx_offering1", "sfx_offering2", "sfx_offering3"};
      uibuild::PlaySfx(kOffering[TownRandom::Range(0, 3)]);
    }
  });
}

}  // namespace

// Works as a toggle: passing the building that is already selected deselects it, and null clears
// whatever is selected. Only the check marks on the elements change here; the menu and the scroll
// follow from selected_ in UpdateInfo, so callers run that afterwards.
void PanelTown::SetSelectedBuildingData(UserBuildingData* value) {
  if (value == selected_) {
    if (value)
      if (HudBuilding* h = GetHudBuilding(value->id)) h->CheckSelect(false);
    selected_ = nullptr;
    return;
  }
  // The old element is unmarked while selected_ still points to its building; once the new value
  // is stored there is no way back to it.
  if (selected_)
    if (HudBuilding* h = GetHudBuilding(selected_->id)) h->CheckSelect(false);
  selected_ = value;
  if (value)
    if (HudBuilding* h = GetHudBuilding(value->id)) h->CheckSelect(true);
}

// Finds the scene element by its object name, "hud" followed by the enum name of the building
// type. The slot at the same index as the saved entry is tried first, then the whole list, so a
// saved order that differs from the scene costs a search but still finds the right element.
HudBuilding* PanelTown::ElementFor(int32_t id, size_t index) const {
  const std::string name = "hud" + std::string(EnumName(static_cast<BuildingType>(id)));
  if (index < hudList.size())
    if (HudBuilding* h = hudList[index].Get(); h && h->gameObject()->name() == name) return h;
  for (const auto& ref : hudList)
    if (HudBuilding* h = ref.Get(); h && h->gameObject()->name() == name) return h;
  return nullptr;
}

// Reads the map that Init fills, so nothing is found before Init has run. A miss, or an entry
// whose element is gone, is logged and gives null, which callers have to handle.
HudBuilding* PanelTown::GetHudBuilding(int32_t id) const {
  auto it = hudDic.find(id);
  if (it == hudDic.end() || !it->second) {
    engine::Debug::LogError("PanelTown: no building element " + std::to_string(id));
    return nullptr;
  }
  return it->second.Get();
}

void PanelTown::Init() {
  TownManager* town = TownManager::instance();
  if (town) {
    // The citizen element is handed over ahead of town->Init(), so it is already in place while
    // the town sets itself up.
    town->hudCitizen = hudCitizen;
    town->Init();
  }
  // The town above is initialised at every call. What follows binds elements, adds a button and
  // installs handlers, and must not be repeated once mInit is set.
  if (mInit) return;
  PanelBase::Init();
  UserData* u = UserDataManager::userData();
  if (u && town) {
    for (size_t i = 0; i < u->buildingList.size(); ++i) {
      UserBuildingData* data = u->buildingList[i].get();
      if (!data) continue;
      // One element per building of the scene: a saved list out of order still gives each
      // building its own element, and an id the town does not have, or one met twice, none.
      TownBuilding* building = town->GetBuilding(data->id);
      HudBuilding* hud = building && !hudDic.count(data->id) ? ElementFor(data->id, i) : nullptr;
      if (!hud) {
        engine::Debug::LogError("PanelTown: no element for building " + std::to_string(data->id));
        continue;
      }
      hud->SetInfo(data, building);
      // The map and the id list grow together, so each id in buildingIdList has an element and
      // appears once. UpdateAllBuildingHud relies on this.
      hudDic[data->id] = hud;
      buildingIdList.push_back(data->id);
      // Placed at once, so the element does not stand at its scene position until the next
      // LateUpdate.
      hud->UpdateUiLocalPosFromTargetPos();
    }
  }
  if (TownDailyRewardCitizen* npc = town ? town->dailyRewardCitizen.Get() : nullptr) {
    townDailyRewardCitizen = npc;
    // The NPC stands in the world, so a canvas element follows its body, raised by 0.25, and
    // carries the button that passes taps on to it. UpdateBuildingHudPos moves this element and
    // switches it on and off.
    if (engine::ui::RectTransform* rt = hudDailyRewardCitizen.Get()) {
      if (HudObject* h = rt->GetComponent<HudObject>()) {
        h->Init();
        h->targetTrans = npc->rtBody;
        h->offset = {0, 0.25f, 0};
      }
      uibuild::AddButton(rt->gameObject(), engine::Delegate<>::Bind(npc, &TownDailyRewardCitizen::OnClick));
    }
  }
  // These handlers are static and shared by all elements, so the panel initialised last receives
  // the calls. Each one holds a Ref rather than a bare this, which makes a call that arrives after
  // the panel is gone do nothing.
  HudBuilding::onClickBuilding = [self = engine::Ref<PanelTown>(this)](UserBuildingData* d) {
    if (PanelTown* p = self.Get()) p->OnClickBuilding(d);
  };
  HudBuilding::onClickSpeech = [self = engine::Ref<PanelTown>(this)](BuildingType t, engine::Vector3 pos) {
    if (PanelTown* p = self.Get()) p->CollectIdleReward(t, pos);
  };
  UIItemBuildingMenu::onUpdateMenu = [self = engine::Ref<PanelTown>(this)](float size, int32_t id) {
    if (PanelTown* p = self.Get()) p->SetTownScrollRectHeight(size, id);
  };
  UIItemBuildingMenu::onClickPay = [self = engine::Ref<PanelTown>(this)](UserBuildingData* d) {
    if (PanelTown* p = self.Get()) p->OnClickPay(d);
  };
  UIItemBuildingMenu::onClickIdleReward = [self = engine::Ref<PanelTown>(this)](BuildingType t, engine::Vector3 pos) {
    if (PanelTown* p = self.Get()) p->CollectIdleReward(t, pos);
  };
  UIItemBuildingMenu::onClickAdBoostInn = [self = engine::Ref<PanelTown>(this)] {
    if (PanelTown* p = self.Get()) p->AdBoostInn();
  };
  HudCitizen::onClickSpeach = [self = engine::Ref<PanelTown>(this)](CurrencyType t, int32_t v, engine::Vector3 pos) {
    if (PanelTown* p = self.Get()) p->CollectCitizenReward(t, v, pos);
  };
  // The quest button and the side menu slide in from beyond the right edge.
  auto slideIn = [](engine::ui::RectTransform* rt, engine::Vector2 from) {
    if (!rt) return;
    // A slide still running would keep writing the position and undo the start point set next.
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetAnchoredPosition(from);
    UiTweens::AnchorPosX(rt, -80.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
  };
  slideIn(rtQuest.Get(), {80, 310});  // under the side menu, clear of the buildings
  slideIn(rtSubMenu.Get(), {80, -33});
}

// Brings the whole page in line with selected_. With a selection the menu opens, the town scrolls
// up and the lower buttons leave; without one all three go back. Every action that changes the
// selection or the balances ends here, so it has to stand being called repeatedly in the same
// state.
void PanelTown::UpdateInfo() {
  engine::ui::RectTransform* under = rtUnderBtnGroup.Get();
  // Both branches below start a new slide of this group, and one left over from the previous call
  // would pull against it.
  if (under) Tweens::Kill(static_cast<engine::Transform*>(under));
  UpdateModeButtons();
  if (UIItemSubMenuGroup* side = subMenuGroup.Get()) side->UpdateInfo();
  UpdateSeasonPath();
  if (UIDailyRewardChecker* c = dailyRewardChecker.Get()) c->SetDailyObject();
  if (TownDailyRewardCitizen* npc = townDailyRewardCitizen.Get()) npc->SetDailyRewardCitizen();
  RemoveKeywords();
  if (KeywordBehavior* k = Keyword()) k->ClearTags();
  UIItemBuildingMenu* menu = buildingMenu.Get();
  // A selection without a menu takes the other branch, so the lower buttons stay reachable.
  if (selected_ && menu) {
    menu->Show(selected_);
    ShowDescriptionButton();
    float target = 0;
    if (HudBuilding* hud = GetHudBuilding(selected_->id); hud && rtBody && menu->rtBody) {
      // The building is lifted to sit above the menu's top edge.
      const float pageBottom = -rtBody->sizeDelta().y * 0.5f;
      // The page's origin is its centre. With a page 1600 high and a menu 600 high, the bottom is
      // at -800 and the menu's top edge at -200.
      const float menuTop = pageBottom + menu->rtBody->sizeDelta().y;
      // The elements follow the town, which moves with the content, so the current scroll is taken
      // out to get the building's resting height. A building resting at -300 and scrolled by 210
      // reads -90, and -90 - 210 gives -300 again. Without this, a second call while scrolled
      // would compute a different target.
      const float hudY = hud->transform()->localPosition().y - (rtContent ? rtContent->anchoredPosition().y : 0.0f);
      // Leaves 110 units between the menu's edge and the building. With the menu top at -200 and
      // the building at -300 the lift is -200 + 110 + 300 = 210. A building at 100 would give
      // -190, which becomes 0: it is already high enough.
      target = std::max(0.0f, menuTop + 110.0f - hudY);
    }
    MoveScrollRect(target);
    if (under) UiTweens::AnchorPosY(under, -300.0f, 0.25f).SetEase(Ease::OutCubic);
  } else {
    if (menu && menu->isOpen()) menu->Hide();
    if (under) UiTweens::AnchorPosY(under, 110.0f, 0.25f).SetEase(Ease::OutBack);
    // Runs only with no building selected, so it does not happen over an open menu.
    CheckStageReward();
    MoveScrollRect(0);
  }
}

void PanelTown::LateUpdate() {
  // The building elements follow the town world, which stays put while the pages move: away from
  // the Town page they would stand over the page shown and take its taps.
  if (engine::ui::RectTransform* hud = rtHud.Get()) {
    UIManager_Outgame* m = Lobby();
    // Without a lobby or a slider there is no other page to cover, so the elements count as shown.
    const bool shown = !m || !m->panelSlider || m->panelSlider->currentItemIndex() == static_cast<int32_t>(MenuType::Town);
    if (hud->gameObject()->activeSelf() != shown) hud->gameObject()->SetActive(shown);
  }
  UpdateBuildingHudPos();
}

// The order matters: the town is moved first and the elements then read their targets from it. The
// other way round they would trail the scroll by a frame.
void PanelTown::UpdateBuildingHudPos() {
  TownManager* town = TownManager::instance();
  if (town) {
    const float y = rtContent ? rtContent->anchoredPosition().y : 0.0f;
    // The town has to follow the canvas content by hand. A scroll of 210 puts it at 640 + 210 =
    // 850, and without content it stays at its resting 640.
    town->transform()->SetLocalPosition({0, kTownContentOffset + y, 0});
  }
  UserData* u = UserDataManager::userData();
  // The walk goes by list position, not by building id, and the shorter list bounds it. Without
  // user data no building element is moved.
  const size_t n = u ? std::min(u->buildingList.size(), hudList.size()) : 0;
  for (size_t i = 0; i < n; ++i)
    if (HudBuilding* h = hudList[i].Get()) h->UpdateUiLocalPosFromTargetPos();
  if (HudCitizen* c = hudCitizen.Get(); c && c->isShowing()) c->UpdateUiLocalPosFromTargetPos();
  // The NPC's touch surface is there while the NPC is.
  if (engine::ui::RectTransform* rt = hudDailyRewardCitizen.Get()) {
    TownDailyRewardCitizen* npc = townDailyRewardCitizen.Get();
    const bool shown = npc && npc->gameObject()->activeInHierarchy();
    if (rt->gameObject()->activeSelf() != shown) rt->gameObject()->SetActive(shown);
    if (HudObject* h = rt->GetComponent<HudObject>(); h && shown) {
      // The camera is looked up the first time the NPC is visible and then kept, since the
      // position is computed from it every frame.
      if (!h->worldCamera) h->worldCamera = engine::Camera::main();
      h->UpdateUiLocalPosFromTargetPos();
    }
  }
}

// Goes through the ids bound in Init, so it reaches just the elements that have a building,
// whereas UpdateBuildings walks the scene list by position.
void PanelTown::UpdateAllBuildingHud() {
  for (int32_t id : buildingIdList)
    if (HudBuilding* h = GetHudBuilding(id)) h->UpdateInfo();
}

void PanelTown::UpdateBuildings() {
  UserData* u = UserDataManager::userData();
  const size_t n = u ? std::min(u->buildingList.size(), hudList.size()) : 0;
  for (size_t i = 0; i < n; ++i)
    if (HudBuilding* h = hudList[i].Get()) h->UpdateInfo();
}

// Ends a running scroll where it stands, without jumping to its target.
void PanelTown::StopScrollRect() {
  if (engine::ui::RectTransform* c = rtContent.Get()) Tweens::Kill(static_cast<engine::Transform*>(c));
}

// Scrolls the content to the target over 0.3 seconds. A negative target is raised to 0, the
// resting position, and a scroll already under way is replaced from wherever it has got to.
void PanelTown::MoveScrollRect(float target) {
  StopScrollRect();
  engine::ui::RectTransform* c = rtContent.Get();
  if (!c) return;
  target = std::max(target, 0.0f);
  engine::Ref<engine::ui::RectTransform> ref(c);
  UiTweens::AnchorPosY(c, target, 0.3f).SetEase(Ease::OutCubic).OnUpdate([ref, target] {
    engine::ui::RectTransform* rt = ref.Get();
    // The easing creeps over the last few units, so the move is cut short within 3 units of its
    // goal and set exactly. Going from 0 to 210, it snaps at the first update above 207. A move
    // that starts that close ends at its first update.
    if (!rt || std::abs(rt->anchoredPosition().y - target) >= 3.0f) return;
    // Killed before the final position is set, or the tween's next step would overwrite it.
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetAnchoredPosition({0, target});
  });
}

// Gives the scroll view what the menu leaves of the page: a page 1600 high with a size of 600
// leaves 1000, and a size of 0 gives the full height back. The width is kept, and the building id
// plays no part.
void PanelTown::SetTownScrollRectHeight(float size, int32_t) {
  engine::ui::RectTransform* view = rtTownScrollRect.Get();
  if (!view || !rtBody) return;
  view->SetSizeDelta({view->sizeDelta().x, rtBody->sizeDelta().y - size});
}

void PanelTown::OnClickBuilding(UserBuildingData* data) {
  if (!data) return;
  uibuild::PlaySfx("sfx_select_btn");
  // A building whose upgrade time has run out is completed by the tap instead of being selected,
  // so the selection is left as it was.
  if (data->isBuildProcess && data->currentRemainTime() <= 0) {
    // If the level-up is refused although a next level exists, the building stays in its finished
    // state and a later tap tries again.
    if (UserDataManager::BuildingLevelUp(data->id)) {
      if (UIManager_Outgame* m = Lobby()) m->ShowPopupBuildingLevelUp(data);
    } else if (!data->targetLevelData()) {
      // An upgrade saved past the top level can never complete: it is dropped, so the building
      // is not shown as ready for ever and its menu opens again.
      engine::Debug::LogWarning("PanelTown: upgrade past the top level dropped " + std::to_string(data->id));
      data->isBuildProcess = false;
    }
    UpdateInfo();
    if (HudBuilding* h = GetHudBuilding(data->id)) h->UpdateInfo();
    UserDataManager::SaveUserData(true);
    return;
  }
  uibuild::PlaySfx("sfx_ui_move");
  SetSelectedBuildingData(data == selected_ ? nullptr : data);
  UpdateInfo();
}

// A tap beside the buildings closes the menu. The sound plays only if something was selected, but
// the refresh runs either way and sends the scroll back to 0, which also covers a scroll stopped
// halfway by the tap.
void PanelTown::OnClick_Empty() {
  StopScrollRect();
  if (selected_) {
    uibuild::PlaySfx("sfx_ui_move");
    SetSelectedBuildingData(nullptr);
  }
  UpdateInfo();
}

// A payment changes the balance, which can matter to other buildings too, so all elements and the
// lobby menu are refreshed, not just the building that was paid for.
void PanelTown::OnClickPay(UserBuildingData*) {
  UpdateAllBuildingHud();
  if (UIManager_Outgame* m = Lobby())
    if (UIMenuGroup* g = m->menuGroup.Get()) g->UpdateInfo(0.25f);
}

void PanelTown::CollectIdleReward(BuildingType type, engine::Vector3 pos) {
  // Nothing is collected while Infra is not in sync; the player gets a notice and the reward stays
  // where it is.
  if (!Infra::isSync()) {
    StaticCanvasManager::ShowToast(1162);
    return;
  }
  UserData* u = UserDataManager::userData();
  if (type == BuildingType::TaxOffice && u) {
    // From a third of the full idle time on, the tax office offers the bonus popup first. With a
    // full time of 3600 that starts at 1200; below it the coins are paid straight away.
    if (u->currentIdleTimeCoin() >= UserDataManager::GetIdleRewardCoinTime() / 3) {
      if (UIManager_Outgame* m = Lobby()) {
        // The popup may call back after this page is gone, so it gets a Ref. Its callback goes to
        // the currency overload, which skips the check above; calling this overload again could
        // open the popup once more.
        engine::Ref<PanelTown> self(this);
        m->ShowPopupIdleRewardBonus([self, pos] {
          if (PanelTown* p = self.Get()) p->CollectIdleReward(CurrencyType::Coin, pos);
        });
      }
      return;
    }
    uibuild::PlaySfx("sfx_tax_office");
    CollectIdleReward(CurrencyType::Coin, pos);
    return;
  }
  // Only the gem mine pays gems. Any other type ends up with coins, including the tax office when
  // there is no user data.
  CollectIdleReward(type == BuildingType::GemMine ? CurrencyType::Gem : CurrencyType::Coin, pos);
}

// The payout itself, reached directly or from the bonus popup. UserDataManager books the reward
// and returns the amount; here it is only shown, saved and refreshed. A currency other than gems
// or coins leaves the amount at 0.
void PanelTown::CollectIdleReward(CurrencyType currency, engine::Vector3 pos) {
  int32_t amount = 0;
  float effect = 0.0f;
  if (currency == CurrencyType::Gem) {
    amount = UserDataManager::CollectIdleRewardGem();
    effect = UserDataManager::GetBuildingEffectValue(BuildingType::GemMine);
    if (amount > 0) uibuild::PlaySfx("sfx_get_gem");
  } else if (currency == CurrencyType::Coin) {
    amount = UserDataManager::CollectIdleRewardCoin(1.0f);
    effect = UserDataManager::GetBuildingEffectValue(BuildingType::TaxOffice);
    if (amount > 0) uibuild::PlaySfx("sfx_get_ingame_coin");
  }
  // The number of fragments is worked out from the amount and the building's effect, so it is not
  // the amount itself. An empty collection sends none.
  if (amount > 0) FlyTo(currency, pos, TownRules::IdleFragments(currency, amount, effect));
  if (UIManager_Outgame* m = Lobby()) m->ShowGainEffect(currency, amount, pos.x, pos.y, 1.0f);
  UserDataManager::SaveUserData(true);
  UpdateAllBuildingHud();
  UpdateInfo();
}

// Books the reward before the fragments start, so the counter shows the new balance when they
// land. A currency other than gems or coins adds nothing, yet still counts for the quest and
// starts the next wait.
void PanelTown::CollectCitizenReward(CurrencyType type, int32_t value, engine::Vector3 pos) {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  if (type == CurrencyType::Gem) {
    // The sum stops at the type's limit instead of wrapping round, which would turn a very large
    // balance negative.
    u->SetGem(numeric::SaturatingAdd(u->Gem(), value));
    uibuild::PlaySfx("sfx_get_gem");
    FlyTo(type, pos, 1);
  } else if (type == CurrencyType::Coin) {
    u->SetCoin(numeric::SaturatingAdd(u->Coin(), value));
    // The count is the number of fragments, fixed at two for coins and one for gems whatever the
    // value.
    FlyTo(type, pos, 2);
  }
  UserDataManager::ReportQuest(QuestConditionType::TouchCitizen, 1, 0);
  u->citizenRewardIndex = numeric::SaturatingAdd(u->citizenRewardIndex, 1);
  // The next citizen reward is 300 seconds away, counted in server time so that it does not hang
  // on the device's clock. It is saved just below along with the balance and the index.
  u->nextCitizenRewardTime = Infra::serverTime().AddSeconds(5 * 60);
  UserDataManager::SaveUserData(true);
  if (UIManager_Outgame* m = Lobby()) m->ShowGainEffect(type, value, pos.x, pos.y, 1.0f);
  // The element whose building id is the currency's number: the castle's for coins, the goddess
  // statue's for gems.
  if (HudBuilding* h = GetHudBuilding(static_cast<int32_t>(type))) h->UpdateInfo();
  UpdateInfo();
}

// Two conditions are checked before an ad is shown: no boost cooldown may be running, and the view
// count must be below its maximum. With a maximum of 3, a count of 2 still passes and a count of 3
// is refused.
void PanelTown::AdBoostInn() {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  if (u->currentDailyRewardCooltime() > 0) {
    StaticCanvasManager::ShowToast(1098);
    uibuild::PlaySfx("sfx_ui_btn_disable2");
    return;
  }
  if (u->dailyRewardAdViewCount >= ConfigData::adBoostInnMaxCount) {
    StaticCanvasManager::ShowToast(1182);
    uibuild::PlaySfx("sfx_ui_btn_disable2");
    return;
  }
  uibuild::PlaySfx("sfx_select_btn");
  StaticCanvasManager::SetLoading(true);
  IAdShower* ads = AdWrapper::Inst();
  if (!ads) return;
  engine::Ref<PanelTown> self(this);
  ads->ShowAd(AdType::Inn, [self](bool earned) {
    UserData* user = UserDataManager::userData();
    // The answer is passed on even when the ad was not earned or the user data is gone; nothing
    // below is booked in those cases.
    if (!PurchaseManager::AdAnswered(earned && user)) return;
    user->dailyRewardAdViewCount = numeric::SaturatingAdd(user->dailyRewardAdViewCount, 1);
    PurchaseManager::CountAdView();
    user->dailyRewardCooltime = Infra::serverTime().AddSeconds(ConfigData::adBoostInnTime);
    // Only the redraw depends on the page. The view count and the cooldown are already set and the
    // save follows regardless, so leaving the lobby during the ad does not lose the reward.
    if (PanelTown* p = self.Get())
      if (UIItemBuildingMenu* menu = p->buildingMenu.Get()) menu->SetInfo();
    UserDataManager::SaveUserData(true);
  });
}

// ---- the mode buttons ----

namespace {

// Swings twice, 3 units to each side, then returns to the position read at the start: five steps
// of 0.07 seconds, 0.35 in all.
void Shake(engine::ui::RectTransform* rt) {
  if (!rt) return;
  engine::Transform* t = rt;
  Tweens::Kill(t);
  const engine::Vector3 p = t->localPosition();
  engine::Sequence s = Tweens::MakeSequence(t);
  for (int i = 0; i < 2; ++i) {
    s.Append(Tweens::LocalMoveX(t, p.x - 3, 0.07f).SetEase(Ease::InOutSine));
    s.Append(Tweens::LocalMoveX(t, p.x + 3, 0.07f).SetEase(Ease::InOutSine));
  }
  s.Append(Tweens::LocalMove(t, p, 0.07f).SetEase(Ease::InOutSine));
}

// Without user data the level is 0, which keeps any mode with an unlock level of 1 or more locked.
int32_t PlayerLevel() {
  UserData* u = UserDataManager::userData();
  return u ? u->level : 0;
}

// Plays the refusal of a locked mode: the sound, the shake and the unlock level.
bool Locked(const PanelTown::ModeButton& b, int32_t unlockLevel) {
  // The unlock level itself is enough to enter. A true result means the refusal has already been
  // played, so the caller just returns.
  if (PlayerLevel() >= unlockLevel) return false;
  uibuild::PlaySfx("sfx_ui_btn_disable2");
  Shake(b.rtBtn.Get());
  StaticCanvasManager::ShowToast(textfmt::Format(ModuleText::Get(1267), unlockLevel));
  return true;
}

void SetMode(const PanelTown::ModeButton& b, bool locked, bool grey, int32_t count, bool badge) {
  // With grey off the icon's colour is left untouched, as for the quest button, which shows its
  // lock only through the condition object.
  if (engine::ui::Image* icon = b.imgIcon.Get(); icon && grey)
    icon->SetColor(locked ? engine::Color(0.5f, 0.5f, 0.5f, 1) : engine::Color::white());
  if (engine::GameObject* g = b.goOpenCond.Get()) g->SetActive(locked);
  if (engine::ui::Text* t = b.txtNotiCount.Get()) t->SetText(std::to_string(count));
  if (engine::GameObject* g = b.goNoti.Get()) g->SetActive(badge);
}

}  // namespace

void PanelTown::UpdateModeButtons() {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  const int32_t level = u->level;
  const bool endlessLocked = level < ConfigData::unlockLevelEndlessMode;
  // The badge needs the mode unlocked, its waiting time over and a play left. The count is written
  // in any case, even while the badge is hidden.
  SetMode(endlessBtn, endlessLocked, true, u->endlessModePlayCount,
          !endlessLocked && u->currentEndlessModeEnterRemainTime() <= 0 && u->endlessModePlayCount > 0);
  const bool questLocked = level < ConfigData::unlockLevelQuest;
  const int32_t quests = UserDataManager::GetQuestNotiCount();
  SetMode(questBtn, questLocked, false, quests, !questLocked && quests > 0);
  const bool eventLocked = level < ConfigData::unlockLevelEventStage;
  // Has to come before the next line, which reads the token count for both the number and the
  // badge.
  u->currentEventStageTokenFillRemainTime();  // credits the tokens refilled since the last visit
  SetMode(eventStageBtn, eventLocked, true, u->eventStageToken, !eventLocked && u->eventStageToken > 0);
}

void PanelTown::OnClick_EndlessMode() {
  if (Locked(endlessBtn, ConfigData::unlockLevelEndlessMode)) return;
  uibuild::PlaySfx("sfx_select_btn");
  uibuild::PlaySfx("sfx_btn_endless");
  if (UIManager_Outgame* m = Lobby()) m->ShowPopupEndlessMode();
}

void PanelTown::OnClick_EventStage() {
  if (Locked(eventStageBtn, ConfigData::unlockLevelEventStage)) return;
  uibuild::PlaySfx("sfx_select_btn");
  uibuild::PlaySfx("sfx_btn_challenge");
  if (UIManager_Outgame* m = Lobby()) m->ShowPopupEventStage();
}

// A locked quest button is not greyed, but a tap on it is refused like the other modes.
void PanelTown::OnClick_Quest() {
  if (Locked(questBtn, ConfigData::unlockLevelQuest)) return;
  uibuild::PlaySfx("sfx_select_btn");
  if (UIManager_Outgame* m = Lobby()) m->ShowPopupQuest();
}
