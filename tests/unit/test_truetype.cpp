// TrueType fonts: LoadTTF's sheet and metrics, text drawn and measured with
// them, the way back to the bitmap font, and the files that cannot be used.
// The font is Debian's DejaVu Sans (fonts-dejavu-core), copied into a data
// folder of the test's own.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game_screens.h"
#include "platform_state.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kTtfSlot = 80;

class TrueType : public DrawnFrames {
 protected:
  void SetUp() override {
    DrawnFrames::SetUp();
    char folder[] = "/tmp/tavik-fonts-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    fontHome_ = folder;
    data_ = fontHome_ + "/Data/" + std::to_string(ThisGame.GameNum);
    std::filesystem::create_directories(data_);
    std::filesystem::copy_file(kDejaVu, data_ + "/DejaVuSans.ttf");
    snprintf(ThisGame.DataHome, sizeof(ThisGame.DataHome), "%s", fontHome_.c_str());
  }
  void TearDown() override { std::filesystem::remove_all(fontHome_); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(data_ + "/" + name, std::ios::binary) << bytes;
  }
  // The queue's words as bits: a word a record leaves unused keeps what an
  // earlier test put there (the guard does not restore the queue), which may
  // be a NaN that equals nothing as a number, itself included.
  static std::vector<uint64_t> Records() {
    static_assert(sizeof(ASys.Draw[0]) == sizeof(uint64_t), "a word is 64 bits");
    std::vector<uint64_t> bits((size_t)ASys.DrawTo * kRecordWords);
    std::memcpy(bits.data(), ASys.Draw, bits.size() * sizeof(uint64_t));
    return bits;
  }

  std::string fontHome_;  // a data folder of the test's own (DataHome)
  std::string data_;
};

TEST_F(TrueType, LoadsAsASheetAndBecomesTheCurrentFont) {
  MyGame& g = ThisGame;
  std::string log = Logged([&] { EXPECT_EQ(g.LoadTTF(kTtfSlot, "DejaVuSans", 24), 1); });
  EXPECT_NE(log.find("Load TTF   : DejaVuSans "), std::string::npos) << log;
  EXPECT_EQ(ASys.FontImage, kTtfSlot);
  EXPECT_EQ(g.FontIsTTF(), 1);
  const TtfFont& f = TtfFonts.at(kTtfSlot);
  // ASCII, Latin-1 and the stand-in, each a frame of the sheet.
  for (uint32_t c : {0x41u, 0x7Eu, 0xE9u, 0xDFu, 0xFCu, 0xA3u, 0xFFu, 0xFFFDu})
    EXPECT_EQ(f.glyphs.count(c), 1u) << c;
  EXPECT_EQ(f.fallback, 0xFFFD);
  EXPECT_GE(ASys.iFrames[kTtfSlot], (int)f.glyphs.size());
  EXPECT_EQ(ASys.iSpriteSize[kTtfSlot], f.sprite);
  EXPECT_EQ(f.sprite % 2, 0);
  // Extra characters come in as UTF-8; the extension may be given.
  EXPECT_EQ(g.LoadTTF(kTtfSlot + 1, "DejaVuSans.ttf", 24, "\xE2\x82\xAC\xCE\xA9"), 1);
  EXPECT_EQ(TtfFonts.at(kTtfSlot + 1).glyphs.count(0x20AC), 1u);  // euro sign
  EXPECT_EQ(TtfFonts.at(kTtfSlot + 1).glyphs.count(0x3A9), 1u);   // omega
  EXPECT_EQ(ASys.FontImage, kTtfSlot + 1);
}

// Widths are the font's advances with its kerning, at the current size; the
// text is UTF-8, and bytes that are not draw and measure as the stand-in.
TEST_F(TrueType, StringWidthUsesAdvancesAndKerning) {
  MyGame& g = ThisGame;
  ASSERT_EQ(g.LoadTTF(kTtfSlot, "DejaVuSans", 32), 1);
  const TtfFont& f = TtfFonts.at(kTtfSlot);
  auto adv = [&](uint32_t c) { return (float)f.glyphs.at(c).advance; };
  EXPECT_EQ(g.StringWidth(""), 0);
  EXPECT_EQ(g.StringWidth("H"), adv('H'));
  EXPECT_EQ(g.StringWidth('H'), adv('H'));
  EXPECT_EQ(g.CharWidth('H'), adv('H'));
  ASSERT_FALSE(f.kerning.empty()) << "DejaVu Sans kerns";
  for (const char* pair : {"AV", "To"}) {
    const int kern = f.kerning.at((uint64_t)(unsigned char)pair[0] << 32 | (unsigned char)pair[1]);
    EXPECT_LT(kern, 0) << pair;
    EXPECT_EQ(g.StringWidth(pair), adv(pair[0]) + adv(pair[1]) + kern) << pair;
  }
  EXPECT_EQ(g.StringWidth("\xC3\xA9"), adv(0xE9));  // é: two bytes, one glyph
  EXPECT_EQ(g.StringWidth((char)0xE9), adv(0xE9));  // a lone byte is Latin-1
  // Broken sequences: a stray continuation, a lead cut short at the end, an
  // overlong slash and a surrogate each give one stand-in per byte taken.
  EXPECT_EQ(g.StringWidth("\x80"), adv(0xFFFD));
  EXPECT_EQ(g.StringWidth("a\xE2\x82"), adv('a') + 2 * adv(0xFFFD));
  EXPECT_EQ(g.StringWidth("\xC0\xAF"), 2 * adv(0xFFFD));
  EXPECT_EQ(g.StringWidth("\xED\xA0\x80"), 3 * adv(0xFFFD));
  EXPECT_EQ(g.StringWidth(std::string("ab\0cd", 5)), adv('a') + adv('b'));
  g.SetSize(2);
  EXPECT_EQ(g.StringWidth("AV"),
            2 * (adv('A') + adv('V') + f.kerning.at((uint64_t)'A' << 32 | 'V')));
}

