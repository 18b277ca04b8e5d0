// platform_state.h — the platform layer's process-wide state and its inner
// helpers: for the framework's own sources and its tests, never installed.
//
// Every process-wide variable of the platform is named once, in one of the
// three lists of its room's state header (gl_state.h ...), which the three
// lists below put together and declare; the unit tests' state guard walks
// them, so a variable added to a room's list is restored between tests
// without anyone remembering to. Each theme file defines its own variables.
// An entry is X(type, name, array dimensions or nothing).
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
#include "al_state.h"
#include "decode_state.h"
#include "gl_state.h"
#include "glfw_state.h"
#include "os_files.h"
#include "os_sockets.h"
#include "os_state.h"
#include "os_system.h"
#include "tape_state.h"

// Each room lists its own state in its own header (gl_state.h, glfw_state.h,
// al_state.h, os_state.h, decode_state.h, tape_state.h); these lists put
// them together, with the state of the bindings here, which talk to no
// library.
// clang-format off
#define TAVIK_PLATFORM_PLAIN(X)                                                \
  TAVIK_GLFW_PLAIN(X)                                                          \
  TAVIK_OS_PLAIN(X)                                                            \
  TAVIK_GL_PLAIN(X)                                                            \
  TAVIK_DECODE_PLAIN(X)                                                        \
  TAVIK_AL_PLAIN(X)                                                            \
  TAVIK_REPLAY_PLAIN(X)                                                        \
  X(int, ignorePress, [kBindCodes])

#define TAVIK_PLATFORM_OBJECTS(X)                                              \
  TAVIK_GLFW_OBJECTS(X)                                                        \
  TAVIK_OS_OBJECTS(X)                                                          \
  TAVIK_GL_OBJECTS(X)                                                          \
  TAVIK_DECODE_OBJECTS(X)                                                      \
  TAVIK_AL_OBJECTS(X)                                                          \
  TAVIK_REPLAY_OBJECTS(X)                                                      \
  X(std::string, KeyName, [kKeyNames])

#define TAVIK_PLATFORM_DEVICE(X)                                               \
  TAVIK_GLFW_DEVICE(X)                                                         \
  TAVIK_OS_DEVICE(X)                                                           \
  TAVIK_GL_DEVICE(X)                                                           \
  TAVIK_DECODE_DEVICE(X)                                                       \
  TAVIK_AL_DEVICE(X)                                                           \
  TAVIK_REPLAY_DEVICE(X)
// clang-format on

using ClockFunction = int (*)();
using LineCounts = std::map<std::string, int>;
using SleepFunction = void (*)(int ms);
using LogFunction = void (*)(const char* text);
using CommitHook = void (*)(const char* path);
using TargetCheck = int (*)();

#define TAVIK_DECLARE_STATE(type, name, dims) extern type name dims;
TAVIK_PLATFORM_PLAIN(TAVIK_DECLARE_STATE)
TAVIK_PLATFORM_OBJECTS(TAVIK_DECLARE_STATE)
TAVIK_PLATFORM_DEVICE(TAVIK_DECLARE_STATE)
#undef TAVIK_DECLARE_STATE

// What the entries mean, where the name does not say it all, is told beside
// each room's list.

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
// The pictures' filtering for the smoothing setting (1: smooth), as RenderMode.
void ChooseFiltering(float smooth);
void EaseClearColour(float* set);
// A game's shaders (shaders.cpp): the walk draws through none from here on; a slot's files
// read again (--watch), false with the reason, the slot kept as it was, when they cannot be
// read or, with a window, do not make a program.
void EndShader();
bool ReloadShader(int slot, std::string& why);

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
// A replay's window takes the recording's framebuffer size (w, h in pixels)
// before a picture is drawn; nothing without a window.
void FitWindow(int w, int h);
// Lets the window report what happened to it (keys, closing) without a render.
void PumpWindowEvents();
// Silences, or sounds again, everything the game plays.
void SetAudioMuted(bool muted);
// The home folder's files go here while replaying (ReplayWritesFolder), else
// to home.
const char* WritesHome(const char* home);

// ------------------------------------------------------------------ data watch (watch.cpp)
constexpr int kWatchPicture = 1, kWatchFont = 2, kWatchSound = 3, kWatchMusic = 4, kWatchFile = 5;
constexpr int kWatchTtf = 6;     // a TrueType font (LoadTTF), rasterised again as it was asked
constexpr int kWatchShader = 7;  // a shader's file (size 0: fragment, 1: vertex)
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
// Stops following the files of a slot of that kind (a shader's before its new files).
void WatchDropped(int kind, int slot);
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

// ------------------------------------------------------------------ PNG files (images.cpp)
// The pixels as an RGBA PNG file's bytes; lodepng's error code, 0 when made.
unsigned EncodeRgbaPng(const unsigned char* pixels, unsigned w, unsigned h,
                       std::vector<unsigned char>& png);
