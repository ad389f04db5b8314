/*
 * Both public calls funnel into one exchange: pick a session, stamp its identity on the body, post
 * it, then compare the account in the answer with that session. The session lives in shared state,
 * so a sign-in made here serves later calls and an expiry ends it for them too. The remaining
 * functions read the returned JSON without touching the session or the network.
 */
#include "api/characters.h"

#include "api/auth_session.h"
#include "api/backend_client.h"
#include "api/sign_in.h"
#include "core/json.h"

namespace avrel {
namespace {

using nlohmann::json;

std::string text_member(const json& object, const char* key) {
  return std::string(json_str(object, key));
}

// The valid session in force, signing in first when the caller allows it.
Result<AuthSession> session_for(std::string_view expected) {
  if (auto session = current_session()) {
    // A mismatch leaves the session in force untouched; only this call fails.
    if (!expected.empty() && expected != session->steam_id) return fail("Compte Avrel modifié");
    return session;
  }
  if (!expected.empty()) return fail("Reconnecte-toi avec Discord.");
  auto signed_in = discord_sign_in();
  if (!signed_in) return fail(std::move(signed_in.error()));
  // Stored before the request is sent, so the sign-in survives even if that request then fails.
  signed_in_session().replace(*signed_in);
  return signed_in;
}

Result<CharactersReply> call(json body, std::string_view expected, const IdentityNotice* notice) {
  // Checked before the session, so a malformed body never triggers a sign-in; the string-key
  // writes below also need an object.
  if (!body.is_object()) return fail("Requête Avrel invalide");
  auto session = session_for(expected);
  if (!session) return fail(std::move(session.error()));
  // The notice receives copies, because the reply takes the originals at the end.
  if (notice && *notice) (*notice)(session->display_name, session->avatar_image);

  body["Steam"] = session->steam_id;
  body["Proof"] = session->session_key;
  auto answer = post_json("characters/api", std::move(body));
  // An expired session is not retried: this call still fails, and a later one has to obtain a new
  // session.
  if (!answer) {
    // Only the backend's own refusal text can say so; the client's texts never do.
    if (mentions_expiry(answer.error().message())) clear_session();
    return fail(std::move(answer.error()));
  }
  // The type test comes first because get_ref throws on a value that is not a string.
  const json& steam = json_member(json_member(*answer, "Account"), "Steam");
  if (!steam.is_string() || steam.get_ref<const std::string&>() != session->steam_id)
    return fail("Identité incohérente");
  return CharactersReply{std::move(session->display_name), std::move(session->avatar_image),
                         std::move(*answer)};
}

}  // namespace

json list_request_body() {
  return {{"Action", "list"}, {"First", ""}, {"Last", ""}, {"Avatar", ""}, {"Id", ""}};
}

Result<CharactersReply> characters_call(json body, std::string_view expected_account) {
  return call(std::move(body), expected_account, nullptr);
}

Result<CharactersReply> characters_call_with_ui(json body, std::string_view expected_account,
                                                const IdentityNotice& notice) {
  return call(std::move(body), expected_account, &notice);
}

bool mentions_expiry(std::string_view text) {
  return text.find("expirée") != std::string_view::npos;
}

// The result refers into the document, which must outlive it; the fallback is static so that its
// reference stays valid too.
const json& account_of(const AccountDocument& document) {
  static const json empty = json::object();
  const json& account = json_member(document, "Account");
  return account.is_object() ? account : empty;
}

std::string account_steam(const json& account) {
  return text_member(account, "Steam");
}

const json& account_profiles(const json& account) {
  return json_elements(account, "Profiles");
}

// Elements that are not strings are skipped: ["a", 5, "b"] gives "a" and "b".
std::vector<std::string> account_locked(const json& account) {
  std::vector<std::string> barcodes;
  for (const json& barcode : json_elements(account, "Locked"))
    if (barcode.is_string()) barcodes.push_back(barcode.get<std::string>());
  return barcodes;
}

// A limit of 0 is kept as 0, while -1 or "5" gives 3.
uint64_t account_limit(const json& account) {
  return json_uint(account, "Limit").value_or(kDefaultCharacterLimit);
}

std::string created_character(const AccountDocument& document) {
  return text_member(document, "Created");
}

Character read_character(const json& object) {
  Character c;
  c.id = text_member(object, "Id");
  c.first = text_member(object, "First");
  c.last = text_member(object, "Last");
  c.avatar = text_member(object, "Avatar");
  c.job = text_member(object, "Job");
  c.balance = json_member(object, "Balance");
  c.wage = json_member(object, "Wage");
  c.interval = json_uint(object, "Interval").value_or(kDefaultWageInterval);
  const json& inventory = json_member(object, "Inventory");
  // Otherwise the member keeps its default {}, so the inventory is an object in every case.
  if (inventory.is_object()) c.inventory = inventory;
  return c;
}

}  // namespace avrel
