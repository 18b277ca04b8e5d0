// screen_flow.cpp — the per-update dispatcher, the title menu and the return to it.
//
// Owns: LoopTarget, DoMenu, LoadMenu, Menu_Start (the four round title items),
// Menu_Default (the difficulty list) and Menu_Background. Leans on the other
// screens (options, credits, redefine keys, name entry, pause, particles,
// scoreboards, the Test Game) and on the framework's drawing, input and sound.
#include <algorithm>
#include <cmath>

#include "MyGame.h"

// ------------------------------------------------------------------ dispatcher
void MyGame::LoopTarget() {
  if (Overlay == kOverlayNone) {
    switch (ScreenMode) {
      case kModeTitle: DoMenu(); break;
      case kModeReturnToMenu: LoadMenu(); break;
      case kModePlaying:
        if (Paused == 0) {
          DoGame();
          Ingame();
          EndTarget();  // the standard screens draw on the screen,
          ResetView();  // with no view
        }
        if (Paused == 1) PauseMenu();  // a pause asked for by Ingame shows at once
        break;
      case kModeStarting:
        for (int k = 0; k < kViewWordsCore; k++) CameraView[k] = k == 0 || k == 3 ? 1.0f : 0.0f;
        LoadGame();
        break;
      default: break;
    }
  }
  // Each test reads Overlay afresh, so a switch (options to redefine keys)
  // lets the new overlay run in the same update.
  if (Overlay == kOverlayOptions) Options();
  if (Overlay == kOverlayCredits) Credits();
  if (Overlay == kOverlayRedefineKeys) RedefineKeys();
  if (Overlay == kOverlayNameEntry) EnterYourName();
  DoParticles();
}

void MyGame::LoadMenu() {
  HandleDefaultScoreboards();
  Save();
  StopMusic();
  PlaySFX(kSfxReturn, 1.0f);
  CloseFile();
  GameEnded = 0;
  ScreenMode = kModeTitle;
}

// ------------------------------------------------------------------ title screen
void MyGame::DoMenu() {
  const float extra =
      Settings[kSlotMotionReduction] == 1 ? 5.0f : 0.0f;  // motion reduction switches at once
  Menu_Background();
  if (MenuLevel == kLevelTitleItems) {
    MenuSlide -= 0.1f + extra;
    Menu_Start();
    BoardTimer = 0;
    BoardSlide = 0;
    BoardPage = 0;
  }
  if (MenuLevel == kLevelDifficulty) {
    MenuSlide += 0.1f + extra;
    Menu_Default("Easy|Normal|Hard",
                 "For learning the ropes|Just right|When you feel like a challenge");
    DisplayScoreboard();
  }
  if (HomeShared == 1) {
    SetSize(0.75f);
    SetCol(255, 200, 80);
    Text(ScreenWidth / 2, 20, std::string("Another copy is running here: nothing will be saved"),
         1);
    ResetDraw();
  }
}

void MyGame::Menu_Background() {
  const float W = ScreenWidth, H = ScreenHeight;
  FadeCLS(0, 0, 140, 8);
  SetSize(2.25f);
  DrawImg(kImgMenu, W / 2, H / 2, kMenuBackdrop);
  SetSize(1);
  SetRot((float)(Mills() / 16));
  DrawImg(kImgMenu, W / 2, H / 2, kMenuHalo);
  MenuSlide = std::min(2.0f, std::max(1.0f, MenuSlide));
  float s = (W - 32) / 1024;
  if (s * 512 > H - 196) s = (H - 196) / 512;
  s = s / MenuSlide;
  SetSize(s);
  SetRot(0);
  DrawImg(kImgLogo, W / 2, s * 256 + 16, 0);
  ResetDraw();
}

// ------------------------------------------------------------------ title items
namespace {
struct TitleItem {
  int id;
  float x, y;
  float r0, z0, r1, z1;  // radius and size factor, normal and selected
  const char* label;
  int left, right;  // neighbours
};
}  // namespace

