// The window's panel and pages frame by frame without a window, as the launcher's frame draws
// them (the central panel, then the account menu and the proposal dialog in front), over a
// window state in a test world with the fake backend and a recording toolkit. What a frame
// painted is read back from the toolkit's draw lists.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "imgui_frame.h"
#include "pointer_frames.h"
#include "recording_window.h"
#include "state/app_world.h"
#include "ui/view/main_panel.h"

namespace avrel::test {

class PanelDriver : public AppWorld {
 protected:
  using AppWorld::frame;  // frame(): the state's update alone, as the launcher runs it first

  // One drawn frame of the window at w × h; the state's update is not run (see frame()).
  void frame(const view::PointerFrame& pointer, bool maximised = false, bool escape = false) {
    imgui.resize(w, h);
    view::Region& region = imgui.begin(pointer);
    const view::FrameInput input{pointer, escape, maximised};
    view::PanelFrame ui{region, input, window, toolkit};
    view::draw_main_panel(app, ui, w, h);
    imgui.end_panel();
    view::draw_front_layers(app, ui, w, h);
    cursor = imgui.cursor();
    imgui.render();
  }
  // The pointer there for two frames, so that the hit layer knows what lies under it.
  void hover(float x, float y, bool maximised = false) {
    frame(at(x, y), maximised);
    frame(at(x, y), maximised);
  }
  void click(float x, float y, bool maximised = false) {
    hover(x, y, maximised);
    frame(pressed(at(x, y)), maximised);
    frame(released(at(x, y)), maximised);
  }
  // Characters for the focused field (click it first), then a frame that takes them.
  void type(std::string_view text, float x = -1, float y = -1) {
    ImGui::GetIO().AddInputCharactersUTF8(std::string(text).c_str());
    frame(x < 0 ? view::PointerFrame{} : at(x, y));
  }

  // Every draw list of the last frame: the panel's, its scroll areas', the front layers'.
  static std::vector<const ImDrawList*> lists() {
    std::vector<const ImDrawList*> out;
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return out;
    for (int i = 0; i < data->CmdListsCount; ++i) out.push_back(data->CmdLists[i]);
    return out;
  }
  // A vertex of that colour inside the rectangle (edges included).
  bool painted(view::Colour colour, const view::Rect& within) const {
    for (const ImDrawList* list : lists())
      for (const ImDrawVert& v : list->VtxBuffer)
        if (v.col == colour && within.contains({v.pos.x, v.pos.y})) return true;
    return false;
  }
  bool painted_glyph(char32_t glyph, float size) const {
    const ImFontGlyph* g = imgui.fonts()
                               .font(view::Family::icons, size)
                               ->FindGlyphNoFallback(static_cast<ImWchar>(glyph));
    if (!g) return false;
    for (const ImDrawList* list : lists())
      for (const ImDrawVert& v : list->VtxBuffer)
        if (v.uv.x == g->U0 && v.uv.y == g->V0) return true;
    return false;
  }

  // Where a text was painted in the last frame, at that size and in that family: the box of its
  // glyphs and their colour.
  struct PaintedText {
    view::Rect box;
    view::Colour colour;
  };
  std::optional<PaintedText> find_text(std::string_view text, float size,
                                       bool display = false) const {
    const ImFont* font =
        imgui.fonts().font(display ? view::Family::display : view::Family::proportional, size);
    std::vector<ImVec2> uvs;  // the first corner of each visible glyph, in order
    for (size_t i = 0; i < text.size();) {
      size_t next = i;
      const int32_t c = next_code_point(text, next);
      i = next > i ? next : i + 1;
      const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c < 0 ? 0xFFFD : c));
      if (g && g->Visible) uvs.push_back({g->U0, g->V0});
    }
    if (uvs.empty()) return std::nullopt;
    for (const ImDrawList* list : lists()) {
      const auto& v = list->VtxBuffer;
      for (int start = 0; start + 4 * int(uvs.size()) <= v.Size; ++start) {
        bool match = true;
        for (size_t k = 0; k < uvs.size() && match; ++k) {
          const ImDrawVert& q = v[start + 4 * int(k)];
          match = q.uv.x == uvs[k].x && q.uv.y == uvs[k].y;
        }
        if (!match) continue;
        view::Rect box{v[start].pos.x, v[start].pos.y, v[start].pos.x, v[start].pos.y};
        for (int j = start; j < start + 4 * int(uvs.size()); ++j) {
          box.left = std::min(box.left, v[j].pos.x);
          box.top = std::min(box.top, v[j].pos.y);
          box.right = std::max(box.right, v[j].pos.x);
          box.bottom = std::max(box.bottom, v[j].pos.y);
        }
        return PaintedText{box, v[start].col};
      }
    }
    return std::nullopt;
  }
  bool painted_text(std::string_view text, float size, bool display = false) const {
    return find_text(text, size, display).has_value();
  }

  static bool tooltip_shown() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->Active) return true;
    return false;
  }
  // The shown tooltip's rectangle; none when there is none.
  static std::optional<view::Rect> tooltip_rect() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->Active)
        return view::Rect{w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y};
    return std::nullopt;
  }

  float w = 1140;
  float h = 760;
  ImGuiFrame imgui;
  RecordingWindow window;
  view::CursorShape cursor = view::CursorShape::arrow;
};

}  // namespace avrel::test
