/*
 * Runs three reward popups and a badge: a sign-in calendar, a gem gift paid for watching an ad,
 * and an idle-coin collection that an ad can raise. The popups build their widgets in code, fill
 * them from config and user data, and keep a small state flag that decides which buttons work. Ads
 * answer later through a callback, which reaches the popup through a Ref and tests the claim state
 * again before it pays. A paid ad is saved to the user data first, and the popup redraws itself
 * after that. The gift and idle-coin popups also have to keep the back stack in step when a button
 * closes them.
 */
#include "game/economy_ui/daily_rewards.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/econ_texts.h"
#include "game/economy_ui/economy_rules.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/numeric.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/purchase_manager.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/services/command_manager.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/ui_localized_text.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

// Each name goes to the show report, the click report and SetReportAd; one shared constant keeps
// the three in step.
const std::string kSignInAd = "物品_签到多倍广告";
const std::string kGiftAd = "物品_诗人钻石奖励";
const std::string kIdleAd = "物品_税务局金币3倍";
const std::string kItem = "物品";

// Skips a null label, since BuildContent leaves the widgets unset when a popup has no rtBody.
void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}
void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
// Handed to Hide as the completion callback by the gift and idle-coin popups, so the current
// outgame panel is updated as part of their close.
void PostPopupHook() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}
// The gift popup turns these off in Show and on again in Hide, so a new way out of that popup must
// also go through Hide.
void TopBar(bool on) {
  UIManager_Outgame* ui = UIManager_Outgame::instance();
  if (!ui) return;
  if (ui->currency) on ? ui->currency->Show() : ui->currency->Hide();
  if (ui->playerLevel) on ? ui->playerLevel->Show() : ui->playerLevel->Hide();
}

}  // namespace

// ---- sign-in ----

void SignInRewardItem::SetData(const DailyRewardRow* data, int32_t currentDay, bool isCurrentGot) {
  if (!data) return;
  const economy_rules::SignInTile t = economy_rules::SignInTileState(data->day(), currentDay, isCurrentGot);
  SetActive(selected, t.selected);
  SetActive(got, t.got);
  SetActive(streamer, t.streamer);
  if (dayBG) dayBG->SetColor(t.selected ? dayBGSelectedColor : dayBGDefaultColor);
  SetText(dayText, textfmt::Format(ModuleText::Get(econtext::kSignInDay), data->day()));
  // With no reward table or row the icon keeps its earlier picture, because SetRewardIcon returns
  // at once on null.
  SetRewardIcon(DataManager::rewardData() ? DataManager::rewardData()->Get(data->rewardId()) : nullptr);
  // The name with the amount it grants.
  const std::string name = ModuleText::Get(data->desc());
  // A value of 1 or less shows the bare name; a value of 50 shows the name followed by "x50".
  SetText(rewardName, data->rewardValue() > 1 ? textfmt::Format("{0} x{1}", name, data->rewardValue()) : name);
  // Text id 0 stands for no description: the label keeps its old string but is hidden by the next
  // step.
  if (data->specialDesc() != 0) SetText(rewardDescription, ModuleText::Get(data->specialDesc()));
  if (rewardDescription) rewardDescription->gameObject()->SetActive(data->specialDesc() != 0);
}

void SignInRewardItem::SetRewardIcon(const RewardDataRow* reward) {
  engine::ui::Image* icon = rewardIcon.Get();
  if (!icon || !reward) return;
  float scale = 1;
  const int32_t item = reward->itemId();
  switch (reward->rewardItemType) {
    case RewardType::Coin: icon->SetSprite(Assets::GetShopItemCoinSprite(1)); break;
    case RewardType::Gem:
      icon->SetSprite(Assets::GetShopItemSprite(1));
      scale = 0.8f;
      break;
    case RewardType::Block: {
      // The user's own block entry supplies the sprite id when there is one; otherwise the
      // reward's item id is used directly.
      const UserBlockData* b = UserDataManager::GetUserBlockData(item);
      icon->SetSprite(Assets::GetBlockUnitSprite(b ? b->id : item, 0));
      break;
    }
    case RewardType::Chest:
      icon->SetSprite(Assets::GetChestSprite(item));
      scale = 0.4f;
      break;
    case RewardType::Commander:
      icon->SetSprite(Assets::GetCommanderUnitSprite(item, 1));
      scale = 0.7f;
      break;
    case RewardType::Equip: icon->SetSprite(Assets::GetCommanderEquipSprite(item)); break;
    case RewardType::Iron: icon->SetSprite(Assets::GetCurrencyIconSprite(CurrencyType::Iron)); break;
    // A type without a case keeps the sprite already set, but still gets the native size and a
    // scale of 1 below.
    default: break;
  }
  // The native size replaces the 60 by 60 box from MakeContent, so the scale chosen above is what
  // brings larger pictures down to the tile.
  icon->SetNativeSize();
  icon->transform()->SetLocalScale({scale, scale, 1});
}

