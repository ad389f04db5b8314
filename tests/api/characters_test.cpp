// The characters API against the fake backend; its request log is the evidence.
#include "api/characters.h"

#include <gtest/gtest.h>

#include "api/sign_in.h"
#include "support/account_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using test::kFakeSteamId;

// Narrows the backend's log to the characters endpoint, so a test can prove both what was sent and
// that nothing was.
class Characters : public test::AccountWorld {
 protected:
  std::vector<test::RecordedRequest> character_requests() {
    return backend.api().requests_to("/characters/api");
  }
};

// Follows a first use from start to end: no session and no expected account, so the call opens the
// browser, polls, stores the session, shows the identity and only then lists the characters.
TEST_F(Characters, WithoutSessionSignsInStoresSendsIdentityThenLists) {
  backend.set_auto_approve(true);
  std::vector<std::string> seen;
  // The order can only be checked from inside the notice, because the list request has already
  // gone out by the time the call returns.
  const IdentityNotice notice = [&](std::string label, std::optional<RgbaImage> picture) {
    seen.push_back(label);
    // At this moment the sign-in is done and stored, and no characters request has gone out.
    EXPECT_EQ(backend.signin().requests_to("/poll").size(), 1u);
    const auto stored = load_session_key();
    const auto held = signed_in_session().copy();
    // A failed ASSERT here leaves the lambda, not the test, so the call still goes on and the
    // later checks still run.
    ASSERT_TRUE(stored && held);
    EXPECT_TRUE(*stored == held->session_key);
    EXPECT_TRUE(character_requests().empty());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 64u);
  };

  auto reply = characters_call_with_ui(list_request_body(), "", notice);
  ASSERT_TRUE(reply) << reply.error().chain_text();
  // A vector of one element also proves that the notice ran exactly once.
  EXPECT_EQ(seen, std::vector<std::string>{test::kFakeNick});
  EXPECT_EQ(reply->display_name, test::kFakeNick);
  EXPECT_TRUE(reply->avatar_image);
  EXPECT_EQ(account_steam(account_of(reply->answer)), kFakeSteamId);
  EXPECT_EQ(world.wait_for_opened(1).size(), 1u);
  const auto sent = character_requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json()["Action"], "list");
  // The key came into being during the call, so it is added to the secrets before the search for
  // leaks.
  secrets.push_back(signed_in_session().copy()->session_key);
  expect_no_secret_in({});

  // The session now in force serves the next call without the browser.
  backend.signin().clear_requests();
  ASSERT_TRUE(characters_call(list_request_body(), kFakeSteamId));
  // The sign-in log was cleared before the second call, so even a single poll would show here.
  EXPECT_TRUE(backend.signin().requests().empty());
}

// Each case names an expected account. A session that does not fit it, or none at all, is then an
// error before any request, and the call does not start a sign-in of its own.
TEST_F(Characters, WrongOrMissingSessionFailsWithoutAnyRequest) {
  struct Case {
    const char* what;
    int64_t seconds_left;  // 0: no session at all
    const char* expected;
    const char* text;
  };
  const Case cases[] = {
      {"another account", 3600, "76561198000000002", "Compte Avrel modifié"},
      {"expired session", -1, kFakeSteamId, "Reconnecte-toi avec Discord."},
      {"no session", 0, kFakeSteamId, "Reconnecte-toi avec Discord."},
  };
  for (const Case& c : cases) {
    (void)signed_in_session().take();
    // The previous case's session was taken out above, so the cases do not affect each other. Zero
    // skips the sign-in altogether, while -1 counts as true and signs in with a session that ended
    // a second ago.
    if (c.seconds_left) sign_in(kFakeSteamId, c.seconds_left);
    backend.api().clear_requests();
    backend.signin().clear_requests();
    json body = list_request_body();
    // A delete rather than a list, since this is the action that must not go out under the wrong
    // account.
    body["Action"] = "delete";
    body["Id"] = "abc";
    // Any identity notice fails the test, as no case gets as far as having an identity to show.
    auto reply = characters_call_with_ui(body, c.expected, [](auto, auto) { FAIL(); });
    ASSERT_FALSE(reply) << c.what;
    EXPECT_EQ(reply.error().chain_text(), c.text) << c.what;
    expect_untouched();
  }
}

// It is the word in the refusal's text that ends the session, not the status: the next test sends
// 401 without a text and the session stays.
TEST_F(Characters, RefusalMentioningExpirySignsOut) {
  sign_in();
  backend.refuse("delete", 401, "Session expirée · Reconnecte-toi");
  json body = list_request_body();
  body["Action"] = "delete";
  auto reply = characters_call(body, kFakeSteamId);
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().chain_text(), "Session expirée · Reconnecte-toi");
  EXPECT_FALSE(signed_in_session().copy());
  EXPECT_FALSE(fs::exists(world.data_dir() / "discord-session.bin"));
  const auto files = data_files();
  // The session file is gone and a single revocation file has taken its place.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].starts_with("revoke-") && files[0].ends_with(".bin")) << files[0];
  // The prefix takes 7 characters and the extension 4, which leaves 32 of the 43 for the name
  // between them.
  EXPECT_EQ(files[0].size(), 43u);
  expect_no_secret_in({reply.error().chain_text()});
}

