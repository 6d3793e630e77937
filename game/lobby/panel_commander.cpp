/*
 * Runs the lobby tab where the player looks through commanders, buys them, picks the one for
 * battle and goes on to the forge. UpdateInfo is the hub: it re-sorts the roster, feeds the scroll
 * list and, when the tab is unlocked and the forge is closed, redraws the profile and buttons for
 * the commander in focus. The focus is shared through statics of the cell and the info popup, and
 * a change of it arrives at OnChangeProfile through the callback that Init installs. The roster
 * holds raw pointers into the profile, so they are checked against it before a refresh reads them.
 */
#include "game/lobby/panel_commander.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/commander_cells.h"
#include "game/collection_ui/commander_widgets.h"
#include "game/collection_ui/equipment_screens.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/economy_ui/season_path.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/page_payment.h"
#include "game/lobby/panel_forge.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/infra.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"

using collectionui::SetShown;
using engine::Ease;
using engine::Tweens;

namespace {

// Level 0 marks a commander the player does not have yet; a purchase raises it to 1. Null counts
// as not owned, so callers may pass a missing commander straight in.
bool Owned(const UserCommanderData* c) { return c && c->level > 0; }

// The entity is still one of the profile's (a pointer kept across a profile reload is not).
bool InProfile(const UserCommanderData* c) {
  const UserData* u = UserDataManager::userData();
  // Only addresses are compared and c itself is not read, so a pointer left over from an earlier
  // profile can be passed in. Reading c->id here instead would touch an entity that may be gone.
  if (!u || !c) return false;
  return std::any_of(u->commanderList.begin(), u->commanderList.end(), [c](const auto& e) { return e.get() == c; });
}

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}

// Matches by id rather than by address, because the profile stores its current commander as an id.
bool IsCurrent(const UserCommanderData* c) {
  const UserData* u = UserDataManager::userData();
  return c && u && c->id == u->currentCommander;
}

}  // namespace

// ---- the tab contract ----

void PanelCommander::Init() {
  // The widgets have to exist before anything below fills them, and panelForge is one of the
  // references that are used. This runs ahead of the mInit test, so a repeated Init still makes
  // sure of the content.
  BuildContent();
  if (mInit) return;
  PanelBase::Init();
  if (PanelForge* forge = panelForge.Get()) forge->Init();
  UserData* u = UserDataManager::userData();
  UserCommanderData* current = u ? u->currentCommanderData() : nullptr;
  if (current) {
    SetProfile(current);
    SetButtons(current);
  }
  // The callback is stored in statics that can outlive the page, so it holds a Ref and does
  // nothing once the page is gone.
  engine::Ref<PanelCommander> self(this);
  onChangeProfle = [self](UserCommanderData* c) {
    if (PanelCommander* p = self.Get()) p->OnChangeProfile(c);
  };
  CellCommander::onChangeProfle = onChangeProfle;
  // The entries belong to the profile; this list only borrows them. UpdateInfo at the end of Init
  // puts them in display order.
  commanderList.clear();
  if (u)
    for (const auto& c : u->commanderList)
      if (c) commanderList.push_back(c.get());
  UpdateInfo();
}

// Redraws the whole tab from the profile. Purchase, equip and the forge switch all come back here,
// so the method must bear being called several times in a row.
void PanelCommander::UpdateInfo() {
  BuildContent();
  // A profile reloaded since the list was filled: the list follows the profile.
  const UserData* u = UserDataManager::userData();
  // A single stale pointer is enough to refill the whole list. This has to happen before the sort
  // and the count, because both read the entries.
  if (!std::all_of(commanderList.begin(), commanderList.end(), InProfile)) {
    commanderList.clear();
    if (u)
      for (const auto& c : u->commanderList)
        if (c) commanderList.push_back(c.get());
  }
  // Owned commanders come first by rising id; the others keep the order they had, which is why the
  // sort must be stable. For example 5 (owned), 3, 2 (owned), 1 becomes 2, 5, 3, 1.
  std::stable_sort(commanderList.begin(), commanderList.end(), [](const UserCommanderData* a, const UserCommanderData* b) {
    if (Owned(a) != Owned(b)) return Owned(a);
    if (Owned(a)) return a->id < b->id;
    return false;
  });
  if (SUILoopScroll* list = scrollRectCommander.Get()) {
    std::vector<ScrollItem> items;
    for (UserCommanderData* c : commanderList) items.push_back(std::make_shared<UserCommanderDataItem>(c));
    list->SetData(items);
    list->UpdateAll();
  }
  // Either some honor or a finished Honor1 tutorial opens the tab, so spending honor down to zero
  // does not lock it again once the tutorial is done.
  const bool unlocked = (u && u->honor > 0) || !UserDataManager::CheckNeedTutorial(TutorialType::Honor1);
  SetShown(goLock, !unlocked);
  SetShown(goContent, unlocked && !PanelForge::isForgeOpen);
  // The content is hidden in both cases, so its labels and buttons are left alone. The scroll list
  // above has already received its data by then.
  if (!unlocked || PanelForge::isForgeOpen) return;
  if (SUILoopScroll* list = scrollRectCommander.Get()) list->UpdateAll();
  const int32_t owned = static_cast<int32_t>(std::count_if(commanderList.begin(), commanderList.end(), Owned));
  SetText(txtAwaitingCommanders, textfmt::Format("{0}/{1}", owned, u ? static_cast<int32_t>(u->commanderList.size()) : 0));
  SetText(txtHonor, std::to_string(u ? u->honor : 0));
  // The focus may be null. SetProfile then leaves the previous figures standing, while SetButtons
  // hides its buttons and logs an error.
  UserCommanderData* focus = FocusCommander();
  SetProfile(focus);
  SetButtons(focus);
  SetBonusStats();
  if (UIItemEquipmentBtn* b = itemEquipmentBtn.Get()) b->SetInfo(focus);
}

