// name_entry.cpp — the arcade-style name entry overlay and the name's text.
//
// Owns: EnterYourName (twelve 6-bit characters spun on a reel with an
// accelerating repeat) and ShowName. The name lives in Settings 50..55
// (kSlotName), two codes per slot (bits 0..5 and 8..13). Leans on actions, text and sounds.
#include "MyGame.h"

namespace {
constexpr int kNameLength = 12;  // characters
constexpr int kLetters = 64;     // 6-bit codes
constexpr int kLetterMask = kLetters - 1;

// Even positions use bits 0..5 of their slot and odd ones bits 8..13, so i = 5 reads the high code
// of slot kSlotName + 2.
int NameCode(const int* settings, int i) {
  const int v = settings[kSlotName + i / 2];
  return (i % 2 ? v >> 8 : v) & kLetterMask;  // masked: any stored value is some letter
}
// Rewrites the whole slot. Both codes are read first, so the neighbour survives while bits outside
// the two codes are cleared: putting 3 at position 1 beside a 5 at position 0 stores 5 | 3 << 8 =
// 773.
void SetNameCode(int* settings, int i, int code) {
  const int even = NameCode(settings, i & ~1), odd = NameCode(settings, i | 1);
  const int lo = (i % 2 == 0) ? (code & kLetterMask) : even;
  const int hi = (i % 2 == 1) ? (code & kLetterMask) : odd;
  settings[kSlotName + i / 2] = lo | (hi << 8);
}
}  // namespace

// The prompt stands in only while all twelve codes are 0. One non-zero code is enough to return
// the full twelve characters.
std::string MyGame::ShowName() {
  std::string name;
  bool any = false;
  for (int i = 0; i < kNameLength; i++) {
    const int code = NameCode(Settings, i);
    any = any || code != 0;
    name += Char64b(code);
  }
  return any ? name : "Enter Your Name";
}

void MyGame::EnterYourName() {
  const float W = ScreenWidth, H = ScreenHeight;
  // The options list keeps its row number in the same variable, and a position past 11 would reach
  // slots beyond the name.
  if (OptionCursor < 0 || OptionCursor >= kNameLength) OptionCursor = 0;
  AddPlatBG();
  ResetDraw();
  SetGradient(255, 255, 64, 1, 255, 128, 64, 1);
  SetSize(1.5f);
  Text(W / 2, 32, std::string("Enter Your Name"), 1);
  ResetDraw();

  for (int i = 0; i < kNameLength; i++) {
    int q = NameCode(Settings, i);
    const float x = W / 2 - 220 + 40 * i, y = H / 2;
    const bool atCursor = i == OptionCursor;
    if (atCursor) {
      SetCol(0, 128, 0, 0.5f);
    } else {
      SetCol(0, 0, 0, 0.5f);
    }
    Rect(x, y, 36, 64);
    SetCol(255, 255, 255);
    Text(x, y, std::string(fstr("%c", Char64b(q))), 1);
    Alpha(0.7f);
    if (!atCursor) continue;
    for (int k = -4; k <= 4; k++) Text(x, y + 64 * k, std::string(fstr("%c", Char64b(q + k))), 1);
    // A held direction speeds up: from rest, the gaps between steps are 30, 22, 14 and 6 updates,
    // then 2 until it is let go.
    if (Joy(kActionUp) > 0.3f && KeyLock[kLockNameRepeat] <= 0) {
      // Adding kLetters first keeps the remainder from going negative: code 0 steps to 63.
      q = (q + kLetters - 1) % kLetters;
      KeyLock[kLockNameRepeat] = KeyLock[kLockNameInterval];
      KeyLock[kLockNameInterval] -= 8;
      PlaySFX(kSfxMove, 0.5f);
    }
    if (Joy(kActionDown) > 0.3f && KeyLock[kLockNameRepeat] <= 0) {
      q = (q + 1) % kLetters;
      KeyLock[kLockNameRepeat] = KeyLock[kLockNameInterval];
      KeyLock[kLockNameInterval] -= 8;
      PlaySFX(kSfxMove, 0.6f);
    }
    SetNameCode(Settings, i, q);
  }

  if (KeyLock[kLockNameRepeat] > 0) KeyLock[kLockNameRepeat] -= 1;
  // The step from 6 would leave the interval at -2; this floor holds the reel at one letter every
  // two updates.
  if (KeyLock[kLockNameInterval] <= 1) KeyLock[kLockNameInterval] = 2;
  if (Joy(kActionUp) < 0.3f && Joy(kActionDown) < 0.3f) {
    KeyLock[kLockNameRepeat] = 0;
    KeyLock[kLockNameInterval] = 30;
  }

  // The lock opens below 0.3 and a move needs 0.4, so a stick wavering in between moves the cursor
  // once.
  if (Joy(kActionRight) < 0.3f && Joy(kActionLeft) < 0.3f) KeyLock[kLockNameSide] = 0;
  if (Joy(kActionRight) > 0.4f && KeyLock[kLockNameSide] == 0) {
    KeyLock[kLockNameSide] = 1;
    OptionCursor = (OptionCursor + 1) % kNameLength;
    PlaySFX(kSfxConfirm, 1.2f);
  }
  if (Joy(kActionLeft) > 0.4f && KeyLock[kLockNameSide] == 0) {
    KeyLock[kLockNameSide] = 1;
    OptionCursor = (OptionCursor + kNameLength - 1) % kNameLength;
    PlaySFX(kSfxConfirm, 0.8f);
  }

  if (Joy(kActionButton1) < 0.3f && Joy(kActionButton2) < 0.3f && PlayKey(kFixedCancel) == 0 &&
      PlayKey(kFixedConfirm) == 0)
    KeyLock[kLockNameButton] = 0;
  // Enter is also bound to button 1: confirm must finish, not advance.
  if (Joy(kActionButton1) > 0.4f && PlayKey(kFixedConfirm) == 0 && KeyLock[kLockNameButton] == 0 &&
      OptionCursor < kNameLength - 1) {
    KeyLock[kLockNameButton] = 1;
    // Read before the cursor moves: the next position starts from this letter, replacing what it
    // held.
    const int from = NameCode(Settings, OptionCursor);
    OptionCursor += 1;
    SetNameCode(Settings, OptionCursor, from);
    PlaySFX(kSfxConfirm, 1.5f);
  }
  if (Joy(kActionButton2) > 0.4f && KeyLock[kLockNameButton] == 0) {
    SetNameCode(Settings, OptionCursor, 0);
    if (OptionCursor > 0) OptionCursor -= 1;
    KeyLock[kLockNameButton] = 1;
    PlaySFX(kSfxConfirm, 0.5f);
  }
  if ((Joy(kActionButton3) > 0.4f || Joy(kActionButton4) > 0.4f || PlayKey(kFixedCancel) ||
       PlayKey(kFixedConfirm)) &&
      KeyLock[kLockNameButton] == 0) {
    // The options list reads this as its row number and opens on the first row. The name is
    // already in Settings, and leaving the options saves it.
    OptionCursor = 0;
    Overlay = kOverlayOptions;
    LockKeys();
  }
}