// None of these statuses may sign the user out by itself, neither a 401 nor a server fault. Both
// copies of the key, in memory and on disk, must survive.
TEST_F(Characters, RefusalWithoutTextKeepsTheSession) {
  for (int status : {400, 401, 403, 404, 426, 500, 503}) {
    (void)signed_in_session().take();
    // Every round starts from a new session, so a key lost in one status cannot hide behind
    // another.
    const std::string key = sign_in();
    backend.refuse("list", status, "");
    auto reply = characters_call(list_request_body(), "");
    ASSERT_FALSE(reply) << status;
    // Without a text from the backend the client words the error itself: 426 asks for an update,
    // and 503 for example gives "Requête refusée (HTTP 503)".
    const std::string text = status == 426
                                 ? "Mise à jour du launcher requise"
                                 : "Requête refusée (HTTP " + std::to_string(status) + ")";
    EXPECT_EQ(reply.error().chain_text(), text);
    const auto held = signed_in_session().copy();
    EXPECT_TRUE(held && held->session_key == key) << status;
    EXPECT_TRUE(load_session_key() == key) << status;
  }
  // Nor does a fault of the transfer: the client's own texts never mention expiry.
  test::FakeReply cut = test::FakeReply::json({{"Account", {{"Steam", kFakeSteamId}}}});
  // The reply announces 100 bytes more than it carries, so the transfer ends short and the client
  // reports a fault of its own.
  cut.content_length = cut.body.size() + 100;
  backend.api().on("POST", "/characters/api", cut);
  auto reply = characters_call(list_request_body(), "");
  ASSERT_FALSE(reply);
  // The address in the message shows that this is the transfer's error and not a refusal from the
  // backend.
  EXPECT_NE(reply.error().message().find("https://"), std::string::npos);
  EXPECT_TRUE(signed_in_session().copy());
}

TEST_F(Characters, AnswerOfAnotherAccountIsRefusedAndTheSessionStays) {
  const std::string key = sign_in();
  // Four ways to fail the identity check: another id, no Account at all, the right id as a number
  // instead of a string, and a document that is not an object.
  const json answers[] = {
      {{"Account", {{"Steam", "76561198000000002"}, {"Profiles", json::array()}}}},
      {{"Profiles", json::array()}},
      {{"Account", {{"Steam", 76561198000000001u}}}},
      json::array(),
  };
  for (const json& answer : answers) {
    backend.api().on("POST", "/characters/api", test::FakeReply::json(answer));
    auto reply = characters_call(list_request_body(), kFakeSteamId);
    ASSERT_FALSE(reply) << answer.dump();
    EXPECT_EQ(reply.error().chain_text(), "Identité incohérente");
    // The fault lies in the answer, not in the session, so the user stays signed in both in memory
    // and on disk.
    const auto held = signed_in_session().copy();
    EXPECT_TRUE(held && held->session_key == key);
    EXPECT_TRUE(fs::exists(world.data_dir() / "discord-session.bin"));
  }
}

// Identity comes from the session alone: the caller's id ending in 99 is replaced by the one
// ending in 01, so a body cannot speak for another account.
TEST_F(Characters, SessionReplacesSteamAndProofAndKeysGoInByteOrder) {
  sign_in();
  json body = list_request_body();
  body["Steam"] = "76561198000000099";
  body["Proof"] = std::string(64, 'f');
  ASSERT_TRUE(characters_call(body, ""));
  const auto sent = character_requests();
  ASSERT_EQ(sent.size(), 1u);
  // The proof is redacted first, which lets the rest be compared byte for byte, including the
  // order of the keys.
  EXPECT_EQ(redacted(sent[0].body),
            R"({"Action":"list","Avatar":"","First":"","Id":"","Last":"","Proof":"<secret>",)"
            R"("Steam":"76561198000000001"})");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
}

// The steps share one session and build on each other: the character created first is the one
// deleted at the end, found by the id that the backend returned.
TEST_F(Characters, ActionsOfTheFakeBackend) {
  sign_in();
  const json avatars = test::FakeBackend::sample_catalog()["avatars"];
  json create = list_request_body();
  create["Action"] = "create";
  create["First"] = "Ada";
  create["Last"] = "Rivière";
  create["Avatar"] = avatars[1]["barcode"];
  auto created = characters_call(create, kFakeSteamId);
  ASSERT_TRUE(created) << created.error().chain_text();
  ASSERT_EQ(account_profiles(account_of(created->answer)).size(), 1u);
  const Character ada = read_character(account_profiles(account_of(created->answer))[0]);
  // Created must name the same character as the profile list, since it is how a caller learns
  // which one is new.
  EXPECT_EQ(created_character(created->answer), ada.id);
  EXPECT_EQ(ada.first, "Ada");
  EXPECT_EQ(ada.avatar, avatars[1]["barcode"]);
  EXPECT_EQ(account_limit(account_of(created->answer)), 3u);

  json propose = list_request_body();
  propose["Action"] = "propose";
  propose["Link"] = "https://mod.io/g/bonelab/m/skin";
  propose["Visibility"] = "personal";
  auto proposed = characters_call(propose, kFakeSteamId);
  ASSERT_TRUE(proposed);
  EXPECT_EQ(proposed->answer["Submitted"], true);

  json remove = list_request_body();
  remove["Action"] = "delete";
  remove["Id"] = ada.id;
  auto deleted = characters_call(remove, kFakeSteamId);
  ASSERT_TRUE(deleted);
  EXPECT_TRUE(account_profiles(account_of(deleted->answer)).empty());

  // A refusal with a text that does not mention expiry is only an error.
  backend.refuse("create", 409, "Limite de personnages");
  auto refused = characters_call(create, kFakeSteamId);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().chain_text(), "Limite de personnages");
  EXPECT_TRUE(signed_in_session().copy());
}

