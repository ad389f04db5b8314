#include "support/fake_https.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/test_ca.h"
#include "support/test_seam.h"
#include "support/waiting.h"

namespace avrel::test {
namespace {

// Sizes are compared first because this form of std::equal reads as many characters of b as a has.
// The casts matter too: tolower is undefined for a negative char.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The N of "bytes=N-"; nothing for any other form.
std::optional<uint64_t> range_start(const std::string& value) {
  constexpr std::string_view prefix = "bytes=";
  if (!value.starts_with(prefix) || !value.ends_with('-')) return std::nullopt;
  // "bytes=500-" has 10 characters: less the 6 of the prefix and the final dash, 3 remain, "500".
  const std::string digits = value.substr(prefix.size(), value.size() - prefix.size() - 1);
  // "bytes=-" leaves no digits and "bytes=1-2-" leaves a dash among them; both count as no range.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return std::nullopt;
  return std::stoull(digits);
}

// Pieces the fake writes at a time, so that a stall or a cut lands where the test put it.
constexpr size_t kPiece = 65536;

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (same_name(k, name)) return v;
  }
  return std::nullopt;
}

std::optional<std::string> RecordedRequest::query(const std::string& name) const {
  for (const auto& [k, v] : params) {
    if (k == name) return v;
  }
  return std::nullopt;
}

nlohmann::json RecordedRequest::json() const {
  // With exceptions off, a parse failure gives a discarded value, which becomes null below. An
  // empty body ends up as null as well, and so does a body that is the JSON word null.
  nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
  return value.is_discarded() ? nlohmann::json() : value;
}

FakeReply FakeReply::json(const nlohmann::json& value, int status) {
  FakeReply r;
  r.status = status;
  r.body = value.dump();
  return r;
}

FakeReply FakeReply::text(int status, std::string body, std::string content_type) {
  FakeReply r;
  r.status = status;
  r.body = std::move(body);
  r.content_type = std::move(content_type);
  return r;
}

// State shared by the test's thread and the server's threads. The mutex guards release_generation,
// stopping, handlers, otherwise and requests; hosts, options and port are set before the loop
// starts and only read afterwards.
class FakeHttps::Impl {
 public:
  std::vector<std::string> hosts;
  Options options;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;

  std::mutex mutex;
  std::condition_variable released;
  // A counter rather than a flag, so that a release ends the waits already begun and leaves later
  // ones alone: a waiter that noted 4 goes on once it reads 5.
  uint64_t release_generation = 0;
  bool stopping = false;
  std::map<std::string, Handler> handlers;
  Handler otherwise;
  std::vector<RecordedRequest> requests;

  // Notes the generation under the lock that release_stalls() takes, so no release can slip in
  // between the reading and the wait. Once stopping is set it returns at once.
  void wait_for_release() {
    std::unique_lock lock(mutex);
    const uint64_t generation = release_generation;
    released.wait(lock, [&] { return stopping || release_generation != generation; });
  }

