// png.cpp — fuzz target: a PNG file loaded into an image slot as the game
// loads pictures, sheets and fonts (LoadImg, which hands it to GetPNG), then
// blurred as the first blurred draw of the slot would.
//
// Byte mutations nearly always break a chunk's CRC or the zlib stream's
// Adler-32, and the decoder then stops before a single pixel reaches our code.
// The target puts both checksums right before writing the file, so that the
// fuzzer explores pictures rather than checksum failures; a committed input
// is therefore what the target is given, not always the exact file it loads.
#include <lodepng.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"

namespace {

constexpr int kSlot = 9;
// The sprite side of the game's sheets and fonts, and one more picked by the
// input's length, so that one picture meets sides below, at and above its own.
// No side below 4: a one-pixel sprite gets a nine-pixel cell, and a picture of
// a few kilobytes then fills an atlas of many megabytes, which is allowed but
// would make the fuzzer crawl.
constexpr int kSpriteSide = 32;
constexpr int kOtherSides[] = {4, 8, 16, 31, 33, 64};
constexpr size_t kPngSignature = 8;
constexpr size_t kInflateCap = 64u << 20;  // the checksum repair inflates no more than this

uint32_t Read32(const uint8_t* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}
void Write32(uint8_t* p, uint32_t v) {
  for (int b = 0; b < 4; b++) p[b] = (uint8_t)(v >> (24 - 8 * b));
}

uint32_t Adler32(const unsigned char* p, size_t n) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < n; i++) {
    a = (a + p[i]) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// Every whole chunk after the signature: where its data starts and its length.
struct Chunk {
  size_t at, length;
  bool idat;
};
std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
  std::vector<Chunk> out;
  size_t at = kPngSignature;
  while (at + 12 <= png.size()) {
    const uint32_t length = Read32(&png[at]);
    if (length > png.size() - at - 12) break;
    out.push_back({at, length, std::memcmp(&png[at + 4], "IDAT", 4) == 0});
    at += 12 + (size_t)length;
  }
  return out;
}

// Sets the zlib header's check bits, then the Adler-32 that the decoder reads
// from the last four bytes of the joined IDAT data, then every chunk's CRC.
void RepairChecksums(std::vector<uint8_t>& png) {
  const std::vector<Chunk> chunks = Chunks(png);
  std::vector<size_t> where;  // file offset of each byte of the joined IDAT data
  for (const Chunk& c : chunks)
    if (c.idat)
      for (size_t i = 0; i < c.length; i++) where.push_back(c.at + 8 + i);
  if (where.size() >= 6) {
    uint8_t& flg = png[where[1]];
    const unsigned r = (png[where[0]] * 256u + flg) % 31;
    if (r) flg = (uint8_t)(flg >= r ? flg - r : flg + 31 - r);
    std::vector<uint8_t> zlib(where.size());
    for (size_t i = 0; i < where.size(); i++) zlib[i] = png[where[i]];
    LodePNGDecompressSettings settings = lodepng_default_decompress_settings;
    settings.ignore_adler32 = 1;
    settings.max_output_size = kInflateCap;
    unsigned char* out = nullptr;
    size_t outsize = 0;
    if (lodepng_zlib_decompress(&out, &outsize, zlib.data(), zlib.size(), &settings) == 0) {
      uint8_t adler[4];
      Write32(adler, Adler32(out, outsize));
      for (int b = 0; b < 4; b++) png[where[where.size() - 4 + b]] = adler[b];
    }
    free(out);
  }
  for (const Chunk& c : chunks) lodepng_chunk_generate_crc(&png[c.at]);
}

// What every load must leave: an empty slot, or one whose arrays and fields
// describe the same square texture with room for every frame.
void CheckSlot(int slot, int size) {
  const int frames = ASys.iFrames[slot];
  if (frames == -1) return;
  const int side = iSize[slot];
  FUZZ_CHECK(side > 0 && side <= TavikSys::kMaxImageSide);
  FUZZ_CHECK(Image[slot].size() == (size_t)side * side * 4);
  FUZZ_CHECK(ImageBlur[slot].size() == Image[slot].size());
  FUZZ_CHECK(ASys.iSpriteSize[slot] == size);
  if (!ASys.IsSheet(slot)) {
    FUZZ_CHECK(frames == 1 && side == size && iFramesW[slot] == size);
    return;
  }
  const int cell = size + 8;
  FUZZ_CHECK(frames >= 0 && iFramesW[slot] == side / cell);
  FUZZ_CHECK((long long)iFramesW[slot] * (side / cell) >= frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = FuzzDataDir();
  std::vector<uint8_t> png(data, data + size);
  RepairChecksums(png);
  WriteInput(dir + "/fuzz.png", png.data(), png.size());
  const int other = kOtherSides[size % (sizeof(kOtherSides) / sizeof(kOtherSides[0]))];
  for (int side : {kSpriteSide, other}) {
    ThisGame.LoadImg(kSlot, "fuzz", side);
    CheckSlot(kSlot, side);
    ASys.RefreshBlur(kSlot);
  }
  return 0;
}
