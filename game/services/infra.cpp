/*
 * Keeps the app's view of server time, the season-event schedule and the version check, and
 * fetches the replies that feed them. A time reply anchors one shared clock that then advances
 * with the engine's unscaled time, and event windows, remaining times and progress are measured
 * against it. A schedule reply is read entry by entry into a list with one record per key, to
 * which lookups also add placeholders. The time reply has to arrive before IsSeasonEventOpen or
 * IsSeasonEventRewardOpen can answer true. The request functions at the end pass the received text
 * to the matching Infra method, then run the caller's completion.
 */
#include "game/services/infra.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/application.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/system_info.h"
#include "engine/time.h"
#include "game/data/data_manager.h"
#include "game/framework/numeric.h"
#include "game/services/profile_link.h"

namespace {
// The flags are independent: a time set by hand makes the clock anchored but not sync, and
// scheduleSync concerns only the schedule. Assigning a fresh Clock clears them all, so the save
// time is read again afterwards.
struct Clock {
  bool anchored = false;        // a time was set (received or by hand)
  bool sync = false;            // the time came from the server
  bool scheduleSync = false;
  engine::DateTime anchor;      // server time at anchorReal
  double anchorReal = 0;        // engine real seconds when the anchor was taken
  bool offlineRead = false;     // the save time was read for the offline clock
  engine::DateTime offline;
};
// A function-local static is built on first use, so the clock is ready even for a call made during
// static initialisation elsewhere.
Clock& C() {
  static Clock c;
  return c;
}

// The window is half-open: the start belongs to it and the end does not. A window whose start
// equals its end is therefore never open, which keeps placeholder records closed.
bool Within(engine::DateTime from, engine::DateTime to) {
  const engine::DateTime now = Infra::serverTime();
  return from <= now && now < to;
}

// Up to three decimal parts of "a.b.c"; nothing when a part is not a number.
std::optional<std::array<int64_t, 3>> VersionParts(std::string_view text) {
  // Parts not given stay 0, so "1.2" equals "1.2.0".
  std::array<int64_t, 3> parts{0, 0, 0};
  if (text.empty()) return std::nullopt;
  size_t i = 0;
  // The bound i <= size lets a trailing dot through to the check below: for "1." the second piece
  // starts at 2, is empty and is refused. After three parts the loop ends without looking at the
  // rest.
  for (size_t part = 0; part < 3 && i <= text.size(); ++part) {
    const size_t dot = std::min(text.find('.', i), text.size());
    const std::string_view piece = text.substr(i, dot - i);
    int64_t value = 0;
    auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops at the first character it can't use, so comparing p with the end refuses
    // "3b". It also accepts a minus sign, hence the test for a negative value.
    if (piece.empty() || ec != std::errc() || p != piece.data() + piece.size() || value < 0) return std::nullopt;
    parts[part] = value;
    if (dot == text.size()) break;
    i = dot + 1;
  }
  return parts;
}

// A longer list is refused whole, before any of its entries is stored.
constexpr size_t kMaxScheduleEntries = 256;

// Reads exactly `count` decimal digits at text[pos]; advances pos.
std::optional<int32_t> Digits(std::string_view text, size_t& pos, size_t count) {
  // pos moves only when all the digits were read, so a failed call leaves the position where it
  // was.
  if (pos + count > text.size()) return std::nullopt;
  int32_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  pos += count;
  return v;
}

// A string gives its bare text, without the quotes dump would add. Other values give their JSON
// form, so the number 1.2 becomes "1.2", while null becomes "null", which VersionParts then
// refuses.
std::string TextOf(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

// The two addresses repeat the initialisers in the header, so a changed default has to be changed
// in both places.
void NetworkConfig::Reset() {
  INFRA_TIME_URL = "http://127.0.0.1:9032/timeserver/common/now";
  INFRA_VERSION_URL.clear();
  INFRA_EVENT_URL.clear();
  SYNC_HOST = "http://127.0.0.1:9032/timeserver/";
  for (std::string* s : {&INFRA_MAIL_URL, &INFRA_MAIL_RECEIVE_URL, &INFRA_COUPON_URL, &INFRA_REFERRAL_CODE_URL,
                         &INFRA_REFERRAL_USE_URL, &INFRA_NOTICE_URL, &INFRA_NOTICE_READ_URL})
    s->clear();
}

std::optional<ReferralData> Infra::cachedReferralData;
int32_t Infra::mailCount = 0;

// ---- schedule record ----

const SeasonEventConfigDataRow* SeasonEventScheduleData::infoData() const {
  // The row is looked up afresh on each call, and a table that isn't there gives null, which
  // type() turns into None.
  const auto* table = DataManager::seasonEventConfigData();
  return table ? table->Get(static_cast<int32_t>(key)) : nullptr;
}

SeasonEventType SeasonEventScheduleData::type() const {
  const SeasonEventConfigDataRow* row = infoData();
  return row ? row->seasonEventType : SeasonEventType::None;
}

// A window that has not opened counts down to its start, not to its end.
int32_t SeasonEventScheduleData::currentRemainTimeEvent() const {
  const engine::DateTime now = Infra::serverTime();
  if (startTime > now) return engine::RemainSeconds(startTime, now);
  return engine::RemainSeconds(endTime, now);
}

int32_t SeasonEventScheduleData::currentRemainTimeReward() const {
  const engine::DateTime now = Infra::serverTime();
  if (rewardStartTime > now) return engine::RemainSeconds(rewardStartTime, now);
  return engine::RemainSeconds(rewardEndTime, now);
}

float SeasonEventScheduleData::currentProgress() const {
  const int32_t total = engine::RemainSeconds(endTime, startTime);
  // Avoids dividing by zero for a window with no length, such as a placeholder's.
  if (total <= 0) return 0.0f;
  // Has to come before the call below, because before the start currentRemainTimeEvent counts down
  // to the start and would give a wrong share.
  if (startTime > Infra::serverTime()) return 0.0f;
  const int32_t remain = currentRemainTimeEvent();
  if (remain < 1) return 1.0f;
  // For a window of 100 seconds with 25 remaining this is 1 - 25/100 = 0.75.
  return 1.0f - static_cast<float>(remain) / static_cast<float>(total);
}

// ---- clock ----

engine::DateTime Infra::serverTime() {
  Clock& c = C();
  // Unscaled time ignores the game's time scale, so slowing or pausing play that way doesn't hold
  // the clock back. An anchor of 12:00:00 taken at 50.0 reads 12:00:30.5 when the engine time is
  // 80.5.
  if (c.anchored) return c.anchor.AddSeconds(engine::Time::unscaledTimeAsDouble() - c.anchorReal);
  if (!c.offlineRead) {
    const ProfileLink* profile = ProfileLink::instance();
    c.offline = profile ? profile->SaveTime() : engine::DateTime{};
    // Set whether or not a profile was there, so the store is asked once and the same value is
    // returned until the clock is anchored or reset.
    c.offlineRead = true;
  }
  return c.offline;
}

bool Infra::isSync() { return C().sync; }
bool Infra::isSyncEventSchedule() { return C().scheduleSync; }

// The time and the engine reading are taken together, since serverTime adds the difference from
// that reading. With markSync false an earlier sync flag is left as it was, not cleared.
void Infra::SetServerTime(engine::DateTime now, bool markSync) {
  Clock& c = C();
  c.anchored = true;
  c.anchor = now;
  c.anchorReal = engine::Time::unscaledTimeAsDouble();
  if (markSync) c.sync = true;
}

void Infra::UpdateServerTime(std::optional<std::string_view> text) {
  if (!text || text->empty()) return;
  int64_t ms = 0;
  auto [p, ec] = std::from_chars(text->data(), text->data() + text->size(), ms);
  // The largest count of milliseconds that still fits in DateTime's ticks once the Unix epoch is
  // added. It is checked before the conversion so that the sum can't overflow.
  const int64_t maxMs = (engine::DateTime::kMaxTicks - engine::DateTime::kUnixEpochTicks) /
                        engine::DateTime::kTicksPerMillisecond;
  // The whole text has to be the number: a trailing space or line break is enough to refuse the
  // reply.
  if (ec != std::errc() || p != text->data() + text->size() || ms < 0 || ms > maxMs) {
    engine::Debug::LogWarning("ServerTime reply is not a time: " + std::string(text->substr(0, 32)));
    return;
  }
  const engine::DateTime t = engine::DateTime::FromUnixMilliseconds(ms);
  SetServerTime(t);
  engine::Debug::Log("<color=#1EEA1F>ServerTime " + t.ToIsoString() + "</color>");
}

std::optional<int> Infra::CompareVersions(std::string_view a, std::string_view b) {
  const auto pa = VersionParts(a);
  const auto pb = VersionParts(b);
  if (!pa || !pb) return std::nullopt;
  if (*pa == *pb) return 0;
  // Arrays compare from the first part on, as numbers: "1.10.0" against "1.9.5" gives 1 because 10
  // > 9, where comparing the texts would give the opposite.
  return *pa < *pb ? -1 : 1;
}

bool Infra::CheckVersion(std::optional<std::string_view> text) {
  if (!text || text->empty()) return true;
  std::string why;
  const auto reply = engine::ParseOutsideJson(*text, &why);
  // All three fields are required before anything is stored, so a refused reply leaves the values
  // of the previous one in place.
  if (!reply || !reply->is_object() || !reply->contains("version") || !reply->contains("status") ||
      !reply->contains("coupon_toggle")) {
    engine::Debug::LogWarning("Version reply unreadable, counted as current: " +
                              (why.empty() ? std::string("not an object with version, status and coupon_toggle") : why));
    return true;
  }
  const nlohmann::json& r = *reply;
  serverVersion = TextOf(r["version"]);
  if (auto it = r.find("review_version"); it != r.end() && it->is_string())
    reviewServerVersion = it->get<std::string>();
  else
    engine::Debug::LogError("review version error : " + std::string(it == r.end() ? "missing" : "not a text"));
  // A status that isn't text or isn't a known name keeps the previous serverState, and likewise a
  // coupon_toggle that isn't an integer keeps the previous switch.
  if (r["status"].is_string())
    if (auto state = ParseEnum<ServerVersionState>(r["status"].get<std::string>())) serverState = *state;
  const nlohmann::json& coupon = r["coupon_toggle"];
  if (coupon.is_number_integer()) isEnableCoupon = coupon.get<int64_t>() > 0;
  engine::Debug::Log("ServerState : " + std::string(EnumName(serverState)));
  engine::Debug::Log("Build : " + appVersion() + ", Server : " + serverVersion);
  const auto order = CompareVersions(appVersion(), serverVersion);
  if (!order) {
    engine::Debug::LogWarning("Version unreadable, counted as current: " + appVersion() + " / " + serverVersion);
    return true;
  }
  // A build newer than the server's version also counts as current.
  return *order >= 0;
}

// Reads from left to right with one shared position, then turns the civil time into UTC. For
// example "2024-03-01T09:00:00+09:00" reads as 09:00 with an offset of 540 minutes and gives 00:00
// UTC on the same day.
std::optional<engine::DateTime> Infra::ParseScheduleTime(std::string_view t) {
  size_t pos = 0;
  // Steps over one separator if it is a or b, and otherwise leaves pos alone. That also makes it
  // usable for optional parts, where the result decides whether to read on.
  auto sep = [&](char a, char b = 0) {
    if (pos < t.size() && (t[pos] == a || (b && t[pos] == b))) {
      ++pos;
      return true;
    }
    return false;
  };
  const auto year = Digits(t, pos, 4);
  if (!year || !sep('-', '/')) return std::nullopt;
  const auto month = Digits(t, pos, 2);
  if (!month || !sep('-', '/')) return std::nullopt;
  const auto day = Digits(t, pos, 2);
  if (!day || !sep('T', ' ')) return std::nullopt;
  const auto hour = Digits(t, pos, 2);
  if (!hour || !sep(':')) return std::nullopt;
  const auto minute = Digits(t, pos, 2);
  if (!minute) return std::nullopt;
  int32_t second = 0;
  int64_t fractionTicks = 0;
  if (sep(':')) {
    const auto s = Digits(t, pos, 2);
    if (!s) return std::nullopt;
    second = *s;
    if (sep('.')) {
      // The first digit counts tenths of a second and each further one a tenth of the last: ".25"
      // adds 2 tenths and 5 hundredths. Once scale has fallen to 0, further digits are consumed
      // but add nothing.
      int64_t scale = engine::DateTime::kTicksPerSecond / 10;
      size_t digits = 0;
      while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
        fractionTicks += (t[pos] - '0') * scale;
        scale /= 10;
        ++pos;
        ++digits;
      }
      if (digits == 0) return std::nullopt;
    }
  }
  int64_t offsetMinutes = localUtcOffsetMinutes;
  if (pos < t.size()) {
    if (t[pos] == 'Z' || t[pos] == 'z') {
      offsetMinutes = 0;
      ++pos;
    } else if (t[pos] == '+' || t[pos] == '-') {
      const int64_t sign = t[pos] == '-' ? -1 : 1;
      ++pos;
      const auto oh = Digits(t, pos, 2);
      // The result is ignored because the colon is optional in a zone.
      sep(':');
      const auto om = Digits(t, pos, 2);
      if (!oh || !om || *oh > 14 || *om > 59) return std::nullopt;
      // The sign covers hours and minutes together: "-05:30" gives -(5 * 60 + 30) = -330.
      offsetMinutes = sign * (*oh * 60 + *om);
    }
  }
  // Text left over after the zone makes the whole time unreadable.
  if (pos != t.size() || *hour > 23 || *minute > 59 || second > 59) return std::nullopt;
  const engine::DateTime civil = engine::DateTime::FromParts(*year, *month, *day, *hour, *minute, second);
  // Comparing the parts with what was asked refuses dates that don't exist, such as 30 February,
  // even if they were carried into the next month.
  if (civil == engine::DateTime::MinValue() || civil.Year() != *year || civil.Month() != *month || civil.Day() != *day)
    return std::nullopt;
  // Local time is ahead of UTC for a positive offset, so the offset is subtracted.
  return civil.AddTicks(fractionTicks).AddTicks(-offsetMinutes * 60 * engine::DateTime::kTicksPerSecond);
}

void Infra::UpdateEventSchedule(std::optional<std::string_view> text) {
  if (!text || text->empty()) return;
  engine::Debug::Log("<color=green>[Event Schedule]</color>" + std::string(text->substr(0, 1024)));
  auto fail = [](const std::string& why) { engine::Debug::LogError("이벤트 스케쥴 파싱 에러 : " + why); };
  std::string why;
  const auto reply = engine::ParseOutsideJson(*text, &why);
  if (!reply) return fail(why);
  if (!reply->is_object()) return fail("not an object");
  const auto list = reply->find("list");
  if (list == reply->end() || !list->is_array()) return fail("no list");
  if (list->size() > kMaxScheduleEntries) return fail("more than " + std::to_string(kMaxScheduleEntries) + " entries");
  for (const nlohmann::json& entry : *list) {
    if (!entry.is_object()) return fail("an entry is not an object");
    const auto name = entry.find("event_name");
    std::optional<SeasonEventKey> key;
    if (name != entry.end() && name->is_string()) key = ParseEnum<SeasonEventKey>(name->get<std::string>());
    if (!key) return fail("unknown event_name " + (name == entry.end() ? std::string("(none)") : engine::JsonPreview(*name)));
    SeasonEventScheduleData record;
    record.key = *key;
    record.isSync = true;
    struct Field {
      const char* name;
      engine::DateTime* into;
    } fields[] = {{"start_time", &record.startTime},
                  {"end_time", &record.endTime},
                  {"reward_start_time", &record.rewardStartTime},
                  {"reward_end_time", &record.rewardEndTime}};
    // The record is stored only after all four times were read, so a half-filled one never enters
    // the schedule.
    for (const Field& f : fields) {
      const auto v = entry.find(f.name);
      std::optional<engine::DateTime> time;
      if (v != entry.end() && v->is_string()) time = ParseScheduleTime(v->get<std::string>());
      if (!time) return fail(std::string("unreadable ") + f.name + " of " + name->get<std::string>());
      *f.into = *time;
    }
    AddSeasonEventScheduleData(record);
  }
  // Reached only when no entry failed; an empty list gets here too. A failed reply doesn't take
  // back a flag set by an earlier one.
  SetIsSyncEventSchedule(true);
}

void Infra::SetIsSyncEventSchedule(bool value) { C().scheduleSync = value; }

// Destroys the records, so pointers obtained from GetSeasonEventScheduleData must not be used
// after this.
void Infra::ResetClock() {
  C() = Clock{};
  eventSchedule_.clear();
}

// ---- schedule ----

SeasonEventScheduleData* Infra::GetSeasonEventScheduleData(SeasonEventKey key) {
  for (auto& e : eventSchedule_)
    if (e->key == key) return e.get();
  auto made = std::make_unique<SeasonEventScheduleData>();
  made->key = key;
  const engine::DateTime epoch = engine::DateTime::UnixEpoch();
  made->startTime = made->endTime = made->rewardStartTime = made->rewardEndTime = epoch;
  eventSchedule_.push_back(std::move(made));
  return eventSchedule_.back().get();
}

SeasonEventScheduleData* Infra::GetSeasonEventScheduleData(int32_t key) {
  return GetSeasonEventScheduleData(static_cast<SeasonEventKey>(key));
}

bool Infra::AddSeasonEventScheduleData(const SeasonEventScheduleData& entry) {
  for (auto& e : eventSchedule_) {
    if (e->key != entry.key) continue;
    // Only a placeholder gets past this. It is overwritten in the same object, so holders of its
    // pointer see the real times.
    if (e->isSync) return false;
    *e = entry;
    e->isSync = true;
    return true;
  }
  eventSchedule_.push_back(std::make_unique<SeasonEventScheduleData>(entry));
  eventSchedule_.back()->isSync = true;
  return true;
}

bool Infra::IsSeasonEventOpen(SeasonEventKey key) {
  if (!isSync()) return false;
  const SeasonEventScheduleData* e = GetSeasonEventScheduleData(key);
  return Within(e->startTime, e->endTime);
}

bool Infra::IsSeasonEventRewardOpen(SeasonEventKey key) {
  if (!isSync()) return false;
  const SeasonEventScheduleData* e = GetSeasonEventScheduleData(key);
  return Within(e->rewardStartTime, e->rewardEndTime);
}

// Read against the server clock as it stands: before the time reply that is the last save time.
SeasonEventScheduleData* Infra::GetCurrentSeasonPathEventScheduleData() {
  for (auto& e : eventSchedule_) {
    if (e->type() != SeasonEventType::Path) continue;
    if (Within(e->startTime, e->endTime) || Within(e->rewardStartTime, e->rewardEndTime)) return e.get();
  }
  return GetSeasonEventScheduleData(SeasonEventKey::None);
}

const std::string& Infra::appVersion() { return engine::Application::version(); }

bool Infra::IsLowQuality() {
  return engine::SystemInfo::systemMemorySize() < 3048 || engine::SystemInfo::processorFrequency() <= 2100;
}

void Infra::IncreaseReviewFlowCount(int32_t val) {
  if (ProfileLink* profile = ProfileLink::instance()) profile->AddReviewProcess(val);
}

// ---- requests ----

bool APIConnecter::HasNetwork() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// The callback gets nothing for each kind of failure, so callers needn't tell an empty address
// from a bad status or a lost connection; only the log does.
void APIConnecter::GetText(const std::string& url, std::function<void(std::optional<std::string>)> callback) {
  if (url.empty()) {
    if (callback) callback(std::nullopt);
    return;
  }
  engine::Http::Get(
      url,
      [callback = std::move(callback)](const engine::HttpResponse& r) {
        if (r.ok()) {
          engine::Debug::Log("<color=#1EEA1F>[Server Response]</color> " + std::to_string(r.body.size()) + " " +
                             r.body.substr(0, 256));
          if (callback) callback(r.body);
          return;
        }
        engine::Debug::LogWarning(r.completed ? "Server answered " + std::to_string(r.status) : r.error);
        if (callback) callback(std::nullopt);
      },
      kTimeoutSeconds);
}

// A failed fetch leaves the clock unsynchronised, so a later call asks again, while a successful
// one makes later calls complete at once.
void APIConnecter::StartGetTimeProcess(std::function<void()> complete) {
  if (Infra::isSync() || !HasNetwork()) {
    if (complete) complete();
    return;
  }
  GetText(NetworkConfig::INFRA_TIME_URL, [complete = std::move(complete)](std::optional<std::string> text) {
    Infra::UpdateServerTime(text);
    if (complete) complete();
  });
}

// Unlike the time, the schedule is fetched on each call, but records already read from a reply
// stay as they are.
void APIConnecter::StartGetEventScheduleProcess(std::function<void()> complete) {
  if (!HasNetwork()) {
    if (complete) complete();
    return;
  }
  GetText(NetworkConfig::INFRA_EVENT_URL, [complete = std::move(complete)](std::optional<std::string> text) {
    Infra::UpdateEventSchedule(text);
    if (complete) complete();
  });
}

void APIConnecter::StartCheckVersionProcess(std::function<void(bool)> callback) {
  if (!HasNetwork()) {
    if (callback) callback(true);
    return;
  }
  // A failed request passes nothing to CheckVersion, which answers true, so a connection problem
  // doesn't mark the build as outdated.
  GetText(NetworkConfig::INFRA_VERSION_URL, [callback = std::move(callback)](std::optional<std::string> text) {
    const bool current = Infra::CheckVersion(text);
    if (callback) callback(current);
  });
}
