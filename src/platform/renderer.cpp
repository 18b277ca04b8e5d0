// renderer.cpp — the hand-off copy of the command queue and its OpenGL replay.
//
// Owns: DrawR and the renderer globals, RenderBuffer, RenderSys, StartBatch and
// the per-type routines for primitives and images. OpenGL 1.1 immediate mode
// only: no texture objects, so every batch start uploads its texture from
// memory and nothing has to survive a change of window or context.
// Leans on: the virtual-screen arithmetic (BeginView), the image tables, and
// Screenshot for F10.
#include <GLFW/glfw3.h>

#include <cassert>
#include <cmath>
#include <cstring>

#include "TavikSys.h"

double DrawR[kDrawRCapacity * kRecordWords];
int DrawToRT = 0;
int TexUse = -1;
int TriCount = 0;
int RenderMode = GL_NEAREST;
int Wireframe = 0;

namespace {

constexpr int kBatchLimit = 50000;  // a batch restarts once its size passes this
constexpr int kWhiteKey = -2;
constexpr int kBlurKey = 200;
constexpr double kDegToRad = 0.017453;  // the renderer's own constant, not pi/180

struct Colour {
  unsigned char r, g, b, a;
};

// A record's colour words truncated to integers; only the low 8 bits reach GL.
inline Colour ColourA(const double* w) {
  return {(unsigned char)(int)w[11], (unsigned char)(int)w[12], (unsigned char)(int)w[13],
          (unsigned char)(int)w[10]};
}
inline Colour ColourB(const double* w) {
  return {(unsigned char)(int)w[15], (unsigned char)(int)w[16], (unsigned char)(int)w[17],
          (unsigned char)(int)w[14]};
}

inline void Vertex(double u, double v, const Colour& c, float x, float y) {
  glTexCoord2d(u, v);
  glColor4ub(c.r, c.g, c.b, c.a);
  glVertex2f(x, y);
}

// Keeps the open batch when it already has this key and room left.
inline void NeedBatch(TavikSys* sys, int key) {
  if (TexUse != key || TriCount > kBatchLimit) sys->StartBatch(key);
}

// Two triangles over four corners: P1, P2 take colour A, P3, P4 colour B;
// texture (u0,v0) at P1, (u1,v0) at P2, (u1,v1) at P3, (u0,v1) at P4.
inline void EmitQuad(const float* p, const Colour& a, const Colour& b, double u0, double u1,
                     double v0, double v1) {
  Vertex(u0, v0, a, p[0], p[1]);
  Vertex(u1, v0, a, p[2], p[3]);
  Vertex(u1, v1, b, p[4], p[5]);
  Vertex(u0, v0, a, p[0], p[1]);
  Vertex(u1, v1, b, p[4], p[5]);
  Vertex(u0, v1, b, p[6], p[7]);
}

// Corners c1..c4 of a centred box, rotated by `degrees` when it is not 0.
// c1 and c2 are the lower corners on the screen (hh is negative for a
// positive size).
inline void BoxCorners(float x, float y, float hw, float hh, double degrees, float* p) {
  float o[8] = {-hw, -hh, hw, -hh, hw, hh, -hw, hh};
  if (degrees != 0) {
    const float r = (float)(degrees * kDegToRad);
    const float c = std::cos(r), s = std::sin(r);
    for (int k = 0; k < 8; k += 2) {
      const float dx = o[k], dy = o[k + 1];
      o[k] = dx * c - dy * s;
      o[k + 1] = dx * s + dy * c;
    }
  }
  for (int k = 0; k < 8; k += 2) {
    p[k] = x + o[k];
    p[k + 1] = y + o[k + 1];
  }
}

// Sine and cosine of 0, 10, ..., 360 degrees, shared by every unrotated oval or fan.
struct RimTable {
  float s[37], c[37];
  RimTable() {
    for (int k = 0; k <= 36; k++) {
      const float a = (float)(10.0 * k * kDegToRad);
      s[k] = std::sin(a);
      c[k] = std::cos(a);
    }
  }
};
const RimTable kRim;

// The 37 rim points (the last closes the circle) of an oval or fan record;
// `turn` is subtracted from every angle.
inline void RimPoints(const double* w, double turn, float* px, float* py) {
  const float x = (float)w[1], y = (float)w[2];
  const float hw = 0.5f * (float)w[3], hh = 0.5f * (float)w[4];
  if (turn == 0) {
    for (int k = 0; k <= 36; k++) {
      px[k] = x + hw * kRim.s[k];
      py[k] = y - hh * kRim.c[k];
    }
    return;
  }
  for (int k = 0; k <= 36; k++) {
    const float a = (float)((10.0 * k - turn) * kDegToRad);
    px[k] = x + hw * std::sin(a);
    py[k] = y - hh * std::cos(a);
  }
}

// A slot's texture is usable when its pixel array holds the whole square and
// its frame grid is defined; anything else would read past the array.
bool SlotReady(int n, bool blurred) {
  const int side = iSize[n];
  if (side <= 0 || iFramesW[n] <= 0) return false;
  const size_t need = (size_t)side * (size_t)side * 4;
  return (blurred ? ImageBlur[n] : Image[n]).size() >= need;
}

// Frame texture coordinates: left, right, top and bottom of frame f's cell.
struct Cell {
  float uL, uR, vT, vB;
};
inline Cell FrameCell(int n, int f) {
  const float z = iFramesWz[n];
  const int col = f % iFramesW[n], row = f / iFramesW[n];
  Cell c;
  c.uL = z * col;
  c.vT = z * row;
  c.uR = c.uL + z;
  c.vB = c.vT + z;
  return c;
}

// Checks the slot and frame of an image record (correcting an out-of-range
// frame to 0 in the record), opens the batch for `key`, and returns the slot,
// or -1 when the record draws nothing.
int PrepareImage(TavikSys* sys, double* w, bool allow102, int keyBase) {
  const double slot = w[28];
  const bool inTable = (slot >= 0 && slot <= 99) || (allow102 && slot == 102);
  if (!inTable) return -1;
  const int n = (int)slot;
  if (sys->iFrames[n] < 0) return -1;
  if (!(w[29] >= 0 && w[29] <= sys->iFrames[n] - 1)) w[29] = 0;
  const int key = keyBase + n;
  if (TexUse != key || TriCount > kBatchLimit) {
    if (TexUse != key && !SlotReady(n, keyBase == kBlurKey)) return -1;
    sys->StartBatch(key);
  }
  return n;
}

// Types 11 and 13: a frame centred on a point, rotated like a rectangle.
void DrawFrame(TavikSys* sys, int i, int keyBase) {
  double* w = DrawR + i;
  const int n = PrepareImage(sys, w, true, keyBase);
  if (n < 0) return;
  const int f = (int)w[29];
  const float hw = (float)(w[3] * sys->iSizeScaled[n]);
  const float hh = (float)(w[4] * sys->iSizeScaled[n]);
  const Cell c = FrameCell(n, f);
  float p[8];
  BoxCorners((float)w[1], (float)w[2], hw, hh, w[18], p);
  EmitQuad(p, ColourA(w), ColourB(w), c.uL, c.uR, c.vB, c.vT);
  TriCount += 1;
  sys->PolyCount += 2;
}

}  // namespace

