// Measures the launcher's window role on a display of its own (Xvfb): the time from starting the
// program to its first frame on the screen, the CPU it uses while idle on the home page, the CPU
// of its frames while the pointer moves over that page, and its peak memory.
//
//   avrel-window-bench [IDLE_SECONDS] [--click X,Y]... -- PROGRAM [ARGS...]
//
// The first frame is the one whose status bar track (#1C3042) shows at (600, h − 44). Idle starts
// once the status dot has turned #40E6C7 (the first jobs done) and the pointer rests outside the
// window; the CPU is the program's user and system time over IDLE_SECONDS (60 by default). Each
// --click is a window point clicked once the first jobs are done, to measure idle on another page
// (690,34 is the install page's tab). Then the pointer moves over the page, first where the frames
// paint nothing new, then where each one repaints the window (see below).
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/x_display.h"

namespace {

using Clock = std::chrono::steady_clock;

// User plus system time of the process, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command name, which sits in parentheses and may hold spaces.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// "VmHWM" of /proc/PID/status: the peak resident memory, in MiB.
double peak_mib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  int idle_seconds = 60;
  int first = 1;
  if (first < argc && std::string(argv[first]) != "--" && std::string(argv[first]) != "--click")
    idle_seconds = std::atoi(argv[first++]);
  const auto clicks = avrel::test::read_click_options(argc, argv, first);
  if (first < argc && std::string(argv[first]) == "--") ++first;
  if (first >= argc) {
    std::fprintf(
        stderr, "usage: avrel-window-bench [IDLE_SECONDS] [--click X,Y]... -- PROGRAM [ARGS...]\n");
    return 2;
  }
  try {
    avrel::test::XDisplay display;
    display.move_to(1599, 999);  // the pointer rests outside the window
    const auto started = Clock::now();
    const pid_t pid =
        display.start(argv[first], std::vector<std::string>(argv + first + 1, argv + argc));
    const unsigned long window = display.wait_for_window("Avrel RP  •  Riverside");
    if (window == 0) {
      std::fprintf(stderr, "avrel-window-bench: the window did not open\n");
      return 1;
    }
    const auto at = display.geometry(window);
    while (
        !avrel::test::close_to(display.pixel_rgb(at.x + 600, at.y + at.height - 44), 0x1C3042, 1)) {
      if (Clock::now() - started > std::chrono::seconds(20)) {
        std::fprintf(stderr, "avrel-window-bench: no frame within 20 s\n");
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double first_frame = std::chrono::duration<double>(Clock::now() - started).count();

    const auto settle = Clock::now() + std::chrono::seconds(30);
    while (
        !avrel::test::close_to(display.pixel_rgb(at.x + 24, at.y + at.height - 22), 0x40E6C7, 1) &&
        Clock::now() < settle)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));

    for (const auto& [cx, cy] : clicks) {
      display.move_to(at.x + cx, at.y + cy);
      display.xdotool({"click", "1"});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    if (!clicks.empty()) {
      display.move_to(1599, 999);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const double cpu_before = cpu_seconds(pid);
    const auto idle_start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
    const double cpu = cpu_seconds(pid) - cpu_before;
    const double wall = std::chrono::duration<double>(Clock::now() - idle_start).count();

    // The pointer moving over the home page, one step every 20 ms: each step is a motion event
    // that builds at least one frame, so the CPU per step bounds the CPU per frame. Over the logo
    // nothing changes and the frames paint nothing; between the play button and the server card
    // every step changes a hover and repaints the window.
    constexpr int kSteps = 300;
    auto cpu_per_step = [&](auto&& point) {
      const double before = cpu_seconds(pid);
      for (int i = 0; i < kSteps; ++i) {
        const auto [px, py] = point(i);
        display.move_to(at.x + px, at.y + py);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return 1000.0 * (cpu_seconds(pid) - before) / kSteps;
    };
    const double built = cpu_per_step([&](int i) {
      return std::pair{at.width / 2 - 100 + (i * 37) % 200, 250 + (i % 8) * 10};
    });
    const double repainted = cpu_per_step([&](int i) {
      return std::pair{i % 2 ? at.width / 2 : 200, at.height - 110 + (i % 4) * 5};
    });
    const double peak = peak_mib(pid);

    std::printf("time to first frame: %.3f s\n", first_frame);
    std::printf("idle CPU over %d s: %.3f %% of one core (%.3f s of CPU)\n", idle_seconds,
                100.0 * cpu / wall, cpu);
    std::printf("CPU per frame, pointer moving over the home page's logo: at most %.2f ms\n",
                built);
    std::printf(
        "CPU per repainted frame, pointer moving between its play button and server card: at "
        "most %.2f ms\n",
        repainted);
    std::printf("peak memory (VmHWM): %.1f MiB\n", peak);
    ::kill(pid, SIGTERM);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "avrel-window-bench: %s\n", e.what());
    return 1;
  }
}
