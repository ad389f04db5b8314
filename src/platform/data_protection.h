// Protection of small secrets for the current user: only the same user on the same machine can
// open what was protected, and a changed byte makes the blob unreadable.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"

namespace avrel::platform {

// Protects the bytes for the current user. The result is an opaque blob.
Result<std::vector<std::byte>> protect_for_user(std::span<const std::byte> plain);
// Opens a blob made by protect_for_user for this user. A blob of another user, or a damaged one,
// fails with the platform's invalid-data error.
Result<std::vector<std::byte>> unprotect_for_user(std::span<const std::byte> blob);

// Overwrites memory that held a secret, in a way the compiler does not drop.
void wipe_secret(std::span<std::byte> bytes);
inline void wipe_secret(std::string& text) {
  wipe_secret(std::as_writable_bytes(std::span(text.data(), text.size())));
}
inline void wipe_secret(std::vector<std::byte>& bytes) {
  wipe_secret(std::span(bytes));
}

}  // namespace avrel::platform
