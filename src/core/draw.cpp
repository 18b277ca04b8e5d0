// draw.cpp — the draw state, the command queue and the hand-off.
//
// Owns: every state call and primitive of TavikCore's drawing section, Getdef,
// BufferGame and RenderGame. Nothing here touches OpenGL: each primitive writes
// one fixed-size record into ASys.Draw, and the renderer (platform/gl/renderer.cpp)
// replays the handed-over copy. Leans on: the virtual-screen values of the
// display (rw2, rh2, ViewScale, TargetScale), Sin/Cos, Text for the statistics
// line and the image table (iFrames) for the missing-image check.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "TavikCore.h"
#include "platform_state.h"

namespace {

// Colour and alpha components live in 0..255. NaN becomes 0 so that nothing
// downstream ever converts a NaN to an integer.
inline float Clamp255(float v) { return v > 0 ? (v < 255 ? v : 255) : 0; }

// The queue slot for the next command, or nullptr when the queue is full: a
// command past the capacity is dropped rather than written past the queue.
inline double* NewRecord(DrawType type) {
  const int i = ASys.NextRecord();
  if (i < 0) return nullptr;
  double* w = ASys.Draw + i;
  w[kWordType] = (double)(int)type;
  return w;
}

// Fills the state copy of the record just written and counts it.
inline void Commit(const double* w) {
  Getdef((int)(w - ASys.Draw));
  ASys.DrawTo++;
}

// The current size factors in virtual units (ky carries the flipped y axis).
inline float Kx() { return ASys.DrawSet[SizeX] * ViewScale; }
inline float Ky() { return ASys.DrawSet[SizeY] * ViewScale; }

// Centre-and-size commands (rectangles, ovals, fans) share one layout.
void RecordBox(DrawType type, float x, float y, float w, float h) {
  double* r = NewRecord(type);
  if (!r) return;
  r[kWordX] = x - rw2;
  r[kWordY] = y - rh2;
  r[kWordW] = Kx() * w;
  r[kWordH] = Ky() * h;
  Commit(r);
}

// Corners given in virtual units, recorded relative to the screen's centre.
void RecordCorners(double* r, const float* xy, int count) {
  for (int k = 0; k < count; k++) {
    r[kWordCorners + 2 * k] = xy[2 * k] - rw2;
    r[kWordCorners + 2 * k + 1] = xy[2 * k + 1] - rh2;
  }
}

// Image frames centred on a point: plain or from the blurred copy.
void RecordImage(TavikCore& core, DrawType type, int slot, float x, float y, int frame) {
  if (slot < 0 || slot >= kImageSlots || ASys.iFrames[slot] < 0) {
    char line[64];
    snprintf(line, sizeof(line), "Missing Image %i", slot);
    core.Debuglog(line);
    return;
  }
  double* r = NewRecord(type);
  if (!r) return;
  r[kWordX] = x - rw2;
  r[kWordY] = y - rh2;
  r[kWordW] = ASys.DrawSet[SizeX] * ASys.TargetScale;
  r[kWordH] = ASys.DrawSet[SizeY] * ASys.TargetScale;
  r[kWordSlot] = slot;
  r[kWordFrame] = frame;
  Commit(r);
}

// The Ink palette, indexed by n mod 10.
const unsigned char kInk[10][3] = {{0, 0, 0},     {255, 0, 0},    {255, 128, 0}, {255, 255, 0},
                                   {0, 255, 0},   {0, 255, 255},  {0, 0, 255},   {180, 0, 255},
                                   {255, 0, 180}, {255, 255, 255}};

}  // namespace

void Getdef(int i) {
  double* w = ASys.Draw + i + kWordState;
  const float* s = ASys.DrawSet;
  for (int k = 0; k < kStateCopySlots; k++) w[k] = s[k];
}

// ------------------------------------------------------------------ state
void TavikCore::ResetDraw() {
  float* s = ASys.DrawSet;
  for (int k = kSetAlphaA; k <= kSetBlueB; k++) s[k] = 255;  // both colours opaque white
  s[kSetRotation] = 0;
  s[kSetHalfThick] = 0.5f;
  s[SizeX] = 1.0f / ViewScale;
  s[SizeY] = -(1.0f / ViewScale);
}

void TavikCore::SetSize(float s) { SetSize(s, s); }
void TavikCore::SetSize(float sx, float sy) {
  ASys.DrawSet[SizeX] = sx / ViewScale;
  ASys.DrawSet[SizeY] = -(sy / ViewScale);
}

void TavikCore::SetRot(float a) { ASys.DrawSet[kSetRotation] = a; }

