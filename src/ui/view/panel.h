// The central panel: one toolkit window that covers the whole window, without margin or frame,
// filled with the panel colour; the pages paint on it at positions of their own.
#pragma once

#include <string_view>

#include "ui/view/widgets.h"

namespace avrel::view {

// Opens the panel for this frame and gives the region that paints on it. Close it with
// `end_central_panel`.
Region begin_central_panel(const FontSet& fonts, HitLayer& hits, CursorShape& cursor, Colour fill);
void end_central_panel();

// An area in front of the page with its top-left corner fixed at `top_left`, of at least that
// size, with no background or frame of its own. Its rectangle takes the pointer from everything
// the page added, and what is added in it lies on top. Submit it after the central panel; close
// it with `end_floating_area`.
Region begin_floating_area(const Region& page, std::string_view id, Point top_left, float min_width,
                           float min_height);
void end_floating_area();

}  // namespace avrel::view
