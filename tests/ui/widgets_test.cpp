/*
 * Checks the drawing and input helpers of the view, from plain functions up to whole widgets. Text
 * cutting, colours, IDs and anchors are compared as values. The rest runs in an `ImGuiFrame`: a
 * frame is begun with a pointer, the widget is called, and the frame is ended, after which the
 * vertices, windows or `Response` are inspected. State such as focus, scrolling and a held press
 * lives in the ImGui context between frames, so the order of the frames within a test matters, and
 * clicks are played as hover, press and release.
 */
#include "ui/view/widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <imgui_internal.h>

#include <string>
#include <vector>

#include "imgui_frame.h"
#include "pointer_frames.h"
#include "ui/view/colour.h"
#include "ui/view/panel.h"

namespace avrel::view {
namespace {

// The ellipsis counts as one of the N characters, so a cut text keeps N − 1 of its own: with 5,
// "l’été’" keeps "l’ét" and adds "…". A cut by bytes could split the two-byte "é" and leave
// invalid UTF-8.
TEST(TruncateChars, CountsCharactersNotBytes) {
  struct Case {
    std::string text;
    size_t count;
    std::string want;
  };
  const Case cases[] = {
      {"Discord", 10, "Discord"},
      {"abcdefghij", 10, "abcdefghij"},    // exactly N
      {"abcdefghijk", 10, "abcdefghi…"},   // N + 1: N − 1 and the ellipsis
      {"Joueur Avrel", 10, "Joueur Av…"},  // twelve characters show nine
      {"ééééé", 5, "ééééé"},               // two bytes each, five characters
      {"éééééé", 5, "éééé…"},
      {"l’été’", 5, "l’ét…"},
      {"abc", 1, "…"},
      {"a", 1, "a"},
      {"abc", 0, ""},  // 0 gives "" instead of failing
      {"", 0, ""},
      {"", 3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(truncate_chars(c.text, c.count), c.want) << c.text;
}

// The whites are not alpha copied into the channels: each channel is the alpha taken as linear
// light and encoded as sRGB. For 18, 18/255 = 0.071 encodes to about 0.295, which times 255 is 75.
TEST(Colours, PremultipliedValuesOfTheWindow) {
  // White at alpha N, as the window's translucent whites.
  EXPECT_EQ(white_alpha(18), rgba_premultiplied(75, 75, 75, 18));
  EXPECT_EQ(white_alpha(21), rgba_premultiplied(81, 81, 81, 21));
  EXPECT_EQ(white_alpha(34), rgba_premultiplied(102, 102, 102, 34));
  EXPECT_EQ(white_alpha(85), rgba_premultiplied(156, 156, 156, 85));
  // RGB (6, 14, 26) at alpha 220, premultiplied with rounding.
  EXPECT_EQ(rgb_unmultiplied(6, 14, 26, 220), rgba_premultiplied(5, 12, 22, 220));
  EXPECT_EQ(hex(0x0D1C2C), rgba_premultiplied(13, 28, 44, 255));

  // Three RGBA pixels, changed in place. At alpha 128 the green 128 becomes 128 × 128 / 255 = 64;
  // at alpha 0 the colour is wiped to zero; at alpha 255 nothing changes.
  std::vector<uint8_t> px = {255, 128, 0, 128, 10, 20, 30, 0, 200, 100, 50, 255};
  premultiply(px);
  EXPECT_EQ(px, (std::vector<uint8_t>{128, 64, 0, 128, 0, 0, 0, 0, 200, 100, 50, 255}));
}

// The colours are premultiplied, so dimming has to scale alpha along with the rest. The factor is
// about 0.82: 13 becomes 11, 28 becomes 23, 44 becomes 36 and 255 becomes 209.
TEST(PillButton, HoveredFillScalesEveryChannel) {
  EXPECT_EQ(dimmed(hex(0x0D1C2C)), rgba_premultiplied(11, 23, 36, 209));
  EXPECT_EQ(dimmed(hex(0xFFFFFF)), rgba_premultiplied(209, 209, 209, 209));
  EXPECT_EQ(dimmed(0), 0u);
}

// `a` and `b` share an identity because their left and top both cut to 10 and 40; right and bottom
// do not count. A button may thus change size or move by a fraction between press and release and
// still be the same one, while a left edge of 11 makes another.
TEST(PillButton, IdentityFromLabelAndWholeCorner) {
  const Rect a{10.7f, 40.0f, 110.0f, 70.0f};
  const Rect b{10.2f, 40.9f, 90.0f, 60.0f};
  EXPECT_EQ(pill_id(1, "Annuler", a), pill_id(1, "Annuler", b));
  EXPECT_NE(pill_id(1, "Annuler", a), pill_id(1, "Jouer", a));
  EXPECT_NE(pill_id(1, "Annuler", a), pill_id(2, "Annuler", a));
  EXPECT_NE(pill_id(1, "Annuler", a), pill_id(1, "Annuler", Rect{11.0f, 40.0f, 110.0f, 70.0f}));
  // Labels are bytes: the toolkit's "###" id rule does not apply.
  EXPECT_NE(pill_id(1, "a###x", a), pill_id(1, "b###x", a));
  // Cuts towards zero, so -10.7 gives -10 and not -11. NaN and values beyond the range have a
  // defined result here, where a plain cast from float would be undefined behaviour.
  EXPECT_EQ(saturating_i32(-10.7f), -10);
  EXPECT_EQ(saturating_i32(std::nanf("")), 0);
  EXPECT_EQ(saturating_i32(1e20f), INT32_MAX);
  EXPECT_EQ(saturating_i32(-1e20f), INT32_MIN);
}

// Along each axis, start takes off nothing, centre half the size and end the whole size. For a 40
// by 20 text centred on (100, 50) that gives (100 - 20, 50 - 10) = (80, 40).
TEST(PaintText, AnchorPutsThatCornerOnThePosition) {
  const Point p{100, 50};
  EXPECT_EQ(anchored_top_left(p, {Align::start, Align::start}, 40, 20), (Point{100, 50}));
  EXPECT_EQ(anchored_top_left(p, kLeftCentre, 40, 20), (Point{100, 40}));
  EXPECT_EQ(anchored_top_left(p, kCentre, 40, 20), (Point{80, 40}));
  EXPECT_EQ(anchored_top_left(p, kRightCentre, 40, 20), (Point{60, 40}));
  EXPECT_EQ(anchored_top_left(p, {Align::end, Align::end}, 40, 20), (Point{60, 30}));
}

TEST(PaintText, RightBottomTextEndsAtThePositionAndEmptyPaintsNothing) {
  test::ImGuiFrame frame;
  Region& region = frame.begin();
  ImDrawList& list = frame.list();
  // Counting vertices before a call separates what it painted from what the list already held.
  const int before = list.VtxBuffer.Size;
  paint_text(region.painter, {500, 300}, {Align::end, Align::end}, "", 14, hex(0xFFF4DA), false);
  EXPECT_EQ(list.VtxBuffer.Size, before);
  paint_text(region.painter, {500, 300}, {Align::end, Align::end}, "Annuler %s %n", 14,
             hex(0xFFF4DA), false);
  ASSERT_GT(list.VtxBuffer.Size, before);
  // Bounding box of the new vertices. The maxima can start from 0 because the text lies at
  // positive positions.
  float right = 0, bottom = 0, left = 1e9f;
  for (int i = before; i < list.VtxBuffer.Size; ++i) {
    right = std::max(right, list.VtxBuffer[i].pos.x);
    bottom = std::max(bottom, list.VtxBuffer[i].pos.y);
    left = std::min(left, list.VtxBuffer[i].pos.x);
  }
  // The upper bounds allow half a point of rounding; the lower ones leave room for the blank
  // margin between a glyph and the edge of its text box.
  EXPECT_LE(right, 500.5f);
  EXPECT_GT(right, 495.0f);
  EXPECT_LE(bottom, 300.5f);
  EXPECT_GT(bottom, 290.0f);
  // The format characters are drawn as text: "Annuler %s %n" is 13 glyphs wide, not "Annuler".
  EXPECT_LT(left, 500 - 80);
  frame.end();
}

TEST(PaintText, PunctuationAndIconsHaveGlyphs) {
  test::ImGuiFrame frame;
  // Typographic apostrophe, ellipsis, bullet, euro sign, em dash, middle dot and é. The lookup
  // without fallback gives null for a missing glyph, where the ordinary one would return the
  // replacement glyph and hide the gap.
  for (int c : {0x2019, 0x2026, 0x2022, 0x20AC, 0x2014, 0x00B7, 0x00E9}) {
    const ImFontGlyph* g =
        frame.fonts().font(Family::proportional, 14)->FindGlyphNoFallback(ImWchar(c));
    ASSERT_NE(g, nullptr) << std::hex << c;
    EXPECT_TRUE(g->Visible) << std::hex << c;
    EXPECT_NE(frame.fonts().font(Family::display, 27)->FindGlyphNoFallback(ImWchar(c)), nullptr);
  }
  // Code points of Unicode's private use area: they mean nothing outside the icon font, so no
  // other family could stand in for a missing one.
  for (int c : {0xE70D, 0xE70E, 0xE716, 0xE72C, 0xE72E, 0xE74C, 0xE76B, 0xE76C, 0xE77B, 0xE80F,
                0xE896, 0xE8AC, 0xE8BB, 0xE8C7, 0xE8D7, 0xE8FA, 0xE909, 0xE921, 0xE922, 0xE923}) {
    const ImFontGlyph* g = frame.fonts().font(Family::icons, 15)->FindGlyphNoFallback(ImWchar(c));
    ASSERT_NE(g, nullptr) << std::hex << c;
    EXPECT_TRUE(g->Visible) << std::hex << c;
  }
}

TEST(PaintVerticalGradient, FourVerticesAndTwoTriangles) {
  test::ImGuiFrame frame;
  Region& region = frame.begin();
  ImDrawList& list = frame.list();
  const int v0 = list.VtxBuffer.Size, i0 = list.IdxBuffer.Size;
  // Indices in the buffer count from the list's current vertex, so the base has to be read before
  // the gradient adds its own four.
  const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  paint_vertical_gradient(region.painter, {0, 0, 1140, 148}, hex(0x07121F), kTransparent);
  ASSERT_EQ(list.VtxBuffer.Size - v0, 4);
  ASSERT_EQ(list.IdxBuffer.Size - i0, 6);
  // Clockwise from the top left. The two upper corners carry the top colour and the two lower ones
  // the bottom colour; the renderer blends between them.
  const ImVec2 pos[] = {{0, 0}, {1140, 0}, {1140, 148}, {0, 148}};
  const Colour col[] = {hex(0x07121F), hex(0x07121F), kTransparent, kTransparent};
  // The font texture's white pixel: sampling it leaves the vertex colour as it is, so the shape
  // needs no texture of its own.
  const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  for (int k = 0; k < 4; ++k) {
    const ImDrawVert& v = list.VtxBuffer[v0 + k];
    EXPECT_EQ(v.pos.x, pos[k].x);
    EXPECT_EQ(v.pos.y, pos[k].y);
    EXPECT_EQ(v.col, col[k]);
    EXPECT_EQ(v.uv.x, white.x);
    EXPECT_EQ(v.uv.y, white.y);
  }
  // The rectangle is split along the diagonal from corner 0 to corner 2, which both triangles
  // share.
  const int want[] = {0, 1, 2, 0, 2, 3};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(list.IdxBuffer[i0 + k], base + want[k]);
  // A rectangle of zero height paints nothing visible and does not fail.
  paint_vertical_gradient(region.painter, {10, 20, 30, 20}, hex(0xFFFFFF), hex(0xFFFFFF));
  frame.end();
}

// Where the last frame drew that character of the body font inside `within`: its pen's x, the
// glyph's left bearing taken off. None when it drew none there.
std::optional<float> drawn_at(const test::ImGuiFrame& frame, ImWchar c, const Rect& within) {
  // A glyph is recognised by its place in the font texture: the vertex that carries its U0 and V0
  // is its top left corner. This works only for text drawn with this same family and size, and the
  // first match in drawing order is returned.
  const ImFontGlyph* g = frame.fonts().font(Family::proportional, kBodySize)->FindGlyph(c);
  for (const ImDrawVert& v : frame.list().VtxBuffer)
    if (v.uv.x == g->U0 && v.uv.y == g->V0 && within.contains({v.pos.x, v.pos.y}))
      return v.pos.x - g->X0;
  return std::nullopt;
}
bool drew_char(const test::ImGuiFrame& frame, ImWchar c, const Rect& within) {
  return drawn_at(frame, c, within).has_value();
}

TEST(TextField, ThePasswordHintShowsInTheClearAndWhatIsTypedIsMasked) {
  test::ImGuiFrame frame;
  const Rect rect{100, 200, 400, 240};
  // Empty, so the field shows its hint. The hint must be readable although the field is a password
  // one.
  std::string secret;
  text_field(frame.begin(), rect, secret, "Jeton", true);
  frame.end();
  EXPECT_TRUE(drew_char(frame, 'J', rect));
  EXPECT_FALSE(drew_char(frame, '*', rect));

  // Typed text takes the hint's place, so the "J" of "Jeton" has to vanish along with the letters
  // of the secret.
  secret = "xyz";
  text_field(frame.begin(), rect, secret, "Jeton", true);
  frame.end();
  EXPECT_TRUE(drew_char(frame, '*', rect));
  EXPECT_FALSE(drew_char(frame, 'x', rect));
  EXPECT_FALSE(drew_char(frame, 'J', rect));

  // In the clear, the text itself, 10 points in from the rectangle's left edge.
  text_field(frame.begin(), rect, secret, "Jeton", false);
  frame.end();
  EXPECT_EQ(drawn_at(frame, 'x', rect), std::optional<float>(110));
  EXPECT_FALSE(drew_char(frame, '*', rect));
}

// The filled rectangle's colour: the first vertex painted by the button.
Colour fill_of_pill(test::ImGuiFrame& frame, const PointerFrame& pointer, bool* clicked) {
  Region& region = frame.begin(pointer);
  // Start of the button's own vertices. Reading the fill there relies on the button painting its
  // background before its label.
  const int before = frame.list().VtxBuffer.Size;
  *clicked = pill_button(region, {100, 100, 200, 130}, "Annuler", hex(0x0D1C2C), hex(0xFFF4DA));
  const Colour fill = frame.list().VtxBuffer[before].col;
  frame.end();
  return fill;
}

TEST(PillButton, HoverDimsAndAClickReportsOnTheRelease) {
  test::ImGuiFrame frame;
  bool clicked = false;
  PointerFrame away;
  away.position = Point{10, 10};
  EXPECT_EQ(fill_of_pill(frame, away, &clicked), hex(0x0D1C2C));
  PointerFrame over;
  over.position = Point{150, 115};
  // Both the dimmed fill and the hand cursor belong to hovering alone, with no button held.
  EXPECT_EQ(fill_of_pill(frame, over, &clicked), rgba_premultiplied(11, 23, 36, 209));
  EXPECT_EQ(frame.cursor(), CursorShape::pointing_hand);
  EXPECT_FALSE(clicked);
  // Down and pressed are set together for the frame in which the button goes down. The release
  // below is copied from `over`, so there the button is up again.
  PointerFrame press = over;
  press.primary_down = press.primary_pressed = press.any_pressed = true;
  fill_of_pill(frame, press, &clicked);
  EXPECT_FALSE(clicked);
  PointerFrame release = over;
  release.primary_released = true;
  fill_of_pill(frame, release, &clicked);
  // The press was made in an earlier frame and the release in this one; the two are matched
  // because the button keeps its ID from frame to frame.
  EXPECT_TRUE(clicked);
}

// Changes one ASCII byte and leaves the length alone, so a cursor position in the typed text stays
// valid in the rewritten one. Empty text and an accented first letter pass unchanged.
std::string upper_first(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
  return out;
}

TEST(TextField, ARewriteShowsWhileTypingAndKeepsTheCursor) {
  test::ImGuiFrame frame;
  const Rect rect{100, 200, 400, 240};
  std::string name;
  PointerFrame over;
  over.position = Point{150, 220};
  PointerFrame press = over;
  press.primary_down = press.primary_pressed = true;
  PointerFrame release = over;
  release.primary_released = true;
  // Hover, press and release give the field the keyboard; characters queued for a field without
  // focus would not reach `name`.
  for (const PointerFrame& p : {over, press, release}) {
    text_field(frame.begin(p), rect, name, "Prénom", false, upper_first);
    frame.end();
  }
  // The characters wait in ImGui's input queue and are taken by the field in the next frame.
  ImGui::GetIO().AddInputCharactersUTF8("jb");
  text_field(frame.begin(over), rect, name, "Prénom", false, upper_first);
  frame.end();
  EXPECT_EQ(name, "Jb");
  // A frame with no new input: the drawing is judged here, once the rewritten text has had a frame
  // to reach the field.
  text_field(frame.begin(over), rect, name, "Prénom", false, upper_first);
  frame.end();
  // The next frame shows the rewritten text, not what was typed, and the cursor stayed at the end.
  EXPECT_TRUE(drew_char(frame, 'J', rect));
  EXPECT_FALSE(drew_char(frame, 'j', rect));
  // Shows where the cursor is: at the end, "c" gives "Jbc"; had the rewrite sent it back to the
  // start, the name would become "CJb".
  ImGui::GetIO().AddInputCharactersUTF8("c");
  text_field(frame.begin(over), rect, name, "Prénom", false, upper_first);
  frame.end();
  EXPECT_EQ(name, "Jbc");
}

TEST(Tooltip, StandsClearOfTheItemBelowItOrAboveItAtTheBottom) {
  test::ImGuiFrame frame;
  // Gives the rectangle of the tooltip of this frame, or an empty one if none was shown. ImGui
  // keeps its windows from frame to frame, so `Active` is needed to pass over one that is no
  // longer drawn.
  auto shown = [&](const Rect& item) {
    frame.begin();
    show_tooltip("Actualiser le serveur · SDR", item);
    frame.end();
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->Active)
        return Rect{w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y};
    return Rect{};
  };
  const Rect card{29, 300, 300, 374};
  const Rect below = shown(card);
  EXPECT_FALSE(below.empty());
  EXPECT_GE(below.top, card.bottom);
  // The status line, at the window's bottom edge: above it.
  const Rect line{38, 717, 900, 759};
  const Rect above = shown(line);
  EXPECT_FALSE(above.empty());
  EXPECT_LE(above.bottom, line.top);
  // Moving above the item must not push the tooltip out through the window's top edge.
  EXPECT_GE(above.top, 0);
}

TEST(ScrollArea, SubmitsOnlyTheRowsInViewAndClipsTheirPointer) {
  test::ImGuiFrame frame;
  std::vector<size_t> drawn;
  Rect first_row;
  Response outside_button;
  // Draws one frame and starts `drawn` afresh, so the checks after a call see the rows of the last
  // frame and not a sum.
  auto draw = [&](const PointerFrame& p) {
    Region& region = frame.begin(p);
    drawn.clear();
    {
      // The area lives only in this inner block: it closes before the page's button is tested, so
      // the button belongs to the page and not to the list.
      ScrollArea area(region, "list", {37, 248, 1103, 686});
      area.rows(10000, 38, [&](size_t i, const Rect& row) {
        drawn.push_back(i);
        if (i == 0) first_row = row;
        // Rows register through the area's own region, which carries the clip; the row number in
        // the ID keeps rows apart while they scroll.
        area.region().hits->interact(widget_id(area.region().id, int64_t(i)), row, Sense::hover);
      });
    }
    outside_button = region.hits->interact(99, {37, 200, 300, 247}, Sense::click);
    frame.end();
  };
  draw({});
  draw({});
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), 0u);
  // 438 points of view hold 12 rows of 38, the last one cut.
  EXPECT_EQ(drawn.size(), 12u);
  // The first row starts at the area's top and is 38 high, 248 + 38 = 286. Its right edge is left
  // open, being the area's own choice.
  EXPECT_EQ(first_row, (Rect{37, 248, first_row.right, 286}));