void PanelCommander::UpdateActive() {
  BuildContent();
  if (PanelForge* forge = panelForge.Get()) forge->UpdateInfo();
  UpdateInfo();
}

// isForgeOpen is cleared before the forge is told, because the forge's own refresh reads it: with
// the flag down it hides its panel and skips rebuilding the equipment list.
void PanelCommander::UpdateInactive() {
  BuildContent();
  PanelForge::isForgeOpen = false;
  UIItemEquipment::enableChangePopupOpen = false;
  if (PanelForge* forge = panelForge.Get()) forge->UpdateInactive();
}

// Both sources are statics that can survive a profile reload, so each is accepted only while it is
// in the profile. The result can be null, and callers have to handle that.
UserCommanderData* PanelCommander::FocusCommander() {
  if (CellCommander::selected && InProfile(CellCommander::selected)) return CellCommander::selected;
  UserCommanderData* c = PopupCommanderInfo::currentCommanderData();
  return InProfile(c) ? c : nullptr;
}

UserCommanderData* PanelCommander::Target() const { return FocusCommander(); }

// Reached through the static callback. The popup's commander is set first so that the card and
// this page agree on the focus, and the list is redrawn last so that its cells can show the new
// choice.
void PanelCommander::OnChangeProfile(UserCommanderData* commander) {
  PopupCommanderInfo::commanderData = commander;
  SetProfile(commander);
  SetButtons(commander);
  if (UIItemCommander* figure = itemCommander.Get()) figure->Impact();
  if (SUILoopScroll* list = scrollRectCommander.Get()) list->UpdateAll();
}

// ---- the profile ----

void PanelCommander::SetProfile(UserCommanderData* commander) {
  if (!commander) return;
  const bool owned = Owned(commander);
  SetShown(goEquipFlag, IsCurrent(commander));
  // The flag starts wide and flat and springs back to its normal shape. The kill comes first,
  // otherwise a pop still running from the previous commander would fight over the same scale.
  if (engine::GameObject* flag = goEquipFlag.Get()) {
    Tweens::Kill(flag->transform());
    flag->transform()->SetLocalScale({1.4f, 0.6f, 1});
    Tweens::Scale(flag->transform(), 1.0f, 0.8f).SetEase(Ease::OutElastic).SetUpdate(true);
  }
  // An unowned commander shows no stars. With tier 3 the stars at index 0, 1 and 2 are lit and the
  // rest are hidden.
  const int32_t tier = owned ? commander->tier() : 0;
  for (size_t i = 0; i < goStars.size(); ++i) SetShown(goStars[i], static_cast<int32_t>(i) < tier);
  const CommanderDataRow* row = commander->infoData();
  const std::string name = row ? ModuleText::Get(row->name()) : std::string();
  SetText(txtProfile, owned ? textfmt::Format("Lv{0} {1}", commander->level, name) : name);
  if (UIItemCommander* figure = itemCommander.Get()) figure->Set(commander);
  SetText(txtHp, std::to_string(commander->hp()));
  SetText(txtAtk, std::to_string(commander->atk()));
  // The stat is a fraction, so 0.25 is shown as +25%. A missing level row counts as 0.
  const CommanderLevelDataRow* level = commander->levelData();
  SetText(txtBlockBonus, textfmt::Format("+{0:##}%", (level ? level->blockBonusStat() : 0.0f) * 100.0f));
  if (row && imgActive) imgActive->SetSprite(Assets::GetCommanderActiveIcon(row->active()));
  if (row && imgPassive) imgPassive->SetSprite(Assets::GetCommanderPassivecon(row->passive()));
  SetShown(goUpgradableNoti, commander->isUpgradeble());
  if (UIItemEquipmentBtn* b = itemEquipmentBtn.Get()) b->SetInfo(commander);
}

