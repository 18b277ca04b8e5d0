// replay.cpp — record and replay a play: the command line's switches, the
// loop's side of the tape, recordings and replays started from code (an
// attract mode's demo), and the end of a run's report.
//
// Owns: Replay, ReplayPath, ReplaySavesFolder, ReplayFileTape,
// ReplayLiveState, ReplayShots, Launch(argc, argv), RecordPlay, StopRecording,
// PlayReplay, StopReplay, Replaying, Recording and the loop's hooks
// (shell_state.h). Leans on: the tape (recording.h), the state's checksum
// and snapshot (replay_state.cpp), the render and device seams of the
// platform, and the data watch (--watch).
//
// A recording from the command line starts before the framework does, so it
// keeps every read from the very first (the clock that starts Mills, the
// seed, the save files); a replay of it runs the program from its start on
// the recorded values. A recording from code starts at an update with a
// snapshot of the state, and a replay of it puts that snapshot in place.

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "data_path.h"
#include "platform_state.h"
#include "recording.h"
#include "shell_state.h"

ReplaySetup Replay;
std::string ReplayPath;
std::string ReplaySavesFolder;
std::vector<unsigned char> ReplayFileTape;
std::vector<unsigned char> ReplayLiveState;
std::vector<int> ReplayShots;
TrackedBlocks ReplayTracked;

namespace {

constexpr int kChunkUpdates = 600;  // a recording's file is brought up to date this often
constexpr int kStopKeyEveryMs = 16;
constexpr int kBehindMs = 250;  // a replay this far behind its recording stops catching up

// One line on standard error: what a game maker or a tester must know, kept
// apart from the usual log on standard output.
__attribute__((format(printf, 1, 2))) void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fputc('\n', stderr);
}

std::string PlayTime(int ms) {
  char text[32];
  const int s = ms / 1000;
  snprintf(text, sizeof(text), "%d:%02d", s / 60, s % 60);
  return text;
}

// ------------------------------------------------------------------ files
// Reads and checks a recording of this game; says why on standard error and
// returns false when it is refused. One that ends early is damaged: a replay
// from the command line runs what there is (damagedOk), one from code is
// refused.
bool LoadRecording(const std::string& path, RecordingHeader& h, bool damagedOk) {
  std::string why;
  bool ok = ReadRecording(path.c_str(), kGameIdentity.number, h, ReplayFileTape, why);
  if (ok && RecordingEndsEarly(h) && !damagedOk) {
    why = "damaged: its tape ends after update " + std::to_string(h.tapeUpdates) + " of " +
          std::to_string(h.updates);
    ok = false;
  }
  if (!ok) {
    Say("TavikFrame: replay refused: '%s': %s", path.c_str(), why.c_str());
    std::vector<unsigned char>().swap(ReplayFileTape);
    return false;
  }
  if (h.build != ProgramBuildId())
    Say("TavikFrame: '%s' was recorded by another build of the game (%s): where the play "
        "parts from it, the replay says so",
        path.c_str(), h.build.c_str());
  if (RecordingEndsEarly(h))
    Say("TavikFrame: '%s' is damaged: its tape ends after update %d of the %d recorded, so the "
        "replay ends there",
        path.c_str(), h.tapeUpdates, h.updates);
  else if (!(h.flags & kRecordingFinished))
    Say("TavikFrame: '%s' has no end: the program that recorded it stopped abruptly, so the "
        "replay ends where it does",
        path.c_str());
  return true;
}

// The recording so far (finished or not) in its file, replaced whole.
bool WriteRecording(MyGame& g, bool finished) {
  RecordingHeader h;
  h.flags = (finished ? kRecordingFinished : 0) | (Replay.codeRecording ? kRecordingFromCode : 0) |
            (TargetsRefused ? kRecordingNoTargets : 0);
  h.game = g.GameNum;
  h.updates = TapeUpdatesSoFar();
  h.playMs = Replay.lastTick - Replay.firstTick;
  h.seed = Replay.seed;
  h.chunks = Tape.chunks;
  h.framework = "TavikFrame 0.95";
  h.title = g.GameTitle;
  h.build = ProgramBuildId();
  const std::vector<uint8_t> file = ComposeRecording(h, TapeChunks);
  errno = 0;
  // A name given on the command line may be anywhere: what came to stand
  // there since the start (a device, a pipe) is never replaced.
  const char* occupied = Replay.codeRecording ? nullptr : NotAFile(ReplayPath.c_str());
  if (!occupied && ReplaceFile(ReplayPath.c_str(), file.data(), file.size())) return true;
  // Said once a recording; it goes on in memory, and each later write tries again.
  if (!Replay.writeFailed)
    Say("TavikFrame: cannot write the recording '%s': %s", ReplayPath.c_str(),
        occupied ? (std::string("it is ") + occupied + ", not a file").c_str()
        : errno  ? strerror(errno)
                 : "the folder refuses it");
  Replay.writeFailed = 1;
  return false;
}

