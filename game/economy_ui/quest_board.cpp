/*
 * Runs the quest popup: slots that show either a quest or a refill countdown, above them a point
 * bar whose milestones pay rewards. PopupQuest::UpdateInfo is the central redraw: it sorts the
 * profile's quest list, hands entry i to slot i, then derives milestone states and bar width from
 * questProgressScore. Slot clicks change the profile entry, save and redraw that slot; a claim
 * also starts an effect whose callback redraws the board. Show builds the widgets first and then
 * runs Init, which installs the static callback that marker taps go through. Slots keep raw
 * pointers into the profile's list, so they need a fresh SetData whenever its entries are
 * replaced.
 */
#include "game/economy_ui/quest_board.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/econ_texts.h"
#include "game/economy_ui/economy_rules.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/services/haptic_wrapper.h"
#include "game/ui_kit/module_resource_frag_effect.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

// Matches the 35 high bar made in MakeContent; the fill tween changes the width and repeats this
// height.
constexpr float kFillHeight = 35;

// An unset label is skipped, so a redraw also works on a board whose widgets were not built.
void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}

// Collects the non-null rows in table order, afresh on each call. A row's position in this list is
// the milestone index that markers, tap handlers and CheckQuestProgressReward are given, so the
// callers must all build the list this way. The rows stay owned by the data table.
std::vector<const QuestProgressRewardDataRow*> Milestones() {
  std::vector<const QuestProgressRewardDataRow*> rows;
  if (const auto* table = DataManager::questProgressRewardData())
    for (const QuestProgressRewardDataRow* r : table->dataList())
      if (r) rows.push_back(r);
  return rows;
}

// Gives null when the lobby UI or its quest popup does not exist, so the result has to be checked.
PopupQuest* Board() {
  UIManager_Outgame* ui = UIManager_Outgame::instance();
  return ui ? ui->popupQuest.Get() : nullptr;
}

}  // namespace

// ---- one slot ----

void UIItemQuest::SetData(UserQuestData* data) {
  // Borrowed pointer: the profile's list owns the quest. Null is valid and blanks the slot.
  cachedData = data;
  UpdateInfo();
}

// Turns on the one group whose position equals index and turns the others off. An index of -1
// matches no group, which hides the whole content.
void UIItemQuest::SetGroup(int32_t index) {
  for (size_t i = 0; i < objGroups.size(); ++i)
    if (objGroups[i]) objGroups[i]->SetActive(static_cast<int32_t>(i) == index);
}

// Picks one of three looks: no data hides both groups, an empty entry with time left shows the
// countdown, and a filled entry shows the quest. An empty entry whose time is up is refilled on
// the spot, so a plain redraw can change and save the profile.
void UIItemQuest::UpdateInfo() {
  UserQuestData* q = cachedData;
  if (!q) {
    SetGroup(-1);
    return;
  }
  if (q->isEmpty()) {
    if (q->currentRemainTime() <= 0) {
      // Accept calls UpdateInfo again, so the slot is already redrawn on return. The nested call
      // ends because it is expected to find the entry filled; an entry left empty with no time
      // remaining would come straight back here.
      Accept();
      return;
    }
    SetGroup(1);
    LoadProcess();
    return;
  }
  // Ends a countdown left from the waiting state before the quest is drawn.
  StopCoroutine(loadProcess);
  SetGroup(0);
  const QuestDataRow* row = q->infoData();
  // A quest without a config row is still drawn, with zeros: the progress reads "3 / 0" for a
  // current value of 3 and both rewards read "x0".
  const int32_t goal = row ? row->conditionValue() : 0;
  const int32_t value = row ? row->rewardValue() : 0;
  const int32_t points = row ? row->rewardProgressScore() : 0;
  SetText(txtQuestTitle, q->name());
  SetText(txtQuestDesc, q->desc());
  SetText(txtQuestProgress, textfmt::Format("{0} / {1}", q->currentValue, goal));
  SetText(txtQuestReward1, textfmt::Format("x{0}", value));
  SetText(txtQuestReward2, textfmt::Format("x{0}", points));
  // The clear group lies inside the quest group and was added after its labels and reset button,
  // so turning it on puts the claim button over them.
  if (goClearGroup) goClearGroup->SetActive(q->isClear());
  SetText(txtRewardTitle, textfmt::Format(ModuleText::Get(1290), q->name()));
}

