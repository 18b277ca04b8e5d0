// Blend modes for light and shadow on the virtual display: each mode's
// formula on the screen's colours and, for the erase, on a picture's alpha;
// clear texels leave their pixels in every mode; every mode over one backdrop
// (a golden frame); and a light mask made with them (a golden frame).
#include <algorithm>
#include <cmath>

#include "game_screens.h"
#include "platform_state.h"

namespace {

constexpr int kIcons = 50, kTarget = 41, kMask = 43, kLightMap = 44;

class BlendModes : public DrawnFrames {};

// What a mode gives one channel: d what is there, s the colour drawn, a its
// alpha, all 0..1.
struct ModeCase {
  int mode;
  const char* name;
  double (*result)(double d, double s, double a);
};
const ModeCase kModes[] = {
    {kBlendMultiply, "multiply", [](double d, double s, double a) { return s * d + d * (1 - a); }},
    {kBlendScreen, "screen", [](double d, double s, double) { return s + d * (1 - s); }},
    {kBlendSubtract, "subtract", [](double d, double s, double a) { return d - s * a; }},
    {kBlendPremultiplied, "premultiplied",
     [](double d, double s, double a) { return s + d * (1 - a); }},
    {kBlendErase, "erase", [](double d, double, double a) { return d * (1 - a); }},
};

// Each mode over a known colour, at full and half alpha, gives its formula
// to a step of rounding; the first three modes are drawn as before around them.
TEST_F(BlendModes, EachModeGivesItsFormula) {
  MyGame& g = ThisGame;
  const double under[3] = {200, 100, 50}, over[3] = {100, 200, 250};
  const float alphas[2] = {1, 0.5f};
  int column = 0;
  for (const ModeCase& m : kModes)
    for (float a : alphas) {
      const float x = 40 + 70 * column++;
      g.SetBlend(kBlendAlpha);
      g.SetCol((float)under[0], (float)under[1], (float)under[2], 1);
      g.Rect(x, 300, 60, 60);
      g.SetBlend(m.mode);
      g.SetCol((float)over[0], (float)over[1], (float)over[2], a);
      g.Rect(x, 300, 40, 40);
    }
  const std::vector<unsigned char> f = Frame();
  column = 0;
  for (const ModeCase& m : kModes)
    for (float a : alphas) {
      const int x = 40 + 70 * column++;
      for (int c = 0; c < 3; c++) {
        const double want = 255 * std::clamp(m.result(under[c] / 255, over[c] / 255, a), 0.0, 1.0);
        EXPECT_NEAR(At(f, x, 300)[c], want, 1.01) << m.name << " alpha " << a << " channel " << c;
        EXPECT_EQ(At(f, x + 25, 300)[c], (int)under[c]) << m.name << ": outside the square";
      }
    }
}

// A frame that ends subtracting leaves the next one adding: its alpha blend
// draws as ever.
TEST_F(BlendModes, SubtractingEndsWithItsFrame) {
  MyGame& g = ThisGame;
  g.SetBlend(kBlendSubtract);
  g.SetCol(50, 50, 50);
  g.Rect(400, 300, 100, 100);
  Frame();
  g.SetCol(200, 100, 50, 0.5f);
  g.Rect(400, 300, 100, 100);
  const std::vector<unsigned char> f = Frame();
  EXPECT_NEAR(At(f, 400, 300)[0], (200 + 12) / 2, 1);
  EXPECT_NEAR(At(f, 400, 300)[1], (100 + 18) / 2, 1);
}

// The erase takes the alpha out of a picture drawn into, which is what
// makes a mask: a hole is as clear as the erasing colour is opaque.
TEST_F(BlendModes, EraseCutsAPicturesAlpha) {
  MyGame& g = ThisGame;
  ASSERT_EQ(g.CreateTarget(kTarget, 64), 1);
  g.BeginTarget(kTarget, 1);
  g.SetCol(0, 0, 0, 1);
  g.Rect(32, 32, 64, 64);
  g.SetBlend(kBlendErase);
  g.SetAlpha(1);
  g.Rect(16, 32, 20, 20);
  g.SetAlpha(0.5f);
  g.Rect(48, 32, 20, 20);
  g.SetBlend(kBlendAlpha);
  g.EndTarget();
  Frame();
  ASSERT_EQ(g.ReadTarget(kTarget), 1);
  auto alpha = [&](int x, int y) { return (int)Image[kTarget][((size_t)y * 64 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(32, 5), 255);
  EXPECT_EQ(alpha(16, 32), 0);
  EXPECT_NEAR(alpha(48, 32), 128, 1);
}

// A sprite's clear texels carry their neighbours' colour (for smooth
// filtering); in no mode but the inverse (which adds whatever has a colour,
// as it always has) do they change the pixel under them. Where the sprite
// drawn in the alpha blend leaves the backdrop, every such mode must.
TEST_F(BlendModes, ClearTexelsLeaveThePixelInEveryMode) {
  MyGame& g = ThisGame;
  auto drawn = [&](int mode) {
    g.SetBlend(kBlendAlpha);
    g.SetCol(90, 140, 60);
    g.Rect(400, 300, 200, 200);
    g.ResetDraw();
    g.SetBlend(mode);
    g.DrawImg(kIcons, 400, 300, 1);
    return Frame();
  };
  const std::vector<unsigned char> reference = drawn(kBlendAlpha);
  auto backdrop = [](const unsigned char* p) { return p[0] == 90 && p[1] == 140 && p[2] == 60; };
  for (int mode : {kBlendAdd, kBlendMultiply, kBlendScreen, kBlendSubtract, kBlendPremultiplied,
                   kBlendErase}) {
    SCOPED_TRACE(mode);
    const std::vector<unsigned char> f = drawn(mode);
    int clear = 0, changed = 0;
    for (int y = 300 - 40; y < 300 + 40; y++)
      for (int x = 400 - 40; x < 400 + 40; x++) {
        if (!backdrop(At(reference, x, y))) continue;
        clear++;
        changed += !backdrop(At(f, x, y));
      }
    EXPECT_GT(clear, 1000);
    EXPECT_EQ(changed, 0);
  }
}

// A backdrop of colour bars, a ring and a sprite, and over it in each mode a
// gradient disc, a sprite and a bar fading out. The fades run to transparent
// black, which every mode takes as nothing drawn (the colour times its
// alpha fades with it).
TEST_F(BlendModes, EveryModeOverOneBackdropMatchesItsGolden) {
  MyGame& g = ThisGame;
  const struct {
    int mode;
    const char* label;
  } panels[] = {{kBlendAlpha, "alpha"},          {kBlendAdd, "add"},
                {kBlendInverse, "inverse"},      {kBlendMultiply, "multiply"},
                {kBlendScreen, "screen"},        {kBlendSubtract, "subtract"},
                {kBlendPremultiplied, "premul"}, {kBlendErase, "erase"}};
  for (int k = 0; k < 8; k++) {
    const float x = 100 + 200 * (k % 4), y = 150 + 300 * (k / 4);
    g.SetBlend(kBlendAlpha);
    g.ResetDraw();
    g.SetGradient(40, 90, 200, 1, 230, 200, 60, 1);
    g.Rect(x, y, 180, 280);
    g.SetCol(255, 255, 255);
    g.CircleOutline(x, y + 20, 70, 8);
    g.ResetDraw();
    g.DrawImg(kIcons, x - 50, y + 90, 2);
    g.SetBlend(panels[k].mode);
    g.SetGradient(0, 0, 0, 0, 255, 200, 120, 1);
    g.Oval(x, y + 20, 130, 130);
    g.ResetDraw();
    g.SetCol(120, 255, 160);
    g.DrawImg(kIcons, x + 40, y + 90, 1);
    g.SetGradient(200, 60, 255, 1, 0, 0, 0, 0);
    g.SetRot(90);
    g.Rect(x, y - 90, 40, 160);
    g.SetBlend(kBlendAlpha);
    g.ResetDraw();
    g.SetSize(0.5f);
    g.Text(x, y - 125, panels[k].label, 1);
  }
  EXPECT_TRUE(MatchesGolden("blend_modes", Frame()));
}

// The two light masks the reference describes, over one scene: on the left a
// darkness picture with soft holes erased where the lights are, drawn over
// with alpha; on the right a light map of an ambient colour with coloured
// lights added, drawn over with the multiply blend.
TEST_F(BlendModes, LightMasksMatchTheirGolden) {
  MyGame& g = ThisGame;
  ASSERT_EQ(g.CreateTargetRect(kMask, 400, 600), 1);
  ASSERT_EQ(g.CreateTargetRect(kLightMap, 400, 600), 1);
  const float lights[3][3] = {{120, 180, 150}, {300, 330, 110}, {190, 480, 130}};
  g.BeginTarget(kMask, 1);
  g.SetCol(0, 0, 8, 1);
  g.Rect(200, 300, 400, 600);
  g.SetBlend(kBlendErase);
  for (const auto& l : lights) {
    g.SetGradient(0, 0, 0, 0, 0, 0, 0, 1);
    g.Oval(l[0], l[1], 2 * l[2], 2 * l[2]);
  }
  g.SetBlend(kBlendAlpha);
  g.EndTarget();
  g.BeginTarget(kLightMap, 1);
  g.SetCol(40, 40, 80, 1);
  g.Rect(200, 300, 400, 600);
  g.SetBlend(kBlendAdd);
  const float colours[3][3] = {{255, 200, 120}, {120, 200, 255}, {255, 90, 200}};
  for (int k = 0; k < 3; k++) {
    g.SetGradient(0, 0, 0, 0, colours[k][0], colours[k][1], colours[k][2], 1);
    g.Oval(lights[k][0], lights[k][1], 2 * lights[k][2], 2 * lights[k][2]);
  }
  g.SetBlend(kBlendAlpha);
  g.EndTarget();
  g.ResetDraw();
  // The scene, twice: a lit room of tiles and icons.
  for (int k = 0; k < 48; k++) {
    g.InkRot(30.0f * (k % 8) + 7 * (k / 8), 0.35f, 0.95f);
    g.Rect_UL(100.0f * (k % 8), 100.0f * (k / 8), 96, 96);
  }
  for (int k = 0; k < 24; k++)
    g.DrawImg(kIcons, 50 + 100.0f * (k % 8), 100 + 150.0f * (k / 8), k % 12);
  g.SetAlpha(0.92f);
  g.DrawImg(kMask, 200, 300);
  g.ResetDraw();
  g.SetBlend(kBlendMultiply);
  g.DrawImg(kLightMap, 600, 300);
  g.SetBlend(kBlendAlpha);
  g.SetSize(0.5f);
  g.Text(16, 16, "darkness erased, drawn with alpha");
  g.Text(416, 16, "a light map, drawn with multiply");
  EXPECT_TRUE(MatchesGolden("light_masks", Frame()));
}

}  // namespace