// A replay's writes go to a folder of its own: the one --replay-saves named,
// or a temporary one, removed when the replay ends.
void OpenWritesFolder() {
  std::error_code ec;
  if (!ReplaySavesFolder.empty()) {
    std::filesystem::create_directories(ReplaySavesFolder, ec);
    ReplayWritesFolder = ReplaySavesFolder;
    Replay.tempWrites = 0;
    return;
  }
  std::string folder = (std::filesystem::temp_directory_path(ec) / "tavik-replay-XXXXXX").string();
  Replay.tempWrites = MakeTempFolder(folder);
  // Without a temporary folder the saves go nowhere: a name no file can have.
  ReplayWritesFolder = Replay.tempWrites ? folder : "/nonexistent/tavik-replay";
}

void CloseWritesFolder() {
  std::error_code ec;
  if (Replay.tempWrites) std::filesystem::remove_all(ReplayWritesFolder, ec);
  Replay.tempWrites = 0;
  ReplayWritesFolder.clear();
}

// ------------------------------------------------------------------ starting and ending
void StartRecordingFromCode(MyGame& g) {
  Replay.pendingRecord = 0;
  Replay.writeFailed = 0;
  const std::vector<uint8_t> state = StateSnapshot(g);
  TapeStartRecording();
  TapePutSnapshot(state);
  Replay.codeRecording = 1;
}

void FinishRecording(MyGame& g) {
  Replay.pendingStopRecording = 0;
  if (Tape.mode != kTapeRecording) return;
  TapeStop();
  WriteRecording(g, true);
  Replay.codeRecording = 0;
}

void PaceFromHere() { Replay.paced = 0; }

void StartReplayFromCode(MyGame& g) {
  Replay.pendingReplay = 0;
  if (!Replay.session) ReplayLiveState = StateSnapshot(g);
  TapeBytes = ReplayFileTape;
  TapeStartReplaying();
  ReplayTargetsRefused = (Replay.fileFlags & kRecordingNoTargets) ? 1 : 0;
  std::vector<uint8_t> state;
  std::string why = "it has no snapshot to start from";
  if (!TapeTakeSnapshot(state) || !RestoreSnapshot(g, state, why)) {
    Say("TavikFrame: replay refused: '%s': %s", ReplayPath.c_str(), why.c_str());
    Tape.mode = kTapeOff;
    if (Replay.session) {
      Replay.refused = 1;
      g.GameBreak = 1;
    }
    return;
  }
  if (!Replay.session) {
    OpenWritesFolder();
    ReplayPictures = kPicturesAll;
  }
  Replay.codeReplay = 1;
  PaceFromHere();
}

// A replay from code ends: the game as it was before, the demo's music gone,
// and the key that stopped it taken by no menu.
void EndReplayFromCode(MyGame& g) {
  Replay.pendingStopReplay = 0;
  Replay.codeReplay = 0;
  TapeStop();
  ReplayTargetsRefused = 0;
  if (Replay.session) {
    g.GameBreak = 1;
    return;
  }
  std::string why;
  RestoreSnapshot(g, ReplayLiveState, why);
  ReplayLiveState.clear();
  CloseWritesFolder();
  g.StopMusic();
  g.LockKeys();
}

// The player stops a replay from the command line: the run ends, on the real
// clock from here.
void StopSessionReplay(MyGame& g) {
  Replay.stoppedAt = TapeUpdatesSoFar();
  Tape.mode = kTapeOff;
  g.GameBreak = 1;
}

