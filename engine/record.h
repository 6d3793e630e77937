#pragma once
// One field list per record type serves saving, loading and the JSON text of a record.
// A record lists its fields once, in declaration order:
//
//   template <class V> void Fields(V& v) { v("id", id); v("level", level); }
//
// Supported field types: bool, integers (int32_t, int64_t, ...), float, double, std::string,
// engine::DateTime (stored as its tick count, an exact 64-bit integer), enums (stored as their
// integer value), std::vector, std::optional and std::shared_ptr (absent = JSON null) of any of
// these, and nested records. Reading keeps a field's default when its key is missing, null or of
// the wrong type (the last writes a warning naming the field); keys the record does not list are
// ignored, so older and newer saves both load. A record may define OnFieldMissing(const char*) to
// learn which of its own keys were missing or null.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/record_time.h"

namespace engine::record {

namespace detail {
struct Probe {
  template <class T>
  void operator()(const char*, T&) {}
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

void Mismatch(const std::string& path, const char* expected);
}  // namespace detail

template <class T>
concept Record = requires(T& t, detail::Probe& p) { t.Fields(p); };

template <class T>
concept NotifiesMissing = requires(T& t, const char* name) { t.OnFieldMissing(name); };

template <class T>
nlohmann::json ToJson(const T& value);
template <class T>
void FromJson(const nlohmann::json& j, T& value, const std::string& path = "");

namespace detail {

struct Writer {
  nlohmann::json* out;
  template <class T>
  void operator()(const char* name, T& value) {
    (*out)[name] = ToJson(value);
  }
};

template <class R>
struct Reader {
  const nlohmann::json* in;
  const std::string* path;
  R* record;
  template <class T>
  void operator()(const char* name, T& value) {
    auto it = in->find(name);
    if (it == in->end() || it->is_null()) {
      if constexpr (NotifiesMissing<R>) record->OnFieldMissing(name);
      return;
    }
    FromJson(*it, value, path->empty() ? std::string(name) : *path + "." + name);
  }
};

}  // namespace detail

template <class T>
nlohmann::json ToJson(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return nlohmann::json(value);
  } else if constexpr (std::is_enum_v<T>) {
    return nlohmann::json(static_cast<int64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    return nlohmann::json(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(0.0);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return nlohmann::json(value);
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return nlohmann::json(value.ticks());
  } else if constexpr (detail::IsVector<T>::value) {
    nlohmann::json arr = nlohmann::json::array();
    for (const auto& e : value) arr.push_back(ToJson(e));
    return arr;
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? ToJson(*value) : nlohmann::json(nullptr);
  } else if constexpr (detail::IsShared<T>::value) {
    return value ? ToJson(*value) : nlohmann::json(nullptr);
  } else if constexpr (Record<T>) {
    nlohmann::json obj = nlohmann::json::object();
    detail::Writer w{&obj};
    const_cast<T&>(value).Fields(w);
    return obj;
  } else {
    static_assert(sizeof(T) == 0, "type has no record mapping");
  }
}

template <class T>
void FromJson(const nlohmann::json& j, T& value, const std::string& path) {
  if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean()) value = j.get<bool>();
    else if (j.is_number()) value = j.get<double>() != 0.0;
    else detail::Mismatch(path, "bool");
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    U raw = static_cast<U>(value);
    FromJson(j, raw, path);
    value = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_number_integer()) {
      if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        value = u > static_cast<uint64_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                          : static_cast<T>(u);
      } else {
        int64_t v = j.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
          if (v < static_cast<int64_t>(std::numeric_limits<T>::min())) v = std::numeric_limits<T>::min();
          if (v > static_cast<int64_t>(std::numeric_limits<T>::max())) v = std::numeric_limits<T>::max();
          value = static_cast<T>(v);
        } else {
          value = v < 0 ? T{0} : static_cast<T>(v);
        }
      }
    } else if (j.is_number_float()) {
      double d = j.get<double>();
      if (std::isnan(d)) d = 0;
      d = std::trunc(d);
      if (d <= static_cast<double>(std::numeric_limits<T>::min())) value = std::numeric_limits<T>::min();
      else if (d >= static_cast<double>(std::numeric_limits<T>::max())) value = std::numeric_limits<T>::max();
      else value = static_cast<T>(d);
    } else {
      detail::Mismatch(path, "integer");
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_number()) {
      // A double beyond the type's range saturates instead of converting out of range.
      const double d = j.get<double>();
      const double hi = static_cast<double>(std::numeric_limits<T>::max());
      value = static_cast<T>(d > hi ? hi : (d < -hi ? -hi : d));
    } else {
      detail::Mismatch(path, "number");
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_string()) value = j.get<std::string>();
    else detail::Mismatch(path, "string");
  } else if constexpr (std::is_same_v<T, DateTime>) {
    if (j.is_number_integer()) {
      int64_t t = 0;
      FromJson(j, t, path);
      value = DateTime(t);
    } else {
      detail::Mismatch(path, "date-time ticks");
    }
  } else if constexpr (detail::IsVector<T>::value) {
    if (!j.is_array()) {
      detail::Mismatch(path, "array");
      return;
    }
    T out;
    out.reserve(j.size());
    size_t i = 0;
    for (const auto& e : j) {
      out.emplace_back();
      if (!e.is_null()) FromJson(e, out.back(), path + "[" + std::to_string(i) + "]");
      else if constexpr (detail::IsShared<typename T::value_type>::value) out.back() = nullptr;
      ++i;
    }
    value = std::move(out);
  } else if constexpr (detail::IsOptional<T>::value) {
    if (j.is_null()) {
      value.reset();
      return;
    }
    typename T::value_type v{};
    FromJson(j, v, path);
    value = std::move(v);
  } else if constexpr (detail::IsShared<T>::value) {
    if (j.is_null()) {
      value.reset();
      return;
    }
    auto p = std::make_shared<typename T::element_type>();
    FromJson(j, *p, path);
    value = std::move(p);
  } else if constexpr (Record<T>) {
    if (!j.is_object()) {
      detail::Mismatch(path, "object");
      return;
    }
    detail::Reader<T> r{&j, &path, &value};
    value.Fields(r);
  } else {
    static_assert(sizeof(T) == 0, "type has no record mapping");
  }
}

}  // namespace engine::record
