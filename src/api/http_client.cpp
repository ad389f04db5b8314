/*
 * Performs HTTPS requests with libcurl, without a thread of its own. Each request becomes an
 * HttpTransfer: its constructor sets every option, wait_for_headers runs it up to the final
 * headers, and read or read_all fetches the body. All three move the transfer only through pump,
 * while libcurl's callbacks fill the status, headers and buffer that pump's conditions look at.
 * Between calls nothing moves, so a slow reader holds the server back. HttpPool passes multi
 * handles, and so open connections, from one transfer to the next; it belongs to HttpClient, which
 * must outlive its streams.
 */
#include "api/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <mutex>

#include "api/ca_roots.h"
#include "api/http_seam.h"
#include "core/ascii.h"
#include "platform/env.h"

namespace avrel {
namespace {

using Ms = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// Bytes a stream holds ahead of its reader before the transfer is paused.
constexpr size_t kStreamAhead = 262144;

// configure calls this before it makes a handle, and call_once holds back other threads until the
// first has finished the global setup.
void init_curl() {
  static std::once_flag once;
  std::call_once(once, [] {
    // libcurl's init opens the file this variable names and writes every TLS secret into it.
    platform::unset_env("SSLKEYLOGFILE");
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

// Gives a view into the caller's text. Line ends go only from the back, which is enough to turn
// the "\r\n" that closes a header block into the empty line on_header looks for.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The client's own user agent: its name and version.
const std::string& user_agent() {
  // The string is never freed, so it stays valid for a detached thread that still sends requests
  // while the program's statics are destroyed.
  static const std::string* text =
      new std::string(std::string("libcurl/") + curl_version_info(CURLVERSION_NOW)->version);
  return *text;
}

}  // namespace

// A header that is present but empty gives an empty string, not nullopt; on_header treats both
// alike for "Location" through value_or.
std::optional<std::string> find_header(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equal_ignoring_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

Error http_status_error(std::string_view url, int status) {
  return Error(std::string(url) + ": status code " + std::to_string(status))
      .with_http_status(status);
}

// Idle multi handles, each with the connections its last transfer left open.
class HttpPool {
 public:
  explicit HttpPool(bool reuse) : reuse_(reuse) {}
  ~HttpPool() {
    for (CURLM* m : idle_) curl_multi_cleanup(m);
  }
  // Hands over the handle returned last, or a new one when none is idle; null when libcurl cannot
  // make one, which configure checks. The lock guards only the list, because a handle belongs to
  // one transfer from take to give.
  CURLM* take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        CURLM* m = idle_.back();
        idle_.pop_back();
        return m;
      }
    }
    return curl_multi_init();
  }
  // The easy handle must already be removed from it. Without reuse, the cleanup closes the
  // connections here; with it, the pool grows to the largest number of transfers that ran at once.
  void give(CURLM* m) {
    if (reuse_) {
      std::lock_guard lock(mutex_);
      idle_.push_back(m);
      return;
    }
    curl_multi_cleanup(m);
  }

 private:
  const bool reuse_;
  std::mutex mutex_;
  std::vector<CURLM*> idle_;
};

// One request in flight, driven on its caller's thread through a multi handle of its own.
class HttpTransfer {
 public:
  // The request is needed only during construction: what libcurl reads later is copied into
  // members. libcurl keeps this object's address for its callbacks, so a transfer must never move
  // in memory.
  HttpTransfer(HttpPool* pool, const HttpSettings& settings, const HttpRequest& request,
               size_t ahead)
      : pool_(pool), url_(request.url), ahead_(ahead) {
    configure(settings, request);
  }

  // The order matters: the easy handle leaves the multi handle before the pool can lend that one
  // out again, and the two lists are freed last because libcurl uses them without copying. After a
  // failed transfer finish has already cleared easy_.
  ~HttpTransfer() {
    if (easy_) {
      if (multi_) curl_multi_remove_handle(multi_, easy_);
      curl_easy_cleanup(easy_);
    }
    if (multi_) pool_->give(multi_);
    if (header_list_) curl_slist_free_all(header_list_);
    if (connect_to_) curl_slist_free_all(connect_to_);
  }

