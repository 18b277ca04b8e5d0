// wav.cpp — the one WAV reader: the RIFF chunk readers, the header and the
// walk over a file's chunks to its samples. Sound effects, the music stream
// and --watch's verdict on a sound all read WAV files through it, so they
// agree on what a file holds.
//
// Owns: WavTag, WavInt, WavShort, WavSkip, ReadWav, NextWavData. Leans on:
// the C library's files only (no OpenAL here: callers pick the format).
//
// Friendlier than the bare format in two ways, both on purpose: a chunk size
// that claims more than the file holds gives what is really there, and a
// "data" chunk is cut to whole sample frames. A writer that leaves out the pad
// byte after an odd-sized chunk is read as meant: the pad is skipped only when
// it is there (a zero byte; a chunk's id never starts with one).

#include <climits>

#include "platform_state.h"

namespace {

constexpr uint32_t kFmtFields = 16;  // the bytes of "fmt " read here; more are skipped

// The file's size in bytes, for files and memory streams alike (a kept
// --watch piece is one, with no descriptor to ask).
long FileSize(FILE* f) {
  const long regular = RegularFileSize(f);
  if (regular >= 0) return regular;
  const long pos = ftell(f);
  if (pos < 0 || fseek(f, 0, SEEK_END) != 0) return 0;
  const long size = ftell(f);
  fseek(f, pos, SEEK_SET);
  return size < 0 ? 0 : size;
}

// Moves to `at`, or reports that the file ends before it.
bool SeekTo(FILE* f, long at) {
  if (at < 0 || at > FileSize(f)) return false;
  return fseek(f, at, SEEK_SET) == 0;
}

// Where the chunk after one of `size` bytes whose body starts at `body`
// begins: past the pad byte after an odd size when the pad is there.
long ChunkEnd(FILE* f, long body, uint32_t size) {
  long end = body + (long)size;
  if (size % 2 == 0 || end >= FileSize(f) || fseek(f, end, SEEK_SET) != 0) return end;
  const int pad = fgetc(f);
  return pad == 0 ? end + 1 : end;
}

}  // namespace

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

void WavSkip(FILE* f, long n) {
  if (!f || n <= 0) return;
  const long pos = ftell(f), size = FileSize(f);
  if (pos < 0 || pos >= size) return;
  fseek(f, n < size - pos ? n : size - pos, SEEK_CUR);
}

// ------------------------------------------------------------------ the header and the walk
long WavFormat::FrameBytes() const {
  if (channels <= 0 || channels > 64 || bits < 8 || bits > 64) return 0;
  return (long)(bits / 8) * channels;
}

std::string ReadWav(FILE* f, WavFormat& fmt, WavData& data) {
  fmt = WavFormat{};
  data = WavData{};
  if (!f || fseek(f, 0, SEEK_SET) != 0) return "it cannot be read";
  if (WavTag(f) != "RIFF") return "it is not a RIFF file";
  WavInt(f);  // the RIFF size: the chunks themselves say where they end
  if (WavTag(f) != "WAVE") return "it is a RIFF file but not a WAVE";
  const std::string first = WavTag(f);
  if (first != "fmt ") return "its first chunk is '" + first + "', not 'fmt '";
  const uint32_t size = (uint32_t)WavInt(f);
  const long body = ftell(f);
  fmt.tag = WavShort(f);
  fmt.channels = WavShort(f);
  fmt.rate = WavInt(f);
  WavInt(f);    // byte rate
  WavShort(f);  // block align
  fmt.bits = WavShort(f);
  if (fmt.bits == kReadPastEnd) return "it breaks off in its 'fmt ' chunk";
  if (fmt.tag != 1)
    return "it is compressed (format " + std::to_string(fmt.tag) + "); only PCM plays";
  data.next = ChunkEnd(f, body, size > kFmtFields ? size : kFmtFields);
  return NextWavData(f, fmt, data);
}

std::string NextWavData(FILE* f, const WavFormat& fmt, WavData& data) {
  if (!SeekTo(f, data.next)) return "it has no 'data' chunk";
  for (;;) {
    const std::string tag = WavTag(f);
    if (tag.empty()) return "it has no 'data' chunk";
    const uint32_t claimed = (uint32_t)WavInt(f);
    if (feof(f)) return "it breaks off in a chunk's header";
    const long body = ftell(f);
    if (tag != "data") {
      if (!SeekTo(f, ChunkEnd(f, body, claimed))) return "it has no 'data' chunk";
      continue;
    }
    const long left = FileSize(f) - body;
    data.at = body;
    data.claimed = claimed;
    data.there = (long)claimed < left ? (long)claimed : left;
    data.bytes = data.there > INT_MAX ? INT_MAX : data.there;
    const long frame = fmt.FrameBytes();
    if (frame > 0) data.bytes -= data.bytes % frame;
    data.next = ChunkEnd(f, body, claimed);
    fseek(f, body, SEEK_SET);
    return "";
  }
}
