/*
 * Runs the mail, coupon and referral screens and hands out their rewards. A list reply fills the
 * mailbox popup, which gives each mail a controller and redraws its rows from the shared mail
 * records. Opening a row and confirming goes through that controller to the server, and the reply
 * marks the mail, then grants it. Mail and coupon rewards meet in one grant function that also
 * saves the profile, while referral milestones pay gems straight from the profile's claim list.
 * Server replies reach popups through weak references, since a popup can be gone by then.
 */
#include "game/shell_ui/mailbox.h"

#include <algorithm>
#include <charconv>

#include "engine/log.h"
#include "engine/ui/scroll_rect.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/profile_limits.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/shell_ui/static_canvas_manager.h"

namespace ui = engine::ui;

namespace {

// Turns the two characters backslash and n, as they stand in server text, into one real line
// break. The search resumes at i + 1, just past the new break, so four characters such as a\nb
// become three.
std::string Lines(std::string s) {
  for (size_t i = s.find("\\n"); i != std::string::npos; i = s.find("\\n", i + 1)) s.replace(i, 2, "\n");
  return s;
}

// The time left is worked out in 64 bits and clamped before the cast, because an end time very far
// away would not fit the int32_t that GetTimeStr gets. It is measured against server time, not the
// device clock.
std::string DateText(const MailboxData& m) {
  const int64_t seconds = (m.end_time.ticks() - Infra::serverTime().ticks()) / engine::DateTime::kTicksPerSecond;
  const int32_t s = static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
  return textfmt::Format(ModuleText::Get(1309), MyUtill::GetTimeStr(s));
}

// Takes the popup's entry off the command stack first, then hides it. The lobby refresh is handed
// over as the hide's completion callback, so a null popup means no refresh either.
void CloseTop(PopupBase* popup) {
  CommandManager::Pop();
  if (popup) popup->Hide([] { MailRewards::UpdateLobby(); }, 0.2f);
}

}  // namespace

// ---- grants ----

namespace MailRewards {

// A null row, a quantity of zero or less, or no loaded profile returns false before anything is
// changed or saved. Chests go to a queue and ignore showProduct; other types are granted at once
// and ignore titleEnable.
bool Grant(const RewardDataRow* row, int32_t quantity, bool titleEnable, bool showProduct) {
  if (!row || quantity <= 0 || !UserDataManager::userData()) return false;
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  if (row->rewardItemType == RewardType::Chest) {
    QueueChest(row->id(), quantity, titleEnable);
  } else {
    const int32_t amount = std::min(quantity, kMaxAmount);
    UserDataManager::GetReward(row->id(), amount, 0.0f);
    // The profile already has the reward here, so without a lobby only the display is skipped and
    // the save below still runs.
    if (lobby) {
      if (showProduct)
        lobby->ShowPopupGetProduct(row, amount);
      else
        lobby->ShowRewardFrag(row->rewardItemType, amount, engine::Vector3{},
                              row->rewardItemType == RewardType::LootBoxTicket ? row->itemId() : row->id());
    }
  }
  UserDataManager::SaveUserData();
  return true;
}

void UpdateLobby() {
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->UpdateCurrentPanel();
}

}  // namespace MailRewards

// ---- controller ----

MailboxController::MailboxController(std::shared_ptr<MailboxDataWrapper> mail, PopupMailbox* popup)
    : popupMailbox(popup), cachedData(mail) {}

// Copies what the controller needs from the mail. The sprite key stays empty unless the mail has a
// quantity and its item id finds a reward row.
void MailboxController::Init() {
  auto m = cachedData.lock();
  if (!m) return;
  mail_sender = m->sender;
  mail_content = m->description;
  if (m->item_quantity > 0)
    if (MailRewards::RewardRow(m->item_id)) mail_sprite = "reward:" + m->item_id;
}

bool MailboxController::isItemContained() const {
  auto m = cachedData.lock();
  return m && m->item_quantity > 0;
}

bool MailboxController::isReceived() const {
  auto m = cachedData.lock();
  // A mail that no longer exists counts as received, so callers see nothing left to claim.
  return !m || m->isReceived;
}

void MailboxController::GetReward() {
  auto m = cachedData.lock();
  if (!m || m->item_quantity <= 0) return;
  MailRewards::Grant(MailRewards::RewardRow(m->item_id), m->item_quantity, false, false);
}

