#pragma once
// File helpers. WriteFileAtomic writes a temporary file beside the target, flushes it to disk and
// renames it over the target, so a crash leaves either the old or the new file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);
std::optional<std::string> ReadFileText(const std::string& path);
// A regular file's contents in one open. Nothing, with notAFile set, when the path is not a
// regular file (FileExists is false); nothing with it clear when the file is there but cannot be
// read.
std::optional<std::vector<uint8_t>> ReadRegularFileBytes(const std::string& path, bool* notAFile);
std::optional<std::string> ReadRegularFileText(const std::string& path, bool* notAFile);
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
inline bool WriteFileAtomic(const std::string& path, const std::string& text) {
  return WriteFileAtomic(path, text.data(), text.size());
}
inline bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}
bool FileExists(const std::string& path);
bool EnsureDirectory(const std::string& path);
// Makes the folder when it is missing and proves a file can be written, flushed and removed in
// it; false with the reason otherwise (not a folder, read-only, full).
bool EnsureWritableDirectory(const std::string& path, std::string* why);
// Removes the temporary files that writes cut short (a crash, a power cut) left in dir:
// "<name>.tmp-<pid>" of WriteFileAtomic for each of names (every file's when names is empty), and
// EnsureWritableDirectory's probe ".write-test-<pid>", unless <pid> is another running process
// (its write may be under way). One log line per file; returns how many were removed.
int RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names);
// Moves a file (or a directory or link in its place) aside as "<path>.bad-<n>", n one above the
// highest copy already there (so no copy is replaced; past the largest number, the lowest free
// one), and returns the new name (empty on failure, with a log line).
std::string MoveAside(const std::string& path);
// Copies a file aside the same way, leaving it in place.
std::string CopyAside(const std::string& path);

}  // namespace engine