void UIItemSignInIcon::SetInfo() {
  const int32_t n = UserDataManager::GetSignInNotiCount();
  SetActive(goNoti, n > 0);
  // Written even at 0, while the badge is hidden, so that no old count stays in the label.
  SetText(txtNoti, std::to_string(n));
}

void PopupSignIn::SetData(UserSignInData* data) {
  // Made at the first opening (which sets the data first), while the popup is still inactive.
  BuildContent();
  // The claim handlers call SetData again with the same record, so everything below is worked out
  // afresh from its changed state. Null is accepted: it empties the day list, hides the tiles and
  // makes SetButton treat the day as claimed.
  userSignInData = data;
  currentDatas = data ? data->CurrentDatas() : std::vector<const DailyRewardRow*>{};
  currentData = nullptr;
  // currentData stays null when no row matches the current day, and both claim handlers then
  // return without paying.
  for (const DailyRewardRow* r : currentDatas)
    if (r && data && r->day() == data->currentDay) {
      currentData = r;
      break;
    }
  SetRewardPanel();
  SetButton();
}

void PopupSignIn::SetRewardPanel() {
  // All tiles go off first, so a set with fewer rows than the last one leaves no old tile on
  // screen.
  for (auto& t : tiles)
    if (t) t->gameObject()->SetActive(false);
  if (!userSignInData) return;
  // Row i goes to tile i, up to the shorter list: five rows fill tiles 0 to 4, and an eighth row
  // would have no tile.
  for (size_t i = 0; i < currentDatas.size() && i < tiles.size(); ++i) {
    if (!tiles[i]) continue;
    tiles[i]->gameObject()->SetActive(true);
    tiles[i]->SetData(currentDatas[i], userSignInData->currentDay, userSignInData->isCurrentGot);
  }
}

void PopupSignIn::SetButton() {
  // Missing data and a day without a row count as claimed, so the button rules need only one flag
  // for "nothing to take".
  const bool got = !userSignInData || userSignInData->isCurrentGot || !currentData;
  const economy_rules::SignInButtons b =
      economy_rules::SignInButtonState(currentData ? currentData->type() : 0, got, econtext::kSignInClaim,
                                       econtext::kSignInTomorrow, econtext::kSignInTimes);
  SetActive(getButton1, b.get1);
  SetActive(adGetButton, b.ad);
  SetActive(getButton2, b.get2);
  // Only this button gets the changing label, the enabled state and the grey material; getButton2
  // keeps the fixed label bound in MakeContent.
  engine::GameObject* shown = b.ad ? adGetButton : getButton1;
  if (shown) {
    if (engine::ui::Button* btn = shown->GetComponent<engine::ui::Button>()) btn->SetInteractable(b.enabled);
    if (engine::ui::Text* t = econbuild::ButtonText(shown))
      t->SetText(b.times > 0 ? textfmt::Format(ModuleText::Get(b.labelText), b.times) : ModuleText::Get(b.labelText));
    // A claimed day greys its button.
    if (engine::ui::Image* img = shown->GetComponent<engine::ui::Image>())
      img->SetMaterial(b.enabled ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage));
  }
  // Sent at each refresh that leaves the ad button both shown and enabled, so a day already
  // claimed reports nothing.
  if (b.ad && b.enabled) PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, kSignInAd, kItem);
}

