#include "ui/view/panel.h"

#include <imgui.h>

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
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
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
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar(2);
  const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  page.hits->block(area_id, {at.x, at.y, at.x + size.x, at.y + size.y});
  return {{ImGui::GetWindowDrawList(), page.painter.fonts}, area_id, page.hits, page.cursor};
}

void end_floating_area() {
  ImGui::End();
}

}  // namespace avrel::view
