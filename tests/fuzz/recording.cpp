// recording.cpp — fuzz target: a recording file (--replay FILE, PlayReplay)
// checked as the game checks it before a replay, and when accepted, its tape
// read to the end as a replay reads it: every event, each kind of read in
// turn, the checksums, and a snapshot put in place when it starts with one.
// A refusal must say why; nothing may read past the tape. Resealed
// (TAVIK_FUZZ_RESEAL=1), a mutated file has its checksums put right first.
#include "recording.h"

#include <libdeflate.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "shell_state.h"

namespace {

// The reads a replay may ask of one event, in a fixed order; whichever the
// tape does not have there is a difference, never a crash.
void ReadEvent() {
  TapeClock(0);
  int calendar[6] = {};
  TapeCalendar(calendar);
  DeviceSnapshot devices;
  int w = 0, h = 0;
  TapeDevices(devices, w, h);
  FUZZ_CHECK(devices.text[kTextBytes - 1] == 0);
  TapeCanvas(w, h);
  TapeInt(0);
  TapeText("");
  std::vector<unsigned char> file;
  TapeFile(false, file);
}

uint32_t Get32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}

// TAVIK_FUZZ_RESEAL: what the file's checks cover put right. Each chunk takes
// the rest of the file when it claims more, and the raw size and checksum of
// what its bytes inflate to (a stored DEFLATE block, as the seed-stored-*
// files have, inflates whatever a mutation makes of it); the header counts
// the chunks there are, and at least the updates its tape holds; then the
// header's own checksum.
std::vector<uint8_t> Resealed(const uint8_t* data, size_t size) {
  std::vector<uint8_t> f(data, data + size);
  constexpr size_t kFixedHeader = 36, kChunkHead = 12;
  if (size < kFixedHeader + 4 || std::memcmp(data, "TAVIKREC", 8) != 0) return f;
  const size_t length = (size_t)f[10] | (size_t)f[11] << 8;
  if (length < kFixedHeader + 4 || length > size) return f;
  static std::vector<uint8_t> inflated(1 << 20);
  std::vector<uint8_t> tape;
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  FUZZ_CHECK(inflater != nullptr);
  uint32_t chunks = 0;
  for (size_t at = length; size - at >= kChunkHead; chunks++) {
    uint8_t* head = &f[at];
    if (Get32(head) > size - at - kChunkHead) Put32(head, (uint32_t)(size - at - kChunkHead));
    const uint32_t stored = Get32(head);
    size_t got = 0;
    if (libdeflate_deflate_decompress(inflater, head + kChunkHead, stored, inflated.data(),
                                      inflated.size(), &got) == LIBDEFLATE_SUCCESS &&
        got > 0) {
      Put32(head + 4, (uint32_t)got);
      Put32(head + 8, libdeflate_crc32(0, inflated.data(), got));
      tape.insert(tape.end(), inflated.begin(), inflated.begin() + (long)got);
    }
    at += kChunkHead + stored;
  }
  libdeflate_free_decompressor(inflater);
  Put32(&f[32], chunks);
  TapeContents contents;
  std::string why;
  if (TapeReadable(tape, why, &contents) && (int)Get32(&f[20]) < contents.updates)
    Put32(&f[20], (uint32_t)contents.updates);
  Put32(&f[length - 4], libdeflate_crc32(0, f.data(), length - 4));
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDataDir();
  std::vector<uint8_t> resealed;
  if (FuzzReseal()) {
    resealed = Resealed(data, size);
    data = resealed.data();
  }
  RecordingHeader h;
  std::string why;
  if (!ParseRecording(data, size, 550, h, TapeBytes, why)) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  TapeStartReplaying();
  std::vector<uint8_t> state;
  if (TapeTakeSnapshot(state)) {
    std::string refused;
    RestoreSnapshot(ThisGame, state, refused);
  }
  for (int events = 0; events < 1000000; events++) {
    const TapeEvent e = TapeNextEvent();
    if (e == TapeEvent::End) break;
    TapePeekClock();
    ReadEvent();
    if (e == TapeEvent::Update) TapeCheck(0);
  }
  FUZZ_CHECK(Tape.at <= TapeBytes.size());
  TapeStop();
  return 0;
}
