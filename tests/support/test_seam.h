// The test build's side of the HTTP seam (src/api/http_seam.h): which compiled-in host names go
// to which loopback port, which roots are trusted, and a cap on time-outs.
//
// Only programs that link avrel_test_seam have these; the shipped launcher links the shipped seam
// instead. FakeHttps (fake_https.h) routes its hosts and trusts the test CA by itself, so most
// tests never call these directly.
//
// A test build started as a separate process (avrel-launcher-test) reads the same from two
// variables, once at its first request:
//   AVREL_TEST_ROUTES  "host=port,host=port" (loopback ports)
//   AVREL_TEST_ROOTS   path of a PEM file of the roots to trust
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace avrel::test {

// Connects every request for `host` to 127.0.0.1:port, replacing an earlier route of that host.
void route_host(std::string_view host, int port);
// Drops the route of `host` when it still leads to `port`.
void unroute_host(std::string_view host, int port);
// Trusts the PEM certificates (once for the same text). Once any is given, the test build trusts
// those alone in place of the compiled-in roots: a narrower trust, and much less to parse for
// every connection.
void trust_root(const std::string& pem);
// Hands requests the compiled-in roots alone again, as in the shipped program, while on.
void use_compiled_roots(bool on);
// Caps the read and whole-request time-outs of later requests (connecting keeps its own).
void set_time_limit(std::optional<std::chrono::milliseconds> limit);

// Caps those time-outs while it lives.
class TimeLimit {
 public:
  explicit TimeLimit(std::chrono::milliseconds limit) { set_time_limit(limit); }
  ~TimeLimit() { set_time_limit(std::nullopt); }
  TimeLimit(const TimeLimit&) = delete;
  TimeLimit& operator=(const TimeLimit&) = delete;
};

// Sets AVREL_TEST_ROUTES and AVREL_TEST_ROOTS for the child processes started while it lives;
// `roots` names a PEM file of the roots to trust.
class TestBuildVariables {
 public:
  TestBuildVariables(const std::string& routes, const std::filesystem::path& roots) {
    ::setenv("AVREL_TEST_ROUTES", routes.c_str(), 1);
    ::setenv("AVREL_TEST_ROOTS", roots.c_str(), 1);
  }
  ~TestBuildVariables() {
    ::unsetenv("AVREL_TEST_ROUTES");
    ::unsetenv("AVREL_TEST_ROOTS");
  }
  TestBuildVariables(const TestBuildVariables&) = delete;
  TestBuildVariables& operator=(const TestBuildVariables&) = delete;
};

}  // namespace avrel::test
