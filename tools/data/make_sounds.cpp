// make_sounds.cpp — offline synthesiser for the sound effects and music: the
// standard screens' menu sounds, Test Game 550's and Star Sweeper 551's.
// Standalone C++17, no libraries, fully deterministic (fixed noise seeds, no
// clocks), so re-running it reproduces the committed files bit for bit on the
// same toolchain. This part writes the WAV files; the sounds come from
// sound_*.cpp and music_*.cpp.
//
// Usage: make_sounds <set> <audio_dir> [<music_wav>], one data set a run:
//   framework: the standard screens' 95.wav, 98.wav, 99.wav
//   test_game (550): 01.wav and the music "Internet"
//   star_sweeper (551): 01.wav .. 09.wav and the music "Sweeper"
//   Effects are mono 16-bit 44.1 kHz; <music_wav> is stereo 16-bit 44.1 kHz,
//   which tools/data/remake then encodes to Ogg Vorbis with oggenc.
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
  struct Effect {
    const char* file;
    std::vector<float> (*make)();
  };
  static const Effect framework[] = {
      {"95.wav", makeJingle}, {"98.wav", makeSelect}, {"99.wav", makeTick}, {nullptr, nullptr}};
  static const Effect testGame[] = {{"01.wav", makeCoin}, {nullptr, nullptr}};
  static const Effect starSweeper[] = {
      {"01.wav", makeSweeperShot},      {"02.wav", makeSweeperBigBoom},
      {"03.wav", makeSweeperCrack},     {"04.wav", makeSweeperGem},
      {"05.wav", makeSweeperShipLost},  {"06.wav", makeSweeperNova},
      {"07.wav", makeSweeperWaveClear}, {"08.wav", makeSweeperBoost},
      {"09.wav", makeSweeperExtra},     {nullptr, nullptr}};
  struct Set {
    const char* name;
    const Effect* effects;
    Score (*score)();  // null: no music
  };
  static const Set sets[] = {{"framework", framework, nullptr},
                             {"test_game", testGame, renderScore},
                             {"star_sweeper", starSweeper, renderSweeperScore}};
  const Set* set = nullptr;
  for (const Set& s : sets)
    if (argc > 1 && std::string(argv[1]) == s.name) set = &s;
  if (!set || argc != (set->score ? 4 : 3)) {
    std::fprintf(stderr,
                 "usage: %s framework <audio_dir>\n"
                 "       %s test_game|star_sweeper <audio_dir> <music_wav>\n",
                 argv[0], argv[0]);
    return 2;
  }
  const std::string dir = argv[2];
  bool ok = true;
  for (const Effect* e = set->effects; e->file; e++)
    ok = writeWav(dir + "/" + e->file, e->make(), 1) && ok;
  if (set->score) ok = writeWav(argv[3], mixMusic(set->score()), 2) && ok;
  return ok ? 0 : 1;
}
