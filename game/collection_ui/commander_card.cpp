/*
 * Drives the commander card, a popup that shows one commander's level, stats, skills, buff and
 * equipment, and sells its unlock and level-ups. SetInfo picks the commander and clears the
 * preview flags, Show builds the widgets if needed, and UpdateInfo then redraws everything from
 * cachedCommanderData. Click handlers change either the profile or a flag and redraw through
 * UpdateInfo, so the widgets hold no state that must be kept in step by hand. The card is shared
 * by lobby and battle; in battle, prices, level-up and equipment changes are turned off. Widgets
 * are tested for null before UpdateInfo fills them.
 */
#include "game/collection_ui/commander_card.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/abilities/commander_tier_data.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/collection_ui/collection_popups.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_widgets.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/ui_item_button.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;
using collectionui::ImpactScale;
using collectionui::Rgba;
using collectionui::SetShown;

namespace collectionui {

// OnClick_LevelUp asks this before it touches any currency, so a data row with one of these price
// types cannot unlock a commander through the card.
bool IsForbiddenUnlockPrice(CurrencyType type) {
  return type == CurrencyType::Cash || type == CurrencyType::ViewAd || type == CurrencyType::AdAccelerate;
}

}  // namespace collectionui

namespace {

// Takes a fraction, not a percentage: 0.25 becomes "+25%".
std::string Pct(float v) { return textfmt::Format("+{0:##}%", v * 100.0f); }

}  // namespace

// ---- PopupCommanderInfo ----

UserCommanderData* PopupCommanderInfo::currentCommanderData() {
  // Without a profile this returns null and leaves commanderData as it was.
  UserData* u = UserDataManager::userData();
  if (!u) return nullptr;
  // A commander of a profile that was replaced since (a cloud restore) is never reached.
  if (commanderData) {
    // Only addresses are compared, so a pointer to a commander that no longer exists is never
    // dereferenced here. Keep it that way: reading a field of commanderData before this loop would
    // not be valid.
    bool live = false;
    for (const auto& c : u->commanderList) live = live || c.get() == commanderData;
    if (!live) commanderData = nullptr;
  }
  // The fallback is stored, so later calls keep returning the same commander while it stays in the
  // profile's list, even if the profile's current commander changes.
  if (!commanderData) commanderData = u->currentCommanderData();
  return commanderData;
}

// Both members are static and outlive any single card, so they have to be cleared by hand.
void PopupCommanderInfo::ResetStatics() {
  commanderData = nullptr;
  onLevelUp = nullptr;
}

// Chooses the commander but does not fill in the widgets; that happens in Show or a direct
// UpdateInfo call.
void PopupCommanderInfo::SetInfo(UserCommanderData* data) {
  // Made while the card is still hidden (the openers set it first), as it was when built with its
  // screen.
  BuildContent();
  if (!data)
    if (UserData* u = UserDataManager::userData()) data = u->currentCommanderData();
  // The card itself works from cachedCommanderData, while the static commanderData serves callers
  // of currentCommanderData. Both are set here so they name the same commander.
  cachedCommanderData = data;
  commanderData = data;
  // The previews belong to the commander shown before. Show does not reset them, so without this a
  // newly chosen commander would open with raised tiers.
  isNextLevelPosession = false;
  isNextLevelSkill = false;
}

void PopupCommanderInfo::Show(Callback onComplete, float duration) {
  BuildContent();
  PopupBase::Show(std::move(onComplete), duration);
  // The detail panel is switched off at once, without HideInfo's animation, so that the card opens
  // with it closed even if it was open when the card was last hidden.
  isInfoOpen = false;
  if (rtDetailInfo) rtDetailInfo->gameObject()->SetActive(false);
  UpdateInfo();
}

// The keyword cards go first, before the hide animation starts. When the animation is over,
// onComplete runs and closeAction follows it.
void PopupCommanderInfo::Hide(Callback onComplete, float duration) {
  DespawnAllKeywords();
  // The callback runs later, so it holds a Ref and tests it before reading closeAction; a bare
  // this could be gone by then.
  engine::Ref<PopupCommanderInfo> self(this);
  PopupBase::Hide(
      [self, onComplete] {
        if (onComplete) onComplete();
        if (self && self->closeAction) self->closeAction();
      },
      duration);
}

