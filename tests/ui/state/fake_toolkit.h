// A recording stand-in for the GUI toolkit, for driving the window's state with no window.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "ui/toolkit.h"

namespace avrel::test {

// Hands out ids from 1 and records what is uploaded and released.
class FakeTextures final : public Textures {
 public:
  struct Upload {
    std::string name;
    TextureHandle texture;
  };

  TextureHandle upload(std::string_view name, const RgbaImage& image) override {
    const TextureHandle texture{++last_id_, image.width, image.height};
    uploads.push_back({std::string(name), texture});
    live.insert(texture.id);
    return texture;
  }
  void release(const TextureHandle& texture) override {
    released.push_back(texture.id);
    live.erase(texture.id);
  }

  std::vector<Upload> uploads;
  std::vector<uint64_t> released;
  std::set<uint64_t> live;

 private:
  uint64_t last_id_ = 0;
};

// Records each call as a word; `foreground` gives the answers of set_foreground in turn (then
// true).
class FakeNativeWindow final : public NativeWindow {
 public:
  bool minimised() override {
    calls.push_back("minimised?");
    return is_minimised;
  }
  void restore() override {
    calls.push_back("restore");
    is_minimised = false;
  }
  bool set_foreground() override {
    calls.push_back("foreground");
    if (foreground.empty()) return true;
    const bool answer = foreground.front();
    foreground.pop_front();
    return answer;
  }
  void set_topmost(bool topmost) override { calls.push_back(topmost ? "topmost" : "not topmost"); }

  bool is_minimised = false;
  std::deque<bool> foreground;
  std::vector<std::string> calls;
};

// Counts the workers' redraw requests; its handle goes inert when the fake is destroyed, as the
// toolkit's does when it shuts down.
class FakeToolkit final : public Toolkit {
 public:
  explicit FakeToolkit(bool with_native_window = true)
      : with_native_(with_native_window), redraw_([this] { ++redraws; }) {}
  ~FakeToolkit() override { redraw_.shut_down(); }

  Textures& textures() override { return textures_; }
  NativeWindow* native_window() override { return with_native_ ? &window : nullptr; }
  void focus() override { calls.push_back("focus"); }
  void request_redraw_within(std::chrono::milliseconds delay) override {
    if (delay.count() == 0)
      calls.push_back("redraw");
    else
      deadlines.push_back(delay);
  }
  Redraw redraw_handle() override { return redraw_; }

  FakeTextures& fake_textures() { return textures_; }

  FakeNativeWindow window;
  std::vector<std::string> calls;  // the toolkit's own: "focus", "redraw"
  std::vector<std::chrono::milliseconds> deadlines;
  std::atomic<int> redraws{0};

 private:
  bool with_native_;
  FakeTextures textures_;
  Redraw redraw_;
};

}  // namespace avrel::test
