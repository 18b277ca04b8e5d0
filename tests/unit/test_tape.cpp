// The tape of a play and its file: every kind of read given back as kept, a
// read the recording lacks reported at its update, the devices' bytes, and
// the file's refusals of what is damaged, truncated, foreign or newer.
#include <libdeflate.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "recording.h"
#include "support.h"

namespace {

// One update's worth of every seam, with values that differ from call to call.
struct Reads {
  int clock[4];
  int calendar[6];
  DeviceSnapshot devices;
  int canvas[2];
  int result;
  std::string text;
  bool found;
  std::vector<unsigned char> file;
};

// Depends on n alone, so a test can rebuild what was recorded by calling it again instead of
// keeping it. For n = 3 the clocks are 1048, 1048, 1048 and 1049, the canvas is 0 by 600, the
// result is 1, the text is xxx and the file is nine bytes of value 3.
Reads Sample(int n) {
  Reads r;
  for (int k = 0; k < 4; k++) r.clock[k] = 1000 + 16 * n + (k == 3 ? 1 : 0);  // repeats, then moves
  const int cal[6] = {2026, 3, 5, 9, 7, n % 60};
  std::memcpy(r.calendar, cal, sizeof(cal));
  r.devices = DeviceSnapshot{};
  r.devices.keys[kKeyZ] = n % 2;
  r.devices.keyPresses[kKeyEnter] = n % 3 == 0 ? 1 : 0;
  r.devices.cursorX = 10.25 * n;
  r.devices.cursorY = -3.5;
  r.devices.focused = 1;
  // Only update 2 has typed text: five bytes of UTF-8 for three characters, so lengths counted in
  // bytes and in characters differ.
  snprintf(r.devices.text, sizeof(r.devices.text), "%s", n == 2 ? "\xc3\xa9t\xc3\xa9" : "");
  r.devices.pads[1].present = n >= 1;
  snprintf(r.devices.pads[1].name, sizeof(r.devices.pads[1].name), "Pad %d", n);
  r.devices.pads[1].axisCount = 6;
  r.devices.pads[1].axes[2] = 0.5f * n;
  r.canvas[0] = n == 3 ? 0 : 800;  // minimised at update 3
  r.canvas[1] = 600;
  // Starts at -2 and passes through 0, so negative results are put on the tape as well.
  r.result = n - 2;
  r.text = std::string(n, 'x');
  // Update 1 finds no file although r.file holds three bytes; ExpectSame leaves the contents out
  // of the comparison then.
  r.found = n != 1;
  r.file.assign((size_t)n * 3, (unsigned char)n);
  return r;
}

// The reads of one update as the seams make them, returning what the play
// was given; the values passed are what the world gives.
Reads Read(const Reads& world) {
  Reads got;
  // The order of the marks and reads here is their order on the tape. The replaying tests below
  // repeat the same sequence, with TapeNextEvent in place of TapeMark, and a change here has to be
  // made there too.
  TapeMark(TapeEvent::Update);
  for (int k = 0; k < 4; k++) got.clock[k] = TapeClock(world.clock[k]);
  // The calendar, device, canvas and file calls answer in place, so the world's values are copied
  // into got first and world stays untouched.
  std::memcpy(got.calendar, world.calendar, sizeof(got.calendar));
  TapeCalendar(got.calendar);
  got.devices = world.devices;
  got.canvas[0] = world.canvas[0];
  got.canvas[1] = world.canvas[1];
  TapeDevices(got.devices, got.canvas[0], got.canvas[1]);
  TapeMark(TapeEvent::Render);
  // The canvas is read a second time within the update, now after the render mark, with the size
  // that TapeDevices left in got.
  TapeCanvas(got.canvas[0], got.canvas[1]);
  got.result = TapeInt(world.result);
  got.text = TapeText(world.text);
  got.file = world.file;
  got.found = TapeFile(world.found, got.file);
  return got;
}

// Devices and canvas are compared in their packed form, so only what a device record holds counts,
// not struct padding or leftovers behind a string's end. The trailing n names the update in a
// failure.
void ExpectSame(const Reads& a, const Reads& b, int n) {
  for (int k = 0; k < 4; k++) EXPECT_EQ(a.clock[k], b.clock[k]) << n;
  for (int k = 0; k < 6; k++) EXPECT_EQ(a.calendar[k], b.calendar[k]) << n;
  uint8_t pa[kDeviceRecordBytes], pb[kDeviceRecordBytes];
  PackDevices(a.devices, a.canvas[0], a.canvas[1], pa);
  PackDevices(b.devices, b.canvas[0], b.canvas[1], pb);
  EXPECT_EQ(std::memcmp(pa, pb, sizeof(pa)), 0) << n;
  EXPECT_EQ(a.result, b.result) << n;
  EXPECT_EQ(a.text, b.text) << n;
  EXPECT_EQ(a.found, b.found) << n;
  if (a.found) {
    EXPECT_EQ(a.file, b.file) << n;
  }
}

// A recording of `updates` updates of Sample reads, as its file.
std::vector<uint8_t> RecordedFile(int updates, int game = 550) {
  TapeStartRecording();
  for (int n = 0; n < updates; n++) {
    Read(Sample(n));
    // Stands in for the checksum of the play's state at the end of the update. A replay has to
    // hand in the same 0x1234 * n, or the update counts as different.
    TapeCheck(0x1234u * (uint32_t)n);
  }
  TapeStop();
  RecordingHeader h;
  h.flags = kRecordingFinished;
  h.game = game;
  h.updates = updates;
  // Taken after TapeStop, together with TapeChunks, so that the count in the header agrees with
  // the chunks composed behind it.
  h.chunks = Tape.chunks;
  h.framework = "TavikFrame 0.95";
  h.title = "Test Game";
  h.build = ProgramBuildId();
  return ComposeRecording(h, TapeChunks);
}

// The header's closing checksum made right again after an edit.
void Reseal(std::vector<uint8_t>& file) {
  // Bytes 10 and 11 hold the header's length, low byte first. The last four bytes of that length
  // are the checksum itself, so the CRC runs over length - 4 bytes and is stored low byte first.
  const size_t length = file[10] | file[11] << 8;
  const uint32_t crc = libdeflate_crc32(0, file.data(), length - 4);
  for (int i = 0; i < 4; i++) file[length - 4 + i] = (uint8_t)(crc >> (8 * i));
}

}  // namespace

