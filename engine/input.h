#pragma once
// Per-frame input state. The host (or a test) feeds keys, mouse buttons, the pointer position,
// touches and typed text between frames; what is fed shows in the next frame the loop runs
// (GetKeyDown is true for exactly that frame). Mouse and touch are both served.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class KeyCode : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,  // the platform back key
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
  Mouse0 = 323, Mouse1 = 324, Mouse2 = 325,
};

// Exact-name table ("Escape" -> KeyCode::Escape); false when unknown.
bool KeyCodeFromName(std::string_view name, KeyCode& out);
std::string_view KeyCodeName(KeyCode key);

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int32_t fingerId = 0;
  Vector2 position{};
  Vector2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // ---- reading (game side) ----
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();
  static bool GetMouseButton(int32_t button);
  static bool GetMouseButtonDown(int32_t button);
  static bool GetMouseButtonUp(int32_t button);
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static int32_t touchCount();
  static Touch GetTouch(int32_t index);  // a default touch for an index out of range
  static std::vector<Touch> touches();
  static std::string inputString();  // text typed this frame
  static bool touchSupported() { return true; }

  // ---- feeding (host and tests); each change shows in the next frame ----
  static void SetKey(KeyCode key, bool down);
  // Down in the next frame, up in the one after it.
  static void PressKey(KeyCode key);
  static void SetMousePosition(Vector2 position);
  static void SetMouseButton(int32_t button, bool down);
  static void SetScrollDelta(Vector2 delta);
  static void BeginTouch(int32_t fingerId, Vector2 position);
  static void MoveTouch(int32_t fingerId, Vector2 position);
  static void EndTouch(int32_t fingerId, Vector2 position);
  static void CancelTouch(int32_t fingerId);
  static void TypeText(std::string text);
  static void Reset();
};

}  // namespace engine
