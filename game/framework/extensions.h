#pragma once
// The studio library's extension helpers: collections, components, text parsing, math,
// strings, object destruction, 2D launches and transforms.
// (Animations.GetClip, Inputs.IsAllPointerOverSceneNode and Ui.RefreshLayout are in
// extensions_ui.h.)
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"

namespace engine {
class Rigidbody2D;
}

namespace Quillmarsh::Ovenrow::Libraries::Extensions {

class Collection {
 public:
  template <class Map>
  static typename Map::mapped_type Get(const Map& dictionary, const typename Map::key_type& key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? typename Map::mapped_type{} : it->second;
  }

  // A uniformly random element; the default for a missing or empty list.
  template <class T>
  static T GetRandomize(const std::vector<T>* list) {
    if (!list || list->empty()) return T{};
    return (*list)[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(list->size())))];
  }
  template <class T>
  static T GetRandomize(const std::vector<T>& list) {
    return GetRandomize(&list);
  }

  // In-place shuffle from the back: n = count; while n > 1, swap a random j in [0, n) with n - 1.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    int32_t n = static_cast<int32_t>(list.size());
    while (n > 1) {
      int32_t j = engine::Random::Range(0, n);
      --n;
      std::swap(list[static_cast<size_t>(j)], list[static_cast<size_t>(n)]);
    }
  }

  template <class C>
  static bool IsNullOrEmpty(const C* collection) {
    return !collection || collection->empty();
  }
  template <class C>
  static bool IsNullOrEmpty(const C& collection) {
    return collection.empty();
  }

  // Adds the pair unless the key is present; true when added.
  template <class Map, class K, class V>
  static bool TryAdd(Map& dictionary, K&& key, V&& value) {
    return dictionary.try_emplace(std::forward<K>(key), std::forward<V>(value)).second;
  }

  template <class T>
  static T FirstElement(const std::vector<T>& list) {
    return list.empty() ? T{} : list.front();
  }
  template <class T>
  static T LastElement(const std::vector<T>& list) {
    return list.empty() ? T{} : list.back();
  }

  template <class T>
  static bool IsInRange(const std::vector<T>& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
  }

  // The first index whose element orders equal to `target`; -1 when none.
  template <class T>
  static int32_t IndexOf(const std::vector<T>& array, const T& target) {
    for (size_t i = 0; i < array.size(); ++i) {
      if ((array[i] <=> target) == 0) return static_cast<int32_t>(i);
    }
    return -1;
  }

  // The first index whose element satisfies `predicate`; -1 when none.
  template <class T, class Pred>
  static int32_t Find(const std::vector<T>& array, Pred&& predicate) {
    for (size_t i = 0; i < array.size(); ++i) {
      if (predicate(array[i])) return static_cast<int32_t>(i);
    }
    return -1;
  }
};

class SceneComponent {
 public:
  static void Reset(engine::Transform* transform);
  static void ResetRotationAndScale(engine::Transform* transform);

  template <class T>
  static T* AddOrGetComponent(engine::GameObject* gameObject) {
    if (!gameObject) return nullptr;
    return gameObject->GetOrAddComponent<T>();
  }
  template <class T>
  static T* AddOrGetComponent(const engine::Component* component) {
    return component ? AddOrGetComponent<T>(component->gameObject()) : nullptr;
  }
};

// Whole-text number parsing in the C locale (surrounding white space and a leading sign are
// allowed). A text that does not parse logs a warning and gives 0.
class Convert {
 public:
  static int32_t ToInt(std::string_view text);
  static int64_t ToLong(std::string_view text);
  static float ToFloat(std::string_view text);
  static double ToDouble(std::string_view text);
};

class Math {
 public:
  struct DivideResult {
    int32_t quotient = 0;
    float remainder = 0.0f;
  };

  // Half-to-even rounding, floor and ceiling, saturating at the int range.
  static int32_t RoundToInt(float value);
  static int32_t FloorToInt(float value);
  static int32_t CeilToInt(float value);

  static float Clamp(float value, float min, float max);
  static int32_t Clamp(int32_t value, int32_t min, int32_t max);
  static int32_t Clamp(engine::Vector2Int range, int32_t value) { return Clamp(value, range.x, range.y); }
  static int32_t ClampPositive(int32_t value, int32_t max) { return Clamp(value, 0, max); }
  static float ClampPositive(float value, float max) { return Clamp(value, 0.0f, max > 0.0f ? max : 0.0f); }
  static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  static float Abs(float value);
  static int32_t Abs(int32_t value);  // the int minimum gives the int maximum
  static float Pow(float value, float power);
  static int32_t Pow(int32_t value, int32_t power);