// One draw command per glyph; alignment 1 centres the text on x.
TEST_F(TrueType, TextRecordsOneGlyphEachAndAligns) {
  MyGame& g = ThisGame;
  ASSERT_EQ(g.LoadTTF(kTtfSlot, "DejaVuSans", 20), 1);
  ASys.DrawTo = 0;
  g.Text(100, 100, "T\xC3\xA9st");
  ASSERT_EQ(ASys.DrawTo, 4);
  const double firstX = ASys.Draw[kWordX];
  for (int k = 0; k < 4; k++) EXPECT_EQ(ASys.Draw[k * kRecordWords + kWordSlot], kTtfSlot);
  EXPECT_EQ(ASys.Draw[1 * kRecordWords + kWordFrame], TtfFonts.at(kTtfSlot).glyphs.at(0xE9).frame);
  ASys.DrawTo = 0;
  g.Text(100, 100, "T\xC3\xA9st", 1);
  EXPECT_NEAR(ASys.Draw[kWordX], firstX - g.StringWidth("T\xC3\xA9st") / 2, 0.51);
  ASys.DrawTo = 0;
  g.Text(100.4f, 100, "T\xC3\xA9st");  // unturned glyphs land on whole units
  EXPECT_EQ(ASys.Draw[kWordX], firstX);
  ASys.DrawTo = 0;
}

// A font that cannot be used says which file and why, returns 0 and leaves
// the slot and the current font alone: text goes on in the bitmap font.
TEST_F(TrueType, AFileThatCannotBeUsedIsLoggedAndTheGameGoesOn) {
  MyGame& g = ThisGame;
  std::string half;
  {
    std::ifstream in(kDejaVu, std::ios::binary);
    half.assign(std::istreambuf_iterator<char>(in), {});
    half.resize(half.size() / 40);
  }
  Write("empty.ttf", "");
  Write("noise.ttf", std::string(4000, '\x5a'));
  Write("cut.ttf", half);
  std::filesystem::create_directory(data_ + "/folder.ttf");
  struct Case {
    const char* name;
    float size;
    const char* reason;
  } cases[] = {
      {"missing", 24, "No such file or directory"},
      {"folder", 24, "it is not a regular file"},
      {"empty", 24, "the file is empty"},
      {"noise", 24, "FreeType: unknown file format"},
      {"cut", 24, "FreeType: "},
      {"DejaVuSans", 0, "the pixel size is not 1..256"},
      {"DejaVuSans", 1000, "the pixel size is not 1..256"},
  };
  ASys.DrawTo = 0;
  g.Text(10, 10, "Hi");
  const std::vector<uint64_t> bitmap = Records();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
    g.SetFont(kImgFont);
    int got = -1;
    const std::string log = Logged([&] { got = g.LoadTTF(kTtfSlot, c.name, c.size); });
    EXPECT_EQ(got, 0);
    const std::string path = data_ + "/" + c.name + ".ttf";
    EXPECT_NE(log.find("Font not loaded: " + path + ": " + c.reason), std::string::npos) << log;
    EXPECT_EQ(ASys.iFrames[kTtfSlot], -1);  // still empty
    EXPECT_EQ(ASys.FontImage, kImgFont);
    EXPECT_EQ(g.FontIsTTF(), 0);
    ASys.DrawTo = 0;
    g.Text(10, 10, "Hi");
    EXPECT_EQ(Records(), bitmap);
  }
  EXPECT_NE(Logged([&] { g.LoadTTF(kPictureSlots, "DejaVuSans", 24); }).find("out of bounds"),
            std::string::npos);
  ASys.DrawTo = 0;
}

