#include "ui/view/pages/home_page.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "ui/home_rules.h"
#include "ui/jobs.h"
#include "ui/view/glyphs.h"
#include "ui/view/page_background.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {

constexpr Colour kButtonShadow = hex(0x9C3617);
constexpr Colour kButtonHovered = hex(0xFF9048);
constexpr Colour kButtonLight = hex(0xFFB779);
constexpr Colour kDisc = hex(0x152B39);

void play_button(LauncherApp& app, PanelFrame& ui, float w, float h) {
  Region& region = ui.region;
  const Painter& p = region.painter;
  const Rect button = play_button_rect(w, h);
  const Response r = region.hits->interact(widget_id(region.id, "home-play"), button, Sense::click);
  if (r.hovered) *region.cursor = CursorShape::pointing_hand;
  const bool held = r.hovered && ui.input.pointer.primary_down;
  const float d = play_press_offset(held, r.hovered);

  const float L = button.left, R = button.right, T = button.top, B = button.bottom;
  const float t = T + d, b = B + d;
  const std::array<Point, 4> shadow{{{L + 17, T + 7}, {R, T + 7}, {R - 17, B + 7}, {L, B + 7}}};
  const std::array<Point, 4> body{{{L + 17, t}, {R, t}, {R - 17, b}, {L, b}}};
  const std::array<Point, 4> light{{{L + 18, t}, {R, t}, {R - 1, t + 2}, {L + 17, t + 2}}};
  fill_convex(p, shadow, kButtonShadow);
  fill_convex(p, body, r.hovered ? kButtonHovered : kAction);
  fill_convex(p, light, kButtonLight);
  for (float k : {0.0f, 8.0f, 16.0f}) {
    const std::array<Point, 4> stripe{
        {{L + 21 + k, t + 9}, {L + 26 + k, t + 9}, {L + 14 + k, t + 61}, {L + 9 + k, t + 61}}};
    fill_convex(p, stripe, black_alpha(34));
  }

  const PlayLabel label = play_label(app);
  paint_text(p, {(L + R) / 2 + 8, (t + b) / 2 - 2}, kCentre, label.text, label.size, kPanel, true);
  paint_glyph(p, {R - 43, (t + b) / 2}, glyph::kChevronRight, 16, kPanel);

  if (r.clicked) press_play(app, ui.toolkit);
}

void server_card(LauncherApp& app, PanelFrame& ui, float w, float h) {
  Region& region = ui.region;
  const Painter& p = region.painter;
  const Rect card = server_card_rect(w, h);
  const Response r = region.hits->interact(widget_id(region.id, "home-server"), card, Sense::click);
  if (r.hovered) {
    *region.cursor = CursorShape::pointing_hand;
    show_tooltip(server_tooltip(app.server_status), card);
  }

  const float cy = h - 102;
  fill_circle(p, {56, cy}, 26, kDisc);
  paint_glyph(p, {56, cy}, glyph::kGlobe, 23, kAccent);
  paint_text(p, {98, h - 118}, kLeftCentre, "RIVERSIDE", 23, kText, true);

  const ServerLine line = server_line(app.server_status);
  const Colour colour = hex(line.rgb);
  const auto halo = halo_rgba(line.rgb);
  fill_circle(p, {103, h - 87}, 7, rgba_premultiplied(halo[0], halo[1], halo[2], halo[3]));
  fill_circle(p, {103, h - 87}, 3.8f, colour);
  paint_text(p, {116, h - 88}, kLeftCentre, line.text, 14, colour, false);
  paint_glyph(p, {263, h - 117}, glyph::kRefresh, 14, r.hovered ? kAccent : kMuted);

  if (r.clicked) poll_server_status(app, ui.toolkit);
}

void identity_card(LauncherApp& app, PanelFrame& ui, float w, float h) {
  Region& region = ui.region;
  const Painter& p = region.painter;
  const Rect card = identity_card_rect(w, h);
  const Response r =
      region.hits->interact(widget_id(region.id, "home-identity"), card, Sense::click);
  if (r.hovered) *region.cursor = CursorShape::pointing_hand;

  const float cy = h - 102;
  const IdentityLines lines = identity_lines(selected_profile(app));
  fill_circle(p, {w - 258, cy}, 26, kDisc);
  paint_glyph(p, {w - 258, cy}, glyph::kPerson, 22, kAccent);
  paint_text(p, {w - 215, cy - 13}, kLeftCentre, truncate_chars(lines.first, 18), 16, kAccent,
             true);
  paint_text(p, {w - 215, cy + 12}, kLeftCentre, truncate_chars(lines.second, 21), 15, kText,
             false);
  paint_glyph(p, {w - 34, cy}, glyph::kChevronRight, 15, r.hovered ? kAccent : kMuted);

  if (r.clicked) app.page = Page::Character;
}

}  // namespace

float play_button_width(float w) {
  return std::min(w * 0.328f, 435.0f);
}

Rect play_button_rect(float w, float h) {
  const float b = play_button_width(w);
  return {w / 2 - b / 2, h - 141, w / 2 + b / 2, h - 71};
}

float play_press_offset(bool held, bool hovered) {
  if (held) return 5;
  return hovered ? -2 : 0;
}

Rect server_card_rect(float w, float h) {
  return {29, h - 139, play_button_rect(w, h).left - 27, h - 65};
}

Rect identity_card_rect(float w, float h) {
  return {w - 287, h - 139, w - 26, h - 65};
}

Rect home_logo_rect(float w, float h) {
  const float s = std::min(w * 0.335f, (h - 162) * 0.72f);
  const float cx = w / 2, cy = (h - 78) / 2 - 4;
  return {cx - s / 2, cy - s * 0.94f / 2, cx + s / 2, cy + s * 0.94f / 2};
}

void paint_home_banner(const LauncherApp& app, const Painter& painter, float w, float h) {
  paint_cover(painter, app.poster_texture, {0, 42, w, h - 120});
  paint_vertical_gradient(painter, {0, 42, w, 152}, kPanel, kTransparent);
  paint_vertical_gradient(painter, {0, h - 286, w, h - 120}, kTransparent, kPanel);

  const Rect logo = home_logo_rect(w, h);
  const Rect shadow{logo.left, logo.top + 6, logo.right, logo.bottom + 6};
  paint_image(painter, app.logo_texture, shadow, {0, 0, 1, 1}, black_alpha(125));
  paint_image(painter, app.logo_texture, logo);
}

void home_page(LauncherApp& app, PanelFrame& ui, float w, float h) {
  const Page shown = app.page;
  play_button(app, ui, w, h);
  server_card(app, ui, w, h);
  identity_card(app, ui, w, h);
  // The tabs are already drawn for this frame: the new page shows in the next one, at once.
  if (app.page != shown) ui.toolkit.request_redraw_within(std::chrono::milliseconds(0));
}

}  // namespace avrel::view
