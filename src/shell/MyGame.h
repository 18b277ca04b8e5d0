// MyGame.h — the game object: the loop, the standard screens and the hooks a
// game fills in.
//
// One static object, ThisGame, derives from TavikCore and calls the framework
// on itself. Sections follow the files in src/shell/: loop, screen_flow,
// options, redefine_keys, name_entry, pause_loading, particles, credits,
// scoreboards, bindings, save_files. The section "the game's own part" is not
// in the framework library: each game defines it in its own sources (the Test
// Game's are in games/test_game/), and the linker joins the two. The numbers
// the screens share (settings slots, screen modes and overlays, key locks,
// sound and image slots) are named below, before the class; the input numbers
// are the framework's (TavikKeys.h), the blend modes too (TavikNumbers.h).
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "TavikCore.h"

constexpr int kSettings = 200;       // option slots: Settings[0..199]
constexpr int kLocks = 100;          // KeyLock and TouchLock entries
constexpr int kScoreTable = 22000;   // entries of ScoreTable
constexpr int kParticleSlots = 260;  // storage; the particle pass walks kParticlesLive
constexpr int kParticlesLive = 256;  // particle records drawn: 0..255
constexpr int kCreditLines = 1024;   // lines the credits hold
constexpr int kGameVars = 1024;      // floats of GameVars
constexpr int kBoardEntries = 20;    // one scoreboard's share of ScoreTable
constexpr int kScoreBoards = kScoreTable / kBoardEntries;  // scoreboards ScoreTable holds

// Settings slots with a fixed meaning (0..99 go to the settings file, 100..199
// to the score file).
constexpr int kSlotSfxVolume = 0;         // effects volume 0..10
constexpr int kSlotMusicVolume = 1;       // music volume 0..10
constexpr int kSlotInvertY = 10;          // 1 flips the pads' y axes
constexpr int kSlotSwapConfirm = 13;      // the title items swap confirm and back; no row sets it
constexpr int kSlotOverscan = 20;         // overscan margin 0..10
constexpr int kSlotDebugStats = 22;       // 1 shows the statistics line
constexpr int kSlotMotionReduction = 23;  // 1 asks the screens to move less
constexpr int kSlotUserId = 24;           // three words, 24..26: date, time, random number
constexpr int kSlotUserIdCheck = 27;      // the user ID's check word
constexpr int kSlotName = 50;         // 50..55: two 6-bit letter codes each (bits 0..5 and 8..13)
constexpr int kSlotPlays = 100;       // plays started
constexpr int kSlotDifficulty = 101;  // the difficulty list's choice
constexpr int kSlotUserIdCopy = 124;  // 124..126, the score file's copy of the user ID
constexpr int kSlotUserIdCopyCheck = 127;  // the copy's check word
constexpr int kSliderTop = 10;             // volumes and overscan step 0..10
constexpr int kNoSlot = -1;                // an option row that stores nothing and only acts

// ScreenMode: which screen runs when no overlay shows.
constexpr int kModeTitle = 0;         // the title menu and difficulty list
constexpr int kModeReturnToMenu = 1;  // one update: scores entered and saved
constexpr int kModePlaying = 10;      // DoGame and Ingame every update
constexpr int kModeStarting = 11;     // one update: LoadGame
// Overlay: the screen laid over the screen mode.
constexpr int kOverlayNone = 0;          // none
constexpr int kOverlayOptions = 1;       // the options list
constexpr int kOverlayCredits = 2;       // the credits
constexpr int kOverlayRedefineKeys = 3;  // the redefine-keys screen
constexpr int kOverlayNameEntry = 4;     // the name entry
// MenuLevel and MenuSelect of the title screen.
constexpr int kLevelTitleItems = 0, kLevelDifficulty = 1;  // MenuLevel: the items, the list
constexpr int kItemCredits = -2, kItemQuit = -1, kItemStart = 0, kItemOptions = 1;  // MenuSelect
// PauseSelect: the buttons of the pause bar, left to right.
constexpr int kPauseQuit = 0, kPauseResume = 1, kPauseOptions = 2;  // PauseSelect's buttons
// EndCode: what ended the game, which picks the banner's words.
constexpr int kEndQuit = -1, kEndGameOver = 1, kEndLevelComplete = 2, kEndWellDone = 3,
              kEndTimeUp = 4;  // "Quit Game", "Game Over", "Level Complete", "Well Done", "Time Up"

