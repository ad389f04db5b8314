// HTTPS requests over libcurl: TLS checked against the roots compiled into the program, no proxy
// from the environment, no redirect followed unless a client asks for some (to https only), and
// time-outs of the client's own.
//
// A client is safe to use from several threads at once; each request runs on its caller's thread.
// Errors name the request's URL and never hold a request header or body (those carry keys).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"

namespace avrel {

struct HttpSettings {
  std::chrono::milliseconds connect_timeout{8000};
  // The longest wait for data on an open connection.
  std::chrono::milliseconds read_timeout{45000};
  // Keeps finished connections open for the next request of this client.
  bool reuse_connections = true;
  // Redirects followed, each to an https:// address only; one more ends the request in an error.
  int max_redirects = 0;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;  // https:// only
  // Extra headers, "Name: value", sent in this order.
  std::vector<std::string> headers;
  // Sent as the body with "Content-Type: application/json" when present.
  std::optional<std::string> json_body;
  // The whole request, connection to the body's last byte; zero means none.
  std::chrono::milliseconds timeout{0};
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The first header of that name (letters in any case), without surrounding blanks.
std::optional<std::string> find_header(const HttpHeaders& headers, std::string_view name);

struct HttpReply {
  int status = 0;
  HttpHeaders headers;
  std::string body;

  std::optional<std::string> header(std::string_view name) const {
    return find_header(headers, name);
  }
};

// The error of an answer with a status of 400 or above: its text names the URL and the code, and
// http_status() gives the code.
Error http_status_error(std::string_view url, int status);

class HttpTransfer;
class HttpPool;

// An answer whose body is read in pieces; dropping it ends the transfer and closes its connection.
class HttpStream {
 public:
  HttpStream(HttpStream&&) noexcept;
  HttpStream& operator=(HttpStream&&) noexcept;
  ~HttpStream();

  int status() const;
  const HttpHeaders& headers() const;
  std::optional<std::string> header(std::string_view name) const {
    return find_header(headers(), name);
  }

  // Up to into.size() bytes of the body; 0 once the body has ended. A connection that closes before
  // the announced length also ends the body: cut_short() then tells it apart. A time-out or another
  // failure while reading is an error.
  Result<size_t> read(std::span<char> into);
  bool cut_short() const;
  // The rest of the body, read to its end; here a body cut short is an error.
  Result<std::string> read_to_end();
  // The same, failing with the URL and "the answer is too large" once the body is found longer
  // than `max_bytes`: at once when its Content-Length says so, else before more is held.
  Result<std::string> read_to_end(size_t max_bytes);

 private:
  friend class HttpClient;
  explicit HttpStream(std::unique_ptr<HttpTransfer> transfer);
  std::unique_ptr<HttpTransfer> transfer_;
};

class HttpClient {
 public:
  explicit HttpClient(HttpSettings settings = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // One exchange with its whole body. Every status comes back as a reply; failures to connect, to
  // complete TLS, to send or to receive in time are errors.
  Result<HttpReply> send(const HttpRequest& request) const;
  // The same, handing back the answer as soon as its headers have arrived.
  Result<HttpStream> open(const HttpRequest& request) const;
  // GET of the URL, from byte `range_from` on when given (a "Range" header); a status of 400 or
  // above is an error and its body is not read.
  Result<HttpStream> stream_get(std::string url, std::optional<uint64_t> range_from = {}) const;

 private:
  HttpSettings settings_;
  std::unique_ptr<HttpPool> pool_;
};

}  // namespace avrel
