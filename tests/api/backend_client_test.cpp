// The backend client against fake HTTPS servers: routing, JSON requests, refusals, TLS checks,
// time-outs and proxies.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "api/backend_client.h"
#include "api/ca_roots.h"
#include "config/hosts.h"
#include "support/fake_https.h"
#include "support/test_seam.h"
#include "support/test_world.h"

namespace avrel {
namespace {

using test::FakeHttps;
using test::FakeReply;
using namespace std::chrono_literals;

// One fake server answers for all three hosts, so the Host header is what shows which of them a
// request was meant for.
std::vector<std::string> backend_hosts() {
  return {std::string(api_host()), std::string(content_host()), std::string(signin_host())};
}

TEST(BackendUrl, RoutesEachPathToItsHost) {
  const std::string api = "https://" + std::string(api_host()) + "/";
  const std::string content = "https://" + std::string(content_host()) + "/";
  // "catalog.json" must match whole, while "release-" and "avatars/" match as prefixes, even with
  // nothing after them. Matching is case-sensitive, and the other paths, the empty one included,
  // go to the API host. `host` is a reference, so the two strings above must outlive the table.
  const struct {
    const char* path;
    const std::string& host;
  } cases[] = {
      {"catalog.json", content},
      {"catalog.json2", api},
      {"Catalog.json", api},
      {"catalog.jso", api},
      {"release-03/maps.zip", content},
      {"release-032/runtime6.zip", content},
      {"release-", content},
      {"release", api},
      {"avatars/avatar-one.zip", content},
      {"avatars/", content},
      {"Avatars/avatar-one.zip", api},
      {"avatars", api},
      {"characters/api", api},
      {"rp/challenge", api},
      {"rp/ticket", api},
      {"status.json", api},
      {"", api},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(backend_url(c.path), c.host + c.path) << c.path;
  }
}

TEST(GetJson, ReadsTheDocumentFromTheRightHost) {
  FakeHttps backend(backend_hosts());
  backend.on("GET", "/status.json", FakeReply::json({{"online", true}, {"relay", "steam"}}));
  backend.on("GET", "/catalog.json", FakeReply::json({{"avatars", nlohmann::json::array()}}));

  auto status = get_json("status.json");
  ASSERT_TRUE(status) << status.error().message();
  EXPECT_EQ((*status)["relay"], "steam");
  auto catalog = get_json("catalog.json");
  ASSERT_TRUE(catalog) << catalog.error().message();
  EXPECT_TRUE((*catalog)["avatars"].is_array());

  const auto seen = backend.requests();
  ASSERT_EQ(seen.size(), 2u);
  // The calls ran one after the other, so the requests are in call order and can be checked by
  // index.
  EXPECT_EQ(seen[0].header("Host"), api_host());
  EXPECT_EQ(seen[1].header("Host"), content_host());
  EXPECT_EQ(seen[0].method, "GET");
}

TEST(GetJson, StatusErrorNamesUrlAndCodeWithoutTheBody) {
  FakeHttps backend(backend_hosts());
  backend.on("GET", "/status.json", FakeReply::text(503, "maintenance"));
  auto r = get_json("status.json");
  ASSERT_FALSE(r);
  // Equality with the whole message proves that the body "maintenance" was left out. This differs
  // from post_json, which shows a short refusal body to the player.
  EXPECT_EQ(r.error().message(), backend_url("status.json") + ": status code 503");
  EXPECT_EQ(r.error().http_status(), 503);
  EXPECT_EQ(r.error().chain().size(), 1u);
}

TEST(GetJson, BodyThatIsNotJsonGivesTheReadersErrorWithoutEchoingIt) {
  FakeHttps backend(backend_hosts());
  // The string is never closed, so the parser fails after reading the value. The message of
  // nlohmann::json normally quotes the last text read, which here would be that value, so the
  // client has to keep it out.
  backend.on("GET", "/status.json", FakeReply::text(200, R"({"session":"0123456789abcdef)"));
  auto r = get_json("status.json");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message().find("parse error"), std::string::npos) << r.error().message();
  EXPECT_EQ(r.error().message().find("0123456789abcdef"), std::string::npos) << r.error().message();
}

TEST(GetJson, RedirectIsNotFollowed) {
  FakeHttps backend(backend_hosts());
  FakeReply moved = FakeReply::json({{"here", true}}, 302);
  moved.headers = {{"Location", backend_url("catalog.json")}};
  backend.on("GET", "/status.json", moved);
  // If the redirect were followed, this document would come back and a second request would be
  // counted.
  backend.on("GET", "/catalog.json", FakeReply::json({{"followed", true}}));

  auto r = get_json("status.json");
  // A 302 is not an error to get_json: its body is parsed like that of a 200.
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(*r, nlohmann::json({{"here", true}}));
  EXPECT_EQ(backend.requests().size(), 1u);

  // Taken as an answer, a redirect's body must be JSON.
  FakeReply empty = FakeReply::text(302, "");
  empty.headers = moved.headers;
  backend.on("GET", "/status.json", empty);
  EXPECT_FALSE(get_json("status.json"));
}

TEST(GetJson, StalledRequestTimesOut) {
  FakeHttps backend(backend_hosts());
  FakeReply stalled = FakeReply::json({{"late", true}});
  // The server takes the request and then sends no answer, so the time limit is what ends the
  // call.
  stalled.stall = true;
  backend.on("GET", "/status.json", stalled);
  // Stands for the 12 s of the whole request.
  test::TimeLimit limit(300ms);
  auto r = get_json("status.json");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message().starts_with(backend_url("status.json") + ": "))
      << r.error().message();
  EXPECT_NE(r.error().message().find("timed out"), std::string::npos) << r.error().message();
}

// An answer that keeps coming, a byte at a time, never trips the read time-out: only get_json's
// whole-request time-out ends it, and post_json and auth_call, which have none, wait for it.
TEST(GetJson, WholeRequestTimeOutEndsAnAnswerThatNeverStalls) {
  FakeHttps backend(backend_hosts());
  // In compact form this is 27 bytes, about 1 s at 40 ms a byte, and the shorter answer below is
  // 13 bytes, about half a second. Both outlast the 250 ms limit as a whole, while the 40 ms
  // between two bytes stays well under it.
  FakeReply slow = FakeReply::json({{"slow", std::string(16, 'x')}});
  slow.drip = 40ms;
  backend.on("GET", "/status.json", slow);
  FakeReply short_slow = FakeReply::json({{"slow", true}});
  short_slow.drip = 40ms;
  backend.on("POST", "/rp/ticket", short_slow);
  backend.on("POST", "/poll", short_slow);
  // Stands for the 12 s and the 45 s alike; the answers take far longer than this in all.
  test::TimeLimit limit(250ms);

  auto got = get_json("status.json");
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().message().starts_with(backend_url("status.json") + ": "))
      << got.error().message();
  EXPECT_NE(got.error().message().find("timed out"), std::string::npos) << got.error().message();

