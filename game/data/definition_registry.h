#pragma once
// The registry of definition classes: class name -> factory and field list. Each concrete class
// registers once, in its .cpp, at namespace scope:
//
//   BH_DEFINITION(MeleeHit);                        // registered as "MeleeHit"
//   BH_DEFINITION_NAMED(Battle::Condition, "AttackCondition");  // when two classes share a name
//
// Abstract bases are not registered; a field of a base type accepts any registered class
// derived from it. The visitors below run a class's Fields to read, write and walk it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"
#include "engine/record.h"
#include "game/data/definition.h"
#include "game/data/enums.h"
#include "game/data/tables.h"

namespace defs {

using Json = nlohmann::ordered_json;

namespace detail {
class Reader;
class Writer;
class Walker;
}  // namespace detail

struct TypeInfo {
  std::string name;
  std::type_index type;
  std::unique_ptr<Definition> (*create)();
  void (*read)(Definition&, detail::Reader&);
  void (*write)(const Definition&, detail::Writer&);
  void (*walk)(const Definition&, detail::Walker&);
};

class Types {
 public:
  Types() = delete;
  template <class T>
  static bool Register(std::string_view name);
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Of(std::type_index type);
  static std::vector<std::string> Names();
  // Registration faults (a name taken twice, a class registered twice, an empty name). A load
  // refuses to run while there is any.
  static const std::vector<std::string>& Problems();

