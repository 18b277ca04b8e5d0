// raster.cpp — the software painter of raster.h: colours, blending into an
// image, PNG output through lodepng, paints, the fill and effect routines and
// the signed distance shapes.
#include "raster.h"

#include <lodepng.h>

#include <cstdio>

// Paints by evaluating functions at pixel centres: a Shape returns a signed distance, negative
// inside, and a Paint returns a straight-alpha colour. The shape builders and operators nest such
// functions, holding copies of their operands, so nothing is computed until a fill routine calls
// them. Fills turn distance into coverage and pass it with the colour to Image::blend, which
// stores premultiplied pixels; save divides the alpha out again for the PNG. Draw order matters,
// since later fills cover earlier ones. Seeded hashing supplies repeatable noise.
Col hex(uint32_t rgb, float a) {
  return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
}
Col grey(float v, float a) { return {v, v, v, a}; }
Col mix(Col a, Col b, float t) {
  return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t), mixf(a.a, b.a, t)};
}
Col alpha(Col c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Col shade(Col c, float f) {
  if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
  // Above 1 the excess is the blend towards white: 1.5 goes halfway, and 2 or more gives pure
  // white.
  float t = std::min(f - 1, 1.f);
  return {mixf(c.r, 1, t), mixf(c.g, 1, t), mixf(c.b, 1, t), c.a};
}
Col hsv(float h, float s, float v, float a) {
  // Hue is counted in turns and wraps, so 1.25 equals 0.25. A hue of 1/3 gives r 0, g 1, b 0
  // before saturation: pure green.
  h = h - std::floor(h);
  float r = clamp01(std::fabs(h * 6 - 3) - 1);
  float g = clamp01(2 - std::fabs(h * 6 - 2));
  float b = clamp01(2 - std::fabs(h * 6 - 4));
  return {v * mixf(1, r, s), v * mixf(1, g, s), v * mixf(1, b, s), a};
}

void Image::blend(int x, int y, Col c, float cov) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  float a = clamp01(c.a * cov);
  if (a <= 0) return;
  float* d = &px[(size_t(y) * w + x) * 4];
  float k = 1 - a;
  // Source-over, with the straight colour multiplied by alpha on the way in. White at alpha 0.5
  // over an empty pixel stores 0.5 in all four channels.
  d[0] = c.r * a + d[0] * k;
  d[1] = c.g * a + d[1] * k;
  d[2] = c.b * a + d[2] * k;
  d[3] = a + d[3] * k;
}

void Image::blendPremul(int x, int y, const float* s, float kk) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  // The source is already premultiplied, so kk scales colour and alpha alike. Nothing is clamped
  // here; kk should stay within 0..1 or the destination weight can turn negative.
  float a = s[3] * kk;
  if (a <= 0) return;
  float* d = &px[(size_t(y) * w + x) * 4];
  float k = 1 - a;
  for (int i = 0; i < 3; i++) d[i] = s[i] * kk + d[i] * k;
  d[3] = a + d[3] * k;
}

void Image::drawImage(const Image& src, int dx, int dy, float k) {
  for (int y = 0; y < src.h; y++)
    for (int x = 0; x < src.w; x++)
      blendPremul(dx + x, dy + y, &src.px[(size_t(y) * src.w + x) * 4], k);
}

Image Image::scaledNearest(int f) const {
  Image o(w * f, h * f);
  for (int y = 0; y < o.h; y++)
    for (int x = 0; x < o.w; x++)
      for (int i = 0; i < 4; i++)
        o.px[(size_t(y) * o.w + x) * 4 + i] = px[(size_t(y / f) * w + x / f) * 4 + i];
  return o;
}

