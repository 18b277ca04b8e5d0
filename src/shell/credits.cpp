// credits.cpp — the credits list and its overlay.
//
// Owns: AddCredits and Credits (drifting, spreading lines over the backdrop
// and swinging lines, plus three statistics lines). The list itself is the
// game's own (AddDefaultCredits, in the game's sources). Leans on drawing,
// text, actions and sounds.
#include <cmath>

#include "MyGame.h"
#include "shell_state.h"

std::string CreditLineStore[kCreditLines];  // ThisGame.CreditLine

void MyGame::AddCredits(std::string text) {
  CreditScroll = 0;
  // Lines are stored from index 1; past the table's end a line is dropped and
  // the count stops, so the overlay never reads past the list.
  if (CreditCount >= kCreditLines - 1) return;
  CreditCount += 1;
  CreditLine[CreditCount] = text;
}

void MyGame::Credits() {
  const float W = ScreenWidth, H = ScreenHeight;
  AddPlatBG();
  ResetDraw();

  auto close = [&]() {
    Overlay = kOverlayNone;
    LockKeys();
    PlaySFX(kSfxConfirm);
  };
  if (Joy(kActionStart) < 0.3f && Joy(kActionBack) < 0.3f && Joy(kActionButton1) < 0.3f &&
      Joy(kActionButton2) < 0.3f)
    KeyLock[kLockCreditsClose] = 0;
  const bool any = Joy(kActionStart) > 0.5f || Joy(kActionBack) > 0.5f ||
                   Joy(kActionButton1) > 0.5f || Joy(kActionButton2) > 0.5f ||
                   PlayKey(kFixedCancel) || PlayKey(kFixedConfirm);
  if (any && KeyLock[kLockCreditsClose] == 0) close();
  for (int t = 0; t < 10; t++) {
    if (TouchDown(t) == 0) TouchLock[t + 1] = 0;
    if (TouchDown(t) > 0 && TouchLock[t + 1] == 0) close();
  }

  CreditScroll -= 0.75f;
  if (Joy(kActionUp) > 0.5f || Joy(kActionRight) > 0.5f || Joy(kActionDown) > 0.5f ||
      Joy(kActionLeft) > 0.5f)
    CreditScroll -= 1.5f;
  if (CreditScroll < -(CreditCount + 8) * 36.0f) CreditScroll = 0;

  SetSize(1.4f);
  Thick(2);
  const float T = (float)Mills(), k = 0.025f;
  for (int i = 0; i <= 78; i += 2) {
    InkRot(5.0f * i);
    Line(W / 2 + 400 * Sin(k * (T + 30 * i)), H / 2 + 400 * Cos(1.6f * k * (T + 30 * i)),
         W / 2 + 400 * Sin(2 * k * (T + 60 * i)), H / 2 + 400 * Cos(1.3f * k * (T + 60 * i)));
  }

  const int last = CreditCount < kCreditLines - 1 ? CreditCount : kCreditLines - 1;
  for (int i = 0; i <= last; i++) {
    const float d = (i + 4) * 36.0f + CreditScroll;
    float a = 3 - 0.0225f * std::fabs(d);
    if (a > 1) a = 1;
    if (a <= 0) continue;
    const float m = std::fabs(d) < 50 ? 0.5f : std::fabs(d) / 100;
    const float y = H / 2 + 2 * d * m;
    SetGradient(190 + 150 * Sin(20.0f * i), 190 + 150 * Sin(20.0f * i + 120),
                190 + 150 * Sin(20.0f * i + 240), a, 255 + 150 * Sin(30.0f * i),
                255 + 150 * Sin(30.0f * i + 120), 255 + 150 * Sin(30.0f * i + 240), a);
    Text(W / 2, y, CreditLine[i], 1);
  }

  ResetDraw();
  SetSize(0.75f);
  Text(W - 24, 24, std::string(fstr("Plays %i", Settings[kSlotPlays])), 2);
  Text(W - 24, H - 48, std::string(fstr("Real %ix%i", RealW, RealH)), 2);
  Text(W - 24, H - 24, std::string(fstr("Virtual %ix%i", (int)W, (int)H)), 2);
}
