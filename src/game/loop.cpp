// loop.cpp — the game object, start-up, the update/render schedule, the loader
// and the end-of-game banner.
//
// Owns: ThisGame, Launch, GameLoop, KeepAlive, Update, Render, Loader,
// EndBanner, Heartbeat and the quit signal. Leans on every screen file and on
// the framework for drawing, input, audio and files.
#include <csignal>
#include <cstring>

#include "MyGame.h"

MyGame ThisGame;
volatile int QuitRequested = 0;

// The keyword behind the scramble table: 19 letters and spaces.
static const char kGameKeyword[] = "Tavik plays fair ok";

// The schedule, in milliseconds of Mills.
constexpr int kFocusedStepMs = 16;
constexpr int kPausedStepMs = 32;
constexpr int kUnfocusedStepMs = 150;
// A schedule this far ahead of the clock means the clock went back: start afresh.
constexpr int kResyncMs = 10000;
// Delta: the interval is limited to 5..128 ms and measured in nominal 60 Hz
// steps, divided in double so that it lands on the nearest float.
constexpr float kDeltaMinMs = 5, kDeltaMaxMs = 128;
constexpr double kNominalStepMs = 16.666666666666668;

static void OnQuitSignal(int) { QuitRequested = 1; }

MyGame::MyGame() {}

void Heartbeat() { ThisGame.KeepAlive(); }

void HomeFolderOf(const char* path, char* out, size_t size) {
  snprintf(out, size, ".");
  if (!path) return;
  const char* cut = nullptr;
  for (const char* c = path; *c; c++)
    if (*c == '/' || *c == '\\') cut = c;
  if (cut) snprintf(out, size, "%.*s", (int)(cut - path), path);
}

// ------------------------------------------------------------------ Launch
int MyGame::Launch(const char* path) {
  HomeFolderOf(path, home, sizeof(home));

  // Ctrl+C and a polite kill ask for the same orderly quit as F4.
  struct sigaction sa;
  std::memset(&sa, 0, sizeof(sa));
  sa.sa_handler = OnQuitSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  Begin(550, "Test Game");
  if (!window) {
    fprintf(stderr, "TavikFrame: no window could be opened (is a display available?)\n");
    Terminate();
    return 1;
  }
  SetKeyword(kGameKeyword);
  Smooth(0);
  std::memset(Settings, 0, sizeof(Settings));
  Settings[0] = 7;
  Settings[1] = 7;
  Settings[10] = 1;
  Settings[101] = 2;
  KeyDefaults();
  Load();
  AddDefaultCredits();
  DebugMode = Settings[22];
  LoadTo = 1;
  ScreenMode = 0;
  GameDifficulty = 0;
  MenuLevel = 0;
  Overlay = 0;
  MenuSlide = 1.0f;
  FlushGame();
  NextUpdate = 0;
  NextRender = 0;
  GameLoop();
  Save();
  return 0;
}

void MyGame::GameLoop() {
  GameBreak = 0;
  while (GameBreak == 0) KeepAlive();
  Terminate();
}

// ------------------------------------------------------------------ KeepAlive
void MyGame::KeepAlive() {
  if (QuitRequested) GameBreak = 1;
  SFXVol = Settings[0] / 10.0f;
  MusicVol = Settings[1] / 10.0f;
  Overscan = Settings[20] / 50.0f;

  if (Active == 1) {
    const int stepMs = Paused == 1 ? kPausedStepMs : kFocusedStepMs;
    if (Mills() >= NextUpdate) {
      NextUpdate = Mills() + stepMs;
      Update();
    }
    if (Mills() < NextUpdate - kResyncMs) {
      NextUpdate = Mills() + stepMs;
      Update();
    }
    if (Mills() >= NextRender) {
      NextRender = Mills() + stepMs;
      Render();
    }
    if (Mills() < NextRender - kResyncMs) {
      NextRender = Mills() + stepMs;
      Render();
    }
    if (Paused == 0) MusicHandler();
  }
  // Read afresh: the update above may have seen the focus go.
  if (Active <= 0) {
    if (Mills() > NextUpdate) {
      NextUpdate += kUnfocusedStepMs;
      PollInput(Settings[10]);
    }
    if (Mills() < NextUpdate - kResyncMs) {
      NextUpdate = Mills() + kUnfocusedStepMs;
      PollInput(Settings[10]);
    }
    if (Mills() > NextRender) {
      NextRender += kUnfocusedStepMs;
      Render();
    }
    if (Mills() < NextRender - kResyncMs) {
      NextRender = Mills() + kUnfocusedStepMs;
      Render();
    }
    Rest(kUnfocusedStepMs);
  }
}