bool Image::save(const std::string& path) const {
  const size_t n = size_t(w) * h;
  std::vector<unsigned char> out(n * 4, 0);
  std::vector<float> rgb(n * 3, 0.f);
  std::vector<char> known(n, 0);
  for (size_t i = 0; i < n; i++) {
    float a = clamp01(px[i * 4 + 3]);
    int A = int(std::lround(a * 255));
    out[i * 4 + 3] = (unsigned char)A;
    // Tests the rounded alpha, so texels that would be written as fully transparent count as
    // unknown and the division never sees a zero.
    if (A > 0) {
      for (int c = 0; c < 3; c++) rgb[i * 3 + c] = clamp01(px[i * 4 + c] / a);
      known[i] = 1;
    }
  }
  // Invisible texels take the colour of their visible neighbours, so bilinear
  // filtering at sprite edges does not drag in black fringes.
  for (int pass = 0; pass < 2; pass++) {
    // Reading known while marking next keeps texels filled in this pass from feeding their
    // neighbours. Each pass therefore grows the colour by one texel, two in total; texels farther
    // out stay black.
    std::vector<char> next = known;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        size_t i = size_t(y) * w + x;
        if (known[i]) continue;
        float acc[3] = {0, 0, 0};
        int cnt = 0;
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++) {
            int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            size_t j = size_t(yy) * w + xx;
            if (!known[j]) continue;
            for (int c = 0; c < 3; c++) acc[c] += rgb[j * 3 + c];
            cnt++;
          }
        if (cnt) {
          for (int c = 0; c < 3; c++) rgb[i * 3 + c] = acc[c] / cnt;
          next[i] = 1;
        }
      }
    known.swap(next);
  }
  for (size_t i = 0; i < n; i++)
    for (int c = 0; c < 3; c++) out[i * 4 + c] = (unsigned char)std::lround(rgb[i * 3 + c] * 255);

  lodepng::State st;
  st.info_raw.colortype = LCT_RGBA;
  st.info_raw.bitdepth = 8;
  st.info_png.color.colortype = LCT_RGBA;
  st.info_png.color.bitdepth = 8;
  st.encoder.auto_convert = 0;  // the loader wants plain 8-bit RGBA
  std::vector<unsigned char> png;
  unsigned err = lodepng::encode(png, out, unsigned(w), unsigned(h), st);
  if (!err) err = lodepng::save_file(png, path);
  if (err) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), lodepng_error_text(err));
    return false;
  }
  return true;
}

// Cells are numbered row by row. In a 320 pixel wide image with S = 32 there are 10 columns, so
// index 33 starts at (96, 96). The image must be at least S wide, or cols is zero, and must
// outlive the cell, which keeps a pointer to it.
Cell cellOf(Image& img, int S, int index) {
  int cols = img.w / S;
  return {&img, (index % cols) * S, (index / cols) * S, S, S};
}
Cell whole(Image& img) { return {&img, 0, 0, img.w, img.h}; }

