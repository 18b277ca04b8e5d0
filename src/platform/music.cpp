// music.cpp — one streamed piece of music (raw PCM WAV or Ogg Vorbis) on source 31.
//
// Owns: PlayMusic_Wav_Sys, PlayMusic_Ogg_Sys, the two buffer fillers,
// StopMusicSys, HandleMusicSys, ApplyMusicParams and the stream's globals.
// Leans on: OpenAL, stb_vorbis (Debian's libstb), the chunk readers of audio.cpp.
#include <AL/al.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "TavikSys.h"

uint32_t MusicBuffer[kMusicBuffers];
MusicStats MusicBufferStats;
FILE* MusicFile = nullptr;
void* OggFile = nullptr;
long MusicFileBegin = 0;

constexpr int kWavBlock = 16384;  // bytes of file per WAV buffer
constexpr int kOggBlock = 16384;  // 16-bit values per Ogg buffer
constexpr int kMusicSource = 31;  // the channel reserved for music

static bool MusicLive() { return ALctx != nullptr; }

// Closes the piece's file and decoder (the decoder does not own the file).
static void ReleaseMusicFile() {
  if (OggFile) stb_vorbis_close((stb_vorbis*)OggFile);
  OggFile = nullptr;
  if (MusicFile) fclose(MusicFile);
  MusicFile = nullptr;
}

// Stops the source and empties its queue. Buffers that were never queued
// give errors here; they mean nothing, so they are cleared.
static void UnqueueAll() {
  const ALuint src = ALsource[kMusicSource];
  for (int i = 0; i < kMusicBuffers; i++) {
    ALuint b = 0;
    alSourceUnqueueBuffers(src, 1, &b);
  }
  alGetError();
}

// The start shared by both formats. The previous piece's file and decoder go
// first, so starting a piece over another leaks neither.
static void CommonStart(TavikSys& s, int loop) {
  alSourceStop(ALsource[kMusicSource]);
  UnqueueAll();
  ReleaseMusicFile();
  s.MusicPlaying = 0;
  s.MusicBufferTo = 0;
  s.MusicLoop = loop;
}

static void ResetParams(TavikSys& s) {
  s.MusicPitchSet = 1;
  s.MusicVolumeSet = 1;
  s.MusicPanSet = 0;
  s.MusicBufferTick = -3;
  s.MusicBufferTo = 0;
}

// ------------------------------------------------------------------ start
void TavikSys::PlayMusic_Wav_Sys(const char* path, int loop) {
  if (!MusicLive()) return;
  CommonStart(*this, loop);
  MusicFile = path ? fopen(path, "rb") : nullptr;
  if (!MusicFile) {
    Debuglog(fstrSys("Error Opening Wave - %s", path ? path : ""));
    return;
  }
  // A header that fails a check keeps the previous piece's format and rate;
  // the stream starts anyway.
  FILE* f = MusicFile;
  if (WavTag(f) == "RIFF" && (WavInt(f), WavTag(f) == "WAVE") && WavTag(f) == "fmt ") {
    const int n = WavInt(f);
    if (WavShort(f) == 1) {
      const int channels = WavShort(f);
      const int rate = WavInt(f);
      WavInt(f);    // byte rate
      WavShort(f);  // block align
      const int bits = WavShort(f);
      if (n > 16) WavSkip(f, (long)n - 16);
      // The stream begins right after the format chunk: the next chunk's
      // header is played as part of the sound.
      MusicFileBegin = ftell(f);
      MusicBufferStats.format = ALFormatFor(bits / 8, channels);
      MusicBufferStats.rate = rate;
      MusicBufferStats.channels = channels;
    }
  }
  ResetParams(*this);
  MusicPlaying = 1;
  BufferMusic_Wav_Sys();
  alSourcePlay(ALsource[kMusicSource]);
  if (alGetError() != AL_NO_ERROR) fprintf(stderr, "Error Opening WAV stream :(\n");
}

void TavikSys::PlayMusic_Ogg_Sys(const char* path, int loop) {
  if (!MusicLive()) return;
  CommonStart(*this, loop);
  MusicFile = path ? fopen(path, "rb") : nullptr;
  if (!MusicFile) {
    Debuglog("Error Opening Ogg");
    return;
  }
  int error = 0;
  OggFile = stb_vorbis_open_file(MusicFile, 0, &error, nullptr);
  if (!OggFile) {  // opens, but is no Ogg Vorbis stream: refuse it
    Debuglog("Error Opening Ogg");
    ReleaseMusicFile();
    return;
  }
  const stb_vorbis_info info = stb_vorbis_get_info((stb_vorbis*)OggFile);
  MusicBufferStats.format = info.channels == 1   ? AL_FORMAT_MONO16
                            : info.channels == 2 ? AL_FORMAT_STEREO16
                                                 : 0;
  MusicBufferStats.rate = (int)info.sample_rate;
  MusicBufferStats.channels = info.channels;
  ResetParams(*this);
  MusicPlaying = 2;
  BufferMusic_Ogg_Sys();
  alSourcePlay(ALsource[kMusicSource]);
  if (alGetError() != AL_NO_ERROR) fprintf(stderr, "Error Opening OGG stream :(\n");
}

