// renderer.cpp — the hand-off copy of the command queue and its OpenGL walk.
//
// Owns: DrawR and the renderer globals, RenderBuffer, RenderSys, BindPicture,
// RenderIntoPictures (a replay's render of what a frame draws into pictures
// alone), StartBatch, the resident textures and the per-type routines for
// primitives and images.
// OpenGL 1.1 throughout: every picture (an image slot, its blurred copy, the
// white block) keeps a texture object that is uploaded again only when its
// pixels change or a new context appears, and each batch's vertices are
// gathered into client-side arrays and drawn with one glDrawElements.
// Leans on: the virtual-screen arithmetic (BeginView), the image tables with
// their change counts, and Screenshot for F10.
//
// The cut: a sprite's or glyph's quad covers only its ink (FrameCost's `cut` counts them)
// (the opaque part, or everything with a colour in inverse blending, a texel out where the cut's
// own edge would lie on pixel centres) instead of their whole atlas cell, border included:
// fewer pixels to blend, the same picture. The
// renderer cuts only where every pixel provably keeps what it shows: nearest filtering, no
// rotation, one colour, and no pixel centre inside the cut within 1/512 of a texel of a texel
// edge, unless the texels either side of that edge draw alike (equal bytes, or both clear;
// measured per frame the first time a cut needs it). The rasteriser works out texture coordinates
// per triangle in floating point, so a smaller quad maps a pixel to the same place only up to
// rounding; that decides the texel exactly where a pixel centre lies on a texel edge (text at
// 0.75x has one every third pixel), and it moves every weight of linear filtering, so such frames
// are drawn whole. The check (cut_check.h) costs the same at any size or zoom: it asks only about
// the pixel centres either side of a texel edge, and only of edges that come that near a centre
// at all (at a whole number of pixels a texel, none or all of them); a quad wider than 2^44
// pixels or reaching 2^53 pixels out is drawn whole. Shapes are drawn with texturing off, which
// leaves each colour as it was.
//
// Under the alpha blend, frames none of whose texels is partly clear (measured at load), drawn at
// an opaque colour with nearest filtering, and shapes of opaque colours, are drawn unblended
// through the alpha test (alpha above 0): a clear texel leaves its pixel as it was and an opaque
// one replaces it, byte for byte as blending gives them, and the software renderer skips reading
// the frame and blending each pixel. Frames drawn in opaque white take their texels as they are
// instead of multiplying them by the colour, which gives the same fragments. Both are decided per
// batch as it opens, from the records it will take: a batch goes that way only when every draw in
// it can, so batches fall where they always have.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cut_check.h"
#include "platform_state.h"
#include "recording.h"

double DrawR[kDrawRCapacity * kRecordWords];
std::vector<double> DrawQueueStore;
int DrawToRT = 0;
int TexUse = kBatchNone;
int TriCount = 0;
int RenderMode = GL_NEAREST;
int Wireframe = 0;
int ContextGeneration = 0;
int WalkBlend = kBlendAlpha;
int Untextured = 0;
float WalkToPixels[4] = {1, 0, 1, 0};
int FramesCut = 0;
long long CutSteps = 0;
long long CutStepLimit = 0;
int WalkAlphaTest = 0;
int FramesAlphaTested = 0;
int AlphaTestNext = 0;
int PlainBatches = 0;
int WalkTexReplace = 0;
int TexReplaceNext = 0;
double WalkView[kViewWords] = {1, 0, 0, 1, 0, 0};
float WalkBase[16] = {};
int WalkBaseKept = 0;
float WalkWindowBase[16] = {};
int WalkTarget = -1;
int WalkSkip = 0;
int WalkPicturesOnly = 0;
int SubtractContext = -1;

