// The window's icon: made from a picture's visible part, fitted into squares
// of several sides, and kept while a missing picture is asked for.
#include "png_fixture.h"

namespace {

// A picture with a clear border: its visible part, red on the left half and
// blue on the right, fills the square (less a margin of side / 16) along its
// longer side, centred. A picture with nothing visible is taken whole.
TEST(WindowIcon, TheVisiblePartFitsTheSquare) {
  constexpr int side = 16;
  const struct {
    int w, h;            // the picture
    int vx, vy, vw, vh;  // its visible part
    int ix, iy, iw, ih;  // where that lands in the icon
  } cases[] = {
      {12, 8, 2, 2, 8, 4, 1, 4, 14, 7},  // wide: 14 across, half as high
      {4, 12, 1, 2, 2, 8, 6, 1, 4, 14},  // tall: 14 high, a quarter as wide (3.5, rounded)
      {6, 6, 0, 0, 6, 6, 1, 1, 14, 14},  // square, visible to the edges
      {5, 5, 0, 0, 0, 0, 1, 1, 14, 14},  // nothing visible: the whole picture, clear
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    std::vector<unsigned char> pic(c.w * c.h * 4, 0);
    for (int y = c.vy; y < c.vy + c.vh; y++)
      for (int x = c.vx; x < c.vx + c.vw; x++) {
        unsigned char* p = &pic[(y * c.w + x) * 4];
        const bool left = 2 * (x - c.vx) < c.vw;
        p[0] = left ? 255 : 0, p[2] = left ? 0 : 255, p[3] = 255;
      }
    std::vector<unsigned char> icon(side * side * 4, 1);
    MakeIconSquare(pic.data(), c.w, c.h, side, icon.data());
    int wrong = 0;
    for (int y = 0; y < side; y++)
      for (int x = 0; x < side; x++) {
        const unsigned char* p = &icon[(y * side + x) * 4];
        const bool inside =
            c.vw > 0 && x >= c.ix && x < c.ix + c.iw && y >= c.iy && y < c.iy + c.ih;
        const bool left = 2 * (x - c.ix) < c.iw;
        const Rgba want = !inside ? Rgba{0, 0, 0, 0}
                          : left  ? Rgba{255, 0, 0, 255}
                                  : Rgba{0, 0, 255, 255};
        if (Rgba{p[0], p[1], p[2], p[3]} != want) wrong++;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(WindowIcon, IsMadeFromADataPictureAndAMissingOneLeavesIt) {
  TempHome home;
  const std::string data = DataDir(home);
  WritePng(data + "/logo.png", 64, 32, [](int x, int) { return Rgba{x, 200, 10, 255}; });
  ASSERT_EQ(ThisGame.WindowIcon("logo"), 1);
  size_t total = 0;
  for (const int side : kIconSides) total += (size_t)side * side * 4;
  ASSERT_EQ(WindowIconPixels.size(), total);
  EXPECT_EQ(WindowIconPixels[(8 * 16 + 8) * 4 + 1], 200);  // the 16-pixel square's middle
  const auto kept = WindowIconPixels;
  EXPECT_EQ(ThisGame.WindowIcon("missing"), 0);
  EXPECT_EQ(WindowIconPixels, kept);
}

}  // namespace