// Redraws the whole card. The order matters in the middle: the preview flags raise the tiers
// first, and the names, descriptions and buff value are read afterwards. Without a commander it
// returns and leaves the widgets as they are.
void PopupCommanderInfo::UpdateInfo() {
  UserCommanderData* c = cachedCommanderData;
  if (!c) return;
  const bool ingame = collectionui::IsIngame();
  // The open keyword cards belong to the text about to be replaced, so every redraw closes them,
  // including one caused by a toggle or a level-up.
  DespawnAllKeywords();
  SetShown(goUpgradeMat, !ingame);
  const CommanderDataRow* row = c->infoData();
  if (txtCommanderDesc) txtCommanderDesc->SetText(ModuleText::Get(row ? row->desc() : 0));
  if (txtName) txtName->SetText(ModuleText::Get(row ? row->name() : 0));
  // Level 0 means the commander is not owned yet, so a text takes the place of "Lv 0".
  if (txtLv) txtLv->SetText(c->level == 0 ? ModuleText::Get(1235) : textfmt::Format("Lv {0}", c->level));
  CommanderActiveData* active = c->activeData();
  CommanderPassiveData* passive = c->passiveData();
  CommanderBuffData* buff = c->buffData();
  // The preview moves both skills up one tier together, and the active skill's tier decides for
  // both. The limit is tier 5: a tier 4 skill is shown as 5, and a tier 5 skill stays as it is.
  if (isNextLevelSkill && active->tier() <= 4) {
    active->SetTier(active->tier() + 1);
    passive->SetTier(passive->tier() + 1);
  }
  // This must come before buff->value() and buff->desc() are read below, since those feed the buff
  // line.
  if (isNextLevelPosession && buff->tier <= 4) buff->tier += 1;
  if (txtActiveName) txtActiveName->SetText(textfmt::Format("Lv {0} {1}", active->tier(), active->name()));
  if (txtPassiveName) txtPassiveName->SetText(textfmt::Format("Lv {0} {1}", passive->tier(), passive->name()));
  // The keyword processor gets the text when there is one; the plain label is only the fallback.
  // The passive skill follows the same rule.
  if (activeDesc) activeDesc->SetText(active->desc());
  else if (txtActiveDesc) txtActiveDesc->SetText(active->desc());
  if (passiveDesc) passiveDesc->SetText(passive->desc());
  else if (txtPassiveDesc) txtPassiveDesc->SetText(passive->desc());
  if (txtActiveCooldown) txtActiveCooldown->SetText(textfmt::Format("{0} {1}", ModuleText::Get(1370), active->cooltime));
  CheckUpgradeAvaliable(c, ingame);
  if (itemCommander) itemCommander->Set(c);
  const CommanderBuffDataRow* buffRow = buff->data;
  if (imgBuffIcon)
    MyUtill::SetSprite(imgBuffIcon.Get(), Assets::GetBlockTypeIcon(buffRow ? buffRow->targetType : BlockType::None), true);
  if (imgActive) imgActive->SetSprite(Assets::GetCommanderActiveIcon(active->id()));
  if (imgPassive) imgPassive->SetSprite(Assets::GetCommanderPassivecon(passive->id()));
  // An unowned commander shows no stars, whatever tier() would return. With tier 3, stars 0, 1 and
  // 2 are shown and 3 and 4 hidden.
  const int32_t tier = c->level > 0 ? c->tier() : 0;
  for (size_t i = 0; i < goStars.size(); ++i) SetShown(goStars[i], static_cast<int32_t>(i) < tier);
  const int32_t hp = c->hp();
  const int32_t atk = c->atk();
  const float bonus = c->levelData() ? c->levelData()->blockBonusStat() : 0.0f;
  const float buffValue = buff->value();
  const std::string buffDesc = buff->desc();
  // The gains in green appear only in the lobby and only when the commander can be upgraded;
  // otherwise the plain values are written, which also removes gains left from an earlier redraw.
  if (!ingame && c->isUpgradeble()) {
    // Each gain is the next level's value minus the current one. With 500 hit points now and 530
    // at the next level, the text is 500 followed by a green +30; a gain of zero or less leaves
    // just 500.
    const int32_t hpGain = c->GetHpByLevel(c->level + 1, true) - hp;
    const int32_t atkGain = c->GetAtkByLevel(c->level + 1, true) - atk;
    const float bonusGain = c->GetStatValueByLevel(c->level + 1) - bonus;
    if (txtHitpoints) txtHitpoints->SetText(hpGain > 0 ? textfmt::Format("{0}<color=#7fff30>+{1}</color>", hp, hpGain) : std::to_string(hp));
    if (txtAtk) txtAtk->SetText(atkGain > 0 ? textfmt::Format("{0}<color=#7fff30>+{1}</color>", atk, atkGain) : std::to_string(atk));
    // Both numbers are fractions scaled to percent: a bonus of 0.10 rising to 0.12 reads "+10%"
    // followed by a green "+2%".
    if (txtBlockBonus)
      txtBlockBonus->SetText(bonusGain > 0 ? textfmt::Format("+{0:##}%<color=#7fff30>+{1:##}%</color>", bonus * 100.0f, bonusGain * 100.0f)
                                           : Pct(bonus));
    // With the possession preview on, buffValue already comes from the raised buff, so next is set
    // equal to it and no gain is added on top.
    const float next = isNextLevelPosession ? buffValue : c->GetBuffValueByLevel(c->level + 1);
    if (txtBuff)
      txtBuff->SetText(next > buffValue && !isNextLevelPosession
                           ? textfmt::Format("{0}<color=#538719>+{1:##}%</color>", buffDesc, (next - buffValue) * 100.0f)
                           : buffDesc);
  } else {
    if (txtHitpoints) txtHitpoints->SetText(std::to_string(hp));
    if (txtAtk) txtAtk->SetText(std::to_string(atk));
    if (txtBlockBonus) txtBlockBonus->SetText(Pct(bonus));
    if (txtBuff) txtBuff->SetText(buffDesc);
  }
  if (itemEquipmentBtn) itemEquipmentBtn->SetInfo(c);
  // The toggles are told their state on every redraw, as SetInfo may have cleared the flags
  // without a click. This one reaches its maximum with the commander's level, the skill one at
  // tier 5.
  if (nextLevelTogglePossession) {
    nextLevelTogglePossession->Toggle(isNextLevelPosession);
    nextLevelTogglePossession->SetMaxLevel(c->isMaxLevel());
  }
  if (nextLevelToggleSkill) {
    nextLevelToggleSkill->Toggle(isNextLevelSkill);
    nextLevelToggleSkill->SetMaxLevel(c->activeData()->tier() == 5);
  }
}

