// platform_state.h — the platform layer's process-wide state and its inner
// helpers: for the framework's own sources and its tests, never installed.
//
// Every process-wide variable of the platform is named once, in one of the
// three lists below, and declared from it; the unit tests' state guard walks
// the same lists, so a variable added here is restored between tests without
// anyone remembering to. Each theme file defines its own variables. An entry
// is X(type, name, array dimensions or nothing).
//   PLAIN   plain data: the guard copies its bytes back (checked at compile
//           time: a std::string here does not build)
//   OBJECTS values with their own copying (strings, vectors): the guard
//           assigns them back. A member of the platform object that is not
//           plain data lives here and the object holds a reference to it
//           (URLGrabbed), which keeps the object itself plain bytes
//   DEVICE  tied to the window, the sound device or an open file: the guard
//           leaves them and restarts the device instead
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "TavikSys.h"

struct GLFWwindow;
struct OggVorbis_File;

// The part of a frame's cell that can change a pixel, in texels from the
// cell's top-left corner: [x0, x1) x [y0, y1), empty when x1 <= x0.
struct InkBox {
  uint16_t x0, y0, x1, y1;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  bool operator==(const InkBox& o) const {
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
  }
};
// A frame's ink for each kind of blending: alpha and additive blending leave
// a pixel as it was under a clear texel; inverse blending adds any texel's
// colour, and the colouring pass gives clear texels beside a sprite one.
struct FrameInk {
  InkBox opaque;         // texels with alpha above 0
  InkBox any;            // texels with any byte above 0
  bool partial = false;  // a texel with alpha neither 0 nor 255
  bool operator==(const FrameInk& o) const {
    return opaque == o.opaque && any == o.any && partial == o.partial;
  }
};

// The framebuffer calls of GL_EXT_framebuffer_object, as the driver gave
// them (null until a target was made).
struct FboCalls {
  void* gen = nullptr;
  void* bind = nullptr;
  void* attach = nullptr;
  void* status = nullptr;
  void* del = nullptr;
};

struct MusicStats {
  int format = 0;
  int rate = 0;
  int channels = 0;
};

constexpr int kOggBlockValues = 16384;  // 16-bit values decoded into one Ogg buffer

// The first samples of a chained Ogg piece's next link, when it comes in
// another rate or channel count: OpenAL queues buffers of one format on a
// source, so they wait here until the link before has played out.
struct MusicHeldLink {
  MusicStats stats;
  int bytes = 0;  // 0: nothing held
  short samples[kOggBlockValues];
};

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

// What a game's tests feed the poll in place of the devices (TavikCore's Feed
// calls, core/feed.cpp): the devices as the next poll takes them, and the
// mouse pointer in virtual units, which the poll turns into window pixels.
struct InputFeed {
  DeviceSnapshot devices;
  float pointerX = 0, pointerY = 0;
};

// A glyph of a TrueType or OpenType font (truetype.cpp): its frame in the
// font's sheet and its advance in pixels at the size it was made for.
struct TtfGlyph {
  int frame = 0;
  int advance = 0;
  bool operator==(const TtfGlyph& o) const { return frame == o.frame && advance == o.advance; }
};

// A font LoadTTF rasterised into an image slot: every glyph in a square
// sprite of `sprite` pixels, its origin (the pen on the baseline) at
// (originX, originY) from the sprite's top-left corner. Kerning pairs are
// keyed left << 32 | right (code points), in whole pixels.
struct TtfFont {
  unsigned generation = 0;  // the slot's iGeneration once made: a later load there ends the font
  int sprite = 0;
  int originX = 0, originY = 0;
  int middle = 0;     // pixels from the baseline up to the middle of the line
  int fallback = -1;  // the code point drawn for one the font lacks, or -1
  std::map<uint32_t, TtfGlyph> glyphs;
  std::map<uint64_t, int> kerning;
  bool operator==(const TtfFont& o) const {
    return generation == o.generation && sprite == o.sprite && originX == o.originX &&
           originY == o.originY && middle == o.middle && fallback == o.fallback &&
           glyphs == o.glyphs && kerning == o.kerning;
  }
};

