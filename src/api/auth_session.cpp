#include "api/auth_session.h"

#include "api/credential_store.h"
#include "core/clock.h"
#include "core/files.h"

namespace avrel {

std::atomic<bool> SignInRestart{false};
std::atomic<bool> SignInCancel{false};

bool AuthSession::valid() const {
  // unix_now reads 0 before 1970, so every session with an expiry then counts as valid.
  return static_cast<uint64_t>(unix_now()) < expires_at;
}

std::optional<AuthSession> SignedInSession::copy() const {
  std::lock_guard lock(mutex_);
  return session_;
}

void SignedInSession::replace(AuthSession session) {
  std::optional<AuthSession> old;  // released after the lock, which is freed first
  std::lock_guard lock(mutex_);
  old = std::exchange(session_, std::move(session));
}

std::optional<AuthSession> SignedInSession::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(session_, std::nullopt);
}

SignedInSession& signed_in_session() {
  // Never destroyed: worker threads may still read it while the process ends.
  static SignedInSession* slot = new SignedInSession;
  return *slot;
}

std::string login_key() {
  return random_id() + random_id();
}

void clear_session() {
  (void)signed_in_session().take();
  retire_session_key();  // after the lock is released: it touches files and starts a thread
}

Result<AuthSession> current_session() {
  auto session = signed_in_session().copy();
  if (session && session->valid()) return std::move(*session);
  return fail("Connexion Discord requise");
}

Result<std::string> current_account() {
  auto session = current_session();
  if (!session) return fail(std::move(session.error()));
  return std::move(session->steam_id);
}

}  // namespace avrel