// Sets up the price button for one of four cases: hidden in battle, an unlock price, a level-up
// price, or hidden because the commander can be neither unlocked nor levelled.
void PopupCommanderInfo::CheckUpgradeAvaliable(UserCommanderData* c, bool isIngame) {
  UIItemButton* button = btnLevelup.Get();
  if (!c || !button) return;
  if (isIngame) {
    button->gameObject()->SetActive(false);
    return;
  }
  SetShown(imgPriceType, true);
  SetShown(txtCommanderValue, true);
  // At the maximum level the button is hidden here, although the level branch below still writes
  // its price.
  button->gameObject()->SetActive(!c->isMaxLevel());
  const UserData* u = UserDataManager::userData();
  const CommanderDataRow* row = c->infoData();
  // An unlock has a single price, taken from the commander's data row, so the honor label shows
  // only a dash.
  if (c->isUnlock() && c->level == 0) {
    const CurrencyType type = row ? row->commanderPriceType : CurrencyType::None;
    const int32_t price = row ? row->priceValue() : 0;
    button->SetPrice(type, price, ModuleText::Get(1155), u && u->IsPayable(type, price))->SetBg(8);
    if (txtCommanderValue) txtCommanderValue->SetText("-");
    return;
  }
  if (c->level >= 1) {
    // A level-up costs two currencies. The button can show just the coin price, so the honor cost
    // goes into txtCommanderValue, and the button counts as payable only if both amounts are
    // there.
    const bool honorOk = u && u->IsPayable(CurrencyType::Honor, c->reqXp());
    const bool coinOk = u && u->IsPayable(CurrencyType::Coin, c->reqCoin());
    // The text is the honor held against the honor needed. Holding 120 of 200 gives a red 120
    // before "/ 200"; holding 200 or more changes the colour. A cost of 0 shows a dash.
    if (txtCommanderValue)
      txtCommanderValue->SetText(c->reqXp() == 0 ? std::string("-")
                                                 : textfmt::Format("<color={0}>{1}</color> / {2}", honorOk ? "#d8bc81" : "#d7483b",
                                                                   u ? u->GetCurrency(CurrencyType::Honor) : 0, c->reqXp()));
    // Levels 10, 20 and so on get a different title, because the next step passes a multiple of
    // ten: the same step for which OnClick_LevelUp opens the level-up popup.
    const int32_t title = c->level % 10 == 0 ? 1399 : 1084;
    button->SetPrice(CurrencyType::Coin, c->reqCoin(), ModuleText::Get(title), honorOk && coinOk)->SetBg(1);
    return;
  }
  if (txtCommanderValue) txtCommanderValue->SetText("-");
  // Reached at level 0 when the commander is not open for unlocking.
  button->gameObject()->SetActive(false);
}

