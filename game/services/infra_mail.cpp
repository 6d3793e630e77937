// The mailbox, coupon, referral and notice services of Infra: their replies read as outside
// input, and their requests sent under the game token of the cloud login.
#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/http.h"
#include "engine/log.h"
#include "engine/outside_json.h"
#include "game/framework/module_text.h"
#include "game/services/infra.h"
#include "game/services/online_settings.h"
#include "game/services/profile_link.h"
#include "game/services/shell_view.h"
#include "game/services/sync_data_tool.h"

namespace {

// One mebibyte, 1,048,576 bytes. Request gives it to the HTTP layer as a limit, and Parse applies
// it again to text that reaches the InfraReplies functions by another way.
constexpr size_t kMaxReplyBytes = 1u << 20;
constexpr size_t kMaxText = 4096;

// The size is checked first so that an oversized text is never parsed. The error goes into a local
// string because why may be null.
std::optional<nlohmann::json> Parse(std::string_view text, std::string* why) {
  std::string error;
  if (text.size() > kMaxReplyBytes) {
    if (why) *why = "reply too large";
    return std::nullopt;
  }
  auto j = engine::ParseOutsideJson(text, &error, 8);
  if (!j && why) *why = error;
  return j;
}

// A missing key, a fraction or a text gives 0. An integer beyond 32 bits is clamped to the nearest
// limit, so 3000000000 becomes 2147483647 instead of wrapping to a negative number.
int32_t Int(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) return 0;
  if (it->is_number_integer()) {
    const int64_t v = it->get<int64_t>();
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  }
  if (it->is_number_unsigned()) return std::numeric_limits<int32_t>::max();
  return 0;
}

// A number is turned into its text, so an id sent as 12 or as "12" reads the same. Other kinds of
// value give an empty string, and long text is cut to kMaxText bytes.
std::string Str(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) return {};
  std::string s = it->is_string() ? it->get<std::string>() : (it->is_number() ? it->dump() : std::string());
  if (s.size() > kMaxText) s.resize(kMaxText);
  return s;
}

// Takes a JSON boolean or an integer, where anything but 0 is true. A text such as "true" counts
// as false.
bool Bool(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number_integer()) return it->get<int64_t>() != 0;
  return false;
}

// A missing or unreadable time becomes 1970-01-01 instead of failing the entry. A time without a
// zone is read with Infra::localUtcOffsetMinutes.
engine::DateTime Time(const nlohmann::json& o, const char* key) {
  const std::string s = Str(o, key);
  auto t = s.empty() ? std::nullopt : Infra::ParseScheduleTime(s);
  return t ? *t : engine::DateTime::UnixEpoch();
}

void HideSpinner() { shell::SetLoading(false); }

// The common popup with a title text and a content text.
void CommonPopupOf(int32_t title, int32_t content) {
  shell::ShowMessage(ModuleText::Get(title), ModuleText::Get(content), ModuleText::Get(1013));
}

// POST to a service address under the game token; done(body) on a 200, fail() otherwise. An
// empty address or no game token fails at once.
void Request(const std::string& url, std::string body, std::function<void(const std::string&)> done,
             std::function<void()> fail) {
  // Here fail runs before Request returns, whereas a failure after sending reaches it through the
  // HTTP handler. Callers must have their state ready before they call.
  if (url.empty() || !SyncDataTool::SyncDataTool::hasGameToken()) {
    if (fail) fail();
    return;
  }
  engine::HttpRequest q;
  q.method = "POST";
  q.url = url;
  q.body = std::move(body);
  q.timeoutSeconds = OnlineSettings::cloudRequestTimeoutSeconds;
  q.maxReplyBytes = kMaxReplyBytes;
  q.headers.emplace_back("token", SyncDataTool::SyncDataTool::gameToken());
  q.headers.emplace_back("Content-Type", "application/json");
  // The handler owns both callbacks until the reply comes and runs at most one of them for it.
  engine::Http::Send(std::move(q), [done = std::move(done), fail = std::move(fail)](const engine::HttpResponse& r) {
    if (r.ok()) {
      if (done) done(r.body);
    } else if (fail) {
      fail();
    }
  });
}

// Ids 3 and 7 give {"list":[3,7]}, the same shape that ParseIdList reads from a reply.
std::string IdListBody(const std::vector<int32_t>& ids) { return nlohmann::json{{"list", ids}}.dump(); }

