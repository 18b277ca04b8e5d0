// TavikCore.h — the framework's call surface.
//
// Game code calls these methods on the game object itself (MyGame derives from
// TavikCore). Platform work is forwarded to ASys (TavikSys.h, which is not
// installed: a game never names it); nothing here calls GLFW, OpenGL or OpenAL
// directly. Text crosses this interface as std::string by value; nothing
// throws. Sections follow the theme files in
// src/core/: clock_log, draw, images_text, audio, input, feed, files, strings,
// random_maths, calendar, identity, web.
#pragma once

#include <string>
#include <type_traits>

#include "TavikKeys.h"     // input codes and the input tables' sizes
#include "TavikNumbers.h"  // blend modes, kReadPastEnd

constexpr int kTempstrCount = 30;
constexpr int kViewDepth = 32;     // views a game may push at once
constexpr int kViewWordsCore = 6;  // an affine map: x' = a x + c y + e, y' = b x + d y + f
constexpr int kTempstrSize = 16384;

extern int TempstrUse;  // ring index of the buffer taken last

// Random generator state (process-wide, as the generator is defined).
extern int jRand_Seed, jRand_Count, jRand_Bit, jRand_Plus, jRand_Out, jRand_tSeed;
extern const signed char jRand_Txt[256];

// Copies draw state slots 0..15 into words i+10 .. i+25 of the queue.
void Getdef(int i);

// 32-bit wrap-around arithmetic without signed overflow.
inline int WrapAdd(int a, int b) { return (int)((unsigned)a + (unsigned)b); }
inline int WrapMul(int a, int b) { return (int)((unsigned)a * (unsigned)b); }

class TavikCore {
 public:
  TavikCore();

  // ============================================================ fields
  char GameTitle[1024] = {};
  int GameNum = 0;
  float SFXVol = 0;
  float MusicVol = 0;
  char Tempstr[kTempstrCount][kTempstrSize];
  int UpdateSec = 0;
  int UpdateCount = 0;
  int RenderSec = 0;
  int RenderCount = 0;
  int PolyCountR = 0;
  int Active = 1;
  int NextUpdate = 0;
  int NextRender = 0;
  int GameBreak = 0;
  int LoadTo = 0;
  int DebugMode = 0;
  int MixJoy = 0;
  int RealW = 0, RealH = 0;
  char home[4100] = ".";
  // Where Data/<game number>/ is read from when that is not the home folder
  // (an installed or read-only game, ChooseHome); empty: the home folder.
  char DataHome[4100] = {};
  float Overscan = 0;
  float LastColPointX = 0, LastColPointY = 0;
  float ScreenWidth = 800, ScreenHeight = 600;
  char GameKey[1024] = {};
  unsigned char GameScramble[64] = {};
  // What the edge queries compare with: the levels before this update's poll.
  unsigned char PlayKeyWas[kButtons] = {};
  unsigned char JoyWas[kActions] = {};
  unsigned char PadWas[kPads][kPadInputs] = {};
  // The pushed views, each the whole map from world to virtual screen units
  // (entry 0 is the first push); what the queue draws with now; and the map of
  // the last push made with none open, which the particle pass follows.
  float ViewStack[kViewDepth][kViewWordsCore] = {};
  int ViewTop = 0;
  int ViewQueued = 0;
  float CameraView[kViewWordsCore] = {1, 0, 0, 1, 0, 0};
  int TargetOpen = -1;  // the picture BeginTarget opened, or -1

  // ============================================================ runtime core (clock_log.cpp)
  void Begin(int gameNumber, std::string title);
  void Terminate();
  int Mills();
  int StartTick();
  void Rest(int ms);
  int Print(const char* text);
  int Debuglog(const char* text);
  int DebugLog(const char* text);
  int Debug(const char* text);
  void FlipFullscreen();
  // 1 while the game has its window (Begin opened one and it is not closed);
  // 1 throughout a replay, which plays the recording's window.
  int WindowOpen();
  // The window's icon (what a task bar shows), made from a picture in the
  // data folder: its visible part fitted into a square. Kept for every window
  // the game opens later (full screen and back). 1 when the picture was read.
  int WindowIcon(std::string name);

