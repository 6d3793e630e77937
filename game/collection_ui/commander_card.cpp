#include "game/collection_ui/commander_card.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/abilities/commander_tier_data.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/collection_ui/collection_popups.h"
#include "game/collection_ui/collection_util.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/lobby/ui_manager_outgame.h"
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
using collectionui::Rgba;
using collectionui::SetShown;

namespace collectionui {

engine::Routine PlayAndWait(engine::Animator* animator, const char* state, float limit) {
  engine::Ref<engine::Animator> anim(animator);
  if (!anim || !anim->HasState(0, engine::Animator::StringToHash(state))) co_return;
  anim->Play(state, 0, 0.0f);
  const double until = engine::Time::realtimeSinceStartup() + limit;
  co_await engine::WaitForEndOfFrame{};
  engine::WaitUntil played([anim, until] {
    engine::Animator* a = anim.Get();
    return !a || a->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f ||
           engine::Time::realtimeSinceStartup() >= until;
  });
  co_await played;
}

bool IsForbiddenUnlockPrice(CurrencyType type) {
  return type == CurrencyType::Cash || type == CurrencyType::ViewAd || type == CurrencyType::AdAccelerate;
}

}  // namespace collectionui

namespace {

void ImpactScale(ui::RectTransform* rt, engine::Vector3 from) {
  if (!rt) return;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetLocalScale(from);
  Tweens::Scale(rt, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
}

std::string Pct(float v) { return textfmt::Format("+{0:##}%", v * 100.0f); }

}  // namespace

// ---- UIItemCommander ----

void UIItemCommander::Set(UserCommanderData* data) {
  if (!data) return;
  SetCommander(data->id, data->tier());
  if (ui::RectTransform* rt = rtCommander.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetLocalScale({1, 1, 1});
  }
  SetEquip(data->equip);
}

void UIItemCommander::SetCommander(int32_t id, int32_t tier) {
  if (imgCommander) {
    MyUtill::SetSprite(imgCommander.Get(), Assets::GetCommanderUnitSprite(id, tier), true);
    MyUtill::SetPivot(imgCommander.Get());
  }
}

void UIItemCommander::SetEquip(int32_t equipId) {
  if (!imgEquip) return;
  imgEquip->gameObject()->SetActive(equipId > 0);
  if (equipId > 0) MyUtill::SetSprite(imgEquip.Get(), Assets::GetCommanderEquipSprite(equipId), true);
}

void UIItemCommander::SetMaterial(engine::MaterialPtr mat) {
  if (imgCommander) imgCommander->SetMaterial(mat);
  if (imgEquip) imgEquip->SetMaterial(mat);
}

void UIItemCommander::SetColor(engine::Color c) {
  if (imgCommander) imgCommander->SetColor(c);
  if (imgEquip) imgEquip->SetColor(c);
}

void UIItemCommander::PlayAnimLevelUp() {
  if (anim) anim->Play("ItemCommander_Jump", 0, 0.0f);
}

void UIItemCommander::Impact() { ImpactScale(rtCommander.Get(), {1.15f, 0.85f, 1.0f}); }

engine::GameObject* UIItemCommander::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {220, 220});
  auto* item = root->AddComponent<UIItemCommander>();
  engine::GameObject* body = uibuild::Node("rtCommander", root->transform(), {220, 220});
  item->rtCommander = uibuild::RectOf(body);
  item->imgCommander = uibuild::AddImage(body);
  item->imgEquip = collectionui::Img(body->transform(), "imgEquip", {80, 80}, {70, -60});
  item->anim = root->AddComponent<engine::Animator>();
  item->anim->SetController(engine::AnimatorControllers::Get("ItemCommander"));
  return root;
}

// ---- UIItemEquipmentBtn, UIItemNextLevelToggle ----

void UIItemEquipmentBtn::SetInfo(UserCommanderData* commander) {
  if (!commander || commander->level == 0) {
    SetShown(goLock, true);
    SetShown(imgEquipment, false);
    SetShown(goEmptySlot, false);
    return;
  }
  SetShown(goLock, false);
  const bool worn = commander->equip > 0;
  if (worn && imgEquipment) imgEquipment->SetSprite(Assets::GetCommanderEquipSprite(commander->equip));
  SetShown(imgEquipment, worn);
  SetShown(goEmptySlot, !worn);
}

void UIItemNextLevelToggle::Toggle(bool on) {
  isOn = on;
  if (imgBg) imgBg->SetColor(on ? Rgba(225, 95, 16) : Rgba(86, 54, 39));
  if (txtToggle) txtToggle->SetText(ModuleText::Get(on ? 1027 : 1028));
}

void UIItemNextLevelToggle::SetMaxLevel(bool max) {
  isMax = max;
  SetShown(goNextLevel, !max);
  SetShown(goMaxLevel, max);
}

// ---- PopupCommanderInfo ----

UserCommanderData* PopupCommanderInfo::currentCommanderData() {
  UserData* u = UserDataManager::userData();
  if (!u) return nullptr;
  // A commander of a profile that was replaced since (a cloud restore) is never reached.
  if (commanderData) {
    bool live = false;
    for (const auto& c : u->commanderList) live = live || c.get() == commanderData;
    if (!live) commanderData = nullptr;
  }
  if (!commanderData) commanderData = u->currentCommanderData();
  return commanderData;
}

