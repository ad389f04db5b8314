// The admission against the fake backend, and the server status rule on a fixed clock.
#include "api/admission.h"

#include <gtest/gtest.h>

#include "api/backend_client.h"
#include "api/characters.h"
#include "core/hex.h"
#include "support/account_world.h"

namespace avrel {
namespace {
using nlohmann::json;
using test::FakeReply;
using test::kFakeSteamId;

// The profile has no proposal of its own, so the ticket body built from it carries "proposal":"".
// "First" is not part of that body.
const json kCharacter = {{"Id", "c7"}, {"First", "Ada"}, {"Avatar", "Avrel.Sample.Avatar.Docker"}};

class Admission : public test::AccountWorld {
 protected:
  // GoogleTest builds a new fixture for each test, so the profile is registered afresh each time.
  Admission() { backend.add_profile(kFakeSteamId, kCharacter); }

  // Returns the body of the single ticket request. It uses EXPECT because ASSERT needs a void
  // function. With no request it returns a null json, on which a later value("nonce", "") throws.
  json ticket_request() {
    const auto sent = backend.api().requests_to("/rp/ticket");
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? json() : sent[0].json();
  }
};

TEST_F(Admission, ChallengeTicketAndConfirmation) {
  // The session key is kept so that the test can work out the proof by itself and look for the key
  // in what was sent.
  const std::string key = sign_in();
  auto ticket = request_admission(kCharacter, kFakeSteamId);
  ASSERT_TRUE(ticket) << ticket.error().chain_text();
  // Tickets are random, so each is added to the secrets once it is known. The redaction checks
  // further down depend on that.
  secrets.push_back(*ticket);
  EXPECT_TRUE(is_hex_text(*ticket, 64));

  const auto challenges = backend.api().requests_to("/rp/challenge");
  ASSERT_EQ(challenges.size(), 1u);
  const json sent = ticket_request();
  // The default "" turns a missing field into a failed comparison below instead of an exception.
  const std::string nonce = sent.value("nonce", "");
  const std::string proof = sent.value("proof", "");
  secrets.push_back(proof);
  // The proof is the fake's own HMAC of the nonce under the session key, and only it carries
  // the key.
  EXPECT_TRUE(proof == test::FakeBackend::proof_for(key, nonce));
  // EXPECT_TRUE over == prints just the expression on failure, where EXPECT_EQ would print both
  // proofs into the log.
  EXPECT_TRUE(proof == admission_proof(key, nonce));
  const std::string body = backend.api().requests_to("/rp/ticket")[0].body;
  EXPECT_EQ(body.find(key), std::string::npos);
  // The whole body is compared, so an added or renamed field fails here. The keys come in sorted
  // order because nlohmann::json keeps its objects sorted, and the proof shows as <secret> because
  // it was pushed above.
  EXPECT_EQ(redacted(body), R"({"avatar":"Avrel.Sample.Avatar.Docker","id":"c7","nonce":")" +
                                nonce +
                                R"(","proof":"<secret>","proposal":"",)"
                                R"("steam":"76561198000000001"})");

  // The confirmation goes through the characters API and carries the ticket.
  const auto confirms = backend.api().requests_to("/characters/api");
  ASSERT_EQ(confirms.size(), 1u);
  const json confirm = confirms[0].json();
  EXPECT_EQ(confirm["Action"], "confirm");
  // "Id" holds the ticket here, not the character's id "c7".
  EXPECT_TRUE(confirm["Id"] == *ticket);
  expect_no_secret_in({});
}

TEST_F(Admission, CharacterWithoutAvatarSendsNull) {
  sign_in();
  const json bare = {{"Id", "c8"}};
  backend.add_profile(kFakeSteamId, bare);
  auto ticket = request_admission(bare, kFakeSteamId);
  ASSERT_TRUE(ticket) << ticket.error().chain_text();
  secrets.push_back(*ticket);
  const json sent = ticket_request();
  // This has to be an ASSERT before the lookup: operator[] on a const json is undefined for a
  // missing key. It also tells an explicit null from a field left out.
  ASSERT_TRUE(sent.contains("avatar"));
  EXPECT_TRUE(sent["avatar"].is_null());
  EXPECT_EQ(sent["id"], "c8");
}

