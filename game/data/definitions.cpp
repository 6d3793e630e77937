/*
 * Turns JSON files into a linked set of Definition objects and serves them by id. Classes enter a
 * process-wide registry first, and the "$type" of each JSON object picks the class to create from
 * it. Library::Load works in stages: parse and create the shared definitions, read their fields,
 * look for reference cycles, validate, then call OnLoaded. Problems are gathered as Issues, and a
 * stage that ends with some throws a DefinitionError, so later stages can rely on earlier ones.
 * The Definitions functions at the end keep one library for the whole game.
 */
#include "game/data/definitions.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/data/definition_registry.h"

namespace defs {

// ---- registry ----

namespace {

// Owns every TypeInfo through infos; both maps hold plain pointers to the same heap objects, which
// stay put when the vector grows. Entries are not removed.
struct TypeRegistry {
  std::vector<std::unique_ptr<TypeInfo>> infos;
  std::map<std::string, const TypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, const TypeInfo*> byType;
  std::vector<std::string> problems;
};

// Created on first use, so classes can register during static initialization in whatever order it
// runs. It is not destroyed, which keeps the TypeInfo pointers valid through program exit.
TypeRegistry& Registry() {
  static auto* r = new TypeRegistry();
  return *r;
}

// __cxa_demangle returns a malloc'ed buffer, so it is copied and then released with free, which
// accepts null. If demangling fails the mangled name is returned.
std::string Demangled(const char* mangled) {
  int status = 0;
  char* s = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && s ? s : mangled;
  std::free(s);
  return out;
}

}  // namespace

// Refusals are recorded instead of thrown, because a registration may run before anything could
// catch an exception. Library::Load later turns the recorded problems into a DefinitionError. A
// name and a C++ type can each be registered once, and the first registration stays.
bool Types::Add(TypeInfo info) {
  TypeRegistry& r = Registry();
  const std::string cpp = detail::TypeLabel(info.type);
  if (info.name.empty()) {
    r.problems.push_back(cpp + " is registered without a name");
    return false;
  }
  if (auto it = r.byName.find(info.name); it != r.byName.end()) {
    r.problems.push_back("two classes are registered as \"" + info.name + "\": " + detail::TypeLabel(it->second->type) +
                         " and " + cpp);
    return false;
  }
  if (auto it = r.byType.find(info.type); it != r.byType.end()) {
    r.problems.push_back(cpp + " is registered twice, as \"" + it->second->name + "\" and \"" + info.name + "\"");
    return false;
  }
  // The info gets its final heap address before the maps take pointers to it. From here on info is
  // moved from, so the keys come from owned.
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  r.byName.emplace(owned->name, owned.get());
  r.byType.emplace(owned->type, owned.get());
  r.infos.push_back(std::move(owned));
  return true;
}

const TypeInfo* Types::Find(std::string_view name) {
  auto& m = Registry().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

const TypeInfo* Types::Of(std::type_index type) {
  auto& m = Registry().byType;
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second;
}

// The names come out sorted, since they are the keys of an ordered map.
std::vector<std::string> Types::Names() {
  std::vector<std::string> out;
  for (const auto& [name, info] : Registry().byName) out.push_back(name);
  return out;
}

const std::vector<std::string>& Types::Problems() { return Registry().problems; }

// ---- field helpers ----

namespace detail {

struct DefinitionStamp {
  static void Set(Definition& d, std::string id, std::string typeName, std::string file, std::string location) {
    d.id_ = std::move(id);
    d.typeName_ = std::move(typeName);
    d.file_ = std::move(file);
    d.location_ = std::move(location);
  }
};

// Escapes a key as a JSON Pointer segment: "a/b~c" becomes "a~1b~0c". Working character by
// character keeps the '~' written for a '/' from being escaped again.
std::string Escape(std::string_view key) {
  if (key.find_first_of("~/") == std::string_view::npos) return std::string(key);
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Prefers the registered name. Add calls this before the type is in the registry, so a new class
// is labelled there with its demangled C++ name.
std::string TypeLabel(std::type_index type) {
  if (const TypeInfo* info = Types::Of(type)) return info->name;
  return Demangled(type.name());
}

std::string KindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "the text " + j.dump();
    case Json::value_t::boolean: return j.dump();
    case Json::value_t::null: return "null";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + j.dump();
    default: return "a value of another kind";
  }
}

// Goes through the shortest decimal text that reads back as the same float, then parses that as a
// double. 0.1f is thus written as 0.1; a direct conversion would give 0.10000000149011612.
Json FloatJson(float value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof(buf), value);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  return Json(d);
}

// Reports each key of the object that is not among fields_, so it has to run after the class has
// read its fields, as ReadFields does.
void Reader::Finish() {
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    const std::string& key = it.key();
    // "$comment" is accepted in every object, but "$type" only where the object is a piece.
    if (key == "$comment" || (isPiece_ && key == "$type") ||
        std::find(fields_.begin(), fields_.end(), std::string_view(key)) != fields_.end())
      continue;
    std::vector<std::string_view> sorted(fields_);
    std::sort(sorted.begin(), sorted.end());
    std::string known;
    for (std::string_view f : sorted) known += (known.empty() ? "" : ", ") + std::string(f);
    ctx_.Error(path_ + "/" + Escape(key), "unknown field \"" + key + "\" of " + label_ +
                                              (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
  }
}

void Reader::Mismatch(const Json& j, const std::string& path, const char* expected) {
  ctx_.Error(path, std::string("expected ") + expected + ", found " + KindOf(j));
}

// Reads exactly n numbers. A failure can leave out partly written: for [1, 2, "x"] with n = 3 the
// first two entries are already stored, so callers must go by the result.
bool Reader::ReadNumbers(const Json& j, float* out, size_t n, const std::string& path) {
  if (!j.is_array() || j.size() != n) {
    Mismatch(j, path, ("a list of " + std::to_string(n) + " numbers").c_str());
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    const Json& e = j[i];
    if (!e.is_number()) {
      Mismatch(e, path + "/" + std::to_string(i), "a number");
      return false;
    }
    // Finiteness is tested after narrowing, because a number such as 1e39 fits a double but not a
    // float.
    const float f = static_cast<float>(e.get<double>());
    if (!std::isfinite(f)) {
      ctx_.Error(path + "/" + std::to_string(i), "number out of range: " + e.dump());
      return false;
    }
    out[i] = f;
  }
  return true;
}

Json WritePiece(const Definition& d) {
  Json o = Json::object();
  o["$type"] = d.definitionType();
  // typeid of the reference gives the object's dynamic type, so the most derived class's write is
  // used. An unregistered class yields an object with only "$type".
  if (const TypeInfo* info = Types::Of(typeid(d))) {
    Writer w(o);
    info->write(d, w);
  }
  return o;
}

// Continues a walk into a nested piece with the same hooks but its own path, so problems found
// inside are reported at the piece's position.
void Walker::WalkInline(const Definition& d, const std::string& path) {
  if (const TypeInfo* info = Types::Of(typeid(d))) {
    Walker sub(hooks_, path);
    info->walk(d, sub);
  }
}

void LogMissing(std::string_view id) { engine::Debug::LogError("Definition not found: " + std::string(id)); }

void LogWrongKind(const Definition& d, const std::type_info& expected) {
  engine::Debug::LogError("Definition of another kind: " + d.definitionId() + " is a " + d.definitionType() + ", not a " +
                          Demangled(expected.name()));
}

}  // namespace detail

// ---- issues ----

std::string Issue::ToString() const {
  // Gives "file: path: problem", leaving out an empty path and using "definitions" when no file is
  // set.
  std::string out = file.empty() ? std::string("definitions") : file;
  if (!path.empty()) out += ": " + path;
  return out + ": " + problem;
}

namespace {

// The limit applied by LoadContext::Error. The list can reach 101 entries there, the last one
// saying that the rest are left out.
constexpr size_t kMaxIssues = 100;
constexpr size_t kIssuesInMessage = 20;

// The message shows at most 20 issues but counts all of them: 101 issues give 20 lines and "...
// and 81 more". The full list stays in the exception's issues_.
std::string JoinIssues(const std::vector<Issue>& issues) {
  std::string out = "definitions failed to load (" + std::to_string(issues.size()) + " problem" +
                    (issues.size() == 1 ? "" : "s") + "):";
  for (size_t i = 0; i < issues.size() && i < kIssuesInMessage; ++i) out += "\n  " + issues[i].ToString();
  if (issues.size() > kIssuesInMessage) out += "\n  ... and " + std::to_string(issues.size() - kIssuesInMessage) + " more";
  return out;
}

}  // namespace

// The base class is initialized before the members, so the message is built while issues still
// holds its entries.
DefinitionError::DefinitionError(std::vector<Issue> issues)
    : std::runtime_error(JoinIssues(issues)), issues_(std::move(issues)) {}

// ---- parsing ----

namespace {

// Thrown by LimitedBuilder for its own refusals. Unlike a Json::exception it carries the path of
// the offending value, so Load catches the two separately.
struct ParseFailure {
  std::string path;
  std::string problem;
};

// Builds the document of one file keeping key order, refusing nesting deeper than kMaxNesting and
// a key repeated inside one object (the JSON reader would keep only the last silently).
class LimitedBuilder {
 public:
  Json root;

