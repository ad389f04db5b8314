// How long operations report progress and learn that the player cancelled.
#pragma once

#include <string_view>

#include "core/error.h"

namespace avrel {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // An error returned here makes the operation stop with that error.
  virtual Status report(std::string_view text, float fraction) = 0;
};

// Accepts every report, shows nothing and never stops the operation: for callers with no window.
// Never destroyed, like every global a worker thread may touch.
inline ProgressSink& silent_progress() {
  struct Silent final : ProgressSink {
    Status report(std::string_view, float) override { return {}; }
  };
  static Silent* const sink = new Silent;
  return *sink;
}

}  // namespace avrel
