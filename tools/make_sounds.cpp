// make_sounds.cpp — offline synthesiser for Test Game 550's sound effects and
// its benchmark-screen music. Standalone C++17, no libraries, fully
// deterministic (fixed noise seeds, no clocks), so re-running it reproduces
// the committed files bit for bit on the same toolchain. This part writes the
// WAV files; the sounds come from sound_effects.cpp and music_*.cpp.
//
// Usage: make_sounds <audio_dir> <music_wav>
//   writes <audio_dir>/01.wav, 95.wav, 98.wav, 99.wav (mono 16-bit 44.1 kHz)
//   and <music_wav> (stereo 16-bit 44.1 kHz), which make_sounds.sh then
//   encodes to Internet.ogg with oggenc.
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
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <audio_dir> <music_wav>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  ok = writeWav(dir + "/01.wav", makeCoin(), 1) && ok;
  ok = writeWav(dir + "/95.wav", makeJingle(), 1) && ok;
  ok = writeWav(dir + "/98.wav", makeSelect(), 1) && ok;
  ok = writeWav(dir + "/99.wav", makeTick(), 1) && ok;
  ok = writeWav(argv[2], mixMusic(renderScore()), 2) && ok;
  return ok ? 0 : 1;
}
