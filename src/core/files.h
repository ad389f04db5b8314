// Files and the data folders: atomic writes, text and digests of files, and where the program and
// the game keep their data.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/error.h"
#include "platform/fs.h"

namespace avrel {

// The data folder's name under LOCALAPPDATA.
inline constexpr std::string_view kDataFolderName = "AvrelRP";

// The data folder, "AvrelRP" under LOCALAPPDATA. Stops the program when LOCALAPPDATA is missing,
// empty, relative or a root. Does not create the folder.
std::filesystem::path app_data_dir();
// The game's LocalLow data folder, beside the folder that LOCALAPPDATA names. Not created.
std::filesystem::path game_data_dir();

// The name `write_atomic` writes through: the extension replaced by the given identifier.
std::filesystem::path atomic_temp_name(const std::filesystem::path& target, std::string_view id);
// Whether the file name is one that `write_atomic` gives a temporary file of the target: the
// target's stem, a dot and 32 lower-case hexadecimal digits, as `random_id` draws them.
bool is_atomic_temp_name(const std::filesystem::path& name, const std::filesystem::path& target);
// Replaces the whole file in one step: a reader sees the old content or the new, never a part.
// The file and then its folder are flushed to the disk, so that after a power cut the new content
// is there whenever a later change is. The target's folder must exist. A failed write leaves no
// temporary file behind; a failed flush of the folder after the rename is still reported.
Status write_atomic(const std::filesystem::path& target, std::span<const std::byte> bytes);
Status write_atomic(const std::filesystem::path& target, std::string_view text);

// Creates the folder and every missing parent; an existing folder is fine.
Status create_folders(const std::filesystem::path& path);

// The file's text without leading byte-order marks and surrounding white space; empty when the
// file is missing, unreadable, larger than kMaxTextFileBytes or not UTF-8.
inline constexpr size_t kMaxTextFileBytes = 16 << 20;
std::string read_text_file(const std::filesystem::path& path);

// SHA-256 of the file's content as 64 upper-case hexadecimal characters.
Result<std::string> sha256_file_hex(const std::filesystem::path& path);
// The same, read from the handle's current position to its end, so that the digest is of the very
// file the handle holds.
Result<std::string> sha256_open_file_hex(platform::File& file);

// SHA-256 of bytes held in memory, in the same form.
std::string sha256_bytes_hex(std::span<const std::byte> bytes);

// A new version-4 UUID from the secure source, as 32 lower-case hexadecimal characters.
std::string random_id();

}  // namespace avrel
