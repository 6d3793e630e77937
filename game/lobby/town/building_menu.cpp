/*
 * Runs the town's building menu, where an upgrade is shown, paid for, timed, sped up and finished,
 * and a popup listing the battle bonuses of the player's buildings. Show stores the building in
 * cachedData; SetInfo and UpdateButton draw from it, and OnClick_Upgrade acts on the same state.
 * BuildProcess() without an argument moves the upgrade on, saves and redraws, while
 * BuildProcess(int32_t) only starts the countdown display. Currency and rewarded ads are settled
 * before BuildProcess() is called, since it charges nothing. The popup refills its rows at each
 * opening, and Open's CommandManager entry is taken back by Close.
 */
#include "game/lobby/town/building_menu.h"

#include <algorithm>
#include <string>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/lobby/town/town_rules.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/ad_wrapper.h"
#include "game/services/command_manager.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/popup_frame.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

constexpr int32_t kCastle = static_cast<int32_t>(BuildingType::Castle);
constexpr int32_t kStatue = static_cast<int32_t>(BuildingType::GoddessStatue);
constexpr int32_t kInn = static_cast<int32_t>(BuildingType::Inn);
constexpr int32_t kTaxOffice = static_cast<int32_t>(BuildingType::TaxOffice);
constexpr int32_t kGemMine = static_cast<int32_t>(BuildingType::GemMine);
// The show event in UpdateButton and the click event in OnClick_Upgrade share these names, so a
// change here keeps both ends of an ad report in step.
constexpr const char* kRushPlace = "物品_建筑加速广告";
constexpr const char* kGemMinePlace = "物品_宝石矿场升级";
constexpr const char* kPlaceType = "物品";

// This and the next three helpers skip a reference that resolves to nothing, so a menu built
// without some widget still draws the rest.
void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.Get()) g->SetActive(on);
}
void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (engine::ui::Text* txt = t.Get()) txt->SetText(s);
}
void SetSprite(const engine::Ref<engine::ui::Image>& img, const std::string& key) {
  if (engine::ui::Image* i = img.Get()) i->SetSprite(Assets::GetSprite(key));
}
// A null material takes the greyscale off again, so the branches of UpdateButton that need a
// coloured button pass false instead of relying on the last draw.
void SetGrey(const engine::Ref<engine::ui::Image>& img, bool grey) {
  if (engine::ui::Image* i = img.Get()) i->SetMaterial(grey ? Assets::GetMaterial(MaterialType::GrayscaleUIImage) : nullptr);
}
// Gives 0 when there is no building or no row for its current level, so callers can format the
// result without a check of their own.
float CurrentEffect(const UserBuildingData* d) {
  const BuildingLevelDataRow* r = d ? d->levelData() : nullptr;
  return r ? r->effectValue() : 0.0f;
}

}  // namespace

// ---- UIItemBuildProgress ----

float UIItemBuildProgress::GetAlpha(int32_t remaining, int32_t total) {
  // A total of 0 or less would divide by zero, so it counts as no progress. Otherwise the result
  // is the finished share: 30 s left of 120 gives 1 - 0.25 = 0.75. The value is not clamped here,
  // unlike the bar width in Set.
  if (total <= 0) return 0.0f;
  return 1.0f - static_cast<float>(remaining) / static_cast<float>(total);
}

// Draws one second of the countdown: the bar jumps to the width for the time left, then glides to
// the width for one second less. CoBuildProcess calls it once a second, so the glides join into
// steady motion. With a 200 wide background, a total of 10 and 4 left, the fill goes from 120 to
// 140.
void UIItemBuildProgress::Set(int32_t remaining, int32_t total) {
  if (engine::ui::Text* t = txtValue.Get()) t->SetText(MyUtill::GetTimeStr(remaining));
  engine::ui::RectTransform* fill = rtFill.Get();
  engine::ui::RectTransform* bg = rtBg.Get();
  if (!fill || !bg) return;
  // The glide of the previous tick may still be running and would fight over the size set below.
  Tweens::Kill(static_cast<engine::Transform*>(fill));
  const engine::Vector2 size = bg->sizeDelta();
  auto width = [&](int32_t left) {
    // The clamp matters at the end: with 0 left the glide aims at remaining - 1 = -1, which for a
    // total of 10 would be 1.1 times the background's width.
    const float f = total <= 0 ? 0.0f : std::clamp(1.0f - static_cast<float>(left) / static_cast<float>(total), 0.0f, 1.0f);
    return size.x * f;
  };
  fill->SetSizeDelta({width(remaining), size.y});
  UiTweens::SizeDelta(fill, {width(remaining - 1), size.y}, 1.0f).SetEase(Ease::Linear);
}

// ---- UIItemBuildingMenu ----

CurrencyType UIItemBuildingMenu::targetCurrencyType() const {
  // While a build runs the button sells time, not the level, so the currency switches from the
  // building's own to the accelerate ad. targetPrice switches on the same flag, and the two must
  // be read as a pair.
  if (!cachedData) return CurrencyType::None;
  return cachedData->isBuildProcess ? CurrencyType::AdAccelerate : cachedData->currencyType();
}

