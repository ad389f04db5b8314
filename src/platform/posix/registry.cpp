/*
 * Keeps registry keys as folders and values as files below the folder that SystemRoot names.
 * Reading walks down from the hive one descriptor at a time, and a RegistryKey ends up owning the
 * last one, from which values are opened by name. Writing goes by path instead: it creates the
 * folders, fills a temporary file and renames it into place, so a reader gets the old value or the
 * new one, never half of one.
 */
#include "platform/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "core/ascii.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/registry_store.h"

namespace avrel::platform {
namespace fs = std::filesystem;
namespace {

// Far more than any value the program reads; the registry advises keeping values much smaller.
constexpr size_t kMaxValueFileBytes = 1 << 20;

// A name that stays one entry of its folder; anything else cannot exist in the store.
bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::vector<std::string_view> key_parts(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t sep = path.find('\\', start);
    // Empty parts are dropped, so "\A\\B" gives A and B, and an empty path gives no parts, which
    // means the hive itself. At the last part sep is npos, and substr cuts the oversized count to
    // what is left. The views point into the caller's text.
    const std::string_view part = path.substr(start, sep - start);
    if (!part.empty()) parts.push_back(part);
    if (sep == std::string_view::npos) return parts;
    start = sep + 1;
  }
}

// The entry's own spelling in the folder, found ignoring letter case; empty when there is none.
std::string find_entry(int dir_fd, std::string_view name) {
  // closedir also closes the descriptor under it, so the scan runs on a duplicate and leaves the
  // caller's open. The duplicate shares its read position with the original, hence the rewind:
  // without it a second scan of the same key would start where the first stopped.
  const int copy = ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return {};
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return {};
  }
  ::rewinddir(dir);
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    if (equal_ignoring_ascii_case(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// Opens an entry of the folder, matching its name as the registry does. -1 with errno set.
int open_entry(int dir_fd, std::string_view name, int flags) {
  if (!is_plain_name(name)) {
    errno = ENOENT;
    return -1;
  }
  const std::string exact(name);
  int fd = ::openat(dir_fd, exact.c_str(), flags | O_CLOEXEC);
  // The folder is scanned only when the exact spelling is missing; other errors, such as EACCES,
  // go straight to the caller.
  if (fd >= 0 || errno != ENOENT) return fd;
  const std::string other = find_entry(dir_fd, name);
  if (other.empty()) {
    errno = ENOENT;
    return -1;
  }
  return ::openat(dir_fd, other.c_str(), flags | O_CLOEXEC);
}

const char* hive_name(RegistryHive hive) {
  return hive == RegistryHive::current_user ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

struct StoredValue {
  std::string type;
  std::string data;
};

Result<StoredValue> read_value(int key_fd, std::string_view name) {
  // A closed key stops here, because openat takes one negative number, AT_FDCWD, to mean the
  // working folder.
  if (key_fd < 0) return fail_os(EBADF);
  const int fd = open_entry(key_fd, name, O_RDONLY);
  if (fd < 0) return fail_os(errno);
  File file = NativeAccess::adopt<File>(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail_os(errno);
  // A subkey of that name is not a value.
  if (!S_ISREG(st.st_mode)) return fail_os(ENOENT);
  auto read = file.read_to_end(kMaxValueFileBytes);
  if (!read) return fail(std::move(read.error()));
  const std::string& content = *read;
  // Only the first line feed separates type from data, so the data may hold line feeds of its own.
  // A file without one is malformed.
  const size_t line_end = content.find('\n');
  if (line_end == std::string::npos) return fail_os(EINVAL);
  return StoredValue{content.substr(0, line_end), content.substr(line_end + 1)};
}

}  // namespace

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

RegistryKey::~RegistryKey() {
  close();
}

void RegistryKey::close() {
  if (handle_ != kNoHandle) ::close(descriptor(handle_));
  handle_ = kNoHandle;
}

Result<std::string> RegistryKey::text_value(std::string_view name) const {
  auto value = read_value(descriptor(handle_), name);
  if (!value) return fail(std::move(value.error()));
  const bool multi = value->type == kRegMultiSz;
  if (value->type != kRegSz && value->type != kRegExpandSz && !multi) return fail_os(EINVAL);
  // Trailing NULs go before the inner ones are turned into line feeds, or the end marks of a
  // multi-string would become empty lines: a, NUL, b, NUL, NUL gives a, line feed, b.
  std::string text = std::move(value->data);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  if (multi)
    for (char& c : text)
      if (c == '\0') c = '\n';
  return text;
}

Result<uint32_t> RegistryKey::dword_value(std::string_view name) const {
  auto value = read_value(descriptor(handle_), name);
  if (!value) return fail(std::move(value.error()));
  if (value->type != kRegDword) return fail_os(EINVAL);
  const std::string& d = value->data;
  uint32_t number = 0;
  const auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), number);
  // The whole text must be one decimal number that fits 32 bits: "4294967295" passes, while
  // "4294967296", "-1", " 7" and "7" followed by a line feed are refused.
  if (ec != std::errc() || end != d.data() + d.size() || d.empty()) return fail_os(EINVAL);
  return number;
}

fs::path registry_hive_dir(RegistryHive hive) {
  const auto root = get_env("SystemRoot");
  // An empty path is the sign for "no store"; opening and writing both turn it into ENOENT.
  if (!root || root->empty()) return {};
  return fs::path(*root) / "registry" / hive_name(hive);
}

Result<RegistryKey> open_registry_key(RegistryHive hive, std::string_view path) {
  const fs::path hive_dir = registry_hive_dir(hive);
  if (hive_dir.empty()) return fail_os(ENOENT);
  int fd = ::open(hive_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail_os(errno);
  RegistryKey key = NativeAccess::adopt<RegistryKey>(fd);
  for (std::string_view part : key_parts(path)) {
    // The next folder is opened relative to fd before key is replaced, since the assignment closes
    // the descriptor that fd names.
    const int next = open_entry(fd, part, O_RDONLY | O_DIRECTORY);
    // A value file where a subkey was expected gives ENOTDIR, reported as a missing key.
    if (next < 0) return fail_os(errno == ENOTDIR ? ENOENT : errno);
    key = NativeAccess::adopt<RegistryKey>(next);
    fd = next;
  }
  return key;
}

Status write_registry_value(RegistryHive hive, std::string_view key, std::string_view name,
                            std::string_view type, std::string_view data) {
  fs::path dir = registry_hive_dir(hive);
  if (dir.empty()) return fail_os(ENOENT);
  auto parts = key_parts(key);
  parts.push_back(name);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!is_plain_name(parts[i])) return fail_os(EINVAL);
    std::error_code ec;
    // Creates the folder reached so far, not the part being looked at, so the last part, the
    // value's name, never becomes a folder. For key "A\B" and name "v" the passes create the hive,
    // A and B, and dir ends as the path of v. A bad part stops the loop but leaves folders created
    // earlier.
    fs::create_directories(dir, ec);
    if (ec) return fail_os(ec.value());
    // Reuse an entry spelled another way, as the registry would.
    std::string spelled(parts[i]);
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (equal_ignoring_ascii_case(entry.path().filename().string(), parts[i]))
        spelled = entry.path().filename().string();
    if (ec) return fail_os(ec.value());
    dir /= spelled;
  }
  static std::atomic<unsigned> counter{0};
  fs::path temp = dir;
  // The process id and the counter keep writers in different processes and threads apart, as in
  // "v.tmp812-0". Staying in the value's own folder keeps the rename within one file system.
  temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  auto file = create_new(temp);
  if (!file) return fail(std::move(file.error()));
  const std::string content = std::string(type) + "\n" + std::string(data);
  auto written = file->write_all(std::as_bytes(std::span(content.data(), content.size())));
  file->close();
  // The rename runs only after a complete write. It fails when a subkey folder has the value's
  // name; then, as after a failed write, the temporary file is removed and the first error is
  // returned.
  if (written) written = rename_replace(temp, dir);
  if (!written) {
    std::error_code ignored;
    fs::remove(temp, ignored);
  }
  return written;
}

}  // namespace avrel::platform