// Merges a list reply into the store; false when it does not read.
bool MergeMailList(const std::string& text) {
  std::string why;
  auto mails = InfraReplies::ParseMailboxList(text, &why);
  if (!mails) {
    engine::Debug::LogWarning("Mailbox list unreadable: " + why);
    return false;
  }
  for (const MailboxData& m : *mails) {
    // A mail that is already known only has its two flags updated. Its other fields keep their
    // first values, and its wrapper object stays, along with the controller attached to it.
    auto it = Infra::mailboxDataDic.find(m.mailbox_id);
    if (it != Infra::mailboxDataDic.end()) {
      // Received elsewhere (another device) counts here too; nothing is ever un-received.
      if (m.received) it->second->isReceived = true;
      // Like the received mark, expiry only ever turns on: a later reply can't bring an expired
      // mail back.
      it->second->expired = it->second->expired || m.expired;
      continue;
    }
    // ParseMailboxList caps a single reply; this caps the store across all replies.
    if (Infra::mailboxDataList.size() >= InfraReplies::kMaxMails) break;
    auto w = std::make_shared<MailboxDataWrapper>();
    // Copies only the MailboxData part, leaving the wrapper's controller empty and its isReceived
    // to be set next.
    static_cast<MailboxData&>(*w) = m;
    w->isReceived = m.received;
    // The list and the map share one object, so a change made through either is seen in both. A
    // new mail has to enter both, because counting walks the list while merging and receiving look
    // ids up in the map.
    Infra::mailboxDataList.push_back(w);
    Infra::mailboxDataDic.emplace(m.mailbox_id, w);
  }
  Infra::mailCount = Infra::CountUnreceivedMail();
  return true;
}

}  // namespace

// ---- replies ----

namespace InfraReplies {

// Only a reply that isn't a JSON array fails as a whole. Within an entry, fields that are missing
// or of the wrong kind fall back to the defaults of the readers above, so one bad field doesn't
// cost the player the mail.
std::optional<std::vector<MailboxData>> ParseMailboxList(std::string_view text, std::string* why) {
  auto j = Parse(text, why);
  if (!j) return std::nullopt;
  if (!j->is_array()) {
    if (why) *why = "not a list";
    return std::nullopt;
  }
  std::vector<MailboxData> out;
  for (const nlohmann::json& e : *j) {
    if (out.size() >= kMaxMails) break;
    if (!e.is_object() || !e.contains("mailbox_id")) continue;  // null and shapeless entries are dropped
    MailboxData m;
    m.mailbox_id = Int(e, "mailbox_id");
    m.sender = Str(e, "sender");
    m.description = Str(e, "description");
    m.item_type = Str(e, "item_type");
    m.item_id = Str(e, "item_id");
    m.item_quantity = Int(e, "item_quantity");
    m.expired = Bool(e, "expired");
    m.received = Bool(e, "received");
    m.start_time = Time(e, "start_time");
    m.end_time = Time(e, "end_time");
    m.register_time = Time(e, "register_time");
    out.push_back(std::move(m));
  }
  return out;
}

std::optional<std::vector<int32_t>> ParseIdList(std::string_view text, std::string* why) {
  auto j = Parse(text, why);
  if (!j) return std::nullopt;
  // The lookup is made only on an object; other JSON values go straight to the failure below.
  auto it = j->is_object() ? j->find("list") : j->end();
  if (!j->is_object() || it == j->end() || !it->is_array()) {
    if (why) *why = "no list";
    return std::nullopt;
  }
  std::vector<int32_t> ids;
  for (const nlohmann::json& v : *it) {
    if (ids.size() >= kMaxMails) break;
    // An id outside 32 bits is dropped, not clamped as Int would do, because a clamped id could
    // name a different mail.
    if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
        v.get<int64_t>() <= std::numeric_limits<int32_t>::max())
      ids.push_back(static_cast<int32_t>(v.get<int64_t>()));
  }
  return ids;
}

std::optional<CouponRewardData> ParseCoupon(std::string_view text, std::string* why) {
  auto j = Parse(text, why);
  if (!j) return std::nullopt;
  if (!j->is_object()) {
    if (why) *why = "not an object";
    return std::nullopt;
  }
  CouponRewardData c;
  // The status stays as text here and is matched to CouponStatus in ApplyCoupon, so a reply with
  // an unknown status still parses.
  c.status = Str(*j, "status");
  c.item_id = Int(*j, "item_id");
  c.item_type = Str(*j, "item_type");
  c.item_quantity = Int(*j, "item_quantity");
  return c;
}