 private:
  static bool Add(TypeInfo info);
};

namespace detail {

// The class name without its namespaces ("BlockSystem::MeleeHit" -> "MeleeHit").
constexpr std::string_view ShortName(std::string_view qualified) {
  size_t colon = qualified.rfind("::");
  std::string_view s = colon == std::string_view::npos ? qualified : qualified.substr(colon + 2);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One JSON pointer reference token ("a/b" -> "a~1b").
std::string Escape(std::string_view key);
// The registered name of a class, else its C++ name.
std::string TypeLabel(std::type_index type);
// "object", "array", "string", "number", "true or false", "null".
std::string KindOf(const Json& j);
// A float as the JSON number of its shortest decimal form, so 0.1f is written 0.1.
Json FloatJson(float value);

using engine::record::detail::IsOptional;
using engine::record::detail::IsVector;
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

struct Probe {
  template <class T, class... O>
  void operator()(const char*, T&, const O&...) {}
};

template <class T>
concept HasFields = requires(T& t, Probe& p) { t.Fields(p); };
template <class T>
concept PiecePointer = std::is_pointer_v<T> && std::is_const_v<std::remove_pointer_t<T>> &&
                       std::is_base_of_v<Definition, std::remove_cv_t<std::remove_pointer_t<T>>>;
template <class T>
concept Record = HasFields<T> && !std::is_base_of_v<Definition, T>;
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::names; };

template <class E>
std::string MemberList() {
  std::string out;
  for (const auto& [n, v] : EnumTraits<E>::names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

// Options that a leaf of kind T accepts: Optional and the checks written for T.
template <class T, class O>
inline constexpr bool kOptionFits = std::is_same_v<O, Optional> || FieldCheckFor<O, T>;

// What a Reader reports to and asks of the load in progress.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  virtual void Error(const std::string& path, std::string problem) = 0;
  // The shared definition of an id, or null.
  virtual const Definition* Shared(const std::string& id) const = 0;
  // A new piece read from `j` (an object with "$type") at `path`; null after an error.
  virtual const Definition* Inline(const Json& j, const std::string& path) = 0;
  // A field at `path` now refers to the shared definition `target`.
  virtual void Referenced(const std::string& /*path*/, const Definition& /*target*/) {}
};

// Reads the fields of one object (a definition or a record) strictly: every field the class
// lists must be there (unless optional) and every key must name a field.
class Reader {
 public:
  Reader(ReadContext& ctx, const Json& object, std::string path, std::string label, bool isPiece)
      : ctx_(ctx), object_(object), path_(std::move(path)), label_(std::move(label)), isPiece_(isPiece) {}

  template <class T, class... O>
  void operator()(const char* name, T& member, const O&...) {
    constexpr bool kOptional = (std::is_same_v<O, Optional> || ...);
    const std::string path = path_ + "/" + Escape(name);
    const std::string_view field(name);
    if (std::find(fields_.begin(), fields_.end(), field) != fields_.end()) {
      ctx_.Error(path, label_ + " lists the field \"" + std::string(name) + "\" twice");
      return;
    }
    fields_.push_back(field);
    auto it = object_.find(name);
    if (it == object_.end()) {
      if (!kOptional) ctx_.Error(path, "missing field \"" + std::string(name) + "\" of " + label_);
      return;
    }
    Read(*it, member, path);
  }

  // Reports every key that names no field of the class.
  void Finish();

  template <class T>
  void Read(const Json& j, T& out, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return Mismatch(j, path, "true or false");
      out = j.get<bool>();
    } else if constexpr (NamedEnum<T>) {
      ReadEnum(j, out, path);
    } else if constexpr (std::is_enum_v<T>) {
      static_assert(sizeof(T) == 0, "an enum field needs a name table (BH_DEFINE_ENUM or BH_DEFINE_ENUM_NAMES)");
    } else if constexpr (std::is_integral_v<T>) {
      ReadInteger(j, out, path);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) return Mismatch(j, path, "a number");
      const double d = j.get<double>();
      if (!std::isfinite(static_cast<T>(d))) return ctx_.Error(path, "number out of range: " + j.dump());
      out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return Mismatch(j, path, "a text");
      out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, engine::Vector2>) {
      float v[2] = {out.x, out.y};
      if (ReadNumbers(j, v, 2, path)) out = {v[0], v[1]};
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
      float v[3] = {out.x, out.y, out.z};
      if (ReadNumbers(j, v, 3, path)) out = {v[0], v[1], v[2]};
    } else if constexpr (std::is_same_v<T, engine::Color>) {
      float v[4] = {out.r, out.g, out.b, out.a};
      if (ReadNumbers(j, v, 4, path)) out = {v[0], v[1], v[2], v[3]};
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) return Mismatch(j, path, "a list");
      T list;
      list.reserve(j.size());
      for (size_t i = 0; i < j.size(); ++i) {
        typename T::value_type e{};
        Read(j[i], e, path + "/" + std::to_string(i));
        list.push_back(std::move(e));
      }
      out = std::move(list);
    } else if constexpr (IsStdArray<T>::value) {
      if (!j.is_array()) return Mismatch(j, path, "a list");
      if (j.size() != out.size())
        return ctx_.Error(path, "expected a list of " + std::to_string(out.size()) + " entries, found " +
                                    std::to_string(j.size()));
      for (size_t i = 0; i < out.size(); ++i) Read(j[i], out[i], path + "/" + std::to_string(i));
    } else if constexpr (IsOptional<T>::value) {
      if (j.is_null()) {
        out.reset();
        return;
      }
      typename T::value_type v{};
      Read(j, v, path);
      out = std::move(v);
    } else if constexpr (PiecePointer<T>) {
      ReadPiece(j, out, path);
    } else if constexpr (Record<T>) {
      if (!j.is_object()) return Mismatch(j, path, "an object");
      Reader sub(ctx_, j, path, TypeLabel(typeid(T)), false);
      out.Fields(sub);
      sub.Finish();
    } else {
      static_assert(sizeof(T) == 0, "this field type has no definition mapping");
    }
  }

 private:
  void Mismatch(const Json& j, const std::string& path, const char* expected);
  bool ReadNumbers(const Json& j, float* out, size_t n, const std::string& path);

