// devices.cpp — what the window's poll reads beside the keys and the mouse
// on a desktop, the pads, and the clipboard, through GLFW.
//
// Owns: ReadSystemDevices, GamepadToPad, GetClipboard_Sys, SetClipboard_Sys.
// The browser's own (the page's focus, the Gamepad API, the page's
// clipboard) is src/platform/web/devices.cpp.
#include <GLFW/glfw3.h>

#include <cstdio>

#include "platform_state.h"
#include "recording.h"

namespace {
inline int Clamp(int n, int lo, int hi) { return n < lo ? lo : (n > hi ? hi : n); }
}  // namespace

void GamepadToPad(const unsigned char* buttons, const float* axes, PadSnapshot& pad) {
  // XInput order first; the guide button, which XInput never reported, last.
  static const int order[15] = {GLFW_GAMEPAD_BUTTON_A,           GLFW_GAMEPAD_BUTTON_B,
                                GLFW_GAMEPAD_BUTTON_X,           GLFW_GAMEPAD_BUTTON_Y,
                                GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER,
                                GLFW_GAMEPAD_BUTTON_BACK,        GLFW_GAMEPAD_BUTTON_START,
                                GLFW_GAMEPAD_BUTTON_LEFT_THUMB,  GLFW_GAMEPAD_BUTTON_RIGHT_THUMB,
                                GLFW_GAMEPAD_BUTTON_DPAD_UP,     GLFW_GAMEPAD_BUTTON_DPAD_RIGHT,
                                GLFW_GAMEPAD_BUTTON_DPAD_DOWN,   GLFW_GAMEPAD_BUTTON_DPAD_LEFT,
                                GLFW_GAMEPAD_BUTTON_GUIDE};
  pad.buttonCount = 15;
  for (int i = 0; i < 15; i++) pad.buttons[i] = buttons[order[i]] == GLFW_PRESS ? 1 : 0;
  // GLFW's gamepad sticks are positive downwards; XInput's were positive up,
  // and the inversion setting expects that.
  pad.axisCount = 6;
  pad.axes[kPadLeftStickX - kPadAxes] = axes[GLFW_GAMEPAD_AXIS_LEFT_X];
  pad.axes[kPadLeftStickY - kPadAxes] = -axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
  pad.axes[kPadRightStickX - kPadAxes] = axes[GLFW_GAMEPAD_AXIS_RIGHT_X];
  pad.axes[kPadRightStickY - kPadAxes] = -axes[GLFW_GAMEPAD_AXIS_RIGHT_Y];
  pad.axes[kPadLeftTrigger - kPadAxes] = axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER];
  pad.axes[kPadRightTrigger - kPadAxes] = axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER];
}

void ReadSystemDevices(DeviceSnapshot& s) {
  // The focus is the poll's already (kept from the window's events).
  // Pads 0..3 only: the framework has four records, and out-of-range ids
  // abort inside Debian's GLFW.
  for (int j = 0; j < kPads; j++) {
    PadSnapshot& pad = s.pads[j];
    const int id = GLFW_JOYSTICK_1 + j;
    if (!glfwJoystickPresent(id)) continue;
    pad.present = 1;
    const char* name = glfwGetJoystickName(id);
    snprintf(pad.name, sizeof(pad.name), "%s", name ? name : "");
    GLFWgamepadstate state;
    if (glfwJoystickIsGamepad(id) && glfwGetGamepadState(id, &state)) {
      GamepadToPad(state.buttons, state.axes, pad);
      continue;
    }
    // A pad GLFW has no mapping for keeps its raw numbering.
    int n = 0;
    const float* axes = glfwGetJoystickAxes(id, &n);
    pad.axisCount = axes ? Clamp(n, 0, kPadInputs) : 0;
    for (int a = 0; a < pad.axisCount; a++) pad.axes[a] = axes[a];
    const unsigned char* buttons = glfwGetJoystickButtons(id, &n);
    pad.buttonCount = buttons ? Clamp(n, 0, kPadInputs) : 0;
    for (int b = 0; b < pad.buttonCount; b++) pad.buttons[b] = buttons[b] == GLFW_PRESS ? 1 : 0;
  }
}

// ------------------------------------------------------------------ clipboard
std::string TavikSys::GetClipboard_Sys() {
  if (!window) return "";
  // An empty clipboard or one holding no text is an error to GLFW; to the
  // game it is simply no text.
  GLFWerrorfun was = glfwSetErrorCallback(nullptr);
  const char* text = glfwGetClipboardString(window);
  glfwSetErrorCallback(was);
  return text ? text : "";
}

void TavikSys::SetClipboard_Sys(const char* text) {
  if (window && Tape.mode != kTapeReplaying) glfwSetClipboardString(window, text ? text : "");
}
