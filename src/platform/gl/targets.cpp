// targets.cpp — drawing into pictures: framebuffer objects over the slots' textures.
//
// Owns: the framebuffer tables (TargetFbo, iTarget, ...), TargetsRefused,
// ReplayTargetsRefused, Target_Create and Target_CreateRect, TargetArea, RenderTarget (the walk's
// Target record), WalkOnScreen, Target_Read, Target_Save and Target_Keep, and
// DriverDrawsIntoPictures behind the TargetSupport seam. A target's pixels
// live in its slot's resident texture, drawn into through
// GL_EXT_framebuffer_object; its pixel array is filled only when read back (a
// blurred draw, ReadTarget, a window about to go), so a steady frame moves no
// pixels. Leans on: the renderer (StartBatch, the resident textures, the
// walk's matrices), SavePNG.
//
// While replaying, what these calls answer the game is what they answered
// the recording's program: the driver's refusal comes with the recording
// (ReplayTargetsRefused), and a replay without a window gets the same
// answers, only without the pixels.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform_state.h"
#include "recording.h"

int TargetsRefused = 0;
int ReplayTargetsRefused = 0;
int iTarget[kImageSlots];
int iTargetFresh[kImageSlots];
FboCalls Fbo;
unsigned TargetFbo[kImageSlots];
int TargetFboContext[kImageSlots];

namespace {

constexpr GLenum kFramebuffer = 0x8D40;          // GL_FRAMEBUFFER_EXT
constexpr GLenum kColourAttachment = 0x8CE0;     // GL_COLOR_ATTACHMENT0_EXT
constexpr GLenum kFramebufferComplete = 0x8CD5;  // GL_FRAMEBUFFER_COMPLETE_EXT

using GenFn = void (*)(GLsizei, GLuint*);
using BindFn = void (*)(GLenum, GLuint);
using AttachFn = void (*)(GLenum, GLenum, GLenum, GLuint, GLint);
using StatusFn = GLenum (*)(GLenum);
using DeleteFn = void (*)(GLsizei, const GLuint*);

void BindFramebuffer(GLuint name) {
  if (Fbo.bind) ((BindFn)Fbo.bind)(kFramebuffer, name);
}

// The framebuffer the walk draws into now: a picture's, or the window's.
void BindCurrent() {
  const int t = WalkTarget;
  BindFramebuffer(t >= 0 && TargetFboContext[t] == ContextGeneration ? TargetFbo[t] : 0);
}

// The slot's framebuffer in this context, made on first use over the slot's
// resident texture; 0 when the driver will not complete it.
GLuint FramebufferOf(TavikSys& sys, int slot) {
  if (TargetFboContext[slot] == ContextGeneration && TargetFbo[slot] != 0) return TargetFbo[slot];
  const GLuint texture = sys.ResidentTexture(slot);
  if (texture == 0 || !Fbo.gen || !Fbo.attach || !Fbo.status) return 0;
  GLuint name = 0;
  ((GenFn)Fbo.gen)(1, &name);
  BindFramebuffer(name);
  ((AttachFn)Fbo.attach)(kFramebuffer, kColourAttachment, GL_TEXTURE_2D, texture, 0);
  if (((StatusFn)Fbo.status)(kFramebuffer) != kFramebufferComplete) {
    BindFramebuffer(0);
    sys.Debuglog("Drawing into pictures is not supported by the graphics driver");
    return 0;
  }
  TargetFbo[slot] = name;
  TargetFboContext[slot] = ContextGeneration;
  return name;
}

// Whether the current context can draw into textures: the extension, or the
// same calls under their core names (OpenGL 3, WebGL), with every call it
// needs. Loads the calls into Fbo. The extension's enum values are the core
// ones.
int DriverDrawsIntoPictures() {
  if (!glfwGetCurrentContext()) return 0;
  const char* suffix = glfwExtensionSupported("GL_EXT_framebuffer_object") ? "EXT" : "";
  const auto load = [suffix](const char* name) {
    char full[64];
    snprintf(full, sizeof(full), "%s%s", name, suffix);
    return (void*)glfwGetProcAddress(full);
  };
  Fbo.gen = load("glGenFramebuffers");
  Fbo.bind = load("glBindFramebuffer");
  Fbo.attach = load("glFramebufferTexture2D");
  Fbo.status = load("glCheckFramebufferStatus");
  Fbo.del = load("glDeleteFramebuffers");
  return Fbo.gen && Fbo.bind && Fbo.attach && Fbo.status && Fbo.del ? 1 : 0;
}

}  // namespace

TargetCheck TargetSupport = DriverDrawsIntoPictures;

// ------------------------------------------------------------------ making one
namespace {

// A clear picture of w x h, drawable like any; its texture and framebuffer
// are made when it is first drawn into. It is held in a square of the longer
// side with the picture in its middle, as a sheet holds a rectangular frame,
// so that DrawImg centres it and QuadImg stretches it alone. `sayWhy` logs a
// size that cannot be made (the square form has always said nothing).
int MakeTarget(TavikSys& sys, int slot, int w, int h, bool sayWhy) {
  if (slot < 0 || slot >= kPictureSlots) {
    sys.Debuglog("Image number out of bounds");
    return 0;
  }
  if (w <= 0 || w > TavikSys::kMaxImageSide || h <= 0 || h > TavikSys::kMaxImageSide) {
    if (sayWhy) sys.Debuglog(sys.fstrSys("Target size out of bounds: %i x %i", w, h));
    return 0;
  }
  // Asked whenever there is a window, since the check also loads the calls.
  const bool driver = window && TargetSupport && TargetSupport();
  if (Tape.mode != kTapeReplaying && window && !driver) TargetsRefused = 1;
  if (Tape.mode == kTapeReplaying ? ReplayTargetsRefused != 0 : !driver) {
    sys.Debuglog("Drawing into pictures is not supported by the graphics driver");
    return 0;
  }
  // A framebuffer made for the slot before is given back: the texture it
  // was made over may have gone since.
  if (TargetFboContext[slot] == ContextGeneration && TargetFbo[slot] != 0 && Fbo.del)
    ((DeleteFn)Fbo.del)(1, &TargetFbo[slot]);
  TargetFbo[slot] = 0;
  TargetFboContext[slot] = -1;
  sys.Buffer_Create(slot, std::max(w, h));
  if (w != h) {
    iFrameW[slot] = w;
    iFrameH[slot] = h;
  }
  iTarget[slot] = 1;
  return 1;
}

}  // namespace

