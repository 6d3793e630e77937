#pragma once
// SDL mouse events as the window receives them from the system: a left-button press or release, or
// a motion with the button held or not, at a point in window coordinates.
#include <SDL.h>

#include <cmath>

#include "engine/math.h"

inline SDL_Event MouseEvent(Uint32 windowId, Uint32 type, engine::Vector2 windowPoint, bool held = true) {
  SDL_Event e{};
  e.type = type;
  const Sint32 x = static_cast<Sint32>(std::lround(windowPoint.x));
  const Sint32 y = static_cast<Sint32>(std::lround(windowPoint.y));
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
  } else {
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}