// KeyLock: one lock per purpose, named by the screen that owns it. Screens
// reuse indices (only one runs at a time); LockKeys sets every lock.
// Title and difficulty list: left/right (on the list, the repeat countdown);
// the end banner holds it while it shows.
constexpr int kLockMenuSide = 5;
constexpr int kLockMenuDelay = 6;      // difficulty list: current repeat delay, in updates
constexpr int kLockMenuConfirm = 10;   // title and difficulty list
constexpr int kLockMenuBack = 11;      // title and difficulty list
constexpr int kLockMenuEscape = 99;    // title: Escape quits
constexpr int kLockOptionsUpDown = 0;  // options: up and down
constexpr int kLockOptionsFire = 2;    // fire and tap; -1 while the list is dragged
constexpr int kLockOptionsSide = 5;    // options: left and right
constexpr int kLockOptionsBack = 15;   // options: back
constexpr int kLockRedefNav = 0;       // redefine keys: moving the cursor
constexpr int kLockRedefCapture = 66;  // the capture state, kCapture* below
constexpr int kLockNameRepeat = 0;     // name entry: up/down repeat countdown
constexpr int kLockNameSide = 1;       // name entry: left and right
constexpr int kLockNameInterval = 2;   // name entry: current repeat interval
constexpr int kLockNameButton = 11;    // name entry: buttons 1..4
constexpr int kLockPauseSide = 1;      // pause bar: left and right
constexpr int kLockPauseConfirm = 10;  // pause bar: confirm
constexpr int kLockBoardPage = 13;     // scoreboard: turning the page
constexpr int kLockCreditsClose = 15;  // credits: closing them
constexpr int kLockPauseKey = 98;      // playing: the key that opens the pause menu
// TouchLock is kept per pointer (index pointer + 1); the difficulty list keeps
// its lock on any pointer in the spare index 0.
constexpr int kTouchListLock = 0;  // the difficulty list's lock on any pointer
// The redefine screen's capture state. LockKeys leaves it at 1, so the screen
// always starts by waiting for button 1 to be let go.
constexpr int kCaptureIdle = 0, kCaptureWaitRelease = 1, kCaptureOn = 2;  // KeyLock[66]

// Sound slots (audio/NN.wav).
constexpr int kSfxGame = 1;      // the game's own effect; the Test Game only loads it
constexpr int kSfxReturn = 95;   // back to the menu, and the chime while loading
constexpr int kSfxConfirm = 98;  // a choice confirmed
constexpr int kSfxMove = 99;     // the tick of a moving cursor

// Image slots.
constexpr int kImgGfx = 0;         // the game's own sprite sheet
constexpr int kImgIcons = 50;      // "icons", 64-pixel frames
constexpr int kImgFont = 51;       // the font, entplain.png
constexpr int kImgOptions = 52;    // "options", 32-pixel frames
constexpr int kImgMenu = 53;       // "menu", the title backdrop
constexpr int kImgLogo = 54;       // "logo", the game's own logo
constexpr int kImgParticles = 55;  // "particles", 32-pixel frames
constexpr int kImgBackdrop = 56;   // a pixel buffer, tiled once at loading
constexpr int kImgTavikLogo = 60;  // "TavikLogo", the loading screen's
// Frames of the "icons" sheet.
constexpr int kIconPause = 0;                        // pause, and resume on the pause bar
constexpr int kIconQuit = 1;                         // quit
constexpr int kIconCogOuter = 3, kIconCogInner = 4;  // two layers turning apart
constexpr int kIconCredits = 5;                      // credits
constexpr int kIconTile = 8;                         // the backdrop's tile
// Frames of the "options" sheet: the back button and the rows' icons.
constexpr int kOptBack = 0, kOptSfx = 1, kOptMusic = 2, kOptScreen = 3, kOptDebug = 6,
              kOptController = 7, kOptInvert = 8, kOptName = 10, kOptMotion = 11;  // by row
// Frames of the "menu" sheet: the title backdrop.
constexpr int kMenuBackdrop = 0, kMenuHalo = 2;  // the backdrop and the halo behind the items

// The game's identity, set at launch: its number (which names its data folder,
// Data/<number>/, and its save files), its window title and the keyword of the
// text scrambler. Defined by the game, not the framework library.
struct GameIdentity {
  int number;           // names Data/<number>/ and the save files
  const char* title;    // the window's title, the score file's, the player's data folder
  const char* keyword;  // the game's own sentence; any text works
};
extern const GameIdentity kGameIdentity;  // the game's: {number, title, keyword}

// Set from a signal handler: SIGINT/SIGTERM ask for the same orderly quit as F4.
extern volatile int QuitRequested;  // 1 asks for an orderly quit

// The game object: the loop, the standard screens, the save files and the game's hooks.
class MyGame : public TavikCore {
 public:
  MyGame();  // the game object before Launch

