// The wagon's chest details, the chest contents list and the contents tooltip.
#include <algorithm>
#include <array>

#include "engine/input.h"
#include "engine/tween/tween.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/econ_texts.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/economy_ui/ui_item_content_desc.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"

using engine::Ease;
using engine::Tweens;

namespace {

// Skips unset widgets, so the SetInfo methods can run on a popup whose content could not be built.
void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}
void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void PostPopupHook() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}

const engine::Color kStarOn(255 / 255.0f, 177 / 255.0f, 0, 1);
const engine::Color kStarOff(166 / 255.0f, 142 / 255.0f, 104 / 255.0f, 1);
constexpr int32_t kTierText = 1457;  // "Tier"

}  // namespace

// ---- the wagon's chest details ----

void PopupLootBoxDetailInfo::SetInfo(UserTradeData* t) {
  // Must come first, since the widgets filled below are made there. A null trade is still stored,
  // but the texts and pictures then keep their earlier content.
  BuildContent();
  cachedData = t;
  trade = t;
  if (!t) return;
  SetText(txtLootBoxName, t->name());
  const RewardDataRow* reward = t->rewardData();
  if (engine::ui::Image* img = imgLootBox.Get()) {
    img->SetSprite(Assets::GetChestSprite(reward ? reward->itemId() : 0));
    img->SetNativeSize();
  }
  const UserData* u = UserDataManager::userData();
  // A negative count or a missing profile is treated as 0.
  const int32_t free = std::max(0, u ? u->currentTradeCount() : 0);
  // The number before the slash is the count held and the 1 is fixed: a count of 2 reads "2/1",
  // while 0 reads "0/1" with the zero in a warning colour.
  SetText(txtStartPrice, free > 0 ? textfmt::Format("{0}/1", free) : textfmt::Format("<color=#FF4E63FF>{0}</color>/1", free));
  const ChestDataRow* chest = t->chestData();
  // Without a chest row the summary is worked out from zero coins and zero tokens, so both lines
  // still get a text.
  const economy_rules::WagonSummary s =
      economy_rules::WagonChestSummary(chest ? chest->coin() : 0, chest ? chest->token() : 0, t->star);
  SetText(txtRewardCoinValue, textfmt::Format("x{0} ~ {1}", s.coinMin, s.coinMax));
  SetText(txtRewardCount, textfmt::Format("x{0}", s.tokens));
  if (chest) {
    // The index serves as the rate's position, the row's position and the ChestReward value at
    // once, so all three orders have to match. The shorter list ends the loop, and without a chest
    // row the old rates stay.
    const auto rates = UIItemRewardProb::PlayerBlockRates(*chest);
    for (size_t i = 0; i < rates.size() && i < probList.size(); ++i)
      SetItemProb(probList[i].Get(), rates[i], static_cast<ChestReward>(i));
  }
  const TradeDataRow* row = t->infoData();
  SetText(txtTime, MyUtill::GetTimeStr(row ? row->duration() : 0));
  // Stars light from the left: a trade with 2 stars lights the first two of three. A value of 0
  // lights none, and one above 3 lights them all.
  for (size_t i = 0; i < imgStarList.size(); ++i)
    if (engine::ui::Image* star = imgStarList[i].Get()) star->SetColor(static_cast<int32_t>(i) < t->star ? kStarOn : kStarOff);
}

void PopupLootBoxDetailInfo::SetItemProb(UIItemRewardProb* item, float rate, ChestReward type) {
  if (item) item->SetInfo(type, rate);
}

void PopupLootBoxDetailInfo::OnClick_Info() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupLootBoxDesc(true);
}

