// TavikCore.h — the framework's call surface.
//
// Game code calls these methods on the game object itself (MyGame derives from
// TavikCore). Platform work is forwarded to ASys (TavikSys.h, which is not
// installed: a game never names it); nothing here calls GLFW, OpenGL or OpenAL
// directly. Text crosses this interface as std::string by value; nothing
// throws. Units: positions and sizes in virtual units (800 across), colours
// 0..255, alpha 0..1, angles in degrees clockwise, times in ms of Mills()
// (docs/API.md says more, a line a call). Sections follow the theme files in
// src/core/: clock_log, draw, images_text, audio, input, feed, files, strings,
// random_maths, calendar, identity, web.
#pragma once

#include <string>
#include <type_traits>

#include "TavikKeys.h"     // input codes and the input tables' sizes
#include "TavikNumbers.h"  // blend modes, kReadPastEnd

constexpr int kTempstrCount = 30;    // buffers in the formatting ring (fstr, tstr)
constexpr int kViewDepth = 32;       // views a game may push at once
constexpr int kViewWordsCore = 6;    // an affine map: x' = a x + c y + e, y' = b x + d y + f
constexpr int kTempstrSize = 16384;  // bytes of one ring buffer

extern int TempstrUse;  // ring index of the buffer taken last

// Random generator state (process-wide, as the generator is defined).
extern int jRand_Seed, jRand_Count, jRand_Bit, jRand_Plus, jRand_Out, jRand_tSeed;
extern const signed char jRand_Txt[256];  // the generator's table

// Copies draw state slots 0..15 into words i+10 .. i+25 of the queue.
void Getdef(int i);

// 32-bit wrap-around arithmetic without signed overflow.
inline int WrapAdd(int a, int b) { return (int)((unsigned)a + (unsigned)b); }  // a + b
inline int WrapMul(int a, int b) { return (int)((unsigned)a * (unsigned)b); }  // a * b

// The framework's calls, made on the game object (MyGame derives from it).
class TavikCore {
 public:
  TavikCore();  // the framework's state before Begin

  // ============================================================ fields
  char GameTitle[1024] = {};                  // the game's title (SetTitle)
  int GameNum = 0;                            // the game number: Data/<number>/, the save files
  float SFXVol = 0;                           // the player's effects volume 0..1
  float MusicVol = 0;                         // the player's music volume 0..1
  char Tempstr[kTempstrCount][kTempstrSize];  // the formatting ring of fstr and tstr
  int UpdateSec = 0;                          // Mills() when the update count last started over
  int UpdateCount = 0;                        // updates in the last second
  int RenderSec = 0;                          // Mills() when the render count last started over
  int RenderCount = 0;                        // renders in the last second
  int PolyCountR = 0;                         // triangles of the last render
  int Active = 1;                             // 1 while the window has the focus, -1 otherwise
  int NextUpdate = 0;                         // Mills() when the next update is due
  int NextRender = 0;                         // Mills() when the next render is due
  int GameBreak = 0;                          // set to 1 to quit the program
  int LoadTo = 0;                             // the loader's step while above 0
  int DebugMode = 0;                          // 1 shows the statistics line (F1)
  int MixJoy = 0;                             // 1 lets pads count for PlayKey
  int RealW = 0, RealH = 0;                   // the window's framebuffer size in pixels
  char home[4100] = ".";                      // the home folder: where the game's files are written
  // Where Data/<game number>/ is read from when that is not the home folder
  // (an installed or read-only game, ChooseHome); empty: the home folder.
  char DataHome[4100] = {};
  float Overscan = 0;                           // 0..0.2, the player's overscan margin
  float LastColPointX = 0, LastColPointY = 0;   // where the last Collide_Line_Line crossed
  float ScreenWidth = 800, ScreenHeight = 600;  // the virtual screen's size, set by each render
  char GameKey[1024] = {};                      // the scramble keyword
  unsigned char GameScramble[64] = {};          // the scramble table
  // What the edge queries compare with: the levels before this update's poll.
  unsigned char PlayKeyWas[kButtons] = {};       // fixed-map buttons
  unsigned char JoyWas[kActions] = {};           // actions
  unsigned char PadWas[kPads][kPadInputs] = {};  // pad buttons
  // The pushed views, each the whole map from world to virtual screen units
  // (entry 0 is the first push); what the queue draws with now; and the map of
  // the last push made with none open, which the particle pass follows.
  float ViewStack[kViewDepth][kViewWordsCore] = {};       // the pushed views' maps
  int ViewTop = 0;                                        // views open
  int ViewQueued = 0;                                     // 1 while the queue draws through a view
  float CameraView[kViewWordsCore] = {1, 0, 0, 1, 0, 0};  // the play's camera
  int TargetOpen = -1;                                    // the picture BeginTarget opened, or -1

