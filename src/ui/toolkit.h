// What the window's state side reaches of the GUI toolkit, in its own small terms: textures, the
// native window's focus calls, the viewport's focus command and frame requests. The drawing side
// implements it; the tests give a recording fake.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "core/image.h"
#include "ui/redraw.h"

namespace avrel {

// A picture uploaded to the toolkit; the state holds only this opaque id and the picture's size.
struct TextureHandle {
  uint64_t id = 0;
  uint32_t width = 0;
  uint32_t height = 0;

  bool operator==(const TextureHandle&) const = default;
};

class Textures {
 public:
  virtual ~Textures() = default;
  // Uploads the picture under a name ("logo", "steam", "avatar"…) with linear magnification and
  // minification, clamped edges and no mipmaps.
  virtual TextureHandle upload(std::string_view name, const RgbaImage& image) = 0;
  // Frees a texture that nothing will draw again.
  virtual void release(const TextureHandle& texture) = 0;
};

// The system window under the toolkit, for bringing it to the front. On Windows these are
// IsIconic, ShowWindow, SetForegroundWindow and SetWindowPos.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual bool minimised() = 0;
  // Out of the minimised state.
  virtual void restore() = 0;
  // False when the system refused to bring it to the foreground.
  virtual bool set_foreground() = 0;
  // Put above (true) or back among (false) the other windows, shown, neither moved nor resized.
  virtual void set_topmost(bool topmost) = 0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;
  virtual Textures& textures() = 0;
  // Nothing when the toolkit gives no system window.
  virtual NativeWindow* native_window() = 0;
  // The viewport's focus command.
  virtual void focus() = 0;
  // Another frame no later than `delay` from now; GUI thread.
  virtual void request_redraw_within(std::chrono::milliseconds delay) = 0;
  // The request a worker thread makes; inert once the toolkit has shut down.
  virtual Redraw redraw_handle() = 0;
};

// Brings the window to the front: out of the minimised state, then to the foreground, by way of
// the topmost band when the system refuses the first try; then, with or without a system window,
// the toolkit's focus and a frame.
void bring_to_front(Toolkit& toolkit);

}  // namespace avrel
