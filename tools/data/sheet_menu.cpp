// Big menu pictures: backdrop + rotating halo (menu.png), the title logo
// (logo.png) and the framework emblem shown while loading (TavikLogo.png).
#include "sheets.h"

namespace {
struct SpacePalette {
  Col top, bottom, glow, neb1, neb2;
  // Drives the noise and the star positions; the backdrop derives further noise layers from it by
  // adding 3 and 7.
  int seed;
};

void sparkle(const Cell& c, V2 p, float size, Col col) {
  // Limits the work to a small box around the star. It leaves at least 3 px beyond the points for
  // the grown, soft halo; a wider halo needs a larger margin or it is cut off straight.
  int x0 = int(p.x - size - 3), y0 = int(p.y - size - 3), x1 = int(p.x + size + 4),
      y1 = int(p.y + size + 4);
  Shape s = star(p, 4, size, size * 0.16f, -PI / 2);
  fillIn(c, grow(s, 1.5f), solid(alpha(col, 0.25f)), 3, x0, y0, x1, y1);
  fillIn(c, s, solid(col), 1, x0, y0, x1, y1);
}

// Space scene, fully opaque. It is shown magnified (x2.25), so the detail
// is kept soft and stars are only a pixel or two across.
void spaceBackdrop(const Cell& c, const SpacePalette& pal) {
  // The width is used for both axes, so the cell has to be square.
  const float S = float(c.w);
  paintAll(c, [&](V2 p) {
    Col col = mix(pal.top, pal.bottom, p.y / S);
    // Distance from a point a little below the middle, scaled so that the glow ends at 0.7 of the
    // cell's width.
    float r = len(p - V2(S * 0.5f, S * 0.58f)) / (S * 0.7f);
    col = mix(col, pal.glow, 0.45f * (1 - smooth(0, 1, r)));
    float n = fbm(p.x / 120, p.y / 120, 5, pal.seed);
    // A shifted position and another seed make the nebula's hue vary independently of its density
    // in n.
    float n2 = fbm(p.x / 80 + 13, p.y / 80 + 7, 4, pal.seed + 7);
    float cloud = smooth(0.40f, 0.78f, n);
    Col neb = mix(pal.neb1, pal.neb2, smooth(0.3f, 0.7f, n2));
    col = mix(col, neb, cloud * 0.6f);
    float dust = smooth(0.5f, 0.78f, fbm(p.x / 55 + 40, p.y / 55, 4, pal.seed + 3));
    // Dust darkens only where there is cloud, by 40 percent at most, so the clear sky keeps its
    // gradient.
    col = shade(col, 1 - 0.4f * dust * cloud);
    col.a = 1;
    return col;
  });
  // Stars and sparkles draw from this one sequence, so adding or removing a draw in the star loop
  // also moves everything that comes after it.
  Rng rng(uint32_t(pal.seed));
  for (int i = 0; i < 520; i++) {
    V2 p(rng.range(6, S - 6), rng.range(6, S - 6));
    float k = rng.f();
    // Cubing k keeps most stars small: k = 0.5 gives about 0.49 px, and only k = 1 would give
    // 1.45. The threshold of 1.0 below is passed from about k = 0.84.
    float r = 0.35f + k * k * k * 1.1f;
    float b = 0.45f + 0.55f * rng.f();
    Col tint = mix(hex(0xffffff), rng.f() < 0.5f ? hex(0xa8c8ff) : hex(0xffe0b0), rng.f() * 0.6f);
    tint.a = b;
    // The small box keeps 520 fills cheap; 3 px on each side is enough for the largest radius of
    // 1.45.
    fillIn(c, circle(p, r), solid(tint), 1, int(p.x) - 3, int(p.y) - 3, int(p.x) + 4, int(p.y) + 4);
    if (r > 1.0f)
      fillIn(c, circle(p, r + 2), solid(alpha(tint, 0.12f)), 3, int(p.x) - 6, int(p.y) - 6,
             int(p.x) + 7, int(p.y) + 7);
  }
  for (int i = 0; i < 9; i++) {
    V2 p(rng.range(30, S - 30), rng.range(30, S - 30));
    sparkle(c, p, rng.range(4.5f, 8.0f), Col{1, 1, 1, 0.85f});
  }
}

// Semi-transparent starburst; the game spins it slowly behind the title.
void halo(const Cell& c, bool variant) {
  const V2 C(c.w / 2.f, c.h / 2.f);
  paintAll(c, [&](V2 p) {
    V2 d = p - C;
    float r = len(d), a = std::atan2(d.y, d.x);
    // Empty at the centre, full from radius 120 to 150 and gone at 246. These radii are fixed
    // pixels that suit a 504 px cell, whose half width is 252; they do not follow c.
    float fade = smooth(20, 120, r) * (1 - smooth(150, 246, r));
    float al = 0;
    Col col = hex(0xfff3d6);
    if (!variant) {
      float broad = std::pow(0.5f + 0.5f * std::cos(a * 12), 3.f);
      // Adding PI shifts the thin rays to the middle between the twelve broad ones, and the high
      // power makes them narrow.
      float thin = std::pow(0.5f + 0.5f * std::cos(a * 12 + PI), 24.f);
      al = (0.42f * broad + 0.3f * thin) * fade;
      // A soft ring at radius 158, down to about 37 percent 2 px away from it. The base is
      // negative inside the ring, which pow accepts only because the exponent is a whole number.
      al += 0.5f * std::exp(-std::pow((r - 158) / 2.0f, 2.f));
      al += 0.25f * std::exp(-std::pow((r - 168) / 1.2f, 2.f));
      al += 0.22f * std::exp(-std::pow((r - 112) / 1.4f, 2.f));
    } else {
      col = hex(0xd8ecff);
      // Concentric ripples, one every 2 PI / 0.12, or about 52 px.
      float rip = std::pow(0.5f + 0.5f * std::cos(r * 0.12f), 4.f);
      al = 0.3f * rip * fade + 0.08f * fade;
      al += 0.35f * std::exp(-std::pow((r - 200) / 3.0f, 2.f)) * (0.6f + 0.4f * std::cos(a * 40));
    }
    col.a = clamp01(al);
    return col;
  });
  if (!variant) {
    for (int i = 0; i < 36; i++) {
      V2 p = C + polar(200, 2 * PI * i / 36);
      // The dots are 10 degrees apart and every third is larger, so the twelve large ones fall on
      // the broad rays painted above.
      float rr = i % 3 == 0 ? 3.2f : 2.0f;
      fillIn(c, circle(p, rr), solid(Col{1, 0.96f, 0.85f, 0.6f}), 1, int(p.x) - 5, int(p.y) - 5,
             int(p.x) + 6, int(p.y) + 6);
    }
  } else {
    for (int i = 0; i < 8; i++) {
      V2 p = C + polar(i % 2 ? 150 : 225, 2 * PI * i / 8 + 0.2f);
      sparkle(c, p, i % 2 ? 9 : 13, Col{1, 1, 1, 0.7f});
    }
  }
}
}  // namespace