  // The same limit is in force, but here it bounds the silence between bytes, so the slow answer
  // arrives complete.
  auto posted = post_json("rp/ticket", nlohmann::json::object());
  ASSERT_TRUE(posted) << posted.error().message();
  EXPECT_EQ((*posted)["slow"], true);
  auto polled = auth_call("poll", "k");
  ASSERT_TRUE(polled) << polled.error().message();
  EXPECT_EQ((*polled)["slow"], true);
}

TEST(GetJson, SucceedsWithProxyVariablesNamingADeadProxy) {
  FakeHttps backend(backend_hosts());
  backend.on("GET", "/status.json", FakeReply::json({{"online", true}}));
  // libcurl reads these variables by default. A client that obeyed them would connect to a closed
  // port and fail.
  const std::string dead = "http://127.0.0.1:" + std::to_string(test::closed_port());
  const char* names[] = {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
  for (const char* n : names) ::setenv(n, dead.c_str(), 1);
  auto r = get_json("status.json");
  // Unset before the ASSERT, which returns from the test on failure and would leave the dead proxy
  // in place for the tests after it.
  for (const char* n : names) ::unsetenv(n);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(backend.requests().size(), 1u);
}

TEST(GetJson, ServesManyThreadsAtOnce) {
  FakeHttps backend(backend_hosts());
  backend.on("GET", "/status.json", FakeReply::json({{"online", true}}));
  std::vector<std::thread> threads;
  // Atomic because eight threads add to it. The threads just count, and the one check runs after
  // they have all joined: 8 threads times 5 calls is 40.
  std::atomic<int> good{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int j = 0; j < 5; ++j) {
        if (get_json("status.json")) ++good;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(good, 40);
}

// Every way the connection can fail: the text names the URL and holds nothing the request carried,
// nor the word that signs the player out.
TEST(Transport, FailuresNameTheUrlAndNothingElse) {
  // Sent by the POST alone, but searched for in both error texts.
  const nlohmann::json secret_body = {{"Proof", "feedfacecafebeef"}};
  struct Case {
    const char* what;
    FakeHttps::Options options;
    // When false, no server is started and the API host is routed to a closed port, so the
    // connection itself is refused.
    bool listening;
    bool stall;
  };
  const Case cases[] = {
      {"nothing listening", {}, false, false},
      {"wrong host name", {.certificate = FakeHttps::Certificate::wrong_name}, true, false},
      {"unknown CA", {.certificate = FakeHttps::Certificate::unknown_ca}, true, false},
      {"stall", {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared outside the branch so that the server lives until the last check of the pass.
    std::optional<FakeHttps> server;
    if (c.listening) {
      server.emplace(backend_hosts(), c.options);
      FakeReply answer = FakeReply::json({{"ok", true}});
      answer.stall = c.stall;
      server->on("POST", "/characters/api", answer);
      server->on("GET", "/status.json", answer);
    } else {
      test::route_host(api_host(), test::closed_port());
    }
    // Ends the stall row quickly. The other rows fail before they come to wait for an answer.
    test::TimeLimit limit(300ms);
    auto posted = post_json("characters/api", secret_body);
    auto got = get_json("status.json");
    for (const auto* r : {&posted, &got}) {
      ASSERT_FALSE(*r);
      const std::string& text = r->error().message();
      EXPECT_NE(text.find("https://" + std::string(api_host()) + "/"), std::string::npos) << text;
      EXPECT_EQ(text.find("feedfacecafebeef"), std::string::npos) << text;
      EXPECT_EQ(text.find("expirée"), std::string::npos) << text;
      // Status 0 means that no HTTP answer was received, which sets a transport failure apart from
      // a refusal by the server.
      EXPECT_EQ(r->error().http_status(), 0) << text;
    }
    // TLS refused before any request was read.
    if (c.listening && !c.stall) {
      // A failed handshake ends the connection before the HTTP request is sent. The stall row is
      // left out because its requests do reach the server.
      EXPECT_TRUE(server->requests().empty());
    }
  }
}

// The client speaks https alone, whoever builds the address: an http:// one is refused before any
// connection, so nothing of the request can cross the network in clear.
TEST(Transport, PlainHttpAddressIsRefusedBeforeConnecting) {
  // A plain listener that never answers; the API host is routed to it.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(::listen(listener, 8), 0);
  // The address was bound with port 0, so the kernel chose a free port, and it is read back here.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const int port = ntohs(address.sin_port);
  test::route_host(api_host(), port);
  // The listener never answers, so a client that did connect would otherwise hang the test.
  test::TimeLimit limit(300ms);

  const std::string url = "http://" + std::string(api_host()) + "/status.json";
  HttpRequest request;
  request.url = url;
  // The agent is called directly because backend_url builds https addresses. Both ways of sending
  // are tried, as each has to refuse the scheme.
  auto sent = backend_agent().send(request);
  auto streamed = backend_agent().stream_get(url);
  ASSERT_FALSE(sent);
  ASSERT_FALSE(streamed);
  for (const Error* e : {&sent.error(), &streamed.error()}) {
    EXPECT_TRUE(e->message().starts_with(url + ": ")) << e->message();
    EXPECT_EQ(e->http_status(), 0) << e->message();
  }
  // The kernel completes a connection into the backlog without any accept, so an attempt by the
  // client would be waiting here. The socket is non-blocking, so with none waiting accept returns
  // -1 at once.
  EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "the client connected";
  // The route is removed before the port is closed, so that later tests are not sent to it.
  test::unroute_host(api_host(), port);
  ::close(listener);
}

TEST(Tls, WrongHostNameAndUnknownCaAreRefused) {
  for (auto cert : {FakeHttps::Certificate::wrong_name, FakeHttps::Certificate::unknown_ca}) {
    FakeHttps backend(backend_hosts(), {.certificate = cert});
    backend.on("GET", "/status.json", FakeReply::json({{"online", true}}));
    auto r = get_json("status.json");
    ASSERT_FALSE(r);
    const std::string& text = r.error().message();
    // The two certificates fail different checks, so each text is matched on its own. A client
    // that checked the chain but not the name would still fail this test.
    if (cert == FakeHttps::Certificate::wrong_name) {
      EXPECT_NE(text.find("host name"), std::string::npos) << text;
    } else {
      EXPECT_NE(text.find("certificate"), std::string::npos) << text;
    }
  }
}

TEST(Tls, CompiledRootsAreTheBuildBundleAndHoldNoTestCa) {
  // Compared byte for byte with the bundle file named by the build.
  EXPECT_EQ(compiled_ca_roots(), test::read_file(AVREL_CA_BUNDLE_FILE));
  FakeHttps backend(backend_hosts());
  backend.on("GET", "/status.json", FakeReply::json({{"online", true}}));
  test::use_compiled_roots(true);
  auto shipped_trust = get_json("status.json");
  // Put back before the ASSERT, since an early return would leave the compiled roots in use for
  // the tests that follow.
  test::use_compiled_roots(false);
  ASSERT_FALSE(shipped_trust);
  EXPECT_NE(shipped_trust.error().message().find("certificate"), std::string::npos)
      << shipped_trust.error().message();
  // Refused by the check of the chain, so the roots did load: roots that fail to load refuse
  // every host just the same, and the shipped program would then reach none.
  EXPECT_NE(shipped_trust.error().message().find("unable to get local issuer certificate"),
            std::string::npos)
      << shipped_trust.error().message();
  // The same server is accepted once the test trust is back, so the refusal above came from the
  // roots and not from the server.
  EXPECT_TRUE(get_json("status.json"));
}

TEST(PostJson, SendsCompactSortedJsonWithNoHeaderOfItsOwnBesideContentType) {
  FakeHttps backend(backend_hosts());
  backend.on("POST", "/characters/api", FakeReply::json({{"Account", {{"Steam", "1"}}}}));
  nlohmann::json body = {{"Steam", "x"}, {"Action", "list"}, {"Id", ""}, {"Avatar", "é"}};
  auto r = post_json("characters/api", std::move(body));
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ((*r)["Account"]["Steam"], "1");

  const auto seen = backend.requests_to("/characters/api");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, R"({"Action":"list","Avatar":"é","Id":"","Steam":"x"})");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
  std::vector<std::string> names;
  for (const auto& [k, v] : seen[0].headers) names.push_back(k);
  // Sorted because the order in which headers arrive does not matter here. The list must match
  // exactly, so a header added by the client or by libcurl fails the test.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Content-Length", "Content-Type", "Host",
                                             "User-Agent"}));
  EXPECT_TRUE(seen[0].header("User-Agent")->starts_with("libcurl/"));
}

