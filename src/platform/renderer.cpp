// renderer.cpp — the frame hand-off copy and the OpenGL replay (being built).
#include <GLFW/glfw3.h>

#include "TavikSys.h"

double DrawR[kDrawRCapacity * kRecordWords];
int DrawToRT = 0;
int TexUse = -1;
int TriCount = 0;
int RenderMode = 0;
int Wireframe = 0;

void TavikSys::RenderBuffer() { DrawToRT = 0; }

void TavikSys::RenderSys(float overscan) {
  if (!window) return;
  glfwGetFramebufferSize(window, &CanvasWidth, &CanvasHeight);
  BeginView(overscan, nullptr, nullptr);
  glViewport(0, 0, CanvasWidth, CanvasHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glfwSwapInterval(1);
  glfwSwapBuffers(window);
  glfwPollEvents();
}
