// The OpenGL replay on the real window (800x600 on the virtual display):
// where things land, colours, blending, clear-colour easing, wire frame,
// overscan, batching and the image routines, read back with glReadPixels.
//
// Pixels are read from the back buffer after the render's swap: Mesa's
// software driver presents by copying, so the frame just drawn stays there.
#include <GL/gl.h>
#include <lodepng.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "support.h"

namespace {

constexpr int kSheet = 90;    // 2x2 sheet: frames red, green, blue, yellow
constexpr int kPicture = 91;  // single 32x32 image: top half red, bottom blue

struct Rgb {
  int r, g, b;
};

void ClearSlot(int n) {
  ASys.iFrames[n] = -1;
  Image[n].clear();
  ImageBlur[n].clear();
  iSize[n] = 0;
  iFramesW[n] = 0;
  iFramesWz[n] = 0;
}

// Fills slot n the way the image loader lays out a sheet: square texture,
// `per` cells a row, every cell of frame k painted with colours[k].
void FillSheet(int n, int side, int per, int frames, const Rgb* colours) {
  const int cell = side / per;
  Image[n].assign((size_t)side * side * 4, 0);
  ImageBlur[n].assign((size_t)side * side * 4, 0);
  for (int k = 0; k < frames; k++) {
    const int cx = (k % per) * cell, cy = (k / per) * cell;
    for (int y = cy; y < cy + cell; y++)
      for (int x = cx; x < cx + cell; x++) {
        unsigned char* p = &Image[n][((size_t)y * side + x) * 4];
        p[0] = colours[k].r;
        p[1] = colours[k].g;
        p[2] = colours[k].b;
        p[3] = 255;
      }
  }
  iSize[n] = side;
  iFramesW[n] = per;
  iFramesWz[n] = (float)cell / side;
  ASys.iFrames[n] = frames;
  ASys.iSizeScaled[n] = cell / 800.0f;
  ASys.ImageChanged(n);
}

class Renderer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartPlatform());
    ThisGame.DebugMode = 0;
    Wireframe = 0;
    ASys.Button[66] = 0;
    ThisGame.Smooth(0);
    ASys.DrawTo = 0;
    ASys.CurBlend = 1;
    // One render settles the virtual screen on the window's framebuffer.
    float w = 0, h = 0;
    ThisGame.BufferGame();
    ThisGame.RenderGame(w, h);
    ASSERT_EQ(ASys.CanvasWidth, 800);
    ASSERT_EQ(ASys.CanvasHeight, 600);
    ASSERT_EQ(rw2, 400);
    ASSERT_EQ(rh2, 300);
    const Rgb sheet[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    FillSheet(kSheet, 64, 2, 4, sheet);
    const Rgb halves[2] = {{255, 0, 0}, {0, 0, 255}};
    FillSheet(kPicture, 32, 1, 1, halves);  // paints the whole square red...
    for (size_t y = 16; y < 32; y++)        // ...then the bottom half blue
      for (size_t x = 0; x < 32; x++) {
        unsigned char* p = &Image[kPicture][(y * 32 + x) * 4];
        p[0] = 0;
        p[2] = 255;
      }
    ASys.ImageChanged(kPicture);
    iFramesW[kPicture] = 32;  // a single image stores its side here
    ThisGame.ResetDraw();
    ThisGame.CLS(0, 0, 0);
  }
  // Hands the queue over, renders it and reads the frame back.
  void Frame(float overscan = 0) {
    ThisGame.BufferGame();
    Replay(overscan);
  }
  // Renders the commands handed over last once more and reads the frame back.
  void Replay(float overscan = 0) {
    ASys.RenderSys(overscan);
    pixels_.assign((size_t)800 * 600 * 4, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  }
  // Pixel at (x, y) counted from the top left, like virtual coordinates.
  Rgb At(int x, int y) const {
    const unsigned char* p = &pixels_[((size_t)(599 - y) * 800 + x) * 4];
    return {p[0], p[1], p[2]};
  }
  std::vector<unsigned char> pixels_;
};