void PopupCommanderInfo::ResetStatics() {
  commanderData = nullptr;
  onLevelUp = nullptr;
}

void PopupCommanderInfo::SetInfo(UserCommanderData* data) {
  if (!data)
    if (UserData* u = UserDataManager::userData()) data = u->currentCommanderData();
  cachedCommanderData = data;
  commanderData = data;
  isNextLevelPosession = false;
  isNextLevelSkill = false;
}

void PopupCommanderInfo::Show(Callback onComplete, float duration) {
  PopupBase::Show(std::move(onComplete), duration);
  isInfoOpen = false;
  if (rtDetailInfo) rtDetailInfo->gameObject()->SetActive(false);
  UpdateInfo();
}

void PopupCommanderInfo::Hide(Callback onComplete, float duration) {
  DespawnAllKeywords();
  engine::Ref<PopupCommanderInfo> self(this);
  PopupBase::Hide(
      [self, onComplete] {
        if (onComplete) onComplete();
        if (self && self->closeAction) self->closeAction();
      },
      duration);
}

void PopupCommanderInfo::UpdateInfo() {
  UserCommanderData* c = cachedCommanderData;
  if (!c) return;
  const bool ingame = collectionui::IsIngame();
  DespawnAllKeywords();
  SetShown(goUpgradeMat, !ingame);
  const CommanderDataRow* row = c->infoData();
  if (txtCommanderDesc) txtCommanderDesc->SetText(ModuleText::Get(row ? row->desc() : 0));
  if (txtName) txtName->SetText(ModuleText::Get(row ? row->name() : 0));
  if (txtLv) txtLv->SetText(c->level == 0 ? ModuleText::Get(1235) : textfmt::Format("Lv {0}", c->level));
  CommanderActiveData* active = c->activeData();
  CommanderPassiveData* passive = c->passiveData();
  CommanderBuffData* buff = c->buffData();
  if (isNextLevelSkill && active->tier() <= 4) {
    active->SetTier(active->tier() + 1);
    passive->SetTier(passive->tier() + 1);
  }
  if (isNextLevelPosession && buff->tier <= 4) buff->tier += 1;
  if (txtActiveName) txtActiveName->SetText(textfmt::Format("Lv {0} {1}", active->tier(), active->name()));
  if (txtPassiveName) txtPassiveName->SetText(textfmt::Format("Lv {0} {1}", passive->tier(), passive->name()));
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
  const int32_t tier = c->level > 0 ? c->tier() : 0;
  for (size_t i = 0; i < goStars.size(); ++i) SetShown(goStars[i], static_cast<int32_t>(i) < tier);
  const int32_t hp = c->hp();
  const int32_t atk = c->atk();
  const float bonus = c->levelData() ? c->levelData()->blockBonusStat() : 0.0f;
  const float buffValue = buff->value();
  const std::string buffDesc = buff->desc();
  if (!ingame && c->isUpgradeble()) {
    const int32_t hpGain = c->GetHpByLevel(c->level + 1, true) - hp;
    const int32_t atkGain = c->GetAtkByLevel(c->level + 1, true) - atk;
    const float bonusGain = c->GetStatValueByLevel(c->level + 1) - bonus;
    if (txtHitpoints) txtHitpoints->SetText(hpGain > 0 ? textfmt::Format("{0}<color=#7fff30>+{1}</color>", hp, hpGain) : std::to_string(hp));
    if (txtAtk) txtAtk->SetText(atkGain > 0 ? textfmt::Format("{0}<color=#7fff30>+{1}</color>", atk, atkGain) : std::to_string(atk));
    if (txtBlockBonus)
      txtBlockBonus->SetText(bonusGain > 0 ? textfmt::Format("+{0:##}%<color=#7fff30>+{1:##}%</color>", bonus * 100.0f, bonusGain * 100.0f)
                                           : Pct(bonus));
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
  if (nextLevelTogglePossession) {
    nextLevelTogglePossession->Toggle(isNextLevelPosession);
    nextLevelTogglePossession->SetMaxLevel(c->isMaxLevel());
  }
  if (nextLevelToggleSkill) {
    nextLevelToggleSkill->Toggle(isNextLevelSkill);
    nextLevelToggleSkill->SetMaxLevel(c->activeData()->tier() == 5);
  }
}

void PopupCommanderInfo::CheckUpgradeAvaliable(UserCommanderData* c, bool isIngame) {
  UIItemButton* button = btnLevelup.Get();
  if (!c || !button) return;
  if (isIngame) {
    button->gameObject()->SetActive(false);
    return;
  }
  SetShown(imgPriceType, true);
  SetShown(txtCommanderValue, true);
  button->gameObject()->SetActive(!c->isMaxLevel());
  const UserData* u = UserDataManager::userData();
  const CommanderDataRow* row = c->infoData();
  if (c->isUnlock() && c->level == 0) {
    const CurrencyType type = row ? row->commanderPriceType : CurrencyType::None;
    const int32_t price = row ? row->priceValue() : 0;
    button->SetPrice(type, price, ModuleText::Get(1155), u && u->IsPayable(type, price))->SetBg(8);
    if (txtCommanderValue) txtCommanderValue->SetText("-");
    return;
  }
  if (c->level >= 1) {
    const bool honorOk = u && u->IsPayable(CurrencyType::Honor, c->reqXp());
    const bool coinOk = u && u->IsPayable(CurrencyType::Coin, c->reqCoin());
    if (txtCommanderValue)
      txtCommanderValue->SetText(c->reqXp() == 0 ? std::string("-")
                                                 : textfmt::Format("<color={0}>{1}</color> / {2}", honorOk ? "#d8bc81" : "#d7483b",
                                                                   u ? u->GetCurrency(CurrencyType::Honor) : 0, c->reqXp()));
    const int32_t title = c->level % 10 == 0 ? 1399 : 1084;
    button->SetPrice(CurrencyType::Coin, c->reqCoin(), ModuleText::Get(title), honorOk && coinOk)->SetBg(1);
    return;
  }
  if (txtCommanderValue) txtCommanderValue->SetText("-");
  button->gameObject()->SetActive(false);
}

void PopupCommanderInfo::OnClick_LevelUp() {
  UserCommanderData* c = cachedCommanderData;
  UserData* u = UserDataManager::userData();
  if (!c || !u || collectionui::IsIngame()) return;
  const CommanderDataRow* row = c->infoData();
  if (c->isUnlock() && c->level == 0) {
    const CurrencyType type = row ? row->commanderPriceType : CurrencyType::None;
    const int32_t price = row ? row->priceValue() : 0;
    if (collectionui::IsForbiddenUnlockPrice(type)) {
      engine::Debug::LogError("PopupCommanderInfo: unlock price type not allowed " + std::to_string(static_cast<int32_t>(type)));
      return;
    }
    if (!u->IsPayable(type, price)) {
      StaticCanvasManager::MsgPurchaseFail(type);
      return;
    }
    u->UseCurrency(type, price);
    c->level = 1;
    CollectionPopups::ShowPopupGetProduct(c);
    UserDataManager::CalcuCommanderBuff();
    UserDataManager::SaveUserData();
    UpdateInfo();
    return;
  }
  if (c->isUpgradeble()) {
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
    if (c->GetHpByLevel(c->level, false) != hpBefore) Impact(imgHpLight.Get(), collectionui::RectOfText(txtHitpoints));
    if (c->GetAtkByLevel(c->level, false) != atkBefore) Impact(imgAtkLight.Get(), collectionui::RectOfText(txtAtk));
    if (c->GetStatValueByLevel(c->level) != bonusBefore)
      Impact(imgBlockBonusLight.Get(), collectionui::RectOfText(txtBlockBonus));
    if (c->GetBuffValueByLevel(c->level) != buffBefore) Impact(imgBuffLight.Get(), collectionui::RectOfText(txtBuff));
    if (itemCommander) itemCommander->PlayAnimLevelUp();
    if (c->level % 10 == 1)
      CollectionPopups::ShowPopupCommanderLevelup();
    else
      uibuild::PlaySfx("sfx_get_score");
    if (onLevelUp) onLevelUp();
    PelorinReporter::ReportOtherLevelUp("指挥官", std::to_string(c->id), "level", before, before + 1);
    return;
  }
  uibuild::PlaySfx("sfx_select_impossible");
  if (c->level <= 0 || c->isMaxLevel()) return;
  if (!u->IsPayable(CurrencyType::Coin, c->reqCoin()))
    StaticCanvasManager::MsgPurchaseFail(CurrencyType::Coin);
  else if (!u->IsPayable(CurrencyType::Honor, c->reqXp()))
    StaticCanvasManager::MsgPurchaseFail(CurrencyType::Honor);
}

void PopupCommanderInfo::Impact(ui::Image* light, ui::RectTransform* target) {
  if (light) {
    Tweens::Kill(light);
    light->SetAlpha(1.0f);
    UiTweens::Fade(light, 0.0f, 1.0f).SetEase(Ease::OutCubic).SetUpdate(true);
  }
  ImpactScale(target, {0.8f, 1.2f, 1.0f});
}

void PopupCommanderInfo::OnClick_Equipment() {
  UserCommanderData* c = cachedCommanderData;
  if (!c || collectionui::IsIngame()) return;
  if (c->level == 0) {
    uibuild::PlaySfx("sfx_select_impossible");
    return;
  }
  uibuild::PlaySfx("sfx_select_btn");
  if (c->equip <= 0)
    CollectionPopups::ShowPopupEquipmentList();
  else
    CollectionPopups::ShowPopupEquipmentChange(c->equipData(), c, false);
}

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
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetLocalScale({1.05f, 0.85f, 1.0f});
    Tweens::Scale(rt, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
  }
}

