// The bitmap font: loading, advance widths, measuring text and recording it
// as one glyph command per character.
#include <vector>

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
  std::string log = Logged([] { ThisGame.LoadFont(40, "font"); });
  EXPECT_HAS(log, "> Load Font  : font \n");
  EXPECT_HAS(log, ">     Loaded Spritesheet of 20 x 32x32 sprites\n");
  EXPECT_EQ(ASys.FontImage, 40);
  EXPECT_EQ(ASys.iFrames[40], 20);
  EXPECT_EQ(ASys.iSpriteSize[40], 32);

  // A font that fails to load still becomes current, with its slot empty.
  log = Logged([] { ThisGame.LoadFont(41, "sub\\missing.PNG"); });
  EXPECT_HAS(log, "> Load Font  : sub/missing.PNG \n");
  EXPECT_HAS(log, "> OMGERRORZ\n");
  EXPECT_EQ(ASys.FontImage, 41);
  EXPECT_EQ(ASys.iFrames[41], -1);
}

// ------------------------------------------------------------------ recording

struct Glyph {
  double x, y;
  int frame;
};

// A font slot that counts as loaded, the default draw state at the given
// size and rotation, and an empty queue.
void Prepare(float size, float rot) {
  ASys.Buffer_Create(45, 64);
  ASys.FontImage = 45;
  ThisGame.ResetDraw();
  ThisGame.SetSize(size);
  ThisGame.SetRot(rot);
  ASys.DrawTo = 0;
}

// Glyph positions in screen units (the record holds them relative to the centre).
std::vector<Glyph> Recorded() {
  std::vector<Glyph> out;
  for (int r = 0; r < ASys.DrawTo; r++) {
    const double* d = &ASys.Draw[r * kRecordWords];
    EXPECT_EQ(d[0], 11);
    EXPECT_EQ(d[28], 45);
    out.push_back({d[1] + rw2, d[2] + rh2, (int)d[29]});
  }
  return out;
}

void ExpectGlyphs(const std::vector<Glyph>& want) {
  const std::vector<Glyph> got = Recorded();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3);
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3);
    EXPECT_EQ(got[i].frame, want[i].frame);
  }
}

TEST(TextRecords, WorkedExampleAndAlignment) {
  const struct {
    float align;
    double shift;
  } cases[] = {{0, 0}, {1, -9}, {2, -18}, {0.5f, -4.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    Prepare(1, 0);
    ThisGame.Text(100, 50, "Hi", c.align);
    ExpectGlyphs({{114 + c.shift, 50, 'H' - 32}, {128 + c.shift, 50, 'i' - 32}});
  }
  Prepare(1, 0);
  ThisGame.Text(100, 50, std::string("Hi"));  // no alignment means 0
  ExpectGlyphs({{114, 50, 'H' - 32}, {128, 50, 'i' - 32}});
}

TEST(TextRecords, SizeDoublesAdvancesAndRotationTurnsTheBaseline) {
  Prepare(2, 0);
  ThisGame.Text(100, 50, "Hi");
  ExpectGlyphs({{128, 50, 'H' - 32}, {156, 50, 'i' - 32}});
  Prepare(1, 90);
  ThisGame.Text(100, 50, "Hi", 1);
  ExpectGlyphs({{100, 50 - 9 + 14, 'H' - 32}, {100, 50 - 9 + 28, 'i' - 32}});
}

TEST(TextRecords, GlyphlessBytesDrawTheBlankInPlace) {
  Prepare(1, 0);
  ThisGame.Text(0, 0,
                "A\xc8"
                "A\x7f"
                "A");
  ExpectGlyphs({{14, 0, 33},
                {28, 0, -88},  // 200 as a signed byte: frame outside the sheet, no advance
                {28, 0, 33},
                {42, 0, 95},  // delete moves the pen back by one
                {41, 0, 33}});
  Prepare(1, 0);
  ThisGame.Text(0, 0, "");
  EXPECT_EQ(ASys.DrawTo, 0);
}

TEST(TextRecords, CharacterFormCentresByItsUnscaledWidth) {
  for (float size : {1.0f, 2.0f}) {
    SCOPED_TRACE(size);
    Prepare(size, 0);
    ThisGame.Text(100, 50, 'M');  // alignment 1
    ThisGame.Text(100, 50, 'M', 0);
    ThisGame.Text(100, 50, "M", 1);
    ExpectGlyphs({{100 - 21.5 + 7 * size, 50, 'M' - 32},
                  {100 + 7 * size, 50, 'M' - 32},
                  {100 - 10.5 * size + 14 * size, 50, 'M' - 32}});
  }
}

TEST(TextRecords, BadFontSlotDrawsNothing) {
  for (int slot : {-1, 105, 5000}) {
    Prepare(1, 0);
    ASys.FontImage = slot;
    ThisGame.Text(0, 0, "Hi");
    ThisGame.Text(0, 0, 'H');
    EXPECT_EQ(ASys.DrawTo, 0);
  }
}

}  // namespace
