// Parts of pictures on the virtual display: a part's pixels are the frame's
// own (of a buffer, a sheet's frame and a rectangular target alike), stretched
// onto a rectangle or four corners (a golden frame), and a part outside its
// frame, or of an empty slot, draws nothing and says so.
#include <cmath>
#include <limits>

#include "game_screens.h"
#include "platform_state.h"

namespace {

constexpr int kIcons = 50, kBuffer = 45, kTarget = 42, kGfx = 0;

class ImageParts : public DrawnFrames {
 protected:
  // An 8 x 8 buffer whose pixel (x, y) is (30 x, 30 y, 200).
  static void MakeBuffer() {
    MyGame& g = ThisGame;
    g.CreateBuffer(kBuffer, 8);
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) {
        g.SetCol(30.0f * x, 30.0f * y, 200);
        g.BufferPlot(kBuffer, (float)x, (float)y);
      }
    g.ResetDraw();
  }
};

// A 4 x 4 part from (2, 3) onto 40 x 40 on the screen, and onto four corners
// mirrored: each of its pixels covers ten by ten, in order.
TEST_F(ImageParts, APartShowsItsPixelsStretched) {
  MyGame& g = ThisGame;
  MakeBuffer();
  g.DrawPart(kBuffer, 0, 2, 3, 4, 4, 200, 300, 40, 40);
  g.QuadPart(kBuffer, 0, 2, 3, 4, 4, 640, 280, 600, 280, 600, 320, 640, 320);
  const std::vector<unsigned char> f = Frame();
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 4; i++) {
      const unsigned char* p = At(f, 180 + 10 * i + 5, 280 + 10 * j + 5);
      EXPECT_EQ(p[0], 30 * (2 + i)) << i << "," << j;
      EXPECT_EQ(p[1], 30 * (3 + j)) << i << "," << j;
      const unsigned char* q = At(f, 640 - 10 * i - 5, 280 + 10 * j + 5);
      EXPECT_EQ(q[0], 30 * (2 + i)) << "mirrored " << i << "," << j;
    }
  EXPECT_EQ(At(f, 178, 300)[2], 48);  // the backdrop beside it
}

// At size 1 a part of a sheet's frame draws exactly the pixels the whole
// frame draws there: the part is found inside the frame's bordered cell, and
// a rectangular target's inside its square.
TEST_F(ImageParts, APartOfAFrameIsTheFramesOwnPixels) {
  MyGame& g = ThisGame;
  g.DrawImg(kIcons, 200, 200, 1);  // cell 72 about 200: the frame from 168
  g.DrawPart(kIcons, 1, 16, 8, 32, 40, 600, 196, 32, 40);
  ASSERT_EQ(g.CreateTargetRect(kTarget, 60, 20), 1);
  g.BeginTarget(kTarget, 1);
  g.SetGradient(255, 0, 0, 1, 0, 255, 0, 1);
  g.Rect(30, 10, 60, 20);
  g.SetCol(255, 255, 255);
  g.Rect(5, 5, 4, 4);
  g.EndTarget();
  g.ResetDraw();
  g.DrawImg(kTarget, 200, 450);  // the picture from (170, 440)
  g.DrawPart(kTarget, 0, 0, 0, 60, 20, 600, 450, 60, 20);
  const std::vector<unsigned char> f = Frame();
  int differ = 0;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 32; x++)
      differ += std::memcmp(At(f, 184 + x, 176 + y), At(f, 584 + x, 176 + y), 3) != 0;
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 60; x++)
      differ += std::memcmp(At(f, 170 + x, 440 + y), At(f, 570 + x, 440 + y), 3) != 0;
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(At(f, 175, 445)[1], 255);  // the white dot at the target's (5, 5)
}

