#pragma once
// What blockhold-server keeps: accounts and their saves, login tokens, mail, coupons, referral
// codes and notices. The request handlers reach the database only through Storage; every
// operation is atomic on its own (one transaction), so several servers may share one database.
// Times are milliseconds since 1970-01-01 UTC, given by the caller.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace blockhold_server {

// A mail of the operator's file; bindingId empty: for every account.
struct Mail {
  int64_t id = 0;
  std::string bindingId;
  std::string sender;
  std::string description;
  std::string itemType;
  std::string itemId;
  int64_t itemQuantity = 0;
  int64_t startMs = 0;
  int64_t endMs = 0;
  int64_t registerMs = 0;
  bool received = false;  // as one account sees it
};

struct Coupon {
  std::string code;
  int64_t itemId = 0;
  std::string itemType;
  int64_t itemQuantity = 0;
  int64_t expiresMs = 0;
  int64_t maxUses = 0;  // 0: no limit
};

struct Notice {
  int64_t id = 0;
  std::string country;
  std::string noticeType;
  std::string title;
  std::string text;
  std::string imageUrl;
  std::string actionType;
  std::string actionUrl;
};

// The operator's content, imported at start; entries already stored are kept as they are.
struct Content {
  std::vector<Mail> mails;
  std::vector<Coupon> coupons;
  std::vector<Notice> notices;
};

// A live token: its account and when it expires.
struct TokenAccount {
  std::string bindingId;
  int64_t expiresMs = 0;
};

enum class SaveWrite { kStored, kOlder, kFailed };
enum class CouponUse { kSuccess, kNotAvailable, kExpired, kAlreadyUsed, kFailed };
enum class ReferralUse { kSuccess, kAlreadyReward, kNotReferral, kNotAvailable, kFailed };

class Storage {
 public:
  virtual ~Storage() = default;

  virtual bool Import(const Content& content) = 0;

  // A login token (stored as its hash) and the purge of the expired ones.
  virtual bool AddToken(const std::string& tokenHash, const std::string& bindingId, int64_t expiresMs,
                        int64_t nowMs) = 0;
  // The account of a live token; nothing for an unknown or expired one, or when the lookup failed.
  virtual std::optional<TokenAccount> AccountOf(const std::string& tokenHash, int64_t nowMs) = 0;

  // The stored save ("" when the account has none); nothing when the read failed.
  virtual std::optional<std::string> LoadSave(const std::string& bindingId) = 0;
  // Stores a save unless the stored one is newer (its saveTime larger): kOlder then, and the
  // stored save stays.
  virtual SaveWrite StoreSave(const std::string& bindingId, const std::string& bytes, int64_t saveTime,
                              int64_t nowMs) = 0;

  // The mail an account sees (its own and everyone's, started by now), by id, at most 500;
  // nothing when the read failed.
  virtual std::optional<std::vector<Mail>> Mails(const std::string& bindingId, int64_t nowMs) = 0;
  // Marks the listed mails received; the ids released now (visible, live, not received before).
  virtual std::vector<int64_t> ReceiveMails(const std::string& bindingId, const std::vector<int64_t>& ids,
                                            int64_t nowMs) = 0;

  // One use of a coupon by an account; the coupon is set on success.
  virtual CouponUse UseCoupon(const std::string& bindingId, const std::string& code, int64_t nowMs,
                              Coupon* coupon) = 0;

  // The account's referral code (made on its first ask) and how many accounts entered it;
  // nothing when it could not be read or made.
  virtual std::optional<std::pair<std::string, int64_t>> ReferralCode(const std::string& bindingId) = 0;
  virtual ReferralUse UseReferral(const std::string& bindingId, const std::string& code) = 0;

  // The notices, by id, at most 100; nothing when the read failed.
  virtual std::optional<std::vector<Notice>> Notices() = 0;
};

}  // namespace blockhold_server
