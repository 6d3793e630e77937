/*
 * Shows the player-level track and pays out its level rewards. Show builds the widgets once, has
 * Init place one node per row of the level table, then scrolls to the player's height and fades
 * in, while UpdateInfo redraws fill, cursor and nodes from the profile. A tap on a node goes
 * through the static onClickReward, which Init binds to the popup, so nodes only read the profile
 * and OnRewardClick alone changes it. The shared record of claims is UserData's levelRewardList,
 * one flag per level. BuildContent has to run before Init, because Init spaces the nodes that it
 * adds to the list.
 */
#include "game/economy_ui/level_track.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/econ_texts.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_localized_text.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

// A null row or an unloaded reward table gives null, and callers then fall back to item id 0.
const RewardDataRow* RewardOf(const PlayerLevelDataRow* row) {
  return row && DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr;
}

// Levels count from 1 and the list from 0, so level 3 reads entry 2. A level past the list's end
// reads as 0, unclaimed: the list may be shorter than the level table until OnRewardClick grows
// it.
int32_t LevelFlag(const UserData* u, int32_t level) {
  if (!u || level < 1 || static_cast<size_t>(level) > u->levelRewardList.size()) return 0;
  return u->levelRewardList[static_cast<size_t>(level - 1)];
}

// The experience share of the current level; 0 at the top level.
float ExpRatio(const UserData* u) {
  // A requirement of zero or less stops here, before it can become a divisor. The clamp holds the
  // share at 1 when the experience exceeds the requirement; 30 of 120 gives 0.25.
  if (!u || u->isMaxLevel() || u->reqXp() <= 0) return 0;
  return std::clamp(static_cast<float>(u->Xp()) / static_cast<float>(u->reqXp()), 0.0f, 1.0f);
}

// Given to Hide as its completion callback. Hide calls it after marking the popup as not shown, so
// the panel refresh does not wait for the fade.
void PostPopupHook() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// A node's art is centred on the track's line at this x.
constexpr float kLineX = -220;

}  // namespace

// ---- cursor ----

void ItemLevelProgressCursor::UpdateInfo() {
  const UserData* u = UserDataManager::userData();
  if (!u || !txtXp) return;
  txtXp->SetText(u->isMaxLevel() ? std::string("MAX!") : textfmt::Format("{0}/{1}", u->Xp(), u->reqXp()));
}

// ---- a node ----

void ItemLevelProgress::SetInfo(const PlayerLevelDataRow* row, float pos) {
  // Stored before the null test on purpose of the later calls: a null row clears the node, and
  // IsRewardable and UpdateInfo then do nothing on it.
  cachedData = row;
  if (!row) return;
  if (txtLevel) txtLevel->SetText(std::to_string(row->level()));
  const bool withReward = row->level() != 1;
  // The group also holds the claim button, so hiding it leaves level 1 with nothing to tap.
  SetActive(goRewardGroup, withReward);
  if (withReward) {
    const RewardDataRow* reward = RewardOf(row);
    const int32_t chestId = reward ? reward->itemId() : 0;
    if (engine::ui::Image* img = imgReward.Get()) {
      img->SetSprite(Assets::GetChestSprite(chestId));
      // Comes after SetSprite because the size is taken from the sprite just set.
      img->SetNativeSize();
    }
    const ChestDataRow* chest = DataManager::chestData() ? DataManager::chestData()->Get(chestId) : nullptr;
    if (txtRewardName) txtRewardName->SetText(chest ? ModuleText::Get(chest->name()) : std::string());
  }
  // Only the height changes; the x set at build time is kept.
  if (engine::ui::RectTransform* body = rtBody.Get()) body->SetAnchoredPosition({body->anchoredPosition().x, pos});
}

// Claimable means reached and not yet flagged. For a player at level 5, level 4 with flag 0
// qualifies, level 4 with flag 1 does not, and neither does level 6.
bool ItemLevelProgress::IsRewardable() const {
  const UserData* u = UserDataManager::userData();
  if (!u || !cachedData) return false;
  return LevelFlag(u, cachedData->level()) < 1 && u->level >= cachedData->level();
}

