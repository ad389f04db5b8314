/*
 * Places the data folders, replaces files whole, and reads or digests them. A write goes through a
 * temporary file beside the target, and the flush, close and rename must keep that order. Failures
 * come back as Status or Result, except that read_text_file turns them into an empty string and
 * app_data_dir ends the process.
 */
#include "core/files.h"

#include <unicode/uchar.h>

#include <array>

#include "core/hex.h"
#include "core/sha256.h"
#include "core/utf8.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/random.h"

namespace avrel {
namespace fs = std::filesystem;

fs::path app_data_dir() {
  const auto local = platform::get_env("LOCALAPPDATA");
  // An unusable variable cannot occur on the supported system; there is nowhere to report it.
  if (!local || local->empty()) platform::exit_now(101);
  const fs::path base(*local);
  if (!base.is_absolute() || base.parent_path() == base || !base.has_relative_path())
    platform::exit_now(101);
  return base / kDataFolderName;
}

fs::path game_data_dir() {
  // The first parent_path drops the name app_data_dir appended, the second drops the last folder
  // of LOCALAPPDATA: C:\Users\me\AppData\Local\AvrelRP leads to C:\Users\me\AppData\LocalLow.
  return app_data_dir().parent_path().parent_path() / "LocalLow" / "Stress Level Zero" / "BONELAB";
}

fs::path atomic_temp_name(const fs::path& target, std::string_view id) {
  fs::path temp = target;
  // Only the extension changes, so the temporary file stays in the target's folder and the later
  // rename never crosses volumes.
  temp.replace_extension(std::string(".") + std::string(id));
  return temp;
}

bool is_atomic_temp_name(const fs::path& name, const fs::path& target) {
  const std::string stem = target.stem().string() + ".";
  const std::string text = name.string();
  // For a target config.json the stem with its dot is 7 characters, so only names of exactly 39 go
  // on to the digit check.
  if (text.size() != stem.size() + 32 || !text.starts_with(stem)) return false;
  return text.find_first_not_of("0123456789abcdef", stem.size()) == std::string::npos;
}

Status write_atomic(const fs::path& target, std::span<const std::byte> bytes) {
  const fs::path temp = atomic_temp_name(target, random_id());
  auto file = platform::create_new(temp);
  if (!file) return fail(std::move(file.error()));
  // The temporary file may hold a credential, so it never outlives a failed write.
  auto abandon = [&](Error e) {
    file->close();
    std::error_code ignored;
    // A failed removal is ignored so that the caller gets the error that stopped the write.
    fs::remove(temp, ignored);
    return fail(std::move(e));
  };
  if (auto s = file->write_all(bytes); !s) return abandon(std::move(s.error()));
  // The content is flushed before the rename; otherwise a power cut could leave the target's name
  // on data that never reached the disk.
  if (auto s = file->flush_to_disk(); !s) return abandon(std::move(s.error()));
  file->close();
  if (auto s = platform::rename_replace(temp, target); !s) return abandon(std::move(s.error()));
  // The new name itself must reach the disk too, or a power cut could bring back the old file.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  return platform::flush_directory(folder);
}

Status write_atomic(const fs::path& target, std::string_view text) {
  return write_atomic(target, std::as_bytes(std::span(text.data(), text.size())));
}

Status create_folders(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return fail_os(ec.value());
  return {};
}

std::string read_text_file(const fs::path& path) {
  auto file = platform::open_read(path);
  if (!file) return {};
  auto read = file->read_to_end(kMaxTextFileBytes);
  if (!read) return {};
  const std::string& text = *read;

  // One pass both checks the encoding and finds where the trimmed text starts and ends.
  size_t begin = std::string::npos, end = 0;
  bool in_marks = true;
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const int32_t cp = next_code_point(text, i);
    if (cp < 0) return {};
    // A mark after the first other character is content, since U+FEFF is not White_Space.
    if (in_marks && cp == 0xFEFF) continue;
    in_marks = false;
    if (u_isUWhiteSpace(cp)) continue;
    if (begin == std::string::npos) begin = at;
    // The end follows each visible character, so inner spaces stay: "  a b " gives begin 2, end 5
    // and the text "a b".
    end = i;
  }
  if (begin == std::string::npos) return {};
  return text.substr(begin, end - begin);
}

Result<std::string> sha256_file_hex(const fs::path& path) {
  auto file = platform::open_read(path);
  if (!file) return fail(std::move(file.error()));
  return sha256_open_file_hex(*file);
}

Result<std::string> sha256_open_file_hex(platform::File& file) {
  Sha256 sha;
  std::array<std::byte, 8192> buffer;
  for (;;) {
    auto n = file.read_some(buffer);
    if (!n) return fail(std::move(n.error()));
    if (*n == 0) break;
    sha.update(std::span(buffer).first(*n));
  }
  return sha.finish_hex();
}

std::string sha256_bytes_hex(std::span<const std::byte> bytes) {
  Sha256 sha;
  sha.update(bytes);
  return sha.finish_hex();
}

std::string random_id() {
  std::array<std::byte, 16> bytes;
  platform::secure_random(bytes);
  // The version and variant bits are fixed here: a byte 6 of 0x3A becomes 0x4A, and a byte 8 of
  // 0xFF becomes 0xBF. The other 122 bits stay random.
  bytes[6] = (bytes[6] & std::byte{0x0F}) | std::byte{0x40};
  bytes[8] = (bytes[8] & std::byte{0x3F}) | std::byte{0x80};
  return hex_lower(bytes);
}

}  // namespace avrel
