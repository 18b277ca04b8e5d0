// gl_state.h — the OpenGL room's process-wide state: the renderer's walk of
// the queue, the resident textures and the pictures drawn into.
//
// The room's entries of the lists platform_state.h puts together, which the
// unit tests' state guard walks (an entry is X(type, name, dimensions); see
// there for what PLAIN, OBJECTS and DEVICE mean). Private to the framework.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The framebuffer calls of GL_EXT_framebuffer_object, as the driver gave
// them (null until a target was made).
struct FboCalls {
  void* gen = nullptr;
  void* bind = nullptr;
  void* attach = nullptr;
  void* status = nullptr;
  void* del = nullptr;
};

// clang-format off
#define TAVIK_GL_PLAIN(X)                                                      \
  X(int, DrawToRT, )                                                           \
  X(int, TexUse, )                                                             \
  X(int, TriCount, )                                                           \
  X(int, RenderMode, )                                                         \
  X(int, Wireframe, )                                                          \
  X(int, WalkBlend, )                                                          \
  X(int, Untextured, )                                                         \
  X(float, WalkToPixels, [4])                                                  \
  X(int, FramesCut, )                                                          \
  X(long long, CutSteps, )                                                     \
  X(long long, CutStepLimit, )                                                 \
  X(int, WalkAlphaTest, )                                                      \
  X(int, FramesAlphaTested, )                                                  \
  X(int, AlphaTestNext, )                                                      \
  X(int, PlainBatches, )                                                       \
  X(int, WalkTexReplace, )                                                     \
  X(int, TexReplaceNext, )                                                     \
  X(double, WalkView, [kViewWords])                                            \
  X(float, WalkBase, [16])                                                     \
  X(int, WalkBaseKept, )                                                       \
  X(float, WalkWindowBase, [16])                                               \
  X(int, WalkTarget, )                                                         \
  X(int, WalkSkip, )                                                           \
  X(int, WalkPicturesOnly, )                                                   \
  X(int, iTarget, [kImageSlots])                                               \
  X(int, iTargetFresh, [kImageSlots])                                          \
  X(int, TargetsRefused, )                                                     \
  X(int, ReplayTargetsRefused, )                                               \
  X(FboCalls, Fbo, )                                                           \
  X(TargetCheck, TargetSupport, )

#define TAVIK_GL_OBJECTS(X)

#define TAVIK_GL_DEVICE(X)                                                     \
  X(int, ContextGeneration, )                                                  \
  X(unsigned, TargetFbo, [kImageSlots])                                        \
  X(int, TargetFboContext, [kImageSlots])                                      \
  X(double, DrawR, [kDrawRCapacity * kRecordWords])
// clang-format on
