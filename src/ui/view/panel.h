// The central panel: one toolkit window that covers the whole window, without margin or frame,
// filled with the panel colour; the pages paint on it at positions of their own.
#pragma once

#include "ui/view/widgets.h"

namespace avrel::view {

// Opens the panel for this frame and gives the region that paints on it. Close it with
// `end_central_panel`.
Region begin_central_panel(const FontSet& fonts, HitLayer& hits, CursorShape& cursor, Colour fill);
void end_central_panel();

}  // namespace avrel::view
