// gl_state.h — the OpenGL room's process-wide state: the renderer's walk of
// the queue, the resident textures and the pictures drawn into.
//
// The room's entries of the lists platform_state.h puts together, which the
// unit tests' state guard walks (an entry is X(type, name, dimensions); see
// there for what PLAIN, OBJECTS and DEVICE mean). Private to the framework.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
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

// A game's shader as its files gave it (LoadShader), with the uniform
// values the walk has given it so far, by name number, so that a program
// made again (a reload, a new context) starts from them.
struct ShaderValue {
  int count = 0;  // 1..4 floats, or 0: a picture, the slot in v[0]
  float v[4] = {};
  bool operator==(const ShaderValue& o) const {
    return count == o.count && std::equal(v, v + 4, o.v);
  }
};
struct ShaderSource {
  std::string fragmentPath, vertexPath;  // vertexPath "": the framework's own vertex shader
  std::string fragment, vertex;          // the files' text
  unsigned generation = 0;               // the load's number (ShaderLoads), 0 for none
  int loaded = 0;                        // 1 while the slot holds a shader
  std::map<int, ShaderValue> values;
  std::vector<int> pictures;  // names of the picture uniforms, in the order of their units
  bool operator==(const ShaderSource& o) const {
    return fragmentPath == o.fragmentPath && vertexPath == o.vertexPath && fragment == o.fragment &&
           vertex == o.vertex && generation == o.generation && loaded == o.loaded &&
           values == o.values && pictures == o.pictures;
  }
};

// A slot's program on the card: made in context `context` from the source's
// generation `generation`; 0 when it did not compile or link.
struct ShaderProgram {
  unsigned program = 0;
  int context = -1;
  unsigned generation = 0;
};

// The OpenGL 2.0 program calls, as the driver gave them (null until the
// first shader was made; `tried` once they were asked for).
struct ShaderCalls {
  int tried = 0;
  void* fn[24] = {};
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
  X(TargetCheck, TargetSupport, )                                              \
  X(int, WalkShader, )

#define TAVIK_GL_OBJECTS(X)                                                    \
  X(ShaderSource, Shaders, [kShaderSlots])                                     \
  X(std::vector<std::string>, ShaderNames, )                                   \
  X(LineCounts, ShaderLinesSaid, )                                             \
  X(std::vector<double>, DrawQueueStore, )

#define TAVIK_GL_DEVICE(X)                                                     \
  X(int, ContextGeneration, )                                                  \
  X(int, SubtractContext, )                                                    \
  X(unsigned, TargetFbo, [kImageSlots])                                        \
  X(int, TargetFboContext, [kImageSlots])                                      \
  X(double, DrawR, [kDrawRCapacity * kRecordWords])                           \
  X(ShaderProgram, ShaderPrograms, [kShaderSlots])                             \
  X(ShaderCalls, ShaderGL, )                                                   \
  X(unsigned, ShaderLoads, )
// clang-format on

// What the entries mean, where the name does not say it all:
//   DrawQueueStore     the draw queue when a game asked for one larger than
//                      the default size (SetDrawQueue); empty otherwise
//   WalkBlend          the blend mode the walk has reached, which decides
//                      what part of a frame can show
//   Untextured         1 while the walk draws shapes with texturing off
//   WalkToPixels       window pixels of the walk's units: x scale, x offset,
//                      y scale, y offset (the view of the frame being drawn)
//   FramesCut          frames of the last walk drawn cut down to their ink
//                      (or not at all, having none)
//   CutSteps           pixel centres and texel edges the cut's checks looked
//                      at in the last walk
//   CutStepLimit       test seam: past this many CutSteps in a walk, the
//                      checks give up and draw whole cells; 0 for no limit
//   WalkAlphaTest      1 while the open batch draws with the alpha test in
//                      place of blending (frames with no partly clear texel,
//                      shapes of opaque colours)
//   AlphaTestNext      what the next StartBatch sets WalkAlphaTest to
//   FramesAlphaTested  frames of the last walk drawn alpha-tested
//   PlainBatches       test seam: 1 draws every batch blended and with each
//                      texel multiplied by the colour, as before the alpha
//                      test and the texel taken as it is were used instead
//   WalkTexReplace     1 while the open textured batch takes its texels as
//                      they are (every colour in it opaque white)
//   TexReplaceNext     what the next StartBatch of a picture sets it to
//   WalkView           the view (a View record's words) the walk draws
//                      with now: the identity unless the game pushed one
//   WalkBase           the model-view matrix a View record multiplies: the
//                      window's, which the walk began with (also kept in
//                      WalkWindowBase), or the picture's drawn into (kept,
//                      and WalkBaseKept 1, once the first View or Target
//                      record arrives)
//   WalkTarget         the picture the walk draws into, or -1 (the screen)
//   WalkSkip           1 while the walk drops drawing records: after a
//                      Target record that names no drawing target, or on the
//                      screen while WalkPicturesOnly
//   WalkPicturesOnly   1 while RenderIntoPictures walks the queue
//   iTarget            1 for a slot made a drawing target (CreateTarget)
//   iTargetFresh       1 while a target's pixels on the card are newer than
//                      its pixel array
//   TargetsRefused     the driver would not draw into pictures in this run
//                      (a recording keeps it in its flags)
//   ReplayTargetsRefused  replaying: the recording's driver would not, so
//                      CreateTarget gives 0 as it gave then
//   Fbo                the framebuffer calls, loaded by the first check
//   TargetSupport      test seam: whether the driver can draw into pictures
//                      (DriverDrawsIntoPictures, which also loads Fbo)
//   TargetFbo          each target's framebuffer object, made in the context
//                      TargetFboContext names
//   SubtractContext    the ContextGeneration whose blend equation a walk
//                      left subtracting (kBlendSubtract), or -1: the next
//                      walk there sets it back to adding
//   DrawR              the renderer's copy of the last handed-over queue
//   WalkShader         the shader slot whose program the walk draws with, or
//                      -1 (the fixed-function drawing)
//   ShaderGL           the program calls, loaded with the first shader made
//   Shaders            each shader slot's files and the values its uniforms
//                      were given (LoadShader, Uniform records)
//   ShaderNames        the uniform names the game used, by their number
//   ShaderLinesSaid    the shader problems logged already, so each is said once
//   ShaderPrograms     each slot's program on the card
//   ShaderLoads        shader loads and reloads in this process, which number
//                      each (a program made from an earlier one is never
//                      taken for a later one's, whatever the guard put back)
//   ContextGeneration  OpenGL contexts made (one per window): a texture
//                      object made in an earlier one went with it, so each
//                      picture is uploaded again on first use
