// TavikSys.h — the platform layer (the Tavik_glfw3 layer).
//
// The only door to GLFW, OpenGL, OpenAL, lodepng, libvorbisfile, FreeType, sockets and the
// operating system. One static object, ASys, holds the per-object state; the
// process-wide tables live beside it as globals under their own names.
// Sections follow the theme files in src/platform/: display, renderer, images,
// buffers, audio, music, input, bindings, files, net, log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "DrawRecord.h"
#include "TavikKeys.h"
#include "TavikNumbers.h"

struct GLFWwindow;
struct OggVorbis_File;

// ---------------------------------------------------------------- capacities
constexpr int kImageSlots = 105;      // 0..99 pictures, 100..102 captures, 103..104 spare
constexpr int kPictureSlots = 100;    // 0..99: what a game loads, creates and draws
constexpr int kScreenshotSlot = 100;  // the last screenshot, top row first
constexpr int kReadBackSlot = 101;    // the frame as OpenGL read it, bottom row first
constexpr int kGrabSlot = 102;        // the grabbed frame, drawable like a picture
constexpr int kDrawWords = 500000;    // the update-side queue, in words
constexpr int kDrawCapacity = 16666;  // whole records that fit in kDrawWords
constexpr int kDrawRCapacity = 50000;
constexpr int kSoundSlots = 105;
constexpr int kSources = 32;  // 0..30 effects, 31 music
constexpr int kEffectChannels = 31;
constexpr int kMusicBuffers = 4;
constexpr int kPointerFields = 10;
// Fields of a pointer record (Touch[p]); field 0 is unused.
enum PointerField : int {
  kPtrX = 1,  // virtual-screen units
  kPtrY = 2,
  kPtrLastX = 3,  // the previous poll's position, or kPtrUp while released
  kPtrLastY = 4,
  kPtrDown = 5,     // left button
  kPtrAltDown = 6,  // right button
  kPtrHeld = 7,     // polls the left button has been down
  kPtrMoveX = 8,    // movement since the previous poll while held
  kPtrMoveY = 9,
};
constexpr float kPtrUp = -100;
constexpr int kPadFields = 100;
// Elements of a pad record (Joy[j]): buttons from 0, axes from kPadAxes
// (TavikKeys.h), then the two flags a pad must show before it counts.
constexpr int kPadReady = 98;    // 1 once the pad has been seen at rest
constexpr int kPadPresent = 99;  // 1 while the pad is connected
static_assert(kPadAxes + kPadInputs <= kPadReady, "a pad record's axes end before its flags");
constexpr int kKeyCodes = 349;  // GLFW key codes 0..348
constexpr int kMouseButtons = 8;
constexpr int kTextBytes = 256;  // characters typed between two polls, UTF-8 with its end
// What a key or button did between the last two polls (KeyEdge, MouseEdge).
constexpr unsigned char kEdgePressed = 1, kEdgeReleased = 2;
constexpr int kKeyNames = 350;
constexpr int kBindCodes = 1024;  // ignorePress entries, indexed by binding code
constexpr int kTempSys = 1024;
constexpr int kShaderSlots = 16;        // a game's shaders, 0..15
constexpr int kShaderNames = 256;       // distinct uniform names a run may use
constexpr int kShaderPictureUnits = 3;  // pictures a shader samples beside its own: units 1..3
constexpr int kWebBuffer = 10000;

// ------------------------------------------------------- device snapshot seam
// The poll reads every device once into this plain record (the GLFW half),
// then applies the framework's rules to it (portable, testable half).
struct PadSnapshot {
  int present = 0;
  char name[128] = {};
  int axisCount = 0;
  float axes[kPadInputs] = {};
  int buttonCount = 0;
  unsigned char buttons[kPadInputs] = {};
};

struct DeviceSnapshot {
  // 1 = pressed, by GLFW key code. A key pressed since the previous read
  // reads 1 even when it was let go before this one, so no tap is lost.
  unsigned char keys[kKeyCodes] = {};
  unsigned char mouse[kMouseButtons] = {};  // mouse buttons 0..7, the same way
  // Presses since the previous read (at most 255): a press that found the key
  // held already means it was let go and pressed again in between.
  unsigned char keyPresses[kKeyCodes] = {};
  unsigned char mousePresses[kMouseButtons] = {};
  float wheelX = 0,
        wheelY = 0;            // wheel steps since the previous read (y > 0: away from the player)
  char text[kTextBytes] = {};  // characters typed since the previous read, UTF-8
  double cursorX = 0, cursorY = 0;  // window pixels
  int focused = 0;
  int closeRequest = 0;
  int monitorW = 0, monitorH = 0;  // primary monitor's current video mode
  PadSnapshot pads[kPads];
};