  // Runs until the final answer's headers have arrived.
  Status wait_for_headers() {
    if (!setup_error_.empty()) return fail(Error(url_ + ": " + setup_error_));
    last_data_ = SteadyClock::now();
    // Part of the body may already be buffered when this returns. A transfer that fails after its
    // headers still counts as answered here, and the error comes out of the later read.
    pump([this] { return headers_done_; });
    // A transfer that ended well without a final answer held a redirect libcurl did not follow.
    if (!headers_done_ && !(finished_ && result_ == CURLE_OK)) return fail(failure());
    return {};
  }

  // Runs the transfer to its end and gives the rest of the body; a body cut short is an error, and
  // so is one longer than `max_bytes`, found before more than that is held.
  Result<std::string> read_all(size_t max_bytes = std::numeric_limits<size_t>::max()) {
    const bool bounded = max_bytes != std::numeric_limits<size_t>::max();
    if (bounded) {
      // A missing or unreadable length is no error: the bytes are then counted as they arrive.
      const auto length = find_header(headers_, "Content-Length");
      const auto announced = length ? parse_decimal(*length) : std::nullopt;
      if (announced && *announced > max_bytes) return fail(too_large(max_bytes));
    }
    // The extra byte lets an overlong body show itself. With a limit of 10, on_body still accepts
    // data while 10 bytes are held, so available() can pass 10 and end the pump. Pausing at 10
    // would leave the condition unmet and the transfer stalled until a time-out.
    ahead_ = bounded ? max_bytes + 1 : max_bytes;
    last_data_ = SteadyClock::now();
    pump([&] { return available() > max_bytes; });
    if (available() > max_bytes) return fail(too_large(max_bytes));
    if (result_ != CURLE_OK) return fail(failure());
    // Bytes that read has already handed out lie before taken_ and are left out.
    std::string body = buffer_.substr(taken_);
    buffer_.clear();
    taken_ = 0;
    return body;
  }

  // Hands out buffered bytes first and pumps only when there are none, so data received before a
  // failure is delivered before the error. The idle clock restarts here, because the time between
  // two calls is the caller's and not a stall of the server.
  Result<size_t> read(std::span<char> into) {
    if (into.empty()) return 0;
    last_data_ = SteadyClock::now();
    pump([this] { return available() > 0; });
    // pump returns without data only when the transfer has ended, so the result code now tells a
    // full body, a shortened one and a failure apart.
    if (available() == 0) {
      if (result_ == CURLE_OK) return 0;
      if (result_ == CURLE_PARTIAL_FILE) {
        cut_short_ = true;
        return 0;
      }
      return fail(failure());
    }
    const size_t n = std::min(into.size(), available());
    std::copy_n(buffer_.data() + taken_, n, into.data());
    taken_ += n;
    // Reading only advances taken_: after 300 of 1000 bytes, 700 remain available and nothing is
    // shifted. The buffer is reset once it is used up, which is also the only time read lets more
    // be added.
    if (taken_ == buffer_.size()) {
      buffer_.clear();
      taken_ = 0;
    }
    return n;
  }

  int status() const { return status_; }
  const HttpHeaders& headers() const { return headers_; }
  bool cut_short() const { return cut_short_; }

 private:
  size_t available() const { return buffer_.size() - taken_; }

