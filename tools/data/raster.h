// Small software painter: every shape is a signed distance function, so
// anti-aliasing falls out of the distance (coverage = 0.5 - d) without
// any supersampling, and outlines/shadows are just grown copies.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr float PI = 3.14159265358979f;

struct V2 {
  float x = 0, y = 0;
  V2() = default;
  V2(float x_, float y_) : x(x_), y(y_) {}
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline V2 operator*(float s, V2 a) { return {a.x * s, a.y * s}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float len(V2 a) { return std::sqrt(dot(a, a)); }
inline V2 rot(V2 a, float ang) {
  float c = std::cos(ang), s = std::sin(ang);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}
inline V2 polar(float r, float ang) { return {r * std::cos(ang), r * std::sin(ang)}; }
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float smooth(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }

// Straight (non-premultiplied) colour, components 0..1.
struct Col {
  float r = 0, g = 0, b = 0, a = 0;
};
Col hex(uint32_t rgb, float a = 1);
Col grey(float v, float a = 1);
Col mix(Col a, Col b, float t);
Col alpha(Col c, float a);  // alpha multiplied by a
Col shade(Col c, float f);  // f < 1 darkens, f > 1 blends towards white
Col hsv(float h, float s, float v, float a = 1);

struct Image {
  int w = 0, h = 0;
  std::vector<float> px;  // premultiplied RGBA
  Image(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0.f) {}
  void blend(int x, int y, Col c, float cov);
  void blendPremul(int x, int y, const float* s, float k);
  void drawImage(const Image& src, int dx, int dy, float k = 1);
  Image scaledNearest(int f) const;
  bool save(const std::string& path) const;
};

// A sprite cell: drawing coordinates are local to the cell and clipped to it.
struct Cell {
  Image* img;
  int x0, y0, w, h;
};
Cell cellOf(Image& img, int S, int index);
Cell whole(Image& img);

using Shape = std::function<float(V2)>;
using Paint = std::function<Col(V2)>;

Paint solid(Col c);
Paint linear(V2 a, V2 b, Col ca, Col cb);
Paint linear3(V2 a, V2 b, Col c0, Col c1, Col c2);
Paint radial(V2 c, float r, Col c0, Col c1);
// Light from the top-left on the rim of a shape: a cheap bevel.
Paint bevel(const Shape& s, const Paint& base, float width, float strength);
// Lit sphere look for round objects.
Paint sphere(V2 c, float r, Col base, float shine = 0.6f);

void fill(const Cell& c, const Shape& s, const Paint& p, float soft = 1);
void fill(const Cell& c, const Shape& s, Col col, float soft = 1);
void fillIn(const Cell& c, const Shape& s, const Paint& p, float soft, int x0, int y0, int x1,
            int y1);
void glow(const Cell& c, const Shape& s, Col col, float radius);
void paintAll(const Cell& c, const Paint& p);
void outlined(const Cell& c, const Shape& s, const Paint& p, Col line, float width);
void dropShadow(const Cell& c, const Shape& s, V2 off, float a, float blur);

Shape circle(V2 c, float r);
Shape ellipse(V2 c, V2 r, float ang = 0);
Shape box(V2 c, V2 half, float round = 0, float ang = 0);
Shape capsule(V2 a, V2 b, float r);
Shape polyline(const std::vector<V2>& pts, float r);
Shape polygon(const std::vector<V2>& pts);
Shape ring(V2 c, float r, float halfw);
Shape arc(V2 c, float r, float halfw, float a0, float a1);
Shape star(V2 c, int n, float ro, float ri, float ang);
Shape halfplane(V2 p, V2 n);
Shape gear(V2 c, int teeth, float rOut, float rRoot, float topW, float baseW, float ang);
Shape operator|(const Shape& a, const Shape& b);
Shape operator&(const Shape& a, const Shape& b);
Shape operator-(const Shape& a, const Shape& b);
Shape grow(const Shape& s, float r);
Shape moved(const Shape& s, V2 off);
Shape rotated(const Shape& s, V2 c, float ang);
Shape scaled(const Shape& s, V2 c, float k);
Shape onion(const Shape& s, float halfw);

// Deterministic noise (no library RNG: output must not depend on the libc).
uint32_t hashu(int x, int y, int seed);
float hashf(int x, int y, int seed);
float vnoise(float x, float y, int seed, int period = 0);
float fbm(float x, float y, int octaves, int seed, int period = 0);
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  uint32_t u();
  float f();
  float range(float a, float b) { return a + (b - a) * f(); }
};