std::optional<ReferralStatus> ParseReferralStatus(std::string_view text, std::string* why) {
  auto j = Parse(text, why);
  if (!j) return std::nullopt;
  if (!j->is_object()) {
    if (why) *why = "not an object";
    return std::nullopt;
  }
  // Unlike ParseCoupon, the name is resolved here, so a missing or unknown status makes the whole
  // reply unreadable.
  auto s = ParseEnum<ReferralStatus>(Str(*j, "status"));
  if (!s && why) *why = "unknown status " + Str(*j, "status");
  return s;
}

std::optional<ReferralData> ParseReferralCode(std::string_view text, std::string* why) {
  auto j = Parse(text, why);
  if (!j) return std::nullopt;
  if (!j->is_object()) {
    if (why) *why = "not an object";
    return std::nullopt;
  }
  ReferralData r;
  r.code = Str(*j, "referral_code");
  // A negative count is raised to 0. A missing code or count doesn't fail the reply; it leaves an
  // empty code or 0.
  r.count = std::max(0, Int(*j, "count"));
  return r;
}

std::optional<std::vector<NoticeData>> ParseNoticeList(std::string_view text, std::string* why) {
  auto j = Parse(text, why);
  if (!j) return std::nullopt;
  if (!j->is_array()) {
    if (why) *why = "not a list";
    return std::nullopt;
  }
  std::vector<NoticeData> out;
  // Entries that aren't objects are skipped, but one without a notice_id is kept with id 0, unlike
  // a mail without its id.
  for (const nlohmann::json& e : *j) {
    if (out.size() >= kMaxNotices) break;
    if (!e.is_object()) continue;
    NoticeData n;
    n.notice_id = Int(e, "notice_id");
    n.country = Str(e, "country");
    n.notice_type = Str(e, "notice_type");
    n.title = Str(e, "title");
    n.text = Str(e, "text");
    n.image_url = Str(e, "image_url");
    n.action_type = Str(e, "action_type");
    n.action_url = Str(e, "action_url");
    out.push_back(std::move(n));
  }
  return out;
}

}  // namespace InfraReplies

// ---- requests ----

void Infra::ShowMaintenanceNotice(std::function<void()> retry) {
  // When the popup can't be shown, only the warning is written and retry isn't run from here.
  if (!shell::ShowMessage(ModuleText::Get(1), ModuleText::Get(51504), ModuleText::Get(1013), std::move(retry)))
    engine::Debug::LogWarning("Maintenance notice: no overlay to show it on");
}

// Recounts the whole list each time instead of adjusting a running number, so mailCount can't
// drift from the flags it is derived from.
int32_t Infra::CountUnreceivedMail() {
  int32_t n = 0;
  for (const auto& m : mailboxDataList)
    if (m && !m->isReceived && !m->expired) ++n;
  return n;
}

// The list and the map are emptied together, since they hold the same mails. A wrapper that other
// code still shares lives on, but is no longer known here.
void Infra::ResetMail() {
  mailboxDataDic.clear();
  mailboxDataList.clear();
  rewardedMailIdList.clear();
  mailCount = 0;
  cachedReferralData.reset();
}

// Leaves the spinner alone and reports no failure to the caller, which suits a refresh in the
// background; the result shows only in the store and mailCount.
void Infra::GetMailboxList() {
  Request(NetworkConfig::INFRA_MAIL_URL, "{}", [](const std::string& text) { MergeMailList(text); }, nullptr);
}

// Both outcomes hide the spinner before anything else. An unreadable reply is treated like a
// failed request: it is logged and the callback doesn't run.
void Infra::GetMailboxList(
    std::function<void(const std::string&, const std::vector<std::shared_ptr<MailboxDataWrapper>>&)> callbackSuccess) {
  Request(
      NetworkConfig::INFRA_MAIL_URL, "{}",
      [callbackSuccess](const std::string& text) {
        HideSpinner();
        if (!MergeMailList(text)) {
          engine::Debug::Log("Fail to get mailbox list");
          return;
        }
        // The callback gets a reference to the live store, not a copy, so later merges change what
        // it refers to.
        if (callbackSuccess) callbackSuccess(text, mailboxDataList);
      },
      [] {
        HideSpinner();
        engine::Debug::Log("Fail to get mailbox list");
      });
}