int32_t UIItemBuildingMenu::targetPrice() const {
  if (!cachedData) return 0;
  if (cachedData->isBuildProcess) {
    const int32_t remain = cachedData->currentRemainTime();
    // A build whose time is up costs 0, which OnClick_Upgrade takes as leave to call
    // BuildProcess() without an ad.
    return remain > 0 ? ConfigData::GetTimePriceBuilding(remain) : 0;
  }
  return cachedData->price();
}

bool UIItemBuildingMenu::isOpen() const { return gameObject()->activeSelf(); }

void UIItemBuildingMenu::Show(UserBuildingData* data) {
  // Activation comes before SetInfo because BuildProcess(int32_t) starts the countdown coroutine
  // only on an active, enabled menu.
  gameObject()->SetActive(true);
  cachedData = data;
  isConfirmComplete = false;
  SetInfo();
  engine::ui::RectTransform* body = rtBody.Get();
  if (!body) return;
  Tweens::Kill(static_cast<engine::Transform*>(body));
  // Hide leaves the body at -700. Starting from -345 at the lowest shortens the way up, while a
  // body caught higher up in mid-slide carries on from where it is.
  if (body->anchoredPosition().y < -345) body->SetAnchoredPosition({0, -345});
  const int32_t id = data ? data->id : 0;
  // Each tween step reports the panel's upper edge (position plus height) and the building's id,
  // so a listener can follow the movement. Hide reports the same edge with id 0.
  UiTweens::AnchorPosY(body, 0, 0.3f).SetEase(Ease::OutBack).OnUpdate([body, id] {
    if (onUpdateMenu) onUpdateMenu(body->anchoredPosition().y + body->sizeDelta().y, id);
  });
}

void UIItemBuildingMenu::Hide() {
  engine::ui::RectTransform* body = rtBody.Get();
  if (!body) {
    // Without a body there is nothing to slide, so the menu closes at once and onUpdateMenu gets
    // no call.
    gameObject()->SetActive(false);
    return;
  }
  Tweens::Kill(static_cast<engine::Transform*>(body));
  // The object is switched off only when the slide ends, so isOpen() still returns true during
  // those 0.25 s. The Ref is resolved again at that point in case the object has gone by then.
  engine::Ref<engine::GameObject> self(gameObject());
  UiTweens::AnchorPosY(body, -700, 0.25f)
      .SetEase(Ease::OutCubic)
      .OnUpdate([body] {
        if (onUpdateMenu) onUpdateMenu(body->anchoredPosition().y + body->sizeDelta().y, 0);
      })
      .OnComplete([self] {
        if (engine::GameObject* g = self.Get()) g->SetActive(false);
      });
}

// The tax office and the gem mine fill their text pattern with two values, the effect and the
// hourly income worked out from the effect and the idle reward time. The other buildings fill in
// the effect alone. A building without an info row gives an empty text.
std::string UIItemBuildingMenu::DescText(const UserBuildingData* data) {
  const BuildingInfoDataRow* info = data ? data->infoData() : nullptr;
  if (!info) return {};
  const float e = CurrentEffect(data);
  const std::string current = ModuleText::GetBuildingEffectValueStr(data->id, e);
  const std::string pattern = ModuleText::Get(info->desc());
  if (data->id == kTaxOffice || data->id == kGemMine) {
    const int32_t fill = data->id == kTaxOffice ? UserDataManager::GetIdleRewardCoinTime() : UserDataManager::GetIdleRewardGemTime();
    const std::string income = textfmt::Format("<color=#FF332F>{0}</color>", TownRules::HourlyIncome(e, fill));
    return textfmt::Format(pattern, current, income);
  }
  return textfmt::Format(pattern, current);
}

KeywordProcessor* UIItemBuildingMenu::DescKeyword() {
  if (!descSearched_) {
    // Set before the lookup, so a text without a KeywordProcessor is searched once and not at
    // every SetInfo.
    descSearched_ = true;
    if (engine::ui::Text* t = txtDesc.Get()) descKeyword_ = t->GetComponent<KeywordProcessor>();
  }
  return descKeyword_.Get();
}

