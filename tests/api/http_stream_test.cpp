// The streaming GET the package downloads use: ranges, headers, bodies read in pieces, bodies that
// end early or stall.
#include <gtest/gtest.h>

#include <array>

#include "api/backend_client.h"
#include "config/hosts.h"
#include "support/fake_https.h"
#include "support/test_seam.h"

namespace avrel {
namespace {

using test::FakeHttps;
using test::FakeReply;
using namespace std::chrono_literals;

// Kept with its leading slash, the form in which the fake host is given its paths; the fixture
// drops the slash for backend_url.
constexpr const char* kPath = "/release-03/melon.zip";

// Each byte depends only on its position, so a piece that is lost, repeated or out of place shows
// in a comparison. The i / 251 term shifts the 26-letter cycle along: byte 251 is 'q' where the
// plain cycle would give 'p'. It also makes pattern(100) the exact start of pattern(1000), which
// the tests of broken-off bodies rely on.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return s;
}

// What a read came to. The body holds the bytes received before the end or the error, and
// cut_short is filled in only when no error ended the read.
struct Read {
  std::string body;
  bool cut_short = false;
  std::optional<Error> error;
};

// Reads the whole body in pieces of the package cache's size.
Read read_all(HttpStream& stream) {
  Read out;
  std::vector<char> buffer(262144);
  for (;;) {
    auto n = stream.read(buffer);
    // The bytes read so far stay in the result, so a test can check what arrived before the
    // failure.
    if (!n) {
      out.error = n.error();
      return out;
    }
    // A read of 0 bytes is the end of the body, whether or not the whole length came; cut_short
    // tells the two apart.
    if (*n == 0) break;
    out.body.append(buffer.data(), *n);
  }
  out.cut_short = stream.cut_short();
  return out;
}

class HttpStreamTest : public ::testing::Test {
 protected:
  FakeHttps content{{std::string(content_host())}};
  // kPath + 1 skips the slash, so backend_url gets "release-03/melon.zip".
  std::string url = backend_url(kPath + 1);
};

TEST_F(HttpStreamTest, RangeAnsweredWith206GivesTheRest) {
  const std::string file = pattern(1000);
  content.on("GET", kPath, FakeReply::text(200, file, "application/zip"));
  // The second argument is the offset to start from: of 1000 bytes, 400 to 999 are left, which
  // makes 600.
  auto stream = backend_agent().stream_get(url, 400);
  ASSERT_TRUE(stream) << stream.error().message();
  EXPECT_EQ(stream->status(), 206);
  // Asked in lower case here and in mixed case elsewhere, because header names must match in
  // either.
  EXPECT_EQ(stream->header("content-length"), "600");
  EXPECT_EQ(stream->header("Content-Range"), "bytes 400-999/1000");
  const Read r = read_all(*stream);
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.body, file.substr(400));
  EXPECT_EQ(content.requests().at(0).header("Range"), "bytes=400-");
}

TEST_F(HttpStreamTest, RangeIgnoredGives200AndTheWholeBody) {
  const std::string file = pattern(1000);
  FakeReply whole = FakeReply::text(200, file, "application/zip");
  // The fake now answers as a server without range support. A caller that asked for offset 400
  // must look at the status: with 200 the body starts at byte 0, and appending it to 400 bytes
  // already held would spoil the file.
  whole.honour_range = false;
  content.on("GET", kPath, whole);
  auto stream = backend_agent().stream_get(url, 400);
  ASSERT_TRUE(stream) << stream.error().message();
  EXPECT_EQ(stream->status(), 200);
  EXPECT_EQ(stream->header("Content-Length"), "1000");
  EXPECT_EQ(read_all(*stream).body, file);
}

TEST_F(HttpStreamTest, NoRangeAsksForNone) {
  content.on("GET", kPath, FakeReply::text(200, "abc"));
  auto stream = backend_agent().stream_get(url);
  ASSERT_TRUE(stream) << stream.error().message();
  EXPECT_EQ(read_all(*stream).body, "abc");
  // A request from the start must carry no Range header at all, not "bytes=0-".
  EXPECT_FALSE(content.requests().at(0).header("Range"));
}

TEST_F(HttpStreamTest, LargeBodyArrivesWholeThroughTheReadBuffer) {
  // 5 MiB is exactly 20 buffers of 262144 bytes, so the 17 extra bytes make the last piece a
  // partial one.
  const std::string file = pattern(5 * 1048576 + 17);
  content.on("GET", kPath, FakeReply::text(200, file, "application/zip"));
  auto stream = backend_agent().stream_get(url);
  ASSERT_TRUE(stream) << stream.error().message();
  const Read r = read_all(*stream);
  EXPECT_FALSE(r.error);
  EXPECT_FALSE(r.cut_short);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 5 MiB strings on a failure.
  EXPECT_TRUE(r.body == file);
}

TEST_F(HttpStreamTest, BodyEndingBeforeItsLengthEndsCutShort) {
  FakeReply cut = FakeReply::text(200, pattern(999));
  // Announces one byte more than the fake sends.
  cut.content_length = 1000;
  content.on("GET", kPath, cut);
  auto stream = backend_agent().stream_get(url);
  ASSERT_TRUE(stream) << stream.error().message();
  EXPECT_EQ(stream->header("Content-Length"), "1000");
  const Read r = read_all(*stream);
  // An early end is no error: read gives 0 as for a whole body, so a caller that skips cut_short
  // would take 999 bytes for the full 1000.
  EXPECT_FALSE(r.error);
  EXPECT_TRUE(r.cut_short);
  EXPECT_EQ(r.body, pattern(999));
}

