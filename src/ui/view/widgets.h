// The small drawing operations every page uses: texts and icon glyphs placed by an anchor, the
// pill button, the text field, the vertical gradient, and cutting a text to N characters. Outside
// text (status texts, names, backend bodies) is always drawn as bytes, never read as a format.
#pragma once

#include <string>
#include <string_view>

#include "ui/view/colour.h"
#include "ui/view/fonts.h"
#include "ui/view/geometry.h"
#include "ui/view/hit_layer.h"

struct ImDrawList;

namespace avrel::view {

enum class Align { start, centre, end };
struct Anchor {
  Align horizontal = Align::start;  // start: left, end: right
  Align vertical = Align::start;    // start: top, end: bottom
};
inline constexpr Anchor kLeftCentre{Align::start, Align::centre};
inline constexpr Anchor kCentre{Align::centre, Align::centre};
inline constexpr Anchor kRightCentre{Align::end, Align::centre};

// Where a box of that size goes when its anchor point is put on `position`: its top-left corner.
Point anchored_top_left(Point position, Anchor anchor, float width, float height);

// The pointer shapes the pages ask for.
enum class CursorShape {
  arrow,
  text,
  pointing_hand,
  grab,
  resize_horizontal,
  resize_vertical,
  resize_nwse,  // diagonal, top-left to bottom-right
};

// A painter: the layer being painted and the fonts.
struct Painter {
  ImDrawList* list = nullptr;
  const FontSet* fonts = nullptr;
};

// What a region being built holds: its painter, its identity and the frame's pointer decisions.
struct Region {
  Painter painter;
  WidgetId id = 0;
  HitLayer* hits = nullptr;
  CursorShape* cursor = nullptr;  // the shape asked for in this frame; the last ask wins
};

// One line of text of `size` points, in "Display" when `display`, else the proportional family.
// An empty text paints nothing.
void paint_text(const Painter& painter, Point position, Anchor anchor, std::string_view text,
                float size, Colour colour, bool display);
// One icon glyph (a code point of the "icons" family) centred on the point.
void paint_glyph(const Painter& painter, Point centre, char32_t glyph, float size, Colour colour);

// The pill button's identity: the region's, the label's bytes and the top-left corner in whole
// points (toward zero, saturating), so that 10.2 and 10.7 are one button.
WidgetId pill_id(WidgetId region, std::string_view label, const Rect& rect);
// The fill of a hovered pill: each channel, alpha too, × 0.82 + 0.5, cut to 0..255, truncated.
Colour dimmed(Colour fill);
// A rounded button with a centred label (proportional, 15 points); true in the frame it is
// clicked. The label is drawn as it is: cut it beforehand where it may be long.
bool pill_button(Region& region, const Rect& rect, std::string_view label, Colour fill,
                 Colour text);

// A single-line field filling the rectangle, editing `text` in place; the hint shows while it is
// empty; `password` masks what is typed. The field's identity is the text it edits.
void text_field(Region& region, const Rect& rect, std::string& text, std::string_view hint,
                bool password);

// Fills the rectangle from `top` along its top edge to `bottom` along its bottom edge: one mesh
// of four vertices (top-left, top-right, bottom-right, bottom-left) and triangles (0, 1, 2),
// (0, 2, 3) on the toolkit's white texel.
void paint_vertical_gradient(const Painter& painter, const Rect& rect, Colour top, Colour bottom);

// At most `count` characters (Unicode scalar values): a longer text becomes its first count − 1
// characters and "…". A count of 0 gives "".
std::string truncate_chars(std::string_view text, size_t count);

}  // namespace avrel::view