// The process-wide tables of the platform layer (the window, the image and
// sound tables, the clock seam, ...) are declared in platform_state.h, which
// is not installed: a game reaches them only through TavikCore.

class TavikSys {
 public:
  TavikSys();

  // ============================================================ display
  float offx = 0, offy = 0;
  int CanvasWidth = 0, CanvasHeight = 0;
  int PolyCount = 0;
  float TargetWidth = 800, TargetScale = 1, Ratio = 1;

  void SysInit(const char* title);
  void SetScreen(int w, int h);
  void FlipFull();
  void HiResRender();
  void Close();
  // Makes the window's icon from the picture at path and keeps it for every
  // window made later; 1 when the picture was read (else the icon is kept).
  int SetWindowIcon_Sys(const char* path);
  // Virtual-screen arithmetic, apart from OpenGL so it can be tested alone.
  // BeginView: from CanvasWidth/Height and the overscan, computes Ratio, the
  // projection scale (sx, sy) and the overscan factors (steps before drawing).
  void BeginView(float overscan, float* sx, float* sy);
  // EndView: the steps after drawing; writes the virtual size into w and h.
  void EndView(float& w, float& h);

  // ============================================================ draw state
  double DrawBuiltIn[kDrawWords];
  double* Draw = DrawBuiltIn;        // the queue: DrawBuiltIn, or a larger one (SetDrawQueue)
  int DrawCapacity = kDrawCapacity;  // whole records Draw holds
  int DrawDropped = 0;               // 1 once a draw of this update was dropped (and logged)
  int DrawTo = 0;
  float DrawSet[kDrawStateSlots];
  int CurBlend = kBlendAlpha;
  int CurShader = -1;  // the shader following draws go through, -1 for none; reset at the hand-off
  int FontImage = 0;
  // Index of the first word of the next record, or -1 when the queue is
  // full (commands past the capacity are dropped, the first of an update
  // with a line in the log).
  int NextRecord() {
    if (DrawTo < DrawCapacity) return DrawTo * kRecordWords;
    if (!DrawDropped) DropDraw();
    return -1;
  }
  void DropDraw();  // logs the update's first dropped draw
  // Makes the queue hold `records` records an update (kDrawCapacity up to
  // kDrawRCapacity, and never fewer than it holds now); returns the size.
  int SetDrawQueue(int records);

  // ============================================================ renderer
  // Per-frame counters of the render in progress / the last finished render:
  // batches started, texture uploads really made and the bytes they sent.
  int BatchCount = 0, UploadCount = 0;
  long long UploadBytes = 0;
  int LastBatchCount = 0, LastUploadCount = 0, LastPolyCount = 0;
  long long LastUploadBytes = 0;
  void RenderBuffer();
  void RenderSys(float overscan);
  void WalkQueue();          // the part of RenderSys that walks DrawR
  void StartBatch(int key);  // the one place textures reach OpenGL
  // The texture object holding a batch key's pixels in the current context,
  // 0 when there is none yet.
  unsigned ResidentTexture(int key) const;
  void ReleaseTextures();  // gives back every texture object of the current context
  void RenderRect(int i);
  void RenderQuad(int i);
  void RenderTri(int i);
  void RenderOval(int i);
  void RenderFan(int i);
  void RenderImage(int i);
  void RenderImageBlur(int i);
  void RenderQuadImage(int i);
  void RenderImagePart(int i);  // a part of a frame on four corners

