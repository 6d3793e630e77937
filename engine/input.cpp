/*
 * Keeps keys, pointer, scroll, touches and typed text in one shared State and answers questions
 * about the current frame from it. Feeding calls stamp most changes with Next(), the frame count
 * plus one, and reading calls compare the stamp with Now(), so a key fed while the count is 10 is
 * read as down in frame 11 and one-frame events expire by themselves. Mouse buttons take the key
 * path under codes from 323 up. Feeding calls, except a plain pointer move, finish with Fed(),
 * which calls the registered hook after the state is written.
 */
#include "engine/input.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/input_feed.h"
#include "engine/time.h"

namespace engine {
namespace {

// Frame stamps of the last press and the last release. Both start equal and far in the past, which
// HeldAt reads as not held, so a key that was never fed needs no special case.
struct KeyState {
  int32_t downFrame = -1000;
  int32_t upFrame = -1000;
};

struct TouchRecord {
  int32_t fingerId = 0;
  Vector2 position{}, previous{};
  TouchPhase phase = TouchPhase::Began;
  int32_t frame = 0;  // the frame the phase belongs to
};

struct State {
  // Keyed by the KeyCode number. Mouse buttons share the map, so anyKeyDown also reports a click.
  std::map<int32_t, KeyState> keys;
  Vector2 mouse{};
  Vector2 scroll{};
  int32_t scrollFrame = -1000;
  std::vector<TouchRecord> touches;
  std::string typed;
  int32_t typedFrame = -1000;
};

State& S() {
  static State s;
  return s;
}

inputfeed::Hook& FeedHook() {
  // Lives outside State, so Reset drops the input but keeps the hook.
  static inputfeed::Hook hook = nullptr;
  return hook;
}
void Fed() {
  if (inputfeed::Hook h = FeedHook()) h();
}

int32_t Now() { return Time::frameCount(); }
int32_t Next() { return Time::frameCount() + 1; }

bool HeldAt(const KeyState& k, int32_t f) {
  // With down 10 and up 12 the key is held in frames 10 and 11 but not in 12. A release older than
  // the press belongs to an earlier press, so down 20 with up 12 is held from 20 on.
  return k.downFrame <= f && (k.upFrame < k.downFrame || k.upFrame > f);
}

struct KeyName {
  KeyCode code;
  std::string_view name;
};

const std::vector<KeyName>& Names() {
  static const std::vector<KeyName> names = [] {
    std::vector<KeyName> v = {{KeyCode::None, "None"},         {KeyCode::Backspace, "Backspace"},
                              {KeyCode::Tab, "Tab"},           {KeyCode::Return, "Return"},
                              {KeyCode::Escape, "Escape"},     {KeyCode::Space, "Space"},
                              {KeyCode::Delete, "Delete"},     {KeyCode::UpArrow, "UpArrow"},
                              {KeyCode::DownArrow, "DownArrow"}, {KeyCode::RightArrow, "RightArrow"},
                              {KeyCode::LeftArrow, "LeftArrow"}, {KeyCode::Mouse0, "Mouse0"},
                              {KeyCode::Mouse1, "Mouse1"},     {KeyCode::Mouse2, "Mouse2"}};
    static const std::array<std::string_view, 10> digits = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                                            "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    // Alpha0 is 48 and A is 97, and both ranges run without gaps, so base plus index gives the
    // code: 3 gives 51, Alpha3.
    for (int i = 0; i < 10; ++i) v.push_back({static_cast<KeyCode>(48 + i), digits[static_cast<size_t>(i)]});
    static const std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < 26; ++i)
      v.push_back({static_cast<KeyCode>(97 + i), letters.substr(static_cast<size_t>(i), 1)});
    return v;
  }();
  return names;
}

// Drops finished touches once their last frame has passed. The touch-feeding calls run this first;
// readers skip such records through Seen and leave the list as it is.
void TrimTouches() {
  auto& t = S().touches;
  const int32_t now = Now();
  t.erase(std::remove_if(t.begin(), t.end(),
                         [now](const TouchRecord& r) {
                           return (r.phase == TouchPhase::Ended || r.phase == TouchPhase::Canceled) && r.frame < now;
                         }),
          t.end());
}

Touch View(const TouchRecord& r) {
  Touch t;
  t.fingerId = r.fingerId;
  t.position = r.position;
  if (r.frame == Now()) {
    t.phase = r.phase;
    t.deltaPosition = r.phase == TouchPhase::Began ? Vector2{} : r.position - r.previous;
  } else {
    // No change was stamped for this frame, so the touch is resting and its delta keeps the zero
    // default.
    t.phase = TouchPhase::Stationary;
  }
  return t;
}

// A touch is seen from its frame on; one that ended is seen on its last frame only.
bool Seen(const TouchRecord& r) {
  return r.frame <= Now() && !((r.phase == TouchPhase::Ended || r.phase == TouchPhase::Canceled) && r.frame < Now());
}

// Applies the same Seen test as touchCount, in list order, so within a frame the indexes 0 to
// touchCount() - 1 match GetTouch.
std::vector<TouchRecord> Visible() {
  std::vector<TouchRecord> out;
  for (const TouchRecord& r : S().touches)
    if (Seen(r)) out.push_back(r);
  return out;
}

}  // namespace

// The comparison is case-sensitive, and out is left untouched when the name is unknown.
bool KeyCodeFromName(std::string_view name, KeyCode& out) {
  for (const KeyName& k : Names())
    if (k.name == name) {
      out = k.code;
      return true;
    }
  return false;
}