TEST(PostJson, RefusalsBecomeTheirTexts) {
  FakeHttps backend(backend_hosts());
  // 0xC3 opens a two-byte UTF-8 sequence and nothing follows it, so the text is invalid.
  const std::string invalid_utf8 = "caf\xC3";
  // The body becomes the message as it is, spaces and newline included, when it is non-empty,
  // valid UTF-8 and short enough: 499 characters pass, 500 do not. Otherwise 426 gives the update
  // text and the other statuses the general one with their code.
  const struct {
    int status;
    std::string body;
    std::string text;
  } cases[] = {
      {426, "", "Mise à jour du launcher requise"},
      {426, "Version 0.9.19 requise", "Version 0.9.19 requise"},
      {500, "x", "x"},
      {500, std::string(499, 'a'), std::string(499, 'a')},
      {500, std::string(500, 'a'), "Requête refusée (HTTP 500)"},
      {426, std::string(500, 'a'), "Mise à jour du launcher requise"},
      {403, invalid_utf8, "Requête refusée (HTTP 403)"},
      {404, "", "Requête refusée (HTTP 404)"},
      {401, " Session expirée \n", " Session expirée \n"},
  };
  for (const auto& c : cases) {
    backend.on("POST", "/rp/ticket", FakeReply::text(c.status, c.body));
    auto r = post_json("rp/ticket", nlohmann::json::object());
    ASSERT_FALSE(r) << c.status;
    EXPECT_EQ(r.error().message(), c.text) << c.status << " " << c.body.size();
    EXPECT_EQ(r.error().chain().size(), 1u);
    EXPECT_EQ(r.error().http_status(), c.status);
  }
}