void UIItemQuest::LoadProcess() {
  // Each redraw of a waiting slot comes through here; stopping the earlier routine keeps a single
  // countdown per slot.
  StopCoroutine(loadProcess);
  loadProcess = StartCoroutine(CoLoad());
}

// Polls the remaining time once a frame but writes the label only when the whole number changes.
// It ends when the slot loses its data, gets a quest or runs out of time; in the last case
// UpdateInfo does the refill.
engine::Routine UIItemQuest::CoLoad() {
  UserQuestData* q = cachedData;
  if (!q) co_return;
  int32_t shown = q->currentRemainTime();
  if (shown <= 0) {
    UpdateInfo();
    co_return;
  }
  SetText(txtRemainTime, MyUtill::GetTimeStr(shown));
  while (true) {
    co_await engine::NextFrame{};
    // Read again after the wait, because SetData may have given the slot another entry, or none,
    // since the last frame.
    q = cachedData;
    if (!q || !q->isEmpty()) co_return;
    const int32_t now = q->currentRemainTime();
    if (now == shown) continue;
    shown = now;
    if (shown <= 0) {
      UpdateInfo();
      co_return;
    }
    SetText(txtRemainTime, MyUtill::GetTimeStr(shown));
  }
}

// Shared by the automatic refill and the button. It does not look at the wait itself, so both
// callers check the remaining time first. The entry changes before the redraw and the save, so
// both see the new quest.
void UIItemQuest::Accept() {
  if (!cachedData) return;
  cachedData->Accept();
  SetLight();
  UpdateInfo();
  UserDataManager::SaveUserData();
}

void UIItemQuest::OnClick_Accept() {
  // Only a slot whose refill wait is over takes a new quest: the wait cannot be skipped.
  if (!cachedData || !cachedData->isEmpty() || cachedData->currentRemainTime() > 0) return;
  uibuild::PlaySfx("sfx_get_item");
  HapticWrapper::Haptic(HapticTypes::MediumImpact);
  Accept();
}

// Pays out a cleared quest. The item and the points are added to the profile first, then
// SetComplete ends the quest, and one save stores the payout and the ended quest together. The
// effects only show what has already been booked.
void UIItemQuest::OnClick_Reward() {
  UserQuestData* q = cachedData;
  if (!q || q->isEmpty() || !q->isClear()) return;
  const QuestDataRow* row = q->infoData();
  const RewardDataRow* reward = q->rewardData();
  // Without a config row there is no amount to pay, so nothing is changed. A missing reward row is
  // milder: the item is left out, but the points are added and the quest is completed.
  if (!row) return;
  const int32_t amount = row->rewardValue();
  const int32_t points = row->rewardProgressScore();
  if (reward) UserDataManager::GetReward(reward->id(), amount, 0.0f);
  UserData* u = UserDataManager::userData();
  // The sum saturates, so a very large score cannot wrap to a negative one. The score is not held
  // to 100 here; UpdateInfo applies that limit for display only.
  if (u) u->questProgressScore = numeric::SaturatingAdd(u->questProgressScore, points);
  const engine::Vector3 here = transform()->position();
  UIManager_Outgame* ui = UIManager_Outgame::instance();
  if (ui && reward) ui->ShowRewardFrag(reward->rewardItemType, amount, here, reward->itemId());
  if (PopupQuest* board = Board()) {
    // The effect reports back later, when the popup may be gone, so the callback holds a checked
    // reference and not the raw pointer.
    engine::Ref<PopupQuest> boardRef(board);
    // Without a score icon the effect ends where it began, at the slot.
    const engine::Vector3 target = board->rtProgressScoreIcon ? board->rtProgressScoreIcon->position() : here;
    // The count follows the points, 12 for a quest worth 12, but is at least 1, so a quest worth 0
    // points still asks for one piece and its callback.
    ModuleResourceFragEffect::Show(here, target, Assets::GetCurrencyIconSprite(CurrencyType::QuestProgress),
                                   std::max(1, points), [boardRef](ItemResourceFrag*) {
                                     if (PopupQuest* b = boardRef.Get()) {
                                       b->ProgressScoreIconImpact();
                                       // The points were added in full at the claim, so the bar
                                       // glides to the new total and not to a share per piece.
                                       b->UpdateInfo(0.3f);
                                     }
                                   });
  }
  uibuild::PlaySfx("sfx_get_reward_mid");
  q->SetComplete();
  SetLight();
  UserDataManager::SaveUserData();
  UpdateInfo();
  HapticWrapper::Haptic(HapticTypes::Success);
}

