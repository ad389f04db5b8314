// The small drawing operations every page uses: texts and icon glyphs placed by an anchor, the
// pill button, the text field, the vertical gradient, and cutting a text to N characters. Outside
// text (status texts, names, backend bodies) is always drawn as bytes, never read as a format.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "ui/toolkit.h"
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

// A rewrite of a field's text as it is typed, such as capitalising its words.
using TextRewrite = std::string (*)(std::string_view);

// A single-line field filling the rectangle, editing `text` in place; the hint shows while it is
// empty; `password` masks what is typed. The field's identity is the text it edits. With a
// rewrite, every edit is passed through it at once, so that the field shows what `text` holds;
// the cursor stays after the same number of characters.
void text_field(Region& region, const Rect& rect, std::string& text, std::string_view hint,
                bool password, TextRewrite rewrite = nullptr);

// Fills the rectangle from `top` along its top edge to `bottom` along its bottom edge: one mesh
// of four vertices (top-left, top-right, bottom-right, bottom-left) and triangles (0, 1, 2),
// (0, 2, 3) on the toolkit's white texel.
void paint_vertical_gradient(const Painter& painter, const Rect& rect, Colour top, Colour bottom);

// Shapes, filled without outline or stroked, in window points.
void fill_rect(const Painter& painter, const Rect& rect, Colour colour, float rounding = 0);
// The outline lies inside the rectangle.
void stroke_rect(const Painter& painter, const Rect& rect, Colour colour, float rounding,
                 float thickness = 1);
// A convex polygon, its points in order.
void fill_convex(const Painter& painter, std::span<const Point> points, Colour colour);
void fill_circle(const Painter& painter, Point centre, float radius, Colour colour);
void stroke_circle(const Painter& painter, Point centre, float radius, Colour colour,
                   float thickness);
void stroke_line(const Painter& painter, Point a, Point b, Colour colour, float thickness = 1);

// The painter's id of an uploaded picture.
void* im_texture(const TextureHandle& texture);
// The picture's part `uv` over the rectangle, multiplied by the (premultiplied) tint.
void paint_image(const Painter& painter, const TextureHandle& texture, const Rect& rect,
                 const Rect& uv = {0, 0, 1, 1}, Colour tint = 0xFFFFFFFF, float rounding = 0);

// The toolkit's tooltip holding the text as bytes, placed clear of the item it explains: below
// it, or above it when the window has no room below.
void show_tooltip(std::string_view text, const Rect& item);

// Paints and pointer hits inside the region are cut to the rectangle (and to the clips around
// it) while this lives.
class ClipScope {
 public:
  ClipScope(Region& region, const Rect& clip);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  Region& region_;
};

// While it lives and `disabled` holds, the toolkit's own items (text fields) take no typing and
// no clicks and are drawn faded; `alpha` is the style's alpha then, for what is painted by hand.
// Rectangles of the hit layer know nothing of it.
class DisabledScope {
 public:
  explicit DisabledScope(bool disabled);
  ~DisabledScope();
  DisabledScope(const DisabledScope&) = delete;
  DisabledScope& operator=(const DisabledScope&) = delete;
  float alpha() const { return alpha_; }

 private:
  float alpha_ = 1;
};

// The toolkit's vertical scroll area in a rectangle (a child region in its default settings,
// shrinking to its content): items are laid out from its top, and the wheel over it scrolls it.
// What it scrolls out of view is clipped for the eye and for the pointer.
class ScrollArea {
 public:
  ScrollArea(Region& parent, std::string_view id, const Rect& rect);
  ~ScrollArea();
  ScrollArea(const ScrollArea&) = delete;
  ScrollArea& operator=(const ScrollArea&) = delete;

  // Paints in the area; its hits are cut to the area.
  Region& region() { return region_; }
  // The width its content may take.
  float width() const;
  // Takes the next item's place in the layout and gives it in window points.
  Rect next_item(float width, float height);
  // The next item goes to the right of the last one, `spacing` points away.
  void same_line(float spacing);
  void space(float height);
  // A label wrapped to the area's width, its text as bytes.
  void label(std::string_view text, Colour colour);
  // Rows of `row_height` points, one under the other: only those in view are submitted, each
  // with its index and place; the others take their space without being drawn.
  void rows(size_t count, float row_height, const std::function<void(size_t, const Rect&)>& row);

 private:
  Region region_;
};

// At most `count` characters (Unicode scalar values): a longer text becomes its first count − 1
// characters and "…". A count of 0 gives "".
std::string truncate_chars(std::string_view text, size_t count);

}  // namespace avrel::view