// A PNG file's pixels as RGBA, when it reads whole and neither side passes
// maxSide (which the header alone shows, before anything is inflated).
bool DecodePngRgba(const std::vector<unsigned char>& bytes, unsigned maxSide,
                   std::vector<unsigned char>& pixels, unsigned& w, unsigned& h);

// ------------------------------------------------------------------ pictures (deflate_check.cpp)
// Whether a whole zlib stream (header, deflate data, checksum) that
// libdeflate inflated keeps clear of the corners where libdeflate decodes
// what lodepng's own inflate refuses: length symbols 286-287, distance
// symbols 30-31, codewords a code of fewer than two symbols leaves
// unassigned, and runs of code lengths past the last. false when that is not
// shown (a corner, or a stream the walk does not follow): then only lodepng
// can say.
bool ZlibClearOfCorners(const unsigned char* zlib, size_t size);

// ------------------------------------------------------------------ fonts (truetype.cpp)
// Rasterises the font file's bytes at pixelSize with FreeType, the code
// points asked that the font has (and U+FFFD or '?' for the others), as a
// picture of square sprites, `columns` across, white with the coverage as
// alpha (RGBA, w x h); the metrics go into font (all but generation). "" or
// why it failed, in FreeType's words.
std::string RasteriseFont(const std::vector<unsigned char>& file, float pixelSize,
                          const std::vector<uint32_t>& codes, TtfFont& font,
                          std::vector<unsigned char>& rgba, int& w, int& h);
// Reads the font file and makes it slot's sheet and TtfFonts entry, at pixelSize with the
// code points asked (kept in the entry, for a reload); "" or why not, the slot then as it was.
std::string LoadTtfInto(int slot, const char* path, float pixelSize,
                        const std::vector<uint32_t>& codes);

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
// Keeps the model-view matrix the walk began with (the window's) as the
// base a view multiplies, once a frame, at the first View or Target record.
void KeepWalkBase();
// Draws on the window again after a picture: its framebuffer, viewport and
// matrix, with no view.
void WalkOnScreen(TavikSys& sys);

// A picture's part of its slot's square, in pixels from the top left.
struct PixelArea {
  int x, y, w, h;
};
// Where a target's picture lies in its square (all of it unless the target
// is rectangular, CreateTargetRect).
PixelArea TargetArea(int slot);
// The pixels frame f of the slot shows in its square (images.cpp); w and h
// 0 for an empty slot or a frame it lacks.
PixelArea FrameArea(const TavikSys& sys, int slot, int f);
// Whether a part (ImagePart's words) lies inside such an area; NaN never does.
inline bool PartInside(const PixelArea& a, double x, double y, double w, double h) {
  return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= a.w && y + h <= a.h;
}

// ------------------------------------------------------------------ buffers
// SavePNG, with whether the file was written whole.
bool SavePNGWritten(TavikSys& sys, const char* path, int slot, unsigned w, unsigned h);
// The same for a part of the slot's square only.
bool SavePNGPart(TavikSys& sys, const char* path, int slot, const PixelArea& a);

// ------------------------------------------------------------------ music (ogg_stream.cpp)
// The music stream's decoder (OggFile) over MusicFile from its first byte;
// false, and nothing open, when it is no Ogg Vorbis stream libvorbis takes.
bool OpenOggDecoder();
void CloseOggDecoder();  // nothing when none is open
// The current link's channels and rate (0s without a decoder).
void OggLinkFormat(int& channels, int& rate);
// Decodes up to bytes of 16-bit samples in the machine's byte order: the
// bytes given, 0 at the end, kOggHole for lost or damaged pages stepped over,
// below 0 otherwise for an error.
constexpr long kOggHole = -3;
long ReadOggSamples(char* out, int bytes);
// Whether f starts with an Ogg Vorbis stream whose headers libvorbis accepts;
// leaves f at its start.
bool OggHeadersReadable(FILE* f);

// ------------------------------------------------------------------ input
// Presents a GLFW gamepad state (15 buttons, 6 axes) in the framework's pad
// layout: XInput button order, sticks with Y positive for up.
void GamepadToPad(const unsigned char* buttons, const float* axes, PadSnapshot& pad);
// The window's focus and pads 0..3 into a snapshot of an open window
// (glfw/devices.cpp; the browser's page and Gamepad API, web/devices.cpp).
void ReadSystemDevices(DeviceSnapshot& s);
// After a frame's swap: nothing on a desktop, whose swap waits for the screen
// (glfw/present.cpp); in a browser, which shows nothing and delivers no event
// until the program gives it its turn, the wait for its next frame
// (web/present.cpp).
void FramePresented();
// A fed poll's devices: Feed.devices, with the fed pointer in window pixels
// through the window's scale (as a real mouse there reports it); its wheel
// steps and typed text are this poll's only, as the window's events are.
void TakeFeed(TavikSys& sys);
// Points a newly made window's key, button, wheel and text events at the
// counts the next poll reads (KeyPressEvents ...), and sets its cursor mode.
void WatchWindowInput(GLFWwindow* w, int cursorMode);

void error_callback(int code, const char* description);
