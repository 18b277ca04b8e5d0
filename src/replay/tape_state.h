// tape_state.h — record and replay's process-wide state: the tape, what a
// replay draws and writes, and --watch's followed files.
//
// The room's entries of the lists platform_state.h puts together, which the
// unit tests' state guard walks (an entry is X(type, name, dimensions); see
// there for what PLAIN, OBJECTS and DEVICE mean). Private to the framework.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A data file the game loaded, as --watch follows it (watch.cpp): the copy
// under Data/<n>/ it was loaded from, and the file in the folders the build
// took it from that gives it now (Data/<n>.sources), when there is one.
struct WatchedFile {
  int kind = 0;                     // kWatchPicture, kWatchFont ... kWatchFile
  int slot = 0;                     // the image or sound slot
  int size = 0;                     // a picture's sprite side, or its frames' width
  int height = 0;                   // LoadSheet's frame height; 0: square, as size
  std::string path;                 // the copy the game loads
  std::string source;               // the file that gives it at the last look; "": none
  long long stamp[4] = {};          // the copy: modified (ns), size, inode, device; 0s: missing
  long long sourceStamp[4] = {};    // the same of the source
  int settling = 0;                 // changed at the last look: acted on once it holds still
  int fromSource = 0;               // the source changed: it is copied over the copy first
  int changed = 0;                  // kWatchFile: changed, not told yet (DataChanged)
  std::vector<unsigned char> kept;  // music: the last piece that played well
  int useKept = 0;                  // music: the file is broken, the kept piece plays
  bool operator==(const WatchedFile& o) const {
    return kind == o.kind && slot == o.slot && size == o.size && height == o.height &&
           path == o.path && source == o.source && std::equal(stamp, stamp + 4, o.stamp) &&
           std::equal(sourceStamp, sourceStamp + 4, o.sourceStamp) && settling == o.settling &&
           fromSource == o.fromSource && changed == o.changed && kept == o.kept &&
           useKept == o.useKept;
  }
};

// Where the record-and-replay tape stands (recording.h, tape.cpp).
struct TapeState {
  int mode = 0;         // kTapeOff, kTapeRecording or kTapeReplaying
  int quiet = 0;        // TapeQuiet scopes open
  int updates = 0;      // updates passed
  int differsAt = -1;   // the update of the first difference a replay met
  size_t at = 0;        // replaying: the next byte of TapeBytes
  int broken = 0;       // replaying: the tape could not be read on
  int repeatTag = 0;    // a run of values equal to the last of their kind:
  int repeatCount = 0;  // recording, still to be written; replaying, still to give
  int clock = 0;        // the last value of each kind, the base of the next
  int calendar[6] = {};
  int canvas[2] = {};
  uint32_t crcChain = 0;  // the checksums since the last whole one
  int chunks = 0;         // chunks in TapeChunks
};

// clang-format off
#define TAVIK_REPLAY_PLAIN(X)                                                  \
  X(TapeState, Tape, )                                                         \
  X(int, ReplayPictures, )                                                     \
  X(int, ReplayLastPictureMs, )                                                \
  X(int, ReplayNoPictureSaid, )                                                \
  X(int, ReplayShotAsked, )                                                    \
  X(int, WindowHidden, )                                                       \
  X(int, WatchOn, )                                                            \
  X(int, WatchLastMs, )

#define TAVIK_REPLAY_OBJECTS(X)                                                \
  X(std::vector<unsigned char>, TapeBytes, )                                   \
  X(std::vector<unsigned char>, TapeChunks, )                                  \
  X(std::vector<unsigned char>, TapeDevicesBefore, )                           \
  X(std::string, TapeDifferenceText, )                                         \
  X(std::string, ReplayWritesFolder, )                                         \
  X(std::vector<WatchedFile>, WatchedFiles, )                                  \
  X(std::string, WatchFolder, )                                                \
  X(std::vector<std::string>, WatchSourceFolders, )                            \
  X(std::vector<unsigned char>, MusicKeptBytes, )                              \
  X(LineCounts, LogRepeats, )                                                  \
  X(LineCounts, FailuresSaid, )

#define TAVIK_REPLAY_DEVICE(X)
// clang-format on

// What the entries mean, where the name does not say it all:
//   TapeBytes          the raw tape: recording, what the open chunk holds;
//                      replaying, the whole tape
//   TapeChunks         recording: the closed chunks, compressed, as the file
//                      holds them
//   TapeDevicesBefore  the previous poll's devices, as bytes (PackDevices):
//                      the base the next poll's difference is taken from
//   ReplayPictures     while replaying, which renders draw a picture:
//                      kPicturesAll, kPicturesSome or kPicturesAsked
//   ReplayShotAsked    the update whose picture the next render saves
//                      (--replay-shots), or 0
//   WindowHidden       a headless replay: windows are made without showing
//                      them, and without a display the play goes on with none
//   ReplayWritesFolder while replaying, where the game's files are written
//                      instead of the home folder ("" otherwise)
//   WatchOn            --watch: changed data is reloaded, failed loads are
//                      explained and repeated log lines counted, on stderr
//   WatchFolder        --watch: the game's Data/<n>/, slash-ended ("" until
//                      WatchSources)
//   WatchSourceFolders --watch: the folders that copy is put together from,
//                      the first that has a file giving it
//   MusicKeptBytes     the kept piece a music stream plays from, while it plays
//   LogRepeats         --watch: how often each logged text came, to report
//   FailuresSaid       --watch: the failures explained already (once each)
