// truetype.cpp — TrueType and OpenType fonts turned into glyph pictures.
//
// Owns: TtfFonts (process-wide table), RasteriseFont and LoadTtfInto. Leans on: FreeType
// alone; no window, card or sound device. The picture it makes is packed
// into an image slot like any sprite sheet (TavikSys::SheetFromPixels).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform_state.h"

TtfFontTable TtfFonts;

namespace {

// FreeType's own words for its error codes, from the table its header keeps
// (Debian's library is built without FT_Error_String's).
struct ErrorWords {
  int value;
  const char* text;
};
// clang-format off
#undef FTERRORS_H_
// These macros turn each entry of FreeType's error header into one array row. The closing row has
// a null text, which the search in FtReason passes over.
#define FT_ERRORDEF(code, value, text) {value, text},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
const ErrorWords kErrorWords[] =
#include FT_ERRORS_H
    // clang-format on

    std::string FtReason(FT_Error e) {
  for (const ErrorWords& w : kErrorWords)
    if (w.text && w.value == (int)e) return std::string("FreeType: ") + w.text;
  return "FreeType error " + std::to_string((int)e);
}

// A copy of one rendered glyph, needed because the face has a single glyph slot that the next load
// overwrites.
struct Bitmap {
  uint32_t code = 0;
  int left = 0, top = 0, w = 0, h = 0, advance = 0;
  std::vector<unsigned char> alpha;
};

// Whole pixels of a 26.6 value, rounded: hinted metrics are whole already.
int Pixels(FT_Pos v) { return (int)((v + 32) >> 6); }

}  // namespace

