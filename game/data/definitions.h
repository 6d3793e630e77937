#pragma once
// Loaded definitions, looked up by id and by kind.
//
// defs::Library holds one complete load: every definition of every file, linked. Loading is
// strict and all or nothing: any problem (a file that does not parse, an unknown type, an unknown,
// missing or mistyped field, a reference to nothing or to the wrong kind, a cycle of references,
// a failed Validate) throws DefinitionError listing each problem with its file and JSON pointer,
// and no library is made.
//
// Definitions is the game's one library, loaded once at start-up after the data tables:
//
//   const BlockData* knight = Definitions::Get<BlockData>("Knight");   // null + log when absent
//   for (const ArtifactData* a : Definitions::All<ArtifactData>()) ...
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/definition.h"

namespace defs {

// One problem of a load or a check: where and what.
struct Issue {
  std::string file;
  std::string path;  // JSON pointer inside the file; empty for the file as a whole
  std::string problem;
  std::string ToString() const;  // "file: path: problem"
};

class DefinitionError : public std::runtime_error {
 public:
  explicit DefinitionError(std::vector<Issue> issues);
  const std::vector<Issue>& issues() const { return issues_; }

 private:
  std::vector<Issue> issues_;
};

// A definition file's name (for messages and Write) and text.
struct SourceFile {
  std::string name;
  std::string text;
};

// Limits on what a file may hold.
inline constexpr size_t kMaxFileBytes = 8u << 20;
inline constexpr int kMaxNesting = 64;
inline constexpr size_t kMaxIdLength = 128;

namespace detail {
void LogMissing(std::string_view id);
void LogWrongKind(const Definition& d, const std::type_info& expected);
}  // namespace detail

class Library {
 public:
  Library();
  ~Library();
  Library(Library&&) noexcept;
  Library& operator=(Library&&) noexcept;

  // Loads the files in the given order. Throws DefinitionError.
  static Library Load(const std::vector<SourceFile>& files);
  // Loads every ".json" file below the resource folder, in path order. Throws DefinitionError.
  static Library LoadResources(const std::string& folder);

  // The shared definition of an id, or null.
  const Definition* Find(std::string_view id) const;
  // The shared definition of an id as a T; null with a developer log line when there is none or
  // it is of another kind.
  template <class T>
  const T* Get(std::string_view id) const {
    const Definition* d = Find(id);
    if (!d) {
      detail::LogMissing(id);
      return nullptr;
    }
    const T* t = dynamic_cast<const T*>(d);
    if (!t) detail::LogWrongKind(*d, typeid(T));
    return t;
  }
  // Every shared definition that is a T, in load order (file order, then order in the file).
  template <class T>
  std::vector<const T*> All() const {
    std::vector<const T*> out;
    for (const Definition* d : shared())
      if (const T* t = dynamic_cast<const T*>(d)) out.push_back(t);
    return out;
  }
  // The shared definitions in load order.
  const std::vector<const Definition*>& shared() const;
  // Shared definitions and inline pieces.
  size_t pieceCount() const;
  std::vector<std::string> files() const;
  bool empty() const { return shared().empty(); }

  // The document of one loaded file written back: its shared definitions in order, every field
  // written (left-out optional fields with their values), "$comment" keys dropped.
  nlohmann::ordered_json Write(const std::string& file) const;

  // Runs every field check (table ids, text ids, ...) of every definition. Call once the tables
  // are loaded; answers the problems found, none when all is well.
  std::vector<Issue> Check() const;

  struct State;  // opaque

 private:
  std::unique_ptr<State> s_;
};

}  // namespace defs

class Definitions {
 public:
  Definitions() = delete;
  static constexpr const char* kFolder = "definitions";

  // Loads every definition file below the resource folder "definitions". Throws
  // DefinitionError and stays empty on any problem. Definitions are shared by pointer for the
  // run, so a second load is refused with a warning.
  static void Load();
  static bool loaded();
  static const defs::Library& library();

  template <class T>
  static const T* Get(std::string_view id) {
    return library().Get<T>(id);
  }
  template <class T>
  static std::vector<const T*> All() {
    return library().All<T>();
  }

  // Drops the library (tests and tools).
  static void Reset();
};
