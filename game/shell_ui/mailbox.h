#pragma once
// The mailbox, coupon and referral screens and the rules behind them: a mail's grant, the
// coupon's grant, the referral milestones and the lobby badges. Server exchanges go through
// Infra (game/services/infra.h).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/player/mail_rewards.h"
#include "game/services/infra.h"
#include "game/ui_kit/build_once.h"
#include "game/ui_kit/popup_base.h"

class PopupMailbox;
class RewardDataRow;
namespace engine::ui {
class CanvasGroup;
class ScrollRect;
}  // namespace engine::ui

// The clipboard plug-in's stand-in: keeps the copied text for the app run.
namespace AppClipboard {
void Copy(const std::string& text);
const std::string& Text();
}  // namespace AppClipboard

// Grants of server content with their fly-ins (the profile's side: game/player/mail_rewards.h).
namespace MailRewards {
// Grants a row: chests queued, anything else granted with its fly-in; quantities clamped; then
// the profile is saved. False when nothing was granted.
bool Grant(const RewardDataRow* row, int32_t quantity, bool titleEnable, bool showProduct);
// Runs the lobby's post-popup hook, when a lobby is up.
void UpdateLobby();
}  // namespace MailRewards

// One listed mail's controller.
class MailboxController final : public MailController {
 public:
  MailboxController(std::shared_ptr<MailboxDataWrapper> mail, PopupMailbox* popup);
  PopupMailbox* popupMailbox = nullptr;
  std::weak_ptr<MailboxDataWrapper> cachedData;
  std::string mail_sender, mail_content;
  std::string mail_sprite;  // the reward icon's sprite key, for a mail with a reward

  void Init();
  // Asks the server to release the mail (unless it was received); on its answer the mail is
  // marked received, granted, and the lobby refreshed.
  void ReceiveMailbox() override;
  // Grants the mail's reward (nothing for a mail without one).
  void GetReward() override;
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
  // The screen: the list (scrolling only with more than five mails), its empty mark and rows.
  static constexpr int32_t kScrollFrom = 5;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  engine::Ref<engine::ui::RectTransform> rtContent;
  engine::Ref<engine::GameObject> goEmptyMark;
  std::vector<engine::Ref<engine::GameObject>> rowViews;

  static PopupMailbox* Build(engine::Transform* parent);
  void Show(Callback completeEvent, float duration) override;
  // A list reply: the list, the ids and the rows, sorted newest first; an identical reply changes
  // nothing.
  void OnMailboxList(const std::string& raw, const std::vector<std::shared_ptr<MailboxDataWrapper>>& mails);
  void OnClick_AcceptAll();
  void OnClick_Hide();
  void OnClick_ShowMailbox(size_t row);
  void RedrawRows();
  // Draws the rows into the list.
  void DrawRows();
  // A mail received on its own leaves the id list.
  void OnMailReceived(int32_t id);
};

class PopupMailboxOpen : public PopupBase {
 public:
  Mailbox* selectedMailbox = nullptr;
  std::string txtTitle, txtContent, txtItemQuantity, txtDate, txtBtn;
  struct View {
    engine::Ref<engine::ui::Image> imgReward;
    engine::Ref<engine::ui::Text> txtTitle, txtContent, txtItemQuantity, txtDate, txtBtn;
    engine::Ref<engine::ui::ScrollRect> scrollRect;
  } view;
  static PopupMailboxOpen* Build(engine::Transform* parent);
  void Show(Callback completeEvent, float duration) override;
  void OnClick_Hide();
  void DrawView(const MailboxDataWrapper& mail);
  void SetInfo(Mailbox* row) { selectedMailbox = row; }
  void OnClick_ReceiveMailbox();

 private:
  // One frame after the show: the body back at the top, scrolling only past 3 lines (with the
  // reward picture) or 6.
  engine::Routine CoLayoutBody(bool withImage, int32_t lines);
};