// Pays the reward and shows it, but neither marks the day as claimed nor saves; the two callers do
// that around this call.
void PopupSignIn::GetReward(const DailyRewardRow* row, int32_t multiplier) {
  if (!row) return;
  const RewardDataRow* reward = DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr;
  if (!reward) return;
  // Multiplied in 64 bits and then clamped: 3 times 1,000,000,000 becomes 2,147,483,647 instead of
  // overflowing.
  const int32_t amount = numeric::SaturateToInt32(int64_t{multiplier} * row->rewardValue());
  UserDataManager::GetReward(reward, amount, 0.0f);
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupGetProduct(reward, amount);
}

void PopupSignIn::OnClick_Get() {
  if (!userSignInData || userSignInData->isCurrentGot || !currentData) return;
  // The sign-in record changes first, then the reward is granted, and a single save covers both.
  // The redraw comes last because it reads the changed record.
  userSignInData->GetCurrentReward();
  GetReward(currentData, 1);
  UserDataManager::SaveUserData();
  SetData(userSignInData);
}

void PopupSignIn::OnClick_AdGet() {
  // Tested before the reports, so a day that cannot be claimed sends no click event and starts no
  // ad.
  if (!userSignInData || userSignInData->isCurrentGot || !currentData) return;
  PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, kSignInAd, kItem);
  PelorinReporter::SetReportAd(kSignInAd, kItem);
  StaticCanvasManager::SetLoading(true);
  engine::Ref<PopupSignIn> self(this);
  AdWrapper::Inst()->ShowAd(AdType::SignIn, [self](bool earned) {
    // No ad view is counted for the sign-in.
    if (!PurchaseManager::AdAnswered(earned)) return;
    PopupSignIn* p = self.Get();
    // The same test as at the click, repeated because the popup may be gone or the day already
    // claimed when the ad answers.
    if (!p || !p->userSignInData || p->userSignInData->isCurrentGot || !p->currentData) return;
    p->userSignInData->GetCurrentReward();
    // The row's type serves as the multiplier: type 3 pays three times the value, while 0 or a
    // negative type still pays once.
    p->GetReward(p->currentData, std::max(1, p->currentData->type()));
    UserDataManager::SaveUserData();
    p->SetData(p->userSignInData);
  });
}

void PopupSignIn::OnClick_Close() { Hide(nullptr, 0.2f); }

