// The player's secrets on disk: the backend session key and the mod.io tokens, each protected for
// the current user, and the retirement of session keys that are no longer wanted.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace avrel {

// Names of the credential files in the data folder.
inline constexpr std::string_view kSessionKeyFile = "discord-session.bin";
inline constexpr std::string_view kSignedOutFile = "signed-out";

// A retired key waiting for revocation: "revoke-" and 32 hexadecimal digits, then ".bin".
std::string retired_key_name(std::string_view id);
bool is_retired_key_name(std::string_view name);

// A credential file larger than this is never read.
inline constexpr uint64_t kMaxCredentialFileSize = 8192;

// Protects (true) or opens (false) one buffer of 1 to 8,191 bytes for the current user. The input
// is consumed and wiped.
Result<std::vector<std::byte>> dpapi_transform(std::vector<std::byte> bytes, bool protect);

// Whether the text is a session key: 64 hexadecimal digits of either case.
bool is_session_key(std::string_view text);

// The session key a file holds; nothing on any problem.
std::optional<std::string> read_session_key_file(const std::filesystem::path& path);
// Stores the key as "discord-session.bin".
Status save_session_key(std::string_view key);
// The stored key, unless the player signed out.
std::optional<std::string> load_session_key();
// Moves the stored key aside for revocation and starts the revocation worker.
void retire_session_key();

// The token file of an account: 1 to 32 decimal digits.
Result<std::filesystem::path> modio_token_path(std::string_view account);
// Stores the account's read-only mod.io token.
Status save_modio_token(std::string_view account, std::string_view token);
// The account's token; nothing when there is none or it is unreadable or another account's.
std::optional<std::string> load_modio_token(std::string_view account);
// Deletes the account's token file; success when there is none.
Status forget_modio_token(std::string_view account);

// Sends "logout" for every retired key and deletes those the backend accepted.
void revoke_pending_sessions();
// Runs revoke_pending_sessions on a detached thread.
void spawn_revocation_worker();

}  // namespace avrel
