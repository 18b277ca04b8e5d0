// wav.cpp — fuzz target: a WAV file loaded and played as a sound effect
// (LoadSFX, which hands it to GetWAV), then streamed as looping music
// (PlayMusic and the game loop's MusicHandler pumps, the WAV streamer).
#include "fuzz_support.h"

namespace {
constexpr int kSound = 7;
// Enough pumps to queue the four buffers the stream starts with and to meet
// the end of any input up to four blocks long, and so the loop's rewind.
constexpr int kPumps = 8;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = FuzzDataDir();
  FuzzAudio();
  WriteInput(dir + "/audio/fuzz.wav", data, size);
  ThisGame.SFXVol = 1;
  ThisGame.MusicVol = 1;
  ThisGame.LoadSFX(kSound, "fuzz");
  ThisGame.PlaySFX(kSound, 1.0f);
  ThisGame.PlayMusic("fuzz.wav");
  for (int i = 0; i < kPumps; i++) ThisGame.MusicHandler();
  FUZZ_CHECK(ASys.MusicBufferTo >= 0 && ASys.MusicBufferTo < kMusicBuffers);
  ThisGame.StopMusic();
  return 0;
}