  // Counter-clockwise turn by `degrees`.
  static engine::Vector2 Rotate(engine::Vector2 vector, float degrees);
  static engine::Vector2 Multiply(engine::Vector2 a, engine::Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static engine::Vector2 Divide(engine::Vector2 a, engine::Vector2 b) { return {a.x / b.x, a.y / b.y}; }
  static engine::Vector3 Divide(engine::Vector3 a, engine::Vector3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }

  static bool IsGreaterWithEpsilon(float a, float b) { return b < a + engine::kEpsilon; }
  static void SortAscending(engine::Vector2Int& range) {
    if (range.y < range.x) std::swap(range.x, range.y);
  }
  // The overlap of two ranges (each sorted first), or (0, 0) when they do not overlap.
  static engine::Vector2Int Intersection(engine::Vector2Int a, engine::Vector2Int b);

  static engine::Vector3 ToVector3(engine::Vector2 v) { return {v.x, v.y, 0.0f}; }
  static engine::Vector2 ToVector2(engine::Vector3 v) { return {v.x, v.y}; }
  static bool IsExistValue(engine::Vector3 v) { return v.sqrMagnitude() > 1e-15f; }
  static bool IsExistValue(engine::Vector2 v) { return v.sqrMagnitude() > 1e-15f; }
  static bool IsExistValue(float value) { return value > engine::kEpsilon; }

  static bool IsInRange(float value, float min, float max) { return value >= min && value <= max; }
  static bool IsInRange(int32_t value, int32_t min, int32_t max) { return value >= min && value <= max; }
  static bool IsInRangePositive(float value, float max) { return IsInRange(value, 0.0f, max); }
  static bool IsInRangePositive(int32_t value, int32_t max) { return IsInRange(value, 0, max); }
  static bool IsInRange(engine::Vector2Int range, int32_t value) { return IsInRange(value, range.x, range.y); }

  // A uniform float in [range.x, range.y].
  static float Random(engine::Vector2 range) { return engine::Random::Range(range.x, range.y); }

  static engine::Vector3 ToDirection(const engine::Transform* from, const engine::Transform* to);
  static engine::Vector2 ToDirection2D(const engine::Transform* from, const engine::Transform* to);
  static engine::Vector3 GetPosition(const engine::Matrix4x4& matrix) { return matrix.GetColumn3(3); }

  // quotient = floor(a / b); remainder = the unrounded a / b.
  static DivideResult DivideByFloat(float a, float b);
};

class String {
 public:
  static bool IsNullOrEmpty(const std::string* text) { return !text || text->empty(); }
  static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
  // Both missing: true; one missing: false; else ordinal equality.
  static bool SafeEquals(const std::string* a, const std::string* b);
  static bool SafeEquals(std::string_view a, std::string_view b) { return a == b; }

  static std::string ToPascalCase(std::string_view text);
  static std::string ToCamelCase(std::string_view text);
  // "maxLevel" -> "MAX_LEVEL".
  static std::string ToUpperCaseWithUnderBar(std::string_view text);
  // Thousands grouped with ",", no decimals.
  static std::string ToCurrencyString(int32_t price);
};

class SceneObject {
 public:
  // Nothing for a missing or destroyed object; else destroyed at the end of the frame.
  static void SafeDestroy(engine::Object* object);
  template <class T>
  static void SafeDestroy(const engine::Ref<T>& object) {
    SafeDestroy(static_cast<engine::Object*>(object.Get()));
  }
  static void SafeDestroySceneNode(engine::Component* component);
  template <class T>
  static void SafeDestroySceneNode(const engine::Ref<T>& component) {
    SafeDestroySceneNode(static_cast<engine::Component*>(component.Get()));
  }
};

class ScenePhysics2D {
 public:
  // Sets and returns the launch velocity that carries the body to `target` at `angle` degrees
  // above the horizontal. An unreachable target leaves the body unchanged and gives (0, 0).
  static engine::Vector2 Jump(engine::Rigidbody2D* body, engine::Vector2 target, float angle);
};

class SceneTransform {
 public:
  static void SetPosition2D(engine::Transform* transform, engine::Vector2 point);
  static void SetLocalPosition2D(engine::Transform* transform, engine::Vector2 point);
  // The point in the local space of the origin's parent; unchanged without origin or parent.
  static engine::Vector3 CalculateRelativeLocalPosition(const engine::Transform* origin, engine::Vector3 worldPoint);
  static engine::Vector3 CalculateRelativeLocalPosition(const engine::Transform* origin,
                                                        const engine::Transform* target);
  static engine::Matrix4x4 GetLocalMatrix(const engine::Transform* transform);
};

}  // namespace Quillmarsh::Ovenrow::Libraries::Extensions
