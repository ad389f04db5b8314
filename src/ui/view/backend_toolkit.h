// The state side's view of the toolkit (ui/toolkit.h), carried out by the window backend:
// textures on the GPU, the window's own front-raise calls, the focus command and frame requests.
#pragma once

#include "ui/toolkit.h"
#include "ui/view/window_backend.h"

namespace avrel::view {

class BackendToolkit final : public Toolkit {
 public:
  explicit BackendToolkit(WindowBackend& window);
  // Workers' redraw requests do nothing from here on: the window's handle is shut down with the
  // toolkit, before the window goes.
  ~BackendToolkit() override;
  BackendToolkit(const BackendToolkit&) = delete;
  BackendToolkit& operator=(const BackendToolkit&) = delete;

  Textures& textures() override { return textures_; }
  NativeWindow* native_window() override { return &native_; }
  void focus() override;
  void request_redraw_within(std::chrono::milliseconds delay) override;
  Redraw redraw_handle() override { return redraw_; }

 private:
  class BackendTextures final : public Textures {
   public:
    explicit BackendTextures(WindowBackend& window) : window_(window) {}
    TextureHandle upload(std::string_view name, const RgbaImage& image) override;
    void release(const TextureHandle& texture) override;

   private:
    WindowBackend& window_;
  };

  class BackendNativeWindow final : public NativeWindow {
   public:
    explicit BackendNativeWindow(WindowBackend& window) : window_(window) {}
    bool minimised() override { return window_.minimised(); }
    void restore() override { window_.restore(); }
    bool set_foreground() override { return window_.raise(); }
    void set_topmost(bool topmost) override { window_.set_floating(topmost); }

   private:
    WindowBackend& window_;
  };

  WindowBackend& window_;
  BackendTextures textures_;
  BackendNativeWindow native_;
  Redraw redraw_;
};

}  // namespace avrel::view
