// cut_check.h — whether a sprite's quad cut to its ink samples, along one
// axis, the texels its whole quad samples: no pixel centre near a texel edge
// that matters.
//
// Private to the renderer (CutTo in renderer.cpp) and its tests; a template,
// so that the renderer's question about each edge is inlined.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

constexpr double kEdgeClearance = 1.0 / 512;  // texels: far above the rounding
constexpr double kSmallestTexel = 0.25;       // pixels: a cut a texel out stays outside

// What one call may look at (pixel centres and texel edges, a step each) and
// what it did.
struct CutStepCount {
  long long most = LLONG_MAX;
  long long taken = 0;
  bool Take() { return ++taken <= most; }
};

// The whole number nearest x, for |x| below 2^51: adding 1.5 * 2^52 leaves
// no bits below the point, and taking it away again is exact.
inline double NearestWhole(double x) { return (x + 0x1.8p52) - 0x1.8p52; }

// Whether each pixel centre between window coordinates a and b (the quad's
// two sides along one axis, `texels` texels apart) lies clear of every texel
// edge e from first to last, counted from a, for which matters(e) holds.
// Centre x is near edge e when its place in texels t = (x - a) / size lies
// within kEdgeClearance of the whole number e, and then lround(t) is e. Past
// `steps.most` steps the answer is no.
//
// The answer is the one stepping through the centres from floor(lo) + 0.5,
// adding 1 each time, gives, reckoned at each centre exactly that way, but
// the work is bounded by the edges, not the pixels: only the two centres
// either side of an edge can be near it (where a centre or an edge lies is
// rounded by a hair's breadth of a pixel, allowed for), and only edges that
// come within reach of a centre are asked about at all. So it is wherever
// that step through the centres ended within hours: beyond 2^53 pixels from
// the window a centre plus 1 stays where it was, and a quad wider than 2^44
// pixels took hours (the hair growing with it); the answer there is no.
template <class EdgeMatters>
bool CentresClearOfEdges(double a, double b, int texels, int first, int last,
                         const EdgeMatters& matters, CutStepCount& steps) {
  const double size = (b - a) / texels;  // one texel, in pixels, signed
  if (!(std::fabs(size) >= kSmallestTexel)) return false;
  const double lo = std::min(a, b), hi = std::max(a, b);
  const double start = std::floor(lo) + 0.5;
  // A centre's lround(t) lies in -2 .. texels + 2 (centres start half a
  // pixel before the quad, texels at least a quarter pixel).
  first = std::max(first, -2);
  last = std::min(last, texels + 2);
  if (first > last || !(start < hi)) return true;
  auto onEdge = [&](double centre) {
    const double t = (centre - a) / size;
    const double off = t - std::floor(t);
    if (!(off < kEdgeClearance || off > 1 - kEdgeClearance)) return false;
    const long e = std::lround(t);
    return e >= first && e <= last && matters(e);
  };
  const int edges = last - first + 1;
  constexpr double kStill = 0x1p53, kWidestQuad = 0x1p44;
  if (!(lo >= -kStill && hi <= kStill && hi - lo <= kWidestQuad)) {
    if (!(hi - start <= edges)) return false;
    // Few centres: every one, counted in case one stands still.
    double centre = start;
    for (int k = 0; centre < hi; k++, centre += 1)
      if (k > edges || !steps.Take() || onEdge(centre)) return false;
    return true;
  }
  // How far from an edge's place a centre may lie and be near it, in pixels,
  // with room for the rounding of that place and of t (parts in 2^52 of the
  // quad's width).
  const double reach = kEdgeClearance * std::fabs(size) + (hi - lo + 2) * 0x1p-40;
  // The centres from s on that lie below `end`: s + k for k = 0 .. count - 1.
  auto clearFrom = [&](double s, double end) {
    double count = std::ceil(end - s);
    if (s + (count - 1) >= end)
      count -= 1;
    else if (s + count < end)
      count += 1;
    const double from = a - s;  // edge 0's place, in pixels from centre s
    // Edge e: if it lies within reach of a centre and matters, the centres
    // either side of it (or the end one nearest it).
    auto edgeClear = [&](int e) {
      if (!steps.Take()) return false;
      const double at = from + e * size;
      const double k = NearestWhole(at);  // the nearest centre's number
      if (!(std::fabs(at - k) <= reach) || !matters(e)) return true;
      const double below = k > at ? k - 1 : k;
      const double j0 = std::min(std::max(below, 0.0), count - 1);
      const double j1 = std::min(std::max(below + 1, 0.0), count - 1);
      if (!steps.Take() || onEdge(s + j0)) return false;
      return j1 == j0 || (steps.Take() && !onEdge(s + j1));
    };
    // Edge first + j lies a whole number of pixels from at0 + j * drift,
    // drift being what a texel is short of a whole number of pixels: only
    // where that comes within reach of a whole number n can the edge be near
    // a centre. When each n is reached by one edge at most, the n are asked
    // about where they are fewer than the edges.
    const double drift = size - NearestWhole(size);
    const double at0 = from + first * size, atLast = at0 + (edges - 1) * drift;  // j = 0, edges - 1
    const double nLo = std::ceil(std::min(at0, atLast) - reach);
    const double nHi = std::floor(std::max(at0, atLast) + reach);
    if (nHi < nLo) return true;
    const double spread = reach / std::fabs(drift);  // infinite at no drift
    if (!(spread < 0.5) || nHi - nLo + 1 >= edges) {
      for (int e = first; e <= last; e++)
        if (!edgeClear(e)) return false;
      return true;
    }
    const double perEdge = 1 / drift;
    // The edge j whose at0 + j * drift comes within reach of n lies within
    // `spread` of jn (which the reach allows far more than the rounding of).
    for (double n = nLo; n <= nHi; n += 1) {
      if (!steps.Take()) return false;
      const double jn = (n - at0) * perEdge, j = NearestWhole(jn);
      if (std::fabs(j - jn) <= spread && j >= 0 && j < edges && !edgeClear(first + (int)j))
        return false;
    }
    return true;
  };
  // Past 2^52 no whole number and a half is a double: there the centres are
  // whole numbers, and one that crosses it, 2^52 - 0.5 + 1, rounds to 2^52.
  constexpr double kHalves = 0x1p52;
  if (start < kHalves && hi > kHalves) return clearFrom(start, kHalves) && clearFrom(kHalves, hi);
  return clearFrom(start, hi);
}