// Offers a reroll of an unfinished quest. A cleared one is refused, so a reward waiting to be
// claimed is not swapped away. The change itself sits in the callback handed to the refresh popup.
void UIItemQuest::OnClick_Reset() {
  uibuild::PlaySfx("sfx_select_btn");
  UserQuestData* q = cachedData;
  if (!q || q->isEmpty() || q->isClear()) return;
  engine::Ref<UIItemQuest> self(this);
  auto reroll = [self] {
    UIItemQuest* s = self.Get();
    // Checked again because the slot may be gone, or hold no quest any more, by the time the
    // refresh popup calls back.
    if (!s || !s->cachedData || s->cachedData->isEmpty()) return;
    s->cachedData->Accept();
    s->SetLight();
    s->UpdateInfo();
    UserDataManager::SaveUserData();
  };
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupQuestRefresh(reroll);
}

// Flashes the slot: orange at full strength, faded out over half a second, then switched off. Each
// change of quest uses it: accept, claim and reroll.
void UIItemQuest::SetLight() {
  engine::ui::Image* light = imgLight.Get();
  if (!goLight || !light) return;
  goLight->SetActive(true);
  // An earlier fade still running would pull down the alpha of the new flash, so it goes before
  // the colour is set.
  Tweens::Kill(light);
  light->SetColor(engine::Color(1, 166.0f / 255, 64.0f / 255, 1));
  engine::GameObject* go = goLight;
  engine::Ref<UIItemQuest> self(this);
  UiTweens::Fade(light, 0, 0.5f).SetEase(Ease::OutCubic).SetUpdate(true).OnComplete([self, go] {
    // The raw object pointer is used only while the slot lives, since the light is a child of the
    // slot.
    if (self) go->SetActive(false);
  });
}

// ---- milestone marker ----

void UIItemQuestProgressReward::SetData(int32_t rewardId, int32_t amount) {
  if (engine::ui::Image* icon = imgIcon.Get()) {
    icon->SetSprite(Assets::GetRewardIconSprite(DataManager::rewardData() ? DataManager::rewardData()->Get(rewardId) : nullptr));
    // Has to follow SetSprite, as the size comes from the sprite just set; it replaces the 44 by
    // 44 given in MakeContent.
    icon->SetNativeSize();
  }
  SetText(txtGoalValue, std::to_string(amount));
}

// Default is brown and small. The other states are blue, and Rewardable alone is full size, lit
// and pulsing, so a milestone already claimed stays blue at 0.75.
void UIItemQuestProgressReward::SetState(QuestProgressRewardState s) {
  state = s;
  // Stops the long pulse of an earlier Rewardable state, which would otherwise keep overwriting
  // the scale set below.
  Tweens::Kill(transform());
  engine::Color bg(74 / 255.0f, 47 / 255.0f, 17 / 255.0f, 1);
  float scale = 0.75f;
  if (s != QuestProgressRewardState::Default) bg = engine::Color(0, 108 / 255.0f, 183 / 255.0f, 1);
  if (s == QuestProgressRewardState::Rewardable) scale = 1;
  if (imgBg) imgBg->SetColor(bg);
  if (goLight) goLight->SetActive(s == QuestProgressRewardState::Rewardable);
  // Set before the pulse starts, so that it swings between 1 and 1.1. Its 9999 half-second legs
  // last about 83 minutes.
  transform()->SetLocalScale({scale, scale, 1});
  if (s == QuestProgressRewardState::Rewardable)
    Tweens::Scale(transform(), 1.1f, 0.5f).SetEase(Ease::InOutCubic).SetLoops(9999, engine::LoopType::Yoyo).SetUpdate(true);
}