TEST(Tape, EveryReadComesBackAsKeptWhateverTheWorldSays) {
  const std::vector<uint8_t> file = RecordedFile(6);
  RecordingHeader h;
  std::vector<uint8_t> tape;
  std::string why;
  ASSERT_TRUE(ParseRecording(file.data(), file.size(), 550, h, tape, why)) << why;
  EXPECT_EQ(h.updates, 6);
  EXPECT_EQ(h.build, ProgramBuildId());

  // ParseRecording unpacked into a vector of the test's own; the replay reads from TapeBytes,
  // which must be filled before TapeStartReplaying.
  TapeBytes = tape;
  TapeStartReplaying();
  for (int n = 0; n < 6; n++) {
    ASSERT_EQ(TapeNextEvent(), TapeEvent::Update);
    // The world now says something else entirely.
    Reads world = Sample(n + 40);
    // Built from the tape's answers alone: every value passed in comes from Sample(n + 40), so a
    // read that let the world through would fail in ExpectSame.
    Reads got;
    for (int k = 0; k < 4; k++) got.clock[k] = TapeClock(world.clock[k]);
    std::memcpy(got.calendar, world.calendar, sizeof(got.calendar));
    TapeCalendar(got.calendar);
    got.devices = world.devices;
    TapeDevices(got.devices, got.canvas[0], got.canvas[1]);
    ASSERT_EQ(TapeNextEvent(), TapeEvent::Render);
    // No sample has a canvas of 1 by 2, so a TapeCanvas that left its arguments alone would be
    // noticed.
    int canvas[2] = {1, 2};
    TapeCanvas(canvas[0], canvas[1]);
    EXPECT_EQ(canvas[0], Sample(n).canvas[0]);
    got.result = TapeInt(world.result);
    got.text = TapeText(world.text);
    got.file = world.file;
    got.found = TapeFile(world.found, got.file);
    ExpectSame(got, Sample(n), n);
    TapeCheck(0x1234u * (uint32_t)n);
  }
  EXPECT_EQ(TapeNextEvent(), TapeEvent::End);
  // -1 means that no update differed.
  EXPECT_EQ(TapeDifferenceAt(), -1) << TapeDifference();
}

