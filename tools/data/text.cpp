// text.cpp — the FreeType glue of text.h: glyph metrics, rasterising glyphs
// and text into coverage masks, kerning, and the distance field (an exact
// Euclidean distance transform) that outlines are drawn from.
#include "text.h"

#include <cstdio>
#include <cstdlib>

#include FT_OUTLINE_H
#include FT_BBOX_H

// FT_New_Face runs only once the library has started, and failure of either call ends the process,
// so a constructed Face holds two usable handles.
Face::Face(const std::string& path) {
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, path.c_str(), 0, &face)) {
    std::fprintf(stderr, "cannot load font %s\n", path.c_str());
    std::exit(1);
  }
}
Face::~Face() {
  // The face goes first because closing the library also destroys the faces opened from it.
  if (face) FT_Done_Face(face);
  if (lib) FT_Done_FreeType(lib);
}

// The returned slot belongs to the face and is overwritten by the next load, so callers must
// finish with its outline before loading again. A code the font lacks maps to glyph index 0, the
// font's missing-glyph shape, and is not an error.
static FT_GlyphSlot load(Face& f, unsigned code, float em, bool hint) {
  // At 72 dpi a point equals a pixel, so em is passed as pixels in 1/64 units: 20.5 becomes 1312.
  FT_Set_Char_Size(f.face, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72);
  FT_UInt gi = FT_Get_Char_Index(f.face, code);
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (hint ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING);
  if (FT_Load_Glyph(f.face, gi, flags)) {
    std::fprintf(stderr, "cannot load glyph %u\n", code);
    std::exit(1);
  }
  return f.face->glyph;
}

GlyphInfo glyphInfo(Face& f, unsigned code, float em, float sx, bool hint) {
  FT_GlyphSlot g = load(f, code, em, hint);
  GlyphInfo gi;
  // The hinted advance is in 1/64 pixel, the unhinted linear one in 1/65536 pixel and free of grid
  // rounding.
  gi.advance = (hint ? g->advance.x / 64.f : g->linearHoriAdvance / 65536.f) * sx;
  if (g->outline.n_points > 0) {
    FT_BBox bb;
    FT_Outline_Get_BBox(&g->outline, &bb);
    gi.x0 = bb.xMin / 64.f * sx;
    gi.x1 = bb.xMax / 64.f * sx;
    // Negating y swaps the ends: a yMax of 640 becomes a top edge y0 of -10.
    gi.y0 = -bb.yMax / 64.f;
    gi.y1 = -bb.yMin / 64.f;
    gi.empty = false;
  }
  return gi;
}

namespace {
struct SpanCtx {
  Mask* m;
  int W, H;
};
void spanFn(int y, int count, const FT_Span* spans, void* user) {
  SpanCtx* c = static_cast<SpanCtx*>(user);
  int row = c->H - 1 - y;
  if (row < 0 || row >= c->H) return;
  float* line = &c->m->v[size_t(row) * c->W];
  for (int i = 0; i < count; i++) {
    float cv = spans[i].coverage / 255.f;
    // Taking the maximum keeps coverage within 1 where neighbouring glyphs overlap; adding would
    // exceed it.
    for (int x = spans[i].x; x < spans[i].x + spans[i].len; x++)
      if (x >= 0 && x < c->W) line[x] = std::max(line[x], cv);
  }
}
}  // namespace

