/*
 * Opens the two SDL libraries at run time and looks up each listed function by name into one
 * table. This happens once, on the first call of Load or Get, and both then read the same kept
 * result. On failure Load hands the reason back, while Get logs it and aborts.
 */
#include "engine/window/sdl_api.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/log.h"
#include "engine/platform/dynamic_library.h"

#ifndef BLOCKHOLD_SDL2_LIBRARY
#define BLOCKHOLD_SDL2_LIBRARY "libSDL2-2.0.so.0"
#endif
#ifndef BLOCKHOLD_SDL2_TTF_LIBRARY
#define BLOCKHOLD_SDL2_TTF_LIBRARY "libSDL2_ttf-2.0.so.0"
#endif

namespace engine::window::sdl {

namespace {

struct Loaded {
  Api api;
  bool ok = false;
  std::string error;
};

Loaded Open() {
  Loaded l;
  DynamicLibrary sdl(BLOCKHOLD_SDL2_LIBRARY, "SDL2", DynamicLibrary::Symbols::Global);
  DynamicLibrary ttf(BLOCKHOLD_SDL2_TTF_LIBRARY, "SDL2_ttf", DynamicLibrary::Symbols::Global);
  if (!sdl.loaded() || !ttf.loaded()) {
    l.error = sdl.loaded() ? ttf.error() : sdl.error();
    return l;
  }
  auto find = [&](const char* name) -> void* {
    if (void* f = sdl.Symbol(name)) return f;
    if (void* f = ttf.Symbol(name)) return f;
    // A missing TTF_ name is reported on the SDL2 handle too, so that handle's error alone decides
    // ok below.
    sdl.Missing(name);
    return nullptr;
  };
#define BLOCKHOLD_SDL_FIND(name) l.api.name = reinterpret_cast<decltype(&::name)>(find(#name));
  BLOCKHOLD_SDL_FUNCTIONS(BLOCKHOLD_SDL_FIND)
#undef BLOCKHOLD_SDL_FIND
  l.error = sdl.error();
  l.ok = l.error.empty();
  return l;
}

const Loaded& State() {
  // A failed opening is kept as well and is not tried again.
  static const Loaded loaded = Open();
  return loaded;
}

}  // namespace

bool Load(std::string* error) {
  const Loaded& l = State();
  if (!l.ok && error) *error = l.error;
  return l.ok;
}

const Api& Get() {
  const Loaded& l = State();
  if (!l.ok) {
    Debug::LogError(l.error);
    std::fprintf(stderr, "%s\n", l.error.c_str());
    std::abort();
  }
  return l.api;
}

}  // namespace engine::window::sdl
