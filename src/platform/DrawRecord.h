// DrawRecord.h — the command record that core writes and the renderer reads.
//
// The one place that says what a draw command is: its type codes, which word
// of the 30 holds what, the draw-state slots that get copied into it and the
// renderer's batch keys (the blend modes are TavikNumbers.h's, a game's too).
// core/draw.cpp and core/images_text.cpp write records by these names;
// platform/gl/renderer.cpp reads them by the same names. A new primitive gets a DrawType here, a
// recording call in core and a case in RenderSys (the compiler points at a
// switch that misses it).
#pragma once

#include "TavikNumbers.h"  // the blend modes of Blend records

constexpr int kRecordWords = 30;     // words of one draw command
constexpr int kDrawStateSlots = 50;  // floats of DrawSet

// Radians per degree of the rotation word and of Line's heading: kept at this
// short value on purpose rather than pi/180, since every pixel depends on it.
constexpr double kDegToRad = 0.017453;

// ------------------------------------------------------------ command types
// Word 0 of a record. The gaps (4, 7..10, 17..39, 42..49) are no command:
// the renderer skips any type not listed.
enum class DrawType : int {
  Rect = 1,        // centre and size, rotated
  Quad = 2,        // four corners
  Oval = 3,        // centre and size
  Fan = 5,         // centre and size, 36 alternating wedges
  Tri = 6,         // three corners
  Image = 11,      // a frame centred on a point
  QuadImage = 12,  // a frame on four corners
  ImageBlur = 13,  // a frame of the blurred copy, centred on a point
  View = 14,       // the view transform from here on; no state copy
  Target = 15,     // draws go into a picture from here on; no state copy
  ImagePart = 16,  // a part of a frame on four corners
  Shader = 40,     // draws go through a game's shader from here on (or none); no state copy
  Uniform = 41,    // a value for one of a shader's uniforms; no state copy
  Blend = 50,      // blend mode change; no state copy
};

// ------------------------------------------------------------ record words
enum RecordWord : int {
  kWordType = 0,
  kWordX = 1,  // centre, or first corner; corners run in (x, y) pairs to word 8
  kWordY = 2,
  kWordW = 3,  // size, or second corner
  kWordH = 4,
  kWordCorners = 1,    // first of the corner words
  kCornerWords = 8,    // four corners, x and y each
  kWordBlendMode = 1,  // type Blend only
  // Type View only: the affine map of the replay's units, x' = a x + c y + e,
  // y' = b x + d y + f, in words a, b, c, d, e, f.
  kWordView = 1,
  kViewWords = 6,
  // Type Target only: the picture's slot (-1: the screen again), and 1 to
  // clear it first.
  kWordTargetSlot = 1,
  kWordTargetClear = 2,
  // Types Shader and Uniform: the shader's slot (-1: none, the fixed-function
  // drawing). Uniform only: the name's number (ShaderNames), how many floats
  // (1..4; 0 for a picture, whose slot is the first value) and the values.
  kWordShaderSlot = 1,
  kWordUniformName = 2,
  kWordUniformCount = 3,
  kWordUniformValues = 4,
  kUniformValueWords = 4,
  // Type ImagePart only: the part of frame kWordFrame drawn, in its pixels
  // from its top left: left, top and width in words the other types leave
  // unfilled, the height in the state copy's word that is always 0 (written
  // after the copy). Its corners run as QuadImage's.
  kWordPartLeft = 9,
  kWordPartTop = 26,
  kWordPartWidth = 27,
  kWordPartHeight = 20,
  // Words kWordState .. kWordState + kStateCopySlots - 1 hold DrawSet slots
  // 0 .. kStateCopySlots - 1, copied by Getdef.
  kWordState = 10,
  kWordAlphaA = 10,
  kWordRedA = 11,
  kWordGreenA = 12,
  kWordBlueA = 13,
  kWordAlphaB = 14,
  kWordRedB = 15,
  kWordGreenB = 16,
  kWordBlueB = 17,
  kWordRotation = 18,
  kWordSlot = 28,   // image types only
  kWordFrame = 29,  // image types only
};

// ------------------------------------------------------------ draw state slots
enum DrawSetSlot : int {
  kSetAlphaA = 0,
  kSetRedA = 1,
  kSetGreenA = 2,
  kSetBlueA = 3,
  kSetAlphaB = 4,
  kSetRedB = 5,
  kSetGreenB = 6,
  kSetBlueB = 7,
  kSetRotation = 8,
  kSetHalfThick = 9,
  SizeX = 11,             // horizontal size factor, divided by ViewScale
  SizeY = 12,             // vertical size factor, divided by ViewScale and negated
  kStateCopySlots = 16,   // slots 0..15 travel in every drawing record
  kSetClearNow = 21,      // current clear colour: red, green, blue
  kSetClearTarget = 24,   // target clear colour: red, green, blue
  kSetClearDivisor = 27,  // the fade divisor
  kSetSmooth = 49,        // 1 = linear texture filtering
};

// The state copy lands colour by colour where the renderer reads it.
static_assert(kWordAlphaA == kWordState + kSetAlphaA && kWordRedA == kWordState + kSetRedA &&
                  kWordGreenA == kWordState + kSetGreenA && kWordBlueA == kWordState + kSetBlueA,
              "colour A words follow the state copy");
static_assert(kWordAlphaB == kWordState + kSetAlphaB && kWordRedB == kWordState + kSetRedB &&
                  kWordGreenB == kWordState + kSetGreenB && kWordBlueB == kWordState + kSetBlueB,
              "colour B words follow the state copy");
static_assert(kWordRotation == kWordState + kSetRotation, "the rotation word follows the copy");
// The copy must leave the corners and the image words alone.
static_assert(kWordCorners + kCornerWords <= kWordState, "corners end before the state copy");
static_assert(kWordState + kStateCopySlots <= kWordSlot, "state copy ends before the image words");
static_assert(kWordFrame < kRecordWords, "a record holds every word");
static_assert(
    kWordPartHeight == kWordState + 10 && kWordPartLeft == kWordCorners + kCornerWords,
    "a part's height takes the copy's unused slot 10, its left the word after the corners");
static_assert(kSetSmooth < kDrawStateSlots && kSetClearDivisor < kDrawStateSlots,
              "DrawSet holds every slot");

// ------------------------------------------------------------ batch keys
// What a renderer batch is textured with (TexUse): nothing open, the white
// block of untextured primitives, image slot n itself (the key is n), or the
// blurred copy of slot n (kBatchBlur + n).
constexpr int kBatchNone = -1;
constexpr int kBatchWhite = -2;
constexpr int kBatchBlur = 200;
