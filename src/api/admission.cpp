/*
 * Obtains the ticket for one character in three backend calls that must run in this order: a
 * challenge gives a nonce, the ticket request answers it with a proof keyed by the session key,
 * and a "confirm" call through characters_call makes the ticket count. Separately, it judges from
 * the status document whether the server is online.
 */
#include "api/admission.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cstddef>

#include "api/auth_session.h"
#include "api/backend_client.h"
#include "api/characters.h"
#include "core/clock.h"
#include "core/hex.h"
#include "core/json.h"
#include "platform/data_protection.h"

namespace avrel {
namespace {

using nlohmann::json;

// The online report may lie this many seconds from now, either way.
constexpr uint64_t kOnlineWindow = 150;

// Wipes the secrets a request body held once it is no longer needed.
struct WipeOnExit {
  // A reference, so the text must outlive the guard. Both guards in request_admission are declared
  // after their string and are therefore destroyed before it, on early returns too.
  std::string& text;
  ~WipeOnExit() { platform::wipe_secret(text); }
};

}  // namespace

std::string admission_proof(std::string_view session_key, std::string_view nonce) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int size = 0;
  // HMAC writes 32 bytes for SHA-256 and sets size to that, so only the filled part of the larger
  // buffer is turned into 64 digits.
  HMAC(EVP_sha256(), session_key.data(), static_cast<int>(session_key.size()),
       reinterpret_cast<const unsigned char*>(nonce.data()), nonce.size(), mac.data(), &size);
  std::string proof = hex_lower(std::as_bytes(std::span(mac.data(), size)));
  platform::wipe_secret(std::as_writable_bytes(std::span(mac)));
  return proof;
}

Result<std::string> request_admission(const json& character, std::string_view expected_account) {
  auto session = current_session();
  if (!session) return fail(std::move(session.error()));
  // Compared before the first request, because the session key signs for the session's account
  // while the request below names expected_account.
  if (session->steam_id != expected_account) return fail("Le compte Avrel a changé");
  WipeOnExit wipe_key{session->session_key};

  auto challenge = get_json("rp/challenge");
  if (!challenge) return fail(std::move(challenge.error()));
  const json& nonce = json_member(*challenge, "nonce");
  if (!nonce.is_string()) return fail("Challenge invalide");

  std::string proof = admission_proof(session->session_key, nonce.get_ref<const std::string&>());
  WipeOnExit wipe_proof{proof};
  json request = {{"avatar", json_member(character, "Avatar")},
                  {"id", json_member(character, "Id")},
                  {"nonce", nonce},
                  {"proof", proof},
                  {"proposal", ""},
                  {"steam", std::string(expected_account)}};
  auto answer = post_json("rp/ticket", std::move(request));
  if (!answer) return fail(std::move(answer.error()));
  const json& ticket_value = json_member(*answer, "ticket");
  if (!ticket_value.is_string()) return fail("Ticket absent");
  std::string ticket = ticket_value.get<std::string>();
  if (!is_hex_text(ticket, 64)) {
    platform::wipe_secret(ticket);
    return fail("Ticket invalide");
  }

  json confirm = list_request_body();
  confirm["Action"] = "confirm";
  confirm["Id"] = ticket;
  auto confirmed = characters_call(std::move(confirm), expected_account);
  // The ticket leaves this function only once "Confirmed" is true; both ways of failing wipe it
  // first.
  if (!confirmed || !json_true(confirmed->answer, "Confirmed")) {
    platform::wipe_secret(ticket);
    if (!confirmed) return fail(std::move(confirmed.error()));
    return fail("Admission Steam non confirmée");
  }
  return ticket;
}

bool is_online(const StatusDocument& status) {
  // The JSON value true only: a text "true" or the number 1 is not.
  if (!json_true(status, "online")) return false;
  const uint64_t at = json_count(status, "at");
  const auto now = static_cast<uint64_t>(unix_now());
  // The smaller time is taken from the larger because unsigned subtraction would wrap. With now at
  // 1000, a report at 1149 is 149 s away and online, one at 1150 is not.
  const uint64_t distance = now > at ? now - at : at - now;
  return distance < kOnlineWindow;
}

}  // namespace avrel