// Handles both the unlock and the level-up, using the same conditions that CheckUpgradeAvaliable
// uses to label the button. The price is checked again here, not taken from the button.
void PopupCommanderInfo::OnClick_LevelUp() {
  UserCommanderData* c = cachedCommanderData;
  UserData* u = UserDataManager::userData();
  if (!c || !u || collectionui::IsIngame()) return;
  const CommanderDataRow* row = c->infoData();
  if (c->isUnlock() && c->level == 0) {
    const CurrencyType type = row ? row->commanderPriceType : CurrencyType::None;
    const int32_t price = row ? row->priceValue() : 0;
    // This stands before the payment, so a forbidden price type is logged and nothing is spent.
    if (collectionui::IsForbiddenUnlockPrice(type)) {
      engine::Debug::LogError("PopupCommanderInfo: unlock price type not allowed " + std::to_string(static_cast<int32_t>(type)));
      return;
    }
    if (!u->IsPayable(type, price)) {
      StaticCanvasManager::MsgPurchaseFail(type);
      return;
    }
    // Payment and level change come first, then the buffs are recalculated and the profile is
    // saved, so that the save holds both the cost and the new commander. The redraw comes last to
    // show the result.
    u->UseCurrency(type, price);
    c->level = 1;
    CollectionPopups::ShowPopupGetProduct(c);
    UserDataManager::CalcuCommanderBuff();
    UserDataManager::SaveUserData();
    UpdateInfo();
    return;
  }
  if (c->isUpgradeble()) {
    // Costs and stats are read before the level changes: the costs are asked of the commander
    // itself, and the old stats are needed below to tell which ones rose.
    const int32_t before = c->level;
    const int32_t reqCoin = c->reqCoin();
    const int32_t reqXp = c->reqXp();
    const int32_t hpBefore = c->GetHpByLevel(before, false);
    const int32_t atkBefore = c->GetAtkByLevel(before, false);
    const float bonusBefore = c->GetStatValueByLevel(before);
    const float buffBefore = c->GetBuffValueByLevel(before);
    uibuild::PlaySfx("sfx_select_btn");
    u->UseCurrency(CurrencyType::Coin, reqCoin);
    u->UseCurrency(CurrencyType::Honor, reqXp);
    c->level = before + 1;
    UserDataManager::CalcuCommanderBuff();
    UserDataManager::SaveUserData();
    UpdateInfo();
    // Only stats that really changed flash. The comparison uses the same second argument as the
    // reading before the level-up, so the two numbers are alike. It runs after UpdateInfo, so the
    // new text is already in place when it is animated.
    if (c->GetHpByLevel(c->level, false) != hpBefore) Impact(imgHpLight.Get(), collectionui::RectOfText(txtHitpoints));
    if (c->GetAtkByLevel(c->level, false) != atkBefore) Impact(imgAtkLight.Get(), collectionui::RectOfText(txtAtk));
    if (c->GetStatValueByLevel(c->level) != bonusBefore)
      Impact(imgBlockBonusLight.Get(), collectionui::RectOfText(txtBlockBonus));
    if (c->GetBuffValueByLevel(c->level) != buffBefore) Impact(imgBuffLight.Get(), collectionui::RectOfText(txtBuff));
    if (itemCommander) itemCommander->PlayAnimLevelUp();
    // The level has already been raised here: going from 10 to 11 gives 11 % 10 == 1 and opens the
    // popup, while 11 to 12 only plays a sound.
    if (c->level % 10 == 1)
      CollectionPopups::ShowPopupCommanderLevelup();
    else
      uibuild::PlaySfx("sfx_get_score");
    // Called after a level-up only; the unlock branch returns before it.
    if (onLevelUp) onLevelUp();
    PelorinReporter::ReportOtherLevelUp("指挥官", std::to_string(c->id), "level", before, before + 1);
    return;
  }
  // Neither purchase was possible. At level 0 or at the maximum level the sound is the whole
  // answer; otherwise the player is told which currency is short. Coin is tested first, so if both
  // are short only coin is named.
  uibuild::PlaySfx("sfx_select_impossible");
  if (c->level <= 0 || c->isMaxLevel()) return;
  if (!u->IsPayable(CurrencyType::Coin, c->reqCoin()))
    StaticCanvasManager::MsgPurchaseFail(CurrencyType::Coin);
  else if (!u->IsPayable(CurrencyType::Honor, c->reqXp()))
    StaticCanvasManager::MsgPurchaseFail(CurrencyType::Honor);
}

