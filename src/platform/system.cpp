// system.cpp — the platform object ASys, the monotonic clock and the debug
// log: the same on every system (a rest and what else differs is the
// system's room's: os/posix/system.cpp, os/windows/system.cpp).
//
// Owns: ASys and its constructor, ClockNowMs/ClockSource, SleepMs/SleepSink,
// LogWrite/LogSink, GameStartTime, DebugMessages, the rate counters,
// TempstrSys, Debuglog and fstrSys.
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "os_system.h"
#include "platform_state.h"
#include "recording.h"

TavikSys ASys;

int GameStartTime = 0;
int DebugMessages = 0;
int UpdateCountLive = 0;
int RenderCountLive = 0;
char TempstrSys[kTempSys];

// ------------------------------------------------------------------ clock
// steady_clock, not clock(): on Linux clock() is CPU time and would stand
// still while the unfocused game sleeps (on Windows it is the performance
// counter).
static int SteadyMs() {
  using namespace std::chrono;
  static const steady_clock::time_point origin = steady_clock::now();
  return (int)duration_cast<milliseconds>(steady_clock::now() - origin).count();
}
int (*ClockSource)() = SteadyMs;
// A recording keeps every value read here; a replay gives them back.
int ClockNowMs() { return TapeClock(ClockSource()); }

void (*SleepSink)(int ms) = ThreadSleepMs;
void SleepMs(int ms) { SleepSink(ms); }

// ------------------------------------------------------------------ object
TavikSys::TavikSys() : URLGrabbed(URLGrabbedStore) {
  std::memset(DrawBuiltIn, 0, sizeof(DrawBuiltIn));
  std::memset(DrawSet, 0, sizeof(DrawSet));
  DrawSet[kSetClearDivisor] = 1;  // the clear colour starts as an immediate change
  for (int i = 0; i < kImageSlots; i++) {
    iFrames[i] = -1;
    iSizeScaled[i] = 0;
    iSpriteSize[i] = 0;
  }
  std::memset(Button, 0, sizeof(Button));
  std::memset(Touch, 0, sizeof(Touch));
  std::memset(Joy, 0, sizeof(Joy));
  std::memset(redef, 0, sizeof(redef));
  std::memset(Keyv, 0, sizeof(Keyv));
}

// ------------------------------------------------------------------ log
void (*LogSink)(const char* text) = nullptr;

void LogWrite(const char* text) {
  fputs(text, stdout);
  fflush(stdout);  // a log that is piped must show each line as it happens
  if (LogSink) LogSink(text);
  if (WatchOn) CountLogLine(text);
}

void LogWriteF(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int n = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // Sized to the result: a long path or name is logged whole, never cut.
  std::string text(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  LogWrite(text.c_str());
}

void TavikSys::Debuglog(const char* text) {
  DebugMessages++;
  LogWriteF("% 8i> %s\n", DebugMessages, text ? text : "");
}

char* TavikSys::fstrSys(const char* format, ...) {
  std::memset(TempstrSys, 0, kTempSys - 1);
  va_list args;
  va_start(args, format);
  // vsnprintf cuts results longer than the buffer instead of writing past it.
  vsnprintf(TempstrSys, kTempSys, format, args);
  va_end(args);
  return TempstrSys;
}