void ItemLevelProgress::UpdateInfo() {
  const UserData* u = UserDataManager::userData();
  if (!u || !cachedData) return;
  reached_ = u->level >= cachedData->level();
  // A reached node gets a null material, so one that was grey before a level-up loses the
  // grayscale look at the next refresh.
  const engine::MaterialPtr grey = reached_ ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage);
  for (engine::ui::Image* img : {imgIcon.Get(), imgIconLight.Get()})
    if (img) img->SetMaterial(grey);
  for (engine::ui::Image* img : {imgRewardBg1.Get(), imbRewardBg2.Get()})
    if (img) img->SetColor(reached_ ? COL_UNLOCK : COL_LOCK);
  if (imgReward) imgReward->SetColor(reached_ ? engine::Color::white() : engine::Color(0.5f, 0.5f, 0.5f, 1));
  if (txtRewardName) txtRewardName->SetColor(reached_ ? engine::Color::white() : engine::Color(0.75f, 0.75f, 0.75f, 1));
  const bool claimable = IsRewardable();
  SetActive(goRewardLight, claimable);
  engine::ui::RectTransform* reward = rtReward.Get();
  // The pulse loops without end and this method runs at each show and claim, so the old tween is
  // killed before the scale is set again; otherwise it would go on overwriting the scale or run
  // beside a second one.
  if (reward) Tweens::Kill(static_cast<engine::Transform*>(reward));
  if (claimable) {
    if (reward) {
      // The pulse starts narrow and tall and swings to wide and flat and back, 0.7 seconds each
      // way.
      reward->SetLocalScale({0.95f, 1.05f, 1});
      Tweens::Scale(reward, engine::Vector3{1.05f, 0.95f, 1}, 0.7f).SetEase(Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    }
    if (rtIcon) rtIcon->SetLocalScale({1.5f, 1.5f, 1});
  } else {
    // Killing the pulse leaves the picture at whatever scale it had reached, so the resting scale
    // is restored by hand.
    if (reward) reward->SetLocalScale({1, 1, 1});
    if (rtIcon) rtIcon->SetLocalScale({1, 1, 1});
  }
  pulsing_ = claimable;
  // The tick needs a flag above 0 and the claim light a flag below 1, so the two never show
  // together.
  SetActive(goCheckMark, LevelFlag(u, cachedData->level()) > 0);
}

// Passes the row on without testing whether it can be claimed; OnRewardClick turns down null,
// unreached and claimed rows.
void ItemLevelProgress::OnClick_Reward() {
  if (onClickReward) onClickReward(cachedData);
}

// The number n only goes into the object names. The level shown and the reward come later through
// SetInfo, so a freshly built node has no row yet.
ItemLevelProgress* ItemLevelProgress::Build(engine::Transform* parent, int32_t n) {
  const std::string num = std::to_string(n);
  engine::GameObject* go = uibuild::Node("ItemLevelProgress" + num, parent, {600, 76});
  engine::ui::RectTransform* rt = uibuild::RectOf(go);
  // Anchored to the bottom centre of the parent, which makes SetInfo's position a height above the
  // content's lower edge.
  rt->SetAnchors({0.5f, 0}, {0.5f, 0});
  auto* node = go->AddComponent<ItemLevelProgress>();
  node->rtBody = rt;
  engine::GameObject* light = uibuild::Node("imgIconLight", go->transform(), {74, 74}, {kLineX, 0});
  node->imgIconLight = uibuild::AddImage(light, engine::Color(1, 0.9f, 0.5f, 0.6f));
  engine::GameObject* icon = uibuild::Node("rtIcon", go->transform(), {56, 56}, {kLineX, 0});
  node->rtIcon = uibuild::RectOf(icon);
  node->imgIcon = uibuild::AddImage(icon);
  node->imgIcon->SetSprite(Assets::GetIconSprite("exp"));
  node->txtLevel = econbuild::Label(icon->transform(), "txtLevel", {56, 56}, {0, 0}, 24);
  // The reward: a tappable plate with the chest and its name, the claim light and the tick.
  engine::GameObject* group = uibuild::Node("goRewardGroup", go->transform(), {380, 70}, {60, 0});
  node->goRewardGroup = group;
  engine::GameObject* plate = uibuild::Fill("btnLevelReward" + num, group->transform());
  node->imgRewardBg1 = uibuild::AddImage(plate, ItemLevelProgress::COL_LOCK, true);
  uibuild::AddButton(plate, engine::Delegate<>::Bind(node, &ItemLevelProgress::OnClick_Reward));
  engine::GameObject* inner = uibuild::Node("imgRewardBg2", plate->transform(), {370, 10}, {0, -28});
  node->imbRewardBg2 = uibuild::AddImage(inner, ItemLevelProgress::COL_LOCK);
  // The claim light and the tick below both put their text around x 135 on the plate. They can
  // share the spot because UpdateInfo shows at most one of them.
  node->goRewardLight = uibuild::Node("goRewardLight", plate->transform(), {380, 70});
  uibuild::AddImage(node->goRewardLight, engine::Color(1, 0.85f, 0.3f, 0.35f));
  econbuild::Label(node->goRewardLight->transform(), "txtRewardTake", {90, 30}, {135, 0}, 20, ModuleText::Get(1310))
      ->gameObject()
      ->AddComponent<UILocalizedText>()
      ->textID = 1310;
  node->goRewardLight->SetActive(false);
  engine::GameObject* pic = uibuild::Node("rtReward", plate->transform(), {60, 60}, {-150, 0});
  node->rtReward = uibuild::RectOf(pic);
  // The picture is a child of rtReward, so the claim pulse scales it without moving the plate or
  // the name.
  node->imgReward = uibuild::AddImage(uibuild::Fill("imgReward", pic->transform()));
  node->txtRewardName = econbuild::Label(plate->transform(), "txtRewardName", {210, 40}, {-10, 4}, 22);
  node->goCheckMark = uibuild::Node("goCheckMark", plate->transform(), {90, 40}, {135, 0});
  uibuild::AddImage(uibuild::Node("imgCheck", node->goCheckMark->transform(), {36, 36}, {-30, 0}))
      ->SetSprite(Assets::GetIconSprite("check_00"));
  econbuild::Label(node->goCheckMark->transform(), "txtClaimed", {60, 30}, {14, 0}, 18, ModuleText::Get(econtext::kClaimed))
      ->gameObject()
      ->AddComponent<UILocalizedText>()
      ->textID = econtext::kClaimed;
  node->goCheckMark->SetActive(false);
  return node;
}

