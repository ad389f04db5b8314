#include "ui/view/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/utf8.h"

namespace avrel::view {
namespace {

ImVec2 im(Point p) {
  return {p.x, p.y};
}

void paint_run(const Painter& painter, Point position, Anchor anchor, std::string_view text,
               float size, Colour colour, Family family) {
  // Leaves before the font lookup; an empty view may also hold a null pointer, which the pointer
  // arithmetic below never sees.
  if (text.empty()) return;
  ImFont* font = painter.fonts->font(family, size);
  const char* begin = text.data();
  const char* end = begin + text.size();
  // Measured without wrapping and with an explicit end, so the view needs no terminating zero.
  const ImVec2 box = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
  const Point at = anchored_top_left(position, anchor, box.x, box.y);
  painter.list->AddText(font, size, im(at), colour, begin, end);
}

// Whether a key, by the toolkit's index, went down in this frame.
bool key_pressed(ImGuiKey key) {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false);
}

// The toolkit's item over the rectangle, for the keyboard alone: a tab stop in submission order
// among the text fields, with the toolkit's focus ring while it holds the keyboard focus, and true
// when Space or Enter is pressed on it. It never reads the pointer, which stays the hit layer's.
bool keyboard_item(WidgetId widget, const Rect& rect) {
  ImGuiContext& g = *GImGui;
  const ImGuiID id = ImGuiID(widget) ^ ImGuiID(widget >> 32);
  const ImRect box(rect.left, rect.top, rect.right, rect.bottom);
  // This version of the toolkit tabs only through items that take typed input.
  ImGui::PushItemFlag(ImGuiItemFlags_Inputable, true);
  const bool added = ImGui::ItemAdd(box, id);
  ImGui::PopItemFlag();
  if (!added || g.NavId != id) return false;

  // The frame in which the button last held the focus, in the window's storage.
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const bool held_before = storage.GetInt(id, -1) == g.FrameCount - 1;
  storage.SetInt(id, g.FrameCount);

  const bool tab = key_pressed(ImGuiKey_Tab);
  // With no item active the toolkit sends Tab to the first stop, as if nothing had the focus: from
  // a focused button it goes on to the next stop instead (the first one when none follows).
  if (tab && held_before && !g.IO.KeyShift && g.NavTabbingDir == 0 &&
      (g.NavMoveFlags & ImGuiNavMoveFlags_Tabbing)) {
    g.NavTabbingDir = +1;
    g.NavTabbingCounter = 1;
    g.NavMoveScoringItems = true;
    g.NavMoveResultLocal.Clear();
    g.NavAnyRequest = true;
  }
  // The ring shows once the keyboard moves the focus, and goes with the next press of the pointer.
  if (tab || g.NavJustMovedToId == id) g.NavDisableHighlight = false;
  for (int button = 0; button < 3; ++button)
    if (ImGui::IsMouseClicked(button)) g.NavDisableHighlight = true;
  if (g.NavDisableHighlight) return false;
  ImGui::RenderNavHighlight(box, id);
  return !tab && (key_pressed(ImGuiKey_Space) || key_pressed(ImGuiKey_Enter) ||
                  key_pressed(ImGuiKey_KeyPadEnter));
}

float offset(Align align, float extent) {
  switch (align) {
    case Align::start:
      return 0;
    case Align::centre:
      return extent * 0.5f;
    case Align::end:
      return extent;
  }
  return 0;
}

}  // namespace

Point anchored_top_left(Point position, Anchor anchor, float width, float height) {
  // With `kRightCentre`, a 50 × 14 box placed on (1118, 738) starts at (1068, 731).
  return {position.x - offset(anchor.horizontal, width),
          position.y - offset(anchor.vertical, height)};
}

void paint_text(const Painter& painter, Point position, Anchor anchor, std::string_view text,
                float size, Colour colour, bool display) {
  paint_run(painter, position, anchor, text, size, colour,
            display ? Family::display : Family::proportional);
}