void PopupSignIn::MakeContent() {
  econbuild::HideFrameClose(this);
  // Without a body nothing is built and the tile list stays empty, which SetRewardPanel and
  // SetButton both cope with.
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  if (engine::Transform* title = body->Find("txtTitle"))
    title->gameObject()->AddComponent<UILocalizedText>()->textID = econtext::kSignInTitle;
  rewardPanel1 = uibuild::Node("rewardPanel1", body, {560, 300}, {0, 120});
  rewardPanel2 = uibuild::Node("rewardPanel2", body, {560, 100}, {0, -90});
  // Days 1 to 6 form a grid of three columns and two rows in the first panel, and day 7 stands
  // alone in the second.
  for (int32_t i = 0; i < 7; ++i) {
    engine::Transform* parent = i < 6 ? rewardPanel1->transform() : rewardPanel2->transform();
    // The remainder gives the column and the integer division the row. For i = 4, x is -180 + 180
    // * 1 = 0 and y is 70 - 140 * 1 = -70.
    const engine::Vector2 pos = i < 6 ? engine::Vector2{-180.0f + 180.0f * (i % 3), 70.0f - 140.0f * (i / 3)} : engine::Vector2{0, 0};
    engine::GameObject* go = uibuild::Node("day" + std::to_string(i + 1), parent, {170, 130}, pos);
    auto* tile = go->AddComponent<SignInRewardItem>();
    tile->dayBG = uibuild::AddImage(go, tile->dayBGDefaultColor);
    tile->dayText = econbuild::Label(go->transform(), "dayText", {160, 30}, {0, 45}, 22);
    tile->rewardIcon = uibuild::AddImage(uibuild::Node("rewardIcon", go->transform(), {60, 60}, {0, 5}));
    tile->rewardName = econbuild::Label(go->transform(), "rewardName", {160, 28}, {0, -38}, 18);
    tile->rewardDescription = econbuild::Label(go->transform(), "rewardDescription", {90, 24}, {-40, 20}, 14);
    tile->got = uibuild::Node("got", go->transform(), {90, 30}, {40, 20});
    uibuild::AddImage(uibuild::Node("imgCheck", tile->got->transform(), {28, 28}, {-28, 0}))->SetSprite(Assets::GetIconSprite("check_00"));
    econbuild::TextLabel(tile->got->transform(), "txtClaimed", {60, 28}, {14, 0}, 16, econtext::kClaimed);
    tile->selected = uibuild::Node("selected", go->transform(), {170, 6}, {0, 62});
    uibuild::AddImage(tile->selected, engine::Color(1, 0.6f, 0.2f, 1));
    tile->streamer = uibuild::Node("streamer", go->transform(), {20, 20}, {70, 50});
    uibuild::AddImage(tile->streamer, engine::Color(0.8f, 0.2f, 0.2f, 1));
    // The tiles must be added in day order, because SetRewardPanel matches them to the rows by
    // index.
    tiles.emplace_back(tile);
  }
  // This label and the ad button's start empty, since SetButton writes the text at each SetData.
  getButton1 = econbuild::Button(body, "btnSignInGet", "", {240, 80}, {0, -250},
                                 engine::Delegate<>::Bind(this, &PopupSignIn::OnClick_Get));
  adGetButton = econbuild::Button(body, "btnSignInAd", "", {240, 80}, {-130, -250},
                                  engine::Delegate<>::Bind(this, &PopupSignIn::OnClick_AdGet));
  // Beside the ad button, this one claims the plain amount through the same handler as getButton1.
  getButton2 = econbuild::Button(body, "btnSignInGet2", "", {200, 80}, {140, -250},
                                 engine::Delegate<>::Bind(this, &PopupSignIn::OnClick_Get));
  econbuild::BindText(econbuild::ButtonText(getButton2), econtext::kSignInClaim);
  econbuild::Button(body, "btnSignInClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupSignIn::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}

// ---- the citizen's daily gift ----

void PopupDailyReward::ShowRewardText() {
  // The amount is copied from the config at opening, and the ad callback pays this copy, so the
  // player gets the number shown.
  itemQuantity = ConfigData::dailyRewardValue;
  SetText(txtRewardQuantity, std::to_string(itemQuantity));
  SetText(txtClamiedRewardQuantity, std::to_string(itemQuantity));
}

void PopupDailyReward::OnClick_Show() { Show(nullptr, 0.3f); }

void PopupDailyReward::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  // The same popup can open again after a claim, so every part that Accept switched is put back to
  // the offer state here.
  SetActive(goBtnNo, true);
  SetActive(goBtnAccept, true);
  SetActive(goBtnConfirm, false);
  SetActive(goIdle, true);
  SetActive(goRewardClaim, false);
  SetActive(goRewardGroup, true);
  PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, kGiftAd, kItem);
  ShowRewardText();
  SetText(content, ModuleText::Get(1316));
  TopBar(false);
  // A true left from the last opening would make OnClick_Accept return at once and make Hide
  // announce a gift that was not taken.
  isAccepted = false;
  // Undoes a stretched scale in case the squash from Accept was cut short.
  if (engine::ui::RectTransform* body = rtBody.Get()) body->SetLocalScale({1, 1, 1});
  SetActive(rtRewardCalimNpcBody ? rtRewardCalimNpcBody->gameObject() : nullptr, false);
  // Ends a loop left over from before, so that two loops never move the same figure. It also
  // clears idle_, which is why the flag is set only after this call.
  StopAnim();
  idle_ = true;
  idleProcess = StartCoroutine(CoIdle());
}

