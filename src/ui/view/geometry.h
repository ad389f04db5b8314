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
  bool empty() const { return !(right > left && bottom > top); }
  bool operator==(const Rect&) const = default;
};

// The part the two rectangles share; empty when they do not overlap.
inline Rect intersection(const Rect& a, const Rect& b) {
  return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
          a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

}  // namespace avrel::view
