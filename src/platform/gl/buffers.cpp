// buffers.cpp — pixel buffers written on the processor, screen grabs and PNG saving.
//
// Owns: Buffer_Create, Buffer_Fill, Buffer_Plot, Buffer_Line, Buffer_Tile,
// GrabBuffer, Screenshot, SavePNG. Leans on: the image table (images.cpp),
// OpenGL's glReadPixels, the PNG encoder (EncodeRgbaPng), ReplaceFile (writing), Debuglog.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform_state.h"
#include "recording.h"

namespace {

// Side of the slot's square when it can be written, else 0: the slot must be
// in the table and its array must hold the whole square (a capture can have
// resized it behind a buffer's back).
int WritableSide(int slot) {
  if (slot < 0 || slot >= kImageSlots) return 0;
  const int n = iSize[slot];
  if (n <= 0 || Image[slot].size() < (size_t)n * n * 4) return 0;
  return n;
}

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

using PixelRect = TavikSys::PixelRect;

// Grows the rectangle r to take in the w x h block at (x, y).
void Include(PixelRect& r, int x, int y, int w = 1, int h = 1) {
  if (r.Empty()) {
    r = {x, y, x + w, y + h};
    return;
  }
  r.x0 = std::min(r.x0, x);
  r.y0 = std::min(r.y0, y);
  r.x1 = std::max(r.x1, x + w);
  r.y1 = std::max(r.y1, y + h);
}

// Writes one pixel when (x, y) floors to a place inside the square, and adds
// it to `changed`; tested in floating point so that huge or undefined
// coordinates never reach an int.
void PutPixel(int slot, int side, float x, float y, const unsigned char rgba[4],
              PixelRect& changed) {
  if (!(x >= 0.0f && x < (float)side && y >= 0.0f && y < (float)side)) return;
  const int px = std::min((int)x, side - 1), py = std::min((int)y, side - 1);
  std::memcpy(&Image[slot][((size_t)py * side + px) * 4], rgba, 4);
  Include(changed, px, py);
}

// Whole-number start and end (exclusive) of "for i from trunc(lo) while
// i < hi", narrowed to the columns 0..side-1 that can be written at all.
bool SampleRange(float lo, float hi, int side, int& first, int& end) {
  if (!(lo <= hi)) return false;
  const double start = std::max((double)std::trunc(lo), 0.0);
  const double stop = std::min((double)std::ceil(hi), (double)side);
  if (start >= stop) return false;
  first = (int)start;
  end = (int)stop;
  return true;
}

// Reads the framebuffer (w x h, bottom row first) into the read-back slot.
bool ReadFrame(int w, int h) {
  if (w <= 0 || h <= 0 || !window || glfwGetCurrentContext() == nullptr) return false;
  Image[kReadBackSlot].assign((size_t)w * h * 4, 0);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, Image[kReadBackSlot].data());
  return true;
}

// lodepng's own code for a file that cannot be written, as its save_file gives.
constexpr unsigned kPngFileError = 79;

// Writes the pixels as an RGBA PNG file.
unsigned EncodeRgba(const char* path, const unsigned char* pixels, unsigned w, unsigned h) {
  std::vector<unsigned char> png;
  const unsigned error = EncodeRgbaPng(pixels, w, h, png);
  if (error) return error;
  return ReplaceFile(path, png.data(), png.size()) ? 0 : kPngFileError;
}

}  // namespace

// ------------------------------------------------------------------ Buffer_Create
void TavikSys::Buffer_Create(int slot, int n) {
  // The pictures and the screenshot slot: a buffer may stand where the next
  // screenshot will land, as it always could.
  if (slot < 0 || slot > kScreenshotSlot) return;
  if (n < 0 || n > kMaxImageSide) return;  // negative or runaway sides would not fit memory
  const size_t bytes = (size_t)n * n * 4;
  Image[slot].assign(bytes, 0);
  ImageBlur[slot].assign(bytes, 0);
  iFrames[slot] = 1;
  iFramesW[slot] = n;
  iFramesWz[slot] = 1.0f;
  iSize[slot] = n;
  iSpriteSize[slot] = n;
  iSizeScaled[slot] = (float)n / TargetWidth;
  iFrameW[slot] = iFrameH[slot] = 0;
  iTarget[slot] = iTargetFresh[slot] = 0;  // Target_Create makes it one again
  ImageChanged(slot);
  iBlurStale[slot] = 0;  // a clear buffer blurs to a clear buffer
}

// ------------------------------------------------------------------ Buffer_Fill
void TavikSys::Buffer_Fill(int slot, int r, int g, int b, int a) {
  const int side = WritableSide(slot);
  if (side <= 0) return;
  const unsigned char rgba[4] = {(unsigned char)Clamp255(r), (unsigned char)Clamp255(g),
                                 (unsigned char)Clamp255(b), (unsigned char)Clamp255(a)};
  unsigned char* p = Image[slot].data();
  for (size_t i = 0; i < (size_t)side * side; i++) std::memcpy(p + i * 4, rgba, 4);
  ImageChanged(slot);
}