engine::Routine PopupDailyReward::CoIdle() {
  using engine::Ease;
  using engine::Tweens;
  // Each pass starts one sway and waits for its full length, so passes do not overlap. At the
  // default 0.8 s the turn to 7 or -7 degrees takes 0.8 s and the stretch to 1.05 the first 0.4 s.
  // The loop has no end of its own; StopAnim ends it.
  while (true) {
    // The floor keeps a zero or negative setting from running the loop without a real pause.
    const float d = std::max(0.05f, fAnimDuration);
    if (engine::ui::RectTransform* npc = rtNpcBody.Get()) {
      // Drops what is left of the last pass, so old and new tweens do not pull at the same
      // rotation and scale.
      Tweens::Kill(static_cast<engine::Transform*>(npc));
      npc->SetLocalScale({1, 1, 1});
      Tweens::LocalRotate(npc, {0, 0, movementSet ? -7.0f : 7.0f}, d).SetEase(Ease::InOutCirc);
      engine::Ref<PopupDailyReward> self(this);
      Tweens::Scale(npc, engine::Vector3{1, 1.05f, 1}, d / 2).SetEase(Ease::InOutCirc).OnComplete([self, d] {
        PopupDailyReward* p = self.Get();
        // The flag is tested so that no further tween starts once StopAnim has run.
        if (p && p->idle_ && p->rtBody) Tweens::Scale(p->rtBody.Get(), 1.0f, d / 2).SetEase(Ease::InOutCirc);
      });
    }
    ++swings;
    movementSet = !movementSet;
    co_await engine::WaitForSeconds(d);
  }
}

void PopupDailyReward::StopAnim() {
  // The coroutine goes first so it cannot start another sway. Tweens already under way do not
  // depend on it and are killed separately below.
  StopCoroutine(idleProcess);
  idle_ = false;
  if (engine::ui::RectTransform* npc = rtNpcBody.Get()) engine::Tweens::Kill(static_cast<engine::Transform*>(npc));
}

void PopupDailyReward::Hide(Callback completeEvent, float duration) {
  // Without this test a second Hide would call the listener and ShowRewardFrag again for the same
  // gift.
  if (!isShow()) return;
  PopupBase::Hide(std::move(completeEvent), duration);
  TopBar(true);
  StopAnim();
  // The listener is called from here only for an accepted gift, so it receives true and hears
  // nothing of a refusal.
  if (CheckAcceptEvent && isAccepted) CheckAcceptEvent(isAccepted);
  // The gift was already granted in the ad callback. The count passed on is six times the
  // quantity, so 5 gives 30, clamped to the int32 range.
  if (isAccepted) {
    if (UIManager_Outgame* ui = UIManager_Outgame::instance())
      ui->ShowRewardFrag(RewardType::Gem, numeric::SaturateToInt32(int64_t{itemQuantity} * 6), engine::Vector3{}, 0);
  }
}

void PopupDailyReward::OnClick_Hide() {
  // The button closes the popup without going through the back stack, so the stack entry is taken
  // off here first.
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

void PopupDailyReward::OnClick_Accept() {
  if (isAccepted) return;
  PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, kGiftAd, kItem);
  PelorinReporter::SetReportAd(kGiftAd, kItem);
  StaticCanvasManager::SetLoading(true);
  engine::Ref<PopupDailyReward> self(this);
  AdWrapper::Inst()->ShowAd(AdType::DailyReward, [self](bool earned) {
    if (!PurchaseManager::AdAnswered(earned)) return;
    PopupDailyReward* p = self.Get();
    UserData* u = UserDataManager::userData();
    // Tested again at the ad's answer. If the popup or the user data is gone, or the gift is
    // already taken, nothing is paid and the cooldown does not start.
    if (!p || !u || p->isAccepted) return;
    UserDataManager::GetReward(2, p->itemQuantity, 0.0f);
    // The cooldown runs from the server time at the ad's answer, not from the opening or the
    // click.
    u->dailyRewardCooltime = Infra::serverTime().AddSeconds(ConfigData::dailyRewardCooltime);
    PurchaseManager::CountAdView();
    // The count stops at its upper limit instead of wrapping round.
    u->dailyRewardAdViewCount = numeric::SaturatingAdd(u->dailyRewardAdViewCount, 1);
    // One save holds the gift, the cooldown and both ad counts, and it comes before any change on
    // screen.
    UserDataManager::SaveUserData();
    p->Accept();
  });
}

