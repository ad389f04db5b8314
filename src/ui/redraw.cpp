/*
 * Guards one redraw callback with a mutex held during each call, so once `shut_down` returns, the
 * callback is neither running nor able to start again.
 */
#include "ui/redraw.h"

#include <utility>

namespace avrel {

Redraw::Redraw(std::function<void()> request) : state_(std::make_shared<State>()) {
  state_->request = std::move(request);
}

void Redraw::request() const {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  if (state_->request) state_->request();
}

void Redraw::shut_down() const {
  if (!state_) return;
  std::function<void()> gone;  // whatever it holds is released outside the lock
  std::lock_guard lock(state_->mutex);
  gone = std::exchange(state_->request, nullptr);
}

}  // namespace avrel