Image makeMenu(Fonts&) {
  // Four cells of 504 px in a 2 x 2 grid: two backdrops, then two halos.
  Image img(1008, 1008);
  spaceBackdrop(cellOf(img, 504, 0),
                {hex(0x060a26), hex(0x1a1452), hex(0x2a4cb0), hex(0x1f7fc2), hex(0x6c3ccf), 11});
  spaceBackdrop(cellOf(img, 504, 1),
                {hex(0x12061f), hex(0x3a0f4a), hex(0x8a2f8f), hex(0xc8408f), hex(0x4a3ad0), 23});
  halo(cellOf(img, 504, 2), false);
  halo(cellOf(img, 504, 3), true);
  return img;
}

namespace {
// Extruded, outlined game title lettering.
struct Lettering {
  Col faceTop, faceMid, faceBottom, side, outline;
  float depth, outlineW;
};

// The offset off moves the field into sheet coordinates. The values capTop and baseline only place
// the gradients and must already be in those coordinates, or the colours slide off the letters.
void drawLettering(const Cell& c, const Field& f, V2 off, float capTop, float baseline,
                   const Lettering& L) {
  Shape T = fieldShape(f, off);
  Shape body = [T, L](V2 p) {
    float d = T(p);
    // Takes the union of the letters with copies moved down 1 px at a time, which forms the solid
    // side. Each sample evaluates T depth + 1 times, so a deep extrusion is slow.
    for (float k = 1; k <= L.depth; k += 1) d = std::min(d, T(p - V2(0, k)));
    return d;
  };
  dropShadow(c, grow(body, L.outlineW), V2(0, L.outlineW * 0.6f), 0.45f, L.outlineW);
  fill(c, grow(body, L.outlineW), L.outline);
  fill(c, body,
       linear(V2(0, baseline - 8), V2(0, baseline + L.depth), shade(L.side, 1.1f),
              shade(L.side, 0.75f)));
  fill(c, T, linear3(V2(0, capTop), V2(0, baseline), L.faceTop, L.faceMid, L.faceBottom));
  // bright rim along the upper edges, softer shading along the lower ones
  fill(c, T - moved(T, V2(0, 3.5f)), Col{1, 1, 1, 0.55f});
  // Subtracting a copy moved upwards leaves only the strip along the lower edges, just as the copy
  // moved downwards leaves the upper ones.
  fill(c, T - moved(T, V2(0, -2.5f)), alpha(L.side, 0.45f));
  float mid = mixf(capTop, baseline, 0.45f);
  fill(c, T & halfplane(V2(0, mid), V2(0.05f, 1)),
       linear(V2(0, capTop), V2(0, mid), Col{1, 1, 1, 0.35f}, Col{1, 1, 1, 0.08f}));
}
}  // namespace

