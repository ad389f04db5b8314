// Bytes of packages for tests, their digests, and a progress sink that records what it is told.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/progress.h"

namespace avrel::test {

// `size` pseudo-random bytes, the same for the same seed.
std::string noise(size_t size, unsigned seed);
// SHA-256 of the bytes, as the program writes digests.
std::string digest_of(std::string_view bytes);

// Records every report; refuses each one with `refusal` when set.
struct RecordingSink final : ProgressSink {
  Status report(std::string_view text, float fraction) override {
    reports.emplace_back(std::string(text), fraction);
    if (refusal) return fail(*refusal);
    return {};
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& r : reports) out.push_back(r.first);
    return out;
  }

  std::vector<std::pair<std::string, float>> reports;
  std::optional<std::string> refusal;
};

}  // namespace avrel::test