namespace {

constexpr int kBatchLimit = 50000;  // a batch restarts once its size passes this
constexpr double kPlainView[kViewWords] = {1, 0, 0, 1, 0, 0};

// A vertex colour as OpenGL holds one given by glColor4ub: each byte b as
// the float b / 255. Handing the driver these floats, not the bytes, keeps
// every pixel as it was: Mesa's software rasteriser turns byte arrays into
// floats by a route that differs in the last bit for some values.
struct Colour {
  float r, g, b, a;
};
// b / 255 for every byte b, worked out once: a record's eight colour words
// are read twice a draw (as its batch is planned and as it is drawn).
struct ByteFloats {
  float f[256];
  ByteFloats() {
    for (int b = 0; b < 256; b++) f[b] = (float)b / 255.0f;
  }
};
const ByteFloats kByteFloats;
inline float ByteColour(double word) { return kByteFloats.f[(unsigned char)(int)word]; }

// A record's colour words truncated to integers; only the low 8 bits count.
inline Colour ColourA(const double* w) {
  return {ByteColour(w[kWordRedA]), ByteColour(w[kWordGreenA]), ByteColour(w[kWordBlueA]),
          ByteColour(w[kWordAlphaA])};
}
inline Colour ColourB(const double* w) {
  return {ByteColour(w[kWordRedB]), ByteColour(w[kWordGreenB]), ByteColour(w[kWordBlueB]),
          ByteColour(w[kWordAlphaB])};
}

// ------------------------------------------------------------------ the open batch
// One vertex as OpenGL reads it from the arrays: float texture coordinates
// (the rasteriser works in floats anyway, and WebGL takes nothing wider; the
// pixels were compared on every workload), float positions and the colour as
// floats (above).
struct BatchVertex {
  float u, v;
  float x, y;
  Colour c;
};

void DrawBatch();

// The open batch's vertices and the triangles that join them (three indices
// each); the storage is kept from frame to frame. A quad's two triangles
// share two corners, so it sends four vertices, not six: the same triangles
// from the same corner values, a third fewer for the driver to copy, fetch
// and transform. Indices are 16 bits, the only kind WebGL's emulation of
// client-side arrays draws: a batch that would pass 65,536 vertices is drawn
// and begun again under the same state, which draws the same triangles in
// the same order.
using BatchIndex = uint16_t;
constexpr size_t kBatchVertexLimit = 65536;
struct BatchArrays {
  std::vector<BatchVertex> store;
  std::vector<BatchIndex> indexStore;
  BatchVertex* at = nullptr;  // next free vertex
  BatchVertex* end = nullptr;
  BatchIndex* index = nullptr;  // next free index
  BatchIndex* indexEnd = nullptr;
  size_t Count() const { return store.empty() ? 0 : (size_t)(at - store.data()); }
  size_t Indices() const { return indexStore.empty() ? 0 : (size_t)(index - indexStore.data()); }
  // Room for n more vertices of n / 3 triangles of their own; returns where
  // they go.
  BatchVertex* Take(size_t n) {
    BatchVertex* p = Room(n, n);
    BatchIndex k = (BatchIndex)(p - store.data());
    for (size_t j = 0; j < n; j++) *index++ = k++;
    return p;
  }
  // Room for a quad's corners P1..P4, drawn as (P1, P2, P3) and (P1, P3, P4).
  BatchVertex* TakeQuad() {
    BatchVertex* p = Room(4, 6);
    const BatchIndex k = (BatchIndex)(p - store.data());
    index[0] = k;
    index[1] = (BatchIndex)(k + 1);
    index[2] = (BatchIndex)(k + 2);
    index[3] = k;
    index[4] = (BatchIndex)(k + 2);
    index[5] = (BatchIndex)(k + 3);
    index += 6;
    return p;
  }
  BatchVertex* Room(size_t n, size_t indices) {
    if (Count() + n > kBatchVertexLimit) DrawBatch();
    if ((size_t)(end - at) < n) Grow(store, at, end, n);
    if ((size_t)(indexEnd - index) < indices) Grow(indexStore, index, indexEnd, indices);
    BatchVertex* p = at;
    at += n;
    return p;
  }
  template <class T>
  static void Grow(std::vector<T>& v, T*& next, T*& last, size_t n) {
    const size_t used = v.empty() ? 0 : (size_t)(next - v.data());
    size_t size = v.size() < 4096 ? 4096 : v.size();
    while (size < used + n) size *= 2;
    v.resize(size);
    next = v.data() + used;
    last = v.data() + size;
  }
  void Clear() {
    at = store.empty() ? nullptr : store.data();
    index = indexStore.empty() ? nullptr : indexStore.data();
  }
};
BatchArrays Batch;

inline void Put(BatchVertex* p, double u, double v, const Colour& c, float x, float y) {
  p->u = (float)u;
  p->v = (float)v;
  p->x = x;
  p->y = y;
  p->c = c;
}

// Draws the open batch's triangles with one call and empties the arrays.
void DrawBatch() {
  const size_t n = Batch.Indices();
  if (n == 0) return;
  const BatchVertex* v = Batch.store.data();
  const GLsizei stride = sizeof(BatchVertex);
  glTexCoordPointer(2, GL_FLOAT, stride, &v->u);
  glVertexPointer(2, GL_FLOAT, stride, &v->x);
  glColorPointer(4, GL_FLOAT, stride, &v->c);
  glDrawElements(GL_TRIANGLES, (GLsizei)n, GL_UNSIGNED_SHORT, Batch.indexStore.data());
  Batch.Clear();
}

// Closes the open batch, if there is one.
inline void EndBatch() {
  if (TexUse != kBatchNone) DrawBatch();
  TexUse = kBatchNone;
}

// Switches between blending and the alpha test. Under the alpha blend, a
// texel of alpha 0 leaves its pixel as it was and one of alpha 1 (at a
// colour of alpha 1) replaces it, byte for byte: drawing the texels that
// pass alpha > 0 unblended gives the same pixels, and a software renderer
// then skips reading the frame and blending each one.
void UseAlphaTest(int on) {
  if (PlainBatches) on = 0;
  if (on == WalkAlphaTest) return;
  if (on) {
    glDisable(GL_BLEND);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_ALPHA_TEST);
  } else {
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
  }
  WalkAlphaTest = on;
}

// Switches a textured batch between multiplying each texel by the colour and
// taking the texel as it is: the same fragment for a colour of opaque white
// (every factor exactly 1), without interpolating and multiplying a colour
// at every pixel.
void UseTexReplace(int on) {
  if (PlainBatches) on = 0;
  if (on == WalkTexReplace) return;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, on ? GL_REPLACE : GL_MODULATE);
  WalkTexReplace = on;
}

// Two triangles over four corners: P1, P2 take colour A, P3, P4 colour B;
// texture (u0,v0) at P1, (u1,v0) at P2, (u1,v1) at P3, (u0,v1) at P4.
inline void EmitQuad(const float* p, const Colour& a, const Colour& b, double u0, double u1,
                     double v0, double v1) {
  BatchVertex* q = Batch.TakeQuad();
  Put(q + 0, u0, v0, a, p[0], p[1]);
  Put(q + 1, u1, v0, a, p[2], p[3]);
  Put(q + 2, u1, v1, b, p[4], p[5]);
  Put(q + 3, u0, v1, b, p[6], p[7]);
}

// ------------------------------------------------------------------ resident textures
// One texture object per picture: the slots, their blurred copies and the
// white block. A record made in an earlier context names nothing any more.
struct Resident {
  GLuint name = 0;
  int context = -1;         // the ContextGeneration the name belongs to
  unsigned generation = 0;  // the pixels' change count it holds
  int side = 0;             // 0 until its pixels are uploaded
};
constexpr int kWhiteIndex = 2 * kImageSlots;
Resident Textures[2 * kImageSlots + 1];

inline int ResidentIndex(int key) {
  if (key == kBatchWhite) return kWhiteIndex;
  if (key >= kBatchBlur) return kImageSlots + (key - kBatchBlur);
  return key;
}

void Forget(Resident& r) {
  if (r.name != 0 && r.context == ContextGeneration && glfwGetCurrentContext() != nullptr)
    glDeleteTextures(1, &r.name);
  r = Resident{};
}