  // Scrolled by 100 rows: the rows from 100 on, and none of the first.
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->Flags & ImGuiWindowFlags_ChildWindow) w->Scroll.y = 3800;
  draw({});
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), 100u);
  // Twelve rows fill the view from an exact row boundary; one more is tolerated for a row cut at
  // the edge.
  EXPECT_LE(drawn.size(), 13u);

  // The button above the area keeps its clicks although a row's rectangle would reach it.
  for (const PointerFrame& p : {test::at(100, 230), test::at(100, 230)}) draw(p);
  // After the scroll, row 99 would span 210 to 248 and cover the pointer at y 230, outside the
  // area. The page's button must win there.
  EXPECT_TRUE(outside_button.hovered);
}

TEST(FloatingArea, LiesOverThePageForThePointer) {
  test::ImGuiFrame frame;
  Response under, row;
  auto draw = [&](const PointerFrame& p) {
    Region& page = frame.begin(p);
    // The page's item is registered before the menu's row and overlaps it, so the row must win by
    // lying above and not by coming first.
    under = page.hits->interact(1, {700, 80, 900, 120}, Sense::click);
    // The page's panel is closed before the floating area begins, which is why this frame finishes
    // with `render` and not with `end`.
    frame.end_panel();
    Region menu = begin_floating_area(page, "menu", {795, 62}, 224, 114);
    row = menu.hits->interact(widget_id(menu.id, "row"), {802, 69, 1012, 117}, Sense::click);
    end_floating_area();
    frame.render();
  };
  for (const PointerFrame& p :
       {test::at(850, 100), test::at(850, 100), test::pressed(test::at(850, 100)),
        test::released(test::at(850, 100))})
    draw(p);
  // The point (850, 100) is inside both rectangles. The release is the last frame drawn, so both
  // responses hold the frame in which a click is reported.
  EXPECT_TRUE(row.clicked);
  EXPECT_FALSE(under.clicked);
  // Beside the menu's area the page has the pointer.
  for (const PointerFrame& p :
       {test::at(750, 100), test::at(750, 100), test::pressed(test::at(750, 100)),
        test::released(test::at(750, 100))})
    draw(p);
  // The menu starts at x 795, so at 750 only the page's item is under the pointer, even though the
  // menu is still open.
  EXPECT_TRUE(under.clicked);
}

