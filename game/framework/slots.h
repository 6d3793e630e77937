#pragma once
// Serialisable slot records on which the ability slots build.
#include <vector>

#include "engine/object.h"
#include "game/framework/rule_utils.h"

// A data asset with the selectors (or built-in values) of its parameters.
template <class T>
class DataAssetSlot {
 public:
  DataAssetSlot() = default;
  virtual ~DataAssetSlot() = default;

  T Content{};
  std::vector<EAbilityValuType> Values;
  bool BuiltIn = false;
  std::vector<float> BuiltInParameters;
};

// An engine object, held by a weak handle, with the selectors (or built-in values) of its
// parameters.
template <class T>
class ContentSlot {
 public:
  ContentSlot() = default;
  virtual ~ContentSlot() = default;

  // True while `Content` refers to a live object.
  bool HasContent() const { return static_cast<bool>(Content); }

  engine::Ref<T> Content;
  bool BuiltIn = false;
  std::vector<EAbilityValuType> Parameters;
  std::vector<float> BuiltinParameters;
};