// The ticket request is written by hand, with a nonce the backend has just issued, so the proof is
// the one field that differs from what request_admission would send.
TEST_F(Admission, ProofUnderAnotherKeyIsRefusedByTheBackend) {
  sign_in();
  auto challenge = get_json("rp/challenge");
  ASSERT_TRUE(challenge);
  const std::string nonce = (*challenge)["nonce"];
  auto refused = post_json("rp/ticket", {{"avatar", kCharacter["Avatar"]},
                                         {"id", "c7"},
                                         {"nonce", nonce},
                                         {"proof", admission_proof(std::string(64, '0'), nonce)},
                                         {"proposal", ""},
                                         {"steam", kFakeSteamId}});
  ASSERT_FALSE(refused);
  // The text is the refusal's own body, which post_json passes on as the error message.
  EXPECT_EQ(refused.error().chain_text(), "Preuve refusée");
}

TEST_F(Admission, EveryFailureText) {
  const std::string good(64, 'a');
  const json confirmed = {{"Account", {{"Steam", kFakeSteamId}}}, {"Confirmed", true}};
  struct Case {
    const char* what;
    // An empty optional leaves that route to the fake's normal answer, so a row sets just the
    // steps it needs up to the one that fails.
    std::optional<FakeReply> challenge;
    std::optional<FakeReply> ticket;
    std::optional<FakeReply> confirmation;
    // The full chain text, except for texts starting with "status code", which are matched as the
    // end of the message.
    std::string text;
  };
  // Rows follow the order of the calls: challenge, ticket, confirmation. The ticket rows vary one
  // property at a time: 63 characters of valid hex, or 64 characters with a "g". The confirmation
  // rows fix the ticket to `good`, and "Confirmed" has to be the boolean true, so "true" as text
  // is refused.
  const std::vector<Case> cases = {
      {"nonce a number", FakeReply::json({{"nonce", 5}}), {}, {}, "Challenge invalide"},
      {"no nonce", FakeReply::json(json::object()), {}, {}, "Challenge invalide"},
      {"challenge refused", FakeReply::text(503, "x"), {}, {}, "status code 503"},
      {"ticket refused",
       {},
       FakeReply::text(403, "Personnage verrouillé"),
       {},
       "Personnage verrouillé"},
      {"ticket refused without text",
       {},
       FakeReply::text(426, ""),
       {},
       "Mise à jour du launcher requise"},
      {"no ticket", {}, FakeReply::json({{"tickets", good}}), {}, "Ticket absent"},
      {"ticket a number", {}, FakeReply::json({{"ticket", 7}}), {}, "Ticket absent"},
      {"63 characters",
       {},
       FakeReply::json({{"ticket", std::string(63, 'a')}}),
       {},
       "Ticket invalide"},
      {"a letter past f",
       {},
       FakeReply::json({{"ticket", std::string(63, 'a') + "g"}}),
       {},
       "Ticket invalide"},
      {"not confirmed",
       {},
       FakeReply::json({{"ticket", good}}),
       FakeReply::json({{"Account", {{"Steam", kFakeSteamId}}}, {"Confirmed", false}}),
       "Admission Steam non confirmée"},
      {"confirmation absent",
       {},
       FakeReply::json({{"ticket", good}}),
       FakeReply::json({{"Account", {{"Steam", kFakeSteamId}}}}),
       "Admission Steam non confirmée"},
      {"confirmed as text",
       {},
       FakeReply::json({{"ticket", good}}),
       FakeReply::json({{"Account", {{"Steam", kFakeSteamId}}}, {"Confirmed", "true"}}),
       "Admission Steam non confirmée"},
      {"confirmation for another account",
       {},
       FakeReply::json({{"ticket", good}}),
       FakeReply::json({{"Account", {{"Steam", "76561198000000002"}}}, {"Confirmed", true}}),
       "Identité incohérente"},
      {"confirmation refused",
       {},
       FakeReply::json({{"ticket", good}}),
       FakeReply::text(500, "Panne"),
       "Panne"},
  };
  // Gives the loop a session to copy. Its account and expiry are kept for all rows while the key
  // changes.
  sign_in();
  secrets.push_back(good);
  for (const Case& c : cases) {
    test::FakeBackend fresh;  // every route answered anew
    // The new fake needs a session of its own, so one is opened with the same expiry, and its key
    // then replaces the one in the signed-in session.
    const std::string key =
        fresh.open_session(kFakeSteamId, signed_in_session().copy()->expires_at);
    auto session = *signed_in_session().copy();
    session.session_key = key;
    signed_in_session().replace(session);
    secrets.push_back(key);
    fresh.add_profile(kFakeSteamId, kCharacter);
    // Set after the fake is built, so that the row's reply takes the place of the fake's own.
    if (c.challenge) fresh.api().on("GET", "/rp/challenge", *c.challenge);
    if (c.ticket) fresh.api().on("POST", "/rp/ticket", *c.ticket);
    if (c.confirmation) fresh.api().on("POST", "/characters/api", *c.confirmation);

    auto ticket = request_admission(kCharacter, kFakeSteamId);
    ASSERT_FALSE(ticket) << c.what;
    const std::string text = ticket.error().chain_text();
    // A refused GET names its full URL, so the message ends in "/rp/challenge: status code 503"
    // and the body "x" is left out.
    if (c.text.starts_with("status code"))
      EXPECT_TRUE(text.ends_with("/rp/challenge: " + c.text)) << c.what << ": " << text;
    else
      EXPECT_EQ(text, c.text) << c.what;
    // Redaction must change nothing, which shows that the error text holds none of the secrets
    // collected so far.
    EXPECT_TRUE(redacted(text) == text) << c.what << ": " << redacted(text);
  }
  expect_no_secret_in({});
}

