#include "ui/view/pages/home_page.h"

#include <algorithm>

#include "ui/view/page_background.h"
#include "ui/view/palette.h"

namespace avrel::view {

void paint_home_banner(const LauncherApp& app, const Painter& painter, float w, float h) {
  paint_cover(painter, app.poster_texture, {0, 42, w, h - 120});
  paint_vertical_gradient(painter, {0, 42, w, 152}, kPanel, kTransparent);
  paint_vertical_gradient(painter, {0, h - 286, w, h - 120}, kTransparent, kPanel);

  const float s = std::min(w * 0.335f, (h - 162) * 0.72f);
  const float cx = w / 2, cy = (h - 78) / 2 - 4;
  const Rect logo{cx - s / 2, cy - s * 0.94f / 2, cx + s / 2, cy + s * 0.94f / 2};
  paint_image(painter, app.logo_texture, {logo.left, logo.top + 6, logo.right, logo.bottom + 6},
              {0, 0, 1, 1}, black_alpha(125));
  paint_image(painter, app.logo_texture, logo, {0, 0, 1, 1}, kWhite);
}

void home_page(LauncherApp& /*app*/, PanelFrame& /*ui*/, float /*w*/, float /*h*/) {}

}  // namespace avrel::view