Paint solid(Col c) {
  return [c](V2) { return c; };
}
Paint linear(V2 a, V2 b, Col ca, Col cb) {
  // The colour depends on the point's projection onto a-b and is held constant beyond both ends.
  // The two points must differ, because l2 is a divisor.
  V2 ab = b - a;
  float l2 = dot(ab, ab);
  return [=](V2 p) { return mix(ca, cb, clamp01(dot(p - a, ab) / l2)); };
}
Paint linear3(V2 a, V2 b, Col c0, Col c1, Col c2) {
  V2 ab = b - a;
  float l2 = dot(ab, ab);
  return [=](V2 p) {
    // Doubling t gives each half its own 0..1 blend: three quarters of the way along, t is 1.5,
    // halfway between c1 and c2.
    float t = clamp01(dot(p - a, ab) / l2) * 2;
    return t < 1 ? mix(c0, c1, t) : mix(c1, c2, t - 1);
  };
}
Paint radial(V2 c, float r, Col c0, Col c1) {
  return [=](V2 p) { return mix(c0, c1, clamp01(len(p - c) / r)); };
}
Paint bevel(const Shape& s, const Paint& base, float width, float strength) {
  return [=](V2 p) {
    Col c = base(p);
    float d = s(p);
    if (d > 0 || d < -width) return c;
    const float e = 0.35f;
    // Central differences estimate the distance gradient, which points outwards. This costs four
    // more shape evaluations, so points outside the rim return earlier.
    V2 g(s(p + V2(e, 0)) - s(p - V2(e, 0)), s(p + V2(0, e)) - s(p - V2(0, e)));
    float gl = len(g);
    if (gl < 1e-6f) return c;
    g = g * (1 / gl);
    float light = dot(g, V2(-0.6f, -0.8f));  // outward normal facing the light
    float t = 1 - smooth(0, width, -d);
    // The tint is strongest at the edge and fades out at depth width. With strength 0.5, an edge
    // facing the light gets 1.5, halfway to white, and the opposite edge 0.5, half brightness.
    float f = 1 + strength * light * t;
    Col o = shade(c, f);
    o.a = c.a;
    return o;
  };
}
Paint sphere(V2 c, float r, Col base, float shine) {
  return [=](V2 p) {
    V2 n = (p - c) * (1 / r);
    // The clamp keeps the square root valid for points beyond the radius, such as anti-aliased
    // edge pixels; they are lit like the silhouette.
    float l2 = std::min(dot(n, n), 1.f);
    float z = std::sqrt(1 - l2);
    // light from upper left, slightly in front
    float lx = -0.45f, ly = -0.6f, lz = 0.66f;
    float lam = std::max(0.f, n.x * lx + n.y * ly + z * lz);
    float hl = std::pow(lam, 18.f) * shine;
    Col o = shade(base, 0.45f + 0.75f * lam);
    o = mix(o, Col{1, 1, 1, base.a}, hl);
    o.a = base.a;
    return o;
  };
}

void fillIn(const Cell& c, const Shape& s, const Paint& p, float soft, int x0, int y0, int x1,
            int y1) {
  // The rectangle is in cell coordinates, with x1 and y1 exclusive. Clipping it here keeps drawing
  // out of neighbouring cells, since blend checks only the image bounds.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, c.w);
  y1 = std::min(y1, c.h);
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      V2 q(x + 0.5f, y + 0.5f);
      // The edge ramp is soft pixels wide and centred on the outline. With soft = 1, distances
      // -0.5, 0 and 0.5 give coverage 1, 0.5 and 0. A soft of zero would divide by zero.
      float cov = clamp01(0.5f - s(q) / soft);
      if (cov <= 0) continue;
      c.img->blend(c.x0 + x, c.y0 + y, p(q), cov);
    }
}
void fill(const Cell& c, const Shape& s, const Paint& p, float soft) {
  fillIn(c, s, p, soft, 0, 0, c.w, c.h);
}
void fill(const Cell& c, const Shape& s, Col col, float soft) { fill(c, s, solid(col), soft); }
void glow(const Cell& c, const Shape& s, Col col, float radius) {
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      // Inside the shape the distance is clamped to 0, so the interior is filled at full strength
      // too. Outside, the glow falls to 37% at radius and is cut off at about 6.2 times radius.
      float d = std::max(0.f, s(V2(x + 0.5f, y + 0.5f)));
      float k = std::exp(-d / radius);
      if (k < 0.002f) continue;
      c.img->blend(c.x0 + x, c.y0 + y, col, k);
    }
}
void paintAll(const Cell& c, const Paint& p) {
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) c.img->blend(c.x0 + x, c.y0 + y, p(V2(x + 0.5f, y + 0.5f)), 1);
}
void outlined(const Cell& c, const Shape& s, const Paint& p, Col line, float width) {
  // The line colour fills the whole grown shape, not just a rim, so it shows through a translucent
  // paint.
  fill(c, grow(s, width), line);
  fill(c, s, p);
}
void dropShadow(const Cell& c, const Shape& s, V2 off, float a, float blur) {
  // Growing by half the blur makes the shadow full strength at the moved shape's own edge and zero
  // blur pixels further out. Call this before drawing the shape itself.
  fill(c, moved(grow(s, blur * 0.5f), off), Col{0, 0, 0, a}, blur);
}

