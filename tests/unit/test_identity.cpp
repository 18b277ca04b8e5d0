// Game identity and text scrambling.
#include <cstring>

#include "support.h"

namespace {

TavikCore& G = ThisGame;

TEST(Identity, TitleAndNumber) {
  G.SetTitle("Another Game");
  EXPECT_EQ(G.GetTitle(), "Another Game");
  G.SetTitle(std::string(3000, 't'));  // cut to the buffer, terminated
  EXPECT_EQ(G.GetTitle().size(), 1023u);
  FakeClock clock(90000);
  const int savedStart = GameStartTime;
  G.SetNum(77);
  EXPECT_EQ(G.GetNum(), 77);
  EXPECT_EQ(G.Mills(), 0);  // the millisecond clock starts again
  clock.Advance(40);
  EXPECT_EQ(G.Mills(), 40);
  GameStartTime = savedStart;
}

TEST(Identity, TableFollowsKeywordAndNumber) {
  G.GameNum = 550;
  G.SetKeyword("Tavik plays fair ok");
  const char* key = "Tavik plays fair ok";
  for (int i = 0; i < 64; i++) EXPECT_EQ(G.GameScramble[i], (i + key[i % 19] + 550) % 92) << i;
  // No keyword, or no positive number: the table stays as it was.
  unsigned char before[64];
  std::memcpy(before, G.GameScramble, 64);
  G.SetKeyword("");
  EXPECT_EQ(std::memcmp(before, G.GameScramble, 64), 0);
  G.SetKeyword("other");
  G.GameNum = 0;
  std::memcpy(before, G.GameScramble, 64);
  G.SetKeyword("changed");
  EXPECT_EQ(std::memcmp(before, G.GameScramble, 64), 0);
  G.GameNum = -5;
  G.Rescramble();
  EXPECT_EQ(std::memcmp(before, G.GameScramble, 64), 0);
}

TEST(Identity, HighBitKeywordsKeepTheTableInRange) {
  G.GameNum = 1;
  G.SetKeyword("\x80\xFF\xC3\xA9");
  for (int i = 0; i < 64; i++) EXPECT_LE(G.GameScramble[i], 91) << i;
  G.GameNum = 2147483647;  // the sum wraps
  G.SetKeyword("zz");
  for (int i = 0; i < 64; i++) EXPECT_LE(G.GameScramble[i], 91) << i;
  const std::string out = G.ScrambleTxt(std::string(200, '~'));
  for (char c : out) EXPECT_TRUE(c >= 32 && c <= 123);
}

TEST(Identity, ScrambleKeepsLengthAndAlphabet) {
  G.GameNum = 550;
  G.SetKeyword("Tavik plays fair ok");
  EXPECT_EQ(G.ScrambleTxt(""), "");
  const std::string text = "Hello, World! {|}~\t\x01\xE9" + std::string(100, 'q');
  const std::string out = G.ScrambleTxt(text);
  ASSERT_EQ(out.size(), text.size());
  for (char c : out) EXPECT_TRUE(c >= 32 && c <= 123) << (int)c;
  EXPECT_EQ(G.ScrambleTxt(text), out);  // the same every time
  // The running key depends only on the position: one changed character
  // changes only its own output character.
  std::string other = text;
  other[0] = 'J';
  const std::string out2 = G.ScrambleTxt(other);
  EXPECT_NE(out2[0], out[0]);
  EXPECT_EQ(out2.substr(1), out.substr(1));
  // Reversing with the same running key restores every alphabet character.
  std::string alphabet;
  for (int c = 32; c <= 123; c++) alphabet += (char)c;
  const std::string s = G.ScrambleTxt(alphabet);
  int k = 0;
  for (size_t i = 0; i < s.size(); i++) {
    k = (k + G.GameScramble[i % 64]) % 92;
    EXPECT_EQ(32 + (((s[i] - 32 - k) % 92) + 92) % 92, alphabet[i]) << i;
  }
}

TEST(Identity, ZeroTableLeavesAlphabetTextAlone) {
  std::memset(G.GameScramble, 0, 64);
  EXPECT_EQ(G.ScrambleTxt("Plain text {ok}"), "Plain text {ok ");
  EXPECT_EQ(G.ScrambleTxt("a\tb|c"), "a b c");
}

TEST(Identity, UnscrambleGivesItsNotice) {
  EXPECT_EQ(G.UnscrambleTxt(""), "I haven't coded this bit yet!");
  EXPECT_EQ(G.UnscrambleTxt("abc"), "I haven't coded this bit yet!");
}

}  // namespace
