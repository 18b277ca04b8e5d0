// star_sweeper.cpp — Star Sweeper's part of the program: its identity, its
// loader entries and the five hooks the standard screens call.
#include <cstdint>
#include <cstring>

#include "sweeper.h"

using namespace sweeper;

const GameIdentity kGameIdentity = {551, "Star Sweeper", "Sweep the stars clean"};

namespace {
constexpr int kFirstLoaderStep = 20;  // after the framework's own images and sounds
// Set by Ingame when it pauses, so the play log can tell a resume.
bool pausedByPlayer = false;
}  // namespace

bool MyGame::GameLoaderStep(int at) {
  const int k = at - kFirstLoaderStep;
  if (k == 0) {
    LoadImg(kImgGfx, "gfx", kSpriteSide);
    return true;
  }
  if (k >= 1 && k <= kSoundCount) {
    LoadSFX(k);
    return true;
  }
  if (k == kSoundCount + 1) {
    PaintStars(*this);
    return true;
  }
  if (k == kSoundCount + 2) {
    MakeRadar(*this);
    return true;
  }
  if (k == kSoundCount + 3) {
    LoadBannerFont(*this);
    return true;
  }
  if (k == kSoundCount + 4) {
    LoadBannerShader(*this);
    return true;
  }
  if (k == kSoundCount + 5) {
    MakeLights(*this);
    return true;
  }
  return false;
}

void MyGame::FlushGame() {
  // The play lives outside the game object: named, so that a recording made
  // from code starts from it and a replay's check of the state covers it.
  TrackState(&P, sizeof(P));
  TrackState(&pausedByPlayer, sizeof(pausedByPlayer));
  Paused = 0;
  GameEnded = 0;
  EndTimer = 0;
  std::memset(GameVars, 0, sizeof(GameVars));
  std::memset(Particle, 0, sizeof(Particle));
  std::memset(Particle2, 0, sizeof(Particle2));
  CamX = CamY = CamX2 = CamY2 = 0;
  std::memset(&P, 0, sizeof(P));
  pausedByPlayer = false;
}

void MyGame::LoadGame() {
  FlushGame();
  if (Settings[kSlotPlays] < INT32_MAX) Settings[kSlotPlays] += 1;
  PlayMusic(kMusic);
  const Difficulty& d = DifficultyOf(GameDifficulty);
  LogLine(*this, fstr("%s, %i ships", d.name, d.ships));
  NewPlay(*this, GameDifficulty);
  ScreenMode = kModePlaying;
}

void MyGame::DoGame() {
  // Back here after a pause that did not end the play: it was resumed.
  if (pausedByPlayer) {
    pausedByPlayer = false;
    if (GameEnded == 0) LogLine(*this, fstr("Resumed at %i points", (int)Score));
  }
  // After the end the field plays on under the banner, without a ship.
  Controls c;
  if (GameEnded == 0) c = ReadControls(*this);
  Step(*this, c);
  DrawPlay(*this);
  // The music sinks as the banner shows.
  if (GameEnded != 0) MusicPitch(1.0f - EndTimer / 400.0f);
}

void MyGame::Ingame() {
  ResetDraw();
  SetSize(0.75f);
  SetCol(255, 255, 255, PointerStart ? 0.6f : 0.25f);
  bool pause = Button(kImgIcons, 32, 32, kIconPause) != 0;
  // Escape, Start or Back pauses when pressed during the play: one still held
  // from starting or resuming it went down before and does nothing.
  if (PlayKeyPressed(kFixedCancel) || JoyPressed(kActionStart) || JoyPressed(kActionBack))
    pause = true;
  if (pause && GameEnded == 0) {
    Paused = 1;
    PauseSelect = kPauseResume;
    LockKeys();
    pausedByPlayer = true;
    LogLine(*this, fstr("Paused at %i points", (int)Score));
  }
}

void MyGame::EndGame(int code) {
  if (GameEnded != 0) return;
  GameEnded = code;
  EndCode = code;
  EndTimer = 0;
  if (code == kEndQuit) LogLine(*this, fstr("Quit at %i points", (int)Score));
}
