// The avatar preview's two figures, run by hand (bench/preview.sh):
//
//   avrel-preview-bench decode [RUNS]     decodes one compiled sheet RUNS times (20 by default)
//                                         and prints the fastest and the median time
//   avrel-preview-bench window [SECONDS]  opens the window backend on a display of its own and
//                                         steps through the compiled catalog's avatars at 20 a
//                                         second for SECONDS (10 by default), each change asking
//                                         for its sheet as the character page does and each frame
//                                         showing the picture; prints the process's peak memory
//   avrel-preview-bench launcher [SECONDS] -- PROGRAM [ARGS...]
//                                         starts the launcher's test build on a display of its
//                                         own, opens the character page's new identity form and
//                                         clicks the picker's cells one after the other, 20 a
//                                         second, for SECONDS (10 by default), scrolling it with
//                                         the wheel; prints the launcher's peak memory
#include <imgui.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/x_display.h"
#include "ui/compiled_assets.h"
#include "ui/embedded_image.h"
#include "ui/frame.h"
#include "ui/launcher_app.h"
#include "ui/preview_rules.h"
#include "ui/view/backend_toolkit.h"
#include "ui/view/launcher_window.h"
#include "ui/view/main_panel.h"
#include "ui/view/pages/identity_form.h"
#include "ui/view/window_backend.h"

using namespace avrel;
using Clock = std::chrono::steady_clock;

