// Drawing into pictures on the virtual display: a target drawn into and then
// drawn turned, blended and blurred (a golden frame), steady frames that
// upload nothing, the picture surviving full screen and back, reading it
// back and saving it, a rectangular one (a golden frame) and the sizes it
// cannot be, and the refusal where the driver cannot.
#include <GL/gl.h>
#include <lodepng.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "game_screens.h"

namespace {

constexpr int kIcons = 50, kFont = 51, kTarget = 40, kSide = 128;

class Targets : public DrawnFrames {
 protected:
  // A red square, a white ring, a sprite and a word, into the target.
  static void DrawInto() {
    MyGame& g = ThisGame;
    g.BeginTarget(kTarget, 1);
    g.ResetDraw();
    g.SetCol(200, 30, 30);
    g.Rect(64, 64, 100, 100);
    g.SetCol(255, 255, 255);
    g.CircleOutline(64, 64, 50, 6);
    g.ResetDraw();
    g.SetSize(0.75f);
    g.DrawImg(kIcons, 64, 56, 1);
    g.ResetDraw();
    g.SetSize(0.5f);
    g.Text(64, 112, "target", 1);
    g.EndTarget();
    g.ResetDraw();
  }
};

TEST_F(Targets, DrawnIntoThenDrawnTurnedBlendedAndBlurredMatchesItsGolden) {
  MyGame& g = ThisGame;
  ASSERT_EQ(g.CreateTarget(kTarget, kSide), 1);
  DrawInto();
  g.DrawImg(kTarget, 110, 110);
  g.SetSize(1.5f);
  g.SetRot(30);
  g.DrawImg(kTarget, 360, 170);
  g.ResetDraw();
  g.SetBlend(kBlendAdd);
  g.SetCol(0, 255, 255, 0.8f);
  g.DrawImg(kTarget, 620, 150);
  g.DrawImg(kTarget, 660, 190);
  g.SetBlend(kBlendAlpha);
  g.ResetDraw();
  g.DrawBlur(kTarget, 140, 420);
  g.PushView(0, 0, 1.2f, -15, 420, 430);
  g.QuadImg(kTarget, 330, 350, 520, 370, 500, 520, 340, 500, 0);
  g.PopView();
  g.SetSize(0.5f);
  g.Text(16, 24, "a picture drawn into");
  EXPECT_TRUE(MatchesGolden("target_drawn", Frame()));
}

// Drawing into a picture and drawing it, frame after frame, moves no pixels
// to the card once the first frame made its texture.
TEST_F(Targets, SteadyFramesUploadNothing) {
  MyGame& g = ThisGame;
  ASSERT_EQ(g.CreateTarget(kTarget, kSide), 1);
  for (int frame = 0; frame < 3; frame++) {
    DrawInto();
    g.SetRot(10.0f * frame);
    g.DrawImg(kTarget, 400, 300);
    Frame();
    if (frame > 0) {
      EXPECT_EQ(ASys.LastUploadCount, 0) << "frame " << frame;
    }
  }
}

// The picture lives on the card; a new window brings a new context, and the
// picture, drawn into only before, shows the same after full screen and back.
TEST_F(Targets, APictureSurvivesFullScreenAndBack) {
  MyGame& g = ThisGame;
  ASSERT_EQ(g.CreateTarget(kTarget, kSide), 1);
  DrawInto();
  g.DrawImg(kTarget, 400, 300);
  const std::vector<unsigned char> before = Frame();
  EXPECT_EQ(At(before, 400, 300 - 40)[0], 200);  // the red square
  g.FlipFullscreen();
  g.DrawImg(kTarget, 400, 300);
  Frame();
  g.FlipFullscreen();
  g.Render();  // settles the virtual screen on the window again
  g.DrawImg(kTarget, 400, 300);
  const std::vector<unsigned char> after = Frame();
  size_t differ = 0;
  for (int y = 300 - 64; y < 300 + 64; y++)
    for (int x = 400 - 64; x < 400 + 64; x++)
      if (std::memcmp(At(before, x, y), At(after, x, y), 3) != 0) differ++;
  EXPECT_EQ(differ, 0u);
}

TEST_F(Targets, ReadBackIntoItsPixelsAndSavedAsPng) {
  MyGame& g = ThisGame;
  ASSERT_EQ(g.CreateTarget(kTarget, kSide), 1);
  DrawInto();
  // A blurred draw reads the picture back in the middle of the frame; the
  // plain draw queued just before it still shows its hard corner.
  g.DrawImg(kTarget, 400, 300);
  g.DrawBlur(kTarget, 600, 300);
  const std::vector<unsigned char> f = Frame();
  EXPECT_EQ(At(f, 400 - 64 + 15, 300 - 64 + 15)[0], 200);
  EXPECT_LT(At(f, 600 - 64 + 15, 300 - 64 + 15)[0], 200);
  ASSERT_EQ(g.ReadTarget(kTarget), 1);
  const unsigned char* centre = &Image[kTarget][((size_t)20 * kSide + 64) * 4];
  EXPECT_EQ(centre[0], 200);  // row 0 is the picture's top: the square starts at 14
  EXPECT_EQ(centre[3], 255);
  EXPECT_EQ(Image[kTarget][3], 0);  // the top left corner stays clear
  ASSERT_EQ(g.SaveTarget(kTarget, "radar"), 1);
  std::vector<unsigned char> png;
  unsigned w = 0, h = 0;
  ASSERT_EQ(lodepng::decode(png, w, h, home_.file("radar.png")), 0u);
  ASSERT_EQ(w, (unsigned)kSide);
  EXPECT_TRUE(std::equal(png.begin(), png.end(), Image[kTarget].begin()));
  EXPECT_EQ(g.ReadTarget(kIcons), 0);  // a loaded picture is no target
}

// A name that would leave the home folder (or is none) saves nothing, and
// the result says whether a file was written.
TEST_F(Targets, SavedOnlyInsideTheHomeFolderAndOnlyWhenWritten) {
  MyGame& g = ThisGame;
  ASSERT_EQ(g.CreateTarget(kTarget, kSide), 1);
  DrawInto();
  for (const std::string& name :
       {std::string("../recsafe-radar"), std::string(""), std::string(300, 'r'),
        std::string("/tmp/recsafe-radar"), std::string("no-such-folder/radar"),
        std::string("shots/../..")}) {
    SCOPED_TRACE(name);
    Logged([&] { EXPECT_EQ(g.SaveTarget(kTarget, name), 0); });
  }
  EXPECT_FALSE(std::filesystem::exists(home_.file("../recsafe-radar.png")));
  EXPECT_FALSE(std::filesystem::exists("/tmp/recsafe-radar.png"));
  std::filesystem::create_directory(home_.file("shots"));
  EXPECT_EQ(g.SaveTarget(kTarget, "shots/radar.png"), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.file("shots/radar.png")));
}