  // ============================================================ drawing (draw.cpp)
  void ResetDraw();
  void SetSize(float s);
  void SetSize(float sx, float sy);
  void SetRot(float a);
  void SetLineThickness(float t);
  void Width(float t);
  void Thick(float t);
  void SetLineWidth(float t);
  void SetLineThick(float t);
  void SetCol(float r, float g, float b);
  void SetCol(float r, float g, float b, float a);
  void SetAlpha(float a);
  void Alpha(float a);
  void SetGradient(float r1, float g1, float b1, float a1, float r2, float g2, float b2, float a2);
  void Ink(int n);
  void InkRot(float h);
  void InkRot(float h, float s);
  void InkRot(float h, float s, float v);
  void HSV2RGB(double h, double s, double v);
  void SetBlend(int mode);
  void SetCLS(float r, float g, float b);
  void CLS(float r, float g, float b);
  void FadeCLS(float r, float g, float b, float speed);
  void SetCLSRot(float angle, float lo, float hi);
  void Smooth(int n);
  void SetSmooth(int n);
  void SetFont(int slot);

  void Rect(float x, float y, float w, float h);
  void Rect(float x, float y, float s);
  void Plot(float x, float y);
  void Rect_UL(float x, float y, float w, float h);
  void Rect_UL(float x, float y, float s);
  void Quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  void Oval(float x, float y, float w, float h);
  void Oval(float x, float y, float r);
  void Circle(float x, float y, float r);
  void Oval_UL(float x, float y, float w, float h);
  void Oval_UL(float x, float y, float r);
  void Circle_UL(float x, float y, float r);
  void Fan(float x, float y, float r);
  void FullTri(float x1, float y1, float x2, float y2, float x3, float y3);
  void Tri(float x, float y, float w, float h);
  void Tri_Fix(float x, float y, float w, float h, float f);
  void Line(float x1, float y1, float x2, float y2);
  void DrawImg(int slot, float x, float y, int frame);
  void DrawImg(int slot, float x, float y);
  void DrawBlur(int slot, float x, float y, int frame);
  void DrawBlur(int slot, float x, float y);
  void QuadImg(int slot, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
               float y4, int frame);

  // ============================================================ outlines (outlines.cpp)
  // Bands `width` virtual units wide, centred on the path, in the current
  // colour, alpha and blend; corners are mitred. A line has no caps.
  void ThickLine(float x1, float y1, float x2, float y2, float width);
  void PolyLine(const float* xy, int count, float width);             // count points, open
  void PolyOutline(const float* xy, int count, float width);          // count points, closed
  void RectOutline(float x, float y, float w, float h, float width);  // centre, as Rect
  void OvalOutline(float x, float y, float w, float h, float width);  // centre, as Oval
  void CircleOutline(float x, float y, float r, float width);

  // ============================================================ view (view.cpp)
  // A transform of everything drawn until it is popped: the world moves by
  // (dx, dy), after turning by rot degrees (as SetRot turns) and zooming
  // about the point (px, py); the short forms turn about the screen's
  // centre. Pushes nest (kViewDepth at most); the hand-off pops them all.
  void PushView(float dx, float dy);
  void PushView(float dx, float dy, float zoom, float rot);
  void PushView(float dx, float dy, float zoom, float rot, float px, float py);
  void PopView();
  void ResetView();  // pops every view
  // Pushes the map of the last push made with no view open (the play's
  // camera, which the particle pass follows), or nothing until there was one.
  void PushCamera();
  int ViewDepth();
  // Conversions through the view in effect now, in virtual units.
  float ScreenToWorldX(float x, float y);
  float ScreenToWorldY(float x, float y);
  float WorldToScreenX(float x, float y);
  float WorldToScreenY(float x, float y);
  float MouseWorldX();
  float MouseWorldY();
  // Drawing into a picture: a slot made a target is drawn into by every call
  // between BeginTarget and EndTarget (in its pixels, (0, 0) its top left),
  // and drawn like any picture. CreateTarget is 0 where the driver cannot.
  int CreateTarget(int slot, int side);
  void BeginTarget(int slot);
  void BeginTarget(int slot, int clear);
  void EndTarget();
  int ReadTarget(int slot);                    // into the slot's pixels, as the last frame drew it
  int SaveTarget(int slot, std::string name);  // a PNG in the home folder

