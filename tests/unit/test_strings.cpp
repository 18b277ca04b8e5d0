// Text and number helpers: the formatting ring, substrings, padding, splitting,
// number texts, the 64-letter alphabet, letter packing, run-length coding and
// the checksum.
#include <climits>
#include <string>

#include "support.h"

namespace {

// Pins down what the text helpers return, edge cases above all, by comparing results with literals
// or with a round trip through the reverse helper. The calls go through G to the one shared game
// object, so they also touch its state: formatted results live in a ring of buffers that later
// calls reuse, and the default checksum key is the current game number.
TavikCore& G = ThisGame;

TEST(Ring, ThirtyFirstResultOverwritesTheFirst) {
  char* first = G.fstr("first %d", 1);
  // With the first call these 29 make thirty results, one for each buffer of the ring, whichever
  // buffer was current before.
  for (int i = 2; i <= 30; i++) G.fstr("other %d", i);
  EXPECT_STREQ(first, "first 1");  // still alive after 29 more
  G.fstr("thirty-first");
  EXPECT_STREQ(first, "thirty-first");
}

TEST(Ring, TstrCountsAndLeavesTextInTheCurrentBuffer) {
  int n = G.tstr("%s-%03d", "ab", 7);
  EXPECT_EQ(n, 6);
  EXPECT_STREQ(G.Tempstr[TempstrUse], "ab-007");
}

TEST(Ring, OverlongResultsAreCutToTheBuffer) {
  std::string big(20000, 'x');
  EXPECT_EQ(std::string(G.fstr("%s", big.c_str())).size(), (size_t)kTempstrSize - 1);
  // The length returned is that of the cut text, not the 20,000 characters asked for; one byte
  // goes to the terminator.
  EXPECT_EQ(G.tstr("%s", big.c_str()), kTempstrSize - 1);
  EXPECT_EQ(G.Left(big, 20000).size(), (size_t)kTempstrSize - 1);
}

TEST(Nth, OrdinalSuffixes) {
  struct {
    int n;
    const char* want;
  } cases[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},   {11, "11th"},
               {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"}, {23, "23rd"},
               {111, "111st"}, {112, "112nd"}, {113, "113rd"}, {0, "0th"},   {-1, "-1th"}};
  for (auto& c : cases) EXPECT_STREQ(G.nth(c.n), c.want) << c.n;
}

// Positions count from zero. A negative count means the rest of the text to Mid and the whole text
// to Left, but nothing to Right.
TEST(Substrings, MidLeftRight) {
  const std::string t = "abcdef";
  EXPECT_EQ(G.Mid(t, 2, 3), "cde");
  EXPECT_EQ(G.Mid(t, 4, 10), "ef");
  EXPECT_EQ(G.Mid(t, 1, -1), "bcdef");
  EXPECT_EQ(G.Mid(t, 6, 2), "");
  EXPECT_EQ(G.Mid(t, 7, 2), "");   // start past the end
  EXPECT_EQ(G.Mid(t, -3, 2), "");  // start before the text
  EXPECT_EQ(G.Left(t, 2), "ab");
  EXPECT_EQ(G.Left(t, 6), "abcdef");
  EXPECT_EQ(G.Left(t, 99), "abcdef");
  EXPECT_EQ(G.Left(t, -1), "abcdef");
  EXPECT_EQ(G.Right(t, 2), "ef");
  EXPECT_EQ(G.Right(t, 99), "abcdef");  // never reads before the text
  EXPECT_EQ(G.Right(t, -4), "");
  EXPECT_EQ(G.Right("", 3), "");
}

TEST(Cleaning, TrimAndStrip) {
  EXPECT_EQ(G.Trim("  ab c \t"), "ab c");
  EXPECT_EQ(G.Trim("\x01x\ty\xC3"), "x\ty");  // high bytes trim as blanks
  EXPECT_EQ(G.Trim(""), "");
  EXPECT_EQ(G.Trim(" \t \n "), "");
  EXPECT_EQ(G.Strip(" a b\tc "), "ab\tc");
  EXPECT_EQ(G.Strip("   "), "");
}

// The names tell where the text stays, not where the fill goes: LeftPad keeps the text's start and
// fills behind it, RightPad keeps its end and fills in front.
TEST(Padding, FillAndCut) {
  EXPECT_EQ(G.LeftPad("abc", 6, '.'), "abc...");
  EXPECT_EQ(G.RightPad("42", 5, '0'), "00042");
  EXPECT_EQ(G.RightPad("123456", 4, '0'), "3456");
  EXPECT_EQ(G.LeftPad("abcdef", 3, '.'), "abc");
  EXPECT_EQ(G.LeftPad("", 0, '.'), "");
  // The field never takes text plus fill past 1,023 characters.
  EXPECT_EQ(G.LeftPad(std::string(1000, 'a'), 50, '.'), std::string(23, 'a'));
  // The width is held to 1,023 less the text's length. One letter leaves 1,022, so 1,021 dashes
  // and the x; a thousand letters leave 23, less than the text itself, which is then cut.
  EXPECT_EQ(G.RightPad("x", 5000, '-'), std::string(1021, '-') + "x");
}

TEST(Padding, LongTextsAreCutWithoutOverflow) {
  std::string head(3000, 'h'), tail(3000, 't');
  const std::string big = head + tail;
  EXPECT_EQ(G.LeftPad(big, 10, '.'), std::string(10, 'h'));
  EXPECT_EQ(G.RightPad(big, 10, '.'), std::string(10, 't'));
  EXPECT_EQ(G.LeftPad(big, 4000000000u, '.').size(), (size_t)kTempstrSize - 1);
  EXPECT_EQ(G.RightPad(std::string(40000, 'z'), 40000, '.').size(), (size_t)kTempstrSize - 1);
}

TEST(Split, FieldsAndTheNotFoundMarker) {
  struct {
    const char* text;
    int field;
    const char* want;
  } cases[] = {{"a,,b", 1, "a"},     {"a,,b", 2, ""},   {"a,,b", 3, "b"},     {"a,,b", 0, "-=+=-"},
               {"a,,b", 4, "-=+=-"}, {"a,b,", 2, "b,"}, {"a,b,", 3, "-=+=-"}, {",a", 1, ""},
               {",a", 2, "a"},       {"x", 1, "x"},     {"", 1, "-=+=-"},     {"one", -1, "-=+=-"}};
  for (auto& c : cases)
    EXPECT_EQ(G.Split(c.text, ',', c.field), c.want) << c.text << " " << c.field;
  // The count is separators plus one, so "a,b," gives 3 although Split keeps the last comma in
  // field 2 and has no field 3. A loop up to the count must expect the marker.
  EXPECT_EQ(G.SplitCount("a,b,", ','), 3);
  EXPECT_EQ(G.SplitCount("", ','), 1);
  EXPECT_EQ(G.SplitCount("a,,b", ','), 3);
}

TEST(Ini, HalvesOfAKeyValueLine) {
  EXPECT_EQ(G.iniLeft("key=val=x"), "key");
  EXPECT_EQ(G.iniRight("key=val=x"), "val=x");
  EXPECT_EQ(G.iniLeft("novalue"), "-=+=-");
  EXPECT_EQ(G.iniRight("novalue"), "-=+=-");
  EXPECT_EQ(G.iniLeft(" k = v "), " k ");
  EXPECT_EQ(G.iniRight("k="), "");
}

TEST(NumberTexts, HexBinAndParsers) {
  EXPECT_EQ(G.Hex(255), "FF");
  EXPECT_EQ(G.Hex(-1), "FFFFFFFF");
  EXPECT_EQ(G.Hex(0), "0");
  EXPECT_EQ(G.Bin(5), "5");  // decimal on purpose
  EXPECT_EQ(G.Bin(-1), "4294967295");
  struct {
    const char* text;
    int hex, bin, dec;
  } cases[] = {{"ff", 255, 0, 0},
               {"0xFF", 255, 0, 0},
               {"FF zz", 255, 0, 0},
               {"FFFFFFFF", INT_MAX, 0, 0},
               {"-80000001", INT_MIN, 0, -80000001},
               {"101", 257, 5, 101},
               {"  -42x", -66, 0, -42},
               {"", 0, 0, 0},
               {"99999999999", INT_MAX, 0, INT_MAX},
               {"-99999999999", INT_MIN, 0, INT_MIN},
               {"111111111111111111111111111111111", INT_MAX, INT_MAX, INT_MAX}};
  for (auto& c : cases) {
    // The parsers skip leading blanks, take a sign, stop at the first character that is no digit
    // of their base and clamp to the range of int. "  -42x" is -(4 * 16 + 2) = -66 in hex, but 0
    // in binary, where 4 is no digit. Since "FFFFFFFF" clamps, Hex(-1) does not read back as -1.
    EXPECT_EQ(G.HexToInt(c.text), c.hex) << c.text;
    EXPECT_EQ(G.BinToInt(c.text), c.bin) << c.text;
    EXPECT_EQ(G.StrToInt(c.text), c.dec) << c.text;
    EXPECT_EQ(G.ToInt(c.text), c.dec) << c.text;
  }
}

TEST(Alphabet64, CharactersAndValues) {
  struct {
    int v;
    char c;
  } cases[] = {{0, '_'},  {1, '-'},  {2, '0'},  {11, '9'}, {12, 'A'},  {37, 'Z'},
               {38, 'a'}, {63, 'z'}, {64, '_'}, {-1, 'z'}, {-64, '_'}, {INT_MIN, '_'}};
  // Values wrap modulo 64, negative ones too: -1 becomes 63, and INT_MIN, a multiple of 64,
  // becomes 0.
  for (auto& c : cases) EXPECT_EQ(G.Char64(c.v), c.c) << c.v;
  EXPECT_EQ(G.Char64b(0), ' ');
  EXPECT_EQ(G.Char64b(1), '-');
  EXPECT_EQ(G.Char64b(38), 'a');
  for (int v = 0; v < 64; v++) EXPECT_EQ(G.Int64(G.Char64(v)), v) << v;
  EXPECT_EQ(G.Int64('_'), 0);
  EXPECT_EQ(G.Int64(' '), 50);
  for (int c = -128; c < 128; c++) {
    int v = G.Int64((char)c);
    EXPECT_TRUE(v >= 0 && v < 64) << c;
  }
}

TEST(Alphabet64, FourCharactersCarry24Bits) {
  EXPECT_EQ(G.Char64x4(0), "____");
  EXPECT_EQ(G.Char64x4(1), "-___");  // lowest six bits first
  EXPECT_EQ(G.Char64x4(-1), "zzzz");
  EXPECT_EQ(G.Int64x4("zzzz"), 16777215);
  // 12345 is 57 + 3 * 4096, so its four digits are 57, 0, 3, 0 and its text is "t_1_".
  EXPECT_EQ(G.Int64x4(G.Char64x4(0x7F000000 | 12345).c_str()), 12345);  // high bits dropped
  for (int n = 0; n < 16777216; n += 4093) {
    EXPECT_EQ(G.Int64x4(G.Char64x4(n).c_str()), n) << n;
  }
  // Steps of 4093 end at 16,777,207, so the largest value needs its own check.
  EXPECT_EQ(G.Int64x4(G.Char64x4(16777215).c_str()), 16777215);
  // Shorter texts stop at the terminator.
  EXPECT_EQ(G.Int64x4("0"), 2);
  EXPECT_EQ(G.Int64x4("-0"), 1 + 2 * 64);
  EXPECT_EQ(G.Int64x4(""), 0);
  EXPECT_EQ(G.Int64x4(nullptr), 0);
}

TEST(SixDigitString, PacksLettersIntoFiveBitCodes) {
  // Letters count from A = 1 whatever their case, and the first takes the highest five bits: (1 <<
  // 25) + (2 << 20) = 35651584.
  EXPECT_EQ(G.SixDigitString("Ab"), 35651584);
  EXPECT_EQ(G.SixDigitString(35651584), "AB    ");
  EXPECT_EQ(G.SixDigitString("zzzzzzzz"), G.SixDigitString("ZZZZZZ"));  // only six count
  EXPECT_EQ(G.SixDigitString("a1b"), (1 << 25) + (2 << 15));            // others are 0
  EXPECT_EQ(G.SixDigitString(""), 0);
  EXPECT_EQ(G.SixDigitString(G.SixDigitString("Tavik!")), "TAVIK ");
  EXPECT_EQ(G.SixDigitString(-1), "      ");  // code 31 shows as a space
  EXPECT_EQ(G.SixDigitString(G.SixDigitString("ABCDEF"), G.SixDigitString("xyz")), "ABCDEFXYZ   ");
  EXPECT_EQ(G.SixDigitString(0, 0, G.SixDigitString("q")), std::string(12, ' ') + "Q     ");
}

TEST(Krunch, EncodesRunsAndGroups) {
  EXPECT_EQ(G.JNKrunch("aaab"), "CaAb");
  // As counts, A to Z mean 1 to 26 and a to z mean 27 to 52, so a run of 53 is split into 52 and
  // 1.
  EXPECT_EQ(G.JNKrunch(std::string(53, 'x')), "zxAx");
  EXPECT_EQ(G.JNKrunch(std::string(27, 'q')), "aq");
  EXPECT_EQ(G.JNKrunch("abcdefghijk"), "AaAbAcAdAeAfAgAhAiAj Ak");
  EXPECT_EQ(G.JNKrunch("abcdefghij"), "AaAbAcAdAeAfAgAhAiAj");  // no space after the last run
  EXPECT_EQ(G.JNKrunch(""), std::string("A\0", 2));
}

TEST(Krunch, DecodesWhatItEncodes) {
  const std::string texts[] = {"a",
                               "aaab",
                               std::string(53, 'x'),
                               std::string(200, ' ') + "AAzz__[[``",
                               "The quick brown fox, 1234567890 ~!@#$%^&*()",
                               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                               std::string("\x01\xFF\x80\x7F", 4)};
  // A space where a count is due separates groups of ten runs; after a count it is data. The 200
  // blanks try this, going out as three runs of 52 and one of 44.
  for (auto& t : texts) EXPECT_EQ(G.JuNKrunch(G.JNKrunch(t)), t) << t;
  EXPECT_EQ(G.JuNKrunch(""), "");
  EXPECT_EQ(G.JuNKrunch("C"), "");  // a count with nothing to repeat
  EXPECT_EQ(G.JuNKrunch("Bx "), "xx");
  EXPECT_EQ(G.JuNKrunch("_a"), std::string(25, 'a'));  // "_" reads as a count too
}

TEST(Checksum, KeyedAndWrapping) {
  EXPECT_EQ(G.Checksum("Hello", 550), 874263);
  // One more on the key adds 1585, the letters weighted by place: 72 + 2 * 101 + 3 * 108 + 4 * 108
  // + 5 * 111.
  EXPECT_EQ(G.Checksum("Hello", 551), 875848);
  EXPECT_EQ(G.Checksum("\xFF\xFE\x80", 2000000000), 684047411);
  EXPECT_EQ(G.Checksum("", 5), 0);
  const int saved = G.GameNum;
  // Without a key the checksum uses GameNum. The old number is put back because other tests share
  // the object; EXPECT, unlike ASSERT, lets that line run after a failure.
  G.GameNum = 550;
  EXPECT_EQ(G.Checksum("Hello"), 874263);
  G.GameNum = saved;
  std::string big(100000, '\x9C');  // long negative bytes wrap, never overflow
  int c = G.Checksum(big, INT_MAX);
  EXPECT_GE(c, 0);
}

}  // namespace