// The reply may come after the mail or the popup is gone, so the callback holds neither alive.
// Without the mail it does nothing; without the popup it still grants and refreshes the lobby.
void MailboxController::ReceiveMailbox() {
  auto m = cachedData.lock();
  if (!m || m->isReceived || m->expired) return;
  std::weak_ptr<MailboxDataWrapper> weak = m;
  PopupMailbox* popup = popupMailbox;
  engine::Ref<PopupMailbox> popupRef(popup);
  Infra::ReceiveMailbox(*m, [weak, popupRef] {
    auto mail = weak.lock();
    // Checked again because two requests can be under way before the first reply. Setting the flag
    // ahead of GetReward lets just one of them pay.
    if (!mail || mail->isReceived) return;
    mail->isReceived = true;
    if (PopupMailbox* p = popupRef.Get()) p->OnMailReceived(mail->mailbox_id);
    if (mail->controller) mail->controller->GetReward();
    MailRewards::UpdateLobby();
    if (PopupMailbox* p = popupRef.Get()) p->RedrawRows();
  });
}

// ---- rows and popups ----

void Mailbox::DisplayItem(std::shared_ptr<MailboxDataWrapper> mail) {
  data = std::move(mail);
  if (!data) return;
  id = data->mailbox_id;
  txtTitle = Lines(data->sender);
  txtDate = DateText(*data);
  // The reward mark goes away once the mail is received, so a redraw after the reply is enough to
  // update the row.
  goRewardGroup = data->item_quantity > 0 && !data->isReceived;
  CheckMailboxReceived(data->isReceived);
}

void Mailbox::CheckMailboxReceived(bool received) {
  goReceived = received;
  alpha = received ? 0.75f : 1.0f;
}

// The popup opens with the rows it already has, and the reply replaces them later if the list has
// changed.
void PopupMailbox::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  engine::Ref<PopupMailbox> self(this);
  Infra::GetMailboxList([self](const std::string& raw, const std::vector<std::shared_ptr<MailboxDataWrapper>>& mails) {
    if (PopupMailbox* p = self.Get()) p->OnMailboxList(raw, mails);
  });
}

void PopupMailbox::OnMailboxList(const std::string& raw, const std::vector<std::shared_ptr<MailboxDataWrapper>>& mails) {
  // An unchanged reply keeps the present mail objects, along with their controllers and received
  // marks.
  if (raw == recentMaildata) return;
  mailboxDataList = mails;
  idList.clear();
  for (const auto& m : mailboxDataList) {
    if (!m) continue;
    idList.push_back(m->mailbox_id);
    // The controller keeps a weak pointer to its mail, so the two do not hold each other alive.
    auto controller = std::make_shared<MailboxController>(m, this);
    m->controller = controller;
    controller->Init();
  }
  goEmpty = mailboxDataList.empty();
  recentMaildata = raw;
  // Newest start time first; the stable sort leaves mails with equal times in reply order. idList
  // was filled before this, so its positions do not match those of the rows.
  std::stable_sort(mailboxDataList.begin(), mailboxDataList.end(), [](const auto& a, const auto& b) {
    return a && b && a->start_time > b->start_time;
  });
  RedrawRows();
}

void PopupMailbox::RedrawRows() {
  // Rows are redrawn in place: an opened mail's row stays where the open popup points.
  rows.resize(mailboxDataList.size());
  // Resizing to the same count does not move the elements, which keeps a Mailbox pointer held by
  // the open popup valid through a redraw.
  for (size_t i = 0; i < mailboxDataList.size(); ++i) rows[i].DisplayItem(mailboxDataList[i]);
  DrawRows();
}

// Keeps idList to the mails that accept-all still has to ask for. An id that is not in the list
// changes nothing.
void PopupMailbox::OnMailReceived(int32_t id) { idList.erase(std::remove(idList.begin(), idList.end(), id), idList.end()); }

// Sends the ids left in idList in one request. On the reply the ids are dropped and the rows
// redrawn from the mail records; the lobby refresh runs even if the popup has gone.
void PopupMailbox::OnClick_AcceptAll() {
  if (Infra::mailCount == 0) return;
  engine::Ref<PopupMailbox> self(this);
  Infra::ReceiveAllMailboxes(idList, mailboxDataList, [self] {
    if (PopupMailbox* p = self.Get()) {
      p->idList.clear();
      p->RedrawRows();
    }
    MailRewards::UpdateLobby();
  });
}

void PopupMailboxOpen::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  // The picture is switched off before the mail is looked at, so one left from an earlier mail
  // does not show.
  if (ui::Image* i = view.imgReward.Get()) i->gameObject()->SetActive(false);
  const MailboxDataWrapper* m = selectedMailbox && selectedMailbox->data ? selectedMailbox->data.get() : nullptr;
  if (!m) return;
  // A quantity of 3 reads x3, and a mail without a reward leaves the text empty. The button text
  // below also depends on whether there is still something to claim.
  txtItemQuantity = m->item_quantity > 0 ? "x" + std::to_string(m->item_quantity) : std::string();
  txtTitle = Lines(m->sender);
  txtContent = Lines(m->description);
  txtDate = DateText(*m);
  txtBtn = ModuleText::Get(m->item_quantity <= 0 || m->isReceived ? 1013 : 1310);
  DrawView(*m);
}

