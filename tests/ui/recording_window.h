// The window's own commands, recorded as words instead of carried out.
#pragma once

#include <string>
#include <vector>

#include "ui/view/window_chrome.h"

namespace avrel::test {

struct RecordingWindow final : view::WindowCommands {
  std::vector<std::string> asked;
  void start_move() override { asked.push_back("move"); }
  void start_resize(view::ResizeEdge edge) override {
    asked.push_back("resize " + std::to_string(int(edge)));
  }
  void set_minimised() override { asked.push_back("minimise"); }
  void set_maximised(bool maximised) override {
    asked.push_back(maximised ? "maximise" : "restore");
  }
  void close() override { asked.push_back("close"); }
};

}  // namespace avrel::test