TEST(ClipScope, CutsPaintsAndHitsToTheRectangle) {
  test::ImGuiFrame frame;
  Response inside, cut;
  auto draw = [&](const PointerFrame& p) {
    Region& region = frame.begin(p);
    {
      // The clip lasts until the end of this block; `inside` is tested after it, with the page's
      // full reach restored.
      ClipScope clip(region, {100, 100, 200, 200});
      fill_rect(region.painter, {150, 150, 300, 300}, hex(0xFF6930));
      cut = region.hits->interact(1, {150, 150, 300, 300}, Sense::hover);
    }
    inside = region.hits->interact(2, {0, 0, 90, 90}, Sense::hover);
    frame.end();
  };
  draw(test::at(250, 250));
  draw(test::at(250, 250));
  // (250, 250) lies within the item's rectangle but beyond the clip's edge at 200, so only the cut
  // part is touched.
  EXPECT_FALSE(cut.hovered);
  draw(test::at(180, 180));
  draw(test::at(180, 180));
  // (180, 180) is in the part that both rectangles share, 150 to 200, so the clip shortens the
  // item without disabling it.
  EXPECT_TRUE(cut.hovered);
  EXPECT_FALSE(inside.hovered);
  // The painted rectangle carries the clip for the renderer.
  const ImDrawCmd& cmd = frame.list().CmdBuffer.back();
  // `z` is the right edge of ImGui's clip rectangle. The fill keeps its corner at 300 in the
  // vertices, and the cut happens when the command is rendered.
  EXPECT_LE(cmd.ClipRect.z, 200);
}

}  // namespace
}  // namespace avrel::view
