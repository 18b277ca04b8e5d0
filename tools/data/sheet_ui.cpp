// Menu buttons (icons.png, 64 px) and option-row icons (options.png, 32 px).
#include "sheets.h"

namespace {
// Draws two sheets of 12 pictures each: 64 px menu buttons and 32 px option icons. Shapes are
// functions from a point to a signed distance, negative inside, so |, & and - combine parts before
// anything is painted. Each cell is then built in layers, shadow, ink outline, then fill, and
// later layers cover earlier ones, so the order of calls matters. Button pictograms go through
// emblem on a face drawn beforehand; option icons go through pict straight onto the cell.
const Col kInk = hex(0x1b1432);  // outline colour shared by all UI art

// Glossy round button. The domed face reads as "pressable" even when the
// button is drawn small.
void roundButton(const Cell& c, V2 ctr, float R, Col light, Col dark) {
  Shape disc = circle(ctr, R);
  dropShadow(c, disc, V2(0, 2.5f), 0.45f, 3);
  fill(c, disc, kInk);
  // The face is 2.5 px smaller than the ink disc, which leaves the outline: R = 27 gives r = 24.5.
  float r = R - 2.5f;
  fill(c, circle(ctr, r), linear(ctr - V2(0, r), ctr + V2(0, r), light, dark));
  // Subtracting a raised, smaller circle leaves a shaded crescent at the bottom: the face ends
  // 24.5 below the centre and the cut at 21, so it is 3.5 px thick and vanishes at the top. The
  // next line mirrors this for a light crescent at the top.
  fill(c, circle(ctr, r) - circle(ctr - V2(0, 2.5f), r - 1.0f), alpha(shade(dark, 0.6f), 0.75f));
  fill(c, circle(ctr, r) - circle(ctr + V2(0, 1.5f), r - 0.8f), Col{1, 1, 1, 0.4f});
  // The ellipse reaches just past the centre line, where the gradient is down to 0.04 alpha, so
  // its lower edge hardly shows. The inner circle keeps the gloss off the rim.
  Shape gloss = circle(ctr, r - 2.5f) & ellipse(ctr - V2(0, r * 0.45f), V2(r * 0.78f, r * 0.48f));
  fill(c, gloss, linear(ctr - V2(0, r), ctr, Col{1, 1, 1, 0.5f}, Col{1, 1, 1, 0.04f}));
}

// White pictogram on a button face.
void emblem(const Cell& c, const Shape& s) {
  dropShadow(c, s, V2(0, 2), 0.35f, 2.5f);
  fill(c, grow(s, 1.4f), alpha(kInk, 0.65f));
  // The gradient is fixed to the cell, not the shape, so emblems of different sizes share the same
  // lighting.
  fill(c, s, linear(V2(0, 14), V2(0, 50), hex(0xffffff), hex(0xdde4f7)));
}

// `a` is the middle of the flat left edge and h sets the size. It needs h > 3.2, or the inset
// corners cross over.
Shape playTriangle(V2 a, float h) {
  // Rounded corners: inset polygon grown back out.
  const float r = 1.6f;
  // Growing by r puts the left edge back on a.x. With h = 13 the inset tip lies 16.3 right of `a`,
  // and the rounded one 17.9.
  return grow(polygon({a + V2(r, -h + 2 * r), a + V2(r, h - 2 * r), a + V2(h * 1.5f - 2 * r, 0)}),
              r);
}

Shape speaker(V2 o, float k) {
  // o: centre of the magnet box; k scales the whole glyph
  Shape body = box(o, V2(3.2f, 5.2f) * k, 1.0f * k);
  // The cone starts at 1.5, inside the box that ends at 3.2, so the two join without a seam.
  Shape cone = polygon({o + V2(1.5f, -5.2f) * k, o + V2(9.5f, -12.5f) * k, o + V2(9.5f, 12.5f) * k,
                        o + V2(1.5f, 5.2f) * k});
  return body | grow(cone, 0.6f * k);
}

void steelCog(const Cell& c, V2 ctr) {
  // The 15.5 hole shrinks to 13.5 once the outline grows by 2. That just takes goldHub, whose
  // larger radius is 12 plus a 1.5 outline; change these together.
  Shape s = gear(ctr, 10, 28.5f, 23.0f, 3.4f, 5.6f, 0) - circle(ctr, 15.5f);
  dropShadow(c, s, V2(0, 2), 0.35f, 3);
  fill(c, grow(s, 2.0f), kInk);
  Paint metal = linear(ctr - V2(22, 22), ctr + V2(22, 22), hex(0xf4f7fd), hex(0x7d8bb3));
  fill(c, s, bevel(s, metal, 3.0f, 0.7f));
  // A dark line with a light one just outside it reads as an engraved groove.
  fill(c, ring(ctr, 20.0f, 0.55f), alpha(kInk, 0.35f));
  fill(c, ring(ctr, 20.9f, 0.45f), Col{1, 1, 1, 0.35f});
}

void goldHub(const Cell& c, V2 ctr) {
  Shape s = gear(ctr, 7, 12.0f, 9.0f, 2.1f, 3.4f, 0.2f) - circle(ctr, 3.2f);
  fill(c, grow(s, 1.5f), kInk);
  Paint gold = linear(ctr - V2(10, 10), ctr + V2(10, 10), hex(0xffe98a), hex(0xd9761f));
  fill(c, s, bevel(s, gold, 2.2f, 0.7f));
  fill(c, ring(ctr, 6.2f, 0.5f), alpha(hex(0x7a3a0c), 0.6f));
}

// Seamless tile: four bevelled squares per 64 px, computed on coordinates
// taken modulo 32 so opposite edges are identical.
void backdropTile(const Cell& c) {
  const V2 mid(16, 16);
  Shape sq = box(mid, V2(12.5f, 12.5f), 4.0f);
  // |x| + |y| times 1/√2 is the distance across the diamond's slanted edge, so the outline crosses
  // the axes about 6.4 px from the middle.
  Shape diamond = [mid](V2 p) {
    return (std::fabs(p.x - mid.x) + std::fabs(p.y - mid.y)) * 0.7071f - 4.5f;
  };
  paintAll(c, [&](V2 p) {
    V2 q(std::fmod(p.x, 32.f), std::fmod(p.y, 32.f));
    // Checkerboard: pixel (40, 10) gives 1 + 0, so alt; (40, 40) gives 2, so plain. Two squares
    // each way keep the pattern unbroken from tile to tile.
    bool alt = ((int(p.x) / 32) + (int(p.y) / 32)) % 2;
    Col groove = hex(0x4a5c98);
    Col face = alt ? hex(0x9fb3e6) : hex(0xb4c3ef);
    Paint lit = bevel(sq, solid(face), 4.5f, 0.45f);
    float d = sq(q);
    // One pixel of antialiasing: d = -0.5 is all face, 0 is half, 0.5 is all groove.
    Col col = mix(groove, lit(q), clamp01(0.5f - d));
    // small embossed diamond in the middle of every other square
    if (alt) {
      float dd = diamond(q);
      // Using |dd| draws only the diamond's outline: full strength within 0.1 px of the edge,
      // nothing beyond 1.1 px.
      float t = clamp01(0.5f - std::fabs(dd) + 0.6f);
      Col edge = (q.y < mid.y) ? shade(face, 0.82f) : shade(face, 1.25f);
      col = mix(col, edge, t);
    }
    // soft drop along the bottom/right of each square, cast into the groove
    float sh = sq(q - V2(1.5f, 1.5f));
    // Only the groove is darkened. At q = (29, 16) the shifted square gives sh = -1, full shadow;
    // at (3, 16) it gives 2, none. The shadow ends near 30.5, short of the wrap at 32, so the tile
    // stays seamless.
    if (d > 0) col = mix(col, shade(groove, 0.75f), 0.6f * clamp01(0.5f - sh));
    col.a = 1;
    return col;
  });
}

Shape trophy(V2 o) {
  Shape cup = box(o + V2(0, -9), V2(9.5f, 3.5f), 1.0f) |
              (circle(o + V2(0, -7), 9.5f) & halfplane(o + V2(0, -7), V2(0, -1)));
  // halfplane keeps the side its normal points away from, so only the outer half of each ring
  // remains and the handles don't cross the cup.
  Shape handles = (ring(o + V2(-9.5f, -5), 4.2f, 1.4f) & halfplane(o + V2(-9.5f, 0), V2(1, 0))) |
                  (ring(o + V2(9.5f, -5), 4.2f, 1.4f) & halfplane(o + V2(9.5f, 0), V2(-1, 0)));
  Shape stem = box(o + V2(0, 5), V2(2.2f, 4.0f));
  Shape base = box(o + V2(0, 11), V2(7.5f, 2.6f), 1.2f);
  Shape starCut = star(o + V2(0, -6), 5, 4.2f, 1.8f, -PI / 2);
  return (cup | handles | stem | base) - starCut;
}
}  // namespace