// Only the visible half of a claim: it pays nothing, so it must follow the grant in the ad
// callback. Setting isAccepted blocks a second claim and tells Hide that a gift was taken.
void PopupDailyReward::Accept() {
  SetActive(goBtnNo, false);
  SetActive(goBtnAccept, false);
  SetActive(goBtnConfirm, true);
  SetActive(goIdle, false);
  SetActive(goRewardClaim, true);
  SetActive(goRewardGroup, false);
  isAccepted = true;
  SetText(content, ModuleText::Get(1317));
  // Must come before the body tweens below, so that no idle callback rescales the body during the
  // squash.
  StopAnim();
  using engine::Ease;
  using engine::Tweens;
  if (engine::ui::RectTransform* body = rtBody.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(body));
    // The body starts wide and low, becomes narrow and tall within 0.15 s, and returns to normal
    // in another 0.15 s, 0.3 s in all.
    body->SetLocalScale({1.15f, 0.85f, 1});
    engine::Ref<engine::ui::RectTransform> ref(body);
    Tweens::Scale(body, engine::Vector3{0.85f, 1.15f, 1}, 0.15f).SetEase(Ease::InOutSine).OnComplete([ref] {
      if (engine::ui::RectTransform* b = ref.Get()) Tweens::Scale(b, 1.0f, 0.15f).SetEase(Ease::InOutSine);
    });
  }
  if (engine::ui::RectTransform* claimed = rtRewardCalimNpcBody.Get()) {
    claimed->gameObject()->SetActive(true);
    // Two hops in place, 15 high, 0.45 s each.
    const float y = claimed->anchoredPosition().y;
    engine::Ref<engine::ui::RectTransform> ref(claimed);
    // One hop is 0.225 s up and 0.225 s down, followed by the given callback. The resting height y
    // is read once before the first hop, so both hops land at the same place and the rises do not
    // add up.
    auto hop = [ref, y](std::function<void()> then) {
      engine::ui::RectTransform* c = ref.Get();
      if (!c) return;
      engine::Tweens::Kill(static_cast<engine::Transform*>(c));
      engine::ui::UiTweens::AnchorPosY(c, y + 15, 0.225f).OnComplete([ref, y, then] {
        if (engine::ui::RectTransform* d = ref.Get())
          engine::ui::UiTweens::AnchorPosY(d, y, 0.225f).OnComplete([then] {
            if (then) then();
          });
      });
    };
    // The outer callback holds its own copy of hop, because the local one is gone when the first
    // hop ends. The null callback ends the chain after the second.
    hop([hop] { hop(nullptr); });
  }
}

void PopupDailyReward::BuildContent() {
  // Nothing here guards against a second call, which would add another full set of widgets under
  // the body.
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  if (engine::Transform* title = body->Find("txtTitle"))
    title->gameObject()->AddComponent<UILocalizedText>()->textID = econtext::kDailyGiftTitle;
  content = econbuild::Label(body, "txtGiftContent", {500, 80}, {0, 200}, 24);
  goIdle = uibuild::Node("goIdle", body, {400, 100}, {0, 40});
  // As a child of goIdle, this figure disappears when Accept hides that group. The claimed figure
  // hangs from the body itself at {0, 40}, the same spot, so one takes the other's place.
  engine::GameObject* npc = uibuild::Node("rtNpcBody", goIdle->transform(), {120, 160}, {0, 0});
  uibuild::AddImage(npc, engine::Color(0.8f, 0.7f, 0.5f, 1));
  rtNpcBody = uibuild::RectOf(npc);
  // The gift: the gem icon and the quantity, while it is offered.
  goRewardGroup = uibuild::Node("goRewardGroup", body, {300, 60}, {0, -110});
  uibuild::AddImage(uibuild::Node("imgGem", goRewardGroup->transform(), {50, 50}, {-50, 0}))
      ->SetSprite(Assets::GetCurrencyIconSprite(CurrencyType::Gem));
  txtRewardQuantity = econbuild::Label(goRewardGroup->transform(), "txtRewardQuantity", {150, 50}, {40, 0}, 30);
  // Lies exactly over goRewardGroup; Show and Accept switch the pair so that only one is visible.
  goRewardClaim = uibuild::Node("goRewardClaim", body, {300, 60}, {0, -110});
  uibuild::AddImage(uibuild::Node("imgGem", goRewardClaim->transform(), {50, 50}, {-50, 0}))
      ->SetSprite(Assets::GetCurrencyIconSprite(CurrencyType::Gem));
  txtClamiedRewardQuantity = econbuild::Label(goRewardClaim->transform(), "txtClamiedRewardQuantity", {150, 50}, {40, 0}, 30);
  goRewardClaim->SetActive(false);
  engine::GameObject* claimedNpc = uibuild::Node("rtRewardCalimNpcBody", body, {120, 160}, {0, 40});
  uibuild::AddImage(claimedNpc, engine::Color(0.8f, 0.7f, 0.5f, 1));
  rtRewardCalimNpcBody = uibuild::RectOf(claimedNpc);
  claimedNpc->SetActive(false);
  goBtnNo = econbuild::Button(body, "btnGiftNo", "", {180, 80}, {-120, -220},
                              engine::Delegate<>::Bind(this, &PopupDailyReward::OnClick_Hide), engine::Color(0.4f, 0.4f, 0.4f, 1));
  econbuild::BindText(econbuild::ButtonText(goBtnNo), 1049);
  goBtnAccept = econbuild::Button(body, "btnGiftAccept", "", {180, 80}, {120, -220},
                                  engine::Delegate<>::Bind(this, &PopupDailyReward::OnClick_Accept));
  econbuild::BindText(econbuild::ButtonText(goBtnAccept), 1013);
  uibuild::AddImage(uibuild::Node("imgAd", goBtnAccept->transform(), {36, 36}, {-70, 0}))->SetSprite(Assets::GetIconSprite("ad_02"));
  // Confirm uses the same handler as the refusal button. The gift has been paid by then, and Hide
  // tells the two cases apart by isAccepted.
  goBtnConfirm = econbuild::Button(body, "btnGiftConfirm", "", {200, 80}, {0, -220},
                                   engine::Delegate<>::Bind(this, &PopupDailyReward::OnClick_Hide));
  econbuild::BindText(econbuild::ButtonText(goBtnConfirm), 1013);
  goBtnConfirm->SetActive(false);
}