// ------------------------------------------------------------------ geometry
// Corners c1..c4 of a box about (x, y), rotated about that point by
// `degrees` when it is not 0: c1 (left, low), c2 (right, low), c3 (right,
// high), c4 (left, high), from the offsets of its sides. For a centred box,
// left = -hw, right = hw, low = -hh, high = hh; c1 and c2 are the lower
// corners on the screen (hh is negative for a positive size).
inline void BoxCorners(float x, float y, float left, float right, float low, float high,
                       double degrees, float* p) {
  float o[8] = {left, low, right, low, right, high, left, high};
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
inline void BoxCorners(float x, float y, float hw, float hh, double degrees, float* p) {
  BoxCorners(x, y, -hw, hw, -hh, hh, degrees, p);
}

// The first `count` free corners of a quad, triangle or quad-image record.
inline void Corners(const double* w, int count, float* p) {
  for (int k = 0; k < 2 * count; k++) p[k] = (float)w[kWordCorners + k];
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
  const float x = (float)w[kWordX], y = (float)w[kWordY];
  const float hw = 0.5f * (float)w[kWordW], hh = 0.5f * (float)w[kWordH];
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

// ------------------------------------------------------------------ batch plans
// A batch draws unblended through the alpha test when every draw in it
// gives the same pixels so: shapes of opaque colours, and frames with no
// partly clear texel at an opaque colour with nearest sampling, under the
// alpha blend, onto the window (a clear texel leaves its pixel, an opaque one
// replaces it). A batch of pictures takes its texels as they are when every
// draw in it is in opaque white. Whether it does is decided as the batch
// opens, from the records it will take, so batches fall where they always
// have.
constexpr int kRecordSkipped = -1000;  // draws nothing, leaves the batch open

int WalkCount() {
  return DrawToRT < 0 ? 0 : (DrawToRT > kDrawRCapacity ? kDrawRCapacity : DrawToRT);
}

// The batch key a record draws with (for a picture other than the open
// batch's, only if it can be drawn), kBatchNone for a record that closes the
// batch, or kRecordSkipped.
int RecordKey(const TavikSys* sys, const double* w, int open) {
  int keyBase = 0;
  bool allowGrab = true;
  switch ((DrawType)(int)w[kWordType]) {
    case DrawType::Rect:
    case DrawType::Quad:
    case DrawType::Oval:
    case DrawType::Fan:
    case DrawType::Tri: return kBatchWhite;
    case DrawType::ImageBlur: keyBase = kBatchBlur; break;
    case DrawType::QuadImage:
    case DrawType::ImagePart: allowGrab = false; break;
    case DrawType::Image: break;
    case DrawType::Blend:
    case DrawType::View:
    case DrawType::Target:
    case DrawType::Shader: return kBatchNone;
    default: return kRecordSkipped;  // a Uniform record too: the plan holds under no shader
  }
  const double slot = w[kWordSlot];
  const bool inTable = (slot >= 0 && slot < kPictureSlots) || (allowGrab && slot == kGrabSlot);
  if (!inTable || sys->iFrames[(int)slot] < 0) return kRecordSkipped;
  const int key = keyBase + (int)slot;
  if (key != open && !SlotReady((int)slot, keyBase == kBatchBlur)) return kRecordSkipped;
  return key;
}

// Sets AlphaTestNext and TexReplaceNext for the batch of `key` that record
// `from` opens.
void PlanBatch(const TavikSys* sys, int from, int key) {
  const bool onWindow =
      WalkBlend == kBlendAlpha && Wireframe != 1 && WalkTarget < 0 && WalkShader < 0;
  bool tested = onWindow && (key == kBatchWhite || (key < kImageSlots && RenderMode == GL_NEAREST));
  bool white = key != kBatchWhite;
  const int end = WalkCount();
  for (int c = from; c < end && (tested || white); c++) {
    const double* w = DrawR + (size_t)c * kRecordWords;
    const int k = RecordKey(sys, w, key);
    if (k == kRecordSkipped) continue;
    if (k != key) break;
    const Colour a = ColourA(w), b = ColourB(w);
    tested = tested && a.a == 1 && b.a == 1;
    if (key == kBatchWhite) continue;
    const DrawType type = (DrawType)(int)w[kWordType];
    white = white && type != DrawType::QuadImage && type != DrawType::ImagePart && a.r == 1 &&
            a.g == 1 && a.b == 1 && a.a == 1 && b.r == 1 && b.g == 1 && b.b == 1 && b.a == 1;
    if (!tested) continue;
    const int n = (int)w[kWordSlot];
    const double frame = w[kWordFrame];
    const size_t f = frame >= 0 && frame <= sys->iFrames[n] - 1 ? (size_t)frame : 0;
    const std::vector<FrameInk>& inks = FrameInks[n];
    tested = type == DrawType::Image && f < inks.size() && !inks[f].partial && !iTarget[n];
  }
  AlphaTestNext = tested ? 1 : 0;
  TexReplaceNext = white ? 1 : 0;
}

// Opens the shapes' batch unless it is open with room.
inline void NeedShapeBatch(TavikSys* sys, const double* w) {
  if (TexUse != kBatchWhite || TriCount > kBatchLimit) {
    PlanBatch(sys, (int)((w - DrawR) / kRecordWords), kBatchWhite);
    sys->StartBatch(kBatchWhite);
  }
}

// Checks the slot and frame of an image record (correcting an out-of-range
// frame to 0 in the record), opens the batch for `key`, and returns the slot,
// or -1 when the record draws nothing.
int PrepareImage(TavikSys* sys, double* w, bool allowGrab, int keyBase) {
  const double slot = w[kWordSlot];
  const bool inTable = (slot >= 0 && slot < kPictureSlots) || (allowGrab && slot == kGrabSlot);
  if (!inTable) return -1;
  const int n = (int)slot;
  if (sys->iFrames[n] < 0) return -1;
  if (!(w[kWordFrame] >= 0 && w[kWordFrame] <= sys->iFrames[n] - 1)) w[kWordFrame] = 0;
  const int key = keyBase + n;
  // A picture drawn into is blurred from its pixels as drawn so far: what
  // the open batch holds is drawn first, since it may be drawing into it.
  if (keyBase == kBatchBlur && iTarget[n] && iTargetFresh[n]) {
    EndBatch();
    sys->Target_Read(n);
  }
  if (TexUse != key || TriCount > kBatchLimit) {
    if (TexUse != key && !SlotReady(n, keyBase == kBatchBlur)) return -1;
    PlanBatch(sys, (int)((w - DrawR) / kRecordWords), key);
    sys->StartBatch(key);
  }
  return n;
}

// Why a frame's quad may be cut down to its ink without changing a pixel.
// The rasteriser works out each triangle's texture coordinates from its own
// corners, in floating point: a smaller quad maps every pixel to the same
// place up to rounding, a ten-thousandth of a texel or so. Nearest sampling
// turns that into the same texel, unless a pixel's centre falls on a texel
// edge (and the texels either side of it differ); linear sampling turns it
// into a different weight, so a smoothed frame is always drawn whole. The cut
// runs along the ink where no pixel centre lies near its edge, so the pixels
// outside it sample clear texels in the whole quad, and a texel outside the
// ink where one does, so the pixels along it, which the rasteriser may take
// or leave, show nothing. Where centres fall is CentresClearOfEdges'
// question (cut_check.h) and, for the cut's own edges, CutEdgeClear's.

// Which texel edges of each frame of slot n have texels that draw apart on
// either side (FrameEdges): for every frame, a bit per column edge 0..c, then
// a bit per row edge 0..c, c its cell. Texels draw alike under the alpha and
// the added blend when their bytes are equal or both are clear. Measured when
// a cut first needs it, and kept until the pixels change.
int EdgeWords(int c) { return (c + 64) / 64; }
const uint64_t* FrameEdgesOf(const TavikSys* sys, int n, int f, int c) {
  std::vector<uint64_t>& edges = FrameEdges[n];
  const int frames = sys->iFrames[n], across = iFramesW[n], side = iSize[n], words = EdgeWords(c);
  if (edges.empty()) {
    if (frames <= 0 || across <= 0 || Image[n].size() < (size_t)side * side * 4) return nullptr;
    edges.assign((size_t)frames * 2 * words, 0);
    const unsigned char* img = Image[n].data();
    auto alike = [](const unsigned char* p, const unsigned char* q) {
      return std::memcmp(p, q, 4) == 0 || (p[3] == 0 && q[3] == 0);
    };
    for (int k = 0; k < frames; k++) {
      uint64_t* cols = &edges[(size_t)k * 2 * words];
      uint64_t* rows = cols + words;
      const int x0 = k % across * c, y0 = k / across * c;
      if (x0 + c > side || y0 + c > side) continue;  // no such cell: every edge alike
      for (int y = 0; y < c; y++) {
        const unsigned char* row = img + ((size_t)(y0 + y) * side + x0) * 4;
        for (int x = 1; x < c; x++)
          if (!alike(row + (x - 1) * 4, row + x * 4)) cols[x / 64] |= uint64_t(1) << (x % 64);
        if (y > 0)
          for (int x = 0; x < c; x++)
            if (!alike(row - (size_t)side * 4 + x * 4, row + x * 4)) {
              rows[y / 64] |= uint64_t(1) << (y % 64);
              break;
            }
      }
    }
  }
  if (f < 0 || f >= frames || edges.size() < (size_t)frames * 2 * words) return nullptr;
  return &edges[(size_t)f * 2 * words];
}

// Whether texel edge e of a quad whose sides lie at window places a and b
// (`texels` apart) lies clear of every pixel centre, so that a cut along it
// leaves the rasteriser no pixel to take or leave: the pixels inside it
// sample the texels the whole quad samples there, and those outside sample
// clear texels in the whole quad. The clearance allows for the snapping of
// vertices to a 256th of a pixel and the rounding of texture coordinates.
bool CutEdgeClear(double a, double b, int texels, int e) {
  const double size = (b - a) / texels;
  const double at = a + size * e - 0.5;  // from a pixel centre
  if (!(std::fabs(at) < 0x1p40)) return false;
  const double clearance = std::max(1.0 / 64, std::fabs(size) * kEdgeClearance);
  const double off = at - std::floor(at);
  return off > clearance && off < 1 - clearance;
}

// The part of frame f of slot n that its quad must cover, in texels of its
// cell of c: the ink (a texel out on a side whose edge lies on pixel
// centres), or null for the whole cell. The whole cell
// is drawn when no ink is known (a picture drawn into, a grab, a blurred
// copy), for a gradient (its colours sit at the cell's corners), a rotated
// or smoothed frame, a pixel centre on a texel edge, and in wireframe.
const InkBox* CutTo(const TavikSys* sys, int n, int f, const double* w, const float* corners,
                    const Colour& a, const Colour& b, int c, InkBox& out) {
  const std::vector<FrameInk>& inks = FrameInks[n];
  if (Wireframe == 1 || RenderMode != GL_NEAREST || (size_t)f >= inks.size()) return nullptr;
  if (WalkShader >= 0) return nullptr;  // a shader may draw beyond the ink, or sample around it
  if (WalkTarget >= 0) return nullptr;  // WalkToPixels maps onto the window
  if (w[kWordRotation] != 0) return nullptr;
  if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return nullptr;
  // Where a clear texel may change its pixel, or which texels draw alike is
  // not measured, the whole cell is drawn.
  if (WalkBlend != kBlendAlpha && WalkBlend != kBlendAdd && WalkBlend != kBlendInverse)
    return nullptr;
  out = WalkBlend == kBlendInverse ? inks[f].any : inks[f].opaque;
  if (out.Empty()) return &out;
  if (out.x0 == 0 && out.y0 == 0 && out.x1 == c && out.y1 == c) return nullptr;
  // Corner 1 is (left, low), corner 3 (right, high), in the walk's units,
  // which a view moves and zooms first (one that turns draws whole cells).
  const double* v = WalkView;
  if (v[1] != 0 || v[2] != 0) return nullptr;
  const float* m = WalkToPixels;
  auto px = [&](float x) { return (x * v[0] + v[4]) * m[0] + m[1]; };
  auto py = [&](float y) { return (y * v[3] + v[5]) * m[2] + m[3]; };
  const double x0 = px(corners[0]), x1 = px(corners[4]), y0 = py(corners[1]), y1 = py(corners[5]);
  // The cut runs along the ink's own edges where no pixel centre lies on
  // them (CutEdgeClear), and a texel further out where one does.
  if (out.x0 > 0 && !CutEdgeClear(x0, x1, c, out.x0)) out.x0--;
  if (out.x1 < c && !CutEdgeClear(x0, x1, c, out.x1)) out.x1++;
  if (out.y0 > 0 && !CutEdgeClear(y0, y1, c, c - out.y0)) out.y0--;
  if (out.y1 < c && !CutEdgeClear(y0, y1, c, c - out.y1)) out.y1++;
  if (out.x0 == 0 && out.y0 == 0 && out.x1 == c && out.y1 == c) return nullptr;
  // Only edges inside the cut count; corner 1 sits at the cell's left and
  // bottom, so a row edge e from it is edge c - e from the top. Where some
  // centre falls on one, the edges whose texels draw alike are let through.
  const int colFirst = out.x0 + 1, colLast = out.x1 - 1;
  const int rowFirst = c - out.y1 + 1, rowLast = c - out.y0 - 1;
  auto clear = [&](double from, double to, int first, int last, const auto& matters) {
    CutStepCount steps;
    if (CutStepLimit > 0) steps.most = CutStepLimit - CutSteps;
    const bool yes = CentresClearOfEdges(from, to, c, first, last, matters, steps);
    CutSteps += steps.taken;
    return yes;
  };
  auto any = [](long) { return true; };
  if (clear(x0, x1, colFirst, colLast, any) && clear(y0, y1, rowFirst, rowLast, any)) return &out;
  if (WalkBlend == kBlendInverse) return nullptr;  // there every byte counts
  const uint64_t* cols = FrameEdgesOf(sys, n, f, c);
  if (!cols) return nullptr;
  const uint64_t* rows = cols + EdgeWords(c);
  auto differs = [](const uint64_t* bits, long e) { return (bits[e / 64] >> (e % 64)) & 1; };
  if (clear(x0, x1, colFirst, colLast, [&](long e) { return differs(cols, e); }) &&
      clear(y0, y1, rowFirst, rowLast, [&](long e) { return differs(rows, c - e); }))
    return &out;
  return nullptr;
}

// Image and ImageBlur: a frame centred on a point, rotated like a rectangle.
// Where CutTo allows, the quad covers only the ink of the frame's cell,
// mapped as the whole cell would be: the same pixels, fewer of them blended.
// A frame with nothing to show then draws nothing.
void DrawFrame(TavikSys* sys, int i, int keyBase) {
  double* w = DrawR + i;
  const Colour ca = ColourA(w), cb = ColourB(w);
  const int n = PrepareImage(sys, w, true, keyBase);
  if (n < 0) return;
  const int f = (int)w[kWordFrame];
  const float hw = (float)(w[kWordW] * sys->iSizeScaled[n]);
  const float hh = (float)(w[kWordH] * sys->iSizeScaled[n]);
  const Cell c = FrameCell(n, f);
  TriCount += 1;
  sys->PolyCount += 2;
  FramesAlphaTested += WalkAlphaTest;
  float p[kCornerWords];
  BoxCorners((float)w[kWordX], (float)w[kWordY], hw, hh, w[kWordRotation], p);
  const int cell = sys->IsSheet(n) ? sys->iSpriteSize[n] + 8 : iSize[n];
  InkBox box;
  const InkBox* ink = keyBase == kBatchBlur ? nullptr : CutTo(sys, n, f, w, p, ca, cb, cell, box);
  if (!ink) {
    EmitQuad(p, ca, cb, c.uL, c.uR, c.vB, c.vT);
    return;
  }
  FramesCut++;
  if (ink->Empty()) return;
  // Side offsets and texture coordinates at the cut, by the same proportion
  // of the cell; a side at the cell's keeps the cell's numbers.
  auto across = [&](int t, float lo, float hi) {
    return t == 0 ? lo : t == cell ? hi : (float)(lo + (double)(hi - lo) * t / cell);
  };
  const float left = across(ink->x0, -hw, hw), right = across(ink->x1, -hw, hw);
  const float high = across(ink->y0, hh, -hh), low = across(ink->y1, hh, -hh);
  BoxCorners((float)w[kWordX], (float)w[kWordY], left, right, low, high, 0, p);
  const double span = (double)iFramesWz[n] / cell;
  auto texel = [&](float from, int t) { return t == 0 ? (double)from : from + span * t; };
  EmitQuad(p, ca, cb, texel(c.uL, ink->x0), ink->x1 == cell ? c.uR : texel(c.uL, ink->x1),
           ink->y1 == cell ? c.vB : texel(c.vT, ink->y1), texel(c.vT, ink->y0));
}

}  // namespace

// A divisor below 1 would overshoot (or divide by zero), so it counts as an
// immediate change.
void EaseClearColour(float* set) {
  const float divisor = set[kSetClearDivisor] >= 1 ? set[kSetClearDivisor] : 1;
  for (int k = 0; k < 3; k++) {
    float& cur = set[kSetClearNow + k];
    const float target = set[kSetClearTarget + k];
    cur = cur - (cur - target) / divisor;
    // |trunc(d)| < 2 is |d| < 2, without converting a stray huge value to int.
    if (std::fabs(cur - target) < 2) cur = target;
  }
}

// ------------------------------------------------------------------ hand-off
void TavikSys::RenderBuffer() {
  int n = DrawTo;
  if (n < 0) n = 0;
  if (n > DrawCapacity) n = DrawCapacity;
  if (n > kDrawRCapacity) n = kDrawRCapacity;
  DrawToRT = n;
  std::memcpy(DrawR, Draw, (size_t)n * kRecordWords * sizeof(double));
  DrawDropped = 0;
}

void TavikSys::DropDraw() {
  DrawDropped = 1;
  char line[128];
  snprintf(line, sizeof(line), "Draw queue full: %d draws this update, the rest dropped",
           DrawCapacity);
  Debuglog(line);
}

// The queue's records so far move with it; the storage is taken here, once,
// never while frames are drawn.
int TavikSys::SetDrawQueue(int records) {
  if (records < kDrawCapacity) records = kDrawCapacity;
  if (records > kDrawRCapacity) records = kDrawRCapacity;
  if (records < DrawTo) records = DrawTo;
  if (records == DrawCapacity) return DrawCapacity;
  const size_t words = (size_t)DrawTo * kRecordWords;
  if (records > kDrawCapacity) {
    const bool moving = Draw == DrawBuiltIn;
    DrawQueueStore.resize((size_t)records * kRecordWords);  // keeps what it held
    if (moving) std::memcpy(DrawQueueStore.data(), DrawBuiltIn, words * sizeof(double));
    Draw = DrawQueueStore.data();
  } else {
    if (Draw != DrawBuiltIn) std::memcpy(DrawBuiltIn, Draw, words * sizeof(double));
    Draw = DrawBuiltIn;
    std::vector<double>().swap(DrawQueueStore);
  }
  DrawCapacity = records;
  return DrawCapacity;
}

// ------------------------------------------------------------------ one frame
namespace {

// Eases the clear colour one step toward its target and clears the frame to
// it.
void ClearFrame(float* set) {
  EaseClearColour(set);
  const float* now = set + kSetClearNow;
  glClearColor(now[0] / 255, now[1] / 255, now[2] / 255, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

constexpr GLenum kFuncAdd = 0x8006;              // GL_FUNC_ADD
constexpr GLenum kFuncReverseSubtract = 0x800B;  // GL_FUNC_REVERSE_SUBTRACT

// glBlendEquation is OpenGL 1.4 (Windows' opengl32 gives only 1.1), so it
// is asked of the current context only as subtracting starts or stops (or a
// walk starts in a context a subtraction was left in). False where the
// driver has none.
bool UseBlendEquation(GLenum equation) {
  using EquationFn = void (*)(GLenum);
  const EquationFn fn = (EquationFn)glfwGetProcAddress("glBlendEquation");
  if (!fn) return false;
  fn(equation);
  SubtractContext = equation == kFuncReverseSubtract ? ContextGeneration : -1;
  return true;
}

// Whether a blend mode changes a pixel under a texel of alpha 0: those
// would show the colour a clear texel keeps beside a sprite's edge (the
// loader gives them their neighbours'), so the alpha test drops them.
inline bool DropsClearTexels(int mode) {
  return mode == kBlendMultiply || mode == kBlendScreen || mode == kBlendPremultiplied;
}

// A Blend record closes the open batch; a mode it does not know (or
// subtracting, where the driver cannot) leaves the blending as it was.
void ApplyBlend(double mode) {
  EndBatch();
  const BlendMode m = (BlendMode)(int)mode;
  if (m == kBlendSubtract && WalkBlend != kBlendSubtract && !UseBlendEquation(kFuncReverseSubtract))
    return;
  switch (m) {
    case kBlendAlpha: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    case kBlendAdd: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case kBlendInverse: glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE); break;
    case kBlendMultiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case kBlendScreen: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
    case kBlendSubtract: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case kBlendPremultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case kBlendErase: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
    default: return;
  }
  if (WalkBlend == kBlendSubtract && m != kBlendSubtract) UseBlendEquation(kFuncAdd);
  if (DropsClearTexels(m) != DropsClearTexels(WalkBlend)) {
    UseAlphaTest(0);  // an unblended batch of the alpha blend is over
    if (DropsClearTexels(m)) {
      glAlphaFunc(GL_GREATER, 0);
      glEnable(GL_ALPHA_TEST);
    } else {
      glDisable(GL_ALPHA_TEST);
    }
  }
  WalkBlend = (int)mode;
}

}  // namespace

void KeepWalkBase() {
  if (WalkBaseKept) return;
  glGetFloatv(GL_MODELVIEW_MATRIX, WalkBase);
  std::copy(WalkBase, WalkBase + 16, WalkWindowBase);
  WalkBaseKept = 1;
}

namespace {

// A View record closes the open batch and draws what follows with its map
// after the frame's own: the map's words as a column-major matrix.
void ApplyView(const double* w) {
  EndBatch();
  KeepWalkBase();
  const double* v = w + kWordView;
  for (int k = 0; k < kViewWords; k++) WalkView[k] = v[k];
  glLoadMatrixf(WalkBase);
  if (std::equal(v, v + kViewWords, kPlainView)) return;
  const double m[16] = {v[0], v[1], 0, 0, v[2], v[3], 0, 0, 0, 0, 1, 0, v[4], v[5], 0, 1};
  glMultMatrixd(m);
}

// The OpenGL state every walk of the queue starts from, with the frame's
// scale (sx, sy) on the matrix stack.
void BeginQueueState(const TavikSys& s, float sx, float sy) {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // kBlendAlpha, as CurBlend expects
  if (SubtractContext == ContextGeneration) UseBlendEquation(kFuncAdd);  // the last walk's
  WalkBlend = kBlendAlpha;
  glEnable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  WalkAlphaTest = AlphaTestNext = 0;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  WalkTexReplace = TexReplaceNext = 0;
  if (Wireframe == 1)
    glDisable(GL_TEXTURE_2D);
  else
    glEnable(GL_TEXTURE_2D);
  Untextured = 0;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);

  // Where the walk's units land in window pixels, for CutTo.
  WalkToPixels[0] = sx * (float)s.CanvasWidth / 2;
  WalkToPixels[1] = (float)s.CanvasWidth / 2;
  WalkToPixels[2] = sy * (float)s.CanvasHeight / 2;
  WalkToPixels[3] = (float)s.CanvasHeight / 2;
  glPushMatrix();
  glScalef(sx, sy, 1);
}

void EndQueueState() {
  glPopMatrix();
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

}  // namespace

void TavikSys::RenderSys(float overscan) {
  if (!window) return;  // nothing to draw on; the loop carries on without frames

  RenderMode = DrawSet[kSetSmooth] == 1 ? GL_LINEAR : GL_NEAREST;

  // A replay draws at the size the recording drew at (RenderFrame); the size
  // is the one the window's events last gave (no round trip to the server).
  if (Tape.mode != kTapeReplaying) {
    CanvasWidth = WindowFramebufferW;
    CanvasHeight = WindowFramebufferH;
  }
  float sx = 0, sy = 0;
  BeginView(overscan, &sx, &sy);
  glViewport(0, 0, CanvasWidth, CanvasHeight);

  glPolygonMode(GL_FRONT_AND_BACK, Wireframe == 1 ? GL_LINE : GL_FILL);
  ClearFrame(DrawSet);

  BeginQueueState(*this, sx, sy);
  WalkQueue();
  EndQueueState();

  // A slot emptied since it was last drawn gives its textures back.
  for (int n = 0; n < kImageSlots; n++)
    if (iFrames[n] < 0) {
      if (Textures[n].name != 0) Forget(Textures[n]);
      if (Textures[kImageSlots + n].name != 0) Forget(Textures[kImageSlots + n]);
    }

  LastPolyCount = PolyCount;
  LastBatchCount = BatchCount;
  LastUploadCount = UploadCount;
  LastUploadBytes = UploadBytes;

  glfwSwapInterval(1);
  glfwSwapBuffers(window);
  if (Button[kFixedScreenshot] != 0) Screenshot();
  FramePresented();  // after the screenshot: a browser clears the frame it shows
  glfwPollEvents();
}

void RenderIntoPictures(TavikSys& sys, float overscan) {
  if (!window) return;
  ChooseFiltering(sys.DrawSet[kSetSmooth]);
  float sx = 0, sy = 0;
  sys.BeginView(overscan, &sx, &sy);
  glViewport(0, 0, sys.CanvasWidth, sys.CanvasHeight);
  glPolygonMode(GL_FRONT_AND_BACK, Wireframe == 1 ? GL_LINE : GL_FILL);
  BeginQueueState(sys, sx, sy);
  WalkPicturesOnly = 1;
  sys.WalkQueue();
  WalkPicturesOnly = 0;
  EndQueueState();
}

// Draws every handed-over record in order, with the frame's counters reset;
// with WalkPicturesOnly, only those drawn into pictures.
void TavikSys::WalkQueue() {
  TexUse = kBatchNone;
  TriCount = 0;
  FramesCut = 0;
  CutSteps = 0;
  FramesAlphaTested = 0;
  PolyCount = 0;
  BatchCount = 0;
  UploadCount = 0;
  UploadBytes = 0;
  Batch.Clear();
  std::copy(kPlainView, kPlainView + kViewWords, WalkView);
  WalkBaseKept = 0;
  WalkTarget = -1;
  WalkSkip = WalkPicturesOnly;
  EndShader();

  const int count = WalkCount();
  for (int c = 0; c < count; c++) {
    const int i = c * kRecordWords;
    // No default: a type not listed falls through and is skipped, and the
    // compiler names any DrawType this switch forgets.
    const DrawType type = (DrawType)(int)DrawR[i + kWordType];
    if (WalkSkip && type != DrawType::Target && type != DrawType::Blend && type != DrawType::View &&
        type != DrawType::Shader && type != DrawType::Uniform)
      continue;
    switch (type) {
      case DrawType::Rect: RenderRect(i); break;
      case DrawType::Quad: RenderQuad(i); break;
      case DrawType::Oval: RenderOval(i); break;
      case DrawType::Fan: RenderFan(i); break;
      case DrawType::Tri: RenderTri(i); break;
      case DrawType::Image: RenderImage(i); break;
      case DrawType::QuadImage: RenderQuadImage(i); break;
      case DrawType::ImageBlur: RenderImageBlur(i); break;
      case DrawType::ImagePart: RenderImagePart(i); break;
      case DrawType::Blend: ApplyBlend(DrawR[i + kWordBlendMode]); break;
      case DrawType::View: ApplyView(DrawR + i); break;
      case DrawType::Target:
        EndBatch();
        RenderTarget(i);
        break;
      case DrawType::Shader:
        EndBatch();
        RenderShader(i);
        break;
      case DrawType::Uniform:
        if (WalkShader >= 0 && DrawR[i + kWordShaderSlot] == WalkShader) EndBatch();
        RenderUniform(i);
        break;
    }
  }
  EndBatch();
  EndShader();
  UseAlphaTest(0);
  UseTexReplace(0);
  if (WalkTarget >= 0 || WalkSkip) WalkOnScreen(*this);
  if (WalkBaseKept) glLoadMatrixf(WalkWindowBase);
  std::copy(kPlainView, kPlainView + kViewWords, WalkView);
  WalkBaseKept = 0;
}

// ------------------------------------------------------------------ batching
// Draws the open batch, then binds the key's texture (BindPicture).
void TavikSys::StartBatch(int key) {
  if (TexUse != kBatchNone) DrawBatch();
  TexUse = key;
  TriCount = 0;
  BatchCount++;
  // Blending and modulating unless PrepareImage asked otherwise just now.
  UseAlphaTest(AlphaTestNext);
  AlphaTestNext = 0;
  if (key != kBatchWhite) UseTexReplace(TexReplaceNext);  // shapes take no texels
  TexReplaceNext = 0;

  // Shapes are drawn untextured: sampling the white block only multiplies
  // each colour by one, and skipping it makes every filled pixel cheaper on
  // a software renderer. (Wireframe draws everything untextured.) A shader
  // samples the white block for them, as its pictures for sprites.
  const int untextured = key == kBatchWhite && WalkShader < 0 ? 1 : 0;
  if (Wireframe != 1 && untextured != Untextured) {
    if (untextured)
      glDisable(GL_TEXTURE_2D);
    else
      glEnable(GL_TEXTURE_2D);
  }
  Untextured = untextured;
  if (!untextured) BindPicture(key);
}

// Binds the key's texture, uploading only what changed since it was last
// uploaded in this context: everything when the texture is new here or the
// pixels were replaced, the dirty rectangle when only small writes happened,
// and nothing at all otherwise.
void TavikSys::BindPicture(int key) {
  const unsigned char* pixels = WhiteBlock;
  int side = 8;
  unsigned generation = 0;
  PixelRect* dirty = nullptr;
  if (key >= kBatchBlur) {
    const int n = key - kBatchBlur;
    RefreshBlur(n);  // a no-op unless the slot changed since its last blur
    assert(n >= 0 && n < kImageSlots && SlotReady(n, true));
    side = iSize[n];
    pixels = ImageBlur[n].data();
    generation = iBlurGeneration[n];
  } else if (key >= 0) {
    assert(key < kImageSlots && SlotReady(key, false));
    side = iSize[key];
    pixels = Image[key].data();
    generation = iGeneration[key];
    dirty = &iDirty[key];
  }
  Resident& r = Textures[ResidentIndex(key)];
  if (r.name == 0 || r.context != ContextGeneration) {
    r = Resident{};
    glGenTextures(1, &r.name);
    r.context = ContextGeneration;
  }
  glBindTexture(GL_TEXTURE_2D, r.name);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (float)RenderMode);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (float)RenderMode);
  if (r.side != side || r.generation != generation) {
    // New pixels of the same size go into the storage the texture has.
    if (r.side == side)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    r.side = side;
    r.generation = generation;
    if (dirty) *dirty = PixelRect{};
    UploadCount++;
    UploadBytes += (long long)side * side * 4;
  } else if (dirty && !dirty->Empty()) {
    const int w = dirty->x1 - dirty->x0, h = dirty->y1 - dirty->y0;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, side);
    glTexSubImage2D(GL_TEXTURE_2D, 0, dirty->x0, dirty->y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels + ((size_t)dirty->y0 * side + dirty->x0) * 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    *dirty = PixelRect{};
    UploadCount++;
    UploadBytes += (long long)w * h * 4;
  }
}