void UIItemQuestProgressReward::OnClick_Reward() {
  // Before a popup has run Init the callback is empty and a tap does nothing here.
  if (onClickProgressReward) onClickProgressReward(index);
}

// ---- the board ----

void PopupQuest::Init() {
  if (mInit) return;
  mInit = true;
  engine::Ref<PopupQuest> self(this);
  // The callback is static and shared by the markers, so the popup initialised last receives the
  // taps. It can outlive that popup, hence the checked reference.
  UIItemQuestProgressReward::onClickProgressReward = [self](int32_t index) {
    if (PopupQuest* p = self.Get()) p->OnClickProgressReward(index);
  };
}

// Does nothing on a popup already shown, and completeEvent is not called then. Otherwise the data
// is drawn before the opening move starts, so the first visible frame is already correct.
void PopupQuest::Show(Callback completeEvent, float duration) {
  if (isShow()) return;
  // Made while the popup is still inactive, as it was when built with the lobby.
  BuildContent();
  SetIsShow(true);
  gameObject()->SetActive(true);
  Init();
  UpdateInfo(0);
  if (engine::ui::Image* bg = imgBg.Get()) {
    Tweens::Kill(bg);
    bg->SetColor(engine::Color(0, 0, 0, 0));
    UiTweens::Fade(bg, 0.75f, duration);
  }
  if (engine::ui::RectTransform* body = rtBody.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(body));
    // Starts 800 below its place, narrow and stretched, then springs up. The scale runs 1.2 times
    // as long as the slide: 0.24 s for a 0.2 s slide. completeEvent hangs on the slide, so it
    // comes before the shape has settled.
    body->SetAnchoredPosition({0, -800});
    body->SetLocalScale({0.7f, 1.25f, 1});
    UiTweens::AnchorPosY(body, 0.0f, duration).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([completeEvent] {
      if (completeEvent) completeEvent();
    });
    Tweens::Scale(body, 1.0f, 1.2f * duration).SetEase(Ease::OutBack).SetUpdate(true);
  } else if (completeEvent) {
    // With no body there is no tween to report the end, so the caller is told at once.
    completeEvent();
  }
  uibuild::PlaySfx("sfx_ui_move");
}

void PopupQuest::Hide(Callback completeEvent, float duration) {
  if (!isShow()) return;
  // Cleared before the slide starts: a second Hide returns early, and the end of the slide can
  // tell whether the popup was shown again. onHide therefore runs at the start of closing,
  // completeEvent at the end.
  SetIsShow(false);
  if (onHide) onHide();
  if (engine::ui::Image* bg = imgBg.Get()) {
    Tweens::Kill(bg);
    UiTweens::Fade(bg, 0.0f, duration);
  }
  engine::ui::RectTransform* body = rtBody.Get();
  engine::Ref<PopupQuest> self(this);
  if (!body) {
    gameObject()->SetActive(false);
    if (completeEvent) completeEvent();
    return;
  }
  Tweens::Kill(static_cast<engine::Transform*>(body));
  UiTweens::AnchorPosY(body, -1700.0f, duration).SetEase(Ease::InSine).SetUpdate(true).OnComplete([self, completeEvent] {
    // Switches the object off only if no Show came in between; otherwise a reopened popup would
    // vanish.
    if (PopupQuest* p = self.Get(); p && !p->isShow()) p->gameObject()->SetActive(false);
    if (completeEvent) completeEvent();
  });
  Tweens::Scale(body, engine::Vector3{0.7f, 1.1f, 1}, duration).SetEase(Ease::InQuad).SetUpdate(true);
  uibuild::PlaySfx("sfx_ui_move2");
}

