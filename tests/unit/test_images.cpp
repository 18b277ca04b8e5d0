// Loading pictures and sprite sheets into image slots (paths, keying, the atlas
// layout, failures, the blurred copies) and drawing them through the renderer.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "cut_check.h"
#include "game_screens.h"
#include "png_fixture.h"

namespace {

// Sprite (col, row) of a sheet is filled with a colour that names it.
Rgba SpriteColour(int col, int row) { return {10 + col * 20, 10 + row * 20, 77, 255}; }

std::string Load(int slot, const std::string& name, int size) {
  return Logged([&] { ThisGame.LoadImg(slot, name, size); });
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

// Rectangular frames: 48 x 24 sprites, each in the middle of a 56-pixel
// square cell, keyed and bordered as square ones; too small a picture for
// one frame is a failed load.
TEST_F(ImageLoad, RectangularFramesSitInTheMiddleOfSquareCells) {
  WritePng(dir + "/bricks.png", 144, 72, [](int x, int y) -> Rgba {
    if (x % 48 == 0 && y % 24 == 0) return {255, 0, 255, 255};  // a key pixel
    return SpriteColour(x / 48, y / 24);
  });
  const std::string log = Logged([&] { ThisGame.LoadSheet(8, "bricks", 48, 24); });
  EXPECT_HAS(log, ">     Loaded Spritesheet of 9 x 48x24 sprites\n");
  EXPECT_EQ(ASys.iFrames[8], 9);
  EXPECT_EQ(ASys.iSpriteSize[8], 48);
  EXPECT_EQ(iFrameW[8], 48);
  EXPECT_EQ(iFrameH[8], 24);
  const int cell = 56, across = iFramesW[8];
  EXPECT_FLOAT_EQ(iFramesWz[8], (float)cell / iSize[8]);
  for (int k = 0; k < 9; k++) {
    const int cx = (k % across) * cell, cy = (k / across) * cell;
    SCOPED_TRACE(k);
    EXPECT_EQ(SlotPixel(8, cx + 4, cy + 4 + 12)[3], 0);  // keyed
    EXPECT_EQ(SlotPixel(8, cx + 5, cy + 4 + 12), SpriteColour(k % 3, k / 3));
    EXPECT_EQ(SlotPixel(8, cx + 51, cy + 39), SpriteColour(k % 3, k / 3));
    EXPECT_EQ(SlotPixel(8, cx + 20, cy + 15)[3], 0);  // above the frame
    EXPECT_EQ(SlotPixel(8, cx + 20, cy + 40)[3], 0);  // below it
  }
  ASSERT_EQ(FrameInks[8].size(), 9u);
  EXPECT_TRUE((FrameInks[8][4].opaque == InkBox{4, 16, 52, 40}));
  WritePng(dir + "/tiny.png", 40, 20, [](int, int) { return Rgba{1, 2, 3, 255}; });
  EXPECT_HAS(Logged([&] { ThisGame.LoadSheet(8, "tiny", 48, 24); }), "OMGERRORZ");
  EXPECT_EQ(ASys.iFrames[8], -1);
  EXPECT_EQ(iFrameW[8], 0);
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
    EXPECT_EQ(Logged([&] { ASys.GetPNG(slot, (dir + "/x.png").c_str(), 16); }),
              "Image number out of bounds");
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

// The atlas a sheet needs follows from its header, so a sheet past the largest
// texture is refused before decoding: the crafted files below claim their size
// over the few bytes of a 1 x 1 picture, which decoding would only reject.
TEST_F(ImageLoad, SheetsPastTheLargestAtlasAreRefusedFromTheHeader) {
  struct Case {
    unsigned w, h;
    int size;
    bool decoded;
  };
  const Case cases[] = {
      {8192, 8192, 32, false},  // 256 columns of 40-pixel cells
      {8192, 1, 1, false},      // 8,192 cells of 9 pixels in one row
      {6560, 32, 32, false},    // 205 columns: an 8,200 atlas
      {6559, 32, 32, true},     // 204 columns: an 8,160 atlas
      {1000, 8192, 4, false},   // 250 x 2,048 frames grow the atlas to 8,592
      {1000, 4000, 4, true},    // 250 x 1,000 frames fit 6,000
  };
  Load(17, "missing", 32);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " in " << c.size);
    WriteClaimedSize(dir + "/claim.png", c.w, c.h);
    const int before = PngDecodeCount;
    const std::string log = Load(17, "claim", c.size);
    EXPECT_HAS(log, "> OMGERRORZ\n");
    EXPECT_EQ(log.find("Loaded"), std::string::npos);
    EXPECT_EQ(ASys.iFrames[17], -1);
    EXPECT_EQ(PngDecodeCount - before, c.decoded ? 1 : 0);
  }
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

// ------------------------------------------------------------------ decoding
// The loader's rules written out plainly, pixel by pixel, on lodepng's own
// decoding of the file: what a load must leave in the slot, however fast it
// gets there. The atlas side is taken from the slot (its rounding is tested
// above).
std::vector<unsigned char> PlainLoad(const std::string& path, unsigned size, int side) {
  std::vector<unsigned char> pic;
  unsigned w = 0, h = 0;
  EXPECT_EQ(lodepng::decode(pic, w, h, path), 0u) << path;
  auto isKey = [](const unsigned char* p) {
    return (p[0] > 250 && p[1] <= 4 && p[2] > 250) || (p[0] <= 4 && p[1] > 250 && p[2] > 250);
  };
  if (w <= size) {
    std::vector<unsigned char> img((size_t)size * size * 4, 0);
    for (unsigned y = 0; y < std::min(h, size); y++)
      for (unsigned x = 0; x < std::min(w, size); x++) {
        const unsigned char* p = &pic[((size_t)y * w + x) * 4];
        if (!isKey(p)) std::memcpy(&img[((size_t)y * size + x) * 4], p, 4);
      }
    return img;
  }
  for (size_t i = 0; i < pic.size(); i += 4)
    if (isKey(&pic[i])) pic[i + 3] = 0;
  const int s = (int)size, cell = s + 8;
  std::vector<unsigned char> img((size_t)side * side * 4, 0);
  int penX = 0, penY = 0;
  for (int r = 0; r < (int)h / s; r++)
    for (int c = 0; c < (int)w / s; c++) {
      for (int j = 0; j < s; j++)
        for (int i = 0; i < s; i++)
          for (int k = 0; k < 4; k++)
            img[((size_t)(penY + 4 + j) * side + penX + 4 + i) * 4 + k] =
                pic[((size_t)(r * s + j) * w + c * s + i) * 4 + k];
      penX += cell;
      if (penX + cell > side) {
        penX = 0;
        penY += cell;
      }
    }
  std::vector<unsigned char> out = img;
  for (int y = 1; y < side - 1; y++)
    for (int x = 1; x < side - 1; x++) {
      if (img[((size_t)y * side + x) * 4 + 3] != 0) continue;
      int sum[3] = {0, 0, 0}, count = 0;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
          const unsigned char* q = &img[((size_t)(y + dy) * side + x + dx) * 4];
          if (q[3] == 0) continue;
          for (int k = 0; k < 3; k++) sum[k] += q[k];
          count++;
        }
      for (int k = 0; k < 3; k++)
        out[((size_t)y * side + x) * 4 + k] = (unsigned char)(count ? sum[k] / count : 0);
    }
  return out;
}

// Loads path into slot 20 and compares every byte with the plain rules.
void ExpectSameAsPlainLoad(const std::string& path, unsigned size) {
  SCOPED_TRACE(path + " at " + std::to_string(size));
  const std::string log = Logged([&] { ASys.GetPNG(20, path.c_str(), size); });
  ASSERT_GT(ASys.iFrames[20], 0) << log;
  const std::vector<unsigned char> want = PlainLoad(path, size, iSize[20]);
  ASSERT_EQ(Image[20].size(), want.size());
  size_t differ = 0, first = 0;
  for (size_t i = 0; i < want.size(); i++)
    if (Image[20][i] != want[i] && differ++ == 0) first = i;
  EXPECT_EQ(differ, 0u) << "first at pixel " << first / 4 % iSize[20] << ", "
                        << first / 4 / iSize[20];
  EXPECT_TRUE(std::all_of(ImageBlur[20].begin(), ImageBlur[20].end(),
                          [](unsigned char b) { return b == 0; }));
}

TEST_F(ImageLoad, CommittedSheetsAndPicturesLoadAsThePlainRulesSay) {
  const std::string data = TAVIK_SOURCE_DIR "/data/";  // the framework's own pictures
  const struct {
    const char* file;
    unsigned size;
  } cases[] = {{"TavikLogo.png", 32}, {"TavikLogo.png", 800}, {"icons.png", 64},
               {"entplain.png", 32},  {"menu.png", 504},      {"options.png", 12}};
  for (const auto& c : cases) ExpectSameAsPlainLoad(data + c.file, c.size);
}

// Noise with clear, half-clear and key pixels, in sheets whose sprites leave
// pixels over, whose rows outgrow the square, and in a single picture.
TEST_F(ImageLoad, NoisySheetsLoadAsThePlainRulesSay) {
  const struct {
    unsigned w, h, size;
  } cases[] = {{200, 90, 13}, {40, 300, 9}, {61, 61, 61}, {64, 50, 70}};
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (const auto& c : cases) {
    WritePng(dir + "/noise.png", c.w, c.h, [&](int, int) -> Rgba {
      switch (next() % 6) {
        case 0: return {0, 0, 0, 0};
        case 1: return {(int)next() % 256, (int)next() % 256, 9, 0};        // clear, with colour
        case 2: return {251 + (int)next() % 5, (int)next() % 5, 255, 255};  // key magenta
        case 3: return {0, 255, 251, (int)next() % 256};                    // key cyan
        default:
          return {(int)next() % 256, (int)next() % 256, (int)next() % 256, (int)next() % 256};
      }
    });
    ExpectSameAsPlainLoad(dir + "/noise.png", c.size);
  }
}

// Every colour type and depth, interlaced or not (the seven interlace passes
// of small pictures are partly empty), decodes to lodepng's own pixels. An
// embedded colour profile is inflated on the way and does not disturb it.
TEST_F(ImageLoad, EveryColourTypeAndInterlaceDecodesAsLodepngDoes) {
  const struct {
    LodePNGColorType type;
    unsigned depth;
    bool key;  // a transparent colour (tRNS): the first pixel's
  } modes[] = {{LCT_RGBA, 8, false},       {LCT_RGBA, 16, false},  {LCT_RGB, 8, false},
               {LCT_RGB, 8, true},         {LCT_GREY, 1, false},   {LCT_GREY, 16, false},
               {LCT_GREY_ALPHA, 8, false}, {LCT_PALETTE, 4, false}};
  // Widths and heights of every remainder modulo 8, the interlace period.
  const unsigned sizes[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5},  {5, 6},
                               {6, 7}, {7, 8}, {8, 1}, {12, 9}, {13, 12}};
  for (const auto& m : modes)
    for (const auto& wh : sizes)
      for (unsigned interlace : {0u, 1u})
        for (bool profile : {false, true}) {
          const unsigned w = wh[0], h = wh[1];
          SCOPED_TRACE(testing::Message()
                       << "type " << m.type << " depth " << m.depth << " key " << m.key << " " << w
                       << "x" << h << " interlace " << interlace << " profile " << profile);
          std::vector<unsigned char> px((size_t)w * h * 4);
          for (size_t i = 0; i < w * h; i++) {
            const unsigned char v = (unsigned char)(i * 37 % 2 ? 255 : i * 91);
            const unsigned char g = m.type == LCT_GREY && m.depth == 1 ? (i % 3 ? 255 : 0) : v;
            const bool grey = m.type == LCT_GREY || m.type == LCT_GREY_ALPHA;
            const unsigned char a = m.type == LCT_RGBA || m.type == LCT_GREY_ALPHA ? v : 255;
            const unsigned char rgb[3] = {g, grey ? g : (unsigned char)(i * 13),
                                          grey ? g : (unsigned char)(i * 7)};
            const unsigned char pal[4] = {(unsigned char)(i % 5 * 40), 7, 99,
                                          (unsigned char)(i % 5 ? 255 : 0)};
            std::memcpy(&px[i * 4], m.type == LCT_PALETTE ? pal : rgb, 3);
            px[i * 4 + 3] = m.type == LCT_PALETTE ? pal[3] : a;
          }
          lodepng::State st;
          st.encoder.auto_convert = 0;
          st.info_png.interlace_method = interlace;
          st.info_png.color.colortype = m.type;
          st.info_png.color.bitdepth = m.depth;
          if (m.key) {
            st.info_png.color.key_defined = 1;
            st.info_png.color.key_r = px[0];
            st.info_png.color.key_g = px[1];
            st.info_png.color.key_b = px[2];
          }
          if (m.type == LCT_PALETTE)
            for (unsigned char k = 0; k < 5; k++)
              lodepng_palette_add(&st.info_png.color, k * 40, 7, 99, k ? 255 : 0);
          std::vector<unsigned char> icc;
          if (profile) {
            // Larger than the picture, so its inflating has to grow.
            icc.assign(20000, 0);
            for (size_t i = 0; i < icc.size(); i++) icc[i] = (unsigned char)(i * i >> 3);
            const bool greyPng = m.type == LCT_GREY || m.type == LCT_GREY_ALPHA;
            std::memcpy(&icc[16], greyPng ? "GRAY" : "RGB ", 4);
            ASSERT_EQ(lodepng_set_icc(&st.info_png, "test", icc.data(), (unsigned)icc.size()), 0u);
          }
          std::vector<unsigned char> png;
          ASSERT_EQ(lodepng::encode(png, px, w, h, st), 0u);
          ASSERT_EQ(lodepng::save_file(png, dir + "/mode.png"), 0u);
          ExpectSameAsPlainLoad(dir + "/mode.png", std::max(w, h));
        }
}

