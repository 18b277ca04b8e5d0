// entplain.png: 32x32 cells, 10 per row, character codes 32..126.
//
// The engine draws cell k centred on the pen and then advances by
// fontw[k] - 1, so each glyph's ink has to live in columns
// [2, 2 + advance) of its cell for neighbours to join up.
#include <cctype>
#include <cstdio>

#include "sheets.h"

namespace {
// The engine's advance widths for codes 32..126 (the core's own table).
const int kFontW[95] = {
#include "font_widths.inc"
};
const int S = 32;
const float kEm = 25.0f;         // gives a cap height of ~18 px
const float kBaseline = 24.f;    // pixel boundary, keeps the baseline crisp
const float kMaxSqueeze = 0.8f;  // common condensing so stems match between glyphs
const float kOutline = 1.0f;

int advanceOf(int k) { return kFontW[k] - 1; }

void preview(const Image& font, const std::string& dir) {
  const std::string text = "Hello, TavikFrame! 0123456789 The quick brown fox";
  int width = 0;
  for (unsigned char ch : text) width += advanceOf(ch - 32);
  Image pv(width + 40, 80);
  fill(whole(pv), box(V2(pv.w / 2.f, 20), V2(pv.w, 20)), hex(0x2a1a4a));
  fill(whole(pv), box(V2(pv.w / 2.f, 60), V2(pv.w, 20)), hex(0xf0e8d0));
  for (int row = 0; row < 2; row++) {
    int pen = 20;
    for (unsigned char ch : text) {
      int k = ch - 32;
      Image cell(S, S);
      for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++)
          for (int i = 0; i < 4; i++)
            cell.px[(size_t(y) * S + x) * 4 + i] =
                font.px[(size_t((k / 10) * S + y) * font.w + (k % 10) * S + x) * 4 + i];
      pv.drawImage(cell, pen - S / 2, row * 40 + 4);
      pen += advanceOf(k);
    }
  }
  pv.scaledNearest(3).save(dir + "/font_preview.png");
}
}  // namespace

Image makeFont(Fonts& f, const std::string& previewDir) {
  Image img(S * 10, S * 10);
  for (int k = 1; k < 95; k++) {
    const unsigned code = 32 + k;
    const int adv = advanceOf(k);
    // One pixel of bearing on the right for normal glyphs; the 4 px ones
    // need every column for a readable stem.
    const int br = adv >= 8 ? 1 : 0;
    const float avail = adv - br - 2 * kOutline;
    GlyphInfo g = glyphInfo(f.bold, code, kEm, 1.f, true);
    float inkW = g.x1 - g.x0;
    // Symbols are not compared stem for stem with letters, so they may
    // keep more of their natural width where the table gives room.
    const bool symbol = !std::isalnum(int(code));
    float sx = std::min(symbol ? 1.0f : kMaxSqueeze, avail / inkW);
    float left = 2 + kOutline + std::floor((avail - inkW * sx) / 2 + 0.25f);
    float penX = left - g.x0 * sx;

    Mask m(S, S, 8);
    drawGlyph(f.bold, m, code, kEm, sx, penX, kBaseline, true);
    Field fl = toField(m);
    Cell c = cellOf(img, S, k);
    for (int y = 0; y < S; y++)
      for (int x = 0; x < S; x++) {
        if (x < 2 || x >= 2 + adv || y < 1 || y > 30) continue;  // never bleed into a neighbour
        size_t i = size_t(y) * S + x;
        float line = clamp01(0.5f - (fl.dist[i] - kOutline));
        c.img->blend(c.x0 + x, c.y0 + y, Col{0, 0, 0, 1}, line);
        c.img->blend(c.x0 + x, c.y0 + y, Col{1, 1, 1, 1}, fl.cov[i]);
      }
    // Report glyphs that were clipped by the guard above.
    for (int y = 0; y < S; y++)
      for (int x = 0; x < S; x++) {
        size_t i = size_t(y) * S + x;
        bool inkHere = clamp01(0.5f - (fl.dist[i] - kOutline)) * 255 >= 1 || fl.cov[i] * 255 >= 1;
        if (inkHere && (x < 2 || x >= 2 + adv || y < 1 || y > 30))
          std::fprintf(stderr, "font: '%c' clipped at %d,%d\n", char(code), x, y);
      }
  }
  if (!previewDir.empty()) preview(img, previewDir);
  return img;
}
