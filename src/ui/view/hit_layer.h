// Which interaction rectangle gets the pointer. The pages add their rectangles in painting order
// and the one added later lies on top, for the pointer as for the eye. The toolkit's own hover
// rule gives the pointer to the first item submitted, so the decision is ours: it is taken from
// the rectangles of the previous frame, where the last added that holds the pointer wins.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/view/geometry.h"

namespace avrel::view {

// Stable identity of an interaction, hashed from bytes and numbers (never from a format string).
using WidgetId = uint64_t;

WidgetId widget_id(WidgetId seed, std::string_view bytes);
WidgetId widget_id(WidgetId seed, int64_t number);
// Toward zero and saturating at the limits of a 32-bit integer; not-a-number gives 0.
int32_t saturating_i32(float value);

enum class Sense : uint8_t {
  hover,           // hover only
  click,           // click, no drag
  drag,            // a drag starts at the press
  click_and_drag,  // a click, or a drag once the pointer moves beyond the drag threshold
};

// The pointer of one frame as the toolkit reports it.
struct PointerFrame {
  std::optional<Point> position;  // none when unknown (outside the window)
  bool primary_down = false;
  bool primary_pressed = false;         // went down in this frame
  bool primary_released = false;        // went up in this frame
  bool primary_double_clicked = false;  // the second press of a double click, in this frame
  bool any_pressed = false;             // any button went down in this frame
  float drag_distance = 0;              // furthest the pointer went since the primary press
  float delta_x = 0;                    // horizontal movement since the last frame
  float wheel = 0;  // vertical wheel notches of this frame, positive when scrolling up
};

struct Response {
  bool hovered = false;
  bool clicked = false;         // primary pressed and released on it
  bool double_clicked = false;  // reported on the second press, while hovered
  bool drag_started = false;    // in the frame the drag starts
  bool dragged = false;         // while its drag goes on (also the frame it starts)
};

class HitLayer {
 public:
  static constexpr float kDragThreshold = 6.0f;

  // Starts a frame: the rectangles added in the last frame decide who is on top now.
  void begin_frame(const PointerFrame& pointer);
  const PointerFrame& pointer() const { return pointer_; }

  Response interact(WidgetId id, const Rect& rect, Sense sense);
  // A rectangle that takes the pointer from everything added before it and answers nothing
  // (a text field of the toolkit, the backdrop of a dialog).
  void block(WidgetId id, const Rect& rect);

  // Until the matching pop, every rectangle added is cut to this one (and to the clips around it):
  // what a scroll area has scrolled out of view takes no pointer.
  void push_clip(const Rect& clip);
  void pop_clip();

  // The item under the pointer according to the last frame; none when nothing holds it.
  std::optional<WidgetId> top() const { return top_; }

 private:
  struct Item {
    WidgetId id;
    Rect rect;
  };
  bool hovered(WidgetId id, const Rect& rect) const;
  Rect clipped(const Rect& rect) const;

  PointerFrame pointer_;
  std::vector<Item> previous_;
  std::vector<Item> current_;
  std::vector<Rect> clips_;
  std::optional<WidgetId> top_;
  std::optional<WidgetId> pressed_;  // under the pointer at the primary press
  bool drag_started_ = false;        // the press on `pressed_` has become a drag
};

}  // namespace avrel::view
