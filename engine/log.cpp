/*
 * Sends log text to one process-wide sink and, separately, to live LogCapture objects. The public
 * calls funnel into Debug::Write, which works on a single shared LogState: captures are served
 * first, then the minimum level is applied, then the line goes to stderr, a file or nowhere. The
 * file path opens, rotates and writes through raw descriptors, with the running size kept in
 * LogState. Nothing here takes a lock, so callers on several threads must arrange their own
 * ordering.
 */
#include "engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

namespace engine {
namespace {

struct LogState {
  enum class Sink { Stderr, File, None } sink = Sink::Stderr;
  LogLevel minimum = LogLevel::Info;
  int fd = -1;
  std::string path;
  uint64_t size = 0;
  // Not owned: a LogCapture adds itself on construction and removes itself on destruction.
  std::vector<LogCapture*> captures;
};

// A function-local static is built on first use, so logging from another file's static initialiser
// finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warn] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

void CloseFile(LogState& s) {
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
}

// Opens the log for appending without following a link: a link in its place (put there to have
// the game write somewhere else) is removed and a plain file made instead.
bool OpenFile(LogState& s) {
  CloseFile(s);
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(s.path.c_str(), flags, 0644);
  // O_EXCL lets the retry succeed only if it creates the file itself, not if something has
  // reappeared at the path.
  if (fd < 0 && errno == ELOOP && ::unlink(s.path.c_str()) == 0) fd = ::open(s.path.c_str(), flags | O_EXCL, 0644);
  struct stat st {};
  // Anything but a regular file, such as a device or pipe, is refused, since size tracking and
  // renaming need a plain file.
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  s.fd = fd;
  // Appending to an existing log counts its old bytes towards the limit.
  s.size = fd >= 0 ? static_cast<uint64_t>(st.st_size) : 0;
  return fd >= 0;
}

// Past the size limit the log becomes its one old copy and a new one starts.
void RotateIfFull(LogState& s, size_t adding) {
  // The limit is 4194304 bytes: at size 4194300 a 10-byte line rotates first, while a 4-byte line
  // still fits exactly.
  if (s.size + adding <= Debug::kMaxLogBytes) return;
  CloseFile(s);
  ::rename(s.path.c_str(), (s.path + ".1").c_str());
  OpenFile(s);
}

void WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // A signal interrupted the call before it wrote anything, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Runs ahead of the level check, so captures see lines that the sink's minimum drops.
  for (LogCapture* c : s.captures) c->entries_.push_back({level, std::string(text)});
  if (static_cast<int>(level) < static_cast<int>(s.minimum)) return;
  switch (s.sink) {
    case LogState::Sink::Stderr:
      std::cerr << LevelTag(level) << text << '\n';
      break;
    case LogState::Sink::File: {
      std::string line = LevelTag(level);
      line.append(text);
      line += '\n';
      RotateIfFull(s, line.size());
      if (s.fd >= 0) {
        WriteAll(s.fd, line);
        s.size += line.size();
      }
      break;
    }
    case LogState::Sink::None:
      break;
  }
}

void Debug::SetSinkStderr(LogLevel minimum) {
  LogState& s = State();
  s.sink = LogState::Sink::Stderr;
  s.minimum = minimum;
  CloseFile(s);
}

void Debug::SetSinkFile(const std::string& path, LogLevel minimum) {
  LogState& s = State();
  s.path = path;
  // If the file can't be opened, lines fall back to stderr instead of being lost.
  s.sink = OpenFile(s) ? LogState::Sink::File : LogState::Sink::Stderr;
  s.minimum = minimum;
}

void Debug::SetSinkNone() {
  LogState& s = State();
  s.sink = LogState::Sink::None;
  CloseFile(s);
}

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
  auto& caps = State().captures;
  caps.erase(std::remove(caps.begin(), caps.end(), this), caps.end());
}

bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.level == level && e.text.find(fragment) != std::string::npos;
  });
}

size_t LogCapture::Count(LogLevel level) const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace engine