unsigned TavikSys::ResidentTexture(int key) const {
  if (key != kBatchWhite &&
      (key < 0 || key >= kBatchBlur + kImageSlots || (key >= kImageSlots && key < kBatchBlur)))
    return 0;
  const Resident& r = Textures[ResidentIndex(key)];
  return r.context == ContextGeneration ? r.name : 0;
}

void TavikSys::ReleaseTextures() {
  for (Resident& r : Textures) Forget(r);
}

void TavikSys::ImageChanged(int slot) {
  if (slot < 0 || slot >= kImageSlots) return;
  FrameInks[slot].clear();  // kept allocated: a reload measures into it again
  FrameEdges[slot].clear();
  iGeneration[slot]++;
  iBlurGeneration[slot]++;
  iDirty[slot] = PixelRect{};
  iBlurStale[slot] = 1;
}

void TavikSys::ImageChanged(int slot, const PixelRect& part) {
  if (slot < 0 || slot >= kImageSlots) return;
  FrameInks[slot].clear();
  FrameEdges[slot].clear();
  iBlurStale[slot] = 1;
  if (part.Empty()) return;
  PixelRect& d = iDirty[slot];
  if (d.Empty()) {
    d = part;
    return;
  }
  d.x0 = std::min(d.x0, part.x0);
  d.y0 = std::min(d.y0, part.y0);
  d.x1 = std::max(d.x1, part.x1);
  d.y1 = std::max(d.y1, part.y1);
}