// clang-format off
#define TAVIK_PLATFORM_PLAIN(X)                                                \
  /* display */                                                                \
  X(char, GameTitleSys, [1024])                                                \
  X(int, rw2, )                                                                \
  X(int, rh2, )                                                                \
  X(int, iBump, )                                                              \
  X(float, ViewScale, )                                                        \
  X(float, OverscanScaleX, )                                                   \
  X(float, OverscanScaleY, )                                                   \
  X(int, wasCanvasWidth, )                                                     \
  X(int, wasCanvasHeight, )                                                    \
  X(unsigned char, WhiteBlock, [256])                                          \
  /* clock and log */                                                          \
  X(int, GameStartTime, )                                                      \
  X(int, DebugMessages, )                                                      \
  X(int, UpdateCountLive, )                                                    \
  X(int, RenderCountLive, )                                                    \
  X(char, TempstrSys, [kTempSys])                                              \
  X(ClockFunction, ClockSource, )                                              \
  X(SleepFunction, SleepSink, )                                                \
  X(LogFunction, LogSink, )                                                    \
  /* renderer */                                                               \
  X(int, DrawToRT, )                                                           \
  X(int, TexUse, )                                                             \
  X(int, TriCount, )                                                           \
  X(int, RenderMode, )                                                         \
  X(int, Wireframe, )                                                          \
  X(int, ReplayBlend, )                                                        \
  X(int, Untextured, )                                                         \
  X(float, ReplayToPixels, [4])                                                \
  X(int, FramesCut, )                                                          \
  X(long long, CutSteps, )                                                     \
  X(long long, CutStepLimit, )                                                 \
  X(int, ReplayAlphaTest, )                                                    \
  X(int, FramesAlphaTested, )                                                  \
  X(int, AlphaTestNext, )                                                      \
  X(int, PlainBatches, )                                                       \
  X(int, ReplayTexReplace, )                                                   \
  X(int, TexReplaceNext, )                                                     \
  X(double, ReplayView, [kViewWords])                                          \
  X(float, ReplayBase, [16])                                                   \
  X(int, ReplayBaseKept, )                                                     \
  X(float, ReplayWindowBase, [16])                                             \
  X(int, ReplayTarget, )                                                       \
  X(int, ReplaySkip, )                                                         \
  X(int, ReplayPicturesOnly, )                                                 \
  /* images */                                                                 \
  X(int, iFramesW, [kImageSlots])                                              \
  X(float, iFramesWz, [kImageSlots])                                           \
  X(int, iSize, [kImageSlots])                                                 \
  X(int, iFrameW, [kImageSlots])                                               \
  X(int, iFrameH, [kImageSlots])                                               \
  X(int, iTarget, [kImageSlots])                                               \
  X(int, iTargetFresh, [kImageSlots])                                          \
  X(int, TargetsRefused, )                                                     \
  X(int, ReplayTargetsRefused, )                                               \
  X(FboCalls, Fbo, )                                                           \
  X(TargetCheck, TargetSupport, )                                              \
  X(int, PngDecodeCount, )                                                     \
  /* input */                                                                  \
  X(int, DebugToggle, )                                                        \
  X(unsigned char, KeyPressEvents, [kKeyCodes])                                \
  X(unsigned char, MousePressEvents, [kMouseButtons])                          \
  X(float, WheelEventsX, )                                                     \
  X(float, WheelEventsY, )                                                     \
  X(char, TextEvents, [kTextBytes])                                            \
  X(int, TextEventsLength, )                                                   \
  X(int, ignorePress, [kBindCodes])                                            \
  X(InputFeed, Feed, )                                                         \
  /* files */                                                                  \
  X(CommitHook, FileCommitHook, )                                              \
  /* the tape of a play */                                                     \
  X(TapeState, Tape, )                                                         \
  X(int, ReplayPictures, )                                                     \
  X(int, ReplayLastPictureMs, )                                                \
  X(int, ReplayNoPictureSaid, )                                                \
  X(int, ReplayShotAsked, )                                                    \
  X(int, WindowHidden, )                                                       \
  /* --watch */                                                                \
  X(int, WatchOn, )                                                            \
  X(int, WatchLastMs, )                                                        \
  /* net */                                                                    \
  X(char, webBuffer, [kWebBuffer])

