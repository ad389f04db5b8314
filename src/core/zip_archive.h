// Reading ZIP archives (DEFLATE and ZIP64) through libzip: opening one, the reader's error texts,
// and an entry's data copied no further than the size the archive declares for it.
#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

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

}  // namespace avrel