void drawGlyph(Face& f, Mask& m, unsigned code, float em, float sx, float penX, float baseY,
               bool hint) {
  FT_GlyphSlot g = load(f, code, em, hint);
  if (g->outline.n_points == 0) return;
  const int W = m.w * m.ss, H = m.h * m.ss;
  FT_Matrix mat;
  // The glyph is loaded at output size and enlarged here, so hinting fits the output pixel grid,
  // not the finer one of the mask. With sx 0.5 and ss 4 it grows 2 times across and 4 times down.
  mat.xx = FT_Fixed(std::lround(sx * m.ss * 65536.0));
  mat.yy = FT_Fixed(m.ss) * 65536;
  mat.xy = mat.yx = 0;
  FT_Outline_Transform(&g->outline, &mat);
  // FreeType's y axis points up; the mask's rows go down.
  FT_Outline_Translate(&g->outline, FT_Pos(std::lround(penX * m.ss * 64.0)),
                       FT_Pos(std::lround((H - baseY * m.ss) * 64.0)));
  SpanCtx ctx{&m, W, H};
  FT_Raster_Params p{};
  p.source = &g->outline;
  // Direct mode hands spans to spanFn instead of filling a bitmap, and the clip flag makes
  // clip_box apply to them.
  p.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  p.gray_spans = spanFn;
  p.user = &ctx;
  p.clip_box.xMin = 0;
  p.clip_box.yMin = 0;
  p.clip_box.xMax = W;
  p.clip_box.yMax = H;
  FT_Outline_Render(f.lib, &g->outline, &p);
}

static float kern(Face& f, unsigned prev, unsigned code, float em) {
  if (!prev || !FT_HAS_KERNING(f.face)) return 0;
  FT_Set_Char_Size(f.face, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72);
  FT_Vector d;
  FT_Get_Kerning(f.face, FT_Get_Char_Index(f.face, prev), FT_Get_Char_Index(f.face, code),
                 FT_KERNING_UNFITTED, &d);
  return d.x / 64.f;
}

float textWidth(Face& f, const std::string& s, float em, float sx, float tracking, GlyphInfo* ink) {
  float pen = 0;
  unsigned prev = 0;
  GlyphInfo box;
  bool first = true;
  for (unsigned char ch : s) {
    pen += kern(f, prev, ch, em) * sx;
    GlyphInfo g = glyphInfo(f, ch, em, sx, false);
    if (!g.empty) {
      if (first) {
        // The first inked glyph replaces the zero box, which would otherwise pull the ink bounds
        // to the origin.
        box = g;
        box.x0 += pen;
        box.x1 += pen;
        first = false;
      } else {
        box.x0 = std::min(box.x0, pen + g.x0);
        box.x1 = std::max(box.x1, pen + g.x1);
        box.y0 = std::min(box.y0, g.y0);
        box.y1 = std::max(box.y1, g.y1);
      }
    }
    pen += g.advance + tracking;
    prev = ch;
  }
  if (ink) *ink = box;
  // Tracking belongs between glyphs, so the last one is taken back: three advances of 10 with
  // tracking 2 give 36 - 2 = 34.
  return pen - tracking;
}

// The pen moves by the same unhinted advances, kerning and tracking as in textWidth, so drawn text
// matches its measured width.
void drawText(Face& f, Mask& m, const std::string& s, float em, float sx, float penX, float baseY,
              float tracking) {
  unsigned prev = 0;
  for (unsigned char ch : s) {
    penX += kern(f, prev, ch, em) * sx;
    drawGlyph(f, m, ch, em, sx, penX, baseY, false);
    penX += glyphInfo(f, ch, em, sx, false).advance + tracking;
    prev = ch;
  }
}

// Felzenszwalb & Huttenlocher squared distance transform along one line.
static void edt1(const double* f, int n, double* d, int* v, double* z) {
  const double INF = 1e20;
  // k is the last parabola of the lower envelope, v holds the apex positions and z the borders
  // between them, hence n + 1 entries in z.
  int k = 0;
  v[0] = 0;
  z[0] = -INF;
  z[1] = INF;
  for (int q = 1; q < n; q++) {
    double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    // A crossing at or before the previous border means parabola k is hidden, so it is dropped.
    // The lowest possible s is about -5e19, above z[0], so k stays at 0 or more.
    while (s <= z[k]) {
      k--;
      s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    }
    k++;
    v[k] = q;
    z[k] = s;
    z[k + 1] = INF;
  }
  k = 0;
  for (int q = 0; q < n; q++) {
    while (z[k + 1] < q) k++;
    double dq = q - v[k];
    d[q] = dq * dq + f[v[k]];
  }
}