void Infra::ReceiveAllMailboxes(std::vector<int32_t>& idList,
                                const std::vector<std::shared_ptr<MailboxDataWrapper>>& list,
                                std::function<void()> callbackUpdate) {
  std::vector<int32_t> asked;
  for (int32_t id : idList) {
    auto it = mailboxDataDic.find(id);
    // Keeps only ids the store still holds as open, so mails already received or expired are not
    // asked for again.
    if (it != mailboxDataDic.end() && !it->second->isReceived && !it->second->expired) asked.push_back(id);
  }
  // With nothing to ask for, neither the request nor callbackUpdate runs.
  if (asked.empty()) return;
  Request(
      NetworkConfig::INFRA_MAIL_RECEIVE_URL, IdListBody(asked),
      [list, asked, callbackUpdate](const std::string& text) {
        HideSpinner();
        auto released = InfraReplies::ParseIdList(text);
        if (!released) return;
        for (int32_t id : *released) {
          // Only ids that were asked for are granted. With 3 and 7 asked and 7 and 9 released, 7
          // is granted, 9 is skipped and 3 stays open for a later try.
          if (std::find(asked.begin(), asked.end(), id) == asked.end()) continue;
          for (const auto& m : list) {
            if (!m || m->mailbox_id != id) continue;
            // Checked again because the state may have changed while the request was under way. It
            // also makes a repeated id harmless: for a reply of 5, 5 the first pass marks the mail
            // and the second grants nothing.
            if (!m->isReceived && !m->expired) {
              if (m->controller) m->controller->GetReward();
              m->isReceived = true;
            }
            break;
          }
        }
        // The caller's id list is emptied by callbackUpdate: the caller may be gone by now.
        if (callbackUpdate) callbackUpdate();
        // Has to follow the loop and the callback, so that the marks they set are counted.
        mailCount = CountUnreceivedMail();
      },
      [] {
        HideSpinner();
        engine::Debug::Log("Fail to receive all mailboxes");
      });
}

void Infra::ReceiveMailbox(const MailboxData& cachedData, std::function<void()> successCallback) {
  // Replaces the list before the request is sent, so it names the mail last asked for, even if the
  // server then refuses it.
  rewardedMailIdList = {cachedData.mailbox_id};
  // The id is copied because cachedData is a reference that may not outlive the request.
  const int32_t id = cachedData.mailbox_id;
  Request(
      NetworkConfig::INFRA_MAIL_RECEIVE_URL, IdListBody({id}),
      [id, successCallback](const std::string& text) {
        auto released = InfraReplies::ParseIdList(text);
        // A reply that reads but doesn't list this id counts as a refusal, as does an unreadable
        // one.
        if (!released || std::find(released->begin(), released->end(), id) == released->end()) {
          engine::Debug::Log("Fail to receive mailbox");
          return;
        }
        // The mail isn't marked as received here. The count is taken after the callback so that a
        // mark set there is included.
        if (successCallback) successCallback();
        mailCount = CountUnreceivedMail();
      },
      [] { engine::Debug::Log("Fail to receive mailbox"); });
}

void Infra::ApplyCoupon(const std::string& couponCode, std::function<void(const CouponRewardData&)> callbackUseCoupon) {
  // Shared by three cases: a failed request, an unreadable reply and a status with an unknown
  // name. The player sees the same toast for each.
  auto failed = [] {
    HideSpinner();
    shell::ShowToast(1336);
    engine::Debug::Log("Fail to get coupon");
  };
  Request(
      NetworkConfig::INFRA_COUPON_URL, nlohmann::json{{"code", couponCode.substr(0, 64)}}.dump(),
      [callbackUseCoupon, failed](const std::string& text) {
        HideSpinner();
        auto c = InfraReplies::ParseCoupon(text);
        if (!c) return failed();
        engine::Debug::Log("Coupon " + c->status + " " + std::to_string(c->item_id) + " x" + std::to_string(c->item_quantity));
        const auto status = ParseEnum<CouponStatus>(c->status);
        if (!status) return failed();
        // Only SUCCESS hands the reward to the callback. The other states are answers from the
        // server, not errors, so each gets a popup with its own text instead of the failure toast.
        switch (*status) {
          case CouponStatus::SUCCESS:
            if (callbackUseCoupon) callbackUseCoupon(*c);
            return;
          case CouponStatus::ALREADY_USED: CommonPopupOf(1332, 1333); return;
          case CouponStatus::NOT_AVAILABLE: CommonPopupOf(1332, 1334); return;
          case CouponStatus::EXPIRED: CommonPopupOf(1332, 1335); return;
        }
      },
      failed);
}