  // ============================================================ shared game fields
  int Settings[kSettings] = {};      // option slots: 0..99 Settings.sav, 100..199 the score file
  int KeyLock[kLocks] = {};          // per-purpose press locks; LockKeys sets them all
  int TouchLock[kLocks] = {};        // per-pointer locks, index pointer + 1
  int AnyPointerDown = 0;            // mdall() at the start of the update
  float Delta = 1;                   // time since the last update in 60 Hz steps, 0.3..7.68
  int LastTick = 0, ThisTick = 0;    // Mills() at the previous and this update
  float JoyX = 0, JoyY = 0;          // right minus left, down minus up, -1..1
  int ScreenMode = kModeTitle;       // kModeTitle, kModePlaying, ...
  int Overlay = kOverlayNone;        // the screen laid over the mode: kOverlayOptions, ...
  int Paused = 0;                    // 1 while the pause menu shows
  int GameEnded = 0;                 // the end code once the play has ended, 0 while it runs
  int EndCode = 0;                   // the end banner's code
  int EndTimer = 0;                  // the end banner's age in updates
  int ScoreTable[kScoreTable] = {};  // the scoreboards, kBoardEntries a board

  // ============================================================ loop (loop.cpp)
  int Launch(const char* path);  // 0 after a normal run, non-zero when no window opened
  // The same with the program's command line: the framework's own switches
  // (--record FILE, --replay FILE, --fast, --headless, --replay-saves DIR,
  // --replay-shots N,M, --watch; docs/Replays.md) are taken,
  // the rest left to the game. 2 when a switch or a replay file is refused,
  // 3 when a replay differed from its recording.
  int Launch(int argc, char** argv);
  void GameLoop();   // KeepAlive until GameBreak, then Terminate
  void KeepAlive();  // one pass of the loop: an update and a render when due
  void Update();     // one update: the poll, the screen (or the loader), the hand-off
  void Render();     // one render of the last update's drawing
  void Loader();     // one loader step, then the loading screen
  void EndBanner();  // counts and draws the end banner; back to the menu after 120 updates

  // ============================================================ screen flow (screen_flow.cpp)
  int MenuLevel = kLevelTitleItems;  // kLevelTitleItems or kLevelDifficulty
  int MenuSelect = kItemStart;       // the selected title item (kItemStart, ...)
  float MenuSlide = 1;               // the title menu's slide-in
  float MenuScroll = 0;              // the title items' scroll
  int CogAngle = 0;                  // the options cog's turn, degrees
  int GameDifficulty = 0;            // this play's difficulty: 1 Easy, 2 Normal, 3 Hard
  int PointerStart = 0;              // 1 when the play was started with a pointer
  void LoopTarget();                 // the dispatcher: the mode's screen, the overlay, particles
  void DoMenu();                     // the title screen
  void LoadMenu();                   // the return to the menu (kModeReturnToMenu)
  void Menu_Start();                 // the four title items
  // A "|"-separated choice list editing Settings[kSlotDifficulty]; confirming starts a play.
  void Menu_Default(std::string choices, std::string descriptions);
  void Menu_Background();  // the title backdrop and logo
  // One title item at radius r and size factor z.
  void DrawTitleItem(int id, float x, float y, float r, float z, bool selected);
  void ActivateTitleItem(int id);  // what confirming a title item does
  // The difficulty rows with their pointer input; true when confirmed.
  bool DifficultyRows(const std::string& choices, int n, int& d);
  int DifficultyStep();  // the list's direction with its repeat: -1, 0 or 1

  // ============================================================ options (options.cpp)
  int RowY = 0, OptionScroll = 0, OptionCursor = 0, RowIndex = 0, DragLastY = 0;  // the list
  void Options();                         // the options overlay
  void OptionsList();                     // its rows
  void AddOptionLabel(std::string text);  // a section heading row
  // A slider row for Settings[slot], 0..max; returns -1.
  int AddLinearOption(int slot, int icon, std::string caption, int max);
  // A toggle row (slot kNoSlot: a button); 1 on the update it was activated.
  int AddToggleOption(int slot, int icon, std::string caption, std::string text0,
                      std::string text1);
  // One row of the list, as its kinds share it.
  struct OptionRow {
    int index = 0;                                           // the row's number in the list
    bool selected = false, visible = false, tapped = false;  // its state this update
    float cx = 0, y = 0;                                     // where it is drawn
  };
  OptionRow BeginOptionRow(int icon, const std::string& caption);  // a row's common start
  void OptionRowTapAndRelease(const OptionRow& row);               // a row's pointer input
  void EndOptionRow();                                             // a row's common end

  // ============================================================ redefine keys (redefine_keys.cpp)
  int RedefRow = -1, RedefCol = 0;                            // the redefine screen's cursor
  int CaptureLockPolls = 0, CaptureTimer = 0, TestTimer = 0;  // its countdowns, in updates
  void RedefineKeys();                                        // the redefine-keys overlay
  // The steps of one update, in order; each acts on the element the cursor
  // was on when the update began.
  void DrawRedefPad(int current);      // the pad picture, the current part lit
  void RedefCapture(int current);      // capturing a key or button into an action
  void RedefNavigate(int current);     // moving the cursor
  void DrawRedefButtons(int current);  // the Test and Save buttons
  void DrawRedefBindings(int action);  // the action's bindings at the left
  void DrawRedefCountdown(int timer);  // a countdown's bar
  void DrawRedefSticks();              // the sticks as they are now

