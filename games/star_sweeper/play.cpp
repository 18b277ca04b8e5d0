// play.cpp — Star Sweeper's devices and pictures: the sixteen actions, the
// mouse and the right stick made into Controls; the starfield, comets, gems,
// shots, ship, nova, the radar and the corner read-outs drawn each update.
#include <algorithm>
#include <cmath>

#include "sweeper.h"

namespace sweeper {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180;
constexpr float kPressed = 0.5f;
constexpr float kStickAim = 0.4f;      // right-stick push that aims and fires
constexpr int kMouseAimUpdates = 180;  // the mouse keeps the aim 3 s after it moved
constexpr int kTwinkles = 48;
constexpr int kBannerUpdates = 150;

float Clamp1(float v) { return v < -1 ? -1 : (v > 1 ? 1 : v); }

// Hues of InkRot: comets icy blue, hunters red, gems green.
constexpr float kHueComet = 205, kHueHunter = 10, kHueGem = 140, kHueShot = 185;

}  // namespace

Controls ReadControls(MyGame& g) {
  Controls c;
  c.moveX = Clamp1(g.Joy(kActionRight) - g.Joy(kActionLeft));
  c.moveY = Clamp1(g.Joy(kActionDown) - g.Joy(kActionUp));
  const float push = std::sqrt(c.moveX * c.moveX + c.moveY * c.moveY);
  if (push > 1) {
    c.moveX /= push;
    c.moveY /= push;
  }
  c.turn = g.Joy(kActionRightShoulder) - g.Joy(kActionLeftShoulder);
  c.fire = g.Joy(kActionButton1) > kPressed;
  c.brake = g.Joy(kActionButton3) > kPressed;
  // Edges, not levels: a held button acts once, and a tap shorter than an
  // update still counts.
  c.nova = g.JoyPressed(kActionButton2) || g.MousePressed(kMouseRight);
  c.boost = g.JoyPressed(kActionButton4) != 0;

  // The right stick aims and fires at once, twin-stick style.
  const float rx = g.Joy(kActionRightStickRight) - g.Joy(kActionRightStickLeft);
  const float ry = g.Joy(kActionRightStickDown) - g.Joy(kActionRightStickUp);
  if (rx * rx + ry * ry > kStickAim * kStickAim) {
    c.aimed = true;
    c.aim = std::atan2(ry, rx) / kDeg;
    c.fire = true;
    P.mouseAimTimer = 0;
    return c;
  }
  // The mouse aims while it moves or a button is held, and fires with the left one.
  const float mx = g.MouseX(), my = g.MouseY();
  if (std::fabs(mx - P.lastMouseX) + std::fabs(my - P.lastMouseY) > 0.5f)
    P.mouseAimTimer = kMouseAimUpdates;
  P.lastMouseX = mx;
  P.lastMouseY = my;
  if (g.MouseDown()) {
    P.mouseAimTimer = kMouseAimUpdates;
    c.fire = true;
  }
  if (P.mouseAimTimer > 0) {
    P.mouseAimTimer--;
    const float dx = mx - P.ship.x, dy = my - P.ship.y;
    if (dx * dx + dy * dy > 4) {
      c.aimed = true;
      c.aim = std::atan2(dy, dx) / kDeg;
    }
  }
  return c;
}

// The starfield: soft nebulae stamped from the sheet, then single stars on top.
void PaintStars(MyGame& g) {
  g.CreateBuffer(kImgStars, kStarsSide);
  g.BufferCLS(kImgStars);
  g.SeedRnd(551);  // the same sky every time
  for (int i = 0; i < 14; i++)
    g.BufferTile(kImgStars, kImgGfx, g.Rnd(32, kStarsSide - 32), g.Rnd(32, kStarsSide - 32),
                 kFrNebula);
  g.ResetDraw();
  for (int i = 0; i < 700; i++) {
    const float b = g.Rnd(60, 200);
    g.SetCol(b * 0.85f, b * 0.9f, b, 255);
    g.BufferPlot(kImgStars, g.Rnd(kStarsSide), g.Rnd(kStarsSide));
  }
  g.ResetDraw();
  g.SeedRnd();
}