// Colour of a pixel within a tolerance per channel.
::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tol) {
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
      std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel is " << got.r << "," << got.g << "," << got.b
                                       << ", expected " << want.r << "," << want.g << "," << want.b;
}

TEST_F(Renderer, EmptyFrameClearsToTheClearColour) {
  ThisGame.CLS(10, 20, 30);
  Frame();
  EXPECT_TRUE(Near(At(5, 5), {10, 20, 30}, 0));
  EXPECT_TRUE(Near(At(795, 595), {10, 20, 30}, 0));
  EXPECT_EQ(ASys.LastBatchCount, 0);
  EXPECT_EQ(ASys.LastPolyCount, 0);
}

TEST_F(Renderer, RectLandsOnItsVirtualCoordinates) {
  ThisGame.SetCol(255, 0, 0);
  ThisGame.Rect(100, 100, 50, 20);  // spans x 75..125, y 90..110
  Frame();
  for (auto p : {std::pair<int, int>{75, 90}, {124, 90}, {75, 109}, {124, 109}, {100, 100}})
    EXPECT_TRUE(Near(At(p.first, p.second), {255, 0, 0}, 0)) << p.first << "," << p.second;
  for (auto p : {std::pair<int, int>{74, 100}, {125, 100}, {100, 89}, {100, 110}})
    EXPECT_TRUE(Near(At(p.first, p.second), {0, 0, 0}, 0)) << p.first << "," << p.second;
}

TEST_F(Renderer, GradientPutsItsFirstColourOnTop) {
  ThisGame.SetGradient(255, 0, 0, 1, 0, 0, 255, 1);
  ThisGame.Rect(400, 300, 100, 100);
  // Turned half round, the same rectangle shows its first colour at the bottom.
  ThisGame.SetRot(180);
  ThisGame.Rect(600, 300, 100, 100);
  Frame();
  EXPECT_TRUE(Near(At(400, 251), {253, 0, 2}, 3));
  EXPECT_TRUE(Near(At(400, 348), {4, 0, 251}, 4));
  EXPECT_TRUE(Near(At(600, 251), {2, 0, 253}, 4));
  EXPECT_TRUE(Near(At(600, 348), {251, 0, 4}, 4));
}

TEST_F(Renderer, OvalRunsFromColourAInTheMiddleToBAtTheRim) {
  ThisGame.SetGradient(0, 255, 0, 1, 255, 0, 0, 1);
  ThisGame.Oval(400, 300, 100, 100);
  Frame();
  EXPECT_TRUE(Near(At(400, 300), {255, 0, 0}, 5));
  EXPECT_TRUE(Near(At(425, 300), {127, 128, 0}, 4));
  EXPECT_TRUE(Near(At(448, 300), {8, 247, 0}, 4));
  EXPECT_TRUE(Near(At(451, 300), {0, 0, 0}, 0));
  EXPECT_TRUE(Near(At(400, 249), {0, 0, 0}, 0));
  EXPECT_EQ(ASys.LastPolyCount, 36);
}

TEST_F(Renderer, FanWedgesAlternateAndTurnClockwise) {
  // Wedge 0 (colour B) starts straight below the centre and runs toward the right.
  ThisGame.SetGradient(255, 0, 0, 1, 0, 0, 255, 1);
  ThisGame.Fan(200, 300, 100);
  ThisGame.SetRot(10);
  ThisGame.Fan(600, 300, 100);
  Frame();
  const int dx = 4, dy = 60;  // about 4 degrees past straight down
  EXPECT_TRUE(Near(At(200 + dx, 300 + dy), {255, 0, 0}, 0));
  EXPECT_TRUE(Near(At(200 + 15, 300 + 58), {0, 0, 255}, 0));  // about 15 degrees: wedge 1
  EXPECT_TRUE(Near(At(600 + dx, 300 + dy), {0, 0, 255}, 0));  // turned by one wedge
  EXPECT_EQ(ASys.LastPolyCount, 72);
}

