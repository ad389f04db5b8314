// A display of our own for the window tests: an Xvfb server on a free display number, with a
// window manager when asked, read back by pixels and driven with xdotool. Needs no real display.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/image.h"

namespace avrel::test {

class XDisplay {
 public:
  // Starts Xvfb with one 1600 × 1000 screen and points DISPLAY at it while this lives.
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  const std::string& name() const { return name_; }
  // Starts openbox on the display: minimise and maximise need a window manager.
  void start_window_manager();

  // Starts a program with DISPLAY set; it is killed when this display ends.
  pid_t start(const std::string& program, const std::vector<std::string>& args = {});
  // Waits up to 20 s for a mapped window with that exact title; 0 when none came.
  unsigned long wait_for_window(const std::string& title);
  // The window's inner area on the screen.
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
  };
  Geometry geometry(unsigned long window);

  // The screen's pixels in a rectangle, RGBA rows.
  RgbaImage capture(int x, int y, int width, int height);
  uint32_t pixel_rgb(int x, int y);  // 0xRRGGBB
  // Polls until the pixel is within `tolerance` of each channel of `rgb`, for up to 10 s; returns
  // the last value read.
  uint32_t wait_for_pixel(int x, int y, uint32_t rgb, int tolerance = 1);

  // Runs xdotool with these arguments and waits for it; its exit code.
  int xdotool(const std::vector<std::string>& args);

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