namespace {

void DrawBackdrop(MyGame& g) {
  const float W = g.ScreenWidth, H = g.ScreenHeight;
  g.ResetDraw();
  // The far sky shifts a little against the ship: depth without a camera.
  const float px = (P.ship.x - W / 2) * -0.04f, py = (P.ship.y - H / 2) * -0.04f;
  // One copy covers an 800 x 600 screen; a tall window gets more above and below.
  for (int k = -1; k <= 1; k++) {
    const float cy = H / 2 + py + k * kStarsSide;
    if (cy + kStarsSide / 2 > 0 && cy - kStarsSide / 2 < H) g.DrawImg(kImgStars, W / 2 + px, cy, 0);
  }
  // Near stars twinkle, added over the sky.
  g.SetBlend(kBlendAdd);
  for (int i = 0; i < kTwinkles; i++) {
    const float x = g.Mod(97.0f * i * i + 13 * i - P.ship.x * 0.1f + W, W);
    const float y = g.Mod(57.0f * i * 7 + 31 * i * i - P.ship.y * 0.1f + H, H);
    g.SetAlpha(0.35f + 0.3f * g.Sin(g.Mills() / 6.0f + 40 * i));
    g.SetSize(0.25f + 0.05f * (i % 4));
    g.DrawImg(kImgGfx, x, y, kFrStar);
  }
  g.ResetDraw();
}

void DrawComets(MyGame& g) {
  for (const Comet& c : P.comets) {
    if (!c.alive) continue;
    const float scale = c.hunter ? kHunterScale : kCometKinds[c.size].scale;
    const float course = std::atan2(c.vy, c.vx) / kDeg;
    // The tail, added: trails behind whatever way the comet flies.
    g.ResetDraw();
    g.SetBlend(kBlendAdd);
    g.InkRot(c.hunter ? kHueHunter : kHueComet, 0.6f);
    g.SetAlpha(0.55f);
    g.SetSize(scale * 1.3f, scale);
    g.SetRot(course);
    const float back = 30 * scale;
    g.DrawImg(kImgGfx, c.x - back * g.Cos(course), c.y - back * g.Sin(course), kFrTail);
    g.SetBlend(kBlendAlpha);
    g.ResetDraw();
    g.SetSize(scale);
    g.SetRot(c.angle);
    if (c.flash > 0) g.SetCol(255, 255, 255, 1);
    g.DrawImg(kImgGfx, c.x, c.y, c.hunter ? kFrHunter : kFrComet + c.shape);
    if (c.flash > 0) {
      g.SetBlend(kBlendAdd);
      g.SetAlpha(c.flash / 6.0f);
      g.DrawImg(kImgGfx, c.x, c.y, c.hunter ? kFrHunter : kFrComet + c.shape);
      g.SetBlend(kBlendAlpha);
    }
  }
  g.ResetDraw();
}

void DrawGems(MyGame& g) {
  for (const Gem& m : P.gems) {
    if (m.life <= 0) continue;
    // The last two seconds it blinks.
    if (m.life < 120 && (m.life / 6) % 2 == 0) continue;
    g.ResetDraw();
    g.SetBlend(kBlendAdd);
    g.InkRot(kHueGem, 0.7f);
    g.SetAlpha(0.5f + 0.2f * g.Sin(g.Mills() / 2.0f));
    g.SetSize(0.9f);
    g.DrawImg(kImgGfx, m.x, m.y, kFrGlow);
    g.SetBlend(kBlendAlpha);
    g.ResetDraw();
    g.SetSize(0.8f);
    g.SetRot(g.Sin(g.Mills() / 3.0f) * 20);
    g.DrawImg(kImgGfx, m.x, m.y, kFrGem);
  }
  g.ResetDraw();
}

void DrawShots(MyGame& g) {
  g.ResetDraw();
  g.SetBlend(kBlendAdd);
  g.InkRot(kHueShot, 0.3f);
  for (const Shot& t : P.shots) {
    if (t.life <= 0) continue;
    g.SetAlpha(t.life < 8 ? t.life / 8.0f : 1);
    g.SetRot(std::atan2(t.vy, t.vx) / kDeg);
    g.DrawImg(kImgGfx, t.x, t.y, kFrShot);
  }
  g.SetBlend(kBlendAlpha);
  g.ResetDraw();
}

void DrawShip(MyGame& g) {
  const Ship& s = P.ship;
  if (!s.alive) return;
  g.ResetDraw();
  g.SetRot(s.angle);
  g.DrawImg(kImgGfx, s.x, s.y, s.thrust || s.boosting ? kFrShipThrust : kFrShip);
  // The shield blinks out over its last 40 updates.
  if (s.shield > 0 && (s.shield > 40 || (s.shield / 4) % 2 == 0)) {
    g.SetBlend(kBlendAdd);
    g.InkRot(185, 0.5f);
    g.SetAlpha(0.8f);
    g.SetRot(g.Mills() / 4.0f);
    g.SetSize(0.9f + 0.05f * g.Sin(g.Mills() / 1.5f));
    g.DrawImg(kImgGfx, s.x, s.y, kFrShield);
    g.SetBlend(kBlendAlpha);
  }
  g.ResetDraw();
}

void DrawNova(MyGame& g) {
  const float W = g.ScreenWidth, H = g.ScreenHeight;
  g.ResetDraw();
  g.SetBlend(kBlendAdd);
  if (P.novaOn > 0) {
    const float r = 22.0f * P.novaOn;
    g.InkRot(50 + 4 * P.novaOn, 0.5f);
    g.SetAlpha(1 - P.novaOn / 50.0f);
    g.SetSize(r / 30);
    g.SetRot(P.novaOn * 3.0f);
    g.DrawImg(kImgGfx, P.novaX, P.novaY, kFrNovaRing);
  }
  if (P.flash > 0) {
    g.SetRot(0);
    g.SetCol(255, 240, 200, P.flash / 40.0f);
    g.Rect(W / 2, H / 2, W + 40, H + 40);  // past the edges, however the camera shakes
  }
  g.SetBlend(kBlendAlpha);
  g.ResetDraw();
}

bool bannerFont = false;    // the banners' TrueType font was loaded
bool bannerShader = false;  // the banners' glint was loaded

// The banner's text through its glint, `updates` into the banner; a shader
// only draws, so the play is the same with it or without.
void BannerText(MyGame& g, float x, float y, const char* text, int updates) {
  if (bannerShader) {
    g.SetShader(kShaderBanner);
    g.ShaderFloat("glint", updates / 60.0f);
  }
  g.Text(x, y, text, 1);
  g.NoShader();
}

void DrawCorner(MyGame& g) {
  const float W = g.ScreenWidth, H = g.ScreenHeight;
  const Difficulty& d = DifficultyOf(P.difficulty);
  g.ResetDraw();
  g.SetSize(1.2f);
  g.SetGradient(255, 255, 255, 1, 160, 220, 255, 1);
  g.Text(72, 30, g.fstr("%08d", (int)g.Score), 0);
  g.ResetDraw();
  g.SetSize(0.75f);
  g.SetCol(180, 200, 255, 0.8f);
  g.Text(72, 58, g.fstr("%s  wave %i", d.name, P.wave), 0);
  // The multiplier, with a bar that empties until it drops.
  if (P.multiplier > 1) {
    g.ResetDraw();
    g.InkRot(kHueGem + 12 * P.multiplier, 0.7f, 1.2f);
    g.SetSize(1.3f);
    g.Text(W / 2, 30, g.fstr("x%i", P.multiplier), 1);
    const float full = P.multTimer > kMultiplierStep ? 1 : P.multTimer / (float)kMultiplierStep;
    g.SetAlpha(0.6f);
    g.Rect_UL(W / 2 - 40, 50, 80 * full, 4);
  }
  // Ships and novas left, right-aligned.
  g.ResetDraw();
  g.SetSize(0.6f);
  for (int i = 0; i < P.ships - (P.ship.alive ? 1 : 0) && i < 8; i++)
    g.DrawImg(kImgGfx, W - 28 - 26 * i, 26, kFrLife);
  for (int i = 0; i < P.novas && i < 8; i++) g.DrawImg(kImgGfx, W - 28 - 26 * i, 56, kFrNovaIcon);
  g.ResetDraw();

  // The wave's caption, then the bonus of a cleared one, in the banner font
  // at its own size (whole pixels, so as sharp as it was rasterised).
  if (bannerFont) g.SetFont(kImgBanner);
  if (P.banner < kBannerUpdates && P.clearTimer == 0) {
    // The last half second it fades.
    const float fade = P.banner < kBannerUpdates - 30 ? 1 : (kBannerUpdates - P.banner) / 30.0f;
    g.SetSize(bannerFont ? 1 : 2);
    g.SetGradient(255, 230, 120, fade, 255, 140, 40, fade);
    BannerText(g, W / 2, H / 2 - 80, g.fstr("Wave %i", P.wave), P.banner);
  }
  if (P.clearTimer > 0) {
    g.SetSize(bannerFont ? 1 : 1.5f);
    g.SetGradient(200, 255, 200, 1, 120, 220, 255, 1);
    BannerText(g, W / 2, H / 2 - 80, "Wave clear!", P.clearTimer);
    g.SetFont(kImgFont);
    g.SetSize(1);
    g.Text(W / 2, H / 2 - 40, g.fstr("Bonus %i", P.clearedBonus), 1);
  }
  g.SetFont(kImgFont);
  g.ResetDraw();
}

bool radarShown = false;  // the radar's picture was made

// The radar in the bottom right corner: the field in small, drawn into its
// picture over what it showed before, darkened, so every dot leaves a trail.
void DrawRadar(MyGame& g) {
  if (!radarShown) return;
  const float W = g.ScreenWidth, H = g.ScreenHeight, side = kRadarSide;
  const float k = (side - 8) / std::max(W, H);  // field units to radar pixels
  const float ox = (side - W * k) / 2, oy = (side - H * k) / 2;
  g.BeginTarget(kImgRadar);
  g.ResetDraw();
  g.SetCol(0, 12, 24, 0.2f);
  g.Rect(side / 2, side / 2, side, side);
  for (const Comet& c : P.comets) {
    if (!c.alive) continue;
    if (c.hunter)
      g.SetCol(255, 120, 40);
    else
      g.SetCol(200, 110, 110);
    g.Rect(ox + c.x * k, oy + c.y * k, c.hunter ? 4.0f : 3.0f);
  }
  g.SetCol(90, 255, 140);
  for (const Gem& m : P.gems)
    if (m.life > 0) g.Rect(ox + m.x * k, oy + m.y * k, 2);
  if (P.ship.alive) {
    g.SetCol(255, 255, 255);
    g.Rect(ox + P.ship.x * k, oy + P.ship.y * k, 3);
  }
  g.SetCol(120, 200, 255, 0.8f);
  g.RectOutline(side / 2, side / 2, W * k, H * k, 1);
  g.EndTarget();
  g.ResetDraw();
  g.SetAlpha(0.85f);
  g.DrawImg(kImgRadar, W - side / 2 - 12, H - side / 2 - 12);
  g.ResetDraw();
}

}  // namespace

