// The cancel of one busy job: shared by the window, which sets it when the player presses
// "Annuler", and the job's worker, whose progress sink reads it before each report.
#pragma once

#include <atomic>
#include <memory>

namespace avrel {

class CancelFlag {
 public:
  // A new flag, unset. Copies share it.
  CancelFlag() : set_(std::make_shared<std::atomic<bool>>(false)) {}

  // Never cleared again: a later job gets a new flag.
  void set() const { set_->store(true, std::memory_order_relaxed); }
  bool is_set() const { return set_->load(std::memory_order_relaxed); }

 private:
  // Only eventual visibility matters, so relaxed ordering is enough.
  std::shared_ptr<std::atomic<bool>> set_;
};

}  // namespace avrel
