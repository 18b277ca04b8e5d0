// shell_state.h — the shell's process-wide values and its inner helpers: for
// the framework's own sources and its tests, never installed.
//
// Listed once, as the platform's are (platform_state.h): the unit tests'
// state guard walks these lists, so a value added here is restored between
// tests without anyone remembering to. An entry is X(type, name, array
// dimensions or nothing). PLAIN entries are plain data, copied back as bytes;
// OBJECTS are assigned back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MyGame.h"

// What the command line and the game asked of record and replay, and where a
// recording or a replay stands (replay.cpp).
struct ReplaySetup {
  int want = 0;           // from the command line: kWantRecord or kWantReplay
  int fast = 0;           // --fast: as fast as the machine goes
  int headless = 0;       // --headless: no window shown
  int watch = 0;          // --watch: changed data reloaded, loads explained
  int session = 0;        // a replay from the command line: the whole run is one
  int fromCode = 0;       // the replay's file starts from a snapshot (RecordPlay)
  int codeReplay = 0;     // a replay started by PlayReplay runs
  int codeRecording = 0;  // a recording started by RecordPlay runs
  int pendingRecord = 0, pendingStopRecording = 0, pendingReplay = 0, pendingStopReplay = 0;
  int tempWrites = 0;   // the writes folder is a temporary one, removed after
  int writeFailed = 0;  // the recording's file could not be written (said once)
  int refused = 0;      // a replay from code refused its snapshot: the run ends so
  int sawLoopEnd = 0;   // the replay met the recorded loop's end
  int stoppedAt = -1;   // the update the player stopped the replay at
  int fileUpdates = 0;  // the recording's header: updates and play time
  int fileMs = 0;
  int fileFlags = 0;                          // and its flags (kRecordingFromCode ...)
  int damagedAt = -1;                         // a damaged file: the update its tape ends after
  int firstTick = 0, lastTick = 0;            // ThisTick of the first and last update taped
  int seed = 0;                               // the generator's seed at the first update
  int paced = 0, paceTape = 0, paceReal = 0;  // normal speed: the tape's and the real clock then
  int lastKeyCheck = 0;                       // real clock of the last look at the stop keys
  int firstUpdateMs = 0, lastUpdateMs = 0;    // real clock at the first and last update replayed
  int quitAsked = 0;                          // the player asked to quit during a replay
};
constexpr int kWantRecord = 1, kWantReplay = 2;

// clang-format off
#define TAVIK_SHELL_PLAIN(X)                                                   \
  X(ReplaySetup, Replay, )

#define TAVIK_SHELL_OBJECTS(X)                                                 \
  X(std::string, CreditLineStore, [kCreditLines])                             \
  X(std::string, ReplayPath, )                                                \
  X(std::string, ReplaySavesFolder, )                                         \
  X(std::vector<unsigned char>, ReplayFileTape, )                             \
  X(std::vector<unsigned char>, ReplayLiveState, )                            \
  X(std::vector<int>, ReplayShots, )                                          \
  X(TrackedBlocks, ReplayTracked, )
// clang-format on

// The game's own state outside the game object that TrackState named.
using TrackedBlocks = std::vector<std::pair<void*, int>>;

#define TAVIK_DECLARE_STATE(type, name, dims) extern type name dims;
TAVIK_SHELL_PLAIN(TAVIK_DECLARE_STATE)
TAVIK_SHELL_OBJECTS(TAVIK_DECLARE_STATE)
#undef TAVIK_DECLARE_STATE

// What the entries mean, where the name does not say it all:
//   ReplayPath         the recording's file: written (--record, RecordPlay)
//                      or read (--replay, PlayReplay)
//   ReplaySavesFolder  --replay-saves: where a replay's files are kept
//   ReplayFileTape     the tape of the recording to replay, checked whole
//   ReplayLiveState    a replay from code: the game as it was before, put
//                      back when the replay ends
//   ReplayShots        --replay-shots: the updates whose pictures are saved

// ------------------------------------------------------------------ the loop's side (replay.cpp)
// At the start of Launch (before Begin), after Begin, and at its end; the
// last gives Launch's result.
void ReplayLaunchBegins(MyGame& g);
void ReplayAfterBegin(MyGame& g);
int ReplayLaunchEnds(MyGame& g);
// A headless replay runs on without a window.
bool ReplayWithoutWindow();
// At the start of each KeepAlive: starts or stops what code asked for, and
// while a replay runs, makes the pass from its tape; true when it did.
bool ReplayRunsLoop(MyGame& g);
// The loop's events, kept on the tape while recording.
void RunUpdate(MyGame& g);
void RunRender(MyGame& g);
void RunPoll(MyGame& g);
// The game loop ended (before Terminate).
void ReplayLoopEnds(MyGame& g);
// Mills for the schedule's own comparisons: never kept on a tape.
int ScheduleClock(MyGame& g);

// The state a play is made of: a checksum of it, and a snapshot that puts it
// back (the game object, the framework's input and drawing state, the
// generator and the blocks TrackState named).
uint32_t StateChecksum(MyGame& g);
std::vector<uint8_t> StateSnapshot(MyGame& g);
bool RestoreSnapshot(MyGame& g, const std::vector<uint8_t>& bytes, std::string& why);

// ------------------------------------------------------------------ seals (save_files.cpp)
// For a tool that mends a file it changed (the fuzz targets' resealing): the
// user ID's check value, its copy's, and the score file's seal over the
// score file's settings (100 values, slots 100..199) and its score table,
// bound to the first two words of the user ID.
int UserIdCheck(int w1, int w2, int w3);
int UserIdCopyCheck(int c1, int c2, int c3);
int ScoreFileSeal(int w1, int w2, int game, const int* scoreSettings, const int* scores);
