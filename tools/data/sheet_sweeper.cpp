// Star Sweeper's (551) gfx.png: 64 px cells, 8 x 4. Everything that points
// points right (+x) at rotation 0 and is centred in its cell, because the
// game rotates sprites about the cell centre; the frames drawn additively
// (shield, shot, glow, ring, tail, puffs) are white or near white so the game
// can tint them.
#include "sheets.h"

namespace {
const Col kInk = hex(0x0c1020);
const V2 kC(32, 32);
const Col kWhite{1, 1, 1, 1};

// ------------------------------------------------------------ the ship

// The fighter in its own frame: nose at +x, 40 px long at scale 1, centred on
// the origin. `at`, `scale` and `ang` place it in the cell.
void ship(const Cell& c, V2 at, float scale, float ang, bool flame) {
  auto T = [&](V2 p) { return at + rot(p * scale, ang); };
  auto poly = [&](std::initializer_list<V2> pts) {
    std::vector<V2> v;
    for (V2 p : pts) v.push_back(T(p));
    return polygon(v);
  };
  const float ow = std::max(1.2f, 1.6f * scale);  // outline stays visible when small

  if (flame) {
    Shape f = circle(T(V2(-19.5f, 0)), 4.4f * scale) |
              poly({V2(-19.5f, -4.4f), V2(-19.5f, 4.4f), V2(-31, 0)});
    glow(c, f, Col{1, 0.55f, 0.15f, 0.55f}, 2.5f * scale);
    fill(c, f, linear(T(V2(-18, 0)), T(V2(-30, 0)), hex(0xfff8d0), hex(0xff8a1e)));
    Shape core = circle(T(V2(-19.5f, 0)), 2.0f * scale) |
                 poly({V2(-19.5f, -2.0f), V2(-19.5f, 2.0f), V2(-27, 0)});
    fill(c, core, hex(0xffffff));
  }

  Shape body = poly({V2(20.5f, 0), V2(12, -3.8f), V2(0, -5.2f), V2(-13, -4.6f), V2(-17, -3),
                     V2(-17, 3), V2(-13, 4.6f), V2(0, 5.2f), V2(12, 3.8f)});
  Shape wingT = poly({V2(7, -4), V2(-9, -15), V2(-15, -16.2f), V2(-13.5f, -9), V2(-12, -4)});
  Shape wingB = poly({V2(7, 4), V2(-9, 15), V2(-15, 16.2f), V2(-13.5f, 9), V2(-12, 4)});
  Shape nozzle = box(T(V2(-17.8f, 0)), V2(2.6f, 3.4f) * scale, 0.8f * scale, ang);
  Shape all = body | wingT | wingB | nozzle;

  fill(c, grow(all, ow), kInk);
  fill(c, nozzle, linear(T(V2(-18, -3)), T(V2(-18, 3)), hex(0x8a93a8), hex(0x3a4058)));
  // Wings in cyan, the hull in white, both lit from the top-left of the cell.
  Shape wings = wingT | wingB;
  fill(c, wings,
       bevel(
           wings,
           linear(at + V2(-16, -16) * scale, at + V2(16, 16) * scale, hex(0x8af0ff), hex(0x1678b8)),
           2.2f * scale, 0.7f));
  fill(c, body,
       bevel(body,
             linear(at + V2(0, -6) * scale, at + V2(0, 6) * scale, hex(0xffffff), hex(0x9cb4cc)),
             2.0f * scale, 0.5f));
  // A cyan stripe down the spine and on each wing's leading edge.
  fill(c, capsule(T(V2(-12, 0)), T(V2(-1, 0)), 0.9f * scale), alpha(hex(0x2ab8e8), 0.9f));
  fill(c, capsule(T(V2(4, -4.6f)), T(V2(-8.5f, -13.2f)), 0.8f * scale), hex(0xe8fdff));
  fill(c, capsule(T(V2(4, 4.6f)), T(V2(-8.5f, 13.2f)), 0.8f * scale), hex(0xd0f4ff));
  // Canopy.
  Shape canopy = ellipse(T(V2(6, 0)), V2(5.5f, 2.5f) * scale, ang);
  fill(c, grow(canopy, 0.6f * scale), alpha(kInk, 0.8f));
  fill(c, canopy,
       linear(at + V2(0, -3) * scale, at + V2(0, 3) * scale, hex(0x6ad8ff), hex(0x0c2a66)));
  fill(c, ellipse(T(V2(7, -0.9f)), V2(2.2f, 0.7f) * scale, ang), Col{1, 1, 1, 0.85f});
}

// ------------------------------------------------------------ rocks

struct Crater {
  V2 at;
  float r, depth;
};

// A lumpy outline: a circle whose radius wobbles with a few harmonics.
struct Rock {
  V2 c;
  float R;
  float amp[5], phase[5];  // harmonics 2..6
  float radius(float ang) const {
    float k = 1;
    for (int i = 0; i < 5; i++) k += amp[i] * std::cos((i + 2) * ang + phase[i]);
    return R * k;
  }
  Shape shape() const {
    Rock r = *this;
    // The wobble steepens the field a little; 0.85 keeps the edge from
    // looking harder than 1 px.
    return [r](V2 p) {
      V2 d = p - r.c;
      return (len(d) - r.radius(std::atan2(d.y, d.x))) * 0.85f;
    };
  }
};

// A rock whose widest point is `reach` from the centre; `lumpy` scales the
// wobble (1 = a potato, more = more broken).
Rock makeRock(int seed, float reach, float lumpy) {
  Rock r{kC, 1, {}, {}};
  Rng rng{uint32_t(seed)};
  const float most[5] = {0.13f, 0.075f, 0.05f, 0.03f, 0.022f};
  for (int i = 0; i < 5; i++) {
    r.amp[i] = rng.range(0.35f, 1.0f) * most[i] * lumpy;
    r.phase[i] = rng.range(0, 2 * PI);
  }
  float widest = 0;
  for (int k = 0; k < 720; k++) widest = std::max(widest, r.radius(k * PI / 360));
  r.R = reach / widest;
  return r;
}

// Height of the rock's surface: a dome, noise and the craters' bowls and
// rims. Its slope, lit from the top-left, shades the rock.
float rockHeight(const Rock& rk, const std::vector<Crater>& craters, int seed, V2 p) {
  V2 d = p - rk.c;
  float q = std::min(len(d) / rk.radius(std::atan2(d.y, d.x)), 1.f);
  float h = rk.R * 0.75f * std::sqrt(1 - q * q);
  h += 3.2f * fbm(p.x / 6, p.y / 6, 4, seed);
  for (const Crater& cr : craters) {
    float u = len(p - cr.at) / cr.r;
    if (u < 1) h -= cr.depth * (1 - u * u);
    h += cr.depth * 0.45f * std::exp(-(u - 1) * (u - 1) / 0.06f);
  }
  return h;
}

float rockLight(const Rock& rk, const std::vector<Crater>& cr, int seed, V2 p) {
  const float e = 0.5f;
  float hx = rockHeight(rk, cr, seed, p + V2(e, 0)) - rockHeight(rk, cr, seed, p - V2(e, 0));
  float hy = rockHeight(rk, cr, seed, p + V2(0, e)) - rockHeight(rk, cr, seed, p - V2(0, e));
  float nx = -hx / (2 * e), ny = -hy / (2 * e), nz = 1;
  float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
  const float lx = -0.55f, ly = -0.6f, lz = 0.58f;
  return std::max(0.f, (nx * lx + ny * ly + nz * lz) / nl);
}

std::vector<Crater> makeCraters(const Rock& rk, int seed, int n) {
  std::vector<Crater> out;
  Rng rng(uint32_t(seed) * 7 + 3);
  for (int i = 0; i < n; i++) {
    float ang = rng.range(0, 2 * PI);
    float dist = std::sqrt(rng.f()) * 0.7f * rk.R;
    float r = rng.range(2.5f, 7.0f) * (1 - 0.45f * dist / rk.R);
    out.push_back({rk.c + polar(dist, ang), r, r * 0.55f});
  }
  return out;
}

// Grey-blue rock with icy patches, lit from the top-left, dark outline.
void comet(const Cell& c, int seed, float lumpy, int craterCount) {
  Rock rk = makeRock(seed, 28, lumpy);
  std::vector<Crater> cr = makeCraters(rk, seed, craterCount);
  Shape s = rk.shape();
  fill(c, grow(s, 1.7f), kInk);
  fill(c, s, [&](V2 p) {
    float l = rockLight(rk, cr, seed, p);
    float n = fbm(p.x / 9, p.y / 9, 3, seed + 40);
    Col base = mix(hex(0x6a7890), hex(0x8a94a6), n);
    float ice = smooth(0.56f, 0.7f, fbm(p.x / 7 + 3, p.y / 7, 3, seed + 80));
    base = mix(base, hex(0xb8dcf0), ice * 0.75f);
    Col o = shade(base, 0.32f + 0.95f * l);
    if (l > 0.85f) o = mix(o, hex(0xf0faff), (l - 0.85f) * 2.5f * (0.4f + 0.6f * ice));
    o.a = 1;
    return o;
  });
  // The side away from the light falls into shadow near the outline.
  fill(c, s - moved(s, V2(-3.5f, -3.5f)), Col{0.02f, 0.03f, 0.08f, 0.35f}, 3);
}

void hunter(const Cell& c) {
  const int seed = 808;
  Rock rk = makeRock(seed, 26.5f, 1.1f);
  std::vector<Crater> cr = makeCraters(rk, seed, 3);
  Shape s = rk.shape();
  glow(c, s, Col{1, 0.35f, 0.08f, 0.75f}, 2.6f);
  fill(c, grow(s, 1.7f), hex(0x1a0604));
  fill(c, s, [&](V2 p) {
    float l = rockLight(rk, cr, seed, p);
    float n = fbm(p.x / 8, p.y / 8, 3, seed + 40);
    Col crust = shade(mix(hex(0x3a1410), hex(0x6a2a18), n), 0.45f + 0.9f * l);
    // Cracks: where a ridged noise peaks, the rock glows from inside.
    float ridge = 1 - std::fabs(2 * fbm(p.x / 10, p.y / 10, 4, seed + 7) - 1);
    float crack = smooth(0.80f, 0.93f, ridge);
    float hot = smooth(0.9f, 0.98f, ridge);
    Col o = mix(crust, hex(0xff5a14), crack);
    o = mix(o, hex(0xffe070), hot);
    // A warm glow from within, strongest in the middle.
    float mid = 1 - clamp01(len(p - rk.c) / rk.R);
    o = mix(o, hex(0xff4010), 0.25f * mid * (1 - crack));
    o.a = 1;
    return o;
  });
}

// ------------------------------------------------------------ soft shapes

// Alpha-only white sprite from a function of the offset from the centre.
void whiteAlpha(const Cell& c, std::function<float(V2)> fn) {
  paintAll(c, [fn](V2 p) { return Col{1, 1, 1, clamp01(fn(p - kC))}; });
}

// Fades anything to nothing before the cell's edge.
float edgeFade(V2 d, float r0 = 28.5f, float r1 = 31.5f) { return 1 - smooth(r0, r1, len(d)); }

// The atlas puts a transparent gutter round every frame: soft glows must
// fade out before the cell's border (the outer `width` pixels stay clear,
// the next `width` ramp up), or the game would draw a straight cut.
void fadeBorder(const Cell& c, float width) {
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      float edge = std::min(std::min(x + 0.5f, c.w - x - 0.5f), std::min(y + 0.5f, c.h - y - 0.5f));
      float k = clamp01((edge - width) / width);
      float* px = &c.img->px[(size_t(c.y0 + y) * c.img->w + c.x0 + x) * 4];
      for (int i = 0; i < 4; i++) px[i] *= k;
    }
}

}  // namespace

