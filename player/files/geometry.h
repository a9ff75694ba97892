/*
 * Provides integer and float points and an integer rectangle as plain values. Points convert into
 * each other by assignment, which loses the fraction on the way to integers, and rectangles are
 * tested and moved with integer points.
 */
#pragma once
#include <string>

// Declared early because TPoint's assignment names it.
struct TPointF;

struct TPoint {
  int x = 0;
  int y = 0;

  TPoint() = default;
  TPoint(int px, int py) : x(px), y(py) {}

  bool operator==(const TPoint& other) const { return x == other.x && y == other.y; }
  TPoint operator+(const TPoint& other) const { return TPoint(x + other.x, y + other.y); }
  TPoint& operator+=(const TPoint& other) {
    x += other.x;
    y += other.y;
    return *this;
  }
  TPoint operator-(const TPoint& other) const { return TPoint(x - other.x, y - other.y); }
  TPoint& operator-=(const TPoint& other) {
    x -= other.x;
    y -= other.y;
    return *this;
  }
  // Truncates toward zero.
  TPoint& operator=(const TPointF& other);
};

struct TPointF {
  float x = 0.0f;
  float y = 0.0f;

  TPointF() = default;
  TPointF(float px, float py) : x(px), y(py) {}

  TPointF& operator=(const TPoint& other) {
    x = static_cast<float>(other.x);
    y = static_cast<float>(other.y);
    return *this;
  }
  bool operator==(const TPointF& other) const { return x == other.x && y == other.y; }
  // Compares as float, so integers beyond 16777216 may be rounded first: 16777217 equals
  // 16777216.0f.
  bool operator==(const TPoint& other) const {
    return x == static_cast<float>(other.x) && y == static_cast<float>(other.y);
  }
};

// Defined after TPointF because it needs its members. (2.9, -2.9) becomes (2, -2); values outside
// int's range are undefined.
inline TPoint& TPoint::operator=(const TPointF& other) {
  x = static_cast<int>(other.x);
  y = static_cast<int>(other.y);
  return *this;
}

// Inclusive on all four sides.
struct TRect {
  // With left 0 and right 9 the rectangle is ten columns wide, and a default one still contains
  // (0, 0).
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  TRect() = default;
  TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

  void set(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  bool operator==(const TRect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
  // Holds for no point when left exceeds right or top exceeds bottom.
  bool contains(const TPoint& p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
  void offset(const TPoint& p) {
    left += p.x;
    right += p.x;
    top += p.y;
    bottom += p.y;
  }
};

// One decimal integer from the start of the text (leading white space, an
// optional sign, digits); 0 when none can be read or it does not fit.
int stringToInt(const std::string& text);
