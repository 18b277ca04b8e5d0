// The bitmap font: loading, advance widths and measuring text.
#include "png_fixture.h"

namespace {

// Sets the horizontal draw size the way SetSize stores it.
void TextSize(float s) { ASys.DrawSet[11] = s / ViewScale; }

TEST(TextWidth, AdvancesComeFromTheWidthTableLessOne) {
  TextSize(1);
  const struct {
    std::string text;
    float width;
  } cases[] = {
      {"", 0},
      {"M", 21},
      {" ", 14},
      {"i", 4},
      {"\x7f", -1},                  // delete: width 0, advance -1
      {"Hi", 18},                    // the worked example
      {"\xc8", 0},                   // 200 reads as a negative byte: no glyph
      {"\n\t", 0},                   // control codes have no glyph
      {"~", 24},                     // last drawn glyph
      {"a\x01z", 14 + 14},           // a glyph-less byte between letters adds nothing
      {std::string("A\0B", 3), 14},  // measuring stops at the first zero byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_FLOAT_EQ(ThisGame.StringWidth(c.text), c.width);
  }
  EXPECT_FLOAT_EQ(ThisGame.StringWidth('M'), 21);
  EXPECT_FLOAT_EQ(ThisGame.CharWidth('M'), 21);
  EXPECT_FLOAT_EQ(ThisGame.CharWidth((char)127), -1);
  EXPECT_FLOAT_EQ(ThisGame.CharWidth((char)200), 0);
  EXPECT_FLOAT_EQ(ThisGame.CharWidth(' '), 14);
}

TEST(TextWidth, ScalesWithTheHorizontalSize) {
  TextSize(2);
  EXPECT_NEAR(ThisGame.StringWidth("Hi"), 36, 1e-3);
  EXPECT_NEAR(ThisGame.CharWidth('M'), 42, 1e-3);
  TextSize(0.5f);
  EXPECT_NEAR(ThisGame.StringWidth("MM"), 21, 1e-3);
}

TEST(TextWidth, TableCoversEveryCodeWithZeroPastTheTilde) {
  int sum = 0;
  for (int i = 0; i < TavikCore::kFontWidths; i++) sum += TavikCore::fontw[i];
  EXPECT_EQ(TavikCore::fontw['M' - 32], 22);
  EXPECT_EQ(TavikCore::fontw['0' - 32], 16);
  EXPECT_EQ(TavikCore::fontw['@' - 32], 25);
  EXPECT_EQ(TavikCore::fontw['{' - 32], 11);
  for (int i = 95; i < TavikCore::kFontWidths; i++) EXPECT_EQ(TavikCore::fontw[i], 0) << i;
  EXPECT_EQ(sum, 1361);  // catches a slip anywhere in the table
}

TEST(FontLoad, LoadsThirtyTwoPixelGlyphsAndBecomesCurrent) {
  TempHome home;
  const std::string dir = DataDir(home);
  // Ten glyph cells across, two rows.
  WritePng(dir + "/font.png", 320, 64, [](int x, int y) { return Rgba{x / 32, y / 32, 0, 255}; });
  testing::internal::CaptureStdout();
  ThisGame.LoadFont(40, "font");
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_HAS(log, "> Load Font  : font \n");
  EXPECT_HAS(log, ">     Loaded Spritesheet of 20 x 32x32 sprites\n");
  EXPECT_EQ(ASys.FontImage, 40);
  EXPECT_EQ(ASys.iFrames[40], 20);
  EXPECT_EQ(ASys.iSpriteSize[40], 32);

  // A font that fails to load still becomes current, with its slot empty.
  testing::internal::CaptureStdout();
  ThisGame.LoadFont(41, "sub\\missing.PNG");
  log = testing::internal::GetCapturedStdout();
  EXPECT_HAS(log, "> Load Font  : sub/missing.PNG \n");
  EXPECT_HAS(log, "> OMGERRORZ\n");
  EXPECT_EQ(ASys.FontImage, 41);
  EXPECT_EQ(ASys.iFrames[41], -1);
}

}  // namespace
