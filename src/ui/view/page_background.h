// What the pages are painted on: the poster fitted to cover its rectangle, under a dark veil on
// every page but Home (whose banner is the home page's own).
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/geometry.h"
#include "ui/view/widgets.h"

namespace avrel::view {

// Texture coordinates that make a picture of pw × ph cover a rectangle of w × h: it keeps its
// proportions and is cropped equally on the two sides that overflow.
Rect cover_uv(float pw, float ph, float w, float h);
// The picture over the rectangle with that cover fit, untinted.
void paint_cover(const Painter& painter, const TextureHandle& picture, const Rect& rect);

// Every page but Home: the poster over the window, veiled, with a fade from the top.
void paint_page_background(const LauncherApp& app, const Painter& painter, float w, float h);

}  // namespace avrel::view
