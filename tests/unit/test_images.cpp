// Loading pictures and sprite sheets into image slots (paths, keying, the atlas
// layout, failures, the blurred copies) and drawing them through the renderer.
#include <GL/gl.h>

#include <cstring>
#include <functional>

#include "png_fixture.h"

namespace {

// Sprite (col, row) of a sheet is filled with a colour that names it.
Rgba SpriteColour(int col, int row) { return {10 + col * 20, 10 + row * 20, 77, 255}; }

std::string Load(int slot, const std::string& name, int size) {
  testing::internal::CaptureStdout();
  ThisGame.LoadImg(slot, name, size);
  return testing::internal::GetCapturedStdout();
}

class ImageLoad : public testing::Test {
 protected:
  TempHome home;
  std::string dir = DataDir(home);
};

TEST_F(ImageLoad, SheetPacksFramesInReadingOrderOfTheAtlas) {
  WritePng(dir + "/sheet.png", 256, 64, [](int x, int y) { return SpriteColour(x / 32, y / 32); });
  const std::string log = Load(7, "sheet", 32);
  EXPECT_HAS(log, "> Load Image : sheet \n");
  EXPECT_HAS(log, ">     Loaded Spritesheet of 16 x 32x32 sprites\n");

  EXPECT_EQ(ASys.iFrames[7], 16);
  EXPECT_EQ(iSize[7], 512);
  EXPECT_EQ(iFramesW[7], 12);
  EXPECT_FLOAT_EQ(iFramesWz[7], 40.0f / 512.0f);
  EXPECT_EQ(ASys.iSpriteSize[7], 32);
  EXPECT_FLOAT_EQ(ASys.iSizeScaled[7], 0.05f);
  EXPECT_EQ(Image[7].size(), 512u * 512u * 4u);
  EXPECT_EQ(ImageBlur[7].size(), Image[7].size());

  // Frame k sits at cell (k mod 12, k div 12), 4 pixels in from the corner.
  for (int k = 0; k < 16; k++) {
    const int cx = (k % 12) * 40, cy = (k / 12) * 40;
    SCOPED_TRACE(k);
    EXPECT_EQ(SlotPixel(7, cx + 4, cy + 4), SpriteColour(k % 8, k / 8));
    EXPECT_EQ(SlotPixel(7, cx + 35, cy + 35), SpriteColour(k % 8, k / 8));
    EXPECT_EQ(SlotPixel(7, cx + 3, cy + 10)[3], 0);
    EXPECT_EQ(SlotPixel(7, cx + 36, cy + 10)[3], 0);
  }
  EXPECT_EQ(SlotPixel(7, 4 * 40 + 4, 40 + 4)[3], 0);  // no frame 16
}

TEST_F(ImageLoad, SingleImageAndOnePixelWiderSheet) {
  WritePng(dir + "/one.png", 32, 32, [](int x, int y) { return Rgba{x, y, 5, 255}; });
  WritePng(dir + "/wide.png", 33, 32, [](int x, int y) { return Rgba{x, y, 5, 255}; });
  EXPECT_HAS(Load(3, "one", 32), ">     Loaded 32x32 Image\n");
  EXPECT_EQ(ASys.iFrames[3], 1);
  EXPECT_EQ(iSize[3], 32);
  EXPECT_EQ(iFramesW[3], 32);
  EXPECT_FLOAT_EQ(iFramesWz[3], 1.0f);
  EXPECT_FLOAT_EQ(ASys.iSizeScaled[3], 0.04f);
  EXPECT_EQ(SlotPixel(3, 31, 17), (Rgba{31, 17, 5, 255}));

  Load(4, "wide", 32);
  EXPECT_EQ(ASys.iFrames[4], 1);
  EXPECT_EQ(iSize[4], 64);
  EXPECT_EQ(iFramesW[4], 1);
  EXPECT_EQ(SlotPixel(4, 4 + 31, 4 + 17), (Rgba{31, 17, 5, 255}));
}

TEST_F(ImageLoad, PartialSpritesBeyondTheGridAreIgnored) {
  WritePng(dir + "/p.png", 2 * 16 + 5, 16 * 2 + 7, [](int x, int y) {
    return x >= 32 || y >= 32 ? Rgba{255, 0, 0, 255} : SpriteColour(x / 16, y / 16);
  });
  Load(5, "p", 16);
  EXPECT_EQ(ASys.iFrames[5], 4);  // 2 columns x 2 rows
  EXPECT_EQ(iSize[5], 64);        // 2 x 24 = 48 rounds to 64
  EXPECT_EQ(iFramesW[5], 2);
  EXPECT_EQ(SlotPixel(5, 24 + 4, 24 + 4), SpriteColour(1, 1));
}

TEST_F(ImageLoad, AtlasSideRoundsUpToPowersOfTwoUpTo2048) {
  // One sprite column of side s gives an atlas row of s + 8 pixels.
  const struct {
    int needed, side;
  } cases[] = {{60, 64},   {64, 64},    {65, 128},    {127, 128},   {129, 256},  {256, 256},
               {511, 512}, {513, 1024}, {1025, 2048}, {2048, 2048}, {2100, 2100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needed);
    const int s = c.needed - 8;
    WritePng(dir + "/r.png", s + 1, 1, [](int, int) { return Rgba{1, 2, 3, 255}; });
    Load(9, "r", s);
    EXPECT_EQ(iSize[9], c.side);
    EXPECT_EQ(ASys.iFrames[9], 0);  // one column, but no whole row
  }
}

TEST_F(ImageLoad, KeyColoursByThreshold) {
  const Rgba px[] = {{251, 4, 251, 255}, {250, 0, 255, 255}, {0, 255, 255, 255},
                     {4, 251, 251, 200}, {5, 255, 255, 255}, {255, 5, 255, 255}};
  const bool keyed[] = {true, false, true, true, false, false};
  WritePng(dir + "/k.png", 6, 6, [&](int x, int) { return px[x]; });
  Load(2, "k", 6);
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(i);
    const Rgba clear = {0, 0, 0, 0};
    EXPECT_EQ(SlotPixel(2, i, 0), keyed[i] ? clear : px[i]);
  }
}

