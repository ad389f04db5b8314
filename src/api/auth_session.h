// The signed-in state of the player, held by one process-wide lock, and the two flags through which
// the window cancels or restarts a browser sign-in.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/image.h"

namespace avrel {

struct AuthSession {
  std::string session_key;   // 64 hexadecimal characters
  std::string steam_id;      // 17 characters of decimal text
  std::string display_name;  // may be empty
  std::optional<RgbaImage> avatar_image;
  uint64_t expires_at = 0;  // Unix seconds

  // Valid while the current Unix time is before the expiry.
  bool valid() const;
};

// The optional session of the process. Held only for a copy in or out, never across a request or
// a file operation.
class SignedInSession {
 public:
  std::optional<AuthSession> copy() const;
  void replace(AuthSession session);
  std::optional<AuthSession> take();

 private:
  mutable std::mutex mutex_;
  std::optional<AuthSession> session_;
};
SignedInSession& signed_in_session();

// Set by the window, read and cleared only by discord_sign_in.
extern std::atomic<bool> SignInRestart;
extern std::atomic<bool> SignInCancel;

// The per-attempt key of a browser sign-in: two random UUIDs as 64 lower-case hexadecimal digits.
std::string login_key();

// Empties the signed-in session and retires the stored key.
void clear_session();
// A copy of the valid signed-in session; "Connexion Discord requise" when there is none.
Result<AuthSession> current_session();
// The account of the valid signed-in session.
Result<std::string> current_account();

}  // namespace avrel
