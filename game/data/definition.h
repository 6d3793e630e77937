#pragma once
// Editor-authored definitions (block definitions, abilities and their pieces, artifacts, commander
// skills, status effects, projectiles, templates): classes derived from defs::Definition, read
// from the JSON files under the resource folder "definitions" once at start-up and shared,
// read-only, for the run.
//
// A class lists its fields once, in the style of the record field lists, base class first:
//
//   class MeleeHit : public BlockAction {
//    public:
//     float damageFactor = 1;
//     AttackType attackType = AttackType::Melee;
//     const BlockMotion* _motion = nullptr;             // a piece: shared by id or inline
//     std::vector<int32_t> textIds;
//     template <class V> void Fields(V& v) {
//       BlockAction::Fields(v);
//       v("damageFactor", damageFactor, defs::optional); // may be left out: keeps 1
//       v("attackType", attackType);                     // "Melee": the enum's member names
//       v("_motion", _motion);                           // "SomeId", {"$type": ...} or null
//       v("textIds", textIds, defs::text);               // checked against the text table
//     }
//   };
//
// and registers it once, in its .cpp, with BH_DEFINITION(MeleeHit) (definition_registry.h).
// Field kinds: bool, integers, float, double, std::string, enums with a name table (EnumTraits,
// game/data/enums.h; flag enums take a list of names), engine::Vector2, Vector3 and Color (arrays
// of numbers), std::vector and std::array of any kind, std::optional of any kind, records (plain
// structs with their own Fields, written as objects) and `const T*` for a piece of kind T.
// The file format and the authoring rules: content/definitions/README.md.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data_asset.h"
#include "game/data/tables.h"

namespace defs {

namespace detail {
struct DefinitionStamp;
}  // namespace detail

// Base of every definition class. What a loaded definition holds never changes: the game reads
// definitions through const pointers, and per-use state lives in the game's own slot objects.
class Definition : public engine::DataAsset {
 public:
  Definition() = default;
  Definition(const Definition&) = delete;
  Definition& operator=(const Definition&) = delete;
  ~Definition() override = default;

  // (These accessors carry a "definition" prefix so that fields named as in the game's classes,
  // such as `id`, never hide them.)
  // The id of a shared definition (its key in the file); empty for a piece written inline inside
  // another definition.
  const std::string& definitionId() const { return id_; }
  bool isInline() const { return id_.empty(); }
  // The registered class name (the file's "$type").
  const std::string& definitionType() const { return typeName_; }
  // The file it was read from and the JSON pointer of its object there ("/Knight/_motion").
  const std::string& definitionFile() const { return file_; }
  const std::string& definitionPath() const { return location_; }

  // Definition has no fields of its own; derived classes start their lists with Base::Fields(v).
  template <class V>
  void Fields(V&) {}

  // Run once every definition of a load is read and linked. A non-empty answer is a data error
  // that stops the load (for rules a field list cannot say, such as "no index twice").
  virtual std::string Validate() const { return {}; }
  // Run after every definition validated, in load order: build derived lookups here.
  virtual void OnLoaded() {}

 private:
  friend struct detail::DefinitionStamp;  // the loader sets where a definition came from
  std::string id_;
  std::string typeName_;
  std::string file_;
  std::string location_;
};

// Field option: the key may be left out of the file; the field then keeps the value the class
// gives it on construction. Every other field must be written.
struct Optional {};
inline constexpr Optional optional{};

// A field check: an option type O whose static Problem(value) answers "" for a good value and
// otherwise the problem. `tablec check` runs it on every value of the field (each element of a
// vector, array or optional) after the tables are loaded; the game's own load does not.
template <class O, class T>
concept FieldCheckFor = requires(const T& value) {
  { O::Problem(value) } -> std::convertible_to<std::string>;
};

namespace detail {
// "" when the table class (its kClassName) holds a row with this id, else the problem.
std::string TableRowProblem(std::string_view tableClassName, int32_t id);
}  // namespace detail

// Field check: the value is the id of a row of TableT; with NoneAllowed, 0 or less means "none"
// and is not looked up.
template <class TableT, bool NoneAllowed = false>
struct RowOf {
  static std::string Problem(int32_t id) {
    if (NoneAllowed && id <= 0) return {};
    return detail::TableRowProblem(TableT::kClassName, id);
  }
};
template <class TableT>
inline constexpr RowOf<TableT> row{};
template <class TableT>
inline constexpr RowOf<TableT, true> rowOrNone{};
// A text id: 0 or less is no text, anything else a row of the text table.
inline constexpr RowOf<TextDataTable, true> text{};

}  // namespace defs
