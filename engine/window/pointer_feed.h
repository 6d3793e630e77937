#pragma once
// The mouse as the engine's pointer. Presses, moves and releases are queued as they arrive and
// handed to engine::Input once per frame as finger 0 (and as mouse button 0 with the mouse
// position), so the event system and the game see a mouse exactly as a finger. A press and a
// release in one frame are spread over two frames, so the press is never lost.
#include <deque>

#include "engine/math.h"

namespace engine::window {

class PointerFeed {
 public:
  static constexpr int32_t kFingerId = 0;

  void Down(Vector2 screen);
  void Move(Vector2 screen);
  void Up(Vector2 screen);
  // Releases a held press where the pointer last was (focus lost).
  void Release();

  // Hands the queued changes to engine::Input for the next frame: moves as they come, then at most
  // one press or release; what follows it waits for the next Flush.
  void Flush();

  bool pressed() const { return pressed_; }
  bool pending() const { return !queue_.empty(); }

 private:
  enum class Kind { Down, Move, Up };
  struct Change {
    Kind kind;
    Vector2 position;
  };
  std::deque<Change> queue_;
  bool pressed_ = false;   // as handed to Input
  bool queuedDown_ = false;  // as queued (the state the next change applies to)
  Vector2 last_{};
};

}  // namespace engine::window