// SetFont, or something else put into the slot, and the bitmap font's path
// records exactly what it recorded before.
TEST_F(TrueType, TheBitmapFontComesBackUnchanged) {
  MyGame& g = ThisGame;
  ASys.DrawTo = 0;
  g.Text(10, 10, "Hi there", 1);
  const std::vector<uint64_t> bitmap = Records();
  const float width = g.StringWidth("Hi there");
  ASSERT_EQ(g.LoadTTF(kTtfSlot, "DejaVuSans", 24), 1);
  EXPECT_NE(g.StringWidth("Hi there"), width);
  g.SetFont(kImgFont);
  ASys.DrawTo = 0;
  g.Text(10, 10, "Hi there", 1);
  EXPECT_EQ(Records(), bitmap);
  EXPECT_EQ(g.StringWidth("Hi there"), width);
  g.SetFont(kTtfSlot);
  EXPECT_EQ(g.FontIsTTF(), 1);
  g.CreateBuffer(kTtfSlot, 64);  // the slot holds something else now
  EXPECT_EQ(g.FontIsTTF(), 0);
  ASys.DrawTo = 0;
  g.Text(10, 10, "Hi there", 1);
  const std::vector<uint64_t> now = Records();
  ASSERT_EQ(now.size(), bitmap.size());
  for (size_t i = 0; i < bitmap.size(); i++)
    if (i % kRecordWords != kWordSlot) {
      EXPECT_EQ(now[i], bitmap[i]) << i;
    }
  ASys.DrawTo = 0;
}

// Two sizes, Latin-1 and kerned pairs, coloured, beside the bitmap font.
// Unturned at size 1 each texel of a glyph is one pixel: the 'H' drawn white
// on black shows its sprite's coverage pixel for pixel.
TEST_F(TrueType, TextMatchesItsGoldenAndIsSharp) {
  MyGame& g = ThisGame;
  ASSERT_EQ(Logged([&] { return g.LoadTTF(kTtfSlot, "DejaVuSans", 32); }).find("not loaded"),
            std::string::npos);
  ASSERT_EQ(g.LoadTTF(kTtfSlot + 1, "DejaVuSans", 18), 1);
  g.SetFont(kTtfSlot);
  g.SetCol(255, 255, 255);
  g.Text(20, 40, "AV To Wa Ty: kerned pairs");
  g.SetCol(255, 220, 120);
  g.Text(20, 90,
         "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
         "e, Stra\xC3\x9F"
         "e, \xC3\xBC"
         "ber \xC2\xA3"
         "5");
  g.SetCol(120, 220, 255);
  g.Text(400, 140,
         "Centred \xC2\xBF"
         "a\xC3\xB1o?",
         1);
  g.Text(780, 190, "Right-aligned", 2);
  g.SetFont(kTtfSlot + 1);
  g.SetCol(255, 255, 255);
  g.Text(20, 240,
         "Eighteen pixels: \xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C \xC3\xA6\xC3\xB8\xC3\xA5 "
         "\xC2\xA9\xC2\xAE\xC2\xB0 \xC3\x97\xC3\xB7");
  g.SetSize(2);
  g.Text(20, 300, "Size two: AVATAR");
  g.SetSize(1);
  g.SetRot(20);
  g.Text(420, 360, "turned twenty degrees");
  g.SetRot(0);
  g.SetFont(kImgFont);
  g.Text(20, 440, "The bitmap font, as ever");
  g.SetFont(kTtfSlot);
  g.SetCol(255, 255, 255);
  g.SetAlpha(0.5f);
  g.Text(20, 510,
         "Half alpha, \xE2\x80\x9C"
         "no glyph\xE2\x80\x9D \xFF");
  g.SetAlpha(1);
  g.SetCol(0, 0, 0);
  g.Rect(740, 560, 80, 80);
  g.SetCol(255, 255, 255);
  g.Text(720, 560, "H");
  const std::vector<unsigned char> frame = Frame();
  EXPECT_TRUE(MatchesGolden("truetype", frame));

  // Where the 'H' sprite went: its centre, from the record.
  const TtfFont& f = TtfFonts.at(kTtfSlot);
  const int frameH = f.glyphs.at('H').frame;
  ASys.DrawTo = 0;
  g.Text(720, 560, "H");
  // Records hold positions from the screen's middle.
  const int cx = (int)(ASys.Draw[kWordX] + ASys.offx), cy = (int)(ASys.Draw[kWordY] + ASys.offy);
  ASys.DrawTo = 0;
  const int side = iSize[kTtfSlot], cell = f.sprite + 8, across = side / cell;
  const int u0 = (frameH % across) * cell, v0 = (frameH / across) * cell;
  int inked = 0, off = 0;
  for (int v = 0; v < cell; v++)
    for (int u = 0; u < cell; u++) {
      const int a = Image[kTtfSlot][((size_t)(v0 + v) * side + u0 + u) * 4 + 3];
      const unsigned char* p = At(frame, cx - cell / 2 + u, cy - cell / 2 + v);
      inked += a > 0;
      off += std::abs((int)p[0] - a) > 1;
    }
  EXPECT_GT(inked, 50);
  EXPECT_EQ(off, 0) << cx << "," << cy << " cell " << cell << " side " << side << " frame "
                    << frameH << " size " << Image[kTtfSlot].size();
}

}  // namespace