// Redraws everything from the profile. The duration affects the bar's fill alone; 0 or less sets
// it at once.
void PopupQuest::UpdateInfo(float duration) {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  // Sort the profile's list in place by the board's order (null entries last).
  std::vector<UserQuestData*> order;
  // The sort works on raw pointers, while the profile holds shared ones, so each sorted pointer is
  // matched back to its owner below. A null entry matches the first null, which keeps the count
  // right.
  for (auto& q : u->questList) order.push_back(q.get());
  economy_rules::SortQuestList(order);
  std::vector<std::shared_ptr<UserQuestData>> sorted;
  for (UserQuestData* q : order)
    for (auto& s : u->questList)
      if (s.get() == q) {
        sorted.push_back(s);
        break;
      }
  // The list is replaced only if each entry was found again, so a mismatch leaves the old order
  // and loses no quest.
  if (sorted.size() == u->questList.size()) u->questList = std::move(sorted);
  for (size_t i = 0; i < itemQuestList.size(); ++i) {
    UIItemQuest* slot = itemQuestList[i].Get();
    if (!slot) continue;
    slot->slotIndex = static_cast<int32_t>(i);
    // Slots past the end of the list get null and go blank; quests past the last slot are not
    // drawn. An entry whose wait is over is refilled inside this call.
    slot->SetData(i < u->questList.size() ? u->questList[i].get() : nullptr);
  }
  const auto rows = Milestones();
  std::vector<int32_t> goals;
  int32_t passed = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    goals.push_back(rows[k]->goalValue());
    const QuestProgressRewardState state = UserDataManager::CheckQuestProgressReward(static_cast<int32_t>(k));
    // The last milestone is left out of the count: with three rows reached, passed is 2.
    // QuestFillWidth takes this number together with the score.
    if (k + 1 < rows.size() && state != QuestProgressRewardState::Default) ++passed;
    // Comes after the goal and the count are recorded, so a milestone without a marker still
    // counts for the bar and the text.
    if (k >= itemProgressRewardList.size() || !itemProgressRewardList[k]) continue;
    UIItemQuestProgressReward* m = itemProgressRewardList[k].Get();
    m->index = static_cast<int32_t>(k);
    m->SetData(rows[k]->rewardId(), rows[k]->rewardValue());
    // The 269 is about half of the 540 wide bar and moves the origin from its left end to its
    // middle: an x of 269 lands at 0, an x of 538 at 269.
    if (m->rtBody) m->rtBody->SetAnchoredPosition({economy_rules::QuestMarkerX(rows[k]->goalValue()) - 269.0f, 0});
    m->SetState(state);
  }
  // Held to 100 for the bar and the counter: a stored 130 is drawn as 100 and stays 130 in the
  // profile.
  const int32_t score = std::min(u->questProgressScore, 100);
  fillWidth = economy_rules::QuestFillWidth(passed, score);
  if (engine::ui::RectTransform* fill = rtProgressFill.Get()) {
    // A fill tween from an earlier redraw would go on towards its old width and undo this one.
    Tweens::Kill(static_cast<engine::Transform*>(fill));
    if (duration <= 0)
      fill->SetSizeDelta({fillWidth, kFillHeight});
    else
      UiTweens::SizeDelta(fill, {fillWidth, kFillHeight}, duration).SetEase(Ease::InSine);
  }
  SetText(progressText, textfmt::Format("{0}/{1}", score, economy_rules::QuestGoal(goals, score)));
}

void PopupQuest::ProgressScoreIconImpact() {
  engine::ui::RectTransform* icon = rtProgressScoreIcon.Get();
  if (!icon) return;
  // Stopping the old bounce and starting again from 0.9 keeps quick hits from building on each
  // other.
  Tweens::Kill(static_cast<engine::Transform*>(icon));
  icon->SetLocalScale({0.9f, 0.9f, 0.9f});
  Tweens::Scale(icon, 1.0f, 0.7f).SetEase(Ease::OutElastic).SetUpdate(true);
}