// Redraws the whole menu from cachedData and does nothing without it. It restarts the countdown
// coroutine when a build is running, so it can be called after any change of state.
void UIItemBuildingMenu::SetInfo() {
  UserBuildingData* data = cachedData;
  if (!data) return;
  const int32_t L = data->level;
  const int32_t id = data->id;
  const BuildingInfoDataRow* info = data->infoData();
  const std::string current = ModuleText::GetBuildingEffectValueStr(id, CurrentEffect(data));
  const BuildingLevelDataRow* next = data->targetLevelData();
  const std::string nextText = next ? ModuleText::GetBuildingEffectValueStr(id, next->effectValue()) : std::string();
  const std::string name = info ? ModuleText::Get(info->name()) : std::string();
  // Level 0 means not built yet, so the name stands without a level.
  SetText(txtTitle, L != 0 ? textfmt::Format("Lv{0} {1}", L, name) : name);
  if (engine::ui::Image* icon = imgBuildingIcon.Get()) icon->SetSprite(Assets::GetTownBuildingIconSprite(static_cast<BuildingType>(id), false));
  if (KeywordProcessor* k = DescKeyword())
    k->SetText(DescText(data));  // a keyword tail becomes the page's tags
  else
    SetText(txtDesc, DescText(data));
  SetShown(goUpgradeInfo, !data->isBuildProcess);
  SetShown(goBuildProcess, data->isBuildProcess);
  // The old countdown is stopped in both cases, as it may belong to the building shown before or
  // to a build that has since ended.
  if (buildHandle_.IsRunning()) StopCoroutine(buildHandle_);
  buildHandle_.Reset();
  if (data->isBuildProcess) {
    BuildProcess(data->maxTime());
  } else {
    // Three texts: an unbuilt one names only the value to come, one with no further level names
    // only the current value, and the rest show both. A missing next row leaves nextText empty,
    // which is how the last level is recognised.
    if (L <= 0) SetText(txtNextLevel, textfmt::Format(ModuleText::Get(50116), nextText));
    else if (nextText.empty()) SetText(txtNextLevel, textfmt::Format(ModuleText::Get(50118), current));
    else SetText(txtNextLevel, textfmt::Format(ModuleText::Get(50115), current, nextText));
    SetText(txtUpgradeTime, MyUtill::GetTimeStr(data->maxTime()));
  }
  UpdateButton();
}

void UIItemBuildingMenu::BuildProcess(int32_t maxTime) {
  if (buildHandle_.IsRunning()) StopCoroutine(buildHandle_);
  // StartCoroutine is skipped on an inactive menu; the countdown then begins with the SetInfo of
  // the next Show.
  if (isActiveAndEnabled()) buildHandle_ = StartCoroutine(CoBuildProcess(maxTime));
}

// Reads the time left from the building again at every tick instead of counting down itself, so an
// hour taken off by RushAnswer shows at the next tick. When the time is up it fills the bar and
// turns the button into the finishing one.
engine::Routine UIItemBuildingMenu::CoBuildProcess(int32_t total) {
  engine::ui::RectTransform* arrows = rtArrowGroup.Get();
  if (arrows) {
    Tweens::Kill(static_cast<engine::Transform*>(arrows));
    arrows->SetAnchoredPosition({0, 0});
    // Endless loop, so it has to be killed by hand once the countdown ends.
    UiTweens::AnchorPosX(arrows, 51, 1.0f).SetEase(Ease::Linear).SetLoops(-1, engine::LoopType::Restart);
  }
  for (;;) {
    // cachedData is read anew after each wait; a null one counts as 0 and ends the loop.
    const int32_t remain = cachedData ? cachedData->currentRemainTime() : 0;
    if (remain <= 0) break;
    if (UIItemBuildProgress* p = buildProgress.Get()) p->Set(remain, total);
    co_await engine::WaitForSeconds(1.0f);
  }
  // Resolved again, because the arrows may have been destroyed during the waits above.
  if ((arrows = rtArrowGroup.Get())) Tweens::Kill(static_cast<engine::Transform*>(arrows));
  if (UIItemBuildProgress* p = buildProgress.Get()) p->Set(0, total);
  SetSprite(imgBtn, "UI/Button/ui_btn_00");
  SetText(txtBtn, ModuleText::Get(1085));
  UpdateButton();
}