// ------------------------------------------------------------------ primitives
void TavikSys::RenderRect(int i) {
  const double* w = DrawR + i;
  NeedShapeBatch(this, w);
  float p[kCornerWords];
  BoxCorners((float)w[kWordX], (float)w[kWordY], 0.5f * (float)w[kWordW], 0.5f * (float)w[kWordH],
             w[kWordRotation], p);
  EmitQuad(p, ColourA(w), ColourB(w), 0, 1, 0, 1);
  TriCount += 1;
  PolyCount += 2;
}

void TavikSys::RenderQuad(int i) {
  const double* w = DrawR + i;
  NeedShapeBatch(this, w);
  float p[kCornerWords];
  Corners(w, 4, p);
  EmitQuad(p, ColourA(w), ColourB(w), 0, 1, 0, 1);
  TriCount += 1;
  PolyCount += 2;
}

// The first corner takes colour B, the other two colour A.
void TavikSys::RenderTri(int i) {
  const double* w = DrawR + i;
  NeedShapeBatch(this, w);
  const Colour a = ColourA(w), b = ColourB(w);
  BatchVertex* q = Batch.Take(3);
  float p[kCornerWords];
  Corners(w, 3, p);
  Put(q + 0, 0, 0, b, p[0], p[1]);
  Put(q + 1, 1, 0, a, p[2], p[3]);
  Put(q + 2, 1, 1, a, p[4], p[5]);
  TriCount += 1;
  PolyCount += 1;
}

