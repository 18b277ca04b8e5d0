// MyGame.h — the game object: the loop, the standard screens and the hooks a
// game fills in.
//
// One static object, ThisGame, derives from TavikCore and calls the framework
// on itself. Sections follow the files in src/shell/: loop, screen_flow,
// options, redefine_keys, name_entry, pause_loading, particles, credits,
// scoreboards, bindings, save_files. The section "the game's own part" is not
// in the framework library: each game defines it in its own sources (the Test
// Game's are in games/test_game/), and the linker joins the two. The numbers the screens share
// (settings slots, screen modes and overlays, key locks, sound and image slots)
// are named below, before the class; the input numbers are the framework's
// (TavikKeys.h).
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "TavikCore.h"

constexpr int kSettings = 200;
constexpr int kLocks = 100;
constexpr int kScoreTable = 22000;
constexpr int kParticleSlots = 260;  // storage; the particle pass walks kParticlesLive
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
constexpr int kSlotSwapConfirm = 13;  // the title items swap confirm and back; no row sets it
constexpr int kSlotOverscan = 20;
constexpr int kSlotDebugStats = 22;
constexpr int kSlotMotionReduction = 23;
constexpr int kSlotUserId = 24;  // three words, 24..26: date, time, random number
constexpr int kSlotUserIdCheck = 27;
constexpr int kSlotName = 50;  // 50..55: two 6-bit letter codes each (bits 0..5 and 8..13)
constexpr int kSlotPlays = 100;
constexpr int kSlotDifficulty = 101;
constexpr int kSlotUserIdCopy = 124;  // 124..126, the score file's copy of the user ID
constexpr int kSlotUserIdCopyCheck = 127;
constexpr int kSliderTop = 10;  // volumes and overscan step 0..10
constexpr int kNoSlot = -1;     // an option row that stores nothing and only acts

// ScreenMode: which screen runs when no overlay shows.
constexpr int kModeTitle = 0;
constexpr int kModeReturnToMenu = 1;  // one update: scores entered and saved
constexpr int kModePlaying = 10;
constexpr int kModeStarting = 11;  // one update: LoadGame
// Overlay: the screen laid over the screen mode.
constexpr int kOverlayNone = 0;
constexpr int kOverlayOptions = 1;
constexpr int kOverlayCredits = 2;
constexpr int kOverlayRedefineKeys = 3;
constexpr int kOverlayNameEntry = 4;
// MenuLevel and MenuSelect of the title screen.
constexpr int kLevelTitleItems = 0, kLevelDifficulty = 1;
constexpr int kItemCredits = -2, kItemQuit = -1, kItemStart = 0, kItemOptions = 1;
// PauseSelect: the buttons of the pause bar, left to right.
constexpr int kPauseQuit = 0, kPauseResume = 1, kPauseOptions = 2;
// EndCode: what ended the game, which picks the banner's words.
constexpr int kEndQuit = -1, kEndGameOver = 1, kEndLevelComplete = 2, kEndWellDone = 3,
              kEndTimeUp = 4;

// KeyLock: one lock per purpose, named by the screen that owns it. Screens
// reuse indices (only one runs at a time); LockKeys sets every lock.
// Title and difficulty list: left/right (on the list, the repeat countdown);
// the end banner holds it while it shows.
constexpr int kLockMenuSide = 5;
constexpr int kLockMenuDelay = 6;     // difficulty list: current repeat delay, in updates
constexpr int kLockMenuConfirm = 10;  // title and difficulty list
constexpr int kLockMenuBack = 11;     // title and difficulty list
constexpr int kLockMenuEscape = 99;   // title: Escape quits
constexpr int kLockOptionsUpDown = 0;
constexpr int kLockOptionsFire = 2;  // fire and tap; -1 while the list is dragged
constexpr int kLockOptionsSide = 5;
constexpr int kLockOptionsBack = 15;
constexpr int kLockRedefNav = 0;
constexpr int kLockRedefCapture = 66;  // the capture state, kCapture* below
constexpr int kLockNameRepeat = 0;     // name entry: up/down repeat countdown
constexpr int kLockNameSide = 1;
constexpr int kLockNameInterval = 2;  // name entry: current repeat interval
constexpr int kLockNameButton = 11;
constexpr int kLockPauseSide = 1;
constexpr int kLockPauseConfirm = 10;
constexpr int kLockBoardPage = 13;
constexpr int kLockCreditsClose = 15;
constexpr int kLockPauseKey = 98;  // playing: the key that opens the pause menu
// TouchLock is kept per pointer (index pointer + 1); the difficulty list keeps
// its lock on any pointer in the spare index 0.
constexpr int kTouchListLock = 0;
// The redefine screen's capture state. LockKeys leaves it at 1, so the screen
// always starts by waiting for button 1 to be let go.
constexpr int kCaptureIdle = 0, kCaptureWaitRelease = 1, kCaptureOn = 2;

