// music.cpp — one streamed piece of music (raw PCM WAV or Ogg Vorbis) on source 31.
//
// Owns: PlayMusic_Wav_Sys, PlayMusic_Ogg_Sys, the two buffer fillers,
// StopMusicSys, HandleMusicSys, ApplyMusicParams and the stream's globals.
// Leans on: OpenAL, the Ogg Vorbis decoder of ogg_stream.cpp, the WAV reader
// of wav.cpp.
//
// Without a sound device the file work still runs (so a missing or bad file is
// still reported); only the OpenAL calls are left out.
#include <AL/al.h>

#include <cstring>

#include "platform_state.h"

uint32_t MusicBuffer[kMusicBuffers];
MusicStats MusicBufferStats;
FILE* MusicFile = nullptr;
long MusicFileBegin = 0;
long MusicFileEnd = 0;
MusicHeldLink MusicHeld;

constexpr int kWavBlock = 16384;  // bytes of file per WAV buffer
constexpr int kOggBlock = kOggBlockValues;
constexpr int kMusicSource = 31;   // the channel reserved for music
constexpr int kEmptyRate = 44100;  // any rate OpenAL takes, for a buffer emptied

static bool MusicLive() { return ALctx != nullptr; }

// The format a link of an Ogg piece plays in.
static MusicStats OggLinkStats() {
  MusicStats st;
  OggLinkFormat(st.channels, st.rate);
  st.format = st.channels == 1 ? AL_FORMAT_MONO16 : st.channels == 2 ? AL_FORMAT_STEREO16 : 0;
  return st;
}

// Closes the piece's decoder, then its file.
static void ReleaseMusicFile() {
  CloseOggDecoder();
  if (MusicFile) fclose(MusicFile);
  MusicFile = nullptr;
}

// Stops the source and empties its queue. Buffers that were never queued
// give errors here; they mean nothing, so they are cleared.
static void UnqueueAll() {
  if (!MusicLive()) return;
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
  if (MusicLive()) alSourceStop(ALsource[kMusicSource]);
  UnqueueAll();
  ReleaseMusicFile();
  s.MusicPlaying = 0;
  s.MusicBufferTo = 0;
  s.MusicLoop = loop;
  MusicHeld.bytes = 0;
}

static void ResetParams(TavikSys& s) {
  s.MusicPitchSet = 1;
  s.MusicVolumeSet = 1;
  s.MusicPanSet = 0;
  s.MusicBufferTick = -3;
  s.MusicBufferTo = 0;
}

// Starts the source on the first buffer; a refusal is reported on stderr.
static void StartSource(const char* complaint) {
  if (!MusicLive()) return;
  alSourcePlay(ALsource[kMusicSource]);
  if (alGetError() != AL_NO_ERROR) fprintf(stderr, "%s\n", complaint);
}

// ------------------------------------------------------------------ start
void TavikSys::PlayMusic_Wav_Sys(const char* path, int loop) {
  CommonStart(*this, loop);
  MusicFile = OpenMusicFile(path);  // --watch may keep the last good piece
  if (!MusicFile) {
    Debuglog(fstrSys("Error Opening Wave - %s", path ? path : ""));
    return;
  }
  // Only a PCM file with samples plays. Starting anything else in the last
  // piece's format would play its bytes as noise.
  WavFormat fmt;
  WavData data;
  if (!ReadWav(MusicFile, fmt, data).empty()) {
    Debuglog(fstrSys("Error Opening Wave - %s", path ? path : ""));
    ReleaseMusicFile();
    return;
  }
  // The "data" chunk's samples, whole frames of what the file holds, and
  // nothing else: no chunk header or other chunk is ever played.
  MusicFileBegin = data.at;
  MusicFileEnd = data.at + data.bytes;
  MusicBufferStats.format = ALFormatFor(fmt.bits / 8, fmt.channels);
  MusicBufferStats.rate = fmt.rate;
  MusicBufferStats.channels = fmt.channels;
  ResetParams(*this);
  MusicPlaying = 1;
  BufferMusic_Wav_Sys();
  StartSource("Error Opening WAV stream :(");
}

