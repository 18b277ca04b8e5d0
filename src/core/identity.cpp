// identity.cpp — the game's title, number and keyword, and text scrambling.
//
// Owns: SetTitle/GetTitle, SetKeyword, SetNum/GetNum, Rescramble, ScrambleTxt,
// UnscrambleTxt. Leans on: ClockNowMs and GameStartTime (SetNum restarts the
// millisecond clock).
#include <cstdio>
#include <cstring>

#include "TavikCore.h"
#include "platform_state.h"

void TavikCore::SetTitle(std::string title) {
  snprintf(GameTitle, sizeof(GameTitle), "%s", title.c_str());  // cut to the buffer
  Rescramble();
}

std::string TavikCore::GetTitle() { return GameTitle; }

void TavikCore::SetKeyword(std::string keyword) {
  snprintf(GameKey, sizeof(GameKey), "%s", keyword.c_str());
  Rescramble();
}

void TavikCore::SetNum(int n) {
  GameStartTime = ClockNowMs();  // Mills counts from 0 again
  GameNum = n;
  Rescramble();
}

int TavikCore::GetNum() { return GameNum; }

// Without a keyword or a positive game number the table keeps what it had.
void TavikCore::Rescramble() {
  const int len = (int)strnlen(GameKey, sizeof(GameKey));
  if (len < 1 || GameNum <= 0) return;
  for (int i = 0; i < 64; i++) {
    const int code = (signed char)GameKey[i % len];
    int v = WrapAdd(i + code, GameNum) % 92;
    if (v < 0) v += 92;  // high-bit keyword bytes must still give 0..91
    GameScramble[i] = (unsigned char)v;
  }
}

// Shifts each character within codes 32..123 by a running key; characters
// outside that alphabet scramble as a space would.
std::string TavikCore::ScrambleTxt(std::string text) {
  std::string out(text.size(), ' ');
  int k = 0;
  for (size_t i = 0; i < text.size(); i++) {
    int v = (signed char)text[i] - 32;
    if (v < 0 || v > 91) v = 0;
    k = (k + GameScramble[i % 64]) % 92;
    out[i] = (char)(32 + (v + k) % 92);
  }
  return out;
}

std::string TavikCore::UnscrambleTxt(std::string text) { return "I haven't coded this bit yet!"; }
