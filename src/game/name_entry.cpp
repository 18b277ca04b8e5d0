// name_entry.cpp — the arcade-style name entry overlay and the name's text.
//
// Owns: EnterYourName (twelve 6-bit characters spun on a reel with an
// accelerating repeat) and ShowName. The name lives in Settings 50..55, two
// codes per slot (bits 0..5 and 8..13). Leans on actions, text and sounds.
#include "MyGame.h"

namespace {
int NameCode(const int* settings, int i) {
  const int v = settings[50 + i / 2];
  return (i % 2 ? v >> 8 : v) & 63;  // masked: any stored value is some letter
}
void SetNameCode(int* settings, int i, int code) {
  const int even = NameCode(settings, i & ~1), odd = NameCode(settings, i | 1);
  const int lo = (i % 2 == 0) ? (code & 63) : even;
  const int hi = (i % 2 == 1) ? (code & 63) : odd;
  settings[50 + i / 2] = lo | (hi << 8);
}
}  // namespace

std::string MyGame::ShowName() {
  std::string name;
  bool any = false;
  for (int i = 0; i < 12; i++) {
    const int code = NameCode(Settings, i);
    any = any || code != 0;
    name += Char64b(code);
  }
  return any ? name : "Enter Your Name";
}

void MyGame::EnterYourName() {
  const float W = ScreenWidth, H = ScreenHeight;
  if (OptionCursor < 0 || OptionCursor > 11) OptionCursor = 0;
  AddPlatBG();
  ResetDraw();
  SetGradient(255, 255, 64, 1, 255, 128, 64, 1);
  SetSize(1.5f);
  Text(W / 2, 32, std::string("Enter Your Name"), 1);
  ResetDraw();

  for (int i = 0; i < 12; i++) {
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
    if (Joy(0) > 0.3f && KeyLock[0] <= 0) {
      q = (q + 63) % 64;
      KeyLock[0] = KeyLock[2];
      KeyLock[2] -= 8;
      PlaySFX(99, 0.5f);
    }
    if (Joy(2) > 0.3f && KeyLock[0] <= 0) {
      q = (q + 1) % 64;
      KeyLock[0] = KeyLock[2];
      KeyLock[2] -= 8;
      PlaySFX(99, 0.6f);
    }
    SetNameCode(Settings, i, q);
  }

  if (KeyLock[0] > 0) KeyLock[0] -= 1;
  if (KeyLock[2] <= 1) KeyLock[2] = 2;
  if (Joy(0) < 0.3f && Joy(2) < 0.3f) {
    KeyLock[0] = 0;
    KeyLock[2] = 30;
  }

  if (Joy(1) < 0.3f && Joy(3) < 0.3f) KeyLock[1] = 0;
  if (Joy(1) > 0.4f && KeyLock[1] == 0) {
    KeyLock[1] = 1;
    OptionCursor = (OptionCursor + 1) % 12;
    PlaySFX(98, 1.2f);
  }
  if (Joy(3) > 0.4f && KeyLock[1] == 0) {
    KeyLock[1] = 1;
    OptionCursor = (OptionCursor + 11) % 12;
    PlaySFX(98, 0.8f);
  }

  if (Joy(10) < 0.3f && Joy(11) < 0.3f && PlayKey(99) == 0 && PlayKey(98) == 0) KeyLock[11] = 0;
  // Enter is also bound to button 1: confirm must finish, not advance.
  if (Joy(10) > 0.4f && PlayKey(98) == 0 && KeyLock[11] == 0 && OptionCursor <= 10) {
    KeyLock[11] = 1;
    const int from = NameCode(Settings, OptionCursor);
    OptionCursor += 1;
    SetNameCode(Settings, OptionCursor, from);
    PlaySFX(98, 1.5f);
  }
  if (Joy(11) > 0.4f && KeyLock[11] == 0) {
    SetNameCode(Settings, OptionCursor, 0);
    if (OptionCursor > 0) OptionCursor -= 1;
    KeyLock[11] = 1;
    PlaySFX(98, 0.5f);
  }
  if ((Joy(12) > 0.4f || Joy(13) > 0.4f || PlayKey(99) || PlayKey(98)) && KeyLock[11] == 0) {
    OptionCursor = 0;
    Overlay = 1;
    LockKeys();
  }
}
