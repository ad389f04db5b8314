#include "ui/view/pages/avatar_preview.h"

#include "ui/view/palette.h"

namespace avrel::view {

void avatar_preview(LauncherApp& /*app*/, PanelFrame& ui, float w, float h) {
  const Painter& p = ui.region.painter;
  paint_text(p, {(w - 44) / 2, (h + 14) / 2}, kCentre, "Aperçu du catalogue", 15, kMuted, false);
  paint_text(p, {(w - 44) / 2, h - 146}, kCentre, "Glisser pour tourner   ·   Molette pour zoomer",
             13, kMuted, false);
}

}  // namespace avrel::view