// A mail with a reward is passed to its controller, and the popup closes without waiting for the
// server. The received mark for such a mail is set by the reply, not here.
void PopupMailboxOpen::OnClick_ReceiveMailbox() {
  if (selectedMailbox && selectedMailbox->data) {
    MailboxDataWrapper* m = selectedMailbox->data.get();
    if (m->item_quantity <= 0) {
      m->isReceived = true;  // a mail without a reward is received by reading it
    } else if (!m->isReceived && m->controller) {
      m->controller->ReceiveMailbox();
    }
  }
  CloseTop(this);
}

void PopupCoupon::OnClick_ApplyCoupon() {
  // Without an input field, the code already in inputText is sent.
  if (ui::InputField* f = inputField.Get()) inputText = f->text();
  engine::Ref<PopupCoupon> self(this);
  StaticCanvasManager::SetLoading(true);
  Infra::ApplyCoupon(inputText, [self](const CouponRewardData& data) {
    if (PopupCoupon* p = self.Get()) p->UseCoupon(data);
  });
}

// Both branches ask for the product popup, but chests are queued instead, so that branch refreshes
// the lobby itself. The final save also runs when Grant refused, for example on an item id with no
// row.
void PopupCoupon::UseCoupon(const CouponRewardData& data) {
  CommandManager::Pop();
  const RewardDataRow* row = MailRewards::RewardRow(data.item_id);
  if (row && row->rewardItemType == RewardType::Chest) {
    MailRewards::Grant(row, data.item_quantity, true, true);
    MailRewards::UpdateLobby();
  } else {
    MailRewards::Grant(row, data.item_quantity, false, true);
  }
  Hide(nullptr, 0.2f);
  UserDataManager::SaveUserData();
}

void PopupRecommenderInputOpen::Show(Callback completeEvent, float duration) {
  // The widgets have to exist before SetBtnConfirm colours them and PlayParticles moves them.
  BuildContent();
  PopupBase::Show(std::move(completeEvent), duration);
  SetBtnConfirm();
  PlayParticles();
}

// The button works while the profile has no referrer registered; without a profile it is grey. It
// runs again after the ReferralUse reply, so a changed profile shows at once.
void PopupRecommenderInputOpen::SetBtnConfirm() {
  const UserData* u = UserDataManager::userData();
  confirmInteractable = u && u->registerReferral == 0;
  const engine::Color look = confirmInteractable ? engine::Color::white() : engine::Color(0.5f, 0.5f, 0.5f, 1);
  if (ui::Image* i = imgBtnConfirm.Get()) {
    i->SetColor(look);
    if (auto* b = i->gameObject()->GetComponent<ui::Button>()) b->SetInteractable(confirmInteractable);
  }
  if (ui::Text* t = txtConfirm.Get()) t->SetColor(confirmInteractable ? engine::Color::black() : look);
}

void PopupRecommenderInputOpen::OnClick_Confirm() {
  if (!confirmInteractable) return;
  if (ui::InputField* f = inputField.Get()) inputText = f->text();
  engine::Ref<PopupRecommenderInputOpen> self(this);
  Infra::ReferralUse(inputText, [self] {
    if (PopupRecommenderInputOpen* p = self.Get()) p->SetBtnConfirm();
  });
}

// Milestone 1, like any id outside 2 to 5, gives 30. The five together give 30 + 40 + 50 + 60 + 70
// = 250.
int32_t RecommenderRewardIcon::RewardAmount(int32_t id) {
  switch (id) {
    case 2: return 40;
    case 3: return 50;
    case 4: return 60;
    case 5: return 70;
    default: return 30;
  }
}

// Ids count from 1 and the claim list from 0, so milestone 3 reads entry 2. It is claimable while
// that entry is 0 and at least three referrals are in.
bool RecommenderRewardIcon::IsClaimable() const {
  const UserData* u = UserDataManager::userData();
  if (!u || id < 1 || static_cast<size_t>(id) > u->inviteRewardList.size()) return false;
  return u->inviteRewardList[static_cast<size_t>(id - 1)] == 0 && recommendedCount >= id;
}

void RecommenderRewardIcon::InitRewardIcon(int32_t count) {
  recommendedCount = count;
  personColor = engine::Color::white();
  // SetIcon resets the look first, then UpdateRewardIcon overrides it where needed. Both read
  // recommendedCount through IsClaimable, so the count is stored before either runs.
  SetIcon();
  UpdateRewardIcon(count);
}