// What the player does during a replay: nothing reaches the game, but Escape
// (from the command line) or any press (from code) stops it, and F4 or the
// window's close button quits as ever.
void LookAtStopKeys(MyGame& g) {
  if (!window || Replay.headless) return;
  const int now = ClockSource();
  if (now - Replay.lastKeyCheck < kStopKeyEveryMs && now >= Replay.lastKeyCheck) return;
  Replay.lastKeyCheck = now;
  PumpWindowEvents();
  DeviceSnapshot s;
  ASys.ReadDevices(s);
  const bool quit = s.closeRequest || s.keys[kKeyF4];
  bool stop = s.keys[kKeyEscape] || s.keyPresses[kKeyEscape];
  if (Replay.codeReplay && !Replay.session) {
    for (int k = 0; k < kKeyCodes && !stop; k++) stop = s.keyPresses[k] != 0;
    for (int b = 0; b < kMouseButtons && !stop; b++) stop = s.mousePresses[b] != 0;
    for (const PadSnapshot& pad : s.pads)
      for (int b = 0; b < pad.buttonCount && !stop; b++) stop = pad.buttons[b] != 0;
  }
  if (!quit && !stop) return;
  if (quit) Replay.quitAsked = 1;
  if (Replay.codeReplay && !Replay.session) {
    EndReplayFromCode(g);
    if (quit) g.GameBreak = 1;
  } else {
    StopSessionReplay(g);
  }
}

// At normal speed each event waits for its moment on the recording's clock.
void Pace(MyGame& g) {
  if (Replay.fast) return;
  const int tape = TapePeekClock();
  if (!Replay.paced) {
    Replay.paced = 1;
    Replay.paceTape = tape;
    Replay.paceReal = ClockSource();
    return;
  }
  for (;;) {
    const int wait = (tape - Replay.paceTape) - (ClockSource() - Replay.paceReal);
    if (wait <= 0) {
      if (wait < -kBehindMs) Replay.paceReal += -wait;  // late: go on from here, do not rush
      return;
    }
    SleepMs(wait < 5 ? wait : 5);
    LookAtStopKeys(g);
    if (Tape.mode != kTapeReplaying) return;
  }
}

// Runs one event of the tape; false when the replay ended at it.
bool RunEvent(MyGame& g, TapeEvent e) {
  const bool fromCode = Replay.codeReplay;
  switch (e) {
    case TapeEvent::Update:
      Pace(g);
      if (Tape.mode != kTapeReplaying) return false;
      RunUpdate(g);
      return true;
    case TapeEvent::Poll:
      Pace(g);
      if (Tape.mode != kTapeReplaying) return false;
      g.PollInput(g.Settings[kSlotInvertY]);
      return true;
    case TapeEvent::Render: g.Render(); return true;
    case TapeEvent::LoopEnd:
      if (fromCode) {
        EndReplayFromCode(g);
        return false;
      }
      Replay.sawLoopEnd = 1;
      g.GameBreak = 1;
      return false;
    default:  // the tape's end
      if (fromCode) {
        EndReplayFromCode(g);
        return false;
      }
      // A recording without its end: the run ends here, on the real clock.
      Tape.mode = kTapeOff;
      g.GameBreak = 1;
      return false;
  }
}

// One pass of the loop made from the tape.
void ReplayStep(MyGame& g) {
  g.SFXVol = g.Settings[kSlotSfxVolume] / 10.0f;
  g.MusicVol = g.Settings[kSlotMusicVolume] / 10.0f;
  g.Overscan = g.Settings[kSlotOverscan] / 50.0f;
  if (QuitRequested && Replay.session) {  // Ctrl+C: the player's own quit
    StopSessionReplay(g);
    return;
  }
  LookAtStopKeys(g);
  if (Tape.mode != kTapeReplaying) return;
  const bool fromCode = Replay.codeReplay;
  if (!RunEvent(g, TapeNextEvent())) return;
  if (g.GameBreak != 0) {
    // The demo's play quit (its recording ends so): the game, not the
    // program, goes on.
    if (fromCode && !Replay.session) {
      EndReplayFromCode(g);
      return;
    }
    // The recorded pass in which the game asked to quit went on to its end:
    // its last events come before the loop's end.
    while (RunEvent(g, TapeNextEvent())) {
    }
    return;
  }
  if (!Replay.fast && g.Paused == 0) g.MusicHandler();
}

}  // namespace