// A part not wholly inside its frame, or of an empty slot, records nothing
// and logs which picture; a frame the sheet lacks is frame 0, as DrawImg's.
TEST_F(ImageParts, APartOutsideItsFrameDrawsNothingAndSaysSo) {
  MyGame& g = ThisGame;
  MakeBuffer();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x, y, w, h;
  } outside[] = {{-1, 0, 4, 4}, {0, -0.5f, 4, 4}, {5, 0, 4, 4},     {0, 6, 4, 3}, {0, 0, 0, 4},
                 {0, 0, 4, -2}, {nan, 0, 4, 4},   {0, 0, 1e30f, 4}, {0, 0, 9, 1}};
  for (const auto& o : outside) {
    SCOPED_TRACE(::testing::Message() << o.x << "," << o.y << " " << o.w << "x" << o.h);
    const int before = ASys.DrawTo;
    const std::string log = Logged([&] {
      g.DrawPart(kBuffer, 0, o.x, o.y, o.w, o.h, 400, 300, 40, 40);
      g.QuadPart(kBuffer, 0, o.x, o.y, o.w, o.h, 0, 0, 10, 0, 10, 10, 0, 10);
    });
    EXPECT_EQ(ASys.DrawTo, before);
    EXPECT_NE(log.find("Image part outside image 45"), std::string::npos) << log;
  }
  const std::string log = Logged([&] { g.DrawPart(77, 0, 0, 0, 1, 1, 400, 300, 4, 4); });
  EXPECT_NE(log.find("Missing Image 77"), std::string::npos) << log;
  EXPECT_EQ(ASys.DrawTo, 0);
  g.DrawPart(kBuffer, 0, 0, 0, 8, 8, 400, 300, 40, 40);  // the whole buffer is a part
  g.DrawPart(kIcons, 99, 0, 0, 64, 64, 400, 300, 40, 40);
  ASSERT_EQ(ASys.DrawTo, 2);
  EXPECT_EQ(ASys.Draw[kRecordWords + kWordFrame], 0);
  ASys.DrawTo = 0;
}

// Parts of a sprite sheet, a buffer and a rectangular target: stretched,
// turned, tinted, mirrored and on four corners; a tile strip cut from a
// sheet's frame.
TEST_F(ImageParts, PartsMatchTheirGolden) {
  MyGame& g = ThisGame;
  MakeBuffer();
  ASSERT_EQ(g.CreateTargetRect(kTarget, 120, 30), 1);
  g.BeginTarget(kTarget, 1);
  g.SetGradient(30, 60, 160, 1, 120, 200, 255, 1);
  g.Rect(60, 15, 120, 30);
  g.SetCol(255, 220, 80);
  g.Text(60, 15, "a part", 1);
  g.EndTarget();
  g.ResetDraw();
  g.DrawImg(kIcons, 80, 80, 0);
  g.DrawPart(kIcons, 0, 0, 0, 32, 32, 200, 80, 64, 64);
  g.DrawPart(kIcons, 0, 32, 32, 32, 32, 300, 80, 64, 64);
  g.SetRot(30);
  g.SetCol(255, 160, 160);
  g.DrawPart(kIcons, 0, 16, 16, 32, 32, 420, 80, 80, 80);
  g.ResetDraw();
  g.SetSize(-1, 1);
  g.DrawPart(kIcons, 0, 0, 0, 64, 32, 560, 80, 128, 64);
  g.ResetDraw();
  g.QuadPart(kIcons, 0, 8, 8, 48, 48, 660, 40, 780, 60, 760, 140, 680, 120);
  g.SetSmooth(0);
  g.DrawPart(kBuffer, 0, 0, 0, 8, 8, 100, 260, 160, 160);
  g.DrawPart(kBuffer, 0, 2, 2, 4, 4, 300, 260, 160, 160);
  g.SetGradient(255, 255, 255, 1, 255, 255, 255, 0.2f);
  g.DrawPart(kBuffer, 0, 0, 6, 8, 2, 500, 260, 160, 40);
  g.ResetDraw();
  g.DrawImg(kTarget, 660, 240);
  g.DrawPart(kTarget, 0, 0, 0, 60, 30, 660, 300, 120, 60);
  g.SetRot(-10);
  g.DrawPart(kTarget, 0, 30, 5, 60, 20, 660, 380, 180, 60);
  g.ResetDraw();
  for (int k = 0; k < 12; k++) g.DrawPart(kGfx, k % 4, 8, 0, 16, 32, 60 + 32.0f * k, 480, 32, 64);
  g.SetSize(0.5f);
  g.Text(16, 570, "parts of a sheet, a buffer and a 120 x 30 picture drawn into");
  EXPECT_TRUE(MatchesGolden("image_parts", Frame()));
}

}  // namespace