TEST(PostJson, RefusalWhoseBodyIsCutShortCountsAsEmpty) {
  FakeHttps backend(backend_hosts());
  FakeReply cut = FakeReply::text(500, "partial");
  // 100 bytes are announced but "partial" has 7, so reading the body fails. The status was already
  // received and is kept, and the partial text is not shown.
  cut.content_length = 100;
  backend.on("POST", "/rp/ticket", cut);
  auto r = post_json("rp/ticket", nlohmann::json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "Requête refusée (HTTP 500)");
}

TEST(PostJson, AnswerCutShortIsATransportError) {
  FakeHttps backend(backend_hosts());
  FakeReply cut = FakeReply::text(200, R"({"a":1})");
  // The 7 bytes received are complete JSON, yet the 50 announced never come. On a success status a
  // short body must be an error, even if what arrived would parse.
  cut.content_length = 50;
  backend.on("POST", "/rp/ticket", cut);
  auto r = post_json("rp/ticket", nlohmann::json::object());
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message().starts_with(backend_url("rp/ticket") + ": "))
      << r.error().message();
}

TEST(PostJson, BodyThatIsNotUtf8IsRefusedBeforeSending) {
  FakeHttps backend(backend_hosts());
  // dump() throws on invalid UTF-8 by default. The caller must get an error value instead, and the
  // server must see no request.
  auto r = post_json("rp/ticket", {{"First", "caf\xC3"}});
  ASSERT_FALSE(r);
  EXPECT_TRUE(backend.requests().empty());
}