// Everything is hidden first and then only what fits the commander is shown, so no branch has to
// undo what an earlier commander left. The detail button appears for any commander; after it comes
// one of purchase, unlock condition, participation mark or equip.
void PanelCommander::SetButtons(UserCommanderData* commander) {
  SetShown(goUnpurchasable, false);
  SetShown(goBtnParticipation, false);
  SetShown(btnPurchase, false);
  SetShown(btnEquip, false);
  SetShown(btnShowDetail, false);
  if (!commander) {
    engine::Debug::LogError("사령관이 선택되어야 합니다");
    return;
  }
  if (UIItemButton* b = btnShowDetail.Get()) {
    b->SetCond(ModuleText::Get(1372))->SetBg(2);
    b->gameObject()->SetActive(true);
  }
  if (!Owned(commander)) {
    // Unlocked but not owned means it can be bought. The button is shown even when the price
    // cannot be met; payable only tells it how to present the price. A missing row gives the type
    // None and a price of 0.
    if (commander->isUnlock()) {
      const CommanderDataRow* row = commander->infoData();
      const CurrencyType type = row ? row->commanderPriceType : CurrencyType::None;
      const int32_t price = row ? row->priceValue() : 0;
      const UserData* u = UserDataManager::userData();
      const bool payable = u && u->IsPayable(type, price);
      if (UIItemButton* b = btnPurchase.Get()) {
        b->SetPrice(type, price, ModuleText::Get(1155), payable)->SetBg(8);
        b->gameObject()->SetActive(true);
      }
    } else {
      SetShown(goUnpurchasable, true);
      SetText(txtUnpurchasable, commander->unlockCondDesc());
    }
    return;
  }
  if (IsCurrent(commander)) {
    SetShown(goBtnParticipation, true);
    return;
  }
  if (UIItemButton* b = btnEquip.Get()) {
    b->SetCond(ModuleText::Get(1373))->SetBg(7);
    b->gameObject()->SetActive(true);
  }
}

void PanelCommander::SetBonusStats() {
  // Each row pairs a block type with the label member that shows it, so a new type needs one more
  // row and no new code. The buff is a fraction: 0.15 is shown as +15%.
  const struct {
    BlockType type;
    engine::Ref<engine::ui::Text> PanelCommander::*text;
  } rows[] = {{BlockType::Melee, &PanelCommander::txtMeleeBonus},
              {BlockType::Range, &PanelCommander::txtRangeBonus},
              {BlockType::Support, &PanelCommander::txtSupportBonus},
              {BlockType::Magic, &PanelCommander::txtMagicBonus}};
  for (const auto& r : rows)
    SetText(this->*(r.text), textfmt::Format("+{0:F0}%", UserDataManager::GetCommanderBuffByBlockType(r.type) * 100.0f));
}

// The only place in this class that changes which commander is taken into battle. Unowned
// commanders are refused; the cell's static and the profile's id are set together, before the
// refresh, because the flag and the buttons are drawn from the id.
void PanelCommander::SetCurrentCommander(UserCommanderData* commander) {
  UserData* u = UserDataManager::userData();
  if (!commander || !u || !Owned(commander)) return;
  CellCommander::equippedCommander = commander;
  u->currentCommander = commander->id;
  UpdateInfo();
  UserDataManager::SaveUserData(true);
}

// ---- buttons ----

void PanelCommander::OnClick_Purchase() { Purchase(Target()); }

void PanelCommander::Purchase(UserCommanderData* commander) {
  // The buttons already follow these conditions, but they are tested again because the commander
  // in focus may have changed since the buttons were drawn.
  if (!commander || Owned(commander) || !commander->isUnlock()) return;
  const CommanderDataRow* row = commander->infoData();
  if (!row) return;
  const CurrencyType type = row->commanderPriceType;
  const int32_t price = row->priceValue();
  UserData* u = UserDataManager::userData();
  if (!u) return;
  // The payment may finish much later, for instance after an ad, and the profile may have been
  // reloaded by then. The id stays valid where the pointer might not, so the grant looks the
  // commander up again.
  const int32_t id = commander->id;
  engine::Ref<PanelCommander> self(this);
  // A second tap while an ad plays is refused by the payment; the grant checks the commander again.
  pagepay::Pay(type, price, AdType::ShopAd, "commander " + std::to_string(id), [self, id] {
    PanelCommander* page = self.Get();
    UserCommanderData* c = UserDataManager::GetUserCommanderData(id);
    // Without the level test a second grant would throw a raised commander back, say from level 7
    // to 1. A closed page does not stop the grant; only its refresh is skipped.
    if (!c || c->level > 0) return;
    c->level = 1;
    if (page) page->UpdateInfo();
    UIManager_Outgame* lobby = UIManager_Outgame::instance();
    if (lobby) {
      lobby->UpdateCurrentPanel();
      lobby->ShowPopupGetProduct(static_cast<const UserCommanderData*>(c));
    }
    UserDataManager::CalcuCommanderBuff();
    UserDataManager::SaveUserData(true);
  });
}