  // ============================================================ runtime core (clock_log.cpp)
  void Begin(int gameNumber, std::string title);  // starts the framework: clock, window, sound
  void Terminate();                // closes sound and window, prints the farewell lines
  int Mills();                     // ms since Begin (monotonic)
  int StartTick();                 // the process clock at Begin, in ms
  void Rest(int ms);               // sleeps ms milliseconds
  int Print(const char* text);     // a numbered log line on standard output; 1
  int Debuglog(const char* text);  // the same as Print
  int DebugLog(const char* text);  // the same as Print
  int Debug(const char* text);     // the same as Print
  void FlipFullscreen();           // window <-> full screen, as F11
  // 1 while the game has its window (Begin opened one and it is not closed);
  // 1 throughout a replay, which plays the recording's window.
  int WindowOpen();
  // The window's icon (what a task bar shows), made from a picture in the
  // data folder: its visible part fitted into a square. Kept for every window
  // the game opens later (full screen and back). 1 when the picture was read.
  int WindowIcon(std::string name);

  // ============================================================ drawing (draw.cpp)
  void ResetDraw();                        // white, alpha 1, size 1, rotation 0, thickness 1
  void SetSize(float s);                   // size factor of following draws, both axes
  void SetSize(float sx, float sy);        // size factor, each axis
  void SetRot(float a);                    // rotation in degrees, clockwise
  void SetLineThickness(float t);          // Line's thickness, units (at least 0.05)
  void Width(float t);                     // the same as SetLineThickness
  void Thick(float t);                     // the same as SetLineThickness
  void SetLineWidth(float t);              // the same as SetLineThickness
  void SetLineThick(float t);              // the same as SetLineThickness
  void SetCol(float r, float g, float b);  // colour 0..255 (both gradient ends), alpha kept
  void SetCol(float r, float g, float b, float a);  // colour 0..255 and alpha 0..1
  void SetAlpha(float a);                           // alpha 0..1
  void Alpha(float a);                              // the same as SetAlpha
  // Two colours (0..255, alpha 0..1): first at a rectangle's top, an oval's
  // rim, a triangle's first corner; second at the bottom, centre, others.
  void SetGradient(float r1, float g1, float b1, float a1, float r2, float g2, float b2, float a2);
  void Ink(int n);                             // palette colour n mod 10 (0 black ... 9 white)
  void InkRot(float h);                        // colour of hue h degrees (0 red, 120 green)
  void InkRot(float h, float s);               // hue h, saturation s 0..1
  void InkRot(float h, float s, float v);      // hue h, saturation s, value v 0..1
  void HSV2RGB(double h, double s, double v);  // the same as InkRot(h, s, v)
  void SetBlend(int mode);                     // a kBlend mode of TavikNumbers.h (1 to 8)
  void SetCLS(float r, float g, float b);      // the frame's clear colour 0..255, at once
  void CLS(float r, float g, float b);         // the same as SetCLS
  // The clear colour eases toward r, g, b: each render closes 1/speed of the gap.
  void FadeCLS(float r, float g, float b, float speed);
  void SetCLSRot(float angle, float lo, float hi);  // a clear colour cycling with angle
  void Smooth(int n);      // 1 linear texture filtering, else nearest pixel
  void SetSmooth(int n);   // the same as Smooth
  void SetFont(int slot);  // makes a slot loaded with LoadFont the font
  // Draws an update may queue: 16,666 unless asked for more, up to 50,000
  // (never fewer than already queued); returns the size now. Takes its
  // memory in the call, none while frames are drawn.
  int SetDrawQueue(int records);

