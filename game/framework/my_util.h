#pragma once
// Shared helper routines: cached waits, the compact number format, remaining-time texts,
// random picks and shuffles, enum parsing, dictionary reads and small geometry.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "game/framework/enum_parse.h"
#include "game/framework/tuple.h"

namespace engine {
class Sprite;
class Animator;
}
class KeywordProcessor;
namespace engine::ui {
class Text;
class Image;
class RectTransform;
}  // namespace engine::ui

class MyUtill {
 public:
  // Float keys compared exactly by value (0.3f and 0.30000001f are two keys); every NaN is one
  // key and -0 equals 0, as float equality of the wait dictionaries does.
  struct FloatKeyHash {
    size_t operator()(float f) const;
  };
  struct FloatKeyEqual {
    bool operator()(float a, float b) const { return a == b || (std::isnan(a) && std::isnan(b)); }
  };
  template <class W>
  using WaitCache = std::unordered_map<float, W, FloatKeyHash, FloatKeyEqual>;

  static inline engine::WaitForFixedUpdate yieldFixed{};
  static inline engine::WaitForEndOfFrame yieldFrame{};
  static inline WaitCache<engine::WaitForSeconds> mYieldSec;
  static inline WaitCache<engine::WaitForSecondsRealtime> mYieldUnScale;

  // The shared scaled-time (or real-time) wait for exactly `seconds`, made on first request.
  // The reference stays valid for the run.
  static engine::WaitForSeconds& GetYieldSec(float seconds);
  static engine::WaitForSecondsRealtime& GetYieldUnScale(float seconds);

  // Counts real frame time from 0, one frame at a time; ends on the frame after the count
  // reaches `seconds` (at least one frame).
  static engine::Routine EnWaitForUnscaledSecond(float seconds);

  // Signed angle in degrees from `start` to `target`: positive counter-clockwise, 0 for equal
  // or exactly opposite directions.
  static float AngleGap(engine::Vector2 start, engine::Vector2 target);
  // (cos a, sin a) for an angle in degrees.
  static engine::Vector2 GetDirectionVector2D(float angle);

  // Splits `total` into `count` random parts of at least 1 each, in shuffled order; nothing
  // when total < count or count <= 0.
  static std::optional<std::vector<int32_t>> Split(int32_t total, int32_t count);

  // Compact number text: 999, 1.5K, 1.23M, 2.147B (and T, Q for 64-bit values).
  static std::string ToKMB(int32_t value);
  static std::string ToKMB(int64_t value);

  // True when `probability` >= a uniform draw in [0, 1].
  static bool CheckProb(float probability);

  // Remaining-time text of texts 1417, 1200, 1201, 1202, 1203.
  static std::string GetTimeStr(int32_t totalSeconds);

  // Distance between two days of the week (Sunday 0 .. Saturday 6) counted Monday-first.
  static int32_t GetDiffernceDayOfWeek(int32_t startDay, int32_t endDay);

  // In-place shuffle: for each i, swaps element i with a random element in [i, count).
  template <class T>
  static void Randomize(std::vector<T>& list) {
    if (list.size() < 2) return;
    const int32_t count = static_cast<int32_t>(list.size());
    for (int32_t i = 0; i < count; ++i) {
      int32_t j = engine::Random::Range(i, count);
      std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }

  // The value named `name` in the enum's name table (case-sensitive); throws
  // std::invalid_argument for a name the enum does not define.
  template <class Table>
  static auto StringToEnumParse(const Table& names, std::string_view name) {
    auto found = enum_names::Find(names, name);
    if (!found) throw std::invalid_argument("Requested value '" + std::string(name) + "' was not found.");
    return *found;
  }

  // The value under `key`, or the value type's default.
  template <class Map>
  static typename Map::mapped_type Get(const Map& dictionary, const typename Map::key_type& key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? typename Map::mapped_type{} : it->second;
  }

  // Reads of a dictionary keyed by Tuple, by the two parts of the key.
  template <class Map>
  static typename Map::mapped_type Get(const Map& dictionary, const typename Map::key_type::first_type& first,
                                       const typename Map::key_type::second_type& second) {
    return Get(dictionary, Map::key_type::Get(first, second));
  }
  template <class Map>
  static bool ContainsKey(const Map& dictionary, const typename Map::key_type::first_type& first,
                          const typename Map::key_type::second_type& second) {
    return dictionary.find(Map::key_type::Get(first, second)) != dictionary.end();
  }

  // UI setters (my_util_ui.cpp). A null widget is logged and left alone.
  // The text of the id, with every backslash + 'n' shown as a line break.
  static void Set(engine::ui::Text* txt, int32_t textId);
  // The text unchanged.
  static void Set(engine::ui::Text* txt, const std::string& text);
  // Through the processor, which cuts a keyword tail off and hands its ids to the card's holder.
  static void Set(KeywordProcessor* processor, int32_t textId);
  static void Set(KeywordProcessor* processor, const std::string& text);
  // Native size, then the pivot moved to the sprite's own pivot.
  static void SetPivot(engine::ui::Image* img);
  static void SetSprite(engine::ui::Image* img, const engine::Sprite& sprite, bool nativeSize);
  static void SetAlpha(engine::ui::Image* img, float alpha);
  static void SetAnchorPosX(engine::ui::RectTransform* rt, float value);
  static void SetAnchorPosY(engine::ui::RectTransform* rt, float value);
  // Waits for the end of the frame, then until the current state of layer 0 has played to
  // `targetTime` (1 = the end of its clip); ends at once when the animator is gone.
  static engine::Routine WaitForComplete(engine::Animator* animator, float targetTime);
};