  // The hand-off and one render (renderer side of the core).
  void BufferGame();
  void RenderGame(float& width, float& height);

  // ======================================================= images, text, buffers (images_text.cpp)
  // Advance widths in pixels at size 1, by character code - 32 (codes 32..126
  // drawn; 127 and the rest 0). A glyph advances by its width minus 1.
  static constexpr int kFontWidths = 136;
  static const int fontw[kFontWidths];
  void LoadImg(int slot, std::string name, int size);
  // A sheet of w x h frames, packed, bordered and keyed as LoadImg's.
  void LoadSheet(int slot, std::string name, int w, int h);
  // The frame of an animation of `count` frames from `first`, `rate` frames
  // a second on the framework's clock (Mills), counted from `since`: looping
  // when loop is 1, else held on the last frame.
  int AnimFrame(int first, int count, float rate);
  int AnimFrame(int first, int count, float rate, int since);
  int AnimFrame(int first, int count, float rate, int since, int loop);
  void LoadFont(int slot, std::string name);
  // With --watch: 1 once after the data file Data/<game number>/<name> changed
  // on disk and held still, so the game can read it again (a level); the
  // first call starts following it. 0 otherwise, and always without --watch.
  int DataChanged(std::string name);
  void Text(float x, float y, std::string text);
  void Text(float x, float y, std::string text, float align);
  void Text(float x, float y, std::string text, float align, float unused);
  void Text(float x, float y, char c);
  void Text(float x, float y, char c, float align);
  void Text(float x, float y, char c, float align, float unused);
  float StringWidth(std::string text);
  float StringWidth(char c);
  float CharWidth(char c);
  void CreateBuffer(int slot, int side);
  void BufferCLS(int slot);
  void BufferFill(int slot, int r, int g, int b, int a);
  void BufferPlot(int slot, float x, float y);
  void BufferLine(int slot, float x1, float y1, float x2, float y2);
  void BufferTile(int target, int source, float x, float y, int frame);
  void DrawBuffer();
  void CopyBuffer();
  void TakeScreenshot();

  // ============================================================ audio (audio.cpp)
  void LoadSFX(int n);
  void LoadSFX(int n, std::string name);
  void PlaySFX(int n);
  void PlaySFX(int n, float pitch);
  void PlaySFX(int n, float pitch, float volume);
  void PlaySFX(int n, float pitch, float volume, float pan);
  void PlaySFX(int n, float pitch, float volume, float pan, int loop);
  void PlayMusic(std::string name);
  void PlayMusic(std::string name, int loop);
  void StopMusic();
  void MusicHandler();
  void MusicPitch(float pitch);
  void MusicVolume(float volume);
  void MusicPan(float pan);

  // ============================================================ input (input.cpp)
  void PollInput(int invert);
  int PlayKey(int k);
  int PlayKeyAll(int k);
  float Joy(int a);
  float StickX();
  float StickY();
  int JoyDown(int e);
  int JoyDown(int e, int j);
  float JoyAxis(int a);
  float JoyAxis(int a, int j);
  int mdall();
  float MouseX();
  float MouseX(int p);
  float MouseY();
  float MouseY(int p);
  int MouseDown();
  int MouseDown(int p);
  int MouseDown_Alt();
  int MouseDown_Alt(int p);
  int MouseHeld();
  int MouseHeld(int p);
  float TouchX();
  float TouchX(int p);
  float TouchY();
  float TouchY(int p);
  int TouchDown();
  int TouchDown(int p);
  int TouchDown_Alt();
  int TouchDown_Alt(int p);
  int TouchHeld();
  int TouchHeld(int p);
  int MouseIn(float x, float y, float w, float h);
  int MouseIn_Centered(float cx, float cy, float w, float h);
  int MouseIn_Radius(float cx, float cy, float r);
  void BumpCursor();
  int Button(int slot, float x, float y, int frame);
  // Edges: 1 in the one update in which a press or a release happened. A tap
  // shorter than the gap between two polls still reads held for one update.
  int PlayKeyPressed(int k);
  int PlayKeyReleased(int k);
  int JoyPressed(int a);
  int JoyReleased(int a);
  int PadPressed(int e);
  int PadPressed(int e, int j);
  int PadReleased(int e);
  int PadReleased(int e, int j);
  int PadConnected(int j);
  std::string PadName(int j);
  // Raw keys by key code (kKey...), whatever the player's bindings are.
  int KeyHeld(int key);
  int KeyPressed(int key);
  int KeyReleased(int key);
  // The mouse: the middle button, button edges (kMouseLeft, kMouseRight,
  // kMouseMiddle), the wheel's steps this update and the cursor's mode.
  int MouseDown_Middle();
  int MousePressed(int button);
  int MouseReleased(int button);
  float MouseWheelX();
  float MouseWheelY();
  void SetCursorMode(int mode);
  // Text typed this update (UTF-8, as the system's layout and dead keys make
  // it) and the system clipboard.
  std::string TypedText();
  std::string GetClipboard();
  void SetClipboard(std::string text);
  // F9 (wire frame) and Q + digit (window shapes): on unless a game turns
  // them off for its players.
  void DeveloperKeys(int on);
  // bindings
  void SetKey(int a, int code);
  void FlushKeys();
  int KeyValue(int a, int s);
  int GetKey();
  void LockForGet();
  std::string KeyName(int code);