void Infra::ReferralUse(const std::string& code, std::function<void()> successCallback) {
  ProfileLink* profile = ProfileLink::instance();
  // A profile that has already used a referral reports success at once, without a request and
  // without granting again.
  if (profile && profile->HasUsedReferral()) {
    if (successCallback) successCallback();
    return;
  }
  Request(
      NetworkConfig::INFRA_REFERRAL_USE_URL, nlohmann::json{{"code", code.substr(0, 64)}}.dump(),
      [successCallback](const std::string& text) {
        HideSpinner();
        const auto status = InfraReplies::ParseReferralStatus(text);
        engine::Debug::Log("status " + std::string(status ? EnumName(*status) : "(unreadable)"));
        if (!status) {
          shell::ShowToast(1361);
          return;
        }
        switch (*status) {
          case ReferralStatus::SUCCESS: {
            // The profile is fetched again instead of captured, because the reply arrives later
            // and the earlier pointer may no longer be valid.
            ProfileLink* link = ProfileLink::instance();
            // The server's approval alone isn't enough: successCallback runs only if the profile
            // also accepts the grant.
            if (!link || !link->GrantReferral()) return;
            if (successCallback) successCallback();
            return;
          }
          case ReferralStatus::NOT_REFERRAL: shell::ShowToast(1360); return;
          case ReferralStatus::ALREADY_REWARD: shell::ShowToast(1365); return;
          case ReferralStatus::NOT_AVAILABLE: shell::ShowToast(1361); return;
        }
      },
      [] {
        HideSpinner();
        shell::ShowToast(1361);
        engine::Debug::Log("failed");
      });
}

void Infra::GetReferralCode() {
  Request(
      NetworkConfig::INFRA_REFERRAL_CODE_URL, "{}",
      [](const std::string& text) {
        auto r = InfraReplies::ParseReferralCode(text);
        // Whether the request succeeds or fails, the cache holds a record afterwards; on failure
        // it is an empty one with count 0, which replaces any earlier data.
        cachedReferralData = r ? *r : ReferralData{};
      },
      [] { cachedReferralData = ReferralData{}; });
}

void Infra::GetReferralCode(std::function<void(bool, const ReferralData&)> callbackSuccess) {
  Request(
      NetworkConfig::INFRA_REFERRAL_CODE_URL, "{}",
      [callbackSuccess](const std::string& text) {
        HideSpinner();
        auto r = InfraReplies::ParseReferralCode(text);
        // Unlike the form without a callback, a failure here leaves the cached record as it was
        // and hands the caller an empty one.
        if (!r) {
          if (callbackSuccess) callbackSuccess(false, ReferralData{});
          engine::Debug::Log("failed");
          return;
        }
        // Stored before the callback runs, so code called from it already finds the new record in
        // the cache.
        cachedReferralData = *r;
        engine::Debug::Log("referral code " + r->code);
        if (callbackSuccess) callbackSuccess(true, *r);
      },
      [callbackSuccess] {
        HideSpinner();
        if (callbackSuccess) callbackSuccess(false, ReferralData{});
        engine::Debug::Log("failed");
      });
}

// The reply text is passed on unparsed, so a success here means only that the server answered, not
// that the list is readable.
void Infra::StartGetNoticeList(std::function<void(const std::string&)> success, std::function<void()> fail) {
  Request(NetworkConfig::INFRA_NOTICE_URL, "{}", std::move(success), std::move(fail));
}

void Infra::StartNoticeRead(const std::vector<int32_t>& noticeIdList, std::function<void(const std::string&)> success,
                            std::function<void()> fail) {
  // Sends the ids in the same body shape as the mail requests. An empty list is still sent, as
  // {"list":[]}.
  Request(NetworkConfig::INFRA_NOTICE_READ_URL, IdListBody(noticeIdList), std::move(success), std::move(fail));
}
