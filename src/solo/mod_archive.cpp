#include "solo/mod_archive.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/path_safety.h"
#include "core/zip_archive.h"
#include "platform/fs.h"
#include "solo/installed_mods.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

constexpr size_t kCopyPiece = 65536;
// The file-type bits of a Unix mode that mark a symbolic link.
constexpr uint32_t kUnixLinkBits = 0xA000;

// The stored name with "\" as "/" and no trailing "/".
std::string entry_path(std::string stored) {
  for (char& c : stored)
    if (c == '\\') c = '/';
  while (!stored.empty() && stored.back() == '/') stored.pop_back();
  return stored;
}

// Whether the name libzip gives is one the central directory stores whole. A NUL in a stored name
// would reach the disk cut short at it, or turned into a space by the reader's guess of the
// encoding.
bool stored_whole(std::string_view given, const StoredZipName& stored) {
  if (stored.name.find('\0') != std::string::npos) return false;
  for (const std::string& path : stored.unicode_paths)
    if (path.find('\0') != std::string::npos) return false;
  if (given == stored.name) return true;
  return std::ranges::find(stored.unicode_paths, given) != stored.unicode_paths.end();
}

// Only an entry made on Unix records a mode, in the upper half of its external attributes.
bool is_link_entry(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  if (system != ZIP_OPSYS_UNIX || attributes == 0) return false;
  // Both bits must be set: a regular file's mode 0x81A4 keeps only 0x8000 under the mask, while a
  // link's 0xA1FF keeps 0xA000.
  return ((attributes >> 16) & kUnixLinkBits) == kUnixLinkBits;
}

}  // namespace

Result<fs::path> unpack_mod_archive(const fs::path& archive_path, const fs::path& into) {
  auto archive = open_zip_archive(archive_path);
  if (!archive) return fail(std::move(archive.error()));
  zip_t* zip = archive->get();
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0) return fail(zip_failure(zip));
  if (static_cast<uint64_t>(count) > kMaxArchiveEntries) return fail("Archive excessive");
  auto stored_names = read_stored_zip_names(archive_path);
  if (!stored_names) return fail(std::move(stored_names.error()));
  if (stored_names->size() != static_cast<uint64_t>(count)) return fail("Archive invalide");

  uint64_t remaining = kMaxArchiveBytes;
  std::optional<fs::path> pallet;
  std::vector<std::byte> buffer(kCopyPiece);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    ZipEntryData entry(zip_fopen_index(zip, i, 0));
    if (!entry) return fail(zip_failure(zip));
    const char* raw = zip_get_name(zip, i, ZIP_FL_ENC_RAW);
    if (!raw) return fail(zip_failure(zip));
    if (!stored_whole(raw, (*stored_names)[i])) return fail("Chemin non autorisé");
    const char* stored = zip_get_name(zip, i, ZIP_FL_ENC_GUESS);
    if (!stored) return fail(zip_failure(zip));
    const std::string_view stored_name(stored);
    const std::string name = entry_path(std::string(stored_name));
    if (!is_safe_relative_path(name) || is_link_entry(zip, i)) return fail("Chemin non autorisé");
    if (stored_name.ends_with('/') || stored_name.ends_with('\\')) continue;

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
      return fail(zip_failure(zip));
    if (stat.size > remaining) return fail("Archive excessive");
    remaining -= stat.size;

    const fs::path target = into / name;
    if (auto s = create_folders(target.parent_path()); !s) return fail(std::move(s.error()));
    auto out = platform::create_new(target);
    if (!out) return fail(std::move(out.error()));
    auto copied = copy_zip_entry(entry.get(), stat.size, *out, buffer);
    if (!copied) return fail(std::move(copied.error()));
    if (*copied != stat.size) return fail("Archive invalide");
    out->close();

    if (is_pallet_name(name)) {
      if (pallet) return fail("Plusieurs pallets");
      pallet = target;
    }
  }
  if (!pallet) return fail("Pallet absent");
  return *pallet;
}

}  // namespace avrel