  // The methods up to parse_error are the events of the JSON library's SAX interface. Returning
  // true tells the parser to go on; the builder refuses by throwing.
  bool null() { return Add(nullptr); }
  bool boolean(bool v) { return Add(v); }
  bool number_integer(Json::number_integer_t v) { return Add(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Add(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Add(v); }
  bool string(Json::string_t& v) { return Add(std::move(v)); }
  bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::value_t::object); }
  bool start_array(std::size_t) { return Open(Json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  // Adds the member with a null value and points slot_ at it; the next value event fills it
  // through Place.
  bool key(Json::string_t& k) {
    Level& level = stack_.back();
    Json::object_t& members = level.value->get_ref<Json::object_t&>();
    // Small objects are searched; a large one (a file's ids) keeps an index of its keys.
    bool repeated = false;
    if (members.size() < kSearchedKeys) {
      for (const auto& m : members) repeated = repeated || m.first == k;
    } else {
      // The index is built once, when the 17th key arrives and 16 members exist. After that each
      // key costs one insert, whose second is false if the key was already there.
      if (level.keys.empty())
        for (const auto& m : members) level.keys.insert(m.first);
      repeated = !level.keys.insert(k).second;
    }
    // The last key of the open object is still the previous member, so the path stops one level
    // short and k is appended. A second "a" in the object under "x" is reported at /x/a.
    if (repeated)
      throw ParseFailure{PathOf(stack_.size() - 1) + "/" + detail::Escape(k), "the key \"" + k + "\" appears twice in one object"};
    // Appending through the underlying vector skips the ordered map's own linear search for the
    // key, which would make large objects quadratic; duplicates were ruled out above.
    auto& list = static_cast<Json::object_t::Container&>(members);
    if (list.size() == list.capacity()) {
      // A member's key is const, so the vector would grow by copying every value read so far:
      // grow it here, moving the values.
      Json::object_t::Container grown;
      // Capacity goes 4, 8, 16 and so on. Moving the members changes their addresses, but this is
      // the innermost open object: its children are all closed, so no Level points at them, and
      // slot_ is set again below.
      grown.reserve(std::max<size_t>(4, list.capacity() * 2));
      for (auto& m : list) grown.emplace_back(m.first, std::move(m.second));
      list.swap(grown);
    }
    list.emplace_back(std::move(k), nullptr);
    slot_ = &list.back().second;
    return true;
  }
  // A template, so that the exception is rethrown with its own type instead of being sliced to a
  // base class.
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
  // Stores a value at the current position: the root, the end of the open list, or the slot of the
  // last key. The returned pointer lets Open push the new container.
  template <class V>
  Json* Place(V&& v) {
    if (stack_.empty()) {
      root = Json(std::forward<V>(v));
      return &root;
    }
    Json* top = stack_.back().value;
    if (top->is_array()) {
      Json::array_t& items = top->get_ref<Json::array_t&>();
      // Growth may move the earlier items, but those are closed and no Level refers to them.
      items.emplace_back(std::forward<V>(v));
      return &items.back();
    }
    *slot_ = Json(std::forward<V>(v));
    return slot_;
  }
  template <class V>
  bool Add(V&& v) {
    Place(std::forward<V>(v));
    return true;
  }
  bool Open(Json::value_t kind) {
    // Checked before anything is stored, so exactly kMaxNesting containers can be open at once and
    // the next one is refused.
    if (stack_.size() >= static_cast<size_t>(kMaxNesting))
      throw ParseFailure{PathOf(stack_.size()), "nested deeper than " + std::to_string(kMaxNesting) + " levels"};
    Json* opened = Place(Json(kind));
    stack_.push_back({opened, {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }
  // The path of the value being read at `depth` levels down: an object's last key, or a list's
  // index (the open list at the top counts the entry about to come).
  std::string PathOf(size_t depth) const {
    std::string p;
    for (size_t i = 0; i < depth; ++i) {
      const Json& level = *stack_[i].value;
      if (level.is_object()) {
        const Json::object_t& members = level.get_ref<const Json::object_t&>();
        p += "/" + (members.empty() ? std::string() : detail::Escape(members.back().first));
      } else {
        const size_t n = level.size();
        // A list further down already contains the entry being read, hence n - 1. While reading
        // {"a":[5,[ the full path is /a/1/0: the outer list holds two items, the inner one none
        // yet.
        p += "/" + std::to_string(i + 1 == stack_.size() ? n : n - 1);
      }
    }
    return p;
  }

  static constexpr size_t kSearchedKeys = 16;
  struct Level {
    Json* value;
    std::unordered_set<std::string> keys;  // filled once the object has kSearchedKeys keys
  };
  std::vector<Level> stack_;
  // Points at the value of the key read last, and is used only when the innermost container is an
  // object.
  Json* slot_ = nullptr;
};

Json ParseLimited(const std::string& text) {
  {
    // The reader refuses past the builder's own nesting limit, so the builder's error comes first.
    LimitedBuilder b;
    if (engine::jsontext::SaxParse<Json>(text, b, kMaxNesting + 1)) return std::move(b.root);
  }
  // Refused: the parser gives the error.
  LimitedBuilder b;
  // Starts with a fresh builder, since the first one may be partly filled. A syntax error leaves
  // through parse_error as a Json::exception with the library's message.
  Json::sax_parse(text, &b);
  return std::move(b.root);
}

// "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ...".
std::string ParseMessage(const std::exception& e) {
  std::string m = e.what();
  if (!m.empty() && m.front() == '[') {
    size_t close = m.find("] ");
    if (close != std::string::npos) m = m.substr(close + 2);
  }
  return m;
}

// Accepts ASCII only, whatever the locale. As '/' and '~' are excluded, a valid id appears
// unescaped in paths.
bool ValidId(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdLength) return false;
  for (char c : id) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void WalkDefinition(const Definition& d, detail::WalkHooks& hooks) {
  if (const TypeInfo* info = Types::Of(typeid(d))) {
    detail::Walker w(hooks, d.definitionPath());
    info->walk(d, w);
  }
}

}  // namespace

// ---- library ----

struct Library::State {
  std::vector<std::unique_ptr<Definition>> pieces;  // shared and inline, in creation order
  std::vector<const Definition*> shared;            // load order
  // Points into pieces, like shared. The objects are on the heap, so these pointers survive both
  // growth of pieces and a move of the Library.
  std::map<std::string, const Definition*, std::less<>> byId;
  std::vector<std::string> files;
};

namespace {

// A reference from one shared definition (through its inline pieces too) to another.
struct Edge {
  // Position of the target in State::shared.
  size_t to;
  std::string path;
};

// Receives what a Reader reports and creates the pieces. Load must keep file, and in the second
// pass reading, set to the definition at hand, since errors and references are filed under them.
class LoadContext final : public detail::ReadContext {
 public:
  LoadContext(Library::State& state, std::vector<Issue>& issues) : state_(state), issues_(issues) {}

  std::string file;
  // While the fields of shared definition `reading` are read, its references land in edges[reading].
  std::vector<std::vector<Edge>> edges;
  std::unordered_map<const Definition*, size_t> index;
  size_t reading = 0;

  void Referenced(const std::string& path, const Definition& target) override {
    // edges is empty until the second pass begins, so nothing is recorded before that.
    if (reading >= edges.size()) return;
    auto it = index.find(&target);
    if (it != index.end()) edges[reading].push_back({it->second, path});
  }

  void Error(const std::string& path, std::string problem) override {
    // Entries 1 to 100 are real problems, entry 101 is the closing note, and later ones are
    // dropped.
    if (issues_.size() < kMaxIssues) {
      issues_.push_back({file, path, std::move(problem)});
    } else if (issues_.size() == kMaxIssues) {
      issues_.push_back({file, "", "further problems are not listed"});
    }
  }

  const Definition* Shared(const std::string& id) const override {
    auto it = state_.byId.find(id);
    return it == state_.byId.end() ? nullptr : it->second;
  }

  // Creates a piece written in place. It has no id, so it is named by position, as in
  // "a.json#/sword/effect". References in its fields count for the enclosing shared definition,
  // because reading is left unchanged.
  const Definition* Inline(const Json& j, const std::string& path) override {
    const TypeInfo* info = TypeOf(j, path);
    if (!info) return nullptr;
    Definition* d = Make(*info, "", path);
    d->SetName(file + "#" + path);
    ReadFields(*d, *info, j, path);
    return d;
  }

  // The registered class that "$type" names; null after reporting why not.
  const TypeInfo* TypeOf(const Json& j, const std::string& path) {
    // find returns end() for a value that is not an object, so such a value is also reported as
    // lacking "$type".
    auto it = j.find("$type");
    if (it == j.end()) {
      Error(path, "a piece needs \"$type\", the name of its class");
      return nullptr;
    }
    if (!it->is_string()) {
      Error(path + "/$type", "expected a class name, found " + detail::KindOf(*it));
      return nullptr;
    }
    const std::string& name = it->get_ref<const std::string&>();
    const TypeInfo* info = Types::Find(name);
    if (!info) Error(path + "/$type", "unknown type \"" + name + "\": no definition class is registered by that name");
    return info;
  }

  // Hands ownership to the state at once and returns a plain pointer that lives as long as the
  // state. The fields are not read yet.
  Definition* Make(const TypeInfo& info, std::string id, const std::string& path) {
    std::unique_ptr<Definition> d = info.create();
    detail::DefinitionStamp::Set(*d, std::move(id), info.name, file, path);
    Definition* raw = d.get();
    state_.pieces.push_back(std::move(d));
    return raw;
  }

  void ReadFields(Definition& d, const TypeInfo& info, const Json& j, const std::string& path) {
    detail::Reader r(*this, j, path, info.name, true);
    info.read(d, r);
    r.Finish();
  }

 private:
  Library::State& state_;
  std::vector<Issue>& issues_;
};

// Every cycle of references between shared definitions, from the references seen while reading.
void FindCycles(const Library::State& st, const std::vector<std::vector<Edge>>& edges, std::vector<Issue>& issues) {
  const size_t n = st.shared.size();
  // Depth-first, without recursion: 0 unvisited, 1 on the current path, 2 done.
  std::vector<uint8_t> color(n, 0);
  std::vector<std::pair<size_t, size_t>> stack;  // node, next edge
  for (size_t start = 0; start < n; ++start) {
    if (color[start] != 0) continue;
    color[start] = 1;
    stack.push_back({start, 0});
    while (!stack.empty()) {
      // u and next refer into the stack, so they must not be used after a push or a pop. That is
      // why next is advanced and color[u] set beforehand.
      auto& [u, next] = stack.back();
      if (next == edges[u].size()) {
        color[u] = 2;
        stack.pop_back();
        continue;
      }
      const Edge& e = edges[u][next++];
      if (color[e.to] == 0) {
        color[e.to] = 1;
        stack.push_back({e.to, 0});
      } else if (color[e.to] == 1) {
        std::string chain;
        bool on = false;
        // The chain starts at the target, not at the bottom of the stack. With a -> b -> c on the
        // path and c referring to b, it reads "b -> c -> b".
        for (const auto& [node, unused] : stack) {
          if (node == e.to) on = true;
          if (on) chain += st.shared[node]->definitionId() + " -> ";
        }
        chain += st.shared[e.to]->definitionId();
        issues.push_back({st.shared[u]->definitionFile(), e.path, "reference cycle: " + chain});
      }
    }
  }
}

}  // namespace

// A default library owns an empty State, so lookups work on it without a null check. Moving from a
// library takes its State away; after that it may only be assigned to or destroyed.
Library::Library() : s_(std::make_unique<State>()) {}
Library::~Library() = default;
Library::Library(Library&&) noexcept = default;
Library& Library::operator=(Library&&) noexcept = default;

Library Library::Load(const std::vector<SourceFile>& files) {
  std::vector<Issue> issues;
  // Registration problems stop the load before a file is parsed.
  for (const std::string& p : Types::Problems()) issues.push_back({"", "", "definition classes: " + p});
  if (!issues.empty()) throw DefinitionError(std::move(issues));

  auto st = std::make_unique<State>();
  LoadContext ctx(*st, issues);
  // Sized once and kept until the end, because Pending::value points into these documents.
  std::vector<Json> docs(files.size());
  struct Pending {
    Definition* d;
    const TypeInfo* info;
    size_t file;
    const Json* value;
  };
  std::vector<Pending> pending;

  // Pass 1: parse every file and make every shared definition, so references can point anywhere.
  for (size_t i = 0; i < files.size(); ++i) {
    const SourceFile& f = files[i];
    ctx.file = f.name;
    st->files.push_back(f.name);
    if (f.text.size() > kMaxFileBytes) {
      ctx.Error("", "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
      continue;
    }
    // A bad file is reported and skipped, so one load lists the problems of all files.
    try {
      docs[i] = ParseLimited(f.text);
    } catch (const ParseFailure& e) {
      ctx.Error(e.path, e.problem);
      continue;
    } catch (const Json::exception& e) {
      ctx.Error("", ParseMessage(e));
      continue;
    }
    if (!docs[i].is_object()) {
      ctx.Error("", "expected an object of definitions by id, found " + detail::KindOf(docs[i]));
      continue;
    }
    for (auto it = docs[i].begin(); it != docs[i].end(); ++it) {
      const std::string& id = it.key();
      const std::string path = "/" + detail::Escape(id);
      if (id == "$comment") continue;
      if (!ValidId(id)) {
        ctx.Error(path, "invalid id \"" + id + "\": use 1 to " + std::to_string(kMaxIdLength) +
                            " letters, digits, '_', '.' or '-'");
        continue;
      }
      if (!it->is_object()) {
        ctx.Error(path, "expected a definition (an object with \"$type\"), found " + detail::KindOf(*it));
        continue;
      }
      const TypeInfo* info = ctx.TypeOf(*it, path);
      if (!info) continue;
      // Repeats inside one file are already refused by the parser, so this catches an id used in
      // two files. The first definition stays.
      if (auto prev = st->byId.find(id); prev != st->byId.end()) {
        ctx.Error(path, "the id \"" + id + "\" is already defined in " + prev->second->definitionFile());
        continue;
      }
      Definition* d = ctx.Make(*info, id, path);
      d->SetName(id);
      st->shared.push_back(d);
      st->byId.emplace(id, d);
      // Filled in step with st->shared, so index i means the same definition in both; the second
      // pass relies on this for ctx.reading.
      pending.push_back({d, info, i, &*it});
    }
  }
  // Stopping here keeps the second pass from reporting references to definitions that were merely
  // rejected above.
  if (!issues.empty()) throw DefinitionError(std::move(issues));

  // Pass 2: read the fields; references resolve to the definitions made above.
  ctx.edges.resize(st->shared.size());
  ctx.index.reserve(st->shared.size());
  for (size_t i = 0; i < st->shared.size(); ++i) ctx.index.emplace(st->shared[i], i);
  for (size_t i = 0; i < pending.size(); ++i) {
    const Pending& p = pending[i];
    ctx.file = files[p.file].name;
    ctx.reading = i;
    ctx.ReadFields(*p.d, *p.info, *p.value, p.d->definitionPath());
  }
  if (!issues.empty()) throw DefinitionError(std::move(issues));

  FindCycles(*st, ctx.edges, issues);
  if (!issues.empty()) throw DefinitionError(std::move(issues));

  // Covers inline pieces as well as shared ones. An empty string from Validate means no problem.
  for (const auto& d : st->pieces) {
    std::string problem = d->Validate();
    if (!problem.empty()) issues.push_back({d->definitionFile(), d->definitionPath(), std::move(problem)});
  }
  if (!issues.empty()) throw DefinitionError(std::move(issues));

  // Runs only once every piece has passed, in creation order: the shared definitions first, then
  // the inline ones.
  for (const auto& d : st->pieces) d->OnLoaded();
  Library lib;
  lib.s_ = std::move(st);
  return lib;
}

// Files go to Load in the order List gives them, which becomes the load order. Names without the
// ".json" ending, compared case-sensitively, are skipped. Unreadable files are all collected
// before throwing, and then nothing is parsed.
Library Library::LoadResources(const std::string& folder) {
  std::vector<SourceFile> files;
  std::vector<Issue> issues;
  for (const std::string& name : engine::Resources::List(folder)) {
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
    auto text = engine::Resources::LoadText(name);
    if (!text) {
      issues.push_back({name, "", "the file cannot be read"});
      continue;
    }
    files.push_back({name, std::move(*text)});
  }
  if (!issues.empty()) throw DefinitionError(std::move(issues));
  return Load(files);
}

const Definition* Library::Find(std::string_view id) const {
  auto it = s_->byId.find(id);
  return it == s_->byId.end() ? nullptr : it->second;
}

const std::vector<const Definition*>& Library::shared() const { return s_->shared; }

size_t Library::pieceCount() const { return s_->pieces.size(); }

std::vector<std::string> Library::files() const { return s_->files; }

// Definitions keep their load order. A name that matches no file gives an empty object.
nlohmann::ordered_json Library::Write(const std::string& file) const {
  Json doc = Json::object();
  for (const Definition* d : s_->shared)
    if (d->definitionFile() == file) doc[d->definitionId()] = detail::WritePiece(*d);
  return doc;
}

// Walks the shared definitions with checks switched on and returns what is found instead of
// throwing. The hook receives only a path, so c.file must be set before each walk.
std::vector<Issue> Library::Check() const {
  struct Checks : detail::WalkHooks {
    std::vector<Issue>* out = nullptr;
    std::string file;
    void Problem(const std::string& path, std::string problem) override {
      out->push_back({file, path, std::move(problem)});
    }
  };
  std::vector<Issue> issues;
  Checks c;
  c.checks = true;
  c.out = &issues;
  for (const Definition* d : s_->shared) {
    c.file = d->definitionFile();
    WalkDefinition(*d, c);
  }
  return issues;
}

}  // namespace defs

// ---- the game's library ----

namespace {

struct GameDefinitions {
  defs::Library library;
  bool loaded = false;
};

GameDefinitions& G() {
  static auto* g = new GameDefinitions();
  return *g;
}

}  // namespace

void Definitions::Load() {
  GameDefinitions& g = G();
  if (g.loaded) {
    engine::Debug::LogWarning("Definitions.Load called again: ignored");
    return;
  }
  // loaded is set only after this returns. If loading throws, the previous library stays in place
  // and Load can be called again.
  g.library = defs::Library::LoadResources(kFolder);
  g.loaded = true;
  engine::Debug::Log("Definitions loaded: " + std::to_string(g.library.shared().size()) + " from " +
                     std::to_string(g.library.files().size()) + " files");
}

bool Definitions::loaded() { return G().loaded; }

// Before Load and after Reset this is an empty library, so lookups return null.
const defs::Library& Definitions::library() { return G().library; }

// Destroys all definitions, so pointers obtained from the old library must not be used afterwards.
// Load works again after this.
void Definitions::Reset() {
  G().library = defs::Library();
  G().loaded = false;
}
