// audio.cpp — sound effects and music as the game calls them.
//
// Owns: LoadSFX, PlaySFX (every short form funnels into the five-argument
// one), PlayMusic, StopMusic, MusicHandler and the music setters. Leans on:
// ASys (GetWAV, PlayWAV and the music stream) and tRnd for the default pitch.
#include <cstdarg>

#include "TavikCore.h"

namespace {

// printf into a string of whatever length the path needs.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) vsnprintf(&out[0], (size_t)n + 1, format, again);
  va_end(again);
  return out;
}

bool ValidSound(int n) { return n >= 0 && n < kSoundSlots; }

// True when the name ends in one of the three spellings of ext (".wav" gives
// ".wav", ".Wav" and ".WAV").
bool HasExtension(const std::string& name, const char* lower) {
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  std::string capital = lower, upper = lower;
  capital[1] = (char)(capital[1] - 'a' + 'A');
  for (size_t i = 1; i < upper.size(); i++) upper[i] = (char)(upper[i] - 'a' + 'A');
  return tail == lower || tail == capital || tail == upper;
}

std::string Slashes(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

}  // namespace

// ------------------------------------------------------------------ effects
void TavikCore::LoadSFX(int n) {
  if (!ValidSound(n)) return;
  Debuglog(ASys.fstrSys("Load SFX   : %i", n));
  ASys.GetWAV(n, Format("%s/Data/%i/audio/%02i.wav", home, GameNum, n).c_str());
}

void TavikCore::LoadSFX(int n, std::string name) {
  if (!ValidSound(n)) return;
  Debuglog(ASys.fstrSys("Load Wave %s to %i", name.c_str(), n));
  name = Slashes(name);
  const char* format =
      HasExtension(name, ".wav") ? "%s/Data/%i/audio/%s" : "%s/Data/%i/audio/%s.wav";
  ASys.GetWAV(n, Format(format, home, GameNum, name.c_str()).c_str());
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
  name = Slashes(name);
  const std::string path = Format("%s/Data/%i/audio/%s", home, GameNum, name.c_str());
  if (HasExtension(name, ".ogg")) ASys.PlayMusic_Ogg_Sys(path.c_str(), loop);
  if (HasExtension(name, ".wav")) ASys.PlayMusic_Wav_Sys(path.c_str(), loop);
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