  void serve(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    for (const auto& [k, v] : req.headers) {
      // httplib files the connection's addresses among the headers.
      if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") {
        continue;
      }
      r.headers.emplace_back(k, v);
    }
    for (const auto& [k, v] : req.params) r.params.emplace_back(k, v);
    r.body = req.body;
    Handler handler;
    {
      // The handler is copied out under the lock and called after it is dropped. It may therefore
      // call on() or requests() itself without a deadlock, and an on() that replaces it does not
      // destroy the copy being run.
      std::lock_guard lock(mutex);
      // Logged before the handler runs, so a test can see a request whose answer is still stalled.
      requests.push_back(r);
      auto it = handlers.find(r.method + " " + r.path);
      handler = it != handlers.end() ? it->second : otherwise;
    }
    // httplib answers ranges on its own; here the reply decides.
    const_cast<httplib::Request&>(req).ranges.clear();
    write(r, handler ? handler(r) : FakeReply::text(404, ""), res);
  }

  void write(const RecordedRequest& req, FakeReply reply, httplib::Response& res) {
    if (reply.stall) wait_for_release();
    // Shared because httplib calls the content providers below after write() has returned, and
    // copying the lambdas then does not copy the body.
    auto body = std::make_shared<std::string>(std::move(reply.body));
    int status = reply.status;
    const auto range = req.header("Range");
    if (reply.honour_range && status == 200 && range) {
      if (auto from = range_start(*range)) {
        const uint64_t size = body->size();
        if (*from < size) {
          res.set_header("Content-Range", "bytes " + std::to_string(*from) + "-" +
                                              std::to_string(size - 1) + "/" +
                                              std::to_string(size));
          body->erase(0, *from);
          status = 206;
        } else {
          res.set_header("Content-Range", "bytes */" + std::to_string(size));
          body->clear();
          status = 416;
        }
      }
    }
    res.status = status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);

    // Taken after the range was cut, so by default it counts only the bytes left to send.
    const uint64_t announced = reply.content_length.value_or(body->size());
    const auto stall_after = reply.stall_after;
    const auto drip = reply.drip;
    if (!reply.no_content_length && !reply.content_length && !stall_after && !drip) {
      res.set_content(*body, reply.content_type);
      return;
    }
    // A zero length leaves nothing to send in pieces, so stall_after and drip have no effect here.
    // An explicit content_length of 0 drops the body too.
    if (!reply.no_content_length && announced == 0) {
      res.set_content("", reply.content_type);
      return;
    }
    // Sends the body up to `limit` in pieces, stalling once at `stall_after`.
    auto send = [this, body, stall_after, drip, stalled = false](size_t offset, uint64_t limit,
                                                                 httplib::DataSink& sink) mutable {
      // httplib calls again with a growing offset until the answer is complete, and `stalled`
      // lasts between calls. With stall_after 10 and a body of 25, the first call sends bytes 0 to
      // 9, the second waits at 10 and then sends the other 15.
      if (stall_after && !stalled && offset >= *stall_after) {
        wait_for_release();
        stalled = true;
      }
      uint64_t end = std::min<uint64_t>(body->size(), limit);
      if (stall_after && !stalled) end = std::min(end, *stall_after);
      // The body ran out before the announced length: with 5 bytes and 8 announced, the second
      // call arrives at offset 5 and fails, which makes httplib give up the connection.
      if (offset >= end) return false;
      size_t n = static_cast<size_t>(std::min<uint64_t>(end - offset, kPiece));
      // One byte per call, after the pause: 100 bytes at 20 ms take about 2 s.
      if (drip) {
        std::this_thread::sleep_for(*drip);
        n = 1;
      }
      return sink.write(body->data() + offset, n);
    };
    if (reply.no_content_length) {
      res.set_chunked_content_provider(
          reply.content_type, [send, body](size_t offset, httplib::DataSink& sink) mutable {
            // Chunked answers have no length to reach, so the end must be declared with done().
            // Letting send() return false here would abort the transfer instead.
            if (offset >= body->size()) {
              sink.done();
              return true;
            }
            return send(offset, body->size(), sink);
          });
      return;
    }
    // A length larger than the body: the provider stops early and the connection is closed.
    res.set_content_provider(
        static_cast<size_t>(announced), reply.content_type,
        [send, announced](size_t offset, size_t, httplib::DataSink& sink) mutable {
          return send(offset, announced, sink);
        });
  }
};

int closed_port() {
  // The port is read before the local server is destroyed, which then frees it. Without routing,
  // the test seam is left untouched.
  FakeHttps gone({"closed.avrel.invalid"}, {.route = false});
  return gone.port();
}

FakeHttps::FakeHttps(std::vector<std::string> hosts) : FakeHttps(std::move(hosts), Options{}) {}