  // Runs inside the constructor, so it cannot return an error: it leaves a text in setup_error_,
  // which wait_for_headers reports.
  void configure(const HttpSettings& settings, const HttpRequest& request) {
    init_curl();
    http_seam::Overrides seam = http_seam::overrides();
    auto capped = [&](Ms t) { return seam.time_limit ? std::min(t, *seam.time_limit) : t; };
    read_timeout_ = capped(settings.read_timeout);

    easy_ = curl_easy_init();
    multi_ = pool_->take();
    if (!easy_ || !multi_) {
      setup_error_ = "the HTTP client could not be set up";
      return;
    }
    CURL* e = easy_;
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errbuf_);
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    follows_redirects_ = settings.max_redirects > 0;
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, follows_redirects_ ? 1L : 0L);
    // libcurl takes -1 as no limit, so a negative setting is raised to 0.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(settings.max_redirects, 0)));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // An empty proxy turns off the environment's proxy variables too.
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    // Keeps libcurl from using signals for its time-outs, which would be unsafe with requests on
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_USERAGENT, user_agent().c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings.connect_timeout.count()));
    if (request.timeout.count() > 0) {
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(capped(request.timeout).count()));
    }

    // Only the compiled-in roots: the file and folder libcurl was built to read are switched off.
    curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    // The first check ties the certificate to a trusted root, the second ties it to the host name
    // in the URL; either alone would accept a wrong server.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // This is the lowest version accepted; TLS 1.3 can still be agreed on.
    curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // The blob below is not copied by libcurl, so the seam's certificates move into a member that
    // lives as long as the easy handle; `seam` itself ends with this function.
    if (seam.roots_pem) roots_ = std::move(*seam.roots_pem);
    const std::string_view roots = seam.roots_pem ? std::string_view(roots_) : compiled_ca_roots();
    curl_blob blob{const_cast<char*>(roots.data()), roots.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);

    for (const std::string& entry : seam.connect_to) {
      connect_to_ = curl_slist_append(connect_to_, entry.c_str());
    }
    if (connect_to_) curl_easy_setopt(e, CURLOPT_CONNECT_TO, connect_to_);

    for (const std::string& h : request.headers) {
      header_list_ = curl_slist_append(header_list_, h.c_str());
    }
    if (request.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // CURLOPT_POSTFIELDS keeps only the pointer, hence the copy in body_. A POST without
      // json_body sends an explicit length of 0.
      body_ = request.json_body.value_or("");
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, body_.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
      // No wait for "100 Continue" before a larger body.
      header_list_ = curl_slist_append(header_list_, "Expect:");
    } else if (request.method != "GET") {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.json_body) {
      header_list_ = curl_slist_append(header_list_, "Content-Type: application/json");
    }
    if (header_list_) curl_easy_setopt(e, CURLOPT_HTTPHEADER, header_list_);

    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &HttpTransfer::on_connected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
    // libcurl calls on_progress only when this is switched off.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::on_progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);

    // Added last, when every option is set. On failure the easy handle is dropped at once, so that
    // the destructor does not remove one that was never added.
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
      setup_error_ = "the HTTP client could not start the request";
      curl_easy_cleanup(easy_);
      easy_ = nullptr;
    }
  }

  // Drives the transfer until `done` holds or it has ended; a stall longer than the read
  // time-out ends it.
  void pump(const std::function<bool()>& done) {
    // There is no handle after a failed setup or once finish has seen an error. An error already
    // recorded is kept, so reading again reports the same cause.
    if (!easy_) {
      finished_ = true;
      if (result_ == CURLE_OK) result_ = CURLE_FAILED_INIT;
      return;
    }
    while (!finished_ && !done()) {
      if (paused_ && available() < ahead_) {
        // Cleared before the call, because resuming may run on_body at once and pause again. The
        // loop then starts over, as that data may already satisfy `done`.
        paused_ = false;
        last_data_ = SteadyClock::now();
        curl_easy_pause(easy_, CURLPAUSE_CONT);
        continue;
      }
      int running = 0;
      const CURLMcode mc = curl_multi_perform(multi_, &running);
      if (mc != CURLM_OK) {
        finish(CURLE_FAILED_INIT, curl_multi_strerror(mc));
        return;
      }
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy_) finish(msg->data.result);
      }
      // Checked before the poll, which could otherwise wait up to a second for data that is
      // already here.
      if (finished_ || done()) return;
      // Until the connection stands, the connect time-out is libcurl's to keep.
      Ms wait{1000};
      if (connected_) {
        const auto idle = SteadyClock::now() - last_data_;
        if (idle >= read_timeout_) {
          finish(CURLE_OPERATION_TIMEDOUT, "Operation timed out: nothing received for " +
                                               std::to_string(read_timeout_.count()) +
                                               " milliseconds");
          return;
        }
        // The cast drops fractions, so 1 ms is added to keep the poll from waking just before the
        // limit and spinning. With a limit of 45000 ms and 44599.5 ms idle, it waits 401 ms.
        wait = std::min(wait, std::chrono::duration_cast<Ms>(read_timeout_ - idle) + Ms(1));
      }
      curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
  }

  // Called only from pump, after curl_multi_perform has returned, because a handle must not be
  // cleaned up inside its own callback.
  void finish(CURLcode code, std::string detail = {}) {
    finished_ = true;
    result_ = code;
    detail_ = std::move(detail);
    // A transfer that did not end cleanly leaves nothing to reuse on its connection.
    if (code != CURLE_OK && easy_) {
      curl_multi_remove_handle(multi_, easy_);
      curl_easy_cleanup(easy_);
      easy_ = nullptr;
    }
  }

  Error too_large(size_t max_bytes) const {
    return Error(url_ + ": the answer is too large (more than " + std::to_string(max_bytes) +
                 " bytes)");
  }

  // Takes the most exact text there is: pump's own detail, then libcurl's message for this
  // transfer, then the general text for the code.
  Error failure() const {
    std::string detail = detail_;
    if (detail.empty()) detail = errbuf_[0] ? std::string(errbuf_) : curl_easy_strerror(result_);
    return Error(url_ + ": " + std::string(trim(detail)));
  }

  // Called once for each header line. Returning anything but the full byte count would make
  // libcurl abort the transfer.
  static size_t on_header(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    t->last_data_ = SteadyClock::now();
    const std::string_view line = trim(std::string_view(data, n));
    if (line.starts_with("HTTP/")) {
      // A new answer begins: an interim one (1xx) leaves nothing behind.
      t->headers_.clear();
      long code = 0;
      curl_easy_getinfo(t->easy_, CURLINFO_RESPONSE_CODE, &code);
      t->status_ = static_cast<int>(code);
      return n;
    }
    if (line.empty()) {
      long code = 0;
      curl_easy_getinfo(t->easy_, CURLINFO_RESPONSE_CODE, &code);
      t->status_ = static_cast<int>(code);
      // A redirect that libcurl goes on to follow is not the answer either.
      const bool followed = t->follows_redirects_ && code >= 300 && code < 400 &&
                            !find_header(t->headers_, "Location").value_or("").empty();
      // With redirects on, a 302 with a Location is passed over and the next answer awaited; with
      // them off, or for a 304 without a Location, this is the final answer.
      if (code >= 200 && !followed) t->headers_done_ = true;
      return n;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      t->headers_.emplace_back(std::string(trim(line.substr(0, colon))),
                               std::string(trim(line.substr(colon + 1))));
    }
    return n;
  }

  // The limit is tested before appending, so the buffer can pass ahead_ by one chunk. libcurl
  // keeps a chunk refused with a pause and delivers it again after resuming, so nothing is lost.
  static size_t on_body(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    if (t->available() >= t->ahead_) {
      t->paused_ = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    t->last_data_ = SteadyClock::now();
    t->buffer_.append(data, n);
    return n;
  }

  // The connection stands and the request is about to go out.
  static int on_connected(void* self, char*, char*, int, int) {
    auto* t = static_cast<HttpTransfer*>(self);
    t->connected_ = true;
    t->last_data_ = SteadyClock::now();
    return CURL_PREREQFUNC_OK;
  }

  // Upload progress counts as activity, so a large body sent slowly does not hit the read
  // time-out. Returning anything but 0 would end the transfer.
  static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<HttpTransfer*>(self);
    if (ulnow > t->sent_) {
      t->sent_ = ulnow;
      t->last_data_ = SteadyClock::now();
    }
    return 0;
  }

  // Not owned; must outlive the transfer, whose destructor hands multi_ back to it.
  HttpPool* pool_;
  std::string url_;
  size_t ahead_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  curl_slist* header_list_ = nullptr;
  curl_slist* connect_to_ = nullptr;
  std::string body_;
  std::string roots_;
  std::string setup_error_;
  char errbuf_[CURL_ERROR_SIZE] = {};

  Ms read_timeout_{0};
  bool follows_redirects_ = false;
  bool connected_ = false;
  // The last sign of life: bytes in either direction, the connection being ready, or the start of
  // a wait. pump measures the read time-out from here.
  SteadyClock::time_point last_data_ = SteadyClock::now();
  curl_off_t sent_ = 0;

  int status_ = 0;
  HttpHeaders headers_;
  bool headers_done_ = false;
  std::string buffer_;
  size_t taken_ = 0;
  bool paused_ = false;
  bool finished_ = false;
  bool cut_short_ = false;
  // Holds the outcome only once finished_ is true; until then it reads CURLE_OK.
  CURLcode result_ = CURLE_OK;
  std::string detail_;
};

