#include "engine/outside_json.h"

#include <new>
#include <utility>

#include "engine/json_text.h"

namespace engine {

namespace {

// Whether brackets outside strings nest deeper than maxDepth. For valid JSON this is its nesting;
// text that is not valid JSON may read either way and then fails the parse that follows. A scan of
// the bytes, because the parser's own depth callback slows to quadratic time on long lists.
bool NestsDeeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// "[json.exception.parse_error.101] parse error at ..." reads better without the tag.
std::string Untagged(const std::string& what) {
  size_t tagEnd = what.find("] ");
  return !what.empty() && what[0] == '[' && tagEnd != std::string::npos ? what.substr(tagEnd + 2) : what;
}

// Frees a value without allocating (the value's own destructor needs memory for a large value,
// which is not there once it has run out): leaves are removed one at a time, deepest first.
void TeardownValue(nlohmann::json& root) noexcept {
  using json = nlohmann::json;
  while (root.is_structured() && !root.empty()) {
    json* node = &root;
    while (true) {
      json* last = nullptr;
      if (node->is_array()) last = &node->get_ref<json::array_t&>().back();
      else last = &std::prev(node->get_ref<json::object_t&>().end())->second;
      if (last->is_structured() && !last->empty()) {
        node = last;
        continue;
      }
      if (node->is_array()) node->get_ref<json::array_t&>().pop_back();
      else node->get_ref<json::object_t&>().erase(std::prev(node->get_ref<json::object_t&>().end()));
      break;
    }
  }
}

// Builds the value from parser events, skipping list entries past the limit (and everything inside
// them) and counting what it keeps.
class LimitedDom {
 public:
  using json = nlohmann::json;
  LimitedDom(const OutsideJsonLimits& limits, std::string_view prefix, OutsideJsonResult& out)
      : limits_(limits), prefix_(prefix), out_(out) {}

  json root;

