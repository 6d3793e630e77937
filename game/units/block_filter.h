#pragma once
// Target filters and sort orders that action slots apply to the blocks they gathered.
#include <memory>
#include <vector>

#include "game/data/definition.h"
#include "game/data/enums.h"

namespace BlockSystem {

class BlockActor;

class BlockFilter : public defs::Definition {
 public:
#define BH_BLOCK_FILTER_MODE(X) X(Select, 0) X(Exclude, 1)
  enum class EMode : int32_t { BH_BLOCK_FILTER_MODE(BH_ENUM_MEMBER_) };

  virtual bool Select(BlockActor* block) const = 0;
  bool Exclude(BlockActor* block) const { return !Select(block); }
  // Select mode: Select; Exclude mode: not Select; any other mode logs and fails.
  bool CanPass(BlockActor* block) const;
  // Removes, from the last element to the first, every block that does not pass; the survivors
  // keep their order. Returns the same list (none for none).
  std::vector<BlockActor*>* CanPass(std::vector<BlockActor*>* source) const;

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("_mode", _mode, defs::optional);
  }

  EMode _mode = EMode::Select;
};

#define BH_BLOCK_SORT_METHOD(X) X(HPRatio, 0) X(HPRatioDescending, 1) X(Shield, 2) X(ShieldDescending, 3)
enum class EBlockSortMethod : int32_t { BH_BLOCK_SORT_METHOD(BH_ENUM_MEMBER_) };

#define BH_BLOCK_TYPE_FLAG(X) X(Melee, 1) X(Range, 2) X(Support, 4) X(Magic, 8) X(All, 15)
enum class EBlockTypeFlag : int32_t { BH_BLOCK_TYPE_FLAG(BH_ENUM_MEMBER_) };

class BlockFilterAndSortMethod {
 public:
  BlockFilterAndSortMethod() = default;
  BlockFilterAndSortMethod(const BlockFilterAndSortMethod&) = default;

  bool hasFilter() const { return !_filters.empty(); }
  // Every filter in list order, then the sort when _useSort is set; in place.
  std::vector<BlockActor*>* Select(std::vector<BlockActor*>* source) const;

  template <class V>
  void Fields(V& v) {
    v("_filters", _filters, defs::optional);
    v("_useSort", _useSort, defs::optional);
    v("_sortMethod", _sortMethod, defs::optional);
  }

  std::vector<const BlockFilter*> _filters;
  bool _useSort = false;
  EBlockSortMethod _sortMethod = EBlockSortMethod::HPRatio;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::BlockFilter::EMode, BH_BLOCK_FILTER_MODE)
BH_DEFINE_ENUM_NAMES(BlockSystem::EBlockSortMethod, BH_BLOCK_SORT_METHOD)
BH_DEFINE_ENUM_NAMES(BlockSystem::EBlockTypeFlag, BH_BLOCK_TYPE_FLAG)
BH_ENUM_FLAGS(BlockSystem::EBlockTypeFlag)

#define BH_EVOCATION_TYPE(X) X(Trigger, 0) X(OnOff, 1)
BH_DEFINE_ENUM(EEvocationType, BH_EVOCATION_TYPE)

// The shared trigger and on/off rule of passives and artifact elements.
class IngameUtil {
 public:
  static bool TryOn(EEvocationType evoType, bool currentState);
  static bool TryOff(EEvocationType evoType, bool currentState);
};

class BlockTypeUtil {
 public:
  // A fighting block passes when the flag has its type's bit; other types never pass.
  static bool CheckFilter(const BlockSystem::BlockActor* block, BlockSystem::EBlockTypeFlag flag);
  // Drops fighting blocks whose bit the flag lacks; other types always stay.
  static std::vector<BlockSystem::BlockActor*> GetFiltered(const std::vector<BlockSystem::BlockActor*>& source,
                                                           BlockSystem::EBlockTypeFlag flag);
};
