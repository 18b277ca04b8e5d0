// tape_file.cpp — the recording file around the tape: its header, its
// compressed chunks, the checks that refuse a damaged, truncated, foreign or
// newer file, and the program's build ID it is tied to.
//
// Owns: ComposeRecording, ParseRecording. Leans on:
// libdeflate (inflating, crc32), TapeReadable (tape.cpp) and the dynamic
// linker's view of the program (its build-ID note). docs/Replays.md has the
// layout byte by byte.
#include <libdeflate.h>

#include <cstdio>
#include <cstring>
#include <memory>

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

bool ParseRecording(const uint8_t* data, size_t size, int game, RecordingHeader& h,
                    std::vector<uint8_t>& tape, std::string& why) {
  tape.clear();
  if (size < 12 || std::memcmp(data, kMagic, 8) != 0) {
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
  if (length < 16 || Get32(data + length - 4) != libdeflate_crc32(0, data, length - 4)) {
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
  std::unique_ptr<libdeflate_decompressor, FreeInflater> inflater(libdeflate_alloc_decompressor());
  if (!inflater) {
    why = "no memory to inflate it";
    return false;
  }
  at = length;
  for (int c = 0; c < h.chunks; c++) {
    if (size - at < kChunkHead) {
      why = Said("truncated: chunk %lld of %lld is missing", c + 1, h.chunks);
      return false;
    }
    const uint32_t stored = Get32(data + at), raw = Get32(data + at + 4);
    const uint32_t crc = Get32(data + at + 8);
    if (stored > size - at - kChunkHead) {
      why = Said("truncated: chunk %lld of %lld breaks off", c + 1, h.chunks);
      return false;
    }
    if (raw == 0 || raw > kChunkCap || tape.size() + raw > kTapeCap) {
      why = Said("damaged: chunk %lld claims %lld bytes", c + 1, raw);
      return false;
    }
    const size_t before = tape.size();
    tape.resize(before + raw);
    size_t got = 0;
    const libdeflate_result r = libdeflate_deflate_decompress(
        inflater.get(), data + at + kChunkHead, stored, &tape[before], raw, &got);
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
  if (at != size) {
    why = Said("damaged: %lld bytes follow its last chunk", (long long)(size - at));
    return false;
  }
  std::string broken;
  if (!TapeReadable(tape, broken)) {
    why = "damaged: " + broken;
    return false;
  }
  return true;
}