void MyGame::Menu_Start() {
  const float W = ScreenWidth, H = ScreenHeight;
  if (PlayKey(kFixedCancel) == 0) {
    KeyLock[kLockMenuEscape] = 0;
  } else if (KeyLock[kLockMenuEscape] == 0) {
    GameBreak = 1;
  }
  bool confirm = Joy(kActionStart) > 0.5f || Joy(kActionButton1) > 0.5f;
  bool back = Joy(kActionButton2) > 0.5f;
  if (Settings[kSlotSwapConfirm] == 1) {
    confirm = Joy(kActionButton2) > 0.5f;
    back = Joy(kActionButton1) > 0.5f || Joy(kActionStart) > 0.5f;
  }

  // The moves are the menu's own and kept as they are, although Options and
  // Credits both lead right to Quit: players know them by heart.
  const TitleItem items[4] = {
      {kItemStart, W / 2, H - 96, 64, 0.5f, 80, 0.75f, "Start", kItemQuit, kItemOptions},
      {kItemQuit, std::max(W / 2 - 160, 128.0f), H - 96, 32, 1, 48, 1.5f, nullptr, kItemCredits,
       kItemStart},
      {kItemOptions, W - 52, H - 96, 32, 0.5f, 48, 0.75f, "Options", kItemStart, kItemQuit},
      {kItemCredits, 52, H - 96, 32, 0.5f, 48, 0.75f, "Credits", kItemOptions, kItemQuit},
  };

  for (const TitleItem& it : items) {
    const bool sel = MenuSelect == it.id;
    const float r = sel ? it.r1 : it.r0;
    const float z = sel ? it.z1 : it.z0;
    DrawTitleItem(it.id, it.x, it.y, r, z, sel);
    if (it.label) {
      ResetDraw();
      SetSize(z + 0.25f);
      Text(it.x, it.y + r, std::string(it.label), 1);
    }

    if (sel) {
      int to = MenuSelect;
      if (Joy(kActionLeft) > 0.5f && KeyLock[kLockMenuSide] == 0) {
        to = it.left;
      } else if (Joy(kActionRight) > 0.5f && KeyLock[kLockMenuSide] == 0) {
        to = it.right;
      }
      if (to != MenuSelect) {
        MenuSelect = to;
        LockKeys();
        PlaySFX(kSfxMove, 1.0f);
      }
      if (confirm && KeyLock[kLockMenuConfirm] == 0) ActivateTitleItem(it.id);
    }

    // A first tap selects, a second tap after lifting activates.
    const int p = MouseIn_Radius(it.x, it.y, r + 16);
    if (p > 0 && TouchDown(p - 1)) {
      if (MenuSelect == it.id && TouchLock[p] == 0) {
        ActivateTitleItem(it.id);
      } else if (MenuSelect != it.id && TouchLock[p] == 0) {
        MenuSelect = it.id;
        LockKeys();
        PlaySFX(kSfxMove, 1.0f);
      }
    }
  }

  if (!confirm) KeyLock[kLockMenuConfirm] = 0;
  if (!back) KeyLock[kLockMenuBack] = 0;
  if (Joy(kActionLeft) < 0.3f && Joy(kActionRight) < 0.3f) KeyLock[kLockMenuSide] = 0;
  for (int i = 0; i < kPointers; i++)
    if (TouchDown(i) == 0) TouchLock[i + 1] = 0;
}

// One round title item at radius r and size factor z.
void MyGame::DrawTitleItem(int id, float x, float y, float r, float z, bool selected) {
  switch (id) {
    case kItemStart:
      SetGradient(100, 255, 100, z, 0, 150, 0, z);
      Circle(x, y, r);
      SetRot(90);
      SetGradient(120, 255, 120, z, 80, 180, 80, z);
      Tri_Fix(x, y, 0.85f * r, 0.85f * r, 0.25f);
      break;
    case kItemQuit:
      SetSize(z);
      DrawImg(kImgIcons, x, y, kIconQuit);
      break;
    case kItemOptions:
      SetCol(255, 255, 255, 1);
      SetSize(r / 32);
      SetRot((float)-CogAngle);
      DrawImg(kImgIcons, x, y, kIconCogOuter);
      SetRot((float)CogAngle);
      DrawImg(kImgIcons, x, y, kIconCogInner);
      if (selected) CogAngle = (CogAngle + 1) % 360;
      break;
    case kItemCredits:
      SetSize(r / 32);
      DrawImg(kImgIcons, x, y, kIconCredits);
      break;
  }
}

void MyGame::ActivateTitleItem(int id) {
  switch (id) {
    case kItemCredits:
      Overlay = kOverlayCredits;
      LockKeys();
      PlaySFX(kSfxConfirm);
      break;
    case kItemQuit: GameBreak = 1; break;
    case kItemStart:
      MenuLevel = kLevelDifficulty;
      LockKeys();
      PlaySFX(kSfxConfirm, 1.0f);
      break;
    case kItemOptions:
      Overlay = kOverlayOptions;
      OptionCursor = 0;
      OptionScroll = 0;
      LockKeys();
      Settings[kSlotDebugStats] = DebugMode;
      PlaySFX(kSfxConfirm);
      break;
  }
}

