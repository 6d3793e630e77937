#pragma once
// App-wide server state: the server clock and its sync flags, the season-event schedule, the app
// version and the values the server last sent. The network half (time and schedule requests)
// drives the setters.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/record_time.h"
#include "game/data/enums.h"

class SeasonEventConfigDataRow;

#define BH_SERVER_VERSION_STATE(X) X(SUCCESS, 0) X(REVIEW, 1) X(MAINTENANCE, 2)
BH_DEFINE_ENUM(ServerVersionState, BH_SERVER_VERSION_STATE)

// The addresses the app uses. Plain http is accepted only for a loopback host.
struct NetworkConfig {
  static inline std::string INFRA_TIME_URL = "http://127.0.0.1:9032/timeserver/common/now";
  // Empty: the version check always passes.
  static inline std::string INFRA_VERSION_URL;
  // Empty: no schedule is read, so no season event ever opens.
  static inline std::string INFRA_EVENT_URL;
  // The cloud-save server's base address (login, upload, download below it); the same host as
  // the time server.
  static inline std::string SYNC_HOST = "http://127.0.0.1:9032/timeserver/";
  // The mailbox, coupon, referral and notice services (empty: none is asked).
  static inline std::string INFRA_MAIL_URL;
  static inline std::string INFRA_MAIL_RECEIVE_URL;
  static inline std::string INFRA_COUPON_URL;
  static inline std::string INFRA_REFERRAL_CODE_URL;
  static inline std::string INFRA_REFERRAL_USE_URL;
  static inline std::string INFRA_NOTICE_URL;
  static inline std::string INFRA_NOTICE_READ_URL;
  // Back to the defaults above (tests).
  static void Reset();
};

struct ReferralData {
  ReferralData(int32_t count_ = 0, std::string code_ = {}) : count(count_), code(std::move(code_)) {}
  int32_t count = 0;  // friends who entered the player's code
  std::string code;   // the player's referral code; may be empty
};

#define BH_COUPON_STATUS(X) X(SUCCESS, 0) X(ALREADY_USED, 1) X(NOT_AVAILABLE, 2) X(EXPIRED, 3)
BH_DEFINE_ENUM(CouponStatus, BH_COUPON_STATUS)
#define BH_REFERRAL_STATUS(X) X(SUCCESS, 0) X(NOT_REFERRAL, 1) X(ALREADY_REWARD, 2) X(NOT_AVAILABLE, 3)
BH_DEFINE_ENUM(ReferralStatus, BH_REFERRAL_STATUS)

// One mail of the server's mailbox reply.
struct MailboxData {
  int32_t mailbox_id = 0;
  std::string sender;
  std::string description;
  std::string item_type;
  std::string item_id;  // a reward-table id in decimal
  int32_t item_quantity = 0;  // 0 or less: no reward
  bool expired = false;
  bool received = false;
  engine::DateTime start_time;
  engine::DateTime end_time;
  engine::DateTime register_time;
};

// A listed mail's controller, the mailbox screen's: its release by the server and its grant.
class MailController {
 public:
  virtual ~MailController() = default;
  virtual void ReceiveMailbox() = 0;
  virtual void GetReward() = 0;
};

// A known mail with its list cell's controller and whether it was received.
struct MailboxDataWrapper : MailboxData {
  std::shared_ptr<MailController> controller;
  bool isReceived = false;
};

struct NoticeData {
  int32_t notice_id = 0;
  std::string country, notice_type, title, text, image_url, action_type, action_url;
};

struct CouponRewardData {
  std::string status;  // a CouponStatus name
  int32_t item_id = 0;
  std::string item_type;
  int32_t item_quantity = 0;
};

// The server replies of the mailbox, coupon, referral and notice services, read as outside
// input: nothing when a reply is not of its shape (why says what is wrong). Lists are capped.
namespace InfraReplies {
constexpr size_t kMaxMails = 500;
constexpr size_t kMaxNotices = 100;
std::optional<std::vector<MailboxData>> ParseMailboxList(std::string_view text, std::string* why = nullptr);
// {"list": [ids]}; nothing without a "list" array.
std::optional<std::vector<int32_t>> ParseIdList(std::string_view text, std::string* why = nullptr);
std::optional<CouponRewardData> ParseCoupon(std::string_view text, std::string* why = nullptr);
std::optional<ReferralStatus> ParseReferralStatus(std::string_view text, std::string* why = nullptr);
std::optional<ReferralData> ParseReferralCode(std::string_view text, std::string* why = nullptr);
std::optional<std::vector<NoticeData>> ParseNoticeList(std::string_view text, std::string* why = nullptr);
}  // namespace InfraReplies

