// A request for a new frame that any thread may make, handed to every worker.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace avrel {

class Redraw {
 public:
  // Does nothing, ever.
  Redraw() = default;
  // `request` is the toolkit's own request for a frame, safe from any thread.
  explicit Redraw(std::function<void()> request);

  // Asks for a frame; nothing once shut down.
  void request() const;
  // Every copy does nothing from now on. A request under way on another thread ends before this
  // returns, so once the toolkit has shut its handles down no detached worker, however late,
  // reaches it.
  void shut_down() const;

 private:
  struct State {
    std::mutex mutex;
    std::function<void()> request;
  };
  std::shared_ptr<State> state_;
};

}  // namespace avrel