  void Rect(float x, float y, float w, float h);     // rectangle centred on (x, y), w x h units
  void Rect(float x, float y, float s);              // square centred on (x, y), s x s units
  void Plot(float x, float y);                       // a 1 x 1 rectangle centred on (x, y)
  void Rect_UL(float x, float y, float w, float h);  // rectangle by its top-left corner
  void Rect_UL(float x, float y, float s);           // square by its top-left corner
  // Quadrilateral through four corners in order (size and rotation do not apply).
  void Quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  void Oval(float x, float y, float w, float h);     // oval centred on (x, y), w x h across
  void Oval(float x, float y, float r);              // circle centred on (x, y), radius r
  void Circle(float x, float y, float r);            // circle centred on (x, y), radius r
  void Oval_UL(float x, float y, float w, float h);  // oval by the top-left of its box
  void Oval_UL(float x, float y, float r);           // circle by the top-left of its box
  void Circle_UL(float x, float y, float r);         // circle by the top-left of its box
  void Fan(float x, float y, float r);  // disc of 36 wedges in the two gradient colours
  void FullTri(float x1, float y1, float x2, float y2, float x3, float y3);  // three corners
  void Tri(float x, float y, float w, float h);               // triangle about (x, y), pointing up
  void Tri_Fix(float x, float y, float w, float h, float f);  // Tri moved from its tip by f h / 2
  void Line(float x1, float y1, float x2, float y2);          // band of the line thickness, no caps
  void DrawImg(int slot, float x, float y, int frame);   // frame of a picture centred on (x, y)
  void DrawImg(int slot, float x, float y);              // frame 0 centred on (x, y)
  void DrawBlur(int slot, float x, float y, int frame);  // as DrawImg, from a blurred copy
  void DrawBlur(int slot, float x, float y);             // frame 0, blurred
  // A frame stretched onto four corners: top-left, top-right, bottom-right, bottom-left.
  void QuadImg(int slot, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
               float y4, int frame);
  // A part of a frame (sx, sy, sw, sh: pixels from the frame's top left, inside it) stretched
  // onto a rectangle centred on (x, y), w x h times the size factor, turned by the rotation.
  void DrawPart(int slot, int frame, float sx, float sy, float sw, float sh, float x, float y,
                float w, float h);
  // The same part stretched onto four corners: top-left, top-right, bottom-right, bottom-left.
  void QuadPart(int slot, int frame, float sx, float sy, float sw, float sh, float x1, float y1,
                float x2, float y2, float x3, float y3, float x4, float y4);

  // ============================================================ outlines (outlines.cpp)
  // Bands `width` virtual units wide, centred on the path, in the current
  // colour, alpha and blend; corners are mitred. A line has no caps.
  void ThickLine(float x1, float y1, float x2, float y2, float width);  // from (x1, y1) to (x2, y2)
  void PolyLine(const float* xy, int count, float width);               // count points, open
  void PolyOutline(const float* xy, int count, float width);            // count points, closed
  void RectOutline(float x, float y, float w, float h, float width);    // centre, as Rect
  void OvalOutline(float x, float y, float w, float h, float width);    // centre, as Oval
  void CircleOutline(float x, float y, float r, float width);           // centre and radius

