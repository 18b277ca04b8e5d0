// Pixel buffers written on the processor, screen grabs into slot 102 and
// screenshots saved as PNG files.
#include <GLFW/glfw3.h>

#include <set>
#include <utility>

#include "png_fixture.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// Every pixel of the slot whose alpha is not 0.
Points Written(int slot) {
  Points out;
  for (int y = 0; y < iSize[slot]; y++)
    for (int x = 0; x < iSize[slot]; x++)
      if (SlotPixel(slot, x, y)[3] != 0) out.insert({x, y});
  return out;
}

TEST(Buffers, CreateMakesAClearSingleImage) {
  Image[20].assign(12, 7);
  ASys.Buffer_Create(20, 16);
  EXPECT_EQ(ASys.iFrames[20], 1);
  EXPECT_EQ(iSize[20], 16);
  EXPECT_EQ(iFramesW[20], 16);
  EXPECT_FLOAT_EQ(iFramesWz[20], 1.0f);
  EXPECT_EQ(ASys.iSpriteSize[20], 16);
  EXPECT_FLOAT_EQ(ASys.iSizeScaled[20], 16.0f / 800.0f);
  EXPECT_EQ(Image[20], std::vector<unsigned char>(16 * 16 * 4, 0));
  EXPECT_EQ(ImageBlur[20].size(), Image[20].size());

  ThisGame.CreateBuffer(100, 8);  // the screenshot slot may hold a buffer
  EXPECT_EQ(iSize[100], 8);
  for (int slot : {-1, 101, 102, 105, 1 << 30}) ThisGame.CreateBuffer(slot, 8);
  EXPECT_EQ(ASys.iFrames[101], -1);
  EXPECT_EQ(ASys.iFrames[102], -1);
  for (int side : {-4, 100000}) ThisGame.CreateBuffer(21, side);  // no room for such sides
  EXPECT_EQ(ASys.iFrames[21], -1);
}

TEST(Buffers, FillClampsAndClears) {
  ThisGame.CreateBuffer(20, 4);
  ThisGame.BufferFill(20, 300, -5, 128, 255);
  for (int i = 0; i < 16; i++) EXPECT_EQ(SlotPixel(20, i % 4, i / 4), (Rgba{255, 0, 128, 255}));
  ThisGame.BufferCLS(20);
  EXPECT_EQ(Image[20], std::vector<unsigned char>(4 * 4 * 4, 0));
}

TEST(Buffers, PlotFloorsAndSkipsOutside) {
  ThisGame.CreateBuffer(20, 8);
  float* s = ASys.DrawSet;
  s[0] = 200, s[1] = 10.9f, s[2] = 20, s[3] = 30;  // alpha A, colour A
  ThisGame.BufferPlot(20, -0.5f, 3);
  ThisGame.BufferPlot(20, 8, 3);
  ThisGame.BufferPlot(20, 2, 1e30f);
  EXPECT_TRUE(Written(20).empty());
  ThisGame.BufferPlot(20, 3.9f, 3.2f);
  EXPECT_EQ(Written(20), (Points{{3, 3}}));
  EXPECT_EQ(SlotPixel(20, 3, 3), (Rgba{10, 20, 30, 200}));
  ASys.Buffer_Plot(20, 0, 0, -1, 999, 5, 1000);
  EXPECT_EQ(SlotPixel(20, 0, 0), (Rgba{0, 255, 5, 255}));
}

TEST(Buffers, LinesSampleColumnsAndRows) {
  const struct {
    float x1, y1, x2, y2;
    Points expect;
  } cases[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},  // either direction
      {2, 2, 2, 2, {}},
      {1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}}},          // row pass alone
      {0, 5, 3, 5, {{0, 5}, {1, 5}, {2, 5}}},          // column pass alone
      {1, 0, 2, 4, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},  // steep: rows fill the gaps
      {-2, -2, 2, 2, {{0, 0}, {1, 1}}},                // clipped at the edge
      {6.5f, 1, 9, 1, {{6, 1}, {7, 1}}},               // starts at the truncation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    ThisGame.CreateBuffer(20, 8);
    ASys.Buffer_Line(20, c.x1, c.y1, c.x2, c.y2, 1, 2, 3, 4);
    EXPECT_EQ(Written(20), c.expect);
  }
}