TEST(Tape, APlayThatReadsOtherwiseIsReportedAtItsUpdate) {
  const std::vector<uint8_t> file = RecordedFile(5);
  RecordingHeader h;
  std::string why;
  struct {
    const char* what;
    // Counted from 1 like the updates in the report, while the loop's n counts from 0: at = 3 is
    // the pass with n = 2.
    int at;
    int differsAt;
  } cases[] = {
      {"reads a text more", 3, 3},
      {"reads nothing", 2, 2},
      {"ends in another state", 4, 4},
  };
  for (auto& c : cases) {
    // Unpacked straight into TapeBytes, afresh for each case, so no case starts from a tape that
    // another has read.
    ASSERT_TRUE(ParseRecording(file.data(), file.size(), 550, h, TapeBytes, why));
    TapeStartReplaying();
    std::string err;
    testing::internal::CaptureStderr();
    for (int n = 0; n < 5; n++) {
      ASSERT_EQ(TapeNextEvent(), TapeEvent::Update) << c.what;
      const bool here = n + 1 == c.at;
      if (here && std::string(c.what) == "reads nothing") {
        // Asking for the next event while the update's clock, calendar and device entries are
        // still unread is the difference here. The reads after the render are left unread as well,
        // and the next pass's TapeNextEvent has to get past them to reach its update.
        TapeNextEvent();  // the render, its update's reads skipped
      } else {
        Reads world = Sample(n);
        // The tape has a clock entry next, so this text read meets an entry of another kind.
        if (here && std::string(c.what) == "reads a text more") TapeText("extra");
        // The tape answers these reads, so what is passed matters little; only their kinds and
        // order have to fit the recording.
        for (int k = 0; k < 4; k++) TapeClock(world.clock[k]);
        TapeCalendar(world.calendar);
        TapeDevices(world.devices, world.canvas[0], world.canvas[1]);
        TapeNextEvent();
        TapeCanvas(world.canvas[0], world.canvas[1]);
        TapeInt(0);
        TapeText("");
        TapeFile(false, world.file);
      }
      // The checksum is one off in the chosen update of every case. For the third case that is the
      // only difference: 0x369D against the recorded 0x369C at n = 3. For the other two it follows
      // an earlier difference, which gives the said-once check below something to catch.
      TapeCheck(0x1234u * (uint32_t)n + (here ? 1 : 0));
    }
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TapeDifferenceAt(), c.differsAt) << c.what << "\n" << err;
    // The colon closes the number, so update 4 cannot be satisfied by a report about update 40.
    EXPECT_NE(err.find("at update " + std::to_string(c.differsAt) + ":"), std::string::npos)
        << c.what << "\n"
        << err;
    // Said once, however many more differences follow.
    EXPECT_EQ(err.find("TavikFrame", err.find("TavikFrame") + 1), std::string::npos) << err;
  }
}

