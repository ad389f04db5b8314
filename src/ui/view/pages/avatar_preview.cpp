#include "ui/view/pages/avatar_preview.h"

#include <algorithm>

#include "ui/preview_rules.h"
#include "ui/view/colour.h"
#include "ui/view/glyphs.h"
#include "ui/view/palette.h"
#include "ui/view/widgets.h"

namespace avrel::view {
namespace {

float side_width(float w) {
  return 0.28f * (w - 76);
}

}  // namespace

Rect preview_area(float w, float h) {
  const float s = side_width(w);
  return {43 + s, 180, w - 87 - s, h - 166};
}

Point preview_centre(float w, float h) {
  return {(w - 44) / 2, (h + 14) / 2};
}

Rect preview_drag_zone(float w, float h) {
  const float s = side_width(w);
  return {83 + s, 180, w - 127 - s, h - 166};
}

Rect preview_square(float w, float h, float zoom) {
  const float aw = w - 130 - 2 * side_width(w), ah = h - 346;
  const float r = std::min(ah, aw) * zoom * 0.5f;
  const Point c = preview_centre(w, h);
  return {c.x - r, c.y - r, c.x + r, c.y + r};
}

Rect turn_button_rect(int d, float w, float h) {
  const float aw = w - 130 - 2 * side_width(w);
  const Point c = preview_centre(w, h);
  const float x = c.x + float(d) * (aw / 2 - 21);
  return {x - 17.5f, c.y - 17.5f, x + 17.5f, c.y + 17.5f};
}

void avatar_preview(LauncherApp& app, PanelFrame& ui, float w, float h) {
  request_preview(app, ui.toolkit);

  Region& region = ui.region;
  const Painter& p = region.painter;
  const Point centre = preview_centre(w, h);
  const PointerFrame& pointer = ui.input.pointer;

  const Response zone =
      region.hits->interact(widget_id(region.id, "preview"), preview_drag_zone(w, h), Sense::drag);
  if (zone.hovered && region.cursor) *region.cursor = CursorShape::grab;
  preview_pointer(app, {zone.hovered, zone.dragged, pointer.delta_x, pointer.wheel});

  // Neither is clipped to the area.
  if (!app.preview_texture)
    paint_text(p, centre, kCentre, "Aperçu du catalogue", 15, kMuted, false);
  paint_text(p, {centre.x, h - 146}, kCentre, "Glisser pour tourner   ·   Molette pour zoomer", 13,
             kMuted, false);

  // The buttons answer before the picture is painted, so that a click shows in its own frame.
  ClipScope clip(region, preview_area(w, h));
  Response turns[2];
  for (const int d : {-1, 1}) {
    Response& turn = turns[d > 0];
    turn = region.hits->interact(widget_id(widget_id(region.id, "turn"), int64_t{d > 0}),
                                 turn_button_rect(d, w, h), Sense::click);
    if (turn.hovered && region.cursor) *region.cursor = CursorShape::pointing_hand;
    if (turn.clicked) turn_preview(app, d);
  }

  if (app.preview_texture) {
    const SheetArea uv = preview_frame_area(preview_frame(app.preview_rotation));
    paint_image(p, *app.preview_texture, preview_square(w, h, app.preview_zoom),
                {uv.u0, uv.v0, uv.u1, uv.v1});
  }
  for (const int d : {-1, 1}) {
    const Rect button = turn_button_rect(d, w, h);
    const Point at{(button.left + button.right) / 2, centre.y};
    fill_circle(p, at, 16, turns[d > 0].hovered ? kCard : black_alpha(70));
    paint_glyph(p, at, d < 0 ? glyph::kChevronLeft : glyph::kChevronRight, 14, kText);
  }
}

}  // namespace avrel::view
