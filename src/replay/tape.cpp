// tape.cpp — the tape of a play: its entries, kept while recording and given
// back while replaying, and the seams' side of it.
//
// Owns: Tape, TapeBytes, TapeDevicesBefore, TapeDifferenceText, the entry
// codec, the events, the checksums' comparison and the seams (TapeClock ...
// TapeFile). Leans on: libdeflate (chunks, crc32) and tape_file.cpp for the
// file around the tape.
//
// An entry is a tag byte and its value. Numbers are unsigned LEB128
// varints, signed ones zigzag-coded first; a value is most often stored as
// its difference from the last value of its kind, and a run of reads that
// all give the last value again is one Repeat entry. So a minute of play is
// mostly small repeated patterns, which the chunks' compression takes to a
// few bytes an update.
#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform_state.h"
#include "recording.h"

TapeState Tape;
std::vector<unsigned char> TapeBytes;
std::vector<unsigned char> TapeChunks;
std::vector<unsigned char> TapeDevicesBefore;
std::string TapeDifferenceText;

namespace {

bool IsEvent(int tag) { return tag >= kTagUpdate && tag <= kTagEnd; }
bool Repeatable(int tag) {
  return tag == kTagClock || tag == kTagCalendar || tag == kTagDevices || tag == kTagCanvas;
}

// The most a text or a file on the tape may hold.
constexpr size_t kTapeValueCap = 64u << 20;

// ------------------------------------------------------------------ writing
void PutByte(uint8_t b) { TapeBytes.push_back(b); }
void PutVarint(uint64_t v) {
  while (v >= 0x80) {
    PutByte((uint8_t)(v | 0x80));
    v >>= 7;
  }
  PutByte((uint8_t)v);
}
uint64_t Zigzag(int64_t v) { return ((uint64_t)v << 1) ^ (uint64_t)(v >> 63); }
int64_t Unzigzag(uint64_t v) { return (int64_t)(v >> 1) ^ -(int64_t)(v & 1); }
void PutSigned(int64_t v) { PutVarint(Zigzag(v)); }
void PutBytes(const void* p, size_t n) {
  const uint8_t* b = (const uint8_t*)p;
  TapeBytes.insert(TapeBytes.end(), b, b + n);
}

void FlushRepeat() {
  if (Tape.repeatCount <= 0) return;
  PutByte(kTagRepeat);
  PutByte((uint8_t)Tape.repeatTag);
  PutVarint((uint64_t)Tape.repeatCount);
  Tape.repeatTag = 0;
  Tape.repeatCount = 0;
}

// The last value of a kind read again: counted, written when the run ends.
void PutRepeat(int tag) {
  if (Tape.repeatCount > 0 && Tape.repeatTag != tag) FlushRepeat();
  Tape.repeatTag = tag;
  Tape.repeatCount++;
}

void PutTag(int tag) {
  FlushRepeat();
  PutByte((uint8_t)tag);
}

// ------------------------------------------------------------------ reading
// A cursor over a tape; the replay's is Tape.at over TapeBytes, a check of a
// whole file runs one over a copy.
struct Reader {
  const std::vector<uint8_t>& bytes;
  size_t& at;
  bool ok = true;

