// make_sounds.cpp — offline synthesiser for the games' sound effects and
// music: Test Game 550 and Star Sweeper 551. Standalone C++17, no libraries,
// fully deterministic (fixed noise seeds, no clocks), so re-running it
// reproduces the committed files bit for bit on the same toolchain. This part
// writes the WAV files; the sounds come from sound_*.cpp and music_*.cpp.
//
// Usage: make_sounds [--sweeper] <audio_dir> <music_wav>
//   550: writes <audio_dir>/01.wav, 95.wav, 98.wav, 99.wav
//   --sweeper (551): writes <audio_dir>/01.wav .. 09.wav
//   Effects are mono 16-bit 44.1 kHz; <music_wav> is stereo 16-bit 44.1 kHz,
//   which make_sounds.sh then encodes to Ogg Vorbis with oggenc.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sound_dsp.h"
#include "sounds.h"

namespace {

// ---------------------------------------------------------------------------
// WAV output: canonical 44-byte header ("fmt " of 16 bytes straight after
// "WAVE", then "data"), which is what the engine's loader expects.
// ---------------------------------------------------------------------------

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void putTag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels) {
  const uint32_t dataBytes = uint32_t(interleaved.size() * 2);
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  putTag(b, "RIFF");
  put32(b, 36 + dataBytes);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, uint32_t(channels));
  put32(b, kRate);
  put32(b, uint32_t(kRate * channels * 2));
  put16(b, uint32_t(channels * 2));
  put16(b, 16);
  putTag(b, "data");
  put32(b, dataBytes);
  for (float f : interleaved) {
    double v = std::clamp(double(f), -1.0, 1.0) * 32767.0;
    long s = std::lround(v);
    put16(b, uint32_t(uint16_t(int16_t(s))));
  }
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) {
    std::perror(path.c_str());
    return false;
  }
  bool ok = std::fwrite(b.data(), 1, b.size(), fp) == b.size();
  ok = (std::fclose(fp) == 0) && ok;
  if (!ok) std::fprintf(stderr, "write failed: %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool sweeper = argc == 4 && std::string(argv[1]) == "--sweeper";
  if (argc != (sweeper ? 4 : 3)) {
    std::fprintf(stderr, "usage: %s [--sweeper] <audio_dir> <music_wav>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[sweeper ? 2 : 1];
  const char* musicPath = argv[sweeper ? 3 : 2];
  struct Effect {
    const char* file;
    std::vector<float> (*make)();
  };
  static const Effect testGame[] = {
      {"01.wav", makeCoin}, {"95.wav", makeJingle}, {"98.wav", makeSelect}, {"99.wav", makeTick}};
  // The menu sounds (95, 98, 99) of Star Sweeper are the framework's, copied
  // from 550 by the build.
  static const Effect starSweeper[] = {
      {"01.wav", makeSweeperShot},      {"02.wav", makeSweeperBigBoom},
      {"03.wav", makeSweeperCrack},     {"04.wav", makeSweeperGem},
      {"05.wav", makeSweeperShipLost},  {"06.wav", makeSweeperNova},
      {"07.wav", makeSweeperWaveClear}, {"08.wav", makeSweeperBoost},
      {"09.wav", makeSweeperExtra}};
  bool ok = true;
  if (sweeper) {
    for (const Effect& e : starSweeper) ok = writeWav(dir + "/" + e.file, e.make(), 1) && ok;
    ok = writeWav(musicPath, mixMusic(renderSweeperScore()), 2) && ok;
  } else {
    for (const Effect& e : testGame) ok = writeWav(dir + "/" + e.file, e.make(), 1) && ok;
    ok = writeWav(musicPath, mixMusic(renderScore()), 2) && ok;
  }
  return ok ? 0 : 1;
}
