// redefine_keys.cpp — the redefine-keys overlay: a drawn pad whose parts stand
// for the actions, a cursor over them, "Test" and "Save", and capture.
//
// Owns: RedefineKeys, its cursor grid and the steps it runs each update (pad,
// capture, navigation, buttons, binding list, countdowns, stick monitors).
// Driven only through the fixed-map buttons (PlayKeyAll) so it stays usable
// whatever the bindings are. Leans on the binding primitives (GetKey,
// LockForGet, SetKey, KeyValue, KeyName), drawing, text and Save.
#include "MyGame.h"
#include "core_doors.h"  // ConsoleWrite: the one door to the console

namespace {
// Grid elements that are no action.
constexpr int kElementTest = -1, kElementSave = -2;

// Updates a capture or a test lasts: six seconds, shown as a countdown.
constexpr int kCountdownUpdates = 359;
// Updates at the start of a capture in which whatever is held gets locked.
constexpr int kCaptureLockPolls = 2;

// Cursor grid, rows -2..4: the element each (row, column) selects. Columns past
// a row's last one are never reached.
const int kGrid[7][4] = {
    {kElementSave, 0, 0, 0},
    {kElementTest, 0, 0, 0},
    {kActionLeftShoulder, kActionRightShoulder, 0, 0},
    {kActionUp, kActionButton4, 0, 0},
    {kActionLeft, kActionRight, kActionButton3, kActionButton2},
    {kActionDown, kActionButton1, 0, 0},
    {kActionBack, kActionStart, 0, 0},
};
const int kGridLastColumn[7] = {0, 0, 1, 1, 3, 1, 1};
constexpr int kTopRow = -2, kBottomRow = 4;

const char* ActionCaption(int a) {
  static const char* const names[kActions] = {
      "Up",       "Right",    "Down",          "Left",          "",         "",
      "",         "",         "Start",         "Back/Select",   "Button 1", "Button 2",
      "Button 3", "Button 4", "Left Shoulder", "Right Shoulder"};
  return a >= 0 && a < kActions ? names[a] : "";
}
}  // namespace

void MyGame::RedefineKeys() {
  AddPlatBG();
  ResetDraw();

  if (RedefRow < kTopRow) RedefRow = kBottomRow;
  if (RedefRow > kBottomRow) RedefRow = kTopRow;
  const int last = kGridLastColumn[RedefRow - kTopRow];
  if (RedefCol < 0) RedefCol = 0;
  if (RedefCol > last) RedefCol = last;
  // The element chosen at the start of the update: every step below acts on
  // it, even after navigation has moved the cursor.
  const int current = kGrid[RedefRow - kTopRow][RedefCol];

  DrawRedefPad(current);
  RedefCapture(current);
  if (KeyLock[kLockRedefCapture] == kCaptureIdle && TestTimer == 0 && CaptureTimer == 0)
    RedefNavigate(current);
  DrawRedefButtons(current);
  if (current >= 0) DrawRedefBindings(current);

  TestTimer -= 1;
  if (TestTimer > 0) DrawRedefCountdown(TestTimer);
  if (CaptureTimer > 0) DrawRedefCountdown(CaptureTimer);
  if (TestTimer < 0) TestTimer = 0;
  if (CaptureTimer < 0) CaptureTimer = 0;

  DrawRedefSticks();
}