// ------------------------------------------------------------------ Update
void MyGame::Update() {
  AnyPointerDown = mdall();
  LastTick = ThisTick;
  ThisTick = Mills();
  float d = (float)(ThisTick - LastTick);
  if (d > kDeltaMaxMs) d = kDeltaMaxMs;
  if (d < kDeltaMinMs) d = kDeltaMinMs;
  Delta = (float)(d / kNominalStepMs);
  JoyX = Joy(1) - Joy(3);
  JoyY = Joy(2) - Joy(0);
  PollInput(Settings[10]);
  ResetDraw();
  if (LoadTo > 0) {
    Loader();
    BufferGame();
    return;
  }
  LoopTarget();
  EndBanner();
  BufferGame();
}

void MyGame::Render() { RenderGame(ScreenWidth, ScreenHeight); }

// ------------------------------------------------------------------ Loader
void MyGame::Loader() {
  int worked = 1;
  switch (LoadTo) {
    case 1: LoadFont(51, "entplain.png"); break;
    case 2: LoadImg(60, "TavikLogo", 32); break;
    case 3: LoadImg(50, "icons", 64); break;
    case 4: LoadImg(55, "particles", 32); break;
    case 5: LoadSFX(95); break;
    case 6:
      PlaySFX(95, 1.0f);
      LoadSFX(1);
      break;
    case 7: LoadImg(52, "options", 32); break;
    case 8: LoadSFX(99); break;
    case 9: LoadSFX(98); break;
    case 10: LoadImg(53, "menu", 504); break;
    case 11: LoadImg(54, "logo", 1024); break;
    case 12: CreateBuffer(56, 1024); break;
    case 13: MakePlatBG(); break;
    case 20: LoadImg(0, "gfx", 32); break;
    default: worked = 0; break;
  }
  LoadTo += 1;
  LoadingScreen();
  if (LoadTo > 120 && !worked) LoadTo = 0;
}

// ------------------------------------------------------------------ end banner
void MyGame::EndBanner() {
  if (GameEnded != 0) {
    EndTimer += 1;
    if (EndTimer > 120) ScreenMode = 1;
  }
  if (GameEnded == 0 && EndTimer > 0) {
    EndTimer -= 3;
    if (EndTimer < 0) EndTimer = 0;
  }
  if (EndTimer <= 0) return;

  ResetDraw();
  int a = 2 * EndTimer;
  if (a > 120) a = 120;
  int b = 3 * EndTimer;
  float alpha = EndTimer / 80.0f + 0.1f;
  if (alpha > 0.4f) alpha = 0.4f;
  const bool still = Settings[23] == 1;
  if (still) {
    a = 240;
    b = 360;
    alpha = 0.4f;
  }
  const char* w1 = "Game";
  const char* w2 = "Over";
  switch (EndCode) {
    case -1: w1 = "Quit", w2 = "Game"; break;
    case 2: w1 = "Level", w2 = "Complete"; break;
    case 3: w1 = "Well", w2 = "Done"; break;
    case 4: w1 = "Time", w2 = "Up"; break;
    default: break;
  }
  LockKeys();
  KeyLock[5] = 50;

  const float cx = ScreenWidth / 2, cy = ScreenHeight / 2;
  const bool ended = GameEnded != 0;
  struct Square {
    int r, g, bl;
    float rotEnded, rotFading;
    int side;
  } squares[3] = {
      {128, 128, 0, (float)b, (float)(360 - b), 12 * a},
      {128, 64, 0, (float)-b, (float)(b - 360), 10 * a},
      {0, 0, 0, 0, 0, 8 * a},
  };
  for (const Square& s : squares) {
    SetCol(s.r, s.g, s.bl, alpha);
    SetRot(ended ? s.rotEnded : s.rotFading);
    Rect(cx, cy, (float)s.side);
  }

  ResetDraw();
  SetSize(1.5f);
  int o = (EndTimer - 20) * 32;
  if (o > 0) o = 0;
  if (still) o = 0;
  Text(0.4f * ScreenWidth - o, cy - 24, std::string(w1), 1);
  Text(0.6f * ScreenWidth + o, cy + 24, std::string(w2), 1);
}