// ------------------------------------------------------------------ difficulty list
void MyGame::Menu_Default(std::string choices, std::string descriptions) {
  (void)descriptions;
  const int n = SplitCount(choices, '|');
  int d = Settings[kSlotDifficulty];
  bool confirmed = DifficultyRows(choices, n, d);

  if (Joy(kActionButton1) < 0.3f && Joy(kActionStart) < 0.3f) KeyLock[kLockMenuConfirm] = 0;
  if ((Joy(kActionButton1) > 0.5f || Joy(kActionStart) > 0.5f) && PlayKey(kFixedCancel) == 0 &&
      KeyLock[kLockMenuConfirm] == 0) {
    LockKeys();
    confirmed = true;
  }
  d += DifficultyStep();
  if (d <= 0) d = n;
  if (d > n) d = 1;
  Settings[kSlotDifficulty] = d;

  if (confirmed) {
    PlaySFX(kSfxConfirm);
    ScreenMode = kModeStarting;
    GameDifficulty = d;
    PointerStart = 1;
    if (Joy(kActionButton1) > 0.5f || Joy(kActionStart) > 0.5f) {
      PointerStart = 0;
      BumpCursor();
    }
  }

  ResetDraw();
  SetSize(2);
  SetCol(255, 200, 200, 0.75f);
  DrawImg(kImgOptions, 32, 32, kOptBack);
  bool goBack =
      MouseIn_Centered(32, 32, 64, 64) && AnyPointerDown > 0 && TouchLock[kTouchListLock] == 0;
  // Start both confirms and goes back, as it always has; a confirm above has
  // locked every key, so one press never does both.
  if (Joy(kActionButton2) < 0.3f && Joy(kActionStart) < 0.3f) KeyLock[kLockMenuBack] = 0;
  if ((Joy(kActionButton2) > 0.5f || Joy(kActionStart) > 0.5f) && KeyLock[kLockMenuBack] == 0)
    goBack = true;
  if (goBack) {
    MenuLevel = kLevelTitleItems;
    LockKeys();
    PlaySFX(kSfxConfirm);
  }
}

// The rows of the list, scrolled to the choice d, with their pointer input:
// a tap on a row chooses it. Returns whether the list was confirmed.
bool MyGame::DifficultyRows(const std::string& choices, int n, int& d) {
  const float W = ScreenWidth, H = ScreenHeight;
  bool confirmed = false;
  float h = 46, b = H - 128, t = 1;
  float t0 = b - (d - 1) * 46.0f;
  if (H > W) {
    b = H - 180;
    h = 58;
    t = 1.2f;
    t0 -= 64;  // the scroll target keeps the 46 spacing
  }
  if (AnyPointerDown == 0) TouchLock[kTouchListLock] = 0;
  MenuScroll = MenuScroll - (MenuScroll - t0) / 4;

  for (int i = 0; i < n; i++) {
    const float y = MenuScroll + std::floor(i * h);
    const float hue = i == 0 ? 220 : i == 1 ? 120 : i == 2 ? 0 : (i + 4) * 50.0f;
    const float e = std::fabs(b - y);
    float f = 1;
    if (e > 1.2f * h) f = 1 - (e - 1.2f * h) / (1.2f * h);
    if (e >= 2.4f * h) continue;

    InkRot(hue, 0.5f, 0.5f);
    SetAlpha(i == d - 1 ? 0.7f : 0.3f * f);
    Rect(228, y, 256, 32);

    if (MouseIn_Centered(228, y, 256, 32) && AnyPointerDown > 0 && TouchLock[kTouchListLock] == 0) {
      if (i != d - 1) {
        TouchLock[kTouchListLock] = 1;
        PlaySFX(kSfxConfirm);
        d = i + 1;
        BoardPage = 0;
        BoardTimer = 0;
      }
      // Tested after the choice above, on purpose: a tap on another row
      // chooses it and starts the game at once.
      if (i == d - 1) {
        TouchLock[kTouchListLock] = 1;
        confirmed = true;
      }
    }

    SetRot(90);
    InkRot(hue, 0.5f, 1);
    SetAlpha(0.3f * f);
    Tri(116, y, 32, 16);

    const bool chosen = i == d - 1;
    SetSize(chosen ? 1.3f * t : t);
    SetRot(0);
    InkRot(hue, 0.8f, 1.5f);
    SetAlpha(f);
    Text(chosen ? 132.0f : 100.0f, y, Trim(Split(choices, '|', i + 1)), 0);
  }
  return confirmed;
}

// The directions with their accelerating repeat: a step of -1, 0 or +1 (up and
// left win when both ways are held).
int MyGame::DifficultyStep() {
  // The side lock counts down to the next step; the delay shrinks per step.
  int& countdown = KeyLock[kLockMenuSide];
  int& delay = KeyLock[kLockMenuDelay];
  int step = 0;
  countdown -= 1;
  if (countdown < 0) countdown = 0;
  if (delay <= 2) delay = 3;
  if (Joy(kActionUp) < 0.25f && Joy(kActionRight) < 0.25f && Joy(kActionDown) < 0.25f &&
      Joy(kActionLeft) < 0.25f) {
    countdown = 0;
    delay = 24;
  }
  if ((Joy(kActionUp) > 0.5f || Joy(kActionLeft) > 0.5f) && countdown == 0) {
    countdown = delay;
    delay -= 6;
    step -= 1;
    PlaySFX(kSfxMove, 1.2f);
    BoardPage = 0;
    BoardTimer = 0;
  }
  if ((Joy(kActionDown) > 0.5f || Joy(kActionRight) > 0.5f) && countdown == 0) {
    countdown = delay;
    delay -= 6;
    step += 1;
    PlaySFX(kSfxMove, 0.8f);
    BoardPage = 0;
    BoardTimer = 0;
  }
  return step;
}
