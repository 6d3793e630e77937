#pragma once
// The JSON text of a record written straight from its field list, without a JSON document in
// between. The text is byte for byte what record::ToJson(value).dump() gives: compact, the keys
// of every object in sorted order (a name listed twice keeps its last field), floats in dump's
// shortest form, UTF-8 kept and control characters escaped.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json_text.h"
#include "engine/outside_json.h"
#include "engine/record.h"

namespace engine::record {

template <class T>
void AppendJsonText(std::string& out, const T& value);

// The JSON text of a value.
template <class T>
std::string ToJsonText(const T& value) {
  std::string out;
  AppendJsonText(out, value);
  return out;
}

namespace detail {

// The order in which a record's JSON object lists its fields, and each key's text ("name":).
struct KeyPlan {
  size_t fieldCount = 0;
  std::vector<uint32_t> order;  // field indices, by key
  std::vector<std::string> keys;  // per field index
};
KeyPlan MakeKeyPlan(const std::vector<const char*>& names);

struct NameList {
  std::vector<const char*> names;
  template <class U>
  void operator()(const char* name, U&) {
    names.push_back(name);
  }
};

// A plan (for writing or for reading) made by make from the record's field names.
template <class Plan, class T>
Plan PlanOfFields(T& value, Plan (*make)(const std::vector<const char*>&)) {
  NameList names;
  value.Fields(names);
  return make(names.names);
}

template <class T>
KeyPlan PlanFor(T& value) {
  return PlanOfFields(value, &MakeKeyPlan);
}

// A record's fields as slots (Gather fills them), on the stack for up to kOnStack fields and on
// the heap past that, with the record type's plan, or one of the record's own when its field list
// differs from the type's (a list that varies between records).
template <class Slot, class Gather, class Plan>
struct GatheredFields {
  static constexpr size_t kOnStack = 96;
  Slot onStack[kOnStack];
  std::vector<Slot> onHeap;
  Slot* items = onStack;
  size_t count = 0;
  const Plan* plan = nullptr;
  Plan own;