TEST_F(Renderer, LineBandHasColourAOnItsRightHandSide) {
  ThisGame.SetGradient(255, 0, 0, 1, 0, 0, 255, 1);
  ThisGame.SetLineThickness(10);
  ThisGame.Line(100, 300, 700, 300);  // heading right: the right-hand side is below
  Frame();
  // The band spans y 295..305: colour B (red) along the top, A (blue) below,
  // blended across; pixel centres 296.5 and 303.5 lie 15% from either edge.
  EXPECT_TRUE(Near(At(400, 296), {217, 0, 38}, 2));
  EXPECT_TRUE(Near(At(400, 303), {38, 0, 217}, 2));
  EXPECT_TRUE(Near(At(400, 295), {242, 0, 13}, 2));
  EXPECT_TRUE(Near(At(400, 305), {0, 0, 0}, 0));
  EXPECT_TRUE(Near(At(400, 294), {0, 0, 0}, 0));
  EXPECT_TRUE(Near(At(99, 300), {0, 0, 0}, 0));  // no caps
}

struct BlendCase {
  int mode;
  Rgb background, colour;
  float alpha;
  Rgb expected;
};

TEST_F(Renderer, BlendModesAgainstAKnownBackground) {
  const BlendCase cases[] = {
      {1, {0, 0, 200}, {255, 0, 0}, 0.5f, {128, 0, 100}},  // normal
      {2, {100, 0, 0}, {100, 50, 0}, 0.5f, {150, 25, 0}},  // additive, alpha-weighted
      {3, {0, 100, 0}, {128, 0, 255}, 1, {64, 100, 0}},    // src * (1 - src) + dst
      {9, {0, 0, 200}, {255, 0, 0}, 0.5f, {128, 0, 100}},  // unknown: stays normal
  };
  for (const BlendCase& c : cases) {
    ThisGame.CLS(c.background.r, c.background.g, c.background.b);
    ThisGame.SetBlend(c.mode);
    ThisGame.SetCol(c.colour.r, c.colour.g, c.colour.b, c.alpha);
    ThisGame.Rect(400, 300, 100, 100);
    Frame();
    EXPECT_TRUE(Near(At(400, 300), {c.expected.r, c.expected.g, c.expected.b}, 2))
        << "mode " << c.mode;
    EXPECT_TRUE(Near(At(200, 300), {c.background.r, c.background.g, c.background.b}, 0));
  }
}

TEST_F(Renderer, FadeClearColourEasesThenSnaps) {
  Frame();
  ThisGame.FadeCLS(255, 0, 0, 4);
  const float first[3] = {63.75f, 111.5625f, 147.421875f};
  float expected = 0;
  int frames = 0;
  while (ASys.DrawSet[21] != 255 && frames < 40) {
    Frame();
    expected = expected - (expected - 255) / 4;
    if (std::fabs(expected - 255) < 2) expected = 255;
    if (frames < 3) {
      EXPECT_FLOAT_EQ(ASys.DrawSet[21], first[frames]);
    }
    EXPECT_FLOAT_EQ(ASys.DrawSet[21], expected);
    if (frames == 0) {
      EXPECT_TRUE(Near(At(10, 10), {64, 0, 0}, 1));
    }
    frames++;
  }
  // 255 * 0.75^17 is the first gap below 2.
  EXPECT_EQ(frames, 17);
  EXPECT_TRUE(Near(At(10, 10), {255, 0, 0}, 0));
}

TEST_F(Renderer, WireFrameDrawsOutlinesOnly) {
  ThisGame.Rect(400, 300, 200, 200);
  Wireframe = 1;
  Frame();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(Near(At(350, 300), {0, 0, 0}, 0));  // away from the edges and the diagonal
  int lit = 0;
  for (int x = 298; x <= 302; x++) lit += At(x, 250).r == 255;
  EXPECT_GE(lit, 1) << "left edge";

  // Filled again: shapes untextured, sprites textured.
  Wireframe = 0;
  ThisGame.Rect(400, 300, 200, 200);
  Frame();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(Near(At(350, 300), {255, 255, 255}, 0));
  ThisGame.Rect(400, 300, 200, 200);
  ThisGame.DrawImg(kSheet, 100, 100);
  Frame();
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(Near(At(350, 300), {255, 255, 255}, 0));
}