#define TAVIK_PLATFORM_OBJECTS(X)                                              \
  X(std::vector<unsigned char>, Image, [kImageSlots])                          \
  X(std::vector<unsigned char>, ImageBlur, [kImageSlots])                      \
  X(std::vector<FrameInk>, FrameInks, [kImageSlots])                           \
  X(std::vector<uint64_t>, FrameEdges, [kImageSlots])                          \
  X(TtfFontTable, TtfFonts, )                                        \
  X(std::string, KeyName, [kKeyNames])                                         \
  X(std::string, website_HTML, )                                               \
  X(std::string, URLGrabbedStore, )                                            \
  X(std::vector<unsigned char>, WindowIconPixels, )                            \
  X(std::vector<unsigned char>, TapeBytes, )                                   \
  X(std::vector<unsigned char>, TapeChunks, )                                  \
  X(std::vector<unsigned char>, TapeDevicesBefore, )                           \
  X(std::string, TapeDifferenceText, )                                         \
  X(std::vector<unsigned char>, ReadFileBytes, )                               \
  X(std::string, ReplayWritesFolder, )                                         \
  X(std::vector<WatchedFile>, WatchedFiles, )                                  \
  X(std::string, WatchFolder, )                                                \
  X(std::vector<std::string>, WatchSourceFolders, )                            \
  X(std::vector<unsigned char>, MusicKeptBytes, )                              \
  X(std::vector<std::vector<unsigned char>>, ClearedStreams, )                 \
  X(LineCounts, LogRepeats, )                                                  \
  X(LineCounts, FailuresSaid, )

#define TAVIK_PLATFORM_DEVICE(X)                                               \
  /* the window and its OpenGL context */                                      \
  X(GLFWwindow*, window, )                                                     \
  X(int, GlfwReady, )                                                          \
  X(int, isFullscreen, )                                                       \
  X(int, ContextGeneration, )                                                  \
  X(unsigned, TargetFbo, [kImageSlots])                                        \
  X(int, TargetFboContext, [kImageSlots])                                      \
  X(double, DrawR, [kDrawRCapacity * kRecordWords])                            \
  /* the sound device and the music stream */                                  \
  X(uint32_t, ALbuffer, [kSoundSlots])                                         \
  X(int32_t, ALbufferActive, [kSoundSlots])                                    \
  X(uint32_t, ALsource, [kSources])                                            \
  X(int32_t, ALsourcebuffer, [kSources])                                       \
  X(int32_t, ALChannel, )                                                      \
  X(void*, ALdev, )                                                            \
  X(void*, ALctx, )                                                            \
  X(uint32_t, MusicBuffer, [kMusicBuffers])                                    \
  X(MusicStats, MusicBufferStats, )                                            \
  X(FILE*, MusicFile, )                                                        \
  X(OggVorbis_File*, OggFile, )                                                \
  X(long, MusicFileBegin, )                                                    \
  X(long, MusicFileEnd, )                                                      \
  X(MusicHeldLink, MusicHeld, )                                                \
  /* the open file and the home folder's lock */                               \
  X(FILE*, MyOpenFile, )                                                       \
  X(int, FileOpen, )                                                           \
  X(int, HomeLockFd, )
// clang-format on

using ClockFunction = int (*)();
using LineCounts = std::map<std::string, int>;
using TtfFontTable = std::map<int, TtfFont>;
using SleepFunction = void (*)(int ms);
using LogFunction = void (*)(const char* text);
using CommitHook = void (*)(const char* path);
using TargetCheck = int (*)();

#define TAVIK_DECLARE_STATE(type, name, dims) extern type name dims;
TAVIK_PLATFORM_PLAIN(TAVIK_DECLARE_STATE)
TAVIK_PLATFORM_OBJECTS(TAVIK_DECLARE_STATE)
TAVIK_PLATFORM_DEVICE(TAVIK_DECLARE_STATE)
#undef TAVIK_DECLARE_STATE