// ---- the track ----

void PopupPlayerLevelProgress::Init() {
  // Places and sizes are set once. What depends on the profile is redrawn by UpdateInfo at each
  // show.
  if (mInit) return;
  mInit = true;
  // The callback is static and can outlive this popup, so it holds a Ref and tests it at each call
  // instead of keeping a bare this.
  engine::Ref<PopupPlayerLevelProgress> self(this);
  ItemLevelProgress::onClickReward = [self](const PlayerLevelDataRow* row) {
    if (PopupPlayerLevelProgress* p = self.Get()) p->OnRewardClick(row);
  };
  const size_t n = itemLevelProgressList.size();
  // There is one gap fewer than there are nodes: 21 nodes give 4000 / 20 = 200. A single node
  // would divide by zero, so it gets 0.
  spacing = n > 1 ? maxSize / static_cast<float>(n - 1) : 0;
  const auto* t = DataManager::playerLevelData();
  // Row i goes to node i, the order in which BuildContent made them. The first node sits at 290,
  // the same base as both bars, and with two or more nodes the last one is at 4290, which leaves
  // 310 of the 4600 content height above it.
  for (size_t i = 0; i < n; ++i)
    if (itemLevelProgressList[i] && t && i < t->dataList().size())
      itemLevelProgressList[i]->SetInfo(t->dataList()[i], spacing * static_cast<float>(i) + 290);
  if (engine::ui::ScrollRect* s = scollRect.Get())
    if (engine::ui::RectTransform* c = s->content()) c->SetSizeDelta({c->sizeDelta().x, 4600});
  if (engine::ui::RectTransform* bg = rtFillBg.Get()) {
    bg->SetAnchoredPosition({bg->anchoredPosition().x, 290});
    bg->SetSizeDelta({bg->sizeDelta().x, maxSize});
  }
  const UserData* u = UserDataManager::userData();
  if (engine::ui::RectTransform* f = rtFill.Get()) {
    f->SetAnchoredPosition({f->anchoredPosition().x, 290});
    // A first height without the experience share; Show calls UpdateInfo soon after, which sets
    // the full FillHeight.
    f->SetSizeDelta({f->sizeDelta().x, spacing * static_cast<float>((u ? u->level : 1) - 1) + 40});
  }
}

// The fill covers the gaps below the current level plus 40, and experience then moves it over the
// gap less 80, so it ends 40 short of the next node at most. With a spacing of 200, level 3 and 30
// of 120 experience: 400 + 40 + 0.25 * 120 = 470.
float PopupPlayerLevelProgress::FillHeight() const {
  const UserData* u = UserDataManager::userData();
  const int32_t level = u ? u->level : 1;
  return spacing * static_cast<float>(level - 1) + 40 + ExpRatio(u) * (spacing - 80);
}

// FillHeight measured from the content's bottom: the 330 is the bars' base of 290 plus the same
// 40, so 470 becomes 760. A change to the bars' base or to FillHeight has to be made here too.
float PopupPlayerLevelProgress::FocusHeight() const {
  const UserData* u = UserDataManager::userData();
  const int32_t level = u ? u->level : 1;
  return spacing * static_cast<float>(level - 1) + 330 + ExpRatio(u) * (spacing - 80);
}