void TavikCore::SetLineThickness(float t) {
  if (!(t >= 0.05f)) t = 0.05f;
  ASys.DrawSet[kSetHalfThick] = t * 0.5f;
}
void TavikCore::Width(float t) { SetLineThickness(t); }
void TavikCore::Thick(float t) { SetLineThickness(t); }
void TavikCore::SetLineWidth(float t) { SetLineThickness(t); }
void TavikCore::SetLineThick(float t) { SetLineThickness(t); }

void TavikCore::SetCol(float r, float g, float b) {
  float* s = ASys.DrawSet;
  s[kSetRedA] = s[kSetRedB] = Clamp255(r);
  s[kSetGreenA] = s[kSetGreenB] = Clamp255(g);
  s[kSetBlueA] = s[kSetBlueB] = Clamp255(b);
}
void TavikCore::SetCol(float r, float g, float b, float a) {
  SetCol(r, g, b);
  SetAlpha(a);
}

void TavikCore::SetAlpha(float a) {
  ASys.DrawSet[kSetAlphaA] = ASys.DrawSet[kSetAlphaB] = Clamp255(a * 255);
}
void TavikCore::Alpha(float a) { SetAlpha(a); }

// The first colour is B (an unrotated rectangle's top edge), the second A.
void TavikCore::SetGradient(float r1, float g1, float b1, float a1, float r2, float g2, float b2,
                            float a2) {
  float* s = ASys.DrawSet;
  s[kSetAlphaB] = Clamp255(a1 * 255);
  s[kSetRedB] = Clamp255(r1);
  s[kSetGreenB] = Clamp255(g1);
  s[kSetBlueB] = Clamp255(b1);
  s[kSetAlphaA] = Clamp255(a2 * 255);
  s[kSetRedA] = Clamp255(r2);
  s[kSetGreenA] = Clamp255(g2);
  s[kSetBlueA] = Clamp255(b2);
}

// Negative numbers wrap like positive ones (-1 is entry 9), so every n has a colour.
void TavikCore::Ink(int n) {
  int k = n % 10;
  if (k < 0) k += 10;
  SetCol(kInk[k][0], kInk[k][1], kInk[k][2], 1);
}

void TavikCore::InkRot(float h) { HSV2RGB(h, 1, 1); }
void TavikCore::InkRot(float h, float s) { HSV2RGB(h, s, 1); }
void TavikCore::InkRot(float h, float s, float v) { HSV2RGB(h, s, v); }

void TavikCore::HSV2RGB(double h, double s, double v) {
  double hh = std::fmod(h, 360.0);
  if (hh < 0) hh += 360;    // negative hues turn the same way round the wheel
  if (!(hh < 360)) hh = 0;  // also catches NaN from an infinite or NaN hue
  const int i = (int)(hh / 60);
  const double f = hh / 60 - i;
  const double p = v * (1 - s);
  const double q = v * (1 - s * f);
  const double t = v * (1 - (1 - f) * s);
  double r, g, b;
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  SetCol((float)(255 * r), (float)(255 * g), (float)(255 * b), 1);
}

int TavikCore::SetDrawQueue(int records) { return ASys.SetDrawQueue(records); }

// Records only real changes; the hand-off resets CurBlend to the renderer's
// starting mode, kBlendAlpha. A blend record carries no state copy.
void TavikCore::SetBlend(int mode) {
  if (mode == ASys.CurBlend) return;
  double* r = NewRecord(DrawType::Blend);
  if (!r) return;
  r[kWordBlendMode] = mode;
  ASys.DrawTo++;
  ASys.CurBlend = mode;
}

void TavikCore::SetCLS(float r, float g, float b) {
  float* s = ASys.DrawSet;
  float* now = s + kSetClearNow;
  float* target = s + kSetClearTarget;
  now[0] = target[0] = Clamp255(r);
  now[1] = target[1] = Clamp255(g);
  now[2] = target[2] = Clamp255(b);
  s[kSetClearDivisor] = 1;
}
void TavikCore::CLS(float r, float g, float b) { SetCLS(r, g, b); }

// Speeds below 1 would overshoot the target (and diverge below 0.5, or divide
// by zero at 0), so they are taken as an immediate change.
void TavikCore::FadeCLS(float r, float g, float b, float speed) {
  float* s = ASys.DrawSet;
  float* target = s + kSetClearTarget;
  target[0] = Clamp255(r);
  target[1] = Clamp255(g);
  target[2] = Clamp255(b);
  s[kSetClearDivisor] = speed >= 1 ? speed : 1;
}

void TavikCore::SetCLSRot(float angle, float lo, float hi) {
  lo = Clamp255(lo);
  hi = Clamp255(hi);
  const float span = hi - lo;
  float* s = ASys.DrawSet;
  float* now = s + kSetClearNow;
  float* target = s + kSetClearTarget;
  now[0] = target[0] = Clamp255(hi + span * Sin(angle));
  now[1] = target[1] = Clamp255(hi + span * Sin(angle + 120));
  now[2] = target[2] = Clamp255(hi + span * Sin(angle + 240));
  s[kSetClearDivisor] = 1;
}

