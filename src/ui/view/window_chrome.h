// The parts of the title bar and frame that act on the window itself: the drag area that moves
// and maximises it, and the resize zones along its edges.
#pragma once

#include <array>

#include "ui/view/widgets.h"
#include "ui/view/window_frame.h"

namespace avrel::view {

// What the chrome asks of the window. The window backend carries them out; tests record them.
class WindowCommands {
 public:
  virtual ~WindowCommands() = default;
  virtual void start_move() = 0;
  virtual void start_resize(ResizeEdge edge) = 0;
  virtual void set_minimised() = 0;
  virtual void set_maximised(bool maximised) = 0;
  virtual void close() = 0;
};

// The drag area (6, 4)–(w − 6, 60): a drag moves the window and a double click of the primary
// button, taken on its press while the area is hovered, sets maximised to the opposite of
// `maximised`. Items added after it (tabs, pill, buttons) lie over it.
void title_drag_area(Region& region, WindowCommands& window, float w, bool maximised);

struct ResizeZone {
  Rect rect;
  ResizeEdge edge;
  CursorShape cursor;
};
// The five zones in their order: right, left, bottom and top edges, then the bottom-right corner.
std::array<ResizeZone, 5> resize_zones(float w, float h);
// While not maximised: the zones, added last so that they lie over whatever reaches the edges;
// hovering shows the zone's cursor and a drag begins a resize from that edge or corner.
void window_resize_zones(Region& region, WindowCommands& window, float w, float h, bool maximised);

}  // namespace avrel::view
