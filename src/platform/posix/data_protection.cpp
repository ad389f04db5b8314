// Stand-in for the user-scoped data protection of the desktop: AES-256-GCM under a random key of
// the user's own, kept in the roaming profile where the desktop keeps its protection keys, never in
// the program's data folder and never built into the program.
#include "platform/data_protection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/env.h"
#include "platform/fs.h"
#include "platform/random.h"

namespace avrel::platform {
namespace {
namespace fs = std::filesystem;

// A blob is magic, nonce, ciphertext and tag in that order: 4 + 12 + n + 16 bytes, so 10 secret
// bytes make 42. These values are part of the stored format, and changing one makes existing blobs
// unreadable.
constexpr std::array<unsigned char, 4> kMagic = {'A', 'V', 'P', '1'};
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

// Wiped when it goes out of scope, whatever way the function leaves.
struct UserKey {
  std::array<unsigned char, kKeySize> bytes{};
  ~UserKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// One code for every bad blob, whether too short, wrongly marked or failing authentication. Key
// failures keep their own codes.
std::unexpected<Error> invalid_data() {
  return fail_os(EBADMSG);
}

// The folder sits beside the local one: "/home/u/AppData/Local" gives
// "/home/u/AppData/Roaming/Microsoft/Protect". A variable that is unset, empty, relative or just
// the root is refused.
Result<fs::path> key_folder() {
  const auto local = get_env("LOCALAPPDATA");
  if (!local || local->empty()) return fail_os(ENOENT);
  const fs::path base(*local);
  if (!base.is_absolute() || !base.has_relative_path()) return fail_os(ENOENT);
  return base.parent_path() / "Roaming" / "Microsoft" / "Protect";
}

// Reads exactly one key from the file; nothing else there is a key.
Status read_key(const fs::path& path, UserKey& key) {
  // O_NOFOLLOW makes the open fail when the key file itself is a link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail_os(errno);
  File file = NativeAccess::adopt<File>(fd);
  std::string buffer;
  // Room for one byte past the key, which read_to_end needs to notice a longer file. It also keeps
  // the string from reallocating and leaving key bytes in freed memory.
  buffer.reserve(kKeySize + 1);
  const Status read = file.read_to_end(buffer, kKeySize);
  const bool ok = read && buffer.size() == kKeySize;
  if (ok) std::memcpy(key.bytes.data(), buffer.data(), kKeySize);
  wipe_secret(buffer);
  // A file that is too long is reported like one that is too short: 33 bytes and 31 both end as
  // EINVAL.
  if (!read && read.error().os_error() != EFBIG) return read;
  if (!ok) return fail_os(EINVAL);
  return {};
}

Status make_private_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder.parent_path(), ec);
  if (ec) return fail_os(ec.value());
  // Only this last folder gets mode 0700; its parents get the default. The chmod below also covers
  // a folder that existed already.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail_os(errno);
  if (::chmod(folder.c_str(), 0700) != 0) return fail_os(errno);
  return {};
}

// The user's key, made on first use. Two processes making it at once end up with the same key:
// each writes a temporary file and only the first rename into place wins.
Status user_key(UserKey& key) {
  auto folder = key_folder();
  if (!folder) return fail(std::move(folder.error()));
  const fs::path path = *folder / "user-key.bin";
  auto read = read_key(path, key);
  // Only a missing file leads to a new key. A damaged or unreadable one is an error, because
  // replacing it would make every blob protected under it unreadable.
  if (read || read.error().os_error() != ENOENT) return read;

  if (auto made = make_private_folder(*folder); !made) return made;
  std::array<std::byte, 16> id;
  // A random suffix gives each process its own temporary file.
  secure_random(id);
  std::string suffix;
  for (std::byte b : id) {
    static const char* digits = "0123456789abcdef";
    suffix += digits[std::to_integer<unsigned>(b) >> 4];
    suffix += digits[std::to_integer<unsigned>(b) & 15];
  }
  const fs::path temp = *folder / ("user-key." + suffix);
  auto file = create_new(temp);  // 0600
  if (!file) return fail(std::move(file.error()));
  secure_random(std::as_writable_bytes(std::span(key.bytes)));
  auto written = file->write_all(std::as_bytes(std::span(key.bytes)));
  // Flushed before the rename, so that the final name does not appear before the key's bytes are
  // on disk.
  if (written) written = file->flush_to_disk();
  file->close();
  // Must not replace: another process may already have protected data under the key that is in
  // place.
  if (written) written = rename_noreplace(temp, path);
  std::error_code ignored;
  if (!written) {
    fs::remove(temp, ignored);
    // The other process won, so its key overwrites the one generated here.
    if (written.error().os_error() == EEXIST) return read_key(path, key);
    return written;
  }
  return {};
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

void wipe_secret(std::span<std::byte> bytes) {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

Result<std::vector<std::byte>> protect_for_user(std::span<const std::byte> plain) {
  // OpenSSL takes lengths as int, so larger input is refused before the cast below.
  if (plain.size() > INT_MAX / 2) return fail_os(EINVAL);
  UserKey key;
  if (auto k = user_key(key); !k) return fail(std::move(k.error()));

  std::vector<std::byte> blob(kMagic.size() + kNonceSize + plain.size() + kTagSize);
  auto* out = reinterpret_cast<unsigned char*>(blob.data());
  std::memcpy(out, kMagic.data(), kMagic.size());
  unsigned char* nonce = out + kMagic.size();
  // Each blob needs a fresh nonce, since repeating one under the same key breaks GCM. Protecting
  // the same bytes twice therefore gives different blobs.
  secure_random(std::span(blob).subspan(kMagic.size(), kNonceSize));
  unsigned char* body = nonce + kNonceSize;

  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0;
  // The order is fixed: the magic goes in first as authenticated but unencrypted data (null
  // output), then the plaintext, and the tag can be fetched only after the final call. GCM adds no
  // padding, so the ciphertext is as long as the plaintext and the tag follows it directly.
  const bool ok =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, kMagic.data(), kMagic.size()) &&
      EVP_EncryptUpdate(ctx.get(), body, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) &&
      EVP_EncryptFinal_ex(ctx.get(), body + len, &len) &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, body + plain.size());
  if (!ok) return fail_os(EIO);
  return blob;
}

Result<std::vector<std::byte>> unprotect_for_user(std::span<const std::byte> blob) {
  const size_t overhead = kMagic.size() + kNonceSize + kTagSize;
  // The lower bound keeps the subtraction for body_size from wrapping. Exactly 32 bytes is a blob
  // of an empty plaintext.
  if (blob.size() < overhead || blob.size() > INT_MAX / 2) return invalid_data();
  const auto* in = reinterpret_cast<const unsigned char*>(blob.data());
  if (std::memcmp(in, kMagic.data(), kMagic.size()) != 0) return invalid_data();
  UserKey key;
  // This too makes a key when none exists; a blob from an earlier key then fails authentication
  // and counts as invalid data.
  if (auto k = user_key(key); !k) return fail(std::move(k.error()));

  const unsigned char* nonce = in + kMagic.size();
  const unsigned char* body = nonce + kNonceSize;
  const size_t body_size = blob.size() - overhead;
  std::vector<std::byte> plain(body_size);
  auto* out = reinterpret_cast<unsigned char*>(plain.data());

  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) return fail_os(ENOMEM);
  int len = 0;
  std::array<unsigned char, kTagSize> tag;
  std::memcpy(tag.data(), body + body_size, kTagSize);
  // Mirrors the encryption, with the magic as the same additional data. The tag must be set before
  // the final call, which checks it; until that succeeds, the bytes in `plain` are unverified.
  const bool ok =
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, kMagic.data(), kMagic.size()) &&
      EVP_DecryptUpdate(ctx.get(), out, &len, body, static_cast<int>(body_size)) &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) &&
      EVP_DecryptFinal_ex(ctx.get(), out + len, &len);
  if (!ok) {
    // Nothing of an unauthenticated plaintext is handed out or left in memory.
    wipe_secret(plain);
    return invalid_data();
  }
  return plain;
}

}  // namespace avrel::platform
