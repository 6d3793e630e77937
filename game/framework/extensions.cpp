/*
 * Implements stateless helpers for transforms, number parsing, math, strings, object destruction
 * and ballistic jumps. Functions taking a transform, body or object pointer test it for null and
 * then do nothing or return a fallback value, so callers need no check of their own. Parsing runs
 * through one chain: trim the text, strip a plus sign, convert, then warn and give zero on
 * failure. Rounding to int goes through the numeric helpers, and the case functions build on
 * SplitWhite.
 */
#include "game/framework/extensions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "game/framework/numeric.h"
#include "game/data/text_format.h"

namespace Quillmarsh::Ovenrow::Libraries::Extensions {

// ---- SceneComponent ----

void SceneComponent::Reset(engine::Transform* transform) {
  if (!transform) return;
  transform->SetLocalPosition(engine::Vector3::zero());
  ResetRotationAndScale(transform);
}

// Leaves the position alone, so it also serves callers that want the object to stay where it is.
void SceneComponent::ResetRotationAndScale(engine::Transform* transform) {
  if (!transform) return;
  transform->SetLocalRotation(engine::Quaternion::identity());
  transform->SetLocalScale(engine::Vector3::one());
}

// ---- Convert ----

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text. Text of white space only becomes empty, which
// StripPlus then rejects.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Drops a leading '+'; false when what follows cannot start a number.
bool StripPlus(std::string_view& s) {
  // std::from_chars accepts a minus but no plus, so the plus is removed by hand. Checking the next
  // character keeps "+-5" from being read as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    return !s.empty() && s.front() != '-' && s.front() != '+';
  }
  return !s.empty();
}

template <class T>
bool ParseWhole(std::string_view text, T& out) {
  std::string_view s = Trim(text);
  if (!StripPlus(s)) return false;
  T value{};
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) {
    // The general format takes both fixed and exponent notation, so "1e3" gives 1000.
    r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  } else {
    r = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  }
  // The parse must end exactly at the end of the text: " +42 " gives 42, but "42px" fails because
  // r.ptr stops at the p. A number too large for T fails through r.ec. In both cases out stays
  // untouched.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = value;
  return true;
}

template <class T>
T ConvertOrWarn(std::string_view text, const char* label) {
  T value{};
  if (ParseWhole(text, value)) return value;
  engine::Debug::LogWarning(std::string(label) + std::string(text));
  return T{};
}

}  // namespace

int32_t Convert::ToInt(std::string_view text) { return ConvertOrWarn<int32_t>(text, "[Convert] int 변환에 실패: "); }
int64_t Convert::ToLong(std::string_view text) { return ConvertOrWarn<int64_t>(text, "[Convert] long 변환에 실패: "); }
float Convert::ToFloat(std::string_view text) { return ConvertOrWarn<float>(text, "[Convert] float 변환에 실패: "); }
double Convert::ToDouble(std::string_view text) {
  return ConvertOrWarn<double>(text, "[Convert] double 변환에 실패: ");
}

// ---- Math ----

int32_t Math::RoundToInt(float value) { return numeric::RoundToEven(value); }
int32_t Math::FloorToInt(float value) { return numeric::FloorToInt(value); }
int32_t Math::CeilToInt(float value) { return numeric::CeilToInt(value); }

float Math::Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