  bool null() { return Scalar(json(nullptr)); }
  bool boolean(bool v) { return Scalar(json(v)); }
  bool number_integer(json::number_integer_t v) { return Scalar(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Scalar(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Scalar(json(v)); }
  bool string(json::string_t& v) { return Scalar(json(std::move(v))); }
  bool binary(json::binary_t&) { return Scalar(json(nullptr)); }
  bool start_object(std::size_t) { return Open(json::object()); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool key(json::string_t& k) {
    if (skip_ == 0) key_ = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    if (error_.empty()) error_ = Untagged(e.what());
    return false;
  }

  const std::string& error() const { return error_; }

  void Teardown() noexcept {
    stack_.clear();
    stack_.shrink_to_fit();
    TeardownValue(root);
  }

 private:
  struct Frame {
    json* value;
    std::string name;  // where it sits in its parent: ".key" or "[i]"
    size_t entries = 0;  // list entries seen, kept or not
  };

  // Where a new value goes; null when it is skipped.
  json* Place(json v, bool* skipped) {
    *skipped = false;
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    Frame& top = stack_.back();
    if (top.value->is_array()) {
      if (++top.entries > limits_.maxListEntries) {
        *skipped = true;
        return nullptr;
      }
      name_ = "[" + std::to_string(top.value->size()) + "]";
      top.value->push_back(std::move(v));
      return &top.value->back();
    }
    name_ = "." + key_;
    json& slot = (*top.value)[key_];
    slot = std::move(v);
    return &slot;
  }

  bool Count() {
    if (++values_ <= limits_.maxValues) return true;
    error_ = "more than " + std::to_string(limits_.maxValues) + " values";
    return false;
  }

  bool Scalar(json v) {
    if (skip_ > 0) return true;
    bool skipped = false;
    Place(std::move(v), &skipped);
    return skipped || Count();
  }

  bool Open(json v) {
    if (skip_ > 0) {
      ++skip_;
      return true;
    }
    bool skipped = false;
    json* at = Place(std::move(v), &skipped);
    if (skipped) {
      skip_ = 1;
      return true;
    }
    stack_.push_back({at, stack_.empty() ? std::string() : name_, 0});
    return Count();
  }

  bool Close() {
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    Frame& top = stack_.back();
    if (top.value->is_array() && top.entries > top.value->size()) {
      std::string path(prefix_);
      for (const Frame& f : stack_) path += f.name;
      if (!path.empty() && path[0] == '.') path.erase(0, 1);
      out_.cuts.push_back({std::move(path), top.entries});
    }
    stack_.pop_back();
    return true;
  }

  const OutsideJsonLimits& limits_;
  std::string_view prefix_;
  OutsideJsonResult& out_;
  std::vector<Frame> stack_;
  std::string key_;
  std::string name_;
  std::string error_;
  size_t values_ = 0;
  int skip_ = 0;
};

// Builds the value straight from the text with the pull reader, keeping what LimitedDom keeps
// (the same list cuts, in the same order, and the same count of values). It only says whether
// the text was taken: on any refusal the parser's path runs again for its error text.
class FastBuilder {
 public:
  using json = nlohmann::json;
  FastBuilder(std::string_view text, const OutsideJsonLimits& limits, std::string_view prefix,
              std::vector<OutsideJsonCut>& cuts)
      : cur_(text, limits.maxDepth), limits_(limits), prefix_(prefix), cuts_(cuts) {}

  bool Run(json& root) { return Read(root) && cur_.AtEnd(); }

 private:
  // Where a value sits in its parent: an object's key (its map node's, which stays put) or an
  // array index.
  struct Name {
    const std::string* key;
    size_t index;
  };

  bool Count() { return ++values_ <= limits_.maxValues; }

  bool Read(json& slot) {
    switch (cur_.Peek()) {
      case jsontext::Cursor::Kind::Null:
        if (!cur_.ReadNull()) return false;
        return Count();
      case jsontext::Cursor::Kind::Bool: {
        bool b = false;
        if (!cur_.ReadBool(b)) return false;
        slot = b;
        return Count();
      }
      case jsontext::Cursor::Kind::Number: {
        jsontext::Number n;
        if (!cur_.ReadNumber(n)) return false;
        if (n.kind == jsontext::Number::Signed) slot = n.i;
        else if (n.kind == jsontext::Number::Unsigned) slot = n.u;
        else slot = n.d;
        return Count();
      }
      case jsontext::Cursor::Kind::String: {
        std::string_view view;
        if (!cur_.ReadStringView(view, scratch_)) return false;
        slot = json::string_t(view);
        return Count();
      }
      case jsontext::Cursor::Kind::Array: return ReadArray(slot);
      case jsontext::Cursor::Kind::Object: return ReadObject(slot);
      case jsontext::Cursor::Kind::Bad: break;
    }
    return false;
  }

  bool ReadArray(json& slot) {
    if (!cur_.BeginArray()) return false;
    slot = json::array();
    if (!Count()) return false;
    json::array_t& list = slot.get_ref<json::array_t&>();
    size_t entries = 0;
    bool first = true;
    while (cur_.NextElement(first)) {
      if (++entries > limits_.maxListEntries) {
        if (!cur_.Skip()) return false;
        continue;
      }
      names_.push_back({nullptr, list.size()});
      list.emplace_back();
      const bool ok = Read(list.back());
      names_.pop_back();
      if (!ok) return false;
    }
    if (cur_.failed()) return false;
    if (entries > list.size()) Cut(entries);
    return true;
  }

  bool ReadObject(json& slot) {
    if (!cur_.BeginObject()) return false;
    slot = json::object();
    if (!Count()) return false;
    json::object_t& map = slot.get_ref<json::object_t&>();
    bool first = true;
    std::string_view key;
    while (cur_.NextKey(first, key, keyScratch_)) {
      // Keys often come sorted (a dump writes them so): then the new one goes at the end.
      auto at = map.end();
      if (!map.empty() && !(std::prev(at)->first < key)) at = map.lower_bound(key);
      if (at != map.end() && at->first == key) at->second = json();
      else at = map.emplace_hint(at, std::string(key), json());
      names_.push_back({&at->first, 0});
      const bool ok = Read(at->second);
      names_.pop_back();
      if (!ok) return false;
    }
    return !cur_.failed();
  }

  // Notes the cut of the list being closed, named by the path down to it.
  void Cut(size_t entries) {
    std::string path(prefix_);
    for (const Name& n : names_) {
      if (n.key) path += "." + *n.key;
      else path += "[" + std::to_string(n.index) + "]";
    }
    if (!path.empty() && path[0] == '.') path.erase(0, 1);
    cuts_.push_back({std::move(path), entries});
  }

  jsontext::Cursor cur_;
  const OutsideJsonLimits& limits_;
  std::string_view prefix_;
  std::vector<OutsideJsonCut>& cuts_;
  std::vector<Name> names_;
  std::string scratch_;
  std::string keyScratch_;
  size_t values_ = 0;
};

// Deep enough for every caller; a deeper limit takes the parser's path, whose nesting is on the
// heap, as the fast builder recurses once a level.
constexpr int kFastBuilderMaxDepth = 256;

// The parser's path: what the fast builder must match, and the source of every error text.
OutsideJsonResult ParseWithParser(std::string_view text, const OutsideJsonLimits& limits,
                                  std::string_view pathPrefix) {
  OutsideJsonResult out;
  if (text.size() > limits.maxBytes) {
    out.error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    return out;
  }
  if (NestsDeeperThan(text, limits.maxDepth)) {
    out.error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    return out;
  }
  // The parser keeps its nesting on the heap; only what is done with the value later recurses.
  LimitedDom dom(limits, pathPrefix, out);
  try {
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &dom)) {
      out.value = std::move(dom.root);
    } else {
      out.error = dom.error().empty() ? "does not parse" : dom.error();
      out.cuts.clear();
    }
  } catch (const std::bad_alloc&) {
    dom.Teardown();
    out.cuts.clear();
    out.cuts.shrink_to_fit();
    out.error = "out of memory";
    out.outOfMemory = true;
  } catch (const nlohmann::json::exception& e) {
    dom.Teardown();
    out.cuts.clear();
    out.error = Untagged(e.what());
  }
  return out;
}

}  // namespace

OutsideJsonResult ParseOutsideJsonLimited(std::string_view text, const OutsideJsonLimits& limits,
                                          std::string_view pathPrefix) {
  if (text.size() <= limits.maxBytes && limits.maxDepth <= kFastBuilderMaxDepth) {
    OutsideJsonResult out;
    nlohmann::json root;
    try {
      if (FastBuilder(text, limits, pathPrefix, out.cuts).Run(root)) {
        out.value = std::move(root);
        return out;
      }
    } catch (const std::bad_alloc&) {
      TeardownValue(root);
      out.cuts.clear();
      out.cuts.shrink_to_fit();
      out.error = "out of memory";
      out.outOfMemory = true;
      return out;
    }
  }
  return ParseWithParser(text, limits, pathPrefix);
}

std::optional<nlohmann::json> ParseOutsideJson(std::string_view text, std::string* error, int maxDepth) {
  OutsideJsonLimits limits;
  limits.maxDepth = maxDepth;
  OutsideJsonResult r = ParseOutsideJsonLimited(text, limits);
  if (!r.value && error) *error = std::move(r.error);
  return std::move(r.value);
}

std::optional<nlohmann::json> ParseOutsideJson(const std::vector<uint8_t>& bytes, std::string* error, int maxDepth) {
  return ParseOutsideJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error,
                          maxDepth);
}

bool JsonNestingAtMost(const nlohmann::json& value, int maxDepth) {
  std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
  while (!pending.empty()) {
    auto [j, depth] = pending.back();
    pending.pop_back();
    if (!j->is_structured()) continue;
    if (depth >= maxDepth) return false;
    for (const auto& child : *j)
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
  }
  return true;
}

std::string JsonPreview(const nlohmann::json& value, size_t maxChars) {
  auto text = [](const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  if (value.is_array()) return "an array of " + std::to_string(value.size()) + " entries";
  if (value.is_object()) return "an object of " + std::to_string(value.size()) + " keys";
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s.size() <= maxChars) return text(value);
    return text(nlohmann::json(s.substr(0, maxChars))) + "... (" + std::to_string(s.size()) + " bytes)";
  }
  return text(value);
}

}  // namespace engine