// Far-away end points only cost the pixels inside the square.
TEST(Buffers, HugeLinesAreClippedNotWalked) {
  ThisGame.CreateBuffer(20, 8);
  ASys.Buffer_Line(20, -1e9f, 3, 1e9f, 3, 9, 9, 9, 9);
  ASys.Buffer_Line(20, 5, -3e38f, 5, 3e38f, 9, 9, 9, 9);
  Points expect;
  for (int x = 0; x < 8; x++) expect.insert({x, 3});
  for (int y = 0; y < 8; y++) expect.insert({5, y});
  EXPECT_EQ(Written(20), expect);
}

// Sheet of two 4-pixel frames: frame 1 has a clear left half and a
// half-transparent right half.
void LoadTwoFrameSheet(const TempHome& home, int slot) {
  WritePng(DataDir(home) + "/t.png", 8, 4, [](int x, int) {
    if (x < 4) return Rgba{10, 10, 10, 255};
    return x < 6 ? Rgba{50, 60, 70, 0} : Rgba{200, 0, 0, 128};
  });
  ThisGame.LoadImg(slot, "t", 4);
  ASSERT_EQ(ASys.iFrames[slot], 2);
}

TEST(Buffers, TileKeepsTheTargetOnlyUnderClearPixels) {
  TempHome home;
  LoadTwoFrameSheet(home, 30);
  ThisGame.CreateBuffer(20, 8);
  ThisGame.BufferFill(20, 0, 0, 255, 255);
  ThisGame.BufferTile(20, 30, 2, 3, 1);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
      const Rgba expect = inside && x >= 4 ? Rgba{200, 0, 0, 128} : Rgba{0, 0, 255, 255};
      EXPECT_EQ(SlotPixel(20, x, y), expect);
    }
  // Fractions truncate; a stamp hanging over the edge is cut.
  ThisGame.BufferTile(20, 30, 6.7f, -2.5f, 0);
  EXPECT_EQ(SlotPixel(20, 6, 0), (Rgba{10, 10, 10, 255}));
  EXPECT_EQ(SlotPixel(20, 7, 0), (Rgba{10, 10, 10, 255}));
  EXPECT_EQ(SlotPixel(20, 7, 1), (Rgba{0, 0, 255, 255}));  // -0.5 and 0.5 both truncate to 0
  EXPECT_EQ(SlotPixel(20, 5, 0), (Rgba{0, 0, 255, 255}));
}

TEST(Buffers, TileIgnoresBadFramesAndSlots) {
  TempHome home;
  LoadTwoFrameSheet(home, 30);
  ThisGame.CreateBuffer(20, 8);
  const std::vector<unsigned char> before = Image[20];
  ThisGame.BufferTile(20, 30, 0, 0, 2);
  ThisGame.BufferTile(20, 30, 0, 0, -1);
  ThisGame.BufferTile(20, -1, 0, 0, 0);
  ThisGame.BufferTile(20, 105, 0, 0, 0);
  ThisGame.BufferTile(-3, 30, 0, 0, 0);
  ThisGame.BufferTile(20, 31, 0, 0, 0);  // empty source
  EXPECT_EQ(Image[20], before);
  for (int slot : {-1, 105, 1 << 30}) {
    ThisGame.BufferFill(slot, 1, 1, 1, 1);
    ThisGame.BufferPlot(slot, 0, 0);
    ThisGame.BufferLine(slot, 0, 0, 3, 3);
    ThisGame.BufferCLS(slot);
  }
}

// A single image or another buffer has no atlas border: it is stamped whole.
TEST(Buffers, TileFromASingleImageStampsItWhole) {
  ThisGame.CreateBuffer(21, 3);
  ThisGame.BufferFill(21, 5, 6, 7, 255);
  ThisGame.CreateBuffer(20, 8);
  ThisGame.BufferTile(20, 21, 1, 1, 0);
  Points expect;
  for (int y = 1; y < 4; y++)
    for (int x = 1; x < 4; x++) expect.insert({x, y});
  EXPECT_EQ(Written(20), expect);
}

// One 56-pixel sprite fills its 64-pixel atlas exactly; it is still a sheet,
// stamped from 4 pixels in.
TEST(Buffers, TileFromASheetWhoseCellFillsTheAtlas) {
  TempHome home;
  WritePng(DataDir(home) + "/one.png", 57, 56, [](int x, int y) {
    return x == 0 && y == 0 ? Rgba{1, 2, 3, 255} : Rgba{0, 0, 0, 0};
  });
  ThisGame.LoadImg(30, "one", 56);
  ASSERT_EQ(ASys.iFrames[30], 1);
  ASSERT_EQ(iSize[30], 64);
  ThisGame.CreateBuffer(20, 8);
  ThisGame.BufferTile(20, 30, 2, 3, 0);
  EXPECT_EQ(Written(20), (Points{{2, 3}}));
}