TEST(Tape, DevicesSurviveTheirBytes) {
  // Update 2 is the sample with typed text; the fields set below are ones that Sample leaves at
  // their defaults.
  Reads r = Sample(2);
  r.devices.mouse[kMouseMiddle] = 1;
  r.devices.mousePresses[kMouseLeft] = 3;
  r.devices.wheelY = -2;
  r.devices.closeRequest = 1;
  r.devices.monitorW = 1920;
  r.devices.monitorH = 1080;
  r.devices.pads[3].present = 1;
  r.devices.pads[3].buttonCount = 15;
  r.devices.pads[3].buttons[7] = 1;
  // Whatever lies past the text's end is not part of it.
  std::memset(r.devices.text + 10, 'q', 20);
  r.devices.text[9] = 0;
  uint8_t bytes[kDeviceRecordBytes];
  PackDevices(r.devices, 1024, 768, bytes);
  DeviceSnapshot back;
  int w = 0, h = 0;
  UnpackDevices(bytes, back, w, h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(std::memcmp(back.keys, r.devices.keys, kKeyCodes), 0);
  EXPECT_EQ(back.keyPresses[kKeyEnter], r.devices.keyPresses[kKeyEnter]);
  EXPECT_EQ(back.mouse[kMouseMiddle], 1);
  EXPECT_EQ(back.mousePresses[kMouseLeft], 3);
  EXPECT_EQ(back.wheelY, -2);
  EXPECT_STREQ(back.text, "\xc3\xa9t\xc3\xa9");
  // The text ends at byte 5 and the q filling covers bytes 10 to 29, so a zero at byte 12 shows
  // that the filling was not carried along.
  EXPECT_EQ(back.text[12], 0);
  EXPECT_EQ(back.cursorX, r.devices.cursorX);
  EXPECT_EQ(back.closeRequest, 1);
  EXPECT_EQ(back.monitorW, 1920);
  EXPECT_STREQ(back.pads[1].name, "Pad 2");
  // Exact comparison holds, since 0.5 * 2 has an exact float value.
  EXPECT_EQ(back.pads[1].axes[2], 1.0f);
  EXPECT_EQ(back.pads[3].buttons[7], 1);
}

TEST(RecordingFile, RefusesWhatIsNotWholeAndSaysWhy) {
  const std::vector<uint8_t> good = RecordedFile(8);
  // The first chunk begins right behind the header, so header + k addresses byte k of that chunk.
  const size_t header = good[10] | good[11] << 8;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* because;
  };
  const Case cases[] = {
      {"empty", [](std::vector<uint8_t>& f) { f.clear(); }, "not a TavikFrame recording"},
      {"a picture",
       [](std::vector<uint8_t>& f) {
         f.assign({0x89, 'P', 'N', 'G', 13, 10, 26, 10});
       },
       "not a TavikFrame recording"},
      {"cut in its header", [](std::vector<uint8_t>& f) { f.resize(20); }, "truncated"},
      {"cut in a chunk", [](std::vector<uint8_t>& f) { f.resize(f.size() - 3); }, "truncated"},
      {"a header byte changed", [](std::vector<uint8_t>& f) { f[20] ^= 1; }, "damaged"},
      {"a chunk byte changed", [header](std::vector<uint8_t>& f) { f[header + 14] ^= 0x40; },
       "damaged"},
      {"bytes after the last chunk", [](std::vector<uint8_t>& f) { f.push_back(0); }, "damaged"},
      {"another game's",
       [](std::vector<uint8_t>& f) {
         // 551 is 2 * 256 + 39, so the bytes become 39 and 2. Without the Reseal the checksum
         // would no longer match, and the refusal would be for damage instead of for the game.
         f[16] = 551 & 255;
         f[17] = 551 >> 8;
         Reseal(f);
       },
       "game 551"},
      {"a newer format",
       [](std::vector<uint8_t>& f) {
         // Resealed for the same reason: the format number has to be the only thing wrong.
         f[8] = kRecordingFormat + 1;
         Reseal(f);
       },
       "newer"},
      {"a chunk claiming too much",
       [header](std::vector<uint8_t>& f) {
         // No Reseal is needed, because the header's checksum does not reach into the chunks. The
         // reason must speak of the claim, not just of damage.
         f[header + 7] = 0x7f;  // raw size, top byte
       },
       "claims"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    c.spoil(file);
    RecordingHeader h;
    std::vector<uint8_t> tape;
    std::string why;
    EXPECT_FALSE(ParseRecording(file.data(), file.size(), 550, h, tape, why)) << c.what;
    EXPECT_NE(why.find(c.because), std::string::npos) << c.what << ": " << why;
  }
  RecordingHeader h;
  std::vector<uint8_t> tape;
  std::string why;
  // The unspoiled file is accepted, so the refusals above come from the spoiling and not from the
  // recording itself.
  EXPECT_TRUE(ParseRecording(good.data(), good.size(), 550, h, tape, why)) << why;
}

TEST(RecordingFile, ATapeThatBreaksOffIsRefused) {
  TapeStartRecording();
  Read(Sample(2));
  TapeCheck(7);
  TapeStop();
  RecordingHeader h;
  h.game = 550;
  h.updates = 1;
  h.chunks = Tape.chunks;
  const std::vector<uint8_t> file = ComposeRecording(h, TapeChunks);
  std::vector<uint8_t> raw;
  std::string why;
  ASSERT_TRUE(ParseRecording(file.data(), file.size(), 550, h, raw, why)) << why;
  // With at least nine bytes the three cuts below are different lengths, each shorter than the
  // tape.
  ASSERT_GT(raw.size(), 8u);
  // The first cut takes the end tag and the byte before it, the second falls in the middle, and
  // the third leaves two bytes.
  for (size_t cut : {raw.size() - 2, raw.size() / 2, (size_t)2}) {
    std::vector<uint8_t> part(raw.begin(), raw.begin() + (long)cut);
    EXPECT_FALSE(TapeReadable(part, why)) << cut;
  }
  raw.push_back(0xEE);  // after the end, and no such tag
  EXPECT_FALSE(TapeReadable(raw, why));
}

namespace {

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02,
// and 0 is a single zero byte.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  for (; v >= 0x80; v >>= 7) out.push_back((uint8_t)(v | 0x80));
  out.push_back((uint8_t)v);
}
// Folds the sign into the lowest bit so that small negative values stay short: 0, -1, 1, -2 become
// 0, 1, 2, 3. The cast comes before the shift, so even INT64_MIN is shifted without signed
// overflow.
void PutSigned(std::vector<uint8_t>& out, int64_t v) {
  PutVarint(out, ((uint64_t)v << 1) ^ (uint64_t)(v >> 63));
}

// A finished file around a raw tape, its header counting `updates`.
std::vector<uint8_t> FileOf(const std::vector<uint8_t>& raw, int updates,
                            uint32_t flags = kRecordingFinished) {
  // Clears the state and chunks left by an earlier tape, so that Tape.chunks counts just the chunk
  // TapeCloseChunk makes from TapeBytes. The header takes the count after that call.
  Tape = TapeState{};
  TapeChunks.clear();
  TapeBytes.assign(raw.begin(), raw.end());
  TapeCloseChunk();
  RecordingHeader h;
  h.flags = flags;
  h.game = 550;
  h.updates = updates;
  h.chunks = Tape.chunks;
  return ComposeRecording(h, TapeChunks);
}

}  // namespace

