// A progress sink for tests: it records every report and can refuse from a chosen one on, as the
// window's sink refuses once the player has cancelled.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"

namespace avrel::test {

// The window's text for a refused report.
inline constexpr const char* kCancelled = "Opération annulée";

struct ProgressReport {
  std::string text;
  float fraction;
  bool operator==(const ProgressReport&) const = default;
};

// Records every report and hands it to `on_report`; once `cancel_at` matches one, that report and
// every later one fail with kCancelled.
class RecordingSink final : public ProgressSink {
 public:
  Status report(std::string_view text, float fraction) override {
    reports.push_back({std::string(text), fraction});
    if (on_report) on_report(reports.back());
    if (!cancelled && cancel_at) cancelled = cancel_at(reports.back());
    if (cancelled) return fail(kCancelled);
    return {};
  }
  // The reports of this text, in order.
  size_t count(std::string_view text) const {
    size_t n = 0;
    for (const auto& r : reports) n += r.text == text;
    return n;
  }
  std::vector<ProgressReport> reports;
  std::function<void(const ProgressReport&)> on_report;
  std::function<bool(const ProgressReport&)> cancel_at;
  bool cancelled = false;
};

}  // namespace avrel::test
