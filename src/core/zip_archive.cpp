/*
 * Opens archives through libzip and copies entries in pieces of at most the buffer's size. The
 * buffer must not be empty, since a read of zero bytes counts as the end of the data.
 */
#include "core/zip_archive.h"

#include <algorithm>
#include <string>

namespace avrel {

Result<ZipArchive> open_zip_archive(const std::filesystem::path& path) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    // libzip takes over the source only when the open succeeds, so a failed open leaves it to be
    // freed here.
    if (source) zip_source_free(source);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return fail(std::move(text));
  }
  zip_error_fini(&error);
  return ZipArchive(archive);
}

Error zip_failure(zip_t* archive) {
  return Error(zip_strerror(archive));
}

Result<uint64_t> copy_zip_entry(zip_file_t* entry, uint64_t declared, platform::File& out,
                                std::span<std::byte> buffer) {
  uint64_t copied = 0;
  for (;;) {
    // One byte past the declared size is asked for, to tell whether the data goes on.
    const uint64_t left = declared - copied;
    // Adding one to UINT64_MAX would wrap to 0 and look like the end of the data.
    const uint64_t room = left == UINT64_MAX ? left : left + 1;
    const auto want = static_cast<zip_uint64_t>(std::min<uint64_t>(buffer.size(), room));
    const zip_int64_t n = zip_fread(entry, buffer.data(), want);
    if (n < 0) return fail(zip_file_strerror(entry));
    if (n == 0) return copied;
    const auto got = static_cast<uint64_t>(n);
    // With declared 10 and a buffer of 8, the second read asks for 3; if it gets 3, 2 are written
    // and 11 is returned.
    const uint64_t keep = std::min(got, declared - copied);
    if (auto s = out.write_all(buffer.first(static_cast<size_t>(keep))); !s)
      return fail(std::move(s.error()));
    copied += keep;
    if (got > keep) return declared + 1;
  }
}

}  // namespace avrel
