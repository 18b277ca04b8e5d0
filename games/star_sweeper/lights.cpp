// lights.cpp — Star Sweeper's darkness: a light map drawn into a picture each
// update and laid over the field with the multiply blend. The map is filled
// with the wave's ambient colour (deeper blue-grey as the waves go on), the
// ship, shots, gems, hunters and the nova add their light to it (soft ovals
// fading to transparent black, in the added blend), and the field shows
// through it as much as it is lit. The radar and the corner's numbers are
// drawn after it, unshaded. Only drawing: the rules never read it.
#include <algorithm>

#include "sweeper.h"

namespace sweeper {

namespace {

bool lightsShown = false;  // the light map's picture was made

// A soft light of colour (r, g, b) and radius `radius` at (x, y), added.
void Light(MyGame& g, float x, float y, float radius, float r, float gr, float b, float a) {
  g.SetGradient(0, 0, 0, 0, r, gr, b, a);
  g.Oval(x, y, 2 * radius, 2 * radius);
}

}  // namespace

void MakeLights(MyGame& g) {
  lightsShown = g.CreateTargetRect(kImgLights, kLightsW, kLightsH) == 1;
}

void DrawLights(MyGame& g) {
  if (!lightsShown) return;
  const float W = g.ScreenWidth, H = g.ScreenHeight;
  // Wave 1 is lit nearly all over; from the fifth on only what shines shows.
  const float dim = std::min(1.0f, (P.wave - 1) / 4.0f);
  const float ambient = 100 - 60 * dim + (P.flash > 0 ? 3.0f * P.flash : 0);
  g.BeginTarget(kImgLights);
  g.ResetDraw();
  g.SetCol(ambient, ambient, std::min(255.0f, ambient * 1.25f + 20));
  g.Rect(kLightsW / 2.0f, kLightsH / 2.0f, (float)kLightsW, (float)kLightsH);
  g.SetBlend(kBlendAdd);
  const Ship& s = P.ship;
  if (s.alive) Light(g, s.x, s.y, 320, 255, 235, 190, 1);
  for (const Shot& t : P.shots)
    if (t.life > 0) Light(g, t.x, t.y, 60, 120, 230, 255, 0.8f);
  for (const Gem& m : P.gems)
    if (m.life > 0) Light(g, m.x, m.y, 90, 90, 255, 150, 0.8f);
  for (const Comet& c : P.comets)
    if (c.alive && c.hunter) Light(g, c.x, c.y, 100, 255, 90, 40, 0.9f);
  if (P.novaOn > 0) Light(g, P.novaX, P.novaY, 22.0f * P.novaOn + 60, 255, 240, 200, 1);
  g.SetBlend(kBlendAlpha);
  g.EndTarget();
  // The map is the field's size in virtual units; a screen taller than it
  // takes its whole height stretched.
  g.ResetDraw();
  g.SetBlend(kBlendMultiply);
  g.DrawPart(kImgLights, 0, 0, 0, std::min(W, (float)kLightsW), std::min(H, (float)kLightsH), W / 2,
             H / 2, W, H);
  g.SetBlend(kBlendAlpha);
  g.ResetDraw();
}

}  // namespace sweeper
