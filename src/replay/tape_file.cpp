// tape_file.cpp — the recording file around the tape: its header, its
// compressed chunks, the checks that refuse a damaged, truncated, foreign or
// newer file, and the program's build ID it is tied to.
//
// Owns: ComposeRecording, ParseRecording, ReadRecording, RecordingEndsEarly.
// Leans on: libdeflate (inflating, crc32), TapeReadable (tape.cpp) and the
// os room's files (OpenRegularFile, RegularFileSize). docs/Replays.md has the
// layout byte by byte.
#include <libdeflate.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform_state.h"
#include "recording.h"

namespace {

constexpr char kMagic[8] = {'T', 'A', 'V', 'I', 'K', 'R', 'E', 'C'};
constexpr size_t kFixedHeader = 36;  // magic ... chunk count
constexpr size_t kChunkHead = 12;    // stored size, raw size, crc32 of the raw bytes
// What a file may claim before it is believed: no chunk inflates past this,
// and no tape past the total.
constexpr uint32_t kChunkCap = 64u << 20;
constexpr size_t kTapeCap = 1u << 30;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i)));
}
uint32_t Get16(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
uint32_t Get32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
void PutText(std::vector<uint8_t>& out, const std::string& s) {
  const size_t n = s.size() < 255 ? s.size() : 255;
  out.push_back((uint8_t)n);
  out.insert(out.end(), s.begin(), s.begin() + (long)n);
}

std::string Said(const char* format, long long a, long long b = 0) {
  char line[160];
  snprintf(line, sizeof(line), format, a, b);
  return line;
}

struct FreeInflater {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::vector<uint8_t> ComposeRecording(const RecordingHeader& h,
                                      const std::vector<uint8_t>& chunks) {
  std::vector<uint8_t> out(kMagic, kMagic + 8);
  Put16(out, (uint32_t)h.format);
  Put16(out, 0);  // the header's length, filled in below
  Put32(out, h.flags);
  Put32(out, (uint32_t)h.game);
  Put32(out, (uint32_t)h.updates);
  Put32(out, (uint32_t)h.playMs);
  Put32(out, (uint32_t)h.seed);
  Put32(out, (uint32_t)h.chunks);
  PutText(out, h.framework);
  PutText(out, h.title);
  PutText(out, h.build);
  const size_t length = out.size() + 4;
  out[10] = (uint8_t)length;
  out[11] = (uint8_t)(length >> 8);
  Put32(out, libdeflate_crc32(0, out.data(), out.size()));
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

// ------------------------------------------------------------------ reading a file
namespace {

// Where a recording's bytes come from: bytes in hand, or a file read a piece
// at a time. View gives n bytes at an offset, or null when they cannot be
// read; a file's pieces go into scratch.
class Source {
 public:
  explicit Source(size_t size) : size_(size) {}
  virtual ~Source() = default;
  size_t Size() const { return size_; }
  virtual const uint8_t* View(size_t at, size_t n, std::vector<uint8_t>& scratch) = 0;

 private:
  size_t size_;
};

class BytesSource : public Source {
 public:
  BytesSource(const uint8_t* data, size_t size) : Source(size), data_(data) {}
  const uint8_t* View(size_t at, size_t n, std::vector<uint8_t>&) override {
    return at <= Size() && n <= Size() - at ? data_ + at : nullptr;
  }

 private:
  const uint8_t* data_;
};

class FileSource : public Source {
 public:
  FileSource(FILE* f, size_t size) : Source(size), f_(f) {}
  const uint8_t* View(size_t at, size_t n, std::vector<uint8_t>& scratch) override {
    if (at > Size() || n > Size() - at) return nullptr;
    scratch.resize(n);
    if (std::fseek(f_, (long)at, SEEK_SET) != 0) return nullptr;
    // Shorter than it was: cut while being read.
    return std::fread(scratch.data(), 1, n, f_) == n ? scratch.data() : nullptr;
  }

 private:
  FILE* f_;
};

// The most a chunk's compressed bytes may take for its raw size: more than
// any compressor writes, even for bytes that do not compress.
size_t StoredCap(uint32_t raw) { return (size_t)raw + raw / 64 + 1024; }

bool Parse(Source& src, int game, RecordingHeader& h, std::vector<uint8_t>& tape,
           std::string& why) {
  tape.clear();
  const size_t size = src.Size();
  std::vector<uint8_t> scratch;
  const uint8_t* data = src.View(0, size < 12 ? size : 12, scratch);
  if (!data || size < 12 || std::memcmp(data, kMagic, 8) != 0) {
    why = "not a TavikFrame recording";
    return false;
  }
  // The magic, the format, the header's length and its closing checksum keep
  // their places in every format, so a newer file is told from a damaged one.
  h.format = (int)Get16(data + 8);
  const size_t length = Get16(data + 10);
  if (length > size) {
    why = Said("truncated: its header needs %lld bytes, the file has %lld", (long long)length,
               (long long)size);
    return false;
  }
  if (length < 16 || !(data = src.View(0, length, scratch)) ||
      Get32(data + length - 4) != libdeflate_crc32(0, data, length - 4)) {
    why = "damaged: its header fails its checksum";
    return false;
  }
  if (h.format > kRecordingFormat) {
    why = Said("made by a newer TavikFrame (format %lld; this one reads format %lld)", h.format,
               kRecordingFormat);
    return false;
  }
  if (h.format < 1 || length < kFixedHeader + 3 + 4) {
    why = "damaged: its header is too short";
    return false;
  }
  h.flags = Get32(data + 12);
  h.game = (int)Get32(data + 16);
  h.updates = (int)Get32(data + 20);
  h.playMs = (int)Get32(data + 24);
  h.seed = (int)Get32(data + 28);
  h.chunks = (int)Get32(data + 32);
  size_t at = kFixedHeader;
  for (std::string* s : {&h.framework, &h.title, &h.build}) {
    const size_t n = at < length - 4 ? data[at] : 0;
    if (at >= length - 4 || at + 1 + n > length - 4) {
      why = "damaged: its header's texts overrun it";
      return false;
    }
    s->assign((const char*)data + at + 1, n);
    at += 1 + n;
  }
  if (h.game != game) {
    why = Said("a recording of game %lld, not of this game (%lld)", h.game, game);
    if (!h.title.empty()) why += " - it is " + h.title + "'s";
    return false;
  }
  if (h.updates < 0 || h.chunks < 0) {
    why = Said("damaged: its header counts %lld updates in %lld chunks", h.updates, h.chunks);
    return false;
  }

  // The chunks' heads first: what they claim is checked against the file's
  // size and the caps before a byte is inflated.
  size_t total = 0;
  at = length;
  for (int c = 0; c < h.chunks; c++) {
    const uint8_t* head = src.View(at, kChunkHead, scratch);
    if (!head) {
      why = Said("truncated: chunk %lld of %lld is missing", c + 1, h.chunks);
      return false;
    }
    const uint32_t stored = Get32(head), raw = Get32(head + 4);
    if (stored > size - at - kChunkHead) {
      why = Said("truncated: chunk %lld of %lld breaks off", c + 1, h.chunks);
      return false;
    }
    if (raw == 0 || raw > kChunkCap || total + raw > kTapeCap || stored > StoredCap(raw)) {
      why = Said("damaged: chunk %lld claims %lld bytes", c + 1, raw);
      return false;
    }
    total += raw;
    at += kChunkHead + stored;
  }
  if (at != size) {
    why = Said("damaged: %lld bytes follow its last chunk", (long long)(size - at));
    return false;
  }

  std::unique_ptr<libdeflate_decompressor, FreeInflater> inflater(libdeflate_alloc_decompressor());
  if (!inflater) {
    why = "no memory to inflate it";
    return false;
  }
  tape.reserve(total);
  at = length;
  for (int c = 0; c < h.chunks; c++) {
    const uint8_t* head = src.View(at, kChunkHead, scratch);
    const uint32_t stored = head ? Get32(head) : 0, raw = head ? Get32(head + 4) : 0;
    const uint32_t crc = head ? Get32(head + 8) : 0;
    const uint8_t* packed = head ? src.View(at + kChunkHead, stored, scratch) : nullptr;
    if (!packed) {
      why = Said("truncated: chunk %lld of %lld cannot be read", c + 1, h.chunks);
      return false;
    }
    const size_t before = tape.size();
    tape.resize(before + raw);
    size_t got = 0;
    const libdeflate_result r =
        libdeflate_deflate_decompress(inflater.get(), packed, stored, &tape[before], raw, &got);
    if (r != LIBDEFLATE_SUCCESS || got != raw) {
      why = Said("damaged: chunk %lld does not inflate", c + 1);
      return false;
    }
    if (libdeflate_crc32(0, &tape[before], raw) != crc) {
      why = Said("damaged: chunk %lld fails its checksum", c + 1);
      return false;
    }
    at += kChunkHead + stored;
  }
  std::string broken;
  TapeContents contents;
  if (!TapeReadable(tape, broken, &contents)) {
    why = "damaged: " + broken;
    return false;
  }
  h.tapeUpdates = contents.updates;
  h.tapeEnds = contents.ends;
  if (h.tapeUpdates > h.updates) {
    why = Said("damaged: its header counts %lld updates, its tape holds %lld", h.updates,
               h.tapeUpdates);
    return false;
  }
  return true;
}

// Refused, with the tape given back: the memory a big file's tape took is
// returned at once.
bool Checked(Source& src, int game, RecordingHeader& h, std::vector<uint8_t>& tape,
             std::string& why) {
  bool ok = false;
  try {
    ok = Parse(src, game, h, tape, why);
  } catch (const std::bad_alloc&) {
    why = "there is not enough memory to hold its tape";
  }
  if (!ok) std::vector<uint8_t>().swap(tape);
  return ok;
}

}  // namespace

bool RecordingEndsEarly(const RecordingHeader& h) {
  return h.tapeUpdates < h.updates || ((h.flags & kRecordingFinished) && !h.tapeEnds);
}

bool ParseRecording(const uint8_t* data, size_t size, int game, RecordingHeader& h,
                    std::vector<uint8_t>& tape, std::string& why) {
  BytesSource src(data, size);
  return Checked(src, game, h, tape, why);
}

bool ReadRecording(const char* path, int game, RecordingHeader& h, std::vector<uint8_t>& tape,
                   std::string& why) {
  tape.clear();
  errno = 0;
  FILE* f = OpenRegularFile(path);
  if (!f) {
    why = errno ? strerror(errno) : "not a regular file";
    return false;
  }
  bool ok = false;
  const long size = RegularFileSize(f);
  if (size < 0) {
    why = errno ? strerror(errno) : "not a regular file";
  } else {
    FileSource src(f, (size_t)size);
    ok = Checked(src, game, h, tape, why);
  }
  fclose(f);
  return ok;
}