void paint_glyph(const Painter& painter, Point centre, char32_t glyph, float size, Colour colour) {
  std::string bytes;
  append_utf8(bytes, glyph);
  paint_run(painter, centre, kCentre, bytes, size, colour, Family::icons);
}

WidgetId pill_id(WidgetId region, std::string_view label, const Rect& rect) {
  // The place is part of the identity, so two buttons with the same label stay apart, but a button
  // that moves by a whole point, as when the window is resized, becomes a new one.
  WidgetId id = widget_id(widget_id(region, "pill"), label);
  id = widget_id(id, saturating_i32(rect.left));
  return widget_id(id, saturating_i32(rect.top));
}

Colour dimmed(Colour fill) {
  Colour out = 0;
  for (int i = 0; i < 4; ++i) {
    // Alpha shrinks with the colours, so a premultiplied fill stays premultiplied: 255 gives 209.6
    // and is cut to 209, while 0 gives 0.5 and stays 0.
    const float scaled = std::clamp(float(channel(fill, i)) * 0.82f + 0.5f, 0.0f, 255.0f);
    out |= Colour(uint8_t(scaled)) << (8 * i);
  }
  return out;
}

bool pill_button(Region& region, const Rect& rect, std::string_view label, Colour fill,
                 Colour text) {
  const WidgetId id = pill_id(region.id, label, rect);
  const Response r = region.hits->interact(id, rect, Sense::click);
  if (r.hovered) *region.cursor = CursorShape::pointing_hand;
  region.painter.list->AddRectFilled({rect.left, rect.top}, {rect.right, rect.bottom},
                                     r.hovered ? dimmed(fill) : fill, 10.0f,
                                     ImDrawFlags_RoundCornersAll);
  paint_text(region.painter, rect.centre(), kCentre, label, kBodySize, text, false);
  const bool activated = keyboard_item(id, rect);
  return r.clicked || activated;
}

namespace {

// The byte offset after `chars` characters of the text (an ill-formed byte counts as one).
size_t offset_of_chars(std::string_view text, size_t chars) {
  size_t i = 0;
  for (size_t n = 0; n < chars && i < text.size(); ++n) i = next_char_end(text, i);
  return i;
}

size_t chars_before(std::string_view text, size_t offset) {
  size_t chars = 0;
  for (size_t i = 0; i < offset && i < text.size(); ++chars) i = next_char_end(text, i);
  return chars;
}

// Rewrites the toolkit's own copy of the text as it is edited: rewriting the bound string after
// the field would not show while the field is active.
int rewrite_edit(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag != ImGuiInputTextFlags_CallbackEdit) return 0;
  const auto rewrite = reinterpret_cast<TextRewrite>(data->UserData);
  const std::string_view old(data->Buf, size_t(data->BufTextLen));
  const std::string now = rewrite(old);
  if (now == old) return 0;
  const size_t cursor_chars = chars_before(old, size_t(data->CursorPos));
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, now.data(), now.data() + now.size());
  data->CursorPos = int(offset_of_chars(now, cursor_chars));
  data->SelectionStart = data->SelectionEnd = data->CursorPos;
  return 0;
}

}  // namespace

void text_field(Region& region, const Rect& rect, std::string& text, std::string_view hint,
                bool password, TextRewrite rewrite) {
  ImFont* font = region.painter.fonts->font(Family::proportional, kBodySize);
  // The field fills the rectangle: its frame grows to the rectangle's height, the text centred.
  const float pad_y = std::max(9.0f, (rect.height() - kBodySize) * 0.5f);
  ImGui::SetCursorScreenPos({rect.left, rect.top});
  ImGui::PushID(&text);
  ImGui::PushFont(font);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {10.0f, pad_y});
  ImGui::SetNextItemWidth(rect.width());
  const std::string hint_text(hint);  // the toolkit reads the hint up to its end byte
  ImGuiInputTextFlags flags = password ? ImGuiInputTextFlags_Password : ImGuiInputTextFlags_None;
  if (rewrite) flags |= ImGuiInputTextFlags_CallbackEdit;
  ImGui::InputTextWithHint("##field", hint_text.c_str(), &text, flags,
                           rewrite ? rewrite_edit : nullptr, reinterpret_cast<void*>(rewrite));
  if (ImGui::IsItemHovered()) *region.cursor = CursorShape::text;
  ImGui::PopStyleVar();
  ImGui::PopFont();
  ImGui::PopID();
  region.hits->block(widget_id(region.id, reinterpret_cast<intptr_t>(&text)), rect);
}

