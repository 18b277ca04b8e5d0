// MyGame.h — the game object: the loop, the standard screens and the Test Game.
//
// One static object, ThisGame, derives from TavikCore and calls the framework
// on itself. Sections follow the files in src/game/: loop, screen_flow,
// options, redefine_keys, name_entry, pause_loading, particles, credits,
// scoreboards, test_game, bindings, save_files.
#pragma once

#include <string>

#include "TavikCore.h"

constexpr int kSettings = 200;
constexpr int kLocks = 100;
constexpr int kScoreTable = 22000;
constexpr int kParticleSlots = 260; // storage; the particle pass walks kParticlesLive
constexpr int kParticlesLive = 256;
constexpr int kCreditLines = 1024;
constexpr int kGameVars = 1024;
constexpr int kBoardEntries = 20;  // one scoreboard's share of ScoreTable
constexpr int kScoreBoards = kScoreTable / kBoardEntries;

// Settings slots with a fixed meaning (0..99 go to the settings file, 100..199
// to the score file).
constexpr int kSlotSfxVolume = 0;
constexpr int kSlotMusicVolume = 1;
constexpr int kSlotInvertY = 10;
constexpr int kSlotOverscan = 20;
constexpr int kSlotDebugStats = 22;
constexpr int kSlotMotionReduction = 23;
constexpr int kSlotPlays = 100;
constexpr int kSlotDifficulty = 101;
constexpr int kSliderTop = 10;  // volumes and overscan step 0..10

// Benchmark state of the Test Game.
extern int ms60, chug, step, ScrollX;
extern std::string ScrollText;

// Set from a signal handler: SIGINT/SIGTERM ask for the same orderly quit as F4.
extern volatile int QuitRequested;

class MyGame : public TavikCore {
 public:
  MyGame();

  // ============================================================ shared game fields
  int Settings[kSettings] = {};
  int KeyLock[kLocks] = {};
  int TouchLock[kLocks] = {};
  int AnyPointerDown = 0;
  float Delta = 1;
  int LastTick = 0, ThisTick = 0;
  float JoyX = 0, JoyY = 0;
  int ScreenMode = 0;
  int Overlay = 0;
  int Paused = 0;
  int GameEnded = 0;
  int EndCode = 0;
  int EndTimer = 0;
  int ScoreTable[kScoreTable] = {};

  // ============================================================ loop (loop.cpp)
  int Launch(const char* path); // 0 after a normal run, non-zero when no window opened
  void GameLoop();
  void KeepAlive();
  void Update();
  void Render();
  void Loader();
  void EndBanner();

  // ============================================================ screen flow (screen_flow.cpp)
  int MenuLevel = 0;
  int MenuSelect = 0;
  float MenuSlide = 1;
  float MenuScroll = 0;
  int CogAngle = 0;
  int GameDifficulty = 0;
  int PointerStart = 0;
  void LoopTarget();
  void DoMenu();
  void LoadMenu();
  void Menu_Start();
  void Menu_Default(std::string choices, std::string descriptions);
  void Menu_Background();

  // ============================================================ options (options.cpp)
  int RowY = 0, OptionScroll = 0, OptionCursor = 0, RowIndex = 0, DragLastY = 0;
  void Options();
  void OptionsList();
  void AddOptionLabel(std::string text);
  int AddLinearOption(int slot, int icon, std::string caption, int max);
  int AddToggleOption(int slot, int icon, std::string caption, std::string text0,
                      std::string text1);
  struct OptionRow {
    int index = 0;
    bool selected = false, visible = false, tapped = false;
    float cx = 0, y = 0;
  };
  OptionRow BeginOptionRow(int icon, const std::string& caption);
  void OptionRowTapAndRelease(const OptionRow& row);
  void EndOptionRow();

  // ============================================================ redefine keys (redefine_keys.cpp)
  int RedefRow = -1, RedefCol = 0;
  int CaptureLockPolls = 0, CaptureTimer = 0, TestTimer = 0;
  void RedefineKeys();

  // ============================================================ name entry (name_entry.cpp)
  void EnterYourName();
  std::string ShowName();

  // ============================================================ pause and loading (pause_loading.cpp)
  int PauseSelect = 1, PauseSlide = 0, PauseTimer = 0;
  void PauseMenu();
  void LoadingScreen();

  // ============================================================ particles and backdrop (particles.cpp)
  float Particle[kParticleSlots][10] = {};
  float Particle2[kParticleSlots][10] = {}; // reserved for the game; the framework never reads it
  float CamX = 0, CamY = 0, CamX2 = 0, CamY2 = 0;
  void DoParticles();
  void MakePlatBG();
  void AddPlatBG();

  // ============================================================ credits (credits.cpp)
  std::string CreditLine[kCreditLines];
  int CreditCount = 0;
  float CreditScroll = 0;
  void AddCredits(std::string text);
  void AddDefaultCredits();
  void Credits();

  // ============================================================ scoreboards (scoreboards.cpp)
  int BoardTimer = 0, BoardSlide = 0, BoardPage = 0;
  void HandleDefaultScoreboards();
  void DisplayScoreboard();

  // ============================================================ test game (test_game.cpp)
  float GameVars[kGameVars] = {};
  float& Score = GameVars[0];
  unsigned char GameBlockA[41000];    // reserved game state, unused by the Test Game
  unsigned char GameBlockB[48400000]; // reserved game state, unused by the Test Game
  void FlushGame();
  void LoadGame();
  void DoGame();
  void Ingame();
  void EndGame(int code);

  // ============================================================ bindings (bindings.cpp)
  void KeyDefaults();
  void LockKeys();

  // ============================================================ save files (save_files.cpp)
  void Load();
  void Save();
};

extern MyGame ThisGame;
void Heartbeat();
// The folder part of the program's path ("." when it has none).
void HomeFolderOf(const char* path, char* out, size_t size);
// The benchmark's caption for a phase step, or nullptr for an unloaded phase.
const char* BenchmarkCaption(int step);