HttpStream::HttpStream(std::unique_ptr<HttpTransfer> transfer) : transfer_(std::move(transfer)) {}
// Defaulted here, where HttpTransfer is a complete type. A moved-from stream holds no transfer and
// may only be assigned to or destroyed.
HttpStream::HttpStream(HttpStream&&) noexcept = default;
HttpStream& HttpStream::operator=(HttpStream&&) noexcept = default;
HttpStream::~HttpStream() = default;

int HttpStream::status() const {
  return transfer_->status();
}
const HttpHeaders& HttpStream::headers() const {
  return transfer_->headers();
}
Result<size_t> HttpStream::read(std::span<char> into) {
  return transfer_->read(into);
}
bool HttpStream::cut_short() const {
  return transfer_->cut_short();
}
Result<std::string> HttpStream::read_to_end() {
  return transfer_->read_all();
}
Result<std::string> HttpStream::read_to_end(size_t max_bytes) {
  return transfer_->read_all(max_bytes);
}

HttpClient::HttpClient(HttpSettings settings)
    : settings_(settings), pool_(std::make_unique<HttpPool>(settings.reuse_connections)) {}
HttpClient::~HttpClient() = default;

// The transfer lives on the stack, so its multi handle is back in the pool, ready for the next
// request, when this returns.
Result<HttpReply> HttpClient::send(const HttpRequest& request) const {
  HttpTransfer transfer(pool_.get(), settings_, request, kStreamAhead);
  if (auto ok = transfer.wait_for_headers(); !ok) return fail(std::move(ok.error()));
  auto body = transfer.read_all();
  if (!body) return fail(std::move(body.error()));
  return HttpReply{transfer.status(), transfer.headers(), std::move(*body)};
}

Result<HttpStream> HttpClient::open(const HttpRequest& request) const {
  // On the heap, so that the address libcurl holds stays the same when the stream is moved.
  auto transfer = std::make_unique<HttpTransfer>(pool_.get(), settings_, request, kStreamAhead);
  if (auto ok = transfer->wait_for_headers(); !ok) return fail(std::move(ok.error()));
  return HttpStream(std::move(transfer));
}

Result<HttpStream> HttpClient::stream_get(std::string url,
                                          std::optional<uint64_t> range_from) const {
  HttpRequest request;
  request.url = std::move(url);
  // A start of 1000 gives "Range: bytes=1000-". A server may ignore the header and answer 200 with
  // the whole body, so a caller that resumes must check for 206.
  if (range_from) request.headers.push_back("Range: bytes=" + std::to_string(*range_from) + "-");
  auto stream = open(request);
  if (!stream) return stream;
  if (stream->status() >= 400) return fail(http_status_error(request.url, stream->status()));
  return stream;
}

}  // namespace avrel
