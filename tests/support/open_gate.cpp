/*
 * One thread answers the fanotify permission events of a single file, so each open waits for its
 * reply. The destructor wakes that thread through an eventfd, which poll watches beside the
 * fanotify descriptor.
 */
#include "support/open_gate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

namespace avrel::test {

OpenGate::OpenGate(const std::filesystem::path& file, int nth, std::string content)
    : nth_(nth), content_(std::move(content)) {
  writer_ = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  watch_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
  stop_ = ::eventfd(0, EFD_CLOEXEC);
  if (writer_ < 0 || watch_ < 0 || stop_ < 0 ||
      ::fanotify_mark(watch_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, file.c_str()) != 0) {
    // With watch_ at -1, available() turns false and no thread starts; the destructor still closes
    // the other two.
    if (watch_ >= 0) ::close(watch_);
    watch_ = -1;
    return;
  }
  server_ = std::thread([this] { serve(); });
}

OpenGate::~OpenGate() {
  if (server_.joinable()) {
    const uint64_t one = 1;
    (void)!::write(stop_, &one, sizeof one);
    server_.join();
  }
  // Closed only after the join, since serve() uses all three.
  for (int fd : {watch_, stop_, writer_})
    if (fd >= 0) ::close(fd);
}

void OpenGate::serve() {
  alignas(fanotify_event_metadata) char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{watch_, POLLIN, 0}, {stop_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    const ssize_t length = ::read(watch_, buffer, sizeof buffer);
    if (length <= 0) continue;
    auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
    for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
      // With nth 2, the first open reads the old content and the second waits through the rewrite.
      if (++opens_ == nth_) {
        (void)!::ftruncate(writer_, 0);
        (void)!::pwrite(writer_, content_.data(), content_.size(), 0);
      }
      // Without this answer the opening program would stay blocked.
      const fanotify_response allow{event->fd, FAN_ALLOW};
      (void)!::write(watch_, &allow, sizeof allow);
      if (event->fd >= 0) ::close(event->fd);
    }
  }
}

}  // namespace avrel::test