Image makeSweeperGfx() {
  Image img(512, 256);
  auto cell = [&](int i) { return cellOf(img, 64, i); };

  // 0, 1: the ship, and the ship with its engine burning
  ship(cell(0), kC + V2(0.2f, 0), 1, 0, false);
  ship(cell(1), kC + V2(0.2f, 0), 1, 0, true);

  // 2: shield bubble (additive): a thin bright rim, a soft glow inside it,
  // and a brighter arc towards the light
  whiteAlpha(cell(2), [](V2 d) {
    float r = len(d), rim = 27.0f;
    float line = std::exp(-(r - rim) * (r - rim) / 1.4f);
    float inner = r < rim ? 0.32f * std::exp(-(rim - r) / 6.5f) + 0.06f : 0;
    float ang = std::atan2(d.y, d.x);
    float lit = 0.5f + 0.5f * std::cos(ang + 0.75f * PI);
    return (0.65f * line + inner) * (0.7f + 0.3f * lit) * edgeFade(d, 28.3f, 29.5f);
  });
  fill(cell(2), arc(kC, 23.5f, 1.0f, PI * 1.1f, PI * 1.4f), Col{1, 1, 1, 0.5f});

  // 3: shot (additive): white core, cyan glow, head to the right
  {
    Cell c = cell(3);
    glow(c, capsule(V2(22, 32), V2(42, 32), 1.5f), Col{0.35f, 0.9f, 1, 0.8f}, 2.0f);
    fill(c, ellipse(kC, V2(12, 4)), Col{0.45f, 0.92f, 1, 0.9f});
    fill(c, polygon({V2(21, 32), V2(38, 30), V2(43.5f, 32), V2(38, 34)}), hex(0xeafdff));
    fill(c, ellipse(V2(37, 32), V2(6, 1.5f)), kWhite);
  }

  // 4..7: comets, four different lumps
  comet(cell(4), 401, 1.0f, 5);
  comet(cell(5), 517, 1.4f, 4);
  comet(cell(6), 623, 1.2f, 6);
  comet(cell(7), 734, 1.7f, 4);

  // 8: hunter comet: molten, glowing cracks
  hunter(cell(8));

  // 9: gem, a faceted green-cyan crystal about 28 px high
  {
    Cell c = cell(9);
    const std::vector<V2> o = {V2(32, 18), V2(41, 25), V2(41, 39),
                               V2(32, 46), V2(23, 39), V2(23, 25)};
    const std::vector<V2> t = {V2(32, 24), V2(36.5f, 28), V2(36.5f, 36),
                               V2(32, 40), V2(27.5f, 36), V2(27.5f, 28)};
    const float light[6] = {1.35f, 0.95f, 0.65f, 0.55f, 0.85f, 1.2f};
    Shape all = polygon(o);
    glow(c, all, Col{0.3f, 1, 0.8f, 0.45f}, 2.0f);
    fill(c, grow(all, 1.5f), kInk);
    const Col base = hex(0x20d0a8);
    for (int k = 0; k < 6; k++)
      fill(c, grow(polygon({o[k], o[(k + 1) % 6], t[(k + 1) % 6], t[k]}), 0.35f),
           shade(base, light[k]));
    fill(c, polygon(t), linear(V2(28, 24), V2(36, 40), hex(0xb8fff0), hex(0x30e0c0)));
    for (int k = 0; k < 6; k++)
      fill(c, capsule(o[k], t[k], 0.3f) & grow(all, -0.5f), Col{1, 1, 1, 0.3f});
    fill(c, star(V2(28, 25), 4, 4.5f, 0.8f, 0), Col{1, 1, 1, 0.95f});
  }

  // 10: soft round glow (additive, tinted by the game)
  whiteAlpha(cell(10), [](V2 d) {
    float r = len(d);
    return std::exp(-(r * r) / (2 * 10.5f * 10.5f)) * edgeFade(d, 24, 29.5f);
  });

  // 11: nova ring (additive): thin at the cell's edge, soft towards the inside
  whiteAlpha(cell(11), [](V2 d) {
    float r = len(d), rim = 27.5f;
    float a = r < rim ? std::exp(-(rim - r) / 2.2f) + 0.25f * std::exp(-(rim - r) / 8.0f)
                      : std::exp(-(r - rim) * (r - rim) / 0.8f);
    return a * edgeFade(d, 28.5f, 29.5f);
  });

  // 12: comet tail (additive): bright at the right end, fading to the left
  whiteAlpha(cell(12), [](V2 d) {
    float x = (d.x + 30) / 58;  // 0 at the faint end, 1 at the head
    if (x <= 0) return 0.f;
    float head = 1 - smooth(0.86f, 1.0f, x);
    float h = 2.0f + 7.0f * x;
    return std::pow(std::min(x, 1.f), 1.6f) * std::exp(-(d.y * d.y) / (h * h)) * head;
  });

  // 13: life icon, the ship at 24 px pointing up
  ship(cell(13), kC, 0.6f, -PI / 2, false);

  // 14: crosshair: ring and four ticks, with a faint dark edge
  {
    Cell c = cell(14);
    Shape s = ring(kC, 13, 0.9f);
    for (int k = 0; k < 4; k++) {
      V2 u = polar(1, k * PI / 2);
      s = s | capsule(kC + u * 17, kC + u * 25, 1.0f);
    }
    s = s | circle(kC, 1.3f);
    fill(c, grow(s, 1.2f), alpha(kInk, 0.55f));
    fill(c, s, kWhite);
  }

  // 15: nova icon: a star-burst about 24 px across
  {
    Cell c = cell(15);
    Shape burst = star(kC, 8, 12.5f, 4.8f, -PI / 2);
    glow(c, burst, Col{1, 0.85f, 0.4f, 0.5f}, 1.8f);
    fill(c, grow(burst, 1.3f), kInk);
    fill(c, burst, radial(kC, 12, hex(0xffffff), hex(0xffb028)));
    fill(c, star(kC, 4, 7.5f, 1.6f, -PI / 2), Col{1, 1, 1, 0.9f});
    fill(c, circle(kC, 2.6f), kWhite);
  }

  // 16: star, a tiny four-point twinkle
  {
    Cell c = cell(16);
    whiteAlpha(c, [](V2 d) { return 0.6f * std::exp(-dot(d, d) / 6.0f); });
    fill(c, star(kC, 4, 7.5f, 1.1f, -PI / 2), kWhite);
  }

  // 17: nebula puff: a soft violet-blue cloud at low alpha
  paintAll(cell(17), [](V2 p) {
    V2 d = p - kC;
    float n = fbm(p.x / 11, p.y / 11, 4, 1717);
    // A lopsided cloud: the round falloff is pushed about by noise.
    V2 w =
        d +
        V2(fbm(p.x / 14, p.y / 14, 2, 1771) - 0.5f, fbm(p.x / 14, p.y / 14, 2, 1777) - 0.5f) * 22;
    float body = std::exp(-dot(w, w) / (2 * 12.0f * 12.0f));
    float a = 0.5f * body * (0.45f + 0.9f * n) * edgeFade(d, 24, 29.5f);
    Col col = mix(hex(0x6a3cf0), hex(0x30a8ff), clamp01(n * 1.4f - 0.2f));
    col = mix(col, hex(0xe060ff), clamp01((d.x + d.y) / 40 + 0.1f) * 0.5f);
    col.a = clamp01(a);
    return col;
  });

  // 18: boost trail puff: a soft white blob
  paintAll(cell(18), [](V2 p) {
    V2 d = p - kC;
    float n = fbm(p.x / 6, p.y / 6, 3, 1818);
    float a = 0.85f * std::exp(-dot(d, d) / (2 * 8.5f * 8.5f)) * (0.8f + 0.3f * n);
    return Col{1, 1, 1, clamp01(a) * edgeFade(d, 20, 30)};
  });

  // 19: spark: a short white streak, head to the right
  {
    Cell c = cell(19);
    fill(c, ellipse(kC, V2(13, 3.0f)), Col{1, 1, 1, 0.3f}, 3);
    fill(c, polygon({V2(19, 32), V2(38, 30.4f), V2(45, 32), V2(38, 33.6f)}), Col{1, 1, 1, 0.9f});
    fill(c, ellipse(V2(39, 32), V2(4.5f, 1.1f)), kWhite);
  }
  // 20..31 stay empty.
  for (int i = 0; i < 20; i++) fadeBorder(cell(i), 1.5f);
  return img;
}