// ---- the tax office's idle coins ----

void PopupIdleRewardBonus::SetInfo(int32_t rewardCoin, std::function<void()> okCallback) {
  reward = rewardCoin;
  SetText(txtReward, std::to_string(rewardCoin));
  SetText(txtDesc, textfmt::Format(ModuleText::Get(1139), rewardCoin));
  // Kept until Close, which runs it once; the ad callback clears it instead, having collected the
  // coins itself.
  onClickOk = std::move(okCallback);
  // Show does not reset this flag, so SetInfo has to be called for each new collection, or the ad
  // button stays dead after one paid ad.
  isShowAd = false;
}

// A plain timer: while sequence_ is set, Close, OK and the ad button hold back. Stopping the
// coroutine early skips the reset, so whoever stops it must clear the flag or start a new sequence
// at once.
engine::Routine PopupIdleRewardBonus::CoSequence(float seconds) {
  sequence_ = true;
  co_await engine::WaitForSeconds(seconds);
  sequence_ = false;
}

void PopupIdleRewardBonus::Show(Callback, float) {
  // Does not call PopupBase::Show, so the shown flag, the activation and onShow are all handled
  // here. Both arguments are unused.
  if (isShow()) return;
  SetIsShow(true);
  gameObject()->SetActive(true);
  if (onShow) onShow();
  SetActive(itemBtnOk, false);
  SetActive(goGetButton, true);
  PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, kIdleAd, kItem);
  // An older sequence must not end during the new one and clear sequence_ too early. The new one
  // lasts 0.045 * 3 = 0.135 s.
  StopCoroutine(cachedProcess);
  // The show sequence: the parts pop in 0.045 s apart, over 0.3 s each.
  cachedProcess = StartCoroutine(CoSequence(0.045f * 3));
}

void PopupIdleRewardBonus::Hide(Callback completeEvent, float) {
  if (!isShow()) return;
  SetIsShow(false);
  if (onHide) onHide();
  StopCoroutine(cachedProcess);
  // The stopped coroutine never reaches its own reset, so the flag is cleared here.
  sequence_ = false;
  engine::Ref<PopupIdleRewardBonus> self(this);
  // The object goes off 0.25 s later, whatever duration was passed. If the popup was opened again
  // meanwhile, isShow is true and it stays on; completeEvent runs in both cases.
  Tweens::DelayedCall(this, 0.25f, [self, completeEvent] {
    if (PopupIdleRewardBonus* p = self.Get(); p && !p->isShow()) p->gameObject()->SetActive(false);
    if (completeEvent) completeEvent();
  });
}