// What the entries mean, where the name does not say it all:
//   FrameInks          per frame of a picture loaded from a file, the part of
//                      its cell that can show and whether a texel is partly
//                      clear (measured by GetPNG); empty once the pixels are
//                      written any other way, so a picture drawn into is drawn
//                      whole and blended
//   TtfFonts           the TrueType fonts by image slot (LoadTTF); a slot's
//                      font counts while its iGeneration is the font's
//   FrameEdges         per frame of such a picture, which texel edges have
//                      texels that draw apart either side: measured from the
//                      pixels when a cut first needs it, emptied with FrameInks
//   ReplayBlend        the blend mode the replay has reached, which decides
//                      what part of a frame can show
//   Untextured         1 while the replay draws shapes with texturing off
//   ReplayToPixels     window pixels of the replay's units: x scale, x offset,
//                      y scale, y offset (the view of the frame being drawn)
//   FramesCut          frames of the last replay drawn cut down to their ink
//                      (or not at all, having none)
//   CutSteps           pixel centres and texel edges the cut's checks looked
//                      at in the last replay
//   CutStepLimit       test seam: past this many CutSteps in a replay, the
//                      checks give up and draw whole cells; 0 for no limit
//   ReplayAlphaTest    1 while the open batch draws with the alpha test in
//                      place of blending (frames with no partly clear texel,
//                      shapes of opaque colours)
//   AlphaTestNext      what the next StartBatch sets ReplayAlphaTest to
//   FramesAlphaTested  frames of the last replay drawn alpha-tested
//   PlainBatches       test seam: 1 draws every batch blended and with each
//                      texel multiplied by the colour, as before the alpha
//                      test and the texel taken as it is were used instead
//   ReplayTexReplace   1 while the open textured batch takes its texels as
//                      they are (every colour in it opaque white)
//   TexReplaceNext     what the next StartBatch of a picture sets it to
//   ReplayView         the view (a View record's words) the replay draws
//                      with now: the identity unless the game pushed one
//   ReplayBase         the model-view matrix a View record multiplies: the
//                      window's, which the replay began with (also kept in
//                      ReplayWindowBase), or the picture's drawn into (kept,
//                      and ReplayBaseKept 1, once the first View or Target
//                      record arrives)
//   ReplayTarget       the picture the replay draws into, or -1 (the screen)
//   ReplaySkip         1 while the replay drops drawing records: after a
//                      Target record that names no drawing target, or on the
//                      screen while ReplayPicturesOnly
//   ReplayPicturesOnly 1 while RenderIntoPictures walks the queue
//   iTarget            1 for a slot made a drawing target (CreateTarget)
//   iTargetFresh       1 while a target's pixels on the card are newer than
//                      its pixel array
//   TargetsRefused     the driver would not draw into pictures in this run
//                      (a recording keeps it in its flags)
//   ReplayTargetsRefused  replaying: the recording's driver would not, so
//                      CreateTarget gives 0 as it gave then
//   Fbo                the framebuffer calls, loaded by the first check
//   TargetSupport      test seam: whether the driver can draw into pictures
//                      (DriverDrawsIntoPictures, which also loads Fbo)
//   TargetFbo          each target's framebuffer object, made in the context
//                      TargetFboContext names
//   DrawR              the renderer's copy of the last handed-over queue
//   ContextGeneration  OpenGL contexts made (one per window): a texture
//                      object made in an earlier one went with it, so each
//                      picture is uploaded again on first use
//   iFrameW, iFrameH   a loaded picture's frame size in pixels (a sheet's
//                      square sprite side twice, unless its frames are
//                      rectangular); 0 for a buffer, a grab or nothing
//   PngDecodeCount     pictures decoded so far, refusals from the header
//                      alone not counted (shows tests a refusal inflated
//                      nothing)
//   OggFile            the piece's decoder, reading MusicFile; null for WAV
//   MusicFileBegin     where a WAV piece's samples begin (its "data" chunk's
//                      body), the loop point; MusicFileEnd, where they end
//   ALdev, ALctx       the ALCdevice* and ALCcontext*
//   LogSink            test seam: when set, also given each piece of text the
//                      framework logs, exactly as printed (LogWrite)
//   FileCommitHook     test seam: called with the target path just before a
//                      safe write's temporary file is renamed over it (the
//                      moment a crash must lose nothing)
//   HomeLockFd         the home folder's lock (LockHome_Sys), or -1
//   WindowIconPixels   the window's icon, one RGBA square of each side of
//                      kIconSides in turn; empty: no icon
//   Feed               test seam: what the poll takes while ASys.FeedDevices
//                      points at Feed.devices (TakeFeed)
//   KeyPressEvents ... what the window reported since the last poll: presses
//                      per key and mouse button, wheel steps, typed text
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
//   GlfwReady          GLFW started (SysInit); without a display it does not,
//                      and nothing else of it is called
//   ReadFileBytes      the file ReadFile_Sys opened, while recording or
//                      replaying: the reads come from these bytes
//   ReplayWritesFolder while replaying, where the game's files are written
//                      instead of the home folder ("" otherwise)
//   WatchOn            --watch: changed data is reloaded, failed loads are
//                      explained and repeated log lines counted, on stderr
//   WatchFolder        --watch: the game's Data/<n>/, slash-ended ("" until
//                      WatchSources)
//   WatchSourceFolders --watch: the folders that copy is put together from,
//                      the first that has a file giving it
//   MusicKeptBytes     the kept piece a music stream plays from, while it plays
//   ClearedStreams     the pictures' zlib streams walked lately and found clear
//                      of the corners lodepng refuses (ZlibClearOfCorners)
//   LogRepeats         --watch: how often each logged text came, to report
//   FailuresSaid       --watch: the failures explained already (once each)