void PopupPlayerLevelProgress::Show(Callback completeEvent, float) {
  // A second Show while the popup is open ends here without calling completeEvent.
  if (isShow()) return;
  BuildContent();
  SetIsShow(true);
  Init();
  gameObject()->SetActive(true);
  engine::ui::RectTransform* content = scollRect ? scollRect->content() : nullptr;
  if (content) {
    // A scroll tween or leftover drag speed from the last showing would fight the position set
    // next.
    Tweens::Kill(static_cast<engine::Transform*>(content));
    if (scollRect) scollRect->StopMovement();
    // The scroll starts with the content's bottom 640 below the view's middle, and this is also
    // its lowest target. A focus height of 760 glides from -640 to -760, while level 1 with no
    // experience gives 330 and stays put.
    content->SetAnchoredPosition({0, -640});
    const float t = FocusHeight();
    if (t > 640) UiTweens::AnchorPosY(content, -t, 0.5f).SetEase(Ease::OutCubic);
  }
  UpdateInfo();
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    // Ends a fade-out that may still be running from Hide, so it cannot pull the alpha down
    // against the new fade-in.
    Tweens::Kill(cg);
    cg->SetAlpha(0);
    cg->SetBlocksRaycasts(true);
    UiTweens::Fade(cg, 1.0f, 0.2f).SetUpdate(true);
  }
  // Both callbacks run at once, while the fade and the scroll are still under way.
  if (onShow) onShow();
  if (completeEvent) completeEvent();
}

void PopupPlayerLevelProgress::Hide(Callback completeEvent, float) {
  if (!isShow()) return;
  // The flag drops before the callbacks and the fade, so callbacks see the popup as hidden and a
  // Show made during the fade is accepted.
  SetIsShow(false);
  if (onHide) onHide();
  if (completeEvent) completeEvent();
  engine::Ref<PopupPlayerLevelProgress> self(this);
  engine::ui::CanvasGroup* cg = canvasGroup.Get();
  // Without a canvas group there is nothing to fade, so the object is switched off directly.
  if (!cg) {
    gameObject()->SetActive(false);
    return;
  }
  Tweens::Kill(cg);
  UiTweens::Fade(cg, 0.0f, 0.2f).SetUpdate(true).OnComplete([self] {
    PopupPlayerLevelProgress* p = self.Get();
    // If the popup was shown again or is gone by the end of the fade, the object must not be
    // switched off.
    if (!p || p->isShow()) return;
    p->gameObject()->SetActive(false);
    if (p->canvasGroup) p->canvasGroup->SetBlocksRaycasts(false);
  });
}

void PopupPlayerLevelProgress::UpdateInfo() {
  // The cursor is anchored to the fill's top edge, so this height moves it as well.
  if (engine::ui::RectTransform* f = rtFill.Get()) f->SetSizeDelta({f->sizeDelta().x, FillHeight()});
  if (ItemLevelProgressCursor* c = cursor.Get()) c->UpdateInfo();
  for (auto& node : itemLevelProgressList)
    if (node) node->UpdateInfo();
}

void PopupPlayerLevelProgress::OnRewardClick(const PlayerLevelDataRow* row) {
  UserData* u = UserDataManager::userData();
  // The plate can be tapped on locked nodes too, so the level is tested here and not left to the
  // node's look.
  if (!u || !row || row->level() < 1 || u->level < row->level()) return;
  const size_t idx = static_cast<size_t>(row->level() - 1);
  // Grows the list just far enough, with new entries unclaimed. Claiming level 12 on a list of 5
  // makes it 12 long and uses entry 11.
  if (u->levelRewardList.size() <= idx) u->levelRewardList.resize(idx + 1, 0);
  if (u->levelRewardList[idx] >= 1) return;
  // Flagged before the grant, so a repeated call for the same level stops at the test above.
  u->levelRewardList[idx] = 1;
  const RewardDataRow* reward = RewardOf(row);
  // The reveal shows this claim's grants alone, whatever the reward's kind.
  UserDataManager::ClearCachedRewardData();
  if (reward && reward->rewardItemType == RewardType::Chest)
    UserDataManager::GetReward(row->rewardId(), row->rewardValue(), 0.0f);
  else
    UserDataManager::GetRewardAndCaching(row->rewardId(), row->rewardValue());
  // Opened after the grant, which supplies what the reveal shows. Without a UI manager the claim
  // still goes through and is saved.
  if (UIManager_Outgame* ui = UIManager_Outgame::instance())
    ui->ShowPopupLootBoxOpen(Assets::GetChestSprite(reward ? reward->itemId() : 0), 0);
  // Saved once the flag and the grant are both in the profile, so they are stored together.
  UserDataManager::SaveUserData();
  UpdateInfo();
}

