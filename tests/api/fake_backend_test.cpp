// The fake backend that the local stack serves holds together through the real client: a browser
// sign-in, the characters API, an admission, a package download and the outside hosts.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/backend_client.h"
#include "config/hosts.h"
#include "support/fake_backend.h"
#include "support/test_world.h"

namespace avrel {
namespace {

using nlohmann::json;

std::string https(std::string_view host, std::string_view path) {
  return "https://" + std::string(host) + path.data();
}

// One long sequence in which each step uses what an earlier one gave: the state leads to the
// approval, the approval to the session, the session to a character, and the character to a
// ticket.
TEST(FakeBackend, SignInCharactersAndAdmissionHoldTogether) {
  test::FakeBackend backend;

  // The polls below repeat this same value, which ties them to the sign-in started here. The
  // browser page is given the state instead.
  auto start = auth_call("start", std::string(64, 'a'));
  ASSERT_TRUE(start) << start.error().message();
  const std::string state = (*start)["state"];
  EXPECT_EQ(state.size(), 43u);

  HttpRequest page;
  page.url = https(signin_host(), "/start?state=" + state);
  auto shown = backend_agent().send(page);
  ASSERT_TRUE(shown) << shown.error().message();
  EXPECT_EQ(shown->status, 200);
  // The page has to carry the state in a form field, so that the approval can name the sign-in it
  // belongs to.
  EXPECT_NE(shown->body.find("name=\"state\" value=\"" + state + "\""), std::string::npos);
  page.url = https(signin_host(), "/start?state=unknown");
  EXPECT_EQ(backend_agent().send(page)->status, 404);

  // The same poll is made before and after the approval: first it only says to wait, then it
  // brings the session and the account.
  auto waiting = auth_call("poll", std::string(64, 'a'));
  ASSERT_TRUE(waiting);
  EXPECT_EQ((*waiting)["waiting"], true);
  ASSERT_TRUE(backend.approve_sign_in(state));
  auto signed_in = auth_call("poll", std::string(64, 'a'));
  ASSERT_TRUE(signed_in);
  const std::string session = (*signed_in)["session"];
  EXPECT_EQ(session.size(), 64u);
  EXPECT_EQ((*signed_in)["account"], test::kFakeSteamId);
  EXPECT_EQ((*auth_call("resume", session))["account"], test::kFakeSteamId);

  // post_json adds no identity, so this helper puts in the Steam and Proof that the client
  // otherwise takes from its session. The body is taken by value and can be moved on.
  auto call = [&](json body) {
    body["Steam"] = test::kFakeSteamId;
    body["Proof"] = session;
    return post_json("characters/api", std::move(body));
  };
  auto created = call({{"Action", "create"},
                       {"First", "Ada"},
                       {"Last", "Rivière"},
                       {"Avatar", test::FakeBackend::sample_catalog()["avatars"][1]["barcode"]},
                       {"Id", ""}});
  ASSERT_TRUE(created) << created.error().message();
  const json character = (*created)["Account"]["Profiles"][0];
  EXPECT_EQ((*created)["Created"], character["Id"]);

  // The key is a parameter of its own, so that a proof can be made with a key other than that of
  // the session.
  auto ticket_request = [&](const std::string& nonce, const std::string& key) {
    return post_json("rp/ticket", {{"avatar", character["Avatar"]},
                                   {"id", character["Id"]},
                                   {"nonce", nonce},
                                   {"proof", test::FakeBackend::proof_for(key, nonce)},
                                   {"proposal", ""},
                                   {"steam", test::kFakeSteamId}});
  };
  auto challenge = get_json("rp/challenge");
  ASSERT_TRUE(challenge);
  const std::string nonce = (*challenge)["nonce"];
  // A proof made with another key is refused, and the nonce is spent all the same.
  EXPECT_EQ(ticket_request(nonce, std::string(64, 'b')).error().message(), "Preuve refusée");
  // This proof is right, so the different text shows that the nonce is what is refused now.
  EXPECT_EQ(ticket_request(nonce, session).error().message(), "Challenge refusé");
  const std::string fresh = (*get_json("rp/challenge"))["nonce"];
  EXPECT_NE(fresh, nonce);
  auto ticket = ticket_request(fresh, session);
  ASSERT_TRUE(ticket) << ticket.error().message();
  // A success uses up the nonce too, so the very request that just worked cannot be repeated.
  EXPECT_EQ(ticket_request(fresh, session).error().message(), "Challenge refusé");
  // The ticket travels in the Id field, which holds a character's id in other actions.
  auto confirmed = call({{"Action", "confirm"}, {"Id", (*ticket)["ticket"]}});
  ASSERT_TRUE(confirmed);
  EXPECT_EQ((*confirmed)["Confirmed"], true);

  // The ticket admits once.
  confirmed = call({{"Action", "confirm"}, {"Id", (*ticket)["ticket"]}});
  ASSERT_TRUE(confirmed);
  // A used ticket is not an error: the call succeeds and only the flag says no.
  EXPECT_EQ((*confirmed)["Confirmed"], false);

  // A session the fake no longer knows is refused with the word that signs the player out.
  ASSERT_TRUE(auth_call("logout", session));
  auto gone = call({{"Action", "list"}});
  ASSERT_FALSE(gone);
  EXPECT_NE(gone.error().message().find("expirée"), std::string::npos);
  // Resuming a closed session gets a proper answer with a flag, whereas the characters call above
  // fails with a text.
  EXPECT_EQ((*auth_call("resume", session))["expired"], true);
}

// Refusals are set by name and stay until lifted. A name can be an action of the characters API,
// such as "module", or stand for a route of its own, as "challenge" does for rp/challenge.
TEST(FakeBackend, RefusesAnyActionAndServesTheStatusItIsGiven) {
  test::FakeBackend backend;
  const std::string session = backend.open_session();
  backend.refuse("module", 401, "Session expirée");
  backend.refuse("challenge", 503, "");
  auto module = post_json("characters/api", {{"Action", "module"},
                                             {"Id", "AvrelRP.dll"},
                                             {"Proof", session},
                                             {"Steam", test::kFakeSteamId}});
  ASSERT_FALSE(module);
  EXPECT_EQ(module.error().message(), "Session expirée");
  // The error keeps the status beside the text, so a caller can still tell the kind of refusal
  // when the text is empty, as with the 503 below.
  EXPECT_EQ(module.error().http_status(), 401);
  EXPECT_EQ(get_json("rp/challenge").error().http_status(), 503);
  auto list = post_json("characters/api",
                        {{"Action", "list"}, {"Proof", session}, {"Steam", test::kFakeSteamId}});
  // The list goes through the same route as the refused "module", which shows that a refusal
  // concerns one action and not the whole route.
  ASSERT_TRUE(list) << list.error().message();
  // Lifts the refusals without naming any, after which the challenge is answered again.
  backend.stop_refusing();
  EXPECT_TRUE(get_json("rp/challenge"));

  const json status = {{"online", false}, {"relay", "udp"}};
  backend.set_status(status);
  // The document comes back exactly as it was set, with no field added or filled in.
  EXPECT_EQ(*get_json("status.json"), status);
}

TEST(FakeBackend, ServesCatalogPackagesPictureAndModio) {
  test::TestWorld world;
  const auto packages = world.root() / "packages";
  std::filesystem::create_directories(packages);
  test::write_file(packages / "melon.zip", "zip bytes");
  // Three bytes, the last of them not ASCII, so the module has to be carried as binary data.
  test::write_file(world.root() / "modules" / "AvrelRP.dll", "MZ\x90");
  test::FakeBackend::Options options;
  options.packages_dir = packages;
  options.modules_dir = world.root() / "modules";
  test::FakeBackend backend(options);

  const std::string session = backend.open_session();
  auto module = post_json("characters/api", {{"Action", "module"},
                                             {"Id", "AvrelRP.dll"},
                                             {"Proof", session},
                                             {"Steam", test::kFakeSteamId}});
  ASSERT_TRUE(module) << module.error().message();
  EXPECT_EQ((*module)["Module"], "AvrelRP.dll");
  // The payload is Base64: the bytes 4D 5A 90 split into the six-bit values 19, 21, 42 and 16,
  // which are the letters T, V, q and Q.
  EXPECT_EQ((*module)["Payload"], "TVqQ");
  EXPECT_EQ((*module)["Account"]["Steam"], test::kFakeSteamId);

  auto catalog = get_json("catalog.json");
  ASSERT_TRUE(catalog);
  EXPECT_EQ(*catalog, test::FakeBackend::sample_catalog());

  // The 4 is the offset to resume from. Of the nine bytes "zip bytes" the first four are skipped,
  // which leaves "bytes" and makes the status 206, partial content, instead of 200.
  auto stream = backend_agent().stream_get(backend_url("release-03/melon.zip"), 4);
  ASSERT_TRUE(stream) << stream.error().message();
  EXPECT_EQ(stream->status(), 206);
  EXPECT_EQ(*stream->read_to_end(), "bytes");
  // The slash is percent-encoded, so the name reaches the server with its two dots in place. It
  // must be answered like a package that does not exist.
  EXPECT_EQ(backend_agent().stream_get(backend_url("release-03/..%2Fsecret")).error().http_status(),
            404);

  HttpRequest picture;
  picture.url = https(discord_picture_host(), "/avatars/1/abc.png?size=64");
  auto png = backend_agent().send(picture);
  ASSERT_TRUE(png);
  // The first bytes of the PNG signature, enough to tell a picture from an error page.
  EXPECT_TRUE(png->body.starts_with("\x89PNG"));

  HttpRequest subscribed;
  subscribed.url = https(modio_api_host(), "/v1/me/subscribed?game_id=3809&_limit=100&_offset=0");
  // The request carries the token that the fake publishes as kModioToken, in the usual bearer
  // form.
  subscribed.headers = {std::string("Authorization: Bearer ") + test::kModioToken,
                        "X-Modio-Platform: WINDOWS"};
  auto mods = HttpClient().send(subscribed);
  ASSERT_TRUE(mods) << mods.error().message();
  // A valid answer with an empty list, so a client reading it finds no subscriptions instead of an
  // error.
  EXPECT_EQ(json::parse(mods->body)["result_total"], 0);
}

}  // namespace
}  // namespace avrel
