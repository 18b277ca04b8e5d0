// feed.cpp — the test seam of input: a game's tests feed the poll.
//
// Owns: FeedInput, StopFeeding, Feeding and the Feed calls. Each writes the
// platform's Feed record and points the poll at it (ASys.FeedDevices); the
// poll then takes it as it takes the window's devices (TakeFeed), so levels,
// edges, bindings and the fixed map follow the same rules, and a recording
// keeps it as the poll's snapshot. A replay takes the recorded devices and
// ignores it. Leans on: the platform's poll (input.cpp) and its tables.
#include <cstdio>
#include <cstring>

#include "TavikCore.h"
#include "platform_state.h"

namespace {

// The buttons and axes of a fed pad: a standard gamepad's, as GLFW maps it.
constexpr int kFedPadButtons = 15, kFedPadAxes = 6;

bool Fed() { return ASys.FeedDevices == &Feed.devices; }

// Feeding from nothing held, in a focused window, the mouse where it is.
void StartFeeding() {
  Feed = InputFeed{};
  Feed.devices.focused = 1;
  Feed.pointerX = ASys.Touch[0][kPtrX];
  Feed.pointerY = ASys.Touch[0][kPtrY];
  ASys.FeedDevices = &Feed.devices;
}

DeviceSnapshot& Devices() {
  if (!Fed()) StartFeeding();
  return Feed.devices;
}

PadSnapshot* Pad(int j) {
  if (j < 0 || j >= kPads) return nullptr;
  PadSnapshot& pad = Devices().pads[j];
  if (!pad.present) {
    pad = PadSnapshot{};
    pad.present = 1;
    std::snprintf(pad.name, sizeof(pad.name), "Fed pad %i", j);
    pad.buttonCount = kFedPadButtons;
    pad.axisCount = kFedPadAxes;
  }
  return &pad;
}

}  // namespace

void TavikCore::FeedInput() { StartFeeding(); }

void TavikCore::StopFeeding() {
  if (!Fed()) return;
  Feed = InputFeed{};
  ASys.FeedDevices = nullptr;
}

int TavikCore::Feeding() { return Fed() ? 1 : 0; }

void TavikCore::FeedKey(int key, int held) {
  if (key < 0 || key >= kKeyCodes) return;
  Devices().keys[key] = held ? 1 : 0;
}

void TavikCore::FeedMouseButton(int button, int held) {
  if (button < 0 || button >= kMouseButtons) return;
  Devices().mouse[button] = held ? 1 : 0;
}

void TavikCore::FeedMouse(float x, float y) {
  Devices();
  Feed.pointerX = x;
  Feed.pointerY = y;
}

void TavikCore::FeedWheel(float x, float y) {
  DeviceSnapshot& s = Devices();
  s.wheelX += x;
  s.wheelY += y;
}

void TavikCore::FeedText(std::string text) {
  DeviceSnapshot& s = Devices();
  size_t at = std::strlen(s.text);
  // Whole characters only, as the window's typing arrives: one that does not
  // fit is dropped with the rest.
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && ((unsigned char)text[i + n] & 0xC0) == 0x80) n++;
    if (at + n >= sizeof(s.text)) break;
    std::memcpy(s.text + at, text.data() + i, n);
    at += n;
    i += n;
  }
  s.text[at] = 0;
}

void TavikCore::FeedPad(int j, int connected) {
  if (j < 0 || j >= kPads) return;
  if (connected)
    Pad(j);
  else
    Devices().pads[j] = PadSnapshot{};
}

void TavikCore::FeedPadButton(int j, int e, int held) {
  if (e < 0 || e >= kPadInputs) return;
  PadSnapshot* pad = Pad(j);
  if (!pad) return;
  pad->buttons[e] = held ? 1 : 0;
  if (pad->buttonCount <= e) pad->buttonCount = e + 1;
}

void TavikCore::FeedPadAxis(int j, int e, float value) {
  const int a = e - kPadAxes;
  if (a < 0 || a >= kPadInputs) return;
  PadSnapshot* pad = Pad(j);
  if (!pad) return;
  pad->axes[a] = value < -1 ? -1 : (value > 1 ? 1 : value);
  if (pad->axisCount <= a) pad->axisCount = a + 1;
}

void TavikCore::FeedFocus(int focused) { Devices().focused = focused ? 1 : 0; }
