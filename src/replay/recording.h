// recording.h — the tape of a play: everything an update read from outside
// the program, in the order it was read, and the file that keeps it (for the
// framework's own sources and its tests, never installed).
//
// A play is made of the loop's events (an update, a poll while the window is
// in the background, a render), and each event reads the world only through
// a few seams: the clock, the calendar, the poll's device snapshot, the
// window's framebuffer size, the home folder's files, the clipboard and the
// web. Recording keeps each value as it is read; replaying hands the same
// values back in the same order, so the play repeats update for update. The
// state's checksum after each update is kept too, and a replay compares it.
//
// The file (docs/Replays.md describes it byte by byte): a header that ties it
// to its game and build, then the tape in chunks compressed with libdeflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavikSys.h"
#include "os_system.h"

// TapeMode.
constexpr int kTapeOff = 0, kTapeRecording = 1, kTapeReplaying = 2;

// The tape's tags (docs/Replays.md): first the loop's events, each followed
// on the tape by what it read, then the kinds of values read, then the rest.
constexpr int kTagUpdate = 1;   // MyGame::Update
constexpr int kTagPoll = 2;     // a poll without an update (the window in the background)
constexpr int kTagRender = 3;   // MyGame::Render
constexpr int kTagLoopEnd = 4;  // the game loop ended here; what Terminate reads follows
constexpr int kTagEnd = 5;      // nothing more was read
constexpr int kTagClock = 16;
constexpr int kTagCalendar = 17;
constexpr int kTagDevices = 18;
constexpr int kTagCanvas = 19;
constexpr int kTagInt = 20;
constexpr int kTagText = 21;
constexpr int kTagFile = 22;
constexpr int kTagRepeat = 32;      // a kind and a count: its last value, that many more times
constexpr int kTagCheck = 48;       // one byte of the state's checksum after an update
constexpr int kTagCheckWhole = 49;  // the whole checksum, every kTapeSecondUpdates-th update
constexpr int kTagSnapshot = 64;    // a recording from code: the state it starts from, first

enum class TapeEvent : uint8_t {
  None = 0,
  Update = kTagUpdate,
  Poll = kTagPoll,
  Render = kTagRender,
  LoopEnd = kTagLoopEnd,
  End = kTagEnd,
};

// Updates between the checksums of the whole state ("every second"); the
// updates between carry one byte of it each.
constexpr int kTapeSecondUpdates = 60;

// ------------------------------------------------------------ the loop's side
// An empty tape; from now on every read is kept.
void TapeStartRecording();
// Replays the tape in TapeBytes from its start.
void TapeStartReplaying();
// Off: reads go to the world again. What was recorded stays in TapeChunks.
void TapeStop();
// Recording: an event begins.
void TapeMark(TapeEvent e);
// Replaying: the next event. Reads the last event recorded but the replay did
// not make are skipped (and reported as a difference); the end of the tape,
// or a tape that cannot be read on, gives End.
TapeEvent TapeNextEvent();
// Replaying: takes the loop's end when it is next on the tape; true when it was.
bool TapeTakeLoopEnd();
// After an update: the state's checksum is kept (recording) or compared with
// the one kept (replaying). Every kTapeSecondUpdates-th update keeps it whole.
void TapeCheck(uint32_t crc);
// Recording: the raw tape since the last chunk is compressed into TapeChunks.
void TapeCloseChunk();
// The updates the tape has passed (recording or replaying).
int TapeUpdatesSoFar();
// Replaying: the value the next read of the clock will give (pacing a replay
// at the recorded speed).
int TapePeekClock();
// A recording made from code starts with the state it starts from.
void TapePutSnapshot(const std::vector<uint8_t>& bytes);
bool TapeTakeSnapshot(std::vector<uint8_t>& bytes);

// The first difference a replay met: the update it showed in (0 for the
// start-up, before the first update) and what it was; -1 while none.
int TapeDifferenceAt();
const std::string& TapeDifference();
// Notes a difference (only the first counts) and says it on standard error.
void TapeDiffers(const std::string& what);

// Reads made in its scope are the tape machinery's own or the schedule's, or
// they go to the world on behalf of a read that is kept whole (the web fetch):
// they are neither kept nor replayed.
struct TapeQuiet {
  TapeQuiet();
  ~TapeQuiet();
  TapeQuiet(const TapeQuiet&) = delete;
  TapeQuiet& operator=(const TapeQuiet&) = delete;
};
// Recording or replaying, and not quiet: the seams below keep or give values.
bool TapeRecording();
bool TapeReplaying();

