#pragma once
// Developer log: a short label followed by the offending value. Never shown to the player.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // A log file this large is renamed to "<path>.1" (replacing the older copy) and started anew.
  static constexpr uint64_t kMaxLogBytes = 4u << 20;

  // Where lines go besides any active capture: stderr by default, a file, or nowhere. The file is
  // never opened through a link: a link in its place is replaced by a plain file.
  static void SetSinkStderr(LogLevel minimum = LogLevel::Info);
  static void SetSinkFile(const std::string& path, LogLevel minimum = LogLevel::Info);
  static void SetSinkNone();
};

// Records every log line written while alive (captures nest; each sees every line).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  friend class Debug;
  std::vector<LogEntry> entries_;
};

}  // namespace engine