  // ============================================================ feeding input (feed.cpp)
  // For a game's tests: from the next poll on (PollInput, or the poll of an
  // Update), the poll reads what these feed instead of the devices, by the
  // same rules: levels, edges, bindings, the fixed map. A Feed call starts
  // feeding when it has not started: nothing held, the window focused, the
  // mouse where it was. A recording keeps the fed polls; a replay ignores them.
  void FeedInput();                             // starts feeding again from nothing held
  void StopFeeding();                           // the poll reads the devices again
  int Feeding();                                // 1 while the poll reads fed input
  void FeedKey(int key, int held);              // key code kKey...: 1 held, 0 let go
  void FeedMouseButton(int button, int held);   // kMouseLeft, kMouseRight, kMouseMiddle
  void FeedMouse(float x, float y);             // the mouse pointer at (x, y), virtual units
  void FeedWheel(float x, float y);             // wheel steps for the next poll only
  void FeedText(std::string text);              // typed text (UTF-8) for the next poll only
  void FeedPad(int j, int connected);           // pad j (0..3) plugged in at rest, or pulled out
  void FeedPadButton(int j, int e, int held);   // button e (kPadA ...) of pad j, plugging it in
  void FeedPadAxis(int j, int e, float value);  // axis e (kPadLeftStickX ...) of pad j, -1..1
  void FeedFocus(int focused);                  // 1 the window has the focus, 0 not

  // ============================================================ files (files.cpp)
  int WriteFile(std::string name);
  int ReadFile(std::string name);
  void WriteInt(int v);
  void WriteByte(char c);
  void WriteLine(std::string text);
  void WriteString(std::string text);
  int ReadInt();
  int ReadByte();
  std::string ReadLine();
  int ReadString();
  // 1 when the open file has nothing more to read (or no file is open), so a
  // blank line read by ReadLine is told from the end of the file.
  int EndOfFile();
  void CloseFile();
  // As WriteFile, but the named file keeps its old content until CommitFile
  // has written the new one completely. What an interrupted safe write of the
  // same name left behind is removed first.
  int WriteFileSafe(std::string name);
  // Closes like CloseFile; 1 when everything written reached the named file.
  int CommitFile();
  // Takes the home folder for this running copy of the game (a lock file,
  // "Saves.lock", held until the program ends): 1 when this copy has it, 0
  // when another running copy of a game holds the folder.
  int LockHome();
  // 1 when the data folder Data/<game number>/ is where the game reads it
  // (the home folder, or DataHome); else 0, and the log names the folder that
  // was expected.
  int CheckDataFolder();
  // Settles, from the program's path, where the player's files go (home) and
  // where the data is read from (DataHome): the program's own folder when it
  // can be written and holds the data; else, for an installed or read-only
  // game, the player's data folder ($XDG_DATA_HOME/<title>, or
  // ~/.local/share/<title>, made on first use) with the data read from where
  // the program was installed. Logs the folders. 1 when the home folder can
  // take files.
  int ChooseHome(const char* programPath);

