// A worker's link to a channel of the test's own, so that a worker body can run on the test's
// thread and its messages be read back in order.
#pragma once

#include <atomic>
#include <iterator>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ui/job_link.h"

namespace avrel::test {

class WorkerLink {
 public:
  WorkerLink() : channel_(make_channel<UiMessage>()), redraw_([this] { ++redraws; }) {}
  ~WorkerLink() { redraw_.shut_down(); }

  JobLink link() const { return {channel_.first, redraw_, cancel}; }
  const UiSender& sender() const { return channel_.first; }
  const Redraw& redraw() const { return redraw_; }
  std::vector<UiMessage> messages() { return channel_.second.drain(); }

  CancelFlag cancel;
  std::atomic<int> redraws{0};

 private:
  std::pair<UiSender, UiReceiver> channel_;
  Redraw redraw_;
};

// The kinds of the messages, in order: "Identity", "Account"…
inline std::vector<std::string> kinds(const std::vector<UiMessage>& messages) {
  static constexpr const char* names[] = {"Identity",      "ServerStatus", "Account", "Catalog",
                                          "Subscriptions", "Progress",     "JobDone", "Preview"};
  static_assert(std::size(names) == std::variant_size_v<UiMessage>, "one name per message kind");
  std::vector<std::string> out;
  for (const UiMessage& m : messages) out.push_back(names[m.index()]);
  return out;
}

// The outcome of the last message, which must be a `JobDone`.
inline const Result<std::string>& outcome_of(const std::vector<UiMessage>& messages) {
  return std::get<msg::JobDone>(messages.back()).outcome;
}

}  // namespace avrel::test