// Chooses the look of the buttons from level, build state, price and CheckCond. A build in
// progress is tested first, since it overrides the rules of the single buildings; then come the
// statue, the gem mine and the rest. The branches only set flags for the four groups, which are
// switched together at the end, so nothing from an earlier draw stays visible.
void UIItemBuildingMenu::UpdateButton() {
  UserBuildingData* data = cachedData;
  UserData* u = UserDataManager::userData();
  if (!data || !u) return;
  const int32_t L = data->level;
  const int32_t id = data->id;
  const bool B = data->isBuildProcess;
  const int32_t R = data->currentRemainTime();
  const int32_t price = targetPrice();
  const CurrencyType currency = targetCurrencyType();
  const bool payable = u->IsPayable(currency, price);
  const bool hasNext = data->targetLevelData() != nullptr;

  // The special button.
  auto moveUpgrade = [this](float x) {
    if (engine::ui::RectTransform* rt = rtBtnUpgrade.Get()) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
  };
  // From level 1 on, the tax office and the gem mine also offer their idle reward. The upgrade
  // button then moves to x 165 to make room and otherwise goes back to the centre.
  if (L > 0 && (id == kTaxOffice || id == kGemMine)) {
    const bool tax = id == kTaxOffice;
    SetShown(goBtnSpecial, true);
    SetShown(goBtnSpecialCond, true);
    SetShown(goBtnSpecialBoost, false);
    moveUpgrade(165);
    SetSprite(imgBtn2, tax ? "UI/Button/ui_btn_08" : "UI/Button/ui_btn_00");
    SetGrey(imgBtn2, false);
    SetText(txtSpecial, ModuleText::Get(1088));
    const int32_t waiting = tax ? UserDataManager::GetCurrentIdleRewardCoin() : UserDataManager::GetCurrentIdleRewardGem();
    // Shows what is waiting against the building's effect value, cut to a whole number: 40 waiting
    // with an effect of 120.7 reads 40/120.
    SetText(txtSpecialValue, textfmt::Format("{0}/{1}", waiting, numeric::TruncToInt32(CurrentEffect(data))));
    if (engine::ui::Image* i = imgBtnIcon2.Get()) {
      i->SetSprite(Assets::GetCurrencyIconSprite(tax ? CurrencyType::Coin : CurrencyType::Gem));
      i->SetNativeSize();
    }
  } else {
    SetShown(goBtnSpecial, false);
    moveUpgrade(0);
  }

  // The figure is the level squared, 25 at level 5. The cast widens the product to 64 bits, as a
  // level above 46340 would overflow 32.
  SetText(txtXp, textfmt::Format("{0}", static_cast<int64_t>(L) * L));
  bool xp = false;
  bool cond = false;
  bool priceGroup = false;
  bool statue = false;
  // Silent check: drawing must not raise the toast and sound that a press does.
  const int32_t check = CheckCond(false);
  auto condText = [&]() {
    const BuildingLevelDataRow* next = data->targetLevelData();
    if (!next) return ModuleText::Get(1092);
    return textfmt::Format(ModuleText::Get(1093), ModuleText::Get(1032), numeric::TruncToInt32(next->conditionValue()));
  };
  auto priceIcon = [&](CurrencyType type) {
    engine::ui::Image* i = imgBtnIcon.Get();
    if (!i) return;
    const engine::Sprite s = Assets::GetCurrencyIconSprite(type);
    i->SetSprite(s);
    // A currency without a sprite hides the icon instead of showing an empty image.
    i->gameObject()->SetActive(static_cast<bool>(s));
  };
  auto priceColor = [&](engine::Color c) {
    if (engine::ui::Text* t = txtPrice.Get()) t->SetColor(c);
  };
  // Time is up but the level has not been granted yet: the next press does that through
  // BuildProcess(), so the button stays coloured and shows no price.
  if (B && R < 1) {
    SetSprite(imgBtn, "UI/Button/ui_btn_00");
    SetGrey(imgBtn, false);
    cond = true;
    SetText(txtCond, ModuleText::Get(1085));
  } else if (B) {
    priceGroup = true;
    priceColor(engine::Color::white());
    SetText(txtPrice, ModuleText::Get(1174));
    SetGrey(imgBtn, false);
    // A price of 0 with time still left means the rest can be skipped for nothing; a press then
    // finishes without an ad.
    if (price != 0) {
      SetSprite(imgBtn, "UI/Button/ui_btn_17");
      SetText(txtBtn, ModuleText::Get(price == 1 ? 1086 : 50155));
      priceIcon(currency);
      PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, kRushPlace, kPlaceType);
    } else {
      SetSprite(imgBtn, "UI/Button/ui_btn_02");
      SetText(txtBtn, ModuleText::Get(1086));
      priceIcon(CurrencyType::Gem);
    }
  } else if (id == kStatue) {
    if (hasNext) {
      SetSprite(imgBtn, "UI/Button/ui_btn_07");
      // The statue is priced in ad views, shown as views so far over views needed, and stays grey
      // until there are enough.
      SetGrey(imgBtn, !payable);
      statue = true;
      SetText(txtStatueValue, textfmt::Format("{0}/{1}", u->adViewCount, price));
      xp = L > 0 && payable;
    } else {
      SetGrey(imgBtn, true);
      cond = true;
      SetText(txtCond, ModuleText::Get(1092));
    }
  } else if (id == kGemMine) {
    auto gemPrice = [&]() {
      priceGroup = true;
      priceColor(engine::Color::white());
      // The gem mine's price is a number of ads for this one level: above 1 it shows progress such
      // as 2/5, otherwise the plain text does.
      SetText(txtPrice, price > 1 ? textfmt::Format("{0}/{1}", data->viewAdCount, price) : ModuleText::Get(1174));
      if (engine::ui::Image* i = imgBtnIcon.Get()) {
        i->SetSprite(Assets::GetCurrencyIconSprite(currency));
        i->SetNativeSize();
        i->gameObject()->SetActive(static_cast<bool>(i->sprite()));
      }
      PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, kGemMinePlace, kPlaceType, std::to_string(L),
                                std::to_string(data->viewAdCount));
    };
    if (!hasNext) {
      SetSprite(imgBtn, "UI/Button/ui_btn_06");
      SetGrey(imgBtn, true);
      cond = true;
      SetText(txtCond, ModuleText::Get(1092));
    } else if (L < 1) {
      SetSprite(imgBtn, "UI/Button/ui_btn_01");
      SetGrey(imgBtn, false);
      SetText(txtBtn, ModuleText::Get(1083));
      gemPrice();
      xp = L > 0;
    } else if (check == 3) {
      SetSprite(imgBtn, "UI/Button/ui_btn_06");
      SetGrey(imgBtn, true);
      cond = true;
      SetText(txtCond, condText());
    } else {
      SetSprite(imgBtn, "UI/Button/ui_btn_06");
      SetGrey(imgBtn, false);
      SetText(txtBtn, ModuleText::Get(1084));
      gemPrice();
      xp = L > 0;
    }
  } else {
    SetSprite(imgBtn, L < 1 ? "UI/Button/ui_btn_01" : "UI/Button/ui_btn_07");
    SetText(txtBtn, ModuleText::Get(L < 1 ? 1083 : 1084));
    // Only a missing level or a low castle blocks the button. With result 1 the price stays
    // visible, since OnClick_Upgrade offers an ad to build alongside the other one.
    if (check == 2 || check == 3) {
      SetGrey(imgBtn, true);
      cond = true;
      SetText(txtCond, condText());
    } else {
      SetGrey(imgBtn, false);
      priceGroup = true;
      priceIcon(currency);
      SetText(txtPrice, price < 1 ? ModuleText::Get(1174) : std::to_string(price));
      // A price the player cannot meet turns red but the button is not greyed; the press then
      // answers with the purchase failure message.
      priceColor(payable ? engine::Color::white() : engine::Color::FromBytes(255, 78, 99, 255));
      xp = L > 0 && payable;
    }
  }
  SetShown(goCondGroup, cond);
  SetShown(goPriceGroup, priceGroup);
  SetShown(goStatueGroup, statue);
  SetShown(goXp, xp);
}