TEST_F(Renderer, OverscanInsetsTheGameAreaByFortyPixels) {
  ThisGame.Rect_UL(0, 0, 800, 600);
  Frame(0.2f);
  EXPECT_TRUE(Near(At(39, 300), {0, 0, 0}, 0));
  EXPECT_TRUE(Near(At(40, 300), {255, 255, 255}, 0));
  EXPECT_TRUE(Near(At(759, 300), {255, 255, 255}, 0));
  EXPECT_TRUE(Near(At(760, 300), {0, 0, 0}, 0));
  EXPECT_TRUE(Near(At(400, 39), {0, 0, 0}, 0));
  EXPECT_TRUE(Near(At(400, 40), {255, 255, 255}, 0));
  EXPECT_TRUE(Near(At(400, 559), {255, 255, 255}, 0));
  EXPECT_TRUE(Near(At(400, 560), {0, 0, 0}, 0));
}

TEST_F(Renderer, ImagesDrawUprightAndTurnClockwise) {
  ThisGame.DrawImg(kPicture, 200, 300);
  ThisGame.SetRot(90);
  ThisGame.DrawImg(kPicture, 400, 300);
  ThisGame.ResetDraw();
  ThisGame.SetSize(2);
  ThisGame.DrawImg(kPicture, 600, 300);  // 64 units across at factor 2
  ThisGame.ResetDraw();
  ThisGame.QuadImg(kPicture, 100, 400, 200, 400, 200, 500, 100, 500, 0);
  Frame();
  EXPECT_TRUE(Near(At(200, 290), {255, 0, 0}, 0));
  EXPECT_TRUE(Near(At(200, 310), {0, 0, 255}, 0));
  EXPECT_TRUE(Near(At(217, 300), {0, 0, 0}, 0));    // 32 wide: x 184..216
  EXPECT_TRUE(Near(At(410, 300), {255, 0, 0}, 0));  // the top turned to the right
  EXPECT_TRUE(Near(At(390, 300), {0, 0, 255}, 0));
  EXPECT_TRUE(Near(At(630, 270), {255, 0, 0}, 0));
  EXPECT_TRUE(Near(At(630, 330), {0, 0, 255}, 0));
  EXPECT_TRUE(Near(At(633, 300), {0, 0, 0}, 0));
  EXPECT_TRUE(Near(At(150, 410), {255, 0, 0}, 0));  // P1 takes the top-left texel corner
  EXPECT_TRUE(Near(At(150, 490), {0, 0, 255}, 0));
}

TEST_F(Renderer, SheetFramesAndOutOfRangeFrames) {
  ThisGame.DrawImg(kSheet, 100, 100, 0);
  ThisGame.DrawImg(kSheet, 200, 100, 1);
  ThisGame.DrawImg(kSheet, 300, 100, 2);
  ThisGame.DrawImg(kSheet, 400, 100, 3);
  ThisGame.DrawImg(kSheet, 500, 100, 7);   // past the last frame: frame 0
  ThisGame.DrawImg(kSheet, 600, 100, -1);  // below the first: frame 0
  ThisGame.SetCol(255, 255, 255, 0.5f);    // colour words tint the texture
  ThisGame.DrawImg(kSheet, 700, 100, 3);
  Frame();
  EXPECT_TRUE(Near(At(100, 100), {255, 0, 0}, 0));
  EXPECT_TRUE(Near(At(200, 100), {0, 255, 0}, 0));
  EXPECT_TRUE(Near(At(300, 100), {0, 0, 255}, 0));
  EXPECT_TRUE(Near(At(400, 100), {255, 255, 0}, 0));
  EXPECT_TRUE(Near(At(500, 100), {255, 0, 0}, 0));
  EXPECT_TRUE(Near(At(600, 100), {255, 0, 0}, 0));
  EXPECT_TRUE(Near(At(700, 100), {128, 128, 0}, 1));
  // The renderer corrects the record itself.
  EXPECT_EQ(DrawR[4 * kRecordWords + 29], 0);
  EXPECT_EQ(DrawR[5 * kRecordWords + 29], 0);
  EXPECT_EQ(DrawR[3 * kRecordWords + 29], 3);
  EXPECT_EQ(ASys.LastBatchCount, 1);
}