TEST(AnswerLimit, LongerThan16MiBIsRefusedBeforeItIsParsed) {
  FakeHttps backend(backend_hosts());
  constexpr size_t kLimit = 16 * 1024 * 1024;
  // A valid JSON text of exactly `size` bytes: parsed, it would pass.
  auto document = [](size_t size) { return "\"" + std::string(size - 2, 'a') + "\""; };
  struct Case {
    const char* what;
    size_t size;
    // Without a Content-Length the size is not known in advance, so the limit has to be applied
    // while the body is read.
    bool chunked;
    bool passes;
  };
  // Both sides of the limit are tested: 16777216 bytes pass and 16777217 do not, whether or not
  // the length is announced.
  const Case cases[] = {
      {"20 MiB", 20 * 1024 * 1024, false, false},
      {"20 MiB without Content-Length", 20 * 1024 * 1024, true, false},
      {"one byte over, announced", kLimit + 1, false, false},
      {"one byte over, not announced", kLimit + 1, true, false},
      {"exactly 16 MiB", kLimit, true, true},
  };
  for (const Case& c : cases) {
    FakeReply reply = FakeReply::text(200, document(c.size), "application/json");
    reply.no_content_length = c.chunked;
    backend.on("GET", "/status.json", reply);
    backend.on("POST", "/characters/api", reply);
    // Both requests run while this list is built, before the first pass of the loop, and their
    // answers are then checked under the same rules.
    for (const auto& [url, answer] :
         {std::pair{backend_url("status.json"), get_json("status.json")},
          std::pair{backend_url("characters/api"), post_json("characters/api", {{"a", 1}})}}) {
      if (c.passes) {
        ASSERT_TRUE(answer) << c.what << ": " << answer.error().chain_text();
        // The two quotes are part of the document but not of the parsed string, hence size - 2.
        EXPECT_EQ(answer->get_ref<const std::string&>().size(), c.size - 2);
        continue;
      }
      ASSERT_FALSE(answer) << c.what;
      EXPECT_EQ(answer.error().chain_text(),
                url + ": the answer is too large (more than 16777216 bytes)")
          << c.what;
    }
  }
  // A length announced past the limit is refused before any of the body is read.
  FakeReply lying = FakeReply::json({{"online", true}});
  // The real body is a few bytes long, so the announced length alone must bring the "too large"
  // text. Reading on would end in a cut-short error instead.
  lying.content_length = 20 * 1024 * 1024;
  backend.on("GET", "/status.json", lying);
  EXPECT_NE(get_json("status.json").error().message().find("too large"), std::string::npos);
  // The sign-in host's answers are bounded the same way, under its own text.
  backend.on("POST", "/start", FakeReply::text(200, document(20 * 1024 * 1024)));
  // auth_call replaces the size message and its URL with the text it uses for an unavailable
  // service.
  EXPECT_EQ(auth_call("start", std::string(64, 'a')).error().chain_text(),
            "Service Discord indisponible ou connexion expirée.");
}