Image makeLogo(Fonts& f) {
  Image img(1024, 1024);
  Cell all = whole(img);
  const int bandTop = 256, bandH = 512;

  const std::string title = "Test Game", sub = "TavikFrame";
  GlyphInfo ti, si;
  float tw = textWidth(f.bold, title, 100, 1, 0, &ti);
  // Scales the size so that the title's ink is 860 px wide: a width of 500 at size 100 gives 172.
  // The title must have visible ink, since the width is a divisor.
  float emT = 100 * 860 / (ti.x1 - ti.x0);
  // Measured again at the final size, because the layout and the twinkles below read ti.
  textWidth(f.bold, title, emT, 1, 0, &ti);
  (void)tw;
  float emS = emT * 0.46f;
  float trackS = emS * 0.06f;
  textWidth(f.bold, sub, emS, 1, trackS, &si);

  // Stack title and subtitle and centre the pair in the visible band.
  const float gap = 58;
  // Here y0 is the top of the ink relative to the baseline and negative, so its negation is the
  // height above the baseline.
  float titleCap = -ti.y0, subCap = -si.y0;
  // The 24 is the part of the plate below the subtitle. For cap heights of 150 and 70 the block is
  // 302 px, which puts the title's baseline at 256 + 105 + 150 = 511 and the subtitle's at 639.
  float blockH = titleCap + gap + subCap + 24;
  float titleBase = bandTop + (bandH - blockH) / 2 + titleCap;
  float subBase = titleBase + gap + subCap;

  // The masks cover only the band, so text is drawn with bandTop subtracted, and the shapes made
  // from them must add it back as an offset.
  Mask mt(1024, bandH, 3), ms(1024, bandH, 3);
  drawText(f.bold, mt, title, emT, 1, 512 - (ti.x0 + ti.x1) / 2, titleBase - bandTop, 0);
  drawText(f.bold, ms, sub, emS, 1, 512 - (si.x0 + si.x1) / 2, subBase - bandTop, trackS);
  Field ft = toField(mt), fs = toField(ms);

  // A ribbon-like plate behind the subtitle ties the two lines together.
  float plateHalfW = (si.x1 - si.x0) / 2 + 46;
  float plateY = subBase - subCap / 2;
  // The corner radius equals half the height, which makes the ends fully round.
  Shape plate = box(V2(512, plateY), V2(plateHalfW, subCap / 2 + 24), subCap / 2 + 24);
  dropShadow(all, grow(plate, 8), V2(0, 8), 0.4f, 12);
  fill(all, grow(plate, 8), hex(0x1a0b38));
  fill(all, plate, linear(V2(0, plateY - 50), V2(0, plateY + 50), hex(0x6a2fd0), hex(0x2b1580)));
  fill(all, plate - moved(plate, V2(0, 4)), Col{1, 1, 1, 0.3f});

  drawLettering(
      all, ft, V2(0, bandTop), titleBase - titleCap, titleBase,
      {hex(0xfff6a8), hex(0xffc21f), hex(0xff6a1a), hex(0xb8340f), hex(0x2a0b40), 12, 13});
  Shape S = fieldShape(fs, V2(0, bandTop));
  fill(all, grow(S, 6), hex(0x140a30));
  fill(all, S,
       linear3(V2(0, subBase - subCap), V2(0, subBase), hex(0xe6ffff), hex(0x6fe3ff),
               hex(0x2a8cf0)));
  fill(all, S - moved(S, V2(0, 2.5f)), Col{1, 1, 1, 0.6f});

  // A few twinkles around the title.
  Cell c = all;
  sparkle(c, V2(512 - (ti.x1 - ti.x0) / 2 - 6, titleBase - titleCap - 6), 22, hex(0xfffbe0));
  sparkle(c, V2(512 + (ti.x1 - ti.x0) / 2 - 10, titleBase + 22), 16, hex(0xfffbe0));
  sparkle(c, V2(512 + (ti.x1 - ti.x0) / 2 + 12, titleBase - titleCap + 10), 12, hex(0xfffbe0));
  return img;
}

