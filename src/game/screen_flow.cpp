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
  // The screen underneath runs only while no overlay is open, so an open overlay also stops the
  // menu's slide, locks and input.
  if (Overlay == 0) {
    switch (ScreenMode) {
      case 0: DoMenu(); break;
      case 1: LoadMenu(); break;
      case 10:
        if (Paused == 0) {
          DoGame();
          Ingame();
        }
        if (Paused == 1) PauseMenu();  // a pause asked for by Ingame shows at once
        break;
      case 11: LoadGame(); break;
      default: break;
    }
  }
  // Each test reads Overlay afresh, so a switch (options to redefine keys)
  // lets the new overlay run in the same update.
  if (Overlay == 1) Options();
  if (Overlay == 2) Credits();
  if (Overlay == 3) RedefineKeys();
  if (Overlay == 4) EnterYourName();
  DoParticles();
}

// Stays for one update: EndBanner sets ScreenMode 1 once EndTimer passes 120, and this hands over
// to mode 0. Clearing GameEnded makes EndBanner count EndTimer down by 3 per update, and it keeps
// locking the keys over the menu until it reaches 0.
void MyGame::LoadMenu() {
  HandleDefaultScoreboards();
  Save();
  StopMusic();
  PlaySFX(95, 1.0f);
  CloseFile();
  GameEnded = 0;
  ScreenMode = 0;
}

// ------------------------------------------------------------------ title screen
void MyGame::DoMenu() {
  // A step of 5.1 overshoots the whole 1..2 range of MenuSlide, so the clamp in Menu_Background
  // ends the slide on the next update instead of after about ten.
  const float extra = Settings[23] == 1 ? 5.0f : 0.0f;  // motion reduction switches at once
  Menu_Background();
  if (MenuLevel == 0) {
    MenuSlide -= 0.1f + extra;
    Menu_Start();
    BoardTimer = 0;
    BoardSlide = 0;
    BoardPage = 0;
  }
  if (MenuLevel == 1) {
    MenuSlide += 0.1f + extra;
    Menu_Default("Easy|Normal|Hard",
                 "For learning the ropes|Just right|When you feel like a challenge");
    DisplayScoreboard();
  }
}

void MyGame::Menu_Background() {
  const float W = ScreenWidth, H = ScreenHeight;
  FadeCLS(0, 0, 140, 8);
  SetSize(2.25f);
  DrawImg(53, W / 2, H / 2, 0);
  SetSize(1);
  SetRot((float)(Mills() / 16));
  DrawImg(53, W / 2, H / 2, 2);
  MenuSlide = std::min(2.0f, std::max(1.0f, MenuSlide));
  // Fits the logo to the width with 16 pixels each side, then limits its height to H - 196. At 800
  // by 600, s is 0.75 and the height 384, within 404; the centre lies at 208. A MenuSlide of 2
  // halves the size.
  float s = (W - 32) / 1024;
  if (s * 512 > H - 196) s = (H - 196) / 512;
  s = s / MenuSlide;
  SetSize(s);
  SetRot(0);
  DrawImg(54, W / 2, s * 256 + 16, 0);
  ResetDraw();
}

// ------------------------------------------------------------------ title items
namespace {
struct TitleItem {
  int id;
  float x, y;
  float r0, z0, r1, z1;  // radius and size factor, normal and selected
  const char* label;
  // These hold ids, as MenuSelect does, not indices into the items array.
  int left, right;  // neighbours
};
}  // namespace