  // ============================================================ strings (strings.cpp)
  char* fstr(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int tstr(const char* format, ...) __attribute__((format(printf, 2, 3)));
  char* nth(int n);
  char* TakeTempstr();  // advances the ring and returns the cleared buffer
  std::string Mid(std::string text, int start, int count);
  std::string Left(std::string text, int count);
  std::string Right(std::string text, int count);
  std::string Trim(std::string text);
  std::string Strip(std::string text);
  std::string LeftPad(std::string text, unsigned width, char fill);
  std::string RightPad(std::string text, unsigned width, char fill);
  std::string Split(std::string text, char delim, int field);
  int SplitCount(std::string text, char delim);
  std::string iniLeft(std::string text);
  std::string iniRight(std::string text);
  std::string Hex(int v);
  int HexToInt(std::string text);
  std::string Bin(int v);
  int BinToInt(std::string text);
  int StrToInt(std::string text);
  int ToInt(std::string text);
  char Char64(int v);
  char Char64b(int v);
  int Int64(char c);
  std::string Char64x4(int v);
  int Int64x4(const char* four);
  int SixDigitString(std::string text);
  std::string SixDigitString(int a);
  std::string SixDigitString(int a, int b);
  std::string SixDigitString(int a, int b, int c);
  std::string JNKrunch(std::string text);
  std::string JuNKrunch(std::string text);
  int Checksum(std::string text, int key);
  int Checksum(std::string text);

  // =================================================== random, maths, collision (random_maths.cpp)
  void SeedRnd();
  void SeedRnd(int seed);
  float Rnd(float high);
  float Rnd(float low, float high);
  int Rand(float high);
  int Rand(float low, float high);
  float tRnd(float high);
  float tRnd(float low, float high);
  int tRand(float high);
  int tRand(float low, float high);
  float Sin(float a);
  float Cos(float a);
  float Mod(float a, float b);
  float Abs(float v);
  int Abs(int v);
  float WhichWayDoIGo(float from, float to);
  float WhichWayDoIGo(float from, float to, float low, float high);
  float Dist(float x1, float y1, float x2, float y2);
  float Pyth(float a, float b);
  int Collide_Point_Circle(float px, float py, float cx, float cy, float r);
  int Collide_Circle_Circle(float x1, float y1, float r1, float x2, float y2, float r2);
  int Collide_Line_Line(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                        float y4);
  int Collide_Rect_Rect(float x1, float y1, float w1, float h1, float x2, float y2, float w2,
                        float h2);
  int Collide_Rect_Rect_Complex(float x1, float y1, float w1, float h1, float x2, float y2,
                                float w2, float h2);

  // ============================================================ calendar (calendar.cpp)
  int Date_Day();
  int Date_Month();
  int Date_Year();
  int Time_Hour();
  int Time_Minute();
  int Time_Second();
  std::string Date_str();
  std::string Time_str();
  std::string DateTime_str();
  std::string DateTime_file();
  std::string DateTime_fileb();
  // Seconds since the epoch; the one place the calendar reads the wall clock
  // (tests may point it at a fixed time).
  static long long (*WallClock)();

  // ============================================================ identity (identity.cpp)
  void SetTitle(std::string title);
  std::string GetTitle();
  void SetKeyword(std::string keyword);
  void SetNum(int n);
  int GetNum();
  void Rescramble();
  std::string ScrambleTxt(std::string text);
  std::string UnscrambleTxt(std::string text);

  // ============================================================ web (web.cpp)
  std::string GetURL(std::string host, std::string path, std::string data);
  std::string MyName();
  int OpenBrowser(std::string address);
  // The data's token escaping for the request path (GetURL's first step).
  static std::string WebEscape(const std::string& data);
};
// Plain bytes, which the tests' state guard copies whole: a member with
// copying of its own (a string, a vector) must not build until the guard
// handles it (see MyGame's CreditLine).
static_assert(std::is_trivially_copyable_v<TavikCore>,
              "TavikCore holds plain data only: keep a string or vector outside the object, "
              "listed for the tests' guard, and reference it, as MyGame's CreditLine does");
