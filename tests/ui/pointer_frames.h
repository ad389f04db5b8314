// Pointer frames for driving the hit layer and the panel without a window.
#pragma once

#include "ui/view/hit_layer.h"

namespace avrel::test {

inline view::PointerFrame at(float x, float y) {
  view::PointerFrame p;
  p.position = view::Point{x, y};
  return p;
}
// The primary button goes down in this frame.
inline view::PointerFrame pressed(view::PointerFrame p) {
  p.primary_down = p.primary_pressed = p.any_pressed = true;
  return p;
}
// Still down, `distance` away from where it went down at the furthest.
inline view::PointerFrame held(view::PointerFrame p, float distance) {
  p.primary_down = true;
  p.drag_distance = distance;
  return p;
}
inline view::PointerFrame released(view::PointerFrame p) {
  p.primary_released = true;
  return p;
}

}  // namespace avrel::test