  template <class T>
  void ReadInteger(const Json& j, T& out, const std::string& path) {
    using L = std::numeric_limits<T>;
    auto range = [] { return "an integer from " + std::to_string(L::min()) + " to " + std::to_string(L::max()); };
    if (!j.is_number_integer()) return Mismatch(j, path, range().c_str());
    if (j.is_number_unsigned()) {
      const uint64_t u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(L::max())) return ctx_.Error(path, "expected " + range() + ", found " + j.dump());
      out = static_cast<T>(u);
      return;
    }
    const int64_t v = j.get<int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (v < static_cast<int64_t>(L::min()) || v > static_cast<int64_t>(L::max()))
        return ctx_.Error(path, "expected " + range() + ", found " + j.dump());
    } else {
      if (v < 0) return ctx_.Error(path, "expected " + range() + ", found " + j.dump());
    }
    out = static_cast<T>(v);
  }

  template <class E>
  void ReadEnum(const Json& j, E& out, const std::string& path) {
    const std::string_view typeName(EnumTraits<E>::typeName);
    auto one = [&](const Json& n, const std::string& at) -> std::optional<E> {
      if (!n.is_string()) {
        Mismatch(n, at, ("a member name of " + std::string(typeName)).c_str());
        return std::nullopt;
      }
      auto v = ParseEnum<E>(n.get_ref<const std::string&>());
      if (!v) ctx_.Error(at, n.dump() + " names no member of " + std::string(typeName) + " (" + MemberList<E>() + ")");
      return v;
    };
    if constexpr (kEnumIsFlags<E>) {
      if (j.is_array()) {
        using U = std::underlying_type_t<E>;
        U bits = 0;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
          auto v = one(j[i], path + "/" + std::to_string(i));
          if (v) bits = static_cast<U>(bits | static_cast<U>(*v));
          else ok = false;
        }
        if (ok) out = static_cast<E>(bits);
        return;
      }
    }
    if (auto v = one(j, path)) out = *v;
  }

  template <class T>
  void ReadPiece(const Json& j, T& out, const std::string& path) {
    using P = std::remove_cv_t<std::remove_pointer_t<T>>;
    const Definition* d = nullptr;
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (j.is_string()) {
      const std::string& id = j.get_ref<const std::string&>();
      d = ctx_.Shared(id);
      if (!d) return ctx_.Error(path, "reference to nothing: no definition has the id \"" + id + "\"");
    } else if (j.is_object()) {
      d = ctx_.Inline(j, path);
      if (!d) return;
    } else {
      return Mismatch(j, path, "an id, an inline piece (an object with \"$type\") or null");
    }
    const P* typed = dynamic_cast<const P*>(d);
    if (!typed) {
      const std::string what = d->isInline() ? "the inline piece" : "\"" + d->definitionId() + "\"";
      return ctx_.Error(path, "wrong kind: " + what + " is a " + d->definitionType() + ", not a " + TypeLabel(typeid(P)));
    }
    out = typed;
    if (!d->isInline()) ctx_.Referenced(path, *d);
  }

  ReadContext& ctx_;
  const Json& object_;
  std::string path_;
  std::string label_;
  bool isPiece_;
  std::vector<std::string_view> fields_;  // the names the class listed, in its order
};

// The JSON object of a piece: "$type" and every field.
Json WritePiece(const Definition& d);

// Writes fields back to JSON the way the reader reads them.
class Writer {
 public:
  explicit Writer(Json& out) : out_(out) {}

  template <class T, class... O>
  void operator()(const char* name, T& member, const O&...) {
    out_[name] = Write(member);
  }

  template <class T>
  static Json Write(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      return Json(v);
    } else if constexpr (NamedEnum<T>) {
      return WriteEnum(v);
    } else if constexpr (std::is_integral_v<T>) {
      return Json(v);
    } else if constexpr (std::is_same_v<T, float>) {
      return FloatJson(v);
    } else if constexpr (std::is_floating_point_v<T>) {
      return Json(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
      return Json(v);
    } else if constexpr (std::is_same_v<T, engine::Vector2>) {
      return Json::array({FloatJson(v.x), FloatJson(v.y)});
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
      return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
    } else if constexpr (std::is_same_v<T, engine::Color>) {
      return Json::array({FloatJson(v.r), FloatJson(v.g), FloatJson(v.b), FloatJson(v.a)});
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
      Json a = Json::array();
      for (const auto& e : v) a.push_back(Write(static_cast<const typename T::value_type&>(e)));
      return a;
    } else if constexpr (IsOptional<T>::value) {
      return v ? Write(*v) : Json(nullptr);
    } else if constexpr (PiecePointer<T>) {
      if (!v) return Json(nullptr);
      return v->isInline() ? WritePiece(*v) : Json(v->definitionId());
    } else if constexpr (Record<T>) {
      Json o = Json::object();
      Writer w(o);
      const_cast<T&>(v).Fields(w);
      return o;
    } else {
      static_assert(sizeof(T) == 0, "this field type has no definition mapping");
    }
  }

