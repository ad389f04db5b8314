// The launcher's window: its options, the state built once the window and its drawing context
// exist (`create_app`), and the frame that applies the workers' messages and then draws. The
// window role of the program runs it through `run_window`.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/image.h"
#include "ui/launcher_app.h"
#include "ui/view/backend_toolkit.h"
#include "ui/view/fonts.h"
#include "ui/view/hit_layer.h"
#include "ui/view/widgets.h"
#include "ui/view/window_backend.h"

namespace avrel {

// Runs the window until the player closes it; the error of a window that cannot open is the
// toolkit's own message.
Status run_window(const std::vector<std::string>& args);

}  // namespace avrel

namespace avrel::view {

inline constexpr const char* kWindowTitle = "Avrel RP  •  Riverside";

// Name, title, 1140 × 760 with a minimum of 960 × 670, and the logo as the icon (the backend
// scales it to fit 128 × 128).
WindowOptions launcher_window_options(RgbaImage logo);

// The program's error for a toolkit that could not start: its own text alone.
Error wrap_window_error(const Error& toolkit_error);

// The font families from the fonts folder, built into the atlas.
std::unique_ptr<FontSet> build_fonts(ImFontAtlas& atlas);

// Once the window and its drawing context exist, and the fonts are installed: the theme, then the
// window's state and its first jobs.
LauncherApp create_app(Toolkit& toolkit, const std::vector<std::string>& args);

class LauncherWindow {
 public:
  // Decodes the logo, opens the window and builds its state.
  static Result<std::unique_ptr<LauncherWindow>> open(const std::vector<std::string>& args);
  ~LauncherWindow();
  LauncherWindow(const LauncherWindow&) = delete;
  LauncherWindow& operator=(const LauncherWindow&) = delete;

  // Frames until the window is closed. `after_frame`, when given, runs on this thread after
  // each frame, with the state as that frame left it.
  void run(const std::function<void(LauncherWindow&)>& after_frame = {});

  LauncherApp& app() { return *app_; }
  Toolkit& toolkit() { return *toolkit_; }
  WindowBackend& backend() { return *backend_; }

 private:
  LauncherWindow(std::unique_ptr<ImFontAtlas> atlas, std::unique_ptr<FontSet> fonts,
                 std::unique_ptr<WindowBackend> backend);
  void frame(float w, float h);

  std::unique_ptr<ImFontAtlas> atlas_;  // the toolkit's, until its context is gone
  std::unique_ptr<WindowBackend> backend_;
  std::unique_ptr<BackendToolkit> toolkit_;
  std::unique_ptr<FontSet> fonts_;
  std::optional<LauncherApp> app_;
  HitLayer hits_;
  CursorShape cursor_ = CursorShape::arrow;
};

}  // namespace avrel::view
