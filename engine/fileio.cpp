#include "engine/fileio.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Reads an open file to its end in large reads, into a buffer reserved at the file's size (a save
// of megabytes read byte by byte takes seconds unoptimised); false on a read error.
template <class Out>
bool ReadToEnd(int fd, Out& out) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.insert(out.end(), buffer, buffer + n);
  }
}

template <class Out>
std::optional<Out> ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  Out out;
  const bool ok = ReadToEnd(fd, out);
  ::close(fd);
  if (!ok) return std::nullopt;
  return out;
}

template <class Out>
std::optional<Out> ReadRegular(const std::string& path, bool* notAFile) {
  *notAFile = false;
  // Not blocking: a pipe or a device in the file's place is only looked at, never read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *notAFile = !FileExists(path);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *notAFile = true;
    return std::nullopt;
  }
  Out out;
  const bool ok = ReadToEnd(fd, out);
  ::close(fd);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) { return ReadWhole<std::vector<uint8_t>>(path); }

std::optional<std::string> ReadFileText(const std::string& path) { return ReadWhole<std::string>(path); }

std::optional<std::vector<uint8_t>> ReadRegularFileBytes(const std::string& path, bool* notAFile) {
  return ReadRegular<std::vector<uint8_t>>(path, notAFile);
}

std::optional<std::string> ReadRegularFileText(const std::string& path, bool* notAFile) {
  return ReadRegular<std::string>(path, notAFile);
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug::LogError("Write failed: " + tmp + ": " + std::strerror(errno));
    return false;
  }
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Debug::LogError("Write failed: " + tmp + ": " + std::strerror(errno));
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The handle is closed whether or not the flush worked.
  const int syncError = ::fsync(fd) == 0 ? 0 : errno;
  const int closeError = ::close(fd) == 0 ? 0 : errno;
  if (syncError != 0 || closeError != 0) {
    Debug::LogError("Write failed: " + tmp + ": " + std::strerror(syncError != 0 ? syncError : closeError));
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Debug::LogError("Rename failed: " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool EnsureDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

bool EnsureWritableDirectory(const std::string& path, std::string* why) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (!fs::is_directory(path, ec)) {
    // A name the file system refuses (a component over 255 bytes, a path over 4096) is an error
    // code here too, never an exception.
    std::error_code made = ec;
    const bool there = fs::exists(path, ec);
    if (!made) made = ec;
    *why = there ? "it is not a folder" : "it cannot be made" + (made ? ": " + made.message() : std::string());
    return false;
  }
  // A probe of a few kilobytes, flushed, so that a full disk shows as well as a read-only one.
  const std::string probe = (fs::path(path) / (".write-test-" + std::to_string(::getpid()))).string();
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *why = std::string("no file can be made in it: ") + std::strerror(errno);
    return false;
  }
  const std::vector<char> block(4096, 'x');
  int error = 0;
  if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) error = errno ? errno : ENOSPC;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  ::unlink(probe.c_str());
  if (error != 0) {
    *why = std::string("a file cannot be written in it: ") + std::strerror(error);
    return false;
  }
  return true;
}

namespace {

constexpr char kProbePrefix[] = ".write-test-";
constexpr char kTemporaryMark[] = ".tmp-";

// The process id a temporary file's name ends with, from the given position; none when the rest
// is not a whole number that fits a process id.
std::optional<pid_t> PidAt(const std::string& name, size_t from) {
  if (from >= name.size()) return std::nullopt;
  int64_t pid = 0;
  auto [ptr, err] = std::from_chars(name.data() + from, name.data() + name.size(), pid);
  if (err != std::errc() || ptr != name.data() + name.size() || pid < 1 || pid > INT32_MAX) return std::nullopt;
  return static_cast<pid_t>(pid);
}

bool OtherRunningProcess(pid_t pid) {
  if (pid == ::getpid()) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether the name is a temporary file of one of names (of any file when names is empty), and
// the process id it carries.
std::optional<pid_t> TemporaryOf(const std::string& name, const std::vector<std::string>& names) {
  if (name.rfind(kProbePrefix, 0) == 0) return PidAt(name, sizeof(kProbePrefix) - 1);
  if (names.empty()) {
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return std::nullopt;
    return PidAt(name, mark + sizeof(kTemporaryMark) - 1);
  }
  for (const std::string& n : names) {
    const std::string prefix = n + kTemporaryMark;
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) return PidAt(name, prefix.size());
  }
  return std::nullopt;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::optional<pid_t> pid = TemporaryOf(name, names);
    if (!pid || OtherRunningProcess(*pid)) continue;
    std::error_code kind;
    if (!it->is_regular_file(kind) && !it->is_symlink(kind)) continue;
    std::error_code gone;
    if (fs::remove(it->path(), gone)) {
      ++removed;
      Debug::LogWarning("Stale temporary file removed: " + it->path().string());
    } else if (gone) {
      Debug::LogWarning("Stale temporary file not removed: " + it->path().string() + ": " + gone.message());
    }
  }
  return removed;
}

namespace {

// A free "<path>.bad-<n>": one above the highest copy already there, so no copy is replaced;
// when the highest number is the largest there is, the lowest number not taken. Empty when none.
std::string FreeAsideName(const std::string& path) {
  fs::path target(path);
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string prefix = target.filename().string() + ".bad-";
  uint64_t highest = 0;
  std::vector<uint64_t> taken;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    uint64_t n = 0;
    auto [ptr, err] = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), n);
    if (err == std::errc() && ptr == name.data() + name.size()) {
      taken.push_back(n);
      highest = std::max(highest, n);
    }
  }
  uint64_t n = highest + 1;
  if (highest == UINT64_MAX) {
    // The numbers wrap: the lowest one free.
    std::sort(taken.begin(), taken.end());
    n = 1;
    for (uint64_t t : taken)
      if (t == n) ++n;
      else if (t > n) break;
  }
  for (; n != 0; ++n) {
    std::string aside = path + ".bad-" + std::to_string(n);
    if (!fs::exists(fs::symlink_status(aside, ec))) return aside;
  }
  return {};
}

}  // namespace

std::string MoveAside(const std::string& path) {
  const std::string aside = FreeAsideName(path);
  if (aside.empty()) {
    Debug::LogError("Move aside failed, no free name: " + path);
    return {};
  }
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    Debug::LogError("Move aside failed: " + path + ": " + ec.message());
    return {};
  }
  return aside;
}

std::string CopyAside(const std::string& path) {
  const std::string aside = FreeAsideName(path);
  std::error_code ec;
  if (aside.empty() || !fs::copy_file(path, aside, ec) || ec) {
    Debug::LogError("Copy aside failed: " + path + (ec ? ": " + ec.message() : std::string()));
    return {};
  }
  return aside;
}

}  // namespace engine
