// audio.cpp — sound effects and music as the game calls them.
//
// Owns: LoadSFX, PlaySFX (every short form funnels into the five-argument
// one), PlayMusic, StopMusic, MusicHandler and the music setters. Leans on:
// ASys (GetWAV, PlayWAV and the music stream), the data path rules
// (data_path.h) and tRnd for the default pitch.
#include <cstdio>

#include "TavikCore.h"
#include "data_path.h"

namespace {

bool ValidSound(int n) { return n >= 0 && n < kSoundSlots; }

}  // namespace

// ------------------------------------------------------------------ effects
void TavikCore::LoadSFX(int n) {
  if (!ValidSound(n)) return;
  Debuglog(ASys.fstrSys("Load SFX   : %i", n));
  char number[16];
  snprintf(number, sizeof(number), "%02i", n);
  ASys.GetWAV(n, DataPath(DataRoot(*this), GameNum, kSoundFolder, number, ".wav").c_str());
}

void TavikCore::LoadSFX(int n, std::string name) {
  if (!ValidSound(n)) return;
  Debuglog(ASys.fstrSys("Load Wave %s to %i", name.c_str(), n));
  ASys.GetWAV(n, DataPath(DataRoot(*this), GameNum, kSoundFolder, name, ".wav").c_str());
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
  if (HasDataExtension(name, ".ogg")) ASys.PlayMusic_Ogg_Sys(path.c_str(), loop);
  if (HasDataExtension(name, ".wav")) ASys.PlayMusic_Wav_Sys(path.c_str(), loop);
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
