// ogg.cpp — fuzz target: an Ogg Vorbis file streamed as looping music, as the
// game plays it (PlayMusic, then the game loop's MusicHandler pumps). Only the
// game's own calls are used, so the target serves whichever decoder the
// stream is built on.
//
// Byte mutations nearly always break an Ogg page's CRC, and the page is then
// dropped before the decoder sees it. The target puts every whole page's CRC
// right before writing the file, so that the fuzzer explores what pages hold.
#include <cstring>
#include <vector>

#include "fuzz_support.h"

namespace {

constexpr int kPumps = 8;  // the stream's four starting buffers, then past the end
constexpr size_t kPageHeader = 27;
constexpr size_t kCrcAt = 22;

// The CRC of Ogg framing: polynomial 0x04c11db7, no reflection, start 0.
uint32_t OggCrc(const uint8_t* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; i++) {
    crc ^= (uint32_t)p[i] << 24;
    for (int k = 0; k < 8; k++) crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

void RepairPageCrcs(std::vector<uint8_t>& ogg) {
  size_t at = 0;
  while (at + kPageHeader <= ogg.size()) {
    if (std::memcmp(&ogg[at], "OggS", 4) != 0) {
      at++;
      continue;
    }
    const size_t segments = ogg[at + 26];
    size_t length = kPageHeader + segments;
    if (at + length > ogg.size()) break;
    for (size_t s = 0; s < segments; s++) length += ogg[at + kPageHeader + s];
    if (at + length > ogg.size()) {
      at++;
      continue;
    }
    std::memset(&ogg[at + kCrcAt], 0, 4);
    const uint32_t crc = OggCrc(&ogg[at], length);
    for (int b = 0; b < 4; b++) ogg[at + kCrcAt + b] = (uint8_t)(crc >> (8 * b));
    at += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = FuzzDataDir();
  FuzzAudio();
  std::vector<uint8_t> ogg(data, data + size);
  RepairPageCrcs(ogg);
  WriteInput(dir + "/audio/fuzz.ogg", ogg.data(), ogg.size());
  ThisGame.MusicVol = 1;
  ThisGame.PlayMusic("fuzz.ogg");
  for (int i = 0; i < kPumps; i++) ThisGame.MusicHandler();
  FUZZ_CHECK(ASys.MusicBufferTo >= 0 && ASys.MusicBufferTo < kMusicBuffers);
  ThisGame.StopMusic();
  return 0;
}
