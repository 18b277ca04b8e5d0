// test_game.cpp — the Test Game: a renderer benchmark with timed phases.
//
// Owns: its identity (number 550, title, keyword), its loader entries, the
// benchmark state (ms60, chug, step, ScrollX, ScrollText), FlushGame,
// LoadGame, DoGame (phase clock, log lines, captions, the image grid and its
// blend variant, the fans, the per-update reload, the scroller), Ingame (the
// pause button and keys) and EndGame. Leans on the phase table
// (benchmark_phases.def), drawing, images, text, music and the file
// primitives (the log "debuglog.txt").
#include "test_game.h"

#include <cstdint>
#include <cstring>

#include "benchmark_phases.h"

// The keyword behind the scramble table: 19 letters and spaces.
const GameIdentity kGameIdentity = {550, "Test Game", "Tavik plays fair ok"};

bool MyGame::GameLoaderStep(int at) {
  switch (at) {
    case 6: LoadSFX(kSfxGame); return true;  // after the chime the framework plays
    case 20: LoadImg(kImgGfx, "gfx", 32); return true;
    default: return false;
  }
}

int ms60 = 0, chug = 0, step = 0, ScrollX = 0;

// Its width at size 2 (8,868 units) sets how long a run lasts: about 27
// seconds, long enough to pass every phase.
std::string ScrollText =
    "Hello Sam! Thank you for helping us test TavikFrame. This is a special benchmark, built to "
    "find out what causes the slowdown or stutter you see on your system. Please let it run its "
    "full course and do not touch anything, as each phase is timed and logged. Thanks a lot for "
    "your patience and help! When it is done, please post your results.";

void MyGame::FlushGame() {
  Paused = 0;
  GameEnded = 0;
  EndTimer = 0;
  std::memset(GameBlockA, 0, sizeof(GameBlockA));
  std::memset(GameBlockB, 0, sizeof(GameBlockB));
  std::memset(GameVars, 0, sizeof(GameVars));
  std::memset(Particle, 0, sizeof(Particle));
  std::memset(Particle2, 0, sizeof(Particle2));
  CamX = CamY = CamX2 = CamY2 = 0;
}

void MyGame::LoadGame() {
  FlushGame();
  // The count stops at the largest int instead of overflowing.
  if (Settings[kSlotPlays] < INT32_MAX) Settings[kSlotPlays] += 1;
  PlayMusic("Internet.ogg");
  ms60 = Mills();
  chug = 0;
  step = kBenchFirstStep;
  ScrollX = 720;
  WriteFile("debuglog.txt");
  ScreenMode = kModePlaying;
}

const BenchPhase* BenchmarkPhase(int s) {
  const int test = BenchTestNumber(s);
  for (const BenchPhase& p : kBenchPhases)
    if (test >= p.firstTest && test <= p.lastTest) return &p;
  return nullptr;
}

const char* BenchmarkCaption(int s) {
  const BenchPhase* phase = BenchmarkPhase(s);
  return phase ? phase->caption : nullptr;
}

void MyGame::DoGame() {
  const float W = ScreenWidth, H = ScreenHeight;
  FadeCLS(0, 0, 80, 8);
  ResetDraw();

  chug += 1;
  if (chug > 59) {
    chug = 0;
    step += 1;
    WriteLine(fstr("Test %i - Took %i", BenchTestNumber(step - 1), Mills() - ms60));
    ms60 = Mills();
  }

  const BenchPhase* phase = BenchmarkPhase(step);
  const PhaseLoad load = phase ? phase->load : PhaseLoad::kScrollerOnly;
  if (phase) Text(W / 2, H - 180, std::string(phase->caption), 1);

  if (load == PhaseLoad::kReloadLogo) LoadImg(kImgTavikLogo, "TavikLogo", 32);
  const bool grid = load == PhaseLoad::kImageGrid;
  const bool blendGrid = load == PhaseLoad::kBlendGrid;
  if (grid || blendGrid) {
    int n = 0;
    for (int i = 0; i < 25; i++) {
      for (int j = 0; j < 25; j++, n++) {
        const float s = Sin(120.0f - i - j);
        if (blendGrid) SetBlend(i <= 9 ? 1 : 3);
        SetSize(s);
        DrawImg(kImgTavikLogo, W / 2 - 200 + 16 * j, H / 2 - 400 * s + 16 * i, n);
      }
    }
  }
  if (load == PhaseLoad::kFans) {
    SetRot((float)(Mills() / 12));
    SetGradient(120, 0, 80, 0.35f, 0, 0, 0, 0);
    Fan(W, H, 0.85f * W);
    SetRot((float)(-Mills() / 3));
    SetGradient(40, 0, 120, 0.35f, 0, 0, 0, 0);
    Fan(0, H, 0.85f * W);
  }

  ResetDraw();
  SetGradient(0, 0, 0, 1, 180, 220, 255, 1);
  SetSize(2);
  ScrollX -= 6;
  float x = (float)ScrollX;
  for (char c : ScrollText) {
    const float w = StringWidth(c);
    x += w / 2;
    if (x > -64 && x < W + 64) Text(x, H - 128, c, 1);
    x += w / 2;
  }
  if (x < -128) EndGame(kEndGameOver);
}

void MyGame::Ingame() {
  ResetDraw();
  SetSize(1);
  SetCol(255, 255, 255, PointerStart == 0 ? 0.0f : 0.4f);  // invisible but still works
  if (Button(kImgIcons, 32, 32, kIconPause)) {
    Paused = 1;
    LockKeys();
    PauseSelect = kPauseResume;
  }
  // The lock follows Enter and Start, the keys that start a game, while Escape
  // or Start pauses: kept so, although a held Escape pauses again on resuming.
  if (PlayKey(kFixedConfirm) == 0 && Joy(kActionStart) < 0.3f) KeyLock[kLockPauseKey] = 0;
  if ((PlayKey(kFixedCancel) || Joy(kActionStart) > 0.5f) && KeyLock[kLockPauseKey] == 0) {
    Paused = 1;
    PauseSelect = kPauseResume;
    LockKeys();
  }
}

void MyGame::EndGame(int code) {
  if (GameEnded != 0) return;
  GameEnded = code;
  EndCode = code;
  EndTimer = 0;
}
