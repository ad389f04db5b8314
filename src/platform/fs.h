// File operations the program needs beyond std::filesystem: exclusive creation, flushing to disk,
// renames that replace or never replace, link detection and locked opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

#include "core/error.h"
#include "platform/native_handle.h"

namespace avrel::platform {

// An open file; closed when it goes out of scope. Never inherited by child processes.
class File {
 public:
  File() = default;
  File(File&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool is_open() const { return handle_ != kNoHandle; }
  void close();

  Status write_all(std::span<const std::byte> bytes);
  // Reads up to the buffer's size; 0 at the end. An interrupted read is repeated.
  Result<size_t> read_some(std::span<std::byte> buffer);
  // Reads from the current position to the end. More than `max_bytes` fails with the platform's
  // file-too-large error, once max_bytes + 1 bytes are read.
  Result<std::string> read_to_end(size_t max_bytes) {
    std::string out;
    if (auto read = read_to_end(out, max_bytes); !read) return fail(std::move(read.error()));
    return out;
  }
  // The same, appended to `out`. Room for the whole file is made before the first read, so a
  // secret read this way stays in `out` alone, for the caller to wipe whatever the outcome.
  Status read_to_end(std::string& out, size_t max_bytes);
  // The platform's full flush of file buffers to the disk.
  Status flush_to_disk();
  Result<uint64_t> size();
  Status seek(uint64_t offset);
  // Cuts the file to no bytes at all.
  Status truncate();

 private:
  friend struct NativeAccess;
  explicit File(NativeHandle handle) : handle_(handle) {}
  NativeHandle handle_ = kNoHandle;
};

// Creates a new file for reading and writing; fails if anything of that name exists.
Result<File> create_new(const std::filesystem::path& path);
// Opens an existing file for reading; others may go on reading, writing and deleting it.
Result<File> open_read(const std::filesystem::path& path);
// Opens a file for writing at its end, creating it when missing; every write appends, also after
// `truncate`. Others may read the file meanwhile, through handles of their own.
Result<File> open_append(const std::filesystem::path& path);

// How a locked open shares the file with other opens, in this process or another.
enum class Share {
  none,  // no other open of the file may hold a lock (Windows share mode 0)
  read,  // others may open it the same way, none may open it with `none`
};
// Opens a file for reading (and writing, for `none`), locked as asked. A conflicting open fails at
// once with the platform's sharing error. `create` makes a missing file.
Result<File> open_locked(const std::filesystem::path& path, Share share, bool create);

// Flushes a folder's entries to the disk, so that a rename or creation inside it survives a power
// cut. A file system that cannot flush folders counts as done.
Status flush_directory(const std::filesystem::path& folder);

// Renames over an existing file of the target's name, in one step.
Status rename_replace(const std::filesystem::path& from, const std::filesystem::path& to);
// Renames, failing when the target exists (a folder is never replaced).
Status rename_noreplace(const std::filesystem::path& from, const std::filesystem::path& to);

enum class EntryKind { missing, link, directory, file, other };
// What the entry itself is, without following a link. A missing entry, or a missing folder on the
// way, is `missing`; other failures are errors.
Result<EntryKind> entry_kind(const std::filesystem::path& path);

// Whether an entry of that name exists, a dangling link included: a link is not followed. A
// missing folder on the way means no entry; other failures are errors.
inline Result<bool> exists_no_follow(const std::filesystem::path& path) {
  auto kind = entry_kind(path);
  if (!kind) return fail(std::move(kind.error()));
  return *kind != EntryKind::missing;
}

// Creates the folder and every missing parent, each readable only by the current user, as a
// Windows user's own folders are. Folders that exist already are left as they are.
Status create_private_directories(const std::filesystem::path& path);

// The sharing error's code, so that callers and tests can recognise it.
int sharing_violation_code();

}  // namespace avrel::platform