// ------------------------------------------------------------------ hand-off
void TavikSys::RenderBuffer() {
  int n = DrawTo;
  if (n < 0) n = 0;
  if (n > kDrawCapacity) n = kDrawCapacity;
  if (n > kDrawRCapacity) n = kDrawRCapacity;
  DrawToRT = n;
  std::memcpy(DrawR, Draw, (size_t)n * kRecordWords * sizeof(double));
}

// ------------------------------------------------------------------ one frame
void TavikSys::RenderSys(float overscan) {
  if (!window) return;  // nothing to draw on; the loop carries on without frames

  RenderMode = DrawSet[49] == 1 ? GL_LINEAR : GL_NEAREST;

  glfwGetFramebufferSize(window, &CanvasWidth, &CanvasHeight);
  float sx = 0, sy = 0;
  BeginView(overscan, &sx, &sy);
  glViewport(0, 0, CanvasWidth, CanvasHeight);

  glPolygonMode(GL_FRONT_AND_BACK, Wireframe == 1 ? GL_LINE : GL_FILL);

  // Ease the clear colour one step toward its target; a divisor below 1 would
  // overshoot (or divide by zero), so it counts as an immediate change.
  const float divisor = DrawSet[27] >= 1 ? DrawSet[27] : 1;
  for (int k = 0; k < 3; k++) {
    float& cur = DrawSet[21 + k];
    const float target = DrawSet[24 + k];
    cur = cur - (cur - target) / divisor;
    // |trunc(d)| < 2 is |d| < 2, without converting a stray huge value to int.
    if (std::fabs(cur - target) < 2) cur = target;
  }
  glClearColor(DrawSet[21] / 255, DrawSet[22] / 255, DrawSet[23] / 255, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  if (Wireframe == 1)
    glDisable(GL_TEXTURE_2D);
  else
    glEnable(GL_TEXTURE_2D);

  glPushMatrix();
  glScalef(sx, sy, 1);

  TexUse = -1;
  TriCount = 0;
  PolyCount = 0;
  BatchCount = 0;
  UploadCount = 0;

  const int count = DrawToRT < 0 ? 0 : (DrawToRT > kDrawRCapacity ? kDrawRCapacity : DrawToRT);
  for (int c = 0; c < count; c++) {
    const int i = c * kRecordWords;
    switch ((int)DrawR[i]) {
      case 1: RenderRect(i); break;
      case 2: RenderQuad(i); break;
      case 3: RenderOval(i); break;
      case 5: RenderFan(i); break;
      case 6: RenderTri(i); break;
      case 11: RenderImage(i); break;
      case 12: RenderQuadImage(i); break;
      case 13: RenderImageBlur(i); break;
      case 50: {
        if (TexUse != -1) glEnd();
        TexUse = -1;
        switch ((int)DrawR[i + 1]) {
          case 1: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
          case 2: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
          case 3: glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE); break;
          default: break;  // unknown modes leave the blending as it was
        }
        break;
      }
      default: break;
    }
  }

  if (TexUse != -1) glEnd();
  TexUse = -1;
  glPopMatrix();

  LastPolyCount = PolyCount;
  LastBatchCount = BatchCount;
  LastUploadCount = UploadCount;

  glfwSwapInterval(1);
  glfwSwapBuffers(window);
  if (Button[66] != 0) Screenshot();
  glfwPollEvents();
}

