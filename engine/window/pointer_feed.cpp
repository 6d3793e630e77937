/*
 * Queues pointer changes and replays them into Input, keeping two press states: one as of the
 * queue's end, one as Input was last told.
 */
#include "engine/window/pointer_feed.h"

#include "engine/input.h"

namespace engine::window {

void PointerFeed::Down(Vector2 p) {
  if (queuedDown_) Up(p);  // a second press without a release ends the first
  queue_.push_back({Kind::Down, p});
  queuedDown_ = true;
}

void PointerFeed::Move(Vector2 p) {
  if (!queue_.empty() && queue_.back().kind == Kind::Move) {
    queue_.back().position = p;  // moves in a row collapse to the last
    return;
  }
  queue_.push_back({Kind::Move, p});
}

void PointerFeed::Up(Vector2 p) {
  // A release without a queued press is dropped, so Release does nothing when no press is held.
  if (!queuedDown_) return;
  queue_.push_back({Kind::Up, p});
  queuedDown_ = false;
}

void PointerFeed::Release() {
  Vector2 p = last_;
  // The newest queued position wins; last_ serves only when the queue is empty.
  for (const Change& c : queue_) p = c.position;
  Up(p);
}

void PointerFeed::Flush() {
  while (!queue_.empty()) {
    const Change c = queue_.front();
    queue_.pop_front();
    last_ = c.position;
    Input::SetMousePosition(c.position);
    switch (c.kind) {
      case Kind::Move:
        if (pressed_) Input::MoveTouch(kFingerId, c.position);
        break;
      case Kind::Down:
        Input::BeginTouch(kFingerId, c.position);
        Input::SetMouseButton(0, true);
        pressed_ = true;
        // With Down, Move, Up queued, this call stops at the press and the next delivers the move
        // and the release.
        return;
      case Kind::Up:
        Input::EndTouch(kFingerId, c.position);
        Input::SetMouseButton(0, false);
        pressed_ = false;
        return;
    }
  }
}

}  // namespace engine::window