// The pad: shoulders, body, d-pad, face buttons, start and back. A part grows
// while its action is held and turns blue while the cursor is on it.
void MyGame::DrawRedefPad(int current) {
  const float cx = ScreenWidth / 2, cy = ScreenHeight - 112;
  auto pressed = [&](int a) { return Joy(a) > 0.5f; };
  auto selected = [&](int a) { return current == a; };

  const struct {
    int action;
    float x;
  } shoulders[2] = {{kActionLeftShoulder, cx - 153}, {kActionRightShoulder, cx + 153}};
  for (const auto& s : shoulders) {
    float r = 96;
    if (pressed(s.action)) r = 100;
    if (selected(s.action)) r = 102;
    if (selected(s.action)) {
      SetCol(40, 120, 200);
    } else {
      SetCol(140, 140, 140);
    }
    Circle(s.x, cy - 16, r);
  }
  SetCol(170, 170, 170);
  Rect(cx, cy - 5, 290, 190);
  Circle(cx - 150, cy, 100);
  Circle(cx + 150, cy, 100);

  SetCol(40, 40, 40);
  Rect(cx - 150, cy, 40);
  const struct {
    int action;
    float x, y;
  } dpad[4] = {{kActionUp, cx - 150, cy - 40},
               {kActionRight, cx - 110, cy},
               {kActionDown, cx - 150, cy + 40},
               {kActionLeft, cx - 190, cy}};
  for (const auto& d : dpad) {
    if (selected(d.action)) {
      SetCol(40, 140, 200);
    } else {
      SetCol(40, 40, 40);
    }
    Rect(d.x, d.y, pressed(d.action) ? 50.0f : 40.0f);
  }

  const struct {
    int action;
    float x, y;
    int col[3], sel[3], digitCol[3];
    char digit;
  } face[4] = {
      {kActionButton1, cx + 150, cy + 40, {0, 40, 0}, {0, 140, 0}, {0, 60, 0}, '1'},
      {kActionButton2, cx + 190, cy, {40, 0, 0}, {140, 0, 0}, {60, 0, 0}, '2'},
      {kActionButton3, cx + 110, cy, {40, 40, 0}, {140, 140, 0}, {60, 60, 0}, '3'},
      {kActionButton4, cx + 150, cy - 40, {0, 40, 40}, {0, 140, 140}, {0, 60, 60}, '4'},
  };
  for (const auto& f : face) {
    const int* c = selected(f.action) ? f.sel : f.col;
    SetCol(c[0], c[1], c[2]);
    Circle(f.x, f.y, pressed(f.action) ? 32.0f : 24.0f);
    if (selected(f.action)) {
      SetCol(40, 140, 200);
    } else {
      SetCol(f.digitCol[0], f.digitCol[1], f.digitCol[2]);
    }
    Text(f.x - 2, f.y + 2, std::string(1, f.digit), 1);
  }

  const struct {
    int action;
    float x, rot;
  } small[2] = {{kActionStart, cx + 26, 90}, {kActionBack, cx - 26, -90}};
  for (const auto& s : small) {
    const float size = pressed(s.action) ? 32.0f : 24.0f;
    if (selected(s.action)) {
      SetCol(40, 140, 200);
    } else {
      SetCol(40, 40, 40);
    }
    SetRot(s.rot);
    Tri(s.x, cy + 52, size, size * 0.667f);
  }
  SetRot(0);
}

// The capture state: waiting for button 1's release, idle, or capturing the
// next new key or pad button for the current action.
void MyGame::RedefCapture(int current) {
  int& state = KeyLock[kLockRedefCapture];
  if (state == kCaptureWaitRelease && PlayKeyAll(kFixedButton1) == 0) state = kCaptureIdle;
  if (state == kCaptureOn) {
    const int code = GetKey();
    CaptureLockPolls -= 1;
    // Everything held during the first two updates (the button that started
    // the capture included) counts only after a release.
    if (CaptureLockPolls >= 0) LockForGet();
    if (code > 0 && CaptureLockPolls < 0) {
      state = kCaptureIdle;
      ConsoleWrite(("Button Caught " + std::to_string(code) + "\n").c_str());
      SetKey(current, code);
    }
    CaptureTimer -= 1;
    if (CaptureTimer < 0) state = kCaptureIdle;  // timed out: nothing is bound
    const float cx = ScreenWidth / 2, H = ScreenHeight;
    ResetDraw();
    SetSize(2);
    Text(cx, H * 0.5f - 48, std::string("Hit button for"), 1);
    Text(cx, H * 0.5f + 48, std::string(ActionCaption(current)), 1);
  }
  if (state == kCaptureIdle) CaptureTimer = 0;
}

