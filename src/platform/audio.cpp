// audio.cpp — the OpenAL device, the 105 sound-effect slots and the 31 effect channels.
//
// Owns: AudioInit, AudioClose, GetWAV, PlayWAV, the RIFF chunk readers and the
// ALbuffer/ALsource tables. Leans on: OpenAL (Soft), the debug log, and the
// music stream (StopMusicSys) when audio closes.
#include <AL/al.h>
#include <AL/alc.h>
#include <sys/stat.h>

#include <climits>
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

// ------------------------------------------------------------------ chunk readers
std::string WavTag(FILE* f) {
  char tag[4];
  if (!f || fread(tag, 1, 4, f) != 4) return "";
  return std::string(tag, 4);
}

int WavInt(FILE* f) {
  unsigned char b[4];
  if (!f || fread(b, 1, 4, f) != 4) return kReadPastEnd;
  return (int)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

int WavShort(FILE* f) {
  unsigned char b[2];
  if (!f || fread(b, 1, 2, f) != 2) return kReadPastEnd;
  return (int)b[0] | (int)b[1] << 8;
}

// Bytes left between the read position and the end of the file.
static long BytesLeft(FILE* f) {
  struct stat st;
  long pos = ftell(f);
  if (pos < 0 || fstat(fileno(f), &st) != 0 || st.st_size <= pos) return 0;
  return (long)st.st_size - pos;
}

void WavSkip(FILE* f, long n) {
  if (!f || n <= 0) return;
  long left = BytesLeft(f);
  fseek(f, n < left ? n : left, SEEK_CUR);
}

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
  if (WavTag(f) != "RIFF") return (void)fclose(f);
  WavInt(f);
  if (WavTag(f) != "WAVE" || WavTag(f) != "fmt ") return (void)fclose(f);
  const int fmtSize = WavInt(f);
  if (WavShort(f) != 1) return (void)fclose(f);
  const int channels = WavShort(f);
  const int rate = WavInt(f);
  WavInt(f);    // byte rate
  WavShort(f);  // block align
  const int bits = WavShort(f);
  if (fmtSize > 16) WavSkip(f, (long)fmtSize - 16);
  const int format = ALFormatFor(bits / 8, channels);
  // Whole sample frames only: OpenAL refuses a size that splits a frame.
  const long frame =
      (channels > 0 && channels <= 64 && bits >= 8 && bits <= 64) ? (long)(bits / 8) * channels : 0;

  for (;;) {
    const std::string tag = WavTag(f);
    if (tag.empty()) break;
    const uint32_t claimed = (uint32_t)WavInt(f);
    if (feof(f)) break;  // the chunk header itself is cut short
    if (tag != "data") {
      WavSkip(f, (long)claimed);  // no pad byte after an odd size
      continue;
    }
    // A size that claims more than the file holds loads what is really there.
    long size = BytesLeft(f);
    if ((long)claimed < size) size = (long)claimed;
    if (size > INT_MAX) size = INT_MAX;
    if (frame > 0) size -= size % frame;
    void* data = malloc(size > 0 ? (size_t)size : 1);
    if (data && fread(data, 1, (size_t)size, f) == (size_t)size) {
      if (live) alBufferData(ALbuffer[slot], format, data, (ALsizei)size, rate);
      Debuglog(fstrSys("     Load %i bytes", (int)size));
      const ALenum err = live ? alGetError() : AL_NO_ERROR;
      if (err != AL_NO_ERROR) Debuglog(fstrSys("Post Error %i", err));
    }
    free(data);
    WavSkip(f, (long)claimed - size);  // past any trimmed remainder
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
