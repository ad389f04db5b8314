// A display of our own for the window tests: an Xvfb server on a free display number, with a
// window manager when asked, read back by pixels and driven with xdotool. Needs no real display.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/image.h"

namespace avrel::test {

// The window points of "--click X,Y" options from argv[first] on; `first` ends past the last.
std::vector<std::pair<int, int>> read_click_options(int argc, char** argv, int& first);

class XDisplay {
 public:
  // Starts Xvfb with one 1600 × 1000 screen and points DISPLAY at it while this lives.
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // How long the waits below look, at most, in real time.
  static constexpr std::chrono::seconds kWindowWait{20};
  static constexpr std::chrono::seconds kPixelWait{10};
  static constexpr std::chrono::seconds kDragWait{5};
  static constexpr std::chrono::seconds kExitWait{20};

  const std::string& name() const { return name_; }
  // Starts openbox on the display: minimise and maximise need a window manager.
  void start_window_manager();

  // Starts a program with DISPLAY set; it is killed when this display ends.
  pid_t start(const std::string& program, const std::vector<std::string>& args = {});
  // Waits up to kWindowWait for a mapped window with that exact title (UTF-8); 0 when none came.
  unsigned long wait_for_window(const std::string& title);
  // The window's inner area on the screen.
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
  };
  Geometry geometry(unsigned long window);
  // Up to `count` items of a CARDINAL property of the window (_NET_WM_ICON: width, height, …).
  std::vector<unsigned long> cardinals(unsigned long window, const std::string& property,
                                       size_t count);
  // WM_CLASS as "name/class"; empty when unset.
  std::string window_class(unsigned long window);

  // The screen's pixels in a rectangle, RGBA rows.
  RgbaImage capture(int x, int y, int width, int height);
  uint32_t pixel_rgb(int x, int y);  // 0xRRGGBB
  // Polls until the pixel is within `tolerance` of each channel of `rgb`, for up to kPixelWait;
  // returns the last value read.
  uint32_t wait_for_pixel(int x, int y, uint32_t rgb, int tolerance = 1);

  // Runs xdotool with these arguments and waits for it; its exit code.
  int xdotool(const std::vector<std::string>& args);
  // Moves the pointer to a screen point.
  void move_to(int x, int y);
  // Presses at a screen point and moves to another in `steps`, then holds the button until the
  // window's geometry satisfies `reached` (for up to kDragWait) before letting go: a window that
  // follows the pointer does so only while the button is down, and a busy machine may draw the
  // moves late. The geometry once the button is up.
  Geometry drag(unsigned long window, int x0, int y0, int x1, int y1, int steps,
                const std::function<bool(const Geometry&)>& reached);

  // What the pointer looks like now (the cursor image's size, hot spot and pixels, hashed): two
  // shapes are told apart by comparing these.
  uint64_t cursor_digest();

  // Waits up to `limit` for a program started here to end; its exit code, or nothing when it
  // is still running (it is then stopped with the display).
  std::optional<int> wait_exit(pid_t pid, std::chrono::milliseconds limit = kExitWait);

 private:
  std::string name_;
  std::string old_display_;
  bool had_display_ = false;
  pid_t server_ = -1;
  std::vector<pid_t> children_;
  void* connection_ = nullptr;  // the X connection for read-back
};

bool close_to(uint32_t a, uint32_t b, int tolerance);

}  // namespace avrel::test
