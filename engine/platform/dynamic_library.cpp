/*
 * Wraps dlopen and dlsym: the constructor opens the library, Bind looks symbols up through Symbol,
 * and Missing reports a failed lookup.
 */
#include "engine/platform/dynamic_library.h"

#include <dlfcn.h>

#include "engine/log.h"

namespace engine {

DynamicLibrary::DynamicLibrary(const char* file, std::string_view name, Symbols symbols) : name_(name) {
  handle_ = dlopen(file, RTLD_NOW | (symbols == Symbols::Global ? RTLD_GLOBAL : RTLD_LOCAL));
  if (handle_) return;
  // dlerror clears its message once read, so it is called a single time; a null result falls back
  // to the file name.
  const char* why = dlerror();
  error_ = name_ + " did not load: " + (why ? why : file);
  Debug::LogError("Library: " + error_);
}

void* DynamicLibrary::Symbol(const char* symbol) const { return handle_ ? dlsym(handle_, symbol) : nullptr; }

void DynamicLibrary::Missing(const char* symbol) {
  if (!handle_) return;  // already logged as not loaded
  const std::string problem = name_ + " has no " + symbol;
  Debug::LogError("Library: " + problem);
  if (error_.empty()) error_ = problem;
}

}  // namespace engine