int TavikSys::Target_Create(int slot, int side) {
  return MakeTarget(*this, slot, side, side, false);
}

int TavikSys::Target_CreateRect(int slot, int w, int h) {
  return MakeTarget(*this, slot, w, h, true);
}

// Where a target's picture lies in its square: all of it, or the middle of
// a rectangular one.
PixelArea TargetArea(int slot) {
  const int side = iSize[slot], w = iFrameW[slot], h = iFrameH[slot];
  if (!iTarget[slot] || w <= 0 || h <= 0 || w == h || w > side || h > side)
    return {0, 0, side, side};
  return {(side - w) / 2, (side - h) / 2, w, h};
}

// -------------------------------------------------------------------- the walk
// A Target record: draw into the picture from here, in its own pixels (one
// virtual unit a pixel, (0, 0) its top left, row 0 its first row), with no
// view; slot -1 is the screen again. A slot that is no drawing target
// swallows what is drawn until the next Target record.
void TavikSys::RenderTarget(int i) {
  const double* w = DrawR + i;
  const double word = w[kWordTargetSlot];
  KeepWalkBase();
  if (word < 0) {
    WalkOnScreen(*this);
    return;
  }
  WalkTarget = -1;
  WalkSkip = 1;
  for (int k = 0; k < kViewWords; k++) WalkView[k] = k == 0 || k == 3 ? 1 : 0;
  const int slot = word < kPictureSlots ? (int)word : -1;
  const int side = slot >= 0 ? iSize[slot] : 0;
  if (slot < 0 || !iTarget[slot] || iFrames[slot] < 0 || side <= 0 ||
      Image[slot].size() < (size_t)side * side * 4) {
    BindFramebuffer(0);
    return;
  }
  StartBatch(slot);  // the texture, with the pixels it must start from
  TexUse = kBatchNone;
  const GLuint fbo = FramebufferOf(*this, slot);
  if (fbo == 0) return;
  BindFramebuffer(fbo);
  // Only the picture's part of the square is drawn into; the rest stays clear.
  const PixelArea a = TargetArea(slot);
  glViewport(a.x, a.y, a.w, a.h);
  glLoadIdentity();
  glTranslatef(-1, -1, 0);
  glScalef(2.0f / a.w, 2.0f / a.h, 1);
  glTranslatef((float)rw2, (float)rh2, 0);
  glGetFloatv(GL_MODELVIEW_MATRIX, WalkBase);
  if (w[kWordTargetClear] == 1) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  WalkTarget = slot;
  WalkSkip = 0;
  iTargetFresh[slot] = 1;
}

void WalkOnScreen(TavikSys& sys) {
  BindFramebuffer(0);
  glViewport(0, 0, sys.CanvasWidth, sys.CanvasHeight);
  KeepWalkBase();
  std::copy(WalkWindowBase, WalkWindowBase + 16, WalkBase);
  glLoadMatrixf(WalkBase);
  for (int k = 0; k < kViewWords; k++) WalkView[k] = k == 0 || k == 3 ? 1 : 0;
  WalkTarget = -1;
  WalkSkip = WalkPicturesOnly;  // the screen's records are dropped then
}

// ------------------------------------------------------------------ reading back
// The picture's pixels as the card holds them, into its pixel array; the
// texture already shows them, so nothing is uploaded again.
int TavikSys::Target_Read(int slot) {
  if (slot < 0 || slot >= kPictureSlots || !iTarget[slot] || iFrames[slot] < 0) return 0;
  const int side = iSize[slot];
  if (side <= 0 || Image[slot].size() < (size_t)side * side * 4) return 0;
  if (!iTargetFresh[slot]) return 1;  // the array is as new as the card's copy
  if (!window || TargetFboContext[slot] != ContextGeneration) return 0;
  BindFramebuffer(TargetFbo[slot]);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, Image[slot].data());
  BindCurrent();
  iTargetFresh[slot] = 0;
  iBlurStale[slot] = 1;
  return 1;
}

int TavikSys::Target_Save(int slot, const char* path) {
  if (!Target_Read(slot)) return 0;
  // A replay without a window never drew the picture: the file is left out,
  // as screenshots are, and the game reads what the recording's program read
  // (SaveTarget keeps it on the tape).
  if (Tape.mode == kTapeReplaying && !window) {
    ReplayTakesNoPictures();
    return 1;
  }
  const PixelArea a = TargetArea(slot);
  return SavePNGPart(*this, path, slot, a) ? 1 : 0;
}

// Before a window and its context go: every picture drawn into since it was
// last read back is read back, so the next context gets it from the array.
void TavikSys::Target_Keep() {
  for (int n = 0; n < kPictureSlots; n++)
    if (iTarget[n] && iTargetFresh[n]) Target_Read(n);
}
