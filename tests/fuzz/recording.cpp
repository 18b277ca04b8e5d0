// recording.cpp — fuzz target: a recording file (--replay FILE, PlayReplay)
// checked as the game checks it before a replay, and when accepted, its tape
// read to the end as a replay reads it: every event, each kind of read in
// turn, the checksums, and a snapshot put in place when it starts with one.
// A refusal must say why; nothing may read past the tape.
#include "recording.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDataDir();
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
