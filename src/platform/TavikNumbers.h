// TavikNumbers.h — the numbers a game gives the framework or gets back from it
// that are not input codes: the blend modes and what a read past the end of a
// file gives.
//
// A leaf: it includes nothing. The platform (the renderer's Blend records in
// DrawRecord.h, the file readers in TavikSys.h) and the core use these names,
// so each number has one definition; TavikCore.h includes it for a game, as it
// includes TavikKeys.h for the input codes.
#pragma once

// ------------------------------------------------------------ blend modes
// SetBlend's modes, kept in word kWordBlendMode of a Blend record; other
// values leave blending as it was.
enum BlendMode : int {
  kBlendAlpha = 1,    // source alpha over the frame; every frame starts with it
  kBlendAdd = 2,      // source alpha added
  kBlendInverse = 3,  // one minus the source colour, added
  // Light and shadow: each takes the colour as drawn (texel times tint) as
  // src, its alpha as a, and what is there as dst, alpha too.
  kBlendMultiply = 4,       // src x dst + dst x (1 - a): darkens; a clear texel leaves dst
  kBlendScreen = 5,         // src x a + dst x (1 - src): lightens
  kBlendSubtract = 6,       // dst - src x a, never below 0
  kBlendPremultiplied = 7,  // src + dst x (1 - a), for colours already times their alpha
  kBlendErase = 8,          // dst x (1 - a): cuts the alpha out of a picture drawn into
};

// ------------------------------------------------------------ files
// What a 4- or 2-byte read gives when the file ends first (ReadInt, and the
// RIFF readers of the sound loaders); the settings loader skips it.
constexpr int kReadPastEnd = -37171;