void MyGame::Menu_Start() {
  const float W = ScreenWidth, H = ScreenHeight;
  // LockKeys sets this lock too, so a key still held from the previous screen must be seen up once
  // before it can quit.
  if (PlayKey(99) == 0) {
    KeyLock[99] = 0;
  } else if (KeyLock[99] == 0) {
    GameBreak = 1;
  }
  bool confirm = Joy(8) > 0.5f || Joy(10) > 0.5f;
  bool back = Joy(11) > 0.5f;
  if (Settings[13] == 1) {
    confirm = Joy(11) > 0.5f;
    back = Joy(10) > 0.5f || Joy(8) > 0.5f;
  }

  // The maximum keeps the quit icon clear of the credits icon in a narrow window: at W 480 it
  // stands at 128, not 80.
  const TitleItem items[4] = {
      {0, W / 2, H - 96, 64, 0.5f, 80, 0.75f, "Start", -1, 1},
      {-1, std::max(W / 2 - 160, 128.0f), H - 96, 32, 1, 48, 1.5f, nullptr, -2, 0},
      {1, W - 52, H - 96, 32, 0.5f, 48, 0.75f, "Options", 0, -1},
      {-2, 52, H - 96, 32, 0.5f, 48, 0.75f, "Credits", 1, -1},
  };

  auto activate = [&](int id) {
    switch (id) {
      case -2:
        Overlay = 2;
        LockKeys();
        PlaySFX(98);
        break;
      case -1: GameBreak = 1; break;
      case 0:
        // DoMenu tests MenuLevel again after Menu_Start, so the difficulty list already runs in
        // this update. Without the locks the same press could choose a difficulty at once.
        MenuLevel = 1;
        LockKeys();
        PlaySFX(98, 1.0f);
        break;
      case 1:
        Overlay = 1;
        OptionCursor = 0;
        OptionScroll = 0;
        LockKeys();
        // Launch copies this setting into DebugMode; copying it back lets the options open on the
        // value in force.
        Settings[22] = DebugMode;
        PlaySFX(98);
        break;
    }
  };

  for (const TitleItem& it : items) {
    const bool sel = MenuSelect == it.id;
    const float r = sel ? it.r1 : it.r0;
    const float z = sel ? it.z1 : it.z0;
    switch (it.id) {
      case 0:
        SetGradient(100, 255, 100, z, 0, 150, 0, z);
        Circle(it.x, it.y, r);
        SetRot(90);
        SetGradient(120, 255, 120, z, 80, 180, 80, z);
        Tri_Fix(it.x, it.y, 0.85f * r, 0.85f * r, 0.25f);
        break;
      case -1:
        SetSize(z);
        DrawImg(50, it.x, it.y, 1);
        break;
      case 1:
        SetCol(255, 255, 255, 1);
        SetSize(r / 32);
        SetRot((float)-CogAngle);
        DrawImg(50, it.x, it.y, 3);
        SetRot((float)CogAngle);
        DrawImg(50, it.x, it.y, 4);
        if (sel) CogAngle = (CogAngle + 1) % 360;
        break;
      case -2:
        SetSize(r / 32);
        DrawImg(50, it.x, it.y, 5);
        break;
    }
    if (it.label) {
      ResetDraw();
      SetSize(z + 0.25f);
      Text(it.x, it.y + r, std::string(it.label), 1);
    }

    if (sel) {
      int to = MenuSelect;
      if (Joy(3) > 0.5f && KeyLock[5] == 0) {
        to = it.left;
      } else if (Joy(1) > 0.5f && KeyLock[5] == 0) {
        to = it.right;
      }
      if (to != MenuSelect) {
        MenuSelect = to;
        // Also guards the rest of this loop: moving from item 0 to 1, the loop still reaches item
        // 1 with the direction held, and would move on again.
        LockKeys();
        PlaySFX(99, 1.0f);
      }
      if (confirm && KeyLock[10] == 0) activate(it.id);
    }

    // A first tap selects, a second tap after lifting activates.
    const int p = MouseIn_Radius(it.x, it.y, r + 16);
    // p counts pointers from 1, with 0 for none, which leaves TouchLock[0] free as the single lock
    // of the difficulty list.
    if (p > 0 && TouchDown(p - 1)) {
      if (MenuSelect == it.id && TouchLock[p] == 0) {
        activate(it.id);
      } else if (MenuSelect != it.id && TouchLock[p] == 0) {
        MenuSelect = it.id;
        LockKeys();
        PlaySFX(99, 1.0f);
      }
    }
  }

  if (!confirm) KeyLock[10] = 0;
  if (!back) KeyLock[11] = 0;
  // Releasing below 0.3 but pressing above 0.5 keeps a stick wavering around one threshold from
  // moving twice. There is no repeat here: each step needs a release.
  if (Joy(3) < 0.3f && Joy(1) < 0.3f) KeyLock[5] = 0;
  for (int i = 0; i < 10; i++)
    if (TouchDown(i) == 0) TouchLock[i + 1] = 0;
}

