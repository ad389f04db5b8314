// ZIP archives made byte by byte, so that a test can also make the ones no honest tool writes:
// sizes that lie, link entries, names that climb out, more entries than any mod holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace avrel::test {

struct ZipEntry {
  // A file, or a folder when the name ends in "/"; the name is stored as given.
  ZipEntry(std::string entry_name, std::string entry_data = {})
      : name(std::move(entry_name)), data(std::move(entry_data)) {}

  // The headers declare this uncompressed size in place of the data's own.
  ZipEntry& declaring(uint64_t size) {
    declared_size = size;
    return *this;
  }
  // Made on Unix with this file mode in the external attributes (else made on MS-DOS).
  ZipEntry& with_mode(uint32_t mode) {
    unix_mode = mode;
    return *this;
  }
  // Kept as it is rather than deflated.
  ZipEntry& stored() {
    deflate = false;
    return *this;
  }

  std::string name;
  std::string data;
  bool deflate = true;
  std::optional<uint64_t> declared_size;
  std::optional<uint32_t> unix_mode;
};

// The archive's bytes: entries in order, ZIP64 records where a size or the count needs them.
// The same entries give the same bytes.
std::string make_zip(const std::vector<ZipEntry>& entries);

}  // namespace avrel::test