// ------------------------------------------------------------------ the command line
int MyGame::Launch(int argc, char** argv) {
  const char* path = argc > 0 && argv[0] ? argv[0] : ".";
  Replay = ReplaySetup{};
  ReplayPath.clear();
  ReplaySavesFolder.clear();
  ReplayShots.clear();
  bool replayOnly = false;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i] ? argv[i] : "";
    const bool takesValue =
        a == "--record" || a == "--replay" || a == "--replay-saves" || a == "--replay-shots";
    if (takesValue && (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1])) {
      Say("TavikFrame: %s needs a %s", a.c_str(), a == "--replay-saves" ? "folder" : "file name");
      return 2;
    }
    if (a == "--record" || a == "--replay") {
      const int want = a == "--record" ? kWantRecord : kWantReplay;
      if (Replay.want != 0 && Replay.want != want) {
        Say("TavikFrame: --record and --replay cannot go together");
        return 2;
      }
      Replay.want = want;
      ReplayPath = argv[++i];
    } else if (a == "--replay-saves") {
      ReplaySavesFolder = argv[++i];
      replayOnly = true;
    } else if (a == "--replay-shots") {
      // Updates by number, "120,900,1500": their pictures go to the saves.
      ReplayShots.clear();
      const std::string list = argv[++i];
      for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string n = list.substr(at, comma - at);
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 9) {
          Say("TavikFrame: --replay-shots takes update numbers, as 120,900 (not '%s')",
              list.c_str());
          return 2;
        }
        ReplayShots.push_back(std::stoi(n));
        at = comma + 1;
      }
      replayOnly = true;
    } else if (a == "--fast") {
      Replay.fast = 1;
      replayOnly = true;
    } else if (a == "--headless") {
      Replay.fast = Replay.headless = 1;
      replayOnly = true;
    } else if (a == "--watch") {
      Replay.watch = 1;
    }
    // Anything else is the game's own.
  }
  if (replayOnly && Replay.want != kWantReplay) {
    Say("TavikFrame: --fast, --headless, --replay-saves and --replay-shots go with --replay");
    return 2;
  }
  if (!ReplayShots.empty() && ReplaySavesFolder.empty()) {
    Say("TavikFrame: --replay-shots needs --replay-saves DIR, where the pictures go");
    return 2;
  }
  if (Replay.want == kWantRecord) {
    std::string why;
    if (!FileMayBeReplaced(ReplayPath.c_str(), why)) {
      Say("TavikFrame: --record refused: '%s': %s", ReplayPath.c_str(), why.c_str());
      return kReplayRefused;
    }
  }
  if (Replay.want == kWantReplay) {
    RecordingHeader h;
    if (!LoadRecording(ReplayPath, h, true)) return kReplayRefused;
    Replay.fromCode = (h.flags & kRecordingFromCode) ? 1 : 0;
    Replay.fileFlags = (int)h.flags;
    Replay.fileUpdates = h.updates;
    Replay.fileMs = h.playMs;
    Replay.damagedAt = RecordingEndsEarly(h) ? h.tapeUpdates : -1;
  }
  if (!ReplaySavesFolder.empty()) {
    // Made now, so that saves that could not be kept are said before the run.
    std::error_code ec;
    std::filesystem::create_directories(ReplaySavesFolder, ec);
    std::string why = ec ? ec.message() : "";
    if (why.empty() && !std::filesystem::is_directory(ReplaySavesFolder, ec))
      why = "it is not a folder";
    else if (why.empty() && (errno = 0, !ASys.IsWritableFolder_Sys(ReplaySavesFolder.c_str())))
      why = errno ? strerror(errno) : "it cannot be written";
    if (!why.empty()) {
      Say("TavikFrame: --replay-saves: the folder '%s' cannot be made or written: %s",
          ReplaySavesFolder.c_str(), why.c_str());
      std::vector<unsigned char>().swap(ReplayFileTape);
      return kReplayRefused;
    }
  }
  if (Replay.watch && Replay.want != 0) {
    Say("TavikFrame: --watch is off while recording or replaying: a changed file would change "
        "the play");
    Replay.watch = 0;
  }
  return Launch(path);
}

