// glfw_state.h — the window room's process-wide state: the window, its
// events since the last poll, the virtual screen and the icon.
//
// The room's entries of the lists platform_state.h puts together, which the
// unit tests' state guard walks (an entry is X(type, name, dimensions); see
// there for what PLAIN, OBJECTS and DEVICE mean). Private to the framework.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GLFWwindow;

// What a game's tests feed the poll in place of the devices (TavikCore's Feed
// calls, core/feed.cpp): the devices as the next poll takes them, and the
// mouse pointer in virtual units, which the poll turns into window pixels.
// (DeviceSnapshot comes from TavikSys.h, which platform_state.h includes first.)
struct InputFeed {
  DeviceSnapshot devices;
  float pointerX = 0, pointerY = 0;
};

// What the next poll asks GLFW for (WindowAsk): the cursor once (after a warp,
// a cursor mode change, a new window), the cursor at every poll while it is
// outside the window, the focus once.
constexpr int kAskCursor = 1, kAskCursorAway = 2, kAskFocus = 4;

// clang-format off
#define TAVIK_GLFW_PLAIN(X)                                                    \
  X(char, GameTitleSys, [1024])                                                \
  X(int, rw2, )                                                                \
  X(int, rh2, )                                                                \
  X(int, iBump, )                                                              \
  X(float, ViewScale, )                                                        \
  X(float, OverscanScaleX, )                                                   \
  X(float, OverscanScaleY, )                                                   \
  X(int, wasCanvasWidth, )                                                     \
  X(int, wasCanvasHeight, )                                                    \
  X(unsigned char, WhiteBlock, [256])                                          \
  X(int, DebugToggle, )                                                        \
  X(unsigned char, KeyPressEvents, [kKeyCodes])                                \
  X(unsigned char, MousePressEvents, [kMouseButtons])                          \
  X(float, WheelEventsX, )                                                     \
  X(float, WheelEventsY, )                                                     \
  X(char, TextEvents, [kTextBytes])                                            \
  X(int, TextEventsLength, )                                                   \
  X(InputFeed, Feed, )

#define TAVIK_GLFW_OBJECTS(X)                                                  \
  X(std::vector<unsigned char>, WindowIconPixels, )

#define TAVIK_GLFW_DEVICE(X)                                                   \
  X(GLFWwindow*, window, )                                                     \
  X(int, GlfwReady, )                                                          \
  X(int, isFullscreen, )                                                       \
  X(int, WindowFramebufferW, )                                                 \
  X(int, WindowFramebufferH, )                                                 \
  X(double, WindowCursorX, )                                                   \
  X(double, WindowCursorY, )                                                   \
  X(int, WindowFocused, )                                                      \
  X(int, WindowAsk, )
// clang-format on

// What the entries mean, where the name does not say it all:
//   WindowIconPixels   the window's icon, one RGBA square of each side of
//                      kIconSides in turn; empty: no icon
//   Feed               test seam: what the poll takes while ASys.FeedDevices
//                      points at Feed.devices (TakeFeed)
//   KeyPressEvents ... what the window reported since the last poll: presses
//                      per key and mouse button, wheel steps, typed text
//   GlfwReady          GLFW started (SysInit); without a display it does not,
//                      and nothing else of it is called
//   WindowFramebufferW ... the window's framebuffer size, cursor position (in
//                      screen coordinates from its top left) and focus as its
//                      events last gave them (input.cpp), read by the render
//                      and the poll instead of asking the display server
//   WindowAsk          kAsk... bits: what the next poll must ask GLFW for,
//                      as the events may not have told it
