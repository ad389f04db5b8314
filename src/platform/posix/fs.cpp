/*
 * Wraps POSIX file calls in Status and Result values and keeps an open descriptor in a File that
 * owns it. The opening functions hand a new descriptor to a File through NativeAccess at once, so
 * later error returns close it. Failures carry errno, read before a destructor can change it.
 * Reads, writes and lock attempts start again after EINTR.
 */
#include "platform/fs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/posix/descriptor.h"

namespace avrel::platform {

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // Closes the file held so far, which would otherwise leak; the exchange empties the source, so
    // only one object closes the descriptor.
    close();
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

File::~File() {
  close();
}

void File::close() {
  // Not tried again after EINTR: Linux has freed the number by then, and another thread may
  // already hold it.
  if (handle_ != kNoHandle) ::close(descriptor(handle_));
  handle_ = kNoHandle;
}

Status File::write_all(std::span<const std::byte> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at
    // offset 4 with 6 left.
    const ssize_t n = ::write(descriptor(handle_), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail_os(errno);
    }
    done += static_cast<size_t>(n);
  }
  return {};
}

Result<size_t> File::read_some(std::span<std::byte> buffer) {
  for (;;) {
    const ssize_t n = ::read(descriptor(handle_), buffer.data(), buffer.size());
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return fail_os(errno);
  }
}

Status File::read_to_end(std::string& out, size_t max_bytes) {
  const size_t start = out.size();
  // The file's size is only a hint: it may grow or shrink while it is read.
  auto hint = size();
  const uint64_t expected = hint ? std::min<uint64_t>(*hint, max_bytes) : 0;
  out.reserve(start + static_cast<size_t>(expected) + 1);
  for (;;) {
    const size_t room = std::max(out.capacity() - out.size(), size_t{1});
    // Never more than one byte past the limit.
    const size_t left = max_bytes - (out.size() - start);
    // One byte past the limit tells a file that just fits from one too long. With max_bytes 10, a
    // 12-byte file can yield 11 bytes and end in EFBIG, while a 10-byte file yields 10 and then 0,
    // which is success.
    const size_t want = left < room ? left + 1 : room;
    const size_t at = out.size();
    out.resize(at + want);
    auto n = read_some(std::as_writable_bytes(std::span(out).subspan(at)));
    // Cuts off the unfilled tail before any return, so that a failed read leaves only bytes really
    // read.
    out.resize(at + (n ? *n : 0));
    if (!n) return fail(std::move(n.error()));
    if (*n == 0) return {};
    if (out.size() - start > max_bytes) return fail_os(EFBIG);
  }
}

Status File::flush_to_disk() {
  if (::fsync(descriptor(handle_)) != 0) return fail_os(errno);
  return {};
}

Result<uint64_t> File::size() {
  struct stat st {};
  if (::fstat(descriptor(handle_), &st) != 0) return fail_os(errno);
  return static_cast<uint64_t>(st.st_size);
}

Status File::seek(uint64_t offset) {
  if (::lseek(descriptor(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) return fail_os(errno);
  return {};
}

Status File::truncate() {
  // The file offset stays where it was; writing from the start again needs a seek to 0, or a gap
  // of zeros comes first.
  if (::ftruncate(descriptor(handle_), 0) != 0) return fail_os(errno);
  return {};
}

Result<File> create_new(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail_os(errno);
  return NativeAccess::adopt<File>(fd);
}

Result<File> open_read(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail_os(errno);
  return NativeAccess::adopt<File>(fd);
}

Result<File> open_append(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return fail_os(errno);
  return NativeAccess::adopt<File>(fd);
}

Result<File> open_locked(const std::filesystem::path& path, Share share, bool create) {
  int flags = (share == Share::none ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  if (create) flags |= O_CREAT;
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return fail_os(errno);
  // Owned before locking, so that a refused lock closes the descriptor. The lock lasts until the
  // last descriptor of this open is closed.
  File file = NativeAccess::adopt<File>(fd);
  // flock locks belong to the open file description, so two opens in one process conflict too.
  const int op = (share == Share::none ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (::flock(fd, op) != 0) {
    if (errno == EINTR) continue;
    return fail_os(errno);
  }
  return file;
}

Status flush_directory(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail_os(errno);
  File owner = NativeAccess::adopt<File>(fd);
  // EINVAL comes from file systems that cannot sync a folder, and counts as success.
  if (::fsync(fd) != 0 && errno != EINVAL) return fail_os(errno);
  return {};
}

Status rename_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return fail_os(errno);
  return {};
}

Status rename_noreplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
    return fail_os(errno);
  return {};
}

Result<EntryKind> entry_kind(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    // ENOTDIR means that a parent in the path is not a folder, so nothing can exist below it.
    if (errno == ENOENT || errno == ENOTDIR) return EntryKind::missing;
    return fail_os(errno);
  }
  if (S_ISLNK(st.st_mode)) return EntryKind::link;
  if (S_ISDIR(st.st_mode)) return EntryKind::directory;
  if (S_ISREG(st.st_mode)) return EntryKind::file;
  return EntryKind::other;
}

Status create_private_directories(const std::filesystem::path& path) {
  // Each missing folder from the top down, made owner-only from its first moment.
  std::filesystem::path partial;
  for (const auto& part : path) {
    partial /= part;
    // EEXIST also covers a plain file of that name, hence the check after the loop. For "/a/b" the
    // calls are "/", "/a" and "/a/b"; folders already there keep their mode.
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return fail_os(errno);
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail_os(errno);
  if (!S_ISDIR(st.st_mode)) return fail_os(ENOTDIR);
  return {};
}

int sharing_violation_code() {
  // The error that open_locked gives when another open holds a conflicting lock, because of
  // LOCK_NB.
  return EWOULDBLOCK;
}

}  // namespace avrel::platform