Image makeIcons(Fonts& f) {
  Image img(256, 192);
  // One pixel above the cell's middle, to leave room for the shadow below.
  const V2 ctr(32, 31);
  const float R = 27;
  auto cell = [&](int i) { return cellOf(img, 64, i); };

  // 0: resume / pause
  roundButton(cell(0), ctr, R, hex(0x8eea6e), hex(0x23914a));
  emblem(cell(0), playTriangle(V2(16.5f, 31), 12) | box(V2(41, 31), V2(2.6f, 11), 1.2f) |
                      box(V2(48.5f, 31), V2(2.6f, 11), 1.2f));
  // 1: quit
  roundButton(cell(1), ctr, R, hex(0xff8a7a), hex(0xc01f3c));
  emblem(cell(1), capsule(ctr + V2(-9, -9), ctr + V2(9, 9), 3.6f) |
                      capsule(ctr + V2(9, -9), ctr + V2(-9, 9), 3.6f));
  // 2: home
  roundButton(cell(2), ctr, R, hex(0x6fd0ff), hex(0x2359c9));
  {
    Shape roof = grow(polygon({V2(32, 16.5f), V2(46, 29), V2(18, 29)}), 1.5f);
    Shape body = box(V2(32, 37), V2(9.5f, 8.5f), 1.0f);
    Shape chimney = box(V2(41, 20.5f), V2(2.2f, 4.5f));
    // The door runs to y = 47, past the wall's end at 45.5, so the cut is open at the bottom.
    Shape door = box(V2(32, 41.5f), V2(3.0f, 5.5f), 1.0f);
    emblem(cell(2), (roof | body | chimney) - door);
  }
  // 3 + 4: the options cog, two layers spinning against each other
  steelCog(cell(3), V2(32, 32));
  // Both cogs sit on the exact cell centre, unlike the buttons, so they share one axis when
  // turned.
  goldHub(cell(4), V2(32, 32));
  // 5: credits
  roundButton(cell(5), ctr, R, hex(0xd49cff), hex(0x6a2dc2));
  // An upward five-point star reaches 13.5 above its centre but only about 10.9 below, hence the 1
  // px shift down.
  emblem(cell(5), grow(star(ctr + V2(0, 1), 5, 13.5f, 5.8f, -PI / 2), 1.3f));
  // 6: help
  roundButton(cell(6), ctr, R, hex(0x66f0d2), hex(0x138a8a));
  {
    Mask m(64, 64, 4);
    float em = 38;
    GlyphInfo g = glyphInfo(f.bold, '?', em, 1, false);
    // Placing by the middle of the glyph's bounds centres the visible mark, whatever its bearings.
    // The mask then becomes a distance field, so emblem can grow it like any other shape.
    drawGlyph(f.bold, m, '?', em, 1, ctr.x - (g.x0 + g.x1) / 2, ctr.y - (g.y0 + g.y1) / 2, false);
    Field fl = toField(m);
    emblem(cell(6), fieldShape(fl));
  }
  // 7: restart
  roundButton(cell(7), ctr, R, hex(0xffc857), hex(0xdb5a16));
  {
    // The arc runs clockwise and ends just left of 12 o'clock; the head
    // carries on to the right into the gap.
    V2 base = ctr + polar(11, -PI / 2 - 0.3f);
    Shape head =
        grow(polygon({base + V2(8.0f, 0), base + V2(-0.5f, -7.5f), base + V2(-0.5f, 7.5f)}), 0.8f);
    // The end angle is base's angle plus a full turn, which keeps it above the start; the sweep is
    // 2π - 1.25, about 5.03 radians.
    emblem(cell(7), arc(ctr, 11, 3.2f, -PI / 2 + 0.95f, 1.5f * PI - 0.3f) | head);
  }
  // 8: backdrop tile
  backdropTile(cell(8));
  // 9: play
  roundButton(cell(9), ctr, R, hex(0x6fe9ff), hex(0x1b7fc4));
  // The triangle spans about 24 to 41.9, slightly right of centre, because its bulk lies towards
  // the flat side.
  emblem(cell(9), playTriangle(V2(24, 31), 13));
  // 10: trophy / high scores
  roundButton(cell(10), ctr, R, hex(0xffe36e), hex(0xe08a0c));
  emblem(cell(10), trophy(ctr + V2(0, 2)));
  // 11: sound
  roundButton(cell(11), ctr, R, hex(0xff9ad0), hex(0xbf2c7a));
  // Both waves share a centre at the cone's mouth, so they stay concentric.
  emblem(cell(11), speaker(V2(21.5f, 31), 1.0f) | arc(V2(31.5f, 31), 6.5f, 2.0f, -0.85f, 0.85f) |
                       arc(V2(31.5f, 31), 12.5f, 2.0f, -0.85f, 0.85f));
  return img;
}

