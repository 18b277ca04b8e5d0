// decode_state.h — the decoders' process-wide state: the image table and
// what was measured of its pictures, the music's Ogg decoder.
//
// The room's entries of the lists platform_state.h puts together, which the
// unit tests' state guard walks (an entry is X(type, name, dimensions); see
// there for what PLAIN, OBJECTS and DEVICE mean). Private to the framework.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct OggVorbis_File;

// The part of a frame's cell that can change a pixel, in texels from the
// cell's top-left corner: [x0, x1) x [y0, y1), empty when x1 <= x0.
struct InkBox {
  uint16_t x0, y0, x1, y1;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  bool operator==(const InkBox& o) const {
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
  }
};
// A frame's ink for each kind of blending: alpha and additive blending leave
// a pixel as it was under a clear texel; inverse blending adds any texel's
// colour, and the colouring pass gives clear texels beside a sprite one.
struct FrameInk {
  InkBox opaque;         // texels with alpha above 0
  InkBox any;            // texels with any byte above 0
  bool partial = false;  // a texel with alpha neither 0 nor 255
  bool operator==(const FrameInk& o) const {
    return opaque == o.opaque && any == o.any && partial == o.partial;
  }
};

// A glyph of a TrueType or OpenType font (truetype.cpp): its frame in the
// font's sheet and its advance in pixels at the size it was made for.
struct TtfGlyph {
  int frame = 0;
  int advance = 0;
  bool operator==(const TtfGlyph& o) const { return frame == o.frame && advance == o.advance; }
};

// A font LoadTTF rasterised into an image slot: every glyph in a square
// sprite of `sprite` pixels, its origin (the pen on the baseline) at
// (originX, originY) from the sprite's top-left corner. Kerning pairs are
// keyed left << 32 | right (code points), in whole pixels.
struct TtfFont {
  unsigned generation = 0;  // the slot's iGeneration once made: a later load there ends the font
  int sprite = 0;
  int originX = 0, originY = 0;
  int middle = 0;     // pixels from the baseline up to the middle of the line
  int fallback = -1;  // the code point drawn for one the font lacks, or -1
  std::map<uint32_t, TtfGlyph> glyphs;
  std::map<uint64_t, int> kerning;
  float pixelSize = 0;          // as LoadTTF asked
  std::vector<uint32_t> asked;  // the code points LoadTTF asked for
  bool operator==(const TtfFont& o) const {
    return generation == o.generation && sprite == o.sprite && originX == o.originX &&
           originY == o.originY && middle == o.middle && fallback == o.fallback &&
           glyphs == o.glyphs && kerning == o.kerning && pixelSize == o.pixelSize &&
           asked == o.asked;
  }
};
using TtfFontTable = std::map<int, TtfFont>;

// clang-format off
#define TAVIK_DECODE_PLAIN(X)                                                  \
  X(int, iFramesW, [kImageSlots])                                              \
  X(float, iFramesWz, [kImageSlots])                                           \
  X(int, iSize, [kImageSlots])                                                 \
  X(int, iFrameW, [kImageSlots])                                               \
  X(int, iFrameH, [kImageSlots])                                               \
  X(int, PngDecodeCount, )

#define TAVIK_DECODE_OBJECTS(X)                                                \
  X(std::vector<unsigned char>, Image, [kImageSlots])                          \
  X(std::vector<unsigned char>, ImageBlur, [kImageSlots])                      \
  X(std::vector<FrameInk>, FrameInks, [kImageSlots])                           \
  X(std::vector<uint64_t>, FrameEdges, [kImageSlots])                          \
  X(TtfFontTable, TtfFonts, )                                                  \
  X(std::vector<std::vector<unsigned char>>, ClearedStreams, )

#define TAVIK_DECODE_DEVICE(X)                                                 \
  X(OggVorbis_File*, OggFile, )
// clang-format on

// What the entries mean, where the name does not say it all:
//   FrameInks          per frame of a picture loaded from a file, the part of
//                      its cell that can show and whether a texel is partly
//                      clear (measured by GetPNG); empty once the pixels are
//                      written any other way, so a picture drawn into is drawn
//                      whole and blended
//   TtfFonts           the TrueType fonts by image slot (LoadTTF); a slot's
//                      font counts while its iGeneration is the font's
//   FrameEdges         per frame of such a picture, which texel edges have
//                      texels that draw apart either side: measured from the
//                      pixels when a cut first needs it, emptied with FrameInks
//   iFrameW, iFrameH   a loaded picture's frame size in pixels (a sheet's
//                      square sprite side twice, unless its frames are
//                      rectangular); 0 for a buffer, a grab or nothing
//   PngDecodeCount     pictures decoded so far, refusals from the header
//                      alone not counted (shows tests a refusal inflated
//                      nothing)
//   OggFile            the piece's decoder, reading MusicFile; null for WAV
//   ClearedStreams     the pictures' zlib streams walked lately and found clear
//                      of the corners lodepng refuses (ZlibClearOfCorners)
