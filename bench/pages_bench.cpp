// The CPU time of one frame of two pages, in this process and with no window: the toolkit builds
// the frame as the launcher's would, up to its draw lists, which the renderer would then draw.
//
//   avrel-pages-bench [FRAMES]
//
// Install page: a test world with a fake Steam holding BONELAB and SteamVR and part of the pack,
// so that every frame makes its two Steam lookups and seven probes. Solo mods page: 10 and then
// 10,000 subscriptions, the list scrolled to its top. Each figure is the median of FRAMES frames
// (200 by default) after 20 frames of warm-up, in CPU time of this thread.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "setup/steam.h"
#include "support/fake_backend.h"
#include "support/fake_steam.h"
#include "support/test_world.h"
#include "ui/imgui_frame.h"
#include "ui/state/fake_toolkit.h"
#include "ui/view/main_panel.h"

using namespace avrel;

namespace {

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct NoWindow final : view::WindowCommands {
  void start_move() override {}
  void start_resize(view::ResizeEdge) override {}
  void set_minimised() override {}
  void set_maximised(bool) override {}
  void close() override {}
};

// The median CPU time of one whole frame of the window on its current page.
double frame_ms(LauncherApp& app, Toolkit& toolkit, test::ImGuiFrame& imgui, int frames) {
  NoWindow window;
  view::PointerFrame pointer;
  pointer.position = view::Point{300, 700};
  const view::FrameInput input{pointer, false, false};
  std::vector<double> times;
  for (int i = 0; i < frames + 20; ++i) {
    const double start = thread_cpu_ms();
    view::Region& region = imgui.begin(pointer);
    view::PanelFrame ui{region, input, window, toolkit};
    view::draw_main_panel(app, ui, 1140, 760);
    imgui.end_panel();
    view::draw_front_layers(app, ui, 1140, 760);
    imgui.render();
    if (i >= 20) times.push_back(thread_cpu_ms() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  try {
    test::TestWorld world;
    world.data_dir();
    test::FakeSteam steam(world);
    const auto game = steam.install_app(steam.steam_dir(), kBonelabAppId);
    steam.install_app(steam.steam_dir(), kSteamVrAppId, "SteamVR");
    test::write_file(game / "version.dll", "");

    test::FakeToolkit toolkit;
    test::ImGuiFrame imgui;
    LauncherApp app(toolkit.textures().upload("logo", {1, 1, {0, 0, 0, 0}}),
                    toolkit.textures().upload("poster", {1, 1, {0, 0, 0, 0}}),
                    test::FakeBackend::sample_catalog(), false, true);

    app.page = Page::Install;
    std::printf("install page: %.3f ms of CPU per frame\n", frame_ms(app, toolkit, imgui, frames));

    app.page = Page::SoloMods;
    for (uint64_t i = 0; i < 10; ++i)
      app.subscriptions.push_back({"Mod " + std::to_string(i), i + 1, i % 3 ? i + 10 : 0});
    const double ten = frame_ms(app, toolkit, imgui, frames);
    for (uint64_t i = 10; i < 10'000; ++i)
      app.subscriptions.push_back({"Mod " + std::to_string(i), i + 1, i % 3 ? i + 10 : 0});
    const double many = frame_ms(app, toolkit, imgui, frames);
    std::printf("solo mods page, 10 subscriptions: %.3f ms of CPU per frame\n", ten);
    std::printf("solo mods page, 10,000 subscriptions: %.3f ms of CPU per frame (%.2f x)\n", many,
                many / ten);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "avrel-pages-bench: %s\n", e.what());
    return 1;
  }
}