// Returns an empty string on success, else the reason. The face is measured in two passes: all
// glyphs are rendered first, since the shared cell size depends on every one of them, then copied
// into the sheet.
std::string RasteriseFont(const std::vector<unsigned char>& file, float pixelSize,
                          const std::vector<uint32_t>& codes, TtfFont& font,
                          std::vector<unsigned char>& rgba, int& w, int& h) {
  if (file.empty()) return "the file is empty";
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(pixelSize >= 1 && pixelSize <= 256)) return "the pixel size is not 1..256";
  FT_Library lib = nullptr;
  FT_Error e = FT_Init_FreeType(&lib);
  if (e) return FtReason(e);
  FT_Face face = nullptr;
  // FreeType reads from these bytes without copying them, so `file` must stay unchanged until the
  // face is released.
  e = FT_New_Memory_Face(lib, file.data(), (FT_Long)file.size(), 0, &face);
  if (e) {
    FT_Done_FreeType(lib);
    return FtReason(e);
  }
  // From here on every return releases the face, then the library it belongs to.
  struct Done {
    FT_Library lib;
    FT_Face face;
    ~Done() {
      FT_Done_Face(face);
      FT_Done_FreeType(lib);
    }
  } done{lib, face};
  if (!FT_IS_SCALABLE(face)) return "it holds no outlines to scale";
  e = FT_Set_Pixel_Sizes(face, 0, (FT_UInt)std::lround(pixelSize));
  if (e) return FtReason(e);

  // Every code point asked for once, in order, and the stand-in for those
  // the font lacks.
  std::vector<uint32_t> wanted;
  for (uint32_t c : codes)
    if (std::find(wanted.begin(), wanted.end(), c) == wanted.end()) wanted.push_back(c);
  font = TtfFont{};
  for (uint32_t c : {0xFFFDu, (uint32_t)'?'})
    if (FT_Get_Char_Index(face, c) != 0) {
      font.fallback = (int)c;
      if (std::find(wanted.begin(), wanted.end(), c) == wanted.end()) wanted.push_back(c);
      break;
    }

  std::vector<Bitmap> glyphs;
  int ox = 0, oy = 0;
  for (uint32_t c : wanted) {
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& b = face->glyph->bitmap;
    // The copy below takes one byte per pixel, which a font's embedded one-bit or colour bitmaps
    // would not match.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
    Bitmap g;
    g.code = c;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.w = (int)b.width;
    g.h = (int)b.rows;
    g.advance = Pixels(face->glyph->advance.x);
    g.alpha.resize((size_t)g.w * g.h);
    // Rows are copied one at a time because FreeType's pitch may differ from the width. A space
    // has no pixels but still keeps its advance and a cell.
    for (int y = 0; y < g.h; y++)
      if (g.w > 0) std::memcpy(&g.alpha[(size_t)y * g.w], b.buffer + (ptrdiff_t)y * b.pitch, g.w);
    // The pen origin sits far enough into the cell for the glyph reaching furthest left and the
    // one rising highest: lefts of -2 and 1 give ox 2.
    if (g.w > 0 && g.h > 0) {
      ox = std::max(ox, -g.left);
      oy = std::max(oy, g.top);
    }
    glyphs.push_back(std::move(g));
  }
  if (glyphs.empty()) return "it has none of the characters asked for";

  // One square sprite side for all, even so that its middle is a whole pixel.
  int side = 2;
  // With ox 2, a glyph with left 1 and width 11 needs 14 pixels across.
  for (const Bitmap& g : glyphs)
    if (g.w > 0 && g.h > 0) side = std::max({side, ox + g.left + g.w, oy - g.top + g.h});
  side += side % 2;
  const int n = (int)glyphs.size();
  // The smallest square grid that fits: 10 glyphs take 4 columns and 3 rows.
  int columns = 1;
  while (columns * columns < n) columns++;
  const int rows = (n + columns - 1) / columns;
  w = columns * side;
  h = rows * side;
  rgba.assign((size_t)w * h * 4, 0);
  for (int k = 0; k < n; k++) {
    const Bitmap& g = glyphs[k];
    // Glyph 5 in 4 columns of side 14 has its cell at 14, 14; adding the origin and bearings lines
    // up all pens and baselines.
    const int x0 = (k % columns) * side + ox + g.left, y0 = (k / columns) * side + oy - g.top;
    for (int y = 0; y < g.h; y++)
      for (int x = 0; x < g.w; x++) {
        const unsigned char a = g.alpha[(size_t)y * g.w + x];
        if (a == 0) continue;
        unsigned char* p = &rgba[((size_t)(y0 + y) * w + x0 + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = a;
      }
    font.glyphs[g.code] = TtfGlyph{k, g.advance};
  }
  font.sprite = side;
  font.originX = ox;
  font.originY = oy;
  const FT_Size_Metrics& m = face->size->metrics;
  // The descender is negative below the baseline, so half the sum is the middle's height above it:
  // 768 and -256 give 256, or 4 pixels.
  font.middle = Pixels((m.ascender + m.descender) / 2);

  if (FT_HAS_KERNING(face))
    for (const Bitmap& a : glyphs)
      for (const Bitmap& b : glyphs) {
        FT_Vector d;
        if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a.code), FT_Get_Char_Index(face, b.code),
                           FT_KERNING_DEFAULT, &d) != 0)
          continue;
        const int px = Pixels(d.x);
        // The left glyph's code fills the high 32 bits and the right one's the low; pairs that
        // round to zero are not stored.
        if (px != 0) font.kerning[(uint64_t)a.code << 32 | b.code] = px;
      }
  return "";
}

std::string LoadTtfInto(int slot, const char* path, float pixelSize,
                        const std::vector<uint32_t>& codes) {
  std::vector<unsigned char> bytes;
  // Cleared so that an error left by an earlier call is not reported as this file's.
  errno = 0;
  if (!ReadWholeFile(path, bytes))
    return errno != 0 ? std::strerror(errno) : "it is not a regular file";
  TtfFont font;
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  const std::string why = RasteriseFont(bytes, pixelSize, codes, font, rgba, w, h);
  if (!why.empty()) return why;
  ASys.SheetFromPixels(slot, rgba.data(), (unsigned)w, (unsigned)h, (unsigned)font.sprite);
  if (ASys.iFrames[slot] < 0) return "its glyphs need an atlas past 8192 pixels";
  // Read after the sheet is made, so the font carries the generation of the slot's new picture.
  font.generation = ASys.iGeneration[slot];
  font.pixelSize = pixelSize;
  font.asked = codes;
  TtfFonts[slot] = std::move(font);
  return "";
}
