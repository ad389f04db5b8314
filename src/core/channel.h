// A message channel between threads: many senders, one receiver, unbounded, and no send ever
// waits for the receiver. The receiver takes everything queued in one drain.
//
//   auto [sender, receiver] = make_channel<int>();
//   std::thread([s = sender] { (void)s.send(1); }).detach();  // each worker gets a copy
//   for (int n : receiver.drain()) ...                          // the receiving thread only
//
// A send after the receiver is gone fails at once. Dropping the receiver frees what was still
// queued, so a large message left behind does not live on in the senders' shared state.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace avrel {

template <class T>
class Sender;
template <class T>
class Receiver;
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel();

namespace channel_detail {

template <class T>
struct Shared {
  std::mutex mutex;
  std::vector<T> queue;
  bool open = true;
};

}  // namespace channel_detail

template <class T>
class Sender {
 public:
  // Puts the message at the end of the queue; false when the receiver is gone, and the message is
  // then dropped. Messages of one sender arrive in the order sent.
  bool send(T message) const {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->open) return false;
    shared_->queue.push_back(std::move(message));
    return true;
  }

 private:
  friend std::pair<Sender<T>, Receiver<T>> make_channel<T>();
  explicit Sender(std::shared_ptr<channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<channel_detail::Shared<T>> shared_;
};

template <class T>
class Receiver {
 public:
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      close();
      shared_ = std::move(other.shared_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { close(); }

  // Everything queued so far, oldest first; empty when nothing is. Never waits for a sender: the
  // queue is swapped out under the lock and handed back outside it.
  std::vector<T> drain() {
    std::vector<T> taken;
    std::lock_guard lock(shared_->mutex);
    taken.swap(shared_->queue);
    return taken;
  }

 private:
  friend std::pair<Sender<T>, Receiver<T>> make_channel<T>();
  explicit Receiver(std::shared_ptr<channel_detail::Shared<T>> shared)
      : shared_(std::move(shared)) {}

  void close() {
    if (!shared_) return;
    std::vector<T> left;  // destroyed after the lock is released
    {
      std::lock_guard lock(shared_->mutex);
      shared_->open = false;
      left.swap(shared_->queue);
    }
    shared_.reset();
  }

  std::shared_ptr<channel_detail::Shared<T>> shared_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto shared = std::make_shared<channel_detail::Shared<T>>();
  return {Sender<T>(shared), Receiver<T>(shared)};
}

}  // namespace avrel