TEST_F(HttpStreamTest, BodyWithoutLengthHasNoContentLength) {
  // More than one 262144-byte buffer, so the body needs at least two reads.
  FakeReply chunked = FakeReply::text(200, pattern(300000));
  chunked.no_content_length = true;
  content.on("GET", kPath, chunked);
  auto stream = backend_agent().stream_get(url);
  ASSERT_TRUE(stream) << stream.error().message();
  EXPECT_FALSE(stream->header("Content-Length"));
  const Read r = read_all(*stream);
  // With no announced length there is nothing to fall short of, and a normal end must not count as
  // cut short.
  EXPECT_FALSE(r.cut_short);
  EXPECT_EQ(r.body, pattern(300000));
}

TEST_F(HttpStreamTest, StallInTheBodyFailsAfterTheReadTimeOut) {
  FakeReply stalls = FakeReply::text(200, pattern(1000));
  // The fake sends 100 of the 1000 bytes and then goes quiet.
  stalls.stall_after = 100;
  content.on("GET", kPath, stalls);
  // Stands for the 45 s read time-out.
  test::TimeLimit limit(300ms);
  auto stream = backend_agent().stream_get(url);
  ASSERT_TRUE(stream) << stream.error().message();
  const Read r = read_all(*stream);
  // The 100 bytes must come out of a read of their own before the failing one; read may not hold
  // them back to fill its buffer.
  EXPECT_EQ(r.body, pattern(100));
  ASSERT_TRUE(r.error);
  EXPECT_TRUE(r.error->message().starts_with(url + ": ")) << r.error->message();
  EXPECT_NE(r.error->message().find("timed out"), std::string::npos);
}

TEST_F(HttpStreamTest, RefusalIsAnErrorWithItsStatus) {
  for (int status : {400, 404, 503}) {
    // Registering the same path again replaces the reply of the previous round.
    content.on("GET", kPath, FakeReply::text(status, "missing"));
    auto stream = backend_agent().stream_get(url);
    ASSERT_FALSE(stream) << status;
    // Refusals give no stream, so the status travels in the error, and the reply's body stays out
    // of the message.
    EXPECT_EQ(stream.error().http_status(), status);
    EXPECT_EQ(stream.error().message(), url + ": status code " + std::to_string(status));
  }
}

TEST_F(HttpStreamTest, DroppedStreamLeavesTheAgentUsable) {
  content.on("GET", kPath, FakeReply::text(200, pattern(4 * 1048576)));
  {
    auto stream = backend_agent().stream_get(url);
    ASSERT_TRUE(stream) << stream.error().message();
    std::array<char, 1000> piece;
    // Takes at most 1000 bytes of 4 MiB, then the scope ends and drops the stream with most of its
    // body unread. The next request must get its own reply, not the rest of this one.
    ASSERT_TRUE(stream->read(piece));
  }
  content.on("GET", kPath, FakeReply::text(200, "next"));
  auto again = backend_agent().stream_get(url);
  ASSERT_TRUE(again) << again.error().message();
  EXPECT_EQ(read_all(*again).body, "next");
}

// A client that follows redirects goes to https:// addresses only, and no further than asked.
TEST_F(HttpStreamTest, RedirectsAreFollowedToHttpsOnlyAndUpToTheLimit) {
  auto moved = [&](std::string to, std::string body = "moved") {
    FakeReply r = FakeReply::text(302, std::move(body));
    r.headers = {{"Location", std::move(to)}};
    return r;
  };
  const std::string base = "https://" + std::string(content_host()) + "/hop/";
  // Hops 0 to 4 each point to the next, so reaching /hop/5 takes exactly the five redirects
  // allowed.
  for (int i = 0; i < 5; ++i)
    content.on("GET", "/hop/" + std::to_string(i), moved(base + std::to_string(i + 1)));
  content.on("GET", "/hop/5", FakeReply::text(200, "arrived"));
  HttpSettings settings;
  settings.max_redirects = 5;
  const HttpClient client(settings);

  auto stream = client.stream_get(base + "0");
  ASSERT_TRUE(stream) << stream.error().message();
  EXPECT_EQ(stream->status(), 200);
  EXPECT_EQ(read_all(*stream).body, "arrived");
  // Five redirects and the final answer.
  EXPECT_EQ(content.requests().size(), 6u);

  // A sixth hop is one too many.
  content.on("GET", "/hop/5", moved(base + "6"));
  content.on("GET", "/hop/6", FakeReply::text(200, "too far"));
  EXPECT_FALSE(client.stream_get(base + "0"));

  // Plain http is never reached, even on the same host.
  content.clear_requests();
  content.on("GET", "/hop/0", moved("http://" + std::string(content_host()) + "/hop/5"));
  EXPECT_FALSE(client.stream_get(base + "0"));
  EXPECT_EQ(content.requests().size(), 1u);

  // Without a limit the redirect itself is the answer.
  auto unfollowed = backend_agent().stream_get(base + "0");
  ASSERT_TRUE(unfollowed) << unfollowed.error().message();
  EXPECT_EQ(unfollowed->status(), 302);
  EXPECT_EQ(read_all(*unfollowed).body, "moved");
}

}  // namespace
}  // namespace avrel
