// Time and sleeping, behind one replaceable clock so that tests never wait for real time-outs.
#pragma once

#include <chrono>
#include <cstdint>

namespace avrel {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point now() = 0;
  virtual std::chrono::steady_clock::time_point monotonic() = 0;
  virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};

// The clock in force: the system's, unless a test installed its own.
Clock& clock();
// Installs a clock for the whole process; nullptr puts the system clock back. The caller keeps it
// alive while it is installed.
void set_clock(Clock* replacement);

// Current Unix time in whole seconds, 0 when the clock reads a time before 1970.
int64_t unix_now();
inline void sleep_for(std::chrono::milliseconds duration) {
  clock().sleep_for(duration);
}

}  // namespace avrel
