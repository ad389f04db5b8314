// The test build's seam: compiled-in host names mapped to loopback ports, the test CA trusted.
// Linked only into test programs and avrel-launcher-test, never into the shipped launcher.
#include "api/http_seam.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "support/test_seam.h"

namespace avrel {
namespace {

struct SeamState {
  std::mutex mutex;
  std::map<std::string, int, std::less<>> routes;
  std::string roots;
  bool compiled_roots = false;
  std::optional<std::chrono::milliseconds> limit;
};

// A separate process of the test build learns its routes and roots from its environment.
void load_environment(SeamState& s) {
  if (const char* routes = std::getenv("AVREL_TEST_ROUTES")) {
    std::stringstream list(routes);
    std::string item;
    while (std::getline(list, item, ',')) {
      const size_t eq = item.find('=');
      if (eq == std::string::npos) continue;
      s.routes[item.substr(0, eq)] = std::atoi(item.c_str() + eq + 1);
    }
  }
  if (const char* roots = std::getenv("AVREL_TEST_ROOTS")) {
    std::ifstream in(roots, std::ios::binary);
    std::stringstream pem;
    pem << in.rdbuf();
    s.roots = pem.str();
  }
}

SeamState& state() {
  static SeamState* s = [] {
    auto* made = new SeamState;
    load_environment(*made);
    return made;
  }();
  return *s;
}

}  // namespace

namespace http_seam {

Overrides overrides() {
  SeamState& s = state();
  std::lock_guard lock(s.mutex);
  Overrides o;
  for (const auto& [host, port] : s.routes) {
    o.connect_to.push_back(host + "::127.0.0.1:" + std::to_string(port));
  }
  if (!s.roots.empty() && !s.compiled_roots) o.roots_pem = s.roots;
  o.time_limit = s.limit;
  return o;
}

}  // namespace http_seam

namespace test {

void route_host(std::string_view host, int port) {
  SeamState& s = state();
  std::lock_guard lock(s.mutex);
  s.routes.insert_or_assign(std::string(host), port);
}

void unroute_host(std::string_view host, int port) {
  SeamState& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.routes.find(host);
  if (it != s.routes.end() && it->second == port) s.routes.erase(it);
}

void trust_root(const std::string& pem) {
  SeamState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.roots.find(pem) == std::string::npos) s.roots += pem;
}

void use_compiled_roots(bool on) {
  SeamState& s = state();
  std::lock_guard lock(s.mutex);
  s.compiled_roots = on;
}

void set_time_limit(std::optional<std::chrono::milliseconds> limit) {
  SeamState& s = state();
  std::lock_guard lock(s.mutex);
  s.limit = limit;
}

}  // namespace test
}  // namespace avrel