// ------------------------------------------------------------------ Buffer_Plot
void TavikSys::Buffer_Plot(int slot, float x, float y, int r, int g, int b, int a) {
  const int side = WritableSide(slot);
  if (side <= 0) return;
  const unsigned char rgba[4] = {(unsigned char)Clamp255(r), (unsigned char)Clamp255(g),
                                 (unsigned char)Clamp255(b), (unsigned char)Clamp255(a)};
  PixelRect changed;
  PutPixel(slot, side, x, y, rgba, changed);
  ImageChanged(slot, changed);
}

// ------------------------------------------------------------------ Buffer_Line
// Sampled once per column and once per row, so the line has no gaps at any
// slope; the end at the larger whole coordinate is left out.
void TavikSys::Buffer_Line(int slot, float x1, float y1, float x2, float y2, int r, int g, int b,
                           int a) {
  const int side = WritableSide(slot);
  if (side <= 0) return;
  const unsigned char rgba[4] = {(unsigned char)Clamp255(r), (unsigned char)Clamp255(g),
                                 (unsigned char)Clamp255(b), (unsigned char)Clamp255(a)};
  int first = 0, end = 0;
  PixelRect changed;
  {
    float ax = x1, ay = y1, bx = x2, by = y2;
    if (ax > bx) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    // Equal ends give an undefined slope: the column pass draws nothing then.
    if (bx > ax && SampleRange(ax, bx, side, first, end))
      for (int i = first; i < end; i++) {
        if (!((float)i < bx)) break;
        const float y = (by - ay) / (bx - ax) * ((float)i - ax) + ay;
        PutPixel(slot, side, (float)i, std::floor(y), rgba, changed);
      }
  }
  {
    float ax = x1, ay = y1, bx = x2, by = y2;
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    if (by > ay && SampleRange(ay, by, side, first, end))
      for (int j = first; j < end; j++) {
        if (!((float)j < by)) break;
        const float x = (bx - ax) / (by - ay) * ((float)j - ay) + ax;
        PutPixel(slot, side, std::floor(x), (float)j, rgba, changed);
      }
  }
  ImageChanged(slot, changed);
}

// ------------------------------------------------------------------ Buffer_Tile
// Stamps one frame of the source; clear source pixels leave the target as it
// was, every other pixel replaces it outright.
void TavikSys::Buffer_Tile(int target, int source, float x, float y, int frame) {
  const int tside = WritableSide(target), sside = WritableSide(source);
  if (tside <= 0 || sside <= 0) return;
  if (frame < 0 || frame > iFrames[source] - 1) return;
  int s, sx, sy;
  if (!IsSheet(source)) {
    // A single image or a buffer has no atlas border: stamp the whole square.
    s = sside;
    sx = sy = 0;
  } else {
    s = iSpriteSize[source];
    const int cell = s + 8, across = std::max(iFramesW[source], 1);
    sx = cell * (frame % across) + 4;
    sy = cell * (frame / across) + 4;
  }
  // Where each sprite column and row lands, or -1 when either end of the
  // copy falls outside its square; worked out once per stamp, not per pixel.
  auto places = [s](int from, float at, int sourceSide, int targetSide) {
    std::vector<int> out(s > 0 ? s : 0, -1);
    for (int i = 0; i < s; i++) {
      const float t = (float)i + at;
      if (from + i >= 0 && from + i < sourceSide && t > -1.0f && t < (float)targetSide)
        out[i] = (int)t;  // truncates into 0..targetSide-1
    }
    return out;
  };
  const std::vector<int> cols = places(sx, x, sside, tside), rows = places(sy, y, sside, tside);
  const unsigned char* src = Image[source].data();
  unsigned char* dst = Image[target].data();
  // The stamp can change only where a placed column meets a placed row.
  PixelRect across, down, changed;
  for (int i = 0; i < s; i++) {
    if (cols[i] >= 0) Include(across, cols[i], 0);
    if (rows[i] >= 0) Include(down, 0, rows[i]);
  }
  if (!across.Empty() && !down.Empty()) changed = {across.x0, down.y0, across.x1, down.y1};
  for (int j = 0; j < s; j++) {
    if (rows[j] < 0) continue;
    const unsigned char* srow = src + (size_t)(sy + j) * sside * 4;
    unsigned char* trow = dst + (size_t)rows[j] * tside * 4;
    for (int i = 0; i < s; i++) {
      if (cols[i] < 0) continue;
      const unsigned char* p = srow + (size_t)(sx + i) * 4;
      if (p[3] != 0) std::memcpy(trow + (size_t)cols[i] * 4, p, 4);
    }
  }
  ImageChanged(target, changed);
}