// A capture can resize a slot's array under a buffer of the same slot; the
// buffer calls then leave it alone rather than write past it.
TEST(Buffers, ShrunkenArrayIsNotWrittenPast) {
  ThisGame.CreateBuffer(100, 64);
  Image[100].assign(16, 0);
  ThisGame.BufferFill(100, 1, 2, 3, 4);
  ThisGame.BufferPlot(100, 63, 63);
  ThisGame.BufferLine(100, 0, 0, 63, 63);
  ThisGame.BufferTile(100, 100, 0, 0, 0);
  EXPECT_EQ(Image[100], std::vector<unsigned char>(16, 0));
}

TEST(Buffers, BlurredCopyFollowsWritesWhenRefreshed) {
  ThisGame.CreateBuffer(20, 32);
  EXPECT_EQ(ASys.iBlurStale[20], 0);
  ASys.Buffer_Line(20, 16, 0, 16, 32, 255, 255, 255, 255);
  EXPECT_EQ(ASys.iBlurStale[20], 1);
  EXPECT_EQ(ImageBlur[20], std::vector<unsigned char>(32 * 32 * 4, 0));
  ASys.RefreshBlur(20);
  EXPECT_EQ(ASys.iBlurStale[20], 0);
  const Rgba on = Pixel(ImageBlur[20], 32, 16, 10), near = Pixel(ImageBlur[20], 32, 17, 10);
  EXPECT_GT(on[3], 0);
  EXPECT_LT(on[3], 255);  // a one-pixel line spreads out
  EXPECT_GT(near[3], 0);
  EXPECT_EQ(Pixel(ImageBlur[20], 32, 5, 10)[3], 0);
}

// ------------------------------------------------------------------ captures

// Clears the back buffer to black with a red 10 x 10 block at framebuffer
// pixel (x, y) (bottom-left origin, as OpenGL counts).
void PaintFrame(int x, int y) {
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, 10, 10);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

// Resizes the window and waits until its framebuffer follows.
bool ResizeTo(int w, int h) {
  glfwSetWindowSize(window, w, h);
  for (int i = 0; i < 200; i++) {
    glfwPollEvents();
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(window, &fw, &fh);
    if (fw == w && fh == h) {
      glViewport(0, 0, w, h);  // lets the driver pick up the new drawable size
      ASys.CanvasWidth = w;
      ASys.CanvasHeight = h;
      return true;
    }
    glfwWaitEventsTimeout(0.01);
  }
  return false;
}

