// images.cpp — the image table, PNG loading into slots and the blurred copies.
//
// Owns: Image, ImageBlur, iFramesW, iFramesWz, iSize (process-wide tables),
// GetPNG with its single-image and sprite-sheet branches, and RefreshBlur.
// Leans on: lodepng (decoding), Debuglog, TargetWidth (display).
#include <lodepng.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "TavikSys.h"

std::vector<unsigned char> Image[kImageSlots];
std::vector<unsigned char> ImageBlur[kImageSlots];
int iFramesW[kImageSlots];
float iFramesWz[kImageSlots];
int iSize[kImageSlots];

namespace {

bool IsKey(const unsigned char* p) {
  const bool magenta = p[0] > 250 && p[1] <= 4 && p[2] > 250;
  const bool cyan = p[0] <= 4 && p[1] > 250 && p[2] > 250;
  return magenta || cyan;
}

// Atlas side from the width the sheet's columns need: powers of two from 64
// to 2048; anything wider stays as it is.
int RoundSide(int s) {
  if (s > 2048) return s;
  int side = 64;
  while (side < s) side *= 2;
  return side;
}

// Reads the header first so that a picture claiming an enormous size is
// refused before any of it is inflated.
bool DecodeCapped(const char* path, std::vector<unsigned char>& pic, unsigned& w, unsigned& h) {
  if (!path) return false;
  std::vector<unsigned char> file;
  if (lodepng::load_file(file, path) != 0 || file.empty()) return false;
  lodepng::State state;
  if (lodepng_inspect(&w, &h, &state, file.data(), file.size()) != 0) return false;
  const unsigned cap = TavikSys::kMaxImageSide;
  if (w == 0 || h == 0 || w > cap || h > cap) return false;
  if (lodepng::decode(pic, w, h, file, LCT_RGBA, 8) != 0) return false;
  return pic.size() >= (size_t)w * h * 4;
}

// ------------------------------------------------------------------ blur
// One box pass over `lanes` parallel lines of n samples each; sample i of
// lane c sits at [i * lanes + c]. Outside the line counts as transparent, so a
// sprite fades out at its cell edge instead of borrowing from its neighbour.
// Division by the window is a multiply by its reciprocal: exact for these
// sums, and the pass runs at memory speed.
void BoxPass(const unsigned char* src, unsigned char* dst, int n, int r, int lanes,
             std::vector<unsigned>& sum) {
  const unsigned win = 2 * r + 1;
  const uint64_t mul = ((uint64_t(1) << 32) + win - 1) / win;
  sum.assign(lanes, 0);
  unsigned* s = sum.data();
  for (int i = 0; i < r && i < n; i++)
    for (int c = 0; c < lanes; c++) s[c] += src[(size_t)i * lanes + c];
  for (int i = 0; i < n; i++) {
    if (i + r < n) {
      const unsigned char* add = src + (size_t)(i + r) * lanes;
      for (int c = 0; c < lanes; c++) s[c] += add[c];
    }
    unsigned char* out = dst + (size_t)i * lanes;
    for (int c = 0; c < lanes; c++) out[c] = (unsigned char)(((s[c] + win / 2) * mul) >> 32);
    if (i - r >= 0) {
      const unsigned char* sub = src + (size_t)(i - r) * lanes;
      for (int c = 0; c < lanes; c++) s[c] -= sub[c];
    }
  }
}

// Three box passes approximate a Gaussian (sigma about 1.4 r); the result
// ends in b.
void BoxPasses(std::vector<unsigned char>& a, std::vector<unsigned char>& b, int n, int r,
               int lanes, std::vector<unsigned>& sum) {
  BoxPass(a.data(), b.data(), n, r, lanes, sum);
  BoxPass(b.data(), a.data(), n, r, lanes, sum);
  BoxPass(a.data(), b.data(), n, r, lanes, sum);
}

// Blurs the w x h region at (x0, y0) of a side x side RGBA square from src
// into dst, working on premultiplied colour so transparent pixels add no
// dark halo. Columns are blurred in strips so that memory is read in rows.
void BlurRegion(const unsigned char* src, unsigned char* dst, int side, int x0, int y0, int w,
                int h, int r) {
  auto at = [side](int x, int y) { return ((size_t)y * side + x) * 4; };
  for (int y = y0; y < y0 + h; y++)
    for (int x = x0; x < x0 + w; x++) {
      const unsigned char* p = src + at(x, y);
      unsigned char* q = dst + at(x, y);
      for (int c = 0; c < 3; c++) q[c] = (unsigned char)((p[c] * p[3] + 127) / 255);
      q[3] = p[3];
    }
  constexpr int kStrip = 64;  // columns blurred together
  std::vector<unsigned> sum;
  std::vector<unsigned char> a((size_t)std::max(w, h) * 4 * kStrip), b(a.size());
  for (int y = y0; y < y0 + h; y++) {
    std::memcpy(a.data(), dst + at(x0, y), (size_t)w * 4);
    BoxPasses(a, b, w, r, 4, sum);
    std::memcpy(dst + at(x0, y), b.data(), (size_t)w * 4);
  }
  for (int sx = x0; sx < x0 + w; sx += kStrip) {
    const int cols = std::min(kStrip, x0 + w - sx);
    const size_t row = (size_t)cols * 4;
    for (int y = 0; y < h; y++) std::memcpy(&a[y * row], dst + at(sx, y0 + y), row);
    BoxPasses(a, b, h, r, (int)row, sum);
    for (int y = 0; y < h; y++) std::memcpy(dst + at(sx, y0 + y), &b[y * row], row);
  }
  for (int y = y0; y < y0 + h; y++)
    for (int x = x0; x < x0 + w; x++) {
      unsigned char* q = dst + at(x, y);
      const unsigned a3 = q[3];
      if (a3 == 0) {
        // Keep the picture's own colour under fully clear pixels, as the
        // sheet's colouring pass left it, for linear filtering's sake.
        std::memcpy(q, src + at(x, y), 3);
        continue;
      }
      if (a3 == 255) continue;
      for (int c = 0; c < 3; c++) q[c] = (unsigned char)std::min(255u, (q[c] * 255u + a3 / 2) / a3);
    }
}

}  // namespace

