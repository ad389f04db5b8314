// A file whose content changes at a chosen open, before that open goes on: what a program that
// reads a file twice sees when someone else rewrites it in between, without a race to win.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace avrel::test {

// Through fanotify's permission events: every open of the file, from any process, waits until
// this gate has looked at it. At the `nth` open (counted from 1) the file is first rewritten to
// hold `content`.
class OpenGate {
 public:
  OpenGate(const std::filesystem::path& file, int nth, std::string content);
  ~OpenGate();
  OpenGate(const OpenGate&) = delete;
  OpenGate& operator=(const OpenGate&) = delete;

  // False where the system refuses permission events; the gate then does nothing.
  bool available() const { return watch_ >= 0; }
  // The opens seen so far.
  int opens() const { return opens_; }

 private:
  void serve();

  int watch_ = -1;
  int stop_ = -1;
  int writer_ = -1;  // opened before the watch, so that the rewrite is no open of its own
  int nth_;
  std::string content_;
  std::atomic<int> opens_{0};
  std::thread server_;
};

}  // namespace avrel::test
