// loop.cpp — the game object, start-up, the update/render schedule, the loader
// and the end-of-game banner.
//
// Owns: ThisGame, Launch, GameLoop, KeepAlive, Update, Render, Loader,
// EndBanner, Heartbeat and the quit signal. Calls the game's own part
// (kGameIdentity, GameLoaderStep, FlushGame) at launch and loading. Leans on
// every screen file and on the framework for drawing, input, audio and files.
#include <cstring>

#include "MyGame.h"
#include "core_doors.h"
#include "data_path.h"
#include "shell_state.h"

MyGame ThisGame;
volatile int QuitRequested = 0;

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

MyGame::MyGame() : CreditLine(CreditLineStore) {}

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
  QuitOnRequests(&QuitRequested);

  ReplayLaunchBegins(*this);
  Begin(kGameIdentity.number, kGameIdentity.title);
  ReplayAfterBegin(*this);
  // An installed or read-only game keeps the player's files in the player's
  // data folder instead; the first lines after the window's say which.
  ChooseHome(path);
  CheckDataFolder();
  // --watch: the folders the data folder is put together from, followed too.
  WatchDataSources(DataPath(DataRoot(*this), GameNum, "", ""));
  WindowIcon("logo");  // the title menu's logo: a task bar shows the game
  // One copy saves into a home folder: two copies each writing their whole
  // state would lose each other's changes, or pair one copy's settings with
  // the other's sealed scores, which clears every scoreboard.
  HomeShared = LockHome() ? 0 : 1;
  if (HomeShared == 1) Debuglog(fstr("Home Folder In Use '%s' - nothing will be saved", home));
  if (!WindowMade() && !ReplayWithoutWindow()) {
    fprintf(stderr, "TavikFrame: no window could be opened (is a display available?)\n");
    Terminate();
    return 1;
  }
  SetKeyword(kGameIdentity.keyword);
  Smooth(0);
  std::memset(Settings, 0, sizeof(Settings));
  Settings[kSlotSfxVolume] = 7;
  Settings[kSlotMusicVolume] = 7;
  Settings[kSlotInvertY] = 1;
  Settings[kSlotDifficulty] = 2;
  KeyDefaults();
  Load();
  AddDefaultCredits();
  DebugMode = Settings[kSlotDebugStats];
  LoadTo = 1;
  ScreenMode = kModeTitle;
  GameDifficulty = 0;
  MenuLevel = kLevelTitleItems;
  Overlay = kOverlayNone;
  MenuSlide = 1.0f;
  FlushGame();
  NextUpdate = 0;
  NextRender = 0;
  GameLoop();
  Save();
  return ReplayLaunchEnds(*this);
}

void MyGame::GameLoop() {
  GameBreak = 0;
  while (GameBreak == 0) KeepAlive();
  ReplayLoopEnds(*this);
  Terminate();
}

// ------------------------------------------------------------------ KeepAlive
// The schedule's own readings of the clock (ScheduleClock) are not part of
// the play: a recording keeps what the updates, polls and renders read
// (RunUpdate, RunPoll, RunRender), and a replay runs those from its tape.
void MyGame::KeepAlive() {
  if (QuitRequested) GameBreak = 1;
  if (ReplayRunsLoop(*this)) return;
  WatchDataStep();  // --watch: changed data files reloaded
  SFXVol = Settings[kSlotSfxVolume] / 10.0f;
  MusicVol = Settings[kSlotMusicVolume] / 10.0f;
  Overscan = Settings[kSlotOverscan] / 50.0f;

  if (Active == 1) {
    const int stepMs = Paused == 1 ? kPausedStepMs : kFocusedStepMs;
    if (ScheduleClock(*this) >= NextUpdate) {
      NextUpdate = ScheduleClock(*this) + stepMs;
      RunUpdate(*this);
    }
    if (ScheduleClock(*this) < NextUpdate - kResyncMs) {
      NextUpdate = ScheduleClock(*this) + stepMs;
      RunUpdate(*this);
    }
    if (ScheduleClock(*this) >= NextRender) {
      NextRender = ScheduleClock(*this) + stepMs;
      RunRender(*this);
    }
    if (ScheduleClock(*this) < NextRender - kResyncMs) {
      NextRender = ScheduleClock(*this) + stepMs;
      RunRender(*this);
    }
    if (Paused == 0) MusicHandler();
  }
  // Read afresh: the update above may have seen the focus go.
  if (Active <= 0) {
    if (ScheduleClock(*this) > NextUpdate) {
      NextUpdate += kUnfocusedStepMs;
      RunPoll(*this);
    }
    if (ScheduleClock(*this) < NextUpdate - kResyncMs) {
      NextUpdate = ScheduleClock(*this) + kUnfocusedStepMs;
      RunPoll(*this);
    }
    if (ScheduleClock(*this) > NextRender) {
      NextRender += kUnfocusedStepMs;
      RunRender(*this);
    }
    if (ScheduleClock(*this) < NextRender - kResyncMs) {
      NextRender = ScheduleClock(*this) + kUnfocusedStepMs;
      RunRender(*this);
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
  JoyX = Joy(kActionRight) - Joy(kActionLeft);
  JoyY = Joy(kActionDown) - Joy(kActionUp);
  PollInput(Settings[kSlotInvertY]);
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
    case 1: LoadFont(kImgFont, "entplain.png"); break;
    case 2: LoadImg(kImgTavikLogo, "TavikLogo", 32); break;
    case 3: LoadImg(kImgIcons, "icons", 64); break;
    case 4: LoadImg(kImgParticles, "particles", 32); break;
    case 5: LoadSFX(kSfxReturn); break;
    case 6: PlaySFX(kSfxReturn, 1.0f); break;
    case 7: LoadImg(kImgOptions, "options", 32); break;
    case 8: LoadSFX(kSfxMove); break;
    case 9: LoadSFX(kSfxConfirm); break;
    case 10: LoadImg(kImgMenu, "menu", 504); break;
    case 11: LoadImg(kImgLogo, "logo", 1024); break;
    case 12: CreateBuffer(kImgBackdrop, 1024); break;
    case 13: MakePlatBG(); break;
    default: worked = 0; break;
  }
  // The game's own entries come after the framework's at the same step.
  if (GameLoaderStep(LoadTo)) worked = 1;
  LoadTo += 1;
  LoadingScreen();
  if (LoadTo > 120 && !worked) LoadTo = 0;
}

// ------------------------------------------------------------------ end banner
void MyGame::EndBanner() {
  if (GameEnded != 0) {
    EndTimer += 1;
    if (EndTimer > 120) ScreenMode = kModeReturnToMenu;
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
  const bool still = Settings[kSlotMotionReduction] == 1;
  if (still) {
    a = 240;
    b = 360;
    alpha = 0.4f;
  }
  const char* w1 = "Game";
  const char* w2 = "Over";
  switch (EndCode) {
    case kEndQuit: w1 = "Quit", w2 = "Game"; break;
    case kEndLevelComplete: w1 = "Level", w2 = "Complete"; break;
    case kEndWellDone: w1 = "Well", w2 = "Done"; break;
    case kEndTimeUp: w1 = "Time", w2 = "Up"; break;
    default: break;
  }
  // Every update while it shows, so the menus ignore input until it is gone.
  LockKeys();
  KeyLock[kLockMenuSide] = 50;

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
