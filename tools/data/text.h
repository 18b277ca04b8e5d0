// FreeType glue: glyph outlines are rasterised at a multiple of the target
// resolution, then turned into a coverage map plus a signed distance field
// so text can get outlines, shadows and gradients like any other shape.
#pragma once
#include <ft2build.h>

#include <string>
#include <vector>
#include FT_FREETYPE_H

#include "raster.h"

struct Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit Face(const std::string& path);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
};

// High resolution coverage buffer; w/h are output pixels, ss the oversampling.
struct Mask {
  int w, h, ss;
  std::vector<float> v;  // (w*ss) x (h*ss)
  Mask(int w_, int h_, int ss_) : w(w_), h(h_), ss(ss_), v(size_t(w_) * ss_ * h_ * ss_, 0.f) {}
};

struct GlyphInfo {
  float advance = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // ink box, pen at origin, y down
  bool empty = true;
};

// em: pixel size; sx: horizontal squeeze; hint: light (vertical only) hinting.
GlyphInfo glyphInfo(Face& f, unsigned code, float em, float sx, bool hint);
void drawGlyph(Face& f, Mask& m, unsigned code, float em, float sx, float penX, float baseY,
               bool hint);
// Width of a laid-out string (with kerning and extra tracking) and its ink box.
float textWidth(Face& f, const std::string& s, float em, float sx, float tracking,
                GlyphInfo* ink = nullptr);
void drawText(Face& f, Mask& m, const std::string& s, float em, float sx, float penX, float baseY,
              float tracking);

struct Field {
  int w = 0, h = 0;
  std::vector<float> cov, dist;  // output resolution; dist in output pixels
};
Field toField(const Mask& m);
// The field as a shape placed with its top-left corner at off.
Shape fieldShape(const Field& f, V2 off = V2());