// Rewrites every chunk's checksum, so a changed chunk reaches the inflater.
void FixChunkCrcs(std::vector<unsigned char>& png) {
  for (unsigned char* c = png.data() + 8; c + 12 <= png.data() + png.size();
       c = lodepng_chunk_next(c, png.data() + png.size())) {
    lodepng_chunk_generate_crc(c);
    if (lodepng_chunk_type_equals(c, "IEND")) break;
  }
}

void SetLength(std::vector<unsigned char>& png, size_t chunk, size_t length) {
  for (int b = 0; b < 4; b++) png[chunk + b] = (unsigned char)(length >> (24 - 8 * b));
}

// A chunk of `type` holding `data`, its checksum left for FixChunkCrcs.
std::vector<unsigned char> Chunk(const char* type, const unsigned char* data, size_t length) {
  std::vector<unsigned char> c(12 + length, 0);
  SetLength(c, 0, length);
  std::memcpy(&c[4], type, 4);
  if (length) std::memcpy(&c[8], data, length);
  return c;
}

// 8-bit RGB and RGBA pictures (key colours among them), with each of the
// five row filters and lodepng's own choice, their pixels in one IDAT chunk
// or split over three, with a text chunk, and with an unknown chunk whose
// checksum is wrong (which lodepng skips unchecked), load to the pixels
// lodepng decodes; a row filter lodepng does not know fails the load.
TEST_F(ImageLoad, PlainPicturesDecodeAsLodepngDoesWhateverTheirChunks) {
  const unsigned w = 37, h = 23;
  std::vector<unsigned char> px((size_t)w * h * 4);
  unsigned seed = 99;
  const unsigned char edges[6] = {0, 4, 5, 250, 251, 255};  // either side of the key's limits
  for (auto& b : px) {
    const unsigned r = (seed = seed * 1103515245u + 12345u) >> 16;
    b = r % 3 ? edges[r / 3 % 6] : (unsigned char)(r >> 8);
  }
  for (size_t i = 0; i < px.size(); i += 4 * 5) px[i + 3] = 255;  // some opaque, some clear
  for (size_t i = 0; i < px.size(); i += 4 * 7) px[i + 3] = 0;
  const LodePNGFilterStrategy filters[] = {LFS_ZERO,  LFS_ONE,  LFS_TWO,
                                           LFS_THREE, LFS_FOUR, LFS_MINSUM};
  for (LodePNGColorType type : {LCT_RGB, LCT_RGBA})
    for (LodePNGFilterStrategy filter : filters)
      for (int variant = 0; variant < 4; variant++) {
        SCOPED_TRACE(testing::Message()
                     << "type " << type << " filter " << filter << " variant " << variant);
        lodepng::State st;
        st.encoder.auto_convert = 0;
        st.encoder.filter_strategy = filter;
        st.info_png.color.colortype = type;
        st.info_png.color.bitdepth = 8;
        if (variant == 2) {
          ASSERT_EQ(lodepng_add_text(&st.info_png, "Comment", "rows"), 0u);
        }
        std::vector<unsigned char> png;
        ASSERT_EQ(lodepng::encode(png, px, w, h, st), 0u);
        unsigned char* idat = lodepng_chunk_find(png.data() + 8, png.data() + png.size(), "IDAT");
        ASSERT_NE(idat, nullptr);
        const size_t at = idat - png.data(), len = lodepng_chunk_length(idat);
        if (variant == 1) {  // the same stream in three chunks
          std::vector<unsigned char> parts;
          const size_t cut[4] = {0, len / 3, len / 3 + 1, len};
          for (int k = 0; k < 3; k++) {
            const std::vector<unsigned char> c =
                Chunk("IDAT", &png[at + 8 + cut[k]], cut[k + 1] - cut[k]);
            parts.insert(parts.end(), c.begin(), c.end());
          }
          png.erase(png.begin() + at, png.begin() + at + 12 + len);
          png.insert(png.begin() + at, parts.begin(), parts.end());
        }
        FixChunkCrcs(png);
        if (variant == 3) {  // an unknown ancillary chunk, its checksum wrong
          const unsigned char note[5] = {1, 2, 3, 4, 5};
          const std::vector<unsigned char> c = Chunk("prVt", note, 5);
          png.insert(png.begin() + at, c.begin(), c.end());
        }
        ASSERT_EQ(lodepng::save_file(png, dir + "/plain.png"), 0u);
        ExpectSameAsPlainLoad(dir + "/plain.png", 40);
        ExpectSameAsPlainLoad(dir + "/plain.png", 12);  // a sheet
      }

  // A row filter of 5: lodepng refuses the picture, and so does the load.
  std::vector<unsigned char> png;
  ASSERT_EQ(lodepng::encode(png, px, w, h), 0u);
  std::vector<unsigned char> rows;
  for (unsigned y = 0; y < h; y++) {
    rows.push_back(y == 3 ? 5 : 0);
    rows.insert(rows.end(), &px[(size_t)y * w * 4], &px[(size_t)(y + 1) * w * 4]);
  }
  unsigned char* stream = nullptr;
  size_t streamSize = 0;
  ASSERT_EQ(lodepng_zlib_compress(&stream, &streamSize, rows.data(), rows.size(),
                                  &lodepng_default_compress_settings),
            0u);
  const std::vector<unsigned char> idat = Chunk("IDAT", stream, streamSize);
  std::free(stream);
  std::vector<unsigned char> bad(png.begin(), png.begin() + 33);  // signature and header
  bad.insert(bad.end(), idat.begin(), idat.end());
  const std::vector<unsigned char> end = Chunk("IEND", nullptr, 0);
  bad.insert(bad.end(), end.begin(), end.end());
  FixChunkCrcs(bad);
  std::vector<unsigned char> out;
  unsigned ow = 0, oh = 0;
  EXPECT_NE(lodepng::decode(out, ow, oh, bad), 0u) << "lodepng alone reads it";
  ASSERT_EQ(lodepng::save_file(bad, dir + "/filter5.png"), 0u);
  EXPECT_HAS(Load(21, "filter5", 40), "> OMGERRORZ\n");
  EXPECT_EQ(ASys.iFrames[21], -1);
}