// Gives an empty view for a code that is not in the table.
std::string_view KeyCodeName(KeyCode key) {
  for (const KeyName& k : Names())
    if (k.code == key) return k.name;
  return {};
}

bool Input::GetKey(KeyCode key) {
  auto it = S().keys.find(static_cast<int32_t>(key));
  return it != S().keys.end() && HeldAt(it->second, Now());
}
bool Input::GetKeyDown(KeyCode key) {
  auto it = S().keys.find(static_cast<int32_t>(key));
  return it != S().keys.end() && it->second.downFrame == Now();
}
bool Input::GetKeyUp(KeyCode key) {
  auto it = S().keys.find(static_cast<int32_t>(key));
  return it != S().keys.end() && it->second.upFrame == Now();
}
bool Input::anyKeyDown() {
  for (auto& [k, st] : S().keys)
    if (st.downFrame == Now()) return true;
  return false;
}
bool Input::GetMouseButton(int32_t b) { return GetKey(static_cast<KeyCode>(323 + b)); }
bool Input::GetMouseButtonDown(int32_t b) { return GetKeyDown(static_cast<KeyCode>(323 + b)); }
bool Input::GetMouseButtonUp(int32_t b) { return GetKeyUp(static_cast<KeyCode>(323 + b)); }
Vector3 Input::mousePosition() { return Vector3(S().mouse); }
Vector2 Input::mouseScrollDelta() { return S().scrollFrame == Now() ? S().scroll : Vector2{}; }
int32_t Input::touchCount() {
  return static_cast<int32_t>(std::count_if(S().touches.begin(), S().touches.end(), Seen));
}
Touch Input::GetTouch(int32_t index) {
  auto v = Visible();
  if (index < 0 || index >= static_cast<int32_t>(v.size())) return Touch{};
  return View(v[static_cast<size_t>(index)]);
}
std::vector<Touch> Input::touches() {
  std::vector<Touch> out;
  for (const TouchRecord& r : Visible()) out.push_back(View(r));
  return out;
}
std::string Input::inputString() { return S().typedFrame == Now() ? S().typed : std::string(); }

void Input::SetKey(KeyCode key, bool down) {
  KeyState& k = S().keys[static_cast<int32_t>(key)];
  const bool held = HeldAt(k, Next()) || (k.downFrame == Next());
  // A repeated down for a held key leaves the stamp alone, so GetKeyDown does not fire again.
  if (down && !held) k.downFrame = Next();
  // A press and release fed before the same frame must still be seen. With the count at 10 the
  // press is stamped 11 and the release max(11, 12) = 12, so the key is held during frame 11.
  if (!down && held) k.upFrame = std::max(Next(), k.downFrame + 1);
  Fed();
}
// Writes both stamps at once whatever state the key was in, so no release call has to follow.
void Input::PressKey(KeyCode key) {
  KeyState& k = S().keys[static_cast<int32_t>(key)];
  k.downFrame = Next();
  k.upFrame = Next() + 1;
  Fed();
}
// Carries no frame stamp, so readers get the new position at once.
void Input::SetMousePosition(Vector2 p) { S().mouse = p; }
void Input::SetMouseButton(int32_t b, bool down) { SetKey(static_cast<KeyCode>(323 + b), down); }
void Input::SetScrollDelta(Vector2 d) {
  // A second call before the next frame replaces the delta; the two are not added.
  S().scroll = d;
  S().scrollFrame = Next();
  Fed();
}
void Input::BeginTouch(int32_t id, Vector2 p) {
  TrimTouches();
  auto& t = S().touches;
  // A reused finger id replaces its old record, so the list holds at most one record per id.
  t.erase(std::remove_if(t.begin(), t.end(), [id](const TouchRecord& r) { return r.fingerId == id; }), t.end());
  t.push_back(TouchRecord{id, p, p, TouchPhase::Began, Next()});
  Fed();
}
// An id without a record changes nothing, though the hook is still called.
void Input::MoveTouch(int32_t id, Vector2 p) {
  TrimTouches();
  for (TouchRecord& r : S().touches)
    if (r.fingerId == id) {
      r.previous = r.position;
      r.position = p;
      r.phase = TouchPhase::Moved;
      r.frame = Next();
    }
  Fed();
}
// The record stays in the list so that readers can get the Ended phase for one frame; a later
// TrimTouches removes it.
void Input::EndTouch(int32_t id, Vector2 p) {
  TrimTouches();
  for (TouchRecord& r : S().touches)
    if (r.fingerId == id) {
      r.previous = r.position;
      r.position = p;
      r.phase = TouchPhase::Ended;
      r.frame = Next();
    }
  Fed();
}
void Input::CancelTouch(int32_t id) {
  TrimTouches();
  for (TouchRecord& r : S().touches)
    if (r.fingerId == id) {
      r.phase = TouchPhase::Canceled;
      r.frame = Next();
    }
  Fed();
}
void Input::TypeText(std::string text) {
  // Pieces fed for the same frame are joined, "a" then "b" reading as "ab"; the first piece for a
  // new frame replaces the old text.
  if (S().typedFrame == Next()) {
    S().typed += text;
  } else {
    S().typed = std::move(text);
    S().typedFrame = Next();
  }
  Fed();
}
void Input::Reset() {
  S() = State{};
  Fed();
}

void inputfeed::SetHook(Hook hook) { FeedHook() = hook; }

}  // namespace engine