void TavikSys::PlayMusic_Ogg_Sys(const char* path, int loop) {
  CommonStart(*this, loop);
  MusicFile = OpenMusicFile(path);  // --watch may keep the last good piece
  if (!MusicFile) {
    Debuglog("Error Opening Ogg");
    return;
  }
  if (!OpenOggDecoder()) {
    Debuglog("Error Opening Ogg");  // opens, but is no Ogg Vorbis stream: refuse it
    ReleaseMusicFile();
    return;
  }
  MusicBufferStats = OggLinkStats();  // the first link's
  ResetParams(*this);
  MusicPlaying = 2;
  BufferMusic_Ogg_Sys();
  StartSource("Error Opening OGG stream :(");
}

// ------------------------------------------------------------------ fill
// Whether the next buffer may be filled: one has finished playing, or the
// queue is still being built up at the start of a piece. Without a device
// nothing ever finishes, so only the first four fills happen.
static bool MayFill(const TavikSys& s) {
  ALint processed = 0;
  if (MusicLive()) alGetSourcei(ALsource[kMusicSource], AL_BUFFERS_PROCESSED, &processed);
  return processed >= 1 || s.MusicBufferTick <= 0;
}

// Loads one block into the next buffer of the ring and queues it. A block
// OpenAL refuses (format 0) leaves the buffer empty rather than holding what
// it last played, which would otherwise sound again.
static void QueueBlock(TavikSys& s, const void* data, int bytes) {
  ALenum err = AL_NO_ERROR;
  if (MusicLive()) {
    const ALuint src = ALsource[kMusicSource];
    ALuint old = 0;
    alSourceUnqueueBuffers(src, 1, &old);
    alGetError();  // nothing to unqueue while the queue is being built up
    ALuint b = MusicBuffer[s.MusicBufferTo];
    alBufferData(b, MusicBufferStats.format, data, bytes, MusicBufferStats.rate);
    err = alGetError();
    if (err != AL_NO_ERROR) alBufferData(b, AL_FORMAT_MONO16, nullptr, 0, kEmptyRate);
    alSourceQueueBuffers(src, 1, &b);
    const ALenum queued = alGetError();
    if (err == AL_NO_ERROR) err = queued;
  }
  s.MusicBufferTo = (s.MusicBufferTo + 1) % kMusicBuffers;
  s.MusicBufferTick += 1;
  if (err != AL_NO_ERROR) s.Debuglog(s.fstrSys("Buffer Error %i", err));
}

