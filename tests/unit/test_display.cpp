// The virtual screen: sizes, width basis, bump bands and overscan factors,
// computed without a window.
#include "support.h"

namespace {

struct ViewCase {
  const char* name;
  int fbW, fbH;
  int frames;  // renders before the sizes are read
  float width, height;
  int bump;
  float basis;  // width basis for the next frame
};

class VirtualScreen : public ::testing::TestWithParam<ViewCase> {};

TEST_P(VirtualScreen, SizesFollowTheFramebuffer) {
  const ViewCase& c = GetParam();
  TavikSys* sys = new TavikSys();
  sys->TargetWidth = 800;
  sys->CanvasWidth = c.fbW;
  sys->CanvasHeight = c.fbH;
  float w = 0, h = 0;
  for (int i = 0; i < c.frames; i++) {
    sys->BeginView(0, nullptr, nullptr);
    sys->EndView(w, h);
  }
  EXPECT_NEAR(w, c.width, 0.05f) << c.name;
  EXPECT_NEAR(h, c.height, 0.05f) << c.name;
  EXPECT_EQ(iBump, c.bump) << c.name;
  EXPECT_FLOAT_EQ(sys->TargetWidth, c.basis) << c.name;
  EXPECT_FLOAT_EQ(ViewScale, 2.0f / c.basis) << c.name;
  EXPECT_EQ(rw2, (int)((c.bump == 2 ? w + 32 : w) / 2) - (c.bump == 2 ? 32 : 0)) << c.name;
  delete sys;
}

// Ratio 0.4618 and 2.16 from the window-shape hot keys; 1080x1920 takes two
// frames to switch to the 512 basis.
INSTANTIATE_TEST_SUITE_P(
    ReferenceSizes, VirtualScreen,
    ::testing::Values(ViewCase{"800x600", 800, 600, 1, 800, 600, 0, 800},
                      ViewCase{"1920x1080", 1920, 1080, 1, 800, 450, 0, 800},
                      ViewCase{"portrait first frame", 1080, 1920, 1, 800, 1422.2f, 0, 512},
                      ViewCase{"portrait second frame", 1080, 1920, 2, 512, 910.2f, 0, 512},
                      ViewCase{"ratio 0.4618", 4618, 10000, 2, 512, 1076.7f, 1, 512},
                      ViewCase{"ratio 2.16", 2160, 1000, 1, 768, 370.4f, 2, 800},
                      ViewCase{"square keeps 800", 700, 700, 3, 800, 800, 0, 800}),
    [](const ::testing::TestParamInfo<ViewCase>& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum((unsigned char)ch)) ch = '_';
      return n;
    });

TEST(VirtualScreen, OverscanInsetsFortyPixelsOn800x600) {
  TavikSys* sys = new TavikSys();
  sys->TargetWidth = 800;
  sys->CanvasWidth = 800;
  sys->CanvasHeight = 600;
  float sx = 0, sy = 0;
  sys->BeginView(0.2f, &sx, &sy);
  // The screen's edges (centred coordinates +-400, +-300) land 40 px inside.
  const float right = 400 * sx;  // normalised device units
  const float bottom = -300 * sy;
  EXPECT_NEAR((1 - right) * 400, 40, 0.01);
  EXPECT_NEAR((1 - bottom) * 300, 40, 0.01);
  EXPECT_NEAR(OverscanScaleX, 1 / 0.9f, 1e-5);
  EXPECT_NEAR(OverscanScaleY, 1 / (1 - 0.2f * (800.0f / 600.0f) / 2), 1e-5);
  delete sys;
}

TEST(VirtualScreen, ZeroSizedFramebufferKeepsTheLastShape) {
  TavikSys* sys = new TavikSys();
  sys->CanvasWidth = 800;
  sys->CanvasHeight = 600;
  sys->BeginView(0, nullptr, nullptr);
  sys->CanvasWidth = 0;
  sys->CanvasHeight = 0;
  sys->BeginView(0, nullptr, nullptr);
  EXPECT_FLOAT_EQ(sys->Ratio, 800.0f / 600.0f);
  delete sys;
}

}  // namespace