void paint_vertical_gradient(const Painter& painter, const Rect& rect, Colour top, Colour bottom) {
  ImDrawList& list = *painter.list;
  // A white texel leaves the vertex colours unchanged, and the renderer blends them between the
  // corners.
  const ImVec2 uv = list._Data->TexUvWhitePixel;
  const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  list.PrimReserve(6, 4);
  list.PrimWriteVtx({rect.left, rect.top}, uv, top);
  list.PrimWriteVtx({rect.right, rect.top}, uv, top);
  list.PrimWriteVtx({rect.right, rect.bottom}, uv, bottom);
  list.PrimWriteVtx({rect.left, rect.bottom}, uv, bottom);
  for (int i : {0, 1, 2, 0, 2, 3}) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

void fill_rect(const Painter& painter, const Rect& rect, Colour colour, float rounding) {
  painter.list->AddRectFilled({rect.left, rect.top}, {rect.right, rect.bottom}, colour, rounding);
}

void stroke_rect(const Painter& painter, const Rect& rect, Colour colour, float rounding,
                 float thickness) {
  // The toolkit strokes on the path: half a thickness in, so that the whole line lies inside.
  const float in = thickness * 0.5f;
  painter.list->AddRect({rect.left + in, rect.top + in}, {rect.right - in, rect.bottom - in},
                        colour, rounding > in ? rounding - in : 0, ImDrawFlags_None, thickness);
}

void fill_convex(const Painter& painter, std::span<const Point> points, Colour colour) {
  static_assert(sizeof(Point) == sizeof(ImVec2));
  painter.list->AddConvexPolyFilled(reinterpret_cast<const ImVec2*>(points.data()),
                                    int(points.size()), colour);
}

void fill_circle(const Painter& painter, Point centre, float radius, Colour colour) {
  painter.list->AddCircleFilled(im(centre), radius, colour);
}

void stroke_circle(const Painter& painter, Point centre, float radius, Colour colour,
                   float thickness) {
  painter.list->AddCircle(im(centre), radius, colour, 0, thickness);
}

void stroke_line(const Painter& painter, Point a, Point b, Colour colour, float thickness) {
  painter.list->AddLine(im(a), im(b), colour, thickness);
}

void* im_texture(const TextureHandle& texture) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(texture.id));
}

void paint_image(const Painter& painter, const TextureHandle& texture, const Rect& rect,
                 const Rect& uv, Colour tint, float rounding) {
  if (rounding > 0) {
    painter.list->AddImageRounded(im_texture(texture), {rect.left, rect.top},
                                  {rect.right, rect.bottom}, {uv.left, uv.top},
                                  {uv.right, uv.bottom}, tint, rounding);
  } else {
    painter.list->AddImage(im_texture(texture), {rect.left, rect.top}, {rect.right, rect.bottom},
                           {uv.left, uv.top}, {uv.right, uv.bottom}, tint);
  }
}