// Squared distances split by axis, so columns then rows give the exact result. For a seed at
// (0,0), the column pass leaves 16 at (0,4) and the row pass makes 9 + 16 = 25 at (3,4).
static std::vector<float> edt2(const std::vector<char>& seed, int W, int H) {
  const double INF = 1e20;
  int n = std::max(W, H);
  std::vector<double> f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  std::vector<float> out(size_t(W) * H);
  for (int x = 0; x < W; x++) {
    for (int y = 0; y < H; y++) f[y] = seed[size_t(y) * W + x] ? 0 : INF;
    edt1(f.data(), H, d.data(), v.data(), z.data());
    // A column without seeds yields about 1e20; capped at 1e18 it still exceeds real distances,
    // and row crossings stay well inside the 1e20 limits of z.
    for (int y = 0; y < H; y++) out[size_t(y) * W + x] = float(std::min(d[y], 1e18));
  }
  for (int y = 0; y < H; y++) {
    for (int x = 0; x < W; x++) f[x] = out[size_t(y) * W + x];
    edt1(f.data(), W, d.data(), v.data(), z.data());
    for (int x = 0; x < W; x++) out[size_t(y) * W + x] = float(d[x]);
  }
  return out;
}

Field toField(const Mask& m) {
  const int W = m.w * m.ss, H = m.h * m.ss;
  std::vector<char> in(size_t(W) * H), out(size_t(W) * H);
  for (size_t i = 0; i < in.size(); i++) {
    in[i] = m.v[i] >= 0.5f;
    out[i] = !in[i];
  }
  std::vector<float> dIn = edt2(out, W, H);  // inside pixels: distance to outside
  std::vector<float> dOut = edt2(in, W, H);  // outside pixels: distance to inside
  Field fl;
  fl.w = m.w;
  fl.h = m.h;
  fl.cov.assign(size_t(m.w) * m.h, 0.f);
  fl.dist.assign(size_t(m.w) * m.h, 0.f);
  const float k = 1.f / (m.ss * m.ss);
  for (int y = 0; y < m.h; y++)
    for (int x = 0; x < m.w; x++) {
      float c = 0, d = 0;
      for (int j = 0; j < m.ss; j++)
        for (int i = 0; i < m.ss; i++) {
          size_t idx = size_t(y * m.ss + j) * W + (x * m.ss + i);
          c += m.v[idx];
          // Distances run between sample centres while the edge lies halfway, so samples either
          // side of it, 1 apart, get -0.5 and +0.5: negative inside, positive outside.
          d += in[idx] ? -(std::sqrt(dIn[idx]) - 0.5f) : (std::sqrt(dOut[idx]) - 0.5f);
        }
      fl.cov[size_t(y) * m.w + x] = c * k;
      // k averages the ss by ss samples, and the further division by ss turns sample units into
      // output pixels: 8 samples at ss 4 are 2 pixels.
      fl.dist[size_t(y) * m.w + x] = d * k / m.ss;
    }
  return fl;
}

Shape fieldShape(const Field& f, V2 off) {
  // The shape keeps a pointer, not a copy, so the Field must outlive it and stay in place.
  const Field* fp = &f;
  return [fp, off](V2 p) {
    // Values sit at pixel centres, hence the half-pixel shift; points beyond the field then take
    // its nearest border value.
    float x = p.x - off.x - 0.5f, y = p.y - off.y - 0.5f;
    x = std::min(std::max(x, 0.f), float(fp->w - 1));
    y = std::min(std::max(y, 0.f), float(fp->h - 1));
    // Stopping at w - 2 keeps the right-hand neighbour in the row: for w 10 and x 9, ix is 8 and
    // tx is 1, which reads column 9 exactly.
    int ix = std::min(int(x), fp->w - 2), iy = std::min(int(y), fp->h - 2);
    float tx = x - ix, ty = y - iy;
    const float* d = fp->dist.data();
    size_t i = size_t(iy) * fp->w + ix;
    float a = mixf(d[i], d[i + 1], tx);
    float b = mixf(d[i + fp->w], d[i + fp->w + 1], tx);
    return mixf(a, b, ty);
  };
}
