// particles.png (white, tinted at run time) and gfx.png (the test game's
// own full-colour sprites). Both use 32 px cells.
#include "sheets.h"

namespace {
// Dark outline colour shared by the gfx.png sprites.
const Col kInk = hex(0x1b1432);
// Centre of a 32 px cell. Shapes are given in cell-local pixels with y pointing down, so an angle
// of -PI / 2 points up.
const V2 kC(16, 16);

// The parameter k scales the whole heart around c, corner rounding included.
Shape heart(V2 c, float k) {
  // A square on its corner plus two circles on its upper edges.
  float h = 6.0f * k;
  V2 sq = c + V2(0, 2.0f * k);
  // The midpoints of the turned square's upper edges lie h from its centre, which is h * 0.7071
  // along each axis. A circle of radius h there has the full edge as its diameter, so the lobes
  // join the square without a step. For k = 1, h is 6 and o about 4.24.
  float o = h * 0.7071f;
  return box(sq, V2(h, h), 0.8f * k, PI / 4) | circle(sq + V2(-o, -o), h) |
         circle(sq + V2(o, -o), h);
}
}  // namespace

Image makeParticles(Fonts&) {
  Image img(256, 64);
  // The 256 x 64 sheet holds 8 x 2 cells, so the valid indexes are 0 to 15.
  auto cell = [&](int i) { return cellOf(img, 32, i); };
  const Col W{1, 1, 1, 1};
  // Paints a cell from a function of radius and angle that returns only opacity. The colour stays
  // white so that the tint decides the hue, and the result is clamped, so fn may return more than
  // 1.
  auto radialAlpha = [](const Cell& c, std::function<float(float, float)> fn) {
    paintAll(c, [fn](V2 p) {
      V2 d = p - kC;
      float r = len(d);
      // Forces the alpha down to 0 between radius 13.5 and 15.5. Without it a slow falloff would
      // still be visible at the cell border, 16 px from the centre, and show as a square edge.
      float a = fn(r, std::atan2(d.y, d.x)) * (1 - smooth(13.5f, 15.5f, r));
      return Col{1, 1, 1, clamp01(a)};
    });
  };

  // 0: soft dot
  radialAlpha(cell(0), [](float r, float) { return std::exp(-(r * r) / 40.0f); });
  // 1: round dot with a soft rim
  fill(cell(1), circle(kC, 11.5f), alpha(W, 0.25f), 5);
  // The gradient centre sits up and to the left of the dot's centre, which makes the flat disc
  // look lit from that side.
  fill(cell(1), circle(kC, 8.5f), radial(kC - V2(2, 2), 12, W, grey(0.82f)));
  // 2: star
  fill(cell(2), grow(star(kC + V2(0, 1), 5, 12.5f, 5.2f, -PI / 2), 1), alpha(W, 0.3f), 5);
  fill(cell(2), grow(star(kC + V2(0, 1), 5, 12.0f, 5.0f, -PI / 2), 0.8f),
       radial(kC, 13, W, grey(0.85f)));
  // 3: sparkle
  radialAlpha(cell(3), [](float r, float) { return 0.9f * std::exp(-(r * r) / 10.0f); });
  fill(cell(3), star(kC, 4, 14.5f, 1.8f, -PI / 2), W);
  // A second, shorter star turned by 45 degrees puts faint diagonal points between the four long
  // ones.
  fill(cell(3), star(kC, 4, 7.5f, 1.4f, -PI / 4), alpha(W, 0.8f));
  // 4: ring
  fill(cell(4), ring(kC, 10.5f, 3.5f), alpha(W, 0.25f), 4);
  fill(cell(4), ring(kC, 10.5f, 1.7f), W);
  // 5: square
  {
    Shape s = box(kC, V2(9.5f, 9.5f), 2.5f);
    fill(cell(5), grow(s, 1.5f), alpha(W, 0.25f), 3);
    fill(cell(5), s, bevel(s, solid(grey(0.9f)), 3.0f, 0.9f));
  }
  // 6: smoke puff
  {
    // Three overlapping circles give the rough outline; the noise below breaks up their round
    // edges.
    Shape blob =
        circle(kC + V2(-4, 2), 7.5f) | circle(kC + V2(4, 2.5f), 7) | circle(kC + V2(0, -4), 7.5f);
    paintAll(cell(6), [&](V2 p) {
      float n = fbm(p.x / 5.0f, p.y / 5.0f, 3, 77);
      // Adding noise to the distance moves the edge in and out. For n between 0 and 1 the shift is
      // at most 3 px either way.
      float d = blob(p) + (n - 0.5f) * 6;
      // The edge is soft over 3 px: alpha is full at d = -1.5, half at 0 and gone at 1.5. The
      // noise also thins the inside by up to a quarter.
      float a = clamp01(0.5f - d / 3.0f) * (0.75f + 0.25f * n);
      // Brightest at the top and darker downwards: with n = 1 it is 1.0 at y = 6 and 0.72 at y =
      // 26. Lower noise takes off up to 0.15 more.
      float light = 0.72f + 0.28f * clamp01(1 - (p.y - 6) / 20) - 0.15f * (1 - n);
      // The noise can push the puff outwards, so it needs the same fade towards the cell border as
      // the radial particles.
      a *= 1 - smooth(13.5f, 15.5f, len(p - kC));
      return Col{light, light, light, a};
    });
  }
  // 7: spark streak (points right; the game rotates it along the motion)
  fill(cell(7), ellipse(kC, V2(15, 4.0f)), alpha(W, 0.3f), 4);
  // Widest at x = 22, with a short tip to 30.5 and a long tail back to 1; this lopsided taper is
  // what gives the streak its direction.
  fill(cell(7), polygon({V2(1, 16), V2(22, 13.2f), V2(30.5f, 16), V2(22, 18.8f)}), alpha(W, 0.85f));
  fill(cell(7), ellipse(V2(22, 16), V2(6, 1.6f)), W);
  // 8: heart
  fill(cell(8), grow(heart(kC, 1.0f), 1.5f), alpha(W, 0.3f), 4);
  fill(cell(8), heart(kC, 1.0f), radial(kC - V2(4, 4), 16, W, grey(0.8f)));
  fill(cell(8), ellipse(kC + V2(-5, -5), V2(2.5f, 1.6f), -0.7f), W);
  // 9: triangle
  {
    // The triangle is drawn smaller than wanted and then grown by 1.5, which rounds its corners.
    Shape t = grow(polygon({V2(16, 5), V2(27, 24), V2(5, 24)}), 1.5f);
    fill(cell(9), grow(t, 1.5f), alpha(W, 0.25f), 4);
    fill(cell(9), t, bevel(t, solid(grey(0.9f)), 3, 0.9f));
  }
  // 10: diamond
  {
    Shape d = polygon({V2(16, 2.5f), V2(26, 16), V2(16, 29.5f), V2(6, 16)});
    fill(cell(10), grow(d, 1.5f), alpha(W, 0.25f), 4);
    fill(cell(10), d, bevel(d, solid(grey(0.9f)), 3, 0.9f));
  }
  // 11: plus
  {
    Shape s = box(kC, V2(11, 3.6f), 1.5f) | box(kC, V2(3.6f, 11), 1.5f);
    fill(cell(11), grow(s, 1.5f), alpha(W, 0.25f), 4);
    fill(cell(11), s, bevel(s, solid(grey(0.92f)), 2.5f, 0.8f));
  }
  // 12: flare
  radialAlpha(cell(12), [](float r, float a) {
    // The absolute cosine of a * 4 peaks every 45 degrees, giving eight rays, and the power of 40
    // makes them narrow. The second, weaker set is turned by PI / 16 and ends at radius 10 instead
    // of 15.
    float rays = std::pow(std::fabs(std::cos(a * 4)), 40.f) * (1 - r / 15) +
                 0.5f * std::pow(std::fabs(std::cos(a * 4 + PI / 4)), 60.f) * (1 - r / 10);
    // Past their end radius the ray terms turn negative, so they are cut at 0 to keep them from
    // eating into the central glow. At the centre the sum can reach about 1.9, which radialAlpha
    // clamps.
    return std::exp(-r / 3.0f) + 0.9f * std::max(0.f, rays);
  });
  // 13: bubble
  fill(cell(13), circle(kC, 12), alpha(W, 0.12f));
  fill(cell(13), ring(kC, 11.5f, 1.1f), alpha(W, 0.85f));
  // With y pointing down, angles from PI to 1.5 PI lie in the upper left, so this arc is the
  // reflection there; the small dot that follows is its counterpart at the lower right.
  fill(cell(13), arc(kC, 8.5f, 1.2f, PI * 1.05f, PI * 1.45f), W);
  fill(cell(13), circle(kC + V2(5, 5), 1.3f), alpha(W, 0.7f));
  // 14: snowflake
  {
    // The hub is also the starting shape that the loop keeps adding arms to.
    Shape s = circle(kC, 2.0f);
    for (int i = 0; i < 6; i++) {
      // Six arms 60 degrees apart, the first pointing up. Each carries two side twigs that start 8
      // px out and lean 0.8 radians to either side.
      float a = -PI / 2 + i * PI / 3;
      V2 u = polar(1, a);
      V2 m = kC + u * 8;
      s = s | capsule(kC, kC + u * 13, 1.3f) | capsule(m, m + polar(4.5f, a - 0.8f), 1.1f) |
          capsule(m, m + polar(4.5f, a + 0.8f), 1.1f);
    }
    // An arm ends at 13 + 1.3 = 14.3 px, and the halo's outline at 15.8, just inside the 16 px
    // half cell. Longer arms would run into the border.
    fill(cell(14), grow(s, 1.5f), alpha(W, 0.25f), 3);
    fill(cell(14), s, W);
  }
  // 15: drop
  {
    // The triangle's lower corners are 6.4 px across and 3.9 px up from the circle's centre, which
    // is about 7.5 px away and so on the circle itself. That is why the straight sides run into
    // the round part without a notch.
    Shape d = circle(V2(16, 20), 7.5f) | polygon({V2(16, 3), V2(22.4f, 16.1f), V2(9.6f, 16.1f)});
    fill(cell(15), grow(d, 1.5f), alpha(W, 0.25f), 4);
    fill(cell(15), d, radial(V2(13, 17), 12, W, grey(0.78f)));
    fill(cell(15), ellipse(V2(13, 19), V2(1.6f, 3.0f), 0.3f), W);
  }
  return img;
}