void ReplayLaunchBegins(MyGame& g) {
  if (Replay.watch) WatchData(1);
  if (Replay.want == kWantRecord) {
    TapeStartRecording();
    return;
  }
  if (Replay.want != kWantReplay) return;
  Replay.session = 1;
  OpenWritesFolder();
  WindowHidden = Replay.headless;
  ReplayPictures = Replay.headless ? kPicturesAsked : Replay.fast ? kPicturesSome : kPicturesAll;
  if (Replay.fromCode) {
    // From its snapshot, once the loader has run; until then the game runs
    // as if focused and untouched, whatever the player does.
    static DeviceSnapshot untouched;
    untouched.focused = 1;
    ASys.FeedDevices = &untouched;
    Replay.pendingReplay = 1;
    return;
  }
  TapeBytes.swap(ReplayFileTape);  // replayed once: not held twice
  TapeStartReplaying();
  ReplayTargetsRefused = (Replay.fileFlags & kRecordingNoTargets) ? 1 : 0;
  PaceFromHere();
}

void ReplayAfterBegin(MyGame& g) {
  if (Replay.session && Replay.fast) SetAudioMuted(true);
}

bool ReplayWithoutWindow() { return Replay.session && Replay.headless; }

int ReplayLaunchEnds(MyGame& g) {
  if (Tape.mode == kTapeRecording) {
    TapeStop();
    WriteRecording(g, true);
  }
  WatchData(0);
  if (!Replay.session) return 0;
  if (Replay.refused) {
    Replay.session = 0;
    CloseWritesFolder();
    return kReplayRefused;
  }
  if (Tape.mode == kTapeReplaying) {
    if (TapeNextEvent() != TapeEvent::End) TapeDiffers("the program ended before the recording");
    Tape.mode = kTapeOff;
  }
  const int updates = Replay.stoppedAt >= 0 ? Replay.stoppedAt : TapeUpdatesSoFar();
  std::string line = "TavikFrame: replayed " + std::to_string(updates) + " of " +
                     std::to_string(Replay.fileUpdates) + " updates (" + PlayTime(Replay.fileMs) +
                     " of play)";
  // As fast as it goes, how fast that is: from the first update to the last.
  const int ms = Replay.lastUpdateMs - Replay.firstUpdateMs;
  if (Replay.fast && updates > 1 && ms > 0) {
    char speed[96];
    snprintf(speed, sizeof(speed), " in %d.%03d s, %d updates a second", ms / 1000, ms % 1000,
             (int)((long long)(updates - 1) * 1000 / ms));
    line += speed;
  }
  if (TapeDifferenceAt() >= 0)
    line += ": it differs from the recording from update " + std::to_string(TapeDifferenceAt()) +
            " on (" + TapeDifference() + ")";
  else if (Replay.stoppedAt >= 0)
    line += ", stopped by the player; identical so far";
  else if (Replay.damagedAt >= 0)
    line += ", identical so far";
  else
    line += ", identical to the recording";
  if (Replay.damagedAt >= 0)
    line += "; the recording is damaged: its tape ends after update " +
            std::to_string(Replay.damagedAt);
  fprintf(stderr, "%s\n", line.c_str());
  Replay.session = 0;
  CloseWritesFolder();
  ReplayPictures = kPicturesAll;
  ReplayTargetsRefused = 0;
  WindowHidden = 0;
  return Replay.damagedAt >= 0     ? kReplayDamaged
         : TapeDifferenceAt() >= 0 ? kReplayDiffers
                                   : kReplayIdentical;
}

// ------------------------------------------------------------------ the loop
bool ReplayRunsLoop(MyGame& g) {
  if (Replay.pendingStopRecording) FinishRecording(g);
  if (Replay.pendingRecord) StartRecordingFromCode(g);
  if (Replay.pendingStopReplay && Replay.codeReplay) {
    EndReplayFromCode(g);
    return true;  // the game goes on at the next pass, as when the replay ends by itself
  }
  if (Replay.pendingReplay && g.LoadTo == 0) StartReplayFromCode(g);
  if (Tape.mode != kTapeReplaying) return false;
  ReplayStep(g);
  return true;
}