FakeHttps::FakeHttps(std::vector<std::string> hosts, Options options)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.hosts = std::move(hosts);
  m.options = options;
  const CertificateAuthority& ca =
      options.certificate == Certificate::unknown_ca ? unknown_ca() : test_ca();
  // Signed by the test CA like a good certificate, so that only the host-name check can fail.
  const std::vector<std::string> names = options.certificate == Certificate::wrong_name
                                             ? std::vector<std::string>{"wrong.avrel.invalid"}
                                             : m.hosts;
  ServerCertificate cert = ca.issue(names);
  // The server takes its own references to the certificate and the key.
  m.server = std::make_unique<httplib::SSLServer>(cert.certificate.get(), cert.key.get());
  if (!m.server->is_valid()) throw std::runtime_error("fake HTTPS server: bad TLS setup");
  m.server->set_keep_alive_max_count(options.keep_alive ? 100 : 1);
  // Headers and body go out in separate writes; without this each answer waits for a delayed ACK.
  m.server->set_tcp_nodelay(true);
  // The reference stays valid because Impl lives behind a pointer and the destructor joins the
  // loop before Impl goes away.
  auto handler = [&m](const httplib::Request& req, httplib::Response& res) { m.serve(req, res); };
  // These patterns take every path; the choice by exact path is made in serve().
  m.server->Get(".*", handler);
  m.server->Post(".*", handler);
  m.server->Put(".*", handler);
  m.server->Patch(".*", handler);
  m.server->Delete(".*", handler);
  m.server->Options(".*", handler);
  if (options.port != 0) {
    if (!m.server->bind_to_port("127.0.0.1", options.port)) {
      throw std::runtime_error("fake HTTPS server: port " + std::to_string(options.port) +
                               " is taken");
    }
    m.port = options.port;
  } else {
    m.port = m.server->bind_to_any_port("127.0.0.1");
  }
  if (m.port <= 0) throw std::runtime_error("fake HTTPS server: no port");
  httplib::SSLServer* server = m.server.get();
  m.thread = std::thread([server] { server->listen_after_bind(); });
  // stop() does nothing before the loop runs, so the loop must be running before anyone can stop.
  // A loop that never runs can then never be stopped: the test program ends there.
  if (!eventually([&m] { return m.server->is_running(); },
                  {.every = std::chrono::milliseconds(1)})) {
    std::fputs("fake HTTPS server: it never started listening\n", stderr);
    std::abort();
  }
  // Routes come last, so no client is sent to a port that does not answer yet. The root is the
  // test CA's even for an unknown_ca certificate, which is why that one is refused.
  if (options.route) {
    trust_root(test_ca().pem());
    for (const auto& host : m.hosts) route_host(host, m.port);
  }
}

FakeHttps::~FakeHttps() {
  Impl& m = *impl_;
  if (m.options.route) {
    for (const auto& host : m.hosts) unroute_host(host, m.port);
  }
  {
    // A stalled answer would hold its server thread and keep join() waiting, so stopping is set
    // before stop(). Setting it under the lock keeps a thread about to wait from missing it.
    std::lock_guard lock(m.mutex);
    m.stopping = true;
  }
  m.released.notify_all();
  m.server->stop();
  m.thread.join();
}

int FakeHttps::port() const {
  return impl_->port;
}
const std::vector<std::string>& FakeHttps::hosts() const {
  return impl_->hosts;
}

void FakeHttps::on(const std::string& method, const std::string& path, FakeReply reply) {
  // The reply is copied for each request, so one registration serves any number of them.
  on(method, path, [reply](const RecordedRequest&) { return reply; });
}

void FakeHttps::on(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handlers.insert_or_assign(method + " " + path, std::move(handler));
}

void FakeHttps::otherwise(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->otherwise = std::move(handler);
}

std::vector<RecordedRequest> FakeHttps::requests() const {
  // Gives a copy, since server threads may append to the log while the test reads it.
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::vector<RecordedRequest> FakeHttps::requests_to(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<RecordedRequest> out;
  for (const auto& r : impl_->requests) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

void FakeHttps::clear_requests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

// Only answers already waiting are released. A call made before the request reaches its stall does
// nothing for it, so a test must first know that the request has arrived there.
void FakeHttps::release_stalls() {
  {
    std::lock_guard lock(impl_->mutex);
    ++impl_->release_generation;
  }
  impl_->released.notify_all();
}

}  // namespace avrel::test