// One season event's schedule: the event window and the reward window, in UTC.
class SeasonEventScheduleData {
 public:
  SeasonEventKey key = SeasonEventKey::None;
  engine::DateTime startTime;
  engine::DateTime endTime;
  engine::DateTime rewardStartTime;
  engine::DateTime rewardEndTime;
  bool isSync = false;  // the record came from the schedule reply

  // The season-event config row of the key, or null.
  const SeasonEventConfigDataRow* infoData() const;
  SeasonEventType type() const;
  // Seconds from the server time to the window's end, rounded up, negative once it has ended;
  // before the window opens, the seconds to its start.
  int32_t currentRemainTimeEvent() const;
  int32_t currentRemainTimeReward() const;
  // Share of the event window elapsed: 0 for an empty window or one not started yet, 1 once
  // under a second is left.
  float currentProgress() const;
};

class Infra {
 public:
  // After a received server time: that time plus the real time elapsed since. Before it: the
  // last profile save time, read once from the save store, which does not advance.
  static engine::DateTime serverTime();
  static bool isSync();
  static bool isSyncEventSchedule();

  // Reads the time server's reply: decimal milliseconds since 1970-01-01 UTC. An empty or
  // missing reply, or one that is not such a number, changes nothing.
  static void UpdateServerTime(std::optional<std::string_view> text);

  // Whether this build is current against the version reply: an empty or missing reply, one that
  // is not a JSON object or lacks "version", "status" or "coupon_toggle", or one whose version is
  // unreadable counts as current. Versions compare part by part (1.2.100 is newer than 1.2.99).
  // The reply's status, versions and coupon switch are kept for the title.
  static bool CheckVersion(std::optional<std::string_view> text);
  // -1, 0 or 1 as version a is older than, equal to or newer than b; nothing when either is not
  // of the form a.b.c (missing parts count as 0, parts past the third are ignored).
  static std::optional<int> CompareVersions(std::string_view a, std::string_view b);
  // The notice the title holds on while the server is under maintenance (text 51504 on the
  // common popup); its button runs retry (the title asks for the version again).
  static void ShowMaintenanceNotice(std::function<void()> retry);
  // The last version reply said the server is under maintenance: the title holds.
  static bool IsServerMaintenance() { return serverState == ServerVersionState::MAINTENANCE; }

  // Reads the event schedule reply ({"list": [...]}). Entries enter the schedule in order (the
  // first record of a key stays, a placeholder is replaced in its place). The schedule counts as
  // read only when every entry was; an entry with an unknown event name or an unreadable time
  // stops the reading there, keeping the entries before it.
  static void UpdateEventSchedule(std::optional<std::string_view> text);
  // A schedule time: "yyyy-MM-dd[ T]HH:mm[:ss[.f]]" with an optional zone ("Z", "+09:00",
  // "-0500"); a text without one is device-local time (localUtcOffsetMinutes). Nothing when
  // unreadable.
  static std::optional<engine::DateTime> ParseScheduleTime(std::string_view text);
  // The device's offset from UTC in minutes, for schedule times without a zone (0 until the host
  // sets it).
  static inline int32_t localUtcOffsetMinutes = 0;

  // A server time received now (real time of the engine clock). markSync false sets the clock
  // without counting it as received (tools and tests).
  static void SetServerTime(engine::DateTime now, bool markSync = true);
  static void SetIsSyncEventSchedule(bool value);
  // Forgets the clock, the schedule and the sync flags (account reload, tests).
  static void ResetClock();

  // The schedule record of a key; a key without one gets a placeholder with every time at
  // 1970-01-01, kept in the schedule. Never null.
  static SeasonEventScheduleData* GetSeasonEventScheduleData(SeasonEventKey key);
  static SeasonEventScheduleData* GetSeasonEventScheduleData(int32_t key);
  // A schedule entry read from the reply: it takes a key's place when the key has none or only
  // a placeholder; a record read earlier stays and the new one is dropped (returns false).
  static bool AddSeasonEventScheduleData(const SeasonEventScheduleData& entry);
  // Whether the event (or reward) window of a key is open now; always false while the clock is
  // not synchronised.
  static bool IsSeasonEventOpen(SeasonEventKey key);
  static bool IsSeasonEventRewardOpen(SeasonEventKey key);
  // The first scheduled season of type Path whose event or reward window is open at the server
  // time (also before the clock is synchronised), else the record of key None.
  static SeasonEventScheduleData* GetCurrentSeasonPathEventScheduleData();

