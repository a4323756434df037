/*
 * Geometry and the deletable root class that the views build on. A rectangle is two points, a
 * inside it and b just outside, and its changing calls work in place and return the object so that
 * they chain. destroy() runs the virtual shutDown() hook first and the destructor after it.
 */
#pragma once
// Points, rectangles and the root of the object hierarchy.
#include <algorithm>

struct TPoint {
  int x, y;

  TPoint& operator+=(const TPoint& p) {
    x += p.x;
    y += p.y;
    return *this;
  }
  TPoint& operator-=(const TPoint& p) {
    x -= p.x;
    y -= p.y;
    return *this;
  }
  friend TPoint operator+(TPoint a, const TPoint& b) { return a += b; }
  friend TPoint operator-(TPoint a, const TPoint& b) { return a -= b; }
  friend bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
};

class TRect {
 public:
  TPoint a{0, 0}, b{0, 0};

  TRect() = default;
  TRect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
  TRect(TPoint p1, TPoint p2) : a(p1), b(p2) {}

  TRect& move(int dx, int dy) {
    a.x += dx;
    a.y += dy;
    b.x += dx;
    b.y += dy;
    return *this;
  }
  TRect& grow(int dx, int dy) {
    a.x -= dx;
    a.y -= dy;
    b.x += dx;
    b.y += dy;
    return *this;
  }
  // Rectangles that do not meet leave an inverted result, which isEmpty() reports: x ranges 0..3
  // and 5..8 give a.x 5 and b.x 3.
  TRect& intersect(const TRect& r) {
    a.x = std::max(a.x, r.a.x);
    a.y = std::max(a.y, r.a.y);
    b.x = std::min(b.x, r.b.x);
    b.y = std::min(b.y, r.b.y);
    return *this;
  }
  // An empty operand is not skipped, so its corners still stretch the result.
  TRect& Union(const TRect& r) {
    a.x = std::min(a.x, r.a.x);
    a.y = std::min(a.y, r.a.y);
    b.x = std::max(b.x, r.b.x);
    b.y = std::max(b.y, r.b.y);
    return *this;
  }
  // b is exclusive: with a.x 0 and b.x 3, columns 0, 1 and 2 are inside.
  bool contains(const TPoint& p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
  bool isEmpty() const { return a.x >= b.x || a.y >= b.y; }
  friend bool operator==(const TRect& r1, const TRect& r2) { return r1.a == r2.a && r1.b == r2.b; }
};

class TObject {
 public:
  virtual ~TObject() = default;
  // Calls shutDown() and deletes the object; a null pointer is ignored.
  static void destroy(TObject* o);
  virtual void shutDown() {}
};

inline void TObject::destroy(TObject* o) {
  if (o != nullptr) {
    // This must precede delete, because a derived override can no longer be reached once the
    // derived destructor has run.
    o->shutDown();
    delete o;
  }
}
