#include "ui/view/page_background.h"

#include <algorithm>

#include "ui/view/palette.h"

namespace avrel::view {

Rect cover_uv(float pw, float ph, float w, float h) {
  // An empty picture or rectangle gets the whole texture, which also keeps the divisions below
  // away from zero.
  if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return {0, 0, 1, 1};
  // The larger scale leaves no gap. A 200 × 100 picture on 100 × 100 gives s = max(0.5, 1) = 1, a
  // = 0.25 and b = 0.5: u runs from 0.25 to 0.75, v from 0 to 1.
  const float s = std::max(w / pw, h / ph);
  const float a = (w / s) / pw * 0.5f;
  const float b = (h / s) / ph * 0.5f;
  return {0.5f - a, 0.5f - b, 0.5f + a, 0.5f + b};
}

void paint_cover(const Painter& painter, const TextureHandle& picture, const Rect& rect) {
  paint_image(painter, picture, rect,
              cover_uv(float(picture.width), float(picture.height), rect.width(), rect.height()),
              kWhite);
}

void paint_page_background(const LauncherApp& app, const Painter& painter, float w, float h) {
  paint_cover(painter, app.poster_texture, {0, 0, w, h});
  fill_rect(painter, {0, 0, w, h}, rgb_unmultiplied(6, 14, 26, 220));
  paint_vertical_gradient(painter, {0, 0, w, 148}, kPanel, kTransparent);
}

}  // namespace avrel::view