// Returns 0 when the upgrade may go on, 1 when another building is being built, 2 when there is no
// building or no further level, and 3 when the castle's level is too low. The earlier tests win,
// so 3 hides 1. With showToast, results 2 and 3 also tell the player why; result 1 stays silent,
// as the caller has its own answer to it.
int32_t UIItemBuildingMenu::CheckCond(bool showToast) const {
  const UserBuildingData* data = cachedData;
  if (!data) return 2;
  const BuildingLevelDataRow* next = data->targetLevelData();
  if (!next) {
    if (showToast) {
      StaticCanvasManager::ShowToast(1003);
      uibuild::PlaySfx("sfx_select_impossible");
    }
    return 2;
  }
  if (next->buildingConditionType == UnlockConditionType::CastleLevel) {
    const UserBuildingData* castle = UserDataManager::GetUserBuildingData(kCastle);
    const int32_t need = numeric::TruncToInt32(next->conditionValue());
    // A missing castle counts as too low. With a need of 5, a castle at level 4 gives 3 and one at
    // level 5 passes.
    if (!castle || castle->level < need) {
      if (showToast) {
        StaticCanvasManager::ShowToast(textfmt::Format(ModuleText::Get(1099), need));
        uibuild::PlaySfx("sfx_select_impossible");
      }
      return 3;
    }
  }
  // A building already under way must not be held up by the others, so its speed-up and finish
  // skip the search below.
  if (data->isBuildProcess) return 0;
  if (UserData* u = UserDataManager::userData())
    for (const auto& b : u->buildingList)
      if (b && b.get() != data && b->isBuildProcess && !b->isComplete()) return 1;
  return 0;
}

void UIItemBuildingMenu::Shake() {
  engine::ui::Image* img = imgBtn.Get();
  engine::Transform* t = img ? img->transform() : nullptr;
  if (!t) return;
  Tweens::Kill(t);
  const engine::Vector3 p = t->localPosition();
  engine::Sequence s = Tweens::MakeSequence(t);
  // Two swings of 3 units to each side and a last move back to p, five steps of 0.07 s or 0.35 s
  // in all.
  for (int i = 0; i < 2; ++i) {
    s.Append(Tweens::LocalMoveX(t, p.x - 3, 0.07f).SetEase(Ease::InOutSine));
    s.Append(Tweens::LocalMoveX(t, p.x + 3, 0.07f).SetEase(Ease::InOutSine));
  }
  s.Append(Tweens::LocalMove(t, p, 0.07f).SetEase(Ease::InOutSine));
}

