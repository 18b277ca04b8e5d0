// devices.cpp — what the poll reads beside the keys and the mouse in a
// browser: the page's focus, the pads through the Gamepad API, and the
// clipboard as far as the page may use it. The desktop's is
// glfw/devices.cpp.
//
// Owns: ReadSystemDevices, GetClipboard_Sys, SetClipboard_Sys.
// - Focus: emscripten's GLFW never reports it, so the page's own
//   (document.hasFocus) gives the schedule its focused or unfocused pace.
// - Pads: a pad the browser maps ("standard" mapping) reads in the
//   desktop's gamepad layout, XInput order (GamepadToPad's), sticks positive
//   up, triggers -1 released to 1 held as GLFW gives them; any other keeps
//   the browser's own numbering, as an unmapped pad keeps GLFW's.
// - Wheel: emscripten's GLFW hands on the browser's raw deltas (pixels,
//   positive down), so the page's own wheel events are counted here in the
//   desktop's steps instead (100 pixels or 3 lines a step, positive away
//   from the player and to the left, as GLFW's on X11).
// - Clipboard: a page may write it only in answer to a key or a click, and
//   read it only with the player's leave; it gets what the page last
//   copied or what the player last pasted (Ctrl+V) into it, kept by
//   tools/web/pre.js.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>

#include "platform_state.h"
#include "recording.h"

namespace {

// clang-format off
EM_JS(int, PageFocused, (),
      { return typeof document != "undefined" && document.hasFocus() ? 1 : 0; });

EM_JS(void, CopyToPage, (const char* text), {
  const t = UTF8ToString(text);
  Module.tavikClipboard = t;
  try {
    if (navigator.clipboard) navigator.clipboard.writeText(t).catch(() => {});
  } catch (e) {
  }
});
// clang-format on

// Steps since the last call into x and y; the first call starts counting.
// clang-format off
EM_JS(void, TakeWheelSteps, (float* x, float* y), {
  if (!Module.tavikWheel) {
    Module.tavikWheel = {x: 0, y: 0};
    Module.canvas.addEventListener("wheel", (e) => {
      const per = e.deltaMode == 0 ? 100 : e.deltaMode == 1 ? 3 : 1;
      Module.tavikWheel.x -= e.deltaX / per;
      Module.tavikWheel.y -= e.deltaY / per;
    }, true);
  }
  HEAPF32[x >> 2] = Module.tavikWheel.x;
  HEAPF32[y >> 2] = Module.tavikWheel.y;
  Module.tavikWheel.x = Module.tavikWheel.y = 0;
});
// clang-format on

// clang-format off
EM_JS(char*, PageClipboard, (), {
  const t = Module.tavikClipboard || "";
  const n = lengthBytesUTF8(t) + 1;
  const p = _malloc(n);
  stringToUTF8(t, p, n);
  return p;
});
// clang-format on

// The standard mapping's buttons in the framework's order (XInput's, the
// guide button last) and its triggers.
constexpr int kStandardOrder[15] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 15, 13, 14, 16};
constexpr int kStandardLeftTrigger = 6, kStandardRightTrigger = 7;

inline int Clamp(int n, int lo, int hi) { return n < lo ? lo : (n > hi ? hi : n); }

void ReadPad(const EmscriptenGamepadEvent& g, PadSnapshot& pad) {
  pad.present = 1;
  snprintf(pad.name, sizeof(pad.name), "%s", g.id);
  const bool standard = g.mapping[0] == 's' && g.numButtons > 16 && g.numAxes >= 4;
  if (standard) {
    pad.buttonCount = 15;
    for (int i = 0; i < 15; i++) pad.buttons[i] = g.digitalButton[kStandardOrder[i]] ? 1 : 0;
    pad.axisCount = 6;
    pad.axes[kPadLeftStickX - kPadAxes] = (float)g.axis[0];
    pad.axes[kPadLeftStickY - kPadAxes] = (float)-g.axis[1];
    pad.axes[kPadRightStickX - kPadAxes] = (float)g.axis[2];
    pad.axes[kPadRightStickY - kPadAxes] = (float)-g.axis[3];
    pad.axes[kPadLeftTrigger - kPadAxes] = (float)(g.analogButton[kStandardLeftTrigger] * 2 - 1);
    pad.axes[kPadRightTrigger - kPadAxes] = (float)(g.analogButton[kStandardRightTrigger] * 2 - 1);
    return;
  }
  pad.axisCount = Clamp(g.numAxes, 0, kPadInputs);
  for (int a = 0; a < pad.axisCount; a++) pad.axes[a] = (float)g.axis[a];
  pad.buttonCount = Clamp(g.numButtons, 0, kPadInputs);
  for (int b = 0; b < pad.buttonCount; b++) pad.buttons[b] = g.digitalButton[b] ? 1 : 0;
}

}  // namespace

void ReadSystemDevices(DeviceSnapshot& s) {
  s.focused = PageFocused();
  TakeWheelSteps(&s.wheelX, &s.wheelY);
  // The browser's list may have holes (a pad let go keeps its index): pads
  // 0..3 are its first four indices, as GLFW's joystick ids are.
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int n = emscripten_get_num_gamepads();
  for (int j = 0; j < kPads && j < n; j++) {
    EmscriptenGamepadEvent g;
    if (emscripten_get_gamepad_status(j, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
    ReadPad(g, s.pads[j]);
  }
}

// ------------------------------------------------------------------ clipboard
std::string TavikSys::GetClipboard_Sys() {
  if (!window) return "";
  char* text = PageClipboard();
  std::string out = text ? text : "";
  free(text);
  return out;
}

void TavikSys::SetClipboard_Sys(const char* text) {
  if (window && Tape.mode != kTapeReplaying) CopyToPage(text ? text : "");
}