void PopupIdleRewardBonus::Close() {
  if (!isShow()) return;
  if (sequence_) {
    // The back key took the popup's entry while it was still showing: put it back, so the
    // popup stays with exactly one entry of its own.
    engine::Ref<PopupIdleRewardBonus> ref(this);
    CommandManager::Push(CommandManager::CloseAction::Keyed(this, 2, [ref] {
      if (PopupIdleRewardBonus* p = ref.Get()) p->Close();
    }));
    return;
  }
  std::function<void()> ok = std::move(onClickOk);
  // A moved-from std::function has no defined content, so it is emptied explicitly. Doing this
  // before Hide and the call lets the callback set up the popup again without losing its new
  // action.
  onClickOk = nullptr;
  Hide(PostPopupHook, 0.2f);
  if (ok) ok();
}

void PopupIdleRewardBonus::OnClick_Ok() {
  // Pops only this popup's own entry, and only when the close goes ahead.
  if (!isShow() || sequence_) return;
  // The sequence test above has passed, so Close will go through and will not put the entry back.
  CommandManager::Pop();
  Close();
}

void PopupIdleRewardBonus::OnClick_ShowAd() {
  // isShowAd is set once an ad has paid, which allows one ad collection for each SetInfo.
  if (isShowAd || sequence_) return;
  PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, kIdleAd, kItem);
  PelorinReporter::SetReportAd(kIdleAd, kItem);
  StaticCanvasManager::SetLoading(true);
  engine::Ref<PopupIdleRewardBonus> self(this);
  AdWrapper::Inst()->ShowAd(AdType::IdleReward, [self](bool earned) {
    if (!PurchaseManager::AdAnswered(earned)) return;
    PopupIdleRewardBonus* p = self.Get();
    UserData* u = UserDataManager::userData();
    if (!p || !u || p->isShowAd) return;
    PurchaseManager::CountAdView();
    // The amount is worked out by this call and not taken from reward, which is why the field and
    // the label are rewritten below.
    const int32_t amount = UserDataManager::CollectIdleRewardCoin(ConfigData::idleRewardAdBonusWeight);
    UserDataManager::SaveUserData();
    // The ad path has already collected, so a later Close must not run the caller's OK action as
    // well.
    p->onClickOk = nullptr;
    p->isShowAd = true;
    SetActive(p->itemBtnOk, true);
    SetActive(p->goGetButton, false);
    p->reward = amount;
    SetText(p->txtReward, std::to_string(amount));
    p->StopCoroutine(p->cachedProcess);
    // Holds off OK and Close for 0.4 + 1/60, about 0.417 s, after the buttons change.
    p->cachedProcess = p->StartCoroutine(p->CoSequence(0.4f + 1.0f / 60));
  });
}

void PopupIdleRewardBonus::BuildContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  econbuild::BindTitle(body, econtext::kIdleBonusTitle);
  txtDesc = econbuild::Label(body, "txtIdleDesc", {500, 60}, {0, 150}, 24);
  txtReward = econbuild::Label(body, "txtIdleReward", {300, 60}, {0, 50}, 36);
  // Shares its place with itemBtnOk: Show offers this one, and the ad callback swaps it for the OK
  // button.
  goGetButton = uibuild::Node("goGetButton", body, {300, 100}, {0, -200});
  econbuild::Button(goGetButton->transform(), "btnIdleAd", textfmt::Format(ModuleText::Get(1159), 300), {280, 80}, {0, 0},
                    engine::Delegate<>::Bind(this, &PopupIdleRewardBonus::OnClick_ShowAd));
  itemBtnOk = econbuild::Button(body, "btnIdleOk", ModuleText::Get(1013), {200, 80}, {0, -200},
                                engine::Delegate<>::Bind(this, &PopupIdleRewardBonus::OnClick_Ok));
  itemBtnOk->SetActive(false);
  // Leaving by X takes the OK path, so it also runs the caller's action and is refused while a
  // sequence runs.
  econbuild::Button(body, "btnIdleClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupIdleRewardBonus::OnClick_Ok), engine::Color(0.55f, 0.25f, 0.2f, 1));
}
