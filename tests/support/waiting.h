// Waiting for what another thread or process brings about, for a bounded real time.
//
// Header-only and standard C++ alone, so that the fake game's program uses it too.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace avrel::test {

struct Patience {
  // Real time, not the replaceable clock: what is awaited happens elsewhere, in real time.
  std::chrono::milliseconds limit{10'000};
  // How often the condition is looked at.
  std::chrono::microseconds every{10'000};
};

// Whether the condition holds, looking at it until the limit has passed.
inline bool eventually(const std::function<bool()>& condition, Patience patience = {}) {
  const auto deadline = std::chrono::steady_clock::now() + patience.limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(patience.every);
  }
}

}  // namespace avrel::test