// Pays a milestone once its state is Rewardable; other taps end at the first check. The index is
// then tested against the row list before it is used. The redraw follows the payout, so the
// markers take their new state from the profile.
void PopupQuest::OnClickProgressReward(int32_t index) {
  if (UserDataManager::CheckQuestProgressReward(index) != QuestProgressRewardState::Rewardable) return;
  const auto rows = Milestones();
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) return;
  const QuestProgressRewardDataRow* row = rows[static_cast<size_t>(index)];
  uibuild::PlaySfx("sfx_get_reward_scroll");
  UserDataManager::GetQuestProgressReward(row);
  const RewardDataRow* reward = DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr;
  UIManager_Outgame* ui = UIManager_Outgame::instance();
  // Stays at the origin when the milestone has no marker to start the effect from.
  engine::Vector3 at{};
  if (static_cast<size_t>(index) < itemProgressRewardList.size() && itemProgressRewardList[static_cast<size_t>(index)])
    at = itemProgressRewardList[static_cast<size_t>(index)]->transform()->position();
  if (ui && reward) ui->ShowRewardFrag(reward->rewardItemType, row->rewardValue(), at, reward->itemId());
  UpdateInfo(0);
  HapticWrapper::Haptic(HapticTypes::Success);
}

void PopupQuest::ShowProgressRewardDesc(int32_t index) {
  const auto rows = Milestones();
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) return;
  if (engine::ui::RectTransform* group = rtProgressRewardGroup.Get()) {
    engine::Transform* t = group->transform();
    // A second tap restarts the bubble; without this the closing tween of the first tap could
    // shrink the new one. A full run takes 0.25 + 1.6 + 0.22 s, about 2.1 s.
    Tweens::Kill(t);
    group->gameObject()->SetActive(true);
    t->SetLocalScale({0.2f, 0.2f, 1});
    engine::Ref<engine::ui::RectTransform> ref(group);
    Tweens::Scale(t, 1.0f, 0.25f).SetEase(Ease::OutBack).OnComplete([ref] {
      engine::ui::RectTransform* g = ref.Get();
      if (!g) return;
      Tweens::Scale(g->transform(), 0.0f, 0.22f).SetDelay(1.6f).SetEase(Ease::InBack).OnComplete([ref] {
        if (engine::ui::RectTransform* h = ref.Get()) h->gameObject()->SetActive(false);
      });
    });
    if (static_cast<size_t>(index) < itemProgressRewardList.size() && itemProgressRewardList[static_cast<size_t>(index)]) {
      const engine::Vector3 at = itemProgressRewardList[static_cast<size_t>(index)]->transform()->position();
      // Moves onto the marker in x and y but keeps the bubble's own depth.
      group->SetPosition({at.x, at.y, group->position().z});
    }
    const float x = group->anchoredPosition().x;
    // Brings the content back to the nearer limit: at x = 200 the shift is -65, which puts it at
    // 135; at x = -180 it is 45, which puts it at -135. Between the limits it is 0.
    const float shift = x > 135 ? 135 - x : x < -135 ? -(x + 135) : 0;
    if (engine::ui::RectTransform* c = rtProgressRewardContent.Get())
      c->SetAnchoredPosition({shift, c->anchoredPosition().y});
  }
  SetText(txtProgressRewardDesc, ModuleText::GetRewardName(rows[static_cast<size_t>(index)]->rewardId()));
}

void PopupQuest::OnClick_Close() {
  CommandManager::Pop();
  // The page behind is refreshed when the slide ends, so it shows what was claimed on the board.
  Hide(
      [] {
        if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
      },
      0.2f);
}

void PopupQuest::Update() {
#if defined(BLOCKHOLD_DEV_TOOLS)
  // Developer shortcut: I and U raise or lower the quest-progress points by 5.
  UserData* u = UserDataManager::userData();
  if (!u) return;
  int32_t delta = 0;
  if (engine::Input::GetKeyDown(engine::KeyCode::I)) delta = 5;
  if (engine::Input::GetKeyDown(engine::KeyCode::U)) delta = -5;
  if (delta == 0) return;
  // Never drops below zero: U pressed at 3 gives 0, not -2. With both keys in one frame U wins, as
  // it is tested last.
  u->questProgressScore = std::max(0, numeric::SaturatingAdd(u->questProgressScore, delta));
  UpdateInfo(0.1f);
#endif
}

