/*
 * Opens archives and copies entries through libzip, and separately parses the central directory
 * itself to get the names exactly as stored. That parse finds the end record, follows it to the
 * directory, loads the directory whole and walks its headers. Lengths and offsets from the archive
 * are compared with the bytes that remain before they are used.
 */
#include "core/zip_archive.h"

#include <algorithm>
#include <string>

namespace avrel {
namespace {

// The end record's fixed part, and the most its comment may add.
constexpr size_t kEndRecordSize = 22;
constexpr size_t kMaxComment = 65535;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndRecordSize = 56;
constexpr size_t kDirectoryHeaderSize = 46;
constexpr uint16_t kUnicodePathField = 0x7075;

// Reads from the highest byte down: 34 12 gives 0x1234. The caller makes sure that `width` bytes
// exist at `at`, and 8 is the widest value that fits.
uint64_t little_endian(const std::string& bytes, size_t at, size_t width) {
  uint64_t value = 0;
  for (size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::unexpected<Error> invalid_archive() {
  return fail("Archive invalide");
}

// Exactly `length` bytes from `offset`.
Result<std::string> read_at(platform::File& file, uint64_t offset, size_t length) {
  if (auto s = file.seek(offset); !s) return fail(std::move(s.error()));
  // The whole length is allocated before reading, so callers bound it by the file's size first.
  std::string bytes(length, '\0');
  size_t got = 0;
  while (got < length) {
    // One read may give fewer bytes than asked, so the loop goes on from where the last one
    // stopped.
    auto n = file.read_some(std::as_writable_bytes(std::span(bytes)).subspan(got));
    if (!n) return fail(std::move(n.error()));
    if (*n == 0) return invalid_archive();
    got += *n;
  }
  return bytes;
}

// The directory's number of entries, its length in bytes and its position from the start of the
// file.
struct Directory {
  uint64_t count = 0;
  uint64_t size = 0;
  uint64_t offset = 0;
};

// Where the central directory lies, from the last end record of the file (and its ZIP64 record
// when a field of the end record is at its maximum).
Result<Directory> find_directory(platform::File& file, uint64_t file_size) {
  if (file_size < kEndRecordSize) return invalid_archive();
  // At most 22 + 65535 = 65557 bytes are read; a shorter file is read from its start.
  const uint64_t tail_at = file_size - std::min<uint64_t>(file_size, kEndRecordSize + kMaxComment);
  auto tail = read_at(file, tail_at, static_cast<size_t>(file_size - tail_at));
  if (!tail) return fail(std::move(tail.error()));
  size_t end = std::string::npos;
  // The search runs backwards from the last place where a whole end record fits, so the last
  // fitting record wins. The size check above keeps this subtraction from wrapping.
  for (size_t at = tail->size() - kEndRecordSize + 1; at-- > 0;) {
    // The signature may also occur by chance inside a comment; a match counts only if the comment
    // length it declares fits in the tail.
    if (tail->compare(at, 4, "PK\x05\x06") == 0 &&
        at + kEndRecordSize + little_endian(*tail, at + 20, 2) <= tail->size()) {
      end = at;
      break;
    }
  }
  if (end == std::string::npos) return invalid_archive();
  Directory directory{little_endian(*tail, end + 10, 2), little_endian(*tail, end + 12, 4),
                      little_endian(*tail, end + 16, 4)};
  if (directory.count == 0xffff || directory.size == 0xffffffff || directory.offset == 0xffffffff) {
    // `end` counts from the start of the tail, while the locator, which sits just before the end
    // record, is read by its position in the file.
    const uint64_t end_at = tail_at + end;
    if (end_at < kZip64LocatorSize) return invalid_archive();
    auto locator = read_at(file, end_at - kZip64LocatorSize, kZip64LocatorSize);
    if (!locator) return fail(std::move(locator.error()));
    if (locator->compare(0, 4, "PK\x06\x07") != 0) return invalid_archive();
    const uint64_t record_at = little_endian(*locator, 8, 8);
    // The first comparison must come first: it keeps the subtraction from wrapping below zero.
    if (record_at > file_size || file_size - record_at < kZip64EndRecordSize)
      return invalid_archive();
    auto record = read_at(file, record_at, kZip64EndRecordSize);
    if (!record) return fail(std::move(record.error()));
    if (record->compare(0, 4, "PK\x06\x06") != 0) return invalid_archive();
    // All three values come from the ZIP64 record, even if only one was at its maximum.
    directory = {little_endian(*record, 32, 8), little_endian(*record, 40, 8),
                 little_endian(*record, 48, 8)};
  }
  // An entry takes at least 46 bytes, so a directory of 920 bytes can hold no more than 20. This
  // also bounds the memory reserved from the count.
  if (directory.offset > file_size || directory.size > file_size - directory.offset ||
      directory.count > directory.size / kDirectoryHeaderSize)
    return invalid_archive();
  return directory;
}

}  // namespace

Result<ZipArchive> open_zip_archive(const std::filesystem::path& path) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    // libzip takes over the source only when the open succeeds; after a failure it is still ours
    // to free.
    if (source) zip_source_free(source);
    // The message is copied before zip_error_fini, which may free the text it points to.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return fail(std::move(text));
  }
  zip_error_fini(&error);
  return ZipArchive(archive);
}

// Call this straight after the libzip call that failed, since a later one on the same archive may
// replace the error.
Error zip_failure(zip_t* archive) {
  return Error(zip_strerror(archive));
}

// Returns the bytes copied: fewer than `declared` when the data ends early, `declared` + 1 when it
// goes on too long. The buffer must not be empty, or a read of 0 bytes would pass for the end.
Result<uint64_t> copy_zip_entry(zip_file_t* entry, uint64_t declared, platform::File& out,
                                std::span<std::byte> buffer) {
  uint64_t copied = 0;
  for (;;) {
    // One byte past the declared size is asked for, to tell whether the data goes on.
    const uint64_t left = declared - copied;
    // Adding 1 to UINT64_MAX would wrap to 0 and ask for nothing.
    const uint64_t room = left == UINT64_MAX ? left : left + 1;
    const auto want = static_cast<zip_uint64_t>(std::min<uint64_t>(buffer.size(), room));
    const zip_int64_t n = zip_fread(entry, buffer.data(), want);
    if (n < 0) return fail(zip_file_strerror(entry));
    if (n == 0) return copied;
    const auto got = static_cast<uint64_t>(n);
    // The surplus byte is never written. With 10 declared and a buffer of 4, the third read asks
    // for 3 bytes; if it gets them, 2 are written and the result is 11.
    const uint64_t keep = std::min(got, declared - copied);
    if (auto s = out.write_all(buffer.first(static_cast<size_t>(keep))); !s)
      return fail(std::move(s.error()));
    copied += keep;
    if (got > keep) return declared + 1;
  }
}

Result<std::vector<StoredZipName>> read_stored_zip_names(const std::filesystem::path& path) {
  auto file = platform::open_read(path);
  if (!file) return fail(std::move(file.error()));
  auto file_size = file->size();
  if (!file_size) return fail(std::move(file_size.error()));
  auto directory = find_directory(*file, *file_size);
  if (!directory) return fail(std::move(directory.error()));
  auto headers = read_at(*file, directory->offset, static_cast<size_t>(directory->size));
  if (!headers) return fail(std::move(headers.error()));

  const std::string& cd = *headers;
  std::vector<StoredZipName> names;
  names.reserve(static_cast<size_t>(directory->count));
  size_t at = 0;
  for (uint64_t i = 0; i < directory->count; ++i) {
    // `at` never passes the end of the directory, because the lengths of the previous entry were
    // checked, so the subtraction cannot wrap.
    if (cd.size() - at < kDirectoryHeaderSize || cd.compare(at, 4, "PK\x01\x02") != 0)
      return invalid_archive();
    const size_t name_length = little_endian(cd, at + 28, 2);
    const size_t extra_length = little_endian(cd, at + 30, 2);
    const size_t comment_length = little_endian(cd, at + 32, 2);
    const size_t name_at = at + kDirectoryHeaderSize;
    // The three lengths are checked together, which covers the name, the extra fields and the
    // comment before any of them is read or skipped.
    if (cd.size() - name_at < name_length + extra_length + comment_length) return invalid_archive();
    StoredZipName entry{cd.substr(name_at, name_length), {}};
    // Extra fields: a tag, a length, then the data. A Unicode path field holds a version, the
    // stored name's CRC and the name.
    const size_t extra_end = name_at + name_length + extra_length;
    for (size_t field = name_at + name_length; extra_end - field >= 4;) {
      const auto tag = static_cast<uint16_t>(little_endian(cd, field, 2));
      const size_t length = little_endian(cd, field + 2, 2);
      // A field that claims more than the extra area holds ends the scan of extras, but the entry
      // and the paths already found are kept.
      if (extra_end - field - 4 < length) break;
      // Version and CRC take 1 + 4 bytes, so a field of length 12 carries a name of 7. The CRC is
      // not compared here.
      if (tag == kUnicodePathField && length >= 5)
        entry.unicode_paths.push_back(cd.substr(field + 4 + 5, length - 5));
      field += 4 + length;
    }
    names.push_back(std::move(entry));
    // The next header follows the comment: an 8-byte name without extras or comment moves `at` by
    // 54.
    at = extra_end + comment_length;
  }
  return names;
}

}  // namespace avrel
