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
};

// ------------------------------------------------------------ files
// What a 4- or 2-byte read gives when the file ends first (ReadInt, and the
// RIFF readers of the sound loaders); the settings loader skips it.
constexpr int kReadPastEnd = -37171;
