// The one place where a build may change how the HTTP client reaches hosts.
//
// The shipped program links shipped/http_seam.cpp, which changes nothing: the compiled-in host
// names, the compiled-in roots and the documented time-outs. Only test builds link another
// definition (tests/support/seam/), which maps host names to loopback ports and trusts the test CA.
// Nothing in the shipped program reads a switch, a file or a variable for this.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace avrel::http_seam {

struct Overrides {
  // libcurl CONNECT_TO entries, "host:port:connect-host:connect-port".
  std::vector<std::string> connect_to;
  // PEM certificates trusted in place of the compiled-in roots.
  std::optional<std::string> roots_pem;
  // Caps the read time-out and the whole-request time-out of a request at this length.
  std::optional<std::chrono::milliseconds> time_limit;
};

// Asked at every request.
Overrides overrides();

}  // namespace avrel::http_seam