// Handles every press of the main button, in this order: refuse when the conditions fail, offer an
// ad when another building is busy, speed up or finish a running build, count an ad for an
// ad-priced level, and otherwise charge the price and start. The order matters, as each later case
// relies on the earlier ones having been ruled out.
void UIItemBuildingMenu::OnClick_Upgrade() {
  uibuild::PlaySfx("sfx_select_btn");
  UserBuildingData* data = cachedData;
  UserData* u = UserDataManager::userData();
  if (!data || !u) return;
  const int32_t check = CheckCond(true);
  if (check == 2 || check == 3) {
    Shake();
    return;
  }
  const CurrencyType next = data->currencyType();
  // The ad callbacks run later, when the menu may be gone, so they hold this reference and resolve
  // it first instead of capturing this.
  engine::Ref<UIItemBuildingMenu> self(this);
  if (check == 1 && next != CurrencyType::ViewAd) {
    // Tested before the popup opens, so nobody watches an ad for an upgrade they cannot pay for.
    if (!u->IsPayable(targetCurrencyType(), targetPrice())) {
      StaticCanvasManager::MsgPurchaseFail(targetCurrencyType());
      Shake();
      return;
    }
    UIManager_Outgame* lobby = UIManager_Outgame::instance();
    if (!lobby) return;
    lobby->ShowPopupAdConfirm(AdType::BuildingSlot, [self] {
      UIItemBuildingMenu* m = self.Get();
      UserData* user = UserDataManager::userData();
      if (!m || !user || !m->cachedData) return;
      // The balance may have changed while the ad played: checked again before it is spent.
      if (!user->IsPayable(m->targetCurrencyType(), m->targetPrice())) {
        StaticCanvasManager::MsgPurchaseFail(m->targetCurrencyType());
        m->Shake();
        return;
      }
      user->UseCurrency(m->targetCurrencyType(), m->targetPrice());
      m->BuildProcess();
    });
    return;
  }
  if (data->isBuildProcess || next == CurrencyType::AdAccelerate) {
    // Price 0 covers both a build whose time is up and one whose remaining time is free.
    // BuildProcess() tells the two apart.
    if (targetPrice() == 0) {
      BuildProcess();
      return;
    }
    PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, kRushPlace, kPlaceType);
    PelorinReporter::SetReportAd(kRushPlace, kPlaceType);
    StaticCanvasManager::SetLoading(true);
    if (IAdShower* ads = AdWrapper::Inst())
      ads->ShowAd(AdType::AdAccelerateBuilding, [self](bool earned) {
        // If the menu has gone by the time the ad ends, no reward is applied and only the common
        // step after an ad is run.
        if (UIItemBuildingMenu* m = self.Get()) m->RushAnswer(earned);
        else StaticCanvasManager::AfterRewardedAd();
      });
    return;
  }
  // Reached only when no build is running here. Another building's build does not stop it, as the
  // ad offer above leaves out this currency.
  if (next == CurrencyType::ViewAd) {
    const std::string level = std::to_string(data->level);
    const std::string views = std::to_string(data->viewAdCount);
    PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, kGemMinePlace, kPlaceType, level, views);
    PelorinReporter::SetReportAd(kGemMinePlace, kPlaceType);
    StaticCanvasManager::SetLoading(true);
    if (IAdShower* ads = AdWrapper::Inst())
      ads->ShowAd(AdType::GemMineUpgrade, [self](bool earned) {
        if (UIItemBuildingMenu* m = self.Get()) m->ViewAdAnswer(earned);
        else StaticCanvasManager::AfterRewardedAd();
      });
    return;
  }
  if (u->IsPayable(targetCurrencyType(), targetPrice())) {
    // Currency is taken first, because BuildProcess() saves the user data and that save then holds
    // both the payment and the started build.
    u->UseCurrency(targetCurrencyType(), targetPrice());
    BuildProcess();
  } else {
    StaticCanvasManager::MsgPurchaseFail(targetCurrencyType());
    Shake();
  }
}

void UIItemBuildingMenu::RushAnswer(bool earned) {
  if (!PurchaseManager::AdAnswered(earned)) return;
  UserBuildingData* data = cachedData;
  if (!data || !PurchaseManager::CountAdView()) return;
  // One ad takes an hour off. With 5000 s left, 1400 remain and the new time is saved; with 3000 s
  // left the end lies in the past, and BuildProcess() below grants the level straight away.
  data->upgradeCompleteTime = data->upgradeCompleteTime.AddSeconds(-3600.0);
  if (data->currentRemainTime() <= 0) {
    BuildProcess();
    return;
  }
  UpdateButton();
  UserDataManager::SaveUserData(true);
}

// Adds one view to the gem mine's count and starts the build once the count reaches the price. At
// a price of 3, the first two ads only save and redraw, and the third sets the count back to 0 and
// starts the build.
void UIItemBuildingMenu::ViewAdAnswer(bool earned) {
  if (!PurchaseManager::AdAnswered(earned)) return;
  UserBuildingData* data = cachedData;
  if (!data || !PurchaseManager::CountAdView()) return;
  // A saturating add, so the count stops at the limit of its type and cannot wrap to a negative
  // number.
  data->viewAdCount = numeric::SaturatingAdd(data->viewAdCount, 1);
  if (data->viewAdCount < data->price()) {
    UpdateButton();
    UserDataManager::SaveUserData(true);
    return;
  }
  data->viewAdCount = 0;
  BuildProcess();
}

// Takes the step that fits the building's state. With time left, the end is moved to now; with the
// time up, the level is granted; with no build running, one is started. It neither checks
// conditions nor takes payment, so callers must have done both.
void UIItemBuildingMenu::BuildProcess() {
  UserBuildingData* data = cachedData;
  if (!data) return;
  if (data->isBuildProcess && data->currentRemainTime() > 0) {
    // This ends the wait but grants no level here. SetInfo below then draws the finished state,
    // and the level comes with a later call.
    data->upgradeCompleteTime = Infra::serverTime();
  } else if (data->isBuildProcess) {
    // The level-up popup follows only a level-up that succeeded.
    if (UserDataManager::BuildingLevelUp(data->id))
      if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupBuildingLevelUp(data);
  } else {
    uibuild::PlaySfx("sfx_building_start");
    data->isBuildProcess = true;
    // The end time is counted from the server time, the same source used above to cut a build
    // short.
    data->upgradeCompleteTime = Infra::serverTime().AddSeconds(data->maxTime());
    data->isSync = Infra::isSync();
  }
  UserDataManager::SaveUserData(true);
  // Called after any of the three steps, and after the save, so a listener sees the building's new
  // state.
  if (onClickPay) onClickPay(data);
  SetInfo();
}