void TavikCore::Smooth(int n) { ASys.DrawSet[kSetSmooth] = (float)n; }
void TavikCore::SetSmooth(int n) { Smooth(n); }
void TavikCore::SetFont(int slot) { ASys.FontImage = slot; }

// ------------------------------------------------------------------ primitives
void TavikCore::Rect(float x, float y, float w, float h) { RecordBox(DrawType::Rect, x, y, w, h); }
void TavikCore::Rect(float x, float y, float s) { Rect(x, y, s, s); }
void TavikCore::Plot(float x, float y) { Rect(x, y, 1, 1); }
void TavikCore::Rect_UL(float x, float y, float w, float h) {
  Rect(x + w * 0.5f, y + h * 0.5f, w, h);
}
void TavikCore::Rect_UL(float x, float y, float s) { Rect(x + s * 0.5f, y + s * 0.5f, s, s); }

void TavikCore::Quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                     float y4) {
  double* r = NewRecord(DrawType::Quad);
  if (!r) return;
  const float xy[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  RecordCorners(r, xy, 4);
  Commit(r);
}

void TavikCore::Oval(float x, float y, float w, float h) { RecordBox(DrawType::Oval, x, y, w, h); }
void TavikCore::Oval(float x, float y, float r) { Oval(x, y, 2 * r, 2 * r); }
void TavikCore::Circle(float x, float y, float r) { Oval(x, y, 2 * r, 2 * r); }
void TavikCore::Oval_UL(float x, float y, float w, float h) {
  Oval(x + w * 0.5f, y + h * 0.5f, w, h);
}
void TavikCore::Oval_UL(float x, float y, float r) { Oval(x + r, y + r, 2 * r, 2 * r); }
void TavikCore::Circle_UL(float x, float y, float r) { Oval(x + r, y + r, 2 * r, 2 * r); }

void TavikCore::Fan(float x, float y, float r) { RecordBox(DrawType::Fan, x, y, 2 * r, 2 * r); }

void TavikCore::FullTri(float x1, float y1, float x2, float y2, float x3, float y3) {
  double* r = NewRecord(DrawType::Tri);
  if (!r) return;
  const float xy[6] = {x1, y1, x2, y2, x3, y3};
  RecordCorners(r, xy, 3);
  Commit(r);
}

// w and h are the horizontal and vertical circumradii; corner 0 points up at
// rotation 0 because ky is negative.
void TavikCore::Tri(float x, float y, float w, float h) {
  double* r = NewRecord(DrawType::Tri);
  if (!r) return;
  const float a = ASys.DrawSet[kSetRotation];
  const float kw = Kx() * w, kh = Ky() * h;
  const float cx = x - rw2, cy = y - rh2;
  for (int k = 0; k < 3; k++) {
    r[kWordCorners + 2 * k] = cx + kw * Sin(a + 120 * k);
    r[kWordCorners + 2 * k + 1] = cy + kh * Cos(a + 120 * k);
  }
  Commit(r);
}

// Shifts the centre away from corner 0 by half the vertical radius times f.
void TavikCore::Tri_Fix(float x, float y, float w, float h, float f) {
  const float a = ASys.DrawSet[kSetRotation];
  const float d = Ky() * h * (Cos(60) - Cos(0)) * f;
  x += Sin(a + 180) * d;
  y += -Cos(a + 180) * d;
  Tri(x, y, w, h);
}

// A band of the current thickness without caps; colour A on the right-hand
// edge of the direction from the first point to the second.
void TavikCore::Line(float x1, float y1, float x2, float y2) {
  const float t = ASys.DrawSet[kSetHalfThick];
  const float a = (float)(std::atan2((double)(x2 - x1), (double)(y1 - y2)) / kDegToRad);
  const float sr = Sin(a + 90), cr = Cos(a + 90);
  const float sl = Sin(a - 90), cl = Cos(a - 90);
  Quad(x1 + sr * t, y1 - cr * t, x2 + sr * t, y2 - cr * t, x2 + sl * t, y2 - cl * t, x1 + sl * t,
       y1 - cl * t);
}

void TavikCore::DrawImg(int slot, float x, float y, int frame) {
  RecordImage(*this, DrawType::Image, slot, x, y, frame);
}
void TavikCore::DrawImg(int slot, float x, float y) { DrawImg(slot, x, y, 0); }
void TavikCore::DrawBlur(int slot, float x, float y, int frame) {
  RecordImage(*this, DrawType::ImageBlur, slot, x, y, frame);
}
void TavikCore::DrawBlur(int slot, float x, float y) { DrawBlur(slot, x, y, 0); }

void TavikCore::QuadImg(int slot, float x1, float y1, float x2, float y2, float x3, float y3,
                        float x4, float y4, int frame) {
  if (slot < 0 || slot >= kImageSlots || ASys.iFrames[slot] < 0) {
    char line[64];
    snprintf(line, sizeof(line), "Missing Image %i", slot);
    Debuglog(line);
    return;
  }
  double* r = NewRecord(DrawType::QuadImage);
  if (!r) return;
  const float xy[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  RecordCorners(r, xy, 4);
  r[kWordSlot] = slot;
  r[kWordFrame] = frame;
  Commit(r);
}

// A part must lie inside the frame it is taken from (frame 0 for a frame
// the slot lacks, as DrawImg draws).
void TavikCore::QuadPart(int slot, int frame, float sx, float sy, float sw, float sh, float x1,
                         float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  char line[64];
  if (slot < 0 || slot >= kPictureSlots || ASys.iFrames[slot] < 0) {
    snprintf(line, sizeof(line), "Missing Image %i", slot);
    Debuglog(line);
    return;
  }
  if (frame < 0 || frame >= ASys.iFrames[slot]) frame = 0;
  const PixelArea a = FrameArea(ASys, slot, frame);
  if (!PartInside(a, sx, sy, sw, sh)) {
    snprintf(line, sizeof(line), "Image part outside image %i", slot);
    Debuglog(line);
    return;
  }
  double* r = NewRecord(DrawType::ImagePart);
  if (!r) return;
  const float xy[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  RecordCorners(r, xy, 4);
  r[kWordSlot] = slot;
  r[kWordFrame] = frame;
  r[kWordPartLeft] = sx;
  r[kWordPartTop] = sy;
  r[kWordPartWidth] = sw;
  Getdef((int)(r - ASys.Draw));
  r[kWordPartHeight] = sh;  // in the copy's word that is always 0
  ASys.DrawTo++;
}

// The rectangle's corners about its centre, sized and turned as Rect's
// (clockwise for a positive rotation; a negative size mirrors), with colour A
// along its bottom as a rectangle's: the four-corner form puts it along the
// top, as QuadImg does, so the two colours trade places around it.
void TavikCore::DrawPart(int slot, int frame, float sx, float sy, float sw, float sh, float x,
                         float y, float w, float h) {
  const float hw = 0.5f * Kx() * w, hh = -0.5f * Ky() * h;
  const float a = ASys.DrawSet[kSetRotation], c = Cos(a), s = Sin(a);
  const float dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
  float p[8];
  for (int k = 0; k < 4; k++) {
    p[2 * k] = x + dx[k] * c - dy[k] * s;
    p[2 * k + 1] = y + dx[k] * s + dy[k] * c;
  }
  float* set = ASys.DrawSet;
  std::swap_ranges(set + kSetAlphaA, set + kSetBlueA + 1, set + kSetAlphaB);
  QuadPart(slot, frame, sx, sy, sw, sh, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  std::swap_ranges(set + kSetAlphaA, set + kSetBlueA + 1, set + kSetAlphaB);
}

// ------------------------------------------------------------------ hand-off and render
void TavikCore::BufferGame() {
  EndTarget();  // the pictures, the views and the shader end with the
  ResetView();  // update, before the statistics line
  NoShader();
  if (DebugMode == 1) {
    ResetDraw();
    SetSize(0.5f);
    // A rate that lands one short of the 60 Hz schedule reads as 60.
    if (UpdateCount == 59) UpdateCount = 60;
    if (RenderCount == 59) RenderCount = 60;
    char line[128];
    snprintf(line, sizeof(line), "Update %ifps - Render %ifps - Polys %i", UpdateCount, RenderCount,
             PolyCountR);
    const float y = ASys.TargetWidth / ASys.Ratio - (iBump == 1 ? 40 : 8);
    Text(8, y, line, 0);
  }
  ASys.RenderBuffer();
  PolyCountR = ASys.PolyCount;
  ASys.DrawTo = 0;
  ASys.CurBlend = kBlendAlpha;
  ASys.CurShader = -1;
  ViewQueued = 0;  // as the renderer starts every frame
}

void TavikCore::RenderGame(float& width, float& height) {
  RenderCountLive++;
  // Compared in 64 bits so that no clock value can overflow the sums.
  const long long now = Mills();
  if (now >= RenderSec + 1000LL || now <= RenderSec - 1000LL) {
    RenderSec = (int)now;
    RenderCount = RenderCountLive;
    RenderCountLive = 0;
  }
  RenderFrame(ASys, Overscan);
  ASys.EndView(width, height);
  RealW = ASys.CanvasWidth;
  RealH = ASys.CanvasHeight;
}