 private:
  template <class E>
  static Json WriteEnum(E v) {
    std::string_view name = EnumName(v);
    if (!name.empty()) return Json(std::string(name));
    if constexpr (kEnumIsFlags<E>) {
      // A combination without a name of its own: the single-bit members it holds.
      using U = std::underlying_type_t<E>;
      const U bits = static_cast<U>(v);
      Json a = Json::array();
      for (const auto& [n, m] : EnumTraits<E>::names) {
        const U b = static_cast<U>(m);
        if (b != 0 && (b & (b - 1)) == 0 && (bits & b) == b) a.push_back(std::string(n));
      }
      return a;
    }
    return Json(static_cast<int64_t>(v));
  }

  Json& out_;
};

// What a walk reports: each reference to a shared definition and, when checks are on, each
// problem a field check finds.
class WalkHooks {
 public:
  virtual ~WalkHooks() = default;
  virtual void Reference(const std::string& /*path*/, const Definition& /*target*/) {}
  virtual void Problem(const std::string& /*path*/, std::string /*problem*/) {}
  bool checks = false;
};

// Visits every value of a definition; inline pieces are walked as part of their owner.
class Walker {
 public:
  Walker(WalkHooks& hooks, std::string path) : hooks_(hooks), path_(std::move(path)) {}

  template <class T, class... O>
  void operator()(const char* name, T& member, const O&... options) {
    Walk(member, path_ + "/" + Escape(name), options...);
  }

  template <class T, class... O>
  void Walk(const T& v, const std::string& path, const O&... options) {
    if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
      for (size_t i = 0; i < v.size(); ++i)
        Walk(static_cast<const typename T::value_type&>(v[i]), path + "/" + std::to_string(i), options...);
    } else if constexpr (IsOptional<T>::value) {
      if (v) Walk(*v, path, options...);
    } else if constexpr (PiecePointer<T>) {
      static_assert((std::is_same_v<O, Optional> && ...), "field checks apply to values, not to pieces");
      if (!v) return;
      if (v->isInline()) WalkInline(*v, path);
      else hooks_.Reference(path, *v);
    } else if constexpr (Record<T>) {
      static_assert((std::is_same_v<O, Optional> && ...), "field checks apply to values, not to records");
      Walker sub(hooks_, path);
      const_cast<T&>(v).Fields(sub);
    } else {
      static_assert((kOptionFits<T, O> && ...), "a field check does not apply to this field's type");
      if (hooks_.checks) (CheckOne<O>(v, path), ...);
    }
  }

 private:
  template <class O, class T>
  void CheckOne(const T& v, const std::string& path) {
    if constexpr (FieldCheckFor<O, T>) {
      std::string problem = O::Problem(v);
      if (!problem.empty()) hooks_.Problem(path, std::move(problem));
    }
  }
  void WalkInline(const Definition& d, const std::string& path);

  WalkHooks& hooks_;
  std::string path_;
};

}  // namespace detail

template <class T>
bool Types::Register(std::string_view name) {
  static_assert(std::is_base_of_v<Definition, T>, "a definition class derives from defs::Definition");
  static_assert(!std::is_abstract_v<T>, "only concrete definition classes are registered");
  static_assert(std::is_default_constructible_v<T>, "a definition class needs a default constructor");
  static_assert(detail::HasFields<T>, "a definition class lists its fields: template <class V> void Fields(V& v)");
  return Add(TypeInfo{
      std::string(name),
      std::type_index(typeid(T)),
      []() -> std::unique_ptr<Definition> { return std::make_unique<T>(); },
      [](Definition& d, detail::Reader& r) { static_cast<T&>(d).Fields(r); },
      [](const Definition& d, detail::Writer& w) { const_cast<T&>(static_cast<const T&>(d)).Fields(w); },
      [](const Definition& d, detail::Walker& w) { const_cast<T&>(static_cast<const T&>(d)).Fields(w); },
  });
}

}  // namespace defs

#define BH_DEFINITION_CAT2_(a, b) a##b
#define BH_DEFINITION_CAT_(a, b) BH_DEFINITION_CAT2_(a, b)
#define BH_DEFINITION_NAMED(Class, Name)                                                  \
  [[maybe_unused]] static const bool BH_DEFINITION_CAT_(bhDefinitionRegistered_, __COUNTER__) = \
      ::defs::Types::Register<Class>(Name)
#define BH_DEFINITION(Class) BH_DEFINITION_NAMED(Class, ::defs::detail::ShortName(#Class))