// ------------------------------------------------------------------ fill
// Whether the next buffer may be filled: one has finished playing, or the
// queue is still being built up at the start of a piece.
static bool MayFill(const TavikSys& s) {
  ALint processed = 0;
  alGetSourcei(ALsource[kMusicSource], AL_BUFFERS_PROCESSED, &processed);
  return processed >= 1 || s.MusicBufferTick <= 0;
}

// Loads one block into the next buffer of the ring and queues it.
static void QueueBlock(TavikSys& s, const void* data, int bytes) {
  const ALuint src = ALsource[kMusicSource];
  ALuint old = 0;
  alSourceUnqueueBuffers(src, 1, &old);
  alGetError();  // nothing to unqueue while the queue is being built up
  ALuint b = MusicBuffer[s.MusicBufferTo];
  alBufferData(b, MusicBufferStats.format, data, bytes, MusicBufferStats.rate);
  alSourceQueueBuffers(src, 1, &b);
  s.MusicBufferTo = (s.MusicBufferTo + 1) % kMusicBuffers;
  s.MusicBufferTick += 1;
  const ALenum err = alGetError();
  if (err != AL_NO_ERROR) s.Debuglog(s.fstrSys("Buffer Error %i", err));
}

// Applies the parameters and restarts the source after an underrun.
static void KeepPlaying(TavikSys& s) {
  s.ApplyMusicParams();
  ALint state = 0;
  alGetSourcei(ALsource[kMusicSource], AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(ALsource[kMusicSource]);
}

void TavikSys::BufferMusic_Wav_Sys() {
  if (MusicPlaying != 1 || !MusicFile || !MusicLive() || !MayFill(*this)) return;
  static unsigned char block[kWavBlock];
  // Only a complete block is played; a shorter last piece is dropped.
  if (fread(block, 1, kWavBlock, MusicFile) == (size_t)kWavBlock)
    QueueBlock(*this, block, kWavBlock);
  if (feof(MusicFile)) {
    if (MusicLoop == 1) {
      fseek(MusicFile, MusicFileBegin, SEEK_SET);
    } else {
      MusicPlaying = 0;
    }
  }
  KeepPlaying(*this);
}

void TavikSys::BufferMusic_Ogg_Sys() {
  if (MusicPlaying != 2 || !OggFile || !MusicLive() || !MayFill(*this)) return;
  static short block[kOggBlock];
  const int channels = MusicBufferStats.channels;
  const int frames =
      stb_vorbis_get_samples_short_interleaved((stb_vorbis*)OggFile, channels, block, kOggBlock);
  QueueBlock(*this, block, frames * channels * 2);
  if (frames == 0) {
    if (MusicLoop == 1) {
      stb_vorbis_seek_start((stb_vorbis*)OggFile);
    } else {
      MusicPlaying = 0;
    }
  }
  KeepPlaying(*this);
}

// ------------------------------------------------------------------ stop and pump
void TavikSys::StopMusicSys() {
  if (MusicLive()) {
    alSourceStop(ALsource[kMusicSource]);
    UnqueueAll();
    alSourceStop(ALsource[kMusicSource]);
  }
  MusicPlaying = 0;
  MusicBufferTo = 0;
  ReleaseMusicFile();
}

void TavikSys::HandleMusicSys() {
  if (MusicPlaying == 1) {
    BufferMusic_Wav_Sys();
  } else if (MusicPlaying == 2) {
    BufferMusic_Ogg_Sys();
  }
  ApplyMusicParams();
}

void TavikSys::ApplyMusicParams() {
  if (!MusicLive()) return;
  const ALuint src = ALsource[kMusicSource];
  alSourcef(src, AL_PITCH, MusicPitchSet);
  alSourcef(src, AL_GAIN, MusicVolumeSet * MusicVolB);
  alSource3f(src, AL_POSITION, -MusicPanSet, 0, 0);  // positive pan to the right
  alGetError();  // a non-finite setting is refused and the last one stays
}
