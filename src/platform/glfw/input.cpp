// input.cpp — device polling: the fixed-map buttons, the mouse pointer, the pads.
//
// Owns: PollInputB, ReadDevices (the only GLFW half), TakeFeed (the test
// seam's half), ApplyDevices (the rules on a snapshot), FlushKeys, IsBut,
// BumpCursorSys, PadCounts and the F1 latch DebugToggle.
// Leans on: devices.cpp or the browser's web/devices.cpp (ReadSystemDevices), display (FlipFull,
// SetScreen, the virtual-screen values), renderer (Wireframe), bindings (PollRedef).
#include <GLFW/glfw3.h>

#include <cstring>

#include "platform_state.h"
#include "recording.h"

int DebugToggle = 0;
InputFeed Feed;
unsigned char KeyPressEvents[kKeyCodes];
unsigned char MousePressEvents[kMouseButtons];
float WheelEventsX = 0, WheelEventsY = 0;
char TextEvents[kTextBytes];
int TextEventsLength = 0;
int WindowFramebufferW = 0, WindowFramebufferH = 0;
double WindowCursorX = 0, WindowCursorY = 0;
int WindowFocused = 0;
int WindowAsk = 0;

static_assert(kMouseLeft == GLFW_MOUSE_BUTTON_LEFT && kMouseRight == GLFW_MOUSE_BUTTON_RIGHT &&
              kMouseMiddle == GLFW_MOUSE_BUTTON_MIDDLE);
static_assert(kMouseButtons == GLFW_MOUSE_BUTTON_LAST + 1);