namespace {
// Light pictogram with a dark rim; reads on any menu colour and stays
// legible when the engine scales it down.
void pict(const Cell& c, const Shape& s) {
  dropShadow(c, s, V2(0.5f, 1.2f), 0.4f, 1.6f);
  fill(c, grow(s, 1.6f), kInk);
  fill(c, s, linear(V2(0, 4), V2(0, 28), hex(0xffffff), hex(0xcfd8f2)));
}
Shape arrowHead(V2 tip, V2 dir, float len_, float half) {
  // dir must have length 1, since it scales both the length and the width. For dir (0, -1) the
  // normal is (1, 0).
  V2 n(-dir.y, dir.x);
  V2 b = tip - dir * len_;
  return grow(polygon({tip, b + n * half, b - n * half}), 0.7f);
}
}  // namespace

Image makeOptions(Fonts&) {
  Image img(128, 96);
  auto cell = [&](int i) { return cellOf(img, 32, i); };
  const V2 c(16, 16);

  // 0: back
  pict(cell(0), ring(c, 12.0f, 1.9f) | capsule(V2(10, 16), V2(22, 16), 2.0f) |
                    polyline({V2(15.5f, 10.5f), V2(10, 16), V2(15.5f, 21.5f)}, 2.0f));
  // 1: sound effects
  pict(cell(1), speaker(V2(7.5f, 16), 0.78f) | arc(V2(15, 16), 5.0f, 1.5f, -0.9f, 0.9f) |
                    arc(V2(15, 16), 10.0f, 1.5f, -0.9f, 0.9f));
  // 2: music
  {
    Shape heads = ellipse(V2(10, 23.5f), V2(4.2f, 3.1f), -0.35f) |
                  ellipse(V2(22.5f, 21.0f), V2(4.2f, 3.1f), -0.35f);
    Shape stems = box(V2(13.0f, 15.0f), V2(1.2f, 8.0f)) | box(V2(25.5f, 12.5f), V2(1.2f, 8.0f));
    // The beam's ends match the stems' outer edges, 13.0 - 1.2 = 11.8 and 25.5 + 1.2 = 26.7, and
    // it covers their tops.
    Shape beam = polygon({V2(11.8f, 6.5f), V2(26.7f, 3.5f), V2(26.7f, 8.5f), V2(11.8f, 11.5f)});
    pict(cell(2), heads | stems | beam);
  }
  // 3: screen / fullscreen
  {
    Shape frame = box(V2(16, 14), V2(13, 9.5f), 2.0f);
    Shape stand = box(V2(16, 25), V2(2.2f, 2.5f)) | box(V2(16, 28.0f), V2(7, 1.5f), 1.2f);
    Cell k = cell(3);
    // pict paints the whole frame white, so the screen, glare and brackets must follow it.
    pict(k, frame | stand);
    Shape screen = box(V2(16, 14), V2(10.5f, 7.0f), 0.8f);
    fill(k, screen, linear(V2(6, 7), V2(26, 21), hex(0x7fb4ff), hex(0x2d4fb0)));
    // Clipping to the screen lets the glare's corners lie outside it.
    fill(k, screen & polygon({V2(4, 7), V2(15, 7), V2(6, 21), V2(4, 21)}), Col{1, 1, 1, 0.25f});
    // corner brackets hint at "fill the screen"
    Shape br = polyline({V2(8.5f, 11.5f), V2(8.5f, 9.5f), V2(10.5f, 9.5f)}, 0.8f) |
               polyline({V2(23.5f, 16.5f), V2(23.5f, 18.5f), V2(21.5f, 18.5f)}, 0.8f);
    fill(k, br, Col{1, 1, 1, 0.95f});
  }
  // 4: mute
  pict(cell(4), speaker(V2(7.5f, 16), 0.78f) | capsule(V2(18, 11.5f), V2(27, 20.5f), 1.8f) |
                    capsule(V2(27, 11.5f), V2(18, 20.5f), 1.8f));
  // 5: tick (on / confirm)
  pict(cell(5), polyline({V2(6.5f, 16.5f), V2(13, 23), V2(25.5f, 9)}, 2.8f));
  // 6: debug stats
  pict(cell(6),
       box(V2(8.5f, 21.5f), V2(2.8f, 4.5f), 0.8f) | box(V2(15.5f, 17.5f), V2(2.8f, 8.5f), 0.8f) |
           box(V2(22.5f, 13.5f), V2(2.8f, 12.5f), 0.8f) | box(V2(16, 28.3f), V2(13, 1.1f), 1.0f));
  // 7: controller
  {
    Shape body = box(V2(16, 15), V2(12, 6.5f), 5.5f) | circle(V2(8.5f, 20.0f), 5.0f) |
                 circle(V2(23.5f, 20.0f), 5.0f);
    Shape dpad = box(V2(9.5f, 15), V2(3.4f, 1.1f)) | box(V2(9.5f, 15), V2(1.1f, 3.4f));
    Shape buttons = circle(V2(21.5f, 13.3f), 1.45f) | circle(V2(24.6f, 16.3f), 1.45f);
    // pict's 1.6 px dark rim also grows into these cuts, so they show dark: a d-pad arm's half
    // width is 1.1 + 0.5 = 1.6.
    pict(cell(7), body - grow(dpad, 0.5f) - grow(buttons, 0.4f));
  }
  // 8: invert stick
  {
    Shape base = ellipse(V2(12, 25.5f), V2(8.5f, 3.2f));
    Shape stick = capsule(V2(12, 24), V2(12, 14), 1.7f);
    Shape knob = circle(V2(12, 11.5f), 5.0f);
    Shape arrows = capsule(V2(25.5f, 9), V2(25.5f, 23), 1.3f) |
                   arrowHead(V2(25.5f, 4.5f), V2(0, -1), 5.0f, 3.8f) |
                   arrowHead(V2(25.5f, 27.5f), V2(0, 1), 5.0f, 3.8f);
    pict(cell(8), base | stick | knob | arrows);
    fill(cell(8), ellipse(V2(10.3f, 9.8f), V2(2.0f, 1.3f), -0.5f), Col{1, 1, 1, 0.9f});
  }
  // 9: reset to defaults
  {
    // The head sits at the arc's start and points down, so this arrow turns anticlockwise,
    // opposite to the restart button.
    V2 tip = c + polar(10, PI + 0.15f);
    pict(cell(9), arc(c, 10, 2.0f, PI + 0.55f, PI * 2.75f) |
                      arrowHead(tip + V2(0, 2.5f), V2(0, 1), 5.5f, 4.5f));
  }
  // 10: player name
  {
    // The head ends at y = 16.3 and the shoulders begin at 18.5; the dark rims from both sides
    // fill that gap and separate them.
    Shape head = circle(V2(16, 10.5f), 5.8f);
    Shape shoulders =
        (ellipse(V2(16, 28.5f), V2(11.5f, 10.0f)) & halfplane(V2(0, 27.5f), V2(0, 1)));
    pict(cell(10), head | shoulders);
  }
  // 11: reduce motion: a wave that calms down to a flat line
  {
    std::vector<V2> pts;
    for (int i = 0; i <= 48; i++) {
      float x = 4 + 24.0f * i / 48;
      // The swing fades from 6.5 px at x = 7 to zero at x = 23, after which y stays 16. One wave
      // is about 13.7 px long.
      float amp = 6.5f * (1 - smooth(7, 23, x));
      pts.push_back(V2(x, 16 - amp * std::sin((x - 4) * 0.46f)));
    }
    pict(cell(11), polyline(pts, 1.8f));
  }
  return img;
}