// Neither case nor accent is folded: "expirée" matches, while "Expirée" and "expiree" do not. This
// matters because a match signs the user out.
TEST(CharactersText, MentionsExpiryMatchesTheWordExactly) {
  EXPECT_TRUE(mentions_expiry("Service Discord indisponible ou connexion expirée."));
  EXPECT_TRUE(mentions_expiry("Connexion Discord expirée"));
  EXPECT_FALSE(mentions_expiry("Connexion Discord Expirée"));
  EXPECT_FALSE(mentions_expiry("Connexion Discord expiree"));
  EXPECT_FALSE(mentions_expiry(""));
}

TEST(CharactersText, ListBodyAndReadersOfTheDocuments) {
  // Steam and Proof are absent from the plain body; the call adds them from the session.
  EXPECT_EQ(list_request_body().dump(),
            R"({"Action":"list","Avatar":"","First":"","Id":"","Last":""})");

  const json document = {{"Account",
                          {{"Steam", kFakeSteamId},
                           {"Profiles", json::array({{{"Id", "c1"},
                                                      {"First", "Ada"},
                                                      {"Balance", 12.5},
                                                      {"Wage", 25},
                                                      {"Interval", 1800},
                                                      {"Inventory", {{"Pomme", 2}}}}})},
                           {"Locked", json::array({"a", 3, "b"})},
                           {"Limit", 4}}},
                         {"Created", "c1"}};
  const json& account = account_of(document);
  EXPECT_EQ(account_steam(account), kFakeSteamId);
  // The number between the two strings is skipped and does not spoil the rest of the list.
  EXPECT_EQ(account_locked(account), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(account_limit(account), 4u);
  EXPECT_EQ(created_character(document), "c1");
  const Character c = read_character(account_profiles(account)[0]);
  EXPECT_EQ(c.id, "c1");
  // Amounts stay JSON values, so their text is what the backend wrote: 12.5 remains 12.5 and 25
  // does not become 25.0.
  EXPECT_EQ(c.balance.dump(), "12.5");
  EXPECT_EQ(c.wage.dump(), "25");
  EXPECT_EQ(c.interval, 1800u);
  EXPECT_EQ(c.inventory["Pomme"], 2);

  // Absent keys and keys of another type read as the defaults: the limit 3, five minutes.
  const json odd = {{"Account", {{"Steam", 7}, {"Profiles", {}}, {"Locked", "a"}, {"Limit", -1}}},
                    {"Created", nullptr}};
  // An id that is not a string reads as empty, so it cannot match an expected account.
  EXPECT_EQ(account_steam(account_of(odd)), "");
  EXPECT_TRUE(account_profiles(account_of(odd)).is_array());
  EXPECT_TRUE(account_profiles(account_of(odd)).empty());
  EXPECT_TRUE(account_locked(account_of(odd)).empty());
  EXPECT_EQ(account_limit(account_of(odd)), 3u);
  // Zero is a real limit and is kept; only absent, negative or otherwise unusable values fall back
  // to 3.
  EXPECT_EQ(account_limit(json{{"Limit", 0}}), 0u);
  EXPECT_EQ(account_limit(json{}), 3u);
  EXPECT_EQ(account_limit(json(nullptr)), 3u);
  EXPECT_EQ(created_character(odd), "");
  EXPECT_TRUE(account_profiles(json::array()).empty());
  // Money keeps whatever the backend gave, shown as its JSON text; a missing key is null.
  const Character empty = read_character({{"Id", 1}, {"Balance", "12"}, {"Interval", 1.5}});
  EXPECT_EQ(empty.id, "");
  EXPECT_EQ(empty.balance.dump(), R"("12")");
  EXPECT_EQ(empty.wage.dump(), "null");
  // The interval 1.5 is not a whole number, so it gives the default of 300, as -1 does below,
  // while 90 is kept.
  EXPECT_EQ(empty.interval, 300u);
  EXPECT_EQ(read_character({{"Interval", -1}}).interval, 300u);
  EXPECT_EQ(read_character({{"Interval", 90}}).interval, 90u);
  EXPECT_TRUE(empty.inventory.is_object());
}

}  // namespace
}  // namespace avrel
