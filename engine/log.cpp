#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace engine {
namespace {

struct LogState {
  enum class Sink { Stderr, File, None } sink = Sink::Stderr;
  LogLevel minimum = LogLevel::Info;
  std::unique_ptr<std::ofstream> file;
  std::vector<LogCapture*> captures;
};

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

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  for (LogCapture* c : s.captures) c->entries_.push_back({level, std::string(text)});
  if (static_cast<int>(level) < static_cast<int>(s.minimum)) return;
  switch (s.sink) {
    case LogState::Sink::Stderr:
      std::cerr << LevelTag(level) << text << '\n';
      break;
    case LogState::Sink::File:
      if (s.file && *s.file) {
        *s.file << LevelTag(level) << text << '\n';
        s.file->flush();
      }
      break;
    case LogState::Sink::None:
      break;
  }
}

void Debug::SetSinkStderr(LogLevel minimum) {
  LogState& s = State();
  s.sink = LogState::Sink::Stderr;
  s.minimum = minimum;
  s.file.reset();
}

void Debug::SetSinkFile(const std::string& path, LogLevel minimum) {
  LogState& s = State();
  s.file = std::make_unique<std::ofstream>(path, std::ios::app);
  s.sink = *s.file ? LogState::Sink::File : LogState::Sink::Stderr;
  s.minimum = minimum;
}

void Debug::SetSinkNone() {
  LogState& s = State();
  s.sink = LogState::Sink::None;
  s.file.reset();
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
