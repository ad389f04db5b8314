// An HTTPS server in the test process that stands in for one or more outside hosts.
//
// How a test uses it:
//
//   test::FakeHttps api({std::string(api_host())});   // listens on a loopback port
//   api.on("GET", "/status.json", test::FakeReply::json({{"online", true}}));
//   auto doc = get_json("status.json");               // the real client, real TLS
//   EXPECT_EQ(api.requests().at(0).header("Host"), api_host());
//
// The certificate (from the test CA) names every host given, and the test seam routes those hosts
// to this server's port and trusts the test CA while it lives, so the program's own host names
// and host-name checks stay in force. A request that matches no answer gets 404 with an empty
// body. Answers can misbehave on purpose: see FakeReply.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace avrel::test {

struct RecordedRequest {
  std::string method;
  std::string path;    // without the query
  std::string target;  // as sent, query included
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::pair<std::string, std::string>> params;  // the query, decoded
  std::string body;

  // The first header of that name (letters in any case).
  std::optional<std::string> header(std::string_view name) const;
  // The query parameter, when present.
  std::optional<std::string> query(const std::string& name) const;
  // The body as JSON; null when it is not JSON.
  nlohmann::json json() const;
};

struct FakeReply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;

  // Announce this Content-Length instead of the body's. When it is larger than the body, the body
  // is sent and the connection closed: a body cut short.
  std::optional<uint64_t> content_length;
  // Send the body chunked, with no Content-Length at all.
  bool no_content_length = false;
  // Answer "Range: bytes=N-" of a 200 with 206 and the body from byte N on; false ignores it.
  bool honour_range = true;
  // Send nothing at all until release_stalls() or the end of the server.
  bool stall = false;
  // Send the headers and this many bytes of the body, then stall the same way.
  std::optional<uint64_t> stall_after;
  // Send the body one byte at a time, this long apart: a transfer that never stalls yet is slow.
  std::optional<std::chrono::milliseconds> drip;

  static FakeReply json(const nlohmann::json& value, int status = 200);
  static FakeReply text(int status, std::string body, std::string content_type = "text/plain");
};

// A loopback port where nothing listens (any more).
int closed_port();

class FakeHttps {
 public:
  using Handler = std::function<FakeReply(const RecordedRequest&)>;

  enum class Certificate {
    trusted,     // from the test CA, naming every host
    wrong_name,  // from the test CA, naming another host only
    unknown_ca,  // naming every host, from a CA nothing trusts
  };

  struct Options {
    Certificate certificate = Certificate::trusted;
    // Routes the hosts through the test seam of this process.
    bool route = true;
    // Keeps connections open between requests; off, every answer closes its connection. On, the
    // end of the server waits up to 5 s for the connections a client keeps open.
    bool keep_alive = false;
    // Listen on this loopback port; 0 picks a free one.
    int port = 0;
  };

  explicit FakeHttps(std::vector<std::string> hosts);
  FakeHttps(std::vector<std::string> hosts, Options options);
  ~FakeHttps();
  FakeHttps(const FakeHttps&) = delete;
  FakeHttps& operator=(const FakeHttps&) = delete;

  int port() const;
  const std::vector<std::string>& hosts() const;

  // The answer to a method and path (exact, without the query); a later one replaces it.
  void on(const std::string& method, const std::string& path, FakeReply reply);
  void on(const std::string& method, const std::string& path, Handler handler);
  // The answer to every request that matches no `on`.
  void otherwise(Handler handler);

  // Every request received so far, in order of arrival.
  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests_to(std::string_view path) const;
  void clear_requests();

  // Ends every stall under way.
  void release_stalls();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace avrel::test