namespace {

// "VmHWM" of /proc/PID/status: the peak resident memory, in MiB.
double peak_mib(const std::string& pid = "self") {
  std::ifstream in("/proc/" + pid + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}

int decode(int runs) {
  const std::string_view sheet = preview_pictures().front().jpeg;
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    const RgbaImage image = decode_embedded_image(sheet);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (image.width != 1920) return 1;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("decode of one sheet (%zu bytes): fastest %.1f ms, median %.1f ms over %d runs\n",
              sheet.size(), ms.front(), ms[ms.size() / 2], runs);
  return 0;
}

int window(int seconds) {
  // The state reads the data folder; a world of its own keeps the bench off the user's.
  char folder_template[] = "/tmp/avrel-preview-bench-XXXXXX";
  const std::filesystem::path world = mkdtemp(folder_template);
  setenv("LOCALAPPDATA", (world / "Local").c_str(), 1);
  setenv("SystemRoot", (world / "Windows").c_str(), 1);
  std::filesystem::create_directories(world / "Local");
  std::filesystem::create_directories(world / "Windows");

  test::XDisplay display;
  view::WindowOptions options;
  options.title = "Avrel RP preview bench";
  options.width = 1140;
  options.height = 760;
  auto backend = view::WindowBackend::open(options);
  if (!backend) {
    std::fprintf(stderr, "avrel-preview-bench: %s\n", backend.error().message().c_str());
    return 1;
  }
  double before = 0;
  {
    view::BackendToolkit toolkit(**backend);
    LauncherApp app = new_launcher_app(toolkit.textures(), false, false);
    const size_t avatars = app.catalog["avatars"].size();
    before = peak_mib();
    const auto start = Clock::now();
    size_t shown = 0, steps = 0;
    (*backend)->run([&](float w, float h) {
      const auto elapsed = Clock::now() - start;
      if (elapsed > std::chrono::seconds(seconds)) (*backend)->close();
      steps = size_t(elapsed / std::chrono::milliseconds(50));
      app.avatar_index = steps % avatars;
      request_preview(app, toolkit);
      update(app, toolkit);
      if (app.preview_texture) {
        ++shown;
        const SheetArea uv = preview_frame_area(preview_frame(float(steps)));
        ImGui::GetBackgroundDrawList()->AddImage(
            reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(app.preview_texture->id)),
            ImVec2(w / 2 - 200, h / 2 - 200), ImVec2(w / 2 + 200, h / 2 + 200),
            ImVec2(uv.u0, uv.v0), ImVec2(uv.u1, uv.v1));
      }
      toolkit.request_redraw_within(std::chrono::milliseconds(10));
    });
    std::printf("%zu avatar changes in %d s, %zu frames with a picture\n", steps, seconds, shown);
  }
  std::printf("peak memory (VmHWM): %.0f MiB (%.0f MiB before the first avatar)\n", peak_mib(),
              before);
  backend->reset();
  std::filesystem::remove_all(world);
  return 0;
}

// Waits up to `limit` for the window point to show that colour.
bool wait_for(test::XDisplay& display, const test::XDisplay::Geometry& at, int x, int y,
              uint32_t rgb, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (!test::close_to(display.pixel_rgb(at.x + x, at.y + y), rgb, 2)) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int launcher(int seconds, const std::string& program, const std::vector<std::string>& args) {
  // The sample world of the local stack: one character, and the compiled catalog's 52 avatars.
  constexpr size_t kAvatars = 52;
  constexpr uint32_t kIdle = 0x40E6C7, kCellHovered = 0x214756;
  test::XDisplay display;
  display.move_to(1599, 999);
  const pid_t pid = display.start(program, args);
  const unsigned long window = display.wait_for_window(view::kWindowTitle);
  if (window == 0) {
    std::fprintf(stderr, "avrel-preview-bench: the window did not open\n");
    return 1;
  }
  const auto at = display.geometry(window);
  if (!wait_for(display, at, 24, at.height - 22, kIdle, std::chrono::seconds(30))) {
    std::fprintf(stderr, "avrel-preview-bench: the account did not load within 30 s\n");
    return 1;
  }
  const auto click = [&](int x, int y) {
    display.move_to(at.x + x, at.y + y);
    display.xdotool({"click", "1"});
  };
  const float w = float(at.width), h = float(at.height);
  const view::Rect tab = view::tab_rect(1, w);
  click(int(tab.centre().x), int(tab.centre().y));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The list's second row, after the one character: the new identity form.
  click(150, 168 + 73 + 23);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double before = peak_mib(std::to_string(pid));

  // The picker in its list view: rows 41 points apart, scrolled 75 points a notch (five times
  // the 15-point body font, ImGui's step).
  const view::Rect picker = view::avatar_picker_rect(w, h);
  const float pitch = view::kAvatarCellHeight + view::kAvatarCellGapY;
  const float view_height = picker.height();
  const float max_scroll = float(kAvatars) * pitch - view_height;
  const int cell_x = int(picker.right) - 40;
  // One xdotool runs the whole walk: starting one takes about 50 ms here. The pauses leave a
  // few milliseconds a step for its own moves and clicks.
  std::vector<std::string> walk;
  const auto wheel = [&](const char* button, int count) {
    walk.insert(walk.end(), {"mousemove", std::to_string(at.x + cell_x),
                             std::to_string(at.y + int(picker.top) + 18), "click", "--repeat",
                             std::to_string(count), "--delay", "1", button});
  };
  const auto scroll = [&](int n) { return std::min(75.0f * float(n), max_scroll); };
  const size_t clicks = size_t(seconds) * 20;
  int notches = 0, last_y = 0;
  for (size_t i = 0; i < clicks; ++i) {
    const size_t row = i % kAvatars;
    if (row == 0 && notches > 0) {  // back to the top
      wheel("4", notches);
      notches = 0;
    }
    // Down as many notches as the row's middle needs to be in view.
    const float middle = float(row) * pitch + view::kAvatarCellHeight / 2;
    int needed = notches;
    while (middle - scroll(needed) > view_height - view::kAvatarCellHeight / 2) ++needed;
    const bool scrolls = needed > notches;
    if (scrolls) {
      wheel("5", needed - notches);
      walk.insert(walk.end(), {"sleep", "0.015"});  // a frame takes the scroll first
    }
    notches = needed;
    last_y = int(picker.top + middle - scroll(notches));
    walk.insert(walk.end(),
                {"mousemove", std::to_string(at.x + cell_x), std::to_string(at.y + last_y), "click",
                 "--delay", "1", "1", "sleep", scrolls ? "0.031" : "0.046"});
  }
  const auto start = Clock::now();
  display.xdotool(walk);
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  // The last cell clicked under the pointer, in its hovered colour: the walk's clicks hit cells.
  const bool landed =
      test::close_to(display.pixel_rgb(at.x + cell_x - 10, at.y + last_y - 12), kCellHovered, 2);
  std::printf("%zu avatars clicked in %.1f s (%.1f a second)%s\n", clicks, elapsed,
              double(clicks) / elapsed, landed ? "" : "; the last click missed its cell");
  std::printf("peak memory of the launcher (VmHWM): %.0f MiB (%.0f MiB before the first click)\n",
              peak_mib(std::to_string(pid)), before);
  ::kill(pid, SIGTERM);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::atoi(argv[2]) : 0;
  if (command == "decode") return decode(count > 0 ? count : 20);
  if (command == "window") return window(count > 0 ? count : 10);
  if (command == "launcher") {
    int program = 2;
    while (program < argc && std::string(argv[program]) != "--") ++program;
    if (program + 1 < argc)
      return launcher(count > 0 ? count : 10, argv[program + 1],
                      std::vector<std::string>(argv + program + 2, argv + argc));
  }
  std::fprintf(stderr,
               "usage: avrel-preview-bench decode [RUNS] | window [SECONDS] | launcher [SECONDS] "
               "-- PROGRAM [ARGS...]\n");
  return 2;
}