// Nodes are listed from the lowest level up, so walking backwards meets the highest claimable one
// first: with 4 and 6 open it returns 6.
ItemLevelProgress* PopupPlayerLevelProgress::GetCurretRewardItem() {
  for (auto it = itemLevelProgressList.rbegin(); it != itemLevelProgressList.rend(); ++it)
    if (*it && (*it)->IsRewardable()) return it->Get();
  return nullptr;
}

void PopupPlayerLevelProgress::OnClick_Close() {
  // Takes the top entry off the command stack, as this tap does the closing itself.
  CommandManager::Pop();
  uibuild::PlaySfx("sfx_bubble");
  Hide(PostPopupHook, 0.2f);
}

void PopupPlayerLevelProgress::BuildContent() {
  if (built_) return;
  built_ = true;
  econbuild::HideFrameClose(this);
  engine::ui::RectTransform* bodyRect = rtBody.Get();
  // The built flag is already set, so a popup without a body is not tried again. It stays without
  // nodes, scroll view and canvas group, and Show and Hide test for each of these.
  if (!bodyRect) return;
  canvasGroup = gameObject()->AddComponent<engine::ui::CanvasGroup>();
  bodyRect->SetSizeDelta({660, 1200});
  engine::Transform* body = bodyRect->transform();
  if (engine::Transform* title = body->Find("txtTitle")) {
    if (engine::ui::RectTransform* rt = uibuild::RectOf(title->gameObject())) rt->SetAnchoredPosition({0, 550});
    title->gameObject()->AddComponent<UILocalizedText>()->textID = econtext::kLevelTrackTitle;
  }
  econbuild::Button(body, "btnLevelTrackClose", "X", {70, 70}, {285, 555},
                    engine::Delegate<>::Bind(this, &PopupPlayerLevelProgress::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
  // The view: the content's bottom edge hangs from the view's middle, so a height position of
  // -h puts the content's height h in the middle.
  engine::GameObject* view = uibuild::Node("scrollRectTrack", body, {620, 1080}, {0, -40});
  uibuild::AddImage(view, engine::Color(0.12f, 0.14f, 0.2f, 1), true);
  view->AddComponent<engine::ui::RectMask2D>();
  engine::GameObject* content = uibuild::Node("rtContent", view->transform(), {600, 4600});
  engine::ui::RectTransform* contentRt = uibuild::RectOf(content);
  contentRt->SetPivot({0.5f, 0});
  auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
  scroll->SetContent(contentRt);
  scroll->SetHorizontal(false);
  scroll->SetMovementType(engine::ui::ScrollRect::MovementType::Clamped);
  scollRect = scroll;
  // Both bars stand on the same point with their pivot at the bottom, so a larger height only
  // extends them upwards. Their height is 0 until Init sets it.
  auto bar = [&](const char* name, engine::Color color) {
    engine::GameObject* go = uibuild::Node(name, content->transform(), {14, 0});
    engine::ui::RectTransform* rt = uibuild::RectOf(go);
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetAnchoredPosition({kLineX, 290});
    uibuild::AddImage(go, color);
    return rt;
  };
  rtFillBg = bar("rtFillBg", engine::Color(0.3f, 0.3f, 0.35f, 1));
  rtFill = bar("rtFill", ItemLevelProgress::COL_UNLOCK);
  const auto* levels = DataManager::playerLevelData();
  const int32_t n = levels ? static_cast<int32_t>(levels->dataList().size()) : 0;
  for (int32_t i = 0; i < n; ++i) itemLevelProgressList.emplace_back(ItemLevelProgress::Build(content->transform(), i + 1));
  // The cursor rides the fill's top, beside the line.
  engine::GameObject* cur = uibuild::Node("ItemLevelProgressCursor", rtFill->transform(), {120, 36}, {-90, 0});
  engine::ui::RectTransform* curRt = uibuild::RectOf(cur);
  // Anchored to the top of its parent, the fill, so the cursor follows each height change without
  // code of its own.
  curRt->SetAnchors({0.5f, 1}, {0.5f, 1});
  uibuild::AddImage(cur, engine::Color(0.05f, 0.4f, 0.6f, 1));
  auto* c = cur->AddComponent<ItemLevelProgressCursor>();
  c->txtXp = econbuild::Label(cur->transform(), "txtXp", {120, 36}, {0, 0}, 20);
  cursor = c;
}
