#include "ui/view/panel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace avrel::view {

Region begin_central_panel(const FontSet& fonts, HitLayer& hits, CursorShape& cursor, Colour fill) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin("##central", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
  return {{ImGui::GetWindowDrawList(), &fonts}, widget_id(0, "central"), &hits, &cursor};
}

void end_central_panel() {
  ImGui::End();
}

Region begin_floating_area(const Region& page, std::string_view id, Point top_left, float min_width,
                           float min_height) {
  const WidgetId area_id = widget_id(page.id, id);
  const std::string name = "##" + std::string(id);
  ImGui::SetNextWindowPos({top_left.x, top_left.y});
  ImGui::SetNextWindowSize({min_width, min_height});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin(name.c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar(2);
  const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  page.hits->block(area_id, {at.x, at.y, at.x + size.x, at.y + size.y});
  return {{ImGui::GetWindowDrawList(), page.painter.fonts}, area_id, page.hits, page.cursor};
}

void end_floating_area() {
  ImGui::End();
}

namespace {

std::string modal_name(std::string_view id) {
  return "##" + std::string(id);
}

}  // namespace

std::optional<Region> begin_modal_area(const Region& page, std::string_view id,
                                       const ModalLook& look) {
  const std::string name = modal_name(id);
  const ImGuiID popup = ImGui::GetID(name.c_str());
  if (!ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None)) ImGui::OpenPopup(popup);
  ImGui::SetNextWindowPos({look.frame.left, look.frame.top});
  ImGui::SetNextWindowSize({look.frame.width(), look.frame.height()});
  // A modal takes the window's rounding and border, not the popup's.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {look.margin, look.margin});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, look.rounding);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, look.fill);
  ImGui::PushStyleColor(ImGuiCol_Border, look.border);
  ImGui::PushStyleColor(ImGuiCol_BorderShadow, kTransparent);
  const bool shown = ImGui::BeginPopupModal(
      name.c_str(), nullptr,
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
          ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(3);
  if (!shown) return std::nullopt;
  ImGui::GetCurrentContext()->DimBgRatio = 1.0f;
  return Region{
      {ImGui::GetWindowDrawList(), page.painter.fonts}, widget_id(0, id), page.hits, page.cursor};
}

void end_modal_area(bool stay_open) {
  if (!stay_open) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

void close_modal_area(std::string_view id) {
  const ImGuiID popup = ImGui::GetID(modal_name(id).c_str());
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  for (int level = 0; level < g.OpenPopupStack.Size; ++level) {
    if (g.OpenPopupStack[level].PopupId == popup) return ImGui::ClosePopupToLevel(level, true);
  }
}

}  // namespace avrel::view
