#include "ui/view/panel.h"

#include <imgui.h>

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

}  // namespace avrel::view