// Cursor moves, and button 1 on the current element: capture, test or save.
void MyGame::RedefNavigate(int current) {
  int& lock = KeyLock[kLockRedefNav];
  const bool up = PlayKeyAll(kFixedUp), down = PlayKeyAll(kFixedDown);
  const bool left = PlayKeyAll(kFixedLeft), right = PlayKeyAll(kFixedRight);
  if (!up && !left && !right && !down && !PlayKeyAll(kFixedButton1)) lock = 0;
  // One move per press, the first held direction in this order.
  const struct {
    bool held;
    int& position;
    int by;
  } moves[4] = {
      {up, RedefRow, -1}, {down, RedefRow, 1}, {left, RedefCol, -1}, {right, RedefCol, 1}};
  for (const auto& m : moves) {
    if (m.held && lock == 0) {
      lock = 1;
      m.position += m.by;
    }
  }
  if (PlayKeyAll(kFixedButton1) && lock == 0) {
    if (current >= 0) {
      CaptureLockPolls = kCaptureLockPolls;
      KeyLock[kLockRedefCapture] = kCaptureOn;
      lock = 1;
      CaptureTimer = kCountdownUpdates;
    } else if (current == kElementTest) {
      lock = 1;
      TestTimer = kCountdownUpdates;
    } else {
      Overlay = kOverlayOptions;
      Save();
      LockKeys();
    }
  }
}

// "Test" and "Save" above the pad.
void MyGame::DrawRedefButtons(int current) {
  const float cx = ScreenWidth / 2, cy = ScreenHeight - 112;
  ResetDraw();
  const struct {
    int element;
    float y;
    const char* word;
    float g2;  // green of the word's lower colour
  } buttons[2] = {{kElementTest, cy - 160, "Test", 0}, {kElementSave, cy - 200, "Save", 128}};
  for (const auto& b : buttons) {
    if (current == b.element) {
      SetGradient(0, 100, 200, 1, 0, 100, 200, 1);
    } else {
      SetGradient(0, 120, 120, 1, 0, 60, 120, 1);
    }
    Rect(cx, b.y, 200, 32);
    SetGradient(255, 255, 0, 1, 255, b.g2, 0, 1);
    Text(cx, b.y, std::string(b.word), 1);
  }
}

// The action's bindings at the left edge, newest lowest; pads that do not
// count at the moment are left out.
void MyGame::DrawRedefBindings(int action) {
  ResetDraw();
  SetSize(0.8f);
  float y = ScreenHeight - 112 - 128;
  for (int slot = kBindSlots - 1; slot >= 0; slot--) {
    const int code = KeyValue(action, slot);
    if (code <= 0) continue;
    const std::string name = KeyName(code);
    if (name == "N/A") continue;
    Text(8, y, name, 0);
    y -= 24;
  }
}

// A dot circling once a second and the seconds left.
void MyGame::DrawRedefCountdown(int timer) {
  const float cx = ScreenWidth / 2, H = ScreenHeight;
  ResetDraw();
  SetSize(2);
  int n = timer / 60;
  if (n < 0) n = 0;
  const float angle = 6.0f * (timer % 60);
  SetCol(100, 255, 100);
  Circle(cx + Sin(angle) * 48, H / 2 - Cos(angle) * 48, 6);
  SetCol(255, 100, 100);
  Text(cx, H / 2, std::string(fstr("%i", n)), 1);
}

// Stick monitors: where the left and right sticks' actions point.
void MyGame::DrawRedefSticks() {
  const float cx = ScreenWidth / 2, cy = ScreenHeight - 112;
  ResetDraw();
  SetCol(255, 255, 255, 0.15f);
  Circle(cx - 160, cy - 160, 32);
  Rect(cx - 160, cy - 160, 64);
  Circle(cx + 160, cy - 160, 32);
  Rect(cx + 160, cy - 160, 64);
  SetCol(255, 100, 100, 1);
  Rect(cx - 160 + (Joy(kActionRight) - Joy(kActionLeft)) * 32,
       cy - 160 + (Joy(kActionDown) - Joy(kActionUp)) * 32, 6);
  Rect(cx + 160 + (Joy(kActionRightStickRight) - Joy(kActionRightStickLeft)) * 32,
       cy - 160 + (Joy(kActionRightStickDown) - Joy(kActionRightStickUp)) * 32, 6);
  SetRot(0);
}