// ------------------------------------------------------------------ GrabBuffer
// The current frame, upright and centred in a square power-of-two texture in
// the grab slot. A frame wider or taller than the largest texture keeps its
// middle. A replay makes the slot as the recording did even without a window,
// since what the game draws of it is the play's; its pixels stay clear then.
void TavikSys::GrabBuffer() {
  const int w = CanvasWidth, h = CanvasHeight;
  if (w <= 0 || h <= 0) return;
  const bool context = window && glfwGetCurrentContext() != nullptr;
  if (!context && Tape.mode != kTapeReplaying) return;
  const int m = std::max(w, h);
  int side = 64;
  while (side < m && side < 4096) side *= 2;
  iFrames[kGrabSlot] = 1;
  Image[kGrabSlot].assign((size_t)side * side * 4, 0);
  // The blurred copy is uploaded at the same side, so it must match in length.
  ImageBlur[kGrabSlot].assign((size_t)side * side * 4, 0);
  iFramesW[kGrabSlot] = side;
  iFramesWz[kGrabSlot] = 1.0f;
  iSize[kGrabSlot] = side;
  iSizeScaled[kGrabSlot] = (float)side / (float)w;
  ImageChanged(kGrabSlot);
  if (!ReadFrame(w, h)) return;
  const int ox = side / 2 - w / 2, oy = side / 2 - h / 2;
  const unsigned char* raw = Image[kReadBackSlot].data();
  unsigned char* out = Image[kGrabSlot].data();
  for (int y = 0; y < h; y++) {
    const int ty = oy + y;
    if (ty < 0 || ty >= side) continue;
    const unsigned char* row = raw + (size_t)(h - 1 - y) * w * 4;
    for (int x = 0; x < w; x++) {
      const int tx = ox + x;
      if (tx < 0 || tx >= side) continue;
      unsigned char* q = out + ((size_t)ty * side + tx) * 4;
      std::memcpy(q, row + (size_t)x * 4, 3);
      q[3] = 255;
    }
  }
  ImageChanged(kReadBackSlot);
}

// ------------------------------------------------------------------ Screenshot
void TavikSys::Screenshot() {
  const int w = CanvasWidth, h = CanvasHeight;
  if (!ReadFrame(w, h)) return;
  Image[kScreenshotSlot].assign((size_t)w * h * 4, 0);
  const unsigned char* raw = Image[kReadBackSlot].data();
  unsigned char* out = Image[kScreenshotSlot].data();
  for (int y = 0; y < h; y++) {
    const unsigned char* row = raw + (size_t)(h - 1 - y) * w * 4;
    unsigned char* dst = out + (size_t)y * w * 4;
    for (int x = 0; x < w; x++) {
      std::memcpy(dst + x * 4, row + x * 4, 3);
      dst[x * 4 + 3] = 255;
    }
  }
  ImageChanged(kScreenshotSlot);
  ImageChanged(kReadBackSlot);
  SavePNG(ScreenshotName, kScreenshotSlot, (unsigned)w, (unsigned)h);
}

// ------------------------------------------------------------------ SavePNG
void TavikSys::SavePNG(const char* path, int slot, unsigned w, unsigned h) {
  SavePNGWritten(*this, path, slot, w, h);
}

// A part of a square slot, copied out row by row (a rectangular target's
// picture, without the clear square around it).
bool SavePNGPart(TavikSys& sys, const char* path, int slot, const PixelArea& a) {
  const int side = slot >= 0 && slot < kImageSlots ? iSize[slot] : 0;
  if (a.x == 0 && a.y == 0 && a.w == side && a.h == side)
    return SavePNGWritten(sys, path, slot, (unsigned)side, (unsigned)side);
  const char* name = path ? path : "";
  sys.Debuglog(sys.fstrSys("Saving Image - %ix%i  ~ %s", a.w, a.h, name));
  unsigned error = 84;  // lodepng's own code: too few pixels for the size given
  if (a.x >= 0 && a.y >= 0 && a.w > 0 && a.h > 0 && a.x + a.w <= side && a.y + a.h <= side &&
      Image[slot].size() >= (size_t)side * side * 4) {
    std::vector<unsigned char> part((size_t)a.w * a.h * 4);
    for (int y = 0; y < a.h; y++)
      std::memcpy(&part[(size_t)y * a.w * 4], &Image[slot][((size_t)(a.y + y) * side + a.x) * 4],
                  (size_t)a.w * 4);
    error = EncodeRgba(name, part.data(), (unsigned)a.w, (unsigned)a.h);
  }
  if (error != 0)
    sys.Debuglog(
        sys.fstrSys("The image save didn't work.  All the images are unsaved!! %i", (int)error));
  return error == 0;
}

bool SavePNGWritten(TavikSys& sys, const char* path, int slot, unsigned w, unsigned h) {
  const char* name = path ? path : "";
  sys.Debuglog(sys.fstrSys("Saving Image - %ix%i  ~ %s", (int)w, (int)h, name));
  unsigned error = 0;
  if (slot < 0 || slot >= kImageSlots || (size_t)w * h * 4 > Image[slot].size())
    error = 84;  // lodepng's own code: too few pixels for the size given
  else
    error = EncodeRgba(name, Image[slot].data(), w, h);
  if (error != 0)
    sys.Debuglog(
        sys.fstrSys("The image save didn't work.  All the images are unsaved!! %i", (int)error));
  return error == 0;
}