int32_t Math::Clamp(int32_t value, int32_t min, int32_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Math::Abs(float value) { return std::fabs(value); }

int32_t Math::Abs(int32_t value) {
  // The minimum has no positive counterpart in int32_t, so negating it would overflow.
  if (value == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
  return value < 0 ? -value : value;
}

float Math::Pow(float value, float power) { return std::pow(value, power); }

int32_t Math::Pow(int32_t value, int32_t power) {
  // Computed in float and then rounded half to even, so 2 to the power -1 is 0.5 and gives 0.
  // Results beyond 2^24 may not be exact.
  return RoundToInt(std::pow(static_cast<float>(value), static_cast<float>(power)));
}

engine::Vector2 Math::Rotate(engine::Vector2 v, float degrees) {
  float a = degrees * engine::kDeg2Rad;
  float c = std::cos(a);
  float s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

engine::Vector2Int Math::Intersection(engine::Vector2Int a, engine::Vector2Int b) {
  // Both ranges are copies, so sorting them does not affect the caller. The test is strict, so
  // ranges that merely touch do not overlap: (5, 1) and (3, 8) give (3, 5), while (1, 3) and (3,
  // 5) give (0, 0).
  SortAscending(a);
  SortAscending(b);
  if (a.x < b.y && b.x < a.y) return {std::max(a.x, b.x), std::min(a.y, b.y)};
  return {0, 0};
}

engine::Vector3 Math::ToDirection(const engine::Transform* from, const engine::Transform* to) {
  if (!from || !to) return {};
  return (to->position() - from->position()).normalized();
}

engine::Vector2 Math::ToDirection2D(const engine::Transform* from, const engine::Transform* to) {
  if (!from || !to) return {};
  engine::Vector3 d = to->position() - from->position();
  // z is dropped before normalising, so a depth difference does not shorten the 2D direction.
  return engine::Vector2{d.x, d.y}.normalized();
}

Math::DivideResult Math::DivideByFloat(float a, float b) {
  float q = a / b;
  // For 7 and 2 this gives quotient 3 and remainder 3.5.
  return {FloorToInt(q), q};
}

// ---- String ----

namespace {

// Runs of white space yield no empty pieces, so callers may use front() on each one. The pieces
// are views and are valid only while the text is.
std::vector<std::string_view> SplitWhite(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
    if (i > start) pieces.push_back(text.substr(start, i - start));
  }
  return pieces;
}

// The cast matters because std::toupper is undefined for negative values, which a plain char can
// hold for non-ASCII bytes.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }

std::string UpperAll(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Upper(c);
  return out;
}

}  // namespace

bool String::SafeEquals(const std::string* a, const std::string* b) {
  if (!a && !b) return true;
  if (!a || !b) return false;
  return *a == *b;
}

std::string String::ToPascalCase(std::string_view text) {
  if (text.size() < 2) return UpperAll(text);
  std::string out;
  for (std::string_view piece : SplitWhite(text)) {
    out.push_back(Upper(piece.front()));
    // Only the first letter of a piece changes: "max hP" gives "MaxHP".
    out.append(piece.substr(1));
  }
  return out;
}

std::string String::ToCamelCase(std::string_view text) {
  if (text.size() <= 1) return std::string(text);
  std::string out;
  bool first = true;
  for (std::string_view piece : SplitWhite(text)) {
    if (first) {
      // The first piece is lowered entirely, so "Max Level" gives "maxLevel" but "MaxLevel" gives
      // "maxlevel".
      for (char c : piece) out.push_back(Lower(c));
      first = false;
    } else {
      out.push_back(Upper(piece.front()));
      out.append(piece.substr(1));
    }
  }
  return out;
}

std::string String::ToUpperCaseWithUnderBar(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (size_t i = 0; i < text.size(); ++i) {
    // The index test avoids a leading underscore. Each later capital gets its own, so "HP" gives
    // "H_P".
    if (i > 0 && IsUpper(text[i])) out.push_back('_');
    out.push_back(Upper(text[i]));
  }
  return out;
}

std::string String::ToCurrencyString(int32_t price) { return textfmt::FormatValue(price, "#,##0"); }

// ---- SceneObject ----

void SceneObject::SafeDestroy(engine::Object* object) {
  // Skipping an object already awaiting destruction makes repeated calls harmless.
  if (!object || object->IsDestroyPending()) return;
  if (engine::Application::isPlaying()) {
    engine::Object::Destroy(object);
  } else {
    engine::Object::DestroyImmediate(object);
  }
}

void SceneObject::SafeDestroySceneNode(engine::Component* component) {
  if (!component || component->IsDestroyPending()) return;
  // Destroys the whole game object that owns the component, not just the component.
  SafeDestroy(component->gameObject());
}

// ---- ScenePhysics2D ----

engine::Vector2 ScenePhysics2D::Jump(engine::Rigidbody2D* body, engine::Vector2 target, float angle) {
  if (!body) return {};
  float g = engine::Physics2D::gravity().magnitude() * body->gravityScale();
  engine::Vector2 pos = body->position();
  float d = std::fabs(target.x - pos.x);
  // Positive when the target lies below the body.
  float h = pos.y - target.y;
  float a = angle * engine::kDeg2Rad;
  // Solves the trajectory equation for launch speed. With g = 10, d = 10, h = 0 and 45 degrees,
  // the root is about 7.07 and the speed 10.
  float v = std::sqrt(0.5f * g * d * d / (h + d * std::tan(a))) / std::cos(a);
  engine::Vector2 velocity{v * std::cos(a), v * std::sin(a)};
  // A target above the launch line makes h + d * tan(a) negative, and the root is then NaN.
  // Testing before SetVelocity keeps such values out of the physics body.
  if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) {
    engine::Debug::LogWarning("[ScenePhysics2D] Jump target unreachable: " + textfmt::FloatToString(target.x) +
                              ", " + textfmt::FloatToString(target.y));
    return {};
  }
  // The distance was taken as absolute, so the solution points right and is mirrored for a target
  // on the left.
  if (target.x < pos.x) velocity.x = -velocity.x;
  body->SetVelocity(velocity);
  return velocity;
}

// ---- SceneTransform ----

void SceneTransform::SetPosition2D(engine::Transform* transform, engine::Vector2 point) {
  if (!transform) return;
  engine::Vector3 p = transform->position();
  // Keeps the current z, so moving in the plane does not change depth.
  transform->SetPosition({point.x, point.y, p.z});
}

void SceneTransform::SetLocalPosition2D(engine::Transform* transform, engine::Vector2 point) {
  if (!transform) return;
  engine::Vector3 p = transform->localPosition();
  transform->SetLocalPosition({point.x, point.y, p.z});
}

engine::Vector3 SceneTransform::CalculateRelativeLocalPosition(const engine::Transform* origin,
                                                               engine::Vector3 worldPoint) {
  // A transform without a parent has local space equal to world space, so the point needs no
  // conversion.
  if (!origin || !origin->parent()) return worldPoint;
  return origin->parent()->InverseTransformPoint(worldPoint);
}

engine::Vector3 SceneTransform::CalculateRelativeLocalPosition(const engine::Transform* origin,
                                                               const engine::Transform* target) {
  if (!target) return {};
  return CalculateRelativeLocalPosition(origin, target->position());
}

engine::Matrix4x4 SceneTransform::GetLocalMatrix(const engine::Transform* transform) {
  if (!transform) return engine::Matrix4x4::identity();
  // Covers only the transform's own position, rotation and scale; parents are not included.
  return engine::Matrix4x4::TRS(transform->localPosition(), transform->localRotation(), transform->localScale());
}

}  // namespace Quillmarsh::Ovenrow::Libraries::Extensions