// 36 wedges from colour A at the centre to colour B at the rim; rotation is ignored.
void TavikSys::RenderOval(int i) {
  const double* w = DrawR + i;
  NeedShapeBatch(this, w);
  const Colour a = ColourA(w), b = ColourB(w);
  const float x = (float)w[kWordX], y = (float)w[kWordY];
  float px[37], py[37];
  RimPoints(w, 0, px, py);
  BatchVertex* q = Batch.Take(36 * 3);
  for (int k = 0; k < 36; k++, q += 3) {
    Put(q + 0, 0, 0, a, x, y);
    Put(q + 1, 1, 0, b, px[k], py[k]);
    Put(q + 2, 1, 1, b, px[k + 1], py[k + 1]);
  }
  TriCount += 36;
  PolyCount += 36;
}

// 36 wedges of alternating colour (B on even wedges), turned against the rotation.
void TavikSys::RenderFan(int i) {
  const double* w = DrawR + i;
  NeedShapeBatch(this, w);
  const Colour a = ColourA(w), b = ColourB(w);
  const float x = (float)w[kWordX], y = (float)w[kWordY];
  float px[37], py[37];
  RimPoints(w, w[kWordRotation], px, py);
  BatchVertex* q = Batch.Take(36 * 3);
  for (int k = 0; k < 36; k++, q += 3) {
    const Colour& c = (k & 1) ? a : b;
    Put(q + 0, 0, 0, c, x, y);
    Put(q + 1, 1, 0, c, px[k], py[k]);
    Put(q + 2, 1, 1, c, px[k + 1], py[k + 1]);
  }
  TriCount += 36;
  PolyCount += 36;
}

