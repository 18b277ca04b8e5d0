// redefine_keys.cpp — the redefine-keys overlay: a drawn pad whose parts stand
// for the actions, a cursor over them, "Test" and "Save", and capture.
//
// Owns: RedefineKeys and its cursor grid. Driven only through the fixed-map
// buttons (PlayKeyAll) so it stays usable whatever the bindings are. Leans on
// the binding primitives (GetKey, LockForGet, SetKey, KeyValue, KeyName),
// drawing, text and Save.
#include <cstdio>

#include "MyGame.h"

namespace {
// Cursor grid, rows -2..4: the element each (row, column) selects; -1 "Test",
// -2 "Save", otherwise an action number.
const int kGrid[7][4] = {
    {-2, 0, 0, 0}, {-1, 0, 0, 0}, {14, 15, 0, 0}, {0, 13, 0, 0},
    {3, 1, 12, 11}, {2, 10, 0, 0}, {9, 8, 0, 0},
};
const int kGridLastColumn[7] = {0, 0, 1, 1, 3, 1, 1};

const char* ActionCaption(int a) {
  static const char* const names[16] = {"Up",       "Right",       "Down",     "Left",
                                        "",         "",            "",         "",
                                        "Start",    "Back/Select", "Button 1", "Button 2",
                                        "Button 3", "Button 4",    "Left Shoulder",
                                        "Right Shoulder"};
  return a >= 0 && a < 16 ? names[a] : "";
}
}  // namespace

void MyGame::RedefineKeys() {
  const float W = ScreenWidth, H = ScreenHeight;
  const float cx = W / 2, cy = H - 112;
  AddPlatBG();
  ResetDraw();

  if (RedefRow < -2) RedefRow = 4;
  if (RedefRow > 4) RedefRow = -2;
  const int last = kGridLastColumn[RedefRow + 2];
  if (RedefCol < 0) RedefCol = 0;
  if (RedefCol > last) RedefCol = last;
  const int current = kGrid[RedefRow + 2][RedefCol];

  auto pressed = [&](int a) { return Joy(a) > 0.5f; };
  auto selected = [&](int a) { return current == a; };

  // The pad: shoulders, body, d-pad, face buttons, start and back.
  const struct {
    int action;
    float x;
  } shoulders[2] = {{14, cx - 153}, {15, cx + 153}};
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
  } dpad[4] = {{0, cx - 150, cy - 40}, {1, cx - 110, cy}, {2, cx - 150, cy + 40}, {3, cx - 190, cy}};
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
      {10, cx + 150, cy + 40, {0, 40, 0}, {0, 140, 0}, {0, 60, 0}, '1'},
      {11, cx + 190, cy, {40, 0, 0}, {140, 0, 0}, {60, 0, 0}, '2'},
      {12, cx + 110, cy, {40, 40, 0}, {140, 140, 0}, {60, 60, 0}, '3'},
      {13, cx + 150, cy - 40, {0, 40, 40}, {0, 140, 140}, {0, 60, 60}, '4'},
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
  } small[2] = {{8, cx + 26, 90}, {9, cx - 26, -90}};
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

  // Capture: wait for button 1's release (1), idle (0), capturing (2).
  if (KeyLock[66] == 1 && PlayKeyAll(10) == 0) KeyLock[66] = 0;
  if (KeyLock[66] == 2) {
    const int code = GetKey();
    CaptureLockPolls -= 1;
    // Everything held during the first two updates (the button that started
    // the capture included) counts only after a release.
    if (CaptureLockPolls >= 0) LockForGet();
    if (code > 0 && CaptureLockPolls < 0) {
      KeyLock[66] = 0;
      printf("Button Caught %i\n", code);
      fflush(stdout);
      SetKey(current, code);
    }
    CaptureTimer -= 1;
    if (CaptureTimer < 0) KeyLock[66] = 0;
    ResetDraw();
    SetSize(2);
    Text(cx, H * 0.5f - 48, std::string("Hit button for"), 1);
    Text(cx, H * 0.5f + 48, std::string(ActionCaption(current)), 1);
  }
  if (KeyLock[66] == 0) CaptureTimer = 0;

  if (KeyLock[66] == 0 && TestTimer == 0 && CaptureTimer == 0) {
    if (!PlayKeyAll(0) && !PlayKeyAll(3) && !PlayKeyAll(5) && !PlayKeyAll(8) && !PlayKeyAll(10))
      KeyLock[0] = 0;
    if (PlayKeyAll(0) && KeyLock[0] == 0) {
      KeyLock[0] = 1;
      RedefRow -= 1;
    }
    if (PlayKeyAll(8) && KeyLock[0] == 0) {
      KeyLock[0] = 1;
      RedefRow += 1;
    }
    if (PlayKeyAll(3) && KeyLock[0] == 0) {
      KeyLock[0] = 1;
      RedefCol -= 1;
    }
    if (PlayKeyAll(5) && KeyLock[0] == 0) {
      KeyLock[0] = 1;
      RedefCol += 1;
    }
    if (PlayKeyAll(10) && KeyLock[0] == 0) {
      if (current >= 0) {
        CaptureLockPolls = 2;
        KeyLock[66] = 2;
        KeyLock[0] = 1;
        CaptureTimer = 359;
      } else if (current == -1) {
        KeyLock[0] = 1;
        TestTimer = 359;
      } else {
        Overlay = 1;
        Save();
        LockKeys();
      }
    }
  }

  // "Test" and "Save" above the pad.
  ResetDraw();
  const struct {
    int element;
    float y;
    const char* word;
    float g2;  // green of the word's lower colour
  } buttons[2] = {{-1, cy - 160, "Test", 0}, {-2, cy - 200, "Save", 128}};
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

  // The current action's bindings, newest lowest.
  if (current >= 0) {
    ResetDraw();
    SetSize(0.8f);
    float y = cy - 128;
    for (int slot = 63; slot >= 0; slot--) {
      const int code = KeyValue(current, slot);
      if (code <= 0) continue;
      const std::string name = KeyName(code);
      if (name == "N/A") continue;
      Text(8, y, name, 0);
      y -= 24;
    }
  }

  // Countdowns: a dot circling once a second and the seconds left.
  auto countdown = [&](int timer) {
    ResetDraw();
    SetSize(2);
    int n = timer / 60;
    if (n < 0) n = 0;
    const float angle = 6.0f * (timer % 60);
    SetCol(100, 255, 100);
    Circle(cx + Sin(angle) * 48, H / 2 - Cos(angle) * 48, 6);
    SetCol(255, 100, 100);
    Text(cx, H / 2, std::string(fstr("%i", n)), 1);
  };
  TestTimer -= 1;
  if (TestTimer > 0) countdown(TestTimer);
  if (CaptureTimer > 0) countdown(CaptureTimer);
  if (TestTimer < 0) TestTimer = 0;
  if (CaptureTimer < 0) CaptureTimer = 0;

  // Stick monitors: where the left and right sticks' actions point.
  ResetDraw();
  SetCol(255, 255, 255, 0.15f);
  Circle(cx - 160, cy - 160, 32);
  Rect(cx - 160, cy - 160, 64);
  Circle(cx + 160, cy - 160, 32);
  Rect(cx + 160, cy - 160, 64);
  SetCol(255, 100, 100, 1);
  Rect(cx - 160 + (Joy(1) - Joy(3)) * 32, cy - 160 + (Joy(2) - Joy(0)) * 32, 6);
  Rect(cx + 160 + (Joy(5) - Joy(7)) * 32, cy - 160 + (Joy(6) - Joy(4)) * 32, 6);
  SetRot(0);
}