  // ============================================================ images
  int iFrames[kImageSlots];
  float iSizeScaled[kImageSlots];
  int iSpriteSize[kImageSlots];
  void GetPNG(int slot, const char* path, unsigned size);
  // As GetPNG, for a sheet of fw x fh frames (each kept in the middle of a
  // square cell of the larger side).
  void GetPNGFrames(int slot, const char* path, unsigned fw, unsigned fh);
  // A sheet of side x side sprites from a w x h RGBA picture in memory (a
  // TrueType font's glyphs), packed as GetPNGFrames packs a file's.
  void SheetFromPixels(int slot, const unsigned char* rgba, unsigned w, unsigned h, unsigned side);
  // Largest picture side decoded and largest texture side built (also the
  // largest texture many drivers accept); bigger headers are refused unread.
  static constexpr int kMaxImageSide = 8192;
  // ImageBlur follows Image lazily: writes into a buffer or a grab mark the
  // slot stale, and RefreshBlur recomputes it before a blurred upload.
  int iBlurStale[kImageSlots] = {};
  void RefreshBlur(int slot);
  // What the resident textures follow: a count bumped whenever a slot's whole
  // square changes (load, buffer creation, fill, grab), the rectangle that
  // small writes (plots, lines, tiles) touched since the slot's last upload,
  // and a count bumped whenever the blurred copy is made again.
  struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1); empty when x1 <= x0
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
  };
  unsigned iGeneration[kImageSlots] = {};
  unsigned iBlurGeneration[kImageSlots] = {};
  PixelRect iDirty[kImageSlots];
  void ImageChanged(int slot);                         // the whole square
  void ImageChanged(int slot, const PixelRect& part);  // only this part
  bool IsSheet(int slot) const;                        // a sprite sheet, whose cells have a border

  // ============================================================ drawing into pictures
  // (targets.cpp) A picture slot made a drawing target keeps its pixels on the card; the slot's
  // pixel array holds them as last read back (Target_Read), which is also what a new window's
  // context gets (Target_Keep reads every target back before its window goes).
  int Target_Create(int slot, int side);          // 1, or 0 where the driver cannot
  int Target_CreateRect(int slot, int w, int h);  // the same, w x h; logs a size it cannot make
  int Target_Read(int slot);                      // 1 when the pixels are in Image[slot]
  int Target_Save(int slot, const char* path);
  void Target_Keep();
  void RenderTarget(int i);

  // ============================================================ a game's shaders
  // (shaders.cpp) A slot holds a fragment shader's source, and optionally a vertex shader's, as
  // read from the game's data; the program is made from them on the card when a window is
  // there (at once, or at the first draw through it in a new context). Shader_Load gives 1
  // when the files were read, whatever the driver makes of them, so that a replay without a
  // window gets what the recording got.
  int Shader_Load(int slot, const char* fragment, const char* vertex);
  // The number a uniform's name travels as in the queue, -1 past kShaderNames names.
  int Shader_Name(const char* name);
  void RenderShader(int i);   // a Shader record
  void RenderUniform(int i);  // a Uniform record
  // Binds the picture of a batch key to the active texture unit, uploading what changed.
  void BindPicture(int key);

  // ============================================================ buffers and captures
  char ScreenshotName[4200] = {};
  void Buffer_Create(int slot, int n);
  void Buffer_Fill(int slot, int r, int g, int b, int a);
  void Buffer_Plot(int slot, float x, float y, int r, int g, int b, int a);
  void Buffer_Line(int slot, float x1, float y1, float x2, float y2, int r, int g, int b, int a);
  void Buffer_Tile(int target, int source, float x, float y, int frame);
  void GrabBuffer();
  void Screenshot();
  void SavePNG(const char* path, int slot, unsigned w, unsigned h);

  // ============================================================ audio
  void AudioInit();   // device, context, sources, music buffers, listener
  void AudioClose();  // the audio half of Close
  void GetWAV(int slot, const char* path);
  void PlayWAV(int slot, float pitch, float gain, float pan, int loop);

  // ============================================================ music
  int MusicPlaying = 0;
  int MusicLoop = 0;
  int MusicBufferTo = 0;
  float MusicPitchSet = 1, MusicVolumeSet = 1, MusicPanSet = 0;
  float MusicVolB = 0;
  int MusicBufferTick = 0;
  void PlayMusic_Wav_Sys(const char* path, int loop);
  void PlayMusic_Ogg_Sys(const char* path, int loop);
  void BufferMusic_Wav_Sys();
  void BufferMusic_Ogg_Sys();
  void StopMusicSys();
  void HandleMusicSys();
  void ApplyMusicParams();

  // ============================================================ input
  int Button[kButtons];
  float Touch[kPointers][kPointerFields];
  float Joy[kPads][kPadFields];
  DeviceSnapshot Devices;  // what the last poll read
  // Tests: when set, the poll takes this snapshot instead of reading GLFW.
  const DeviceSnapshot* FeedDevices = nullptr;
  // Window changes asked for by the last ApplyDevices (F11, Q + digit);
  // PollInputB carries them out, so the rules run without re-creating windows.
  int WantFlip = 0;
  int WantShapeW = 0, WantShapeH = 0;
  void PollInputB(int invert);
  void ReadDevices(DeviceSnapshot& s);                     // GLFW half
  void ApplyDevices(const DeviceSnapshot& s, int invert);  // rules half
  // The steps of ApplyDevices, in order.
  void ApplyPointer(const DeviceSnapshot& s);
  void ApplyFixedKeys(const DeviceSnapshot& s);
  void ApplyShapeKeys(const DeviceSnapshot& s);
  void ApplyPad(const PadSnapshot& in, int invert, float* pad);
  void FlushKeys();
  int IsBut(int k);
  void BumpCursorSys();
  int PadCounts(int j) const;  // 1 when pad j is ready and present
  // Edges of this update, from the last two polls (kEdgePressed,
  // kEdgeReleased): a tap between polls reads pressed now and released at the
  // next poll; a release and a new press between polls read as both.
  unsigned char KeyEdge[kKeyCodes] = {};
  unsigned char MouseEdge[kMouseButtons] = {};
  unsigned char KeyWas[kKeyCodes] = {};  // the levels the edges were taken from
  unsigned char MouseWas[kMouseButtons] = {};
  float WheelX = 0, WheelY = 0;  // wheel steps of this update
  char TextTyped[kTextBytes] = {};
  // F9 (wire frame) and Q + digit (window shapes) act only while this is 1.
  int DeveloperKeysOn = 1;
  int CursorMode = 0;  // kCursorNormal, kCursorHidden or kCursorCaptured; kept across new windows
  void ApplyEdges(const DeviceSnapshot& s);
  void ApplyPadPresence(const DeviceSnapshot& s);
  void SetCursorMode_Sys(int mode);
  std::string GetClipboard_Sys();
  void SetClipboard_Sys(const char* text);

  // ============================================================ bindings
  int redef[kBindSlots][kActions];
  float Keyv[8][kActions];
  void DefineKey(int a, int code);
  void ClearKeys();
  void PollRedef();
  float vKey(int a);
  float vKey(int a, int r);
  int AnyKey();
  void LockAll();
  std::string ButtonName(int code);
  void FillKeyNames();

  // ============================================================ files
  int WriteFile_Sys(const char* path);
  int ReadFile_Sys(const char* path);
  void WriteInt_Sys(int v);
  void WriteByte_Sys(char c);
  void WriteString_Sys(const char* text);
  int ReadInt_Sys();
  int ReadByte_Sys();
  char* ReadString_Sys();
  // 1 when the open file has no byte left to read, or no file is open.
  int EndOfFile_Sys();
  void CloseFile_Sys();
  // Safe writing: the data goes to a temporary file beside path and replaces
  // the file only when committed complete; closing a safe file commits it.
  // Opening first removes the temporary files of path that killed safe
  // writes left behind.
  int WriteFileSafe_Sys(const char* path);
  // Closes the open file as CloseFile_Sys does; 1 when every write since the
  // open reached the file (for a safe write: synced and renamed into place).
  int CommitFile_Sys();
  // Takes the lock file at path for this copy of the game, for as long as it
  // runs: 1 when taken (or when the folder cannot hold a lock, where saving
  // fails anyway), 0 when another running copy holds it.
  int LockHome_Sys(const char* path);
  void UnlockHome_Sys();
  // 1 when path names a folder (links followed).
  int IsFolder_Sys(const char* path);
  // 1 when path names a regular file (links followed).
  int IsFile_Sys(const char* path);
  // Where the running program's file is, links resolved; "" when the system
  // does not say.
  std::string ProgramFile_Sys();
  // 1 when path is a folder this user may make files in.
  int IsWritableFolder_Sys(const char* path);
  // 1 when both paths name one folder, however spelt.
  int SameFolder_Sys(const char* a, const char* b);
  // Makes the folder and any missing parents, each for this user alone
  // (0700, as a player's data folders are made); 1 when the folder is there.
  int MakeFolder_Sys(const char* path);
  // Why the folder at path (links followed) is not this user's alone to keep
  // files in: another user's, or one that others may write in; "" when it is.
  std::string ForeignFolder_Sys(const char* path);
  // The user's home folder as the account database has it; "" when unknown.
  std::string AccountHome_Sys();
  // The system's own folder for the players' files of applications, where it
  // has one (Windows: the roaming application data, %APPDATA%); "" where the
  // XDG rule decides (Linux).
  std::string PlayerDataRoot_Sys();

  // ============================================================ net
  // Kept outside the object (platform_state.h lists it), so that the object
  // stays plain bytes, which the tests' state guard copies whole.
  std::string& URLGrabbed;
  void URLData(const char* host, const char* path, int port = 80);
  std::string SystemUsername();
  int OpenBrowserSys(const char* address);

  // ============================================================ log
  void Debuglog(const char* text);
  char* fstrSys(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Plain bytes but for what the guard is told about: adding a member with
// copying of its own (a string, a vector) must not build until it is kept
// outside the object, in platform_state.h's TAVIK_PLATFORM_OBJECTS, as
// URLGrabbed is.
static_assert(std::is_trivially_copyable_v<TavikSys>,
              "TavikSys holds plain data only: keep a string or vector in TAVIK_PLATFORM_OBJECTS "
              "(platform_state.h) and reference it, as URLGrabbed does");

extern TavikSys ASys;