namespace {
// The grown ink copy has to be painted first; the sprite then covers its middle and leaves a rim
// ow pixels wide.
void sprite(const Cell& c, const Shape& s, const Paint& p, float ow = 1.3f) {
  fill(c, grow(s, ow), kInk);
  fill(c, s, p);
}

// Faceted gem: each facet gets a flat shade from its orientation.
struct Facet {
  std::vector<V2> pts;
  // Brightness handed to shade() with the gem's base colour; lit facets use values above 1 and
  // facets turned away use values below 1.
  float light;
};
// The outline must not be empty, because its first point places the glint, and that point should
// be near the upper left. The facets should cover the outline between them, since uncovered parts
// stay ink.
void gem(const Cell& c, const std::vector<V2>& outline, const std::vector<Facet>& facets,
         Col base) {
  Shape all = polygon(outline);
  dropShadow(c, all, V2(0.5f, 1.5f), 0.35f, 2);
  fill(c, grow(all, 1.3f), kInk);
  // Each facet is grown a little so that neighbours overlap; with exact edges the ink below would
  // shine through the seams.
  for (const Facet& f : facets) fill(c, grow(polygon(f.pts), 0.35f), shade(base, f.light));
  // The facet lines need their own pass after all the fills, or the next facet would paint over
  // part of them. Clipping to the shrunken outline keeps them off the dark rim.
  for (const Facet& f : facets)
    fill(c, onion(polygon(f.pts), 0.25f) & grow(all, -0.6f), Col{1, 1, 1, 0.18f});
  fill(c, star(outline[0] + V2(3, 3), 4, 3.5f, 0.7f, 0), Col{1, 1, 1, 0.95f});
}

Shape xScaled(const Shape& s, V2 c, float k) {
  // Squeezes s horizontally around c.x by looking up the unsqueezed position: with k = 0.5, a
  // point 3 px right of c reads the shape 6 px right. The distance is scaled down as well, because
  // the squeeze brings edges closer than s reports. k must not be 0.
  return [=](V2 p) { return s(V2(c.x + (p.x - c.x) / k, p.y)) * std::min(k, 1.f); };
}

// Draws one step of the spin, where w is the face's width relative to its height: 1 is face on and
// small values are nearly edge on. The flag back puts the visible rim on the other side.
void coin(const Cell& c, float w, bool back) {
  const float R = 12;
  // Below a quarter width the star and inner ring would be too thin to read, so only a metal edge
  // with a highlight is drawn. The early return also keeps tiny widths away from the division in
  // xScaled.
  if (w < 0.25f) {
    Shape edge = box(kC, V2(2.3f, R), 1.5f);
    sprite(c, edge, linear(V2(13, 0), V2(19, 0), hex(0xffe27a), hex(0xb8650f)));
    fill(c, box(kC + V2(-0.6f, 0), V2(0.5f, R - 2)), Col{1, 1, 1, 0.6f});
    return;
  }
  // The rim appears as the coin turns. At w = 1 face and edge coincide and no rim shows; at w =
  // 0.62 thick is 0.76, so their centres sit 0.38 px to either side of the cell's centre.
  float thick = 2.0f * (1 - w);
  V2 faceC = kC + V2(back ? thick / 2 : -thick / 2, 0);
  V2 edgeC = kC + V2(back ? -thick / 2 : thick / 2, 0);
  Shape faceS = ellipse(faceC, V2(R * w, R));
  Shape edgeS = ellipse(edgeC, V2(R * w, R));
  // One outline around both ellipses, then the edge, then the face, so that only the part of the
  // edge not hidden by the face stays visible.
  fill(c, grow(faceS | edgeS, 1.3f), kInk);
  fill(c, edgeS, hex(0xb5600e));
  fill(c, faceS, linear(faceC - V2(R, R), faceC + V2(R, R), hex(0xfff09a), hex(0xe08a12)));
  Shape inner = ellipse(faceC, V2((R - 3) * w, R - 3));
  fill(c, onion(inner, 0.6f), alpha(hex(0x9a4a06), 0.6f));
  // The star is built undistorted and then squeezed with the coin, so it keeps its height and
  // narrows around the face's centre.
  Shape mark = xScaled(star(faceC, 5, 5.5f, 2.4f, -PI / 2), faceC, w);
  fill(c, moved(mark, V2(0.6f, 0.8f)), alpha(hex(0x9a4a06), 0.7f));
  fill(c, mark, hex(0xfff6c8));
  // Intersecting with the face keeps the gloss from spilling over the rim.
  fill(c, faceS & ellipse(faceC + V2(-3 * w, -5), V2(5 * w, 4)), Col{1, 1, 1, 0.35f});
}

// Frames 0 to 5 map to t from 0 to 1. The ball grows during the first half, then a hole opens in
// the middle while the fire cools to smoke.
void explosion(const Cell& c, int frame) {
  const float t = frame / 5.0f;
  // Grows from 7 to 15.5 px and stops at t = 0.5; later frames change only the hole, the colour
  // and the opacity.
  const float R = 7 + 8.5f * smooth(0, 0.5f, t);
  const float hole = R * 0.6f * smooth(0.6f, 1.0f, t);
  paintAll(c, [&](V2 p) {
    V2 d = p - kC;
    float r = len(d);
    // The frame number shifts the noise sideways, so the ragged edge differs from frame to frame.
    float n = fbm(p.x / 4.0f + frame * 3.1f, p.y / 4.0f, 3, 500);
    float edge = R * (0.82f + 0.36f * n);
    float a = clamp01((edge - r) / 1.2f + 0.5f);
    // The test matters: with a hole of 0 the formula would still give 0.5 at r = 0 and leave a
    // pale spot in the middle of the early frames.
    if (hole > 0) a *= clamp01((r - hole * (0.7f + 0.6f * n)) / 1.5f + 0.5f);
    // With n = 1 the edge could reach 15.5 * 1.18, about 18.3 px, so the fade is needed to keep
    // the ball from being cut off straight at the cell border.
    a *= 1 - smooth(13.5f, 15.8f, r);
    // Heat falls with distance from the centre and with age. At t = 1 only the noise term is left,
    // at most 0.25 for n up to 1, so the last frame has no yellow or white.
    float heat =
        clamp01((1 - r / (edge + 0.01f)) * 1.3f * (1 - t) + (n - 0.5f) * 0.5f + 0.25f * (1 - t));
    Col col;
    // Each band divides by its own width and starts with the colour the band below ends with, so
    // there are no jumps. A heat of 0.6 gives (0.6 - 0.45) / 0.3 = 0.5, halfway from orange to
    // yellow. A changed threshold needs its divisor changed too.
    if (heat > 0.75f)
      col = mix(hex(0xffd84a), hex(0xfffbe0), (heat - 0.75f) / 0.25f);
    else if (heat > 0.45f)
      col = mix(hex(0xff7a1a), hex(0xffd84a), (heat - 0.45f) / 0.3f);
    else if (heat > 0.2f)
      col = mix(hex(0xb8261a), hex(0xff7a1a), (heat - 0.2f) / 0.25f);
    else
      col = mix(hex(0x3a3040), hex(0xb8261a), heat / 0.2f);
    if (t > 0.5f) col = mix(col, mix(hex(0x5a5462), hex(0xa49cac), n), smooth(0.5f, 1, t) * 0.75f);
    // Set last because the mixes above also produce an alpha, which must not count here.
    col.a = a * (1 - 0.35f * smooth(0.7f, 1.0f, t));
    return col;
  });
  if (frame >= 1 && frame <= 4) {
    Rng rng(uint32_t(900 + frame));
    for (int i = 0; i < 7; i++) {
      float ang = rng.range(0, 2 * PI);
      float dist = R + 1.5f + rng.range(0, 2.5f);
      if (dist > 14) continue;
      V2 p = kC + polar(dist, ang);
      fill(c, circle(p, 0.9f + 0.5f * rng.f()), mix(hex(0xfff0a0), hex(0xff9a2a), t));
    }
  }
}
}  // namespace