Shape circle(V2 c, float r) {
  return [=](V2 p) { return len(p - c) - r; };
}
Shape ellipse(V2 c, V2 r, float ang) {
  return [=](V2 p) {
    V2 q = rot(p - c, -ang);
    V2 a(q.x / r.x, q.y / r.y);
    V2 b(q.x / (r.x * r.x), q.y / (r.y * r.y));
    float k0 = len(a), k1 = len(b);
    if (k1 < 1e-6f) return -std::min(r.x, r.y);
    // An estimate of the distance, exact on the outline, where k0 is 1. With radii (10, 5), the
    // point (12, 0) gives 1.2 * 0.2 / 0.12 = 2. The centre is handled above because k1 vanishes
    // there.
    return k0 * (k0 - 1) / k1;
  };
}
Shape box(V2 c, V2 half, float round, float ang) {
  return [=](V2 p) {
    V2 q = rot(p - c, -ang);
    // The rounding is taken out of half, so half remains the outer size. With half (10, 5) and
    // round 2, the point (13, 0) gives d = (5, -3) and a distance of 5 - 2 = 3.
    V2 d(std::fabs(q.x) - half.x + round, std::fabs(q.y) - half.y + round);
    V2 m(std::max(d.x, 0.f), std::max(d.y, 0.f));
    return len(m) + std::min(std::max(d.x, d.y), 0.f) - round;
  };
}
static float segDist(V2 p, V2 a, V2 b) {
  V2 pa = p - a, ba = b - a;
  float l2 = dot(ba, ba);
  // A segment of zero length is treated as a point, so a capsule with equal ends becomes a circle.
  float h = l2 > 0 ? clamp01(dot(pa, ba) / l2) : 0;
  return len(pa - ba * h);
}
Shape capsule(V2 a, V2 b, float r) {
  return [=](V2 p) { return segDist(p, a, b) - r; };
}
Shape polyline(const std::vector<V2>& pts, float r) {
  return [=](V2 p) {
    // With fewer than two points this large value remains and nothing is drawn.
    float d = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); i++) d = std::min(d, segDist(p, pts[i], pts[i + 1]));
    return d - r;
  };
}
Shape polygon(const std::vector<V2>& v) {
  return [=](V2 p) {
    size_t n = v.size();
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, i++) {
      V2 e = v[j] - v[i], w = p - v[i];
      V2 b = w - e * clamp01(dot(w, e) / dot(e, e));
      d = std::min(d, dot(b, b));
      // Tests whether the edge crosses the point's horizontal line on one particular side, for
      // either edge direction. Each crossing flips the sign, so winding order does not matter.
      // Pairing >= with < counts a vertex shared by two edges once.
      bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}
Shape ring(V2 c, float r, float halfw) {
  return [=](V2 p) { return std::fabs(len(p - c) - r) - halfw; };
}
Shape arc(V2 c, float r, float halfw, float a0, float a1) {
  V2 e0 = c + polar(r, a0), e1 = c + polar(r, a1);
  float mid = (a0 + a1) / 2, half = (a1 - a0) / 2;
  return [=](V2 p) {
    V2 q = p - c;
    // Angles are taken relative to the arc's middle and wrapped, so arcs may span the atan2 seam.
    // For an arc from 3 to 4, a point at 3.8 gives -2.48 - 3.5 = -5.98, which wraps to 0.3, within
    // the half-width 0.5.
    float a = std::atan2(q.y, q.x) - mid;
    while (a > PI) a -= 2 * PI;
    while (a < -PI) a += 2 * PI;
    if (std::fabs(a) <= half) return std::fabs(len(q) - r) - halfw;
    // Beyond the ends, the distance to the nearer end point gives round caps.
    return std::min(len(p - e0), len(p - e1)) - halfw;
  };
}
Shape star(V2 c, int n, float ro, float ri, float ang) {
  std::vector<V2> pts;
  for (int i = 0; i < n * 2; i++) pts.push_back(c + polar(i % 2 ? ri : ro, ang + PI * i / n));
  return polygon(pts);
}
Shape halfplane(V2 p, V2 n) {
  float l = len(n);
  // Normalising makes the result a distance in pixels. The filled side is the one n points away
  // from.
  n = n * (1 / l);
  return [=](V2 q) { return dot(q - p, n); };
}
Shape gear(V2 c, int teeth, float rOut, float rRoot, float topW, float baseW, float ang) {
  Shape s = circle(c, rRoot);
  for (int i = 0; i < teeth; i++) {
    float a = ang + 2 * PI * i / teeth;
    V2 u = polar(1, a), v(-u.y, u.x);
    // Teeth start 2 pixels inside the root circle so that the union leaves no gap. topW and baseW
    // are half-widths.
    float rb = rRoot - 2;
    s = s | polygon({c + u * rb - v * baseW, c + u * rOut - v * topW, c + u * rOut + v * topW,
                     c + u * rb + v * baseW});
  }
  return s;
}
Shape operator|(const Shape& a, const Shape& b) {
  return [=](V2 p) { return std::min(a(p), b(p)); };
}
Shape operator&(const Shape& a, const Shape& b) {
  // Outside a corner, max can fall short of the true distance: for two perpendicular half-planes,
  // a point 3 and 4 beyond them gives 4, not 5. Growing such a shape therefore keeps its corners
  // square.
  return [=](V2 p) { return std::max(a(p), b(p)); };
}
Shape operator-(const Shape& a, const Shape& b) {
  return [=](V2 p) { return std::max(a(p), -b(p)); };
}
Shape grow(const Shape& s, float r) {
  return [=](V2 p) { return s(p) - r; };
}
Shape moved(const Shape& s, V2 off) {
  return [=](V2 p) { return s(p - off); };
}
Shape rotated(const Shape& s, V2 c, float ang) {
  return [=](V2 p) { return s(c + rot(p - c, -ang)); };
}
Shape scaled(const Shape& s, V2 c, float k) {
  // Multiplying by k turns the result back into pixels, so edge softness is unaffected. With k = 2
  // and a radius 4 circle at c, a point 10 away gives (5 - 4) * 2 = 2.
  return [=](V2 p) { return s(c + (p - c) * (1 / k)) * k; };
}
Shape onion(const Shape& s, float halfw) {
  return [=](V2 p) { return std::fabs(s(p)) - halfw; };
}

uint32_t hashu(int x, int y, int seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates and overflow give the same
  // hash on any platform.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
float hashf(int x, int y, int seed) { return (hashu(x, y, seed) & 0xffffff) / float(0x1000000); }
float vnoise(float x, float y, int seed, int period) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto h = [&](int a, int b) {
    if (period > 0) {
      // The second modulo is needed because % keeps the sign: with period 4, -1 becomes 3.
      // Wrapping lattice points, including ix + 1, makes the noise tile.
      a = ((a % period) + period) % period;
      b = ((b % period) + period) % period;
    }
    return hashf(a, b, seed);
  };
  float a = mixf(h(ix, iy), h(ix + 1, iy), tx);
  float b = mixf(h(ix, iy + 1), h(ix + 1, iy + 1), tx);
  return mixf(a, b, ty);
}
float fbm(float x, float y, int octaves, int seed, int period) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; i++) {
    sum += amp * vnoise(x, y, seed + i * 101, period);
    norm += amp;
    x *= 2;
    y *= 2;
    // The period doubles along with the frequency, so each octave still repeats over the original
    // tile.
    if (period) period *= 2;
    amp *= 0.5f;
  }
  // Dividing by the summed weights, 0.875 for three octaves, keeps the result in the range of a
  // single octave. At least one octave is needed.
  return sum / norm;
}
// Xorshift step: s is both state and result. Zero would map to itself, so the state has to be
// non-zero.
uint32_t Rng::u() {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
float Rng::f() { return (u() & 0xffffff) / float(0x1000000); }
