// window_icon.cpp — the window's icon, what a task bar shows for the game.
//
// Owns: WindowIconPixels, SetWindowIcon_Sys, MakeIconSquare and
// ApplyWindowIcon. The icon is made once from a picture (the game's logo, at
// launch) and kept, because every switch to or from full screen makes a new
// window, which needs it again. The packaging tool (tools/package/) makes the
// icon files of a packaged game by the same rule. Leans on: the PNG decoder
// (DecodePngRgba), ReadWholeFile (regular files only) and GLFW.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <iterator>

#include "platform_state.h"

std::vector<unsigned char> WindowIconPixels;

// ------------------------------------------------------------------ one square
void MakeIconSquare(const unsigned char* rgba, int w, int h, int side, unsigned char* out) {
  std::fill(out, out + (size_t)side * side * 4, 0);
  if (!rgba || w <= 0 || h <= 0 || side <= 0) return;
  // The visible part: a logo is mostly lettering on a clear background.
  int x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (rgba[((size_t)y * w + x) * 4 + 3] > 0) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
      }
  if (x1 <= x0) x0 = 0, y0 = 0, x1 = w, y1 = h;
  const long bw = x1 - x0, bh = y1 - y0;
  const long inner = std::max(1, side - 2 * (side / 16));
  long dw = inner, dh = inner;
  if (bw >= bh)
    dh = std::max(1L, (bh * inner + bw / 2) / bw);
  else
    dw = std::max(1L, (bw * inner + bh / 2) / bh);
  const long ox = (side - dw) / 2, oy = (side - dh) / 2;
  for (long y = 0; y < dh; y++) {
    const long sy0 = y0 + y * bh / dh, sy1 = y0 + std::max(y * bh / dh + 1, (y + 1) * bh / dh);
    for (long x = 0; x < dw; x++) {
      const long sx0 = x0 + x * bw / dw, sx1 = x0 + std::max(x * bw / dw + 1, (x + 1) * bw / dw);
      // Weighted by alpha, so a clear pixel's colour does not bleed in.
      unsigned long a = 0, r = 0, g = 0, b = 0, n = 0;
      for (long sy = sy0; sy < sy1; sy++)
        for (long sx = sx0; sx < sx1; sx++) {
          const unsigned char* p = rgba + ((size_t)sy * w + sx) * 4;
          a += p[3], r += (unsigned long)p[0] * p[3], g += (unsigned long)p[1] * p[3];
          b += (unsigned long)p[2] * p[3], n++;
        }
      unsigned char* q = out + ((size_t)(oy + y) * side + ox + x) * 4;
      if (a > 0)
        q[0] = (unsigned char)(r / a), q[1] = (unsigned char)(g / a), q[2] = (unsigned char)(b / a);
      q[3] = (unsigned char)(a / n);
    }
  }
}

// ------------------------------------------------------------------ the window's
void ApplyWindowIcon(GLFWwindow* w) {
  if (!w || WindowIconPixels.empty()) return;
  GLFWimage images[std::size(kIconSides)];
  size_t at = 0, n = 0;
  for (const int side : kIconSides) {
    images[n++] = GLFWimage{side, side, WindowIconPixels.data() + at};
    at += (size_t)side * side * 4;
  }
  glfwSetWindowIcon(w, (int)n, images);
}

int TavikSys::SetWindowIcon_Sys(const char* path) {
  std::vector<unsigned char> bytes, pixels;
  unsigned w = 0, h = 0;
  if (!path || !ReadWholeFile(path, bytes) || bytes.empty()) return 0;
  if (!DecodePngRgba(bytes, kMaxImageSide, pixels, w, h)) return 0;
  size_t total = 0;
  for (const int side : kIconSides) total += (size_t)side * side * 4;
  WindowIconPixels.assign(total, 0);
  size_t at = 0;
  for (const int side : kIconSides) {
    MakeIconSquare(pixels.data(), (int)w, (int)h, side, WindowIconPixels.data() + at);
    at += (size_t)side * side * 4;
  }
  ApplyWindowIcon(window);
  return 1;
}