  // ============================================================ view (view.cpp)
  // A transform of everything drawn until it is popped: the world moves by
  // (dx, dy), after turning by rot degrees (as SetRot turns) and zooming
  // about the point (px, py); the short forms turn about the screen's
  // centre. Pushes nest (kViewDepth at most); the hand-off pops them all.
  void PushView(float dx, float dy);                         // a move by (dx, dy) units
  void PushView(float dx, float dy, float zoom, float rot);  // zoom and turn about the centre
  void PushView(float dx, float dy, float zoom, float rot, float px, float py);  // about (px, py)
  void PopView();    // back to the view before the last push
  void ResetView();  // pops every view
  // Pushes the map of the last push made with no view open (the play's
  // camera, which the particle pass follows), or nothing until there was one.
  void PushCamera();
  int ViewDepth();  // views open now
  // Conversions through the view in effect now, in virtual units.
  float ScreenToWorldX(float x, float y);  // x of the world point drawn at screen point (x, y)
  float ScreenToWorldY(float x, float y);  // y of the world point drawn at screen point (x, y)
  float WorldToScreenX(float x, float y);  // x of where world point (x, y) lands on the screen
  float WorldToScreenY(float x, float y);  // y of where world point (x, y) lands on the screen
  float MouseWorldX();                     // the pointer's x in world units
  float MouseWorldY();                     // the pointer's y in world units
  // Drawing into a picture: a slot made a target is drawn into by every call
  // between BeginTarget and EndTarget (in its pixels, (0, 0) its top left),
  // and drawn like any picture. CreateTarget is 0 where the driver cannot.
  int CreateTarget(int slot, int side);          // slot 0..99 a clear side x side target; 1 done
  int CreateTargetRect(int slot, int w, int h);  // the same, a w x h target (drawn at w x h)
  void BeginTarget(int slot);                    // following draws go into the picture
  void BeginTarget(int slot, int clear);         // the same, cleared first when clear is 1
  void EndTarget();                              // following draws go to the screen again
  int ReadTarget(int slot);                    // into the slot's pixels, as the last frame drew it
  int SaveTarget(int slot, std::string name);  // a PNG in the home folder

  // The hand-off and one render (renderer side of the core).
  void BufferGame();                             // hands the update's drawing to the renderer
  void RenderGame(float& width, float& height);  // one render; the virtual size into the two

  // ======================================================= images, text, buffers (images_text.cpp)
  // Advance widths in pixels at size 1, by character code - 32 (codes 32..126
  // drawn; 127 and the rest 0). A glyph advances by its width minus 1.
  static constexpr int kFontWidths = 136;              // entries of fontw
  static const int fontw[kFontWidths];                 // the advance widths
  void LoadImg(int slot, std::string name, int size);  // a picture, or a sheet of size-px frames
  // A sheet of w x h frames, packed, bordered and keyed as LoadImg's.
  void LoadSheet(int slot, std::string name, int w, int h);
  // The frame of an animation of `count` frames from `first`, `rate` frames
  // a second on the framework's clock (Mills), counted from `since`: looping
  // when loop is 1, else held on the last frame.
  int AnimFrame(int first, int count, float rate);                       // looping, from 0
  int AnimFrame(int first, int count, float rate, int since);            // looping, from since
  int AnimFrame(int first, int count, float rate, int since, int loop);  // loop 0: once
  void LoadFont(int slot, std::string name);  // a font sheet, made current
  // A TrueType/OpenType font rasterised at pixelSize into a slot and made current: 1, or 0
  // (logged; the current font stays) when it cannot be read. ASCII and Latin-1, plus chars.
  int LoadTTF(int slot, std::string name, float pixelSize);
  int LoadTTF(int slot, std::string name, float pixelSize, std::string chars);  // + UTF-8 chars
  int FontIsTTF();  // 1 when the current font is a TrueType one (text is then UTF-8)
  // ======================================================= a game's shaders (shaders.cpp)
  // GLSL from Data/<game number>/, the body in the subset OpenGL 2.0 and WebGL share; the
  // framework adds the version and precision lines and declares tavik_picture, tavik_uv and
  // tavik_tint (fragment), tavik_position, tavik_texcoord, tavik_colour and tavik_matrix
  // (vertex). 1 when the files were read (a shader that does not compile is logged and
  // draws as no shader would), 0 (logged) when not; slots 0..15.
  int LoadShader(int slot, std::string fragment);
  int LoadShader(int slot, std::string fragment, std::string vertex);  // with its vertex shader
  void SetShader(int slot);  // following draws go through the slot's shader; -1: none
  void NoShader();           // following draws go through no shader (SetShader(-1))
  // A value for a uniform of the current shader, from here on in the queue (and kept by the
  // shader for the frames after); a name the shader lacks is logged once.
  void ShaderFloat(std::string name, float x);
  void ShaderVec2(std::string name, float x, float y);                    // the same for a vec2
  void ShaderVec3(std::string name, float x, float y, float z);           // a vec3
  void ShaderVec4(std::string name, float x, float y, float z, float w);  // a vec4
  void ShaderImage(std::string name, int slot);  // a picture (0..99) for a sampler2D uniform

