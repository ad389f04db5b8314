// Renders the launcher's window once on a display of its own (Xvfb) and saves it as a PNG: for the
// README's run command on a machine without a display.
//
//   avrel-window-shot OUT.png [--click X,Y]... PROGRAM [ARGS...]
//
// It starts PROGRAM on the display, waits for the launcher's window, then up to 20 s for the
// status bar's dot to turn idle (the first jobs done), clicks each given window point in turn (to
// reach a page), and saves the window's inner area.
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/x_display.h"

int main(int argc, char** argv) {
  int first = 2;
  const auto clicks = avrel::test::read_click_options(argc, argv, first);
  if (first >= argc) {
    std::fprintf(stderr, "usage: avrel-window-shot OUT.png [--click X,Y]... PROGRAM [ARGS...]\n");
    return 2;
  }
  try {
    avrel::test::XDisplay display;
    display.start(argv[first], std::vector<std::string>(argv + first + 1, argv + argc));
    const unsigned long window = display.wait_for_window("Avrel RP  •  Riverside");
    if (window == 0) {
      std::fprintf(stderr, "avrel-window-shot: the window did not open\n");
      return 1;
    }
    const auto at = display.geometry(window);
    // The idle dot of the status bar: #40E6C7 at (24, h − 22).
    const uint32_t idle = 0x40E6C7;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!avrel::test::close_to(display.pixel_rgb(at.x + 24, at.y + at.height - 22), idle, 1) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const auto& [cx, cy] : clicks) {
      display.move_to(at.x + cx, at.y + cy);
      display.xdotool({"click", "1"});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The pointer off the window, and one more frame's worth, for whatever the last message
    // changed besides the dot.
    if (!clicks.empty()) display.move_to(at.x + at.width + 20, at.y + 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const avrel::RgbaImage shot = display.capture(at.x, at.y, at.width, at.height);
    if (!stbi_write_png(argv[1], int(shot.width), int(shot.height), 4, shot.pixels.data(),
                        int(shot.width) * 4)) {
      std::fprintf(stderr, "avrel-window-shot: cannot write %s\n", argv[1]);
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "avrel-window-shot: %s\n", e.what());
    return 1;
  }
}