TEST(AuthCall, PostsTheKeyAndMapsRefusals) {
  FakeHttps signin(backend_hosts());
  signin.on("POST", "/start", FakeReply::json({{"state", "s"}}));
  // The first argument becomes the path on the sign-in host and the second the "key" field of the
  // body.
  auto ok = auth_call("start", "k1");
  ASSERT_TRUE(ok) << ok.error().message();
  EXPECT_EQ((*ok)["state"], "s");
  const auto seen = signin.requests_to("/start");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].header("Host"), signin_host());
  EXPECT_EQ(seen[0].body, R"({"key":"k1"})");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");

  const std::string refused = "Connexion Discord refusée ou compte non lié à Avrel.";
  const std::string down = "Service Discord indisponible ou connexion expirée.";
  const struct {
    int status;
    const std::string& text;
  } cases[] = {{403, refused}, {500, down}, {404, down}, {401, down}};
  for (const auto& c : cases) {
    signin.on("POST", "/poll", FakeReply::text(c.status, "why"));
    auto r = auth_call("poll", "k");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), c.text) << c.status;
    EXPECT_EQ(r.error().http_status(), c.status);
  }

  signin.on("POST", "/resume", FakeReply::text(200, "<html>"));
  auto not_json = auth_call("resume", "k");
  ASSERT_FALSE(not_json);
  // A 200 that is not JSON keeps the parser's error and is not turned into the service text.
  EXPECT_NE(not_json.error().message().find("parse error"), std::string::npos);
}

TEST(AuthCall, UnreachableHostIsTheServiceText) {
  test::route_host(signin_host(), test::closed_port());
  auto r = auth_call("logout", "k");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "Service Discord indisponible ou connexion expirée.");
  // A chain of one shows that the transport cause is dropped: the player sees neither the URL nor
  // the libcurl message.
  EXPECT_EQ(r.error().chain().size(), 1u);
}

}  // namespace
}  // namespace avrel
