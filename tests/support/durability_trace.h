// What a program asks of the disk that decides what a power cut keeps, seen through strace: every
// fsync, fdatasync, rename and unlink it makes, in order. And a program killed by strace at the
// moment it would rename a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace avrel::test {

struct DiskCall {
  std::string name;                // "fsync", "fdatasync", "rename…" or "unlink…"
  std::vector<std::string> paths;  // the flushed file or folder; a rename's source, then target;
                                   // the removed file
  bool ok = false;                 // the call returned 0

  bool is_flush() const { return name == "fsync" || name == "fdatasync"; }
  bool is_rename() const { return name.starts_with("rename"); }
  bool is_unlink() const { return name.starts_with("unlink"); }
};

// The strace program, when it can trace on this machine (some containers forbid it).
std::optional<std::filesystem::path> usable_strace();
// The arguments that make strace run a program and write those calls of it and of its children to
// `log`: put them between strace and the program.
std::vector<std::string> disk_call_trace_args(const std::filesystem::path& log);
// The calls strace wrote to `log`, in order.
std::vector<DiskCall> read_disk_calls(const std::filesystem::path& log);

// The arguments that make strace run a program and kill it with SIGKILL as it is about to make its
// `nth` call of rename() (counted from 1, in each process on its own), before the rename happens:
// `write_atomic` renames through rename(), folder moves through renameat2(), which is not counted.
// Put them between strace and the program.
std::vector<std::string> kill_at_rename_args(size_t nth);

// The index of the first flush of `path` at or after `from`, or nothing.
std::optional<size_t> find_flush(const std::vector<DiskCall>& calls,
                                 const std::filesystem::path& path, size_t from = 0);

}  // namespace avrel::test
