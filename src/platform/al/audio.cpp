// audio.cpp — the OpenAL device, the 105 sound-effect slots and the 31 effect channels.
//
// Owns: AudioInit, AudioClose, GetWAV, PlayWAV, ALFormatFor, SetAudioMuted and the
// ALbuffer/ALsource tables. Leans on: OpenAL (Soft), the debug log, the WAV
// reader (wav.cpp), and the music stream (StopMusicSys) when audio closes.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>

#include "platform_state.h"

uint32_t ALbuffer[kSoundSlots];
int32_t ALbufferActive[kSoundSlots];
uint32_t ALsource[kSources];
int32_t ALsourcebuffer[kSources] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t ALChannel = 0;
void* ALdev = nullptr;
void* ALctx = nullptr;

// Without a context OpenAL Soft reports an error for every query, so the
// audio calls stay out of OpenAL and the game runs on silently; the file
// work around those calls still runs.
static bool AudioLive() { return ALctx != nullptr; }

// ------------------------------------------------------------------ formats
int ALFormatFor(int bytesPerSample, int channels) {
  if (bytesPerSample == 1 && channels == 1) return AL_FORMAT_MONO8;
  if (bytesPerSample == 1 && channels == 2) return AL_FORMAT_STEREO8;
  if (bytesPerSample == 2 && channels == 1) return AL_FORMAT_MONO16;
  if (bytesPerSample == 2 && channels == 2) return AL_FORMAT_STEREO16;
  return 0;
}

// ------------------------------------------------------------------ start-up
void TavikSys::AudioInit() {
  ALCdevice* dev = alcOpenDevice(nullptr);
  ALdev = dev;
  if (!dev) {
    Debuglog("Audio Device Error");
    return;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  ALctx = ctx;
  if (ctx) alcMakeContextCurrent(ctx);
  if (!ctx) {
    Debuglog("Audio Context Issue");
    return;
  }
  Debuglog("OpenAL Audio Engaged!");
  alGenSources(kSources, ALsource);
  for (int i = 0; i < kMusicBuffers; i++) alGenBuffers(1, &MusicBuffer[i]);
  if (alGetError() != AL_NO_ERROR) Debuglog("Error with Audio Buffers");
  // Facing +z with +y up puts the listener's right at -x (see PlayWAV's pan).
  const ALfloat orientation[6] = {0, 0, 1, 0, 1, 0};
  alListener3f(AL_POSITION, 0, 0, 1);
  alListener3f(AL_VELOCITY, 0, 0, 0);
  alListenerfv(AL_ORIENTATION, orientation);
}

// ------------------------------------------------------------------ close
void TavikSys::AudioClose() {
  Debuglog("Closing OpenAL Audio");
  // The music file and its decoder are ours, not OpenAL's: release them too.
  StopMusicSys();
  if (AudioLive()) {
    alDeleteSources(kSources, ALsource);
    for (int i = 0; i < kSoundSlots; i++) {
      if (ALbufferActive[i] == 1) {
        alDeleteBuffers(1, &ALbuffer[i]);
        ALbufferActive[i] = 0;
      }
    }
    for (int i = 0; i < kSources; i++) ALsourcebuffer[i] = -1;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext((ALCcontext*)ALctx);
  }
  if (ALdev) alcCloseDevice((ALCdevice*)ALdev);
  ALctx = nullptr;
  ALdev = nullptr;
}

// ------------------------------------------------------------------ GetWAV
// The OpenAL half of a load: frees the slot from every channel that last
// played it, then replaces its buffer with a new, empty one.
static void RenewSlotBuffer(TavikSys& s, int slot) {
  alGetError();
  for (int ch = 0; ch < kSources; ch++) {
    if (ALsourcebuffer[ch] != slot) continue;
    s.Debuglog(s.fstrSys("Freeing Buffer %i", ch));
    alSourceStop(ALsource[ch]);
    ALsourcebuffer[ch] = -1;
    alSourcei(ALsource[ch], AL_BUFFER, 0);  // lets the old buffer be deleted
  }
  ALenum err = alGetError();
  if (err != AL_NO_ERROR) s.Debuglog(s.fstrSys("Source->Buffer Error %i", err));
  if (ALbufferActive[slot] == 1) {
    alDeleteBuffers(1, &ALbuffer[slot]);
    ALbufferActive[slot] = 0;
    err = alGetError();
    if (err != AL_NO_ERROR) s.Debuglog(s.fstrSys("Delete Buffer Error %i", err));
  }
  alGenBuffers(1, &ALbuffer[slot]);
  ALbufferActive[slot] = 1;
  err = alGetError();
  if (err != AL_NO_ERROR) s.Debuglog(s.fstrSys("Generate Buffer Error %i", err));
}

// Without a device the file is still opened and read, so a missing or bad
// file is reported as ever; only the OpenAL calls are left out, and the slot
// owns no buffer.
void TavikSys::GetWAV(int slot, const char* path) {
  if (slot < 0 || slot >= kSoundSlots) return;
  const bool live = AudioLive();
  if (live) RenewSlotBuffer(*this, slot);

  FILE* f = OpenRegularFile(path);
  if (!f) {
    Debuglog("Error Opening Wave");
    return;
  }
  // A header the reader refuses loads nothing and says nothing; every "data"
  // chunk is loaded in turn, whole frames of what the file really holds.
  WavFormat fmt;
  WavData data;
  for (bool more = ReadWav(f, fmt, data).empty(); more; more = NextWavData(f, fmt, data).empty()) {
    const long size = data.bytes;
    void* bytes = malloc(size > 0 ? (size_t)size : 1);
    if (bytes && fread(bytes, 1, (size_t)size, f) == (size_t)size) {
      if (live)
        alBufferData(ALbuffer[slot], ALFormatFor(fmt.bits / 8, fmt.channels), bytes, (ALsizei)size,
                     fmt.rate);
      Debuglog(fstrSys("     Load %i bytes", (int)size));
      const ALenum err = live ? alGetError() : AL_NO_ERROR;
      if (err != AL_NO_ERROR) Debuglog(fstrSys("Post Error %i", err));
    }
    free(bytes);
  }
  fclose(f);
}

// ------------------------------------------------------------------ PlayWAV
void TavikSys::PlayWAV(int slot, float pitch, float gain, float pan, int loop) {
  if (slot < 0 || slot >= kSoundSlots || !AudioLive()) return;
  if (ALbufferActive[slot] != 1) return;
  ALChannel = (ALChannel + 1) % kEffectChannels;
  ALsourcebuffer[ALChannel] = slot;
  const ALuint src = ALsource[ALChannel];
  alSourceStop(src);
  alSourcei(src, AL_BUFFER, (ALint)ALbuffer[slot]);
  if (pitch < 0.25f) pitch = 0.25f;
  if (pitch > 16) pitch = 16;
  if (gain < 0) gain = 0;
  if (gain > 1) gain = 1;
  if (pan < -1) pan = -1;
  if (pan > 1) pan = 1;
  alSourcef(src, AL_PITCH, pitch);
  alSourcef(src, AL_GAIN, gain);
  alSource3f(src, AL_POSITION, -pan, 0, 0);
  alSourcei(src, AL_LOOPING, loop == 1 ? AL_TRUE : AL_FALSE);
  alSourcePlay(src);
}

void SetAudioMuted(bool muted) {
  if (ALctx) alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}
