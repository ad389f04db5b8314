// Reading ZIP archives (DEFLATE and ZIP64) through libzip: opening one, the reader's error texts,
// and an entry's data copied no further than the size the archive declares for it.
#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/fs.h"

namespace avrel {

struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipClose {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
// An archive open for reading; dropped without writing anything back.
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;
// One entry's data being read.
using ZipEntryData = std::unique_ptr<zip_file_t, ZipClose>;

// Opens the file for reading only; the error is the reader's text, with the system's reason.
Result<ZipArchive> open_zip_archive(const std::filesystem::path& path);
// The archive's last error, as the reader words it.
Error zip_failure(zip_t* archive);

// Copies the entry's data to `out`, never more than `declared` bytes. Gives the number of bytes
// copied, or declared + 1 when the data goes on past `declared`: that much is never written.
// `buffer` is the piece read at a time. A read error fails with the reader's text.
Result<uint64_t> copy_zip_entry(zip_file_t* entry, uint64_t declared, platform::File& out,
                                std::span<std::byte> buffer);

// One entry's name as the central directory stores it, every byte kept, and the names of its
// Unicode path fields, which a reader may give in its place. libzip hands names over as C strings,
// which a NUL cuts short, so a name from it can be checked against these.
struct StoredZipName {
  std::string name;
  std::vector<std::string> unicode_paths;
};

// The entries' names, read from the archive's central directory in its order, which is libzip's
// order of indexes too. Fails with "Archive invalide" when the directory cannot be found or runs
// past the file, or with the system's text.
Result<std::vector<StoredZipName>> read_stored_zip_names(const std::filesystem::path& path);

}  // namespace avrel