void show_tooltip(std::string_view text, const Rect& item) {
  constexpr float kWrap = 480, kGap = 6;
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 screen = ImGui::GetMainViewport()->Size;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const ImVec2 inner = ImGui::CalcTextSize(begin, end, false, kWrap);
  const ImVec2 box{inner.x + style.WindowPadding.x * 2, inner.y + style.WindowPadding.y * 2};
  const bool below = item.bottom + kGap + box.y <= screen.y;
  const float x = std::clamp(item.left, 0.0f, std::max(0.0f, screen.x - box.x));
  const float y = below ? item.bottom + kGap : std::max(0.0f, item.top - kGap - box.y);
  ImGui::SetNextWindowPos({x, y});
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kWrap);
  ImGui::TextUnformatted(begin, end);
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

ClipScope::ClipScope(Region& region, const Rect& clip) : region_(region) {
  region_.painter.list->PushClipRect({clip.left, clip.top}, {clip.right, clip.bottom}, true);
  region_.hits->push_clip(clip);
}

ClipScope::~ClipScope() {
  region_.hits->pop_clip();
  region_.painter.list->PopClipRect();
}

DisabledScope::DisabledScope(bool disabled) {
  ImGui::BeginDisabled(disabled);
  alpha_ = ImGui::GetStyle().Alpha;
}

DisabledScope::~DisabledScope() {
  ImGui::EndDisabled();
}

ScrollArea::ScrollArea(Region& parent, std::string_view id, const Rect& rect) : region_(parent) {
  region_.id = widget_id(parent.id, id);
  ImGui::SetCursorScreenPos({rect.left, rect.top});
  // Items are placed by the pages; the layout adds no spacing of its own between them.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
  // No background of its own: the rows lie on the page's panel.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, 0u);
  ImGui::BeginChild(static_cast<ImGuiID>(region_.id ^ (region_.id >> 32)),
                    {rect.width(), rect.height()}, false, ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleColor();
  region_.painter.list = ImGui::GetWindowDrawList();
  // The child's own rectangle, which its draw list is clipped to as well.
  const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  region_.hits->push_clip({at.x, at.y, at.x + size.x, at.y + size.y});
}

ScrollArea::~ScrollArea() {
  region_.hits->pop_clip();
  ImGui::EndChild();
  ImGui::PopStyleVar();
}

float ScrollArea::width() const {
  return ImGui::GetContentRegionAvail().x;
}

Rect ScrollArea::next_item(float width, float height) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy({width, height});
  return {at.x, at.y, at.x + width, at.y + height};
}

void ScrollArea::same_line(float spacing) {
  ImGui::SameLine(0, spacing);
}

void ScrollArea::space(float height) {
  ImGui::Dummy({0, height});
}

void ScrollArea::label(std::string_view text, Colour colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

void ScrollArea::rows(size_t count, float row_height,
                      const std::function<void(size_t, const Rect&)>& row) {
  if (count == 0 || row_height <= 0) return;
  const float top = ImGui::GetCursorPosY();  // in the content, whatever the scroll
  const float scroll = ImGui::GetScrollY();
  const float view = ImGui::GetWindowHeight();
  const double first_row = std::floor(std::max(0.0f, scroll - top) / row_height);
  const double end_row = std::ceil(std::max(0.0f, scroll + view - top) / row_height);
  const size_t first = std::min(count, size_t(first_row));
  const size_t end = std::min(count, size_t(end_row));
  const float width = this->width();
  ImGui::SetCursorPosY(top + float(first) * row_height);
  for (size_t i = first; i < end; ++i) row(i, next_item(width, row_height));
  // The rows out of view still take their place, so that the area scrolls over all of them.
  ImGui::SetCursorPosY(top + float(count) * row_height);
  ImGui::Dummy({0, 0});
}

std::string truncate_chars(std::string_view text, size_t count) {
  if (count == 0) return {};
  // Byte offsets of the first `count` characters; an ill-formed byte counts as one character.
  size_t chars = 0, cut = 0;
  for (size_t i = 0; i < text.size();) {
    if (chars == count - 1) cut = i;
    i = next_char_end(text, i);
    if (++chars > count) return std::string(text.substr(0, cut)) + "…";
  }
  return std::string(text);
}

}  // namespace avrel::view