// The 256 x 128 sheet holds 8 x 4 cells, indexes 0 to 31. Within a cell, later fills cover earlier
// ones, so parts are painted from back to front.
Image makeGfx(Fonts& f) {
  Image img(256, 128);
  auto cell = [&](int i) { return cellOf(img, 32, i); };

  // 0, 1: player ship (pointing up); 1 is the thrusting frame
  for (int i = 0; i < 2; i++) {
    Cell c = cell(i);
    // The flame goes in before the ship so that the nozzle hides its upper end. Everything after
    // it is the same for both frames, so the ship does not jump when they alternate.
    if (i == 1) {
      Shape flame = circle(V2(16, 25.5f), 3.2f) |
                    polygon({V2(12.9f, 25.5f), V2(19.1f, 25.5f), V2(16, 31.5f)});
      fill(c, grow(flame, 1.2f), alpha(hex(0xff6a1a), 0.5f), 2);
      fill(c, flame, linear(V2(0, 24), V2(0, 31), hex(0xfff4b0), hex(0xff7a1a)));
    }
    Shape wings = grow(polygon({V2(16, 9), V2(28.5f, 21), V2(27.5f, 24.5f), V2(16, 21.5f),
                                V2(4.5f, 24.5f), V2(3.5f, 21)}),
                       0.6f);
    Shape body = grow(
        polygon({V2(16, 1.8f), V2(19.8f, 11), V2(20.3f, 22.5f), V2(11.7f, 22.5f), V2(12.2f, 11)}),
        0.7f);
    Shape nozzle = box(V2(16, 23.6f), V2(3.2f, 1.6f), 0.5f);
    // Outlining the union gives a single rim around the ship; outlining each part would draw dark
    // lines where they overlap.
    fill(c, grow(wings | body | nozzle, 1.3f), kInk);
    fill(c, nozzle, linear(V2(12, 0), V2(20, 0), hex(0x9aa3b8), hex(0x4a5068)));
    fill(c, wings,
         bevel(wings, linear(V2(4, 10), V2(28, 24), hex(0xff6b6b), hex(0xa8182e)), 2, 0.6f));
    fill(c, body, bevel(body, linear(V2(12, 0), V2(20, 0), hex(0xffffff), hex(0xa9b4cc)), 2, 0.4f));
    fill(c, ellipse(V2(16, 12), V2(2.4f, 4.2f)),
         linear(V2(14, 8), V2(18, 16), hex(0xbff4ff), hex(0x1e7fd0)));
    fill(c, ellipse(V2(15.2f, 10.6f), V2(0.8f, 1.6f)), Col{1, 1, 1, 0.9f});
    fill(c, box(V2(16, 19.5f), V2(4.3f, 0.7f)), hex(0xd8283e));
  }
  // 2: saucer
  {
    Cell c = cell(2);
    Shape dome = ellipse(V2(16, 13), V2(6.5f, 6));
    Shape disc = ellipse(V2(16, 18), V2(14, 5));
    fill(c, grow(dome | disc, 1.3f), kInk);
    fill(c, dome, sphere(V2(16, 14), 7, hex(0x6ff0b0), 0.8f));
    fill(c, disc, bevel(disc, linear(V2(0, 13), V2(0, 23), hex(0xe4e9f5), hex(0x6a7392)), 2, 0.5f));
    fill(c, ellipse(V2(16, 19.5f), V2(13, 1.0f)), alpha(hex(0x3a4060), 0.6f));
    for (int k = -2; k <= 2; k++) {
      // Five lights 5.2 px apart; the outer ones sit up to 0.8 px higher, which makes the row
      // curve. Negative odd k leaves -1 as remainder, which still counts as true, so the colours
      // alternate symmetrically.
      V2 p(16 + k * 5.2f, 18.5f - std::fabs(float(k)) * 0.4f);
      fill(c, circle(p, 1.4f), k % 2 ? hex(0xffde4a) : hex(0xff5a7a));
    }
  }
  // 3: bug alien
  {
    Cell c = cell(3);
    Shape legs = capsule(V2(9, 22), V2(5, 28), 1.3f) | capsule(V2(23, 22), V2(27, 28), 1.3f) |
                 capsule(V2(13, 24), V2(12, 29.5f), 1.3f) |
                 capsule(V2(19, 24), V2(20, 29.5f), 1.3f);
    Shape ant = capsule(V2(12, 10), V2(8, 3.5f), 1.0f) | capsule(V2(20, 10), V2(24, 3.5f), 1.0f);
    Shape knobs = circle(V2(8, 3.5f), 2.2f) | circle(V2(24, 3.5f), 2.2f);
    Shape body = ellipse(V2(16, 17), V2(10, 8.5f));
    fill(c, grow(legs | ant | knobs | body, 1.3f), kInk);
    fill(c, legs | ant, hex(0x5a2a8a));
    fill(c, knobs, sphere(V2(16, 3.5f), 10, hex(0xffd34a)));
    // Both knobs are one shape, so the paint picks the sphere's centre by the half of the cell the
    // pixel is in. Each knob is then shaded as its own ball.
    fill(c, knobs, [&](V2 p) {
      return sphere(p.x < 16 ? V2(8, 3.5f) : V2(24, 3.5f), 2.2f, hex(0xffd34a))(p);
    });
    fill(c, body, sphere(V2(16, 17), 10, hex(0xa45cf0), 0.4f));
    for (int s = -1; s <= 1; s += 2) {
      V2 e(16 + s * 4.2f, 15);
      fill(c, circle(e, 3.3f), hex(0xffffff));
      fill(c, onion(circle(e, 3.3f), 0.4f), alpha(kInk, 0.8f));
      // The pupils are mirrored outwards by s, while the glint below has a fixed -0.6 on top, so
      // it sits to the left in both eyes as if from one light.
      fill(c, circle(e + V2(s * 0.6f, 0.8f), 1.7f), kInk);
      fill(c, circle(e + V2(s * 0.6f - 0.6f, 0.1f), 0.6f), hex(0xffffff));
    }
    fill(c, arc(V2(16, 19), 3.0f, 0.6f, 0.5f, PI - 0.5f), kInk);
  }
  // 4: spiked mine
  {
    Cell c = cell(4);
    // Only a starting shape for the union; the ball covers it.
    Shape spikes = circle(kC, 1);
    for (int k = 0; k < 8; k++) {
      float a = k * PI / 4 + PI / 8;
      V2 u = polar(1, a), v(-u.y, u.x);
      // Here v is u turned by 90 degrees, so each spike has a base 5.6 px wide. The base is 8 px
      // out, inside the 9 px ball, which hides it and leaves no gap.
      spikes = spikes | polygon({kC + u * 8 + v * 2.8f, kC + u * 14.2f, kC + u * 8 - v * 2.8f});
    }
    Shape ball = circle(kC, 9);
    fill(c, grow(spikes | ball, 1.2f), kInk);
    fill(c, spikes, linear(V2(4, 4), V2(28, 28), hex(0xd8dde8), hex(0x5a6078)));
    fill(c, ball, sphere(kC, 9, hex(0xe0384a)));
    fill(c, circle(kC, 2.6f), hex(0x2a1020));
    fill(c, circle(kC, 1.6f), hex(0xffe36a));
  }
  // 5: player laser
  {
    Cell c = cell(5);
    glow(c, capsule(V2(16, 6), V2(16, 26), 2.0f), Col{0.3f, 0.9f, 1, 0.7f}, 1.8f);
    fill(c, capsule(V2(16, 6), V2(16, 26), 2.6f), hex(0x5ae8ff));
    fill(c, capsule(V2(16, 7), V2(16, 25), 1.2f), hex(0xf4ffff));
  }
  // 6: enemy plasma ball
  {
    Cell c = cell(6);
    glow(c, circle(kC, 5), Col{1, 0.3f, 0.8f, 0.8f}, 2.5f);
    fill(c, circle(kC, 6.5f), hex(0xff4fc0));
    fill(c, circle(kC + V2(-1, -1), 3.5f), hex(0xffd8f4), 2);
  }
  // 7: shield power-up
  {
    Cell c = cell(7);
    Shape sh =
        grow(polygon({V2(8, 6.5f), V2(16, 4), V2(24, 6.5f), V2(24, 15), V2(16, 26.5f), V2(8, 15)}),
             1.5f);
    dropShadow(c, sh, V2(0.5f, 1.5f), 0.35f, 2);
    sprite(c, sh, bevel(sh, linear(V2(0, 3), V2(0, 28), hex(0x7fd8ff), hex(0x1d4fc4)), 2.5f, 0.6f));
    fill(c, onion(grow(sh, -3.2f), 0.6f), Col{1, 1, 1, 0.6f});
    fill(c, grow(star(V2(16, 14.5f), 5, 5.5f, 2.3f, -PI / 2), 0.4f), hex(0xfff6c0));
  }
  // 8..11: coin spin
  coin(cell(8), 1.0f, false);
  coin(cell(9), 0.62f, false);
  coin(cell(10), 0.15f, false);
  // Same width as cell 9 but with the rim on the other side, so the two read as the coin before
  // and after its edge-on view.
  coin(cell(11), 0.62f, true);
  // 12: ruby
  gem(cell(12), {V2(9, 8), V2(23, 8), V2(29, 14), V2(16, 28), V2(3, 14)},
      {{{V2(9, 8), V2(13, 14), V2(3, 14)}, 1.15f},
       {{V2(9, 8), V2(23, 8), V2(19, 14), V2(13, 14)}, 1.45f},
       {{V2(23, 8), V2(29, 14), V2(19, 14)}, 0.85f},
       {{V2(3, 14), V2(13, 14), V2(16, 28)}, 0.9f},
       {{V2(13, 14), V2(19, 14), V2(16, 28)}, 0.75f},
       {{V2(19, 14), V2(29, 14), V2(16, 28)}, 0.55f}},
      hex(0xe8203c));
  // 13: emerald (step cut)
  {
    std::vector<V2> o = {V2(11, 4),  V2(21, 4),  V2(26, 9), V2(26, 23),
                         V2(21, 28), V2(11, 28), V2(6, 23), V2(6, 9)};
    // The inner table must list its corners in the same order as o, because facet k joins edge k
    // of both outlines.
    std::vector<V2> t = {V2(13, 9),  V2(19, 9),  V2(21, 11), V2(21, 21),
                         V2(19, 23), V2(13, 23), V2(11, 21), V2(11, 11)};
    std::vector<Facet> fc;
    // One value per edge in the order of o: the top edge is brightest at 1.35 and the bottom edge,
    // index 4, darkest at 0.55.
    const float lights[8] = {1.35f, 1.1f, 0.8f, 0.65f, 0.55f, 0.7f, 1.0f, 1.25f};
    for (int k = 0; k < 8; k++)
      fc.push_back({{o[k], o[(k + 1) % 8], t[(k + 1) % 8], t[k]}, lights[k]});
    fc.push_back({t, 1.0f});
    gem(cell(13), o, fc, hex(0x1fc46a));
  }
  // 14: sapphire (round brilliant)
  {
    std::vector<V2> o, t;
    for (int k = 0; k < 8; k++) {
      o.push_back(kC + polar(12.5f, -PI / 2 - PI / 8 + k * PI / 4));
      // The extra PI / 8 turns the inner ring by half a step, so t[k] faces the middle of outer
      // edge k. The first one points straight up.
      t.push_back(kC + polar(6.5f, -PI / 2 - PI / 8 + k * PI / 4 + PI / 8));
    }
    std::vector<Facet> fc;
    for (int k = 0; k < 8; k++) {
      V2 mid = (o[k] + o[(k + 1) % 8]) * 0.5f - kC;
      // The dot product compares the edge's outward direction with a light from the upper left, of
      // length 1. The result lies between 0.5 and 1.4; the top edge gets 0.95 + 0.45 * 0.8 = 1.31.
      float l = 0.95f + 0.45f * dot(mid * (1 / len(mid)), V2(-0.6f, -0.8f));
      fc.push_back({{o[k], o[(k + 1) % 8], t[k]}, l});
      // The triangle with its base on the outer edge leaves a gap to the next one; this slightly
      // darker triangle, with its base on the inner ring, fills it.
      fc.push_back({{o[(k + 1) % 8], t[(k + 1) % 8], t[k]}, l * 0.85f});
    }
    fc.push_back({t, 1.2f});
    gem(cell(14), o, fc, hex(0x2f6bff));
  }
  // 15: heart pickup
  {
    Cell c = cell(15);
    Shape h = heart(V2(16, 14.5f), 1.05f);
    dropShadow(c, h, V2(0.5f, 1.5f), 0.35f, 2);
    sprite(c, h, sphere(V2(16, 13), 13, hex(0xff3a5a), 0.5f));
    fill(c, ellipse(V2(11, 10), V2(2.8f, 1.7f), -0.7f), Col{1, 1, 1, 0.85f});
  }

  // 16: brick
  {
    Cell c = cell(16);
    fill(c, box(kC, V2(16, 16)), hex(0x6a4a44));
    for (int row = 0; row < 4; row++)
      for (int k = -1; k < 3; k++) {
        // Odd rows are shifted by half a brick. With k = -1 the brick there is centred on x = 0
        // and with k = 1 on x = 32, so the halves at the two borders line up when tiles sit side
        // by side.
        float x0 = k * 16 + (row % 2 ? 8 : 0);
        // The pitch is 16 x 8 px and a brick 14 x 6, which leaves 2 px of mortar.
        Shape b = box(V2(x0 + 8, row * 8 + 4), V2(7.0f, 3.0f), 1.0f);
        Col base = shade(hex(0xc4462e), 0.85f + 0.3f * hashf(k + 5, row, 16));
        fill(c, b,
             bevel(
                 b, [&](V2 p) { return shade(base, 0.92f + 0.16f * hashf(int(p.x), int(p.y), 3)); },
                 1.6f, 0.5f));
      }
  }
  // 17: stone
  {
    Cell c = cell(17);
    fill(c, box(kC, V2(16, 16)), hex(0x3c3a48));
    // Each entry is left, top, right, bottom in cell pixels. The stones are inset by 0.6 px per
    // side, so entries that touch still show a 1.2 px joint.
    const float st[][4] = {{0, 0, 13, 10},   {14, 0, 32, 12}, {0, 11, 10, 22},  {11, 13, 22, 22},
                           {23, 13, 32, 24}, {0, 23, 15, 32}, {16, 23, 22, 32}, {23, 25, 32, 32}};
    int k = 0;
    for (auto& r : st) {
      Shape s = box(V2((r[0] + r[2]) / 2, (r[1] + r[3]) / 2),
                    V2((r[2] - r[0]) / 2 - 0.6f, (r[3] - r[1]) / 2 - 0.6f), 2.5f);
      Col base = shade(hex(0x9a98a8), 0.85f + 0.25f * hashf(k++, 1, 17));
      fill(c, s,
           bevel(
               s, [&](V2 p) { return shade(base, 0.9f + 0.2f * fbm(p.x / 3, p.y / 3, 2, 17)); },
               2.2f, 0.5f));
    }
  }
  // 18: grass on dirt
  {
    Cell c = cell(18);
    paintAll(c, [](V2 p) {
      Col dirt = shade(hex(0x8a5a34), 0.85f + 0.3f * fbm(p.x / 3, p.y / 3, 3, 18));
      dirt.a = 1;
      return dirt;
    });
    Rng rng(18);
    for (int i = 0; i < 9; i++) {
      // Pebbles start at y = 14. The grass with its dark rim reaches down to 12.3 at most, so it
      // does not cut through them.
      V2 p(rng.range(3, 29), rng.range(14, 29));
      fill(c, ellipse(p, V2(1.6f, 1.1f)), hex(0x6a4a3a));
      fill(c, ellipse(p + V2(-0.3f, -0.3f), V2(1.0f, 0.6f)), hex(0xb08a6a));
    }
    // Not a true distance but the height below a wavy line, negative on the grass side above it.
    // The line stays between y = 5.9 and 11.1.
    Shape grass = [](V2 p) {
      return p.y - (8.5f + 1.6f * std::sin(p.x * 0.8f) + 1.0f * std::sin(p.x * 2.1f + 1));
    };
    fill(c, grow(grass, 1.2f), hex(0x2f6a1c));
    fill(c, grass, linear(V2(0, 0), V2(0, 10), hex(0x8ee85a), hex(0x3fae2e)));
    for (int x = 2; x < 32; x += 5)
      fill(c, capsule(V2(x, 3.5f), V2(x + 1, 6.5f), 0.6f), hex(0xc4ff8a));
  }
  // 19: question block
  {
    Cell c = cell(19);
    fill(c, box(kC, V2(16, 16)), kInk);
    Shape b = box(kC, V2(15, 15), 1.5f);
    fill(c, b, bevel(b, linear(V2(0, 0), V2(32, 32), hex(0xffd65a), hex(0xe08412)), 3, 0.6f));
    for (int k = 0; k < 4; k++) {
      // The lowest bit of k picks the column and the next one the row, which gives the four
      // corners.
      V2 p(k % 2 ? 27 : 5, k / 2 ? 27 : 5);
      fill(c, circle(p, 1.5f), hex(0x8a4a08));
      fill(c, circle(p - V2(0.4f, 0.4f), 0.7f), hex(0xfff0b0));
    }
    Mask m(32, 32, 8);
    GlyphInfo g = glyphInfo(f.bold, '?', 22, 1, false);
    // Moves the glyph so that the centre of its box lands on (16, 16); a box from x0 = 2 to x1 =
    // 14 gives a start of 8. This works only while the size and style match the glyphInfo call.
    drawGlyph(f.bold, m, '?', 22, 1, 16 - (g.x0 + g.x1) / 2, 16 - (g.y0 + g.y1) / 2, false);
    // As a distance shape the letter can be grown, moved and filled like the geometric ones.
    Field fl = toField(m);
    Shape q = fieldShape(fl);
    fill(c, moved(grow(q, 0.6f), V2(1, 1.5f)), hex(0x8a4206));
    fill(c, grow(q, 1.1f), hex(0x6a2a04));
    fill(c, q, linear(V2(0, 6), V2(0, 26), hex(0xffffff), hex(0xffe6a0)));
  }
  // 20: crate
  {
    Cell c = cell(20);
    fill(c, box(kC, V2(16, 16)), hex(0x4a2a14));
    auto wood = [](V2 p) {
      Col w = shade(hex(0xc88a4a), 0.88f + 0.2f * vnoise(p.x / 1.5f, p.y / 9, 20));
      w.a = 1;
      return w;
    };
    for (int k = 0; k < 3; k++) {
      Shape plank = box(V2(16, 5.5f + k * 10.5f), V2(13, 4.6f));
      fill(c, plank, bevel(plank, wood, 1.5f, 0.4f));
    }
    Shape frame = onion(box(kC, V2(14.2f, 14.2f), 1.5f), 1.8f);
    Shape brace = capsule(V2(5, 27), V2(27, 5), 2.2f);
    fill(c, grow(frame | brace, 1.0f), hex(0x4a2a14));
    // Frame and brace are bevelled as one shape, so no edge runs across the places where they
    // meet.
    fill(c, frame | brace, bevel(frame | brace, solid(hex(0xe0a862)), 1.6f, 0.6f));
    for (int k = 0; k < 4; k++)
      fill(c, circle(V2(k % 2 ? 27.8f : 4.2f, k / 2 ? 27.8f : 4.2f), 1.1f), hex(0x5a5a6a));
  }
  // 21: metal plate
  {
    Cell c = cell(21);
    fill(c, box(kC, V2(16, 16)), kInk);
    Shape b = box(kC, V2(15.2f, 15.2f), 1.0f);
    fill(c, b,
         bevel(
             b,
             [](V2 p) {
               Col m = mix(hex(0xc8d0e0), hex(0x7a849c), clamp01((p.x + p.y) / 64));
               // The noise is stretched along x and squeezed along y, which gives fine horizontal
               // streaks like brushed metal.
               return shade(m, 0.95f + 0.1f * vnoise(p.x / 6, p.y * 3, 21));
             },
             2.5f, 0.7f));
    fill(c, onion(box(kC, V2(9.5f, 9.5f), 1.0f), 0.5f), alpha(hex(0x4a5068), 0.6f));
    // A light copy shifted by 0.8 px next to the dark line makes the line look engraved.
    fill(c, onion(box(kC + V2(0.8f, 0.8f), V2(9.5f, 9.5f), 1.0f), 0.4f), Col{1, 1, 1, 0.4f});
    for (int k = 0; k < 4; k++) {
      V2 p(k % 2 ? 26.5f : 5.5f, k / 2 ? 26.5f : 5.5f);
      fill(c, circle(p, 2.0f), sphere(p, 2.0f, hex(0xb8c0d0)));
    }
  }
  // 22: ice
  {
    Cell c = cell(22);
    fill(c, box(kC, V2(16, 16)), hex(0x2a5a8a));
    Shape b = box(kC, V2(15.3f, 15.3f), 2.0f);
    fill(c, b, bevel(b, linear(V2(0, 0), V2(32, 32), hex(0xdff8ff), hex(0x6ab8f0)), 3, 0.6f));
    fill(c, polygon({V2(6, 4), V2(13, 4), V2(4, 17), V2(4, 9)}), Col{1, 1, 1, 0.45f});
    fill(c, polygon({V2(16, 4), V2(18.5f, 4), V2(4, 25), V2(4, 21)}), Col{1, 1, 1, 0.3f});
    // The side crack starts at (21, 24), a corner of the main one, so the two join.
    fill(c,
         polyline({V2(22, 30), V2(21, 24), V2(24, 20), V2(23, 15)}, 0.45f) |
             capsule(V2(21, 24), V2(27, 25), 0.4f),
         alpha(hex(0x2a6aa8), 0.7f));
  }
  // 23: spikes
  {
    Cell c = cell(23);
    // A starting shape for the union, placed far enough outside the cell that it does not show
    // even after growing.
    Shape spikes = circle(V2(-10, -10), 0.1f);
    for (int k = 0; k < 4; k++) {
      float x = 4 + k * 8;
      spikes = spikes | grow(polygon({V2(x - 3.2f, 25), V2(x, 7.5f), V2(x + 3.2f, 25)}), 0.4f);
    }
    Shape base = box(V2(16, 28.5f), V2(16, 3.5f));
    fill(c, grow(spikes, 1.2f) | base, kInk);
    fill(c, spikes, linear(V2(0, 8), V2(0, 25), hex(0xf4f6ff), hex(0x6a7090)));
    // The spikes are centred on x = 4, 12, 20 and 28, so x modulo 8 is below 4 on the left half of
    // each. The expression is negative there, which makes a striped shape that darkens just those
    // halves.
    fill(
        c, spikes & [](V2 p) { return std::fmod(p.x, 8.f) - 4.f; }, alpha(hex(0x3a3f58), 0.45f));
    // The plate is 1 px shorter than the ink base at top and bottom, so a dark line stays on both
    // sides.
    Shape plate = box(V2(16, 28.5f), V2(16, 2.5f));
    fill(c, plate, linear(V2(0, 26), V2(0, 31), hex(0x9aa0b8), hex(0x4a4f66)));
  }
  // 24..29: explosion
  for (int k = 0; k < 6; k++) explosion(cell(24 + k), k);
  // 30: star pickup
  {
    Cell c = cell(30);
    Shape s = grow(star(V2(16, 17), 5, 13.0f, 6.0f, -PI / 2), 1.2f);
    dropShadow(c, s, V2(0.5f, 1.5f), 0.35f, 2);
    sprite(c, s, bevel(s, linear(V2(0, 4), V2(0, 29), hex(0xfff39a), hex(0xf09a12)), 3, 0.6f));
    fill(c, circle(V2(13.2f, 16), 1.2f) | circle(V2(18.8f, 16), 1.2f), kInk);
    fill(c, arc(V2(16, 18.2f), 2.4f, 0.55f, 0.5f, PI - 0.5f), kInk);
  }
  // 31: key
  {
    Cell c = cell(31);
    Shape head = circle(V2(8.5f, 16), 6.0f) - circle(V2(8.5f, 16), 2.4f);
    Shape shaft = box(V2(20.5f, 16), V2(8.5f, 1.9f), 0.8f);
    Shape teeth = box(V2(24.5f, 19.5f), V2(1.4f, 2.5f)) | box(V2(28.0f, 19.0f), V2(1.2f, 2.0f));
    // The key is laid out horizontally, where its parts are simple boxes, and turned only at the
    // end. Shadow and bevel are applied after the turn so that their direction matches the other
    // pickups.
    Shape key = rotated(head | shaft | teeth, kC, -PI / 4);
    dropShadow(c, key, V2(0.5f, 1.5f), 0.35f, 2);
    sprite(c, key,
           bevel(key, linear(V2(4, 4), V2(28, 28), hex(0xfff09a), hex(0xd07a12)), 1.8f, 0.6f));
  }
  return img;
}