// ---------------------------------------------------------- clock and log
// The one function that reads the monotonic clock, in milliseconds. Tests may
// point ClockSource at a fake clock.
int ClockNowMs();
// The one place the thread sleeps (the unfocused loop's rest). Tests may point
// SleepSink at a fake that moves their fake clock instead.
void SleepMs(int ms);
// The one door to the console: every line the framework logs is printed here,
// on standard output, and flushed at once, so a piped log shows each line as
// it happens and in order with the benchmark log. Tests read the same text from
// LogSink instead of capturing standard output. LogWriteF formats first, with
// no length limit.
void LogWrite(const char* text);
void LogWriteF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------- window icon
// The icon's squares, in pixels: what task bars, switchers and title bars pick
// from.
constexpr int kIconSides[] = {16, 32, 48, 64, 128};
// One square of an icon from RGBA pixels: the picture's visible part (alpha
// above 0; the whole picture when none is) fitted into side x side with a
// margin of side / 16, centred, each pixel the alpha-weighted mean of the
// pixels it covers. out gets side * side * 4 bytes.
void MakeIconSquare(const unsigned char* rgba, int w, int h, int side, unsigned char* out);
// Gives the window the kept icon (nothing when there is none).
void ApplyWindowIcon(GLFWwindow* w);

// ------------------------------------------------------------------ renderer
// One step of the clear colour's fade toward its target (every render takes one).
void EaseClearColour(float* set);

// ------------------------------------------------------------------ replays
// ReplayPictures: every render draws (normal speed), one render in each
// 16 ms of real time draws (as fast as the machine goes), or only renders
// that must (a screenshot, a picture asked for; headless). The renders not
// drawn still draw what they draw into pictures, when there is a window.
constexpr int kPicturesAll = 0, kPicturesSome = 1, kPicturesAsked = 2;
// One render as the loop asks for it: while replaying, at the recording's
// framebuffer size, drawn only as ReplayPictures says, and changing the play
// through RenderWithoutPicture alone, drawn or not; otherwise RenderSys,
// whose framebuffer size a recording keeps.
void RenderFrame(TavikSys& sys, float overscan);
// What a render changes besides the picture: the view, the clear colour's
// fade and the polygon count (a replayed render's whole part in the play).
void RenderWithoutPicture(TavikSys& sys, float overscan);
// Draws only what the handed-over queue draws into pictures (the screen's
// records are dropped), so that such pictures keep every render's drawing.
void RenderIntoPictures(TavikSys& sys, float overscan);
// The polygons RenderSys would draw for the handed-over queue.
int QueuePolygons(const TavikSys& sys);
// Says once, on standard error, that a replay without a window leaves out the
// play's pictures.
void ReplayTakesNoPictures();
// Lets the window report what happened to it (keys, closing) without a render.
void PumpWindowEvents();
// Silences, or sounds again, everything the game plays.
void SetAudioMuted(bool muted);
// The home folder's files go here while replaying (ReplayWritesFolder), else
// to home.
const char* WritesHome(const char* home);