// Flashes the light over a stat and bounces its text. The two are independent: without a light the
// text still bounces.
void PopupCommanderInfo::Impact(ui::Image* light, ui::RectTransform* target) {
  if (light) {
    // A fade from an earlier click may still be running; it is stopped so that the light starts
    // again from full and two fades do not compete.
    Tweens::Kill(light);
    light->SetAlpha(1.0f);
    UiTweens::Fade(light, 0.0f, 1.0f).SetEase(Ease::OutCubic).SetUpdate(true);
  }
  ImpactScale(target, {0.8f, 1.2f, 1.0f});
}

void PopupCommanderInfo::OnClick_Equipment() {
  UserCommanderData* c = cachedCommanderData;
  if (!c || collectionui::IsIngame()) return;
  // A commander that is not owned cannot carry equipment, so the click is refused with a sound.
  if (c->level == 0) {
    uibuild::PlaySfx("sfx_select_impossible");
    return;
  }
  uibuild::PlaySfx("sfx_select_btn");
  // An empty slot opens the list to choose from; a filled one opens the change popup with the
  // current piece and its commander.
  if (c->equip <= 0)
    CollectionPopups::ShowPopupEquipmentList();
  else
    CollectionPopups::ShowPopupEquipmentChange(c->equipData(), c, false);
}