Image makeTavikLogo(Fonts& f) {
  Image img(800, 800);
  Cell c = whole(img);
  const V2 C(400, 345);
  const Col ink = hex(0x190a35);

  // Badge: dark rim, gold ring, deep blue face.
  dropShadow(c, circle(C, 322), V2(0, 10), 0.5f, 18);
  fill(c, circle(C, 322), ink);
  Shape goldRing = circle(C, 312) - circle(C, 270);
  fill(c, goldRing,
       bevel(goldRing, linear(C - V2(220, 220), C + V2(220, 220), hex(0xfff0a0), hex(0xd07818)), 12,
             0.6f));
  fill(c, ring(C, 291, 1.5f), alpha(hex(0x8a4a08), 0.5f));
  for (int i = 0; i < 24; i++) {
    V2 p = C + polar(291, 2 * PI * i / 24 + PI / 24);
    Shape stud = circle(p, 6);
    fillIn(c, grow(stud, 2), solid(alpha(hex(0x6a3206), 0.6f)), 1, int(p.x) - 10, int(p.y) - 10,
           int(p.x) + 11, int(p.y) + 11);
    fillIn(c, stud, sphere(p, 6, hex(0xfff2c0)), 1, int(p.x) - 10, int(p.y) - 10, int(p.x) + 11,
           int(p.y) + 11);
  }
  // Slightly larger than the face, so 8 px of ink remain between it and the gold ring.
  fill(c, circle(C, 270), ink);
  Shape face = circle(C, 262);
  fill(c, face, radial(C - V2(60, 110), 380, hex(0x48d2ff), hex(0x2a148a)));
  fill(c, face, [&](V2 p) {
    V2 d = p - C;
    float a = std::atan2(d.y, d.x);
    float w = std::pow(0.5f + 0.5f * std::cos(a * 14), 6.f);
    // Fourteen faint rays that fade in from radius 40 to 200, so they do not meet in a bright spot
    // at the centre.
    return Col{1, 1, 1, 0.10f * w * smooth(40, 200, len(d))};
  });
  // The subtracted disc is smaller and lower: it leaves 12 px uncovered at the top and nothing at
  // the bottom, so the rim seems to cast a shadow on the face.
  fill(c, face - circle(C + V2(0, 8), 258), alpha(hex(0x0a0430), 0.6f));

  // The T, extruded like a block letter.
  Shape bar = box(V2(400, 200), V2(170, 44), 20);
  Shape stem = grow(polygon({V2(352, 226), V2(448, 226), V2(432, 452), V2(368, 452)}), 14);
  Shape T = bar | stem;
  // The same downward extrusion as in drawLettering, 16 px deep; the face is painted over it
  // afterwards.
  Shape body = [T](V2 p) {
    float d = T(p);
    for (int k = 1; k <= 16; k++) d = std::min(d, T(p - V2(0, float(k))));
    return d;
  };
  dropShadow(c, grow(body, 10), V2(6, 12), 0.45f, 18);
  fill(c, grow(body, 10), ink);
  fill(c, body, linear(V2(0, 200), V2(0, 480), hex(0xe06a12), hex(0x8a2a08)));
  Paint tFace = linear3(V2(0, 160), V2(0, 460), hex(0xffffff), hex(0xffe9a6), hex(0xffb43a));
  fill(c, T, bevel(T, tFace, 10, 0.35f));
  fill(c, T & halfplane(V2(0, 205), V2(0.15f, 1)), Col{1, 1, 1, 0.3f});

  // Ribbon with the name.
  const float ry = 560;
  // The fifth point cuts the notch into the tail's outer end. The inner end runs under the band,
  // which starts at x = 118 and is painted later.
  Shape tailL = polygon(
      {V2(58, ry - 26), V2(170, ry - 26), V2(170, ry + 82), V2(58, ry + 82), V2(98, ry + 28)});
  Shape tailR = polygon(
      {V2(742, ry - 26), V2(630, ry - 26), V2(630, ry + 82), V2(742, ry + 82), V2(702, ry + 28)});
  // The folds fill the corner between the band's lower edge and the tail's. They must be painted
  // after the tails and before the band.
  Shape foldL = polygon({V2(120, ry + 56), V2(170, ry + 56), V2(170, ry + 82)});
  Shape foldR = polygon({V2(680, ry + 56), V2(630, ry + 56), V2(630, ry + 82)});
  Shape band = box(V2(400, ry), V2(282, 56), 6);
  dropShadow(c, grow(tailL | tailR | band, 8), V2(0, 10), 0.45f, 14);
  fill(c, grow(tailL | tailR, 8), ink);
  fill(c, tailL | tailR, linear(V2(0, ry - 30), V2(0, ry + 90), hex(0xd42a6a), hex(0x7a0d3a)));
  fill(c, foldL | foldR, hex(0x4a0622));
  fill(c, grow(band, 8), ink);
  fill(c, band,
       linear3(V2(0, ry - 56), V2(0, ry + 56), hex(0xff7aa8), hex(0xf0306f), hex(0xa8124a)));
  fill(c, band - moved(band, V2(0, 5)), Col{1, 1, 1, 0.35f});
  fill(c, box(V2(400, ry - 44), V2(270, 1.5f)) | box(V2(400, ry + 44), V2(270, 1.5f)),
       Col{1, 0.85f, 0.9f, 0.45f});

  Mask m(800, 800, 2);
  const std::string name = "TAVIK";
  const float em = 104, track = 10;
  GlyphInfo gi;
  textWidth(f.bold, name, em, 1, track, &gi);
  // Half the cap height below the ribbon's middle, so the capitals are centred on it; a height of
  // 74 puts the baseline at 597.
  float base = ry + (-gi.y0) / 2;
  drawText(f.bold, m, name, em, 1, 400 - (gi.x0 + gi.x1) / 2, base, track);
  Field fn = toField(m);
  Shape N = fieldShape(fn);
  dropShadow(c, grow(N, 5), V2(0, 6), 0.45f, 6);
  fill(c, grow(N, 6), ink);
  fill(c, N, linear(V2(0, base + gi.y0), V2(0, base), hex(0xffffff), hex(0xffe2ee)));

  Mask m2(800, 800, 2);
  const std::string word = "FRAME";
  const float em2 = 62, track2 = 20;
  // Overwrites the measurements in gi, so everything that needs those of the first word has to
  // come before this call.
  textWidth(f.bold, word, em2, 1, track2, &gi);
  float base2 = 742;
  drawText(f.bold, m2, word, em2, 1, 400 - (gi.x0 + gi.x1) / 2, base2, track2);
  Field fw = toField(m2);
  Shape W = fieldShape(fw);
  dropShadow(c, grow(W, 7), V2(0, 6), 0.5f, 8);
  fill(c, grow(W, 7), ink);
  fill(c, W, linear(V2(0, base2 + gi.y0), V2(0, base2), hex(0xfff3b0), hex(0xf0a020)));
  fill(c, W - moved(W, V2(0, 2.5f)), Col{1, 1, 1, 0.5f});
  return img;
}