// Sound slots (audio/NN.wav).
constexpr int kSfxGame = 1;     // the game's own effect; the Test Game only loads it
constexpr int kSfxReturn = 95;  // back to the menu, and the chime while loading
constexpr int kSfxConfirm = 98;
constexpr int kSfxMove = 99;  // the tick of a moving cursor

// Image slots.
constexpr int kImgGfx = 0;  // the game's own sprite sheet
constexpr int kImgIcons = 50;
constexpr int kImgFont = 51;
constexpr int kImgOptions = 52;
constexpr int kImgMenu = 53;
constexpr int kImgLogo = 54;
constexpr int kImgParticles = 55;
constexpr int kImgBackdrop = 56;  // a pixel buffer, tiled once at loading
constexpr int kImgTavikLogo = 60;
// Frames of the "icons" sheet.
constexpr int kIconPause = 0;  // pause, and resume on the pause bar
constexpr int kIconQuit = 1;
constexpr int kIconCogOuter = 3, kIconCogInner = 4;  // two layers turning apart
constexpr int kIconCredits = 5;
constexpr int kIconTile = 8;  // the backdrop's tile
// Frames of the "options" sheet: the back button and the rows' icons.
constexpr int kOptBack = 0, kOptSfx = 1, kOptMusic = 2, kOptScreen = 3, kOptDebug = 6,
              kOptController = 7, kOptInvert = 8, kOptName = 10, kOptMotion = 11;
// Frames of the "menu" sheet: the title backdrop.
constexpr int kMenuBackdrop = 0, kMenuHalo = 2;