  static const std::string& appVersion();

  // True on a low-end device: under 3048 MB of memory or a processor of at most 2100 MHz (read
  // afresh on every call).
  static bool IsLowQuality();
  // Adds to the profile's store-review counter unless it is negative (declined for good).
  static void IncreaseReviewFlowCount(int32_t val);

  // ---- mailbox, coupon, referral and notices (requests under the game token) ----
  // Asks for the mail list; new mails join the store (a mail the reply marks received is
  // received here too) and mailCount is recounted. The form with a callback then calls it with
  // the reply text and every known mail.
  static void GetMailboxList();
  static void GetMailboxList(std::function<void(const std::string&, const std::vector<std::shared_ptr<MailboxDataWrapper>>&)> callbackSuccess);
  // Asks to receive the listed mails; each mail the server releases, known, not received and not
  // expired, is granted through its controller once and marked received. Then callbackUpdate
  // runs (it empties the caller's id list) and mailCount is recounted.
  static void ReceiveAllMailboxes(std::vector<int32_t>& idList,
                                  const std::vector<std::shared_ptr<MailboxDataWrapper>>& mailboxDataList,
                                  std::function<void()> callbackUpdate);
  // Asks to receive one mail; successCallback runs only when the server released it.
  static void ReceiveMailbox(const MailboxData& cachedData, std::function<void()> successCallback);
  static void ApplyCoupon(const std::string& couponCode, std::function<void(const CouponRewardData&)> callbackUseCoupon);
  static void ReferralUse(const std::string& code, std::function<void()> successCallback);
  static void GetReferralCode();
  static void GetReferralCode(std::function<void(bool, const ReferralData&)> callbackSuccess);
  static void StartGetNoticeList(std::function<void(const std::string&)> success, std::function<void()> fail);
  static void StartNoticeRead(const std::vector<int32_t>& noticeIdList, std::function<void(const std::string&)> success,
                              std::function<void()> fail);
  // Known mails not received (and not expired).
  static int32_t CountUnreceivedMail();
  // Forgets the mail store and the referral record (tests).
  static void ResetMail();

  static inline std::map<int32_t, std::shared_ptr<MailboxDataWrapper>> mailboxDataDic;
  static inline std::vector<int32_t> rewardedMailIdList;
  static inline std::vector<std::shared_ptr<MailboxDataWrapper>> mailboxDataList;

  static std::optional<ReferralData> cachedReferralData;
  static inline ServerVersionState serverState = ServerVersionState::SUCCESS;
  static inline std::string serverVersion;
  static inline std::string reviewServerVersion;
  static inline bool isEnableCoupon = false;
  static int32_t mailCount;

 private:
  // Records in the order their keys were first entered.
  static inline std::vector<std::unique_ptr<SeasonEventScheduleData>> eventSchedule_;
};

// Fetches the server time, the version reply and the event schedule by HTTP GET (20 s limit).
// Every completion runs on the main thread, inside the frame loop, and runs in every case.
class APIConnecter {
 public:
  static constexpr double kTimeoutSeconds = 20.0;

  // Unsynchronised and with a network: fetches the time, hands the reply (or nothing) to
  // Infra::UpdateServerTime, then runs complete. Otherwise runs complete at once.
  static void StartGetTimeProcess(std::function<void()> complete);
  // With a network: fetches the version reply and calls back with Infra::CheckVersion of it;
  // without one calls back true at once.
  static void StartCheckVersionProcess(std::function<void(bool)> callback);
  // An empty address calls back with nothing at once; otherwise the body of a 200 reply, or
  // nothing (with a warning) on any other outcome.
  // With a network: fetches the schedule, hands the reply (or nothing) to
  // Infra::UpdateEventSchedule, then runs complete. Otherwise runs complete at once.
  static void StartGetEventScheduleProcess(std::function<void()> complete);
  static void GetText(const std::string& url, std::function<void(std::optional<std::string>)> callback);
  static bool HasNetwork();
};