struct BatchCase {
  const char* name;
  std::function<void(TavikCore&)> draw;
  int batches, uploads, polys;
};

// Every case starts with no texture resident, so its uploads are the
// distinct textures it uses, however many batches it takes.
TEST_F(Renderer, BatchesFollowTextureAndBlendChanges) {
  const BatchCase cases[] = {
      {"rects and an oval share one untextured batch",
       [](TavikCore& g) {
         g.Rect(10, 10, 5);
         g.Rect(20, 10, 5);
         g.Oval(30, 10, 5);
       },
       1, 0, 40},
      {"a blend change splits, shapes upload nothing",
       [](TavikCore& g) {
         g.Rect(10, 10, 5);
         g.SetBlend(2);
         g.Rect(20, 10, 5);
       },
       2, 0, 4},
      {"rect, sprite, rect",
       [](TavikCore& g) {
         g.Rect(10, 10, 5);
         g.DrawImg(kSheet, 50, 50);
         g.Rect(20, 10, 5);
       },
       3, 1, 6},
      {"sprites of one slot share",
       [](TavikCore& g) {
         for (int k = 0; k < 4; k++) g.DrawImg(kSheet, 50 + 40 * k, 50, k);
         g.QuadImg(kSheet, 0, 0, 9, 0, 9, 9, 0, 9, 1);
       },
       1, 1, 10},
      {"a blend change between sprites of one slot",
       [](TavikCore& g) {
         g.DrawImg(kSheet, 50, 50);
         g.SetBlend(3);
         g.DrawImg(kSheet, 90, 50);
       },
       2, 1, 4},
      {"blurred after plain of one slot",
       [](TavikCore& g) {
         g.DrawImg(kSheet, 50, 50);
         g.DrawBlur(kSheet, 90, 50);
       },
       2, 2, 4},
      {"quad image after an untextured primitive",
       [](TavikCore& g) {
         g.Tri(10, 10, 5, 5);
         g.QuadImg(kSheet, 0, 0, 9, 0, 9, 9, 0, 9, 0);
       },
       2, 1, 3},
      {"interleaved slots start a batch at every switch, upload once each",
       [](TavikCore& g) {
         for (int k = 0; k < 3; k++) {
           g.DrawImg(kSheet, 50, 50);
           g.DrawImg(kPicture, 90, 50);
         }
       },
       6, 2, 12},
      {"slots 100 and 101 draw nothing, 102 draws",
       [](TavikCore& g) {
         const Rgb grey[1] = {{128, 128, 128}};
         for (int n : {100, 101, 102}) FillSheet(n, 8, 1, 1, grey);
         g.DrawImg(100, 50, 50);
         g.DrawBlur(101, 50, 50);
         g.QuadImg(102, 0, 0, 9, 0, 9, 9, 0, 9, 0);  // quad images take 0..99 only
         g.DrawImg(102, 50, 50);
       },
       1, 1, 2},
      {"a slot emptied since recording opens no batch",
       [](TavikCore& g) {
         const Rgb grey[1] = {{128, 128, 128}};
         FillSheet(92, 8, 1, 1, grey);
         g.DrawImg(92, 50, 50);
         ASys.iFrames[92] = -1;
       },
       0, 0, 0},
      {"a blurred copy that was never allocated draws nothing",
       [](TavikCore& g) {
         ImageBlur[kSheet].clear();
         g.DrawBlur(kSheet, 50, 50);
       },
       0, 0, 0},
      {"unknown command types are skipped",
       [](TavikCore& g) {
         g.Rect(10, 10, 5);
         ASys.Draw[0] = 4;
       },
       0, 0, 0},
      {"a batch restarts once it passes 50,000",
       [](TavikCore& g) {
         for (int k = 0; k < 1400; k++) g.Oval(400, 300, 1);
       },
       2, 0, 50400},
  };
  for (const BatchCase& c : cases) {
    ASys.ReleaseTextures();
    ThisGame.ResetDraw();
    c.draw(ThisGame);
    Frame();
    EXPECT_EQ(ASys.LastBatchCount, c.batches) << c.name;
    EXPECT_EQ(ASys.LastUploadCount, c.uploads) << c.name;
    EXPECT_EQ(ASys.LastPolyCount, c.polys) << c.name;
    const Rgb sheet[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    FillSheet(kSheet, 64, 2, 4, sheet);
  }
  // The latest render's triangles reach the statistics figure at the hand-off.
  ThisGame.BufferGame();
  EXPECT_EQ(ThisGame.PolyCountR, 50400);
}

TEST_F(Renderer, SmoothingSelectsLinearFiltering) {
  ThisGame.Smooth(1);
  ThisGame.DrawImg(kSheet, 100, 100);
  Frame();
  EXPECT_EQ(RenderMode, GL_LINEAR);
  ThisGame.Smooth(2);  // only exactly 1 smooths
  Frame();
  EXPECT_EQ(RenderMode, GL_NEAREST);
}

// ------------------------------------------------------------------ resident textures
TEST_F(Renderer, TexturesStayResidentFromFrameToFrame) {
  ASys.ReleaseTextures();
  ThisGame.Rect(10, 10, 5);
  ThisGame.DrawImg(kSheet, 100, 100);
  ThisGame.DrawBlur(kSheet, 200, 100);
  ThisGame.DrawImg(kPicture, 300, 100);
  ThisGame.Rect(20, 10, 5);
  Frame();
  EXPECT_EQ(ASys.LastBatchCount, 5);
  EXPECT_EQ(ASys.LastUploadCount, 3);  // the rects are untextured
  EXPECT_EQ(ASys.LastUploadBytes, 2 * 64 * 64 * 4 + 32 * 32 * 4);
  const std::vector<unsigned char> first = pixels_;
  Replay();
  EXPECT_EQ(ASys.LastBatchCount, 5);
  EXPECT_EQ(ASys.LastUploadCount, 0);
  EXPECT_EQ(ASys.LastUploadBytes, 0);
  EXPECT_TRUE(pixels_ == first);
}

// A buffer drawn at its pixel size: texel (i, j) lands on pixel (168 + i, 168 + j).
TEST_F(Renderer, SmallBufferWritesUploadOnlyTheirRectangle) {
  TavikCore& g = ThisGame;
  g.CreateBuffer(92, 64);
  auto drawBuffer = [&g] {
    g.ResetDraw();
    g.DrawImg(92, 200, 200);
  };
  drawBuffer();
  Frame();
  EXPECT_EQ(ASys.LastUploadCount, 1);
  EXPECT_EQ(ASys.LastUploadBytes, 64 * 64 * 4);
  const struct {
    const char* name;
    std::function<void()> write;
    long long bytes;
    int tx, ty;
    Rgb shown;
  } cases[] = {
      {"one plot", [&g] { g.SetCol(255, 0, 0), g.BufferPlot(92, 10, 20); }, 4, 10, 20, {255, 0, 0}},
      {"two plots: the rectangle round both",
       [&g] {
         g.SetCol(0, 255, 0);
         g.BufferPlot(92, 1, 1);
         g.BufferPlot(92, 5, 3);
       },
       5 * 3 * 4,
       5,
       3,
       {0, 255, 0}},
      {"a line from (0, 40) to (4, 42)",
       [&g] { g.SetCol(0, 0, 255), g.BufferLine(92, 0, 40, 4, 42); },
       4 * 2 * 4,
       2,
       41,
       {0, 0, 255}},
      {"a 4 x 4 tile",
       [&g] {
         g.CreateBuffer(93, 4);
         g.BufferFill(93, 255, 255, 0, 255);
         g.BufferTile(92, 93, 30, 50, 0);
       },
       4 * 4 * 4,
       33,
       53,
       {255, 255, 0}},
      {"a plot outside the square", [&g] { g.BufferPlot(92, -1, 5); }, 0, 10, 20, {255, 0, 0}},
      {"a fill: the whole square",
       [&g] { g.BufferFill(92, 9, 9, 9, 255); },
       64 * 64 * 4,
       0,
       0,
       {9, 9, 9}},
  };
  for (const auto& c : cases) {
    c.write();
    drawBuffer();
    Frame();
    EXPECT_EQ(ASys.LastUploadCount, c.bytes > 0 ? 1 : 0) << c.name;
    EXPECT_EQ(ASys.LastUploadBytes, c.bytes) << c.name;
    EXPECT_TRUE(Near(At(168 + c.tx, 168 + c.ty), c.shown, 0)) << c.name;
  }
  ClearSlot(93);
}

// A new window brings a new context: every texture is uploaded once more, on
// its first use there, and the frame looks exactly as before.
TEST_F(Renderer, ANewContextGetsEveryTextureAgain) {
  ASys.ReleaseTextures();
  ThisGame.Rect(100, 100, 50);
  ThisGame.DrawImg(kSheet, 200, 100, 1);
  ThisGame.DrawImg(kPicture, 300, 100);
  Frame();
  EXPECT_EQ(ASys.LastUploadCount, 2);
  const std::vector<unsigned char> before = pixels_;
  ASys.SetScreen(800, 600);
  Replay();
  EXPECT_EQ(ASys.LastUploadCount, 2);
  EXPECT_TRUE(pixels_ == before);
  Replay();
  EXPECT_EQ(ASys.LastUploadCount, 0);
  EXPECT_TRUE(pixels_ == before);
}

TEST_F(Renderer, AnEmptiedSlotGivesItsTexturesBack) {
  ThisGame.DrawImg(kPicture, 100, 100);
  ThisGame.DrawBlur(kPicture, 200, 100);
  Frame();
  const GLuint plain = ASys.ResidentTexture(kPicture);
  const GLuint blurred = ASys.ResidentTexture(200 + kPicture);
  ASSERT_NE(plain, 0u);
  ASSERT_NE(blurred, 0u);
  EXPECT_TRUE(glIsTexture(plain));
  EXPECT_TRUE(glIsTexture(blurred));
  ClearSlot(kPicture);
  Frame();
  EXPECT_EQ(ASys.ResidentTexture(kPicture), 0u);
  EXPECT_EQ(ASys.ResidentTexture(200 + kPicture), 0u);
  EXPECT_FALSE(glIsTexture(plain));
  EXPECT_FALSE(glIsTexture(blurred));
}

// A small scene of every primitive, saved for a person to look at.
TEST_F(Renderer, EveryPrimitiveToPng) {
  TavikCore& g = ThisGame;
  g.CLS(24, 28, 40);
  // Row 1: plots, rects, rotated and gradient rects, Rect_UL, quad.
  g.Ink(9);
  for (int k = 0; k < 10; k++) g.Plot(20 + 4 * k, 40);
  g.Ink(1);
  g.Rect(100, 50, 60, 40);
  g.Ink(2);
  g.SetRot(30);
  g.Rect(190, 50, 50);
  g.ResetDraw();
  g.SetGradient(255, 255, 0, 1, 200, 0, 80, 1);
  g.Rect(280, 50, 60, 60);
  g.ResetDraw();
  g.Ink(4);
  g.Rect_UL(330, 20, 60, 60);
  g.Ink(5);
  g.Quad(420, 20, 500, 30, 480, 80, 410, 70);
  g.SetGradient(255, 0, 180, 1, 180, 0, 255, 0.3f);
  g.SetSize(1.5f);
  g.Rect(580, 50, 60, 40);
  g.ResetDraw();
  // Row 2: ovals, circles, fans.
  g.SetGradient(0, 0, 255, 1, 255, 255, 255, 1);
  g.Oval(60, 170, 90, 60);
  g.Ink(3);
  g.Circle(160, 170, 35);
  g.Ink(7);
  g.Oval_UL(210, 140, 80, 60);
  g.Ink(8);
  g.Circle_UL(310, 135, 35);
  g.SetGradient(255, 128, 0, 1, 40, 40, 40, 1);
  g.Fan(440, 170, 45);
  g.SetRot(5);
  g.Fan(560, 170, 45);
  g.ResetDraw();
  // Row 3: triangles and lines.
  g.SetGradient(255, 0, 0, 1, 0, 0, 255, 1);
  g.FullTri(60, 250, 110, 330, 10, 330);
  g.Ink(4);
  g.Tri(170, 290, 40, 40);
  g.Ink(2);
  g.SetRot(180);
  g.Tri_Fix(260, 290, 40, 40, 1);
  g.ResetDraw();
  g.Ink(9);
  g.Rect(260, 290, 90, 1);  // the centre line Tri_Fix moved away from
  g.Thick(1);
  g.Line(330, 250, 420, 330);
  g.SetGradient(255, 0, 0, 1, 0, 255, 255, 1);
  g.Thick(8);
  g.Line(450, 330, 560, 250);
  g.ResetDraw();
  for (int k = 0; k < 12; k++) {
    g.InkRot(k * 30);
    g.Line(620, 290, 620 + 40 * g.Sin(k * 30), 290 - 40 * g.Cos(k * 30));
  }
  g.ResetDraw();
  // Row 4: sprite frames, a rotated and a scaled image, a quad image, blends.
  for (int k = 0; k < 4; k++) g.DrawImg(kSheet, 40 + 40 * k, 420, k);
  g.SetRot(45);
  g.DrawImg(kPicture, 230, 420);
  g.ResetDraw();
  g.SetSize(2);
  g.DrawImg(kPicture, 300, 420);
  g.ResetDraw();
  g.QuadImg(kPicture, 360, 390, 450, 400, 440, 450, 370, 440, 0);
  g.SetBlend(2);
  g.SetCol(255, 0, 0, 0.8f);
  g.Circle(520, 420, 30);
  g.SetCol(0, 255, 0, 0.8f);
  g.Circle(550, 420, 30);
  g.SetCol(0, 0, 255, 0.8f);
  g.Circle(535, 445, 30);
  g.SetBlend(1);
  g.SetCol(255, 255, 255, 0.5f);
  g.Rect(650, 420, 80, 80);
  g.SetBlend(3);
  g.SetCol(90, 90, 90);
  g.Rect(690, 440, 80, 80);
  g.SetBlend(1);
  g.ResetDraw();
  // Bottom: a frame round the whole screen.
  g.Ink(6);
  g.Thick(2);
  g.Line(2, 2, 798, 2);
  g.Line(798, 2, 798, 598);
  g.Line(798, 598, 2, 598);
  g.Line(2, 598, 2, 2);
  Frame();

  // The scene looks as drawn: a few spot checks.
  EXPECT_TRUE(Near(At(100, 50), {255, 0, 0}, 0));
  EXPECT_TRUE(Near(At(160, 170), {255, 255, 0}, 0));
  EXPECT_TRUE(Near(At(40, 420), {255, 0, 0}, 0));
  EXPECT_TRUE(Near(At(400, 590), {24, 28, 40}, 0));

  // Written upright (OpenGL's rows run bottom to top).
  std::vector<unsigned char> upright(pixels_.size());
  for (int y = 0; y < 600; y++)
    std::memcpy(&upright[(size_t)y * 800 * 4], &pixels_[(size_t)(599 - y) * 800 * 4], 800 * 4);
  const std::filesystem::path dir = std::filesystem::current_path() / "test-output";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "primitives.png").string();
  ASSERT_EQ(lodepng::encode(file, upright, 800, 600), 0u);
  std::vector<unsigned char> back;
  unsigned w = 0, h = 0;
  ASSERT_EQ(lodepng::decode(back, w, h, file), 0u);
  EXPECT_EQ(w, 800u);
  EXPECT_EQ(h, 600u);
}

}  // namespace