// ------------------------------------------------------------------ GetPNG
void TavikSys::GetPNG(int slot, const char* path, unsigned size) {
  if (slot < 0 || slot > 99) {
    printf("Image number out of bounds");
    fflush(stdout);
    return;
  }
  iFrames[slot] = -1;  // empty while loading, and for good if the load fails
  ImageChanged(slot);  // its texture no longer shows the slot, whatever comes next

  std::vector<unsigned char> pic;
  unsigned w = 0, h = 0;
  // A size of 0 would divide by zero below and a negative one arrives huge:
  // both count as a failed load, like a picture that cannot be read.
  if (size == 0 || size > (unsigned)kMaxImageSide || !DecodeCapped(path, pic, w, h)) {
    Debuglog("OMGERRORZ");
    return;
  }

  if (w <= size) {
    // Single image. A picture smaller than the size is padded with clear
    // pixels rather than read past its end.
    const size_t n = size;
    Image[slot].assign(n * n * 4, 0);
    ImageBlur[slot].assign(n * n * 4, 0);
    unsigned char* img = Image[slot].data();
    const unsigned cw = std::min(w, size), ch = std::min(h, size);
    for (unsigned y = 0; y < ch; y++)
      for (unsigned x = 0; x < cw; x++) {
        const unsigned char* p = &pic[((size_t)y * w + x) * 4];
        if (!IsKey(p)) std::memcpy(&img[((size_t)y * n + x) * 4], p, 4);
      }
    Debuglog(fstrSys("    Loaded %ix%i Image", (int)size, (int)size));
    iFrames[slot] = 1;
    iFramesW[slot] = (int)size;
    iFramesWz[slot] = 1.0f;
    iSize[slot] = (int)size;
    iSpriteSize[slot] = (int)size;
    iSizeScaled[slot] = (float)size / TargetWidth;
    iBlurStale[slot] = 1;  // blurred when first drawn blurred, not at every load
    return;
  }

  // Sprite sheet.
  for (size_t i = 0; i < (size_t)w * h; i++)
    if (IsKey(&pic[i * 4])) pic[i * 4 + 3] = 0;
  const int s = (int)size;
  const int cell = s + 8;
  const int columns = (int)w / s, rows = (int)h / s;
  const int frames = columns * rows;
  int side = RoundSide(columns * cell);
  if ((side / cell) * (side / cell) < frames) {
    // More rows than the square holds: grow it just enough for every frame.
    int n = 1;
    while (n * n < frames) n++;
    side = RoundSide(n * cell);
  }
  if (side > kMaxImageSide) {
    Debuglog("OMGERRORZ");
    return;
  }
  Debuglog(fstrSys("    Loaded Spritesheet of %i x %ix%i sprites", frames, s, s));
  const size_t bytes = (size_t)side * side * 4;
  Image[slot].assign(bytes, 0);
  ImageBlur[slot].assign(bytes, 0);
  iFrames[slot] = frames;
  iFramesW[slot] = side / cell;
  iFramesWz[slot] = (float)cell / (float)side;
  iSize[slot] = side;
  iSpriteSize[slot] = s;
  iSizeScaled[slot] = (float)cell / TargetWidth;

  unsigned char* img = Image[slot].data();
  int px = 0, py = 0;
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < columns; c++) {
      for (int j = 0; j < s; j++)
        std::memcpy(&img[((size_t)(py + 4 + j) * side + px + 4) * 4],
                    &pic[((size_t)(r * s + j) * w + (size_t)c * s) * 4], (size_t)s * 4);
      px += cell;
      if (px + cell > side) {
        px = 0;
        py += cell;
      }
    }

  // Clear pixels take the average colour of their opaque neighbours, so that
  // linear filtering does not pull dark fringes into sprite edges.
  for (int y = 1; y < side - 1; y++)
    for (int x = 1; x < side - 1; x++) {
      unsigned char* p = &img[((size_t)y * side + x) * 4];
      if (p[3] != 0) continue;
      unsigned sum[3] = {0, 0, 0}, count = 0;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
          const unsigned char* q = &img[((size_t)(y + dy) * side + x + dx) * 4];
          if (q[3] == 0) continue;
          sum[0] += q[0];
          sum[1] += q[1];
          sum[2] += q[2];
          count++;
        }
      for (int c = 0; c < 3; c++) p[c] = count ? (unsigned char)(sum[c] / count) : 0;
    }
  iBlurStale[slot] = 1;  // blurred when first drawn blurred, not at every load
}