TEST_F(ImageLoad, SheetKeyPixelsTakeTheirOpaqueNeighboursAverage) {
  // Sprite 0: grey with one magenta pixel at (5, 5) and a (200, 100, 0) pixel
  // beside it; sprite 1: all magenta.
  WritePng(dir + "/s.png", 32, 16, [](int x, int y) {
    if (x >= 16 || (x == 5 && y == 5)) return Rgba{255, 0, 255, 255};
    if (x == 6 && y == 5) return Rgba{200, 100, 0, 255};
    return Rgba{100, 100, 100, 255};
  });
  Load(6, "s", 16);
  ASSERT_EQ(ASys.iFrames[6], 2);
  // Eight opaque neighbours: seven grey and one (200, 100, 0).
  EXPECT_EQ(SlotPixel(6, 4 + 5, 4 + 5), (Rgba{(700 + 200) / 8, 100, 700 / 8, 0}));
  // The border next to the sprite takes the sprite's colour, far away black.
  EXPECT_EQ(SlotPixel(6, 3, 10), (Rgba{100, 100, 100, 0}));
  EXPECT_EQ(SlotPixel(6, 1, 10), (Rgba{0, 0, 0, 0}));
  // A wholly keyed sprite keeps no colour of its own.
  EXPECT_EQ(SlotPixel(6, 24 + 8, 4 + 8), (Rgba{0, 0, 0, 0}));
}

TEST_F(ImageLoad, ExtensionSpellingsAndBackslashes) {
  mkdir((dir + "/sub").c_str(), 0755);
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"a.PNG", "a.PNG"},     {"b.Png", "b.Png"},      {"c.png", "c.png"},         {"d", "d.png"},
      {"e.pNg", "e.pNg.png"}, {"sub\\f", "sub/f.png"}, {"sub\\g.png", "sub/g.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WritePng(dir + "/" + c.file, 8, 8, [](int, int) { return Rgba{9, 9, 9, 255}; });
    const std::string log = Load(11, c.name, 8);
    EXPECT_EQ(ASys.iFrames[11], 1) << log;
    std::string shown = c.name;
    for (char& ch : shown)
      if (ch == '\\') ch = '/';
    EXPECT_HAS(log, "Load Image : " + shown + " \n");
    ASys.iFrames[11] = -1;
  }
  // The odd spelling is not recognised: without the added .png it is missing.
  WritePng(dir + "/h.pNg", 8, 8, [](int, int) { return Rgba{9, 9, 9, 255}; });
  EXPECT_HAS(Load(11, "h.pNg", 8), "OMGERRORZ");
  EXPECT_EQ(ASys.iFrames[11], -1);
}

