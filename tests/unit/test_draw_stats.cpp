// The statistics line of the hand-off, recorded through Text.
#include <string>

#include "support.h"

namespace {

class StatisticsLine : public ::testing::Test {
 protected:
  void SetUp() override {
    rw2 = 400;
    rh2 = 300;
    iBump = 0;
    ViewScale = 2.0f / 800.0f;
    ASys.TargetWidth = 800;
    ASys.TargetScale = 1;
    ASys.Ratio = 800.0f / 600.0f;
    ASys.DrawTo = 0;
    ASys.FontImage = 7;  // any filled slot stands in for the font
    ASys.iFrames[7] = 95;
  }
};

TEST_F(StatisticsLine, DrawnLastAtHalfSizeEightUnitsAboveTheBottom) {
  const std::string line = "Update 60fps - Render 61fps - Polys 1234";
  for (int bump : {0, 1}) {
    iBump = bump;
    ThisGame.DebugMode = 1;
    ThisGame.UpdateCount = 59;
    ThisGame.RenderCount = 61;
    ThisGame.PolyCountR = 1234;
    ThisGame.SetCol(255, 0, 0);
    ThisGame.SetRot(30);
    ThisGame.Rect(1, 1, 1);
    ThisGame.BufferGame();
    ASSERT_EQ(DrawToRT, 1 + (int)line.size()) << "bump " << bump;
    const double y = 800.0f / (800.0f / 600.0f) - (bump == 1 ? 40 : 8) - 300;
    for (size_t k = 0; k < line.size(); k++) {
      const double* r = DrawR + (1 + k) * kRecordWords;
      EXPECT_EQ(r[0], 11);
      EXPECT_EQ(r[28], 7);
      EXPECT_EQ(r[29], line[k] - 32) << k;
      EXPECT_NEAR(r[2], y, 1e-3) << k;
      EXPECT_NEAR(r[3], 200, 1e-3);  // half of the 400 of size 1
      EXPECT_EQ(r[11], 255);         // default state: white, unrotated
      EXPECT_EQ(r[12], 255);
      EXPECT_EQ(r[18], 0);
    }
    // The pen starts at x = 8 plus half the blank's lead-in of 14.
    EXPECT_NEAR(DrawR[kRecordWords + 1], 8 + 7 - 400, 1e-3);
  }
}

}  // namespace
