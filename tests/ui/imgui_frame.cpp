/*
 * Drives Dear ImGui frames with no window or renderer: the context lives as long as the object,
 * begin opens a frame and its panel, and end, or end_panel then render, closes them in that order.
 */
#include "imgui_frame.h"

namespace avrel::test {

ImGuiFrame::ImGuiFrame() {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Null turns off ImGui's settings file, so no window state carries over between runs.
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1140, 760);
  io.DeltaTime = 1.0f / 60.0f;
  fonts_ = view::FontSet::install(*io.Fonts, view::plan_fonts(AVREL_FONTS_DIR));
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Called for its side effect of building the atlas, which NewFrame needs; the pixels go unused.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
}

ImGuiFrame::~ImGuiFrame() {
  ImGui::DestroyContext();
}

view::Region& ImGuiFrame::begin(const view::PointerFrame& pointer) {
  ImGuiIO& io = ImGui::GetIO();
  // ImGui reads -FLT_MAX as no mouse, so nothing is hovered.
  io.MousePos = pointer.position ? ImVec2(pointer.position->x, pointer.position->y)
                                 : ImVec2(-FLT_MAX, -FLT_MAX);
  // The toolkit's own widgets (text fields) take the button as well.
  io.MouseDown[0] = pointer.primary_down || pointer.primary_pressed;
  ImGui::NewFrame();
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
  hits_.begin_frame(pointer);
  cursor_ = view::CursorShape::arrow;
  // Taken after Begin, since the draw list is the current window's; the next begin overwrites this
  // region.
  region_ = {{ImGui::GetWindowDrawList(), fonts_.get()}, 1, &hits_, &cursor_};
  return region_;
}

void ImGuiFrame::resize(float width, float height) {
  ImGui::GetIO().DisplaySize = ImVec2(width, height);
}

void ImGuiFrame::end() {
  end_panel();
  render();
}

void ImGuiFrame::end_panel() {
  ImGui::End();
}

void ImGuiFrame::render() {
  ImGui::Render();
}

}  // namespace avrel::test
