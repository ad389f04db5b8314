#include "ui/view/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>

#include "core/utf8.h"

namespace avrel::view {
namespace {

ImVec2 im(Point p) {
  return {p.x, p.y};
}

void paint_run(const Painter& painter, Point position, Anchor anchor, std::string_view text,
               float size, Colour colour, Family family) {
  if (text.empty()) return;
  ImFont* font = painter.fonts->font(family, size);
  const char* begin = text.data();
  const char* end = begin + text.size();
  const ImVec2 box = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
  const Point at = anchored_top_left(position, anchor, box.x, box.y);
  painter.list->AddText(font, size, im(at), colour, begin, end);
}

// The UTF-8 bytes of one code point.
std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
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
  return {position.x - offset(anchor.horizontal, width),
          position.y - offset(anchor.vertical, height)};
}

void paint_text(const Painter& painter, Point position, Anchor anchor, std::string_view text,
                float size, Colour colour, bool display) {
  paint_run(painter, position, anchor, text, size, colour,
            display ? Family::display : Family::proportional);
}

void paint_glyph(const Painter& painter, Point centre, char32_t glyph, float size, Colour colour) {
  paint_run(painter, centre, kCentre, utf8_of(glyph), size, colour, Family::icons);
}

WidgetId pill_id(WidgetId region, std::string_view label, const Rect& rect) {
  WidgetId id = widget_id(widget_id(region, "pill"), label);
  id = widget_id(id, saturating_i32(rect.left));
  return widget_id(id, saturating_i32(rect.top));
}

Colour dimmed(Colour fill) {
  Colour out = 0;
  for (int i = 0; i < 4; ++i) {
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

void text_field(Region& region, const Rect& rect, std::string& text, std::string_view hint,
                bool password) {
  ImFont* font = region.painter.fonts->font(Family::proportional, kBodySize);
  // The field fills the rectangle: its frame grows to the rectangle's height, the text centred.
  const float pad_y = std::max(9.0f, (rect.height() - kBodySize) * 0.5f);
  ImGui::SetCursorScreenPos({rect.left, rect.top});
  ImGui::PushID(&text);
  ImGui::PushFont(font);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {10.0f, pad_y});
  ImGui::SetNextItemWidth(rect.width());
  const std::string hint_text(hint);  // the toolkit reads the hint up to its end byte
  ImGui::InputTextWithHint("##field", hint_text.c_str(), &text,
                           password ? ImGuiInputTextFlags_Password : ImGuiInputTextFlags_None);
  if (ImGui::IsItemHovered()) *region.cursor = CursorShape::text;
  ImGui::PopStyleVar();
  ImGui::PopFont();
  ImGui::PopID();
  region.hits->block(widget_id(region.id, reinterpret_cast<intptr_t>(&text)), rect);
}

void paint_vertical_gradient(const Painter& painter, const Rect& rect, Colour top, Colour bottom) {
  ImDrawList& list = *painter.list;
  const ImVec2 uv = list._Data->TexUvWhitePixel;
  const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  list.PrimReserve(6, 4);
  list.PrimWriteVtx({rect.left, rect.top}, uv, top);
  list.PrimWriteVtx({rect.right, rect.top}, uv, top);
  list.PrimWriteVtx({rect.right, rect.bottom}, uv, bottom);
  list.PrimWriteVtx({rect.left, rect.bottom}, uv, bottom);
  for (int i : {0, 1, 2, 0, 2, 3}) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

std::string truncate_chars(std::string_view text, size_t count) {
  if (count == 0) return {};
  // Byte offsets of the first `count` characters; an ill-formed byte counts as one character.
  size_t chars = 0, cut = 0;
  for (size_t i = 0; i < text.size();) {
    if (chars == count - 1) cut = i;
    size_t next = i;
    if (next_code_point(text, next) < 0) next = i + 1;
    i = next;
    if (++chars > count) return std::string(text.substr(0, cut)) + "…";
  }
  return std::string(text);
}

}  // namespace avrel::view