  template <class T>
  GatheredFields(T& value, const Plan& shared, Plan (*make)(const std::vector<const char*>&)) {
    Gather gather{onStack, kOnStack};
    value.Fields(gather);
    count = gather.count;
    if (count > kOnStack) {
      onHeap.resize(count);
      Gather again{onHeap.data(), onHeap.size()};
      value.Fields(again);
      items = onHeap.data();
    }
    plan = &shared;
    if (plan->fieldCount != count) {
      own = PlanOfFields(value, make);
      plan = &own;
    }
  }
  GatheredFields(const GatheredFields&) = delete;
  GatheredFields& operator=(const GatheredFields&) = delete;
};

// The plan of a record type, made from the first record written.
template <class T>
const KeyPlan& KeyPlanOf(T& value) {
  static const KeyPlan plan = PlanFor(value);
  return plan;
}

struct FieldRef {
  const void* value;
  void (*write)(std::string&, const void*);
};

template <class U>
void WriteErased(std::string& out, const void* p) {
  AppendJsonText(out, *static_cast<const U*>(p));
}

struct FieldGather {
  FieldRef* refs;
  size_t capacity;
  size_t count = 0;
  template <class U>
  void operator()(const char*, U& value) {
    if (count < capacity) refs[count] = FieldRef{&value, &WriteErased<U>};
    ++count;
  }
};

template <class T>
void AppendRecordText(std::string& out, T& value) {
  const GatheredFields<FieldRef, FieldGather, KeyPlan> fields(value, KeyPlanOf(value), &MakeKeyPlan);
  const FieldRef* refs = fields.items;
  const KeyPlan* plan = fields.plan;
  out.push_back('{');
  bool first = true;
  for (uint32_t k : plan->order) {
    if (!first) out.push_back(',');
    first = false;
    out.append(plan->keys[k]);
    refs[k].write(out, refs[k].value);
  }
  out.push_back('}');
}

}  // namespace detail

template <class T>
void AppendJsonText(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    if (value) out.append("true", 4);
    else out.append("false", 5);
  } else if constexpr (std::is_enum_v<T>) {
    jsontext::AppendInt(out, static_cast<int64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_signed_v<T>) jsontext::AppendInt(out, static_cast<int64_t>(value));
    else jsontext::AppendUnsigned(out, static_cast<uint64_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    jsontext::AppendDouble(out, std::isfinite(value) ? static_cast<double>(value) : 0.0);
  } else if constexpr (std::is_same_v<T, std::string>) {
    jsontext::AppendString(out, value);
  } else if constexpr (std::is_same_v<T, DateTime>) {
    jsontext::AppendInt(out, value.ticks());
  } else if constexpr (detail::IsVector<T>::value) {
    out.push_back('[');
    bool first = true;
    for (const auto& e : value) {
      if (!first) out.push_back(',');
      first = false;
      AppendJsonText(out, static_cast<const typename T::value_type&>(e));
    }
    out.push_back(']');
  } else if constexpr (detail::IsOptional<T>::value || detail::IsShared<T>::value) {
    if (value) AppendJsonText(out, *value);
    else out.append("null", 4);
  } else if constexpr (Record<T>) {
    detail::AppendRecordText(out, const_cast<T&>(value));
  } else {
    static_assert(sizeof(T) == 0, "type has no record mapping");
  }
}

// ---- reading ----

// A cap on one list of a record: `path` names it as the warnings do ("blockList",
// "seasonEventPathData.missionList"); entries past `cap` are skipped, and in a list of records
// (`entities`) every entry that is not a record is dropped and does not count.
struct ListRule {
  std::string_view path;
  size_t cap;
  bool entities;
};
struct ReadLimits {
  std::span<const ListRule> lists;
  // Told of a list that lost entries: those dropped for not being records, those looked at
  // before the cap, those in the text.
  void (*report)(const std::string& path, size_t dropped, size_t seen, size_t total, size_t cap) = nullptr;
};

enum class TextRead {
  Ok,
  NotRecord,    // the text is JSON, but not the object a record needs: nothing was read
  Refused,      // not JSON, or nested deeper than the limit: what was read must be dropped
  RepeatedKey,  // an object names a field twice: what was read must be dropped, and the text
                // read through a document, where the last value of a key counts
};

// Reads a record from JSON text without building a document, field by field as FromJson reads
// a document: a missing, null or mistyped field keeps its default (the last with the same
// warning), unknown keys are skipped, OnFieldMissing hears of every field left unread. The text
// is held to what ParseOutsideJson accepts, maxDepth included; error says why it was refused.
template <class T>
TextRead FromJsonText(std::string_view text, T& value, const std::string& path = "", std::string* error = nullptr,
                      const ReadLimits* limits = nullptr, int maxDepth = kOutsideJsonMaxDepth);

namespace detail {

struct PathNode {
  const PathNode* parent;
  const char* name;  // null: an index
  size_t index;
};
std::string PathText(const std::string& root, const PathNode* node);
// Whether a list rule's path names the list at node (every step a field name).
bool PathIs(std::string_view path, const PathNode* node);

struct ReadContext {
  jsontext::Cursor cur;
  const std::string* root;
  const ReadLimits* limits;
  bool repeated = false;
};

void MismatchSkip(ReadContext& c, const PathNode* at, const char* expected);

template <class T>
void AssignInteger(const jsontext::Number& n, T& value) {
  using L = std::numeric_limits<T>;
  if (n.kind == jsontext::Number::Unsigned) {
    value = n.u > static_cast<uint64_t>(L::max()) ? L::max() : static_cast<T>(n.u);
  } else if (n.kind == jsontext::Number::Signed) {
    int64_t v = n.i;
    if constexpr (std::is_signed_v<T>) {
      if (v < static_cast<int64_t>(L::min())) v = L::min();
      if (v > static_cast<int64_t>(L::max())) v = L::max();
      value = static_cast<T>(v);
    } else {
      value = v < 0 ? T{0} : static_cast<T>(v);
    }
  } else {
    double d = n.d;
    if (std::isnan(d)) d = 0;
    d = std::trunc(d);
    if (d <= static_cast<double>(L::min())) value = L::min();
    else if (d >= static_cast<double>(L::max())) value = L::max();
    else value = static_cast<T>(d);
  }
}

template <class T>
void ReadValue(ReadContext& c, T& value, const PathNode* at);

// The fields of a record type sorted by key, found once per type.
struct ReadPlan {
  size_t fieldCount = 0;
  std::vector<const char*> names;                      // per field index
  std::vector<std::pair<std::string_view, uint32_t>> byKey;  // sorted
};
ReadPlan MakeReadPlan(const std::vector<const char*>& names);

template <class T>
ReadPlan ReadPlanFor(T& value) {
  return PlanOfFields(value, &MakeReadPlan);
}
template <class T>
const ReadPlan& ReadPlanOf(T& value) {
  static const ReadPlan plan = ReadPlanFor(value);
  return plan;
}

struct FieldSlot {
  void* value;
  void (*read)(ReadContext&, void*, const PathNode*);
};
template <class U>
void ReadErased(ReadContext& c, void* p, const PathNode* at) {
  ReadValue(c, *static_cast<U*>(p), at);
}
struct SlotGather {
  FieldSlot* slots;
  size_t capacity;
  size_t count = 0;
  template <class U>
  void operator()(const char*, U& value) {
    if (count < capacity) slots[count] = FieldSlot{&value, &ReadErased<U>};
    ++count;
  }
};

template <class T>
void ReadRecord(ReadContext& c, T& value, const PathNode* at) {
  using Kind = jsontext::Cursor::Kind;
  using Fields = GatheredFields<FieldSlot, SlotGather, ReadPlan>;
  const Fields fields(value, ReadPlanOf(value), &MakeReadPlan);
  const FieldSlot* slots = fields.items;
  const ReadPlan* plan = fields.plan;
  // Per field: 0 not in the text, 1 read, 2 null.
  uint8_t stateOnStack[Fields::kOnStack] = {};
  std::vector<uint8_t> stateOnHeap;
  uint8_t* state = stateOnStack;
  if (fields.count > Fields::kOnStack) {
    stateOnHeap.assign(fields.count, 0);
    state = stateOnHeap.data();
  }
  if (!c.cur.BeginObject()) return;
  bool first = true;
  std::string_view key;
  std::string scratch;
  while (c.cur.NextKey(first, key, scratch)) {
    auto lo = std::lower_bound(plan->byKey.begin(), plan->byKey.end(), key,
                               [](const auto& e, std::string_view k) { return e.first < k; });
    if (lo == plan->byKey.end() || lo->first != key) {
      if (!c.cur.Skip()) return;
      continue;
    }
    const char* valueAt = c.cur.position();
    for (auto it = lo; it != plan->byKey.end() && it->first == key; ++it) {
      const uint32_t f = it->second;
      if (state[f] != 0) {
        c.repeated = true;
        c.cur.Fail("repeated key");
        return;
      }
      c.cur.Rewind(valueAt);
      if (c.cur.Peek() == Kind::Null) {
        c.cur.ReadNull();
        state[f] = 2;
      } else {
        state[f] = 1;
        const PathNode node{at, plan->names[f], 0};
        slots[f].read(c, slots[f].value, &node);
      }
      if (c.cur.failed()) return;
    }
  }
  if (c.cur.failed()) return;
  if constexpr (NotifiesMissing<T>) {
    for (size_t f = 0; f < fields.count; ++f)
      if (state[f] != 1) value.OnFieldMissing(plan->names[f]);
  }
}

template <class T>
const ListRule* RuleFor(const ReadContext& c, const PathNode* at) {
  if (!c.limits || !at || !at->name) return nullptr;
  for (const ListRule& r : c.limits->lists)
    if (PathIs(r.path, at)) return &r;
  return nullptr;
}

template <class T>
void ReadValue(ReadContext& c, T& value, const PathNode* at) {
  using Kind = jsontext::Cursor::Kind;
  const Kind kind = c.cur.Peek();
  if (kind == Kind::Bad) {
    c.cur.Skip();
    return;
  }
  if constexpr (std::is_same_v<T, bool>) {
    if (kind == Kind::Bool) {
      c.cur.ReadBool(value);
    } else if (kind == Kind::Number) {
      jsontext::Number n;
      if (c.cur.ReadNumber(n)) value = n.AsDouble() != 0.0;
    } else {
      MismatchSkip(c, at, "bool");
    }
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    U raw = static_cast<U>(value);
    ReadValue(c, raw, at);
    value = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T>) {
    jsontext::Number n;
    if (kind != Kind::Number) MismatchSkip(c, at, "integer");
    else if (c.cur.ReadNumber(n)) AssignInteger(n, value);
  } else if constexpr (std::is_floating_point_v<T>) {
    jsontext::Number n;
    if (kind != Kind::Number) {
      MismatchSkip(c, at, "number");
    } else if (c.cur.ReadNumber(n)) {
      const double d = n.AsDouble();
      const double hi = static_cast<double>(std::numeric_limits<T>::max());
      value = static_cast<T>(d > hi ? hi : (d < -hi ? -hi : d));
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (kind == Kind::String) c.cur.ReadString(value);
    else MismatchSkip(c, at, "string");
  } else if constexpr (std::is_same_v<T, DateTime>) {
    jsontext::Number n;
    const char* start = c.cur.position();
    if (kind != Kind::Number || !c.cur.ReadNumber(n)) {
      if (!c.cur.failed()) MismatchSkip(c, at, "date-time ticks");
    } else if (n.kind == jsontext::Number::Float) {
      c.cur.Rewind(start);
      MismatchSkip(c, at, "date-time ticks");
    } else {
      int64_t t = 0;
      AssignInteger(n, t);
      value = DateTime(t);
    }
  } else if constexpr (IsVector<T>::value) {
    if (kind != Kind::Array) {
      MismatchSkip(c, at, "array");
      return;
    }
    const ListRule* rule = RuleFor<T>(c, at);
    T out;
    size_t dropped = 0, seen = 0, total = 0;
    if (!c.cur.BeginArray()) return;
    bool first = true;
    while (c.cur.NextElement(first)) {
      ++total;
      if (rule && out.size() == rule->cap) {
        if (!c.cur.Skip()) return;
        continue;
      }
      ++seen;
      const Kind k = c.cur.Peek();
      if (rule && rule->entities && k != Kind::Object) {
        ++dropped;
        if (!c.cur.Skip()) return;
        continue;
      }
      out.emplace_back();
      if (k == Kind::Null) {
        c.cur.ReadNull();
      } else {
        const PathNode node{at, nullptr, out.size() - 1};
        ReadValue(c, out.back(), &node);
      }
      if (c.cur.failed()) return;
    }
    if (c.cur.failed()) return;
    if (rule && c.limits->report && (dropped > 0 || seen < total))
      c.limits->report(std::string(rule->path), dropped, seen, total, rule->cap);
    value = std::move(out);
  } else if constexpr (IsOptional<T>::value) {
    if (kind == Kind::Null) {
      c.cur.ReadNull();
      value.reset();
      return;
    }
    typename T::value_type v{};
    ReadValue(c, v, at);
    value = std::move(v);
  } else if constexpr (IsShared<T>::value) {
    if (kind == Kind::Null) {
      c.cur.ReadNull();
      value.reset();
      return;
    }
    auto p = std::make_shared<typename T::element_type>();
    ReadValue(c, *p, at);
    value = std::move(p);
  } else if constexpr (Record<T>) {
    if (kind != Kind::Object) MismatchSkip(c, at, "object");
    else ReadRecord(c, value, at);
  } else {
    static_assert(sizeof(T) == 0, "type has no record mapping");
  }
}

}  // namespace detail

template <class T>
TextRead FromJsonText(std::string_view text, T& value, const std::string& path, std::string* error,
                      const ReadLimits* limits, int maxDepth) {
  detail::ReadContext c{jsontext::Cursor(text, maxDepth), &path, limits};
  if constexpr (Record<T>) {
    if (c.cur.Peek() != jsontext::Cursor::Kind::Object) {
      if (c.cur.Skip() && c.cur.AtEnd()) return TextRead::NotRecord;
      if (!c.cur.failed()) c.cur.Fail("unexpected content after the value");
      if (error) *error = c.cur.error();
      return TextRead::Refused;
    }
  }
  detail::ReadValue(c, value, nullptr);
  if (!c.cur.failed() && !c.cur.AtEnd()) c.cur.Fail("unexpected content after the value");
  if (c.repeated) return TextRead::RepeatedKey;
  if (c.cur.failed()) {
    if (error) *error = c.cur.error();
    return TextRead::Refused;
  }
  return TextRead::Ok;
}

}  // namespace engine::record