// ------------------------------------------------------------------ difficulty list
void MyGame::Menu_Default(std::string choices, std::string descriptions) {
  (void)descriptions;
  const float W = ScreenWidth, H = ScreenHeight;
  const int n = SplitCount(choices, '|');
  // The choice d counts from 1 and the rows i from 0, hence the d - 1 in the tests below.
  int d = Settings[101];
  bool confirmed = false;

  float h = 46, b = H - 128, t = 1;
  float t0 = b - (d - 1) * 46.0f;
  if (H > W) {
    b = H - 180;
    h = 58;
    t = 1.2f;
    t0 -= 64;  // the scroll target keeps the 46 spacing
  }
  if (AnyPointerDown == 0) TouchLock[0] = 0;
  // Covers a quarter of the remaining distance each update: 100 pixels away becomes 75, then about
  // 56.
  MenuScroll = MenuScroll - (MenuScroll - t0) / 4;

  for (int i = 0; i < n; i++) {
    const float y = MenuScroll + std::floor(i * h);
    const float hue = i == 0 ? 220 : i == 1 ? 120 : i == 2 ? 0 : (i + 4) * 50.0f;
    // Rows are opaque up to 1.2 spacings from the base line and fade to nothing at 2.4. With h 46,
    // a row 92 away gets f of about 0.33. Rows further out are skipped before the touch test, so
    // an invisible row cannot be tapped.
    const float e = std::fabs(b - y);
    float f = 1;
    if (e > 1.2f * h) f = 1 - (e - 1.2f * h) / (1.2f * h);
    if (e >= 2.4f * h) continue;

    InkRot(hue, 0.5f, 0.5f);
    SetAlpha(i == d - 1 ? 0.7f : 0.3f * f);
    Rect(228, y, 256, 32);

    if (MouseIn_Centered(228, y, 256, 32) && AnyPointerDown > 0 && TouchLock[0] == 0) {
      if (i != d - 1) {
        TouchLock[0] = 1;
        PlaySFX(98);
        // Makes the next test true as well, so one tap on another row both selects and starts it.
        d = i + 1;
        BoardPage = 0;
        BoardTimer = 0;
      }
      if (i == d - 1) {  // tested after the selection above
        TouchLock[0] = 1;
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

  if (Joy(10) < 0.3f && Joy(8) < 0.3f) KeyLock[10] = 0;
  if ((Joy(10) > 0.5f || Joy(8) > 0.5f) && PlayKey(99) == 0 && KeyLock[10] == 0) {
    LockKeys();
    confirmed = true;
  }

  // KeyLock[5] counts down to the next step and KeyLock[6] holds the following gap. A held
  // direction steps after 24, 18, 12 and 6 updates, then every 3. The floor of 3 also means a step
  // up blocks a step down in the same update.
  KeyLock[5] -= 1;
  if (KeyLock[5] < 0) KeyLock[5] = 0;
  if (KeyLock[6] <= 2) KeyLock[6] = 3;
  if (Joy(0) < 0.25f && Joy(1) < 0.25f && Joy(2) < 0.25f && Joy(3) < 0.25f) {
    KeyLock[5] = 0;
    KeyLock[6] = 24;
  }
  if ((Joy(0) > 0.5f || Joy(3) > 0.5f) && KeyLock[5] == 0) {
    KeyLock[5] = KeyLock[6];
    KeyLock[6] -= 6;
    d -= 1;
    PlaySFX(99, 1.2f);
    BoardPage = 0;
    BoardTimer = 0;
  }
  if ((Joy(2) > 0.5f || Joy(1) > 0.5f) && KeyLock[5] == 0) {
    KeyLock[5] = KeyLock[6];
    KeyLock[6] -= 6;
    d += 1;
    PlaySFX(99, 0.8f);
    BoardPage = 0;
    BoardTimer = 0;
  }
  // Wraps at both ends, and brings a stored value outside 1..n into range before it becomes
  // GameDifficulty.
  if (d <= 0) d = n;
  if (d > n) d = 1;
  Settings[101] = d;

  // Acted on only here, so that a move made in the same update is included and wrapped.
  if (confirmed) {
    PlaySFX(98);
    ScreenMode = 11;
    GameDifficulty = d;
    PointerStart = 1;
    if (Joy(10) > 0.5f || Joy(8) > 0.5f) {
      PointerStart = 0;
      BumpCursor();
    }
  }

  ResetDraw();
  SetSize(2);
  SetCol(255, 200, 200, 0.75f);
  DrawImg(52, 32, 32, 0);
  bool goBack = MouseIn_Centered(32, 32, 64, 64) && AnyPointerDown > 0 && TouchLock[0] == 0;
  if (Joy(11) < 0.3f && Joy(8) < 0.3f) KeyLock[11] = 0;
  // Action 8 also confirms above, but there LockKeys sets KeyLock[11], so one press cannot do
  // both. While PlayKey(99) is down the confirm is refused, and action 8 goes back instead.
  if ((Joy(11) > 0.5f || Joy(8) > 0.5f) && KeyLock[11] == 0) goBack = true;
  if (goBack) {
    MenuLevel = 0;
    // Keeps the press that went back from acting on the title items, or from quitting through key
    // 99.
    LockKeys();
    PlaySFX(98);
  }
}
