// What a text looks like in the launcher's window, for the tests that read its pixels: the width
// the window's own fonts give a text, and the horizontal extent of the ink of one colour in a
// band of a screenshot.
#pragma once

#include <imgui.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "core/image.h"
#include "ui/view/fonts.h"

namespace avrel::test {

// The laid-out width of one line of the text at that size, in the window's fonts.
inline float text_width(std::string_view text, float size, bool display) {
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  auto set = view::FontSet::install(*ImGui::GetIO().Fonts, view::plan_fonts(AVREL_FONTS_DIR));
  const ImFont* font =
      set->font(display ? view::Family::display : view::Family::proportional, size);
  const float width =
      font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(before);
  return width;
}

// The first and last columns of the picture holding a pixel within `tolerance` of `rgb` on every
// channel; none when no pixel does.
inline std::optional<std::pair<int, int>> ink_columns(const RgbaImage& shot, uint32_t rgb,
                                                      int tolerance) {
  std::optional<std::pair<int, int>> out;
  for (uint32_t y = 0; y < shot.height; ++y) {
    for (uint32_t x = 0; x < shot.width; ++x) {
      const uint8_t* p = &shot.pixels[(size_t{y} * shot.width + x) * 4];
      bool match = true;
      for (int c = 0; c < 3; ++c)
        match = match && std::abs(int(p[c]) - int((rgb >> (16 - 8 * c)) & 255)) <= tolerance;
      if (!match) continue;
      if (!out) out = std::pair{int(x), int(x)};
      out->first = std::min(out->first, int(x));
      out->second = std::max(out->second, int(x));
    }
  }
  return out;
}

}  // namespace avrel::test
