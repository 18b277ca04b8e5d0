// outlines.cpp — outlined shapes and lines of a given width.
//
// Owns: ThickLine, PolyLine, PolyOutline, RectOutline, OvalOutline and
// CircleOutline. Every band is a run of Quad records (one per side, meeting
// at mitred corners, a FullTri filling a bevelled one), so it takes the
// current colour, alpha, blend and view as any quad does, and the renderer
// needs nothing new. Widths are in virtual units, the band centred on the
// shape's edge.
#include <cmath>

#include "TavikCore.h"
#include "platform_state.h"

namespace {

constexpr int kRimPoints = 36;     // as a filled oval's rim, so an outline fits it
constexpr float kMitreLimit = 4;   // a sharper corner is bevelled past this many half widths
constexpr int kMostPoints = 4096;  // points a path may have; the rest are left off

// The unit normal of the side from point `from` to point `to` (0 when they meet).
void Normal(const float* xy, int from, int to, float& nx, float& ny) {
  const float dx = xy[2 * to] - xy[2 * from], dy = xy[2 * to + 1] - xy[2 * from + 1];
  const float len = std::sqrt(dx * dx + dy * dy);
  nx = len > 0 ? -dy / len : 0;
  ny = len > 0 ? dx / len : 0;
}

// Where the band's edges cross at point k, between the sides with normals
// a (before) and b (after): the mitre, half a width from both sides. False
// for a corner too sharp for one, which is bevelled instead.
bool Mitre(float ax, float ay, float bx, float by, float half, float& ox, float& oy) {
  const float mx = ax + bx, my = ay + by;
  const float mlen = std::sqrt(mx * mx + my * my);
  if (!(mlen > 0)) return false;
  const float cosHalf = (mx * ax + my * ay) / mlen;
  if (!(cosHalf > 1 / kMitreLimit)) return false;
  ox = mx / mlen * (half / cosHalf);
  oy = my / mlen * (half / cosHalf);
  return true;
}

// One quad per side of the path through `count` points (xy in pairs), each
// side's edges parallel to it half a width out, so a band is the same width
// everywhere: sides meet at mitres, or, at a sharp corner, each ends square
// and a triangle fills the outer gap.
void Band(TavikCore& core, const float* xy, int count, bool closed, float width) {
  if (count > kMostPoints) count = kMostPoints;
  if (count < 2 || !(width > 0) || !std::isfinite(width)) return;
  const float half = width * 0.5f;
  const int sides = closed ? count : count - 1;
  for (int k = 0; k < sides; k++) {
    const int n = (k + 1) % count;
    float sx, sy;  // this side's normal
    Normal(xy, k, n, sx, sy);
    // The offsets at the side's two ends: the mitre with the neighbouring
    // side, or the side's own normal at an open end or a bevelled corner.
    float o[2][2];
    for (int end = 0; end < 2; end++) {
      const int at = end == 0 ? k : n;
      o[end][0] = sx * half;
      o[end][1] = sy * half;
      const bool open = !closed && (end == 0 ? k == 0 : n == count - 1);
      if (open) continue;
      float tx, ty;  // the other side's normal at this end
      if (end == 0)
        Normal(xy, (k + count - 1) % count, k, tx, ty);
      else
        Normal(xy, n, (n + 1) % count, tx, ty);
      if (tx == 0 && ty == 0) continue;
      float mx, my;
      if (Mitre(sx, sy, tx, ty, half, mx, my)) {
        o[end][0] = mx;
        o[end][1] = my;
      } else if (end == 1) {
        // The bevel on the corner's outer side: the path turns away from it.
        const float x = xy[2 * at], y = xy[2 * at + 1];
        const float dx = xy[2 * n] - xy[2 * k], dy = xy[2 * n + 1] - xy[2 * k + 1];
        const float turn = -(dx * tx + dy * ty);  // > 0: toward the normals' side
        const float g = turn > 0 ? -half : half;
        core.FullTri(x, y, x + sx * g, y + sy * g, x + tx * g, y + ty * g);
      }
    }
    const float x1 = xy[2 * k], y1 = xy[2 * k + 1], x2 = xy[2 * n], y2 = xy[2 * n + 1];
    core.Quad(x1 + o[0][0], y1 + o[0][1], x2 + o[1][0], y2 + o[1][1], x2 - o[1][0], y2 - o[1][1],
              x1 - o[0][0], y1 - o[0][1]);
  }
}

}  // namespace

void TavikCore::ThickLine(float x1, float y1, float x2, float y2, float width) {
  const float xy[4] = {x1, y1, x2, y2};
  Band(*this, xy, 2, false, width);
}

void TavikCore::PolyLine(const float* xy, int count, float width) {
  if (xy) Band(*this, xy, count, false, width);
}

void TavikCore::PolyOutline(const float* xy, int count, float width) {
  if (xy && count >= 3) Band(*this, xy, count, true, width);
}

// Sized and turned as Rect is.
void TavikCore::RectOutline(float x, float y, float w, float h, float width) {
  const float hw = 0.5f * w * ASys.DrawSet[SizeX] * ViewScale;
  const float hh = -0.5f * h * ASys.DrawSet[SizeY] * ViewScale;
  const double r = ASys.DrawSet[kSetRotation] * kDegToRad;
  const float c = (float)std::cos(r), s = (float)std::sin(r);
  const float o[8] = {-hw, -hh, hw, -hh, hw, hh, -hw, hh};
  float xy[8];
  for (int k = 0; k < 8; k += 2) {
    xy[k] = x + o[k] * c - o[k + 1] * s;
    xy[k + 1] = y + o[k] * s + o[k + 1] * c;
  }
  Band(*this, xy, 4, true, width);
}

// Sized as Oval is, through the same rim points; like Oval, not turned.
void TavikCore::OvalOutline(float x, float y, float w, float h, float width) {
  const float hw = 0.5f * w * ASys.DrawSet[SizeX] * ViewScale;
  const float hh = -0.5f * h * ASys.DrawSet[SizeY] * ViewScale;
  float xy[2 * kRimPoints];
  for (int k = 0; k < kRimPoints; k++) {
    const float a = (float)(10.0 * k * kDegToRad);
    xy[2 * k] = x + hw * std::sin(a);
    xy[2 * k + 1] = y - hh * std::cos(a);
  }
  Band(*this, xy, kRimPoints, true, width);
}

void TavikCore::CircleOutline(float x, float y, float r, float width) {
  OvalOutline(x, y, 2 * r, 2 * r, width);
}