// ------------------------------------------------------------------ data watch (watch.cpp)
constexpr int kWatchPicture = 1, kWatchFont = 2, kWatchSound = 3, kWatchMusic = 4, kWatchFile = 5;
// On: data files the game loads are followed and reloaded when they change;
// a failed load says which file and why, and a line logged over and over is
// counted. Off: the counts are reported, and following ends.
void WatchData(int on);
// The game's data folder (Data/<n>/): the folders its build names beside it
// (Data/<n>.sources, game's first) are followed for its files too, a changed
// one copied over the file in Data/<n>/ before it is reloaded. Says on
// standard error which folders are followed.
void WatchSources(const std::string& dataFolder);
// A data file the game loaded (or started, for music) into a slot; height is
// a sheet's frame height when its frames are not square.
void WatchLoaded(int kind, int slot, const std::string& path, int size, int height = 0);
// 1 once after the file (under Data/<n>/) changed and held still; the first
// call starts following it and gives 0, as does every call while off.
int WatchFileChanged(const std::string& path);
// Looks at the followed files (a few times a second) and reloads what
// changed and holds still.
void WatchStep();
// Once per file and reason, on standard error: what failed and why.
void ExplainFailure(const char* what, const std::string& path, const std::string& why);
// Counts a logged text (the line's number left out).
void CountLogLine(const char* text);
// Why a file would not load as that kind, or "" when it would.
// A picture's check takes the frame size it is loaded with (h = w: square).
std::string PngProblem(const char* path, unsigned w, unsigned h);
std::string WavProblem(const char* path);
std::string MusicProblem(const char* path);
// Loads the picture into its slot when it loads whole; otherwise the slot
// keeps what it had, and why says why.
bool ReloadPicture(int slot, const char* path, unsigned w, unsigned h, std::string& why);
// The music file to stream: the file itself, or the piece kept when a
// changed file turned out broken (WatchKeepsMusic).
FILE* OpenMusicFile(const char* path);
bool WatchKeepsMusic(const std::string& path);

// ------------------------------------------------------------------ pictures (deflate_check.cpp)
// Whether a whole zlib stream (header, deflate data, checksum) that
// libdeflate inflated keeps clear of the corners where libdeflate decodes
// what lodepng's own inflate refuses: length symbols 286-287, distance
// symbols 30-31, codewords a code of fewer than two symbols leaves
// unassigned, and runs of code lengths past the last. false when that is not
// shown (a corner, or a stream the walk does not follow): then only lodepng
// can say.
bool ZlibClearOfCorners(const unsigned char* zlib, size_t size);

// ------------------------------------------------------------------ WAV files (wav.cpp)
// RIFF chunk readers.
std::string WavTag(FILE* f);    // 4 bytes, or "" when fewer remain
int WavInt(FILE* f);            // 4 bytes little-endian, or kReadPastEnd
int WavShort(FILE* f);          // 2 bytes little-endian, unsigned, or kReadPastEnd
void WavSkip(FILE* f, long n);  // moves past n bytes, never beyond the end

// A WAV file's samples as its "fmt " chunk describes them.
struct WavFormat {
  int tag = 0;  // 1: PCM
  int channels = 0;
  int rate = 0;
  int bits = 0;
  long FrameBytes() const;  // bytes of one sample frame; 0 when the fields make none
};
// One "data" chunk.
struct WavData {
  long at = 0;           // where its first sample lies in the file
  uint32_t claimed = 0;  // the size its header gives
  long there = 0;        // the bytes of it the file really holds
  long bytes = 0;        // of those, the whole sample frames: what plays
  long next = 0;         // where the chunk after it begins
};
// The one WAV reader, shared by effects, music and --watch. Reads the RIFF
// header and the "fmt " chunk (the first chunk; its format must be PCM), then
// walks the chunks (skipping others and their pad bytes) to the first "data"
// chunk, and leaves f at its first sample. "" when there is one, else why not.
std::string ReadWav(FILE* f, WavFormat& fmt, WavData& data);
// Walks on from the chunk after `data` to the next "data" chunk, as ReadWav
// does; "" when there is one.
std::string NextWavData(FILE* f, const WavFormat& fmt, WavData& data);

