// input_support.h — device snapshots and platform objects for the input tests.
#pragma once

#include <GLFW/glfw3.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "support.h"

// Clears every input table of sys and gives it the virtual screen of an
// 800x600 window without overscan, where window pixels equal virtual units.
inline void ResetInput(TavikSys& sys) {
  std::memset(sys.Button, 0, sizeof(sys.Button));
  std::memset(sys.Touch, 0, sizeof(sys.Touch));
  std::memset(sys.Joy, 0, sizeof(sys.Joy));
  std::memset(sys.redef, 0, sizeof(sys.redef));
  std::memset(sys.Keyv, 0, sizeof(sys.Keyv));
  std::memset(ignorePress, 0, sizeof(ignorePress));
  std::memset(sys.KeyEdge, 0, sizeof(sys.KeyEdge));
  std::memset(sys.KeyWas, 0, sizeof(sys.KeyWas));
  std::memset(sys.MouseEdge, 0, sizeof(sys.MouseEdge));
  std::memset(sys.MouseWas, 0, sizeof(sys.MouseWas));
  sys.DeveloperKeysOn = 1;
  sys.Devices = DeviceSnapshot{};
  sys.FeedDevices = nullptr;
  sys.CanvasWidth = 800;
  sys.CanvasHeight = 600;
  sys.TargetWidth = 800;
  sys.offx = 400;
  sys.offy = 300;
  OverscanScaleX = OverscanScaleY = 1;
  sys.FillKeyNames();
}

// The platform object is large (it holds the draw queue): keep it on the heap.
inline std::unique_ptr<TavikSys> MakeSys() {
  std::unique_ptr<TavikSys> sys(new TavikSys());
  ResetInput(*sys);
  return sys;
}

inline void Hold(DeviceSnapshot& s, std::initializer_list<int> keys) {
  for (int k : keys) s.keys[k] = 1;
}

// A pad plugged into slot j with six axes and fifteen buttons, all at rest.
inline void PlugPad(DeviceSnapshot& s, int j, const char* name = "Test Pad") {
  PadSnapshot& pad = s.pads[j];
  pad = PadSnapshot{};
  pad.present = 1;
  snprintf(pad.name, sizeof(pad.name), "%s", name);
  pad.axisCount = 6;
  pad.buttonCount = 15;
}

// Pad j counts (ready and present) with every element at rest.
inline void CountingPad(TavikSys& sys, int j) {
  std::memset(sys.Joy[j], 0, sizeof(sys.Joy[j]));
  sys.Joy[j][98] = 1;
  sys.Joy[j][99] = 1;
}