// ------------------------------------------------------------ the seams
// Each takes what the world gave (ignored while replaying) and returns what
// the play must see: the same value when off or recording, the kept one when
// replaying.
int TapeClock(int live);
// The calendar: year, month (1..12), day, hour, minute, second.
void TapeCalendar(int fields[6]);
// The poll: the devices and the window's framebuffer size as the poll saw it.
void TapeDevices(DeviceSnapshot& s, int& canvasW, int& canvasH);
// A render: the framebuffer size it drew at.
void TapeCanvas(int& w, int& h);
int TapeInt(int live);
std::string TapeText(const std::string& live);
// A home-folder file opened for reading: whether it was there, and its bytes.
bool TapeFile(bool found, std::vector<unsigned char>& bytes);

// ------------------------------------------------------------ devices as bytes
// A snapshot and the framebuffer size in a fixed layout, the same on every
// machine, that the tape stores as differences from the previous poll.
constexpr size_t kPadRecordBytes = 1 + 128 + 1 + kPadInputs * 4 + 1 + kPadInputs;
constexpr size_t kDeviceRecordBytes =
    kKeyCodes * 2 + kMouseButtons * 2 + 8 + kTextBytes + 16 + 2 + 8 + kPads * kPadRecordBytes + 8;
void PackDevices(const DeviceSnapshot& s, int canvasW, int canvasH, uint8_t* out);
void UnpackDevices(const uint8_t* in, DeviceSnapshot& s, int& canvasW, int& canvasH);

// ------------------------------------------------------------ the file
constexpr int kRecordingFormat = 1;    // the format this build writes and reads
constexpr int kRecordingFromCode = 1;  // flags: starts from a snapshot (RecordPlay)
constexpr int kRecordingFinished = 2;  // flags: ended normally (else: the program stopped)
// flags: the graphics driver would not draw into pictures, so CreateTarget
// gave 0; a replay gives the same, whatever its own driver, or none, can do.
constexpr int kRecordingNoTargets = 4;

struct RecordingHeader {
  int format = kRecordingFormat;
  uint32_t flags = 0;
  int game = 0;
  int updates = 0;  // updates on the tape
  int playMs = 0;   // milliseconds from the first update to the last
  int seed = 0;     // the random generator's seed when the first update began
  int chunks = 0;
  std::string framework;  // "TavikFrame 0.95"
  std::string title;      // the game's title
  std::string build;      // the program's build ID
  // Not stored: what ParseRecording found on the tape.
  int tapeUpdates = 0;    // updates on it
  bool tapeEnds = false;  // it has its end entry
};

// A file whose tape ends before what its header says was recorded (fewer
// updates, or a finished recording without its end) is damaged: its replay
// runs what there is and ends with kReplayDamaged.
bool RecordingEndsEarly(const RecordingHeader& h);

// How a replay from the command line ends (the program's exit status).
constexpr int kReplayIdentical = 0, kReplayRefused = 2, kReplayDiffers = 3, kReplayDamaged = 4;

// The file: the header, then the chunks in TapeChunks.
std::vector<uint8_t> ComposeRecording(const RecordingHeader& h, const std::vector<uint8_t>& chunks);
// Checks a file completely (header, every chunk, every entry of the tape) and
// gives the raw tape; false with the reason when it is refused. A file of
// another game, or of a newer format, is refused; one of another build is
// not (the caller decides what to say), nor one that ends early.
bool ParseRecording(const uint8_t* data, size_t size, int game, RecordingHeader& h,
                    std::vector<uint8_t>& tape, std::string& why);
// The same for the file at path, read piece by piece: its header first, then
// its chunks' heads, then each chunk, so that no more is read or held than
// the tape it claims (a huge or hostile file is refused before it costs).
// Regular files only.
bool ReadRecording(const char* path, int game, RecordingHeader& h, std::vector<uint8_t>& tape,
                   std::string& why);
// What a whole tape holds.
struct TapeContents {
  int updates = 0;
  bool ends = false;  // its end entry
};
// Whether a raw tape reads as a whole from start to end, entry by entry, with
// every value its differences build inside the int range.
bool TapeReadable(const std::vector<uint8_t>& tape, std::string& why,
                  TapeContents* contents = nullptr);