void MakeRadar(MyGame& g) { radarShown = g.CreateTarget(kImgRadar, kRadarSide) == 1; }

void LoadBannerFont(MyGame& g) {
  bannerFont = g.LoadTTF(kImgBanner, "DejaVuSans", kBannerPixels) == 1;
  g.SetFont(kImgFont);  // LoadTTF made it current; the standard screens keep theirs
}

void LoadBannerShader(MyGame& g) { bannerShader = g.LoadShader(kShaderBanner, "banner.frag") == 1; }

void DrawPlay(MyGame& g) {
  // The camera shakes the whole field through the view, which the particles
  // follow too; the corner's numbers and the crosshair stay still.
  const float sx = P.shake > 0 ? g.Rnd(-P.shake, P.shake) : 0;
  const float sy = P.shake > 0 ? g.Rnd(-P.shake, P.shake) : 0;
  g.CamX = g.CamY = 0;
  g.CLS(4, 3, 18);
  g.PushView(-sx, -sy);
  DrawBackdrop(g);
  DrawGems(g);
  DrawComets(g);
  DrawShots(g);
  DrawShip(g);
  DrawNova(g);
  g.PopView();
  DrawLights(g);
  DrawRadar(g);
  DrawCorner(g);
  if (P.mouseAimTimer > 0 && P.ship.alive) {
    g.ResetDraw();
    g.SetAlpha(0.7f);
    g.SetSize(0.6f);
    g.SetRot(g.Mills() / 8.0f);
    g.DrawImg(kImgGfx, g.MouseX(), g.MouseY(), kFrCrosshair);
    g.ResetDraw();
  }
}

}  // namespace sweeper