  bool More() const { return at < bytes.size(); }
  uint8_t Byte() {
    if (at >= bytes.size()) {
      ok = false;
      return 0;
    }
    return bytes[at++];
  }
  uint64_t Varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = Byte();
      if (!ok) return 0;
      v |= (uint64_t)(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  int64_t Signed() { return Unzigzag(Varint()); }
  int Int32() {
    const int64_t v = Signed();
    if (v < INT32_MIN || v > INT32_MAX) ok = false;
    return ok ? (int)v : 0;
  }
  // n bytes, or none when fewer are left.
  const uint8_t* Take(size_t n) {
    if (n > bytes.size() - at) {
      ok = false;
      return nullptr;
    }
    const uint8_t* p = bytes.data() + at;
    at += n;
    return p;
  }
  size_t Length() {
    const uint64_t n = Varint();
    if (n > kTapeValueCap || n > bytes.size() - at) ok = false;
    return ok ? (size_t)n : 0;
  }
};

// The last value of a kind moved by its kept difference; false when the sum
// leaves the int range. No recorder writes such a difference, but a tape's
// difference may be any 64-bit number.
bool Moved(int last, int64_t delta, int& out) {
  if (delta < (int64_t)INT32_MIN - last || delta > (int64_t)INT32_MAX - last) return false;
  out = (int)(last + delta);
  return true;
}

// A whole tape's check follows the values its differences build, as a
// replay does, so that none may leave the int range.
struct TapeSums {
  int clock = 0;
  int calendar[6] = {};
  int canvas[2] = {};
  bool overflow = false;
};

// Applies the difference runs of a Devices entry to base (when given) or
// just checks them (when not).
bool ReadDeviceDifference(Reader& r, uint8_t* base) {
  const uint64_t runs = r.Varint();
  size_t pos = 0;
  for (uint64_t i = 0; r.ok && i < runs; i++) {
    const uint64_t skip = r.Varint(), len = r.Varint();
    if (!r.ok || skip > kDeviceRecordBytes - pos || len > kDeviceRecordBytes - pos - skip)
      return false;
    pos += (size_t)skip;
    const uint8_t* p = r.Take((size_t)len);
    if (!p) return false;
    if (base) std::memcpy(base + pos, p, (size_t)len);
    pos += (size_t)len;
  }
  return r.ok;
}

// Moves past one entry whose tag has been read; false when it does not read,
// or, with sums given, when a value it moves leaves the int range.
bool SkipEntry(Reader& r, int tag, TapeSums* sums = nullptr) {
  TapeSums unused;
  TapeSums& v = sums ? *sums : unused;
  const auto move = [&](int& value) {
    const int64_t delta = r.Signed();
    if (r.ok && !Moved(value, delta, value)) v.overflow = true;
  };
  switch (tag) {
    case kTagClock: move(v.clock); break;
    case kTagCalendar:
      for (int& field : v.calendar) move(field);
      break;
    case kTagDevices: return ReadDeviceDifference(r, nullptr);
    case kTagCanvas:
      for (int& side : v.canvas) move(side);
      break;
    case kTagInt: r.Int32(); break;
    case kTagText: r.Take(r.Length()); break;
    case kTagFile:
      r.Byte();
      r.Take(r.Length());
      break;
    case kTagRepeat: {
      const int kind = r.Byte();
      const uint64_t n = r.Varint();
      if (!Repeatable(kind) || n == 0 || n > INT32_MAX) return false;
      break;
    }
    case kTagCheck: r.Byte(); break;
    case kTagCheckWhole: r.Take(4); break;
    case kTagSnapshot: r.Take(r.Length()); break;
    default:
      if (!IsEvent(tag)) return false;
  }
  return r.ok && !(sums && sums->overflow);
}

Reader Replay() { return Reader{TapeBytes, Tape.at}; }

const char* KindName(int tag) {
  switch (tag) {
    case kTagClock: return "the clock";
    case kTagCalendar: return "the calendar";
    case kTagDevices: return "the devices";
    case kTagCanvas: return "the window's size";
    case kTagInt: return "a result";
    case kTagText: return "a text";
    case kTagFile: return "a file";
    case (int)TapeEvent::Update: return "an update";
    case (int)TapeEvent::Poll: return "a poll";
    case (int)TapeEvent::Render: return "a render";
    case (int)TapeEvent::LoopEnd: return "the game loop's end";
    case (int)TapeEvent::End: return "its end";
    case kTagCheck:
    case kTagCheckWhole: return "the end of an update";
    default: return "something else";
  }
}

void Broken() {
  if (!Tape.broken) TapeDiffers("the tape cannot be read on");
  Tape.broken = 1;
}

// The next entry's tag, not taken; 0 at the end of the tape.
int PeekTag() { return Tape.at < TapeBytes.size() ? TapeBytes[Tape.at] : 0; }

// Replaying: whether the play's read of this kind finds one on the tape. A
// repeat of the kind gives the last value again (sets same); a read the tape
// does not have there is a difference, and the last value stands in.
bool Take(int tag, bool& same) {
  same = false;
  if (Tape.broken) return false;
  if (Tape.repeatCount > 0) {
    if (Tape.repeatTag == tag) {
      Tape.repeatCount--;
      same = true;
      return true;
    }
    TapeDiffers(std::string("the play read ") + KindName(tag) + " where the recording read " +
                KindName(Tape.repeatTag));
    return false;
  }
  const int next = PeekTag();
  if (next == tag) {
    Tape.at++;
    return true;
  }
  if (next == kTagRepeat) {
    const size_t at = Tape.at;
    Reader r = Replay();
    r.Byte();
    const int kind = r.Byte();
    const uint64_t n = r.Varint();
    if (!r.ok || !Repeatable(kind) || n == 0 || n > INT32_MAX) {
      Broken();
      return false;
    }
    if (kind == tag) {
      Tape.repeatTag = kind;
      Tape.repeatCount = (int)n - 1;
      same = true;
      return true;
    }
    Tape.at = at;
    TapeDiffers(std::string("the play read ") + KindName(tag) + " where the recording read " +
                KindName(kind));
    return false;
  }
  TapeDiffers(std::string("the play read ") + KindName(tag) + " where the recording has " +
              KindName(next));
  return false;
}

// Replaying: moves past the rest of the event's reads that the replay did not
// make; true when there were none.
bool SkipUnread() {
  bool none = Tape.repeatCount == 0;
  Tape.repeatCount = 0;
  while (!Tape.broken && Tape.at < TapeBytes.size()) {
    const int tag = PeekTag();
    if (IsEvent(tag) || tag == kTagCheck || tag == kTagCheckWhole) break;
    Reader r = Replay();
    r.Byte();
    if (!SkipEntry(r, tag)) Broken();
    none = false;
  }
  return none;
}

std::vector<uint8_t>& DevicesBefore() {
  if (TapeDevicesBefore.size() != kDeviceRecordBytes)
    TapeDevicesBefore.assign(kDeviceRecordBytes, 0);
  return TapeDevicesBefore;
}

// ------------------------------------------------------------------ little-endian fields
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
void PutFloat(uint8_t*& p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  Put32(p, u);
  p += 4;
}
float GetFloat(const uint8_t*& p) {
  const uint32_t u = Get32(p);
  p += 4;
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
void PutDouble(uint8_t*& p, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  Put32(p, (uint32_t)u);
  Put32(p + 4, (uint32_t)(u >> 32));
  p += 8;
}
double GetDouble(const uint8_t*& p) {
  const uint64_t u = Get32(p) | (uint64_t)Get32(p + 4) << 32;
  p += 8;
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
// A text field of n bytes: the text to its end, then zeros, so that what
// follows the end never differs between two polls.
void PutText(uint8_t*& p, const char* text, size_t n) {
  const size_t len = strnlen(text, n);
  std::memcpy(p, text, len);
  std::memset(p + len, 0, n - len);
  p += n;
}

}  // namespace

// ------------------------------------------------------------------ devices as bytes
void PackDevices(const DeviceSnapshot& s, int canvasW, int canvasH, uint8_t* out) {
  uint8_t* p = out;
  std::memcpy(p, s.keys, kKeyCodes);
  p += kKeyCodes;
  std::memcpy(p, s.keyPresses, kKeyCodes);
  p += kKeyCodes;
  std::memcpy(p, s.mouse, kMouseButtons);
  p += kMouseButtons;
  std::memcpy(p, s.mousePresses, kMouseButtons);
  p += kMouseButtons;
  PutFloat(p, s.wheelX);
  PutFloat(p, s.wheelY);
  PutText(p, s.text, kTextBytes);
  PutDouble(p, s.cursorX);
  PutDouble(p, s.cursorY);
  *p++ = s.focused ? 1 : 0;
  *p++ = s.closeRequest ? 1 : 0;
  Put32(p, (uint32_t)s.monitorW);
  Put32(p + 4, (uint32_t)s.monitorH);
  p += 8;
  for (const PadSnapshot& pad : s.pads) {
    *p++ = pad.present ? 1 : 0;
    PutText(p, pad.name, sizeof(pad.name));
    *p++ = (uint8_t)(pad.axisCount < 0            ? 0
                     : pad.axisCount > kPadInputs ? kPadInputs
                                                  : pad.axisCount);
    for (float a : pad.axes) PutFloat(p, a);
    *p++ = (uint8_t)(pad.buttonCount < 0            ? 0
                     : pad.buttonCount > kPadInputs ? kPadInputs
                                                    : pad.buttonCount);
    std::memcpy(p, pad.buttons, kPadInputs);
    p += kPadInputs;
  }
  Put32(p, (uint32_t)canvasW);
  Put32(p + 4, (uint32_t)canvasH);
  p += 8;
}

void UnpackDevices(const uint8_t* in, DeviceSnapshot& s, int& canvasW, int& canvasH) {
  const uint8_t* p = in;
  s = DeviceSnapshot{};
  std::memcpy(s.keys, p, kKeyCodes);
  p += kKeyCodes;
  std::memcpy(s.keyPresses, p, kKeyCodes);
  p += kKeyCodes;
  std::memcpy(s.mouse, p, kMouseButtons);
  p += kMouseButtons;
  std::memcpy(s.mousePresses, p, kMouseButtons);
  p += kMouseButtons;
  s.wheelX = GetFloat(p);
  s.wheelY = GetFloat(p);
  std::memcpy(s.text, p, kTextBytes);
  s.text[kTextBytes - 1] = 0;
  p += kTextBytes;
  s.cursorX = GetDouble(p);
  s.cursorY = GetDouble(p);
  s.focused = *p++;
  s.closeRequest = *p++;
  s.monitorW = (int)Get32(p);
  s.monitorH = (int)Get32(p + 4);
  p += 8;
  for (PadSnapshot& pad : s.pads) {
    pad.present = *p++;
    std::memcpy(pad.name, p, sizeof(pad.name));
    pad.name[sizeof(pad.name) - 1] = 0;
    p += sizeof(pad.name);
    pad.axisCount = *p++;
    if (pad.axisCount > kPadInputs) pad.axisCount = kPadInputs;
    for (float& a : pad.axes) a = GetFloat(p);
    pad.buttonCount = *p++;
    if (pad.buttonCount > kPadInputs) pad.buttonCount = kPadInputs;
    std::memcpy(pad.buttons, p, kPadInputs);
    p += kPadInputs;
  }
  canvasW = (int)Get32(p);
  canvasH = (int)Get32(p + 4);
}

// ------------------------------------------------------------------ the loop's side
void TapeStartRecording() {
  Tape = TapeState{};
  Tape.mode = kTapeRecording;
  TapeBytes.clear();
  TapeChunks.clear();
  TapeDevicesBefore.assign(kDeviceRecordBytes, 0);
  TapeDifferenceText.clear();
}

void TapeStartReplaying() {
  Tape = TapeState{};
  Tape.mode = kTapeReplaying;
  TapeDevicesBefore.assign(kDeviceRecordBytes, 0);
  TapeDifferenceText.clear();
}

void TapeStop() {
  if (Tape.mode == kTapeRecording) {
    PutTag((int)TapeEvent::End);
    TapeCloseChunk();
  }
  Tape.mode = kTapeOff;
}

void TapeMark(TapeEvent e) {
  if (Tape.mode != kTapeRecording) return;
  PutTag((int)e);
  if (e == TapeEvent::Update) Tape.updates++;
}

TapeEvent TapeNextEvent() {
  if (Tape.mode != kTapeReplaying) return TapeEvent::End;
  if (!SkipUnread()) TapeDiffers("the play read less than the recording");
  if (Tape.broken || Tape.at >= TapeBytes.size()) return TapeEvent::End;
  const int tag = PeekTag();
  if (tag == kTagCheck || tag == kTagCheckWhole) {
    // An update's end the replay did not reach (it ended sooner).
    Reader r = Replay();
    r.Byte();
    if (!SkipEntry(r, tag)) Broken();
    return TapeNextEvent();
  }
  Tape.at++;
  if (tag == (int)TapeEvent::Update) Tape.updates++;
  return (TapeEvent)tag;
}

bool TapeTakeLoopEnd() {
  if (Tape.mode != kTapeReplaying || Tape.broken) return false;
  if (!SkipUnread()) TapeDiffers("the play read less than the recording");
  if (PeekTag() != (int)TapeEvent::LoopEnd) {
    TapeDiffers("the game loop ended where the recording has " + std::string(KindName(PeekTag())));
    return false;
  }
  Tape.at++;
  return true;
}

void TapeCheck(uint32_t crc) {
  if (Tape.mode == kTapeOff) return;
  const bool whole = Tape.updates % kTapeSecondUpdates == 0;
  uint8_t bytes[4];
  Put32(bytes, crc);
  Tape.crcChain = libdeflate_crc32(Tape.crcChain, bytes, 4);
  const uint32_t chain = Tape.crcChain;
  if (whole) Tape.crcChain = 0;
  if (Tape.mode == kTapeRecording) {
    if (whole) {
      PutTag(kTagCheckWhole);
      uint8_t c[4];
      Put32(c, chain);
      PutBytes(c, 4);
    } else {
      PutTag(kTagCheck);
      PutByte((uint8_t)crc);
    }
    return;
  }
  if (!SkipUnread()) TapeDiffers("the play read less than the recording");
  if (Tape.broken) return;
  if (Tape.at >= TapeBytes.size()) {
    TapeDiffers("the update ended where the recording has its end");
    return;
  }
  Reader r = Replay();
  const int tag = r.Byte();
  if (tag == kTagCheck) {
    const uint8_t kept = r.Byte();
    if (r.ok && kept != (uint8_t)crc) TapeDiffers("the state differs from the recording's");
  } else if (tag == kTagCheckWhole) {
    const uint8_t* kept = r.Take(4);
    if (r.ok && Get32(kept) != chain) TapeDiffers("the state differs from the recording's");
  } else {
    Tape.at--;
    TapeDiffers("the update ended where the recording has " + std::string(KindName(tag)));
  }
  if (!r.ok) Broken();
}

void TapeCloseChunk() {
  FlushRepeat();
  if (TapeBytes.empty()) return;
  libdeflate_compressor* c = libdeflate_alloc_compressor(9);
  if (!c) return;  // memory is short: the chunk stays open and grows
  const size_t bound = libdeflate_deflate_compress_bound(c, TapeBytes.size());
  std::vector<uint8_t> out(12 + bound);
  const size_t n =
      libdeflate_deflate_compress(c, TapeBytes.data(), TapeBytes.size(), &out[12], bound);
  libdeflate_free_compressor(c);
  if (n == 0) return;
  Put32(&out[0], (uint32_t)n);
  Put32(&out[4], (uint32_t)TapeBytes.size());
  Put32(&out[8], libdeflate_crc32(0, TapeBytes.data(), TapeBytes.size()));
  TapeChunks.insert(TapeChunks.end(), out.begin(), out.begin() + 12 + n);
  Tape.chunks++;
  TapeBytes.clear();
}

int TapeUpdatesSoFar() { return Tape.updates; }

int TapePeekClock() {
  if (Tape.mode != kTapeReplaying || Tape.broken) return Tape.clock;
  if (Tape.repeatCount > 0 && Tape.repeatTag == kTagClock) return Tape.clock;
  size_t at = Tape.at;
  Reader r{TapeBytes, at};
  while (r.More()) {
    const int tag = r.Byte();
    if (tag == kTagClock) {
      int v = Tape.clock;
      const int64_t delta = r.Signed();
      return r.ok && Moved(Tape.clock, delta, v) ? v : Tape.clock;
    }
    if (tag == kTagRepeat && r.More() && TapeBytes[at] == kTagClock) return Tape.clock;
    if (!SkipEntry(r, tag)) break;
  }
  return Tape.clock;
}

void TapePutSnapshot(const std::vector<uint8_t>& bytes) {
  if (Tape.mode != kTapeRecording) return;
  PutTag(kTagSnapshot);
  PutVarint(bytes.size());
  PutBytes(bytes.data(), bytes.size());
}

bool TapeTakeSnapshot(std::vector<uint8_t>& bytes) {
  if (Tape.mode != kTapeReplaying || PeekTag() != kTagSnapshot) return false;
  Reader r = Replay();
  r.Byte();
  const size_t n = r.Length();
  const uint8_t* p = r.Take(n);
  if (!r.ok) return false;
  bytes.assign(p, p + n);
  return true;
}

int TapeDifferenceAt() { return Tape.differsAt; }
const std::string& TapeDifference() { return TapeDifferenceText; }

void TapeDiffers(const std::string& what) {
  if (Tape.differsAt >= 0) return;
  Tape.differsAt = Tape.updates;
  TapeDifferenceText = what;
  if (Tape.updates == 0)
    fprintf(stderr, "TavikFrame: the replay differs from the recording at start-up: %s\n",
            what.c_str());
  else
    fprintf(stderr, "TavikFrame: the replay differs from the recording at update %d: %s\n",
            Tape.updates, what.c_str());
}

TapeQuiet::TapeQuiet() { Tape.quiet++; }
TapeQuiet::~TapeQuiet() { Tape.quiet--; }

bool TapeRecording() { return Tape.mode == kTapeRecording && Tape.quiet == 0; }
bool TapeReplaying() { return Tape.mode == kTapeReplaying && Tape.quiet == 0; }

// ------------------------------------------------------------------ the seams
int TapeClock(int live) {
  if (TapeRecording()) {
    if (live == Tape.clock) {
      PutRepeat(kTagClock);
    } else {
      PutTag(kTagClock);
      PutSigned((int64_t)live - Tape.clock);
    }
    Tape.clock = live;
    return live;
  }
  if (!TapeReplaying()) return live;
  bool same = false;
  if (Take(kTagClock, same) && !same) {
    Reader r = Replay();
    const int64_t delta = r.Signed();
    if (!r.ok || !Moved(Tape.clock, delta, Tape.clock)) Broken();
  }
  return Tape.clock;
}

void TapeCalendar(int fields[6]) {
  if (TapeRecording()) {
    if (std::memcmp(fields, Tape.calendar, sizeof(Tape.calendar)) == 0) {
      PutRepeat(kTagCalendar);
    } else {
      PutTag(kTagCalendar);
      for (int k = 0; k < 6; k++) PutSigned((int64_t)fields[k] - Tape.calendar[k]);
      std::memcpy(Tape.calendar, fields, sizeof(Tape.calendar));
    }
    return;
  }
  if (!TapeReplaying()) return;
  bool same = false;
  if (Take(kTagCalendar, same) && !same) {
    Reader r = Replay();
    int next[6];
    for (int k = 0; k < 6; k++) {
      const int64_t delta = r.Signed();
      if (!Moved(Tape.calendar[k], delta, next[k])) r.ok = false;
    }
    if (r.ok)
      std::memcpy(Tape.calendar, next, sizeof(next));
    else
      Broken();
  }
  std::memcpy(fields, Tape.calendar, sizeof(Tape.calendar));
}

void TapeDevices(DeviceSnapshot& s, int& canvasW, int& canvasH) {
  std::vector<uint8_t>& before = DevicesBefore();
  if (TapeRecording()) {
    uint8_t now[kDeviceRecordBytes];
    PackDevices(s, canvasW, canvasH, now);
    if (std::memcmp(now, before.data(), kDeviceRecordBytes) == 0) {
      PutRepeat(kTagDevices);
      return;
    }
    // Runs of changed bytes; a gap of a few unchanged bytes stays inside a
    // run, since a new run costs more than the bytes it would skip.
    struct Run {
      size_t at, len;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < kDeviceRecordBytes;) {
      if (now[i] == before[i]) {
        i++;
        continue;
      }
      size_t end = i + 1, same = 0;
      while (end < kDeviceRecordBytes && same < 4) {
        same = now[end] == before[end] ? same + 1 : 0;
        end++;
      }
      const size_t len = end - i - same;
      runs.push_back({i, len});
      i += len;
    }
    PutTag(kTagDevices);
    PutVarint(runs.size());
    size_t pos = 0;
    for (const Run& r : runs) {
      PutVarint(r.at - pos);
      PutVarint(r.len);
      PutBytes(now + r.at, r.len);
      pos = r.at + r.len;
    }
    std::memcpy(before.data(), now, kDeviceRecordBytes);
    return;
  }
  if (!TapeReplaying()) return;
  bool same = false;
  if (Take(kTagDevices, same) && !same) {
    Reader r = Replay();
    std::vector<uint8_t> next = before;
    if (ReadDeviceDifference(r, next.data()))
      before.swap(next);
    else
      Broken();
  }
  UnpackDevices(before.data(), s, canvasW, canvasH);
}

void TapeCanvas(int& w, int& h) {
  if (TapeRecording()) {
    if (w == Tape.canvas[0] && h == Tape.canvas[1]) {
      PutRepeat(kTagCanvas);
    } else {
      PutTag(kTagCanvas);
      PutSigned((int64_t)w - Tape.canvas[0]);
      PutSigned((int64_t)h - Tape.canvas[1]);
      Tape.canvas[0] = w;
      Tape.canvas[1] = h;
    }
    return;
  }
  if (!TapeReplaying()) return;
  bool same = false;
  if (Take(kTagCanvas, same) && !same) {
    Reader r = Replay();
    const int64_t dw = r.Signed(), dh = r.Signed();
    int w2 = 0, h2 = 0;
    if (r.ok && Moved(Tape.canvas[0], dw, w2) && Moved(Tape.canvas[1], dh, h2)) {
      Tape.canvas[0] = w2;
      Tape.canvas[1] = h2;
    } else {
      Broken();
    }
  }
  w = Tape.canvas[0];
  h = Tape.canvas[1];
}

int TapeInt(int live) {
  if (TapeRecording()) {
    PutTag(kTagInt);
    PutSigned(live);
    return live;
  }
  if (!TapeReplaying()) return live;
  bool same = false;
  if (!Take(kTagInt, same)) return live;
  Reader r = Replay();
  const int v = r.Int32();
  if (!r.ok) Broken();
  return v;
}

std::string TapeText(const std::string& live) {
  if (TapeRecording()) {
    PutTag(kTagText);
    PutVarint(live.size());
    PutBytes(live.data(), live.size());
    return live;
  }
  if (!TapeReplaying()) return live;
  bool same = false;
  if (!Take(kTagText, same)) return "";
  Reader r = Replay();
  const size_t n = r.Length();
  const uint8_t* p = r.Take(n);
  if (!r.ok) {
    Broken();
    return "";
  }
  return std::string((const char*)p, n);
}

bool TapeFile(bool found, std::vector<unsigned char>& bytes) {
  if (TapeRecording()) {
    PutTag(kTagFile);
    PutByte(found ? 1 : 0);
    PutVarint(found ? bytes.size() : 0);
    if (found) PutBytes(bytes.data(), bytes.size());
    return found;
  }
  if (!TapeReplaying()) return found;
  bytes.clear();
  bool same = false;
  if (!Take(kTagFile, same)) return false;
  Reader r = Replay();
  const bool was = r.Byte() != 0;
  const size_t n = r.Length();
  const uint8_t* p = r.Take(n);
  if (!r.ok) {
    Broken();
    return false;
  }
  bytes.assign(p, p + n);
  return was;
}

// ------------------------------------------------------------------ a whole tape
bool TapeReadable(const std::vector<uint8_t>& tape, std::string& why, TapeContents* contents) {
  size_t at = 0;
  Reader r{tape, at};
  TapeSums sums;
  int updates = 0;
  bool ended = false;
  while (r.More()) {
    const size_t start = at;
    const int tag = r.Byte();
    if (ended) {
      why = "it goes on after its end";
      return false;
    }
    if (tag == kTagSnapshot && start != 0) {
      why = "a snapshot in the middle of its tape";
      return false;
    }
    if (!SkipEntry(r, tag, &sums)) {
      char line[96];
      if (sums.overflow)
        snprintf(line, sizeof(line), "%s leaves the int range at byte %zu", KindName(tag), start);
      else
        snprintf(line, sizeof(line), "its tape breaks off at byte %zu", start);
      why = line;
      return false;
    }
    if (tag == (int)TapeEvent::Update) updates++;
    if (tag == (int)TapeEvent::End) ended = true;
  }
  if (contents) *contents = TapeContents{updates, ended};
  return true;
}