  // With --watch: 1 once after the data file Data/<game number>/<name> changed
  // on disk and held still, so the game can read it again (a level); the
  // first call starts following it. 0 otherwise, and always without --watch.
  int DataChanged(std::string name);
  void Text(float x, float y, std::string text);               // text starting at (x, y)
  void Text(float x, float y, std::string text, float align);  // align 0 start, 1 centre, 2 end
  void Text(float x, float y, std::string text, float align, float unused);  // the same
  void Text(float x, float y, char c);                             // one character, centred
  void Text(float x, float y, char c, float align);                // one character, aligned
  void Text(float x, float y, char c, float align, float unused);  // the same
  float StringWidth(std::string text);                    // width in units at the current size
  float StringWidth(char c);                              // one character's width
  float CharWidth(char c);                                // the same as StringWidth(c)
  void CreateBuffer(int slot, int side);                  // a clear side x side buffer
  void BufferCLS(int slot);                               // fills it with clear black
  void BufferFill(int slot, int r, int g, int b, int a);  // fills it with a colour 0..255
  void BufferPlot(int slot, float x, float y);            // pixel (x, y), current colour
  void BufferLine(int slot, float x1, float y1, float x2, float y2);     // a one-pixel line
  void BufferTile(int target, int source, float x, float y, int frame);  // stamps a frame at (x, y)
  void DrawBuffer();      // draws the grabbed frame (slot 102) centred on the screen
  void CopyBuffer();      // grabs the current frame into slot 102
  void TakeScreenshot();  // saves the frame as Screenshot_<number>_<date>.png (F10)

  // ============================================================ audio (audio.cpp)
  void LoadSFX(int n);                             // audio/NN.wav into sound slot n (0..104)
  void LoadSFX(int n, std::string name);           // the named WAV of the audio folder into slot n
  void PlaySFX(int n);                             // plays sound n, pitch random 0.8..1.2
  void PlaySFX(int n, float pitch);                // at a pitch multiplier 0.25..16
  void PlaySFX(int n, float pitch, float volume);  // and volume 0..1
  void PlaySFX(int n, float pitch, float volume, float pan);  // and pan -1 left .. 1 right
  void PlaySFX(int n, float pitch, float volume, float pan, int loop);  // loop 1 repeats
  void PlayMusic(std::string name);            // streams audio/<name> (.ogg or .wav), looping
  void PlayMusic(std::string name, int loop);  // loop 0 plays it once
  void StopMusic();                            // stops the music at once
  void MusicHandler();                         // refills the stream (the loop calls it)
  void MusicPitch(float pitch);                // pitch multiplier 0.25..4
  void MusicVolume(float volume);              // volume 0..1, times the player's
  void MusicPan(float pan);                    // -1 left .. 1 right