// ---- layout ----

void PopupQuest::MakeContent() {
  // The frame's own close button is hidden because the board adds one of its own at the end.
  econbuild::HideFrameClose(this);
  // Without a body nothing is built and both widget lists stay empty, which UpdateInfo copes with.
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  econbuild::BindTitle(body, econtext::kQuestTitle);
  // A body wider than the plain frame's: the 540 wide bar, its score icon before it and the
  // milestone at its end fit on it, with the counter between the bar and the title.
  rtBody->SetSizeDelta({680, 760});
  if (auto* title = uibuild::RectOf(body->Find("txtTitle") ? body->Find("txtTitle")->gameObject() : nullptr))
    title->SetAnchoredPosition({0, 330});
  engine::GameObject* bar = uibuild::Node("rtProgressBar", body, {540, 35}, {0, 235});
  uibuild::AddImage(bar, engine::Color(0.2f, 0.15f, 0.1f, 1));
  engine::GameObject* fill = uibuild::Node("rtProgressFill", bar->transform(), {0, 35});
  engine::ui::RectTransform* fillRect = uibuild::RectOf(fill);
  // Anchors and pivot sit on the left edge, so a larger width grows the fill to the right, and the
  // size set in UpdateInfo is its real width.
  fillRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  fillRect->SetPivot({0, 0.5f});
  uibuild::AddImage(fill, engine::Color(0.9f, 0.7f, 0.2f, 1));
  rtProgressFill = fillRect;
  engine::GameObject* icon = uibuild::Node("rtProgressScoreIcon", body, {50, 50}, {-305, 235});
  uibuild::AddImage(icon)->SetSprite(Assets::GetCurrencyIconSprite(CurrencyType::QuestProgress));
  rtProgressScoreIcon = uibuild::RectOf(icon);
  progressText = econbuild::Label(body, "progressText", {200, 40}, {0, 280}, 26);
  // The description bubble: it moves onto a milestone; its content stays within ±135 of the bar's middle.
  engine::GameObject* bubble = uibuild::Node("rtProgressRewardGroup", bar->transform(), {10, 10});
  rtProgressRewardGroup = uibuild::RectOf(bubble);
  engine::GameObject* inner = uibuild::Node("rtProgressRewardContent", bubble->transform(), {260, 44}, {0, -50});
  rtProgressRewardContent = uibuild::RectOf(inner);
  uibuild::AddImage(inner, engine::Color(0.1f, 0.1f, 0.1f, 0.9f));
  txtProgressRewardDesc = econbuild::Label(inner->transform(), "txtProgressRewardDesc", {250, 40}, {0, 0}, 20);
  bubble->SetActive(false);
  // Markers are appended in milestone order, because UpdateInfo pairs row k with entry k. Rows
  // past the third get no marker.
  for (int32_t k = 0; k < 3; ++k) {
    engine::GameObject* m = uibuild::Node("milestone" + std::to_string(k), bar->transform(), {60, 60});
    auto* marker = m->AddComponent<UIItemQuestProgressReward>();
    marker->rtBody = uibuild::RectOf(m);
    marker->imgBg = uibuild::AddImage(m, engine::Color(0.3f, 0.2f, 0.1f, 1), true);
    marker->index = k;
    // The claim is tried on each tap and turned down unless the milestone is Rewardable, so a tap
    // on any other milestone just brings up the bubble.
    engine::ui::Button* b = uibuild::AddButton(m, engine::Delegate<>::Bind(marker, &UIItemQuestProgressReward::OnClick_Reward));
    // The same tap names what the milestone gives.
    b->onClick += engine::Delegate<>::Owned(this, [this, k] { ShowProgressRewardDesc(k); });
    engine::GameObject* reward = uibuild::Node("rtReward", m->transform(), {50, 50}, {0, 6});
    marker->rtReward = uibuild::RectOf(reward);
    marker->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", reward->transform(), {44, 44}));
    marker->txtGoalValue = econbuild::Label(m->transform(), "txtGoalValue", {60, 24}, {0, -20}, 18);
    marker->goLight = uibuild::Node("goLight", m->transform(), {70, 6}, {0, 34});
    uibuild::AddImage(marker->goLight, engine::Color(1, 0.9f, 0.4f, 1));
    marker->goLight->SetActive(false);
    itemProgressRewardList.emplace_back(marker);
  }
  for (int32_t i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    // The centres fall at 90, -60 and -210; with slots 140 high that leaves gaps of 10.
    engine::GameObject* slotGo = uibuild::Node("questSlot" + n, body, {560, 140}, {0, 90.0f - 150.0f * i});
    uibuild::AddImage(slotGo, engine::Color(0.85f, 0.8f, 0.7f, 1));
    auto* slot = slotGo->AddComponent<UIItemQuest>();
    engine::GameObject* quest = uibuild::Fill("groupQuest", slotGo->transform());
    engine::GameObject* wait = uibuild::Fill("groupWait", slotGo->transform());
    // The order is fixed: SetGroup uses 0 for the quest and 1 for the wait.
    slot->objGroups = {quest, wait};
    slot->txtQuestTitle = econbuild::Label(quest->transform(), "txtQuestTitle" + n, {360, 36}, {-80, 45}, 26);
    slot->txtQuestDesc = econbuild::Label(quest->transform(), "txtQuestDesc" + n, {360, 30}, {-80, 10}, 20);
    slot->txtQuestProgress = econbuild::Label(quest->transform(), "txtQuestProgress" + n, {200, 30}, {-80, -30}, 22);
    slot->txtQuestReward1 = econbuild::Label(quest->transform(), "txtQuestReward1" + n, {100, 30}, {180, 40}, 22);
    slot->txtQuestReward2 = econbuild::Label(quest->transform(), "txtQuestReward2" + n, {100, 30}, {180, 5}, 22);
    econbuild::Button(quest->transform(), "btnReset" + n, "Reset", {110, 50}, {200, -40},
                      engine::Delegate<>::Bind(slot, &UIItemQuest::OnClick_Reset), engine::Color(0.4f, 0.4f, 0.5f, 1));
    slot->goClearGroup = uibuild::Fill("goClearGroup" + n, quest->transform());
    uibuild::AddImage(slot->goClearGroup, engine::Color(0.95f, 0.85f, 0.5f, 1));
    slot->txtRewardTitle = econbuild::Label(slot->goClearGroup->transform(), "txtRewardTitle" + n, {400, 40}, {-60, 20}, 24);
    econbuild::Button(slot->goClearGroup->transform(), "btnReward" + n, ModuleText::Get(1013), {140, 60}, {190, -20},
                      engine::Delegate<>::Bind(slot, &UIItemQuest::OnClick_Reward), engine::Color(0.3f, 0.6f, 0.3f, 1));
    slot->goClearGroup->SetActive(false);
    slot->txtRemainTime = econbuild::Label(wait->transform(), "txtRemainTime" + n, {300, 40}, {-60, 0}, 26);
    slot->txtRemainTime->SetColor(engine::Color(0.3f, 0.25f, 0.2f, 1));  // dark on the light slot
    econbuild::Button(wait->transform(), "btnAccept" + n, "Accept", {140, 60}, {190, 0},
                      engine::Delegate<>::Bind(slot, &UIItemQuest::OnClick_Accept));
    // Added after both groups, so the flash is drawn over whichever is showing. It starts
    // transparent and off until SetLight.
    slot->goLight = uibuild::Fill("goLight", slotGo->transform());
    slot->imgLight = uibuild::AddImage(slot->goLight, engine::Color(1, 0.65f, 0.25f, 0));
    slot->goLight->SetActive(false);
    itemQuestList.emplace_back(slot);
  }
  econbuild::Button(body, "btnQuestClose", "X", {70, 70}, {295, 335},
                    engine::Delegate<>::Bind(this, &PopupQuest::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}
