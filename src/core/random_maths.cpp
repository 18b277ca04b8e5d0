// random_maths.cpp — the seeded generator, the clock-mixed source, degree
// trigonometry, float helpers and the collision tests.
//
// Owns: the jRand_ state and table, SeedRnd, Rnd/Rand, tRnd/tRand, Sin, Cos,
// Mod, Abs, WhichWayDoIGo, Dist, Pyth and the Collide_ tests. Leans on: Mills.
// The generator is defined on 32-bit signed integers that wrap, so its sums go
// through WrapAdd/WrapMul.
#include <climits>
#include <cmath>

#include "TavikCore.h"

int jRand_Seed = 0, jRand_Count = 0, jRand_Bit = 0, jRand_Plus = 0, jRand_Out = 0, jRand_tSeed = 0;

// Part of the generator's definition: changing one entry changes every seeded
// sequence. Codes 48..112, made once from a small LCG and pasted here.
// clang-format off
const signed char jRand_Txt[256] = {
     80,  78, 110, 101, 108,  68,  52,  84,  97,  54,  90,  67,  51,  92,  94,  60,
     80,  93,  50,  80,  81,  84,  80,  70,  52,  81,  95,  91,  79, 104,  67,  53,
    112,  76,  94,  79,  73,  55,  58,  58,  65,  91,  62,  76,  69,  93,  50,  61,
     82,  73, 108,  58,  75,  79,  71, 100,  81, 112,  68,  73, 107,  95,  72,  69,
     63,  78,  84,  80,  81,  98, 104,  59,  94,  59,  48,  55,  63,  88,  56,  58,
     91,  72,  92,  92, 105,  63,  98, 106, 103,  91, 107,  94,  71,  62, 101,  70,
     81,  54,  73,  86,  74, 102,  61, 100,  95,  65,  51, 100,  53,  57,  77,  85,
     49,  49,  55,  76,  77,  68,  64,  54,  68,  93,  93,  83,  70,  98, 103,  58,
     63, 110,  76,  64,  57,  95,  94,  99,  87,  58,  59,  98,  84, 105,  48,  49,
    105,  65,  71,  50,  59,  52,  75, 105,  70, 106,  59,  80, 102,  58, 100, 103,
     54,  70,  93,  65,  61,  65,  84, 105, 105,  96,  53,  50, 104,  67, 108,  52,
     65,  95,  69, 107,  84,  66, 112,  67,  82,  94,  62, 111,  63,  50,  53, 112,
     75,  91,  50,  90,  86,  58, 112,  70,  99,  50,  64,  72,  91,  97,  73,  99,
    107,  90,  69,  62,  48,  54,  92,  71,  61,  96, 110,  58,  75, 112,  57,  58,
     99,  48,  59,  61,  92, 112,  66, 111,  95,  61,  50,  69,  82,  49,  90,  67,
     92,  75, 108,  73,  76,  51, 105,  54,  75,  62, 108, 111,  60, 110,  83,  79,
};
// clang-format on

namespace {

constexpr float kNoPoint = -3717.0f;

// Table read that stays inside the table: negative seeds and wrapped sums can
// leave the index below zero, where a plain remainder would read before it.
int T(int index) { return jRand_Txt[index & 255]; }

// The raw output reduced into 0..1,310,724 for the same reason.
int OutRange(int o) { return o < 0 ? o + 1310725 : o; }

// Floor of a float, held to the int range before the conversion.
int FloorToInt(float v) {
  const double f = std::floor((double)v);
  if (!(f > (double)INT_MIN)) return INT_MIN;  // also catches NaN
  if (f > (double)INT_MAX) return INT_MAX;
  return (int)f;
}

}  // namespace

// ------------------------------------------------------------ seeded generator

void TavikCore::SeedRnd() { SeedRnd(Mills()); }

void TavikCore::SeedRnd(int seed) {
  jRand_Seed = seed;
  jRand_Bit = seed % 256;
  jRand_Plus = WrapAdd(seed / 256, GameNum);  // two games seeded alike still differ
  jRand_Count = 0;
  jRand_Out = 0;
}

float TavikCore::Rnd(float high) { return Rnd(0, high); }

float TavikCore::Rnd(float low, float high) {
  jRand_Count = WrapAdd(jRand_Count, 7);
  if (jRand_Count < 0) jRand_Count = 0;
  jRand_Bit = WrapAdd(jRand_Bit, jRand_Plus) % 256;
  jRand_Plus = WrapAdd(WrapAdd(T(jRand_Bit), jRand_Count), jRand_Plus) % 13817278;
  jRand_Bit = WrapAdd(jRand_Bit, jRand_Plus) % 256;
  jRand_Plus = WrapAdd(WrapAdd(T(jRand_Bit), jRand_Plus), jRand_Seed) % 15215178;
  jRand_Bit = WrapAdd(WrapAdd(jRand_Bit, jRand_Plus), jRand_Count) % 256;
  jRand_Out = T(jRand_Bit) + T(jRand_Count % 256);
  jRand_Out = WrapAdd(WrapAdd(WrapMul(jRand_Out, 16), jRand_Bit), jRand_Count) % 371716;
  jRand_Out = OutRange(WrapAdd(WrapMul(jRand_Out, 1024), jRand_Plus) % 1310725);
  const float f = (float)jRand_Out / 1310725.0f;
  return low + (high - low) * f;
}

int TavikCore::Rand(float high) { return Rand(0, high); }

// The added 0.9999 lets the top value come out as often as the others.
int TavikCore::Rand(float low, float high) { return FloorToInt(Rnd(low, high + 0.9999f)); }