void RunUpdate(MyGame& g) {
  TapeMark(TapeEvent::Update);
  const bool taped = Tape.mode != kTapeOff;
  if (taped && TapeUpdatesSoFar() == 1) {
    Replay.seed = jRand_Seed;
    Replay.firstUpdateMs = ClockSource();
  }
  g.Update();
  if (!taped || Tape.mode == kTapeOff) return;
  Replay.lastUpdateMs = ClockSource();
  if (Tape.mode == kTapeReplaying && Replay.session)
    for (int n : ReplayShots)
      if (n == TapeUpdatesSoFar()) ReplayShotAsked = n;  // the next render saves its picture
  if (TapeUpdatesSoFar() == 1) Replay.firstTick = g.ThisTick;
  Replay.lastTick = g.ThisTick;
  TapeCheck(StateChecksum(g));
  if (Tape.mode == kTapeRecording && TapeUpdatesSoFar() % kChunkUpdates == 0) {
    TapeCloseChunk();
    WriteRecording(g, false);  // a crash keeps all but the last few seconds
  }
}

void RunRender(MyGame& g) {
  TapeMark(TapeEvent::Render);
  g.Render();
}

void RunPoll(MyGame& g) {
  TapeMark(TapeEvent::Poll);
  g.PollInput(g.Settings[kSlotInvertY]);
}

void ReplayLoopEnds(MyGame& g) {
  if (Tape.mode == kTapeRecording) TapeMark(TapeEvent::LoopEnd);
  if (Tape.mode == kTapeReplaying && !Replay.sawLoopEnd) TapeTakeLoopEnd();
  // A replay from code that the program's end interrupts: the game's state
  // at the end is its own, not the demo's.
  if (Replay.codeReplay && !Replay.session) EndReplayFromCode(g);
  if (Replay.codeRecording && Tape.mode == kTapeRecording) {
    TapeStop();
    WriteRecording(g, true);
    Replay.codeRecording = 0;
  }
}

int ScheduleClock(MyGame& g) {
  TapeQuiet quiet;
  return g.Mills();
}

// ------------------------------------------------------------------ from code
int MyGame::RecordPlay(std::string name) {
  if (Tape.mode != kTapeOff || Replay.pendingRecord || Replay.pendingReplay) return 0;
  if (const char* why = RefusedHomeName(WritesHome(home), name)) {
    Say("TavikFrame: cannot record into '%s': %s", name.c_str(), why);
    return 0;
  }
  ReplayPath = std::string(WritesHome(home)) + "/" + name;
  Replay.pendingRecord = 1;
  return 1;
}

int MyGame::StopRecording() {
  if (Replay.pendingRecord) {
    Replay.pendingRecord = 0;
    return 1;
  }
  if (!Replay.codeRecording) return 0;
  Replay.pendingStopRecording = 1;
  return 1;
}

int MyGame::PlayReplay(std::string name) {
  if (Tape.mode != kTapeOff || Replay.pendingRecord || Replay.pendingReplay) return 0;
  ReplayPath = DataPath(DataRoot(*this), GameNum, kPictureFolder, name);
  RecordingHeader h;
  if (!LoadRecording(ReplayPath, h, false)) return 0;
  if (!(h.flags & kRecordingFromCode)) {
    Say("TavikFrame: replay refused: '%s': it starts at the program's launch: replay it with "
        "--replay",
        ReplayPath.c_str());
    ReplayFileTape.clear();
    return 0;
  }
  Replay.fileFlags = (int)h.flags;
  Replay.pendingReplay = 1;
  return 1;
}

int MyGame::StopReplay() {
  if (Replay.pendingReplay && !Replay.session) {
    Replay.pendingReplay = 0;
    return 1;
  }
  if (!Replay.codeReplay || Replay.session) return 0;
  Replay.pendingStopReplay = 1;
  return 1;
}

int MyGame::Replaying() { return Tape.mode == kTapeReplaying ? 1 : 0; }
int MyGame::Recording() { return Tape.mode == kTapeRecording ? 1 : 0; }

void MyGame::TrackState(void* data, int bytes) {
  if (!data || bytes <= 0) return;
  for (const auto& b : ReplayTracked)
    if (b.first == data) return;
  ReplayTracked.push_back({data, bytes});
}