// Broken pixel data fails as it did with lodepng's own inflate: the log line
// and an empty slot, never a picture and never a crash.
TEST_F(ImageLoad, BrokenPixelDataIsAFailedLoad) {
  std::vector<unsigned char> good;
  std::vector<unsigned char> px(20 * 20 * 4);
  for (size_t i = 0; i < px.size(); i++) px[i] = (unsigned char)(i * 7 % 251);
  ASSERT_EQ(lodepng::encode(good, px, 20, 20), 0u);
  unsigned char* idat = lodepng_chunk_find(good.data() + 8, good.data() + good.size(), "IDAT");
  ASSERT_NE(idat, nullptr);
  const size_t at = idat - good.data(), len = lodepng_chunk_length(idat);
  // Changes to the IDAT data; the header's height is at byte 20.
  const struct {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> change;
  } cases[] = {
      {"a flipped bit in the stream", [&](auto& f) { f[at + 8 + len / 2] ^= 0x10; }},
      {"a wrong checksum", [&](auto& f) { f[at + 8 + len - 1] ^= 1; }},
      {"a bad stream header", [&](auto& f) { f[at + 8] = 0x79; }},
      {"a stream cut short",
       [&](auto& f) {
         f.erase(f.begin() + at + 8 + len - 6, f.begin() + at + 8 + len);
         SetLength(f, at, len - 6);
       }},
      {"bytes after the stream",
       [&](auto& f) {
         const unsigned char junk[3] = {1, 2, 3};
         f.insert(f.begin() + at + 8 + len, junk, junk + 3);
         SetLength(f, at, len + 3);
       }},
      {"one row more than the stream holds", [](auto& f) { f[8 + 8 + 7] = 21; }},
      {"one row fewer than the stream holds", [](auto& f) { f[8 + 8 + 7] = 19; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bad = good;
    c.change(bad);
    FixChunkCrcs(bad);
    ASSERT_EQ(lodepng::save_file(bad, dir + "/broken.png"), 0u);
    std::vector<unsigned char> out;
    unsigned w = 0, h = 0;
    EXPECT_NE(lodepng::decode(out, w, h, bad), 0u) << "lodepng alone reads it";
    EXPECT_HAS(Load(21, "broken", 32), "> OMGERRORZ\n");
    EXPECT_EQ(ASys.iFrames[21], -1);
  }
  ASSERT_EQ(lodepng::save_file(good, dir + "/whole.png"), 0u);
  Load(21, "whole", 32);  // the untouched file loads
  EXPECT_EQ(ASys.iFrames[21], 1);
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

// A 48 x 24 animated sprite: four frames of a brick whose light runs along
// it, shown at the frame AnimFrame gives at four times (looping and once),
// at its size, stretched and turned, mirrored, and stretched by QuadImg.
TEST_F(LoadedSheetRender, RectangularAnimatedFrameMatchesItsGolden) {
  WritePng(dir + "/brick.png", 96, 48, [](int x, int y) -> Rgba {
    const int f = (x / 48) + 2 * (y / 24), u = x % 48, v = y % 24;
    if (u == 0 || v == 0 || u == 47 || v == 23) return {255, 0, 255, 255};  // keyed rim
    if (u >= 6 + 10 * f && u < 14 + 10 * f) return {255, 240, 160, 255};
    return {150 + 2 * u, 60 + 3 * v, 40, 255};
  });
  Logged([] { ThisGame.LoadSheet(73, "brick", 48, 24); });
  ASSERT_EQ(ASys.iFrames[73], 4);
  FakeClock clock;
  GameStartTime = 0;
  ThisGame.ResetDraw();
  ThisGame.SetCol(30, 40, 70);
  ThisGame.Rect(400, 300, 800, 600);
  const int times[4] = {0, 130, 260, 390};
  for (int k = 0; k < 4; k++) {
    clock.Set(times[k]);
    ThisGame.ResetDraw();
    ThisGame.DrawImg(73, 80 + 110.0f * k, 60, ThisGame.AnimFrame(0, 4, 8));
    ThisGame.SetSize(2, 3);
    ThisGame.DrawImg(73, 110 + 170.0f * k, 180, ThisGame.AnimFrame(0, 4, 8, 130, 0));
    ThisGame.SetSize(2);
    ThisGame.SetRot(30.0f * k);
    ThisGame.DrawImg(73, 110 + 170.0f * k, 330, k);
    ThisGame.SetRot(0);
    ThisGame.SetSize(-1.5f, 1.5f);
    ThisGame.SetCol(255, 200, 255, 0.7f);
    ThisGame.DrawImg(73, 110 + 170.0f * k, 430, k);
    ThisGame.ResetDraw();
    const float x = 40 + 190.0f * k;
    ThisGame.QuadImg(73, x, 480, x + 150, 500, x + 140, 580, x + 10, 560, k);
  }
  Frame();
  std::vector<unsigned char> rgb((size_t)800 * 600 * 3);
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++) {
      const Rgba p = At(x, y);
      for (int c = 0; c < 3; c++) rgb[((size_t)y * 800 + x) * 3 + c] = (unsigned char)p[c];
    }
  EXPECT_TRUE(MatchesGolden("rectangular_frames", rgb));
}

// A sprite's quad covers only its ink where that changes no pixel: the same
// frame drawn with every quad cut (as measured at load) and with every quad
// whole (the ink forgotten) is the same, byte for byte, over a busy
// background, at whole and half pixels, sizes that land pixel centres on
// texel edges and sizes that do not, mirrored, tinted and in every blend
// mode, square and rectangular frames, under views; and cut quads were
// really drawn.
TEST_F(LoadedSheetRender, CutQuadsDrawTheSamePixelsAsWholeCells) {
  // Frame 0: a small off-centre blot, half clear at one end; 1: opaque
  // stripes; 2: nothing; 3: a diagonal, key pixels beside it.
  WritePng(dir + "/ink.png", 128, 32, [](int x, int y) -> Rgba {
    const int f = x / 32, u = x % 32;
    switch (f) {
      case 0:
        if (u >= 5 && u < 15 && y >= 20 && y < 26) return {200, 40 + 10 * u, 90, u < 8 ? 120 : 255};
        return {0, 0, 0, 0};
      case 1: return {u * 8, y * 8, (u + y) % 3 * 100, 255};
      case 3:
        if (u == y) return {250, 250, 30, 255};
        if (u == y + 1) return {255, 0, 255, 255};
        return {0, 0, 0, 0};
    }
    return {0, 0, 0, 0};
  });
  Load(72, "ink", 32);
  ASSERT_EQ(FrameInks[72].size(), 4u);
  // In texels of the 40-texel cell (a 4-texel border): the opaque texels,
  // and those the colouring pass gave a colour, a texel further out.
  const std::vector<FrameInk> measured = FrameInks[72];
  const FrameInk want[4] = {{{9, 24, 19, 30}, {8, 23, 20, 31}, true},
                            {{4, 4, 36, 36}, {3, 3, 37, 37}},
                            {{0, 0, 0, 0}, {0, 0, 0, 0}},
                            {{4, 4, 36, 36}, {3, 3, 37, 37}}};
  for (int f = 0; f < 4; f++) EXPECT_TRUE(measured[f] == want[f]) << "frame " << f;

  const float sizes[][2] = {{1, 1},         {0.5f, 0.5f}, {0.75f, 0.75f}, {2, 2},
                            {1.37f, 0.61f}, {-1, 1},      {1, -2},        {3.3f, 3.3f}};
  const int blends[] = {kBlendAlpha, kBlendAdd, kBlendInverse};
  // Under no view, a view that moves and zooms (the cut maps through it),
  // and one that turns (every quad with ink whole).
  const struct {
    const char* name;
    std::function<void()> view;
    bool cuts;
  } views[] = {
      {"no view", [] {}, true},
      {"moved and zoomed", [] { ThisGame.PushView(3.25f, -1.5f, 1.25f, 0, 0, 0); }, true},
      {"turned", [] { ThisGame.PushView(0, 0, 1, 0.5f); }, false},
  };
  // Rectangular frames: a 20 x 9 blot in a 26 x 14 frame, and a clear one.
  WritePng(dir + "/wide.png", 52, 14, [](int x, int y) -> Rgba {
    const int u = x % 26;
    if (x < 26 && u >= 3 && u < 23 && y >= 2 && y < 11) return {60 + 7 * u, 200, 20 * y, 255};
    return {0, 0, 0, 0};
  });
  for (const auto& v : views) {
    Load(72, "ink", 32);
    Logged([] { ThisGame.LoadSheet(74, "wide", 26, 14); });
    ASSERT_EQ(FrameInks[74].size(), 2u);
    ThisGame.ResetDraw();
    for (int k = 0; k < 40; k++) {  // a background of many colours
      ThisGame.SetCol(k * 37 % 255, k * 91 % 255, k * 53 % 255);
      ThisGame.Rect(20.0f * k, 300, 20, 600);
    }
    v.view();
    int drawn = 0, empties = 0;
    for (int b = 0; b < 3; b++) {
      ThisGame.SetBlend(blends[b]);
      for (int s = 0; s < 8; s++)
        for (int f = 0; f < 4; f++)
          for (float half : {0.0f, 0.5f}) {
            ThisGame.SetSize(sizes[s][0], sizes[s][1]);
            ThisGame.SetCol(255, 255 - 60 * f, 255, f == 1 ? 0.6f : 1.0f);
            ThisGame.DrawImg(72, 30 + 95.0f * s + half + 47 * (f % 2),
                             40 + 190.0f * b + 46 * (f / 2) + half * (f % 2), f);
            drawn++;
            empties += f == 2 ? 1 : 0;
          }
    }
    for (int k = 0; k < 12; k++) {
      ThisGame.SetSize(sizes[k % 8][0], sizes[k % 8][1] * 1.5f);
      ThisGame.DrawImg(74, 60 + 61.0f * k + 0.5f * (k % 2), 520 + 0.25f * k, k % 2);
      drawn++;
      empties += k % 2;
    }
    Frame();
    const std::vector<unsigned char> cut = pixels;
    const int cutCount = FramesCut;
    FrameInks[72].clear();  // every quad whole
    FrameInks[74].clear();
    ASys.RenderSys(0);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(FramesCut, 0) << v.name;
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < cut.size(); i++)
      if (cut[i] != pixels[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << v.name << ": first at " << first / 4 % 800 << ", "
                          << 599 - first / 4 / 800;
    if (!v.cuts) {  // only the empty frames, which draw nothing under any view
      EXPECT_EQ(cutCount, empties) << v.name;
      continue;
    }
    // Many frames are cut; those with a pixel centre on a texel edge are not.
    EXPECT_GT(cutCount, drawn / 4) << v.name << ": of " << drawn;
    EXPECT_LT(cutCount, drawn) << v.name;
  }
}

// At 0.75 a pixel centre falls on a texel edge every few texels, where the
// cut quad may sample the texel beside the one the whole quad samples. A
// frame is still cut when each such edge has texels alike on either side:
// a solid block (cut at whole-pixel places, where its own edges are missed)
// but not a block with stripes that a centre falls between.
TEST_F(LoadedSheetRender, CutsPassEdgesBetweenTexelsAlike) {
  WritePng(dir + "/blocks.png", 64, 32, [](int x, int y) -> Rgba {
    const int u = x % 32;
    if (u < 4 || u >= 28 || y < 4 || y >= 28) return {0, 0, 0, 0};
    if (x >= 32 && u % 4 == 2) return {250, 250, 250, 255};  // stripes a texel wide
    return {200, 40, 90, 255};
  });
  Load(72, "blocks", 32);
  ThisGame.ResetDraw();
  for (int k = 0; k < 40; k++) {  // a background of many colours
    ThisGame.SetCol(k * 37 % 255, k * 91 % 255, k * 53 % 255);
    ThisGame.Rect(20.0f * k, 300, 20, 600);
  }
  ThisGame.SetCol(255, 255, 255);
  ThisGame.SetSize(0.75f);
  int solidWhole = 0;
  for (int k = 0; k < 24; k++) {
    const float half = k % 3 == 2 ? 0.5f : 0.0f;
    ThisGame.DrawImg(72, 40.0f + 32 * (float)k + half, 100.0f + 40 * (float)(k % 4), 0);
    ThisGame.DrawImg(72, 40.0f + 32 * (float)k + half, 300.0f + 40 * (float)(k % 4), 1);
    solidWhole += half == 0 ? 1 : 0;
  }
  ThisGame.SetSize(1);
  Frame();
  const std::vector<unsigned char> cut = pixels;
  EXPECT_GE(FramesCut, solidWhole);
  EXPECT_LT(FramesCut, 48);
  FrameInks[72].clear();  // every quad whole
  ASys.RenderSys(0);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  size_t differ = 0, first = 0;
  for (size_t i = 0; i < cut.size(); i++)
    if (cut[i] != pixels[i] && differ++ == 0) first = i;
  EXPECT_EQ(differ, 0u) << "first at " << first / 4 % 800 << ", " << 599 - first / 4 / 800;
}

// A sprite at a huge size or under a huge zoom, text under one, and sizes
// that are not numbers: the cut's checks look at each texel edge a few
// times, not at every pixel centre of the quad (which past 2^53 pixels they
// never got past), the cut and the whole quads still draw the same, and the
// frame, shapes and outlines included, ends.
TEST_F(LoadedSheetRender, HugeSizesAndZoomsCostTheCutAFewStepsAnEdge) {
  const float inf = INFINITY, nan = NAN;
  const struct {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"zoom 1e8", [] { ThisGame.PushView(0, 0, 1e8f, 0); }},
      {"zoom 3e4, off the centre", [] { ThisGame.PushView(7.3f, 0, 3e4f, 0, 390.6f, 301.2f); }},
      {"size 1e16", [] { ThisGame.SetSize(1e16f); }},
      {"size 1e16, mirrored", [] { ThisGame.SetSize(-1e16f, 3e15f); }},
      {"size infinite", [=] { ThisGame.SetSize(inf); }},
      {"size not a number", [=] { ThisGame.SetSize(nan, 1); }},
      {"text under zoom 1e30",
       [] {
         ThisGame.PushView(0, 0, 1e30f, 0);
         ASys.FontImage = 70;
         ThisGame.Text(390, 300, "a!b");
       }},
      {"far along a view", [] { ThisGame.PushView(1e15f, -3e14f); }},
  };
  CutStepLimit = 1 << 20;  // the old check would step past it at once
  for (const auto& c : cases) {
    Load(70, "four", 32);
    ThisGame.ResetView();
    ThisGame.ResetDraw();
    ThisGame.SetCol(30, 40, 70);
    ThisGame.Rect(400, 300, 800, 600);
    ThisGame.SetCol(255, 255, 255);
    c.draw();
    for (int f = 0; f < 4; f++) ThisGame.DrawImg(70, 399.5f + f, 300.25f, f);
    ThisGame.Oval(380, 310, 30);  // and shapes with the same size and view
    ThisGame.Fan(420, 290, 30);
    ThisGame.CircleOutline(400, 300, 40, 3);
    ThisGame.ResetView();
    Frame();
    // Seven sprites at most (three glyphs), each of a 40-texel cell, two
    // checks an axis, each a few steps an edge.
    EXPECT_LE(CutSteps, 7 * 4 * (8 * 45 + 8)) << c.name;
    const std::vector<unsigned char> cut = pixels;
    FrameInks[70].clear();  // every quad whole
    ASys.RenderSys(0);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_TRUE(cut == pixels) << c.name;
  }
}

// The cut's edge check gives the answer the plain rule gives, looking at
// every pixel centre of the quad in turn, wherever that rule comes to an end:
// on quads of every size, place and direction, and where a centre sits at
// the very edge of an edge's clearance, a few parts in 2^52 either side,
// while looking at no more than a few places per texel edge.
TEST(CutCheck, GivesThePlainRulesAnswerInStepsOfTheEdges) {
  auto plainRule = [](double a, double b, int texels, int first, int last,
                      const std::vector<char>& matters) {
    const double size = (b - a) / texels;
    if (!(std::fabs(size) >= kSmallestTexel)) return false;
    const double lo = std::min(a, b), hi = std::max(a, b);
    for (double centre = std::floor(lo) + 0.5; centre < hi; centre += 1) {
      const double t = (centre - a) / size;
      const double off = t - std::floor(t);
      const long e = std::lround(t);
      if ((off < kEdgeClearance || off > 1 - kEdgeClearance) && e >= first && e <= last &&
          matters[(size_t)(e - first)])
        return false;
    }
    return true;
  };
  std::mt19937_64 random(20240611);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  auto pick = [&](int n) { return (int)(random() % (uint64_t)n); };
  int answers[2] = {0, 0};
  auto check = [&](double a, double b, int texels, int first, int last, double dense) {
    std::vector<char> matters((size_t)std::max(last - first + 1, 0));
    for (char& m : matters) m = uniform(0, 1) < dense;
    const bool want = plainRule(a, b, texels, first, last, matters);
    CutStepCount steps;
    const bool got = CentresClearOfEdges(
        a, b, texels, first, last, [&](long e) { return matters[(size_t)(e - first)] != 0; },
        steps);
    answers[want]++;
    EXPECT_EQ(got, want) << std::hexfloat << "a " << a << ", b " << b << ", " << texels
                         << " texels, edges " << first << ".." << last;
    EXPECT_LE(steps.taken, 8 * (int64_t)matters.size() + 8) << a << " " << b;
    return got == want;
  };
  const int texelCounts[] = {1, 2, 7, 32, 40, 41, 64, 256, 1000};
  // Quads of any size and place: a few pixels to a hundred thousand wide,
  // near the window or up to 2^53 pixels off, and across 2^52, past which
  // the centres are whole numbers.
  for (int k = 0; k < 6000; k++) {
    const int texels = texelCounts[pick(9)];
    const double width = std::exp2(uniform(-1, k % 10 == 0 ? 17 : 11));
    double place = std::exp2(uniform(-4, k % 3 == 0 ? 52.9 : 12));
    if (k % 5 == 1) place = 0x1p52 - uniform(0, width);
    if (pick(2)) place = -place - (pick(2) ? width : 0);
    const bool mirrored = pick(2);
    const int first = pick(texels + 4) - 2, last = first + pick(texels + 4 - first);
    if (!check(mirrored ? place + width : place, mirrored ? place : place + width, texels, first,
               last, k % 3 == 0 ? 1.0 : 0.1))
      break;
  }
  // Centres at the clearance's very ends, and, where it reaches half a pixel
  // or more, edges halfway between two centres: texel sizes that are sums of
  // powers of two put them there exactly, others to the last bit or so, and
  // steps of a last bit either way go just inside and outside.
  for (int k = 0; k < 8000; k++) {
    const int texels = texelCounts[pick(9)];
    const bool large = k % 4 >= 2;
    double size = k % 2 ? uniform(0.26, 8) : (pick(480) + 17) / 64.0;
    if (large) size = k % 2 ? uniform(200, 1100) : pick(257) + 128;
    if (pick(2)) size = -size;
    const int e = pick(texels + 1), centre = pick(4000) - 2000;
    const double off = (pick(2) ? 1 : -1) * (large && pick(2) ? 0.5 : kEdgeClearance * size);
    double a = centre + 0.5 + off - e * size;
    for (int n = pick(5) - 2; n != 0; n += n > 0 ? -1 : 1)
      a = std::nextafter(a, n > 0 ? INFINITY : -INFINITY);
    if (!check(a, a + texels * size, texels, std::max(e - pick(3), 0),
               std::min(e + pick(3), texels), 1.0))
      break;
  }
  // Both answers came up often: the cases tell one from the other.
  EXPECT_GT(answers[0], 1000);
  EXPECT_GT(answers[1], 1000);
}

// Frames whose texels are all clear or opaque, drawn at an opaque colour
// under the alpha blend, go through the alpha test unblended, and so do
// shapes of opaque colours; white frames take their texels as they are: every
// pixel, alpha included, must come out as blending and multiplying give it,
// whatever the colour, size, turn or gradient, with faded draws of the same
// sheet and faded shapes among them.
TEST_F(LoadedSheetRender, UnblendedDrawsGiveThePixelsBlendingGives) {
  // Frame 0: opaque stripes in a clear ring; 1: a diagonal with key pixels
  // beside it; 2: one partly clear texel, which keeps the frame blended.
  WritePng(dir + "/levels.png", 96, 32, [](int x, int y) -> Rgba {
    const int f = x / 32, u = x % 32;
    switch (f) {
      case 0:
        if (u >= 3 && u < 29 && y >= 5 && y < 30) return {u * 9, y * 8, (u + y) % 3 * 120, 255};
        return {0, 0, 0, 0};
      case 1:
        if (u == y) return {250, 250, 30, 255};
        if (u == y + 1) return {255, 0, 255, 255};
        return {0, 0, 0, 0};
    }
    if (u == 10 && y == 10) return {90, 200, 40, 128};
    return u > 4 && u < 20 && y > 6 ? Rgba{30, 60, 250, 255} : Rgba{0, 0, 0, 0};
  });
  Load(72, "levels", 32);
  ASSERT_EQ(FrameInks[72].size(), 3u);
  EXPECT_FALSE(FrameInks[72][0].partial);
  EXPECT_FALSE(FrameInks[72][1].partial);
  EXPECT_TRUE(FrameInks[72][2].partial);

  ThisGame.ResetDraw();
  for (int k = 0; k < 40; k++) {  // a background of many colours
    ThisGame.SetCol(k * 37 % 255, k * 91 % 255, k * 53 % 255);
    ThisGame.Rect(20.0f * k, 300, 20, 600);
  }
  ThisGame.SetBlend(kBlendAlpha);
  // The sprites' batches run between the shapes drawn after every eighth
  // sprite and the bar before sprite 70; one is tested when every sprite in
  // it can be.
  int tested = 0, batch = 0;
  bool batchTested = true;
  auto closeBatch = [&] {
    tested += batchTested ? batch : 0;
    batch = 0;
    batchTested = true;
  };
  for (int k = 0; k < 80; k++) {
    const int f = k < 30 || k >= 70 ? k % 2 : k % 3;
    const bool faded = k >= 30 && k < 56 && k % 7 == 2;
    if (k == 70) {
      closeBatch();
      ThisGame.SetCol(10, 200, 30);
      ThisGame.Rect(400, 580, 800, 4);
    }
    ThisGame.SetSize(0.5f + 0.17f * (float)(k % 9), 0.75f + 0.3f * (float)(k % 4));
    ThisGame.SetRot(k % 5 == 0 ? 17.0f * (float)k : 0.0f);
    if (k % 11 == 5)
      ThisGame.SetGradient(255, 40, 90, 1, 20, 250, 120, 1);
    else if (k % 4 == 1 || (k >= 40 && k < 48) || k >= 72)  // two batches all white
      ThisGame.SetCol(255, 255, 255, faded ? 0.5f : 1.0f);
    else
      ThisGame.SetCol(255 - 3 * k, 120 + k, 60 + 2 * k, faded ? 0.5f : 1.0f);
    ThisGame.DrawImg(72, 20 + 9.5f * (float)k, 100 + 7.25f * (float)(k % 13) * (float)(k % 4), f);
    batch++;
    batchTested = batchTested && f < 2 && !faded;
    if (k % 8 == 7) {  // shapes of every kind, opaque and not, between the sprites
      closeBatch();
      const float x = 30 + 9.5f * (float)k, y = 420 + 3.5f * (float)(k % 5);
      ThisGame.SetCol(200 - 2 * k, 90 + k, 40 + 2 * k, k % 16 == 7 ? 0.4f : 1.0f);
      ThisGame.Rect(x, y, 30.5f, 17.25f);
      ThisGame.Oval(x + 20, y + 60, 21.5f);
      ThisGame.SetGradient(250, 20, 20, 1, 20, 20, 250, k % 24 == 15 ? 0.7f : 1.0f);
      ThisGame.Fan(x + 10, y + 120, 26);
      ThisGame.Oval(x - 10, y + 150, 14);
      ThisGame.Tri(x, y + 40, 24.5f, 18);
    }
  }
  closeBatch();
  ThisGame.SetRot(0);
  ThisGame.SetSize(1);
  Frame();
  const std::vector<unsigned char> withTest = pixels;
  EXPECT_EQ(FramesAlphaTested, tested);

  PlainBatches = 1;
  ASys.RenderSys(0);
  PlainBatches = 0;
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  EXPECT_EQ(FramesAlphaTested, 0);
  size_t differ = 0, first = 0;
  for (size_t i = 0; i < withTest.size(); i++)
    if (withTest[i] != pixels[i] && differ++ == 0) first = i;
  EXPECT_EQ(differ, 0u) << "first at " << first / 4 % 800 << ", " << 599 - first / 4 / 800;
}

}  // namespace