// A 240 x 22 minimap: drawn into in its own pixels and no further (a shape
// larger than it stays inside), drawn centred at its size, doubled, on four
// corners and turned; read back in the middle of its square and saved at its
// own size.
TEST_F(Targets, ARectangularPictureIsDrawnIntoAndDrawnAtItsShape) {
  MyGame& g = ThisGame;
  constexpr int kW = 240, kH = 22;
  ASSERT_EQ(g.CreateTargetRect(kTarget, kW, kH), 1);
  g.BeginTarget(kTarget, 1);
  g.SetCol(20, 40, 90);
  g.Rect(kW / 2, kH / 2, kW + 100, kH + 100);  // spills past every side
  g.SetCol(255, 255, 255);
  g.RectOutline(kW / 2, kH / 2, kW - 2, kH - 2, 2);
  g.SetCol(255, 80, 60);
  g.Circle(30, 11, 6);
  g.SetCol(90, 255, 120);
  g.Rect(200, 11, 8);
  g.SetCol(255, 0, 255);
  g.Plot(0.5f, 0.5f);  // the top left pixel
  g.EndTarget();
  g.ResetDraw();
  g.DrawImg(kTarget, 400, 60);
  g.SetSize(2);
  g.DrawImg(kTarget, 400, 140);
  g.ResetDraw();
  g.QuadImg(kTarget, 100, 220, 700, 240, 680, 300, 120, 280, 0);
  g.SetRot(20);
  g.DrawImg(kTarget, 400, 420);
  g.ResetDraw();
  g.SetSize(0.5f);
  g.Text(16, 570, "a 240 x 22 picture drawn into");
  const std::vector<unsigned char> f = Frame();
  EXPECT_TRUE(MatchesGolden("target_rect", f));
  // At size 1 it covers 280..519 x 49..70 and nothing beside.
  EXPECT_EQ(At(f, 280, 49)[0], 255);  // the magenta plot
  EXPECT_EQ(At(f, 280, 49)[1], 0);
  EXPECT_EQ(At(f, 300, 60)[2], 90);
  for (const auto& p : {std::pair{279, 60}, {520, 60}, {400, 48}, {400, 71}})
    EXPECT_EQ(At(f, p.first, p.second)[2], 48) << p.first << "," << p.second;

  ASSERT_EQ(g.ReadTarget(kTarget), 1);
  ASSERT_EQ(iSize[kTarget], kW);  // a square of the longer side
  const size_t top = (kW - kH) / 2;
  EXPECT_EQ(Image[kTarget][(top * kW) * 4 + 3], 255);
  EXPECT_EQ(Image[kTarget][((top - 1) * kW) * 4 + 3], 0);  // clear above the picture
  EXPECT_EQ(Image[kTarget][((top + kH) * kW + 100) * 4 + 3], 0);
  ASSERT_EQ(g.SaveTarget(kTarget, "minimap"), 1);
  std::vector<unsigned char> png;
  unsigned w = 0, h = 0;
  ASSERT_EQ(lodepng::decode(png, w, h, home_.file("minimap.png")), 0u);
  EXPECT_EQ(w, (unsigned)kW);
  EXPECT_EQ(h, (unsigned)kH);
  EXPECT_TRUE(std::equal(png.begin(), png.end(), Image[kTarget].begin() + top * kW * 4));
}

