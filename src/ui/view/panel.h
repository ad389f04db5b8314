// The central panel: one toolkit window that covers the whole window, without margin or frame,
// filled with the panel colour; the pages paint on it at positions of their own.
#pragma once

#include <optional>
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

// How a modal area looks: its frame on the screen, the inner margin of its content, its corner
// radius, its fill and its one-point border.
struct ModalLook {
  Rect frame;
  float margin = 0;
  float rounding = 0;
  Colour fill = 0;
  Colour border = 0;
};
// The toolkit's modal area over its dimmed backdrop, opened when it is not yet: the region of its
// content, or nothing when the toolkit shows nothing this frame. When a region is given, close it
// with `end_modal_area`, saying whether it stays open. The backdrop is at its full darkness from
// the first frame: the toolkit fades it in over frames that a still window never draws.
std::optional<Region> begin_modal_area(const Region& page, std::string_view id,
                                       const ModalLook& look);
void end_modal_area(bool stay_open);
// Closes the modal area of that id if the toolkit still has it open: a modal left open unseen
// would still take the toolkit's pointer.
void close_modal_area(std::string_view id);

}  // namespace avrel::view
