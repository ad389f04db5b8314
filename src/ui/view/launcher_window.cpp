#include "ui/view/launcher_window.h"

#include <imgui.h>

#include <future>
#include <utility>

#include "platform/env.h"
#include "ui/compiled_assets.h"
#include "ui/embedded_image.h"
#include "ui/frame.h"
#include "ui/start.h"
#include "ui/view/colour.h"
#include "ui/view/main_panel.h"
#include "ui/view/panel.h"
#include "ui/view/theme.h"

namespace avrel {

Status run_window(const std::vector<std::string>& args) {
  auto window = view::LauncherWindow::open(args);
  if (!window) return fail(std::move(window.error()));
  (*window)->run();
  return {};
}

}  // namespace avrel

namespace avrel::view {

WindowOptions launcher_window_options(RgbaImage logo) {
  WindowOptions options;
  options.app_name = "Avrel RP";
  options.title = kWindowTitle;
  options.width = 1140;
  options.height = 760;
  options.min_width = 960;
  options.min_height = 670;
  options.icon = std::move(logo);
  return options;
}

Error wrap_window_error(const Error& toolkit_error) {
  return Error(toolkit_error.message());
}

std::unique_ptr<FontSet> build_fonts(ImFontAtlas& atlas) {
  return FontSet::install(atlas, plan_fonts(fonts_folder(platform::get_env("WINDIR"))));
}

LauncherApp create_app(Toolkit& toolkit, const std::vector<std::string>& args) {
  apply_theme(ImGui::GetStyle());
  return start_app(toolkit, args);
}

Result<std::unique_ptr<LauncherWindow>> LauncherWindow::open(const std::vector<std::string>& args) {
  // The fonts are built while the window and its drawing context are made: the toolkit touches
  // its atlas only once its context exists, which the backend makes after it has the fonts.
  auto atlas = std::make_unique<ImFontAtlas>();
  std::future<std::unique_ptr<FontSet>> building =
      std::async(std::launch::async, [&atlas = *atlas] { return build_fonts(atlas); });
  // On a failure below, the future waits for the building before the atlas goes.
  std::unique_ptr<FontSet> fonts;

  auto logo = decode_compiled_picture(compiled_logo());
  if (!logo) return fail(std::move(logo.error()));
  WindowOptions options = launcher_window_options(std::move(*logo));
  options.font_atlas = [&] {
    fonts = building.get();
    return atlas.get();
  };
  auto backend = WindowBackend::open(options);
  if (!backend) return fail(wrap_window_error(backend.error()));
  auto window = std::unique_ptr<LauncherWindow>(
      new LauncherWindow(std::move(atlas), std::move(fonts), std::move(*backend)));
  window->app_.emplace(create_app(*window->toolkit_, args));
  return window;
}

LauncherWindow::LauncherWindow(std::unique_ptr<ImFontAtlas> atlas, std::unique_ptr<FontSet> fonts,
                               std::unique_ptr<WindowBackend> backend)
    : atlas_(std::move(atlas)),
      backend_(std::move(backend)),
      toolkit_(std::make_unique<BackendToolkit>(*backend_)),
      fonts_(std::move(fonts)) {}

LauncherWindow::~LauncherWindow() = default;

void LauncherWindow::run(const std::function<void(LauncherWindow&)>& after_frame) {
  backend_->run([&](float w, float h) {
    frame(w, h);
    if (after_frame) after_frame(*this);
  });
}

void LauncherWindow::frame(float w, float h) {
  LauncherApp& app = *app_;
  // Messages, timers and the raise come before anything is drawn.
  update(app, *toolkit_);

  const FrameInput input{backend_->pointer(), backend_->escape_pressed(), backend_->maximised()};
  hits_.begin_frame(input.pointer);
  cursor_ = CursorShape::arrow;
  Region region = begin_central_panel(*fonts_, hits_, cursor_, hex(0x07121F));
  PanelFrame ui{region, input, *backend_, *toolkit_};
  draw_main_panel(app, ui, w, h);
  end_central_panel();
  draw_front_layers(app, ui, w, h);

  backend_->set_cursor(cursor_);
}

}  // namespace avrel::view