// Applies the parameters and restarts the source after an underrun.
static void KeepPlaying(TavikSys& s) {
  s.ApplyMusicParams();
  if (!MusicLive()) return;
  ALint state = 0;
  alGetSourcei(ALsource[kMusicSource], AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(ALsource[kMusicSource]);
}

// The bytes of one sample frame in a stream's OpenAL format.
static int FrameBytesOf(int format) {
  switch (format) {
    case AL_FORMAT_MONO8: return 1;
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_MONO16: return 2;
    case AL_FORMAT_STEREO16: return 4;
    default: return 1;
  }
}

// Streams the "data" chunk from MusicFileBegin to MusicFileEnd, the last
// short block too; the reader has already cut the chunk to whole frames.
void TavikSys::BufferMusic_Wav_Sys() {
  if (MusicPlaying != 1 || !MusicFile || !MayFill(*this)) return;
  static unsigned char block[kWavBlock];
  const long at = ftell(MusicFile);
  const long left = at >= 0 && at < MusicFileEnd ? MusicFileEnd - at : 0;
  const size_t want = left < kWavBlock ? (size_t)left : (size_t)kWavBlock;
  size_t got = want > 0 ? fread(block, 1, want, MusicFile) : 0;
  got -= got % FrameBytesOf(MusicBufferStats.format);  // a file cut short since it started
  if (got > 0) QueueBlock(*this, block, (int)got);
  if (got < want || (long)got == left) {  // the end of the samples
    if (MusicLoop == 1 && MusicFileEnd > MusicFileBegin) {
      fseek(MusicFile, MusicFileBegin, SEEK_SET);
    } else {
      MusicPlaying = 0;
    }
  }
  KeepPlaying(*this);
}

// Decodes whole frames onto the `got` bytes already in the block, until it
// is full or the stream ends. ov_read hands out at most one packet's worth
// per call, so it is called until then. A hole (lost or damaged pages) is
// stepped over; any other error ends this block and marks the decoder
// `broken`: decoding a damaged part again after such an error made libvorbis
// 1.3.7 divide by zero, so a broken piece is never decoded further. A chained
// piece's next link in another rate or channel count (ov_read has moved on
// to another link) also ends the block: its first samples are held in
// MusicHeld for the fill that starts it.
static int DecodeOggBlock(short* block, int got, bool& broken) {
  const int frameBytes = 2 * (MusicBufferStats.channels > 0 ? MusicBufferStats.channels : 1);
  const int want = kOggBlock * 2 / frameBytes * frameBytes;
  char* out = (char*)block;
  // Every call that is not a hole yields at least one frame, so this bound
  // is never met by a healthy stream; it only keeps a pathological one finite.
  for (int call = 0; call < kOggBlock && got < want; call++) {
    const long n = ReadOggSamples(out + got, want - got);
    if (n == kOggHole) continue;
    if (n < 0) broken = true;
    if (n <= 0) break;
    const MusicStats now = OggLinkStats();
    if (now.rate != MusicBufferStats.rate || now.channels != MusicBufferStats.channels) {
      memcpy(MusicHeld.samples, out + got, (size_t)n);
      MusicHeld.bytes = (int)n;
      MusicHeld.stats = now;
      break;
    }
    got += (int)n;
  }
  return got - got % frameBytes;
}

// Whether the music source has played every buffer it was given.
static bool QueuePlayedOut() {
  if (!MusicLive()) return true;
  ALint queued = 0, processed = 0, state = 0;
  alGetSourcei(ALsource[kMusicSource], AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(ALsource[kMusicSource], AL_BUFFERS_PROCESSED, &processed);
  alGetSourcei(ALsource[kMusicSource], AL_SOURCE_STATE, &state);
  return state != AL_PLAYING || processed >= queued;
}

void TavikSys::BufferMusic_Ogg_Sys() {
  if (MusicPlaying != 2 || !OggFile) return;
  static short block[kOggBlock];
  int got = 0;
  if (MusicHeld.bytes > 0) {
    // A link in another format: once the one before has played out, the
    // queue starts afresh in the new format, built up as at a piece's start.
    if (!QueuePlayedOut()) return;
    UnqueueAll();
    MusicBufferStats = MusicHeld.stats;
    MusicBufferTick = -3;
    memcpy(block, MusicHeld.samples, (size_t)MusicHeld.bytes);
    got = MusicHeld.bytes;
    MusicHeld.bytes = 0;
  } else if (!MayFill(*this)) {
    return;
  }
  bool broken = false;
  const int bytes = DecodeOggBlock(block, got, broken);
  const bool held = MusicHeld.bytes > 0;
  if (bytes > 0 || !held) QueueBlock(*this, block, bytes);
  if (broken) {
    MusicPlaying = 0;  // what was decoded still plays; nothing more is asked of the decoder
  } else if (bytes == 0 && !held) {
    // Back to the first sample; a piece that cannot start again ends instead
    // of queueing empty buffers for ever.
    bool again = false;
    if (MusicLoop == 1) {
      CloseOggDecoder();
      again = OpenOggDecoder();
    }
    if (!again) MusicPlaying = 0;
  }
  // While a link waits with nothing new queued, a stopped source is left
  // stopped: played again, it would start over the buffers it has finished.
  if (held && bytes == 0) {
    ApplyMusicParams();
  } else {
    KeepPlaying(*this);
  }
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
  MusicHeld.bytes = 0;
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