// ------------------------------------------------------------------ RefreshBlur
// Recomputes ImageBlur from Image when the slot is marked stale. A sheet is
// blurred cell by cell so frames never bleed into each other; anything else
// is blurred as one picture. The radius follows the sprite's side.
void TavikSys::RefreshBlur(int slot) {
  if (slot < 0 || slot >= kImageSlots || !iBlurStale[slot]) return;
  iBlurStale[slot] = 0;
  iBlurGeneration[slot]++;
  ImageBlur[slot].assign(Image[slot].size(), 0);
  const int side = iSize[slot];
  if (iFrames[slot] < 0 || side <= 0 || Image[slot].size() < (size_t)side * side * 4) return;
  const unsigned char* src = Image[slot].data();
  unsigned char* dst = ImageBlur[slot].data();
  if (!IsSheet(slot) || iFramesW[slot] <= 0) {
    BlurRegion(src, dst, side, 0, 0, side, side, std::max(1, side / 32));
    return;
  }
  const int cell = iSpriteSize[slot] + 8;
  const int r = std::max(1, iSpriteSize[slot] / 32);
  for (int k = 0; k < iFrames[slot]; k++) {
    const int x0 = (k % iFramesW[slot]) * cell, y0 = (k / iFramesW[slot]) * cell;
    if (x0 + cell > side || y0 + cell > side) break;
    BlurRegion(src, dst, side, x0, y0, cell, cell, r);
  }
}
