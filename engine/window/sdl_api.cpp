#include "engine/window/sdl_api.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/log.h"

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
  void* libs[2] = {dlopen(BLOCKHOLD_SDL2_LIBRARY, RTLD_NOW | RTLD_GLOBAL),
                   dlopen(BLOCKHOLD_SDL2_TTF_LIBRARY, RTLD_NOW | RTLD_GLOBAL)};
  for (void* lib : libs)
    if (!lib) {
      const char* why = dlerror();
      l.error = std::string("SDL2 did not load: ") + (why ? why : "unknown");
      return l;
    }
  auto find = [&](const char* name) -> void* {
    for (void* lib : libs)
      if (void* f = dlsym(lib, name)) return f;
    if (l.error.empty()) l.error = std::string("SDL2 has no ") + name;
    return nullptr;
  };
#define BLOCKHOLD_SDL_FIND(name) l.api.name = reinterpret_cast<decltype(&::name)>(find(#name));
  BLOCKHOLD_SDL_FUNCTIONS(BLOCKHOLD_SDL_FIND)
#undef BLOCKHOLD_SDL_FIND
  l.ok = l.error.empty();
  return l;
}

const Loaded& State() {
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