TEST_F(Admission, UpperCaseTicketIsReturnedUnchanged) {
  sign_in();
  // 64 hex digits in upper case, up to the highest one. The ticket must pass the hex check and
  // come back without being lowered.
  const std::string upper = std::string(32, 'A') + std::string(32, 'F');
  secrets.push_back(upper);
  backend.api().on("POST", "/rp/ticket", FakeReply::json({{"ticket", upper}}));
  backend.api().on("POST", "/characters/api",
                   FakeReply::json({{"Account", {{"Steam", kFakeSteamId}}}, {"Confirmed", true}}));
  auto ticket = request_admission(kCharacter, kFakeSteamId);
  ASSERT_TRUE(ticket) << ticket.error().chain_text();
  EXPECT_TRUE(*ticket == upper);
}

// Covers no session, a valid session for another account, and the right account with a session
// that no longer counts.
TEST_F(Admission, SessionOfAnotherAccountOrNoneFailsBeforeAnyRequest) {
  EXPECT_EQ(request_admission(kCharacter, kFakeSteamId).error().chain_text(),
            "Connexion Discord requise");
  sign_in("76561198000000002");
  backend.api().clear_requests();
  backend.signin().clear_requests();
  EXPECT_EQ(request_admission(kCharacter, kFakeSteamId).error().chain_text(),
            "Le compte Avrel a changé");
  (void)signed_in_session().take();
  // With -1 the account is the right one, yet the answer is the same as with no session at all.
  sign_in(kFakeSteamId, -1);
  EXPECT_EQ(request_admission(kCharacter, kFakeSteamId).error().chain_text(),
            "Connexion Discord requise");
  expect_untouched();
}

TEST(ServerStatus, OnlineWithin150SecondsOfNowEitherWay) {
  // The clock must be fixed before `now` is read, or the rows at 149 and 150 seconds could shift
  // by a second.
  test::FakeClock clock;  // a fixed now
  const int64_t now = unix_now();
  struct Case {
    json status;
    bool online;
  };
  // The bound is strict on both sides: 149 seconds away is online, 150 is not. "at" must be an
  // integer and "online" the boolean true, so a double, a text or the number 1 gives false. An
  // array and a null must give false without throwing.
  const Case cases[] = {
      {{{"online", true}, {"at", now}}, true},
      {{{"online", true}, {"at", now - 149}}, true},
      {{{"online", true}, {"at", now - 150}}, false},
      {{{"online", true}, {"at", now + 149}}, true},
      {{{"online", true}, {"at", now + 150}}, false},
      {{{"online", true}}, false},
      {{{"online", true}, {"at", static_cast<double>(now)}}, false},
      {{{"online", true}, {"at", -1}}, false},
      {{{"online", true}, {"at", std::to_string(now)}}, false},
      {{{"online", "true"}, {"at", now}}, false},
      {{{"online", 1}, {"at", now}}, false},
      {{{"online", false}, {"at", now}}, false},
      {{{"at", now}}, false},
      {json::array({true, now}), false},
      {json(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_online(c.status), c.online) << c.status.dump();
}

TEST(ServerStatus, BeforeNineteenSeventyNowReadsAsZero) {
  test::FakeClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(-1000)));
  // Now reads as 0, so 149 is within the window and 150 is not. Taken as -1000, now would be 1149
  // seconds from 149 and the first check would fail.
  EXPECT_TRUE(is_online({{"online", true}, {"at", 149}}));
  EXPECT_FALSE(is_online({{"online", true}, {"at", 150}}));
}

}  // namespace
}  // namespace avrel