// Works as a switch: a second click closes the panel through HideInfo.
void PopupCommanderInfo::OnClick_Info() {
  uibuild::PlaySfx("sfx_touch");
  if (isInfoOpen) {
    HideInfo();
    return;
  }
  isInfoOpen = true;
  const CommanderDataRow* row = cachedCommanderData ? cachedCommanderData->infoData() : nullptr;
  if (txtCommanderDesc) txtCommanderDesc->SetText(ModuleText::Get(row ? row->desc() : 0));
  if (ui::RectTransform* rt = rtDetailInfo.Get()) {
    rt->gameObject()->SetActive(true);
    // A closing animation from HideInfo may still be running, and its end deactivates the panel.
    // It is stopped so that it does not work against the opening one.
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetLocalScale({1.05f, 0.85f, 1.0f});
    Tweens::Scale(rt, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
  }
}

void PopupCommanderInfo::HideInfo() {
  if (!isInfoOpen) return;
  // The flag drops at once, not when the animation ends, so a click during the closing opens the
  // panel again.
  isInfoOpen = false;
  ui::RectTransform* rt = rtDetailInfo.Get();
  if (!rt) return;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  // The panel is deactivated only after it has shrunk. The Ref is tested at that point, as the
  // panel may have been destroyed in the meantime.
  engine::Ref<ui::RectTransform> ref(rt);
  Tweens::Scale(rt, engine::Vector3{1.05f, 0.85f, 1.0f}, 0.2f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([ref] {
    if (ref) ref->gameObject()->SetActive(false);
  });
}

// Only the flag changes here; UpdateInfo applies it to the tier that is displayed.
void PopupCommanderInfo::TogglePossession() {
  isNextLevelPosession = !isNextLevelPosession;
  UpdateInfo();
}

void PopupCommanderInfo::ToggleSkill() {
  isNextLevelSkill = !isNextLevelSkill;
  UpdateInfo();
}

namespace {
// Opens or closes the keyword cards of one skill, and keeps at most one skill's cards open:
// opening one side clears the other.
void ToggleKeywords(SimplePanel* mine, KeywordBehavior* myHolder, SimplePanel* other, KeywordBehavior* otherHolder) {
  if (!mine || !myHolder) return;
  // Closing needs both signs, attached cards and spawned ones. If just one is true, the code goes
  // on to clear everything and spawn the cards afresh.
  if (mine->HasAddOns() && myHolder->HasSpawned()) {
    // The holder spawns the cards and the panel keeps them as add-ons, so the two are always
    // cleared together.
    myHolder->DespawnAllKeywords();
    mine->ClearAddOns();
    return;
  }
  myHolder->DespawnAllKeywords();
  if (otherHolder) otherHolder->DespawnAllKeywords();
  mine->ClearAddOns();
  if (other) other->ClearAddOns();
  // Without a parent for the cards nothing is spawned, and the panels stay cleared.
  if (mine->AddOnParent())
    for (SimplePanel* card : myHolder->SpawnKeywordAddons(mine->AddOnParent()))
      if (card) mine->AddOn(card->rectTransform());
}
}  // namespace

void PopupCommanderInfo::OnClickActiveDescription() {
  ToggleKeywords(activeKeywordParent.Get(), ActiveKeyword.Get(), passiveKeywordParent.Get(), PassiveKeyword.Get());
}

void PopupCommanderInfo::OnClickPassiveDescription() {
  ToggleKeywords(passiveKeywordParent.Get(), PassiveKeyword.Get(), activeKeywordParent.Get(), ActiveKeyword.Get());
}

// Clears both skills on both sides, holders as well as panels. Hide, UpdateInfo and OnClick_Close
// rely on it.
void PopupCommanderInfo::DespawnAllKeywords() {
  if (ActiveKeyword) ActiveKeyword->DespawnAllKeywords();
  if (PassiveKeyword) PassiveKeyword->DespawnAllKeywords();
  ClearAddOns();
}

void PopupCommanderInfo::ClearAddOns() {
  if (activeKeywordParent) activeKeywordParent->ClearAddOns();
  if (passiveKeywordParent) passiveKeywordParent->ClearAddOns();
}

void PopupCommanderInfo::OnClick_Close() {
  // In battle the ingame screen closes the card, so the lobby steps below, such as popping the
  // command, are skipped.
  if (collectionui::IsIngame()) {
    if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->HidePopupCommanderInfo();
    return;
  }
  DespawnAllKeywords();
  uibuild::PlaySfx("sfx_touch");
  CommandManager::Pop();
  // The panel behind is refreshed once the card has finished hiding, while the currency swap below
  // does not wait for that.
  Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
  collectionui::SwapCurrencyForToken();
}

// Makes only the inactive frame. The widgets follow in MakeContent at the first SetInfo or Show,
// so code that uses the card before then finds null Refs.
engine::GameObject* PopupCommanderInfo::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupCommanderInfo>(parent, "popupCommanderInfo", {640, 1100});
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

// Creates every widget under the body and binds the clicks. Call it through BuildContent, which
// lets it run once; a second run would add a second set of widgets and five more entries to
// goStars.
void PopupCommanderInfo::MakeContent() {
  PopupCommanderInfo* p = this;
  engine::Transform* body = p->rtBody->transform();
  p->txtName = collectionui::Label(body, "txtName", {0, 500}, {420, 56}, 36);
  p->txtLv = collectionui::Label(body, "txtLv", {0, 450}, {200, 40}, 26);
  // Five stars 30 apart, centred on the card: x runs -60, -30, 0, 30, 60. UpdateInfo shows as many
  // as the tier.
  for (int32_t i = 0; i < 5; ++i) {
    engine::GameObject* star = collectionui::Img(body, "star" + std::to_string(i), {30, 30},
                                                 {-60.0f + 30.0f * static_cast<float>(i), 410}, Rgba(255, 210, 60))
                                   ->gameObject();
    p->goStars.emplace_back(star);
  }
  p->itemCommander = UIItemCommander::Build(body)->GetComponent<UIItemCommander>();
  p->itemCommander->transform()->SetLocalPosition({-150, 260, 0});
  engine::GameObject* equip = collectionui::Group(body, "itemEquipmentBtn", {100, 100}, {-40, 180});
  uibuild::AddImage(equip, Rgba(51, 51, 64), true);  // the slot behind the equipment's picture
  uibuild::AddButton(equip, engine::Delegate<>::Bind(p, &PopupCommanderInfo::OnClick_Equipment));
  p->itemEquipmentBtn = equip->AddComponent<UIItemEquipmentBtn>();
  p->itemEquipmentBtn->imgEquipment = collectionui::Img(equip->transform(), "imgEquipment", {80, 80});
  p->itemEquipmentBtn->goEmptySlot = collectionui::Label(equip->transform(), "goEmptySlot", {0, 0}, {90, 40}, 20)->gameObject();
  p->itemEquipmentBtn->goEmptySlot->GetComponent<ui::Text>()->SetText("+");
  p->itemEquipmentBtn->goLock = collectionui::Label(equip->transform(), "goLock", {0, 0}, {90, 40}, 20)->gameObject();
  p->itemEquipmentBtn->goLock->GetComponent<ui::Text>()->SetText(ModuleText::Get(1235));
  p->txtHitpoints = collectionui::Label(body, "txtHitpoints", {150, 320}, {240, 36}, 24);
  // The light has the text's size and position and starts with alpha 0, so it is invisible until
  // Impact raises it.
  p->imgHpLight = collectionui::Img(body, "imgHpLight", {240, 36}, {150, 320}, engine::Color(1, 1, 1, 0));
  p->txtAtk = collectionui::Label(body, "txtAtk", {150, 280}, {240, 36}, 24);
  p->imgAtkLight = collectionui::Img(body, "imgAtkLight", {240, 36}, {150, 280}, engine::Color(1, 1, 1, 0));
  p->txtBlockBonus = collectionui::Label(body, "txtBlockBonus", {150, 240}, {240, 36}, 24);
  p->imgBlockBonusLight = collectionui::Img(body, "imgBlockBonusLight", {240, 36}, {150, 240}, engine::Color(1, 1, 1, 0));
  p->imgBuffIcon = collectionui::Img(body, "imgBuffIcon", {36, 36}, {60, 200});  // clear of the equipment slot
  p->txtBuff = collectionui::Label(body, "txtBuff", {170, 200}, {240, 60}, 20);
  p->imgBuffLight = collectionui::Img(body, "imgBuffLight", {240, 36}, {150, 200}, engine::Color(1, 1, 1, 0));
  // Makes a button that carries a UIItemNextLevelToggle and wires the parts that component needs.
  // The caller passes the click method.
  auto toggle = [&](const char* name, engine::Vector2 pos, void (PopupCommanderInfo::*fn)()) {
    ui::Button* b = collectionui::TextButton(body, name, pos, {160, 44}, ModuleText::Get(1028), engine::Delegate<>::Bind(p, fn));
    auto* t = b->gameObject()->AddComponent<UIItemNextLevelToggle>();
    t->imgBg = b->GetComponent<ui::Image>();
    t->txtToggle = b->gameObject()->GetComponentInChildren<ui::Text>(true);
    t->goNextLevel = collectionui::Group(b->transform(), "goNextLevel", {10, 10});
    t->goMaxLevel = collectionui::Label(b->transform(), "goMaxLevel", {0, -30}, {100, 24}, 18)->gameObject();
    t->goMaxLevel->GetComponent<ui::Text>()->SetText("MAX");
    return t;
  };
  // The two next-level toggles stand one above the other, apart.
  p->nextLevelTogglePossession = toggle("togglePossession", {200, 148}, &PopupCommanderInfo::OnClick_TogglePossession);
  // Skills: icon, name and description, the description toggling its keyword cards.
  auto skill = [&](const char* prefix, float y, engine::Ref<engine::ui::Image>& icon, engine::Ref<engine::ui::Text>& name,
                   engine::Ref<engine::ui::Text>& desc, engine::Ref<KeywordProcessor>& processor,
                   engine::Ref<SimplePanel>& panel, engine::Ref<KeywordBehavior>& holder, void (PopupCommanderInfo::*tap)()) {
    // The Ref parameters are references to the card's members, so one lambda fills either skill's
    // set. Everything is placed relative to y: for the active skill y is 40, which puts the name
    // at 60 and the description at -20.
    icon = collectionui::Img(body, std::string("img") + prefix, {70, 70}, {-250, y});
    name = collectionui::Label(body, std::string("txt") + prefix + "Name", {0, y + 20}, {400, 36}, 24);
    engine::GameObject* descGo = SimplePanel::Build(body);
    descGo->SetName(std::string(prefix) + "KeywordParent");
    if (ui::RectTransform* rt = uibuild::RectOf(descGo)) rt->SetAnchoredPosition({40, y - 60});
    panel = descGo->GetComponent<SimplePanel>();
    holder = descGo->AddComponent<KeywordBehavior>();
    processor = panel->descriptionProcessor;
    // Links the description to its holder, the same one ToggleKeywords later asks to spawn the
    // cards.
    processor->holder = holder;
    desc = panel->m_description;
    uibuild::AddButton(descGo, engine::Delegate<>::Bind(p, tap));
  };
  skill("Active", 40, p->imgActive, p->txtActiveName, p->txtActiveDesc, p->activeDesc, p->activeKeywordParent,
        p->ActiveKeyword, &PopupCommanderInfo::OnClickActiveDescription);
  p->txtActiveCooldown = collectionui::Label(body, "txtActiveCooldown", {200, 60}, {180, 30}, 20);
  skill("Passive", -190, p->imgPassive, p->txtPassiveName, p->txtPassiveDesc, p->passiveDesc, p->passiveKeywordParent,
        p->PassiveKeyword, &PopupCommanderInfo::OnClickPassiveDescription);
  p->nextLevelToggleSkill = toggle("toggleSkill", {200, 98}, &PopupCommanderInfo::OnClick_ToggleSkill);
  // The honor icon and amount are children of this group, so UpdateInfo hides both in battle with
  // a single call.
  engine::GameObject* mat = collectionui::Group(body, "goUpgradeMat", {300, 40}, {0, -390});
  p->goUpgradeMat = mat;
  p->imgPriceType = collectionui::Img(mat->transform(), "imgPriceType", {36, 36}, {-100, 0});
  // The icon is fixed to honor because the label beside it only ever shows the honor cost; the
  // button carries the other price.
  p->imgPriceType->SetSprite(Assets::GetCurrencyIconSprite(CurrencyType::Honor));
  p->txtCommanderValue = collectionui::Label(mat->transform(), "txtCommanderValue", {40, 0}, {220, 36}, 22);
  engine::GameObject* levelUp = UIItemButton::Build(body, "btnLevelup");
  if (ui::RectTransform* rt = uibuild::RectOf(levelUp)) rt->SetAnchoredPosition({0, -470});
  p->btnLevelup = levelUp->GetComponent<UIItemButton>();
  if (ui::Button* b = p->btnLevelup->button()) b->onClick.Add(engine::Delegate<>::Bind(p, &PopupCommanderInfo::OnClick_LevelUp));
  collectionui::TextButton(body, "btnInfo", {-280, 500}, {60, 60}, "i", engine::Delegate<>::Bind(p, &PopupCommanderInfo::OnClick_Info));
  engine::GameObject* detail = collectionui::Group(body, "rtDetailInfo", {560, 300}, {0, 250});
  uibuild::AddImage(detail, engine::Color(0.1f, 0.1f, 0.1f, 0.95f));
  p->rtDetailInfo = uibuild::RectOf(detail);
  p->txtCommanderDesc = collectionui::Label(detail->transform(), "txtCommanderDesc", {0, 0}, {520, 260}, 22);
  // Starts inactive to match isInfoOpen, which starts as false.
  detail->SetActive(false);
  ui::Button* close = collectionui::TextButton(body, "btnClose", {280, 510}, {70, 70}, "X",
                                               engine::Delegate<>::Bind(p, &PopupCommanderInfo::OnClick_Close));
  p->rtBtnClose = uibuild::RectOf(close->gameObject());
}