void PanelCommander::OnClick_Equip() {
  UserCommanderData* c = Target();
  if (!Owned(c)) return;
  uibuild::PlaySfx("sfx_select_btn");
  uibuild::PlaySfx("sfx_get_item");
  SetCurrentCommander(c);
  if (UIItemCommander* figure = itemCommander.Get()) figure->PlayAnimLevelUp();
  UpdateInfo();
}

void PanelCommander::OnClick_ShowDetail() {
  UserCommanderData* c = Target();
  if (!c) return;
  uibuild::PlaySfx("sfx_select_btn");
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupCommanderInfo(c);
}

void PanelCommander::OnClick_Commander() {
  uibuild::PlaySfx("sfx_touch");
  if (UIItemCommander* figure = itemCommander.Get()) figure->Impact();
}

void PanelCommander::OnClick_EquipmentSlot() {
  // Unlike the other handlers, this one falls back to the profile's current commander and not to
  // the popup's. Equipment needs an owner, so an unowned commander gets only the refusal sound.
  UserCommanderData* c = CellCommander::selected && InProfile(CellCommander::selected) ? CellCommander::selected : nullptr;
  if (!c)
    if (UserData* u = UserDataManager::userData()) c = u->currentCommanderData();
  if (!Owned(c)) {
    uibuild::PlaySfx("sfx_select_impossible");
    return;
  }
  uibuild::PlaySfx("sfx_select_btn");
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  if (!lobby) return;
  // An equip value of 0 or below means an empty slot, which opens the list to choose from;
  // otherwise the worn piece is opened for a change.
  if (c->equip <= 0) lobby->ShowPopupEquipmentList();
  else lobby->ShowPopupEquipmentChange(UserDataManager::GetUserCommanderEquipData(c->equip), c, false);
}

// A tap on the lock leads to where the commander can be earned. Condition types without a case
// here do nothing.
void PanelCommander::OnClick_Lock() {
  UserCommanderData* c = Target();
  const CommanderDataRow* row = c ? c->infoData() : nullptr;
  if (!row) return;
  const int32_t value = row->unlockValue();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  switch (row->unlockConditionType) {
    case UnlockConditionType::SeasonEvent: {
      // The value comes from the data table, so its range is tested before it is cast to the enum.
      // The schedule must also be synced and the reward open; otherwise the general toast 1506 is
      // shown.
      const bool validKey = value >= static_cast<int32_t>(SeasonEventKey::None) &&
                            value <= static_cast<int32_t>(SeasonEventKey::Valentine);
      if (validKey && Infra::isSyncEventSchedule() && Infra::IsSeasonEventRewardOpen(static_cast<SeasonEventKey>(value))) {
        if (!UserDataManager::CheckNeedTutorial(TutorialType::SeasonWinter1)) {
          // The path opens on the row of the commander's reward.
          if (PopupSeasonEventPath* path = lobby ? lobby->popupSeasonEventPath.Get() : nullptr) path->SetFocus(20);
          if (lobby) lobby->ShowPopupSeasonEventPath();
          return;
        }
        // The event is open but its tutorial is still to be done, so the toast names the season. A
        // season without a row leaves the name empty.
        const SeasonEventConfigDataRow* season = profile_tables::Find(DataManager::seasonEventConfigData(), value);
        StaticCanvasManager::ShowToast(
            textfmt::Format(ModuleText::Get(1520), season ? ModuleText::Get(season->name()) : std::string()));
      } else {
        StaticCanvasManager::ShowToast(1506);
      }
      uibuild::PlaySfx("sfx_select_impossible");
      return;
    }
    case UnlockConditionType::StageClear:
      // The popup is given the value less one: a condition value of 10 focuses 9.
      if (lobby) lobby->ShowPopupBattlefieldFocus(value - 1);
      return;
    default:
      return;
  }
}

void PanelCommander::OnClick_Forge() {
  // Both refreshes read this flag, so it is set first: the forge then shows its panel and the page
  // hides its own content. The tutorial starts last, when both views are already in place.
  PanelForge::isForgeOpen = true;
  if (PanelForge* forge = panelForge.Get()) forge->UpdateInfo();
  UpdateInfo();
  uibuild::PlaySfx("sfx_btn_blacksmith_in");
  if (UserDataManager::CheckNeedTutorial(TutorialType::Forge1)) OutgameTutorialManager::StartTutorialProcess(TutorialType::Forge1);
}
