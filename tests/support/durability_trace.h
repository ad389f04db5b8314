// What a program asks of the disk that decides what a power cut keeps, seen through strace: every
// fsync, fdatasync and rename it makes, in order.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace avrel::test {

struct DiskCall {
  std::string name;                // "fsync", "fdatasync", "rename", "renameat" or "renameat2"
  std::vector<std::string> paths;  // the flushed file or folder; a rename's source, then target
  bool ok = false;                 // the call returned 0

  bool is_flush() const { return name == "fsync" || name == "fdatasync"; }
  bool is_rename() const { return name.starts_with("rename"); }
};

// The strace program, when it can trace on this machine (some containers forbid it).
std::optional<std::filesystem::path> usable_strace();
// The arguments that make strace run a program and write those calls of it and of its children to
// `log`: put them between strace and the program.
std::vector<std::string> disk_call_trace_args(const std::filesystem::path& log);
// The calls strace wrote to `log`, in order.
std::vector<DiskCall> read_disk_calls(const std::filesystem::path& log);

// The index of the first flush of `path` at or after `from`, or nothing.
std::optional<size_t> find_flush(const std::vector<DiskCall>& calls,
                                 const std::filesystem::path& path, size_t from = 0);

}  // namespace avrel::test