void UIItemBuildingMenu::OnClick_Special() {
  if (!cachedData) return;
  switch (cachedData->id) {
    case kInn:
      if (onClickAdBoostInn) onClickAdBoostInn();
      break;
    case kTaxOffice:
    case kGemMine:
      if (onClickIdleReward) onClickIdleReward(static_cast<BuildingType>(cachedData->id), engine::Vector3{});
      break;
    default: break;
  }
}

// ---- the battle-bonus overview ----

void ItemBuildingStatInfo::SetInfo(UserBuildingData* data) {
  // Null is a valid argument and draws an empty slot: grey background, placeholder texts and a
  // dash for the level.
  cachedData = data;
  SetShown(goIcon, data != nullptr);
  SetShown(goEmpty, data == nullptr);
  if (data) {
    if (engine::ui::Image* bg = imgIconBg.Get()) bg->SetColor(engine::Color::FromBytes(34, 69, 111, 255));
    const BuildingInfoDataRow* info = data->infoData();
    SetText(txtLevel, textfmt::Format("Lv.{0}", data->level));
    SetText(txtName, info ? ModuleText::Get(info->name()) : std::string());
    const std::string value = ModuleText::GetBuildingEffectValueStr(data->id, CurrentEffect(data));
    // The effect's own sentence wraps the value; without an info row the bare value is shown.
    SetText(txtDesc, info ? textfmt::Format(ModuleText::GetBuildingEffectTextFormat(info->buildingEffectType), value) : value);
    if (engine::ui::Image* i = imgIcon.Get()) {
      i->SetSprite(Assets::GetTownBuildingSprite(data));
      i->SetNativeSize();
    }
  } else {
    if (engine::ui::Image* bg = imgIconBg.Get()) bg->SetColor(engine::Color::FromBytes(133, 133, 133, 255));
    SetText(txtName, ModuleText::Get(1153));
    SetText(txtDesc, ModuleText::Get(1210));
    SetText(txtLevel, "-");
  }
}

void PopupBuildingStatInfo::Show(std::function<void()> onComplete, float duration) {
  // The rows are filled before the base class shows the popup, so it does not appear with old
  // content.
  Init();
  PopupBase::Show(std::move(onComplete), duration);
}

void PopupBuildingStatInfo::Init() {
  // Redrawn at every opening, so the rows never show the levels of an earlier one.
  mInit = true;
  size_t row = 0;
  for (BuildingType type : ingameBonusBuildingTypeList) {
    UserBuildingData* b = UserDataManager::GetUserBuildingData(type);
    // Missing and unbuilt buildings are passed over without using up a row, so the filled rows
    // stay together at the top. With three built, rows 0 to 2 are filled and 3 to 6 are emptied
    // below.
    if (!b || b->level == 0 || row >= infoList.size()) continue;
    if (ItemBuildingStatInfo* item = infoList[row].Get()) item->SetInfo(b);
    ++row;
  }
  // The 7 matches the number of rows made in Build; both have to change together.
  for (; row < infoList.size() && row < 7; ++row)
    if (ItemBuildingStatInfo* item = infoList[row].Get()) item->SetInfo(nullptr);
  UserData* u = UserDataManager::userData();
  const int32_t level = u ? u->level : 0;
  SetText(txtLevel, std::to_string(level));
  const PlayerLevelDataRow* lr = DataManager::playerLevelData() ? DataManager::playerLevelData()->Get(level) : nullptr;
  // The bonus is stored as a fraction and shown as a percentage, so 0.25 becomes 25. A level
  // without a row shows 0.
  SetText(txtMergeLevel, textfmt::Format(ModuleText::Get(1284), textfmt::FloatToString((lr ? lr->blockHpBonus() : 0.0f) * 100.0f)));
}

void PopupBuildingStatInfo::OnClick_Desc() {
  engine::GameObject* box = goTalkBox.Get();
  // A box that is already open, or still shrinking, ignores the press, so no second coroutine is
  // started.
  if (!box || box->activeSelf()) return;
  box->SetActive(true);
  if (engine::ui::RectTransform* rt = rtTalkBox.Get()) {
    engine::Transform* t = rt;
    Tweens::Kill(t);
    t->SetLocalScale({0.1f, 0.2f, 1});
    Tweens::Scale(t, 1.0f, 0.25f).SetEase(engine::Ease::OutBack).SetUpdate(true);
  }
  if (talkHandle_.IsRunning()) StopCoroutine(talkHandle_);
  talkHandle_ = StartCoroutine(CoTalkBox());
}

// Waits for the next press anywhere on the screen, the box itself included, and then closes the
// box.
engine::Routine PopupBuildingStatInfo::CoTalkBox() {
  co_await engine::NextFrame{};  // not the press that opened it
  for (;;) {
    if (engine::Input::GetMouseButtonDown(0)) break;
    co_await engine::NextFrame{};
  }
  // Forgets the handle first, because CloseTalkBox stops a running one and the coroutine would
  // otherwise be stopping itself.
  talkHandle_.Reset();
  CloseTalkBox();
}

