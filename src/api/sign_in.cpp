/*
 * Signs the player in, with the stored session key if the backend still accepts it, else through a
 * page in the browser. discord_sign_in tries "resume" first and then runs browser_attempt, which
 * polls the backend until it answers with a session. Both paths build the result in make_session.
 * SignInCancel and SignInRestart are flags that end the polling from outside; a restart leads to a
 * fresh attempt, a cancel to an error.
 */
#include "api/sign_in.h"

#include <chrono>

#include "api/account_picture.h"
#include "api/backend_client.h"
#include "api/credential_store.h"
#include "config/hosts.h"
#include "core/clock.h"
#include "core/desktop.h"
#include "core/json.h"
#include "platform/data_protection.h"

namespace avrel {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(1500);
constexpr auto kAttemptLimit = std::chrono::seconds(180);

// 17 characters that read as an unsigned decimal number: 17 digits, or "+" and 16 digits.
bool is_account_text(std::string_view text) {
  if (text.size() != 17) return false;
  const size_t first = text[0] == '+' ? 1 : 0;
  for (size_t i = first; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// One browser attempt: a new login key, the start page, then polling until a session, an error
// or the end of the attempt's time.
Result<AuthSession> browser_attempt() {
  // Cleared first, so that the restart that ended the last attempt does not end this one too.
  SignInRestart.store(false, std::memory_order_relaxed);
  std::string key = login_key();
  // Wipes the login key on every way out, the error returns included.
  struct Wipe {
    std::string& text;
    ~Wipe() { platform::wipe_secret(text); }
  } wipe{key};

  auto start = auth_call("start", key);
  if (!start) return fail(std::move(start.error()));
  const std::string_view state = json_str(*start, "state");
  // Checked before it goes into the address: the accepted characters need no escaping there.
  if (!is_sign_in_state(state)) return fail("Session Discord invalide");
  const std::string page =
      "https://" + std::string(signin_host()) + "/start?state=" + std::string(state);
  if (auto opened = open_target(page); !opened) return fail(std::move(opened.error()));
  const auto began = clock().monotonic();

  for (;;) {
    const auto waited =
        std::chrono::duration_cast<std::chrono::seconds>(clock().monotonic() - began);
    // Whole seconds are compared before the sleep, so at 179.9 s one more round still runs.
    if (waited >= kAttemptLimit) return fail("Connexion Discord expirée");
    sleep_for(kPollInterval);
    if (SignInCancel.load(std::memory_order_relaxed)) return fail("Connexion annulée");
    if (SignInRestart.load(std::memory_order_relaxed)) return fail("Nouvelle connexion");
    auto poll = auth_call("poll", key);
    if (!poll) return fail(std::move(poll.error()));
    if (json_true(*poll, "waiting")) continue;
    auto session = make_session(*poll, std::string(json_str(*poll, "session")));
    if (!session) return fail(std::move(session.error()));
    // The session counts only once its key is stored; if that fails, the attempt fails.
    if (auto saved = save_session_key(session->session_key); !saved)
      return fail(
          std::move(saved.error()).context("Windows ne peut pas conserver la session Avrel."));
    return session;
  }
}

}  // namespace

bool is_sign_in_state(std::string_view text) {
  if (text.size() != 43) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Owns the key it is given and wipes it on refusal. An expiry equal to the present second is
// already too late: at 1000, 1000 is refused and 1001 accepted.
Result<AuthSession> make_session(const nlohmann::json& answer, std::string key) {
  const std::string_view account = json_str(answer, "account");
  const uint64_t expires = json_count(answer, "expires");
  if (!is_account_text(account) || expires <= static_cast<uint64_t>(unix_now()) ||
      key.size() != 64) {
    platform::wipe_secret(key);
    return fail("Session Avrel invalide");
  }
  AuthSession session;
  session.steam_id = std::string(account);
  session.display_name = std::string(json_str(answer, "nick"));
  session.expires_at = expires;
  session.avatar_image =
      fetch_account_picture(json_str(answer, "discord"), json_str(answer, "avatar"));
  session.session_key = std::move(key);
  return session;
}

Result<AuthSession> discord_sign_in() {
  // Cleared once per sign-in and not per attempt, so a cancel still holds after a restart.
  SignInCancel.store(false, std::memory_order_relaxed);

  if (auto stored = load_session_key()) {
    auto answer = auth_call("resume", *stored);
    if (!answer) {
      // A key the backend refuses will never be accepted again; keeping it would fail every
      // sign-in before the browser opens. Any other failure may pass, so the key stays.
      if (answer.error().http_status() != 403) return fail(std::move(answer.error()));
      retire_session_key();
    } else if (json_true(*answer, "expired")) {
      retire_session_key();
    } else {
      // The key moves into make_session, which then answers for wiping it. An invalid answer is
      // returned as an error and opens no browser.
      return make_session(*answer, std::move(*stored));
    }
    platform::wipe_secret(*stored);
  }

  for (;;) {
    auto attempt = browser_attempt();
    if (attempt) return attempt;
    // The flag decides, not the error: a restart asked for while another failure came back also
    // starts a new attempt.
    if (!SignInRestart.load(std::memory_order_relaxed)) return attempt;
  }
}

}  // namespace avrel
