#pragma once
// The system pointer's visibility (the window front end draws it or not).
namespace engine {

class Cursor {
 public:
  static bool visible() { return visible_; }
  static void SetVisible(bool v) { visible_ = v; }

 private:
  static inline bool visible_ = true;
};

}  // namespace engine