// ------------------------------------------------------------------ batching
void TavikSys::StartBatch(int key) {
  const unsigned char* pixels = WhiteBlock;
  int side = 8;
  if (key >= kBlurKey) {
    const int n = key - kBlurKey;
    assert(n >= 0 && n < kImageSlots && SlotReady(n, true));
    side = iSize[n];
    pixels = ImageBlur[n].data();
  } else if (key >= 0) {
    assert(key < kImageSlots && SlotReady(key, false));
    side = iSize[key];
    pixels = Image[key].data();
  }
  if (TexUse != -1) glEnd();
  TexUse = key;
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (float)RenderMode);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (float)RenderMode);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  UploadCount++;
  glBegin(GL_TRIANGLES);
  TriCount = 0;
  BatchCount++;
}

// ------------------------------------------------------------------ primitives
void TavikSys::RenderRect(int i) {
  NeedBatch(this, kWhiteKey);
  const double* w = DrawR + i;
  float p[8];
  BoxCorners((float)w[1], (float)w[2], 0.5f * (float)w[3], 0.5f * (float)w[4], w[18], p);
  EmitQuad(p, ColourA(w), ColourB(w), 0, 1, 0, 1);
  TriCount += 1;
  PolyCount += 2;
}

void TavikSys::RenderQuad(int i) {
  NeedBatch(this, kWhiteKey);
  const double* w = DrawR + i;
  const float p[8] = {(float)w[1], (float)w[2], (float)w[3], (float)w[4],
                      (float)w[5], (float)w[6], (float)w[7], (float)w[8]};
  EmitQuad(p, ColourA(w), ColourB(w), 0, 1, 0, 1);
  TriCount += 1;
  PolyCount += 2;
}

// The first corner takes colour B, the other two colour A.
void TavikSys::RenderTri(int i) {
  NeedBatch(this, kWhiteKey);
  const double* w = DrawR + i;
  const Colour a = ColourA(w), b = ColourB(w);
  Vertex(0, 0, b, (float)w[1], (float)w[2]);
  Vertex(1, 0, a, (float)w[3], (float)w[4]);
  Vertex(1, 1, a, (float)w[5], (float)w[6]);
  TriCount += 1;
  PolyCount += 1;
}

// 36 wedges from colour A at the centre to colour B at the rim; rotation is ignored.
void TavikSys::RenderOval(int i) {
  NeedBatch(this, kWhiteKey);
  const double* w = DrawR + i;
  const Colour a = ColourA(w), b = ColourB(w);
  const float x = (float)w[1], y = (float)w[2];
  float px[37], py[37];
  RimPoints(w, 0, px, py);
  for (int k = 0; k < 36; k++) {
    Vertex(0, 0, a, x, y);
    Vertex(1, 0, b, px[k], py[k]);
    Vertex(1, 1, b, px[k + 1], py[k + 1]);
  }
  TriCount += 36;
  PolyCount += 36;
}

// 36 wedges of alternating colour (B on even wedges), turned against the rotation.
void TavikSys::RenderFan(int i) {
  NeedBatch(this, kWhiteKey);
  const double* w = DrawR + i;
  const Colour a = ColourA(w), b = ColourB(w);
  const float x = (float)w[1], y = (float)w[2];
  float px[37], py[37];
  RimPoints(w, w[18], px, py);
  for (int k = 0; k < 36; k++) {
    const Colour& c = (k & 1) ? a : b;
    Vertex(0, 0, c, x, y);
    Vertex(1, 0, c, px[k], py[k]);
    Vertex(1, 1, c, px[k + 1], py[k + 1]);
  }
  TriCount += 36;
  PolyCount += 36;
}

// ------------------------------------------------------------------ images
void TavikSys::RenderImage(int i) { DrawFrame(this, i, 0); }
void TavikSys::RenderImageBlur(int i) { DrawFrame(this, i, kBlurKey); }

// A frame on four free corners: P1 takes the frame's top-left texel corner,
// P4 its bottom-left. Only slots 0..99; no rotation.
void TavikSys::RenderQuadImage(int i) {
  double* w = DrawR + i;
  const int n = PrepareImage(this, w, false, 0);
  if (n < 0) return;
  const Cell c = FrameCell(n, (int)w[29]);
  const float p[8] = {(float)w[1], (float)w[2], (float)w[3], (float)w[4],
                      (float)w[5], (float)w[6], (float)w[7], (float)w[8]};
  EmitQuad(p, ColourA(w), ColourB(w), c.uL, c.uR, c.vT, c.vB);
  TriCount += 1;
  PolyCount += 2;
}