class PopupCoupon : public PopupBase {
 public:
  std::string inputText;  // the code entered (the input field's text when there is one)
  engine::Ref<engine::ui::RectTransform> rtCarriage, rtHorseMan, rtSparkle;
  engine::Ref<engine::ui::InputField> inputField;
  // The frame; the widgets under its body come at the first show.
  static PopupCoupon* Build(engine::Transform* parent);
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }
  // The opening: the body rises from below the screen, the carriage and the horseman rise after
  // it, and the sparkle grows, turns and shrinks.
  void Show(Callback completeEvent, float duration) override;
  void OnClick_ApplyCoupon();
  void OnClick_Close();
  // A SUCCESS reply: the reward granted (chests queued), the popup closed, the profile saved.
  void UseCoupon(const CouponRewardData& data);

 private:
  void MakeContent();
  uibuild::ContentOnce content_;
};

class PopupRecommenderInputOpen : public PopupBase {
 public:
  std::string inputText;
  bool confirmInteractable = true;
  engine::Ref<engine::ui::InputField> inputField;
  engine::Ref<engine::ui::Image> imgBtnConfirm;
  engine::Ref<engine::ui::Text> txtConfirm;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtParticles;
  // The frame; the widgets under its body come at the first show.
  static PopupRecommenderInputOpen* Build(engine::Transform* parent);
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void SetBtnConfirm();
  // Stops the popup's routines and starts the sparkle cycles, repeated until it hides.
  void PlayParticles();
  void OnClick_Confirm();
  void OnClick_Close();

 private:
  engine::Routine CoParticles();
  void MakeContent();
  uibuild::ContentOnce content_;
};

// A referral milestone (1 to 5).
class RecommenderRewardIcon {
 public:
  static constexpr engine::Color kBlue{0.0f, 75.0f / 255.0f, 178.0f / 255.0f, 1.0f};       // #004BB2
  static constexpr engine::Color kNavy{24.0f / 255.0f, 64.0f / 255.0f, 110.0f / 255.0f, 1.0f};  // #18406E
  static constexpr engine::Color kGreen{71.0f / 255.0f, 240.0f / 255.0f, 42.0f / 255.0f, 1.0f};  // #47F02A
  int32_t id = 1;
  int32_t recommendedCount = 0;
  bool isCurrent = false;
  bool particleOn = false;
  bool enlarged = false;  // the current claimable milestone: outline 120 x 120
  // The look SetIcon and UpdateRewardIcon leave.
  float outlineAlpha = 0, lineAlpha = 0.5f, groupAlpha = 1;
  engine::Color rewardBg = kBlue;
  engine::Color personColor = engine::Color::white();
  bool personShown = false, touchable = true;
  int32_t fontSize = 24;
  // The gems of a milestone.
  static int32_t RewardAmount(int32_t id);
  bool IsClaimable() const;
  void InitRewardIcon(int32_t count);
  void SetIcon();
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
  // One milestone's widgets.
  struct IconView {
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Image> imgMain, imgPersonIcon, imgRewardBg, imgRewardBgLine;
    engine::Ref<engine::ui::Text> txtPersonCount, txtRewardCount;
    engine::Ref<engine::GameObject> goPersonIcon, goParticle;
    engine::Ref<engine::ui::Button> button;
  };
  std::array<IconView, 5> iconViews{};
  engine::Ref<engine::ui::Text> viewReferralCount, viewReferralCode;
  engine::Ref<engine::ui::Image> imgBtnRegister;
  engine::Ref<engine::GameObject> goTestButtons;
  // The frame; the widgets under its body come at the first SetInfo.
  static PopupFriendsInvitation* Build(engine::Transform* parent);
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }
  void SetInfo(const ReferralData& data);
  void UpdateInfo();
  bool isRegister() const;
  void OnClick_InputRecommender();
  void OnClick_Code();
  void OnClick_Invite();
  void OnClick_Close();
  void OnClick_GetReward(size_t icon);
  void OnClick_AddRefCount() {}
  void OnClick_RemoveRefCount() {}
  void OnClick_ResetAll() {}
  // Draws the milestones' look.
  void DrawIcons();
  // The claimable milestones' particles turn by -50 degrees a second.
  void Update() override;

 private:
  void MakeContent();
  uibuild::ContentOnce content_;
};

// The lobby's invite and mail badges.
struct MailBadges {
  // The mail badge's number (up to 99; hidden at 0) and its icon key.
  static int32_t MailBadgeNumber();
  static const char* MailIconKey();
  static int32_t InviteBadgeNumber();
};