// ------------------------------------------------------------------ audio
int ALFormatFor(int bytesPerSample, int channels);  // 0 when OpenAL has no such format

// ------------------------------------------------------------------ renderer
// Keeps the model-view matrix the replay began with (the window's) as the
// base a view multiplies, once a frame, at the first View or Target record.
void KeepReplayBase();
// Draws on the window again after a picture: its framebuffer, viewport and
// matrix, with no view.
void ReplayOnScreen(TavikSys& sys);

// ------------------------------------------------------------------ buffers
// SavePNG, with whether the file was written whole.
bool SavePNGWritten(TavikSys& sys, const char* path, int slot, unsigned w, unsigned h);

// ------------------------------------------------------------------ music
// Whether f starts with an Ogg Vorbis stream whose headers libvorbis accepts;
// leaves f at its start.
bool OggHeadersReadable(FILE* f);

// ------------------------------------------------------------------ input
// Presents a GLFW gamepad state (15 buttons, 6 axes) in the framework's pad
// layout: XInput button order, sticks with Y positive for up.
void GamepadToPad(const unsigned char* buttons, const float* axes, PadSnapshot& pad);
// A fed poll's devices: Feed.devices, with the fed pointer in window pixels
// through the window's scale (as a real mouse there reports it); its wheel
// steps and typed text are this poll's only, as the window's events are.
void TakeFeed(TavikSys& sys);
// Points a newly made window's key, button, wheel and text events at the
// counts the next poll reads (KeyPressEvents ...), and sets its cursor mode.
void WatchWindowInput(GLFWwindow* w, int cursorMode);

// ------------------------------------------------------------------ files
// Every file the game reads goes through these: a regular file only, opened
// without blocking, so a FIFO, a device or a folder in a file's place is a
// failed open and never hangs the game. Links are followed (a data folder may
// be one).
FILE* OpenRegularFile(const char* path);
bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes);

// truetype.cpp: rasterises the font file's bytes at pixelSize with FreeType,
// the code points asked that the font has (and U+FFFD or '?' for the others),
// as a picture of square sprites, `columns` across, white with the coverage
// as alpha (RGBA, w x h); the metrics go into font (all but generation). ""
// or why it failed, in FreeType's words.
std::string RasteriseFont(const std::vector<unsigned char>& file, float pixelSize,
                          const std::vector<uint32_t>& codes, TtfFont& font,
                          std::vector<unsigned char>& rgba, int& w, int& h);
// Writes the bytes to a new file beside path and renames it over path: a link,
// a FIFO or a hard link planted at the name is replaced, never written through.
bool ReplaceFile(const char* path, const void* bytes, size_t size);
// Why name cannot be a file of its own inside the folder home, for the calls
// that take a name to write (SaveTarget, RecordPlay): empty, absolute, leading
// out through "..", naming a folder, a part longer than a file's name may be,
// or too long a path; null when it can.
const char* RefusedHomeName(const char* home, const std::string& name);

// -------------------------------------------------------------------- net
// One exchange (host-name lookup, connect, send, every receive) ends by this
// deadline, so no name server or web server can hold the single game thread
// for long. It is measured on ClockNowMs, so a fake clock moves it too.
constexpr int kWebTimeoutMs = 5000;
// The most reply text kept, in website_HTML and in URLGrabbed alike.
constexpr size_t kWebTextCap = 1 << 20;
// Frees the host-name lookups that fetches gave up on and that have finished
// since; returns how many are still running. Each fetch calls it first.
int ReapWebLookups();

void error_callback(int code, const char* description);
