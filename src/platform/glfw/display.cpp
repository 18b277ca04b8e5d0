// display.cpp — GLFW start-up, the one window, full screen and the virtual screen.
//
// Owns: GlfwReady, SysInit, SetScreen, FlipFull, HiResRender, Close,
// error_callback, the replay's FitWindow and PumpWindowEvents, and the virtual-screen arithmetic
// (BeginView/EndView) that the renderer applies every frame. Leans on: audio
// (AudioInit/AudioClose), input (FlushKeys), bindings (FillKeyNames), the window's icon
// (ApplyWindowIcon).
#define GL_GLEXT_PROTOTYPES
#include <GLFW/glfw3.h>

#include <clocale>
#include <cstring>

#include "platform_state.h"

GLFWwindow* window = nullptr;
int GlfwReady = 0;
int isFullscreen = 0;
char GameTitleSys[1024];
int rw2 = 400, rh2 = 300;
int iBump = 0;
float ViewScale = 2.0f / 800.0f;  // valid before the first render sets it
float OverscanScaleX = 1, OverscanScaleY = 1;
int wasCanvasWidth = 0, wasCanvasHeight = 0;
unsigned char WhiteBlock[256];

void error_callback(int code, const char* description) {
  (void)code;
  fprintf(stderr, "Error: %s\n", description);
}

// ------------------------------------------------------------------ SysInit
void TavikSys::SysInit(const char* title) {
  KeepFreedMemory();
  snprintf(GameTitleSys, sizeof(GameTitleSys), "%s", title ? title : "");
  FlushKeys();
  TargetWidth = 800;
  TargetScale = 1;
  // Typed text needs a UTF-8 character type. GLFW takes it from the
  // environment when the program left it at "C"; where that is "C" too (LANG
  // unset: a service, a container, a bare session) every non-ASCII character
  // would be dropped, so C.UTF-8 stands in.
  if (std::strcmp(setlocale(LC_CTYPE, nullptr), "C") == 0) {
    const char* env = setlocale(LC_CTYPE, "");
    if (!env || std::strcmp(env, "C") == 0 || std::strcmp(env, "POSIX") == 0)
      setlocale(LC_CTYPE, "C.UTF-8");
  }
  // Without a display GLFW does not start, and nothing else of it is called.
  // A headless replay needs none: it goes on without a window, and its log
  // stays the play's, whose run had one (WindowHidden).
  GlfwReady = glfwInit() ? 1 : 0;
  if (!GlfwReady && !WindowHidden) Debuglog("Initialisation Failed");
  glfwSetErrorCallback(error_callback);
  std::memset(WhiteBlock, 255, sizeof(WhiteBlock));
  std::memset(Button, 0, sizeof(Button));
  std::memset(Touch, 0, sizeof(Touch));
  std::memset(Joy, 0, sizeof(Joy));
  for (int i = 0; i < kImageSlots; i++) iFrames[i] = -1;
  isFullscreen = 0;
  SetScreen(256, 128);
  AudioInit();
  SetScreen(800, 600);
  FillKeyNames();
}

// ------------------------------------------------------------------ SetScreen
void TavikSys::SetScreen(int w, int h) {
  if (!GlfwReady) {
    // No display, no window. A headless replay goes on without one and logs
    // what its recorded run logged, which had one.
    ContextGeneration++;
    Debuglog(isFullscreen == 0 ? "Opened Window" : "Opened Fullscreen");
    CanvasWidth = w;
    CanvasHeight = h;
    if (!WindowHidden) Debuglog("ERRORRZ");
    return;
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_VISIBLE, WindowHidden ? GLFW_FALSE : GLFW_TRUE);  // a headless replay's
  if (window) {
    Target_Keep();  // pictures drawn into live on the card: bring them home first
    glfwDestroyWindow(window);
    window = nullptr;
  }
  ContextGeneration++;  // the old context's textures are gone with it
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  if (isFullscreen == 0) {
    window = glfwCreateWindow(w, h, GameTitleSys, nullptr, nullptr);
    if (window && mode) glfwSetWindowPos(window, mode->width / 2 - w / 2, mode->height / 2 - h / 2);
    Debuglog("Opened Window");
  } else {
    int fw = mode ? mode->width : w, fh = mode ? mode->height : h;
    window = glfwCreateWindow(fw, fh, GameTitleSys, monitor, nullptr);
    Debuglog("Opened Fullscreen");
  }
  CanvasWidth = w;
  CanvasHeight = h;
  if (!window) {
    Debuglog("ERRORRZ");
    return;  // nothing to draw on; the caller decides how to stop
  }
  glfwMakeContextCurrent(window);
  glViewport(0, 0, CanvasWidth, CanvasHeight);
  glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_FALSE);
  glfwSetInputMode(window, GLFW_STICKY_MOUSE_BUTTONS, GLFW_FALSE);
  WatchWindowInput(window, CursorMode);  // presses between polls are counted, not lost
  ApplyWindowIcon(window);               // a new window needs the icon again
}

void TavikSys::FlipFull() {
  isFullscreen = 1 - isFullscreen;
  SetScreen(800, 600);
}

void TavikSys::HiResRender() {
  if (window) glfwMakeContextCurrent(window);
}

// ------------------------------------------------------------------ Close
void TavikSys::Close() {
  AudioClose();
  Debuglog("Closing OpenGL Window");
  ReleaseTextures();
  if (window) glfwDestroyWindow(window);
  window = nullptr;
  if (GlfwReady) glfwTerminate();
  GlfwReady = 0;
}

// ------------------------------------------------------------------ virtual screen
void TavikSys::BeginView(float overscan, float* sx, float* sy) {
  // A minimised window reports a zero framebuffer; keep the last shape then.
  if (CanvasWidth > 0 && CanvasHeight > 0)
    Ratio = (1.0f / (float)CanvasHeight) * (float)CanvasWidth;
  const float o = overscan;
  if (sx) *sx = (2.0f - o) / TargetWidth;
  if (sy) *sy = -(2.0f - Ratio * o) * Ratio / TargetWidth;
  OverscanScaleX = 1.0f / (1.0f - o / 2.0f);
  OverscanScaleY = 1.0f / (1.0f - o * Ratio / 2.0f);
}

void TavikSys::EndView(float& width, float& height) {
  float w = TargetWidth;
  rw2 = (int)(w / 2);
  float h = TargetWidth / Ratio;
  rh2 = (int)(h / 2);
  TargetWidth = 800;
  TargetScale = 1;
  if (h > w) {
    TargetWidth = 512;
    TargetScale = 800.0f / 512.0f;
  }
  iBump = 0;
  if (h > 2 * w) {
    iBump = 1;
    h -= 32;
    rh2 -= 32;
  } else if (w > 2 * h) {
    iBump = 2;
    w -= 32;
    rw2 -= 32;
  }
  offx = (float)rw2;
  offy = (float)rh2;
  ViewScale = 2.0f / TargetWidth;
  width = w;
  height = h;
}

// ------------------------------------------------------------------ for replays
// A replay's window takes the recording's framebuffer size before a picture is drawn.
void FitWindow(int w, int h) {
  if (!window || w <= 0 || h <= 0) return;
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(window, &fw, &fh);
  if (fw != w || fh != h) glfwSetWindowSize(window, w, h);
}

void PumpWindowEvents() {
  if (window) glfwPollEvents();
}