void RecommenderRewardIcon::SetIcon() {
  if (IsClaimable()) {
    particleOn = true;
    outlineAlpha = 1;
    rewardBg = kBlue;
    lineAlpha = 1;
    touchable = true;
  } else {
    particleOn = false;
    outlineAlpha = 0;
    rewardBg = kBlue;
    lineAlpha = 0.5f;
    groupAlpha = 0.5f;
    // A milestone not yet reached stays touchable so that a tap can show the toast; a claimed one
    // does not.
    touchable = recommendedCount < id;
  }
  personShown = false;
  enlarged = false;
  fontSize = 24;
}

// With 3 referrals and nothing claimed, milestones 1 and 2 take the claimable look from SetIcon, 3
// turns green and larger, and 4 and 5 are navy with the person icon. If 3 is claimed, it falls
// through to SetIcon and is dimmed.
void RecommenderRewardIcon::UpdateRewardIcon(int32_t count) {
  isCurrent = count == id;
  if (id >= count) {
    groupAlpha = 1;
    personShown = true;
    const UserData* u = UserDataManager::userData();
    const bool claimed = u && id >= 1 && static_cast<size_t>(id) <= u->inviteRewardList.size() &&
                         u->inviteRewardList[static_cast<size_t>(id - 1)] > 0;
    if (isCurrent && IsClaimable()) {
      personColor = kGreen;
      enlarged = true;
      particleOn = true;
      outlineAlpha = 1;
      fontSize = 28;
      rewardBg = kBlue;
      lineAlpha = 1;
      return;
    }
    if (!claimed) {
      rewardBg = kNavy;
      lineAlpha = 1;
      return;
    }
  }
  SetIcon();
}

void RecommenderRewardIcon::OnClick_GetReward() {
  UserData* u = UserDataManager::userData();
  if (!u || id < 1 || static_cast<size_t>(id) > u->inviteRewardList.size()) return;
  int32_t& entry = u->inviteRewardList[static_cast<size_t>(id - 1)];
  if (IsClaimable()) {
    // Marking the entry makes IsClaimable false, so a second tap pays nothing and SetIcon draws
    // the claimed look.
    entry += 1;
    UserDataManager::GetReward(2, RewardAmount(id), 0.0f);
    if (UIManager_Outgame* lobby = UIManager_Outgame::instance())
      lobby->ShowRewardFrag(RewardType::Gem, RewardAmount(id), engine::Vector3{}, 0);
    SetIcon();
    UserDataManager::SaveUserData();
  } else if (entry == 0) {
    StaticCanvasManager::ShowToast(1359);
  }
}

void PopupFriendsInvitation::SetInfo(const ReferralData& data) {
  // Made at the first opening (which sets the record first), while the popup is still inactive.
  BuildContent();
  referralObject = data;
  UpdateInfo();
  if (engine::GameObject* g = goTestButtons.Get()) g->SetActive(false);
}

bool PopupFriendsInvitation::isRegister() const {
  const UserData* u = UserDataManager::userData();
  return u && u->registerReferral > 0;
}

void PopupFriendsInvitation::UpdateInfo() {
  txtReferralCount = textfmt::Format(ModuleText::Get(1357), referralObject.count);
  for (size_t i = 0; i < rewardIcons.size(); ++i) {
    // A new icon has id 1, so the ids are set from the array position before the look is worked
    // out.
    rewardIcons[i].id = static_cast<int32_t>(i + 1);
    rewardIcons[i].InitRewardIcon(referralObject.count);
  }
  txtReferralCode = referralObject.code.empty() ? std::string() : textfmt::Format(ModuleText::Get(1403), referralObject.code);
  if (ui::Text* t = viewReferralCount.Get()) t->SetText(txtReferralCount);
  if (ui::Text* t = viewReferralCode.Get()) t->SetText(txtReferralCode);
  // The enter-a-referrer button is grey once a code was accepted.
  if (ui::Image* i = imgBtnRegister.Get()) i->SetColor(isRegister() ? engine::Color(0.5f, 0.5f, 0.5f, 1) : engine::Color(0.3f, 0.6f, 0.4f, 1));
  DrawIcons();
}

// The button stays clickable after a referrer is registered, and answers with a toast instead of
// the input popup.
void PopupFriendsInvitation::OnClick_InputRecommender() {
  if (isRegister()) {
    StaticCanvasManager::ShowToast(1365);
    return;
  }
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupRecommenderInputOpen();
}

// 150 mails show as 99 and a negative count as 0, which also selects the closed icon.
int32_t MailBadges::MailBadgeNumber() { return std::clamp(Infra::mailCount, 0, 99); }
const char* MailBadges::MailIconKey() { return MailBadgeNumber() > 0 ? "mailbox_open" : "mailbox_close"; }
int32_t MailBadges::InviteBadgeNumber() { return UserDataManager::GetInviteNotiCount(); }