// The start handler gets the trade before the popup closes. Its outcome is not looked at, so the
// popup closes either way, and also when no handler is set.
void PopupLootBoxDetailInfo::OnClick_Open() {
  if (onStartTrade) onStartTrade(cachedData);
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

void PopupLootBoxDetailInfo::OnClick_Close() {
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

void PopupLootBoxDetailInfo::MakeContent() {
  econbuild::HideFrameClose(this);
  // Without a body no widget is made. SetInfo copes with that, because it tests each widget and
  // loops over empty lists.
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  econbuild::HideTitle(body);
  txtLootBoxName = econbuild::Label(body, "txtLootBoxName", {500, 50}, {0, 280}, 32);
  imgLootBox = uibuild::AddImage(uibuild::Node("imgLootBox", body, {160, 160}, {0, 170}));
  // The stars stand at x -50, 0 and 50. SetInfo colours as many as this list holds.
  for (int32_t i = 0; i < 3; ++i)
    imgStarList.emplace_back(uibuild::AddImage(uibuild::Node("imgStar" + std::to_string(i), body, {40, 40}, {-50.0f + 50.0f * i, 80})));
  txtRewardCoinValue = econbuild::Label(body, "txtRewardCoinValue", {300, 36}, {-120, 35}, 24);
  txtRewardCount = econbuild::Label(body, "txtRewardCount", {200, 36}, {150, 35}, 24);
  // The rows run down from y -10 in steps of 40 to -170, just above the time at -215. Their order
  // is the ChestReward order that SetInfo relies on, so a new kind of drop needs a row here.
  for (int32_t i = 0; i < 5; ++i)
    probList.emplace_back(UIItemRewardProb::Build(body, "prob" + std::to_string(i), {400, 36}, {0, -10.0f - 40.0f * i}, 20));
  txtTime = econbuild::Label(body, "txtTime", {300, 36}, {0, -215}, 22);
  econbuild::Button(body, "btnLootBoxDesc", "?", {70, 70}, {230, 170},
                    engine::Delegate<>::Bind(this, &PopupLootBoxDetailInfo::OnClick_Info));
  engine::GameObject* open = econbuild::Button(body, "btnLootBoxStart", ModuleText::Get(1158), {260, 90}, {0, -280},
                                               engine::Delegate<>::Bind(this, &PopupLootBoxDetailInfo::OnClick_Open));
  // A child of the start button, placed 60 below its centre. The button is 90 high, so the label's
  // centre lies under its lower edge and moves along with the button.
  txtStartPrice = econbuild::Label(open->transform(), "txtStartPrice", {260, 30}, {0, -60}, 22);
  econbuild::Button(body, "btnLootBoxDetailClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupLootBoxDetailInfo::OnClick_Close),
                    engine::Color(0.55f, 0.25f, 0.2f, 1));
}

// ---- the chest contents list ----

void PopupLootBoxDesc::SetInfo(bool blockChest) {
  isBlockChest = blockChest;
  SetText(txtTitle, ModuleText::Get(blockChest ? 1251 : 1445));
  for (engine::GameObject* go : goBlockContentList) SetActive(go, blockChest);
  for (engine::GameObject* go : goEquipContentList) SetActive(go, !blockChest);
}

// Hides without touching the command stack, whereas OnClick_Close below takes an entry off first.
// A caller that has already popped its entry needs this one.
void PopupLootBoxDesc::Close() { Hide(nullptr, 0.2f); }

void PopupLootBoxDesc::OnClick_Close() {
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
}

// Keeps no built flag: each call appends another full set of rows, so it is meant for one call per
// popup.
void PopupLootBoxDesc::BuildContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  econbuild::HideTitle(body);
  txtTitle = econbuild::Label(body, "txtLootBoxDescTitle", {500, 50}, {0, 280}, 32);
  // One entry per bucket a chest of each kind draws from, named in the player's language.
  const std::string block[] = {ModuleText::Get(econtext::kBlockTokens), ModuleText::GetRarityText(RarityType::Common),
                               ModuleText::GetRarityText(RarityType::Rare), ModuleText::GetRarityText(RarityType::Special),
                               ModuleText::GetRarityText(RarityType::Legend)};
  // Five rows from y 180 down to -20, one for each name in the array above; the count and the
  // array have to change together.
  for (int32_t i = 0; i < 5; ++i)
    goBlockContentList.push_back(
        econbuild::Label(body, "goBlockContent" + std::to_string(i), {400, 40}, {0, 180.0f - 50.0f * i}, 22, block[i])->gameObject());
  // These start at the same height as the block rows and overlap them, which works because SetInfo
  // shows one list at a time. The index is raised by one, so the tiers read 1 to 4.
  for (int32_t i = 0; i < 4; ++i)
    goEquipContentList.push_back(econbuild::Label(body, "goEquipContent" + std::to_string(i), {400, 40},
                                                  {0, 180.0f - 50.0f * i}, 22,
                                                  textfmt::Format("{0} {1}", ModuleText::Get(kTierText), i + 1))
                                     ->gameObject());
  econbuild::Button(body, "btnLootBoxDescClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupLootBoxDesc::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}

// ---- the contents tooltip ----

void UIItemContentDesc::SetInfo(const RewardDataRow* rewardData) {
  // A reward that is not a chest, or a chest missing from the table, leaves the contents as they
  // were.
  if (!rewardData || rewardData->rewardItemType != RewardType::Chest) return;
  const ChestDataRow* chest = DataManager::chestData() ? DataManager::chestData()->Get(rewardData->itemId()) : nullptr;
  if (!chest) return;
  SetText(txtTitle, ModuleText::Get(chest->name()));
  const int32_t coin = chest->coin();
  SetActive(goCoinGroup, coin > 0);
  // The range is the chest's coins less and plus a tenth: 100 coins read "x90 ~ 110". A chest
  // without coins has the whole line hidden.
  if (coin > 0)
    SetText(txtRewardCoinValue, textfmt::Format("x{0} ~ {1}", numeric::RoundToEven(coin * 0.9f), numeric::RoundToEven(coin * 1.1f)));
  // The kind of chest is told from its token rate: above 0 it is a block chest and counts its
  // tokens, otherwise its reward count is used. At most one rate container is shown, and none when
  // that count is 0.
  const bool blockChest = chest->probBlockToken() > 0;
  const int32_t n = blockChest ? chest->token() : chest->rewardCount();
  SetActive(goProbContainerBlock, n > 0 && blockChest);
  SetActive(goProbContainerEquip, n > 0 && !blockChest);
  if (n > 0) {
    SetText(txtRewardCount, textfmt::Format("x{0}", n));
    if (engine::ui::Image* icon = imgItemIcon.Get()) {
      icon->SetSprite(Assets::GetIconSprite(blockChest ? "item" : "equipment"));
      icon->SetNativeSize();
    }
    UIItemRewardProb::ShowChestRates(*chest, blockChest, probListBlock, probListEquip);
  }
  // The box loses 65 of its height when there is no coin line.
  if (engine::ui::RectTransform* box = rtBox.Get()) box->SetSizeDelta({320, coin > 0 ? 265.0f : 200.0f});
}

void UIItemContentDesc::SetItemProb(UIItemRewardProb* item, float rate, ChestReward type) {
  if (item) item->SetInfo(type, rate);
}

void UIItemContentDesc::Show(engine::Vector3 pos, const RewardDataRow* data) {
  if (engine::ui::RectTransform* body = rtBody.Get()) body->SetPosition(pos);
  SetInfo(data);
  engine::ui::RectTransform* pivot = rtPivot.Get();
  // A closing tween may still be running, and its completion would switch the box off again after
  // this call has shown it.
  if (pivot) Tweens::Kill(static_cast<engine::Transform*>(pivot));
  SetActive(goTalkbox, true);
  if (pivot) {
    // Starts small and flatter than it is wide; OutBack carries the scale slightly past 1 before
    // it settles.
    pivot->SetLocalScale({0.1f, 0.2f, 1});
    Tweens::Scale(pivot, 1.0f, 0.25f).SetEase(Ease::OutBack).SetUpdate(true);
  }
  // Stops the wait of an earlier Show, so that one routine at a time watches for the press.
  StopCoroutine(talkBoxProcess);
  talkBoxProcess = StartCoroutine(CoCloseOnPress());
}

engine::Routine UIItemContentDesc::CoCloseOnPress() {
  // From the frame of the call on: the first press anywhere closes it.
  while (true) {
    if (engine::Input::GetMouseButtonDown(0)) {
      // Hide also stops talkBoxProcess, which is this very routine, so no work may follow the
      // call.
      Hide();
      co_return;
    }
    // Gives up control until the next frame; without it the loop would never let the frame end.
    co_await engine::NextFrame{};
  }
}

void UIItemContentDesc::Hide() {
  // Stopped before the shrink starts, so a press during the closing does not call Hide a second
  // time.
  StopCoroutine(talkBoxProcess);
  engine::ui::RectTransform* pivot = rtPivot.Get();
  if (!pivot) {
    SetActive(goTalkbox, false);
    return;
  }
  // Ends an opening that is still growing, which would otherwise pull the scale against the
  // shrink.
  Tweens::Kill(static_cast<engine::Transform*>(pivot));
  engine::GameObject* box = goTalkbox;
  engine::Ref<UIItemContentDesc> self(this);
  Tweens::Scale(pivot, engine::Vector3{0, 0, 1}, 0.125f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([self, box] {
    // The box stays active until the shrink is over. It is held as a plain pointer, so the Ref to
    // the tooltip is tested first and a tooltip that is gone leaves it untouched.
    if (self) SetActive(box, false);
  });
}

// Each nested node has one job: rtBody is positioned, goTalkbox switched on and off, rtPivot
// scaled and rtBox resized. This keeps the animation from disturbing place or size. The component
// sits on the outer node, which Show and Hide leave active.
UIItemContentDesc* UIItemContentDesc::Build(engine::Transform* parent) {
  engine::GameObject* go = uibuild::Node("UIItemContentDesc", parent, {320, 265});
  auto* c = go->AddComponent<UIItemContentDesc>();
  c->rtBody = uibuild::RectOf(go);
  c->goTalkbox = uibuild::Node("goTalkbox", go->transform(), {320, 265});
  engine::GameObject* pivot = uibuild::Node("rtPivot", c->goTalkbox->transform(), {320, 265});
  c->rtPivot = uibuild::RectOf(pivot);
  engine::GameObject* box = uibuild::Node("rtBox", pivot->transform(), {320, 265});
  uibuild::AddImage(box, engine::Color(0.95f, 0.9f, 0.8f, 1));
  c->rtBox = uibuild::RectOf(box);
  engine::Transform* b = box->transform();
  c->txtTitle = econbuild::Label(b, "txtContentTitle", {300, 36}, {0, 105}, 22);
  c->goCoinGroup = uibuild::Node("goCoinGroup", b, {300, 30}, {0, 70});
  c->txtRewardCoinValue = econbuild::Label(c->goCoinGroup->transform(), "txtContentCoin", {300, 30}, {0, 0}, 18);
  c->imgItemIcon = uibuild::AddImage(uibuild::Node("imgItemIcon", b, {30, 30}, {-120, 40}));
  c->txtRewardCount = econbuild::Label(b, "txtContentCount", {200, 30}, {0, 40}, 18);
  c->goProbContainerBlock = uibuild::Node("goProbContainerBlock", b, {300, 150}, {0, -40});
  c->goProbContainerEquip = uibuild::Node("goProbContainerEquip", b, {300, 150}, {0, -40});
  // Rows are 28 apart from y 56 down, so five end at -56 and four at -28. Both containers use the
  // same names from "prob0" on, so a row's name is unique only within its container.
  auto rows = [](engine::GameObject* parentGo, int32_t n, std::vector<engine::Ref<UIItemRewardProb>>& out) {
    for (int32_t i = 0; i < n; ++i)
      out.emplace_back(UIItemRewardProb::Build(parentGo->transform(), "prob" + std::to_string(i), {300, 28},
                                               {0, 56.0f - 28.0f * i}, 16));
  };
  rows(c->goProbContainerBlock, 5, c->probListBlock);
  rows(c->goProbContainerEquip, 4, c->probListEquip);
  c->goTalkbox->SetActive(false);
  return c;
}
