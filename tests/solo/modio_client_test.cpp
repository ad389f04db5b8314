// The mod.io client against the fake mod.io: the token check, both headers, and how each kind of
// failure reads.
#include <gtest/gtest.h>

#include "config/hosts.h"
#include "solo/modio_client.h"
#include "support/fake_modio.h"
#include "support/test_seam.h"

namespace avrel {
namespace {

using test::FakeModio;
using test::FakeReply;
using namespace std::chrono_literals;

constexpr const char* kPage = "me/subscribed?game_id=3809&_limit=100&_offset=0";

TEST(ModioToken, BadTokensAreRefusedBeforeAnyRequest) {
  FakeModio modio;
  // Each token breaks the rule in its own way: nothing at all, a space, a tab, bytes outside
  // ASCII, DEL and a control character.
  for (const char* token : {"", "a b", "a\tb", "é", "a\x7F", "\x01"}) {
    auto r = modio_get(token, kPage);
    ASSERT_FALSE(r) << token;
    EXPECT_EQ(r.error().chain_text(), "Entre ton jeton de lecture mod.io") << token;
  }
  EXPECT_TRUE(modio.server().requests().empty());
  // '!' and '~' are the two ends of printable ASCII without the space, 0x21 and 0x7E, so both
  // limits of the range must be accepted.
  EXPECT_TRUE(is_valid_modio_token("!~azAZ09._-"));
}

TEST(ModioGet, SendsTheTokenAndThePlatformToTheApiHost) {
  FakeModio modio;
  auto r = modio_get(test::kModioToken, kPage);
  ASSERT_TRUE(r) << r.error().chain_text();
  EXPECT_EQ((*r)["result_total"], 0);
  const auto requests = modio.server().requests();
  ASSERT_EQ(requests.size(), 1u);
  // The target is compared whole, so the client must put "/v1/" before the page and leave the
  // query's order and spelling alone.
  EXPECT_EQ(requests[0].target, std::string("/v1/") + kPage);
  EXPECT_EQ(requests[0].header("Host"), modio_api_host());
  EXPECT_EQ(requests[0].header("Authorization"), std::string("Bearer ") + test::kModioToken);
  EXPECT_EQ(requests[0].header("X-Modio-Platform"), "WINDOWS");
}

TEST(ModioGet, EachFailureReadsAsThePlayerShouldSeeIt) {
  FakeModio modio;
  // A refusal's body is never read: this one would never end.
  FakeReply refused = FakeReply::json({{"error", {{"code", 401}}}}, 401);
  refused.stall_after = 2;
  modio.server().on("GET", "/v1/me/subscribed", refused);
  auto r = modio_get(test::kModioToken, kPage);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "mod.io HTTP 401 · Vérifie ton jeton de lecture");
  EXPECT_EQ(modio_status_error(503).message(), "mod.io HTTP 503 · Vérifie ton jeton de lecture");

  modio.server().on("GET", "/v1/me/subscribed",
                    FakeReply::text(200, "<!doctype html><p>Maintenance</p>", "text/html"));
  r = modio_get(test::kModioToken, kPage);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message().starts_with("Failed to read JSON: ")) << r.error().message();

  // An answer longer than any page is refused unparsed.
  modio.server().on("GET", "/v1/me/subscribed",
                    FakeReply::text(200, std::string(16 * 1024 * 1024 + 1, ' ')));
  // That is 16,777,217 blanks, one byte over 16 MiB. Blanks would fail as JSON too, so the words
  // "too large" tell the size check from a parse failure.
  r = modio_get(test::kModioToken, kPage);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message().find("too large"), std::string::npos) << r.error().message();

  // In force until the test ends, so it bounds both stalled answers below, while the requests
  // above ran under the usual limit.
  test::TimeLimit limit(300ms);  // stands for the 30 s of the whole request
  FakeReply slow_body = FakeReply::json({{"data", nlohmann::json::array()}});
  slow_body.stall_after = 3;
  modio.server().on("GET", "/v1/me/subscribed", slow_body);
  r = modio_get(test::kModioToken, kPage);
  ASSERT_FALSE(r);
  // The answer had begun before time ran out, so the connection worked and the message must name
  // the timeout instead.
  EXPECT_NE(r.error().message(), "Connexion mod.io impossible");
  EXPECT_NE(r.error().message().find("timed out"), std::string::npos) << r.error().message();

  FakeReply silent = FakeReply::json({});
  silent.stall = true;
  modio.server().on("GET", "/v1/me/subscribed", silent);
  r = modio_get(test::kModioToken, kPage);
  ASSERT_FALSE(r);
  // The same limit runs out here, but with no answer begun it reads like a failed connection.
  EXPECT_EQ(r.error().message(), "Connexion mod.io impossible");
}

TEST(ModioGet, NoConnectionAndAnUntrustedPeerCannotConnect) {
  {
    test::route_host(modio_api_host(), test::closed_port());
    auto r = modio_get(test::kModioToken, kPage);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Connexion mod.io impossible");
  }
  FakeModio untrusted({.certificate = test::FakeHttps::Certificate::unknown_ca});
  auto r = modio_get(test::kModioToken, kPage);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "Connexion mod.io impossible");
  // The handshake must fail on the certificate before a request is written, or the token would
  // already be with the wrong peer.
  EXPECT_TRUE(untrusted.server().requests().empty());
}

}  // namespace
}  // namespace avrel