TEST_F(ImageLoad, MissingFileEmptiesTheSlotAndKeepsItsArrays) {
  WritePng(dir + "/x.png", 16, 16, [](int, int) { return Rgba{1, 2, 3, 255}; });
  Load(12, "x", 16);
  ASSERT_EQ(ASys.iFrames[12], 1);
  const std::string log = Load(12, "nothere", 16);
  EXPECT_HAS(log, "> Load Image : nothere \n");
  EXPECT_HAS(log, "> OMGERRORZ\n");
  EXPECT_EQ(ASys.iFrames[12], -1);
  EXPECT_EQ(iSize[12], 16);
  EXPECT_EQ(Image[12].size(), 16u * 16u * 4u);

  // Not a PNG at all.
  FILE* f = fopen((dir + "/bad.png").c_str(), "wb");
  fputs("not a picture", f);
  fclose(f);
  EXPECT_HAS(Load(12, "bad", 16), "OMGERRORZ");
}

TEST_F(ImageLoad, SlotsOutsidePicturesAreRefusedWithoutALogLine) {
  WritePng(dir + "/x.png", 16, 16, [](int, int) { return Rgba{1, 2, 3, 255}; });
  ASys.iFrames[100] = -1;
  for (int slot : {-1, 100, 104, 5000}) {
    SCOPED_TRACE(slot);
    testing::internal::CaptureStdout();
    ASys.GetPNG(slot, (dir + "/x.png").c_str(), 16);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Image number out of bounds");
  }
  EXPECT_EQ(ASys.iFrames[100], -1);
}

