// A toolkit frame without a window: the context, the fonts from the generated Fonts folder and
// one panel covering a 1140 × 760 screen, so that the widgets' draw calls can be read back.
#pragma once

#include <imgui.h>

#include <memory>

#include "ui/view/fonts.h"
#include "ui/view/hit_layer.h"
#include "ui/view/widgets.h"

namespace avrel::test {

class ImGuiFrame {
 public:
  ImGuiFrame();
  ~ImGuiFrame();

  // The screen's size from the next frame on.
  void resize(float width, float height);
  // Starts a frame with that pointer (its primary button too), in one full-screen panel.
  view::Region& begin(const view::PointerFrame& pointer = {});
  // Closes the panel and renders the frame.
  void end();
  // The same in two steps, for what is submitted after the panel.
  void end_panel();
  void render();
  ImDrawList& list() const { return *region_.painter.list; }
  view::CursorShape cursor() const { return cursor_; }
  const view::FontSet& fonts() const { return *fonts_; }

 private:
  std::unique_ptr<view::FontSet> fonts_;
  view::HitLayer hits_;
  view::CursorShape cursor_ = view::CursorShape::arrow;
  view::Region region_;
};

}  // namespace avrel::test