  // ============================================================ name entry (name_entry.cpp)
  void EnterYourName();    // the name-entry overlay
  std::string ShowName();  // the player's name, or "Enter Your Name" when blank

  // ============================================================ pause and loading
  // (pause_loading.cpp)
  int PauseSelect = kPauseResume, PauseSlide = 0, PauseTimer = 0;  // button, offset, idle count
  void PauseMenu();                                                // the pause menu
  void LoadingScreen();                                            // the loading screen

  // ============================================================ particles and backdrop
  // (particles.cpp)
  float Particle[kParticleSlots][10] = {};   // the particle table: type, x, y, dx, dy, ...
  float Particle2[kParticleSlots][10] = {};  // reserved for the game; the framework never reads it
  float CamX = 0, CamY = 0, CamX2 = 0, CamY2 = 0;  // taken off the particles' positions; 2: spare
  void DoParticles();                              // moves, fades and draws the particles
  void MakePlatBG();                               // tiles the menu backdrop buffer once
  void AddPlatBG();                                // draws the backdrop scrolling

  // ============================================================ credits (credits.cpp)
  // Kept outside the object (shell_state.h lists it), so that the object
  // stays plain bytes, which the tests' state guard copies whole.
  std::string (&CreditLine)[kCreditLines];  // the credits, from index 1
  int CreditCount = 0;                      // lines in CreditLine
  float CreditScroll = 0;                   // their scroll position
  void AddCredits(std::string text);        // appends a line and restarts the scroll
  void AddDefaultCredits();                 // the game's own list: defined by the game
  void Credits();                           // the credits overlay

  // ============================================================ scoreboards (scoreboards.cpp)
  int BoardTimer = 0, BoardSlide = 0, BoardPage = 0;  // the panel's page timer, offset, page
  void HandleDefaultScoreboards();  // enters Score into board Settings[kSlotDifficulty]
  void DisplayScoreboard();         // the scoreboard panel beside the difficulty list

  // ============================================================ the game's own part
  // Storage any game may use; the screens only read Score.
  float GameVars[kGameVars] = {};      // the game's own floats
  float& Score = GameVars[0];          // the play's score, entered into the scoreboard at the end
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
  void KeyDefaults();  // adds the default bindings to the current ones
  void LockKeys();     // sets every KeyLock and TouchLock: call it on a change of screen

  // ============================================================ record and replay (replay.cpp)
  // Records the play from the next update into a file of the home folder,
  // starting from a snapshot of the game's state (an attract mode's demo);
  // 1 when it will start. StopRecording ends it and writes the file at the
  // next update (1 when one was running).
  int RecordPlay(std::string name);
  int StopRecording();  // ends the recording; 1 when one was running
  // Replays a recording made with RecordPlay, from the game's data folder
  // (Data/<number>/name), from the next update at the recorded speed; the
  // player's input is ignored but any key, button or click ends it. When it
  // ends the game is put back as it was before. 1 when it will start.
  int PlayReplay(std::string name);
  int StopReplay();  // ends a PlayReplay replay at the next update; 1 when one was running
  int Replaying();   // 1 while a replay runs (from code or --replay)
  int Recording();   // 1 while a play is being recorded
  // Names a block of the game's own state outside the game object (its own
  // globals): recordings from code start from it and put it back, and the
  // replay's check of the state covers it.
  void TrackState(void* data, int bytes);

  // ============================================================ save files (save_files.cpp)
  // 1 when another running copy holds the home folder: this copy loads the
  // files but saves nothing, and its title menu says so.
  int HomeShared = 0;
  void Load();  // reads Settings.sav and the score file, checking its seal
  void Save();  // writes both files now (not while HomeShared is 1)
};

// Plain bytes but for what the guard is told about: adding a member with
// copying of its own (a string, a vector) must not build until it is kept
// outside the object, in shell_state.h's TAVIK_SHELL_OBJECTS, as CreditLine is.
static_assert(std::is_trivially_copyable_v<MyGame>,
              "MyGame holds plain data only: keep a string or vector in TAVIK_SHELL_OBJECTS "
              "(src/shell/shell_state.h) and reference it, as CreditLine does");

extern MyGame ThisGame;  // the one game object
void Heartbeat();        // one pass of the loop
// The folder part of the program's path ("." when it has none).
void HomeFolderOf(const char* path, char* out, size_t size);