  // ============================================================ input (input.cpp)
  void PollInput(int invert);   // reads every device once (Update calls it); 1 flips pad y
  int PlayKey(int k);           // fixed-map button k (kFixedConfirm ...): 1 held
  int PlayKeyAll(int k);        // the same as PlayKey
  float Joy(int a);             // action a (kActionUp ...), 0..1
  float StickX();               // left stick x summed over the pads, -1..1
  float StickY();               // left stick y summed over the pads, -1..1
  int JoyDown(int e);           // 1 while element e (kPadA ...) of pad 0 is above 0.5
  int JoyDown(int e, int j);    // the same on pad j
  float JoyAxis(int a);         // axis a (0..5) of pad 0, -1..1
  float JoyAxis(int a, int j);  // the same on pad j
  int mdall();                  // 1 while any pointer's left button is down
  float MouseX();               // the mouse's x in virtual units
  float MouseX(int p);          // pointer p's x
  float MouseY();               // the mouse's y in virtual units
  float MouseY(int p);          // pointer p's y
  int MouseDown();              // 1 while the left button is down
  int MouseDown(int p);         // the same for pointer p
  int MouseDown_Alt();          // 1 while the right button is down
  int MouseDown_Alt(int p);     // the same for pointer p
  int MouseHeld();              // updates the left button has been held, 0 while up
  int MouseHeld(int p);         // the same for pointer p
  float TouchX();               // the same as MouseX
  float TouchX(int p);          // the same as MouseX(p)
  float TouchY();               // the same as MouseY
  float TouchY(int p);          // the same as MouseY(p)
  int TouchDown();              // the same as MouseDown
  int TouchDown(int p);         // the same as MouseDown(p)
  int TouchDown_Alt();          // the same as MouseDown_Alt
  int TouchDown_Alt(int p);     // the same as MouseDown_Alt(p)
  int TouchHeld();              // the same as MouseHeld
  int TouchHeld(int p);         // the same as MouseHeld(p)
  int MouseIn(float x, float y, float w, float h);  // p + 1 for a pointer p in the box, else 0
  int MouseIn_Centered(float cx, float cy, float w, float h);  // the box centred on (cx, cy)
  int MouseIn_Radius(float cx, float cy, float r);             // the circle about (cx, cy)
  void BumpCursor();  // moves the system cursor just outside the window
  int Button(int slot, float x, float y, int frame);  // a sprite button; p + 1 while pressed
  // Edges: 1 in the one update in which a press or a release happened. A tap
  // shorter than the gap between two polls still reads held for one update.
  int PlayKeyPressed(int k);      // fixed-map button k went down
  int PlayKeyReleased(int k);     // fixed-map button k went up
  int JoyPressed(int a);          // action a went above 0.5
  int JoyReleased(int a);         // action a fell back to 0.5 or below
  int PadPressed(int e);          // button e of pad 0 went down
  int PadPressed(int e, int j);   // button e of pad j went down
  int PadReleased(int e);         // button e of pad 0 went up
  int PadReleased(int e, int j);  // button e of pad j went up
  int PadConnected(int j);        // 1 while pad j (0..3) is plugged in
  std::string PadName(int j);     // pad j's name, "" when not plugged in
  // Raw keys by key code (kKey...), whatever the player's bindings are.
  int KeyHeld(int key);      // 1 while held
  int KeyPressed(int key);   // 1 in the update it was pressed
  int KeyReleased(int key);  // 1 in the update it was released
  // The mouse: the middle button, button edges (kMouseLeft, kMouseRight,
  // kMouseMiddle), the wheel's steps this update and the cursor's mode.
  int MouseDown_Middle();         // 1 while the middle button is down
  int MousePressed(int button);   // 1 in the update the button went down
  int MouseReleased(int button);  // 1 in the update the button went up
  float MouseWheelX();            // sideways wheel steps this update
  float MouseWheelY();            // wheel steps this update, > 0 away from the player
  void SetCursorMode(int mode);   // kCursorNormal, kCursorHidden or kCursorCaptured
  // Text typed this update (UTF-8, as the system's layout and dead keys make
  // it) and the system clipboard.
  std::string TypedText();              // the characters typed this update
  std::string GetClipboard();           // the clipboard's text, "" when none
  void SetClipboard(std::string text);  // puts text on the clipboard
  // F9 (wire frame) and Q + digit (window shapes): on unless a game turns
  // them off for its players.
  void DeveloperKeys(int on);
  // bindings
  void SetKey(int a, int code);   // binds code (a key or PadCode) to action a, newest
  void FlushKeys();               // clears every binding of every action
  int KeyValue(int a, int s);     // the code in slot s (0..63; 48..63 live) of action a
  int GetKey();                   // a code newly pressed since LockForGet, or -1
  void LockForGet();              // what is held now counts for GetKey once released
  std::string KeyName(int code);  // "[ Return ]", "Joy 1 Button 3", or "N/A"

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
  int WriteFile(std::string name);     // opens a file of the home folder for writing; 1 done
  int ReadFile(std::string name);      // opens a file for reading (home, else DataHome); 1 done
  void WriteInt(int v);                // a 32-bit integer, little-endian
  void WriteByte(char c);              // one byte
  void WriteLine(std::string text);    // the text and a line feed
  void WriteString(std::string text);  // the same as WriteLine
  int ReadInt();                       // the next integer; kReadPastEnd past the end
  int ReadByte();                      // the next byte 0..255; -1 past the end
  std::string ReadLine();              // the next line without its line feed
  int ReadString();                    // the next line into a Tempstr buffer: its index
  // 1 when the open file has nothing more to read (or no file is open), so a
  // blank line read by ReadLine is told from the end of the file.
  int EndOfFile();
  void CloseFile();  // flushes and closes the open file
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
  // printf into the next ring buffer (kTempstrSize bytes); returns it.
  char* fstr(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The same; returns the character count (the text is Tempstr[TempstrUse]).
  int tstr(const char* format, ...) __attribute__((format(printf, 2, 3)));
  char* nth(int n);     // n with its ordinal suffix: "1st", "12th", "23rd"
  char* TakeTempstr();  // advances the ring and returns the cleared buffer
  std::string Mid(std::string text, int start, int count);  // count characters from start
  std::string Left(std::string text, int count);            // the first count characters
  std::string Right(std::string text, int count);           // the last count characters
  std::string Trim(std::string text);   // without blanks, controls and bytes above 127 at the ends
  std::string Strip(std::string text);  // without any space
  std::string LeftPad(std::string text, unsigned width, char fill);   // text then fill, width long
  std::string RightPad(std::string text, unsigned width, char fill);  // fill then text, width long
  std::string Split(std::string text, char delim, int field);         // field from 1, or "-=+=-"
  int SplitCount(std::string text, char delim);                       // 1 + the delimiters
  std::string iniLeft(std::string text);     // the part before the first "=", or "-=+=-"
  std::string iniRight(std::string text);    // the part after the first "=", or "-=+=-"
  std::string Hex(int v);                    // capital hexadecimal ("FF")
  int HexToInt(std::string text);            // parses base 16 ("0x" allowed)
  std::string Bin(int v);                    // the unsigned decimal text of v
  int BinToInt(std::string text);            // parses base 2
  int StrToInt(std::string text);            // parses base 10
  int ToInt(std::string text);               // the same as StrToInt
  char Char64(int v);                        // the 64-letter alphabet's character for v mod 64
  char Char64b(int v);                       // the same, 0 shown as a space
  int Int64(char c);                         // the alphabet value 0..63 of c
  std::string Char64x4(int v);               // four alphabet characters for the low 24 bits
  int Int64x4(const char* four);             // the 24-bit value of four alphabet characters
  int SixDigitString(std::string text);      // up to six letters packed into one integer
  std::string SixDigitString(int a);         // 6 capitals or spaces from a packed integer
  std::string SixDigitString(int a, int b);  // 12 from two
  std::string SixDigitString(int a, int b, int c);  // 18 from three
  std::string JNKrunch(std::string text);           // run-length encodes ("aaab" -> "CaAb")
  std::string JuNKrunch(std::string text);          // run-length decodes
  int Checksum(std::string text, int key);          // keyed checksum of the text
  int Checksum(std::string text);                   // keyed by the game number

  // =================================================== random, maths, collision (random_maths.cpp)
  void SeedRnd();                             // restarts the seeded sequence from the clock
  void SeedRnd(int seed);                     // restarts it from seed
  float Rnd(float high);                      // a float in [0, high), seeded
  float Rnd(float low, float high);           // a float in [low, high), seeded
  int Rand(float high);                       // a whole number 0..high, seeded
  int Rand(float low, float high);            // a whole number low..high, seeded
  float tRnd(float high);                     // as Rnd, from the clock-mixed source
  float tRnd(float low, float high);          // as Rnd, from the clock-mixed source
  int tRand(float high);                      // as Rand, from the clock-mixed source
  int tRand(float low, float high);           // as Rand, from the clock-mixed source
  float Sin(float a);                         // sine of a in degrees
  float Cos(float a);                         // cosine of a in degrees
  float Mod(float a, float b);                // the remainder of a / b, with the sign of a
  float Abs(float v);                         // absolute value
  int Abs(int v);                             // absolute value
  float WhichWayDoIGo(float from, float to);  // shortest signed turn in degrees, 0..359
  float WhichWayDoIGo(float from, float to, float low, float high);  // headings low..high
  float Dist(float x1, float y1, float x2, float y2);                // distance between two points
  float Pyth(float a, float b);                                      // sqrt(a * a + b * b)
  int Collide_Point_Circle(float px, float py, float cx, float cy, float r);  // 1 inside, rim too
  // 1 when the circles overlap or touch.
  int Collide_Circle_Circle(float x1, float y1, float r1, float x2, float y2, float r2);
  // 1 when the segments cross, the point in LastColPointX, LastColPointY.
  int Collide_Line_Line(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                        float y4);
  // 1 when the rectangles (centre, full size) overlap or touch.
  int Collide_Rect_Rect(float x1, float y1, float w1, float h1, float x2, float y2, float w2,
                        float h2);
  // 1 when an edge of one rectangle lies within the other.
  int Collide_Rect_Rect_Complex(float x1, float y1, float w1, float h1, float x2, float y2,
                                float w2, float h2);

  // ============================================================ calendar (calendar.cpp)
  int Date_Day();                // 1..31, local time
  int Date_Month();              // 1..12
  int Date_Year();               // the full year
  int Time_Hour();               // 0..23
  int Time_Minute();             // 0..59
  int Time_Second();             // 0..59
  std::string Date_str();        // "05/03/2026" (day first)
  std::string Time_str();        // "09:07:03"
  std::string DateTime_str();    // "05/03/2026 09:07:03"
  std::string DateTime_file();   // "05-03-2026_09-07-03"
  std::string DateTime_fileb();  // "2026-03-05_09-07-03" (sorts by time)
  // Seconds since the epoch; the one place the calendar reads the wall clock
  // (tests may point it at a fixed time).
  static long long (*WallClock)();

  // ============================================================ identity (identity.cpp)
  void SetTitle(std::string title);             // sets GameTitle (under 1,024 characters)
  std::string GetTitle();                       // the game's title
  void SetKeyword(std::string keyword);         // sets the scramble keyword
  void SetNum(int n);                           // sets the game number; Mills() from 0
  int GetNum();                                 // the game number
  void Rescramble();                            // rebuilds the scramble table
  std::string ScrambleTxt(std::string text);    // printable text scrambled, same length
  std::string UnscrambleTxt(std::string text);  // not implemented: says so

  // ============================================================ web (web.cpp)
  // HTTP GET of http://host/ + path + data (escaped), port 80; the reply between its markers.
  std::string GetURL(std::string host, std::string path, std::string data);
  std::string MyName();                  // the logged-in user's name
  int OpenBrowser(std::string address);  // opens the address in the default browser
  // The data's token escaping for the request path (GetURL's first step).
  static std::string WebEscape(const std::string& data);
};
// Plain bytes, which the tests' state guard copies whole: a member with
// copying of its own (a string, a vector) must not build until the guard
// handles it (see MyGame's CreditLine).
static_assert(std::is_trivially_copyable_v<TavikCore>,
              "TavikCore holds plain data only: keep a string or vector outside the object, "
              "listed for the tests' guard, and reference it, as MyGame's CreditLine does");