// The game's identity, set at launch: its number (which names its data folder,
// Data/<number>/, and its save files), its window title and the keyword of the
// text scrambler. Defined by the game, not the framework library.
struct GameIdentity {
  int number;
  const char* title;
  const char* keyword;  // the game's own sentence; any text works
};
extern const GameIdentity kGameIdentity;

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
  int ScreenMode = kModeTitle;
  int Overlay = kOverlayNone;
  int Paused = 0;
  int GameEnded = 0;
  int EndCode = 0;
  int EndTimer = 0;
  int ScoreTable[kScoreTable] = {};

  // ============================================================ loop (loop.cpp)
  int Launch(const char* path);  // 0 after a normal run, non-zero when no window opened
  // The same with the program's command line: the framework's own switches
  // (--record FILE, --replay FILE, --fast, --headless, --replay-saves DIR,
  // --replay-shots N,M, --watch; docs/Replays.md) are taken,
  // the rest left to the game. 2 when a switch or a replay file is refused,
  // 3 when a replay differed from its recording.
  int Launch(int argc, char** argv);
  void GameLoop();
  void KeepAlive();
  void Update();
  void Render();
  void Loader();
  void EndBanner();

  // ============================================================ screen flow (screen_flow.cpp)
  int MenuLevel = kLevelTitleItems;
  int MenuSelect = kItemStart;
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
  void DrawTitleItem(int id, float x, float y, float r, float z, bool selected);
  void ActivateTitleItem(int id);
  bool DifficultyRows(const std::string& choices, int n, int& d);
  int DifficultyStep();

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
  // The steps of one update, in order; each acts on the element the cursor
  // was on when the update began.
  void DrawRedefPad(int current);
  void RedefCapture(int current);
  void RedefNavigate(int current);
  void DrawRedefButtons(int current);
  void DrawRedefBindings(int action);
  void DrawRedefCountdown(int timer);
  void DrawRedefSticks();

  // ============================================================ name entry (name_entry.cpp)
  void EnterYourName();
  std::string ShowName();

  // ============================================================ pause and loading
  // (pause_loading.cpp)
  int PauseSelect = kPauseResume, PauseSlide = 0, PauseTimer = 0;
  void PauseMenu();
  void LoadingScreen();

  // ============================================================ particles and backdrop
  // (particles.cpp)
  float Particle[kParticleSlots][10] = {};
  float Particle2[kParticleSlots][10] = {};  // reserved for the game; the framework never reads it
  float CamX = 0, CamY = 0, CamX2 = 0, CamY2 = 0;
  void DoParticles();
  void MakePlatBG();
  void AddPlatBG();

  // ============================================================ credits (credits.cpp)
  // Kept outside the object (shell_state.h lists it), so that the object
  // stays plain bytes, which the tests' state guard copies whole.
  std::string (&CreditLine)[kCreditLines];
  int CreditCount = 0;
  float CreditScroll = 0;
  void AddCredits(std::string text);
  void AddDefaultCredits();  // the game's own list: defined by the game
  void Credits();

  // ============================================================ scoreboards (scoreboards.cpp)
  int BoardTimer = 0, BoardSlide = 0, BoardPage = 0;
  void HandleDefaultScoreboards();
  void DisplayScoreboard();

  // ============================================================ the game's own part
  // Storage any game may use; the screens only read Score.
  float GameVars[kGameVars] = {};
  float& Score = GameVars[0];
  unsigned char GameBlockA[41000];     // reserved game state, unused by the Test Game
  unsigned char GameBlockB[48400000];  // reserved game state, unused by the Test Game
  // The hooks the standard screens call. The framework library declares them
  // and never defines them: every game defines all five (and AddDefaultCredits
  // and GameLoaderStep) in its own sources, so a program is the library plus
  // one game. A game left out shows as undefined references at link time.
  void FlushGame();        // clear the game state: at launch and before each play
  void LoadGame();         // start a play: set up, then ScreenMode = kModePlaying
  void DoGame();           // one update of play: move and draw
  void Ingame();           // after DoGame while playing: the pause button and keys
  void EndGame(int code);  // end the play with an EndCode; the banner takes over
  // The game's loader entries: the work at one start-up loader step, after the
  // framework's own work at that step. Returns whether it did any.
  bool GameLoaderStep(int step);

  // ============================================================ bindings (bindings.cpp)
  void KeyDefaults();
  void LockKeys();

  // ============================================================ record and replay (replay.cpp)
  // Records the play from the next update into a file of the home folder,
  // starting from a snapshot of the game's state (an attract mode's demo);
  // 1 when it will start. StopRecording ends it and writes the file at the
  // next update (1 when one was running).
  int RecordPlay(std::string name);
  int StopRecording();
  // Replays a recording made with RecordPlay, from the game's data folder
  // (Data/<number>/name), from the next update at the recorded speed; the
  // player's input is ignored but any key, button or click ends it. When it
  // ends the game is put back as it was before. 1 when it will start.
  int PlayReplay(std::string name);
  int StopReplay();
  int Replaying();  // 1 while a replay runs (from code or --replay)
  int Recording();  // 1 while a play is being recorded
  // Names a block of the game's own state outside the game object (its own
  // globals): recordings from code start from it and put it back, and the
  // replay's check of the state covers it.
  void TrackState(void* data, int bytes);

  // ============================================================ save files (save_files.cpp)
  // 1 when another running copy holds the home folder: this copy loads the
  // files but saves nothing, and its title menu says so.
  int HomeShared = 0;
  void Load();
  void Save();
};

// Plain bytes but for what the guard is told about: adding a member with
// copying of its own (a string, a vector) must not build until it is kept
// outside the object, in shell_state.h's TAVIK_SHELL_OBJECTS, as CreditLine is.
static_assert(std::is_trivially_copyable_v<MyGame>,
              "MyGame holds plain data only: keep a string or vector in TAVIK_SHELL_OBJECTS "
              "(src/shell/shell_state.h) and reference it, as CreditLine does");

extern MyGame ThisGame;
void Heartbeat();
// The folder part of the program's path ("." when it has none).
void HomeFolderOf(const char* path, char* out, size_t size);