// Sealed, but hostile: a difference that would take a value out of the int
// range (at once, or summed with the last) is refused with the file, and a
// replay that meets one anyway stops reading there, without overflowing.
TEST(RecordingFile, AValueOutOfTheIntRangeIsRefusedAndNeverOverflows) {
  const struct {
    const char* what;
    int tag;
    // In every case but the one with INT32_MAX, adding the second entry to the first would
    // overflow even int64_t, so a range check made on the finished sum would come too late.
    // INT32_MAX and 1 add up to 2147483648, one past the int range.
    std::vector<int64_t> deltas;  // one entry of the tag per group of its arity
  } cases[] = {
      {"a clock leaping to the top", kTagClock, {5000, INT64_MAX}},
      {"a clock leaping to the bottom", kTagClock, {-5000, INT64_MIN}},
      {"a clock summing past the top", kTagClock, {INT32_MAX, 1}},
      {"a calendar's second", kTagCalendar, {2026, 3, 5, 9, 7, 3, 0, 0, 0, 0, 0, INT64_MAX}},
      {"a canvas's height", kTagCanvas, {800, -600, 0, INT64_MIN + 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // How many numbers follow one tag. The calendar's twelve deltas thus make two entries of six,
    // and the canvas's four make two of two.
    const size_t arity = c.tag == kTagCalendar ? 6 : c.tag == kTagCanvas ? 2 : 1;
    std::vector<uint8_t> raw = {(uint8_t)kTagUpdate};
    for (size_t i = 0; i < c.deltas.size(); i += arity) {
      raw.push_back((uint8_t)c.tag);
      for (size_t k = 0; k < arity; k++) PutSigned(raw, c.deltas[i + k]);
    }
    // The update is closed with a check and the tape with its end, and the header counts one
    // update, so the value out of range is left as the reason to refuse.
    raw.push_back(kTagCheck);
    raw.push_back(0);
    raw.push_back(kTagEnd);
    const std::vector<uint8_t> file = FileOf(raw, 1);
    RecordingHeader h;
    std::vector<uint8_t> tape;
    std::string why;
    EXPECT_FALSE(ParseRecording(file.data(), file.size(), 550, h, tape, why));
    EXPECT_NE(why.find("leaves the int range"), std::string::npos) << why;

    // The replay's own reads, on the tape unchecked.
    TapeBytes = raw;
    TapeStartReplaying();
    testing::internal::CaptureStderr();
    ASSERT_EQ(TapeNextEvent(), TapeEvent::Update);
    for (size_t i = 0; i < c.deltas.size(); i += arity) {
      // Peeked before each read, so that looking ahead at the clock is tried on the bad tape as
      // well as reading it.
      TapePeekClock();
      int calendar[6] = {1, 2, 3, 4, 5, 6}, w = 7, hgt = 8;
      if (c.tag == kTagClock) TapeClock(0);
      if (c.tag == kTagCalendar) TapeCalendar(calendar);
      if (c.tag == kTagCanvas) TapeCanvas(w, hgt);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(TapeDifference().find("cannot be read on"), std::string::npos) << err;
    TapeStop();
  }
}

// A recording whose tape ends before its header says it does is damaged,
// not whole: it is told apart (its replay runs what there is and says so);
// a header that counts fewer updates than its tape holds is refused.
TEST(RecordingFile, ATapeThatEndsEarlyIsDamagedAndAMiscountedOneRefused) {
  TapeStartRecording();
  for (int n = 0; n < 3; n++) {
    Read(Sample(n));
    TapeCheck(0x1234u * (uint32_t)n);
  }
  TapeCloseChunk();  // cut after the third update's end, an entry's boundary
  RecordingHeader h;
  h.game = 550;
  h.chunks = Tape.chunks;
  const std::vector<uint8_t> cutChunks = TapeChunks;
  const struct {
    const char* what;
    uint32_t flags;
    int updates;
    // This tape holds 3 updates and no end entry. A finished header is therefore early even when
    // it counts 3, while an unfinished one is early only when it counts more than 3. Where
    // accepted is false, early is not looked at.
    bool accepted, early;
  } cases[] = {
      {"finished, counting 8", kRecordingFinished, 8, true, true},
      {"finished, counting 3, without its end", kRecordingFinished, 3, true, true},
      {"unfinished, counting 3", 0, 3, true, false},
      {"unfinished, counting 8", 0, 8, true, true},
      {"counting 2", kRecordingFinished, 2, false, false},
      {"counting -1", kRecordingFinished, -1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    h.flags = c.flags;
    h.updates = c.updates;
    const std::vector<uint8_t> file = ComposeRecording(h, cutChunks);
    RecordingHeader got;
    std::vector<uint8_t> tape;
    std::string why;
    ASSERT_EQ(ParseRecording(file.data(), file.size(), 550, got, tape, why), c.accepted) << why;
    if (!c.accepted) {
      EXPECT_NE(why.find("damaged: its header counts"), std::string::npos) << why;
      continue;
    }
    // Counted from the tape itself, so it is 3 even where the header says 8.
    EXPECT_EQ(got.tapeUpdates, 3);
    EXPECT_FALSE(got.tapeEnds);
    EXPECT_EQ(RecordingEndsEarly(got), c.early);
  }
  // The counterpart: a recording closed by TapeStop has its end entry, and its header's count
  // agrees with the tape.
  const std::vector<uint8_t> whole = RecordedFile(8);
  RecordingHeader got;
  std::vector<uint8_t> tape;
  std::string why;
  ASSERT_TRUE(ParseRecording(whole.data(), whole.size(), 550, got, tape, why)) << why;
  EXPECT_TRUE(got.tapeEnds);
  EXPECT_FALSE(RecordingEndsEarly(got));
}
