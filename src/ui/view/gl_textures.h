// The window's textures on the GPU: pictures premultiplied on the way (the renderer blends
// premultiplied), linear filtering, clamped edges and no mipmaps; and the font atlas as one
// channel. Called on the GUI thread with the window's GL context current.
#pragma once

#include "core/image.h"
#include "ui/toolkit.h"

namespace avrel::view {

// The handle's id is the GL texture, which the painter's image calls take; a picture whose pixels
// do not fill its sides gets an empty handle (id 0).
TextureHandle upload_gl_texture(const RgbaImage& image);
void release_gl_texture(const TextureHandle& texture);

// The toolkit's font atlas on the GPU, set as its texture, and its pixels freed. The renderer's
// first frame is begun here: call it in place of the renderer's new-frame call, once.
unsigned upload_font_atlas();

}  // namespace avrel::view
