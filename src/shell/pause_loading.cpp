// pause_loading.cpp — the pause menu and the loading screen.
//
// Owns: PauseMenu (resume, quit and options buttons on a bar that slides away
// when left alone) and LoadingScreen (drawn by the start-up loader after each
// step: two turning fans, the logo assembling tile by tile, "Loading...").
// Leans on drawing, image buttons, text, sounds and EndGame.
#include "MyGame.h"

void MyGame::PauseMenu() {
  const float W = ScreenWidth, H = ScreenHeight;
  ResetDraw();
  SetCLSRot((float)(Mills() / 32), 0, 40);
  Text(100, 100, std::string("Paused!"), 0);
  const float y = (float)(int)(H - 128 + PauseSlide);

  PauseTimer -= 1;
  if (PauseTimer >= -359) {
    PauseSlide -= 64;
  } else {
    PauseSlide += 4;
  }
  if (PauseSlide < 0) PauseSlide = 0;
  if (PauseSlide > 480) PauseSlide = 480;
  if (AnyPointerDown > 0) PauseTimer = 0;

  ResetDraw();
  if (Joy(kActionButton1) < 0.3f && Joy(kActionButton2) < 0.3f && Joy(kActionBack) < 0.3f &&
      Joy(kActionStart) < 0.3f)
    KeyLock[kLockPauseConfirm] = 0;
  auto confirm = [&]() {
    return (Joy(kActionButton1) > 0.5f || Joy(kActionButton2) > 0.5f || Joy(kActionBack) > 0.5f ||
            Joy(kActionStart) > 0.5f) &&
           KeyLock[kLockPauseConfirm] == 0;
  };

  // One round button of the bar: drawn larger while selected, pressed by
  // pointer 1 or by a confirm while selected.
  auto pressed = [&](int select, float x, int frame) {
    SetSize(PauseSelect == select ? 1.5f : 1);
    int p = Button(kImgIcons, x, y, frame);
    if (confirm() && PauseSelect == select) {
      p = 1;
      PauseTimer = 0;
    }
    return p == 1;
  };

  if (pressed(kPauseResume, W / 2, kIconPause)) {
    Paused = 0;
    PlaySFX(kSfxConfirm, 1.0f);
    LockKeys();
  }
  if (pressed(kPauseQuit, W / 4, kIconQuit)) {
    Paused = 0;
    PlaySFX(kSfxConfirm, 1.0f);
    LockKeys();
    EndGame(kEndQuit);
  }
  CogAngle = (CogAngle + 1) % 360;
  SetRot((float)-CogAngle);
  const bool options = pressed(kPauseOptions, 3 * W / 4, kIconCogOuter);
  SetRot((float)CogAngle);
  DrawImg(kImgIcons, 3 * W / 4, y, kIconCogInner);
  if (options) {
    Overlay = kOverlayOptions;
    PlaySFX(kSfxConfirm, 1.0f);
    LockKeys();
  }

  // Moving along the bar
  if (KeyLock[kLockPauseSide] == 0 && Joy(kActionRight) > 0.5f) {
    KeyLock[kLockPauseSide] = 1;
    PauseSelect += 1;
    PlaySFX(kSfxMove);
    PauseTimer = 0;
  }
  if (KeyLock[kLockPauseSide] == 0 && Joy(kActionLeft) > 0.5f) {
    KeyLock[kLockPauseSide] = 1;
    PauseSelect -= 1;
    PlaySFX(kSfxMove);
    PauseTimer = 0;
  }
  if (PauseSelect < kPauseQuit) PauseSelect = kPauseOptions;
  if (PauseSelect > kPauseOptions) PauseSelect = kPauseQuit;
  if (Joy(kActionLeft) < 0.3f && Joy(kActionRight) < 0.3f) KeyLock[kLockPauseSide] = 0;
}

void MyGame::LoadingScreen() {
  const float W = ScreenWidth, H = ScreenHeight;
  const int L = LoadTo;
  CLS(40, 0, 80);

  ResetDraw();
  SetRot(L / 4.0f);
  SetGradient(120, 0, 80, 0.35f, 0, 0, 0, 0);
  Fan(W, H, 0.85f * W);
  SetRot(-L / 3.0f);
  SetGradient(40, 0, 120, 0.35f, 0, 0, 0, 0);
  Fan(0, H, 0.85f * W);

  ResetDraw();
  if (L > 5) {
    int k = 0;
    for (int a = 0; a < 25; a++) {
      for (int b = 0; b < 25; b++, k++) {
        const float t = 6.0f * L - (a + b);
        float s = Sin(t);
        if (s < 0.5f) s = 0;
        if (t > 135) s = 0.5f;
        if (s >= 0.5f) {
          SetSize(s);
          DrawImg(kImgTavikLogo, W / 2 - 200 + 16 * b, H / 2 - 400 * s + 16 * a, k);
        }
      }
    }
  }

  SetBlend(1);
  ResetDraw();
  SetAlpha(L / 60.0f - 1.5f);
  Text(W / 2, H - 32, std::string("Loading..."), 1);
}
