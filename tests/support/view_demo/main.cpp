// A small window drawn through the window's own backend and widgets, for the tests that drive a
// real window under Xvfb: a pill button that switches the colour of a square, the title bar's
// drag area, the resize zones and a close button.
//
//   avrel-view-demo      (fonts from WINDIR, as the launcher reads them)
#include <cstdio>

#include <imgui.h>

#include "platform/env.h"
#include "ui/compiled_assets.h"
#include "ui/embedded_image.h"
#include "ui/view/fonts.h"
#include "ui/view/panel.h"
#include "ui/view/theme.h"
#include "ui/view/widgets.h"
#include "ui/view/window_backend.h"
#include "ui/view/window_chrome.h"

using namespace avrel;
using namespace avrel::view;

int main() {
  WindowOptions options;
  options.title = "Avrel RP demo";
  options.width = 1140;
  options.height = 760;
  options.min_width = 960;
  options.min_height = 670;
  options.icon = decode_embedded_image(compiled_logo());
  auto opened = WindowBackend::open(options);
  if (!opened) {
    std::fprintf(stderr, "avrel-view-demo: %s\n", opened.error().message().c_str());
    return 1;
  }
  WindowBackend& window = **opened;
  auto fonts = FontSet::install(*ImGui::GetIO().Fonts,
                                plan_fonts(fonts_folder(platform::get_env("WINDIR"))));
  apply_theme(ImGui::GetStyle());

  HitLayer hits;
  CursorShape cursor = CursorShape::arrow;
  bool switched = false;
  window.run([&](float w, float h) {
    hits.begin_frame(window.pointer());
    Region region = begin_central_panel(*fonts, hits, cursor, hex(0x07121F));
    const bool maximised = window.maximised();
    title_drag_area(region, window, w, maximised);
    paint_text(region.painter, {24, 32}, kLeftCentre, "AVREL", 27, hex(0xFFF4DA), true);
    if (pill_button(region, {100, 100, 200, 130}, "Annuler", hex(0x0D1C2C), hex(0xFFF4DA)))
      switched = !switched;
    region.painter.list->AddRectFilled({300, 100}, {340, 140},
                                       switched ? hex(0x40E6C7) : hex(0xFF6930));
    const Rect close{w - 48, 18, w - 16, 50};
    const Response r = hits.interact(widget_id(region.id, "close"), close, Sense::click);
    if (r.hovered) {
      region.painter.list->AddRectFilled({close.left, close.top}, {close.right, close.bottom},
                                         hex(0xFF876D), 16);
    }
    paint_glyph(region.painter, close.centre(), U'\uE8BB', 12, hex(0xFFF4DA));
    if (r.clicked) window.close();
    window_resize_zones(region, window, w, h, maximised);
    end_central_panel();
    window.set_cursor(cursor);
    cursor = CursorShape::arrow;
    window.request_redraw_within(std::chrono::seconds(5));
  });
  return 0;
}
