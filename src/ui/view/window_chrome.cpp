/*
 * Turns presses and drags on the title bar and along the window's border into window commands.
 * Hits are tested in the window's inner coordinates.
 */
#include "ui/view/window_chrome.h"

namespace avrel::view {

void title_drag_area(Region& region, WindowCommands& window, float w, bool maximised) {
  const Response r =
      region.hits->interact(widget_id(region.id, "drag"), {6, 4, w - 6, 60}, Sense::click_and_drag);
  if (r.drag_started) window.start_move();
  if (r.double_clicked) window.set_maximised(!maximised);
}

// With w = 1000 and h = 700 the right strip covers x 995 to 1000 and y 6 to 686, ending where the
// corner square begins.
std::array<ResizeZone, 5> resize_zones(float w, float h) {
  return {{
      {{w - 5, 6, w, h - 14}, ResizeEdge::right, CursorShape::resize_horizontal},
      {{0, 6, 5, h - 14}, ResizeEdge::left, CursorShape::resize_horizontal},
      {{5, h - 5, w - 15, h}, ResizeEdge::bottom, CursorShape::resize_vertical},
      {{5, 0, w - 5, 5}, ResizeEdge::top, CursorShape::resize_vertical},
      {{w - 14, h - 14, w, h}, ResizeEdge::bottom_right, CursorShape::resize_nwse},
  }};
}

void window_resize_zones(Region& region, WindowCommands& window, float w, float h, bool maximised) {
  if (maximised) return;
  const auto zones = resize_zones(w, h);
  const WidgetId edge = widget_id(region.id, "edge");
  // The index goes into each zone's id, so the array's order decides the ids.
  for (size_t i = 0; i < zones.size(); ++i) {
    const Response r =
        region.hits->interact(widget_id(edge, int64_t(i)), zones[i].rect, Sense::drag);
    // The dragged case keeps the cursor when the pointer has left the thin strip.
    if (r.hovered || r.dragged) *region.cursor = zones[i].cursor;
    if (r.drag_started) window.start_resize(zones[i].edge);
  }
}

}  // namespace avrel::view