namespace {

// Window-shape hot keys: Q with 1..7, width = desktop height - 128 times these.
constexpr double kShapeRatios[7] = {1.3333, 1.77777, 0.75, 1.775, 0.5633, 2.16, 0.4618};

// The fixed map: which keys hold which Button entry, in the order they are set.
struct FixedKey {
  int button;
  int keys[5];  // 0 ends the list
};
constexpr FixedKey kFixedMap[] = {
    {kFixedLeft, {GLFW_KEY_LEFT, GLFW_KEY_A, GLFW_KEY_KP_4}},
    {kFixedRight, {GLFW_KEY_RIGHT, GLFW_KEY_D, GLFW_KEY_KP_6}},
    {kFixedUp, {GLFW_KEY_UP, GLFW_KEY_W, GLFW_KEY_KP_8}},
    {kFixedDown, {GLFW_KEY_DOWN, GLFW_KEY_S, GLFW_KEY_KP_5, GLFW_KEY_KP_2}},
    {kFixedButton1, {GLFW_KEY_Z, GLFW_KEY_J, GLFW_KEY_SPACE, GLFW_KEY_ENTER, GLFW_KEY_KP_7}},
    {kFixedButton2,
     {GLFW_KEY_X, GLFW_KEY_K, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL, GLFW_KEY_KP_9}},
    {kFixedButton3, {GLFW_KEY_C, GLFW_KEY_L, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT}},
    {kFixedButton4, {GLFW_KEY_V, GLFW_KEY_I, GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT}},
    {kFixedLeftShoulder, {GLFW_KEY_B, GLFW_KEY_U}},
    {kFixedRightShoulder, {GLFW_KEY_N, GLFW_KEY_O}},
};

inline bool Held(const DeviceSnapshot& s, int key) {
  return key >= 0 && key < kKeyCodes && s.keys[key] != 0;
}

inline int Clamp(int n, int lo, int hi) { return n < lo ? lo : (n > hi ? hi : n); }

// Every button and axis element of a pad record to 0 (the flags stay).
void ClearPadInputs(float* pad) {
  for (int e = 0; e < kPadInputs; e++) {
    pad[e] = 0;
    pad[kPadAxes + e] = 0;
  }
}

// ---- what the window reports between polls (GLFW calls these while the
// renderer pumps events); the next ReadDevices takes and clears them.
void Count(unsigned char& n) {
  if (n < 255) n++;
}

void OnKey(GLFWwindow*, int key, int, int action, int) {
  // Held keys repeat; only a real press counts.
  if (action == GLFW_PRESS && key >= 0 && key < kKeyCodes) Count(KeyPressEvents[key]);
}

void OnMouseButton(GLFWwindow*, int button, int action, int) {
  if (action == GLFW_PRESS && button >= 0 && button < kMouseButtons)
    Count(MousePressEvents[button]);
}

void OnScroll(GLFWwindow*, double x, double y) {
  WheelEventsX += (float)x;
  WheelEventsY += (float)y;
}

// Appends one character as UTF-8; a character that does not fit whole is
// dropped (the buffer holds far more than one update's typing).
void OnChar(GLFWwindow*, unsigned int c) {
  char u[4];
  int n = 0;
  if (c < 0x80) {
    u[n++] = (char)c;
  } else if (c < 0x800) {
    u[n++] = (char)(0xC0 | (c >> 6));
    u[n++] = (char)(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c < 0xE000) return;  // not a character
    u[n++] = (char)(0xE0 | (c >> 12));
    u[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
    u[n++] = (char)(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    u[n++] = (char)(0xF0 | (c >> 18));
    u[n++] = (char)(0x80 | ((c >> 12) & 0x3F));
    u[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
    u[n++] = (char)(0x80 | (c & 0x3F));
  } else {
    return;
  }
  if (TextEventsLength + n >= kTextBytes) return;
  std::memcpy(TextEvents + TextEventsLength, u, n);
  TextEventsLength += n;
  TextEvents[TextEventsLength] = 0;
}

// What the window says of itself, kept so that neither a render nor a poll
// waits on the display server: asking GLFW for the framebuffer size, the
// cursor or the focus is a round trip on X11 each time. The events carry the
// same values. Where they may not (the cursor outside the window, which then
// reports no motion; just after a warp or a cursor mode change, which GLFW
// reports no motion for; a change of focus, whose event does not say whether
// the window now holds the focus as the display server counts it), the next
// poll asks, as every poll used to.
void OnFramebufferSize(GLFWwindow*, int w, int h) {
  WindowFramebufferW = w;
  WindowFramebufferH = h;
}

void OnCursorPos(GLFWwindow*, double x, double y) {
  WindowCursorX = x;
  WindowCursorY = y;
}

void OnCursorEnter(GLFWwindow*, int entered) {
  if (entered)
    WindowAsk = (WindowAsk & ~kAskCursorAway) | kAskCursor;
  else
    WindowAsk |= kAskCursorAway;
}

void OnFocus(GLFWwindow*, int) { WindowAsk |= kAskFocus; }

void ClearInputEvents() {
  std::memset(KeyPressEvents, 0, sizeof(KeyPressEvents));
  std::memset(MousePressEvents, 0, sizeof(MousePressEvents));
  WheelEventsX = WheelEventsY = 0;
  TextEventsLength = 0;
  TextEvents[0] = 0;
}

int GlfwCursorMode(int mode) {
  switch (mode) {
    case kCursorHidden: return GLFW_CURSOR_HIDDEN;
    case kCursorCaptured: return GLFW_CURSOR_DISABLED;
    default: return GLFW_CURSOR_NORMAL;
  }
}

}  // namespace

// A new window reports its events here, starts with none pending and shows
// the cursor as the game last asked.
void WatchWindowInput(GLFWwindow* w, int cursorMode) {
  ClearInputEvents();
  glfwSetKeyCallback(w, OnKey);
  glfwSetMouseButtonCallback(w, OnMouseButton);
  glfwSetScrollCallback(w, OnScroll);
  glfwSetCharCallback(w, OnChar);
  glfwSetFramebufferSizeCallback(w, OnFramebufferSize);
  glfwSetCursorPosCallback(w, OnCursorPos);
  glfwSetCursorEnterCallback(w, OnCursorEnter);
  glfwSetWindowFocusCallback(w, OnFocus);
  glfwSetInputMode(w, GLFW_CURSOR, GlfwCursorMode(cursorMode));
  // Once for the new window; its events keep them from here on.
  glfwGetFramebufferSize(w, &WindowFramebufferW, &WindowFramebufferH);
  WindowAsk = kAskCursor | kAskFocus;
#ifdef GLFW_HOVERED
  if (!glfwGetWindowAttrib(w, GLFW_HOVERED)) WindowAsk |= kAskCursorAway;
#else
  WindowAsk |=
      kAskCursorAway;  // a GLFW before 3.3 (the browser's) cannot tell: ask until it enters
#endif
}

// ------------------------------------------------------------------ pads
int TavikSys::PadCounts(int j) const {
  if (j < 0 || j >= kPads) return 0;
  return Joy[j][kPadReady] == 1 && Joy[j][kPadPresent] == 1 ? 1 : 0;
}

// ------------------------------------------------------------------ poll
void TavikSys::PollInputB(int invert) {
  if (!TapeReplaying()) {
    if (FeedDevices == &Feed.devices) {
      TakeFeed(*this);
    } else if (FeedDevices) {
      if (FeedDevices != &Devices) Devices = *FeedDevices;
    } else {
      ReadDevices(Devices);
    }
  }
  // Kept while recording; a replay takes the recorded devices and window
  // size instead of the real ones.
  TapeDevices(Devices, CanvasWidth, CanvasHeight);
  ApplyDevices(Devices, invert);
  // Window changes come last: a new window starts with every key released,
  // so a held F11 or Q + digit acts once. Without a window there is nothing
  // to change (and no key could have asked for it). A replay leaves its
  // window as it is: the recorded window sizes come with the tape.
  if (!window || Tape.mode == kTapeReplaying) return;
  if (WantFlip) FlipFull();
  if (WantShapeW > 0) {
    isFullscreen = 0;
    SetScreen(WantShapeW, WantShapeH);
  }
  WantFlip = WantShapeW = WantShapeH = 0;
}

void TakeFeed(TavikSys& sys) {
  DeviceSnapshot& s = Feed.devices;
  // The inverse of ApplyPointer's scaling; a minimised window has none.
  if (sys.CanvasWidth > 0) {
    const float scale = sys.TargetWidth / (float)sys.CanvasWidth;
    const double kx = OverscanScaleX * scale, ky = OverscanScaleY * scale;
    if (kx != 0) s.cursorX = (Feed.pointerX - sys.offx) / kx + sys.CanvasWidth / 2;
    if (ky != 0) s.cursorY = (Feed.pointerY - sys.offy) / ky + sys.CanvasHeight / 2;
  }
  sys.Devices = s;
  s.wheelX = s.wheelY = 0;
  std::memset(s.text, 0, sizeof(s.text));  // whole: the text's bytes are the state's too
}

void TavikSys::ReadDevices(DeviceSnapshot& s) {
  s = DeviceSnapshot{};
  if (!window) return;  // platform not open: everything reads released
  // Only real key codes: GLFW reports an error for anything below Space.
  for (int k = GLFW_KEY_SPACE; k <= GLFW_KEY_LAST && k < kKeyCodes; k++)
    s.keys[k] = glfwGetKey(window, k) == GLFW_PRESS || KeyPressEvents[k] ? 1 : 0;
  for (int b = 0; b < kMouseButtons; b++)
    s.mouse[b] = glfwGetMouseButton(window, b) == GLFW_PRESS || MousePressEvents[b] ? 1 : 0;
  std::memcpy(s.keyPresses, KeyPressEvents, sizeof(s.keyPresses));
  std::memcpy(s.mousePresses, MousePressEvents, sizeof(s.mousePresses));
  s.wheelX = WheelEventsX;
  s.wheelY = WheelEventsY;
  std::memcpy(s.text, TextEvents, TextEventsLength + 1);
  ClearInputEvents();
  if (WindowAsk & (kAskCursor | kAskCursorAway))
    glfwGetCursorPos(window, &WindowCursorX, &WindowCursorY);
  if (WindowAsk & kAskFocus) WindowFocused = glfwGetWindowAttrib(window, GLFW_FOCUSED) ? 1 : 0;
  WindowAsk &= kAskCursorAway;
  s.cursorX = WindowCursorX;
  s.cursorY = WindowCursorY;
  s.focused = WindowFocused;
  s.closeRequest = glfwWindowShouldClose(window) ? 1 : 0;
  // The desktop size only matters to the Q + digit keys, and asking for it
  // costs the X server several round trips: only while Q is held.
  GLFWmonitor* monitor = s.keys[GLFW_KEY_Q] ? glfwGetPrimaryMonitor() : nullptr;
  if (monitor) {
    if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
      s.monitorW = mode->width;
      s.monitorH = mode->height;
    }
  }
  // The pads, and what else only the system in hand can tell.
  ReadSystemDevices(s);
}

void TavikSys::ApplyDevices(const DeviceSnapshot& s, int invert) {
  // Later queries of this update (PollRedef, AnyKey) read the same snapshot.
  if (&s != &Devices) Devices = s;
  WantFlip = WantShapeW = WantShapeH = 0;

  FlushKeys();
  ApplyEdges(s);
  ApplyPointer(s);
  if (CanvasWidth != wasCanvasWidth || CanvasHeight != wasCanvasHeight) {
    wasCanvasWidth = CanvasWidth;
    wasCanvasHeight = CanvasHeight;
  }
  ApplyFixedKeys(s);
  ApplyShapeKeys(s);
  ApplyPadPresence(s);
  for (int j = 0; j < kPads; j++) ApplyPad(s.pads[j], invert, Joy[j]);

  PollRedef();
}

// The keys' and mouse buttons' edges, the wheel and the typed text of this
// update.
void TavikSys::ApplyEdges(const DeviceSnapshot& s) {
  auto edge = [](unsigned char held, unsigned char was, unsigned char presses) {
    unsigned char e = 0;
    if ((held && !was) || presses) e |= kEdgePressed;
    if (was && (!held || presses)) e |= kEdgeReleased;
    return e;
  };
  for (int k = 0; k < kKeyCodes; k++) {
    KeyEdge[k] = edge(s.keys[k] != 0, KeyWas[k], s.keyPresses[k]);
    KeyWas[k] = s.keys[k] != 0;
  }
  for (int b = 0; b < kMouseButtons; b++) {
    MouseEdge[b] = edge(s.mouse[b] != 0, MouseWas[b], s.mousePresses[b]);
    MouseWas[b] = s.mouse[b] != 0;
  }
  WheelX = s.wheelX;
  WheelY = s.wheelY;
  std::memcpy(TextTyped, s.text, sizeof(TextTyped));
  TextTyped[kTextBytes - 1] = 0;  // a snapshot built by hand may lack the end
}

// Pads coming and going, said as it happens. A pad that goes reads as
// released at once: nothing it held stays held.
void TavikSys::ApplyPadPresence(const DeviceSnapshot& s) {
  for (int j = 0; j < kPads; j++) {
    const bool was = Joy[j][kPadPresent] == 1, is = s.pads[j].present != 0;
    if (was == is) continue;
    if (is) {
      char name[sizeof(s.pads[j].name) + 1];
      std::memcpy(name, s.pads[j].name, sizeof(s.pads[j].name));
      name[sizeof(s.pads[j].name)] = 0;
      LogWriteF("Controller %i Connected '%s'\n", j, name);
    } else {
      ClearPadInputs(Joy[j]);
      LogWriteF("Controller %i Disconnected\n", j);
    }
  }
}

// Pointer 0, the mouse, in virtual-screen units.
void TavikSys::ApplyPointer(const DeviceSnapshot& s) {
  float* t = Touch[0];
  t[kPtrDown] = s.mouse[0] ? 1 : 0;
  t[kPtrAltDown] = s.mouse[1] ? 1 : 0;
  t[kPtrLastX] = t[kPtrX];
  t[kPtrLastY] = t[kPtrY];
  t[kPtrHeld] += 1;
  if (t[kPtrDown] == 0) {
    t[kPtrHeld] = 0;
    t[kPtrLastX] = kPtrUp;
    t[kPtrLastY] = kPtrUp;
  }
  // A minimised window has no width to scale by: the pointer stays put. A
  // game's tests, which have no window, may place it where they feed it, in
  // virtual units; not while a tape runs, which keeps window pixels only.
  if (CanvasWidth > 0) {
    const float scale = TargetWidth / (float)CanvasWidth;
    t[kPtrX] = (float)(s.cursorX - CanvasWidth / 2) * OverscanScaleX * scale + offx;
    t[kPtrY] = (float)(s.cursorY - CanvasHeight / 2) * OverscanScaleY * scale + offy;
  } else if (FeedDevices == &Feed.devices && Tape.mode == kTapeOff) {
    t[kPtrX] = Feed.pointerX;
    t[kPtrY] = Feed.pointerY;
  }
  t[kPtrMoveX] = t[kPtrX] - t[kPtrLastX];
  t[kPtrMoveY] = t[kPtrY] - t[kPtrLastY];
  // Kept as the poll has always ruled: any negative previous x (kPtrUp, but
  // also a real position left of the centre) reads as no movement.
  if (t[kPtrLastX] < 0) {
    t[kPtrMoveX] = 0;
    t[kPtrMoveY] = 0;
  }
}

// The fixed map and the system keys (quit, full screen, screenshot, wire
// frame, statistics) and the focus entry.
void TavikSys::ApplyFixedKeys(const DeviceSnapshot& s) {
  if (Held(s, GLFW_KEY_ESCAPE)) Button[kFixedCancel] = 1;
  if (Held(s, GLFW_KEY_ENTER)) Button[kFixedConfirm] = 1;
  if (Held(s, GLFW_KEY_F4)) Button[kFixedQuit] = 1;
  if (s.closeRequest) Button[kFixedQuit] = 1;
  for (const FixedKey& f : kFixedMap)
    for (int key : f.keys)
      if (key && Held(s, key)) Button[f.button] = 1;

  if (Held(s, GLFW_KEY_F10)) Button[kFixedScreenshot] = 1;
  if (Held(s, GLFW_KEY_F11)) {
    Button[kFixedFullscreen] = 1;
    WantFlip = 1;  // every poll that reads it held; the new window reads it released
  }
  Wireframe = 0;
  if (DeveloperKeysOn && Held(s, GLFW_KEY_F9)) {
    Button[kFixedWireframe] = 1;
    Wireframe = 1;
  }
  if (Held(s, GLFW_KEY_F1)) Button[kFixedStatistics] = 1;

  // Focus reads -1, not 0, while the window is in the background: the game's
  // Active field takes this value as it is.
  Button[kFixedFocus] = -1;
  if (s.focused) Button[kFixedFocus] = 1;
}

// Window-shape hot keys (a debugging aid). The digits are tried 1 to 7; the
// first held one makes a new window, in which Q and the other digits read as
// released, so the lowest held digit is the shape that stays. Without a known
// desktop size there is no sensible shape to ask for.
void TavikSys::ApplyShapeKeys(const DeviceSnapshot& s) {
  if (!DeveloperKeysOn || !Held(s, GLFW_KEY_Q) || s.monitorW <= 0 || s.monitorH <= 128) return;
  int h = s.monitorH - 128;
  for (int d = 0; d < 7 && WantShapeW == 0; d++) {
    if (!Held(s, GLFW_KEY_1 + d)) continue;
    const double ratio = kShapeRatios[d];
    // Only Q + 6 steps down a size when too wide, as the hot keys always did.
    if (d == 5 && h * ratio > s.monitorW) h -= 64;
    const int w = (int)(h * ratio);
    if (w > 0 && h > 0) {
      WantShapeW = w;
      WantShapeH = h;
    }
  }
}

// One pad record from its snapshot.
void TavikSys::ApplyPad(const PadSnapshot& in, int invert, float* pad) {
  pad[kPadPresent] = 0;
  if (!in.present) return;
  pad[kPadPresent] = 1;
  // Elements past this pad's counts read 0, not what an earlier pad in the
  // slot left there.
  ClearPadInputs(pad);
  bool atRest = true;
  const int axes = Clamp(in.axisCount, 0, kPadInputs);
  for (int a = 0; a < axes; a++) {
    pad[kPadAxes + a] = in.axes[a];
    if (a <= 3 && (in.axes[a] > 0.3f || in.axes[a] < -0.3f)) atRest = false;
  }
  // Both sticks' y axes, and only those.
  if (invert == 1) {
    pad[kPadAxes + 1] = -pad[kPadAxes + 1];
    pad[kPadAxes + 3] = -pad[kPadAxes + 3];
  }
  const int buttons = Clamp(in.buttonCount, 0, kPadInputs);
  for (int b = 0; b < buttons; b++) {
    pad[b] = in.buttons[b] ? 1 : 0;
    if (in.buttons[b]) atRest = false;
  }
  if (atRest && pad[kPadReady] == 0) {
    char name[sizeof(in.name) + 1];
    std::memcpy(name, in.name, sizeof(in.name));
    name[sizeof(in.name)] = 0;  // a snapshot built by hand may lack the end
    LogWriteF("\n\n--=--\nController ID '%s'\n--=--\n\n", name);
  }
  if (atRest) pad[kPadReady] = 1;
  // Until it has once been seen at rest, a pad says nothing.
  if (pad[kPadReady] == 0) ClearPadInputs(pad);
}

// ------------------------------------------------------------------ small calls
// Entry 127 is left as it is, as it always was; no key sets it.
void TavikSys::FlushKeys() {
  for (int k = 0; k < kButtons - 1; k++) Button[k] = 0;
}

int TavikSys::IsBut(int k) { return k >= 0 && k < kButtons ? Button[k] : 0; }

void TavikSys::BumpCursorSys() {
  // Just outside the right edge, away from every menu entry. A replay leaves
  // the player's cursor alone.
  if (window && Tape.mode != kTapeReplaying) {
    glfwSetCursorPos(window, CanvasWidth + 16, CanvasHeight / 2);
    WindowAsk |= kAskCursor;
  }
}

// ------------------------------------------------------------------ cursor
void TavikSys::SetCursorMode_Sys(int mode) {
  if (mode != kCursorHidden && mode != kCursorCaptured) mode = kCursorNormal;
  CursorMode = mode;
  if (window && Tape.mode != kTapeReplaying) {
    glfwSetInputMode(window, GLFW_CURSOR, GlfwCursorMode(mode));
    WindowAsk |= kAskCursor;
  }
}