// A picture narrower or shorter than the size given is padded with clear
// pixels instead of being read past its end.
TEST_F(ImageLoad, SmallSingleImageIsPadded) {
  WritePng(dir + "/small.png", 20, 10, [](int x, int y) { return Rgba{x, y, 1, 255}; });
  Load(13, "small", 32);
  ASSERT_EQ(ASys.iFrames[13], 1);
  EXPECT_EQ(iSize[13], 32);
  EXPECT_EQ(SlotPixel(13, 19, 9), (Rgba{19, 9, 1, 255}));
  EXPECT_EQ(SlotPixel(13, 5, 3), (Rgba{5, 3, 1, 255}));  // rows are not sheared
  EXPECT_EQ(SlotPixel(13, 20, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(SlotPixel(13, 0, 10), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(SlotPixel(13, 31, 31), (Rgba{0, 0, 0, 0}));
}

// Two columns of forty rows do not fit the 128 atlas the columns ask for: the
// atlas grows until every frame has a cell.
TEST_F(ImageLoad, TallSheetGrowsItsAtlas) {
  WritePng(dir + "/tall.png", 64, 32 * 40, [](int x, int y) {
    return Rgba{x / 32 * 100 + 1, y / 32, 9, 255};
  });
  Load(14, "tall", 32);
  ASSERT_EQ(ASys.iFrames[14], 80);
  EXPECT_EQ(iSize[14], 512);
  EXPECT_EQ(iFramesW[14], 12);
  EXPECT_FLOAT_EQ(iFramesWz[14], 40.0f / 512.0f);
  const int across = iFramesW[14];
  ASSERT_GE((iSize[14] / 40) * across, 80);
  for (int k : {0, 1, 12, 79}) {
    SCOPED_TRACE(k);
    const int x = (k % across) * 40 + 4, y = (k / across) * 40 + 4;
    EXPECT_EQ(SlotPixel(14, x + 31, y + 31), (Rgba{(k % 2) * 100 + 1, k / 2, 9, 255}));
  }
}

// Patches a valid 1 x 1 PNG's header to claim w x h, with a correct checksum.
void WriteClaimedSize(const std::string& path, unsigned w, unsigned h) {
  std::vector<unsigned char> png;
  const std::vector<unsigned char> px = {1, 2, 3, 255};
  ASSERT_EQ(lodepng::encode(png, px, 1, 1), 0u);
  unsigned char* ihdr = &png[8];  // length, "IHDR", data, crc
  const unsigned v[2] = {w, h};
  for (int k = 0; k < 2; k++)
    for (int b = 0; b < 4; b++) ihdr[8 + k * 4 + b] = (unsigned char)(v[k] >> (24 - 8 * b));
  lodepng_chunk_generate_crc(ihdr);
  ASSERT_EQ(lodepng::save_file(png, path), 0u);
}

TEST_F(ImageLoad, EnormousHeadersAreRefusedBeforeDecoding) {
  WriteClaimedSize(dir + "/bomb.png", 100000, 100000);
  WriteClaimedSize(dir + "/tallbomb.png", 4, 9000);
  WritePng(dir + "/wide.png", 8193, 1, [](int, int) { return Rgba{1, 1, 1, 255}; });
  WritePng(dir + "/ok.png", 1, 8192, [](int, int) { return Rgba{1, 1, 1, 255}; });
  for (const char* name : {"bomb", "tallbomb", "wide"}) {
    SCOPED_TRACE(name);
    EXPECT_HAS(Load(15, name, 32), "> OMGERRORZ\n");
    EXPECT_EQ(ASys.iFrames[15], -1);
  }
  Load(15, "ok", 1);  // the largest side accepted
  EXPECT_EQ(ASys.iFrames[15], 1);
}

TEST_F(ImageLoad, UnusableSizesCountAsFailedLoads) {
  WritePng(dir + "/x.png", 16, 16, [](int, int) { return Rgba{1, 2, 3, 255}; });
  for (int size : {0, -1, 9000}) {
    SCOPED_TRACE(size);
    EXPECT_HAS(Load(16, "x", size), "> OMGERRORZ\n");
    EXPECT_EQ(ASys.iFrames[16], -1);
  }
  // 1-pixel sprites from an 8192-wide strip would need an atlas far past the
  // largest texture.
  WritePng(dir + "/strip.png", 8192, 1, [](int, int) { return Rgba{1, 1, 1, 255}; });
  EXPECT_HAS(Load(16, "strip", 1), "> OMGERRORZ\n");
  EXPECT_EQ(ASys.iFrames[16], -1);
}

// The blurred copy softens each frame inside its own cell: a solid frame
// fades towards its cell edge, keeps its colour, and never reaches the next
// cell.
TEST_F(ImageLoad, BlurStaysInsideEachCellAndKeepsColour) {
  WritePng(dir + "/b.png", 64, 32, [](int x, int) {
    return x < 32 ? Rgba{200, 40, 10, 255} : Rgba{255, 0, 255, 255};
  });
  Load(17, "b", 32);
  ASSERT_EQ(ASys.iFrames[17], 2);
  ASys.RefreshBlur(17);  // as the first blurred draw does
  const int side = iSize[17];
  ASSERT_EQ(ImageBlur[17].size(), Image[17].size());
  const Rgba centre = Pixel(ImageBlur[17], side, 20, 20);
  EXPECT_EQ(centre, (Rgba{200, 40, 10, 255}));
  const Rgba edge = Pixel(ImageBlur[17], side, 4, 20);
  EXPECT_GT(edge[3], 60);
  EXPECT_LT(edge[3], 220);
  const Rgba outside = Pixel(ImageBlur[17], side, 2, 20);
  EXPECT_GT(outside[3], 0);
  EXPECT_LT(outside[3], edge[3]);
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 40; x++)
      if (Pixel(ImageBlur[17], side, x, y)[3] >= 32) {
        const Rgba p = Pixel(ImageBlur[17], side, x, y);
        EXPECT_NEAR(p[0], 200, 8);
        EXPECT_NEAR(p[1], 40, 8);
        EXPECT_NEAR(p[2], 10, 8);
      }
  // Frame 1 is wholly keyed: its cell stays clear in the blurred copy.
  for (int y = 0; y < 40; y++)
    for (int x = 40; x < 80; x++) ASSERT_EQ(Pixel(ImageBlur[17], side, x, y)[3], 0);
}

TEST_F(ImageLoad, SingleImageBlurIsSofterThanTheImage) {
  WritePng(dir + "/c.png", 64, 64, [](int x, int y) {
    return (x / 8 + y / 8) % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
  });
  Load(18, "c", 64);
  ASSERT_EQ(ASys.iFrames[18], 1);
  ASys.RefreshBlur(18);  // as the first blurred draw does
  // Across a chequer edge the image jumps from 0 to 255; the blur ramps.
  const Rgba a = Pixel(ImageBlur[18], 64, 7, 20), b = Pixel(ImageBlur[18], 64, 8, 20);
  EXPECT_GT(a[0], 20);
  EXPECT_LT(b[0], 235);
  EXPECT_EQ(Pixel(ImageBlur[18], 64, 20, 20)[3], 255);
}

// ------------------------------------------------------------------ drawing
// Loaded sheets drawn by the renderer, read back from the frame.
class LoadedSheetRender : public ImageLoad {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartPlatform());
    ThisGame.DebugMode = 0;
    ThisGame.Smooth(0);
    ASys.DrawTo = 0;
    ASys.CurBlend = 1;
    float w = 0, h = 0;
    ThisGame.BufferGame();
    ThisGame.RenderGame(w, h);  // settles the virtual screen on the 800 x 600 window
    // Four 32-pixel frames: red, green, blue, white.
    const Rgba colours[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    WritePng(dir + "/four.png", 64, 64,
             [&](int x, int y) { return colours[(y / 32) * 2 + x / 32]; });
    WritePng(dir + "/other.png", 64, 32, [](int, int) { return Rgba{90, 90, 90, 255}; });
    Load(70, "four", 32);
    Load(71, "other", 32);
    ThisGame.ResetDraw();
    ThisGame.CLS(0, 0, 0);
  }
  void Frame() {
    ThisGame.BufferGame();
    ASys.RenderSys(0);
    pixels.assign((size_t)800 * 600 * 4, 0);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  // Frame pixel counted from the top left, as virtual coordinates are.
  Rgba At(int x, int y) const {
    const unsigned char* p = &pixels[((size_t)(599 - y) * 800 + x) * 4];
    return {p[0], p[1], p[2], 255};
  }
  std::vector<unsigned char> pixels;
};

TEST_F(LoadedSheetRender, FramesOutsideTheSheetDrawFrameZero) {
  ThisGame.DrawImg(70, 100, 100, 2);
  ThisGame.DrawImg(70, 200, 100, 7);
  ThisGame.DrawImg(70, 300, 100, -1);
  Frame();
  EXPECT_EQ(At(100, 100), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(At(200, 100), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(At(300, 100), (Rgba{255, 0, 0, 255}));
  // The cell's clear border shows the background: the sprite is 32 wide.
  EXPECT_EQ(At(100 - 17, 100), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(At(100 - 15, 100), (Rgba{0, 0, 255, 255}));
}

// Each switch of sheet starts a batch; a texture is uploaded only the first
// time it is used (the cases run in order, so later ones find some resident).
TEST_F(LoadedSheetRender, InterleavedSlotsAndBlurredDrawsStartBatches) {
  const struct {
    const char* name;
    std::function<void()> draw;
    int batches, uploads;
  } cases[] = {
      {"one sheet, many frames",
       [] {
         for (int f = 0; f < 4; f++) ThisGame.DrawImg(70, 100 + 50 * f, 100, f);
       },
       1, 1},
      {"two sheets interleaved",
       [] {
         ThisGame.DrawImg(70, 100, 100);
         ThisGame.DrawImg(71, 150, 100);
         ThisGame.DrawImg(70, 200, 100);
       },
       3, 1},
      {"blurred after plain",
       [] {
         ThisGame.DrawImg(70, 100, 100);
         ThisGame.DrawBlur(70, 150, 100);
         ThisGame.DrawBlur(70, 200, 100, 3);
       },
       2, 1},
      {"text stays on its font",
       [] {
         ASys.FontImage = 70;
         ThisGame.Text(100, 100, "abc");
       },
       1, 0},
  };
  for (const auto& c : cases) {
    ThisGame.ResetDraw();
    c.draw();
    Frame();
    EXPECT_EQ(ASys.LastBatchCount, c.batches) << c.name;
    EXPECT_EQ(ASys.LastUploadCount, c.uploads) << c.name;
  }
}

// The blurred copy really is drawn: a solid sprite's edge comes out soft.
TEST_F(LoadedSheetRender, BlurredDrawShowsASoftenedSprite) {
  ThisGame.DrawImg(70, 100, 100, 3);
  ThisGame.DrawBlur(70, 200, 100, 3);
  Frame();
  EXPECT_EQ(At(100 - 16, 100), (Rgba{255, 255, 255, 255}));  // hard edge
  const Rgba soft = At(200 - 16, 100);
  EXPECT_GT(soft[0], 40);
  EXPECT_LT(soft[0], 215);
  EXPECT_EQ(At(200, 100), (Rgba{255, 255, 255, 255}));
}

}  // namespace
