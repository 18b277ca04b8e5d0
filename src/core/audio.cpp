// audio.cpp — sound effects and music as the game calls them.
//
// Owns: LoadSFX, PlaySFX (every short form funnels into the five-argument
// one), PlayMusic, StopMusic, MusicHandler and the music setters. Leans on:
// ASys (GetWAV, PlayWAV and the music stream), the data path rules
// (data_path.h) and tRnd for the default pitch.
#include <cstdio>

#include "TavikCore.h"
#include "data_path.h"
#include "platform_state.h"

namespace {

bool ValidSound(int n) { return n >= 0 && n < kSoundSlots; }

// --watch: the slot follows its file from now on, and a failed load says why.
void WatchSound(int n, const std::string& path) {
  if (!WatchOn) return;
  WatchLoaded(kWatchSound, n, path, 0);
  const std::string why = WavProblem(path.c_str());
  if (!why.empty())
    ExplainFailure(("load sound " + std::to_string(n) + " from").c_str(), path, why);
}

}  // namespace

// ------------------------------------------------------------------ effects
void TavikCore::LoadSFX(int n) {
  if (!ValidSound(n)) return;
  Debuglog(ASys.fstrSys("Load SFX   : %i", n));
  char number[16];
  snprintf(number, sizeof(number), "%02i", n);
  const std::string path = DataPath(DataRoot(*this), GameNum, kSoundFolder, number, ".wav");
  ASys.GetWAV(n, path.c_str());
  WatchSound(n, path);
}

void TavikCore::LoadSFX(int n, std::string name) {
  if (!ValidSound(n)) return;
  Debuglog(ASys.fstrSys("Load Wave %s to %i", name.c_str(), n));
  const std::string path = DataPath(DataRoot(*this), GameNum, kSoundFolder, name, ".wav");
  ASys.GetWAV(n, path.c_str());
  WatchSound(n, path);
}

void TavikCore::PlaySFX(int n) { PlaySFX(n, tRnd(0.8f, 1.2f)); }
void TavikCore::PlaySFX(int n, float pitch) { PlaySFX(n, pitch, 1.0f); }
void TavikCore::PlaySFX(int n, float pitch, float volume) { PlaySFX(n, pitch, volume, 0.0f); }
void TavikCore::PlaySFX(int n, float pitch, float volume, float pan) {
  PlaySFX(n, pitch, volume, pan, 0);
}
void TavikCore::PlaySFX(int n, float pitch, float volume, float pan, int loop) {
  if (!ValidSound(n)) return;
  ASys.PlayWAV(n, pitch, SFXVol * volume, pan, loop);
}

// ------------------------------------------------------------------ music
void TavikCore::PlayMusic(std::string name) { PlayMusic(name, 1); }

void TavikCore::PlayMusic(std::string name, int loop) {
  // No extension is added: only an Ogg or a WAV name plays.
  name = DataSlashes(name);
  const std::string path = DataPath(DataRoot(*this), GameNum, kSoundFolder, name);
  const bool ogg = HasDataExtension(name, ".ogg"), wav = HasDataExtension(name, ".wav");
  if (ogg) ASys.PlayMusic_Ogg_Sys(path.c_str(), loop);
  if (wav) ASys.PlayMusic_Wav_Sys(path.c_str(), loop);
  if (!WatchOn) return;
  if (!ogg && !wav) {
    ExplainFailure("play music from", path, "a piece's name must end in .ogg or .wav");
    return;
  }
  WatchLoaded(kWatchMusic, -1, path, 0);
  const std::string why = MusicProblem(path.c_str());
  if (!why.empty() && !WatchKeepsMusic(path)) ExplainFailure("play music from", path, why);
}

void TavikCore::StopMusic() { ASys.StopMusicSys(); }

void TavikCore::MusicHandler() {
  ASys.MusicVolB = MusicVol;
  if (ASys.MusicPlaying > 0) ASys.HandleMusicSys();
}

static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

void TavikCore::MusicPitch(float pitch) { ASys.MusicPitchSet = Clamp(pitch, 0.25f, 4.0f); }
void TavikCore::MusicVolume(float volume) { ASys.MusicVolumeSet = Clamp(volume, 0.0f, 1.0f); }
void TavikCore::MusicPan(float pan) { ASys.MusicPanSet = Clamp(pan, -1.0f, 1.0f); }