void PopupBuildingStatInfo::CloseTalkBox() {
  if (talkHandle_.IsRunning()) StopCoroutine(talkHandle_);
  talkHandle_.Reset();
  engine::GameObject* box = goTalkBox.Get();
  engine::ui::RectTransform* rt = rtTalkBox.Get();
  if (!box || !rt) return;
  engine::Transform* t = rt;
  Tweens::Kill(t);
  // The box stays active until the shrink ends, and is resolved again then in case it was
  // destroyed meanwhile.
  engine::Ref<engine::GameObject> ref(box);
  Tweens::Scale(t, engine::Vector3{0, 0, 1}, 0.125f).SetEase(engine::Ease::InBack).SetUpdate(true).OnComplete([ref] {
    if (engine::GameObject* g = ref.Get()) g->SetActive(false);
  });
}

void PopupBuildingStatInfo::Open() {
  // Keeps a second call from pushing Close twice, as Close removes it once.
  if (isShow()) return;
  Show(nullptr, 0.3f);
  CommandManager::Push(engine::Delegate<>::Bind(this, &PopupBuildingStatInfo::Close));
}

void PopupBuildingStatInfo::Close() {
  if (!isShow()) return;
  // Has to name the same object and method as the push in Open for the entry to be found.
  CommandManager::Remove(engine::Delegate<>::Bind(this, &PopupBuildingStatInfo::Close));
  // Hidden at once without the shrink; a box left active would make OnClick_Desc ignore its button
  // at the next opening.
  if (goTalkBox && goTalkBox->activeSelf()) goTalkBox->SetActive(false);
  Hide(
      [] {
        if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->UpdateCurrentPanel();
      },
      0.2f);
}

PopupBuildingStatInfo* PopupBuildingStatInfo::Build(engine::Transform* parent) {
  auto* p = popupframe::Build<PopupBuildingStatInfo>(parent, "PopupBuildingStatInfo", ModuleText::Get(95002));
  if (engine::ui::Button* close = popupframe::CloseButton(p))
    close->onClick += engine::Delegate<>::Bind(p, &PopupBuildingStatInfo::Close);
  engine::Transform* body = p->rtBody->transform();
  auto label = [](engine::Transform* parent, const std::string& name, engine::Vector2 size, engine::Vector2 pos, int32_t font) {
    return uibuild::AddText(uibuild::Node(name, parent, size, pos), font);
  };
  p->txtLevel = label(body, "txtLevel", {120, 40}, {-200, 250}, 28);
  p->txtMergeLevel = label(body, "txtMergeLevel", {360, 40}, {60, 250}, 22);
  for (int32_t i = 0; i < 7; ++i) {
    // Rows are 70 apart and 64 high, from y 180 for the first down to -240 for the seventh.
    engine::GameObject* row = uibuild::Node("row" + std::to_string(i), body, {540, 64}, {0, 180.0f - 70.0f * static_cast<float>(i)});
    auto* item = row->AddComponent<ItemBuildingStatInfo>();
    item->imgIconBg = uibuild::AddImage(uibuild::Node("imgIconBg", row->transform(), {60, 60}, {-235, 0}));
    engine::GameObject* icon = uibuild::Node("goIcon", row->transform(), {56, 56}, {-235, 0});
    item->goIcon = icon;
    item->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", icon->transform(), {56, 56}));
    // SetInfo gives the icon its sprite's native size, which replaces the 56 x 56 set here, so the
    // scale is what keeps it small.
    item->imgIcon->transform()->SetLocalScale({0.5f, 0.5f, 1});
    item->goEmpty = uibuild::Node("goEmpty", row->transform(), {56, 56}, {-235, 0});
    item->txtLevel = label(row->transform(), "txtLevel", {80, 30}, {-160, 0}, 20);
    item->txtName = label(row->transform(), "txtName", {160, 30}, {-40, 12}, 20);
    item->txtDesc = label(row->transform(), "txtDesc", {300, 28}, {110, -14}, 18);
    p->infoList.emplace_back(item);
  }
  engine::GameObject* desc = uibuild::Node("btnStatDesc", body, {56, 56}, {240, 238});  // below the close button
  uibuild::AddImage(desc, engine::Color(0.35f, 0.55f, 0.85f, 1), true);
  uibuild::AddButton(desc, engine::Delegate<>::Bind(p, &PopupBuildingStatInfo::OnClick_Desc));
  label(desc->transform(), "txt", {56, 56}, {0, 0}, 28)->SetText("?");
  engine::GameObject* box = uibuild::Node("goTalkBox", body, {420, 120}, {0, 140});
  uibuild::AddImage(box, engine::Color(1, 1, 0.9f, 0.97f));
  label(box->transform(), "txtTalk", {400, 110}, {0, 0}, 20)->SetText(ModuleText::Get(95003));
  // Starts inactive, as OnClick_Desc opens the box only from that state.
  box->SetActive(false);
  p->goTalkBox = box;
  p->rtTalkBox = uibuild::RectOf(box);
  return p;
}
