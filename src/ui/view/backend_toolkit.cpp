/*
 * Forwards the state side's toolkit calls to the window backend, which must outlive this object
 * because its parts keep references to it. The redraw handle is taken once, so the copies given
 * out share the state that the destructor shuts down.
 */
#include "ui/view/backend_toolkit.h"

namespace avrel::view {

BackendToolkit::BackendToolkit(WindowBackend& window)
    : window_(window), textures_(window), native_(window), redraw_(window.redraw_handle()) {}

BackendToolkit::~BackendToolkit() {
  redraw_.shut_down();
}

void BackendToolkit::focus() {
  window_.focus();
}

void BackendToolkit::request_redraw_within(std::chrono::milliseconds delay) {
  window_.request_redraw_within(delay);
}

TextureHandle BackendToolkit::BackendTextures::upload(std::string_view /*name*/,
                                                      const RgbaImage& image) {
  return window_.upload_texture(image);
}

void BackendToolkit::BackendTextures::release(const TextureHandle& texture) {
  window_.release_texture(texture);
}

}  // namespace avrel::view