// ------------------------------------------------------------------ images
void TavikSys::RenderImage(int i) { DrawFrame(this, i, 0); }
void TavikSys::RenderImageBlur(int i) { DrawFrame(this, i, kBatchBlur); }

// A frame on four free corners: P1 takes the frame's top-left texel corner,
// P4 its bottom-left. Only the picture slots (not the grab); no rotation.
void TavikSys::RenderQuadImage(int i) {
  double* w = DrawR + i;
  const int n = PrepareImage(this, w, false, 0);
  if (n < 0) return;
  Cell c = FrameCell(n, (int)w[kWordFrame]);
  // A rectangular frame fills only the middle of its square cell: the
  // corners take the frame, not the clear padding beside it.
  const int fw = iFrameW[n], fh = iFrameH[n];
  if (fw != fh && fw > 0 && fh > 0 && iSize[n] > 0) {
    const int s = std::max(fw, fh), padX = (s - fw) / 2, padY = (s - fh) / 2;
    const float t = 1.0f / (float)iSize[n];
    c.uL += padX * t;
    c.uR -= (s - fw - padX) * t;
    c.vT += padY * t;
    c.vB -= (s - fh - padY) * t;
  }
  float p[kCornerWords];
  Corners(w, 4, p);
  EmitQuad(p, ColourA(w), ColourB(w), c.uL, c.uR, c.vT, c.vB);
  TriCount += 1;
  PolyCount += 2;
}

// A part of a frame on four corners, mapped as QuadImage maps the frame:
// P1 takes the part's top-left corner, P4 its bottom-left. A part that no
// longer lies inside its frame (the slot loaded again since) draws nothing.
void TavikSys::RenderImagePart(int i) {
  double* w = DrawR + i;
  const int n = PrepareImage(this, w, false, 0);
  if (n < 0) return;
  const PixelArea a = FrameArea(*this, n, (int)w[kWordFrame]);
  const double sx = w[kWordPartLeft], sy = w[kWordPartTop];
  const double sw = w[kWordPartWidth], sh = w[kWordPartHeight];
  if (!PartInside(a, sx, sy, sw, sh)) return;
  const double t = 1.0 / iSize[n];
  float p[kCornerWords];
  Corners(w, 4, p);
  EmitQuad(p, ColourA(w), ColourB(w), (a.x + sx) * t, (a.x + sx + sw) * t, (a.y + sy) * t,
           (a.y + sy + sh) * t);
  TriCount += 1;
  PolyCount += 2;
}

void ChooseFiltering(float smooth) { RenderMode = smooth == 1 ? GL_LINEAR : GL_NEAREST; }
