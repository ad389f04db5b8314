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

}  // namespace avrel