// Sizes that cannot be made are refused with a line naming them; the slot
// is left as it was. Out of the table, the square form's line.
TEST_F(Targets, ARectangularPictureOfNoSizeOrTooLargeIsRefused) {
  MyGame& g = ThisGame;
  for (const auto& size :
       {std::pair{0, 10}, {10, 0}, {-5, 10}, {10, -1}, {8193, 4}, {4, 8193}, {1 << 30, 1 << 30}}) {
    SCOPED_TRACE(::testing::Message() << size.first << " x " << size.second);
    const std::string log =
        Logged([&] { EXPECT_EQ(g.CreateTargetRect(kTarget, size.first, size.second), 0); });
    EXPECT_NE(log.find("Target size out of bounds"), std::string::npos) << log;
    EXPECT_EQ(iTarget[kTarget], 0);
  }
  const std::string log = Logged([&] { EXPECT_EQ(g.CreateTargetRect(100, 10, 10), 0); });
  EXPECT_NE(log.find("Image number out of bounds"), std::string::npos) << log;
  TargetSupport = [] { return 0; };
  EXPECT_EQ(g.CreateTargetRect(kTarget, 64, 16), 0);
}

// Where the driver cannot draw into pictures, making one is refused with a
// log line, and what a game draws "into" a slot that is no target shows
// nowhere.
TEST_F(Targets, RefusedWhereTheDriverCannot) {
  MyGame& g = ThisGame;
  TargetSupport = [] { return 0; };
  const std::string log = Logged([&] { EXPECT_EQ(g.CreateTarget(kTarget, kSide), 0); });
  EXPECT_NE(log.find("Drawing into pictures is not supported by the graphics driver"),
            std::string::npos);
  EXPECT_EQ(iTarget[kTarget], 0);
  g.CLS(0, 0, 0);
  g.BeginTarget(kTarget);
  g.SetCol(255, 255, 255);
  g.Rect(400, 300, 800, 600);
  g.EndTarget();
  g.SetCol(0, 255, 0);
  g.Rect(100, 100, 10, 10);
  const std::vector<unsigned char> f = Frame();
  EXPECT_EQ(At(f, 400, 300)[0], 0);
  EXPECT_EQ(At(f, 100, 100)[1], 255);  // after EndTarget, on the screen again
}

}  // namespace