void PopupCommanderInfo::HideInfo() {
  if (!isInfoOpen) return;
  isInfoOpen = false;
  ui::RectTransform* rt = rtDetailInfo.Get();
  if (!rt) return;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  engine::Ref<ui::RectTransform> ref(rt);
  Tweens::Scale(rt, engine::Vector3{1.05f, 0.85f, 1.0f}, 0.2f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([ref] {
    if (ref) ref->gameObject()->SetActive(false);
  });
}

void PopupCommanderInfo::TogglePossession() {
  isNextLevelPosession = !isNextLevelPosession;
  UpdateInfo();
}

void PopupCommanderInfo::ToggleSkill() {
  isNextLevelSkill = !isNextLevelSkill;
  UpdateInfo();
}

namespace {
void ToggleKeywords(SimplePanel* mine, KeywordBehavior* myHolder, SimplePanel* other, KeywordBehavior* otherHolder) {
  if (!mine || !myHolder) return;
  if (mine->HasAddOns() && myHolder->HasSpawned()) {
    myHolder->DespawnAllKeywords();
    mine->ClearAddOns();
    return;
  }
  myHolder->DespawnAllKeywords();
  if (otherHolder) otherHolder->DespawnAllKeywords();
  mine->ClearAddOns();
  if (other) other->ClearAddOns();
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
  if (collectionui::IsIngame()) {
    if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->HidePopupCommanderInfo();
    return;
  }
  DespawnAllKeywords();
  uibuild::PlaySfx("sfx_touch");
  CommandManager::Pop();
  Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

engine::GameObject* PopupCommanderInfo::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupCommanderInfo>(parent, "popupCommanderInfo", {640, 1100});
  engine::Transform* body = p->rtBody->transform();
  p->txtName = collectionui::Label(body, "txtName", {0, 500}, {420, 56}, 36);
  p->txtLv = collectionui::Label(body, "txtLv", {0, 450}, {200, 40}, 26);
  for (int32_t i = 0; i < 5; ++i) {
    engine::GameObject* star = collectionui::Img(body, "star" + std::to_string(i), {30, 30},
                                                 {-60.0f + 30.0f * static_cast<float>(i), 410}, Rgba(255, 210, 60))
                                   ->gameObject();
    p->goStars.emplace_back(star);
  }
  p->itemCommander = UIItemCommander::Build(body)->GetComponent<UIItemCommander>();
  p->itemCommander->transform()->SetLocalPosition({-150, 260, 0});
  engine::GameObject* equip = collectionui::Group(body, "itemEquipmentBtn", {100, 100}, {-40, 180});
  uibuild::AddButton(equip, engine::Delegate<>::Bind(p, &PopupCommanderInfo::OnClick_Equipment));
  p->itemEquipmentBtn = equip->AddComponent<UIItemEquipmentBtn>();
  p->itemEquipmentBtn->imgEquipment = collectionui::Img(equip->transform(), "imgEquipment", {80, 80});
  p->itemEquipmentBtn->goEmptySlot = collectionui::Label(equip->transform(), "goEmptySlot", {0, 0}, {90, 40}, 20)->gameObject();
  p->itemEquipmentBtn->goEmptySlot->GetComponent<ui::Text>()->SetText("+");
  p->itemEquipmentBtn->goLock = collectionui::Label(equip->transform(), "goLock", {0, 0}, {90, 40}, 20)->gameObject();
  p->itemEquipmentBtn->goLock->GetComponent<ui::Text>()->SetText(ModuleText::Get(1235));
  p->txtHitpoints = collectionui::Label(body, "txtHitpoints", {150, 320}, {240, 36}, 24);
  p->imgHpLight = collectionui::Img(body, "imgHpLight", {240, 36}, {150, 320}, engine::Color(1, 1, 1, 0));
  p->txtAtk = collectionui::Label(body, "txtAtk", {150, 280}, {240, 36}, 24);
  p->imgAtkLight = collectionui::Img(body, "imgAtkLight", {240, 36}, {150, 280}, engine::Color(1, 1, 1, 0));
  p->txtBlockBonus = collectionui::Label(body, "txtBlockBonus", {150, 240}, {240, 36}, 24);
  p->imgBlockBonusLight = collectionui::Img(body, "imgBlockBonusLight", {240, 36}, {150, 240}, engine::Color(1, 1, 1, 0));
  p->imgBuffIcon = collectionui::Img(body, "imgBuffIcon", {36, 36}, {40, 200});
  p->txtBuff = collectionui::Label(body, "txtBuff", {170, 200}, {240, 60}, 20);
  p->imgBuffLight = collectionui::Img(body, "imgBuffLight", {240, 36}, {150, 200}, engine::Color(1, 1, 1, 0));
  auto toggle = [&](const char* name, engine::Vector2 pos, void (PopupCommanderInfo::*fn)()) {
    ui::Button* b = collectionui::TextButton(body, name, pos, {160, 44}, ModuleText::Get(1028), engine::Delegate<>::Bind(p, fn));
    auto* t = b->gameObject()->AddComponent<UIItemNextLevelToggle>();
    t->imgBg = b->GetComponent<ui::Image>();
    t->txtToggle = b->gameObject()->GetComponentInChildren<ui::Text>();
    t->goNextLevel = collectionui::Group(b->transform(), "goNextLevel", {10, 10});
    t->goMaxLevel = collectionui::Label(b->transform(), "goMaxLevel", {0, -30}, {100, 24}, 18)->gameObject();
    t->goMaxLevel->GetComponent<ui::Text>()->SetText("MAX");
    return t;
  };
  p->nextLevelTogglePossession = toggle("togglePossession", {200, 130}, &PopupCommanderInfo::OnClick_TogglePossession);
  // Skills: icon, name and description, the description toggling its keyword cards.
  auto skill = [&](const char* prefix, float y, engine::Ref<engine::ui::Image>& icon, engine::Ref<engine::ui::Text>& name,
                   engine::Ref<engine::ui::Text>& desc, engine::Ref<KeywordProcessor>& processor,
                   engine::Ref<SimplePanel>& panel, engine::Ref<KeywordBehavior>& holder, void (PopupCommanderInfo::*tap)()) {
    icon = collectionui::Img(body, std::string("img") + prefix, {70, 70}, {-250, y});
    name = collectionui::Label(body, std::string("txt") + prefix + "Name", {0, y + 20}, {400, 36}, 24);
    engine::GameObject* descGo = SimplePanel::Build(body);
    descGo->SetName(std::string(prefix) + "KeywordParent");
    if (ui::RectTransform* rt = uibuild::RectOf(descGo)) rt->SetAnchoredPosition({40, y - 60});
    panel = descGo->GetComponent<SimplePanel>();
    holder = descGo->AddComponent<KeywordBehavior>();
    processor = panel->descriptionProcessor;
    processor->holder = holder;
    desc = panel->m_description;
    uibuild::AddButton(descGo, engine::Delegate<>::Bind(p, tap));
  };
  skill("Active", 40, p->imgActive, p->txtActiveName, p->txtActiveDesc, p->activeDesc, p->activeKeywordParent,
        p->ActiveKeyword, &PopupCommanderInfo::OnClickActiveDescription);
  p->txtActiveCooldown = collectionui::Label(body, "txtActiveCooldown", {200, 60}, {180, 30}, 20);
  skill("Passive", -190, p->imgPassive, p->txtPassiveName, p->txtPassiveDesc, p->passiveDesc, p->passiveKeywordParent,
        p->PassiveKeyword, &PopupCommanderInfo::OnClickPassiveDescription);
  p->nextLevelToggleSkill = toggle("toggleSkill", {200, 100}, &PopupCommanderInfo::OnClick_ToggleSkill);
  engine::GameObject* mat = collectionui::Group(body, "goUpgradeMat", {300, 40}, {0, -390});
  p->goUpgradeMat = mat;
  p->imgPriceType = collectionui::Img(mat->transform(), "imgPriceType", {36, 36}, {-100, 0});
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
  detail->SetActive(false);
  ui::Button* close = collectionui::TextButton(body, "btnClose", {280, 510}, {70, 70}, "X",
                                               engine::Delegate<>::Bind(p, &PopupCommanderInfo::OnClick_Close));
  p->rtBtnClose = uibuild::RectOf(close->gameObject());
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

// ---- PopupCommanderLevelUp ----

void PopupCommanderLevelUp::LockBackKey(bool locked) {
  lockedBackKey_ = locked;
  if (CommandManager* cm = CommandManager::instance()) cm->isEnable = !locked;
}

void PopupCommanderLevelUp::Show(Callback, float duration) {
  if (isShow()) return;
  SetIsShow(true);
  LockBackKey(true);
  if (ui::CanvasGroup* cg = canvasGroup.Get()) {
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
    UiTweens::Fade(cg, 1.0f, duration / 2.0f);
  }
  gameObject()->SetActive(true);
  uibuild::PlaySfx("sfx_ui_move");
  CommanderLevelUp();
}

void PopupCommanderLevelUp::CommanderLevelUp() {
  if (playLevelUpProcess) StopCoroutine(playLevelUpProcess);
  UserCommanderData* c = PopupCommanderInfo::currentCommanderData();
  SetInfo(c);
  playLevelUpProcess = StartCoroutine(CoPlayLevelUpProcess(c));
}

void PopupCommanderLevelUp::SetInfo(UserCommanderData* c) {
  if (!c) return;
  const CommanderDataRow* row = c->infoData();
  if (txtProfile) txtProfile->SetText(textfmt::Format("Lv {0} {1}", c->level, ModuleText::Get(row ? row->name() : 0)));
  CommanderActiveData* active = c->activeData();
  CommanderPassiveData* passive = c->passiveData();
  if (imgActiveIcon) MyUtill::SetSprite(imgActiveIcon.Get(), Assets::GetCommanderActiveIcon(active->id()), true);
  if (imgPassiveIcon) MyUtill::SetSprite(imgPassiveIcon.Get(), Assets::GetCommanderPassivecon(passive->id()), true);
  if (txtActiveName) txtActiveName->SetText(active->name());
  if (txtPassiveName) txtPassiveName->SetText(passive->name());
  const int32_t t = c->tier();
  const std::string levels = textfmt::Format("Lv {0}  <color=#a5f142>▶  Lv {1}</color>", t - 1, t);
  if (txtActiveLevel) txtActiveLevel->SetText(levels);
  if (txtPassiveLevel) txtPassiveLevel->SetText(levels);
}

engine::Routine PopupCommanderLevelUp::CoPlayLevelUpProcess(UserCommanderData* c) {
  const int32_t t = c ? c->tier() : 0;
  if (c && itemCommander) {
    itemCommander->SetEquip(c->equip);
    itemCommander->SetCommander(c->id, t - 1);
  }
  for (size_t i = 0; i < rtStarList.size(); ++i)
    if (rtStarList[i]) rtStarList[i]->gameObject()->SetActive(static_cast<int32_t>(i) < t - 1);
  co_await collectionui::PlayAndWait(anim.Get(), "CommanderTierUp_Ready");
  uibuild::PlaySfx("sfx_promote");
  if (c && itemCommander) {
    itemCommander->SetCommander(c->id, t);
    itemCommander->PlayAnimLevelUp();
  }
  for (size_t i = 0; i < rtStarList.size(); ++i)
    if (rtStarList[i]) rtStarList[i]->gameObject()->SetActive(static_cast<int32_t>(i) < t);
  StartMove(t - 1);
  co_await collectionui::PlayAndWait(anim.Get(), "CommanderTierUp_Up");
  LockBackKey(false);
  playLevelUpProcess.Reset();
}

void PopupCommanderLevelUp::StartMove(int32_t index) {
  if (starMove) StopCoroutine(starMove);
  starMove = StartCoroutine(CoStarMove(index));
}

engine::Routine PopupCommanderLevelUp::CoStarMove(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= rtStarPivotList.size()) co_return;
  engine::Ref<ui::RectTransform> pivot = rtStarPivotList[static_cast<size_t>(index)];
  engine::Ref<ui::Image> white =
      static_cast<size_t>(index) < imgStarWhiteList.size() ? imgStarWhiteList[static_cast<size_t>(index)] : engine::Ref<ui::Image>();
  co_await engine::WaitForEndOfFrame{};
  if (!pivot) co_return;
  constexpr float kLife = 1.0f;
  const engine::Vector2 start{static_cast<float>(index) * -21.5f, -300.0f};
  pivot->SetAnchoredPosition(start);
  pivot->SetLocalScale({2, 2, 1});
  Tweens::Scale(pivot.Get(), engine::Vector3{0.7f, 0.7f, 1}, kLife).SetEase(Ease::OutCubic).SetUpdate(true);
  Tweens::LocalRotate(pivot.Get(), {0, 0, 1200}, kLife).SetEase(Ease::OutCubic).SetUpdate(true);
  if (white) {
    white->SetColor(engine::Color::white());
    UiTweens::Fade(white.Get(), 0.0f, kLife).SetUpdate(true);
  }
  float life = kLife;
  while (life > 0.0f && pivot) {
    const float k = life / kLife;
    const float swing = std::sin(life * 3.14159265f) * circleDir;
    pivot->SetAnchoredPosition({start.x * k + swing, start.y * k + swing});
    life -= engine::Time::unscaledDeltaTime();
    co_await engine::WaitForEndOfFrame{};
  }
  if (!pivot) co_return;
  pivot->SetAnchoredPosition({0, 0});
  pivot->SetLocalScale({0.7f, 0.3f, 1});
  Tweens::Scale(pivot.Get(), engine::Vector3{0.5f, 0.5f, 1}, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
  pivot->SetLocalEulerAngles({0, 0, 0});
  starMove.Reset();
}

void PopupCommanderLevelUp::Hide(Callback onComplete, float duration) {
  if (!isShow()) return;
  SetIsShow(false);
  if (onHide) onHide();
  uibuild::PlaySfx("sfx_ui_move2");
  collectionui::SetLobbyBars(true);
  ui::CanvasGroup* cg = canvasGroup.Get();
  engine::Ref<PopupCommanderLevelUp> self(this);
  auto done = [self, onComplete] {
    if (self) self->gameObject()->SetActive(false);
    if (onComplete) onComplete();
  };
  if (!cg) {
    done();
    return;
  }
  Tweens::Kill(cg);
  UiTweens::Fade(cg, 0.0f, duration).OnComplete(done);
}

void PopupCommanderLevelUp::OnClick_Close() {
  if (!isShow() || lockedBackKey_) return;
  CommandManager* cm = CommandManager::instance();
  if (cm && !cm->isEnable) return;
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
}

// A ceremony cut short (the popup closed or destroyed with the scene) gives the back key back.
void PopupCommanderLevelUp::OnDisable() {
  if (lockedBackKey_) LockBackKey(false);
}

void PopupCommanderLevelUp::OnDestroy() {
  if (lockedBackKey_) LockBackKey(false);
}

engine::GameObject* PopupCommanderLevelUp::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupCommanderLevelUp>(parent, "popupCommanderLevelUp", {600, 760});
  p->canvasGroup = p->gameObject()->AddComponent<ui::CanvasGroup>();
  p->anim = p->gameObject()->AddComponent<engine::Animator>();
  p->anim->SetController(engine::AnimatorControllers::Get("CommanderTierUp"));
  engine::Transform* body = p->rtBody->transform();
  p->txtProfile = collectionui::Label(body, "txtProfile", {0, 330}, {500, 50}, 32);
  p->itemCommander = UIItemCommander::Build(body)->GetComponent<UIItemCommander>();
  p->itemCommander->transform()->SetLocalPosition({0, 150, 0});
  for (int32_t i = 0; i < 5; ++i) {
    engine::GameObject* star = collectionui::Group(body, "star" + std::to_string(i), {40, 40},
                                                   {-86.0f + 43.0f * static_cast<float>(i), 20});
    engine::GameObject* pivot = collectionui::Group(star->transform(), "pivot", {40, 40});
    uibuild::AddImage(pivot, Rgba(255, 210, 60));
    p->rtStarList.emplace_back(uibuild::RectOf(star));
    p->rtStarPivotList.emplace_back(uibuild::RectOf(pivot));
    p->imgStarWhiteList.emplace_back(collectionui::Img(pivot->transform(), "white", {40, 40}, {}, engine::Color(1, 1, 1, 0)));
  }
  p->imgActiveIcon = collectionui::Img(body, "imgActiveIcon", {70, 70}, {-220, -90});
  p->txtActiveName = collectionui::Label(body, "txtActiveName", {0, -70}, {340, 36}, 24);
  p->txtActiveLevel = collectionui::Label(body, "txtActiveLevel", {0, -110}, {340, 36}, 24);
  p->imgPassiveIcon = collectionui::Img(body, "imgPassiveIcon", {70, 70}, {-220, -200});
  p->txtPassiveName = collectionui::Label(body, "txtPassiveName", {0, -180}, {340, 36}, 24);
  p->txtPassiveLevel = collectionui::Label(body, "txtPassiveLevel", {0, -220}, {340, 36}, 24);
  collectionui::TextButton(body, "btnClose", {0, -320}, {220, 80}, "OK",
                           engine::Delegate<>::Bind(p, &PopupCommanderLevelUp::OnClick_Close));
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

// ---- CellCommander ----

bool CellCommander::isOwned() const { return cachedCommanderData && cachedCommanderData->level > 0; }
bool CellCommander::isEmpty() const { return !cachedCommanderData || cachedCommanderData->id == 0; }

bool CellCommander::isEquipped() {
  UserData* u = UserDataManager::userData();
  if (!u || !cachedCommanderData) return false;
  if (u->currentCommander == 0) {
    u->currentCommander = 1;
    UserDataManager::SaveUserData();
  }
  return u->currentCommander == cachedCommanderData->id;
}

void CellCommander::DisplayItem(const ScrollItem& data) {
  auto* item = dynamic_cast<const UserCommanderDataItem*>(data.get());
  DisplayItem(item ? item->data : nullptr);
}

void CellCommander::DisplayItem(UserCommanderData* data) {
  cachedCommanderData = data;
  Init();
  UpdateInfo();
}

void CellCommander::Init() {
  if (!mInit) {
    mInit = true;
    bgCol1 = collectionui::Hex("#479F38");
    graCol1 = collectionui::Hex("#28883A");
    patternCol1 = collectionui::Hex("#399829");
    bgCol2 = collectionui::Hex("#126182");
    graCol2 = collectionui::Hex("#166F95");
    patternCol2 = collectionui::Hex("#115B7A");
    // Once per cell: a later redraw must not move the selection back to the equipped commander.
    if (isEquipped()) {
      selected = cachedCommanderData;
      equippedCommander = cachedCommanderData;
    }
  }
}

void CellCommander::UpdateInfo() {
  UserCommanderData* c = cachedCommanderData;
  SetColor(c && c == selected ? CellCommanderUIState::selected
                              : c && c == equippedCommander ? CellCommanderUIState::equipped : CellCommanderUIState::none);
  SetShown(goLock, !isOwned());
  SetShown(goEmpty, isEmpty());
  SetShown(goCommander, !isEmpty());
  SetShown(goNoti, c && ((c->isUpgradeble() && isOwned()) || c->isPurchasable()));
  if (isEmpty()) return;
  if (itemCommander) itemCommander->Set(c);
  if (imgActive) imgActive->SetSprite(Assets::GetCommanderActiveIcon(c->activeData()->id()));
  if (imgPassive) imgPassive->SetSprite(Assets::GetCommanderPassivecon(c->passiveData()->id()));
  const int32_t tier = isOwned() ? c->tier() : 0;
  for (size_t i = 0; i < goStars.size(); ++i) SetShown(goStars[i], static_cast<int32_t>(i) < tier);
  if (txtLevel) txtLevel->SetText(isOwned() ? textfmt::Format("Lv {0}", c->level) : ModuleText::Get(1235));
  const engine::MaterialPtr mat = isOwned() ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage);
  const engine::Color col = isOwned() ? engine::Color::white() : engine::Color(0.5f, 0.5f, 0.5f, 1);
  if (itemCommander) {
    itemCommander->SetMaterial(mat);
    itemCommander->SetColor(col);
  }
  for (ui::Image* img : {imgActive.Get(), imgPassive.Get()})
    if (img) {
      img->SetMaterial(mat);
      img->SetColor(col);
    }
}

void CellCommander::SetColor(CellCommanderUIState s) {
  state = s;
  engine::Color bg(0, 0, 0, 0), gra(0, 0, 0, 0), pattern(0, 0, 0, 0);
  if (s == CellCommanderUIState::selected) {
    bg = bgCol2;
    gra = graCol2;
    pattern = patternCol2;
  } else if (s == CellCommanderUIState::equipped) {
    bg = bgCol1;
    gra = graCol1;
    pattern = patternCol1;
  }
  SetShown(goBgPattern, s != CellCommanderUIState::none);
  if (imgBg) UiTweens::Color(imgBg.Get(), bg, 0.1f);
  if (imgGradation) UiTweens::Color(imgGradation.Get(), gra, 0.1f);
  if (imgPattern) UiTweens::Color(imgPattern.Get(), pattern, 0.1f);
}

void CellCommander::OnClick_Select() {
  uibuild::PlaySfx("sfx_select_btn");
  if (isEmpty()) {
    StaticCanvasManager::ShowToast(1410);
    return;
  }
  selected = cachedCommanderData;
  if (onChangeProfle) onChangeProfle(cachedCommanderData);
}

engine::GameObject* CellCommander::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("CellCommander", parent, {200, 260});
  auto* cell = root->AddComponent<CellCommander>();
  cell->imgBg = uibuild::AddImage(root, engine::Color(0, 0, 0, 0), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(cell, &CellCommander::OnClick_Select));
  cell->imgGradation = collectionui::Img(root->transform(), "imgGradation", {200, 120}, {0, -70}, engine::Color(0, 0, 0, 0));
  engine::GameObject* pattern = collectionui::Group(root->transform(), "goBgPattern", {200, 260});
  cell->goBgPattern = pattern;
  cell->imgPattern = uibuild::AddImage(pattern, engine::Color(0, 0, 0, 0));
  engine::GameObject* commander = collectionui::Group(root->transform(), "goCommander", {200, 260});
  cell->goCommander = commander;
  cell->itemCommander = UIItemCommander::Build(commander->transform())->GetComponent<UIItemCommander>();
  cell->imgActive = collectionui::Img(commander->transform(), "imgActive", {40, 40}, {-70, -100});
  cell->imgPassive = collectionui::Img(commander->transform(), "imgPassive", {40, 40}, {-25, -100});
  for (int32_t i = 0; i < 5; ++i)
    cell->goStars.emplace_back(collectionui::Img(commander->transform(), "star" + std::to_string(i), {20, 20},
                                                 {-40.0f + 20.0f * static_cast<float>(i), 110}, Rgba(255, 210, 60))
                                   ->gameObject());
  cell->txtLevel = collectionui::Label(commander->transform(), "txtLevel", {50, -100}, {100, 30}, 20);
  cell->goLock = collectionui::Img(root->transform(), "goLock", {40, 40}, {70, 100}, engine::Color(0, 0, 0, 0.6f))->gameObject();
  cell->goEmpty = collectionui::Label(root->transform(), "goEmpty", {0, 0}, {180, 40}, 22)->gameObject();
  cell->goEmpty->GetComponent<ui::Text>()->SetText("?");
  cell->goNoti = collectionui::Img(root->transform(), "goNoti", {30, 30}, {80, 110}, Rgba(230, 60, 40))->gameObject();
  return root;
}

// ---- UIItemCommanderSlot ----

int32_t UIItemCommanderSlot::cachedDataId() const { return cachedData ? cachedData->id : 0; }

void UIItemCommanderSlot::SetInfo(UserCommanderData* data) {
  cachedData = data;
  if (itemCommander) itemCommander->gameObject()->SetActive(true);
  SetShown(goNoti, data && data->isUpgradeble());
  if (itemCommander) itemCommander->Set(data);
  if (txtLevel) txtLevel->SetText(textfmt::Format("Lv {0}", data ? data->level : 0));
  const CommanderDataRow* row = data ? data->infoData() : nullptr;
  if (txtName) txtName->SetText(ModuleText::Get(row ? row->name() : 0));
}

void UIItemCommanderSlot::SetEquipMode(bool isEquipMode) {
  ui::RectTransform* rt = itemCommander ? uibuild::RectOf(itemCommander->gameObject()) : nullptr;
  if (!rt) return;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetLocalScale({UNIT_SCALE, UNIT_SCALE, 1});
  if (!isEquipMode)
    Tweens::Scale(rt, engine::Vector3{0.93f * UNIT_SCALE, 1.07f * UNIT_SCALE, 1}, 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void UIItemCommanderSlot::Impact() { ImpactScale(rtPivot.Get(), {1.2f, 0.8f, 1.0f}); }

void UIItemCommanderSlot::OnClick() {
  if (onClickSlot) onClickSlot(cachedData);
}

engine::GameObject* UIItemCommanderSlot::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemCommanderSlot", parent, {220, 280});
  auto* slot = root->AddComponent<UIItemCommanderSlot>();
  engine::GameObject* pivot = collectionui::Group(root->transform(), "rtPivot", {220, 280});
  uibuild::AddImage(pivot, engine::Color(0, 0, 0, 0.15f), true);
  slot->rtPivot = uibuild::RectOf(pivot);
  slot->itemCommander = UIItemCommander::Build(pivot->transform())->GetComponent<UIItemCommander>();
  slot->txtLevel = collectionui::Label(pivot->transform(), "txtLevel", {0, -110}, {200, 30}, 22);
  slot->txtName = collectionui::Label(pivot->transform(), "txtName", {0, 120}, {200, 30}, 22);
  slot->goNoti = collectionui::Img(pivot->transform(), "goNoti", {30, 30}, {90, 120}, Rgba(230, 60, 40))->gameObject();
  return root;
}
