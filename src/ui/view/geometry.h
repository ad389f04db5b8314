// Points and rectangles of the window, in points from its top-left corner.
#pragma once

namespace avrel::view {

struct Point {
  float x = 0;
  float y = 0;
  bool operator==(const Point&) const = default;
};

// (left, top)–(right, bottom).
struct Rect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  float width() const { return right - left; }
  float height() const { return bottom - top; }
  Point centre() const { return {(left + right) * 0.5f, (top + bottom) * 0.5f}; }
  // Edges included, as the toolkit's hit test does.
  bool contains(Point p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace avrel::view