TEST(Captures, GrabCentresTheFrameUpright) {
  ASSERT_TRUE(StartPlatform());
  ASSERT_EQ(ASys.CanvasWidth, 800);
  ASSERT_EQ(ASys.CanvasHeight, 600);
  PaintFrame(0, 0);
  ThisGame.CopyBuffer();
  EXPECT_EQ(ASys.iFrames[102], 1);
  EXPECT_EQ(iSize[102], 1024);
  EXPECT_EQ(iFramesW[102], 1024);
  EXPECT_FLOAT_EQ(ASys.iSizeScaled[102], 1024.0f / 800.0f);
  EXPECT_EQ(Image[101].size(), 800u * 600u * 4u);
  EXPECT_EQ(ImageBlur[102].size(), Image[102].size());
  // Offsets (112, 212); the block at the frame's bottom-left lands at rows
  // 212 + 590 .. 212 + 599.
  EXPECT_EQ(SlotPixel(102, 112, 212 + 599), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(SlotPixel(102, 121, 212 + 590), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(SlotPixel(102, 122, 212 + 590), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(SlotPixel(102, 112, 212), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(SlotPixel(102, 111, 300)[3], 0);
  EXPECT_EQ(SlotPixel(102, 912, 300)[3], 0);
  EXPECT_EQ(SlotPixel(102, 500, 211)[3], 0);
  EXPECT_EQ(SlotPixel(102, 500, 812)[3], 0);
  EXPECT_EQ(ASys.iBlurStale[102], 1);
}

TEST(Captures, GrabOfA1280By720FrameUsesA2048Texture) {
  ASSERT_TRUE(StartPlatform());
  ASSERT_TRUE(ResizeTo(1280, 720));
  PaintFrame(0, 0);
  ThisGame.CopyBuffer();
  EXPECT_EQ(iSize[102], 2048);
  EXPECT_EQ(SlotPixel(102, 384, 664 + 719), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(SlotPixel(102, 383, 664 + 719)[3], 0);
  EXPECT_EQ(SlotPixel(102, 384 + 1279, 664)[3], 255);
  EXPECT_EQ(SlotPixel(102, 384 + 1280, 664)[3], 0);
  EXPECT_EQ(SlotPixel(102, 384, 663)[3], 0);
  ASSERT_TRUE(ResizeTo(1024, 768));
  ThisGame.CopyBuffer();
  EXPECT_EQ(iSize[102], 1024);
}

// A frame wider than the largest texture keeps its middle part.
TEST(Captures, GrabWiderThanTheLargestTextureIsClipped) {
  ASSERT_TRUE(StartPlatform());
  PaintFrame(452, 0);
  ASys.CanvasWidth = 5000;  // claims more than the window has; reads are clipped by OpenGL
  ASys.CanvasHeight = 100;
  ThisGame.CopyBuffer();
  EXPECT_EQ(iSize[102], 4096);
  EXPECT_EQ(Image[102].size(), 4096u * 4096u * 4u);
  // ox = 2048 - 2500 = -452: frame column 452 is texture column 0.
  EXPECT_EQ(SlotPixel(102, 0, 1998 + 99), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(SlotPixel(102, 9, 1998 + 90), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(SlotPixel(102, 10, 1998 + 90)[0], 0);
}

TEST(Captures, DrawBufferRecordsSlot102AtTheCentre) {
  EXPECT_HAS(Logged([] { ThisGame.DrawBuffer(); }), "> Previous Buffer Missing\n");
  EXPECT_EQ(ASys.DrawTo, 0);

  ASSERT_TRUE(StartPlatform());
  ThisGame.CopyBuffer();
  ASys.DrawTo = 0;
  ASys.DrawSet[11] = 250, ASys.DrawSet[12] = -250, ASys.DrawSet[1] = 7;
  ThisGame.DrawBuffer();
  ASSERT_EQ(ASys.DrawTo, 1);
  const double* d = ASys.Draw;
  EXPECT_EQ(d[0], 11);
  EXPECT_EQ(d[1], 0);
  EXPECT_EQ(d[2], 0);
  EXPECT_EQ(d[3], 250);  // the size as set, not scaled by TargetScale
  EXPECT_EQ(d[4], -250);
  EXPECT_EQ(d[11], 7);
  EXPECT_EQ(d[28], 102);
  EXPECT_EQ(d[29], 0);
}

TEST(Captures, ScreenshotSavesTheFrameAsAPng) {
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  const std::string path = home.file("Screenshot_550_test.png");
  snprintf(ASys.ScreenshotName, sizeof(ASys.ScreenshotName), "%s", path.c_str());
  PaintFrame(0, 590);  // top-left corner of the picture
  const std::string log = Logged([] { ThisGame.TakeScreenshot(); });
  EXPECT_HAS(log, "> Saving Image - 800x600  ~ " + path + "\n");
  EXPECT_EQ(log.find("didn't work"), std::string::npos);

  std::vector<unsigned char> png, file;
  unsigned w = 0, h = 0;
  ASSERT_EQ(lodepng::load_file(file, path), 0u);
  lodepng::State state;
  ASSERT_EQ(lodepng::decode(png, w, h, state, file), 0u);
  EXPECT_EQ(state.info_png.color.colortype, LCT_RGBA);  // RGBA even though opaque
  EXPECT_EQ(state.info_png.color.bitdepth, 8u);
  ASSERT_EQ(w, 800u);
  ASSERT_EQ(h, 600u);
  EXPECT_EQ(png, Image[100]);
  EXPECT_EQ(Pixel(png, 800, 0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(png, 800, 9, 9), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(png, 800, 10, 9), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(png, 800, 0, 599), (Rgba{0, 0, 0, 255}));
}

TEST(Captures, FailedSaveReportsTheEncoderCode) {
  TempHome home;
  ThisGame.CreateBuffer(20, 4);
  LogLines logged;
  ASys.SavePNG(home.file("no-folder/x.png").c_str(), 20, 4, 4);
  ASys.SavePNG(home.file("big.png").c_str(), 20, 5, 5);  // more pixels than the slot holds
  const std::string& log = logged.text();
  EXPECT_HAS(log, "> Saving Image - 4x4  ~ " + home.file("no-folder/x.png") + "\n");
  EXPECT_HAS(log, "> The image save didn't work.  All the images are unsaved!! 79\n");
  EXPECT_HAS(log, "> The image save didn't work.  All the images are unsaved!! 84\n");
  EXPECT_TRUE(ReadAll(home.file("big.png")).empty());
}

}  // namespace
