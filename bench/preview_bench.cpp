// The avatar preview's two figures, run by hand (bench/preview.sh):
//
//   avrel-preview-bench decode [RUNS]     decodes one compiled sheet RUNS times (20 by default)
//                                         and prints the fastest and the median time
//   avrel-preview-bench window [SECONDS]  opens the window backend on a display of its own and
//                                         steps through the compiled catalog's avatars at 20 a
//                                         second for SECONDS (10 by default), each change asking
//                                         for its sheet as the character page does and each frame
//                                         showing the picture; prints the process's peak memory
#include <imgui.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/x_display.h"
#include "ui/compiled_assets.h"
#include "ui/embedded_image.h"
#include "ui/frame.h"
#include "ui/launcher_app.h"
#include "ui/preview_rules.h"
#include "ui/view/backend_toolkit.h"
#include "ui/view/window_backend.h"

using namespace avrel;
using Clock = std::chrono::steady_clock;

namespace {

// "VmHWM" of /proc/self/status: the peak resident memory, in MiB.
double peak_mib() {
  std::ifstream in("/proc/self/status");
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

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::atoi(argv[2]) : 0;
  if (command == "decode") return decode(count > 0 ? count : 20);
  if (command == "window") return window(count > 0 ? count : 10);
  std::fprintf(stderr, "usage: avrel-preview-bench decode [RUNS] | window [SECONDS]\n");
  return 2;
}
