#include "ui/view/theme.h"

#include <imgui.h>

namespace avrel::view {
namespace {

ImVec4 opaque(unsigned rrggbb) {
  return ImVec4(float((rrggbb >> 16) & 255) / 255.0f, float((rrggbb >> 8) & 255) / 255.0f,
                float(rrggbb & 255) / 255.0f, 1.0f);
}

}  // namespace

void apply_theme(ImGuiStyle& style) {
  style = ImGuiStyle();
  ImGui::StyleColorsDark(&style);
  ImVec4* c = style.Colors;
  // Buttons and other widgets at rest, and hovered.
  c[ImGuiCol_Button] = opaque(0x1A2F42);
  c[ImGuiCol_ButtonHovered] = opaque(0x214756);
  c[ImGuiCol_Header] = opaque(0x1A2F42);
  c[ImGuiCol_HeaderHovered] = opaque(0x214756);
  // Text fields and the like: the extreme background.
  c[ImGuiCol_FrameBg] = opaque(0x07121F);
  c[ImGuiCol_FrameBgHovered] = opaque(0x07121F);
  c[ImGuiCol_FrameBgActive] = opaque(0x07121F);
  c[ImGuiCol_TextSelectedBg] = opaque(0x0F6B6E);
  // Panels, popups and tooltips.
  c[ImGuiCol_WindowBg] = opaque(0x07121F);
  c[ImGuiCol_ChildBg] = opaque(0x07121F);
  c[ImGuiCol_PopupBg] = opaque(0x07121F);
  // A modal's backdrop: black at alpha 185. It is drawn after the frame, from the style as it
  // stands then, so a colour pushed around the modal would come too late.
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 185.0f / 255.0f);
  // Every text in the main text colour; a field's hint half-way to the panel colour.
  c[ImGuiCol_Text] = opaque(0xFFF4DA);
  c[ImGuiCol_TextDisabled] = opaque(0x83837C);

  style.WindowPadding = ImVec2(0, 0);
  style.WindowBorderSize = 0;
  style.WindowRounding = 0;
  style.FrameRounding = 2;
  style.PopupBorderSize = 1;
  // The toolkit animates nothing, so a theme's animation time has no counterpart here.

  for (ImVec4& colour : style.Colors) {
    colour.x *= colour.w;
    colour.y *= colour.w;
    colour.z *= colour.w;
  }
}

}  // namespace avrel::view
