// al_state.h — the sound room's process-wide state: the OpenAL device, the
// effects' buffers and sources, and the music stream.
//
// The room's entries of the lists platform_state.h puts together, which the
// unit tests' state guard walks (an entry is X(type, name, dimensions); see
// there for what PLAIN, OBJECTS and DEVICE mean). Private to the framework.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct MusicStats {
  int format = 0;
  int rate = 0;
  int channels = 0;
};

constexpr int kOggBlockValues = 16384;  // 16-bit values decoded into one Ogg buffer

// The first samples of a chained Ogg piece's next link, when it comes in
// another rate or channel count: OpenAL queues buffers of one format on a
// source, so they wait here until the link before has played out.
struct MusicHeldLink {
  MusicStats stats;
  int bytes = 0;  // 0: nothing held
  short samples[kOggBlockValues];
};

// clang-format off
#define TAVIK_AL_PLAIN(X)

#define TAVIK_AL_OBJECTS(X)

#define TAVIK_AL_DEVICE(X)                                                     \
  X(uint32_t, ALbuffer, [kSoundSlots])                                         \
  X(int32_t, ALbufferActive, [kSoundSlots])                                    \
  X(uint32_t, ALsource, [kSources])                                            \
  X(int32_t, ALsourcebuffer, [kSources])                                       \
  X(int32_t, ALChannel, )                                                      \
  X(void*, ALdev, )                                                            \
  X(void*, ALctx, )                                                            \
  X(uint32_t, MusicBuffer, [kMusicBuffers])                                    \
  X(MusicStats, MusicBufferStats, )                                            \
  X(FILE*, MusicFile, )                                                        \
  X(long, MusicFileBegin, )                                                    \
  X(long, MusicFileEnd, )                                                      \
  X(MusicHeldLink, MusicHeld, )
// clang-format on

// What the entries mean, where the name does not say it all:
//   MusicFileBegin     where a WAV piece's samples begin (its "data" chunk's
//                      body), the loop point; MusicFileEnd, where they end
//   ALdev, ALctx       the ALCdevice* and ALCcontext*