// ------------------------------------------------------- clock-mixed source

// Reads jRand_Plus but changes nothing of the seeded sequence.
float TavikCore::tRnd(float low, float high) {
  jRand_tSeed = WrapAdd(jRand_tSeed, 1);
  const int s = jRand_tSeed;
  const int m = Mills();
  const int m2 = Mills();
  int p = jRand_Plus;
  int b = WrapAdd(WrapAdd(WrapAdd(m, WrapAdd(m2, 37171)), p), p) % 256;
  p = WrapAdd(WrapAdd(T(b), m), p) % 13817278;
  b = WrapAdd(b, p) % 256;
  p = WrapAdd(WrapAdd(T(b), p), s) % 15215178;
  b = WrapAdd(WrapAdd(b, p), m) % 256;
  int o = WrapAdd(WrapAdd(T(b), s), T(m));
  o = WrapAdd(WrapAdd(WrapMul(o, 16), b), m) % 371716;
  o = WrapAdd(WrapAdd(WrapMul(o, 1024), p), WrapMul(7, s)) % 1310725;
  o = OutRange(o);
  return low + (high - low) * ((float)o / 1310725.0f);
}

float TavikCore::tRnd(float high) { return tRnd(0, high); }
int TavikCore::tRand(float high) { return tRand(0, high); }
int TavikCore::tRand(float low, float high) { return FloorToInt(tRnd(low, high + 0.9999f)); }

// ---------------------------------------------------------------------- maths

// The constant is the framework's own, not the exact pi/180: games tuned to it.
float TavikCore::Sin(float a) { return (float)std::sin((double)a * 0.0174532925); }
float TavikCore::Cos(float a) { return (float)std::cos((double)a * 0.0174532925); }
float TavikCore::Mod(float a, float b) { return std::fmod(a, b); }
float TavikCore::Abs(float v) { return v < 0 ? -v : v; }
int TavikCore::Abs(int v) { return v < 0 ? (int)(0u - (unsigned)v) : v; }

float TavikCore::WhichWayDoIGo(float from, float to) { return WhichWayDoIGo(from, to, 0, 359); }

// Shortest signed turn from one angle to another on a circle of span units.
float TavikCore::WhichWayDoIGo(float from, float to, float low, float high) {
  const float span = high - low + 1;
  auto wrap = [span](float v) {
    float r = std::fmod(v, span);
    if (r < 0) r += span;
    if (r >= span) r = 0;  // a tiny negative rounds up to span itself
    return r;
  };
  from = wrap(from);
  to = wrap(to);
  float d = wrap(to - from) + low;
  if (d > low + (high - low) / 2) return d - span;
  return d;
}

float TavikCore::Dist(float x1, float y1, float x2, float y2) {
  const double dx = (double)x2 - x1, dy = (double)y2 - y1;
  return (float)std::sqrt(dx * dx + dy * dy);
}

float TavikCore::Pyth(float a, float b) { return (float)std::sqrt((double)a * a + (double)b * b); }

// ------------------------------------------------------------------ collision

int TavikCore::Collide_Point_Circle(float px, float py, float cx, float cy, float r) {
  LastColPointX = LastColPointY = kNoPoint;
  const float dx = px - cx, dy = py - cy;
  return r * r >= dx * dx + dy * dy ? 1 : 0;
}

int TavikCore::Collide_Circle_Circle(float x1, float y1, float r1, float x2, float y2, float r2) {
  LastColPointX = LastColPointY = kNoPoint;
  const float dx = x1 - x2, dy = y1 - y2, rr = r1 + r2;
  return rr * rr >= dx * dx + dy * dy ? 1 : 0;
}

int TavikCore::Collide_Line_Line(float x1, float y1, float x2, float y2, float x3, float y3,
                                 float x4, float y4) {
  LastColPointX = LastColPointY = kNoPoint;
  const float den = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  if (den == 0) return 0;  // parallel or collinear
  const float ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / den;
  const float ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / den;
  if (ua < 0 || ua > 1 || ub < 0 || ub > 1) return 0;
  LastColPointX = x1 + (x2 - x1) * ua;
  LastColPointY = y1 + (y2 - y1) * ua;
  return 1;
}

int TavikCore::Collide_Rect_Rect(float x1, float y1, float w1, float h1, float x2, float y2,
                                 float w2, float h2) {
  const float l1 = x1 - w1 / 2, t1 = y1 - h1 / 2;
  const float l2 = x2 - w2 / 2, t2 = y2 - h2 / 2;
  return (l2 + w2 >= l1 && l1 + w1 >= l2 && t2 + h2 >= t1 && t1 + h1 >= t2) ? 1 : 0;
}

// Hits only when an edge of one rectangle lies inside the other on both axes,
// so two rectangles crossed like a plus sign do not hit.
int TavikCore::Collide_Rect_Rect_Complex(float x1, float y1, float w1, float h1, float x2, float y2,
                                         float w2, float h2) {
  const float l1 = x1 - w1 / 2, t1 = y1 - h1 / 2;
  const float l2 = x2 - w2 / 2, t2 = y2 - h2 / 2;
  auto within = [](float v, float lo, float size) { return lo <= v && v <= lo + size; };
  const bool x12 = within(l2, l1, w1) || within(l2 + w2, l1, w1);
  const bool y12 = within(t2, t1, h1) || within(t2 + h2, t1, h1);
  if (x12 && y12) return 1;
  const bool x21 = within(l1, l2, w2) || within(l1 + w1, l2, w2);
  const bool y21 = within(t1, t2, h2) || within(t1 + h1, t2, h2);
  return (x21 && y21) ? 1 : 0;
}
