/*
 * Gives the whole program one time source through a shared pointer that set_clock swaps and
 * clock() reads.
 */
#include "core/clock.h"

#include <atomic>
#include <thread>

namespace avrel {
namespace {

class SystemClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() override { return std::chrono::system_clock::now(); }
  std::chrono::steady_clock::time_point monotonic() override {
    return std::chrono::steady_clock::now();
  }
  void sleep_for(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration);
  }
};

std::atomic<Clock*> installed{nullptr};

}  // namespace

Clock& clock() {
  Clock* c = installed.load(std::memory_order_acquire);
  // Never destroyed: detached workers may sleep on it while the process ends.
  static SystemClock* system = new SystemClock;
  return c ? *c : *system;
}

// The release store pairs with the acquire load in clock(), so a thread that sees the new pointer
// also sees the finished object behind it.
void set_clock(Clock* replacement) {
  installed.store(replacement, std::memory_order_release);
}

int64_t unix_now() {
  const auto since = clock().now().time_since_epoch();
  // The cast truncates toward zero, so half a second before 1970 already gives 0.
  const int64_t secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return secs < 0 ? 0 : secs;
}

}  // namespace avrel
