// The launcher's window on the desktop: the one file of the drawing side that knows GLFW. It
// opens a window without system decorations, runs a frame function in an event-driven loop (a
// frame after input, a redraw request from any thread, or a deadline; never a spin), moves and
// resizes the window by hand, minimises, maximises, restores and closes it, and hands textures to
// view/gl_textures.h. Drawing goes through Dear ImGui with premultiplied alpha: textures and the
// font atlas are premultiplied and the renderer blends with ONE, ONE_MINUS_SRC_ALPHA, so a colour
// given premultiplied is what shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/image.h"
#include "ui/toolkit.h"
#include "ui/view/geometry.h"
#include "ui/view/widgets.h"
#include "ui/view/window_chrome.h"
#include "ui/view/window_frame.h"

struct ImFontAtlas;

namespace avrel::view {

struct WindowOptions {
  std::string app_name;  // the window's class on the desktop
  std::string title;
  int width = 0;  // inner size in points
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  std::optional<RgbaImage> icon;  // straight RGBA
  // The toolkit's font atlas, asked for once right before the toolkit's context is made, so that
  // it can be built meanwhile. It must outlive the window. None: the toolkit's own.
  std::function<ImFontAtlas*()> font_atlas;
};

class WindowBackend final : public WindowCommands {
 public:
  // Fails with the toolkit's own message, for example when there is no display.
  static Result<std::unique_ptr<WindowBackend>> open(const WindowOptions& options);
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // Runs frames until the window is closed. `frame` is called inside a toolkit frame, with the
  // window's inner size; it draws with the toolkit.
  void run(const std::function<void(float width, float height)>& frame);

  // Asks for a frame from any thread. Copies share one state; once the window is shut down every
  // copy does nothing, so a worker that outlives the window never reaches the toolkit.
  Redraw redraw_handle() const;
  // Another frame no later than `delay` from now (GUI thread).
  void request_redraw_within(std::chrono::milliseconds delay);

  // The pointer of this frame, for the hit layer.
  PointerFrame pointer() const;
  bool escape_pressed() const;

  void set_cursor(CursorShape shape);
  // Follows the pointer until the primary button is released: the window moves with it, or the
  // edge or corner follows it within the minimum size.
  void start_move() override;
  void start_resize(ResizeEdge edge) override;
  void set_minimised() override;
  void set_maximised(bool maximised) override;
  bool maximised() const;
  void close() override;
  void focus();
  WindowFrame frame() const;

  // For bringing the window to the front: whether it is minimised, out of that state, asking
  // for the input focus (the desktop gives no answer here, so it counts as granted), and the
  // band above the other windows.
  bool minimised() const;
  void restore();
  bool raise();
  void set_floating(bool floating);

  // Linear filtering, clamped edges, no mipmaps; the pixels are premultiplied on the way. The
  // handle's id is the GL texture, which the painter's image calls take; a picture whose pixels
  // do not fill its sides gets an empty handle (id 0).
  TextureHandle upload_texture(const RgbaImage& image);
  void release_texture(const TextureHandle& texture);

  struct Impl;

 private:
  explicit WindowBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace avrel::view
