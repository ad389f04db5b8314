/*
 * Keeps the session key and one modio token per account in files encrypted for the current user.
 * Saving checks the value, encrypts it and writes the file; loading reverses this and yields
 * nothing on any failure. Both directions pass through dpapi_transform, which wipes its input.
 * Signing out renames the session key file to a "revoke-" name and then starts the revocation
 * worker.
 */
#include "api/credential_store.h"

#include <array>
#include <system_error>

#include "core/ascii.h"
#include "core/files.h"
#include "core/hex.h"
#include "core/utf8.h"
#include "platform/data_protection.h"
#include "platform/fs.h"

namespace avrel {
namespace fs = std::filesystem;

namespace {

// Applies to the input of either direction: 8191 bytes pass, 8192 are refused.
constexpr size_t kMaxTransformSize = 8191;
constexpr std::string_view kRetiredPrefix = "revoke-";
constexpr std::string_view kRetiredSuffix = ".bin";

// The opened content of a credential file, or nothing. The limit holds for what is read from the
// open file, so a file swapped in or grown in between cannot slip past it.
std::optional<std::vector<std::byte>> read_protected_file(const fs::path& path) {
  auto file = platform::open_read(path);
  if (!file) return std::nullopt;
  auto blob = file->read_to_end(kMaxCredentialFileSize);
  if (!blob) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::byte*>(blob->data());
  auto plain = dpapi_transform(std::vector<std::byte>(bytes, bytes + blob->size()), false);
  if (!plain) return std::nullopt;
  return std::move(*plain);
}

// Takes the bytes into a text and wipes the buffer they came in.
std::string take_text(std::vector<std::byte>& bytes) {
  std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  platform::wipe_secret(bytes);
  return text;
}

// Makes the copy that dpapi_transform consumes and wipes; the text behind the view stays for the
// caller to wipe.
std::vector<std::byte> secret_bytes(std::string_view text) {
  const auto* p = reinterpret_cast<const std::byte*>(text.data());
  return std::vector<std::byte>(p, p + text.size());
}

}  // namespace

std::string retired_key_name(std::string_view id) {
  return std::string(kRetiredPrefix) + std::string(id) + std::string(kRetiredSuffix);
}

bool is_retired_key_name(std::string_view name) {
  // The exact length, 7 + 32 + 4 = 43, leaves room for one 32-character id between prefix and
  // suffix. The characters of the id are not examined.
  return name.size() == kRetiredPrefix.size() + 32 + kRetiredSuffix.size() &&
         name.starts_with(kRetiredPrefix) && name.ends_with(kRetiredSuffix);
}

// Takes the buffer by value so that it can wipe it on every path, refusals included. Callers that
// still need the input must keep their own copy.
Result<std::vector<std::byte>> dpapi_transform(std::vector<std::byte> bytes, bool protect) {
  if (bytes.empty() || bytes.size() > kMaxTransformSize) {
    platform::wipe_secret(bytes);
    return fail("Format de session invalide");
  }
  auto out = protect ? platform::protect_for_user(bytes) : platform::unprotect_for_user(bytes);
  platform::wipe_secret(bytes);
  return out;
}

bool is_session_key(std::string_view text) {
  return is_hex_text(text, 64);
}

std::optional<std::string> read_session_key_file(const fs::path& path) {
  auto plain = read_protected_file(path);
  if (!plain) return std::nullopt;
  std::string key = take_text(*plain);
  // A session key is plain ASCII, so this also rules out anything that is not UTF-8.
  if (!is_session_key(key)) {
    platform::wipe_secret(key);
    return std::nullopt;
  }
  return key;
}

Status save_session_key(std::string_view key) {
  if (!is_session_key(key)) return fail("Session invalide");
  auto blob = dpapi_transform(secret_bytes(key), true);
  if (!blob) return fail(std::move(blob.error()));
  return write_atomic(app_data_dir() / kSessionKeyFile, *blob);
}

std::optional<std::string> load_session_key() {
  const fs::path data = app_data_dir();
  // While this marker exists, even a valid stored key is ignored. save_session_key does not remove
  // the marker.
  if (platform::exists_no_follow(data / kSignedOutFile).value_or(false)) return std::nullopt;
  return read_session_key_file(data / kSessionKeyFile);
}

void retire_session_key() {
  const fs::path data = app_data_dir();
  const fs::path stored = data / kSessionKeyFile;
  if (platform::exists_no_follow(stored).value_or(false)) {
    // A key that cannot be moved aside is deleted, so that it is never used again.
    if (!platform::rename_noreplace(stored, data / retired_key_name(random_id()))) {
      std::error_code ignored;
      fs::remove(stored, ignored);
    }
  }
  // Started after the rename, so the file already has its retired name, and started even when no
  // key was stored.
  spawn_revocation_worker();
}

Result<fs::path> modio_token_path(std::string_view account) {
  // Only 1 to 32 digits pass, so the account cannot bring a path separator into the file name.
  // Account "123" gives "modio-123.bin".
  if (account.empty() || account.size() > 32 || !is_ascii_digits(account))
    return fail("Compte Avrel requis");
  return app_data_dir() / ("modio-" + std::string(account) + ".bin");
}

Status save_modio_token(std::string_view account, std::string_view token) {
  auto path = modio_token_path(account);
  if (!path) return fail(std::move(path.error()));
  // The account is encrypted along with the token, which ties the content to its file name. For
  // account "123" and token "abc" the text is "modio/123/abc".
  std::string text = "modio/" + std::string(account) + "/" + std::string(token);
  auto blob = dpapi_transform(secret_bytes(text), true);
  platform::wipe_secret(text);
  if (!blob) return fail(std::move(blob.error()));
  return write_atomic(*path, *blob);
}

std::optional<std::string> load_modio_token(std::string_view account) {
  auto path = modio_token_path(account);
  if (!path) return std::nullopt;
  auto plain = read_protected_file(*path);
  if (!plain) return std::nullopt;
  std::string text = take_text(*plain);
  const std::string prefix = "modio/" + std::string(account) + "/";
  std::optional<std::string> token;
  // A file holding another account's token fails the prefix test. For account "123" the prefix is
  // 10 characters long, and the rest is the token, copied out before the text is wiped.
  if (is_valid_utf8(text) && text.starts_with(prefix)) token = text.substr(prefix.size());
  platform::wipe_secret(text);
  return token;
}

Status forget_modio_token(std::string_view account) {
  auto path = modio_token_path(account);
  if (!path) return fail(std::move(path.error()));
  std::error_code ec;
  fs::remove(*path, ec);
  // A file that is already gone counts as forgotten, so calling this twice is no error.
  if (ec && ec != std::errc::no_such_file_or_directory) return fail_os(ec.value());
  return {};
}

}  // namespace avrel
