#pragma once
// A shared library opened by name at run time, for the libraries a run may never need (libcurl,
// libcrypto, SDL2, libpng): a start that does not use one does not load it, nor what it pulls in.
// An opened library stays loaded for the life of the process.
#include <string>
#include <string_view>

namespace engine {

class DynamicLibrary {
 public:
  enum class Symbols { Local, Global };  // Global: later libraries may link against its symbols

  // Opens `file`; `name` names the library in the log and in error(). A library that does not
  // load is logged as an error.
  DynamicLibrary(const char* file, std::string_view name, Symbols symbols = Symbols::Local);

  bool loaded() const { return handle_ != nullptr; }
  // The first problem met: "<name> did not load: <why>" or "<name> has no <symbol>"; empty while
  // there is none.
  const std::string& error() const { return error_; }

  // The symbol, or null; quiet.
  void* Symbol(const char* symbol) const;
  // Sets `slot` to the symbol; a missing symbol is logged as an error and kept as error() when it
  // is the first problem.
  template <class F>
  bool Bind(const char* symbol, F& slot) {
    slot = reinterpret_cast<F>(Symbol(symbol));
    if (!slot) Missing(symbol);
    return slot != nullptr;
  }
  // Logs a symbol found in none of the places looked (for symbols looked up across libraries)
  // and keeps it as error() when it is the first problem.
  void Missing(const char* symbol);

 private:
  void* handle_ = nullptr;
  std::string name_;
  std::string error_;
};

}  // namespace engine
