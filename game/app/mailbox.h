#pragma once
// The mailbox, coupon and referral screens and the rules behind them: a mail's grant, the
// coupon's grant, the referral milestones and the lobby badges. Server exchanges go through
// Infra (game/app/infra.h).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/app/infra.h"
#include "game/ui_kit/popup_base.h"

class PopupMailbox;
class RewardDataRow;

// Grants of server content, held to the reward table and to caps.
namespace MailRewards {
// Packages one mail or coupon may queue, and the amount of any other grant.
constexpr int32_t kMaxChests = 10;
constexpr int32_t kMaxAmount = 1000000;
// The reward row of a decimal id text, or null (with a log line) when the text is not a whole
// number or names no reward row.
const RewardDataRow* RewardRow(const std::string& idText);
const RewardDataRow* RewardRow(int32_t id);
// Queues count single chests of a reward row as packages (capped, and within the profile's
// limit on waiting packages).
void QueueChest(int32_t rewardId, int32_t count, bool titleEnable);
// Grants a row: chests queued, anything else granted with its fly-in; quantities clamped; then
// the profile is saved. False when nothing was granted.
bool Grant(const RewardDataRow* row, int32_t quantity, bool titleEnable, bool showProduct);
// Runs the lobby's post-popup hook, when a lobby is up.
void UpdateLobby();
}  // namespace MailRewards

// One listed mail's controller.
class MailboxController {
 public:
  MailboxController(std::shared_ptr<MailboxDataWrapper> mail, PopupMailbox* popup);
  PopupMailbox* popupMailbox = nullptr;
  std::weak_ptr<MailboxDataWrapper> cachedData;
  std::string mail_sender, mail_content;
  std::string mail_sprite;  // the reward icon's sprite key, for a mail with a reward

  void Init();
  // Asks the server to release the mail (unless it was received); on its answer the mail is
  // marked received, granted, and the lobby refreshed.
  void ReceiveMailbox();
  // Grants the mail's reward (nothing for a mail without one).
  void GetReward();
  bool isItemContained() const;
  bool isReceived() const;
};

// One row of the mailbox list.
class Mailbox {
 public:
  std::shared_ptr<MailboxDataWrapper> data;
  int32_t id = 0;
  // The row's texts as DisplayItem writes them.
  std::string txtTitle, txtDate;
  bool goRewardGroup = false, goReceived = false;
  float alpha = 1;
  void DisplayItem(std::shared_ptr<MailboxDataWrapper> mail);
  void CheckMailboxReceived(bool received);
};

class PopupMailbox : public PopupBase {
 public:
  std::vector<std::shared_ptr<MailboxDataWrapper>> mailboxDataList;
  std::vector<int32_t> idList;
  std::string recentMaildata;
  std::vector<Mailbox> rows;  // the rows shown, in list order
  bool goEmpty = true;

  void Show(Callback completeEvent, float duration) override;
  // A list reply: the list, the ids and the rows, sorted newest first; an identical reply changes
  // nothing.
  void OnMailboxList(const std::string& raw, const std::vector<std::shared_ptr<MailboxDataWrapper>>& mails);
  void OnClick_AcceptAll();
  void RedrawRows();
  // A mail received on its own leaves the id list.
  void OnMailReceived(int32_t id);
};

class PopupMailboxOpen : public PopupBase {
 public:
  Mailbox* selectedMailbox = nullptr;
  std::string txtTitle, txtContent, txtItemQuantity, txtDate, txtBtn;
  void Show(Callback completeEvent, float duration) override;
  void SetInfo(Mailbox* row) { selectedMailbox = row; }
  void OnClick_ReceiveMailbox();
};

class PopupCoupon : public PopupBase {
 public:
  std::string inputText;  // the code entered
  void OnClick_ApplyCoupon();
  // A SUCCESS reply: the reward granted (chests queued), the popup closed, the profile saved.
  void UseCoupon(const CouponRewardData& data);
};

class PopupRecommenderInputOpen : public PopupBase {
 public:
  std::string inputText;
  bool confirmInteractable = true;
  void Show(Callback completeEvent, float duration) override;
  void SetBtnConfirm();
  void OnClick_Confirm();
};

// A referral milestone (1 to 5).
class RecommenderRewardIcon {
 public:
  int32_t id = 1;
  int32_t recommendedCount = 0;
  bool isCurrent = false;
  bool particleOn = false;
  bool enlarged = false;
  // The gems of a milestone.
  static int32_t RewardAmount(int32_t id);
  bool IsClaimable() const;
  void InitRewardIcon(int32_t count);
  void UpdateRewardIcon(int32_t count);
  // Claims a reached milestone once: gems granted and the claim saved; toast 1359 before it is
  // reached.
  void OnClick_GetReward();
};

class PopupFriendsInvitation : public PopupBase {
 public:
  ReferralData referralObject;
  std::array<RecommenderRewardIcon, 5> rewardIcons{};
  std::string txtReferralCount, txtReferralCode;
  void SetInfo(const ReferralData& data);
  void UpdateInfo();
  bool isRegister() const;
  void OnClick_InputRecommender();
};

// The lobby's invite and mail badges.
struct MailBadges {
  // The mail badge's number (up to 99; hidden at 0) and its icon key.
  static int32_t MailBadgeNumber();
  static const char* MailIconKey();
  static int32_t InviteBadgeNumber();
};
