// What the pages are painted on: the poster fitted to cover its rectangle, under a dark veil on
// every page but Home, and Home's banner with the poster, its two fades and the logo.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/geometry.h"
#include "ui/view/widgets.h"

namespace avrel::view {

// The painter's id of an uploaded picture.
void* im_texture(const TextureHandle& texture);

// Texture coordinates that make a picture of pw × ph cover a rectangle of w × h: it keeps its
// proportions and is cropped equally on the two sides that overflow.
Rect cover_uv(float pw, float ph, float w, float h);

// Every page but Home: the poster over the window, veiled, with a fade from the top.
void paint_page_background(const LauncherApp& app, const Painter& painter, float w, float h);
// Home: the poster over the band (0, 42)–(w, h − 120), faded into the panel at both ends, and the
// logo with its shadow.
void paint_home_banner(const LauncherApp& app, const Painter& painter, float w, float h);

}  // namespace avrel::view
